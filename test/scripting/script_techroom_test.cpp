// The medal, rank, tech room mission and cutscene handles and the lists that hand them out, over
// small tables of the test's own; a cutscene made visible saves the pilot's campaign.

#include "bmpman/bitmap_fixture.h"

#include <gtest/gtest.h>

#include "cutscene/cutscenes.h"
#include "menuui/credits.h"
#include "menuui/readyroom.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "scripting/scripting.h"
#include "stats/medals.h"
#include "stats/scoring.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fills the medal, rank, cutscene and tech room mission tables with a few known rows and reads or
// writes them through Lua, comparing the text that comes back. The fixture's constructor moves the
// engine's global tables into private members and its destructor moves them back, so a test may
// shrink or edit the globals. Builders such as this one make one row from the fields that matter.
// Tests then use run() for statements, str() and expect_all() for values, and reported() to count
// the script errors collected since the session was opened.
medal_stuff medal(const char* name, const char* alt, int versions, bool from_1, int kills)
{
	medal_stuff m;
	strcpy(m.name, name);
	m.alt_name = alt;
	// The bitmap name is derived from the table name, so "Star" gets "Star_bmp", which is what the
	// .Bitmap checks expect.
	snprintf(m.bitmap, sizeof(m.bitmap), "%s_bmp", name);
	m.num_versions = versions;
	m.version_starts_at_1 = from_1;
	m.kills_needed = kills;
	return m;
}

// An empty alt stays empty when a script reads .AltName. This differs from the medals, whose
// .DisplayName falls back to the name.
rank_stuff rank(const char* name, const char* alt, const char* title)
{
	rank_stuff r;
	strcpy(r.name, name);
	r.alt_name = alt;
	r.title = title;
	snprintf(r.bitmap, sizeof(r.bitmap), "%s_bmp", name);
	return r;
}

// A null description is kept as null, and scripts then read .Description as nil. Otherwise the row
// gets its own heap copy, because it holds a raw pointer rather than a string.
cutscene_info cutscene(const char* name, const char* description, std::initializer_list<Cutscene::Cutscene_Flags> f,
                       TQX_map<TQX_string, TQX_string> data = {})
{
	cutscene_info c;
	snprintf(c.filename, sizeof(c.filename), "%s.webm", name);
	strcpy(c.name, name);
	c.description = description != nullptr ? strdup(description) : nullptr;
	for (auto flag : f) {
		c.flags.set(flag);
	}
	c.custom_data = std::move(data);
	return c;
}

// File name and description follow from the name: "Duel" becomes "Duel.vt2" and "About Duel".
sim_mission mission(const char* name, int visible)
{
	sim_mission m;
	m.name = name;
	m.filename = TQX_string(name) + ".vt2";
	m.mission_desc = TQX_string("About ") + name;
	m.author = "Tester";
	m.visible = visible;
	return m;
}

class ScriptTechRoomTest : public ::testing::Test {
  public:
	ScriptTechRoomTest()
	{
		// The saved members start out empty, so each swap also leaves the global table empty for
		// the rows pushed below.
		std::swap(saved_medals_, Medals);
		std::swap(saved_ranks_, Ranks);
		std::swap(saved_cutscenes_, Cutscenes);
		std::swap(saved_sim_, Sim_Missions);
		std::swap(saved_csim_, Sim_CMissions);
		saved_rank_medal_ = Rank_medal_index;
		saved_campaign_ = Campaign;
		saved_player_ = Player;
		saved_num_ = Player_num;
		saved_credits_ = credits_complete;

		Medals.push_back(medal("Valor", "", 3, false, 0));
		Medals.push_back(medal("Star", "Bright Star", 2, true, 0));
		Medals.push_back(medal("Ace", "", 1, false, 5));
		// Index 3 counts from zero in C++, while scripts count medals from one, so this row is
		// Medals_List[4] and the one whose isRank() is true.
		Medals.push_back(medal("Rank", "", 4, false, 0));
		Rank_medal_index = 3;
		Ranks.push_back(rank("Cadet", "", "Pilot Cadet"));
		Ranks.push_back(rank("Ensign", "Flight Ensign", "Ensign"));
		Ranks.push_back(rank("Captain", "", "Captain"));
		using F = Cutscene::Cutscene_Flags;
		Cutscenes.push_back(cutscene("Opening", "The start", {F::Viewable}));
		Cutscenes.push_back(cutscene("Always", nullptr, {F::Always_viewable}));
		// The four cutscenes cover the visibility cases: viewable, viewable regardless, hidden
		// regardless, and no flag at all. This is also the one row with custom data.
		Cutscenes.push_back(cutscene("Never", "Hidden", {F::Never_viewable}, {{"a", "1"}, {"b", "2"}}));
		Cutscenes.push_back(cutscene("Plain", nullptr, {}));
		Sim_Missions.push_back(mission("Solo", 1));
		Sim_Missions.push_back(mission("Duel", 1));
		Sim_CMissions.push_back(mission("Act1", 1));
		Sim_CMissions.push_back(mission("Act2", 0));

		Player_num = 0;
		Players[0] = player();
		Player = &Players[0];
		// The callsign becomes the first part of the campaign save's file name, "Alpha.trial.csg",
		// which the visibility test looks for in the log.
		strcpy(Player->callsign, "Alpha");
		Pilot.csg_reset_data(false);

		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		// The recorder is already set here, so errors from opening the session are kept too.
		// ASSERT_NE cannot be used in a constructor, as it returns from the function.
		EXPECT_NE(Script_system.GetLuaSession(), nullptr);
	}
	~ScriptTechRoomTest() override
	{
		// The session goes first, while the error list it may still report to is alive. The
		// recorder is then unset, since it points into this object.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		Lua_API_returns_nil_instead_of_invalid_object = false;
		// Must run before the swaps below, while Cutscenes still holds the test's own rows and not
		// the saved ones.
		cutscene_close();
		std::swap(saved_medals_, Medals);
		std::swap(saved_ranks_, Ranks);
		std::swap(saved_cutscenes_, Cutscenes);
		std::swap(saved_sim_, Sim_Missions);
		std::swap(saved_csim_, Sim_CMissions);
		Rank_medal_index = saved_rank_medal_;
		Campaign = saved_campaign_;
		Player = saved_player_;
		Player_num = saved_num_;
		Players[0] = player();
		credits_complete = saved_credits_;
	}

	// A single-player campaign whose save the pilot file can write.
	void make_campaign()
	{
		// The file's base name has to match Campaign.filename below, and the rescan makes the
		// newly written file known.
		folder.write_text("data/missions/trial.vc2", "$Name: Trial\n");
		folder.rescan();
		Campaign = campaign();
		strcpy(Campaign.filename, "trial");
		Campaign.num_missions = 1;
		Campaign.missions.resize(1);
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts messages that contain the text, so a message holding it twice still counts once.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;
	std::vector<std::string> errors;

  private:
	TQX_vector<medal_stuff> saved_medals_;
	TQX_vector<rank_stuff> saved_ranks_;
	TQX_vector<cutscene_info> saved_cutscenes_;
	TQX_vector<sim_mission> saved_sim_;
	TQX_vector<sim_mission> saved_csim_;
	int saved_rank_medal_ = -1;
	campaign saved_campaign_;
	player* saved_player_ = nullptr;
	int saved_num_ = 0;
	TQX_string saved_credits_;
};

// Holds bare pointers, so it suits string literals. Tests that assemble their expressions keep
// them in pairs of std::string instead.
struct expectation {
	const char* expr;
	const char* want;
};

void expect_all(ScriptTechRoomTest& t, std::initializer_list<expectation> cases)
{
	for (const auto& c : cases) {
		EXPECT_EQ(t.str(c.expr), c.want) << c.expr;
	}
}

TEST_F(ScriptTechRoomTest, MedalsAndRanksReadTheirTablesFromOne)
{
	const auto M = [](const std::string& i, const std::string& member) {
		return "ui.Medals.Medals_List[" + i + "]" + member;
	};
	const auto R = [](const std::string& i, const std::string& member) {
		return "ui.Medals.Ranks_List[" + i + "]" + member;
	};
	expect_all(*this, {
	                      {"#ui.Medals.Medals_List", "4"},
	                      {"#ui.Medals.Ranks_List", "3"},
	                  });
	// Positions 0 and one past the end give invalid handles, whose members read as empty text, 0
	// or false. The check after the loop shows that such reads report no error.
	const std::vector<std::pair<std::string, std::string>> cases = {
	    {M("1", ".Name"), "Valor"},
	    {M("1", ".DisplayName"), "Valor"},
	    {M("2", ".DisplayName"), "Bright Star"},
	    {M("2", ".Name"), "Star"},
	    {M("2", ".Bitmap"), "Star_bmp"},
	    {M("1", ".FirstMod"), "0"},
	    {M("2", ".FirstMod"), "1"},
	    {M("1", ".NumMods"), "3"},
	    {M("3", ".KillsNeeded"), "5"},
	    {M("1", ".KillsNeeded"), "0"},
	    {M("4", ":isRank()"), "true"},
	    {M("1", ":isRank()"), "false"},
	    {M("0", ":isValid()"), "false"},
	    {M("5", ":isValid()"), "false"},
	    {M("0", ".Name"), ""},
	    {M("0", ".NumMods"), "0"},
	    {M("0", ":isRank()"), "false"},
	    {R("1", ".Index"), "1"},
	    {R("3", ".Index"), "3"},
	    {R("4", ".Index"), "0"},
	    {R("1", ".AltName"), ""},
	    {R("2", ".AltName"), "Flight Ensign"},
	    {R("1", ".Title"), "Pilot Cadet"},
	    {R("3", ".Bitmap"), "Captain_bmp"},
	    {R("0", ".Name"), ""},
	};
	for (const auto& [expr, want] : cases) {
		EXPECT_EQ(str(expr), want) << expr;
	}
	EXPECT_TRUE(errors.empty());

	// The table shrinks under a kept handle: it turns invalid instead of reading past the end.
	ASSERT_TRUE(run("kept_medal = ui.Medals.Medals_List[4]; kept_rank = ui.Medals.Ranks_List[3]"));
	Medals.resize(2);
	Ranks.resize(1);
	expect_all(*this, {{"kept_medal:isValid()", "false"},
	                   {"kept_medal.Bitmap", ""},
	                   {"kept_rank.Index", "0"},
	                   {"kept_rank.Title", ""}});
}

TEST_F(ScriptTechRoomTest, ReadOnlyMembersReportAssignmentsOnlyOnValidHandles)
{
	// r is left global on purpose, so that the check below can read the same handle again and find
	// its index still 1.
	ASSERT_TRUE(run("local m = ui.Medals.Medals_List[1]; m.Name = 'x'; r = ui.Medals.Ranks_List[1]; r.Index = 9"));
	EXPECT_EQ(reported("This property is read only."), 2);
	expect_all(*this, {{"ui.Medals.Medals_List[1].Name", "Valor"}, {"r.Index", "1"}});
	errors.clear();
	ASSERT_TRUE(run("local m = ui.Medals.Medals_List[9]; m.Name = 'x'"));
	EXPECT_EQ(reported("This property is read only."), 0);
	ASSERT_TRUE(run("local c = ui.TechRoom.Credits; c.ScrollRate = 99; s = ui.TechRoom.SingleMissions[0]; s.Name = 'x'"));
	EXPECT_EQ(reported("This property is read only."), 2);
	EXPECT_EQ(str("s.Name"), "Solo");
}

TEST_F(ScriptTechRoomTest, InvalidListPositionsAreNilUnderTheNilSetting)
{
	// The destructor turns this off again, even when a check fails. With the setting off, the same
	// positions give invalid handles instead of nil.
	Lua_API_returns_nil_instead_of_invalid_object = true;
	expect_all(*this, {{"ui.Medals.Medals_List[0]", "nil"},
	                   {"ui.Medals.Ranks_List[4]", "nil"},
	                   {"ui.Medals.Medals_List[1].Name", "Valor"},
	                   {"ui.TechRoom.Cutscenes['nothing']", "nil"},
	                   {"ui.TechRoom.Cutscenes[1].Name", "Opening"}});
}

TEST_F(ScriptTechRoomTest, MissionListsCountFromZeroAndFollowTheirLists)
{
	const auto S = [](const std::string& i, const std::string& member) {
		return "ui.TechRoom.SingleMissions[" + i + "]" + member;
	};
	const auto C = [](const std::string& i, const std::string& member) {
		return "ui.TechRoom.CampaignMissions[" + i + "]" + member;
	};
	const std::vector<std::pair<std::string, std::string>> cases = {
	    {"#ui.TechRoom.SingleMissions", "2"},
	    {"#ui.TechRoom.CampaignMissions", "2"},
	    {S("0", ".Name"), "Solo"},
	    {S("1", ".Filename"), "Duel.vt2"},
	    {S("0", ".Description"), "About Solo"},
	    {S("0", ".Author"), "Tester"},
	    {S("0", ".isVisible"), "true"},
	    {S("0", ".isCampaignMission"), "false"},
	    {S("2", ":isValid()"), "false"},
	    {S("-1", ":isValid()"), "false"},
	    {C("0", ".Name"), "Act1"},
	    {C("1", ".isVisible"), "false"},
	    {C("1", ".isCampaignMission"), "true"},
	    {C("2", ":isValid()"), "false"},
	};
	for (const auto& [expr, want] : cases) {
		EXPECT_EQ(str(expr), want) << expr;
	}

	// A handle past a list that shrank reads as an empty mission.
	ASSERT_TRUE(run("kept = ui.TechRoom.SingleMissions[1]"));
	// The kept handle still calls itself valid, unlike a medal handle in the same position, so
	// isValid() does not tell a script that the list has shrunk.
	Sim_Missions.resize(1);
	expect_all(*this, {{"kept:isValid()", "true"}, {"kept.Name", ""}, {"kept.isVisible", "false"}});
	EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptTechRoomTest, CutscenesFoundByNameOrNumberAndTheirData)
{
	const auto K = [](const std::string& key, const std::string& member) {
		return "ui.TechRoom.Cutscenes[" + key + "]" + member;
	};
	// Names match without regard to case. A string that matches no name is read as a number from
	// its leading digits, so '3 and more' finds the third row, while 'none at all' finds nothing.
	// Numbers count from one.
	const std::vector<std::pair<std::string, std::string>> cases = {
	    {"#ui.TechRoom.Cutscenes", "4"},
	    {K("'oPeNiNg'", ".Filename"), "Opening.webm"},
	    {K("1", ".Name"), "Opening"},
	    {K("'2'", ".Name"), "Always"},
	    {K("'3 and more'", ".Name"), "Never"},
	    {K("0", ":isValid()"), "false"},
	    {K("5", ":isValid()"), "false"},
	    {K("'none at all'", ":isValid()"), "false"},
	    {K("1", ".Description"), "The start"},
	    {K("2", ".Description"), "nil"},
	    {K("3", ":hasCustomData()"), "true"},
	    {K("1", ":hasCustomData()"), "false"},
	    {K("1", ".isVisible"), "true"},
	    {K("2", ".isVisible"), "true"},
	    {K("3", ".isVisible"), "false"},
	    {K("4", ".isVisible"), "false"},
	    // An invalid handle touches nothing.
	    {K("0", ".Name"), ""},
	    {K("0", ".isVisible"), "false"},
	    {K("0", ":hasCustomData()"), "false"},
	};
	for (const auto& [expr, want] : cases) {
		EXPECT_EQ(str(expr), want) << expr;
	}
	// CustomData is built anew on each read: changing d.a leaves the cutscene's own value at "1".
	ASSERT_TRUE(run("d = ui.TechRoom.Cutscenes[3].CustomData; n = 0; for k, v in pairs(d) do n = n + 1 end; "
	                "d.a = 'changed'"));
	expect_all(*this, {{"n", "2"}, {"d.b", "2"}, {"ui.TechRoom.Cutscenes[3].CustomData.a", "1"},
	                   {"#ui.TechRoom.Cutscenes[1].CustomData", "0"}});
	EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptTechRoomTest, CutsceneVisibilityChangesTheViewableFlagAndSavesEachTime)
{
	make_campaign();
	using F = Cutscene::Cutscene_Flags;
	log.run([this] {
		// The second cutscene has no Viewable flag to lose, so its assignment changes nothing and
		// still saves. That makes three saves for three assignments.
		ASSERT_TRUE(run("local cs = ui.TechRoom.Cutscenes; cs[2].isVisible = false; cs[3].isVisible = true; "
		                "cs[4].isVisible = true"));
	});
	EXPECT_EQ(log.count("CSG => Saving 'Alpha.trial.csg'"), 3);
	EXPECT_FALSE(Cutscenes[1].flags[F::Viewable]);
	EXPECT_TRUE(Cutscenes[2].flags[F::Viewable]);
	// Reading weighs the other flags first: the second row stays visible and the third stays
	// hidden, whatever was just written to Viewable.
	expect_all(*this, {{"ui.TechRoom.Cutscenes[2].isVisible", "true"},
	                   {"ui.TechRoom.Cutscenes[3].isVisible", "false"},
	                   {"ui.TechRoom.Cutscenes[4].isVisible", "true"}});

	// An invalid handle, a value that is no boolean, and nil write nothing and save nothing.
	log.run([this] {
		run("local c = ui.TechRoom.Cutscenes[0]; c.isVisible = true");
		run("local c = ui.TechRoom.Cutscenes[1]; c.isVisible = 5");
		run("local c = ui.TechRoom.Cutscenes[1]; c.isVisible = nil");
	});
	// The capture adds up over both runs, so a count still at 3 means that none of these
	// assignments saved.
	EXPECT_EQ(log.count("CSG => Saving 'Alpha.trial.csg'"), 3);
	EXPECT_TRUE(Cutscenes[0].flags[F::Viewable]);
	EXPECT_EQ(reported("boolean expected"), 2) << ::testing::PrintToString(errors);
}

TEST_F(ScriptTechRoomTest, CreditsSettingsAndStartImage)
{
	const int saved_images = Credits_num_images;
	const int saved_index = Credits_artwork_index;
	const float saved_rate = Credits_scroll_rate;
	Credits_num_images = 3;
	// With -1 the start image is drawn at random on each read, here from 0 to 2. Two hundred reads
	// make it practically certain that more than one value turns up.
	Credits_artwork_index = -1;
	Credits_scroll_rate = 15.0f;
	ASSERT_TRUE(run("seen = {}; ok = true; for i = 1, 200 do local s = ui.TechRoom.Credits.StartIndex; "
	                "ok = ok and s >= 0 and s <= 2; seen[s] = true end; "
	                "distinct = 0; for k in pairs(seen) do distinct = distinct + 1 end"));
	expect_all(*this, {{"ok", "true"}, {"distinct > 1", "true"}, {"ui.TechRoom.Credits.NumImages", "3"},
	                   {"ui.TechRoom.Credits.ScrollRate", "15"}});
	Credits_artwork_index = 2;
	EXPECT_EQ(str("ui.TechRoom.Credits.StartIndex"), "2");
	Credits_num_images = 0;
	EXPECT_EQ(str("ui.TechRoom.Credits.NumImages"), "1");
	// These three settings are not among those the fixture saves, so the test puts them back
	// itself.
	Credits_num_images = saved_images;
	Credits_artwork_index = saved_index;
	Credits_scroll_rate = saved_rate;
}

TEST_F(ScriptTechRoomTest, CreditsTextIsBuiltFromTheTablesAndReplacedOnEachBuild)
{
	const CreditsPosition saved_position = TQX_credits_position;
	const float saved_rate = Credits_scroll_rate;
	// A scroll rate of 0 is raised to 0.01, which the ScrollRate check below relies on.
	folder.write_text("data/tables/credits.tbl", "$Text scroll rate: 0\nFrom the table\n#end\n");
	folder.write_text("data/tables/zz-crd.tbm", "$TQX Credits position: End\nFrom the module\n#end\n");
	folder.rescan();
	credits_complete.clear();
	EXPECT_EQ(str("ui.TechRoom.Credits.Complete"), "");
	log.run([this] { ASSERT_TRUE(run("first = ui.TechRoom.buildCredits(); text = ui.TechRoom.Credits.Complete")); });
	EXPECT_TRUE(log.logged("Building credits for scripting API is complete!"));
	const std::string text = str("text");
	EXPECT_EQ(str("first"), "1");
	// rfind with position 0 asks whether the text starts with these lines: the table's first, then
	// the module's, as its position is End.
	EXPECT_EQ(text.rfind("From the table\nFrom the module\n", 0), 0u) << text;
	EXPECT_NE(text.find("Vantor 2 Engine Team"), std::string::npos) << "the engine's own credits come last";
	EXPECT_TRUE(Credit_text_parts.empty());
	EXPECT_EQ(str("math.abs(ui.TechRoom.Credits.ScrollRate - 0.01) < 1e-6"), "true") << "at least 0.01";
	ASSERT_TRUE(run("ui.TechRoom.buildCredits()"));
	EXPECT_EQ(str("ui.TechRoom.Credits.Complete"), text) << "a second build replaces the text";
	TQX_credits_position = saved_position;
	Credits_scroll_rate = saved_rate;
}

} // namespace
