#pragma once

// A script-defined AI-goal operator: the four script functions its goal runs, whether its first
// argument is a target, its HUD text and the player order it may offer. The language never
// evaluates it; the AI reads its arguments when the goal is given.

#include <memory>

#include "ai/ailua.h"
#include "parse/sexp/LuaSEXP.h"

namespace sexp {

class LuaAISEXP : public LuaSEXP {
  public:
	explicit LuaAISEXP(const TQX_string& name);

	void initialize() override;
	int getMinimumArguments() const override;
	int getMaximumArguments() const override;
	int getArgumentType(int argnum) const override;
	int execute(int node, int parent_node) override;

	void setActionEnter(const luacpp::LuaFunction& f) { _actionEnter = f; }
	const luacpp::LuaFunction& getActionEnter() const { return _actionEnter; }
	void setAchievable(const luacpp::LuaFunction& f) { _achievable = f; }
	const luacpp::LuaFunction& getAchievable() const { return _achievable; }
	void setTargetRestrict(const luacpp::LuaFunction& f) { _targetRestrict = f; }
	const luacpp::LuaFunction& getTargetRestrict() const { return _targetRestrict; }

	// arg_type is the target parameter's type code, -1 for an operator without a target.
	void setTarget(int arg_type)
	{
		_arg_type = arg_type;
		needsTarget = arg_type >= 0;
	}
	void setHudText(const TQX_string& text) { hudText = std::make_unique<TQX_string>(text); }
	void setPlayerOrder(const player_order_lua& order) { playerOrder = std::make_unique<player_order_lua>(order); }

	// Registers this operator's AI mode under its operator code.
	void registerAIMode(int code) const;
	// Registers a copy of the player order under the code, when one was declared.
	void maybeRegisterPlayerOrder(int code) const;

	// Reads the body of a "#Lua AI" entry after its "$Operator:" line.
	void parseTable();

  private:
	int _arg_type = -1;
	bool needsTarget = false;
	std::unique_ptr<TQX_string> hudText;
	luacpp::LuaFunction _actionEnter;
	luacpp::LuaFunction _achievable;
	luacpp::LuaFunction _targetRestrict;
	std::unique_ptr<player_order_lua> playerOrder;
};

} // namespace sexp
