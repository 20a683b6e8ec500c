#pragma once

// Action programs: lists of actions a class table entry attaches to a moment in the life of its
// objects, started on a host and stepped once per simulation frame on the simulation executor.

#include "actions/Action.h"
#include "actions/common.h"
#include "globalincs/vmallocator.h"

class object;

namespace tracing {
template <typename T>
class Monitor;
}

namespace actions {

class ProgramInstance;

class Program {
  public:
	const TQX_vector<TQX_polymorphic<Action>>& getActions() const { return _actions; }
	// Appends the actions at the table position, up to the first line naming no action.
	void parseActions(const ProgramContextFlagset& flags, const expression::ParseContext& context);
	ProgramInstance newInstance() const;

  private:
	TQX_vector<TQX_polymorphic<Action>> _actions;
};

class ProgramInstance {
  public:
	explicit ProgramInstance(const Program* program) : _program(program) {}

	// Runs actions until one waits or fails, or the program ends.
	ProgramState step();

	ProgramLocals& locals() { return _locals; }
	const ProgramLocals& locals() const { return _locals; }

  private:
	size_t _currentInstruction = 0;
	ProgramLocals _locals;
	const Program* _program;
};

class ProgramSet {
  public:
	ProgramSet() = default;
	explicit ProgramSet(ProgramContextFlagset flags) : _contextFlags(flags) {}

	// One program per occurrence of tag at the table position.
	static ProgramSet parseProgramSet(const char* tag, const ProgramContextFlagset& flags = {});

	// Posts one runner per program; the set must outlive them.
	void start(const object* objp, const vec3d* localPosition, const matrix* localOrientation,
	           int submodel = -1) const;
	bool isEmpty() const { return _programs.empty(); }
	const TQX_vector<Program>& getPrograms() const { return _programs; }

  private:
	ProgramContextFlagset _contextFlags;
	TQX_vector<Program> _programs;
};

// "RunningPrograms": the number of live program runners.
const tracing::Monitor<int>& runningProgramsMonitor();

} // namespace actions
