// How reads and assignments of script object fields reach their bodies: the one-look-up way for
// the members and properties a type was exposed with, and the general way for everything else.

#include <gtest/gtest.h>

#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace scripting;

float Probe_value = 0.0f;

int dp_Throwing(lua_State*)
{
	throw std::runtime_error("probe failure");
}

int dp_Picky(lua_State* L)
{
	float v = 0.0f;
	if (ade_get_args(L, "*|f", &v) >= 2 && lua_toboolean(L, lua_upvalueindex(2)) != 0) {
		Probe_value = v;
	}
	return ade_set_args(L, "f", Probe_value);
}

// Reads its object as the base type, whatever type the handle has.
int sound_ProbeIndex(lua_State* L)
{
	api::sound_h* s = nullptr;
	if (!ade_get_args(L, "o", api::l_Sound.GetPtr(&s))) {
		return ade_set_args(L, "i", -100);
	}
	return ade_set_args(L, "i", s->entryh.idx.value);
}

const ade_lib l_DispatchProbe("DispatchProbe", nullptr, "dp", "Field dispatch probes");
const ade_virtvar l_DispatchProbe_Throwing("Throwing", dp_Throwing, l_DispatchProbe, nullptr, "Always throws");
const ade_virtvar l_DispatchProbe_Picky("Picky", dp_Picky, l_DispatchProbe, "number", "A settable number");
const ade_virtvar l_Sound_ProbeIndex("ProbeIndex", sound_ProbeIndex, api::l_Sound, nullptr, "The sound's index");

class ScriptDispatchTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		ade_set_args(L, "o", api::l_Sound3D.Set(api::sound_h(api::sound_entry_h(gamesnd_id{7}), sound_handle::invalid())));
		lua_setglobal(L, "s3");
		ade_set_args(L, "o", api::l_Vector.Set(vmd_zero_vector));
		lua_setglobal(L, "v");
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

TEST_F(ScriptDispatchTest, PropertiesReadAndAssignThroughTheirBodies)
{
	ASSERT_TRUE(run("dp.Picky = 2.5"));
	EXPECT_EQ(str("dp.Picky"), "2.5");
	// A property of the base type, read from a handle of the derived type.
	EXPECT_EQ(str("s3.ProbeIndex"), "7");
	// The base type's member answers (no instance plays behind this handle).
	EXPECT_EQ(str("s3:isValid()"), "false");
	// Assigning to a member changes nothing and reports nothing.
	ASSERT_TRUE(run("s3.isValid = 5"));
	EXPECT_EQ(str("s3:isValid()"), "false");
	EXPECT_TRUE(errors.empty()) << errors.front();
	// A table with a type's metatable keeps its own fields first.
	ASSERT_TRUE(run("t = setmetatable({ProbeIndex = 'own'}, getmetatable(s3))"));
	EXPECT_EQ(str("t.ProbeIndex"), "own");
}

TEST_F(ScriptDispatchTest, ReportsNameTheEntryAndFailuresStayInTheRead)
{
	struct Case {
		const char* code;
		const char* report;
	};
	const Case cases[] = {
		{"dp.Picky = 'x'", "Picky: Argument 2 is an invalid type 'string'; number expected"},
		{"x = dp.Nope", "Could not find index 'Nope'"},
		{"x = s3.Nope", "Could not find index 'Nope' in type 'sound3D'"},
	};
	for (const auto& c : cases) {
		errors.clear();
		run(c.code);
		EXPECT_EQ(reported(c.report), 1) << c.code << "\n" << (errors.empty() ? "" : errors[0]);
	}
	// A native failure in a body is reported, and the read gives the report's answer and the
	// script goes on.
	errors.clear();
	EXPECT_TRUE(run("got = dp.Throwing after = 1"));
	EXPECT_EQ(reported("probe failure"), 1);
	EXPECT_EQ(str("got"), "Lua error (reported)");
	EXPECT_EQ(str("after"), "1");
}

TEST_F(ScriptDispatchTest, MembersAddedAfterExposureAreStillFound)
{
	ASSERT_TRUE(run("getmetatable(v).__ademembers.extra = function() return 'late' end"));
	EXPECT_EQ(str("v:extra()"), "late");
	EXPECT_EQ(str("v.x"), "0");
}

} // namespace
