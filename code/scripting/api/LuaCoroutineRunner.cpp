/*
 * Wraps a Lua coroutine in a promise. Building the promise hands the context its resolver, which
 * triggers the first resume; a resume can then end in a return, a Lua error or a yielded promise.
 * A return resolves the outer promise and a Lua error errors it, while a yielded promise gets two
 * continuations: its values feed the next resume, its error settles the outer promise. Resumes go
 * through the executor and the execution context when those are present. The resolver doubles as
 * the running flag: once it is gone, late resumes and settles do nothing.
 */
#include "scripting/api/LuaCoroutineRunner.h"

#include "osapi/dialogs.h"
#include "scripting/ade_args.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaException.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Alive only through the callbacks it queued and the continuations it registered: a run whose
// awaited promise nothing holds any more is released with it.
class run_resolve_context : public resolve_context, public std::enable_shared_from_this<run_resolve_context> {
  public:
	run_resolve_context(luacpp::LuaThread coroutine, std::shared_ptr<executor::Executor> executor,
	                    std::shared_ptr<executor::IExecutionContext> executionContext)
		: _coroutine(std::move(coroutine)), _executor(std::move(executor)),
		  _executionContext(std::move(executionContext))
	{
	}

	void setResolver(Resolver resolver) override
	{
		m_resolver = std::move(resolver);
		// The first resume passes no arguments. Without an executor, or when already on it, the
		// coroutine may finish inside this call, so the resolver has to be stored first.
		scheduleResume({});
	}

  private:
	void settle(bool error, const luacpp::LuaValueList& values)
	{
		if (!m_resolver) {
			return;
		}
		// Moved out before the call, so a nested or later settle finds no resolver and returns.
		Resolver resolver = std::move(m_resolver);
		m_resolver = nullptr;
		resolver(error, values);
	}

	void scheduleResume(luacpp::LuaValueList args)
	{
		if (!_executor) {
			resumeCoroutine(args);
			return;
		}
		// The queued callback owns this context, which keeps the coroutine alive until it has run;
		// shared_from_this needs the context to be held by a shared_ptr already.
		auto self = shared_from_this();
		if (_executionContext) {
			postToExecutor(executor::runInContext(
				_executionContext, [self, args](executor::IExecutionContext::State state) {
					if (state == executor::IExecutionContext::State::Invalid) {
						lua_State* L = self->_coroutine.getLuaState();
						self->settle(true, {luacpp::LuaValue::createValue(L, "Coroutine context became invalid.")});
						return executor::CallbackResult::Done;
					}
					self->resumeCoroutine(args);
					return executor::CallbackResult::Done;
				}));
		} else {
			postToExecutor([self, args]() {
				self->resumeCoroutine(args);
				return executor::CallbackResult::Done;
			});
		}
	}

	void postToExecutor(executor::Executor::Callback cb)
	{
		// Work that is already running on this executor is done on the spot and posted only if it
		// asks to be rescheduled.
		if (executor::currentExecutor() == _executor.get()) {
			if (cb() == executor::CallbackResult::Reschedule) {
				_executor->post(std::move(cb));
			}
			return;
		}
		_executor->post(std::move(cb));
	}

	void resumeCoroutine(const luacpp::LuaValueList& args)
	{
		if (!m_resolver) {
			return;
		}
		lua_State* L = _coroutine.getLuaState();
		luacpp::LuaThread::ResumeState result;
		// A failing task errors its promise with the error's text; nothing unwinds into the frame.
		try {
			result = _coroutine.resume(args);
		} catch (const luacpp::LuaException& e) {
			settle(true, {luacpp::LuaValue::createValue(L, TQX_string(e.what()))});
			return;
		}
		if (result.completed) {
			settle(false, result.returnVals);
			return;
		}
		if (result.returnVals.size() != 1) {
			os::dialogs::LuaError(L, "Wrong number of yielded values. Should be 1 but is %zu",
			                      result.returnVals.size());
			return;
		}

		const int top = lua_gettop(L);
		result.returnVals[0].pushValue(L);
		internal::Ade_get_args_skip = top;
		internal::Ade_get_args_lfunction = true;
		LuaPromise promise;
		const bool is_promise = ade_get_args(L, "o", l_Promise.Get(&promise)) == 1;
		lua_settop(L, top);
		if (!is_promise) {
			os::dialogs::LuaError(L, "Failed to get promise after coroutine yielded. Make sure you only use "
			                         "async.await in async coroutines.");
			return;
		}
		auto self = shared_from_this();
		promise.then([self](const luacpp::LuaValueList& values) {
			self->scheduleResume(values);
			return luacpp::LuaValueList();
		});
		// An awaited error does not resume the coroutine; its own promise errors with the same
		// values. If the awaited promise has already settled, the matching continuation runs
		// inside then or catchError.
		promise.catchError([self](const luacpp::LuaValueList& values) {
			self->settle(true, values);
			return luacpp::LuaValueList();
		});
	}

	Resolver m_resolver;
	luacpp::LuaThread _coroutine;
	std::shared_ptr<executor::Executor> _executor;
	std::shared_ptr<executor::IExecutionContext> _executionContext;
};

} // namespace

LuaPromise runAsyncCoroutine(luacpp::LuaThread coroutine, std::shared_ptr<executor::Executor> executor,
                             std::shared_ptr<executor::IExecutionContext> executionContext)
{
	auto context = std::make_shared<run_resolve_context>(std::move(coroutine), std::move(executor),
	                                                     std::move(executionContext));
	return LuaPromise(std::static_pointer_cast<resolve_context>(context));
}

} // namespace api
} // namespace scripting
