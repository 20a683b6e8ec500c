// The option, player and statistics handles where a demo run cannot reach: owned pilot copies and
// their statistics, a pilot's campaign switches and saves over campaign files written by the test,
// and options of the test's own that are forced from outside the registry.

#include "mission/mission_fixture.h"

#include "mission/campaign_fixture.h"
#include "gamesequence/gamesequence.h"
#include "mission/missioncampaign.h"
#include "options/options_fixture.h"
#include "osapi/dialogs.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/player.h"
#include "scripting/scripting.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace missiontest {
namespace {

using scripting::api::player_h;
using scripting::api::scoring_stats_h;

// Follows one pilot record through copy, move, borrow and release. What a handle does depends on
// how it is built: from a reference it makes its own copy, from a pointer it refers to the
// caller's record.
TEST(PlayerHandleTest, AnOwnedCopyIsIndependentMovesOnceAndOutlivesTheHandleInItsStatistics)
{
	player source;
	strcpy(source.callsign, "Source");
	source.stats.m_assists = 3;

	player_h owned(source);
	ASSERT_TRUE(owned.isValid() && owned.isOwned());
	EXPECT_NE(owned.get(), &source);
	strcpy(owned.get()->callsign, "Copy");
	EXPECT_STREQ(source.callsign, "Source");

	player_h moved(std::move(owned));
	EXPECT_FALSE(owned.isValid());
	EXPECT_FALSE(owned.isOwned());
	EXPECT_STREQ(moved.get()->callsign, "Copy");
	// A move assignment that let go of its own record before taking the other's would lose it
	// here, because both sides are the same handle.
	moved = std::move(moved);
	EXPECT_TRUE(moved.isValid()) << "a move onto itself keeps the record";

	player_h borrowed(&source);
	EXPECT_TRUE(borrowed.isValid());
	EXPECT_FALSE(borrowed.isOwned());
	EXPECT_EQ(borrowed.get(), &source);

	// The statistics of the copy keep writing into it after every player handle is gone.
	scoring_stats_h stats(moved.get()->stats, moved.get(), moved.shared());
	// The pointer is fetched while a player handle still exists and used after the last one is
	// gone, so the record has to be kept alive by the share given to the statistics handle.
	player* target = stats.getPlayer();
	{
		// Takes the record out of moved and drops it at the closing brace. After that no player
		// handle holds the copy; borrowed refers to source.
		player_h gone(std::move(moved));
	}
	target->stats.m_assists = 9;
	EXPECT_EQ(target->stats.m_assists, 9);
	// The handle took its snapshot when the count was 3. The 9 written through target reaches the
	// record, not the snapshot.
	EXPECT_EQ(stats.get().m_assists, 3) << "reads come from the snapshot";
	EXPECT_TRUE(stats.isValid());
	EXPECT_FALSE(scoring_stats_h().isValid());
}

// Runs scripts against a pilot named Tester in slot 0 and a campaign file c.vc2 with three
// missions, each naming a different main hall, so the hall name tells which mission was looked at.
// The Lua global "me" holds the current pilot.
class PlayerCampaignTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		std::filesystem::create_directories(folder.file("data/players"));
		// Clearing first keeps Lua globals of an earlier test out of this one. If no session comes
		// up, the assertion ends SetUp and the test body is not run.
		Script_system.Clear();
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
		os::dialogs::set_lua_error_recorder(&errors);
		// Scripts reach the current pilot in its player slot.
		Players[0].reset();
		strcpy(pilot.callsign, "Tester");
		// Player_num and Player have to name the same slot.
		Player_num = 0;
		Player = &pilot;
		Game_mode = GM_NORMAL | GM_CAMPAIGN_MODE;
		put("c.vc2", campaigntest::campaign_text("C", {{"m1.vt2", "+Main Hall: Alpha"},
		                                                {"m2.vt2", "+Main Hall: Beta"},
		                                                {"m3.vt2", "+Main Hall: Gamma"}}));
		// Comes last because the handle is taken from the current pilot, which has to be in place
		// by then.
		run("me = ba.getCurrentPlayer()");
	}
	void TearDown() override
	{
		mission_campaign_clear();
		pilot.reset();
		Player = nullptr;
		// The recorder points at a member of this fixture, so it is detached before the fixture
		// goes away.
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
		MissionTest::TearDown();
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	void drain_events()
	{
		// A negative value means the queue is empty. Tests drain it so that the next event read
		// can only come from the call under test.
		while (gameseq_get_event() >= 0) {
		}
	}

	std::vector<std::string> errors;
	player& pilot = Players[0];
	test::ScopedStateMachine machine;
};

TEST_F(PlayerCampaignTest, LoadingACampaignReportsWhetherItLoadedAndAlwaysReturnsToTheMainHall)
{
	drain_events();
	EXPECT_EQ(str("me:loadCampaign('missing')"), "false") << "a campaign that is not there did not load";
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
	drain_events();

	EXPECT_EQ(str("me:loadCampaign('c')"), "true");
	EXPECT_STREQ(pilot.current_campaign, "c");
	EXPECT_STREQ(Campaign.filename, "c");
	EXPECT_EQ(gameseq_get_event(), GS_EVENT_MAIN_MENU);
	drain_events();

	// The main hall follows the campaign's next mission, whatever the handle.
	Campaign.next_mission = -1;
	// With next_mission at -1 the first mission's hall answers; index 2 below picks the third
	// mission, hence Gamma.
	EXPECT_EQ(str("me:getMainHallName()"), "Alpha");
	Campaign.next_mission = 2;
	EXPECT_EQ(str("me:getMainHallName()"), "Gamma");
	EXPECT_EQ(str("ba.loadPlayer('Nobody'):getMainHallName()"), "Gamma");
	EXPECT_EQ(str("me:getMainHallIndex()"), "-1") << "no main hall of that name is loaded";

	// A name too long for the pilot's field is refused before anything changes.
	EXPECT_EQ(str("me:loadCampaign(string.rep('c', 40))"), "false");
	EXPECT_STREQ(pilot.current_campaign, "c");
	EXPECT_EQ(gameseq_get_event(), -1);
	// The list is not cleared during the test, so this single error accounts for all the script
	// calls above.
	EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PlayerCampaignTest, TheBarracksRefusesAPilotWhoseCallsignNamesNoPilotFile)
{
	player odd;
	strcpy(odd.callsign, "../Odd");
	lua_State* L = Script_system.GetLuaSession();
	// Pushes a handle that owns a copy of odd; lua_setglobal then pops it and leaves the stack as
	// it was.
	scripting::ade_set_args(L, "o", scripting::api::l_Player.Set(player_h(odd)));
	lua_setglobal(L, "odd");
	drain_events();
	EXPECT_EQ(str("ui.Barracks.acceptPilot(odd)"), "false");
	EXPECT_STREQ(Player->callsign, "Tester") << "the current pilot stays";
	// A refused pilot posts no event, so the game state does not move on either.
	EXPECT_EQ(gameseq_get_event(), -1);
}

TEST_F(PlayerCampaignTest, CampaignSavesAreFoundByNameWithOrWithoutTheExtension)
{
	// Writes a save for campaign c only. The rows below that name d then fail for want of a save,
	// not because of how the name is spelled.
	ASSERT_EQ(mission_campaign_load("c", nullptr, &pilot, false), 0);
	strcpy(pilot.current_campaign, "c");
	ASSERT_TRUE(Pilot.save_savefile());

	// The expected results are text because str() passes them through tostring. In the path rows
	// '../c' is cut to c, which has a save, and '../d' to d, which has none.
	const struct {
		const char* call;
		const char* loaded;
	} Cases[] = {
		{"me:loadCampaignSavefile()", "true"},
		{"me:loadCampaignSavefile('c')", "true"},
		{"me:loadCampaignSavefile('c.VC2')", "true"},
		{"me:loadCampaignSavefile('d')", "false"},
		{"me:loadCampaignSavefile(string.rep('c', 40))", "false"},
		// Only the base name reaches the players folder.
		{"me:loadCampaignSavefile('../c')", "true"},
		{"me:loadCampaignSavefile('../d')", "false"},
		{"ba.loadPlayer('Nobody'):loadCampaignSavefile('c')", "false"},
	};
	for (const auto& c : Cases) {
		EXPECT_EQ(str(c.call), c.loaded) << c.call;
	}
}

} // namespace
} // namespace missiontest

namespace {

using options::OptionBuilder;
using options::OverrideSource;
using options::ValueDescription;
using scripting::api::option_h;

// Gives each test a fresh Lua session on top of the options fixture, and helpers that place C++
// handles in Lua globals so that scripts can work on options the test built itself.
class OptionHandleTest : public OptionsTest {
  protected:
	void SetUp() override
	{
		OptionsTest::SetUp();
		Script_system.Clear();
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		os::dialogs::set_lua_error_recorder(&errors);
	}
	void TearDown() override
	{
		os::dialogs::set_lua_error_recorder(nullptr);
		Script_system.Clear();
		OptionsTest::TearDown();
	}
	void global(const char* name, option_h value)
	{
		// ade_set_args leaves the handle on the Lua stack and lua_setglobal takes it off again, so
		// the helper is balanced.
		scripting::ade_set_args(L, "o", scripting::api::l_Option.Set(std::move(value)));
		lua_setglobal(L, name);
	}
	void global(const char* name, const char* display, const char* serialized)
	{
		scripting::ade_set_args(L, "o", scripting::api::l_ValueDescription.Set(ValueDescription(display, serialized)));
		lua_setglobal(L, name);
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}

	lua_State* L = nullptr;
	std::vector<std::string> errors;
};

TEST_F(OptionHandleTest, ValuesCompareByTextAndForcedOptionsSayWhoForcesThemAndKeepTheirValue)
{
	const auto flag = keep(OptionBuilder<bool>("Test.Flag", TQX_string("Flag"), TQX_string("A flag"))
	                           .category({"Test", 1})
	                           .default_val(true)
	                           .change_listener([](bool, bool) { return true; })
	                           .finish());
	global("flag", option_h(flag.get()));
	// A default-made handle refers to no option. The loop below expects nil from each member it
	// tries, not a script error.
	global("none", option_h());
	// "on" and "yes" share the serialized text "true" under different display names, which
	// separates the two possible ways of comparing. "broken" carries text that does not parse as
	// JSON.
	global("on", "On", "true");
	global("yes", "Yes", "true");
	global("off", "Off", "false");
	global("broken", "Broken", "{not json");

	EXPECT_EQ(str("on == yes"), "true") << "the display text plays no part";
	EXPECT_EQ(str("on == off"), "false");
	for (const char* member : {"none.Title", "none.Value", "none.Flags", "none:persistChanges()", "none.Type"}) {
		EXPECT_EQ(str(member), "nil") << member;
	}
	EXPECT_EQ(str("flag.Title .. '/' .. flag.Key .. '/' .. tostring(flag.Type)"),
	          "Flag/Test.Flag/OPTION_TYPE_SELECTION");

	EXPECT_EQ(str("flag.OverrideSource"), "nil");
	manager->setOverride("Test.Flag", TQX_string("false"), "-noflag", OverrideSource::CommandLine);
	EXPECT_EQ(str("flag.OverrideSource .. ' ' .. flag.OverrideReason"), "CommandLine -noflag");
	run("flag.Value = on");
	// The option defaults to true and is forced to false, so reading "false" after assigning "on"
	// shows that the edit was dropped.
	EXPECT_EQ(str("flag.Value.Serialized"), "false") << "a forced value takes no edit";
	// A second override for the same key replaces the first, source and reason together.
	manager->setOverride("Test.Flag", TQX_string("false"), "an active mod", OverrideSource::Mod);
	EXPECT_EQ(str("flag.OverrideSource .. ' ' .. flag.OverrideReason"), "Mod an active mod");
	manager->clearOverrides();
	EXPECT_EQ(str("flag.OverrideReason"), "nil");

	// An edit is pending until it is persisted; text that is no JSON records nothing.
	run("flag.Value = off");
	EXPECT_EQ(str("flag.Value.Serialized"), "false");
	run("flag.Value = broken");
	// The rejected text leaves the earlier pending edit in place, and that edit is what gets
	// persisted below.
	EXPECT_EQ(str("flag.Value.Serialized"), "false");
	EXPECT_EQ(str("flag:persistChanges()"), "true");
	EXPECT_EQ(stored("Test", "Flag"), "false");
	EXPECT_EQ(str("flag:persistChanges()"), "true") << "nothing pending";
	// Dropping an edit to a forced option, ignoring bad JSON and reading an empty handle all
	// happen without a script error.
	EXPECT_TRUE(errors.empty());
}

} // namespace
