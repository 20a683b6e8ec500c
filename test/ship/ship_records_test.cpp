/*
 * Follows the bookkeeping around a ship: the defaults of its record, the shared subsystem pool,
 * its names, its registry entry and the wing it belongs to. Creating a ship takes subsystem
 * records and marks its registry entry present; cleanup moves the entry to exited and updates the
 * wing, and closing the level settles the ships that remain. Registry entries outlast their ships,
 * so tests look them up by name after the ship itself is gone.
 */
#include "ship_instance_fixture.h"
#include "mission/missionlog.h"

namespace {

using ShipRecordTest = ShipInstanceTest;

TEST_F(ShipRecordTest, ClearHoldsTheLiveDefaults)
{
	ship& s = Ships[7];
	// Spoils a few fields first, so that clear has to write the defaults rather than find them
	// there.
	s.shield_recharge_index = 1;
	s.emp_intensity = 3.0f;
	s.damage_ship_id[31] = 5;
	s.clear();
	EXPECT_EQ(s.shield_recharge_index, 4);
	EXPECT_EQ(s.weapon_recharge_index, 4);
	EXPECT_EQ(s.engine_recharge_index, 4);
	EXPECT_EQ(s.prev_engine_strength, 1.0f);
	EXPECT_EQ(s.primitive_sensor_range, 10000);
	EXPECT_EQ(s.alpha_mult, 1.0f);
	EXPECT_EQ(s.quim_layer, "Default");
	EXPECT_EQ(s.emp_intensity, -1.0f);
	EXPECT_EQ(s.radar_current_status, RadarVisibility::VISIBLE);
	for (const int id : s.damage_ship_id) {
		EXPECT_EQ(id, -1);
	}
	// A display name without its flag is ignored, and the real name is returned.
	s.flags.set(Ship::Ship_Flags::Has_display_name, false);
	s.display_name = "Shown";
	strcpy_s(s.ship_name, "Real");
	EXPECT_STREQ(s.get_display_name(), "Real");

	reload_pct pct;
	// Two banks of three slots, all at 0.5. Slot (1, 2) is the last one; bank 2 does not exist, so
	// reading it gives the starting value.
	pct.init(2, 3, 0.5f);
	pct.set(1, 2, 0.25f);
	pct.set(2, 0, 0.75f); // beyond the buffer: ignored
	EXPECT_EQ(pct.get(1, 2), 0.25f);
	EXPECT_EQ(pct.get(2, 0), 0.5f);
}

TEST_F(ShipRecordTest, SubsystemPoolGrowsInBlocksOf200AndTakesRecordsBack)
{
	// Nothing used out of nothing held already counts as full, so even a request for 0 brings in
	// the first block.
	EXPECT_EQ(ship_allocate_subsystems(0), 1);
	EXPECT_EQ(Num_ship_subsystems_allocated, 200);
	EXPECT_EQ(ship_allocate_subsystems(150), 1);
	EXPECT_EQ(Num_ship_subsystems_allocated, 200);
	// A count that exactly fills the pool asks for the next block.
	EXPECT_EQ(ship_allocate_subsystems(50), 1);
	EXPECT_EQ(Num_ship_subsystems_allocated, 400);
	// The 200 records already counted and these 450 make 650, which takes four blocks of 200.
	EXPECT_EQ(ship_allocate_subsystems(450), 1);
	EXPECT_EQ(Num_ship_subsystems_allocated, 800);
	EXPECT_EQ(Ship_subsystems.size(), 4u);
	EXPECT_EQ(ship_allocate_subsystems(-1), 0);

	// Drops the counts from above, so the two ships with three subsystems each account for all 6
	// records.
	ship_clear_subsystems();
	for (int i = 0; i < 3; ++i) {
		add_subsystem(Ship_info[0], SUBSYSTEM_SENSORS, "sensors", 50.0f);
	}
	const object* a = create();
	const object* b = create();
	EXPECT_EQ(Num_ship_subsystems, 6);
	int count = 0;
	for (const ship_subsys& ss : ship_of_obj(a).subsys_list) {
		EXPECT_EQ(ss.current_hits, 50.0f);
		++count;
	}
	EXPECT_EQ(count, 3);
	obj_delete(OBJ_INDEX(a));
	EXPECT_EQ(Num_ship_subsystems, 3);
	EXPECT_TRUE(ship_of_obj(b).subsys_list.begin() != ship_of_obj(b).subsys_list.end());
}

TEST_F(ShipRecordTest, LegacyHashedNamesAndRegistryLookups)
{
	struct Case {
		const char* src;
		const char* legacy; // null: none
	};
	// The number moves behind the hashed part. The rejected names lack, in turn, a base name, a
	// space before the number, text after the '#', and the '#' itself.
	const Case cases[] = {{"Alpha 1#Extra", "Alpha#Extra 1"}, {"A 1#x", "A#x 1"}, {" 1#x", nullptr},
	                      {"Alpha1#x", nullptr},          {"Alpha 1#", nullptr}, {"Alpha 1", nullptr}};
	for (const Case& c : cases) {
		char out[64] = {};
		EXPECT_EQ(wing_bash_legacy_hashed_ship_name(out, sizeof(out), c.src), c.legacy != nullptr) << c.src;
		if (c.legacy != nullptr) {
			EXPECT_STREQ(out, c.legacy);
		}
	}

	// The entry is stored under the legacy form. Looking up an index also tries that form of the
	// given name, while the exists check takes the name as given, though in any case.
	const int idx = ship_registry_add("Alpha#Extra 1", ShipStatus::NOT_YET_PRESENT);
	EXPECT_EQ(ship_registry_get_index("Alpha 1#Extra"), idx);
	EXPECT_FALSE(ship_registry_exists("Alpha 1#Extra"));
	EXPECT_TRUE(ship_registry_exists("ALPHA#extra 1"));
	// With false the old name stays as a second way to the same entry; with true, further down,
	// the previous name stops working.
	ship_registry_rename(idx, "Beta 2", false);
	EXPECT_EQ(ship_registry_get_index("Alpha#Extra 1"), idx);
	EXPECT_EQ(ship_registry_get_index("beta 2"), idx);
	ship_registry_rename(idx, "Gamma 3", true);
	EXPECT_EQ(ship_registry_get_index("Beta 2"), -1);
	EXPECT_EQ(ship_registry_get(anchor_t(idx))->status, ShipStatus::NOT_YET_PRESENT);
}

// A name has room for 31 characters. 29 letters and " 3" fit exactly; " 10" would make 32, so the
// wing part is cut to 28 letters and the number stays whole.
TEST_F(ShipRecordTest, WingShipNamesFitThirtyOneCharacters)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	const std::string wing_name(29, 'W');
	char name[NAME_LENGTH];
	wing_bash_ship_name(name, wing_name.c_str(), 3);
	EXPECT_EQ(std::string(name), wing_name + " 3");
	EXPECT_TRUE(warnings.empty());
	wing_bash_ship_name(name, wing_name.c_str(), 10);
	EXPECT_EQ(std::string(name), std::string(28, 'W') + " 10");
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("is too long; truncating name for ship"), std::string::npos);
}

TEST_F(ShipRecordTest, RegistryMovesThroughTheShipsLifeAndLevelCloseRecordsTheEnd)
{
	// Never created as a ship, so closing the level must leave this entry as it is.
	ship_registry_add("Waiting", ShipStatus::NOT_YET_PRESENT);
	object* live = create(0, "Live");
	object* dying = create(0, "Dying");
	object* gone = create(0, "Gone");
	EXPECT_EQ(ship_registry_get("Live")->status, ShipStatus::PRESENT);
	EXPECT_EQ(ship_registry_get("Live")->shipnum, live->instance);

	ship_hit_kill(dying, nullptr, nullptr, 1.0f, false, false);
	EXPECT_EQ(ship_registry_get("Dying")->status, ShipStatus::DEATH_ROLL);

	gone->flags.set(Object::Object_Flags::Should_be_dead);
	ship_cleanup(gone->instance, SHIP_DEPARTED_WARP);
	EXPECT_EQ(ship_registry_get("Gone")->status, ShipStatus::EXITED);
	EXPECT_EQ(ship_registry_get("Gone")->shipnum, -1);
	EXPECT_EQ(ship_find_exited_ship_by_name("gone"), 0);
	EXPECT_TRUE(Ships_exited[0].flags[Ship::Exit_Flags::Departed]);
	// Live and Dying are the two: a ship in its death roll still counts.
	EXPECT_EQ(ship_get_num_ships(), 2) << "a ship marked to die no longer counts";

	// Closing gives each ship still around an end: the live one was present at mission end, the
	// one in its death roll counts as destroyed. The one that had already left keeps its earlier
	// mode.
	ship_level_close();
	EXPECT_EQ(ship_registry_get("Live")->cleanup_mode, SHIP_PRESENT_AT_MISSION_END);
	EXPECT_EQ(ship_registry_get("Dying")->cleanup_mode, SHIP_DESTROYED);
	EXPECT_EQ(ship_registry_get("Dying")->status, ShipStatus::EXITED);
	EXPECT_EQ(ship_registry_get("Gone")->cleanup_mode, SHIP_DEPARTED_WARP);
	EXPECT_EQ(ship_registry_get("Waiting")->status, ShipStatus::NOT_YET_PRESENT);
}

TEST_F(ShipRecordTest, WingIsGoneOnceItsLastShipLeavesWithoutWavesLeft)
{
	std::vector<std::string> calls;
	least_calls::record(&calls);
	struct Case {
		int mode;
		int waves;
		bool gone;
		const char* log;
	};
	// In the first two cases wave 1 of 1 has lost its only ship, so the wing is gone; a vanished
	// ship ends it without a log entry. With 2 waves one is still to come, and the wing stays.
	const Case cases[] = {{SHIP_DESTROYED, 1, true, "mission_log_add_entry 2 Red"},
	                      {SHIP_VANISHED, 1, true, nullptr},
	                      {SHIP_DESTROYED, 2, false, nullptr}};
	for (const Case& c : cases) {
		calls.clear();
		Num_wings = 1;
		Wings[0].clear();
		strcpy_s(Wings[0].name, "Red");
		Wings[0].num_waves = c.waves;
		Wings[0].current_wave = 1;
		object* objp = create(0, "Red 1");
		ship& s = ship_of_obj(objp);
		s.wingnum = 0;
		Wings[0].ship_index[0] = objp->instance;
		Wings[0].current_count = 1;
		Wings[0].total_arrived_count = 1;
		objp->flags.set(Object::Object_Flags::Should_be_dead);
		ship_cleanup(objp->instance, c.mode);
		EXPECT_EQ(Wings[0].current_count, 0);
		EXPECT_EQ(Wings[0].flags[Ship::Wing_Flags::Gone], c.gone) << c.mode;
		const bool logged = std::count_if(Log_entries.begin(), Log_entries.end(), [](const log_entry& e) {
			                    return (e.type == LOG_WING_DESTROYED || e.type == LOG_WING_DEPARTED) &&
			                           !strcmp(e.pname, "Red");
		                    }) > 0;
		// Emptied for the next case, or the entry from the destroyed wing would count for the
		// vanished one.
		Log_entries.clear();
		EXPECT_EQ(logged, c.log != nullptr) << c.mode;
		obj_delete(OBJ_INDEX(objp));
		ship_level_init();
	}
}

} // namespace
