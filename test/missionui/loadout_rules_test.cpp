/*
 * Checks the rules by which ships and weapons travel between the team pools, the loadout slots and
 * the ships of the mission. A test builds its mission, calls open() to fill Wss_slots, Ss_pool and
 * Wl_pool, makes moves and then compares both sides: what leaves a slot must turn up in a pool or
 * another slot. In a slot, banks 0 to 2 hold guns and missiles start at bank 3, so slot bank 3 is
 * a ship's secondary bank 0. The display tests work on plain numbers and strings and need no
 * mission.
 */
#include "missionui/loadout_mission_fixture.h"

#include <map>
#include <random>

using namespace loadouttest;

namespace {

class LoadoutRulesTest : public LoadoutMissionTest {
  protected:
	// Opens the loadout data of the mission as the frame does, without a screen.
	void open()
	{
		Common_team = 0;
		common_set_team_pointers(0);
		// Ships come first, since the default weapons of a slot depend on the class that stands in
		// it.
		ship_select_common_init(true);
		weapon_select_common_init(true);
	}
	void TearDown() override
	{
		// The slot and pool pointers are dropped before the base class takes the mission away.
		common_reset_team_pointers();
		LoadoutMissionTest::TearDown();
	}

	// Per class, what the pool holds plus what the banks hold.
	static std::map<int, int> weapon_totals()
	{
		std::map<int, int> t;
		for (const auto& [w, n] : *Wl_pool) {
			t[w] += n;
		}
		for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
			for (int b = 0; b < MAX_SHIP_WEAPONS; ++b) {
				// A bank counts only with a ship, a weapon and a count above 0. An emptied bank
				// may still name its weapon and must not add an entry to the totals.
				if (Wss_slots[s].ship_class >= 0 && Wss_slots[s].wep[b] >= 0 && Wss_slots[s].wep_count[b] > 0) {
					t[Wss_slots[s].wep[b]] += Wss_slots[s].wep_count[b];
				}
			}
		}
		return t;
	}
	static std::map<int, int> ship_totals()
	{
		std::map<int, int> t;
		for (const auto& [c, n] : *Ss_pool) {
			// Leaves out classes at 0, so that an empty pool entry and a missing one compare
			// equal.
			if (n > 0) {
				t[c] += n;
			}
		}
		for (int s = 0; s < MAX_WSS_SLOTS; ++s) {
			if (Wss_slots[s].ship_class >= 0) {
				++t[Wss_slots[s].ship_class];
			}
		}
		return t;
	}
};

TEST_F(LoadoutRulesTest, MissileFitsRoundHalvesAwayFromZero)
{
	struct fit_case {
		int weapon, capacity, fit;
	};
	// With a cargo size of 10, a capacity of 35 gives 3.5 and rounds to 4, while 34 gives 3.4 and
	// rounds to 3. No weapon (-1) or no room gives 0.
	const fit_case cases[] = {{SEEKER, 35, 4}, {SEEKER, 34, 3}, {SEEKER, 40, 4}, {SEEKER, 0, 0}, {SPEAR, 40, 40}, {-1, 40, 0}};
	for (const auto& c : cases) {
		EXPECT_EQ(wl_calc_missile_fit(c.weapon, c.capacity), c.fit) << c.weapon << " in " << c.capacity;
	}
}

TEST_F(LoadoutRulesTest, AScarceDefaultFillsTheFirstSlotAndTheNextTakesAReplacement)
{
	add_late_wing(0, "Alpha", {DART, DART, DART});
	offer_ships({{DART, 0}});
	// Slot 0 takes all 30 spears and all 4 seekers. For slot 1 the precedence list therefore
	// passes over the seeker and picks the rocket: 40 of the 50 fill bank 3 and the last 10 go to
	// bank 4. Slot 2 finds no missile at all.
	offer_weapons({{PULSE, 10}, {SPEAR, 30}, {SEEKER, 4}, {ROCKET, 50}});
	Player_weapon_precedence = {SEEKER, ROCKET, SPEAR};
	open();
	EXPECT_EQ(Wss_slots[0].wep[3], SPEAR);
	EXPECT_EQ(Wss_slots[0].wep_count[3], 30) << "the first slot takes what the pool has";
	EXPECT_EQ(pool(Wl_pool, SPEAR), 0);
	EXPECT_EQ(Wss_slots[1].wep[3], ROCKET) << "the first missile of the precedence list with ships left";
	EXPECT_EQ(Wss_slots[1].wep_count[3], 40) << "filled to its own fit";
	EXPECT_EQ(Wss_slots[0].wep_count[4], 4) << "3.5 seekers round up to 4";
	EXPECT_EQ(Wss_slots[1].wep[4], ROCKET) << "the seekers are gone too: the rest of the rockets";
	EXPECT_EQ(Wss_slots[1].wep_count[4], 10);
	EXPECT_EQ(Wss_slots[2].wep[3], -1) << "nothing of the kind left: the bank stays empty";
	EXPECT_EQ(Wss_slots[2].wep_count[3], 0);
	EXPECT_EQ(pool(Wl_pool, ROCKET), 0);
}

TEST_F(LoadoutRulesTest, ADefaultTheClassMayNotCarryLeavesItsBankEmpty)
{
	// The Hawk may carry the pulse laser but not the flak gun. Pulse lasers are in stock and first
	// in the precedence list, so an empty bank shows that only a scarce default is replaced, not a
	// forbidden one.
	Ship_info[HAWK].primary_bank_weapons[0] = FLAK;
	add_late_wing(0, "Alpha", {HAWK});
	offer_weapons({{PULSE, 5}, {FLAK, 5}, {SEEKER, 8}});
	Player_weapon_precedence = {PULSE, FLAK};
	open();
	EXPECT_EQ(Wss_slots[0].wep_count[0], 0) << "culled, and no replacement for a culled gun";
	EXPECT_EQ(pool(Wl_pool, FLAK), 5);
	EXPECT_EQ(pool(Wl_pool, PULSE), 5);
}

TEST_F(LoadoutRulesTest, ASixShipWingGivesFourSlotsAndAWarning)
{
	add_late_wing(0, "Alpha", {DART, DART, DART, DART, DART, DART});
	open();
	EXPECT_EQ(Ss_wings[0].num_slots, 4);
	EXPECT_EQ(Ss_wings[0].is_late, 1);
	EXPECT_EQ(Ss_wings[0].ss_slots[2].sa_index, 2) << "slots follow the arrival list";
	EXPECT_TRUE(warned("Starting Wing 'Alpha' has more than 'MAX_WING_SLOTS' ships"));

	// A wing whose ships are present counts them and says so in its own words.
	warnings_.clear();
	// The first opening's pointers are dropped before the wing behind block 0 is changed and the
	// data opened again.
	common_reset_team_pointers();
	Wings[1].current_count = 6;
	Starting_wings[0] = 1;
	strcpy(Starting_wing_names[0], "Beta");
	// The wing counts 6 ships but refers to none, so the warning comes from the count while no
	// slot can be filled.
	for (int i = 0; i < 6; ++i) {
		Wings[1].ship_index[i] = -1;
	}
	open();
	EXPECT_EQ(Ss_wings[0].num_slots, 0) << "no ship to take the slots from";
	EXPECT_TRUE(warned("Starting Wing 'Beta' has '6' ships. Truncating ship selection to 'MAX_WING_SLOTS'\n"));
}

TEST_F(LoadoutRulesTest, SlotStatusesFollowTheMissionsLocks)
{
	add_late_wing(0, "Alpha", {DART, DART, LANCE}, 0);
	// Locks are read when the data is opened, so the flag has to be set before that.
	Parse_objects[1].flags.set(Mission::Parse_Object_Flags::SF_Ship_locked);
	open();
	EXPECT_EQ(Ss_wings[0].ss_slots[0].status, SS_SLOT_FILLED | SS_SLOT_PLAYER);
	EXPECT_EQ(Ss_wings[0].ss_slots[1].status, SS_SLOT_SHIP_LOCKED);
	EXPECT_EQ(Ss_wings[0].ss_slots[2].status, SS_SLOT_FILLED);
	EXPECT_EQ(Ss_wings[0].ss_slots[3].status, SS_SLOT_LOCKED) << "beyond the wing";
	EXPECT_NE(ss_disabled_slot(1, true), 0);
	EXPECT_EQ(ss_disabled_slot(1, false), 0) << "its weapons may still change";
}

TEST_F(LoadoutRulesTest, ShipMovesAndWhatTheyReturnToThePools)
{
	add_late_wing(0, "Alpha", {DART, LANCE});
	offer_ships({{HAWK, 1}, {DART, 1}});
	offer_weapons({{PULSE, 10}, {FLAK, 10}, {SPEAR, 100}, {SEEKER, 20}});
	open();
	int sound = -1;

	// A ship dragged onto an empty slot swaps with it: the origin becomes empty.
	EXPECT_EQ(ss_swap_slot_slot(1, 3, &sound), 1);
	EXPECT_EQ(sound, static_cast<int>(InterfaceSounds::ICON_DROP_ON_WING));
	EXPECT_EQ(Wss_slots[1].ship_class, -1);
	EXPECT_EQ(Wss_slots[3].ship_class, LANCE);
	EXPECT_EQ(Wss_slots[3].wep[0], FLAK);

	// Dumping returns the class the slot really holds, whatever the caller names.
	const int flak_before = pool(Wl_pool, FLAK);
	EXPECT_EQ(ss_dump_to_list(3, HAWK, &sound), 1);
	EXPECT_EQ(pool(Ss_pool, LANCE), 1);
	EXPECT_EQ(pool(Ss_pool, HAWK), 1) << "the named class is not minted";
	// The Lance carries three flak guns, one in each gun bank, and all of them come back with it.
	EXPECT_EQ(pool(Wl_pool, FLAK), flak_before + 3);

	// Grabbing the last Hawk takes it off the list.
	init_active_list();
	ASSERT_EQ(SS_active_list.size(), 3u);
	EXPECT_EQ(ss_grab_from_list(HAWK, 1, &sound), 1);
	ss_synch_interface();
	EXPECT_EQ(SS_active_list, (TQX_vector<int>{DART, LANCE}));
	EXPECT_EQ(Wss_slots[1].wep[0], PULSE) << "the new class comes with its defaults";

	// Nothing left of a class: nothing happens.
	EXPECT_EQ(ss_grab_from_list(HAWK, 2, &sound), 0);
	EXPECT_EQ(sound, static_cast<int>(InterfaceSounds::ICON_DROP));
}

TEST_F(LoadoutRulesTest, WeaponMovesBetweenPoolAndBanks)
{
	add_late_wing(0, "Alpha", {DART});
	// The Dart's defaults take both pulse lasers, 40 of the 65 spears and all 4 seekers, which
	// leaves 25 spears, 1 flak gun and 3 rockets in the pool.
	offer_weapons({{PULSE, 2}, {FLAK, 1}, {SPEAR, 65}, {SEEKER, 4}, {ROCKET, 3}});
	open();
	int sound = -1;
	ASSERT_EQ(Wss_slots[0].wep_count[3], 40);
	ASSERT_EQ(pool(Wl_pool, SPEAR), 25);

	// Emptied bank 3, then 25 spears to fill a bank of 40: short.
	EXPECT_EQ(wl_dump_to_list(3, SEEKER, 0, &sound), WL_CHANGED);
	EXPECT_EQ(pool(Wl_pool, SPEAR), 65) << "the pool gets the spears back, not seekers";
	EXPECT_EQ(pool(Wl_pool, SEEKER), 0);
	wl_grab_from_list(SPEAR, 3, 0, &sound, nullptr);
	EXPECT_EQ(Wss_slots[0].wep_count[3], 40);
	wl_dump_to_list(3, SPEAR, 0, &sound);
	(*Wl_pool)[SPEAR] = 25;
	EXPECT_EQ(wl_grab_from_list(SPEAR, 3, 0, &sound, nullptr), WL_CHANGED_SHORT);
	EXPECT_EQ(Wss_slots[0].wep_count[3], 25);

	// A gun onto a missile bank, or a missile onto a gun bank, goes back to the pool.
	EXPECT_EQ(wl_swap_slot_slot(0, 4, 0, &sound, nullptr), WL_CHANGED);
	EXPECT_EQ(Wss_slots[0].wep_count[0], 0);
	EXPECT_EQ(pool(Wl_pool, PULSE), 1);

	// Two different missiles exchanged between banks of 40 and 35: each is cut to its fit.
	Wss_slots[0].wep[4] = ROCKET;
	Wss_slots[0].wep_count[4] = 3;
	(*Wl_pool)[ROCKET] = 0;
	Wss_slots[0].wep_count[3] = 38;
	(*Wl_pool)[SPEAR] = 0;
	// Bank 4 fits 35 of the 38 spears and the other 3 go to the pool, which was set to 0 so that
	// they can be counted. The 3 rockets fit bank 3 whole.
	EXPECT_EQ(wl_swap_slot_slot(3, 4, 0, &sound, nullptr), WL_CHANGED);
	EXPECT_EQ(Wss_slots[0].wep[4], SPEAR);
	EXPECT_EQ(Wss_slots[0].wep_count[4], 35);
	EXPECT_EQ(pool(Wl_pool, SPEAR), 3);
	EXPECT_EQ(Wss_slots[0].wep[3], ROCKET);

	// The same missile tops the target up and leaves the rest.
	Wss_slots[0].wep[3] = SPEAR;
	Wss_slots[0].wep_count[3] = 30;
	Wss_slots[0].wep_count[4] = 20;
	// The target lacks 10 of its 40, so 10 of the 20 move over.
	EXPECT_EQ(wl_swap_slot_slot(4, 3, 0, &sound, nullptr), WL_CHANGED);
	EXPECT_EQ(Wss_slots[0].wep_count[3], 40);
	EXPECT_EQ(Wss_slots[0].wep_count[4], 10);
}

TEST_F(LoadoutRulesTest, RandomMovesNeverMintOrLoseAShipOrAWeapon)
{
	add_late_wing(0, "Alpha", {DART, LANCE, HAWK});
	add_late_wing(1, "Beta", {DART, DART});
	offer_ships({{DART, 2}, {LANCE, 1}, {HAWK, 2}});
	offer_weapons({{PULSE, 6}, {FLAK, 4}, {SPEAR, 120}, {SEEKER, 9}, {ROCKET, 30}});
	open();
	const auto weapons = weapon_totals();
	const auto ships = ship_totals();
	// The fixed seed repeats the same moves from run to run of one build, so a failing move number
	// can be found again.
	std::mt19937 rng(75);
	auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
	for (int i = 0; i < 3000; ++i) {
		const int slot = any(0, MAX_WSS_SLOTS - 1);
		// Half of the draws are ship moves: slot to slot or to nowhere, slot to list, list to
		// slot. The other half move weapons, and only on a slot that has a ship.
		switch (any(0, 5)) {
		case 0:
			ss_drop(any(0, 11), any(-1, NUM_SHIPS - 1), any(-1, 11), -1, 0);
			break;
		case 1:
			ss_drop(any(0, 11), -1, -1, any(0, NUM_SHIPS - 1), 0);
			break;
		case 2:
			ss_drop(-1, any(0, NUM_SHIPS - 1), any(0, 11), -1, 0);
			break;
		default:
			if (Wss_slots[slot].ship_class >= 0) {
				// Each end is drawn on its own, so a drag may have no source, no target, or both a
				// bank and a list entry.
				wl_drop(any(-1, 6), any(-1, NUM_WEAPONS - 1), any(-1, 6), any(-1, NUM_WEAPONS - 1), slot, 0, true);
			}
			break;
		}
		// Compared after each move, so that the first one to break a total is the one reported.
		ASSERT_EQ(weapon_totals(), weapons) << "move " << i;
		ASSERT_EQ(ship_totals(), ships) << "move " << i;
	}
}

TEST_F(LoadoutRulesTest, ASlotIsWrittenIntoAShipWithItsBanksPacked)
{
	add_late_wing(0, "Alpha", {DART});
	open();
	// The first missile bank is empty and the second holds 2 seekers. When written to a ship they
	// move up to secondary bank 0, so the fit is that of bank 0.
	Wss_slots[0].wep[3] = -1;
	Wss_slots[0].wep_count[3] = 0;
	Wss_slots[0].wep[4] = SEEKER;
	Wss_slots[0].wep_count[4] = 2;
	ship_weapon swp{};
	wl_bash_ship_weapons(&swp, 0);
	EXPECT_EQ(swp.num_secondary_banks, 1);
	EXPECT_EQ(swp.secondary_bank_weapons[0], SEEKER);
	EXPECT_EQ(swp.secondary_bank_ammo[0], 2);
	EXPECT_EQ(swp.secondary_bank_start_ammo[0], 4) << "the fit of the bank it now occupies (40)";

	p_object& p = Parse_objects[0];
	wl_update_parse_object_weapons(&p, 0);
	const subsys_status& ss = Subsys_status[static_cast<size_t>(p.subsys_index)];
	EXPECT_EQ(ss.secondary_banks[0], SEEKER);
	EXPECT_EQ(ss.secondary_ammo[0], 50) << "2 of the 4 that fit in secondary bank 0";
	EXPECT_EQ(ss.secondary_banks[1], -1);
}

TEST_F(LoadoutRulesTest, ShipsAreArmedAgainstTheirOwnClass)
{
	add_late_wing(0, "Alpha", {DART});
	offer_weapons({{PULSE, 2}, {SPEAR, 40}, {SEEKER, 4}});
	open();
	// The player flies an unarmed shuttle; the wingman's Dart is armed all the same.
	const int player_obj = 40, wing_obj = 41, player_ship = 20, wing_ship = 21;
	Objects[player_obj].type = OBJ_SHIP;
	Objects[player_obj].instance = player_ship;
	Ships[player_ship].ship_info_index = SHUTTLE;
	Objects[wing_obj].type = OBJ_SHIP;
	Objects[wing_obj].instance = wing_ship;
	Ships[wing_ship].ship_info_index = DART;
	// Starts at 0, so the 2 gun banks found afterwards must come from this call.
	Ships[wing_ship].weapons.num_primary_banks = 0;
	object* saved_player = Player_obj;
	Player_obj = &Objects[player_obj];
	EXPECT_EQ(wl_update_ship_weapons(wing_obj, 0), 0);
	EXPECT_EQ(Ships[wing_ship].weapons.num_primary_banks, 2);
	EXPECT_EQ(Ships[wing_ship].weapons.secondary_bank_weapons[0], SPEAR);
	Player_obj = saved_player;
	Objects[player_obj].type = OBJ_NONE;
	Objects[wing_obj].type = OBJ_NONE;
}

TEST_F(LoadoutRulesTest, CopyingToTheWingReportsEachErrorOnce)
{
	add_late_wing(0, "Alpha", {DART, HAWK, HAWK});
	offer_weapons({{PULSE, 10}, {FLAK, 10}, {SPEAR, 200}, {SEEKER, 20}});
	open();
	// A Hawk may not carry flak either, but it has no second gun bank to put it in, so only the
	// spears are reported.
	Wss_slots[0].wep[1] = FLAK;
	Selected_wl_slot = 0;
	const TQX_string errors = wl_apply_current_loadout_to_all_ships_in_current_wing();
	EXPECT_EQ(errors, "Alpha 2 is unable to carry Spear weaponry\nAlpha 3 is unable to carry Spear weaponry\n");
	EXPECT_EQ(Wss_slots[1].wep[3], -1) << "the bank that cannot take the spears stays empty";
	EXPECT_EQ(Wss_slots[1].wep_count[3], 0);
	// Opening gave 4 seekers to each of the three ships and left 8. The two Hawks hand back 4
	// each, which makes 16.
	EXPECT_EQ(pool(Wl_pool, SEEKER), 20 - 4) << "the Hawks' seekers went back; only the Dart keeps its own";
	Selected_wl_slot = -1;
}

TEST(LoadoutDisplayTest, RatingsFallOnTheirBounds)
{
	struct rating {
		int value;
		const char* text;
	};
	// An upper bound belongs to its own band: 600 is still Light and 601 is the first Average.
	for (const rating& r : {rating{6, "Excellent"}, rating{7, "Good"}, rating{8, "Average"}, rating{9, "Poor"},
	                        rating{14, "Very Poor"}, rating{15, "Extremely Poor"}}) {
		EXPECT_STREQ(ss_maneuverability_rating(r.value), r.text) << r.value;
	}
	for (const rating& r : {rating{600, "Light"}, rating{601, "Average"}, rating{30000, "Light Capital"},
	                        rating{800000, "Very Heavy Capital"}, rating{800001, "Ultra Heavy Capital"}}) {
		EXPECT_STREQ(ss_armor_rating(r.value), r.text) << r.value;
	}
}

// A fixed width makes the breaks countable: 120 pixels hold 15 characters. "Subach HL-7" has 11
// and fits, with "Heavy" it would have 17, so the title breaks before that word.
int eight_pixels_a_char(const char* s)
{
	return static_cast<int>(strlen(s)) * 8;
}

TEST(LoadoutDisplayTest, WeaponTitleAndDescriptionLines)
{
	wl_split_weapon_text("Subach HL-7 Heavy Pulse Cannon", "\nFast.\nHits hard.", 120, eight_pixels_a_char);
	EXPECT_STREQ(Weapon_desc_lines[0], "Subach HL-7");
	EXPECT_STREQ(Weapon_desc_lines[1], "Heavy Pulse Cannon");
	EXPECT_STREQ(Weapon_desc_lines[2], "Fast.") << "a leading line feed starts no empty line";
	EXPECT_STREQ(Weapon_desc_lines[3], "Hits hard.");
	EXPECT_STREQ(Weapon_desc_lines[4], "");

	wl_split_weapon_text("Unbreakabletitlewithoutanyspaceinit", "", 120, eight_pixels_a_char);
	EXPECT_STREQ(Weapon_desc_lines[0], "Unbreakabletitlewithoutanyspaceinit");
	EXPECT_STREQ(Weapon_desc_lines[1], "");

	// Too many lines and too long ones are cut, never spilled into the title.
	const std::string long_line(80, 'x');
	const std::string desc = long_line + "\n1\n2\n3\n4\n5\n6";
	wl_split_weapon_text("T", desc.c_str(), 120, eight_pixels_a_char);
	EXPECT_STREQ(Weapon_desc_lines[0], "T");
	EXPECT_EQ(strlen(Weapon_desc_lines[2]), 49u);
	EXPECT_STREQ(Weapon_desc_lines[6], "4");

	EXPECT_EQ(wl_desc_bright_position(0.75f), 25);
	EXPECT_EQ(wl_icon_count_shown(12000), 9999);
}

TEST(LoadoutDisplayTest, OverheadLinesBendTowardsTheirFiringPoint)
{
	// A point below and right of a primary marker.
	const overhead_line l = wl_overhead_line(true, 100, 50, 160, 90, 38, 12);
	EXPECT_EQ(l.corner, 1);
	EXPECT_EQ(l.hx, 156) << "4 pixels short of the point";
	EXPECT_EQ(l.vy, 38 + 18) << "bank y + lround(1.5 d)";
	// The point now lies above and to the left, so the line ends 4 pixels to its right, 60 + 4 =
	// 64. The 6 added to the bank's y is half of d, 12.
	const overhead_line s = wl_overhead_line(false, 100, 50, 60, 20, 38, 12);
	EXPECT_EQ(s.corner, 2);
	EXPECT_EQ(s.hx, 64);
	EXPECT_EQ(s.vy, 38 + 6);

	// A carried missile over bank 4 lights bank 4 alone, whatever is selected.
	EXPECT_TRUE(wl_overhead_bank_highlighted(4, 2, 2, 4));
	EXPECT_FALSE(wl_overhead_bank_highlighted(3, 2, 2, 4));
	EXPECT_TRUE(wl_overhead_bank_highlighted(3, 2, 2, -1));
}

} // namespace

namespace {

TEST_F(LoadoutRulesTest, AStoredLoadoutGoesStraightIntoTheWaitingShipsOfAnUnchangedMission)
{
	add_late_wing(0, "Alpha", {DART, DART});
	strcpy(The_mission.modified, "12/29/26 at 06:00:00");
	strcpy(Player_loadout.last_modified, "12/29/26 at 06:00:00");
	Player_loadout.unit_data[0].ship_class = -1; // an emptied slot: the waiting ship keeps its own
	wss_unit& lance = Player_loadout.unit_data[1];
	lance.ship_class = LANCE;
	lance.wep[0] = FLAK;
	lance.wep_count[0] = 1;
	lance.wep[3] = SPEAR;
	lance.wep_count[3] = 17;
	// Works without open(): the stored slots go directly to the waiting ships, slot 0 to the first
	// of the wing and slot 1 to the second.
	wss_direct_restore_loadout();
	EXPECT_EQ(Parse_objects[0].ship_class, DART);
	EXPECT_EQ(Parse_objects[1].ship_class, LANCE);
	const int pilot = wl_get_pilot_subsys_index(&Parse_objects[1]);
	ASSERT_GE(pilot, 0);
	EXPECT_EQ(Subsys_status[static_cast<size_t>(pilot)].primary_banks[0], FLAK);
	EXPECT_EQ(Subsys_status[static_cast<size_t>(pilot)].secondary_banks[0], SPEAR);
	// Parse objects keep missiles as a percentage of the fit, so 17 of 34 is stored as 50.
	EXPECT_EQ(Subsys_status[static_cast<size_t>(pilot)].secondary_ammo[0], 50) << "17 of the 34 that fit";

	// A mission changed since: nothing moves.
	strcpy(The_mission.modified, "12/29/26 at 07:00:00");
	// A class the ship does not have yet, so that a restore would be noticed.
	lance.ship_class = HAWK;
	wss_direct_restore_loadout();
	EXPECT_EQ(Parse_objects[1].ship_class, LANCE);
	The_mission.modified[0] = '\0';
}

} // namespace

namespace {

TEST_F(LoadoutRulesTest, AStartingWingOfTheOtherSideGetsNoSlots)
{
	add_late_wing(0, "Alpha", {DART}, 0);
	add_late_wing(1, "Beta", {HAWK, HAWK});
	for (p_object& p : Parse_objects) {
		// Only the difference between the two teams matters; the player's start object, set below,
		// tells which one is the player's.
		p.team = p.wingnum == 0 ? 1 : 2;
	}
	Player_start_pobject = &Parse_objects[0];
	open();
	EXPECT_EQ(Wss_num_wings, 1);
	EXPECT_EQ(Ss_wings[1].wingnum, -1) << "the hostile Hawks are not the player's to arm";
	// With 4 slots to a wing, slot 4 is the first one of the second wing.
	EXPECT_EQ(Wss_slots[4].ship_class, -1);
}

} // namespace
