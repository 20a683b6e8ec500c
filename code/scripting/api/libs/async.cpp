// The "Async" library: promises, tasks run as coroutines on the engine's executors, and the
// "context" sub-library of execution contexts; the promise, executor and execution_context types.

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "scripting/api/LuaCoroutineRunner.h"
#include "scripting/api/LuaExecutionContext.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaThread.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// The libraries, properties and functions here register through namespace-scope objects, which C++
// constructs in order of definition within a file. These two therefore have to stay above the
// ade_func and ade_virtvar objects that name them as parent, and l_Async above l_Async_Context,
// which takes its address.
const ade_lib l_Async("Async", nullptr, "async", "Support library for asynchronous operations");
const ade_lib l_Async_Context("context", &l_Async, nullptr, "Support library for creating execution contexts.");

namespace {

// lua_pushthread returns 1 just when L is the main thread of its Lua state. It also leaves the
// thread on the stack, so the pop restores the height that the callers rely on for their
// arguments. async_await and async_error ask this before they yield, since the main thread cannot
// be suspended.
bool on_main_thread(lua_State* L)
{
	const bool main = lua_pushthread(L) == 1;
	lua_pop(L, 1);
	return main;
}

// Pushes the values in list order, so the first one lies deepest and Lua receives them as return
// values in that same order. The callers return values.size() as their result count, and an empty
// list pushes nothing.
void push_values(lua_State* L, const luacpp::LuaValueList& values)
{
	// Lua promises a C function only a small number of free stack slots, and a promise may carry
	// more values than that, so the room is requested before the first push. The request is one
	// slot larger than the list: three values ask for four.
	luaL_checkstack(L, static_cast<int>(values.size()) + 1, "Lua Stack Overflow!");
	for (const auto& v : values) {
		v.pushValue(L);
	}
}

// Collects the arguments from stack index first up to the top into a list that can be used after
// the stack has changed, which async_error needs. With first = 1 and three arguments it reads
// indices 1, 2 and 3; if first lies above the top, the list is empty.
luacpp::LuaValueList arguments_from(lua_State* L, int first)
{
	luacpp::LuaValueList values;
	for (int i = first; i <= lua_gettop(L); ++i) {
		values.push_back(luacpp::LuaValue::fromStack(L, i));
	}
	return values;
}

// A task's coroutine: a Lua error is reported where it happened and becomes the error of the
// task's promise, carrying the error text.
luacpp::LuaThread make_task(lua_State* L, const luacpp::LuaFunction& body)
{
	luacpp::LuaThread coroutine = luacpp::LuaThread::create(L, body);
	// The handler gets two states: the one the failure is reported through, and the coroutine on
	// whose stack the error value lies. It has a bool result but never returns one, because it
	// leaves by throwing, and the message travels in the exception.
	coroutine.setErrorCallback([](lua_State* mainL, lua_State* thread) -> bool {
		const char* msg = lua_tostring(thread, -1);
		// lua_tostring gives null for an error value that is neither a string nor a number, such
		// as a table, hence the substitute text. The characters are copied because Lua owns the
		// memory behind msg, while the exception outlives this handler.
		const TQX_string text = msg != nullptr ? msg : "(no message)";
		os::dialogs::LuaError(mainL, "LUA ERROR: %s", text.c_str());
		throw luacpp::LuaException(text);
	});
	return coroutine;
}

// ---- Executors ------------------------------------------------------------------------------------

int async_OnFrameExecutor(lua_State* L)
{
	// The same function serves reads and writes of the property, so a write is caught first; it is
	// reported and leaves the executor as it was.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only!");
		return 0;
	}
	// Each read wraps the same engine-wide executor in a new handle, so work scheduled through
	// different handles still ends up on one executor.
	return ade_set_args(L, "o", get_l_Executor()->Set(executor_h(executor::OnFrameExecutor)));
}
const ade_virtvar l_Async_OnFrameExecutor("OnFrameExecutor", async_OnFrameExecutor, l_Async, nullptr,
                                          "An executor that executes operations at the end of rendering a frame.",
                                          "executor", "The executor handle");

int async_OnSimulationExecutor(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only!");
		return 0;
	}
	return ade_set_args(L, "o", get_l_Executor()->Set(executor_h(executor::OnSimulationExecutor)));
}
const ade_virtvar l_Async_OnSimulationExecutor("OnSimulationExecutor", async_OnSimulationExecutor, l_Async, nullptr,
                                               "An executor that executes operations after all object simulation "
                                               "has been done but before rendering starts. This is the place to do "
                                               "physics manipulations.",
                                               "executor", "The executor handle");

// ---- Promises -------------------------------------------------------------------------------------

class lua_func_resolve_context : public resolve_context {
  public:
	// Just stores its arguments. The callback is the script's body function, which runs in
	// setResolver, and the state is kept because that later step has to create Lua functions and
	// values.
	lua_func_resolve_context(lua_State* L, luacpp::LuaFunction callback) : _luaState(L), _callback(std::move(callback))
	{
	}

	// Runs the script's body at once and hands it two functions that settle the promise. The body
	// may call one of them before it returns, or keep them and call one much later, which is why
	// the resolver lives in shared state and not in a local variable.
	void setResolver(Resolver resolver) override
	{
		struct shared_state {
			Resolver resolver;
			bool alreadyCalled = false;
		};
		// Both Lua functions capture this pointer, so they see one flag and one resolver: once
		// resolve has been called, reject finds alreadyCalled set, and the other way round. The
		// state lives as long as one of its holders does.
		auto state = std::make_shared<shared_state>();
		state->resolver = std::move(resolver);
		// Builds the function for one outcome: settle(false) gives resolve and settle(true) gives
		// reject. The flag becomes the resolver's first argument, followed by whatever values the
		// script passed.
		auto settle = [state](bool error) {
			return [state, error](lua_State* L, const luacpp::LuaValueList& values) {
				if (state->alreadyCalled) {
					os::dialogs::LuaError(L, "Promise has already been resolved or rejected before!");
					return luacpp::LuaValueList();
				}
				// The flag is set before the resolver runs, so a call that comes back to resolve
				// or reject while r is still working gets the error message and cannot settle the
				// promise a second time.
				state->alreadyCalled = true;
				Resolver r = std::move(state->resolver);
				// A moved-from object need not be empty, so the member is cleared explicitly. Once
				// r goes out of scope, this state no longer keeps alive what the resolver
				// captured, even if the script holds on to the two functions.
				state->resolver = nullptr;
				r(error, values);
				return luacpp::LuaValueList();
			};
		};
		const auto resolve = luacpp::LuaFunction::createFromStdFunction(_luaState, settle(false));
		const auto reject = luacpp::LuaFunction::createFromStdFunction(_luaState, settle(true));
		// A LuaException from the body ends here in both cases. If the body had already called
		// resolve or reject, that outcome stands and the exception is dropped; otherwise the
		// promise errors with a single value, the text of the exception.
		try {
			_callback.call(_luaState, {resolve, reject});
		} catch (const luacpp::LuaException& e) {
			// A body that fails before settling errors its promise instead of unwinding the caller.
			if (!state->alreadyCalled) {
				state->alreadyCalled = true;
				Resolver r = std::move(state->resolver);
				state->resolver = nullptr;
				r(true, {luacpp::LuaValue::createValue(_luaState, TQX_string(e.what()))});
			}
		}
	}

  private:
	lua_State* _luaState;
	luacpp::LuaFunction _callback;
};

int async_promise(lua_State* L)
{
	luacpp::LuaFunction body;
	if (!ade_get_args(L, "u", &body)) {
		return 0;
	}
	// Reading the argument does not prove that it holds a usable function, so this is a test of
	// its own. After either failure the script receives no promise, which it sees as nil.
	if (!body.isValid()) {
		os::dialogs::LuaError(L, "Invalid function supplied!");
		return 0;
	}
	LuaPromise promise(std::make_shared<lua_func_resolve_context>(L, body));
	return ade_set_args(L, "o", get_l_Promise()->Set(std::move(promise)));
}
const ade_func l_Async_promise("promise", async_promise, l_Async,
                               "function(function(any resolveVal) => void resolve, function(any errorVal) => void "
                               "reject) => void body",
                               "Creates a promise that resolves when the resolve function of the callback is called "
                               "or errors if the reject function is called. The function will be called on its own.",
                               "promise", "The promise or nil on error");

int async_resolved(lua_State* L)
{
	// The arguments together become the promise's values. Calling it with none is allowed and
	// gives a promise resolved with an empty list.
	return ade_set_args(L, "o", get_l_Promise()->Set(LuaPromise::resolved(arguments_from(L, 1))));
}
const ade_func l_Async_resolved("resolved", async_resolved, l_Async, "any... resolveValues",
                                "Creates a resolved promise with the values passed to this function.", "promise",
                                "Resolved promise");

int async_errored(lua_State* L)
{
	return ade_set_args(L, "o", get_l_Promise()->Set(LuaPromise::errored(arguments_from(L, 1))));
}
const ade_func l_Async_errored("errored", async_errored, l_Async, "any... errorValues",
                               "Creates an errored promise with the values passed to this function.", "promise",
                               "Errored promise");

// ---- Tasks ----------------------------------------------------------------------------------------

int async_run(lua_State* L)
{
	luacpp::LuaFunction body;
	executor_h exec;
	std::shared_ptr<executor::IExecutionContext> context;
	// The third argument has two forms, and its Lua type decides which format string applies. A
	// userdata is read as an execution context, anything else as the optional capture flag: run(f,
	// exec, ctx) comes through here, while run(f), run(f, exec) and run(f, exec, false) take the
	// other branch.
	if (lua_isuserdata(L, 3)) {
		execution_context_h ctx;
		// A third argument is known to be present, so all three have to be read; a count below 3
		// means that one of them did not fit the format.
		if (ade_get_args(L, "u|oo", &body, get_l_Executor()->Get(&exec), get_l_ExecutionContext()->Get(&ctx)) <
		    3) {
			return 0;
		}
		context = ctx.getExecutionContext();
	} else {
		bool capture = true;
		if (!ade_get_args(L, "u|ob", &body, get_l_Executor()->Get(&exec), &capture)) {
			return 0;
		}
		// Capturing is the default, but it takes effect only if the script named an executor. Both
		// run(f) and run(f, exec, false) therefore go on with a null context.
		if (exec.isValid() && capture) {
			context = executor::GameStateExecutionContext::captureContext();
		}
	}
	if (!body.isValid()) {
		os::dialogs::LuaError(L, "Invalid function supplied!");
		return 0;
	}
	// The body becomes a coroutine, and the script gets the promise for its outcome at once. An
	// error in the body passes through the handler that make_task installed before it reaches this
	// promise.
	LuaPromise promise = runAsyncCoroutine(make_task(L, body), exec.getExecutor(), context);
	return ade_set_args(L, "o", get_l_Promise()->Set(std::move(promise)));
}
const ade_func l_Async_run("run", async_run, l_Async,
                           "function() => any body, [executor executeOn = nil, boolean|execution_context "
                           "captureContext = true /* Captures game state context by default */]",
                           "Runs an asynchronous function. Inside this function you can use async.await to suspend "
                           "the function until a promise resolves. Also allows to specify an executor on which the "
                           "code of the coroutine should be executed.",
                           "promise",
                           "A promise that resolves with the return value of the body when it reaches a return "
                           "statement");

int async_awaitRunOnFrame(lua_State* L)
{
	luacpp::LuaFunction body;
	bool allow_multi = false;
	if (!ade_get_args(L, "u|b", &body, &allow_multi)) {
		return 0;
	}
	// Its page flips would drain the frame executor inside its own drain.
	if (executor::currentExecutor() == executor::OnFrameExecutor.get()) {
		os::dialogs::LuaError(L, "awaitRunOnFrame cannot be used from code that the frame executor is running!");
		return 0;
	}
	// The task is bound to the frame executor and to the game state as it is at this moment, so it
	// makes progress only while the loop below keeps producing frames.
	LuaPromise promise = runAsyncCoroutine(make_task(L, body), executor::OnFrameExecutor,
	                                       executor::GameStateExecutionContext::captureContext());
	// The screen functions are optional pointers, so each is tested before its call. The picture
	// saved here is restored before each flip and released once, after the loop.
	const int screen = gr_screen.gf_save_screen ? gr_screen.gf_save_screen() : -1;
	// Runs frames from inside this call until the promise settles, and the calling script stays
	// blocked meanwhile. The gr_flip at the end of each pass is what drives the frame executor and
	// with it the task. If the promise has settled before the first pass, the loop is skipped.
	while (promise.isValid() && !promise.isResolved() && !promise.isErrored()) {
		os_poll();
		game_set_frametime(-1);
		// The flag is inverted on its way in: the default false passes 1 and true passes 0. The
		// game state is asked for again in each pass, as it may change while the loop runs.
		game_do_state_common(gameseq_get_state(), allow_multi ? 0 : 1);
		if (gr_screen.gf_restore_screen) {
			gr_screen.gf_restore_screen(screen);
		}
		gr_flip(true);
	}
	if (gr_screen.gf_free_screen) {
		gr_screen.gf_free_screen(screen);
	}
	// A resolved promise hands its values straight to the script as return values. An errored one
	// gives none, so the script sees nil and does not receive the error values.
	if (promise.isValid() && promise.isResolved()) {
		const auto& values = promise.resolveValue();
		push_values(L, values);
		return static_cast<int>(values.size());
	}
	return 0;
}
const ade_func l_Async_awaitRunOnFrame("awaitRunOnFrame", async_awaitRunOnFrame, l_Async,
                                       "function() => any body, [boolean allowMultiProcessing = false]",
                                       "Runs an asynchronous function in an OnFrameExecutor context and busy-waits "
                                       "for the coroutine to finish. Inside this function you can use async.await "
                                       "to suspend the function until a promise resolves.",
                                       "any... | nil", "The result of the function body or nil if the function errored");

int async_await(lua_State* L)
{
	LuaPromise* promise = nullptr;
	if (!ade_get_args(L, "o", get_l_Promise()->GetPtr(&promise))) {
		return 0;
	}
	// Only a coroutine can be suspended. The main thread is turned away before the promise is
	// examined, so awaiting there fails even if the promise has already resolved.
	if (on_main_thread(L)) {
		os::dialogs::LuaError(L, "Tried to await something on the main thread! That is not supported.");
		return 0;
	}
	if (!promise->isValid()) {
		os::dialogs::LuaError(L, "Invalid promise detected. This should not happen. Please contact a developer.");
		return 0;
	}
	// A resolved promise needs no suspension: its values are returned and the task simply goes on.
	// An errored promise takes the yield below just as a pending one does, since ending the task
	// is the runner's work.
	if (promise->isResolved()) {
		const auto& values = promise->resolveValue();
		push_values(L, values);
		return static_cast<int>(values.size());
	}
	// The runner resumes the task with the values once it resolves, or ends it when it errors.
	lua_settop(L, 1);
	// Yields exactly one value, the promise. It is the only thing left on the stack after the
	// settop; extra arguments from the script would otherwise lie above it and be yielded in its
	// place.
	return lua_yield(L, 1);
}
const ade_func l_Async_await("await", async_await, l_Async, "promise",
                             "Suspends an asynchronous coroutine until the passed promise resolves.", "any",
                             "The resolve value of the promise");

class yield_resolve_context : public resolve_context {
  public:
	// Keeps a plain pointer and takes no ownership, so the executor has to outlive this object. It
	// must not be null either, because setResolver uses it without a test; async_yield checks that
	// beforehand.
	explicit yield_resolve_context(executor::Executor* exec) : m_exec(exec) {}
	void setResolver(Resolver resolver) override
	{
		// The resolver is posted, not called, so the promise stays pending until the executor gets
		// to this callback. It resolves with an empty list, which means that awaiting it returns
		// no values, and Done keeps the callback from running again.
		m_exec->post([resolver = std::move(resolver)]() {
			resolver(false, {});
			return executor::CallbackResult::Done;
		});
	}

  private:
	executor::Executor* m_exec;
};

int async_yield(lua_State* L)
{
	// The promise is tied to the executor that is running this code, so the wait is measured in
	// that executor's runs. Outside an executor callback there is nothing to post to, and the call
	// ends with an error.
	executor::Executor* running = executor::currentExecutor();
	if (running == nullptr) {
		os::dialogs::LuaError(L, "There is no running executor at the moment. This function needs to be called from "
		                         "a executor callback.");
		return 0;
	}
	return ade_set_args(L, "o", get_l_Promise()->Set(LuaPromise(std::make_shared<yield_resolve_context>(running))));
}
const ade_func l_Async_yield("yield", async_yield, l_Async, nullptr,
                             "Returns a promise that will resolve on the next execution of the current executor. "
                             "Effectively allows to asynchronously wait until the next frame.",
                             "promise", "The promise");

int async_error(lua_State* L)
{
	if (on_main_thread(L)) {
		os::dialogs::LuaError(L, "Tried to cause a coroutine error on the main thread! That is not supported.");
		return 0;
	}
	// The values are read before settop clears the stack they come from. The failure then travels
	// as in async_await: the coroutine yields one promise, here one that has already errored, and
	// the runner ends the task with its error values.
	const LuaPromise errored = LuaPromise::errored(arguments_from(L, 1));
	lua_settop(L, 0);
	ade_set_args(L, "o", get_l_Promise()->Set(errored));
	return lua_yield(L, 1);
}
const ade_func l_Async_error("error", async_error, l_Async, "any... errorValues",
                             "Causes the currently running coroutine to fail with an error with the specified values.",
                             nullptr, "Does not return");

// ---- Contexts -------------------------------------------------------------------------------------

int context_captureGameState(lua_State* L)
{
	// The state is captured when the script makes this call, not when the context is first used.
	return ade_set_args(L, "o",
	                    get_l_ExecutionContext()->Set(
	                        execution_context_h(executor::GameStateExecutionContext::captureContext())));
}
const ade_func l_Async_Context_captureGameState("captureGameState", context_captureGameState, l_Async_Context, nullptr,
                                                "Captures the current game state as an execution context",
                                                "execution_context", "The execution context or invalid handle on "
                                                                     "error");

int context_createLuaState(lua_State* L)
{
	luacpp::LuaFunction fn;
	// A wrong argument and an invalid function end alike, with an empty handle that the script can
	// test. The function is not called here, only stored in the new context.
	if (!ade_get_args(L, "u", &fn) || !fn.isValid()) {
		return ade_set_error(L, "o", get_l_ExecutionContext()->Set(execution_context_h()));
	}
	return ade_set_args(L, "o", get_l_ExecutionContext()->Set(
	                                execution_context_h(std::make_shared<LuaExecutionContext>(std::move(fn)))));
}
const ade_func l_Async_Context_createLuaState("createLuaState", context_createLuaState, l_Async_Context,
                                              "function() => enumeration /* CONTEXT_* */",
                                              "Creates an execution state by storing the passed function and calling "
                                              "that when the state is required. The function must return a "
                                              "CONTEXT_* enumeration.",
                                              "execution_context", "The execution context or invalid handle on error");

// An invalid member would leave the combination nothing to ask: such a call gives an invalid handle.
int context_combineContexts(lua_State* L)
{
	TQX_vector<std::shared_ptr<executor::IExecutionContext>> contexts;
	for (int i = 1; i <= lua_gettop(L); ++i) {
		// The skip count moves the point where ade_get_args starts reading: for i = 3 it passes
		// over two arguments and reads the third. It is shared by other readers, so it is set
		// again right before each read.
		internal::Ade_get_args_skip = i - 1;
		execution_context_h ctx;
		if (!ade_get_args(L, "o", get_l_ExecutionContext()->Get(&ctx)) || !ctx.isValid()) {
			return ade_set_error(L, "o", get_l_ExecutionContext()->Set(execution_context_h()));
		}
		contexts.push_back(ctx.getExecutionContext());
	}
	return ade_set_args(L, "o", get_l_ExecutionContext()->Set(execution_context_h(
	                                std::make_shared<executor::CombinedExecutionContext>(std::move(contexts)))));
}
const ade_func l_Async_Context_combineContexts("combineContexts", context_combineContexts, l_Async_Context,
                                               "execution_context... contexts",
                                               "Combines several execution contexts into a single one by only return "
                                               "a valid state if all contexts are valid.",
                                               "execution_context", "The execution context or invalid handle on "
                                                                    "error");

int executor_schedule(lua_State* L)
{
	executor_h* exec = nullptr;
	luacpp::LuaFunction fn;
	// exec is still null if the arguments could not be read, so the order of the two tests
	// matters: the || reaches exec->isValid() only after a successful read.
	if (!ade_get_args(L, "ou", get_l_Executor()->GetPtr(&exec), &fn) || !exec->isValid()) {
		return ade_set_args(L, "b", false);
	}
	if (!fn.isValid()) {
		os::dialogs::LuaError(L, "Invalid function handle specified!");
		return ade_set_args(L, "b", false);
	}
	// fn is captured by copy, which keeps the function available after this call has returned and
	// for as many runs as it asks for.
	exec->getExecutor()->post([L, fn]() {
		// A failing function has been reported by its handler; it is not run again.
		try {
			const auto results = fn.call(L);
			// Only a real boolean true in the first result asks for another run. Lua's wider
			// notion of truth does not apply: a function that returns 1 or a string is finished,
			// and so is one that returns nothing.
			const bool again = !results.empty() && results[0].is(luacpp::ValueType::BOOLEAN) &&
			                   results[0].getValue<bool>();
			return again ? executor::CallbackResult::Reschedule : executor::CallbackResult::Done;
		} catch (const luacpp::LuaException&) {
			return executor::CallbackResult::Done;
		}
	});
	return ade_set_args(L, "b", true);
}
// The parent is the executor type and not l_Async, which makes this a method: in exec:schedule(f)
// the handle arrives as the first argument and f as the second.
const ade_func l_Executor_schedule("schedule", executor_schedule, *get_l_Executor(), "function() => boolean",
                                   "Takes a function that returns a boolean and schedules that for execution on "
                                   "this executor. If the function returns true it will be run again the next time "
                                   "the executor runs; if it returns false it is removed. Usually async.run is "
                                   "the better choice.",
                                   "boolean", "true if function was scheduled, false otherwise.");

int context_determineState(lua_State* L)
{
	execution_context_h* ctx = nullptr;
	if (!ade_get_args(L, "o", get_l_ExecutionContext()->GetPtr(&ctx))) {
		return ade_set_args(L, "b", false);
	}
	// Starting from invalid lets a handle without a context report CONTEXT_INVALID with no branch
	// of its own. A state other than Valid or Suspended ends up there too, through the default
	// case.
	lua_enum state = LE_CONTEXT_INVALID;
	if (ctx->isValid()) {
		switch (ctx->getExecutionContext()->determineContextState()) {
		case executor::IExecutionContext::State::Valid:
			state = LE_CONTEXT_VALID;
			break;
		case executor::IExecutionContext::State::Suspended:
			state = LE_CONTEXT_SUSPENDED;
			break;
		default:
			state = LE_CONTEXT_INVALID;
			break;
		}
	}
	return ade_set_args(L, "o", get_l_Enum()->Set(enum_h(state)));
}
const ade_func l_ExecutionContext_determineState("determineState", context_determineState,
                                                 *get_l_ExecutionContext(), nullptr,
                                                 "Determines the current state of the context.", "enumeration",
                                                 "One of the CONTEXT_* enumerations");

// ---- The promise type -----------------------------------------------------------------------------

bool checked_promise(lua_State* L, LuaPromise** promise)
{
	// Fills the caller's pointer with the promise inside the Lua object, not with a copy. After a
	// false result that pointer may be null or lead to an invalid promise, so the callers return
	// at once without using it.
	if (!ade_get_args(L, "o", get_l_Promise()->GetPtr(promise))) {
		return false;
	}
	if (!(*promise)->isValid()) {
		os::dialogs::LuaError(L, "Invalid promise detected. This should not happen. Please contact a developer.");
		return false;
	}
	return true;
}

template <bool Errors>
int promise_chain(lua_State* L)
{
	LuaPromise* promise = nullptr;
	luacpp::LuaFunction fn;
	// The function is marked optional in the format, so leaving it out gets past this test and is
	// reported by the fn.isValid() check below.
	if (!ade_get_args(L, "o|u", get_l_Promise()->GetPtr(&promise), &fn)) {
		return 0;
	}
	if (!promise->isValid()) {
		os::dialogs::LuaError(L, "Invalid promise detected. This should not happen. Please contact a developer.");
		return 0;
	}
	if (!fn.isValid()) {
		os::dialogs::LuaError(L, "'continueWith' function is invalid!");
		return 0;
	}
	// The continuation holds its own copy of fn because it may run long after this call has
	// returned. Whatever fn returns is passed on to the new promise next, which goes back to the
	// script so that calls can be chained.
	auto continuation = [L, fn](const luacpp::LuaValueList& values) { return fn.call(L, values); };
	LuaPromise next = Errors ? promise->catchError(continuation) : promise->then(continuation);
	return ade_set_args(L, "o", get_l_Promise()->Set(std::move(next)));
}
// continueWith and catch share one template: false attaches the function with then, true attaches
// it with catchError.
const ade_func l_Promise_continueWith("continueWith", promise_chain<false>, *get_l_Promise(),
                                      "function(any... args) => any...",
                                      "When the called on promise resolves, this function will be called with the "
                                      "resolved value of the promise.",
                                      "promise", "A promise that will resolve with the return value of the passed "
                                                 "function.");
const ade_func l_Promise_catch("catch", promise_chain<true>, *get_l_Promise(), "function(any... args) => any...",
                               "When the called on promise produces an error, this function will be called with the "
                               "error value of the promise.",
                               "promise", "A promise that will resolve with the return value of the passed function.");

int promise_isResolved(lua_State* L)
{
	LuaPromise* promise = nullptr;
	if (!checked_promise(L, &promise)) {
		return 0;
	}
	// False does not have to mean pending, because an errored promise answers false as well. A
	// script that must tell the three states apart also asks isErrored.
	return ade_set_args(L, "b", promise->isResolved());
}
const ade_func l_Promise_isResolved("isResolved", promise_isResolved, *get_l_Promise(), nullptr,
                                    "Checks if the promise is already resolved.", "boolean",
                                    "true if resolved, false if result is still pending.");

int promise_isErrored(lua_State* L)
{
	LuaPromise* promise = nullptr;
	if (!checked_promise(L, &promise)) {
		return 0;
	}
	return ade_set_args(L, "b", promise->isErrored());
}
const ade_func l_Promise_isErrored("isErrored", promise_isErrored, *get_l_Promise(), nullptr,
                                   "Checks if the promise is already in an error state.", "boolean",
                                   "true if errored, false if result is still pending.");

template <bool Errors>
int promise_value(lua_State* L)
{
	LuaPromise* promise = nullptr;
	if (!checked_promise(L, &promise)) {
		return 0;
	}
	// getValue insists on a resolved promise and getErrorValue on an errored one. Asking for the
	// wrong outcome, or for either while the promise is pending, ends here before a value list is
	// touched.
	if (Errors ? !promise->isErrored() : !promise->isResolved()) {
		os::dialogs::LuaError(L, "Tried to get the value of a promise that was not resolved!");
		return 0;
	}
	const auto& values = Errors ? promise->errorValue() : promise->resolveValue();
	push_values(L, values);
	return static_cast<int>(values.size());
}
const ade_func l_Promise_getValue("getValue", promise_value<false>, *get_l_Promise(), nullptr,
                                  "Gets the resolved value of this promise. Causes an error when used on an "
                                  "unresolved or errored promise!",
                                  "any", "The resolved values.");
const ade_func l_Promise_getErrorValue("getErrorValue", promise_value<true>, *get_l_Promise(), nullptr,
                                       "Gets the error value of this promise. Causes an error when used on an "
                                       "unresolved or resolved promise!",
                                       "any", "The error values.");

} // namespace

} // namespace api
} // namespace scripting
