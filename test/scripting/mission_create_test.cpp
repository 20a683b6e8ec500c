// Ships created by scripts over the in-memory fighter class: the finishing steps the script entry
// adds to the creation routine, and its refusals where the routine would stop the program.

#include "ship/ship_instance_fixture.h"

#include "fireball/fireballs.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionlog.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace {

class MissionCreateShipTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_iffs = Iff_info;
		Iff_info.assign(2, iff_info());
		strcpy_s(Iff_info[0].iff_name, "Friendly");
		strcpy_s(Iff_info[1].iff_name, "Hostile");
		Log_entries.clear();
		Script_system.Clear();
		L = Script_system.GetLuaSession();
		os::dialogs::set_lua_error_recorder(&lua_errors);
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		Script_system.Clear();
		Log_entries.clear();
		Iff_info = saved_iffs;
		ShipInstanceTest::TearDown();
	}

	// Runs the Lua line with the fighter class in `cls` and a team handle of index `team` in
	// `team`; returns the object number of the ship it returns, -1 for an invalid handle.
	int create_from_script(const std::string& call, int team = 0)
	{
		scripting::ade_set_args(L, "o", scripting::api::l_Shipclass.Set(0));
		lua_setglobal(L, "cls");
		scripting::ade_set_args(L, "o", scripting::api::l_Team.Set(team));
		lua_setglobal(L, "team");
		const std::string code = "return " + call;
		EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
		object_h* h = nullptr;
		int objnum = -1;
		if (scripting::ade_get_args(L, "o", scripting::api::l_Ship.GetPtr(&h)) && h != nullptr && h->isValid()) {
			objnum = h->objnum;
		}
		lua_settop(L, 0);
		return objnum;
	}

	lua_State* L = nullptr;
	TQX_vector<iff_info> saved_iffs;
	std::vector<std::string> lua_errors;
	std::vector<std::string> warnings;
};

TEST_F(MissionCreateShipTest, TheScriptEntryFinishesTheShipItCreates)
{
	const int plain = create_from_script("mn.createShip('Alpha 1', cls, nil, ba.createVector(0, 0, 50), team)", 1);
	ASSERT_GE(plain, 0);
	const ship& a = Ships[Objects[plain].instance];
	EXPECT_STREQ(a.ship_name, "Alpha 1");
	EXPECT_EQ(a.team, 1);
	EXPECT_FLOAT_EQ(Objects[plain].pos.xyz.z, 50.0f);
	EXPECT_FALSE(a.flags[Ship::Ship_Flags::Has_display_name]);
	ASSERT_EQ(Log_entries.size(), 1u);
	EXPECT_EQ(Log_entries[0].type, LOG_SHIP_ARRIVED);
	EXPECT_STREQ(Log_entries[0].pname, "Alpha 1");
	EXPECT_EQ(Log_entries[0].flags & MLF_HIDDEN, 0);

	// The part before the "#" is shown; the name keeps all of it. Kept out of the log on request.
	Ship_info[0].flags.set(Ship::Info_Flags::Intrinsic_no_shields);
	const int hashed = create_from_script("mn.createShip('Beta 2  #Red', cls, nil, nil, nil, false)");
	ASSERT_GE(hashed, 0);
	const ship& b = Ships[Objects[hashed].instance];
	EXPECT_STREQ(b.ship_name, "Beta 2  #Red");
	EXPECT_TRUE(b.flags[Ship::Ship_Flags::Has_display_name]);
	EXPECT_EQ(b.display_name, "Beta 2");
	EXPECT_TRUE(Objects[hashed].flags[Object::Object_Flags::No_shields]) << "a class without shields";
	ASSERT_EQ(Log_entries.size(), 2u);
	EXPECT_EQ(Log_entries[1].flags & MLF_HIDDEN, MLF_HIDDEN);
	EXPECT_TRUE(lua_errors.empty());
}

TEST_F(MissionCreateShipTest, BadClassesTeamsAndNamesAreRefusedOrMended)
{
	EXPECT_EQ(create_from_script("mn.createShip('No class')"), -1);
	EXPECT_EQ(ship_get_num_ships(), 0) << "nothing is created without a class";

	// A team past the team table would break every later friend-or-foe lookup.
	const int strayed = create_from_script("mn.createShip('Stray', cls, nil, nil, team)", 7);
	ASSERT_GE(strayed, 0);
	EXPECT_EQ(Ships[Objects[strayed].instance].team, 0) << "the class default stays";
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Team 7 given to new ship Stray does not exist"), std::string::npos) << warnings[0];

	// The name field holds 31 characters; a longer name is the script's error, not a fatal copy.
	const std::string longest(31, 'n');
	EXPECT_GE(create_from_script("mn.createShip('" + longest + "', cls)"), 0);
	EXPECT_EQ(create_from_script("mn.createShip('" + longest + "x', cls)"), -1);
	ASSERT_EQ(lua_errors.size(), 1u);
	EXPECT_NE(lua_errors[0].find("too long"), std::string::npos) << lua_errors[0];
}

TEST_F(MissionCreateShipTest, AFullShipTableGivesAnInvalidHandle)
{
	while (ship_get_num_ships() < MAX_SHIPS) {
		ASSERT_GE(ship_create(&vmd_identity_matrix, &vmd_zero_vector, 0), 0);
	}
	EXPECT_EQ(create_from_script("mn.createShip('One too many', cls)"), -1);
	ASSERT_EQ(lua_errors.size(), 1u);
	EXPECT_NE(lua_errors[0].find("all 500 ship slots are in use"), std::string::npos) << lua_errors[0];
	EXPECT_EQ(ship_get_num_ships(), MAX_SHIPS);
}

} // namespace

namespace {

TEST_F(MissionCreateShipTest, WarpEffectsCheckTheirTimesAndDirection)
{
	const auto saved_fireballs = Fireball_info;
	Fireball_info.clear();
	scripting::ade_set_args(L, "o", scripting::api::l_SoundEntry.Set(scripting::api::sound_entry_h()));
	lua_setglobal(L, "snd");
	scripting::ade_set_args(L, "o", scripting::api::l_Fireballclass.Set(0));
	lua_setglobal(L, "fb");
	const struct {
		const char* args;
		const char* error;
	} cases[] = {
	    {"v(0, 0, 0), v(0, 0, 1), 10, 2, fb, snd, snd", "The duration of the warp effect must be at least 4 seconds"},
	    {"v(0, 0, 0), v(0, 0, 1), 10, 4, fb, snd, snd, 3, 3",
	     "The duration of the warp effect must be higher than the sum of the opening and close durations"},
	    {"v(5, 5, 5), v(5, 5, 5), 10, 5, fb, snd, snd", "The warp effect cannot be pointing at itself"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.args);
		lua_errors.clear();
		const std::string code =
		    std::string("local v = ba.createVector; return mn.createWarpeffect(") + c.args + "):isValid()";
		ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
		// No fireball classes exist here, so every call ends without an effect.
		EXPECT_FALSE(lua_toboolean(L, -1));
		lua_settop(L, 0);
		ASSERT_EQ(lua_errors.size(), 1u);
		EXPECT_NE(lua_errors[0].find(c.error), std::string::npos) << lua_errors[0];
	}
	Fireball_info = saved_fireballs;
}

} // namespace
