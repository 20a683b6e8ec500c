#pragma once

// An execution context whose state a Lua function answers with CONTEXT_VALID, CONTEXT_SUSPENDED
// or CONTEXT_INVALID.

#include "executor/executor.h"
#include "scripting/lua/LuaFunction.h"

namespace scripting {
namespace api {

class LuaExecutionContext : public executor::IExecutionContext {
  public:
	explicit LuaExecutionContext(luacpp::LuaFunction contextFunction);
	State determineContextState() const override;

  private:
	luacpp::LuaFunction m_contextFunction;
};

} // namespace api
} // namespace scripting
