// Ending the mission and the campaign, debriefing changes, rewards, class and tech-room unlocks,
// and the queries on the player's game.

#include "ship_ops_fixture.h"

#include <algorithm>

#include "gamesequence/gamesequence.h"
#include "globalincs/least_calls.h"
#include "io/key.h"
#include "localization/localize.h"
#include "menuui/techmenu.h"
#include "missionui/redalert.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "playerman/player.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace shipops {
namespace {

using Mission::Mission_Flags;

// Runs the formulas against a player, a medal table and a game state machine of the test's own.
// State changes requested by a formula are not carried out here: they wait in the event queue, and
// drain() returns them for comparison. Unlock lists, cheats and the tables filled by tests are
// cleared again afterwards.
class SexpMissionFlowTest : public ShipOpsTest {
  protected:
	void SetUp() override
	{
		ShipOpsTest::SetUp();
		saved_player_ = Player;
		// Player points at a member of the fixture, so TearDown has to put the old pointer back
		// before the fixture is destroyed.
		Player = &player_;
		Medals.clear();
		// The order fixes the indices compared later: "Bronze Star" is 0 and "Silver Wing" is 1.
		for (const char* name : {"Bronze Star", "Silver Wing"}) {
			medal_stuff m;
			strcpy_s(m.name, name);
			Medals.push_back(m);
		}
		Granted_ships.clear();
		Granted_weapons.clear();
		// Discards events posted during set-up, which would otherwise show up in the first
		// comparison.
		drain();
		warnings.clear();
	}
	void TearDown() override
	{
		drain();
		Medals.clear();
		Intel_info.clear();
		Traitor_overrides.clear();
		Granted_ships.clear();
		Granted_weapons.clear();
		Cheats_enabled = 0;
		CheatUsed.clear();
		Player = saved_player_;
		ShipOpsTest::TearDown();
	}
	// The game events the formulas posted, in order.
	static std::vector<int> drain()
	{
		std::vector<int> events;
		// A negative value marks the empty queue. Reading removes the events, so a second call
		// returns just what was posted since the first.
		for (int e = gameseq_get_event(); e >= 0; e = gameseq_get_event()) {
			events.push_back(e);
		}
		return events;
	}

	test::ScopedStateMachine machine_;
	player player_;
	std::vector<std::string> calls_;

  private:
	player* saved_player_ = nullptr;
};

TEST(SexpMissionFlowRows, StatusFlowAndRewardRowsHaveTheirBodies)
{
	const int rows[] = {
		OP_IS_GOAL_INCOMPLETE, OP_IS_GOAL_TRUE_DELAY, OP_IS_GOAL_FALSE_DELAY, OP_IS_EVENT_TRUE_DELAY,
		OP_IS_EVENT_FALSE_DELAY, OP_IS_EVENT_TRUE_MSECS_DELAY, OP_IS_EVENT_FALSE_MSECS_DELAY, OP_RESET_EVENT,
		OP_RESET_GOAL, OP_DEPART_NODE_DELAY, OP_SKILL_LEVEL_AT_LEAST, OP_WAS_PROMOTION_GRANTED, OP_WAS_MEDAL_GRANTED,
		OP_IS_LANGUAGE, OP_PLAYER_IS_CHEATING, OP_USED_CHEAT, OP_VALIDATE_GOAL, OP_INVALIDATE_GOAL,
		OP_GRANT_PROMOTION, OP_GRANT_MEDAL, OP_ALLOW_SHIP, OP_ALLOW_WEAPON, OP_RED_ALERT, OP_FORCE_JUMP,
		OP_END_CAMPAIGN, OP_TECH_ADD_SHIPS, OP_TECH_ADD_WEAPONS, OP_TECH_ADD_INTEL, OP_TECH_REMOVE_INTEL,
		OP_TECH_ADD_INTEL_XSTR, OP_TECH_REMOVE_INTEL_XSTR, OP_TECH_RESET_TO_DEFAULT, OP_SET_DEBRIEFING_TOGGLED,
		OP_SET_DEBRIEFING_PERSONA, OP_SET_TRAITOR_OVERRIDE, OP_END_MISSION,
	};
	// The function table starts at FIRST_OP, so an operator code has to be shifted before it can
	// be used as an index.
	for (const int op : rows) {
		EXPECT_NE(Sexp_operator_functions[op - FIRST_OP], nullptr) << "operator " << op;
	}
}

TEST_F(SexpMissionFlowTest, EndMissionChoosesItsWayOut)
{
	struct Case {
		const char* text;
		bool dying;
		bool multi;
		std::vector<int> events;
		bool to_mainhall_after;
	};
	// The first argument says whether the mission may end while the player is dying: false with a
	// dying player posts nothing. The second skips the debriefing and posts GS_EVENT_END_GAME, but
	// has no such effect in multiplayer. The third still goes to the debriefing and sets
	// End_to_mainhall for what comes after.
	const Case cases[] = {
		{"( end-mission )", false, false, {GS_EVENT_DEBRIEF}, false},
		{"( end-mission )", true, false, {GS_EVENT_DEBRIEF}, false},
		{"( end-mission ( false ) )", true, false, {}, false},
		{"( end-mission ( false ) )", false, false, {GS_EVENT_DEBRIEF}, false},
		{"( end-mission ( true ) ( true ) )", false, false, {GS_EVENT_END_GAME}, false},
		{"( end-mission ( true ) ( true ) )", false, true, {GS_EVENT_DEBRIEF}, false},
		{"( end-mission ( true ) ( false ) ( true ) )", false, false, {GS_EVENT_DEBRIEF}, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.text) + (c.dying ? " dying" : "") + (c.multi ? " multi" : ""));
		// Ship flag, game mode and mission flag are set anew for every case, so no case depends on
		// the one before it.
		Player_ship->flags.set(Ship::Ship_Flags::Dying, c.dying);
		Game_mode = c.multi ? (GM_NORMAL | GM_MULTIPLAYER) : GM_NORMAL;
		The_mission.flags.remove(Mission_Flags::End_to_mainhall);
		run(c.text);
		// Back to the normal mode before anything is checked, so the multiplayer bit does not
		// reach the code that follows.
		Game_mode = GM_NORMAL;
		EXPECT_EQ(drain(), c.events);
		EXPECT_EQ(The_mission.flags[Mission_Flags::End_to_mainhall], c.to_mainhall_after);
	}
	Player_ship->flags.remove(Ship::Ship_Flags::Dying);
}

TEST_F(SexpMissionFlowTest, EndMissionAndRedAlertReplayToClients)
{
	const std::vector<ubyte> bytes = as_host({"( end-mission )", "( red-alert )"});
	ASSERT_FALSE(bytes.empty());
	// The host run has posted its own events and may have set the flag and warned. All three are
	// cleared so that what is checked below stems from the client's replay.
	drain();
	Multi_sexp_end_mission_pending = false;
	warnings.clear();
	// Calls are noted in calls_ until the recorder is switched off again. That must happen before
	// the fixture goes away, as the recorder is handed the vector's address.
	least_calls::record(&calls_);
	as_client(bytes);
	least_calls::record(nullptr);
	EXPECT_TRUE(Multi_sexp_end_mission_pending);
	Multi_sexp_end_mission_pending = false;
	const auto noted = [this](const std::string& what) {
		return std::any_of(calls_.begin(), calls_.end(), [&](const std::string& c) { return c.find(what) != std::string::npos; });
	};
	EXPECT_TRUE(noted("multi_handle_end_mission_request"));
	EXPECT_TRUE(red_alert_in_progress()) << "the red-alert countdown runs on the client too";
	// Stops the countdown, which would otherwise still be running when later tests start.
	red_alert_invalidate_timestamp();
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpMissionFlowTest, ForceJumpAndEndCampaign)
{
	// Both glide bits are set first, so the zero below shows that force-jump cleared them.
	Player_obj->phys_info.flags |= PHYS_GLIDING | PHYS_FORCE_GLIDE;
	run("( force-jump )");
	EXPECT_EQ(Player_obj->phys_info.flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE), 0u);
	EXPECT_EQ(drain(), std::vector<int>{GS_EVENT_PLAYER_WARPOUT_START_FORCED});

	struct Case {
		const char* text;
		bool campaign;
		bool dying;
		std::vector<int> events;
	};
	// Without campaign mode the operator posts nothing. In a campaign, a false argument holds it
	// back while the player is dying, and leaving the argument out lets it through.
	const Case cases[] = {
		{"( end-campaign )", false, false, {}},
		{"( end-campaign )", true, false, {GS_EVENT_END_CAMPAIGN}},
		{"( end-campaign )", true, true, {GS_EVENT_END_CAMPAIGN}},
		{"( end-campaign ( false ) )", true, true, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.text) + (c.campaign ? " campaign" : "") + (c.dying ? " dying" : ""));
		Player_ship->flags.set(Ship::Ship_Flags::Dying, c.dying);
		Game_mode = c.campaign ? (GM_NORMAL | GM_CAMPAIGN_MODE) : GM_NORMAL;
		run(c.text);
		Game_mode = GM_NORMAL;
		EXPECT_EQ(drain(), c.events);
	}
	Player_ship->flags.remove(Ship::Ship_Flags::Dying);
}

TEST_F(SexpMissionFlowTest, PromotionAndMedalsLandInThePlayersMissionRecord)
{
	// Outside a campaign a single-player mission grants nothing.
	run("( grant-promotion )");
	run("( grant-medal \"Bronze Star\" )");
	EXPECT_FALSE(player_.flags & PLAYER_FLAGS_PROMOTED);
	// -1 means that no medal was earned in this mission; otherwise the field holds an index into
	// Medals.
	EXPECT_EQ(player_.stats.m_medal_earned, -1);
	EXPECT_EQ(run("( was-medal-granted )"), SEXP_FALSE);

	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	run("( grant-promotion )");
	EXPECT_EQ(run("( was-promotion-granted )"), SEXP_TRUE);
	// The name is matched without regard to case. The run may warn, but the check two lines down
	// expects that it does not, since no earlier medal is replaced.
	run_warned("( grant-medal \"bronze star\" )");
	EXPECT_EQ(player_.stats.m_medal_earned, 0);
	EXPECT_TRUE(warnings.empty());
	// A second medal replaces the first, with a warning naming both.
	run_warned("( grant-medal \"Silver Wing\" )");
	EXPECT_EQ(player_.stats.m_medal_earned, 1);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("New medal 'Silver Wing' will replace old medal 'Bronze Star'"), std::string::npos);
	// No such medal: warned, and the granted one stays.
	warnings.clear();
	run_warned("( grant-medal \"Tin Can\" )");
	EXPECT_EQ(player_.stats.m_medal_earned, 1);
	// The single formula with the unknown name produces two warnings that mention it.
	EXPECT_EQ(warnings_containing("Tin Can"), 2);

	const struct {
		const char* text;
		int result;
	} queries[] = {
		{"( was-medal-granted )", SEXP_TRUE},
		{"( was-medal-granted \"Silver Wing\" )", SEXP_TRUE},
		{"( was-medal-granted \"Bronze Star\" )", SEXP_FALSE},
		{"( was-medal-granted \"Tin Can\" )", SEXP_FALSE},
	};
	for (const auto& q : queries) {
		EXPECT_EQ(run(q.text), q.result) << q.text;
	}
	// The next mission's scoring starts without a medal.
	scoring_level_init(&player_.stats);
	EXPECT_EQ(run("( was-medal-granted )"), SEXP_FALSE);
}

TEST_F(SexpMissionFlowTest, AllowedClassesAndTheTechRoom)
{
	weapon_info laser;
	strcpy_s(laser.name, "Test Laser");
	// Appended at the end, so its index is the new size minus one and the final pop_back removes
	// exactly this entry.
	Weapon_info.push_back(laser);
	const int laser_index = static_cast<int>(Weapon_info.size()) - 1;
	for (const char* name : {"Fleet", "Base"}) {
		intel_data d;
		strcpy_s(d.name, name);
		Intel_info.push_back(d);
	}
	// "Base" belongs to the default database and "Fleet" does not, which lets the reset at the end
	// show both directions.
	Intel_info[1].flags = IIF_DEFAULT_IN_TECH_DATABASE;
	ship_info& fighter = Ship_info[0];
	// The class comes from the shared table, so both flags are cleared to give a known start: not
	// in the tech room, and not there by default either.
	fighter.flags.remove(Ship::Info_Flags::In_tech_database);
	fighter.flags.remove(Ship::Info_Flags::Default_in_tech_database);

	// Outside a campaign nothing is unlocked.
	run("( allow-ship \"Fighter\" )");
	run("( tech-add-ships \"Fighter\" )");
	run("( tech-add-intel \"Fleet\" )");
	EXPECT_TRUE(Granted_ships.empty());
	EXPECT_FALSE(fighter.flags[Ship::Info_Flags::In_tech_database]);
	EXPECT_EQ(Intel_info[0].flags, 0);

	// The same operators take effect from here on because the game now runs in campaign mode.
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	run_warned("( allow-ship \"Fighter\" )");
	run_warned("( allow-weapon \"Test Laser\" )");
	run_warned("( allow-ship \"Battleship\" )");
	// 0 is the index of "Fighter" in Ship_info; the unknown "Battleship" adds nothing but a
	// warning.
	EXPECT_EQ(Granted_ships, TQX_set<int>{0});
	EXPECT_EQ(Granted_weapons, TQX_set<int>{laser_index});
	EXPECT_EQ(warnings_containing("Battleship"), 1);

	warnings.clear();
	// An invalid class is reported and skipped, and the names after it are still handled.
	run_warned("( tech-add-ships \"Nothing\" \"Fighter\" )");
	run_warned("( tech-add-weapons \"Test Laser\" )");
	EXPECT_TRUE(fighter.flags[Ship::Info_Flags::In_tech_database]);
	// In_tech_database_m is a separate flag and has to stay clear in this single-player campaign.
	EXPECT_FALSE(fighter.flags[Ship::Info_Flags::In_tech_database_m]);
	EXPECT_TRUE(Weapon_info[static_cast<size_t>(laser_index)].wi_flags[Weapon::Info_Flags::In_tech_database]);
	EXPECT_EQ(warnings_containing("In tech-add-ship, ship class \"Nothing\" invalid"), 1);

	// The pairs form stops at an incomplete pair.
	warnings.clear();
	// Names and numbers come in pairs. "Nowhere" has no number, so it is not looked up at all,
	// which is why no warning is expected although no such entry exists.
	run_warned("( tech-add-intel-xstr \"Fleet\" -1 \"Nowhere\" )");
	EXPECT_TRUE(Intel_info[0].flags & IIF_IN_TECH_DATABASE);
	EXPECT_TRUE(warnings.empty());
	// Here the unknown name has its number, so it is looked up and reported, and the pair after it
	// is still removed.
	run_warned("( tech-remove-intel-xstr \"Nowhere\" 7 \"Fleet\" -1 )");
	EXPECT_FALSE(Intel_info[0].flags & IIF_IN_TECH_DATABASE);
	EXPECT_EQ(warnings_containing("In tech-remove-intel-xstr, entry XSTR(\"Nowhere\", 7) invalid"), 1);
	run("( tech-add-intel \"Fleet\" )");
	EXPECT_TRUE(Intel_info[0].flags & IIF_IN_TECH_DATABASE);

	// Resetting works both ways: the ship, the weapon and "Fleet" lose their entries, while "Base"
	// gains one through its default flag.
	run("( tech-reset-to-default )");
	EXPECT_FALSE(fighter.flags[Ship::Info_Flags::In_tech_database]);
	EXPECT_FALSE(Weapon_info[static_cast<size_t>(laser_index)].wi_flags[Weapon::Info_Flags::In_tech_database]);
	EXPECT_FALSE(Intel_info[0].flags & IIF_IN_TECH_DATABASE);
	EXPECT_TRUE(Intel_info[1].flags & IIF_IN_TECH_DATABASE);
	Weapon_info.pop_back();
}

TEST_F(SexpMissionFlowTest, DebriefingTraitorAndGoalValidity)
{
	traitor_override_t t;
	t.name = "Court Martial";
	Traitor_overrides.push_back(t);
	run("( set-debriefing-toggled ( true ) )");
	EXPECT_TRUE(The_mission.flags[Mission_Flags::Toggle_debriefing]);
	run("( set-debriefing-toggled ( false ) )");
	EXPECT_FALSE(The_mission.flags[Mission_Flags::Toggle_debriefing]);
	run("( set-debriefing-persona 4 )");
	EXPECT_EQ(The_mission.debriefing_persona, 4);
	run("( set-traitor-override \"court martial\" )");
	// The mission keeps a pointer into the vector, so growing or clearing Traitor_overrides would
	// leave it dangling. "<NONE>" below sets it back to nullptr before TearDown clears the vector.
	EXPECT_EQ(The_mission.traitor_override, &Traitor_overrides[0]);
	run("( set-traitor-override \"<NONE>\" )");
	EXPECT_EQ(The_mission.traitor_override, nullptr);

	mission_goal g;
	g.name = "Protect";
	Mission_goals.push_back(g);
	warnings.clear();
	// Validity is one bit in the goal's type. The unknown second name gives a warning and does not
	// undo the change to the first.
	run_warned("( invalidate-goal \"Protect\" \"Missing\" )");
	EXPECT_TRUE(Mission_goals[0].type & GOAL_INVALID_BIT);
	EXPECT_EQ(warnings_containing("Could not find goal 'Missing'"), 1);
	run("( validate-goal \"Protect\" )");
	EXPECT_FALSE(Mission_goals[0].type & GOAL_INVALID_BIT);
	Mission_goals.clear();
}

TEST_F(SexpMissionFlowTest, QueriesOnThePlayersGame)
{
	const int saved_skill = Game_skill_level;
	// At level 2 "medium" is still reached and "Hard" is not. The lower-case spelling shows that
	// names are matched without regard to case.
	Game_skill_level = 2;
	const struct {
		const char* text;
		int result;
	} skills[] = {
		{"( skill-level-at-least \"Very Easy\" )", SEXP_TRUE},
		{"( skill-level-at-least \"medium\" )", SEXP_TRUE},
		{"( skill-level-at-least \"Hard\" )", SEXP_FALSE},
		{"( skill-level-at-least \"Nightmare\" )", SEXP_FALSE},
	};
	for (const auto& q : skills) {
		EXPECT_EQ(run(q.text), q.result) << q.text;
	}
	Game_skill_level = saved_skill;

	struct Cheat {
		int enabled;
		const char* used;
		int cheating;
		int used_warp;
	};
	// With cheats off, used-cheat is known false; with them on but another code entered, the
	// answer is unknown. The code is compared exactly, so "WARP" does not count as "warp", whereas
	// player-is-cheating depends on the switch and not on the text.
	const Cheat cheats[] = {
		{0, "", SEXP_FALSE, SEXP_KNOWN_FALSE},
		{1, "www", SEXP_KNOWN_TRUE, SEXP_UNKNOWN},
		{1, "WARP", SEXP_KNOWN_TRUE, SEXP_UNKNOWN},
		{1, "warp", SEXP_KNOWN_TRUE, SEXP_KNOWN_TRUE},
	};
	for (const Cheat& c : cheats) {
		SCOPED_TRACE(c.used);
		Cheats_enabled = c.enabled;
		CheatUsed = c.used;
		EXPECT_EQ(run("( player-is-cheating )"), c.cheating);
		EXPECT_EQ(run("( used-cheat \"warp\" )"), c.used_warp);
	}

	char current[LCL_LANG_NAME_LEN + 1] = {};
	lcl_get_language_name(current);
	// The check is skipped when no language name is available, since there would be nothing to
	// compare.
	if (current[0] != '\0') {
		std::string upper = current;
		for (char& ch : upper) {
			// toupper is undefined for negative values, which a plain char may hold for letters
			// beyond ASCII, hence the cast to unsigned char.
			ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
		}
		EXPECT_EQ(run("( is-language \"" + upper + "\" )"), SEXP_KNOWN_TRUE);
	}
	EXPECT_EQ(run("( is-language \"Klingon\" )"), SEXP_KNOWN_FALSE);
}

} // namespace
} // namespace shipops
