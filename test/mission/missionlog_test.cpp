/*
 * Tests of the mission log in two stages: events are added to Log_entries, then looked up by type
 * and names or turned into display lines. Lookups see hidden entries too, while the scrollback
 * leaves them out, so several tests compare the two. Display lines need a font in place and are
 * built by mission_log_init_scrollback from the entries present at that moment, so entries must be
 * added before it is called. The mission time, wings, goals and game mode are globals, which the
 * fixture resets around each test.
 */
#include "graphics/fixed_font.h"
#include "mission/missiongoals.h"
#include "mission/missionlog.h"
#include "network/multi.h"
#include "ship/ship_instance_fixture.h"

#include "globalincs/systemvars.h"

#include <cstring>

namespace {

class MissionLog : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		mission_log_init();
		Missiontime = 0;
		Num_wings = 0;
	}
	// The display lines go first, then the log and the globals that the tests fill. Game_mode
	// matters most here: left at multiplayer, it would make later tests act as clients, whose own
	// entries are refused.
	void TearDown() override
	{
		mission_log_shutdown_scrollback();
		mission_log_init();
		Mission_goals.clear();
		Num_wings = 0;
		for (auto& w : Wings) {
			w.clear();
		}
		Game_mode = 0;
		ShipInstanceTest::TearDown();
	}
	// Mission time is fixed point, so whole seconds go through i2f here and the tests read them
	// back with f2i.
	static void at(int seconds) { Missiontime = i2f(seconds); }

	// The texts of a display line's segments, in order.
	static std::vector<std::string> texts(const log_line_complete& line)
	{
		std::vector<std::string> out;
		for (const auto& seg : line.segments) {
			out.push_back(seg.text);
		}
		return out;
	}
};

} // namespace

TEST_F(MissionLog, DockingIsFoundInEitherNameOrder)
{
	create(0, "Alpha 1");
	create(0, "Beta 1");
	// The dockings come at 10, 20 and 30 seconds, the second with its names swapped. The
	// undockings between them share the names, so a lookup that ignored the type would count too
	// many.
	for (int i = 1; i <= 3; ++i) {
		at(i * 10);
		mission_log_add_entry(LOG_SHIP_DOCKED, i % 2 ? "Alpha 1" : "Beta 1", i % 2 ? "Beta 1" : "Alpha 1");
		mission_log_add_entry(LOG_SHIP_UNDOCKED, "Alpha 1", "Beta 1");
	}
	for (const auto& names : {std::pair{"Alpha 1", "beta 1"}, std::pair{"BETA 1", "alpha 1"}}) {
		fix when = 0;
		// The third docking is the one at 30 seconds, whichever name is asked first and in
		// whatever case.
		ASSERT_TRUE(mission_log_get_time_indexed(LOG_SHIP_DOCKED, names.first, names.second, 3, &when));
		EXPECT_EQ(f2i(when), 30);
		// There is no fourth docking. The time pointer may be null when only the answer matters.
		EXPECT_FALSE(mission_log_get_time_indexed(LOG_SHIP_DOCKED, names.first, names.second, 4, nullptr));
		EXPECT_EQ(mission_log_get_count(LOG_SHIP_DOCKED, names.first, names.second), 3);
	}
	EXPECT_EQ(Log_entries[0].secondary_team, Ships[0].team);
	EXPECT_FALSE(mission_log_get_time(LOG_SHIP_DOCKED, "Alpha 1", "Gamma 1", nullptr));
}

TEST_F(MissionLog, WingMemberArrivalIsHiddenYetFound)
{
	Num_wings = 1;
	strcpy_s(Wings[0].name, "Delta");
	object* objp = create(0, "Delta 1");
	// The ship and the wing must point at each other: wingnum marks the ship as a member, and
	// ship_index lets the wing find its ship.
	ship_of_obj(objp).wingnum = 0;
	Wings[0].ship_index[0] = objp->instance;
	create(0, "Loner");

	at(75);
	mission_log_add_entry(LOG_SHIP_ARRIVED, "Delta 1", nullptr);
	mission_log_add_entry(LOG_WING_ARRIVED, "Delta", nullptr, 1);
	mission_log_add_entry(LOG_SHIP_ARRIVED, "Loner", nullptr);
	mission_log_add_entry(LOG_WAYPOINTS_DONE, "Loner", "Path 1");

	fix when = 0;
	EXPECT_TRUE(mission_log_get_time(LOG_SHIP_ARRIVED, "delta 1", nullptr, &when));
	EXPECT_EQ(f2i(when), 75);
	EXPECT_TRUE(mission_log_get_time(LOG_WAYPOINTS_DONE, "Loner", "Path 1", nullptr));
	// Entry 1 is the wing's own, and its team is expected to be that of the member in the wing's
	// first ship slot.
	EXPECT_EQ(Log_entries[1].primary_team, Ships[objp->instance].team);

	graphicstest::ScopedFixedFont font;
	mission_log_init_scrollback(600);
	// Four entries give two lines. Delta 1's own arrival is left out in favour of its wing's, and
	// Loner has one line for two entries.
	ASSERT_EQ(mission_log_scrollback_num_lines(), 2);
	EXPECT_EQ(mission_log_scrollback_get_line(0)->objective.text, "Delta");
	EXPECT_EQ(texts(*mission_log_scrollback_get_line(0)), (std::vector<std::string>{"Arrived"}));
	EXPECT_EQ(mission_log_scrollback_get_line(1)->objective.text, "Loner");
	EXPECT_EQ(mission_log_scrollback_get_line(2), nullptr);
	EXPECT_EQ(mission_log_scrollback_get_line(-1), nullptr);
}

TEST_F(MissionLog, SubsystemNamesArePluralTolerantOnlyForTimes)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
	create(0, "Alpha 1");
	mission_log_add_entry(LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", "Engine", 0);
	struct Case {
		const char* asked;
		bool timed;
		int count;
	};
	// A time lookup forgives one final "s", so "Engines" finds "Engine" but "Enginess" does not. A
	// count needs the whole name, though case is ignored in both.
	const Case cases[] = {{"engine", true, 1}, {"Engines", true, 0}, {"Enginess", false, 0}, {"Radar", false, 0}};
	for (const Case& c : cases) {
		EXPECT_EQ(mission_log_get_time(LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", c.asked, nullptr), c.timed) << c.asked;
		EXPECT_EQ(mission_log_get_count(LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", c.asked), c.count) << c.asked;
	}
	// The fighter's subsystem is kept from the display.
	EXPECT_TRUE(Log_entries[0].flags & MLF_HIDDEN);
}

TEST_F(MissionLog, WordsWiderThanTheColumnAreBroken)
{
	graphicstest::ScopedFixedFont font; // 16 pixels a character
	// At 31 characters the name is wider than the columns tried below, so it has to be broken
	// inside the word.
	const std::string killer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
	mission_log_add_entry(LOG_SHIP_DESTROYED, "Gone", killer.c_str(), 80);
	mission_log_add_entry(LOG_PLAYER_CALLED_FOR_REINFORCEMENT, "Help", nullptr);

	// The widths leave room for 4, 9 and 10 characters beyond pixel 250, and then for none at all.
	for (const int pw : {250 + 4 * 16, 250 + 9 * 16, 250 + 10 * 16, 250, 100}) {
		SCOPED_TRACE(pw);
		mission_log_init_scrollback(pw);
		ASSERT_EQ(mission_log_scrollback_num_lines(), 2);
		const log_line_complete& line = *mission_log_scrollback_get_line(0);
		std::string joined;
		int last_row = -1;
		for (const auto& seg : line.segments) {
			joined += seg.text;
			// Segments may share a row, but a later one never goes back to an earlier row.
			EXPECT_GE(seg.line_offset, last_row);
			last_row = seg.line_offset;
			// With no room in the column no segment can fit, so for 250 and 100 only the loss of
			// characters is checked.
			if (pw > 250) {
				EXPECT_LE(seg.x + 16 * static_cast<int>(seg.text.size()), pw) << seg.text;
			}
		}
		// Only blanks at row breaks go; no character is lost.
		std::string expected = "Destroyed  Kill: " + killer + " (80%)";
		std::string a, b;
		for (const char ch : joined) {
			if (ch != ' ') {
				a += ch;
			}
		}
		for (const char ch : expected) {
			if (ch != ' ') {
				b += ch;
			}
		}
		EXPECT_EQ(a, b);
	}

	// A text that exactly fills its row goes on to the next row.
	mission_log_init_scrollback(250 + 9 * 16);
	// "Destroyed" is 9 characters, or 144 pixels, which is just the room that 250 + 9 * 16 leaves.
	const log_line_complete& line = *mission_log_scrollback_get_line(0);
	EXPECT_EQ(line.segments[0].text, "Destroyed");
	EXPECT_EQ(line.segments[1].line_offset, 1);

	// Without wrapping every text is one segment on the first row.
	mission_log_init_scrollback(0, false);
	EXPECT_EQ(texts(*mission_log_scrollback_get_line(0)),
	          (std::vector<std::string>{"Destroyed", "  Kill: ", killer, " (80%)"}));
}

TEST_F(MissionLog, GoalLinesAndBonusFailures)
{
	Mission_goals.resize(2);
	Mission_goals[0].name = "Main";
	Mission_goals[1].name = "Extra";
	Mission_goals[1].type = GOAL_BONUS;
	// The last argument is the goal's index in Mission_goals, so it has to agree with the name.
	mission_log_add_entry(LOG_GOAL_SATISFIED, "Main", nullptr, 0);
	mission_log_add_entry(LOG_GOAL_FAILED, "Extra", nullptr, 1);
	EXPECT_TRUE(mission_log_get_time(LOG_GOAL_FAILED, "Extra", nullptr, nullptr));

	graphicstest::ScopedFixedFont font;
	mission_log_init_scrollback(1000);
	// The failed bonus goal is found by the lookup above but gets no line of its own.
	ASSERT_EQ(mission_log_scrollback_num_lines(), 1);
	const log_line_complete& line = *mission_log_scrollback_get_line(0);
	EXPECT_EQ(line.objective.color, 1);
	EXPECT_EQ(line.objective.flags, LOG_SEG_GOAL_SATISFIED);
	EXPECT_EQ(texts(line), (std::vector<std::string>{"Primary objective ", "satisfied."}));
	EXPECT_EQ(line.segments[1].color, 1);
	EXPECT_EQ(log_line_get_color(2), &Color_normal);
	EXPECT_EQ(log_line_get_color(0), &Color_text_normal);
}

TEST_F(MissionLog, ClientEntriesAreCheckedBeforeTheyAreKept)
{
	// Net_player points at this local object for the length of the test, which together with the
	// multiplayer mode makes the game a client.
	net_player local;
	net_player* const saved = Net_player;
	Net_player = &local;
	Game_mode = GM_MULTIPLAYER;
	Mission_goals.resize(1);

	mission_log_add_entry(LOG_SHIP_ARRIVED, "Alpha 1", nullptr);
	EXPECT_TRUE(Log_entries.empty()) << "a client logs only what the server sends";

	struct Case {
		int type;
		const char* pname;
		int index;
		bool kept;
	};
	// A name of 40 characters is too long for an entry and is refused rather than cut.
	const std::string long_name(40, 'x');
	const Case cases[] = {
		{LOG_SHIP_ARRIVED, "Alpha 1", -1, true},
		{0, "Alpha 1", -1, false},
		{21, "Alpha 1", -1, false},
		{LOG_CARGO_REVEALED, "Alpha 1", 500, false},
		{LOG_CARGO_REVEALED, "Alpha 1", 0x40, false},
		{LOG_GOAL_FAILED, "Main", 3, false},
		{LOG_GOAL_FAILED, "Main", 0, true},
		{LOG_SHIP_SUBSYS_DESTROYED, "Alpha 1", 99 << 16, false},
		{LOG_SHIP_ARRIVED, long_name.c_str(), -1, false},
	};
	for (const Case& c : cases) {
		const size_t before = Log_entries.size();
		EXPECT_EQ(mission_log_add_entry_multi(c.type, c.pname, "", c.index, i2f(5), 0), c.kept) << c.type;
		// A refused entry must leave the log at its old size, not merely return false.
		EXPECT_EQ(Log_entries.size(), before + (c.kept ? 1 : 0));
	}
	// No ship was created in this test, so the entry has no team, but its name is kept for
	// display.
	EXPECT_EQ(Log_entries[0].primary_team, -1);
	EXPECT_EQ(Log_entries[0].pname_display, "Alpha 1");

	// What came from the server builds display lines without a fatal error.
	graphicstest::ScopedFixedFont font;
	mission_log_init_scrollback(600);
	EXPECT_EQ(mission_log_scrollback_num_lines(), 2);
	// The pointer must be put back before local goes out of scope. The checks above are EXPECTs,
	// which do not leave the test early; an ASSERT that failed would skip this line.
	Net_player = saved;
}
