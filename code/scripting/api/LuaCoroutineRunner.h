#pragma once

// Drives a coroutine that awaits promises: each yield hands over the promise it waits for, and
// the coroutine is resumed when that promise settles, on the given executor and only while the
// given execution context allows.

#include "executor/executor.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/lua/LuaThread.h"

#include <memory>

namespace scripting {
namespace api {

// Either pointer may be empty; without an executor every resume runs at once on this thread.
LuaPromise runAsyncCoroutine(luacpp::LuaThread coroutine, std::shared_ptr<executor::Executor> executor,
                             std::shared_ptr<executor::IExecutionContext> executionContext);

} // namespace api
} // namespace scripting
