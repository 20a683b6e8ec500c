// Red alert: the countdown on game time, and the ships' and wings' state stored as the mission
// ends and applied to the next mission's ships of the same names.

#include "ship/ship_instance_fixture.h"

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "missionui/redalert.h"
#include "mod_table/mod_table.h"
#include "test_util.h"

namespace {

// The tests play both sides of a mission change: ships and wings are built, their state is stored
// in the red-alert lists, the objects are wiped, and the lists are applied to a fresh set of
// ships. Those lists, the countdown stamp, the wings, the parse objects and the exited ships are
// all global, so set-up and tear-down clear them around the base fixture's own work.
class RedAlertTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		red_alert_clear();
		red_alert_invalidate_timestamp();
		Num_wings = 0;
	}
	void TearDown() override
	{
		red_alert_clear();
		red_alert_invalidate_timestamp();
		Parse_objects.clear();
		for (auto& w : Wings) {
			w.clear();
		}
		Num_wings = 0;
		Ships_exited.clear();
		Game_mode = 0;
		ShipInstanceTest::TearDown();
	}

	// Takes everything off the queue and returns the last event, or -1 when there was none; a
	// second call right after therefore gives -1.
	static int last_event()
	{
		int last = -1;
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}

	// The player-wing flag is what makes a ship count for storing and applying. A wing number of
	// -1 leaves the ship outside any wing, so it is matched by its name alone.
	ship& player_wing_ship(const char* name, int wingnum = -1)
	{
		ship& s = ship_of_obj(create(0, name));
		s.flags.set(Ship::Ship_Flags::From_player_wing);
		s.wingnum = wingnum;
		return s;
	}

	test::ScopedStateMachine machine;
};

TEST_F(RedAlertTest, WeaponsRoundTripWithTheBallisticCountAndEmptyBanksClosedUp)
{
	struct Case {
		const char* what;
		bool ballistic;
		int first_bank; // weapon of bank 0, -1 empty
		int stored_count;
		int restored_bank0_ammo;
		int restored_banks;
	};
	// A ballistic bank is stored as its rounds plus 2, so 120 becomes 122 and comes back as 120. A
	// laser is stored with the count 1, which is also the ammunition it gets back. An empty bank
	// is not stored at all, so the weapon of bank 1 moves up and one bank is left.
	const Case cases[] = {
	    {"ballistic", true, 0, 122, 120, 2},
	    {"laser", false, 0, 1, 1, 2},
	    {"empty first bank", false, -1, 1, 1, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// The flag sits on the shared weapon entry and not on the ship, so it is set anew for each
		// case and removed after the loop.
		Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic, c.ballistic);
		ship& s = ship_of_obj(create());
		ship_weapon& sw = s.weapons;
		sw.primary_bank_weapons[0] = c.first_bank;
		sw.primary_bank_weapons[1] = 0;
		sw.primary_bank_ammo[0] = sw.primary_bank_ammo[1] = 120;
		sw.secondary_bank_ammo[0] = 17;

		red_alert_ship_status ras;
		red_alert_store_weapons(&ras, &sw);
		ASSERT_FALSE(ras.primary_weapons.empty());
		EXPECT_EQ(ras.primary_weapons[0].index, 0);
		EXPECT_EQ(ras.primary_weapons[0].count, c.stored_count);
		ASSERT_EQ(ras.secondary_weapons.size(), 1u);
		EXPECT_EQ(ras.secondary_weapons[0].count, 17);

		ship& next = ship_of_obj(create());
		// These amounts differ from the stored ones, so the checks show that the stored values
		// were really written over them.
		next.weapons.primary_bank_ammo[0] = 3;
		next.weapons.secondary_bank_ammo[0] = 40;
		red_alert_bash_weapons(&ras, &next.weapons);
		EXPECT_EQ(next.weapons.primary_bank_weapons[0], 0) << "the first stored weapon goes into bank 0";
		EXPECT_EQ(next.weapons.primary_bank_ammo[0], c.restored_bank0_ammo);
		EXPECT_EQ(next.weapons.num_primary_banks, c.restored_banks);
		EXPECT_EQ(next.weapons.secondary_bank_ammo[0], 17);
	}
	Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Ballistic);
}

TEST_F(RedAlertTest, StoredShipsComeBackAndLostOnesAreRemoved)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	ship& alpha1 = player_wing_ship("Alpha 1");
	Objects[alpha1.objnum].hull_strength = 40.0f;
	ship& alpha2 = player_wing_ship("Alpha 2");
	// A ship still present with no hull left is stored as a live one; only the entry in the exited
	// list counts as lost.
	Objects[alpha2.objnum].hull_strength = 0.0f;
	exited_ship lost;
	strcpy_s(lost.ship_name, "Alpha 3");
	lost.ship_class = 0;
	lost.flags.set(Ship::Exit_Flags::Destroyed);
	// Both flags matter: the ship is recorded because it came from the player's wing, and recorded
	// as destroyed because of the other flag.
	lost.flags.set(Ship::Exit_Flags::From_player_wing);
	Ships_exited.push_back(lost);
	ship_of_obj(create(0, "Bystander"));

	red_alert_store_ship_status();
	ASSERT_EQ(Red_alert_ship_status.size(), 3u) << "the two live player-wing ships and the lost one";
	EXPECT_EQ(Red_alert_ship_status[2].name, "Alpha 3");
	EXPECT_EQ(Red_alert_ship_status[2].ship_class, RED_ALERT_DESTROYED_SHIP_CLASS);
	EXPECT_TRUE(Red_alert_ship_status[2].primary_weapons.empty());

	// The next mission: its ships start whole; one more wingman that the last mission never had.
	Red_alert_ship_status[1].hull = 500.0f; // above the class's 100
	// Deleting the objects and starting the ship level anew stands for loading the next mission.
	// The red-alert lists are left alone, as they carry the state across.
	obj_delete_all();
	ship_level_init();
	// Without this, Alpha 3 would still be listed as an exited ship while a new ship of that name
	// is created.
	Ships_exited.clear();
	int objnums[4];
	const char* names[] = {"Alpha 1", "Alpha 2", "Alpha 3", "Alpha 4"};
	for (int i = 0; i < 4; ++i) {
		objnums[i] = player_wing_ship(names[i]).objnum;
	}
	const int bystander = OBJ_INDEX(create(0, "Bystander"));
	red_alert_bash_ship_status();
	EXPECT_FLOAT_EQ(Objects[objnums[0]].hull_strength, 40.0f);
	EXPECT_FLOAT_EQ(Objects[objnums[1]].hull_strength, 100.0f) << "a hull above the maximum keeps the mission's";
	// Alpha 3 has a record marked destroyed and Alpha 4 has no record; either way the ship is to
	// be removed.
	for (int i : {2, 3}) {
		SCOPED_TRACE(names[i]);
		EXPECT_TRUE(Objects[objnums[i]].flags[Object::Object_Flags::Should_be_dead]);
	}
	EXPECT_FALSE(Objects[bystander].flags[Object::Object_Flags::Should_be_dead]);

	// Outside a campaign nothing is applied.
	Game_mode = GM_NORMAL;
	ship& fresh = player_wing_ship("Alpha 9");
	red_alert_bash_ship_status();
	EXPECT_FALSE(Objects[fresh.objnum].flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(RedAlertTest, AWingInItsThirdWaveOfFourStartsWithShipsNineToTwelve)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	Num_wings = 1;
	strcpy_s(Wings[0].name, "Alpha");
	Wings[0].wave_count = 4;
	Wings[0].num_waves = 3;
	Wings[0].current_wave = 3;
	// With four ships to a wave, the first two waves used the names 1 to 8, so the third flies as
	// 9 to 12.
	for (int i = 9; i <= 12; ++i) {
		player_wing_ship(("Alpha " + std::to_string(i)).c_str(), 0);
	}
	red_alert_store_ship_status();
	ASSERT_EQ(Red_alert_wing_status.size(), 1u);
	EXPECT_EQ(Red_alert_wing_status[0].latest_wave, 3);
	EXPECT_EQ(Red_alert_wing_status[0].wave_count, 4);
	for (auto& ras : Red_alert_ship_status) {
		// A hull below the full 100 shows later that the records of ships 9 to 12 reached the
		// renamed ships.
		ras.hull = 25.0f;
	}

	// The next mission's wing of two waves of four, loaded under its first-wave names.
	obj_delete_all();
	ship_level_init();
	Num_wings = 1;
	Wings[0].clear();
	strcpy_s(Wings[0].name, "Alpha");
	Wings[0].wave_count = 4;
	Wings[0].num_waves = 2;
	Parse_objects.clear();
	Parse_objects.resize(4);
	int objnums[4];
	for (int i = 0; i < 4; ++i) {
		const std::string name = "Alpha " + std::to_string(i + 1);
		p_object& p = Parse_objects[static_cast<size_t>(i)];
		strcpy_s(p.name, name.c_str());
		p.wingnum = 0;
		p.pos_in_wing = i;
		objnums[i] = player_wing_ship(name.c_str(), 0).objnum;
		// The registry entry exists only once the ship has been created, so the lookup comes after
		// it. Its link to the parse object gives the ship's position in the wing, from which the
		// new number is worked out.
		const int entry = ship_registry_get_index(name.c_str());
		ASSERT_GE(entry, 0);
		Ship_registry[static_cast<size_t>(entry)].pobj_num = i;
	}
	red_alert_bash_ship_status();
	EXPECT_EQ(Wings[0].current_wave, 3);
	EXPECT_EQ(Wings[0].num_waves, 3) << "raised to the wave reached";
	// Two waves of four were passed before the third: (3 - 1) * 4 = 8.
	EXPECT_EQ(Wings[0].red_alert_skipped_ships, 8);
	for (int i = 0; i < 4; ++i) {
		const ship& s = Ships[Objects[objnums[i]].instance];
		// The ship at position 0 becomes 8 + 1 = 9 and the one at position 3 becomes 12. The
		// renaming has to come before the records are looked up, as they are stored under the
		// later names.
		EXPECT_EQ(std::string(s.ship_name), "Alpha " + std::to_string(9 + i));
		EXPECT_FLOAT_EQ(Objects[objnums[i]].hull_strength, 25.0f);
		EXPECT_FALSE(Objects[objnums[i]].flags[Object::Object_Flags::Should_be_dead]);
	}
}

TEST_F(RedAlertTest, TheCountdownRunsFourSecondsThenMovesOnOnce)
{
	Game_mode = GM_NORMAL;
	object* player = create(0, "Alpha 1");
	Player_obj = player;
	Player_ship = &ship_of_obj(player);
	player->hull_strength = 50.0f;

	red_alert_start_mission();
	EXPECT_TRUE(red_alert_in_progress());
	EXPECT_EQ(Player_ship->ship_guardian_threshold, 1) << "the player can no longer be destroyed";
	// At 3999 ms nothing may happen yet; the one millisecond added next makes the full four
	// seconds.
	advance(3999);
	red_alert_maybe_move_to_next_mission();
	EXPECT_EQ(last_event(), -1);
	advance(1);
	red_alert_maybe_move_to_next_mission();
	EXPECT_EQ(last_event(), GS_EVENT_END_GAME) << "outside a campaign the mission just ends";
	red_alert_maybe_move_to_next_mission();
	EXPECT_EQ(last_event(), -1) << "the move is made once";
	EXPECT_TRUE(red_alert_in_progress()) << "until the next mission starts";

	// A dying player, or one without hull, does not start it.
	for (bool dying : {true, false}) {
		// The countdown started above is still in progress, so it must be dropped first or the
		// check could not tell a refused start from the old one.
		red_alert_invalidate_timestamp();
		Player_ship->flags.set(Ship::Ship_Flags::Dying, dying);
		// Each round leaves one reason to refuse: the dying player keeps 50 hull, and the one that
		// is not dying has none.
		player->hull_strength = dying ? 50.0f : 0.0f;
		red_alert_start_mission();
		EXPECT_FALSE(red_alert_in_progress()) << dying;
	}
}

TEST_F(RedAlertTest, ShipsStillToArriveTakeTheirAmmunitionAsShareOrAreHeldBack)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	// The setting is global, so its value is kept and put back at the end.
	const bool saved_delayed = Red_alert_applies_to_delayed_ships;
	Red_alert_applies_to_delayed_ships = true;
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Ballistic);
	Ship_info[0].primary_bank_ammo_capacity[0] = 120;
	Ship_info[0].primary_bank_ammo_capacity[1] = 0; // no room: no share to divide by
	// The ballistic counts 62 and 2 mean 60 rounds and none. A waiting ship takes its ammunition
	// in percent: 60 of 120 is 50, and the bank without capacity gets 100 instead of a division by
	// zero.
	Red_alert_ship_status.push_back({"Alpha 4", 50.0f, 0, {}, {}, {{0, 62}, {0, 2}}, {{1, 10}}});

	Parse_objects.resize(2);
	p_object& waiting = Parse_objects[0];
	strcpy_s(waiting.name, "Alpha 4");
	waiting.ship_class = 0;
	waiting.flags.set(Mission::Parse_Object_Flags::SF_From_player_wing);
	// The parse object refers to its subsystem entry by index, so the entry is looked up again
	// through that index after the records are applied.
	waiting.subsys_index = allocate_subsys_status();
	waiting.subsys_count = 1;
	// The weapons of a ship that has not arrived are kept in the entry with this name, and the
	// records are written there.
	strcpy_s(Subsys_status[static_cast<size_t>(waiting.subsys_index)].name, "Pilot");
	p_object& unknown = Parse_objects[1];
	strcpy_s(unknown.name, "Alpha 5");
	unknown.ship_class = 0;
	unknown.flags.set(Mission::Parse_Object_Flags::SF_From_player_wing);

	red_alert_bash_ship_status();
	const subsys_status& pilot = Subsys_status[static_cast<size_t>(waiting.subsys_index)];
	EXPECT_EQ(pilot.primary_banks[0], 0);
	EXPECT_EQ(pilot.primary_ammo[0], 50) << "60 rounds of 120";
	EXPECT_EQ(pilot.primary_ammo[1], 100);
	EXPECT_EQ(pilot.secondary_ammo[0], 50) << "10 missiles of the 20 that fit";
	EXPECT_EQ(waiting.initial_hull, 50);
	EXPECT_FALSE(waiting.flags[Mission::Parse_Object_Flags::Red_alert_deleted]);
	EXPECT_TRUE(unknown.flags[Mission::Parse_Object_Flags::Red_alert_deleted]) << "no record: lost";
	EXPECT_TRUE(unknown.flags[Mission::Parse_Object_Flags::SF_Cannot_arrive]);

	Red_alert_applies_to_delayed_ships = saved_delayed;
	Weapon_info[0].wi_flags.remove(Weapon::Info_Flags::Ballistic);
	// The list, its index and its size are reset together so that the next allocation starts from
	// an empty list.
	Subsys_status.clear();
	Subsys_index = 0;
	Subsys_status_size = 0;
}

} // namespace
