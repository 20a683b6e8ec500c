// Promises and their continuations; coroutines that await them, run on executors under
// execution contexts.

#include <gtest/gtest.h>

#include "executor/executor.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/ade_args.h"
#include "scripting/api/LuaCoroutineRunner.h"
#include "scripting/api/LuaEventCallback.h"
#include "scripting/api/LuaExecutionContext.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace {

using scripting::api::LuaPromise;
using scripting::api::resolve_context;

// A source whose resolver the test calls.
class manual_context : public resolve_context {
  public:
	// Keeps the resolver instead of calling it, so the promise stays pending until the test
	// decides.
	void setResolver(Resolver resolver) override { m_resolver = std::move(resolver); }
	// Needs a resolver, so a LuaPromise must have been built on this context first.
	void settle(bool error, const luacpp::LuaValueList& values) { m_resolver(error, values); }
	Resolver m_resolver;
};

class resolving_context : public resolve_context {
  public:
	// Settles with no values while the promise is still being constructed, the earliest moment a
	// source can do so.
	void setResolver(Resolver resolver) override { resolver(false, {}); }
};

class fixed_context : public executor::IExecutionContext {
  public:
	// Plays back states in order and then repeats the last one: with two entries, the third and
	// later calls give the second. The list must not be empty, or size() - 1 wraps around and the
	// index is out of range.
	State determineContextState() const override { return states[std::min(calls++, states.size() - 1)]; }
	std::vector<State> states;
	// Mutable because the query is const yet has to move on to the next state.
	mutable size_t calls = 0;
};

class PromiseTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		L = Script_system.GetLuaSession();
		os::dialogs::set_lua_error_recorder(&lua_errors);
	}
	void TearDown() override
	{
		// Detached first, since the recorder points at a member of this fixture.
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
	}

	luacpp::LuaValue num(double d) { return luacpp::LuaValue::createValue(L, d); }
	static std::vector<double> numbers(const luacpp::LuaValueList& list)
	{
		std::vector<double> out;
		for (const auto& v : list) {
			out.push_back(v.getNumber());
		}
		return out;
	}

	// A coroutine of the Lua code, made the way the async library makes them.
	luacpp::LuaThread coroutine(const std::string& code)
	{
		const auto body = luacpp::LuaFunction::createFromCode(L, code, "test coroutine");
		auto thread = luacpp::LuaThread::create(L, body);
		// The message lies on the coroutine's own stack, the second argument, and not on the main
		// one. It goes to the same list as the recorded errors, so tests look in one place.
		thread.setErrorCallback([this](lua_State*, lua_State* t) {
			const char* msg = lua_tostring(t, -1);
			lua_errors.push_back(msg != nullptr ? msg : "");
			return true;
		});
		return thread;
	}

	void set_global_promise(const char* name, const LuaPromise& p)
	{
		// Lua gets a copy of the promise. Copies share one state, so settling the source also
		// reaches the promise a script awaits; lua_setglobal then pops it and leaves the stack
		// balanced.
		scripting::ade_set_args(L, "o", scripting::api::l_Promise.Set(LuaPromise(p)));
		lua_setglobal(L, name);
	}

	lua_State* L = nullptr;
	std::vector<std::string> lua_errors;
};

TEST_F(PromiseTest, ContinuationsFollowTheStateTheyAreAddedIn)
{
	int calls = 0;
	// Gives the first value plus one, or 0 for an empty list, and counts its runs, so a handler
	// that was skipped can be told from one that ran.
	const auto add_one = [&](const luacpp::LuaValueList& v) {
		++calls;
		return luacpp::LuaValueList{num(v.empty() ? 0 : v[0].getNumber() + 1)};
	};
	LuaPromise errored = LuaPromise::errored({num(5)});
	// A then on an errored promise skips its handler and passes the error value 5 on unchanged.
	LuaPromise passed = errored.then(add_one);
	EXPECT_TRUE(passed.isErrored());
	EXPECT_EQ(numbers(passed.errorValue()), std::vector<double>{5});
	EXPECT_EQ(calls, 0);
	// Handling the error turns the chain back into a resolved one, here with 5 + 1 = 6.
	LuaPromise handled = passed.catchError(add_one);
	EXPECT_TRUE(handled.isResolved());
	EXPECT_EQ(numbers(handled.resolveValue()), std::vector<double>{6});

	LuaPromise resolved = LuaPromise::resolved({num(1)});
	// The reverse case: a resolved promise passes its 1 through catchError untouched.
	EXPECT_EQ(numbers(resolved.catchError(add_one).resolveValue()), std::vector<double>{1});
	EXPECT_EQ(numbers(resolved.then(add_one).resolveValue()), std::vector<double>{2});
	EXPECT_FALSE(LuaPromise().then(add_one).isValid());
	// One run came from the handled error and one from the then on the resolved promise; the empty
	// promise ran nothing.
	EXPECT_EQ(calls, 2);

	// The same chain built while pending: only the error handler runs, once the source errors.
	auto source = std::make_shared<manual_context>();
	LuaPromise p(source);
	LuaPromise copy = p;
	LuaPromise chain = p.then(add_one).catchError(add_one);
	EXPECT_FALSE(chain.isResolved());
	// The error 10 passes the then and reaches catchError, which gives 11, so the count rises by
	// one and not by two.
	source->settle(true, {num(10)});
	EXPECT_TRUE(copy.isErrored()) << "copies share one state";
	ASSERT_TRUE(chain.isResolved());
	EXPECT_EQ(numbers(chain.resolveValue()), std::vector<double>{11});
	EXPECT_EQ(calls, 3);

	EXPECT_TRUE(LuaPromise(std::make_shared<resolving_context>()).isResolved())
		<< "a context that resolves inside setResolver settles the promise before it is returned";
}

TEST_F(PromiseTest, ContinuationsOfOnePromiseRunOnceEachInOrder)
{
	auto source = std::make_shared<manual_context>();
	LuaPromise p(source);
	std::vector<int> order;
	for (int i = 0; i < 3; ++i) {
		// The index is captured by value, as the handler runs after the loop has ended.
		p.then([&order, i](const luacpp::LuaValueList&) {
			order.push_back(i);
			return luacpp::LuaValueList();
		});
	}
	source->settle(false, {});
	EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
	p.then([&order](const luacpp::LuaValueList&) {
		order.push_back(9);
		return luacpp::LuaValueList();
	});
	EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 9})) << "after settling a continuation runs at once";
}

TEST_F(PromiseTest, CoroutinesResumeWithWhatTheirAwaitedPromiseSettlesWith)
{
	// Without waiting, run at once.
	LuaPromise done = scripting::api::runAsyncCoroutine(coroutine("return 1, 2"), nullptr, nullptr);
	ASSERT_TRUE(done.isResolved());
	EXPECT_EQ(numbers(done.resolveValue()), (std::vector<double>{1, 2}));

	// Awaiting a promise that resolves later with two values.
	auto source = std::make_shared<manual_context>();
	set_global_promise("pending", LuaPromise(source));
	LuaPromise run = scripting::api::runAsyncCoroutine(
		coroutine("local a, b = async.await(pending); return a + b"), nullptr, nullptr);
	// The coroutine has run up to its await and is parked there. With no executor given, settling
	// the source resumes it within the call, and 3 + 4 is returned.
	EXPECT_FALSE(run.isResolved());
	source->settle(false, {num(3), num(4)});
	ASSERT_TRUE(run.isResolved());
	EXPECT_EQ(numbers(run.resolveValue()), std::vector<double>{7});

	// Awaiting one that errors: the coroutine does not go on.
	auto failing = std::make_shared<manual_context>();
	set_global_promise("failing", LuaPromise(failing));
	LuaPromise broken = scripting::api::runAsyncCoroutine(
		coroutine("async.await(failing); went_on = true"), nullptr, nullptr);
	failing->settle(true, {num(13)});
	ASSERT_TRUE(broken.isErrored());
	EXPECT_EQ(numbers(broken.errorValue()), std::vector<double>{13});
	int went_on = 0;
	// Turns a global that was never set into 0, so nil can be read as an integer.
	Script_system.EvalStringWithReturn("went_on and 1 or 0", "|i", &went_on);
	EXPECT_EQ(went_on, 0);

	// Yielding anything but a promise leaves the run pending after a report.
	LuaPromise stuck = scripting::api::runAsyncCoroutine(coroutine("coroutine.yield(5)"), nullptr, nullptr);
	// The yielded 5 gives nothing to wait for, so no later event resumes this run.
	EXPECT_FALSE(stuck.isResolved());
	ASSERT_FALSE(lua_errors.empty());
	EXPECT_NE(lua_errors.back().find("Failed to get promise after coroutine yielded."), std::string::npos);
	// Neither the finished runs nor the failed one may leave values on the main Lua stack.
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(PromiseTest, ExecutorsAndContextsDecideWhenACoroutineResumes)
{
	auto exec = std::make_shared<executor::Executor>();
	LuaPromise later = scripting::api::runAsyncCoroutine(coroutine("return 8"), exec, nullptr);
	// Given an executor, the coroutine does not even start before process is called.
	EXPECT_FALSE(later.isResolved()) << "another executor's work waits for its next run";
	exec->process();
	EXPECT_TRUE(later.isResolved());

	auto suspended = std::make_shared<fixed_context>();
	using S = executor::IExecutionContext::State;
	// One state is used per run of the executor, so three suspended entries hold the coroutine
	// back for three runs and the fourth lets it go.
	suspended->states = {S::Suspended, S::Suspended, S::Suspended, S::Valid};
	LuaPromise waits = scripting::api::runAsyncCoroutine(coroutine("return 1"), exec, suspended);
	for (int run = 1; run <= 3; ++run) {
		exec->process();
		EXPECT_FALSE(waits.isResolved()) << "run " << run;
	}
	exec->process();
	EXPECT_TRUE(waits.isResolved()) << "resumed on the fourth run";

	auto invalid = std::make_shared<fixed_context>();
	// The single entry is repeated, so the context is invalid however often it is asked.
	invalid->states = {S::Invalid};
	LuaPromise dropped = scripting::api::runAsyncCoroutine(coroutine("ran = true"), exec, invalid);
	exec->process();
	ASSERT_TRUE(dropped.isErrored());
	ASSERT_EQ(dropped.errorValue().size(), 1u);
	// The reason arrives as the promise's one error value, which lets a catchError handler see why
	// the coroutine was dropped.
	EXPECT_EQ(dropped.errorValue()[0].getString(), "Coroutine context became invalid.");
	int ran = 0;
	Script_system.EvalStringWithReturn("ran and 1 or 0", "|i", &ran);
	EXPECT_EQ(ran, 0);
}

TEST_F(PromiseTest, LuaContextFunctionsAnswerWithAContextEnumeration)
{
	struct row {
		const char* code;
		executor::IExecutionContext::State state;
		const char* report;
	};
	using S = executor::IExecutionContext::State;
	// Any answer other than exactly one context enumeration counts as invalid and is reported; a
	// null report marks a row that expects none.
	const row rows[] = {
		{"return CONTEXT_VALID", S::Valid, nullptr},
		{"return CONTEXT_SUSPENDED", S::Suspended, nullptr},
		{"return CONTEXT_INVALID", S::Invalid, nullptr},
		{"return true", S::Invalid, "boolean"},
		{"return CONTEXT_VALID, CONTEXT_VALID", S::Invalid,
		 "Need exactly one return value for Lua execution context function!"},
		{"return LUAAI_ACHIEVABLE", S::Invalid, "Got invalid enum value LUAAI_ACHIEVABLE from Lua context function."},
	};
	for (const auto& r : rows) {
		// Cleared for each row so that the first entry belongs to the function just run.
		lua_errors.clear();
		scripting::api::LuaExecutionContext context(luacpp::LuaFunction::createFromCode(L, r.code, "context"));
		EXPECT_EQ(context.determineContextState(), r.state) << r.code;
		if (r.report != nullptr) {
			ASSERT_FALSE(lua_errors.empty()) << r.code;
			EXPECT_NE(lua_errors[0].find(r.report), std::string::npos) << lua_errors[0];
		}
		EXPECT_EQ(lua_gettop(L), 0);
	}
}

TEST_F(PromiseTest, EventCallbacksHandScriptsTheObjectTypedByItsKind)
{
	// The script stores its argument in a global, where the test can look at it after the callback
	// returns.
	const auto func = luacpp::LuaFunction::createFromCode(L, "captured = ...", "callback");
	const auto callback = scripting::api::make_lua_callback<void, object*>(func);
	const struct {
		int type;
		const scripting::ade_lib_handle& expected;
	} rows[] = {{OBJ_SHIP, scripting::api::l_Ship}, {OBJ_GHOST, scripting::api::l_Object}};
	// A ship arrives as a ship handle, while a ghost falls back to the plain object handle.
	for (const auto& r : rows) {
		const int objnum = obj_create(static_cast<ubyte>(r.type), -1, 0, nullptr, nullptr, 1.0f, {}, false);
		callback(&Objects[objnum]);
		lua_getglobal(L, "captured");
		EXPECT_TRUE(luacpp::convert::ade_odata_is_userdata_type(L, -1, r.expected)) << r.type;
		const auto* h = static_cast<const object_h*>(lua_touserdata(L, -1));
		ASSERT_NE(h, nullptr);
		EXPECT_EQ(h->objnum, objnum);
		// The handle is popped and the object deleted so that the next row starts from an empty
		// stack.
		lua_pop(L, 1);
		obj_delete(objnum);
	}
}

} // namespace
