// The target monitor's bookkeeping over live ships: the shown percent, the target status and its
// flash, the sensor static and its sound, the wireframe toggle, subsystem name shortening and the
// cargo scan progress.

#include "ai/ai_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudtarget.h"
#include "hud/hudtargetbox.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "object/objectdock.h"
#include "playerman/player.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"

namespace {

// Works on real ships created through the AI fixture, with a player and a target 200 units ahead.
// Sounds are real too, because the static's loop is checked through its sound handle.
class HudTargetBoxTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		sound_files_ = std::make_unique<sound_test::ScopedSoundFiles>(
		    std::vector<std::pair<std::string, std::vector<uint8_t>>>{{"tick.wav", sound_test::tone()}});
		saved_sounds_ = Snds;
		// Every one of the 60 sound slots plays the same generated tone, so a sound the tested
		// code asks for within that range finds its file.
		Snds.assign(60, game_snd());
		for (game_snd& gs : Snds) {
			gs.sound_entries.push_back({"tick.wav", {}, -1});
			gs.enhanced_sound_data = EnhancedSoundData(0, 8);
		}
		// The subsystems are added to the class before the ships are created, because
		// set_sensors() later looks them up in the player ship's own list.
		add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "sensors", 100.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 100.0f);
		Player = &pilot_;
		Player_obj = create(0, "Alpha 1");
		Player_ship = &ship_of_obj(Player_obj);
		Player_ai = &ai_of(Player_obj);
		target_ = create(0, "Beta 1", vm_vec_new(0.0f, 0.0f, 200.0f));
		// Moves the newly created objects into the live list. Tests that create more ships have to
		// call it again.
		obj_merge_created_list();
		hud_targetbox_init_flash();
		hud_init_target_static();
	}
	// The static's loop is stopped while its handle is still held, and all sounds are stopped
	// before the sound table is put back and the generated file goes away.
	void TearDown() override
	{
		if (Target_static_looping.isValid()) {
			snd_stop(Target_static_looping);
		}
		Target_static_looping = sound_handle::invalid();
		hud_init_target_static();
		snd_stop_all();
		Snds = saved_sounds_;
		Player_ai = nullptr;
		Player = nullptr;
		sound_files_.reset();
		AiShipTest::TearDown();
	}

	// The comparison is case sensitive, and a ship without such a subsystem gives nullptr.
	static ship_subsys* subsys_named(object* objp, const char* name)
	{
		for (ship_subsys& ss : ship_of_obj(objp).subsys_list) {
			if (!strcmp(ss.system_info->subobj_name, name)) {
				return &ss;
			}
		}
		return nullptr;
	}

	// Needs a player ship that has the "sensors" subsystem. Its maximum is 100, so hits read as a
	// percentage. The recalculation carries the new hits into the ship's overall subsystem
	// strength.
	void set_sensors(float hits)
	{
		subsys_named(Player_obj, "sensors")->current_hits = hits;
		ship_recalc_subsys_strength(Player_ship);
	}

	// The status flashes for as long as its timer is still running.
	static bool status_flashing() { return !timestamp_elapsed(Targetbox_flash_timers[TBOX_FLASH_STATUS]); }

	object* target_ = nullptr;

  private:
	player pilot_;
	std::unique_ptr<sound_test::ScopedSoundFiles> sound_files_;
	TQX_vector<game_snd> saved_sounds_;
};

// Rounds to the nearest percent, so 0.015 gives 1.5 and shows 2. A live fraction is lifted to at
// least 1: 0.004 is 0.4 percent and would round to 0. Zero and negative fractions show 0.
TEST(HudTargetBox, PercentIsRoundedAndNeverZeroWhileAlive)
{
	struct pct_case {
		float fraction;
		int shown;
	};
	for (const pct_case& c : {pct_case{0.004f, 1}, pct_case{0.0f, 0}, pct_case{-0.2f, 0}, pct_case{0.005f, 1},
	                          pct_case{0.015f, 2}, pct_case{0.5f, 50}, pct_case{0.996f, 100}, pct_case{1.0f, 100}}) {
		EXPECT_EQ(hud_targetbox_percent(c.fraction), c.shown) << c.fraction;
	}
}

// Only 0 to 3 have a word. For anything else the result is null, so a caller has to check it
// before printing.
TEST(HudTargetBox, StatusWordsAndAnUnknownStatusHasNone)
{
	EXPECT_STREQ(hud_targetbox_status_text(0), "dis");
	EXPECT_STREQ(hud_targetbox_status_text(1), "ok");
	EXPECT_STREQ(hud_targetbox_status_text(2), "dmg");
	EXPECT_STREQ(hud_targetbox_status_text(3), "crt");
	EXPECT_EQ(hud_targetbox_status_text(-1), nullptr);
	EXPECT_EQ(hud_targetbox_status_text(4), nullptr);
}

// 500 of 1000 ms is 0.5. A length of zero or less is never divided by and gives 1, a finished
// scan.
TEST(HudTargetBox, ScanWithNoLengthIsComplete)
{
	EXPECT_FLOAT_EQ(hud_cargo_scan_progress(500, 1000.0f), 0.5f);
	EXPECT_FLOAT_EQ(hud_cargo_scan_progress(500, 0.0f), 1.0f);
	EXPECT_FLOAT_EQ(hud_cargo_scan_progress(500, -3.0f), 1.0f);
}

// The toggle steps 0, 1, 2 and back to 0. A mode outside that cycle, such as 3, 7 or -1, goes to 0
// and can't be reached by toggling again.
TEST(HudTargetBox, WireframeToggleCyclesThreeModesAndLeavesOthersForZero)
{
	struct wire_case {
		int from;
		int to;
	};
	// The mode is a global shared by the monitors, and both the toggle and initialize() write to
	// it, so it is restored at the end.
	const int saved = CurrentWire;
	for (const wire_case& c : {wire_case{0, 1}, wire_case{1, 2}, wire_case{2, 0}, wire_case{3, 0}, wire_case{7, 0},
	                           wire_case{-1, 0}}) {
		CurrentWire = c.from;
		hud_targetbox_switch_wireframe_mode();
		EXPECT_EQ(CurrentWire, c.to) << c.from;
	}
	HudGaugeTargetBox gauge;
	gauge.initGaugeWireframe(3);
	gauge.initialize();
	EXPECT_EQ(CurrentWire, 3) << "a monitor starts with its table's mode";
	CurrentWire = saved;
}

// All three flags at 0 selects the English rules. The cases also pin down letter case: German
// accepts "WEAPONS", while French translates "weapons" but leaves "Weapons" alone.
TEST(HudTargetBox, SubsystemNamesShortenByLanguage)
{
	struct name_case {
		int gr, fr, pl;
		const char* name;
		const char* shown;
	};
	const int saved_gr = Lcl_gr, saved_fr = Lcl_fr, saved_pl = Lcl_pl;
	const bool saved_disable = Disable_built_in_translations;
	Disable_built_in_translations = false;
	// A hex escape runs on over any hex digits after it. Those in the expected names end where
	// they should because a 'g' or a 'y' follows.
	for (const name_case& c : {
	         name_case{0, 0, 0, "communication", "comm"},
	         name_case{0, 0, 0, "navigation array", "nav"},
	         name_case{0, 0, 0, "main gas collector", "collector"},
	         name_case{0, 0, 0, "Weapons", "Weapons"},
	         name_case{1, 0, 0, "WEAPONS", "Waffen"},
	         name_case{1, 0, 0, "port engine", "Antrieb"},
	         name_case{1, 0, 0, "Fighterbay", "J\x84gerhangar"},
	         name_case{0, 1, 0, "weapons", "armes"},
	         name_case{0, 1, 0, "Weapons", "Weapons"},
	         name_case{0, 0, 1, "Radar Dish", "antena radaru"},
	         name_case{0, 0, 1, "laser turret", "wie\xBFyczka"},
	     }) {
		Lcl_gr = c.gr;
		Lcl_fr = c.fr;
		Lcl_pl = c.pl;
		// The name is changed in place and may grow, as "Radar Dish" with 10 characters becomes
		// "antena radaru" with 13, so the buffer needs room beyond the name passed in.
		char buf[64];
		strcpy(buf, c.name);
		hud_targetbox_truncate_subsys_name(buf);
		EXPECT_STREQ(buf, c.shown) << c.name;
	}
	// With German on, this name would become "Waffen". That it stays as it was shows that the
	// disable switch wins over the language.
	Lcl_gr = 1;
	Disable_built_in_translations = true;
	char buf[64] = "weapons";
	hud_targetbox_truncate_subsys_name(buf);
	EXPECT_STREQ(buf, "weapons") << "without built-in translations the English rules apply";
	Lcl_gr = saved_gr;
	Lcl_fr = saved_fr;
	Lcl_pl = saved_pl;
	Disable_built_in_translations = saved_disable;
}

// The limits are inclusive: 0.95 is still status 1, exactly 0.9 is already 2, 0.21 is still 2 and
// exactly 0.2 is 3. The rows build on each other, since a flash depends on the status before.
TEST_F(HudTargetBoxTest, StatusFollowsHullAndFlashesOnlyOnChange)
{
	struct status_case {
		float integrity;
		int status;
		bool flashes;
	};
	Pl_target_integrity = 1.0f;
	hud_update_ship_status(target_);
	EXPECT_EQ(Current_ts, 1);
	EXPECT_FALSE(status_flashing()) << "the first status after a target change does not flash";
	for (const status_case& c : {status_case{0.95f, 1, false}, status_case{0.9f, 2, true}, status_case{0.21f, 2, false},
	                             status_case{0.2f, 3, true}}) {
		// Ends the flash of the row before and moves the clock on by 1 ms, so a flash seen below
		// was started by this row.
		hud_targetbox_end_flash(TBOX_FLASH_STATUS);
		advance(1);
		Pl_target_integrity = c.integrity;
		hud_update_ship_status(target_);
		EXPECT_EQ(Current_ts, c.status) << c.integrity;
		EXPECT_EQ(status_flashing(), c.flashes) << c.integrity;
	}
	advance(1500);
	EXPECT_FALSE(status_flashing()) << "the flash lasts 1.4 s";

	// A disabled ship has status 0 even with its hull at full strength.
	ship_of_obj(target_).flags.set(Ship::Ship_Flags::Disabled);
	Pl_target_integrity = 1.0f;
	hud_update_ship_status(target_);
	EXPECT_EQ(Current_ts, 0);

	// Both the current and the last status go back to -1, the unknown status, which is how a first
	// status can be told from a change.
	hud_targetbox_init_flash();
	EXPECT_EQ(Current_ts, -1);
	EXPECT_EQ(Last_ts, -1);
}

TEST_F(HudTargetBoxTest, WeakSensorsBlinkTheMonitorWithTheStaticSound)
{
	// 31 of 100 is just strong enough for a steady picture and 30 is not, so the limit lies
	// between them. The loop watches one second, 20 steps of 50 ms.
	set_sensors(31.0f);
	for (int i = 0; i < 20; ++i) {
		hud_update_target_static();
		advance(50);
		EXPECT_EQ(Target_static_playing, 0);
	}
	EXPECT_FALSE(Target_static_looping.isValid());

	set_sensors(30.0f);
	hud_update_target_static();
	EXPECT_EQ(Target_static_playing, 1) << "static starts at once";
	EXPECT_TRUE(Target_static_looping.isValid());

	// Each phase lasts 50 to 750 ms; step 10 ms and measure the phases between toggles.
	int last = Target_static_playing;
	int since = 0;
	int toggles = 0;
	// Twelve phases of at most 760 ms take 9120 ms, so the 20000 ms limit is reached only if the
	// blinking has stalled.
	for (int t = 0; t < 20000 && toggles < 12; t += 10) {
		advance(10);
		since += 10;
		hud_update_target_static();
		if (Target_static_playing != last) {
			EXPECT_GE(since, 50);
			// The longest phase is 750 ms, plus one step of 10 ms because a toggle is seen only at
			// the next update.
			EXPECT_LE(since, 760);
			EXPECT_EQ(Target_static_looping.isValid(), Target_static_playing == 1);
			last = Target_static_playing;
			since = 0;
			++toggles;
		}
	}
	EXPECT_EQ(toggles, 12);

	// Static started on, and twelve toggles bring it back to on, so this recovery interrupts a
	// phase whose sound is playing.
	set_sensors(100.0f);
	hud_update_target_static();
	EXPECT_EQ(Target_static_playing, 0);
	EXPECT_FALSE(Target_static_looping.isValid()) << "the sound stops with the static";
}

// Sensors at 10 are far below the strength that brings static in the test above, yet skill level 0
// suppresses it. The forced flag overrides both the skill level and healthy sensors.
TEST_F(HudTargetBoxTest, StaticAtTheLowestSkillOnlyWhenForced)
{
	set_sensors(10.0f);
	Game_skill_level = 0;
	for (int i = 0; i < 5; ++i) {
		hud_update_target_static();
		advance(100);
	}
	EXPECT_EQ(Target_static_playing, 0);
	Sensor_static_forced = true;
	set_sensors(100.0f);
	hud_update_target_static();
	EXPECT_EQ(Target_static_playing, 1);
	// The reset clears the forced flag as well as the static, so forcing doesn't carry over to the
	// next mission or test.
	hud_init_target_static();
	EXPECT_FALSE(Sensor_static_forced);
	EXPECT_EQ(Target_static_playing, 0);
}

TEST_F(HudTargetBoxTest, DisruptedSensorsCountAsDestroyed)
{
	set_sensors(100.0f);
	// The hits stay at 100. The disruption alone brings the static, once the check has applied it
	// to the ship.
	ship_subsys_set_disrupted(subsys_named(Player_obj, "sensors"), 5000);
	ship_subsys_disrupted_check(Player_ship);
	hud_update_target_static();
	EXPECT_EQ(Target_static_playing, 1);
}

// A hull of 0.4 gives the fraction 0.004, so the maximum is 100. The outputs start at -1 to show
// that they are written.
TEST_F(HudTargetBoxTest, TargetStrengthIsTheHullFraction)
{
	target_->hull_strength = 0.4f;
	float shields = -1.0f;
	float hull = -1.0f;
	EXPECT_NEAR(hud_get_target_strength(target_, &shields, &hull), 0.004f, 1e-6f);
	EXPECT_NEAR(hull, 0.004f, 1e-6f);
	EXPECT_GE(shields, 0.0f);
	EXPECT_EQ(hud_targetbox_percent(hull), 1) << "hull at 0.4 % reads 1 %";
	// A null target gives 0 and still writes the shields, and an output pointer may be null.
	EXPECT_EQ(hud_get_target_strength(nullptr, &shields, nullptr), 0.0f);
	EXPECT_EQ(shields, 0.0f);
}

} // namespace

namespace {

// Orders show for the player's own team 0, or for another team whose flags say so, with the hidden
// flag winning over the shown one. Cargo ships and training missions hide them even for the own
// team.
TEST_F(HudTargetBoxTest, OrdersShownForOwnTeamOrByIffNeverInTraining)
{
	ship& target = ship_of_obj(target_);
	struct orders_case {
		int team;
		int iff_flags;
		bool cargo;
		int game_type;
		bool shown;
	};
	const int saved_type = The_mission.game_type;
	for (const orders_case& c : {
	         orders_case{0, 0, false, MISSION_TYPE_SINGLE, true},
	         orders_case{1, 0, false, MISSION_TYPE_SINGLE, false},
	         orders_case{1, IFFF_ORDERS_SHOWN, false, MISSION_TYPE_SINGLE, true},
	         orders_case{1, IFFF_ORDERS_SHOWN | IFFF_ORDERS_HIDDEN, false, MISSION_TYPE_SINGLE, false},
	         orders_case{0, 0, true, MISSION_TYPE_SINGLE, false},
	         orders_case{0, 0, false, MISSION_TYPE_TRAINING, false},
	     }) {
		target.team = c.team;
		Iff_info[1].flags = c.iff_flags;
		// Every ship here shares class 0, so the flag is taken off again after the loop.
		Ship_info[0].flags.set(Ship::Info_Flags::Cargo, c.cargo);
		The_mission.game_type = c.game_type;
		EXPECT_EQ(hud_extra_target_orders_shown(&target), c.shown) << c.team << " " << c.iff_flags << " " << c.cargo;
	}
	The_mission.game_type = saved_type;
	Ship_info[0].flags.remove(Ship::Info_Flags::Cargo);
}

// With nothing docked the function returns false and leaves an empty string. One docked ship is
// named, and from two on only the number is given.
TEST_F(HudTargetBoxTest, DockLineNamesOneShipAndCountsMore)
{
	object* one = create(0, "Gamma 1", vm_vec_new(50.0f, 0.0f, 200.0f));
	object* two = create(0, "Gamma 2", vm_vec_new(-50.0f, 0.0f, 200.0f));
	obj_merge_created_list();
	char text[128];
	EXPECT_FALSE(hud_extra_target_dock_text(target_, text, sizeof(text)));
	EXPECT_STREQ(text, "");
	dock_dock_objects(target_, 0, one, 0);
	ASSERT_TRUE(hud_extra_target_dock_text(target_, text, sizeof(text)));
	EXPECT_STREQ(text, "Docked: Gamma 1");
	// The second ship uses the target's dock point 1, since point 0 is already taken by the first.
	dock_dock_objects(target_, 1, two, 0);
	ASSERT_TRUE(hud_extra_target_dock_text(target_, text, sizeof(text)));
	EXPECT_STREQ(text, "Docked: 2 objects");
	dock_undock_all(target_);
}

} // namespace

namespace {

// The developer overlay names the target's AI mode and its target, and follows the first ship
// other than the player's target that attacks the player until it turns away.
TEST_F(HudTargetBoxTest, DeveloperOverlayFollowsTheTargetsAiAndThePlayersAttacker)
{
	object* attacker = create(0, "Gamma 1", vm_vec_new(0.0f, 100.0f, 0.0f));
	obj_merge_created_list();
	// The target attacks the player as well, so making it the player's own target is what keeps it
	// out of the attacker lines.
	Player_ai->target_objnum = OBJ_INDEX(target_);
	ai_info& tai = ai_of(target_);
	tai.mode = AIM_CHASE;
	tai.submode = SM_ATTACK;
	tai.target_objnum = OBJ_INDEX(Player_obj);
	ai_of(attacker).target_objnum = OBJ_INDEX(Player_obj);
	// A speed of 40 out of 80 is the 50% in the second line.
	target_->phys_info.max_vel.xyz.z = 80.0f;
	target_->phys_info.speed = 40.0f;

	hud_targetbox_debug_texts t = hud_targetbox_debug_info(target_);
	ASSERT_GE(t.top.size(), 5u);
	EXPECT_EQ(t.top[0], TQX_string("AI: CHASE / ") + Submode_text[SM_ATTACK]);
	EXPECT_EQ(t.top[1], "Max speed = 80, (50%)");
	EXPECT_EQ(t.top[2], "Targ: Player!");
	// The target sits ahead of the player on z and faces the same way, so the direction back to
	// the player is exactly opposite to its nose and the dot product is -1.
	EXPECT_EQ(t.top[3], "Targ dot: -1.00") << "the target faces away from the player";
	EXPECT_EQ(t.top[4], "Targ dst: 200.00");
	EXPECT_EQ(t.top.back(), "");
	// The first look finds the attacker (never the player's own target); the next shows it.
	t = hud_targetbox_debug_info(target_);
	// Joins the lines with '|' so that one search can check that the attacker's name and its
	// distance stand on neighbouring lines.
	const std::string lower = [&] {
		std::string all;
		for (const auto& l : t.lower) {
			all += std::string(l.c_str()) + "|";
		}
		return all;
	}();
	EXPECT_NE(lower.find("#" + std::to_string(OBJ_INDEX(attacker)) + ": Gamma 1|Targ dist: 100.0|"), std::string::npos)
	    << lower;
	// No further call is needed for this: the next look already leaves out an attacker that has
	// lost the player as its target.
	ai_of(attacker).target_objnum = -1;
	t = hud_targetbox_debug_info(target_);
	for (const auto& l : t.lower) {
		EXPECT_EQ(std::string(l.c_str()).find("Gamma 1"), std::string::npos) << "an attacker that turned away is dropped";
	}
	ASSERT_GE(t.weapons.size(), 2u);
	EXPECT_EQ(t.weapons[0], TQX_string("Num primaries: ") + std::to_string(ship_of_obj(target_).weapons.num_primary_banks).c_str());
	// Without a target the overlay has no lines at all, so callers need no check of their own
	// before asking.
	EXPECT_TRUE(hud_targetbox_debug_info(nullptr).top.empty());
}

} // namespace
