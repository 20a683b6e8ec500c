// The debriefing screen driven by keys: the stages and recommendations it shows, the tabs and
// pages, accept and Escape with the scoring they keep or back out, the award stages and lines.

#include <gtest/gtest.h>

#include <string>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/fixed_font.h"
#include "io/key.h"
#include "mission/missionbriefcommon.h"
#include "gamesnd/eventmusic.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/missiondebrief.h"
#include "parse/sexp.h"
#include "iff_defs/iff_defs.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "test_util.h"
#include "ui/ui_fixture.h"

namespace {

// Drives the debriefing with typed keys and direct calls, and reads the results from the screen's
// globals, the pilot's statistics and the posted events. Most tests fill Debriefings[0] through
// stages(), open the screen with debrief_init, run it with frame() and end with debrief_close;
// others call a single step, such as the award or traitor setup, without opening it. The mission's
// score has to be in the pilot before debrief_init, which commits it. Player points at the
// fixture's own pilot, and the campaign is reset afterwards.
class DebriefTest : public ::testing::Test {
  protected:
	DebriefTest()
	{
		images.write("data/interface/DebriefSingle.png", imgtest::png(imgtest::image::solid(640, 480, 0x102030ff)));
		images.rescan();
		alpha_colors_init();
		init_sexp();
		Game_mode = GM_NORMAL;
		strcpy_s(pilot.callsign, "Tester");
		pilot.stats.init();
		Player = &pilot;
		debrief_reset();
	}
	// A failed assertion can leave the screen open. It is closed here, in the destructor's body,
	// while the images, font and input it uses still exist.
	~DebriefTest() override
	{
		if (Debrief_inited) {
			debrief_close(false);
		}
		debrief_reset();
		Player = nullptr;
		Game_mode = 0;
		Campaign = campaign();
	}

	// Replaces the stages of the first debriefing. The number in the text counts false stages too,
	// so with {true, false, true} the second stage shown reads "Stage 3.".
	static void stages(std::initializer_list<std::pair<bool, const char*>> formula_and_recommendation)
	{
		debriefing& d = Debriefings[0];
		d.num_stages = 0;
		for (const auto& [on, rec] : formula_and_recommendation) {
			debrief_stage& s = d.stages[d.num_stages];
			s.formula = on ? Locked_sexp_true : Locked_sexp_false;
			s.text = "Stage " + std::to_string(d.num_stages + 1) + ".";
			s.recommendation_text = rec;
			++d.num_stages;
		}
	}

	// The key typed, and frames enough for it (a modifier comes a frame early) and for the
	// request it makes to take effect; the last event posted, or -1.
	int frame(int key = 0)
	{
		if (key != 0) {
			uitest::ScopedUiInput::type(key);
		}
		int last = -1;
		// Each pass advances the input by 20 ms, matching the 0.02 s given to the screen, and
		// empties the event queue, so that no event is left over for the next call.
		for (int i = 0; i < 3; ++i) {
			input.advance(20);
			debrief_do_frame(0.02f);
			for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
				last = e;
			}
		}
		return last;
	}

	// The shown lines joined by spaces, so that a wrapped sentence reads whole.
	static std::string shown_text()
	{
		std::string out;
		for (int i = 0; i < Num_brief_text_lines[0]; ++i) {
			for (const colored_char& c : Colored_stream[0][static_cast<size_t>(i)]) {
				out += static_cast<char>(c.letter);
			}
			out += ' ';
		}
		return out;
	}

	static int occurrences(const std::string& text, const std::string& what)
	{
		int n = 0;
		// The search resumes one character after a match, so overlapping matches count too.
		for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
			++n;
		}
		return n;
	}

	test::ScopedStateMachine machine;
	bmtest::ImageFolder images;
	graphicstest::ScopedFixedFont font;
	uitest::ScopedUiInput input;
	player pilot;
};

TEST_F(DebriefTest, RecommendationsAreShownWithTheDefaultOnceAfterTheLastStage)
{
	const std::string none = "We have no recommendations for you.";
	struct Case {
		const char* what;
		std::initializer_list<std::pair<bool, const char*>> stages;
		int shown_stages;
		int defaults;
		const char* expected;
	};
	// The default text appears once when stages are shown and none of them has a recommendation.
	// One real recommendation suppresses it, and so does having no stage to show.
	const Case cases[] = {
	    {"all empty", {{true, ""}, {false, "Hidden."}, {true, ""}}, 2, 1, nullptr},
	    {"one given", {{true, "Fly lower."}, {true, ""}}, 2, 0, "Fly lower."},
	    {"no true stage", {{false, "Hidden."}}, 0, 0, nullptr},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		stages(c.stages);
		debrief_init(false);
		EXPECT_EQ(Num_debrief_stages, c.shown_stages);
		frame();
		EXPECT_EQ(occurrences(shown_text(), none), 0) << "recommendations start off";
		// Button 5 switches the recommendations on. The text is read straight after it, with no
		// frame between, so the press itself has to rebuild the lines.
		debrief_button_pressed(5);
		const std::string text = shown_text();
		EXPECT_EQ(occurrences(text, none), c.defaults) << text;
		if (c.defaults > 0) {
			// The third stage is the last one shown in the only case that expects a default. Were
			// its text absent, rfind would give npos and the comparison would fail as well.
			EXPECT_GT(text.find(none), text.rfind("Stage 3.")) << "after the last stage";
		}
		if (c.expected != nullptr) {
			EXPECT_NE(text.find(c.expected), std::string::npos);
		}
		EXPECT_EQ(text.find("Hidden."), std::string::npos) << "false stages bring nothing";
		debrief_close(false);
	}
}

TEST_F(DebriefTest, StageKeysFailOnTheDebriefingAndStepThroughTheFourStatisticsPages)
{
	stages({{true, ""}});
	debrief_init(false);
	frame();
	EXPECT_EQ(Current_mode, 0);
	frame(KEY_RIGHT);
	EXPECT_EQ(Current_stage, 0) << "the debriefing has one page";
	EXPECT_EQ(Num_stages, 1);

	frame(KEY_TAB);
	ASSERT_EQ(Current_mode, 1);
	EXPECT_EQ(Num_stages, DEBRIEF_NUM_STATS_PAGES);
	for (int page = 1; page <= 3; ++page) {
		frame(KEY_RIGHT);
		EXPECT_EQ(Current_stage, page);
	}
	frame(KEY_RIGHT);
	EXPECT_EQ(Current_stage, 3) << "past the last page";
	// Shift with Left jumps from page 3 straight to page 0, where a single step would stop at 2.
	frame(KEY_SHIFTED | KEY_LEFT);
	EXPECT_EQ(Current_stage, 0);
	EXPECT_EQ(Num_text_lines, 0);
	frame(KEY_RIGHT);
	EXPECT_EQ(Num_text_lines, 2) << "the kill list page: heading and an empty line, no kills";
	frame(KEY_SHIFTED | KEY_TAB);
	EXPECT_EQ(Current_mode, 0);
}

TEST_F(DebriefTest, OutsideACampaignAcceptAndEscapeLeaveAndTheScoringIsBackedOut)
{
	struct Case {
		int key;
		int event;
	};
	const Case cases[] = {{KEY_CTRLED | KEY_ENTER, GS_EVENT_MAIN_MENU}, {KEY_ESC, GS_EVENT_END_GAME}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		stages({{true, ""}});
		pilot.stats.init();
		// The mission's score is separate from the running total, which starts at 0 here.
		// debrief_init adds the 250 to the total, and closing without an accepted campaign mission
		// takes it out again.
		pilot.stats.m_score = 250;
		debrief_init(false);
		EXPECT_EQ(pilot.stats.score, 250) << "the screen commits the mission's score";
		frame();
		EXPECT_EQ(frame(c.key), c.event);
		debrief_close(false);
		EXPECT_EQ(pilot.stats.score, 0) << "a mission outside a campaign keeps nothing";
	}
}

TEST_F(DebriefTest, AcceptingACampaignMissionKeepsTheScoreAndOffersTheLoop)
{
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	struct Case {
		bool loop;
		int event;
	};
	for (const Case c : {Case{false, GS_EVENT_START_GAME}, Case{true, GS_EVENT_LOOP_BRIEF}}) {
		SCOPED_TRACE(c.loop);
		// The pass without a loop moves current_mission on to 1, so each pass starts from a fresh
		// campaign.
		Campaign = campaign();
		strcpy_s(Campaign.name, "Test");
		Campaign.num_missions = 3;
		Campaign.missions.resize(3);
		Campaign.missions[0].name = "m0.vt2";
		Campaign.missions[1].name = "m1.vt2";
		Campaign.missions[2].name = "loop.vt2";
		Campaign.missions[0].flags = c.loop ? CMISSION_FLAG_HAS_LOOP : 0;
		Campaign.current_mission = 0;
		stages({{true, ""}});
		pilot.stats.init();
		pilot.stats.m_score = 100;
		debrief_init(false);
		// The branch the campaign file would have chosen.
		Campaign.next_mission = 1;
		Campaign.loop_mission = c.loop ? 2 : -1;
		frame();
		EXPECT_EQ(frame(KEY_CTRLED | KEY_ENTER), c.event);
		debrief_close(false);
		// The close is the same call that backs the score out in the test before this one; here
		// the accept in a campaign is what keeps it.
		EXPECT_EQ(pilot.stats.score, 100) << "accepted: the score stays";
		if (!c.loop) {
			EXPECT_EQ(Campaign.current_mission, 1) << "the campaign moved on";
			EXPECT_EQ(pilot.failures_this_session, 0);
		} else {
			EXPECT_EQ(Campaign.next_mission, 1) << "the loop briefing finishes the mission";
		}
	}
}

TEST_F(DebriefTest, FortyStagesAPromotionAndABadgeNeverOverflowTheList)
{
	debriefing& d = Debriefings[0];
	d.num_stages = MAX_DEBRIEF_STAGES;
	for (int i = 0; i < MAX_DEBRIEF_STAGES; ++i) {
		d.stages[i].formula = Locked_sexp_true;
		d.stages[i].text = "Stage";
	}
	// A promotion and a badge earned in the mission, as the scoring leaves them.
	Ranks.assign(2, rank_stuff());
	strcpy_s(Ranks[1].name, "Lieutenant");
	// The text under key -1 is the one that the award stage is expected to show further down.
	Ranks[1].promotion_text[-1] = "Promoted.";
	Medals.assign(2, medal_stuff());
	strcpy_s(Medals[1].name, "Ace Badge");
	// The two # signs are replaced by a version number in two digits. A single badge gives 00, so
	// the picture written below has to be named Badge00 for the bitmap to load.
	strcpy_s(Medals[1].debrief_bitmap, "Badge##");
	Medals[1].promotion_text[-1] = "Badge.";
	images.write("data/interface/Badge00.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
	images.rescan();
	pilot.stats.medal_counts.assign(2, 1);
	pilot.stats.m_promotion_earned = 1;
	pilot.stats.m_badge_earned = {1};
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	Campaign.current_mission = -1;

	// debrief_init is not called here, so the current debriefing is set by hand. The awards come
	// next, because the stage list puts them in front only if Promoted and Badge_bitmap are
	// already set.
	Debriefing = &d;
	debrief_award_init();
	ASSERT_EQ(Promoted, 1);
	ASSERT_GE(Badge_bitmap, 0);
	EXPECT_EQ(debrief_set_stages_and_multi_stuff(), MAX_DEBRIEF_STAGES);
	EXPECT_EQ(Debrief_stages[0], &Promotion_stage);
	EXPECT_EQ(Debrief_stages[1], &Badge_stage);
	EXPECT_EQ(Promotion_stage.text, "Promoted.");
	EXPECT_STREQ(Promotion_stage.voice, "9_") << "no persona voice: 9_ and the empty base";
	// The two awards take places 0 and 1, so place 39 holds the debriefing's stage 37, and its
	// last two stages are left out.
	EXPECT_EQ(Debrief_stages[MAX_DEBRIEF_STAGES - 1], &d.stages[MAX_DEBRIEF_STAGES - 3]);
	EXPECT_EQ(Debrief_award_text_num_lines, 4) << "two awards take two lines each";
	EXPECT_STREQ(Debrief_award_text[0], "Lieutenant");
	EXPECT_STREQ(Debrief_award_text[2], "Ace Badge");

	// A third award fills the fifth line, and nothing is written past it.
	debrief_add_award_text("Medal of Valour");
	// Only one line was free, so the third award gets its first line and not a second.
	EXPECT_EQ(Debrief_award_text_num_lines, 5);
	EXPECT_STREQ(Debrief_award_text[4], "Medal of Valour");

	// The badge picture was loaded by debrief_award_init without the screen being opened, so the
	// test releases it itself.
	if (Badge_bitmap >= 0) {
		bm_release(Badge_bitmap);
		Badge_bitmap = -1;
	}
	Num_debrief_stages = 0;
	Ranks.clear();
	Medals.clear();
}

TEST_F(DebriefTest, MedalVariantsNumberTheVersionInTwoDigits)
{
	Medals.assign(1, medal_stuff());
	strcpy_s(Medals[0].debrief_bitmap, "Cross##");
	Medals[0].num_versions = 2;
	struct Case {
		bool starts_at_1;
		int version;
		const char* expected;
	};
	// Numbering starts at 00 unless the medal says it starts at 1, so version 2 gives 01 or 02.
	// Version 0 is held at 00 and doesn't go below it.
	const Case cases[] = {{false, 2, "Cross01"}, {true, 2, "Cross02"}, {false, 0, "Cross00"}};
	for (const Case& c : cases) {
		Medals[0].version_starts_at_1 = c.starts_at_1;
		char buf[NAME_LENGTH + 8];
		debrief_choose_medal_variant(buf, 0, c.version);
		EXPECT_STREQ(buf, c.expected);
	}
	strcpy_s(Medals[0].debrief_bitmap, "Plain");
	char buf[NAME_LENGTH + 8];
	// A name without # signs is copied unchanged, whatever the version.
	debrief_choose_medal_variant(buf, 0, 3);
	EXPECT_STREQ(buf, "Plain");
	Medals.clear();
}

TEST_F(DebriefTest, ATraitorOrAForcedReplayKeepsNothingOfTheMission)
{
	struct Case {
		const char* what;
		bool traitor;
		bool repeat;
	};
	const Case cases[] = {
	    {"traitor", true, false},
	    {"campaign repeats the mission", false, true},
	    {"a mission well flown", false, false},
	};
	ship own;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
		Campaign = campaign();
		Campaign.num_missions = 2;
		Campaign.missions.resize(2);
		Campaign.current_mission = 0;
		// Any team other than the traitor one will do for a loyal pilot.
		own.team = c.traitor ? Iff_traitor : Iff_traitor + 1;
		Player_ship = &own;
		stages({{true, ""}});
		pilot.stats.init();
		pilot.stats.m_score = 300;
		// The flag is set again in each pass, since a dropped mission clears it together with the
		// score.
		pilot.flags |= PLAYER_FLAGS_PROMOTED;
		// The branch the campaign chose: the same mission again, or the next.
		Campaign.next_mission = c.repeat ? 0 : 1;
		debrief_traitor_init();
		const bool dropped = c.traitor || c.repeat;
		EXPECT_EQ(debrief_can_accept(), !dropped);
		EXPECT_EQ(pilot.stats.m_score, dropped ? 0 : 300);
		EXPECT_EQ((pilot.flags & PLAYER_FLAGS_PROMOTED) != 0, !dropped);
		if (c.traitor) {
			EXPECT_EQ(Traitor_debriefing.num_stages, 1);
		}
		// The ship is a local, so the global pointer must not outlive it.
		Player_ship = nullptr;
	}
	Game_mode = GM_NORMAL;
}

TEST_F(DebriefTest, TheMusicFollowsTheOutcome)
{
	struct Case {
		const char* what;
		bool traitor;
		bool repeat;
		int goal;
		int score;
	};
	// The last two cases have their goal complete and still expect the failure music: a repeated
	// mission or a traitor outweighs the goals.
	const Case cases[] = {
	    {"goals met", false, false, GOAL_COMPLETE, SCORE_DEBRIEFING_SUCCESS},
	    {"a goal open", false, false, GOAL_INCOMPLETE, SCORE_DEBRIEFING_AVERAGE},
	    {"the campaign repeats it", false, true, GOAL_COMPLETE, SCORE_DEBRIEFING_FAILURE},
	    {"a traitor", true, false, GOAL_COMPLETE, SCORE_DEBRIEFING_FAILURE},
	};
	Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Mission_goals.assign(1, mission_goal());
		Mission_goals[0].type = GOAL_PRIMARY;
		Mission_goals[0].satisfied = c.goal;
		Campaign.current_mission = 0;
		Campaign.next_mission = c.repeat ? 0 : 1;
		Turned_traitor = c.traitor ? 1 : 0;
		EXPECT_EQ(debrief_select_music(), c.score);
	}
	Turned_traitor = 0;
	Mission_goals.clear();
	Game_mode = GM_NORMAL;
}

} // namespace
