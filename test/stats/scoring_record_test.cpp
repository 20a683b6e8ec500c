// The scoring record through a mission's life: acceptance with promotion and badges, back-out,
// level close, and the pilot file's totals that follow it.

#include <gtest/gtest.h>

#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"

namespace {

// Fixture that makes its own pilot the current Player and fills small ship, rank and medal tables,
// so each test starts from known indexes: ships 0 to 2, ranks at 0, 1000 and 2000 points, medals
// Cross and Wings. Tests change the record through sc(), then run the scoring calls on it and
// compare the record with the totals kept in Pilot.
class ScoringRecordTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_player_ = Player;
		saved_mode_ = Game_mode;
		saved_time_ = Missiontime;
		saved_type_ = The_mission.game_type;
		saved_flags_ = The_mission.flags;
		Player = &player_;
		Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
		The_mission.game_type = MISSION_TYPE_SINGLE;
		The_mission.flags = {};
		// Mission time is fixed point with 16 fraction bits, so this is 125 seconds, the flight
		// time expected after acceptance.
		Missiontime = 125 << 16;
		Ship_info.clear();
		Ship_info.resize(3);
		const char* names[] = {"Fighter", "Bomber", "Freighter"};
		for (size_t i = 0; i < 3; ++i) {
			strcpy_s(Ship_info[i].name, names[i]);
		}
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Ship_info[1].flags.set(Ship::Info_Flags::Bomber);
		set_ranks({0, 1000, 2000});
		Medals.clear();
		add_medal("Cross", 0);
		add_medal("Wings", 0);
		Pilot.reset_stats();
		// This comes after the tables are filled, since the tests index the record's kills and
		// medal counts by their entries. A test that replaces Medals later has to size
		// medal_counts again itself.
		player_.stats.init();
		scoring_level_init(&player_.stats);
	}
	void TearDown() override
	{
		// player_ dies with the fixture, so the global must not go on pointing at it.
		Player = saved_player_;
		Game_mode = saved_mode_;
		Missiontime = saved_time_;
		The_mission.game_type = saved_type_;
		The_mission.flags = saved_flags_;
		Ranks.clear();
		Medals.clear();
		Ship_info.clear();
		Pilot.reset_stats();
	}

	// Replaces the whole table, so a test can call it again for a shorter one.
	static void set_ranks(std::initializer_list<int> points)
	{
		Ranks.clear();
		for (int p : points) {
			rank_stuff r;
			snprintf(r.name, sizeof(r.name), "Rank%d", p);
			r.points = p;
			Ranks.push_back(r);
		}
	}
	// With kills_needed above zero the entry is a badge, earned by kills; with zero it is a medal
	// that kills never bring.
	static void add_medal(const char* name, int kills_needed)
	{
		medal_stuff m;
		strcpy_s(m.name, name);
		m.kills_needed = kills_needed;
		Medals.push_back(m);
	}

	scoring_struct& sc() { return player_.stats; }

	player player_;
	player* saved_player_ = nullptr;
	int saved_mode_ = 0;
	fix saved_time_ = 0;
	int saved_type_ = 0;
	flagset<Mission::Mission_Flags> saved_flags_;
};

TEST_F(ScoringRecordTest, TwoStepPromotionIsUndoneFullyByTheBackOutAndInTheTotals)
{
	sc().score = 900;
	// 900 + 1200 = 2100 passes both 1000 and 2000, so one acceptance lifts the rank from 0 to 2.
	sc().m_score = 1200;
	sc().m_kill_count_ok = 3;
	sc().m_okKills[2] = 3;
	const int32_t before = 777;
	sc().last_flown = before;

	scoring_do_accept(&sc());
	EXPECT_EQ(sc().rank, 2);
	// Holds the new rank, not the number of steps.
	EXPECT_EQ(sc().m_promotion_earned, 2);
	EXPECT_EQ(sc().score, 2100);
	EXPECT_EQ(sc().kills[2], 3);
	EXPECT_EQ(sc().flight_time, 125u);
	EXPECT_EQ(sc().missions_flown, 1u);
	// Acceptance keeps the earlier date here, which is what the back-out restores.
	EXPECT_EQ(sc().last_backup, before);
	Pilot.update_stats(&sc(), false);
	EXPECT_EQ(Pilot.all_time_stats.rank, 2);
	// Three ship classes exist, but the totals list only the one with kills, under its name.
	ASSERT_EQ(Pilot.all_time_stats.ship_kills.size(), 1u);
	EXPECT_EQ(Pilot.all_time_stats.ship_kills[0].name, "Freighter");

	scoring_backout_accept(&sc());
	Pilot.update_stats_backout(&sc(), false);
	EXPECT_EQ(sc().rank, 0);
	EXPECT_EQ(sc().score, 900);
	EXPECT_EQ(sc().kills[2], 0);
	EXPECT_EQ(sc().flight_time, 0u);
	EXPECT_EQ(sc().missions_flown, 0u);
	EXPECT_EQ(sc().last_flown, before);
	EXPECT_EQ(Pilot.all_time_stats.rank, 0);
	// Backing out lowers the count to zero and leaves the entry in the list.
	EXPECT_EQ(Pilot.all_time_stats.ship_kills[0].val, 0);
	EXPECT_EQ(Pilot.all_time_stats.missions_flown, 0u);
}

TEST_F(ScoringRecordTest, GrantedPromotionLiftsTheMissionScoreToTheNextRank)
{
	set_ranks({0, 1000});
	sc().score = 100;
	sc().m_score = 50;
	// 100 + 50 is far below 1000, so only the flag can bring the promotion. The mission score is
	// raised to 1000 - 100 = 900, which puts the total exactly on the threshold.
	player_.flags |= PLAYER_FLAGS_PROMOTED;
	scoring_do_accept(&sc());
	EXPECT_EQ(sc().rank, 1);
	EXPECT_EQ(sc().m_score, 900);
	EXPECT_EQ(sc().score, 1000);

	// At the last rank a granted promotion changes nothing.
	scoring_level_init(&sc());
	scoring_do_accept(&sc());
	EXPECT_EQ(sc().rank, 1);
	// -1 stands for no promotion in this mission.
	EXPECT_EQ(sc().m_promotion_earned, -1);
}

TEST_F(ScoringRecordTest, TrainingMissionAddsOnlyTheGrantedMedal)
{
	The_mission.game_type = MISSION_TYPE_TRAINING;
	// Enough for the top rank if the points counted, so the zero score and rank below show that
	// they are dropped.
	sc().m_score = 5000;
	sc().m_kill_count_ok = 4;
	// An index into Medals: 1 is Wings.
	sc().m_medal_earned = 1;
	// Level close does both steps that other tests make by hand: it accepts the record and carries
	// it into the pilot's totals.
	scoring_level_close(1);
	EXPECT_EQ(sc().medal_counts[1], 1);
	EXPECT_EQ(sc().score, 0);
	EXPECT_EQ(sc().rank, 0);
	EXPECT_EQ(sc().missions_flown, 0u);
	const scoring_special_t& t = Pilot.all_time_stats;
	ASSERT_EQ(t.medals_earned.size(), 1u);
	EXPECT_EQ(t.medals_earned[0].name, "Wings");
	EXPECT_EQ(t.score, 0);
	EXPECT_EQ(t.flight_time, 0u);
	EXPECT_EQ(t.missions_flown, 0u);
}

TEST_F(ScoringRecordTest, EveryBadgeReachedIsRecordedOnceAndBackedOut)
{
	Medals.clear();
	add_medal("Ten", 10);
	add_medal("Five", 5);
	add_medal("Never", 0);
	add_medal("Fifty", 50);
	sc().medal_counts.assign(Medals.size(), 0);
	sc().kills[0] = 4;   // fighter kills of earlier missions count
	sc().kills[2] = 40;  // freighters do not
	// 4 fighters and 8 bombers make 12, enough for Ten and Five. With the 40 freighters it would
	// be 52, and Fifty would be given too.
	sc().m_okKills[1] = 8;

	scoring_do_accept(&sc());
	EXPECT_EQ(sc().medal_counts, (TQX_vector<int>{1, 1, 0, 0}));
	// Indexes into Medals of all the badges reached, not just of the highest.
	EXPECT_EQ(sc().m_badge_earned, (TQX_vector<int>{0, 1}));
	Pilot.update_stats(&sc(), false);
	EXPECT_EQ(Pilot.all_time_stats.medals_earned.size(), 2u);

	scoring_backout_accept(&sc());
	EXPECT_EQ(sc().medal_counts, (TQX_vector<int>{0, 0, 0, 0}));

	// A badge held is not given again.
	sc().medal_counts = {1, 0, 0, 0};
	scoring_level_init(&sc());
	// Twelve kills reach both Ten and Five; the first is already held, so only index 1 is
	// reported.
	sc().kills[0] = 12;
	scoring_eval_badges(&sc());
	EXPECT_EQ(sc().m_badge_earned, (TQX_vector<int>{1}));
}

TEST_F(ScoringRecordTest, OutsideACampaignLevelCloseTakesBackPromotionAndBadgesButKeepsPoints)
{
	Medals.clear();
	add_medal("Five", 5);
	sc().medal_counts.assign(1, 0);
	sc().m_okKills[0] = 5;
	sc().m_score = 1500;
	// Without the campaign bit, the rank that 1500 points would bring and the badge for 5 kills
	// must both be gone after level close.
	Game_mode = GM_NORMAL;
	scoring_level_close(1);
	EXPECT_EQ(sc().rank, 0);
	EXPECT_EQ(sc().m_promotion_earned, -1);
	EXPECT_EQ(sc().medal_counts[0], 0);
	EXPECT_TRUE(sc().m_badge_earned.empty());
	EXPECT_EQ(sc().score, 1500);
	EXPECT_EQ(Pilot.all_time_stats.score, 1500);
	// The totals must agree with the record: points kept, promotion not.
	EXPECT_EQ(Pilot.all_time_stats.rank, 0);

	// Not accepted: nothing moves.
	scoring_level_init(&sc());
	sc().m_score = 10;
	scoring_level_close(0);
	EXPECT_EQ(sc().score, 1500);
}

TEST_F(ScoringRecordTest, TotalsCountMedalsAndBadgesAndBackOutOneMissionOnly)
{
	Medals.clear();
	add_medal("Cross", 0);
	add_medal("Wings", 3);
	sc().medal_counts.assign(2, 0);
	// A copy stands in for a finished mission, so the totals are tested without running an
	// acceptance.
	scoring_struct mission = sc();
	mission.m_medal_earned = 0;
	mission.m_badge_earned = {1};
	mission.last_flown = 100;
	Pilot.update_stats(&mission, false);
	// A later date, so that the totals hold 200 as the last flight and 100 as the one before.
	mission.last_flown = 200;
	Pilot.update_stats(&mission, false);
	const scoring_special_t& t = Pilot.all_time_stats;
	ASSERT_EQ(t.medals_earned.size(), 2u);
	EXPECT_EQ(t.medals_earned[0].val, 2); // a medal twice
	EXPECT_EQ(t.medals_earned[1].val, 1); // a badge stays at one
	EXPECT_EQ(t.last_flown, 200);

	Pilot.update_stats_backout(&mission, false);
	EXPECT_EQ(t.last_flown, 100);
	EXPECT_EQ(t.medals_earned[0].val, 1);
	EXPECT_EQ(t.medals_earned[1].val, 0);
	// A second back-out cannot go further back than one mission.
	Pilot.update_stats_backout(&mission, false);
	// Only one earlier date is held, so it stays at 100, while the medal count still goes down by
	// one.
	EXPECT_EQ(t.last_flown, 100);
	EXPECT_EQ(t.medals_earned[0].val, 0);
	Pilot.update_stats_backout(&mission, true);
	EXPECT_EQ(t.medals_earned[0].val, 0); // never below zero
}

TEST_F(ScoringRecordTest, ExportShowsTheTotalsOfTheCurrentModeAndDropsUnknownNames)
{
	Pilot.all_time_stats.score = 10;
	Pilot.multi_stats.score = 20;
	Pilot.multi_stats.medals_earned.push_back({"Cross", 0, 2});
	// The table has no such medal, so its count of 5 finds no place in the exported list, which
	// has one slot per entry of Medals.
	Pilot.multi_stats.medals_earned.push_back({"Gone", -1, 5});
	Pilot.multi_stats.ship_kills.push_back({"Bomber", 1, 7});
	scoring_struct shown;
	EXPECT_FALSE(Pilot.export_stats(nullptr));
	ASSERT_TRUE(Pilot.export_stats(&shown));
	EXPECT_EQ(shown.score, 10);
	Game_mode = GM_MULTIPLAYER;
	ASSERT_TRUE(Pilot.export_stats(&shown));
	EXPECT_EQ(shown.score, 20);
	EXPECT_EQ(shown.medal_counts, (TQX_vector<int>{2, 0}));
	EXPECT_EQ(shown.kills[1], 7);

	// Taking over the tracker's numbers rebuilds the lists from the counts.
	shown.kills = {0, 0, 4};
	Pilot.set_multi_stats(&shown);
	ASSERT_EQ(Pilot.multi_stats.ship_kills.size(), 1u);
	EXPECT_EQ(Pilot.multi_stats.ship_kills[0].name, "Freighter");
	EXPECT_EQ(Pilot.multi_stats.medals_earned.size(), 1u);
}

TEST_F(ScoringRecordTest, MedalsScreenShowsTheLocalTotalsOrAnotherPilotsOwnRecord)
{
	// Such a medal is shown with a count of one to a pilot who has none.
	Medals[1].available_from_start = true;
	Pilot.all_time_stats.medals_earned.push_back({"Cross", 0, 3});
	scoring_struct shown;
	medals_stats_for(&player_, 0, &shown);
	// Cross comes from the totals in Pilot; the pilot's own record has none, as the last check
	// shows.
	EXPECT_EQ(shown.medal_counts, (TQX_vector<int>{3, 1}));

	// A network player's information screen, or any other pilot, shows that pilot's medals.
	player other;
	other.stats.medal_counts = {0, 2};
	medals_stats_for(&other, 1, &shown);
	// Two Wings stay two: the starting medal only fills a zero and is not added on top.
	EXPECT_EQ(shown.medal_counts, (TQX_vector<int>{0, 2}));
	medals_stats_for(&player_, 1, &shown);
	EXPECT_EQ(shown.medal_counts, (TQX_vector<int>{0, 1}));
}

TEST_F(ScoringRecordTest, RecordsCompareFieldByField)
{
	scoring_struct a;
	scoring_struct b;
	EXPECT_TRUE(a == b);
	b.kills[1] = 1;
	EXPECT_TRUE(a != b);
	b = a;
	// The difference sits well inside an array, so comparing first elements would not find it.
	b.m_dogfight_kills[11] = 1;
	EXPECT_FALSE(a == b);
}

TEST_F(ScoringRecordTest, BashedRankTakesItsPointsAndBadValuesChangeNothing)
{
	scoring_bash_rank(&player_, 1);
	EXPECT_EQ(sc().rank, 1);
	// One point more than the 1000 that rank 1 asks for.
	EXPECT_EQ(sc().score, 1001);
	// The table has ranks 0 to 2, so these are the nearest values outside it on either side.
	for (int bad : {-1, 3}) {
		scoring_bash_rank(&player_, bad);
		EXPECT_EQ(sc().rank, 1);
		EXPECT_EQ(sc().score, 1001);
	}
}

} // namespace
