// Built-in message switches, prop and weapon creation, rearm windows, scores, treason, damage caps,
// squadron wings and general orders.

#include "ship_ops_fixture.h"

#include "hud/hudsquadmsg.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

namespace shipops {
namespace {

using Mission::Mission_Flags;

// Feeds formula text to `run` or `run_warned` and then reads the engine globals, live ships or
// ships still to come that the operator should have changed. `run_warned` serves the formulas
// expected to complain: their messages pile up in `warnings`, where `warnings_containing` counts
// matches. Several cases write globals such as `Player`, `Game_mode` and `Multi_team_score`, so
// the steps inside a case depend on their order.
class SexpShipMiscTest : public ShipOpsTest {};

TEST_F(SexpShipMiscTest, BuiltinMessageSwitches)
{
	// No argument: the mission flag alone.
	run("( disable-builtin-messages )");
	EXPECT_TRUE(The_mission.flags[Mission_Flags::No_builtin_msgs]);
	EXPECT_FALSE(live("Alpha 2")->flags[Ship::Ship_Flags::No_builtin_messages]);
	run("( enable-builtin-messages )");
	EXPECT_FALSE(The_mission.flags[Mission_Flags::No_builtin_msgs]);

	// One formula, three places to store the switch: "#Command" goes to a mission flag, a live
	// ship to its own ship flag, and a ship still to come to its parse object flag.
	run("( disable-builtin-messages \"#Command\" \"Alpha 2\" \"Later\" )");
	EXPECT_TRUE(The_mission.flags[Mission_Flags::No_builtin_command]);
	EXPECT_TRUE(live("Alpha 2")->flags[Ship::Ship_Flags::No_builtin_messages]);
	EXPECT_TRUE(pending("Later")->flags[Mission::Parse_Object_Flags::SF_No_builtin_messages]);

	// Alpha 2 was already silenced by the run before, so only the Beta ships can show what the
	// wingman name reaches.
	run("( disable-builtin-messages \"<Any Wingman>\" )");
	EXPECT_TRUE(live("Beta 1")->flags[Ship::Ship_Flags::No_builtin_messages]);
	EXPECT_TRUE(live("Beta 2")->flags[Ship::Ship_Flags::No_builtin_messages]);
	// Waves still to come keep their own setting.
	EXPECT_FALSE(pending("Gamma 1")->flags[Mission::Parse_Object_Flags::SF_No_builtin_messages]);
}

TEST_F(SexpShipMiscTest, WeaponAndPropCreateRefuseBadArguments)
{
	const auto weapons = [] {
		int n = 0;
		// The used list is circular: the walk ends on coming back to its head, not on a null
		// pointer.
		for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
			n += o->type == OBJ_WEAPON;
		}
		return n;
	};
	const int before = weapons();
	// A parent still to come creates nothing, silently; an unknown one warns.
	run("( weapon-create \"Later\" \"Missile\" 0 0 100 )");
	run_warned("( weapon-create \"Nobody\" \"Missile\" 0 0 100 )");
	run_warned("( weapon-create \"<none>\" \"Rock\" 0 0 100 )");
	EXPECT_EQ(warnings_containing("A nonexistent ship Nobody was specified as a parent for weapon-create!"), 1);
	EXPECT_EQ(warnings_containing("Invalid weapon class passed to weapon-create; weapon type 'Rock' does not exist"), 1);
	// Both messages are still in the list, so warnings build up from one `run_warned` call to the
	// next and a third would break this count.
	EXPECT_EQ(warnings.size(), 2u);
	// Comparing with the count taken beforehand shows that none of the three calls left a weapon,
	// whatever the world held at the start.
	EXPECT_EQ(weapons(), before);

	run_warned("( prop-create \"<none>\" \"Crate\" 0 0 0 )");
	EXPECT_EQ(warnings_containing("Invalid prop class passed to prop-create; prop type 'Crate' does not exist"), 1);
}

TEST_F(SexpShipMiscTest, RearmWindows)
{
	const int friendly = iff_lookup("Friendly");
	run("( good-rearm-time \"Friendly\" 10 )");
	EXPECT_TRUE(Iff_info[friendly].ai_good_rearm_timestamp.isValid());
	EXPECT_FALSE(Iff_info[friendly].ai_bad_rearm_timestamp.isValid());
	// The two windows exclude each other: opening the bad one invalidates the good one's
	// timestamp, as line by line checks on both stamps show.
	run("( bad-rearm-time \"Friendly\" 5 )");
	EXPECT_FALSE(Iff_info[friendly].ai_good_rearm_timestamp.isValid());
	EXPECT_TRUE(Iff_info[friendly].ai_bad_rearm_timestamp.isValid());
	// An unknown team is passed over without touching the window already open for Friendly.
	run("( good-rearm-time \"Nobody\" 5 )");
	EXPECT_TRUE(Iff_info[friendly].ai_bad_rearm_timestamp.isValid());
}

TEST_F(SexpShipMiscTest, Scores)
{
	player p;
	player* saved = Player;
	// `Player` points at a local from here on, so it has to be put back before `p` goes out of
	// scope.
	Player = &p;
	p.stats.m_score = 300;
	// 300 - 1000 would be -700, but the score stops at 0. The next award therefore gives 25, not
	// -675.
	run("( change-player-score -1000 \"Alpha 1\" )");
	EXPECT_EQ(p.stats.m_score, 0);
	run("( change-player-score 25 \"Alpha 1\" )");
	EXPECT_EQ(p.stats.m_score, 25);
	run_warned("( change-player-score 25 \"Alpha 2\" )");
	EXPECT_EQ(warnings_containing("Can not award points to 'Alpha 2'. Ship is not a player!"), 1);
	Player = saved;

	// Team scores count only in a team game.
	Multi_team_score[0] = Multi_team_score[1] = 0;
	run("( change-team-score 50 0 )");
	EXPECT_EQ(Multi_team_score[0], 0);
	// Mode, game type and team count are set together; the same formula that changed nothing above
	// now counts.
	Game_mode = GM_NORMAL | GM_MULTIPLAYER;
	Netgame.type_flags = NG_TYPE_TEAM;
	Num_teams = 2;
	run("( change-team-score 50 0 )");
	// Team 0 means both teams, so each has 50 by now. Team numbers in formulas start at 1, the
	// array at 0: team 2 is index 1, and 50 + 5 gives 55.
	run("( change-team-score 5 2 )");
	EXPECT_EQ(Multi_team_score[0], 50);
	EXPECT_EQ(Multi_team_score[1], 55);
	EXPECT_EQ(run("( team-score 2 )"), 55);
	run_warned("( change-team-score 50 3 )");
	EXPECT_EQ(warnings_containing("Invalid team number. Team 3 does not exist"), 1);
	// Reading the score of an unknown team gives 0 as well as a warning.
	EXPECT_EQ(run_warned("( team-score 3 )"), 0);
	EXPECT_EQ(warnings_containing("sexp-team-score: team 3 is not a valid team #"), 1);
	Netgame.type_flags = 0;
	Game_mode = GM_NORMAL;
	Multi_team_score[0] = Multi_team_score[1] = 0;
}

TEST_F(SexpShipMiscTest, TreasonCapsWingsAndOrders)
{
	run("( allow-treason ( true ) )");
	EXPECT_TRUE(The_mission.flags[Mission_Flags::No_traitor]);
	run("( allow-treason ( false ) )");
	EXPECT_FALSE(The_mission.flags[Mission_Flags::No_traitor]);

	// Damage caps are kept per skill level, so the checks must use the level the game is running
	// at.
	const int level = Game_skill_level;
	ai_profile_t* profile = The_mission.ai_profile();
	const float weapon_cap = profile->weapon_friendly_damage_cap[level];
	// The second argument asks about a ship that has not arrived; the weapon cap keeps the value
	// read above while the beam cap still changes.
	run("( set-friendly-damage-caps 50 ( hits-left \"Later\" ) )");
	EXPECT_FLOAT_EQ(profile->beam_friendly_damage_cap[level], 50.0f);
	EXPECT_FLOAT_EQ(profile->weapon_friendly_damage_cap[level], weapon_cap);

	// Wings fill the slots in the order given, and slots beyond the two names hold -1 instead of
	// an older wing.
	run("( set-squadron-wings \"Beta\" \"Gamma\" )");
	EXPECT_STREQ(Wings[Squadron_wings[0]].name, "Beta");
	EXPECT_STREQ(Wings[Squadron_wings[1]].name, "Gamma");
	EXPECT_EQ(Squadron_wings[2], -1);
	EXPECT_EQ(Squadron_wings[4], -1);

	// Each unknown name gets its own warning, so the first bad one does not end the loop.
	run_warned("( enable-general-orders ( true ) \"Attack\" \"Dance\" )");
	EXPECT_EQ(warnings_containing("Invalid order name Attack found in sexp!"), 1);
	EXPECT_EQ(warnings_containing("Invalid order name Dance found in sexp!"), 1);
}

} // namespace
} // namespace shipops
