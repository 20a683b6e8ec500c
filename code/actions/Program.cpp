/*
 * Reads action programs from a table and runs them over time. Parsing collects actions in table
 * order; starting a set makes one instance per program, fills in its locals and posts it to the
 * simulation executor, which calls it again for as long as it reports Running. An instance holds
 * only a raw pointer to its program, so the set's program list must not be changed or destroyed
 * while runners are live.
 */
#include "actions/Program.h"

#include "actions/ActionDefinition.h"
#include "executor/executor.h"
#include "parse/parselo.h"
#include "tracing/Monitor.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace actions {

namespace {

// Made on first use, so its tracing category never takes an id ahead of the built-in list.
tracing::Monitor<int>& running_programs()
{
	static tracing::Monitor<int> monitor("RunningPrograms", 0);
	return monitor;
}

// Posted to the simulation executor; counted in "RunningPrograms" while it lives.
class ProgramRunner {
  public:
	explicit ProgramRunner(ProgramInstance instance) : m_counter(running_programs()), m_instance(std::move(instance)) {}

	executor::CallbackResult operator()()
	{
		tracing::complete::ScopedCompleteEvent scope(tracing::ProgramStepOne);
		const auto state = m_instance.step();
		// Done and Errored both end the callback; only a waiting program is called again.
		return state == ProgramState::Running ? executor::CallbackResult::Reschedule : executor::CallbackResult::Done;
	}

  private:
	tracing::RunningCounter m_counter;
	ProgramInstance m_instance;
};

} // namespace

const tracing::Monitor<int>& runningProgramsMonitor()
{
	return running_programs();
}

expression::ParseContext getTableParseContext()
{
	expression::ParseContext context;
	auto& locals = context.variables.addScope("locals");
	locals.addMember("position", expression::ValueType::Vector);
	locals.addMember("direction", expression::ValueType::Vector);
	return context;
}

expression::ProgramVariables getDefaultTableVariables()
{
	expression::ProgramVariables variables;
	// Each member declared in getTableParseContext needs a value here under the same path, because
	// reading a name without a value trips the assertion in getValue.
	variables.setValue({"locals", "position"}, expression::Value(vmd_zero_vector));
	variables.setValue({"locals", "direction"}, expression::Value(vmd_z_vector));
	return variables;
}

void Program::parseActions(const ProgramContextFlagset& flags, const expression::ParseContext& context)
{
	const auto& registry = ActionDefinitionManager::instance();
	for (;;) {
		auto action = registry.parseAction(flags, context);
		if (!action) {
			return;
		}
		_actions.push_back(std::move(action));
	}
}

ProgramInstance Program::newInstance() const
{
	return ProgramInstance(this);
}

ProgramState ProgramInstance::step()
{
	// Tested on each step, since the host can disappear between two calls; the program then ends
	// as Done without running another action.
	if (_locals.host.objp_or_null() == nullptr) {
		return ProgramState::Done;
	}
	const auto& actions = _program->getActions();
	// Finished moves on within the same step, while Wait keeps the index, so the same action is
	// executed again next time. If action 0 finishes and action 1 waits, this step runs both and
	// the next one starts at 1.
	while (_currentInstruction < actions.size()) {
		switch (actions[_currentInstruction]->execute(_locals)) {
		case ActionResult::Errored:
			return ProgramState::Errored;
		case ActionResult::Wait:
			return ProgramState::Running;
		case ActionResult::Finished:
			++_currentInstruction;
			break;
		}
	}
	return ProgramState::Done;
}

ProgramSet ProgramSet::parseProgramSet(const char* tag, const ProgramContextFlagset& flags)
{
	ProgramSet set(flags);
	const auto context = getTableParseContext();
	// A tag with no actions after it still adds a program; its instance is Done on the first step.
	while (optional_string(tag)) {
		Program program;
		program.parseActions(flags, context);
		set._programs.push_back(std::move(program));
	}
	return set;
}

void ProgramSet::start(const object* objp, const vec3d* localPosition, const matrix* localOrientation,
                       int submodel) const
{
	Assertion(localPosition != nullptr && localOrientation != nullptr, "Invalid local frame supplied.");
	if (_contextFlags[ProgramContextFlags::HasObject]) {
		Assertion(objp != nullptr, "Invalid object pointer supplied.");
	}
	if (_contextFlags[ProgramContextFlags::HasSubobject]) {
		// The default submodel of -1 fails here, so a set parsed with HasSubobject must be started
		// with an explicit one.
		Assertion(submodel >= 0, "Invalid subobject supplied.");
	}
	for (const auto& program : _programs) {
		auto instance = program.newInstance();
		auto& locals = instance.locals();
		locals.host = objp != nullptr ? object_h(objp) : object_h();
		// The frame is copied, so the caller's pointers need to be valid only during this call.
		locals.localPosition = *localPosition;
		locals.localOrient = *localOrientation;
		locals.hostSubobject = submodel;
		locals.variables = getDefaultTableVariables();
		// The locals reference points into the instance, so they must be complete before it is
		// moved into the runner.
		executor::OnSimulationExecutor->post(ProgramRunner(std::move(instance)));
	}
}

} // namespace actions
