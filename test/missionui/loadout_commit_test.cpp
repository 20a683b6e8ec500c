/*
 * Commits a ship and weapon loadout to the mission and checks the result code, the popup and what
 * changed in the wings and arriving ships. Each commit test adds a wing, sets what the team is
 * offered, calls open() to build the selection state, edits the slots and then commits. A refused
 * commit has to leave the mission as it was, because the player may correct the loadout and commit
 * again. Popups are read back from the recorded warnings.
 */
#include "missionui/loadout_mission_fixture.h"

#include "gamesequence/gamesequence.h"

using namespace loadouttest;

namespace {

class LoadoutCommitTest : public LoadoutMissionTest {
  protected:
	// The team pointers come first because both initialisers fill the state they point to. Wings
	// and offered ships and weapons have to be in place before this is called.
	void open()
	{
		Common_team = 0;
		common_set_team_pointers(0);
		ship_select_common_init(true);
		weapon_select_common_init(true);
	}
	void TearDown() override
	{
		// The posted mission start goes nowhere.
		while (gameseq_get_event() != -1) {
		}
		common_reset_team_pointers();
		LoadoutMissionTest::TearDown();
	}
	// The text of the popup the commit showed (nobody answers it in a test).
	std::string popup_text() const
	{
		// Gives the first popup recorded, or an empty text when there is none, so a test that
		// wants a later popup has to clear the warnings in between.
		for (const auto& w : warnings_) {
			if (w.find("Popup left unanswered") != std::string::npos) {
				return w;
			}
		}
		return {};
	}
};

TEST_F(LoadoutCommitTest, ARefusedCommitLosesNothingAndASecondAppliesOnce)
{
	add_late_wing(0, "Alpha", {DART, DART, LANCE});
	offer_ships({{DART, 1}});
	offer_weapons({{PULSE, 10}, {FLAK, 3}, {SPEAR, 100}, {SEEKER, 20}, {ROCKET, 1}});
	Team_data[0].required_weapons.insert(ROCKET);
	open();
	// The player empties slot 1 and leaves the required rocket in the pool.
	int sound = -1;
	ASSERT_EQ(ss_dump_to_list(1, DART, &sound), 1);
	ss_synch_interface();
	// The second ship of the wing, the one whose slot was just emptied. A commit that goes through
	// has to take it off the arrival list.
	p_object* gone = &Parse_objects[1];

	EXPECT_EQ(commit_pressed(true), COMMIT_NO_REQUIRED_WEAPON);
	EXPECT_NE(popup_text().find("The Rocket is required for this mission"), std::string::npos);
	EXPECT_TRUE(on_arrival_list(gone)) << "the refused commit removed no ship";
	// Still three although slot 1 is empty: the check for required weapons has to come before any
	// ship is removed.
	EXPECT_EQ(Wings[0].wave_count, 3);
	EXPECT_EQ(Parse_objects[2].ship_class, LANCE);

	// Loaded, it commits: the emptied ship leaves the arrival list once.
	Wss_slots[2].wep[3] = ROCKET;
	// Writing the slot directly bypasses the pool, which still counts the rocket; the commit looks
	// at what the slots carry.
	Wss_slots[2].wep_count[3] = 1;
	// Drops the popup of the refused commit, so the empty list expected at the end covers the two
	// commits that follow.
	warnings_.clear();
	EXPECT_EQ(commit_pressed(true), COMMIT_SUCCESS);
	EXPECT_FALSE(on_arrival_list(gone));
	EXPECT_EQ(Wings[0].wave_count, 2);
	// Bank 3 of the slot arrives as secondary bank 0, since banks 0 to 2 of a slot are the
	// primaries.
	const subsys_status& lance = Subsys_status[static_cast<size_t>(Parse_objects[2].subsys_index)];
	EXPECT_EQ(lance.secondary_banks[0], ROCKET);
	EXPECT_EQ(Player_loadout.unit_data[1].ship_class, -1) << "the committed loadout is stored";
	EXPECT_EQ(commit_pressed(true), COMMIT_SUCCESS);
	EXPECT_EQ(Wings[0].wave_count, 2) << "applied once";
	EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(LoadoutCommitTest, TwoRequiredWeaponsWithOneLoadedListBoth)
{
	add_late_wing(0, "Alpha", {DART});
	offer_weapons({{PULSE, 2}, {SPEAR, 40}, {SEEKER, 4}, {FLAK, 1}});
	Team_data[0].required_weapons = {PULSE, FLAK};
	open();
	// The pulse laser is carried and the flak gun is not, yet the popup names both: with more than
	// one weapon required, a single missing one is enough for this result and the whole list is
	// shown.
	EXPECT_EQ(commit_pressed(true), COMMIT_NO_REQUIRED_WEAPON_MULTIPLE);
	EXPECT_NE(popup_text().find("at least one of them has not been added to any ship loadout:\n\nPulse Laser\nFlak Gun"),
	          std::string::npos)
	    << popup_text();

	// A weapon in a bank with nothing left in it is not carried.
	Wss_slots[0].wep[1] = FLAK;
	Wss_slots[0].wep_count[1] = 0;
	EXPECT_FALSE(is_weapon_carried(FLAK));
	Wss_slots[0].wep_count[1] = 1;
	EXPECT_TRUE(is_weapon_carried(FLAK));
}

TEST_F(LoadoutCommitTest, AGapBeforeAFilledBankRefusesTheCommit)
{
	add_late_wing(0, "Alpha", {LANCE});
	offer_weapons({{FLAK, 3}, {SPEAR, 34}});
	open();
	// Bank 1 runs empty while bank 2 after it stays loaded, and that order makes the gap.
	Wss_slots[0].wep_count[1] = 0;
	EXPECT_TRUE(check_for_gaps_in_weapon_slots());
	EXPECT_EQ(commit_pressed(true), COMMIT_BANK_GAP_ERROR);
	EXPECT_NE(popup_text().find("At least one ship has an empty weapon bank before a full weapon bank."), std::string::npos);

	struct gap_case {
		const char* what;
		// A plain function pointer is enough because the lambdas capture nothing; they change
		// global mission state only.
		void (*set)();
	};
	const gap_case allowed[] = {
	    {"training", [] { The_mission.game_type = MISSION_TYPE_TRAINING; }},
	    {"no briefing", [] { The_mission.flags.set(Mission::Mission_Flags::No_briefing); }},
	    {"red alert", [] { The_mission.flags.set(Mission::Mission_Flags::Red_alert); }},
	    {"weapons locked", [] { Ss_wings[0].ss_slots[0].status |= SS_SLOT_WEAPONS_LOCKED; }},
	};
	for (const auto& c : allowed) {
		SCOPED_TRACE(c.what);
		// Each case starts from a single-player mission without flags and an unlocked slot, so
		// exactly one exemption applies at a time. The gap itself stays in place throughout, and
		// the commit succeeds in spite of it.
		The_mission.game_type = MISSION_TYPE_SINGLE;
		The_mission.flags.reset();
		Ss_wings[0].ss_slots[0].status = SS_SLOT_FILLED;
		c.set();
		EXPECT_EQ(commit_pressed(true), COMMIT_SUCCESS);
	}
	// The last case left the slot's weapons locked. Clearing that makes sure the next answer comes
	// from the banks and not from an exemption.
	The_mission.game_type = MISSION_TYPE_SINGLE;
	The_mission.flags.reset();
	Ss_wings[0].ss_slots[0].status = SS_SLOT_FILLED;
	Wss_slots[0].wep_count[1] = 1;
	// With bank 1 loaded again and bank 2 empty, the empty bank now follows the loaded one.
	Wss_slots[0].wep_count[2] = 0;
	EXPECT_FALSE(check_for_gaps_in_weapon_slots()) << "a gap at the bottom is allowed";
}

TEST_F(LoadoutCommitTest, AnEmptyPlayerSlotNamesThePlayer)
{
	add_late_wing(0, "Alpha", {DART, DART}, 0);
	open();
	// An empty player slot shows in two places, the slot's status and its ship class of -1, and
	// the test sets both.
	Ss_wings[0].ss_slots[0].status = SS_SLOT_EMPTY | SS_SLOT_PLAYER;
	Wss_slots[0].ship_class = -1;
	EXPECT_EQ(commit_pressed(true), COMMIT_PLAYER_NO_SLOT);
	EXPECT_NE(popup_text().find("Player Rookie must select a place in player wing"), std::string::npos);
	EXPECT_TRUE(on_arrival_list(&Parse_objects[1]));
}

TEST_F(LoadoutCommitTest, TheDefaultPlayerShipComesByNameOrFromTheLastFlight)
{
	const char saved[255] = {};
	char old_default[255];
	// The default ship name is global and is put back at the end. EXPECT checks let the test run
	// on after a failure, so the restore is reached; an ASSERT in between could skip it.
	strcpy(old_default, default_player_ship);
	(void)saved;
	strcpy(default_player_ship, "No Such Ship");
	// With false the ship is looked up by the default name, and with true by the pilot's last
	// flown ship, where -1 means none. Both failures return 1, but only the second shows a popup.
	EXPECT_EQ(create_default_player_ship(false), 1);
	EXPECT_TRUE(warnings_.empty()) << "fails without a message";
	pilot_.last_ship_flown_si_index = -1;
	EXPECT_EQ(create_default_player_ship(true), 1);
	EXPECT_NE(popup_text().find("Cannot find a valid last flown ship"), std::string::npos);
	strcpy(default_player_ship, old_default);
}

} // namespace
