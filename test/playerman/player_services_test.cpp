// The player's per-mission services: cargo scanning, the death message, the all-alone check,
// preferences across flights, the physics toggle, the radar range and the console switch.

#include "ai/ai_fixture.h"

#include <cmath>
#include <string>

#include "gamesnd/gamesnd.h"
#include "hud/hudmessage.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "playerman/player_services.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "test_util.h"

// Declared by hand so that the physics test can fill the set that the toggle switches to; the type
// has to match the definition elsewhere.
extern physics_info Alternate_physics;

namespace {

// Puts a pilot owned by the fixture in the player's seat of a ship at the origin, so each service
// can be called directly and its effect read from pilot_, the ship or the HUD text.
class PlayerServicesTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		// The base setup comes first because create() needs the world it prepares.
		AiShipTest::SetUp();
		saved_player_ = Player;
		Player = &pilot_;
		strcpy_s(pilot_.callsign, "Ace");
		player_ = create(0, "Alpha 1", vmd_zero_vector);
		Player_obj = player_;
		Player_ship = &ship_of_obj(player_);
		Player_ai = &ai_of(player_);
		// Set on class 0, which the player, the targets and the killer all use: 200 m of range and
		// 2000 ms to complete a scan.
		Ship_info[0].scan_range_normal = 200.0f;
		Ship_info[0].scan_time = 2000;
		HUD_msg_buffer.clear();
		// Silent entries for the reveal, repair and scan sounds.
		Snds.assign(100, game_snd());
	}
	void TearDown() override
	{
		Snds.clear();
		Use_new_scanning_behavior = false;
		Mission_goals.clear();
		The_mission.game_type = 0;
		HUD_msg_buffer.clear();
		Player_ai = nullptr;
		// Player points into this fixture, so it has to be restored before the fixture goes away.
		// The base teardown runs last, mirroring SetUp.
		Player = saved_player_;
		AiShipTest::TearDown();
	}

	object* target_at(const vec3d& pos, float radius)
	{
		object* t = create(0, "Cargo", pos);
		t->radius = radius;
		// The scan works on the AI's current target, so creating the ship is not enough; its
		// object index must be selected as well.
		Player_ai->target_objnum = OBJ_INDEX(t);
		return t;
	}
	std::string scan(float frametime = 0.1f)
	{
		char line[256];
		// The default frame of 0.1 s adds 100 ms to the scan. EXPECT is needed because ASSERT
		// cannot be used in a function that returns a value.
		EXPECT_TRUE(player_inspect_cargo(frametime, line));
		return line;
	}

	player pilot_;
	object* player_ = nullptr;

  private:
	player* saved_player_ = nullptr;
};

TEST_F(PlayerServicesTest, ScanRangeGrowsWithTheTargetsRadius)
{
	struct range_case {
		float radius, dist;
		const char* expected;
	};
	// The pairs sit one metre either side of the limit. A radius of 400 m moves it to about 550 m,
	// 150 m beyond the radius, while a radius of 10 m leaves it at the class's 200 m.
	const range_case cases[] = {
	    {400.0f, 549.0f, "scanning"}, {400.0f, 551.0f, "not scanned"},
	    {10.0f, 199.0f, "scanning"},  {10.0f, 201.0f, "not scanned"},
	};
	object* t = target_at(vmd_zero_vector, 0.0f);
	ship_of_obj(t).flags.set(Ship::Ship_Flags::Scannable);
	for (const range_case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.radius << " m radius at " << c.dist << " m");
		t->pos = vm_vec_new(0, 0, c.dist);
		t->radius = c.radius;
		EXPECT_EQ(scan(), c.expected);
	}
}

TEST_F(PlayerServicesTest, TheScanAccumulatesOnTheNoseAndRevealsTheCargo)
{
	const float dist = 150.0f;
	// Places the target in the horizontal plane, turned away from the nose along z by the given
	// angle. The distance stays at 150 m, inside the 200 m range, so only the angle can stop the
	// scan.
	const auto at_angle = [&](float deg) {
		const float r = deg * 3.14159265f / 180.0f;
		return vm_vec_new(dist * std::sin(r), 0.0f, dist * std::cos(r));
	};
	object* t = target_at(at_angle(17.0f), 10.0f);
	ship_of_obj(t).flags.set(Ship::Ship_Flags::Scannable);
	scan();
	scan();
	EXPECT_EQ(pilot_.cargo_inspect_time, 200) << "17 degrees off the nose still scans";
	t->pos = at_angle(19.0f);
	EXPECT_EQ(scan(), "not scanned");
	EXPECT_EQ(pilot_.cargo_inspect_time, 0) << "19 degrees resets it";

	t->pos = vm_vec_new(0, 0, dist);
	// Four frames of 500 ms make exactly 2000, starting from the zero left by the reset above. The
	// reveal needs more than the scan time, so it comes with the fifth frame, at 2500.
	for (int i = 0; i < 4; ++i) {
		scan(0.5f);
	}
	EXPECT_FALSE(ship_of_obj(t).flags[Ship::Ship_Flags::Cargo_revealed]) << "exactly the scan time is not past it";
	scan(0.5f);
	EXPECT_TRUE(ship_of_obj(t).flags[Ship::Ship_Flags::Cargo_revealed]);
	EXPECT_EQ(scan(), "Scanned");
}

TEST_F(PlayerServicesTest, AHashTitleShowsOnlyTheCargoName)
{
	// With this switch on, a scannable target gets the cargo wording, "<unknown>" and
	// "inspecting", in place of "not scanned" and "scanning".
	Use_new_scanning_behavior = true;
	strcpy_s(Cargo_names[1], "Medical supplies");
	object* t = target_at(vm_vec_new(0, 0, 500), 10.0f);
	ship& cargo = ship_of_obj(t);
	cargo.flags.set(Ship::Ship_Flags::Scannable);
	strcpy_s(cargo.cargo_title, "#Crew");
	// Entry 1 with a further bit set. The bit has to be masked off before the name is looked up,
	// or the index would be 65 and not "Medical supplies".
	cargo.cargo1 = 1 | 0x40;
	EXPECT_EQ(scan(), "<unknown>");
	t->pos = vm_vec_new(0, 0, 100);
	EXPECT_EQ(scan(), "inspecting");
	cargo.flags.set(Ship::Ship_Flags::Cargo_revealed);
	EXPECT_EQ(scan(), "Medical supplies");
	strcpy_s(cargo.cargo_title, "Hold");
	// An ordinary title is put before the cargo name, and an empty one falls back to "cargo". Only
	// a title starting with # is left out.
	EXPECT_EQ(scan(), "Hold: Medical supplies");
	cargo.cargo_title[0] = '\0';
	EXPECT_EQ(scan(), "cargo: Medical supplies");

	char line[256];
	// The flag belongs to the player's ship, not the target. The call then returns false, so it
	// cannot go through scan(), which expects true.
	ship_of_obj(player_).flags.set(Ship::Ship_Flags::Cannot_perform_scan_hide_cargo);
	EXPECT_FALSE(player_inspect_cargo(0.1f, line));
	EXPECT_STREQ(line, "");
}

TEST_F(PlayerServicesTest, TheDeathMessageNamesWhatKilledThePlayer)
{
	object* killer = create(0, "Killer", vm_vec_new(0, 0, 500));
	struct death_case {
		int objtype;
		int flags;
		int team;
		const char* expected;
	};
	// The rows also fix the order of the checks: with both the blast and the wash flag set, blast
	// wins. Team matters for weapons, where team 0 turns the same kill into friendly fire.
	const death_case cases[] = {
	    {OBJ_SHIP, PLAYER_FLAGS_DIED_BY_BLAST | PLAYER_FLAGS_DIED_BY_WASH, 1, "Ace was killed by a blast from Killer exploding"},
	    {OBJ_SHIP, PLAYER_FLAGS_DIED_BY_WASH, 1, "Ace was killed by engine wash from Killer"},
	    {OBJ_SHIP, 0, 1, "Ace was killed by a collision with Killer"},
	    {OBJ_WEAPON, 0, 0, "Ace was killed by friendly fire from Killer"},
	    {OBJ_WEAPON, 0, 1, "Ace was killed by Killer"},
	    {OBJ_BEAM, 0, 1, "Ace was destroyed by a beam from Killer"},
	    {OBJ_ASTEROID, 0, 1, "Ace was killed by a collision with an asteroid"},
	    {OBJ_PROP, 0, 1, "Ace was killed by a collision with an object"},
	    {OBJ_FIREBALL, 0, 1, "Ace was killed by unknown causes"},
	};
	strcpy_s(pilot_.killer_parent_name, "Killer");
	for (const death_case& c : cases) {
		SCOPED_TRACE(c.expected);
		pilot_.killer_objtype = c.objtype;
		pilot_.flags = c.flags;
		// The message depends on the killer ship's current team, so it is set anew for every row.
		ship_of_obj(killer).team = c.team;
		player_generate_death_message(&pilot_);
		EXPECT_EQ(pilot_.death_message, c.expected);
	}

	// A remote pilot's callsign is text, never a format.
	strcpy_s(pilot_.killer_parent_name, "%s%n%x");
	pilot_.killer_objtype = OBJ_WEAPON;
	// Emptied first, so the text checked below must have been produced by this call.
	pilot_.death_message.clear();
	player_show_death_message();
	EXPECT_EQ(pilot_.death_message, "Ace was killed by %s%n%x");
	EXPECT_STREQ(HUD_fixed_text.text, "Ace was killed by %s%n%x");

	pilot_.killer_objtype = OBJ_BEAM;
	pilot_.killer_parent_name[0] = '\0';
	// Collects warnings in a list so that the test can check them. A beam without a named source
	// must still give a usable message, with exactly one warning.
	os::dialogs::set_warning_recorder(&warnings);
	player_generate_death_message(&pilot_);
	EXPECT_EQ(pilot_.death_message, "Ace was killed by a beam from an unknown source");
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Killer_parent_name not specified for beam!"), std::string::npos);
}

TEST_F(PlayerServicesTest, KillingYourselfIsToldOnceAndClearsTheFlags)
{
	// Both flags are set, which selects the wording about the player's own missiles; showing the
	// message must then clear the two of them so that it is not told again.
	pilot_.flags = PLAYER_FLAGS_DIED_BY_SELF | PLAYER_FLAGS_DIED_BY_OWN_MISSILE;
	player_show_death_message();
	EXPECT_EQ(pilot_.death_message, "You have killed yourself with your own missiles");
	EXPECT_EQ(pilot_.flags & (PLAYER_FLAGS_DIED_BY_SELF | PLAYER_FLAGS_DIED_BY_OWN_MISSILE), 0);
}

TEST_F(PlayerServicesTest, APlayerWhoStartsAloneIsNeverToldSo)
{
	player_level_init();
	// player_level_init() clears the player's object pointer, so the ship has to be attached again
	// before the check can run.
	Player_obj = player_;
	Player_ship = &ship_of_obj(player_);
	mission_goal goal;
	goal.type = GOAL_PRIMARY;
	Mission_goals.push_back(goal);
	// The first call only takes stock: it finds no one else at the start and sets the flag that
	// skips later checks.
	player_maybe_play_all_alone_msg();
	EXPECT_EQ(Player_all_alone_msg_inited, 1);
	EXPECT_TRUE(pilot_.flags & PLAYER_FLAGS_SKIP_ALONE_CHECK);
	const int next = pilot_.check_for_all_alone_msg;
	// Moves time on by 31 seconds, so an unchanged timestamp shows that the check was skipped and
	// not just waiting.
	advance(31000);
	player_maybe_play_all_alone_msg();
	EXPECT_EQ(pilot_.check_for_all_alone_msg, next) << "the check never runs again";
}

TEST_F(PlayerServicesTest, PreferencesCarryOverExceptIntoTraining)
{
	ship& sp = ship_of_obj(player_);
	pilot_.flags = PLAYER_FLAGS_AUTO_TARGETING | PLAYER_FLAGS_AUTO_MATCH;
	sp.flags.set(Ship::Ship_Flags::Primary_linked);
	player_save_target_and_weapon_link_prefs();
	EXPECT_EQ(pilot_.save_flags,
	          PLAYER_FLAGS_AUTO_TARGETING | PLAYER_FLAGS_AUTO_MATCH | PLAYER_FLAGS_PREFER_PRIMARY_LINK);

	// Clears the link on the ship and the flags on the pilot, so that whatever is set after the
	// restore must have come from save_flags.
	sp.flags.remove(Ship::Ship_Flags::Primary_linked);
	pilot_.flags = 0;
	player_restore_target_and_weapon_link_prefs();
	EXPECT_EQ(pilot_.flags, pilot_.save_flags);
	EXPECT_TRUE(sp.flags[Ship::Ship_Flags::Primary_linked]) << "the class has two primary banks";

	pilot_.flags = 0;
	The_mission.game_type = MISSION_TYPE_TRAINING;
	player_restore_target_and_weapon_link_prefs();
	EXPECT_FALSE(pilot_.flags & PLAYER_FLAGS_AUTO_TARGETING) << "training starts without the saved choices";
}

TEST_F(PlayerServicesTest, MissionStartGivesAFreshPlayer)
{
	player_init();
	EXPECT_EQ(Player, &Players[0]);
	EXPECT_EQ(Player_num, 0);
	EXPECT_TRUE(Players[0].flags & PLAYER_FLAGS_STRUCTURE_IN_USE);
	EXPECT_EQ(Players[0].show_skip_popup, 1);
	// player_init() has pointed Player at the first global slot; the rest of the test needs the
	// fixture's pilot again.
	Player = &pilot_;

	pilot_.save_flags = PLAYER_FLAGS_AUTO_MATCH;
	pilot_.flags = PLAYER_FLAGS_SKIP_ALONE_CHECK | PLAYER_FLAGS_DIED_BY_BLAST;
	pilot_.cargo_inspect_time = 700;
	pilot_.praise_delay_timestamp = 5;
	pilot_.death_message = "old";
	Player_use_ai = 1;
	player_level_init();
	// The flags are rebuilt from the in-use bit and the saved preferences, so marks of the last
	// mission, such as the blast death, do not survive.
	EXPECT_EQ(pilot_.flags, PLAYER_FLAGS_STRUCTURE_IN_USE | PLAYER_FLAGS_AUTO_MATCH);
	EXPECT_EQ(pilot_.cargo_inspect_time, 0);
	EXPECT_EQ(pilot_.praise_delay_timestamp, 0);
	EXPECT_TRUE(pilot_.death_message.empty());
	EXPECT_FALSE(pilot_.repair_sound_loop.isValid());
	EXPECT_EQ(Player_obj, nullptr);
	EXPECT_EQ(Player_use_ai, 0);

	player_set_pilot_defaults(&pilot_);
	EXPECT_TRUE(pilot_.save_flags & PLAYER_FLAGS_AUTO_TARGETING);
	EXPECT_EQ(pilot_.auto_advance, 1);
}

TEST_F(PlayerServicesTest, ThePhysicsToggleSwapsAndRestores)
{
	// Different speeds, 77 and 11, show which of the two sets is active after each toggle.
	player_->phys_info.max_vel = vm_vec_new(0, 0, 77);
	Alternate_physics.max_vel = vm_vec_new(0, 0, 11);
	toggle_player_object();
	EXPECT_EQ(player_->phys_info.max_vel.xyz.z, 11.0f);
	ASSERT_FALSE(HUD_msg_buffer.empty());
	EXPECT_EQ(HUD_msg_buffer.back().text, "Using Drovan style physics for player ship.");
	EXPECT_EQ(HUD_msg_buffer.back().source, HUD_SOURCE_HIDDEN);
	// The second call must bring back the ship's own values, which also leaves the toggle in its
	// starting position for later tests.
	toggle_player_object();
	EXPECT_EQ(player_->phys_info.max_vel.xyz.z, 77.0f);
	EXPECT_EQ(HUD_msg_buffer.back().text, "Using Vantor style physics for player ship.");
}

TEST_F(PlayerServicesTest, TheRadarReachesTheFartherOfGunsAndMissiles)
{
	// Weapon 0 is the gun and weapon 1 the missile. The missile could travel 4 * 400 = 1600 m but
	// has a weapon range of 900; its effective range is taken from the ship function, so the test
	// checks only that the larger of both is chosen.
	Weapon_info[0].weapon_range = 1500.0f;
	Weapon_info[1].weapon_range = 900.0f;
	Weapon_info[1].lifetime = 4.0f;
	Weapon_info[1].max_speed = 400.0f;
	EXPECT_FLOAT_EQ(player_farthest_weapon_range(), std::max(1500.0f, ship_get_secondary_weapon_range(Player_ship)));
}

TEST_F(PlayerServicesTest, TheConsoleSwitchesShowKillerWeapon)
{
	// Starts from a known value. From 0 the bare command switches the setting on, "status" reports
	// it, and "false" switches it off, which also leaves it off for the tests that follow.
	Show_killer_weapon = 0;
	EXPECT_NE(test::run_console_command("show_killer_weapon").find("Show_killer_weapon set to TRUE"), std::string::npos);
	EXPECT_EQ(Show_killer_weapon, 1);
	EXPECT_NE(test::run_console_command("show_killer_weapon status").find("Show_killer_weapon = TRUE"),
	          std::string::npos);
	test::run_console_command("show_killer_weapon false");
	EXPECT_EQ(Show_killer_weapon, 0);
}

} // namespace
