// Ship and turret members scripts steer combat with, over the ship test's fighters: the indices a
// script cannot push past their tables, turret control, docking at chosen points and jettisoning,
// and the AI helper's inputs.

#include "ai/ai.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionlog.h"
#include "model/modelrender.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "object/objectdock.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance_fixture.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace scripting;

namespace {

// Runs scripts against ships made by the base fixture and checks both the answers in Lua and the
// engine records behind them. Set-up gives ship class 0 two dock points, an engine and a two-point
// turret, reloads the team table, makes two personas and starts a fresh Lua session. Tests create
// ships, publish them as Lua globals, run assignments or compare expressions as text, then look at
// the C++ side. Lua errors and warnings go to separate lists, because some refusals report an
// error, some a warning and some stay silent. Ships of class 0 share its records, so a class-level
// write through one shows in another.
class ScriptShipControlTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Scripts number these from 1: "front" is point 1 in Lua and index 0 here, "rear" is point
		// 2 and index 1.
		add_dock(0, "front", vm_vec_new(0.0f, 0.0f, 5.0f), vmd_z_vector);
		add_dock(1, "rear", vm_vec_new(0.0f, 0.0f, -5.0f), vm_vec_new(0.0f, 0.0f, -1.0f));
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engines", 50.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret01", 40.0f);
		// Taken after the last subsystem is added, so back() is the turret and no further add can
		// move the record.
		model_subsystem& turret = Ship_info[0].subsystems.back();
		turret.turret_num_firing_points = 2;
		turret.turret_firing_point = {vm_vec_new(-1.0f, 0.0f, 0.0f), vm_vec_new(1.0f, 0.0f, 0.0f)};
		// Differs from 1 so that a restored class default can be told from a plain multiplier of
		// 1.
		turret.turret_rof_scaler = 1.5f;
		saved_personas = Personas;
		// Two entries make 0 and 1 the valid indices and 2 the first one past the end.
		Personas.assign(2, Persona());
		iff_close();
		iff_init();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		// Fetched after Clear, so the globals set through L land in the session that the scripts
		// run in.
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		Lua_API_returns_nil_instead_of_invalid_object = false;
		Script_system.Clear();
		iff_close();
		Personas = saved_personas;
		os::dialogs::set_lua_error_recorder(nullptr);
		// The dock points were added to the fixture's model, so they are taken off before the base
		// class tears down.
		pm->docking_bays.reset(0);
		pm->n_docks = 0;
		ShipInstanceTest::TearDown();
	}

	// Grows the bay array when index i lies past its end, then fills bay i. With one bay present,
	// i = 1 allocates two, copies bay 0 across and writes bay 1.
	void add_dock(int i, const char* name, const vec3d& at, const vec3d& norm)
	{
		if (pm->n_docks <= i) {
			model_shared_array<dock_bay> bays;
			bays.reset(static_cast<size_t>(i) + 1);
			for (int k = 0; k < pm->n_docks; ++k) {
				// The old bays must be copied before the move below replaces the array that holds
				// them.
				bays[static_cast<size_t>(k)] = pm->docking_bays[static_cast<size_t>(k)];
			}
			pm->docking_bays = std::move(bays);
			pm->n_docks = i + 1;
		}
		dock_bay& d = pm->docking_bays[static_cast<size_t>(i)];
		strcpy_s(d.name, name);
		d.num_slots = 2;
		d.pnt[0] = at;
		// The second slot sits one unit along x from the first: "front" gets (0, 0, 5) and (1, 0,
		// 5), both with the same normal.
		d.pnt[1] = vm_vec_new(at.xyz.x + 1.0f, at.xyz.y, at.xyz.z);
		d.norm[0] = d.norm[1] = norm;
	}

	// pushValue leaves the value on the Lua stack and lua_setglobal pops it, so the stack ends at
	// the height it had.
	void global(const char* name, const luacpp::LuaValue& value)
	{
		value.pushValue(L);
		lua_setglobal(L, name);
	}
	void ship_global(const char* name, const object* objp) { global(name, ship_handle_value(L, objp)); }
	// Wraps a raw value in a handle of the given type without a range check here, which lets a
	// test hand scripts an index that its table does not hold.
	template <typename T>
	void handle_global(const char* name, const ade_obj<T>& type, const T& value)
	{
		ade_set_args(L, "o", type.Set(value));
		lua_setglobal(L, name);
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts the recorded errors that contain the text; one error counts once even if it holds the
	// text twice.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	struct expr_case {
		const char* expr;
		const char* want;
	};
	// The cases run in the order listed, and some change state that the next one reads, so their
	// order is part of a test. A mismatch does not stop the rest.
	void expect_all(std::initializer_list<expr_case> cases)
	{
		for (const auto& c : cases) {
			EXPECT_EQ(str(c.expr), c.want) << c.expr;
		}
	}

	std::vector<std::string> errors;
	std::vector<std::string> warnings;
	TQX_vector<Persona> saved_personas;
	lua_State* L = nullptr;
};

// ---- Indices past their tables ------------------------------------------------------------------

// A team or persona index comes from a script or a peer; it indexes the team and persona tables
// wherever the ship's team or persona is used later.
TEST_F(ScriptShipControlTest, TeamAndPersonaRefuseIndicesPastTheirTables)
{
	object* objp = create(0, "Alpha");
	ship& sp = ship_of_obj(objp);
	sp.team = 1;
	sp.persona_index = 0;
	ship_global("s", objp);
	// The size is itself the first index past the table, and teams - 1 is the last valid one.
	const int teams = static_cast<int>(Iff_info.size());
	handle_global("past_team", api::l_Team, teams);
	handle_global("last_team", api::l_Team, teams - 1);
	handle_global("past_persona", api::l_Persona, 2);
	handle_global("last_persona", api::l_Persona, 1);

	// PersonaIndex counts from 1, so 3 means index 2, just past the two personas. The three writes
	// are dropped without stopping the script or reporting an error.
	ASSERT_TRUE(run("s.Team = past_team; s.Persona = past_persona; s.PersonaIndex = 3"));
	EXPECT_EQ(sp.team, 1);
	EXPECT_EQ(sp.persona_index, 0);
	ASSERT_TRUE(run("s.Team = last_team; s.Persona = last_persona"));
	EXPECT_EQ(sp.team, teams - 1);
	EXPECT_EQ(sp.persona_index, 1);
	ASSERT_TRUE(run("s.PersonaIndex = 1"));
	EXPECT_EQ(sp.persona_index, 0);

	// A persona index the table no longer holds reads as no persona, not as an error.
	sp.persona_index = 7;
	expect_all({{"s.Persona:isValid()", "false"}, {"s.PersonaIndex", "8"}});
	EXPECT_TRUE(errors.empty());
}

// Each disabling is logged, also of a ship already disabled; textures are shared, not copied.
TEST_F(ScriptShipControlTest, DisablingIsLoggedEachTimeAndTexturesAreShared)
{
	// Starts from an empty log, so the counts below are this test's own.
	mission_log_init();
	object* objp = create(0, "Alpha");
	object* other = create(0, "Beta", vm_vec_new(0.0f, 0.0f, 100.0f));
	ship_global("s", objp);
	ship_global("o", other);
	ASSERT_TRUE(run("s.Disabled = true; s.Disabled = true"));
	EXPECT_EQ(mission_log_get_count(LOG_SHIP_DISABLED, "Alpha", nullptr), 2);
	// Enabling the ship clears the flag but adds no disabled entry, so the count stays at 2.
	ASSERT_TRUE(run("s.Disabled = false"));
	EXPECT_FALSE(ship_of_obj(objp).flags[Ship::Ship_Flags::Disabled]);
	EXPECT_EQ(mission_log_get_count(LOG_SHIP_DISABLED, "Alpha", nullptr), 2);

	polymodel_instance* mine = model_get_instance(ship_of_obj(objp).model_instance_num);
	polymodel_instance* theirs = model_get_instance(ship_of_obj(other).model_instance_num);
	ASSERT_NE(mine, nullptr);
	ASSERT_NE(theirs, nullptr);
	// Only the other ship gets a replacement set, so equal pointers afterwards prove that it was
	// handed over and shared.
	theirs->texture_replace = std::make_shared<model_texture_replace>();
	ASSERT_TRUE(run("s.Textures = o"));
	EXPECT_EQ(mine->texture_replace, theirs->texture_replace);
	EXPECT_EQ(str("s.Textures:isValid()"), "true");
	EXPECT_TRUE(errors.empty());
	// Reading s.Textures yields a textures handle, not a ship, so assigning it back is refused
	// with an error even though it is the ship's own.
	ASSERT_TRUE(run("s.Textures = s.Textures"));
	ASSERT_EQ(errors.size(), 1u) << "only a ship's textures can be taken";
	EXPECT_NE(errors[0].find("ship"), std::string::npos) << errors[0];
	mission_log_init();
}

// ---- Turrets ------------------------------------------------------------------------------------

TEST_F(ScriptShipControlTest, TurretFiringRefusesBanksPastTheSevenAndReportsDestroyedTurrets)
{
	object* objp = create(0, "Alpha");
	ship_global("s", objp);
	ASSERT_TRUE(run("t = s['turret01']; e = s['Engines']"));
	ASSERT_EQ(str("t:isTurret()"), "true");
	ship_subsys* turret = ship_get_subsys(&ship_of_obj(objp), "turret01");
	ASSERT_NE(turret, nullptr);
	const int next_pos = turret->turret_next_fire_pos;

	for (const char* call : {"t:fireWeapon(8)", "t:fireWeapon(0)"}) {
		// Emptied on each round so that the count of one belongs to this call.
		errors.clear();
		EXPECT_EQ(str(call), "nil") << call;
		ASSERT_EQ(errors.size(), 1u) << call << ": " << (errors.empty() ? "" : errors[0]);
		// "t:fireWeapon(" is 13 characters long, so call[13] is the digit passed as the bank.
		const std::string want = std::string("TurretWeaponIndex (") + (call[13] == '8' ? "8" : "0") +
		                         ") is invalid! Minimum is 1, maximum is 7";
		// rfind with position 0 matches at the start alone, so this is a prefix test and text may
		// follow the message.
		EXPECT_EQ(errors[0].rfind(want, 0), 0u) << errors[0];
	}
	EXPECT_EQ(turret->turret_next_fire_pos, next_pos) << "a refused index reaches no firing point";
	EXPECT_EQ(weapons_of(objp), 0);
	// The engine shows what a subsystem that is no turret answers: nil for firing and field of
	// view, false for the questions about its kind.
	expect_all({{"e:fireWeapon()", "nil"}, {"e:isTurret()", "false"}, {"e:isTargetInFOV(s)", "nil"},
	            {"e:isMultipartTurret()", "false"}, {"t.NumFirePoints", "2"}});

	// A turret with no weapon in the bank fires nothing but still moves on to its next point.
	EXPECT_EQ(str("t:fireWeapon()"), "false");
	EXPECT_EQ(turret->turret_next_fire_pos, next_pos + 1);
	EXPECT_EQ(weapons_of(objp), 0);
	// The heading is compared by length with a little slack for rounding, as a unit vector need
	// not measure exactly 1.
	expect_all({{"t:getTurretHeading():getMagnitude() > 0.99", "true"},
	            {"select('#', t:getNextFiringPosition())", "2"},
	            {"t:getFOVs()", "-1"},
	            {"t:isPositionInFOV(ba.createVector(0, 0, 100))", "true"}});

	// Zero hit points is what makes the turret count as destroyed. Unlike the empty bank above,
	// this case does not advance the firing point.
	turret->current_hits = 0.0f;
	EXPECT_EQ(str("t:fireWeapon()"), "false") << "a destroyed turret fires nothing";
	EXPECT_EQ(turret->turret_next_fire_pos, next_pos + 1) << "nor reaches a firing point";
	EXPECT_EQ(weapons_of(objp), 0);
	// The refused write reports an error but does not abort the script, so run still succeeds.
	ASSERT_TRUE(run("t.NumFirePoints = 5"));
	EXPECT_EQ(reported("Setting the number of fire points for subsystems is not allowed!"), 1);
	EXPECT_EQ(str("t.NumFirePoints"), "2");
}

TEST_F(ScriptShipControlTest, TurretStateMembersWriteTheLiveAndTheClassRecords)
{
	object* objp = create(0, "Alpha");
	object* other = create(0, "Beta", vm_vec_new(0.0f, 0.0f, 200.0f));
	ship_global("s", objp);
	ship_global("o", other);
	ASSERT_TRUE(run("t = s['turret01']; u = o['turret01']"));
	ship_subsys* turret = ship_get_subsys(&ship_of_obj(objp), "turret01");
	// This is the class record, shared by both ships; the turret pointer above is the live record
	// of Alpha alone.
	model_subsystem& info = *turret->system_info;

	expect_all({{"t.FireRateMultiplier", "1.5"}});
	// Zero is a valid multiplier and is stored as given; only the negative value below brings back
	// 1.5.
	ASSERT_TRUE(run("t.FireRateMultiplier = 0"));
	EXPECT_EQ(turret->rof_scaler, 0.0f);
	ASSERT_TRUE(run("t.FireRateMultiplier = -1"));
	EXPECT_EQ(turret->rof_scaler, 1.5f) << "a negative value restores the class default";
	ASSERT_TRUE(run("t.FireRateMultiplier = nil"));
	EXPECT_EQ(turret->rof_scaler, 1.5f);

	// The reset delay is there only for a turret that resets when idle.
	info.flags.remove(Model::Subsystem_Flags::Turret_reset_idle);
	// Without the flag the write is dropped, leaving 2000 in the class record, and reading gives
	// -1.
	ASSERT_TRUE(run("t.TurretResetDelay = 500"));
	EXPECT_EQ(info.turret_reset_delay, 2000);
	EXPECT_EQ(str("t.TurretResetDelay"), "-1");
	// TurretResets has to come first, since the delay is accepted only once the flag is set.
	ASSERT_TRUE(run("t.TurretResets = true; t.TurretResetDelay = 500"));
	EXPECT_EQ(str("u.TurretResetDelay"), "500") << "the class record is shared";

	// Target: an object switches AI targeting off, nil clears it, targetingOverride gives it back.
	ASSERT_TRUE(run("t.Target = o"));
	EXPECT_EQ(turret->turret_enemy_objnum, OBJ_INDEX(other));
	EXPECT_TRUE(turret->scripting_target_override);
	EXPECT_EQ(str("t.Target == o"), "true");
	// A target that died reads as none, whatever took its slot.
	const int sig = turret->turret_enemy_sig;
	// A signature that no longer matches stands for an object slot taken over by something else.
	// It is put back below so that clearing the target starts from a live one.
	turret->turret_enemy_sig = sig + 1;
	EXPECT_EQ(str("t.Target:isValid()"), "false");
	turret->turret_enemy_sig = sig;
	// Clearing the target leaves the override on, so AI targeting stays off until
	// targetingOverride(false).
	ASSERT_TRUE(run("t.Target = nil"));
	EXPECT_EQ(turret->turret_enemy_objnum, -1);
	EXPECT_TRUE(turret->scripting_target_override);
	EXPECT_EQ(str("t:targetingOverride(false)"), "true");
	EXPECT_FALSE(turret->scripting_target_override);

	// hasFired answers once.
	turret->flags.set(Ship::Subsystem_Flags::Has_fired);
	// The first read consumes the flag, so the same expression gives two different answers in a
	// row.
	expect_all({{"t:hasFired()", "true"}, {"t:hasFired()", "false"}});

	// Locks: the timed unlock of a turret that is not locked leaves its next shot alone.
	turret->turret_next_fire_stamp = timestamp(123);
	const int stamp = turret->turret_next_fire_stamp;
	ASSERT_TRUE(run("t.TurretLockedWithTimestamp = false"));
	EXPECT_EQ(turret->turret_next_fire_stamp, stamp);
	// Locking first makes the next false a real unlock, which sets a new wait; the unlock above
	// found no lock and kept the stamp.
	ASSERT_TRUE(run("t.TurretLockedWithTimestamp = true"));
	EXPECT_EQ(str("t.TurretLocked"), "true");
	ASSERT_TRUE(run("t.TurretLockedWithTimestamp = false"));
	EXPECT_EQ(str("t.TurretLocked"), "false");
	const int wait = timestamp_until(turret->turret_next_fire_stamp);
	// The wait after an unlock is checked as a range of 50 to 4000 ms, not as one exact value.
	EXPECT_GE(wait, 50);
	EXPECT_LE(wait, 4000);
	ASSERT_TRUE(run("t.BeamFree = true"));
	EXPECT_TRUE(turret->weapons.flags[Ship::Weapon_Flags::Beam_Free]);
	ASSERT_TRUE(run("t.BeamFreeWithTimestamp = false"));
	EXPECT_EQ(str("t.BeamFree"), "false");

	// Banks copied from another ship's turret carry its weapons and ammunition.
	ship_subsys* source = ship_get_subsys(&ship_of_obj(other), "turret01");
	// The second bank is given a weapon and 17 rounds, values that the target turret should not
	// hold until the copy.
	source->weapons.num_primary_banks = 2;
	source->weapons.primary_bank_weapons[1] = 1;
	source->weapons.primary_bank_ammo[1] = 17;
	ASSERT_TRUE(run("t.PrimaryBanks = 3"));
	EXPECT_NE(turret->weapons.primary_bank_ammo[1], 17) << "a number copies nothing";
	// The source is given as the other ship's turret handle u, not as its banks handle.
	ASSERT_TRUE(run("t.PrimaryBanks = u"));
	EXPECT_EQ(turret->weapons.num_primary_banks, 2);
	EXPECT_EQ(turret->weapons.primary_bank_weapons[1], 1);
	EXPECT_EQ(turret->weapons.primary_bank_ammo[1], 17);
	expect_all({{"t.PrimaryBanks:isValid()", "true"}, {"#t.PrimaryBanks", "2"}, {"t.SecondaryBanks:isValid()", "true"}});
}

TEST_F(ScriptShipControlTest, NextFireTimestampReadsMissionSecondsAndTakesThePastAsNow)
{
	test::load_log_filters("+general\n");
	// The flag is lowered only around opening the log, the one write whose message is looked for,
	// and closing the log.
	running_unittests = false;
	outwnd_init();
	running_unittests = true;
	outwnd_clear_log_history();
	// Mission time is 16.16 fixed point, so this is 10 s; a timestamp of 12 lies 2 s ahead and one
	// of 3 lies in the past.
	Missiontime = 10 * 65536;
	object* objp = create(0, "Alpha");
	ship_global("s", objp);
	ASSERT_TRUE(run("t = s['turret01']"));

	ASSERT_TRUE(run("t.NextFireTimestamp = 12"));
	EXPECT_NEAR(std::stof(str("t.NextFireTimestamp")), 12.0f, 0.01f);
	running_unittests = false;
	// The result is kept so that the flag is raised again before a failed assertion can leave the
	// test.
	const bool ran = run("t.NextFireTimestamp = 3");
	running_unittests = true;
	ASSERT_TRUE(ran);
	EXPECT_NEAR(std::stof(str("t.NextFireTimestamp")), 10.0f, 0.01f);
	// Numbers far out of any sense stay within the clock: the far future, and not-a-number as the past.
	ASSERT_TRUE(run("t.NextFireTimestamp = 1e30"));
	EXPECT_GT(std::stof(str("t.NextFireTimestamp")), 1000.0f);
	// 0/0 is not-a-number in Lua. It compares false with every number, so a plain range check
	// would not catch it; it must end up as the current 10 s.
	ASSERT_TRUE(run("t.NextFireTimestamp = 0/0"));
	EXPECT_NEAR(std::stof(str("t.NextFireTimestamp")), 10.0f, 0.01f);
	bool logged = false;
	for (const auto& e : outwnd_get_log_history()) {
		logged = logged || e.text.find("NextFireTimestamp: Specified value is in the past; setting to the current "
		                               "time") != TQX_string::npos;
	}
	EXPECT_TRUE(logged);
	running_unittests = false;
	outwnd_close();
	running_unittests = true;
	outwnd_clear_log_history();
	// The mission clock is global, so it goes back to zero for the tests that follow.
	Missiontime = 0;
}

// ---- Docking ------------------------------------------------------------------------------------

TEST_F(ScriptShipControlTest, SetDockedJoinsChosenPointsAndJettisonLeavesBothFree)
{
	object* freighter = create(0, "Freighter");
	object* cargo = create(0, "Cargo", vm_vec_new(0.0f, 0.0f, 100.0f));
	object* third = create(0, "Third", vm_vec_new(0.0f, 100.0f, 0.0f));
	ship_global("f", freighter);
	ship_global("c", cargo);
	ship_global("x", third);

	// A bad dock point answers nil and gives a warning, not a Lua error; errors is still empty at
	// the end.
	EXPECT_EQ(str("f:setDocked(c, 'nosuch')"), "nil");
	EXPECT_EQ(warnings, std::vector<std::string>{"Invalid docker point specified for ship 'Freighter'"});
	warnings.clear();
	// The docker's point 1 exists, so the warning names the dockee, whose two points do not
	// include 3.
	EXPECT_EQ(str("f:setDocked(c, 1, 3)"), "nil");
	EXPECT_EQ(warnings, std::vector<std::string>{"Invalid dockee point specified for ship 'Cargo'"});
	warnings.clear();
	// -2^40 does not fit a 32-bit int, so it has to be refused as a number before it can be
	// narrowed to an index.
	EXPECT_EQ(str("f:setDocked(c, -2^40)"), "nil");
	EXPECT_EQ(warnings, std::vector<std::string>{"Invalid docker point specified for ship 'Freighter'"});
	EXPECT_FALSE(object_is_docked(freighter));

	// Points may be given by name or number, and '1' as a string works as point 1. Docking a ship
	// to itself answers false, without the nil and warning of a bad point.
	expect_all({{"f:setDocked(f)", "false"}, {"f:isDockLeader()", "false"}, {"f:setDocked(c, 'rear', '1')", "true"}});
	EXPECT_EQ(dock_find_object_at_dockpoint(freighter, 1), cargo);
	EXPECT_EQ(dock_find_object_at_dockpoint(cargo, 0), freighter);
	// With several ships named, isDocked needs all of them: c is docked and x is not, so the pair
	// gives false. The last two calls fail because a point involved is taken: the freighter's rear
	// and the cargo's front.
	expect_all({{"f:numDocked()", "1"},
	            {"f:isDocked()", "true"},
	            {"f:isDocked(c)", "true"},
	            {"f:isDocked(c, x)", "false"},
	            {"f:setDocked(x, 2)", "false"},
	            {"x:setDocked(c)", "false"}});
	// The third ship docks to the cargo's free point: in the group, but not directly docked to f.
	ASSERT_EQ(str("x:setDocked(c, 1, 2)"), "true");
	// Jettison counts only ships docked directly to the caller, so naming x releases none, while
	// the cargo in the middle counts two.
	expect_all({{"f:isDocked(x)", "false"}, {"f:jettison(10, x)", "0"}, {"c:numDocked()", "2"}});

	// Releases the cargo alone. The cargo stays docked to the third ship, which is why its own
	// setUndocked below still finds 1.
	EXPECT_EQ(str("f:jettison(10)"), "1");
	EXPECT_FALSE(dock_check_find_direct_docked_object(freighter, cargo));
	EXPECT_FALSE(object_is_docked(freighter));
	expect_all({{"c:isDocked(f)", "false"}, {"c:setUndocked()", "1"}, {"c:isDocked()", "false"}});
	EXPECT_FALSE(object_is_docked(third));
	EXPECT_TRUE(errors.empty());
}

// ---- Kills and warps ----------------------------------------------------------------------------

TEST_F(ScriptShipControlTest, WarpInOfALeaderlessGroupMakesTheCalledShipItsLeader)
{
	object* freighter = create(0, "Freighter");
	object* cargo = create(0, "Cargo", vm_vec_new(0.0f, 0.0f, 100.0f));
	ship_global("f", freighter);
	ship_global("c", cargo);
	ASSERT_EQ(str("f:setDocked(c, 2, 1)"), "true");
	// Docking may have marked a leader, so the flag is taken off both ships to leave the group
	// without one.
	ship_of_obj(freighter).flags.remove(Ship::Ship_Flags::Dock_leader);
	ship_of_obj(cargo).flags.remove(Ship::Ship_Flags::Dock_leader);
	// Without a warp effect the group stays in its first stage, its leader marked.
	ship_of_obj(cargo).flags.set(Ship::Ship_Flags::No_arrival_warp);

	// warpIn changes the state that the first case reads, so the question has to come before it.
	expect_all({{"c:isArrivingWarp()", "false"}, {"c:warpIn()", "true"}});
	EXPECT_TRUE(ship_of_obj(cargo).flags[Ship::Ship_Flags::Dock_leader]);
	EXPECT_FALSE(ship_of_obj(freighter).flags[Ship::Ship_Flags::Dock_leader]);
	expect_all({{"c:isDockLeader()", "true"},
	            {"f:isDockLeader()", "false"},
	            {"c:isArrivingWarp()", "true"},
	            {"c:isWarpingStage1()", "true"},
	            {"c:isWarpingIn()", "true"},
	            {"c:isWarpingStage2()", "false"}});
	// Called again, an arriving ship is refused by the warp service and the member still answers true.
	EXPECT_EQ(str("c:warpIn()"), "true");
}

TEST_F(ScriptShipControlTest, ExplosionTimeIsSetOnlyOnADyingShipAndNeverBelowTwoMilliseconds)
{
	object* objp = create(0, "Alpha");
	ship_global("s", objp);
	ship& sp = ship_of_obj(objp);
	// On a ship that is not dying the setter answers false, the time reads -1 and the explosion
	// state is 0.
	expect_all({{"s:setTimeUntilExplosion(3)", "false"}, {"s:getTimeUntilExplosion()", "-1"}, {"s:hasShipExploded()", "0"}});
	sp.flags.set(Ship::Ship_Flags::Dying);
	sp.final_death_time = _timestamp(5000);
	// State 3 is a dying ship whose explosion has not begun. Zero seconds is raised to 2 ms, and
	// adding 0.5 before floor rounds the seconds back to whole milliseconds, so float error cannot
	// show in the text.
	expect_all({{"s:hasShipExploded()", "3"}, {"s:setTimeUntilExplosion(0)", "true"}, {"math.floor(s:getTimeUntilExplosion() * 1000 + 0.5)", "2"}});
	sp.pre_death_explosion_happened = 1;
	// State 1 is reached once the first explosion has happened. The huge time must be limited
	// rather than overflow, so over 1000 s still remain.
	expect_all({{"s:hasShipExploded()", "1"}, {"s:setTimeUntilExplosion(1e30)", "true"}});
	EXPECT_GT(timestamp_until(sp.final_death_time), 1000000);
	// With no final death time left the state is 2, and there is no countdown for the setter to
	// change.
	sp.final_death_time = TIMESTAMP::never();
	expect_all({{"s:hasShipExploded()", "2"}, {"s:setTimeUntilExplosion(1)", "false"}});
}

TEST_F(ScriptShipControlTest, KillAndVisibilityRefuseHandlesThatAreGone)
{
	object* objp = create(0, "Alpha");
	object* other = create(0, "Beta", vm_vec_new(0.0f, 0.0f, 100.0f));
	ship_global("s", objp);
	ship_global("o", other);
	// The Lua global o still holds its handle after the delete, so the calls below meet a handle
	// whose object is gone.
	obj_delete(OBJ_INDEX(other));
	// The first two cases pass the dead handle to a live ship. isDying then shows that kill with
	// an invalid killer did not start the ship's death. The rest call members on the dead handle
	// itself.
	expect_all({{"s:checkVisibility(o)", "0"}, {"s:kill(o)", "nil"}, {"s:isDying()", "false"},
	            {"o:kill()", "nil"}, {"o:hasShipExploded()", "0"}, {"o:getTimeUntilExplosion()", "-1"},
	            {"o:getEMP()", "nil"}, {"o:warpIn()", "nil"}, {"o:vanish()", "false"}});
}

// ---- AI helper ----------------------------------------------------------------------------------

TEST_F(ScriptShipControlTest, AIHelperInputsWriteTheControlRecordUnclamped)
{
	object* objp = create(0, "Alpha");
	global("ai", ai_helper_handle_value(L, objp));
	// A null object gives an invalid handle, used below to show that its reads return defaults and
	// its writes are dropped.
	global("none", ai_helper_handle_value(L, nullptr));
	// AI_ci is one global control record, so it is zeroed here and again after the checks to keep
	// old inputs from carrying over.
	AI_ci = control_info();

	// Pitch is set to 2 to show that the value is stored as given, not cut to 1.
	ASSERT_TRUE(run("ai.Pitch = 2; ai.ForwardThrust = 1; ai.SidewaysThrust = -0.5"));
	EXPECT_EQ(AI_ci.pitch, 2.0f);
	EXPECT_EQ(AI_ci.forward, 1.0f);
	EXPECT_EQ(AI_ci.sideways, -0.5f);
	expect_all({{"ai.Pitch", "2"},
	            {"ai.ForwardThrust", "1"},
	            {"ai.Ship:isValid()", "true"},
	            {"ai.Ship.Name", "Alpha"},
	            {"none:isValid()", "false"},
	            {"none.Ship:isValid()", "false"},
	            {"none.Heading", "0"}});
	ASSERT_TRUE(run("none.Heading = 1"));
	EXPECT_EQ(AI_ci.heading, 0.0f) << "an invalid handle stores nothing";
	AI_ci = control_info();

	// Turning starts the ship rotating toward the point; an invalid handle turns nothing.
	Ship_info[0].srotation_time = 3.0f;
	Ship_info[0].max_rotvel = vm_vec_new(2.0f, 2.0f, 2.0f);
	// The frame time is global; it is saved here and restored at the end, as the turn needs a
	// known step of 0.05 s.
	const float saved_frametime = flFrametime;
	flFrametime = 0.05f;
	// The first turn asked in a frame is the one the physics takes.
	memset(&objp->phys_info.ai_desired_orient, 0, sizeof(matrix));
	objp->phys_info.rotdamp = 0.3f;
	const matrix start = objp->orient;
	// Sums the current spin, the wanted spin and the shift of the forward vector, so a turn shows
	// whichever of them it changes. start is a copy, while objp is read anew on each call.
	const auto turning = [objp, start] {
		return vm_vec_mag(&objp->phys_info.rotvel) + vm_vec_mag(&objp->phys_info.desired_rotvel) +
		       vm_vec_dist(&objp->orient.vec.fvec, &start.vec.fvec);
	};
	// The invalid handle goes first, while the sum is still zero; after a real turn a stray effect
	// could not be told apart.
	ASSERT_TRUE(run("none:turnTowardsPoint(ba.createVector(100, 0, 10))"));
	EXPECT_EQ(turning(), 0.0f);
	ASSERT_TRUE(run("ai:turnTowardsPoint(ba.createVector(100, 0, 10))"));
	EXPECT_GT(turning(), 0.0f);
	flFrametime = saved_frametime;
}

} // namespace
