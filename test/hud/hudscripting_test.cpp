// The scripted gauge: its render function runs once a frame in flight, never on the configuration
// screen, and goes when the script state closes.
#include <gtest/gtest.h>

#include "hud/hud.h"
#include "hud/hudscripting.h"
#include "osapi/dialogs.h"
#include "scripting/scripting.h"

namespace {

// Drives a scripted HUD gauge directly, with small Lua chunks as its render function. Each test
// starts from a cleared script system with a live Lua session, and Lua errors go to a list the
// fixture owns. The chunks leave their traces in Lua globals, which the helpers read back by
// evaluating the name, so a test can tell how often the function ran and what it was given.
class HudScriptingTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		// The function belongs to the Lua state, so the gauge lets go of it before Clear ends that
		// state.
		gauge.setRenderFunction(luacpp::LuaFunction());
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
	}

	int global_int(const char* name)
	{
		// -1 stays if the evaluation yields no number, so a failed lookup cannot pass for a count
		// of 0.
		int out = -1;
		Script_system.EvalStringWithReturn(name, "|i", &out);
		return out;
	}
	std::string global_string(const char* name)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(name, "|s", &out);
		return out != nullptr ? out : "<none>";
	}

	// The function a chunk returns.
	luacpp::LuaFunction function_of(const char* chunk)
	{
		// The chunk is run once here; the first value it returns is the function to keep.
		return luacpp::LuaFunction::fromValue(luacpp::LuaFunction::createFromCode(L, chunk, "gauge").call(L)[0]);
	}

	HudGaugeScripting gauge;
	lua_State* L = nullptr;
	std::vector<std::string> errors;
};

TEST_F(HudScriptingTest, ABuiltInGaugeOfTheScriptedType)
{
	EXPECT_EQ(gauge.getObjectType(), 56);
	EXPECT_EQ(gauge.getConfigType(), 9);
	EXPECT_FALSE(gauge.getRenderFunction().isValid());
	// Without a function nothing is drawn and nothing is reported.
	gauge.render(0.016f, false);
	EXPECT_TRUE(errors.empty());
}

TEST_F(HudScriptingTest, TheFunctionDrawsInFlightWithTheGaugesHandleOnly)
{
	ASSERT_TRUE(Script_system.EvalString("calls = 0; kind = 'none'"));
	gauge.setRenderFunction(function_of("return function(g) calls = calls + 1; kind = type(g) end"));
	ASSERT_TRUE(gauge.getRenderFunction().isValid());

	gauge.render(0.016f, true);
	EXPECT_EQ(global_int("calls"), 0) << "the configuration screen shows no scripted drawing";
	gauge.render(0.016f, false);
	gauge.render(0.016f, false);
	EXPECT_EQ(global_int("calls"), 2);
	EXPECT_EQ(global_string("kind"), "userdata");

	// After the release an in-flight render leaves the count at 2.
	hud_scripting_gauge_release(&gauge);
	EXPECT_FALSE(gauge.getRenderFunction().isValid());
	gauge.render(0.016f, false);
	EXPECT_EQ(global_int("calls"), 2);
}

TEST_F(HudScriptingTest, AFailingFunctionLeavesTheHudDrawing)
{
	gauge.setRenderFunction(function_of("return function() error('broken gauge') end"));
	EXPECT_NO_THROW(gauge.render(0.016f, false));
	EXPECT_NO_THROW(gauge.render(0.016f, false));
}

} // namespace
