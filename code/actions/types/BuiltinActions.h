/*
 * Declares actions that each pair one typed expression with an execute step. The expression is
 * moved in at construction and is the object's only data, so anything that changes during a run
 * lives in the ProgramLocals passed to execute. The static flag functions tell, without an
 * instance, what a context must offer for the action to work.
 */
#pragma once

// The six built-in actions.

#include "actions/Action.h"
#include "actions/expression/ActionExpression.h"

namespace actions {
namespace types {

// Switches the program's current submodel, either by name or to the parent with "<parent>".
class MoveToSubmodel : public Action {
  public:
	explicit MoveToSubmodel(expression::TypedActionExpression<TQX_string> subObjectExpression)
	    : m_subObjectExpression(std::move(subObjectExpression))
	{
	}
	static ProgramContextFlagset getRequiredExecutionContextFlags()
	{
		// Both are needed: the host supplies the model, and its current submodel is where the
		// parent lookup starts.
		return {ProgramContextFlags::HasObject, ProgramContextFlags::HasSubobject};
	}
	ActionResult execute(ProgramLocals& locals) const override;

  private:
	expression::TypedActionExpression<TQX_string> m_subObjectExpression;
};

class ParticleEffectAction : public Action {
  public:
	explicit ParticleEffectAction(expression::TypedActionExpression<TQX_string> effectExpression)
	    : m_effectExpression(std::move(effectExpression))
	{
	}
	// No submodel is demanded, because the start point is taken in the host's frame when there is
	// none.
	static ProgramContextFlagset getRequiredExecutionContextFlags() { return {ProgramContextFlags::HasObject}; }
	ActionResult execute(ProgramLocals& locals) const override;

  private:
	expression::TypedActionExpression<TQX_string> m_effectExpression;
};

class PlaySoundAction : public Action {
  public:
	explicit PlaySoundAction(expression::TypedActionExpression<TQX_string> soundIdExpression)
	    : m_soundIdExpression(std::move(soundIdExpression))
	{
	}
	static ProgramContextFlagset getRequiredExecutionContextFlags() { return {ProgramContextFlags::HasObject}; }
	ActionResult execute(ProgramLocals& locals) const override;

  private:
	expression::TypedActionExpression<TQX_string> m_soundIdExpression;
};

class SetDirectionAction : public Action {
  public:
	explicit SetDirectionAction(expression::TypedActionExpression<vec3d> newDirExpression)
	    : m_newDirExpression(std::move(newDirExpression))
	{
	}
	// Works on program variables alone, so it asks nothing of the context.
	static ProgramContextFlagset getRequiredExecutionContextFlags() { return {}; }
	ActionResult execute(ProgramLocals& locals) const override;

  private:
	expression::TypedActionExpression<vec3d> m_newDirExpression;
};

class SetPositionAction : public Action {
  public:
	explicit SetPositionAction(expression::TypedActionExpression<vec3d> newPosExpression)
	    : m_newPosExpression(std::move(newPosExpression))
	{
	}
	static ProgramContextFlagset getRequiredExecutionContextFlags() { return {}; }
	ActionResult execute(ProgramLocals& locals) const override;

  private:
	expression::TypedActionExpression<vec3d> m_newPosExpression;
};

// Returns Wait until its time has passed; the running timestamp is kept in the locals, not here.
class WaitAction : public Action {
  public:
	explicit WaitAction(expression::TypedActionExpression<float> waitTimeExpression)
	    : _waitTimeExpression(std::move(waitTimeExpression))
	{
	}
	static ProgramContextFlagset getRequiredExecutionContextFlags() { return {}; }
	ActionResult execute(ProgramLocals& locals) const override;

  private:
	expression::TypedActionExpression<float> _waitTimeExpression;
};

} // namespace types
} // namespace actions
