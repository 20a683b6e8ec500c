// Timed waits of the mission library: their promises settle from the simulation executor on game
// time, and a wait whose game state has left the stack is aborted.

#include <gtest/gtest.h>

#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "sound/sound_fixture.h"
#include "test_util.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
uint64 counter()
{
	return fake_now();
}

class MissionWaitsTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		fake_now() = 1000000;
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		// Game time starts at the first unpause after a pause, from a counter past its start.
		advance(1000);
		timestamp_pause(true);
		timestamp_unpause(true);
		advance(1000); // game time 0 is the "never" stamp // game time 0 is the "never" stamp
		test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_GAME_PLAY); });
		Script_system.Clear();
		L = Script_system.GetLuaSession();
		os::dialogs::set_lua_error_recorder(&lua_errors);
	}
	void TearDown() override
	{
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
		// Waits these tests left queued die with the state they belong to.
		gameseq_init();
		executor::OnSimulationExecutor->process();
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	static void advance(int ms)
	{
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
	// One simulation frame's end, with what it logged.
	static std::string frame()
	{
		return sound_test::logged_text([] {
			for (const char* category : {"scripting", "General"}) {
				outwnd_print(category, "");
				outwnd_set_filter_enabled(category, true);
			}
			executor::OnSimulationExecutor->process();
		});
	}
	// Starts a wait and gives its promise and the context id the log names.
	scripting::api::LuaPromise wait(const std::string& seconds, int* id)
	{
		std::string created;
		scripting::api::LuaPromise promise;
		created = sound_test::logged_text([&] {
			outwnd_print("scripting", "");
			outwnd_set_filter_enabled("scripting", true);
			const std::string code = "return mn.waitAsync(" + seconds + ")";
			EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
			scripting::api::LuaPromise* p = nullptr;
			if (scripting::ade_get_args(L, "o", scripting::api::l_Promise.GetPtr(&p)) && p != nullptr) {
				promise = *p;
			}
			lua_settop(L, 0);
		});
		const std::string key = "waitAsync: Creating asynchronous context ";
		const auto at = created.find(key);
		EXPECT_NE(at, std::string::npos) << created;
		*id = at == std::string::npos ? -1 : std::stoi(created.substr(at + key.size()));
		return promise;
	}

	lua_State* L = nullptr;
	std::vector<std::string> lua_errors;
	test::ScopedStateMachine machine;
};

TEST_F(MissionWaitsTest, AWaitResolvesOnceItsGameTimeHasPassed)
{
	int id = -1;
	auto promise = wait("2", &id);
	ASSERT_TRUE(promise.isValid());
	advance(1999);
	frame();
	EXPECT_FALSE(promise.isResolved()) << "a millisecond short";
	advance(1);
	const std::string log = frame();
	EXPECT_TRUE(promise.isResolved());
	EXPECT_NE(log.find("waitAsync: Timestamp has elapsed for asynchronous context " + std::to_string(id) + "."),
	          std::string::npos)
		<< log;

	// Game time stands still while paused.
	int paused_id = -1;
	auto paused = wait("0.5", &paused_id);
	EXPECT_EQ(paused_id, id + 1) << "context ids grow by one per wait";
	timestamp_pause();
	advance(2000);
	frame();
	EXPECT_FALSE(paused.isResolved());
	timestamp_unpause();
	advance(499);
	frame();
	EXPECT_FALSE(paused.isResolved()) << "the paused stretch does not count";
	advance(1);
	frame();
	EXPECT_TRUE(paused.isResolved());

	// The milliseconds are truncated: one and a half wait one.
	int short_id = -1;
	auto short_wait = wait("0.0015", &short_id);
	advance(1);
	frame();
	EXPECT_TRUE(short_wait.isResolved());
}

TEST_F(MissionWaitsTest, AWaitPendingWhenItsStateLeavesIsAborted)
{
	int id = -1;
	auto promise = wait("10", &id);
	// A state pushed on top only suspends the wait.
	test::ScopedStateMachine::run([] { gameseq_push_state(GS_STATE_OPTIONS_MENU); });
	advance(11000);
	frame();
	EXPECT_FALSE(promise.isResolved());
	EXPECT_FALSE(promise.isErrored());
	test::ScopedStateMachine::run([] { gameseq_pop_state(); });
	test::ScopedStateMachine::run([] { gameseq_pop_state(); });
	const std::string log = frame();
	EXPECT_TRUE(promise.isErrored());
	EXPECT_NE(log.find("Aborting asynchronous context " + std::to_string(id) + "."), std::string::npos) << log;
	EXPECT_NE(log.find("waitAsync: Context is invalid, possibly due to a game state change (current state is"),
	          std::string::npos)
		<< log;
}

TEST_F(MissionWaitsTest, ANonPositiveWaitIsTheScriptsError)
{
	for (const char* seconds : {"0", "-1"}) {
		SCOPED_TRACE(seconds);
		lua_errors.clear();
		const std::string code = std::string("return mn.waitAsync(") + seconds + ") == nil";
		ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
		EXPECT_TRUE(lua_toboolean(L, -1));
		lua_settop(L, 0);
		ASSERT_EQ(lua_errors.size(), 1u);
		const std::string want = std::string("Invalid wait time ") + (seconds[0] == '0' ? "0.000000" : "-1.000000") +
		                         " specified. Must be greater than zero.";
		EXPECT_NE(lua_errors[0].find(want), std::string::npos) << lua_errors[0];
	}
}

} // namespace
