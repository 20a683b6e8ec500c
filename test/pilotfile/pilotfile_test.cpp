// Pilot files and campaign saves: round trips, damaged and unsafe files refused and kept, saves
// that replace their file only once complete, and seeded mutations of engine-written files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include "bmpman/bitmap_fixture.h"
#include "controlconfig/controlsconfig.h"
#include "hud/hudconfig.h"
#include "sound/sound.h"
#include "mission/missioncampaign.h"
#include "missionui/missionscreencommon.h"
#include "pilotfile/hudprefs.h"
#include "pilotfile/pilotfile.h"
#include "pilotfile/pilotfile_hooks.h"
#include "playerman/player_services.h"
#include "playerman/players.h"
#include "ship/ship.h"
#include "text_mutation.h"
#include "scripting/hook_test_actions.h"

namespace {

namespace fs = std::filesystem;

// Runs the global Pilot object against a temporary game folder. The constructor puts aside the
// ship table, campaign, current player and HUD settings and installs blank ones, and the
// destructor puts them back. Other globals that a load can change, such as the controls, the
// loadout or Players[2], are not covered, so a test that touches them has to restore them itself.
class PilotFileTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	PilotFileTest()
	{
		// The folders have to exist before the rescan for it to take them in.
		fs::create_directories(folder.path("data/players"));
		fs::create_directories(folder.path("data/missions"));
		folder.rescan();
		// Swapping with an empty vector sets the ship table aside without a copy and leaves it
		// empty, so a test without set_ships knows no ship class at all.
		std::swap(saved_ships_, Ship_info);
		saved_campaign_ = Campaign;
		saved_player_ = Player;
		saved_num_ = Player_num;
		// Player_num and Player both name the current pilot and have to agree on slot 0. Slot 1 is
		// kept free as a target for loads, so that a loaded pilot can be compared with the saved
		// one.
		Player_num = 0;
		Players[0] = player();
		Players[1] = player();
		Player = &Players[0];
		strcpy(Player->callsign, "Alpha");
		// Pilot is one object for the program: no test inherits another's invalid save.
		Pilot.csg_reset_data(false);
		saved_hud_ = HUD_config;
		HUD_config = HUD_CONFIG_TYPE();
	}
	~PilotFileTest() override
	{
		std::swap(saved_ships_, Ship_info);
		Campaign = saved_campaign_;
		Player = saved_player_;
		Player_num = saved_num_;
		// Both slots are blanked, not restored, so nothing outside these tests may count on their
		// contents.
		Players[0] = player();
		Players[1] = player();
		HUD_config = saved_hud_;
	}

	std::string players(const std::string& name) const { return folder.path("data/players/" + name); }
	std::string read(const std::string& name) const { return test::TempConfigFolder::read(players(name)); }
	void write(const std::string& name, const std::string& text) const
	{
		test::TempConfigFolder::write(players(name), text);
	}
	template <typename F>
	auto run(F&& call)
	{
		// Everything logged during the call is collected in log, and the result of the call is
		// passed on. Checks with log.logged see the output of all earlier runs in the same test.
		return log.run(std::forward<F>(call));
	}

	static void set_ships(std::initializer_list<const char*> names)
	{
		// The position in the list becomes the class index. Calling this again with another order
		// therefore renumbers the classes, which is how tests imitate a changed ship table.
		Ship_info.clear();
		for (const char* n : names) {
			Ship_info.emplace_back();
			strcpy(Ship_info.back().name, n);
		}
	}

	// A single-player campaign of three missions whose file the save check finds.
	void make_campaign()
	{
		folder.write_text("data/missions/trial.vc2", "$Name: Trial\n");
		folder.rescan();
		Campaign = campaign();
		strcpy(Campaign.filename, "trial");
		// The count and the size of the vector must agree, and valid mission numbers are 0 to 2.
		Campaign.num_missions = 3;
		Campaign.missions.resize(3);
	}

	bmtest::ImageFolder folder;
	bmtest::LogCapture log;

  private:
	TQX_vector<ship_info> saved_ships_;
	campaign saved_campaign_;
	player* saved_player_ = nullptr;
	int saved_num_ = 0;
	HUD_CONFIG_TYPE saved_hud_;
};

TEST_F(PilotFileTest, NewPilotSavesAndLoadsBackEqualAndFiresTheHook)
{
	player& p = Players[0];
	// A callsign no other test loads: Pilot keeps the totals of the pilot it read last.
	strcpy(p.callsign, "Novice");
	p.tips = 0;
	p.save_flags = 3;
	p.auto_advance = 1;
	strcpy(p.image_filename, "face.png");
	strcpy(p.current_campaign, "trial");
	strcpy(p.language, "English");
	sexp_variable v;
	// Only variables marked for the player file belong in it; the 1 is a further type bit stored
	// beside the mark.
	v.type = SEXP_VARIABLE_SAVE_TO_PLAYER_FILE | 1;
	strcpy(v.variable_name, "medals");
	strcpy(v.text, "3");
	p.variables.push_back(v);
	sexp_container c;
	c.container_name = "ledger";
	c.type = ContainerType::MAP | ContainerType::STRING_DATA | ContainerType::SAVE_TO_PLAYER_FILE;
	c.map_data["a"] = "1";
	c.map_data["b"] = "two";
	p.containers.push_back(c);
	p.m_server_options.kill_limit = 40;

	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	EXPECT_TRUE(fs::exists(players("Novice.json")));
	// A save goes to a temporary name first and then takes the place of the real file, so nothing
	// may be left under the temporary name after a success.
	EXPECT_FALSE(fs::exists(players("Novice.json.tmp")));
	EXPECT_NE(read("Novice.json").find("1599229008"), std::string::npos);

	// -1 is no player slot, so it would show that the hook never ran.
	int fired = -1;
	lua.action(*scripting::hooks::OnPlayerLoaded, [&] {
		ASSERT_TRUE(hookvar::has_value("Player"));
		fired = static_cast<int>(hookvar::number_of("Player"));
	});
	// Loading into slot 1 leaves the original in slot 0 untouched, so the comparison below sets
	// what came from the file against what was saved.
	ASSERT_TRUE(run([] { return Pilot.load_player("Novice", &Players[1]); }));
	EXPECT_TRUE(Players[1] == p);
	EXPECT_TRUE(log.logged("PLR => Loading complete!"));
	// The hook receives the slot that was loaded into, not the current player's slot 0.
	EXPECT_EQ(fired, 1);

	// verify reports the language without being given a player to load into.
	int rank = -1;
	char language[33] = {};
	EXPECT_TRUE(run([&] { return Pilot.verify("Novice.json", &rank, language); }));
	EXPECT_STREQ(language, "English");
}

// Each file must fail to load and to verify, and stay on disk as it was.
TEST_F(PilotFileTest, DamagedPilotFilesAreReportedAndKept)
{
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	const std::string good = read("Alpha.json");
	// Each case damages a good file in one place, so a failure can be traced to that damage. The
	// lengths given to replace must match the searched text exactly: "auto_advance": 0 is 17
	// characters long with its quotes. The renamed section leaves the file with an unknown key and
	// no flags at all.
	const struct {
		const char* what;
		std::string text;
	} cases[] = {
		{"truncated", good.substr(0, good.size() / 2)},
		{"wrong signature", std::string(good).replace(good.find("1599229008"), 10, "1234")},
		{"wrong type", std::string(good).replace(good.find("\"auto_advance\": 0"), 17, "\"auto_advance\": \"x\"")},
		{"unknown section", std::string(good).replace(good.find("\"flags\": {"), 10, "\"bogus\": {")},
		{"not an object", "[1, 2]"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		write("Alpha.json", c.text);
		EXPECT_FALSE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
		EXPECT_FALSE(run([] { return Pilot.verify("Alpha.json"); }));
		// A refused file may still be of use to the player, so neither call may rewrite or delete
		// it.
		EXPECT_EQ(read("Alpha.json"), c.text);
	}
	// Covers all the cases together, as the log keeps growing through the loop.
	EXPECT_FALSE(log.logged("PLR => Loading complete!"));
}

TEST_F(PilotFileTest, CallsignsThatLeaveThePlayersFolderAreRefused)
{
	// Covers a step to the parent folder, both kinds of path separator, the bare parent name and
	// an empty name. Saving takes the callsign from the player and loading takes it as an
	// argument, so both ways in are tried.
	for (const char* name : {"../Alpha", "a/b", "..", "a\\b", ""}) {
		SCOPED_TRACE(name);
		strcpy(Players[0].callsign, name);
		EXPECT_FALSE(run([] { return Pilot.save_player(); }));
		EXPECT_FALSE(run([&] { return Pilot.load_player(name, &Players[1]); }));
	}
	// The extension is added before the name is checked, so the message shows the full file name.
	EXPECT_TRUE(log.logged("PLR => Invalid filename '../Alpha.json'!"));
	// Seen from data/players, "../Alpha" would have ended up here.
	EXPECT_FALSE(fs::exists(folder.path("data/Alpha.json")));
}

TEST_F(PilotFileTest, FailedSaveLeavesTheOldFileWhole)
{
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	// Kept as bytes, because a save that truncated the file before failing would still leave a
	// file behind.
	const std::string before = read("Alpha.json");
	// A folder where the temporary file would go: the write cannot start.
	fs::create_directories(players("Alpha.json.tmp"));
	// Without a change the old and new files would have the same setting, and an overwrite could
	// go unnoticed.
	Players[0].auto_advance = 1;
	EXPECT_FALSE(run([] { return Pilot.save_player(); }));
	EXPECT_EQ(read("Alpha.json"), before);

	make_campaign();
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	const std::string save = read("Alpha.trial.csg");
	fs::create_directories(players("Alpha.trial.csg.tmp"));
	// The same for the campaign save: 2 is a valid mission here, so the blocked temporary file is
	// the only reason for the save to fail.
	Campaign.next_mission = 2;
	EXPECT_FALSE(run([] { return Pilot.save_savefile(); }));
	EXPECT_EQ(read("Alpha.trial.csg"), save);
}

TEST_F(PilotFileTest, CampaignSaveKeepsProgressAndKillsByClassName)
{
	set_ships({"Hawk", "Kestrel", "Osprey"});
	make_campaign();
	Campaign.next_mission = 2;
	Campaign.prev_mission = 1;
	Campaign.num_missions_completed = 2;
	// Indices into the table above: Hawk and Osprey.
	Campaign.ships_allowed = {0, 2};
	// Two missions are marked as completed, matching num_missions_completed; the third stays
	// untouched.
	for (int slot : {0, 1}) {
		cmission& cm = Campaign.missions[static_cast<size_t>(slot)];
		cm.completed = 1;
		mgoal g;
		strcpy(g.name, "Clear");
		g.status = 1;
		cm.goals.assign(3, g);
		// One count for each class in table order. The second mission gets 2 for Hawk, 10 for
		// Kestrel and 100 for Osprey.
		cm.stats.kills = {slot + 1, 10, 100};
		cm.stats.score = 50 + slot;
	}
	Players[0].stats.kills = {1, 2, 3};
	Players[0].stats.score = 777;
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));

	// The ship table reordered: every count follows its class's name.
	set_ships({"Osprey", "Hawk", "Kestrel"});
	// The goals are dropped from memory, so the three found after the load can only come from the
	// file.
	Campaign.missions[0].goals.clear();
	ASSERT_TRUE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	EXPECT_TRUE(log.logged("CSG => Loading complete!"));
	EXPECT_EQ(Campaign.next_mission, 2);
	EXPECT_EQ(Campaign.num_missions_completed, 2);
	// Hawk moved from 0 to 1 and Osprey from 2 to 0. Indices taken over unchanged would have given
	// {0, 2}.
	EXPECT_EQ(Campaign.ships_allowed, (TQX_set<int>{0, 1}));
	EXPECT_EQ(Campaign.missions[0].goals.size(), 3u);
	EXPECT_EQ(Campaign.missions[1].stats.score, 51);
	// The new order is Osprey, Hawk, Kestrel, so 2, 10, 100 turns into 100, 2, 10.
	EXPECT_EQ(Campaign.missions[1].stats.kills, (TQX_vector<int>{100, 2, 10}));
	// The pilot's own totals are remapped in the same way: 1, 2, 3 becomes 3, 1, 2.
	EXPECT_EQ(Players[0].stats.kills, (TQX_vector<int>{3, 1, 2}));
	EXPECT_EQ(Players[0].stats.score, 777);
}

TEST_F(PilotFileTest, CampaignSaveThatDoesNotFitIsKeptAndNeverOverwritten)
{
	make_campaign();
	Campaign.next_mission = 3; // equal to the mission count
	// Writing does not check the mission number, so the save succeeds; the range is enforced on
	// loading.
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	const std::string bad = read("Alpha.trial.csg");
	EXPECT_FALSE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	// The mark stays on the Pilot object after the failed load. The save below relies on it: what
	// is in memory now is not the player's progress and must not replace the file.
	EXPECT_TRUE(Pilot.is_invalid());
	EXPECT_TRUE(log.logged("CSG => ERROR: Invalid data for CSG!"));
	EXPECT_FALSE(run([] { return Pilot.save_savefile(); }));
	EXPECT_TRUE(log.logged("CSG => Skipping save of 'Alpha.trial.csg' due to invalid data check!"));
	EXPECT_EQ(read("Alpha.trial.csg"), bad);
	// Until the player resets the progress.
	run([] { Pilot.clear_savefile(false); });
	// Resetting the progress is what lifts the block, and the next save goes through again.
	EXPECT_FALSE(Pilot.is_invalid());
	EXPECT_TRUE(run([] { return Pilot.save_savefile(); }));
}

TEST_F(PilotFileTest, TruncatedCampaignSaveFailsAndIsKept)
{
	make_campaign();
	Campaign.missions[0].completed = 1;
	Campaign.num_missions_completed = 1;
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	const std::string whole = read("Alpha.trial.csg");
	// Dropping the last 7 bytes leaves the start of the file intact, so the reader gets well into
	// it before it runs out of data.
	const std::string cut = whole.substr(0, whole.size() - 7);
	write("Alpha.trial.csg", cut);
	EXPECT_FALSE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	EXPECT_TRUE(Pilot.is_invalid());
	// A half-read campaign in memory must not be written over a file that might still be repaired.
	EXPECT_FALSE(run([] { return Pilot.save_savefile(); }));
	EXPECT_EQ(read("Alpha.trial.csg"), cut);
}

// No mission completed gives an empty Missions section; a completed count that disagrees must
// not make the reader take the sections after it as mission records.
TEST_F(PilotFileTest, EmptyMissionsSectionNeverSwallowsLaterSections)
{
	make_campaign();
	// The count claims two while no mission has its completed mark, so the section is written
	// without records. A reader that trusted the count would look for two records there.
	Campaign.num_missions_completed = 2;
	Campaign.next_mission = 1;
	Players[0].stats.score = 321;
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	// Cleared in memory, so 321 can only come from the file, and only if the score was not eaten
	// as a mission record.
	Players[0].stats.score = 0;
	ASSERT_TRUE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	EXPECT_EQ(Players[0].stats.score, 321);
	EXPECT_EQ(Campaign.missions[0].completed, 0);
}

// Older files lack fields the current version writes; every version loads, marked by how it
// compares with the current one.
TEST_F(PilotFileTest, EveryVersionLoadsMarkedByHowItCompares)
{
	// An unlikely language, so the check can tell a value read from the file from a default.
	strcpy(Players[0].language, "Klingon");
	Players[0].player_was_multi = 1;
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	const std::string good = read("Alpha.json");
	// Cuts one member out of the JSON text together with one comma, so that the rest still parses.
	// The value ends at the next comma or closing brace, so this works only for plain values that
	// contain neither. The text is passed by value, and the original stays whole for the next
	// case.
	auto without = [](std::string text, const std::string& member) {
		size_t at = text.find("\"" + member + "\"");
		const size_t end = text.find_first_of(",}", at);
		if (text[end] == ',') {
			return text.erase(at, end + 1 - at);
		}
		// The last member: its comma stands before it.
		at = text.rfind(',', at);
		// From {"a": 1, "b": 2} without "b" this leaves {"a": 1}; the closing brace is kept.
		return text.erase(at, end - at);
	};
	auto with_version = [](std::string text, int v) {
		// Swaps the whole 12-character member, so the search fails loudly if the file is no longer
		// written as version 4.
		return text.replace(text.find("\"version\": 4"), 12, "\"version\": " + std::to_string(v));
	};
	// Version 0 lacks both was_multi and language, version 1 lacks only the language, 4 is the
	// current one and 7 is newer than the reader. A missing field must end up at its default, an
	// older file gets the PRE_CURRENT mark and a newer one the IS_LOWER mark.
	const struct {
		int version;
		std::string text;
		int was_multi;
		bool own_language;
		int flag;
	} cases[] = {
		{0, with_version(without(without(good, "was_multi"), "language"), 0), 0, false, PLAYER_FLAGS_PLR_VER_PRE_CURRENT},
		{1, with_version(without(good, "language"), 1), 1, false, PLAYER_FLAGS_PLR_VER_PRE_CURRENT},
		{4, good, 1, true, 0},
		{7, with_version(good, 7), 1, true, PLAYER_FLAGS_PLR_VER_IS_LOWER},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.version);
		write("Alpha.json", c.text);
		// A blank slot for each case, or a language left from the case before could pass for one
		// that was read.
		Players[1] = player();
		ASSERT_TRUE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
		EXPECT_EQ(Players[1].player_was_multi, c.was_multi);
		EXPECT_EQ(strcmp(Players[1].language, "Klingon") == 0, c.own_language);
		EXPECT_EQ(Players[1].flags & (PLAYER_FLAGS_PLR_VER_PRE_CURRENT | PLAYER_FLAGS_PLR_VER_IS_LOWER), c.flag);
		// This notice is kept in save_flags and not in flags; only files from before version 4
		// should raise it.
		EXPECT_EQ((Players[1].save_flags & PLAYER_FLAGS_PLR_VER_CONTROLS_NOTICE) != 0, c.version < 4);
	}
}

// Before version 4 the bindings themselves are stored; read into the controls, they become a
// preset named after the pilot when no preset holds them.
TEST_F(PilotFileTest, OldControlLayoutBecomesThePilotsOwnPreset)
{
	control_config_common_init_bindings();
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	std::string text = read("Alpha.json");
	// Only the version number changes here. It makes the reader take the controls section as the
	// bindings themselves.
	text.replace(text.find("\"version\": 4"), 12, "\"version\": 3");
	// Starts looking behind "controls", so the first control's key is changed and not some earlier
	// member of that name.
	const size_t key = text.find("\"key\": ", text.find("\"controls\": ["));
	// Replaces the number up to its comma. With key 77 the layout differs from the default
	// bindings, so no existing preset matches and a new one has to be made.
	text.replace(key, text.find(',', key) - key, "\"key\": 77");
	write("Alpha.json", text);
	ASSERT_TRUE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
	EXPECT_EQ(Control_config[0].get_btn(CID_KEYBOARD), 77);
	// A new preset is appended, so it stands last.
	EXPECT_EQ(Control_config_presets.back().name, "Alpha");
	EXPECT_EQ(Control_config_presets.back().get_type(), Preset_t::pst);
	// The load has changed the global controls, which the fixture does not restore.
	control_config_common_init_bindings();
}

TEST_F(PilotFileTest, KnownSectionsWithoutAReaderAreSkippedAndVerifyStopsEarly)
{
	// A damaged section after flags and info: verify never reaches it, a load does.
	write("Alpha.json", R"({"signature": 1599229008, "version": 4, "sections": {
		"flags": {"tips": 1, "save_flags": 0, "readyroom_listing_mode": 0, "auto_advance": 0, "multi_rank": 2,
		          "was_multi": 0, "language": "English"},
		"info": {"image_filename": "", "squad_name": "", "squad_filename": "", "current_campaign": ""},
		"techroom": {},
		"hud": {"show_flags": "x"}}})");
	int rank = -1;
	EXPECT_TRUE(run([&] { return Pilot.verify("Alpha.json", &rank); }));
	EXPECT_EQ(rank, 2);
	// The techroom section is number 8, a known name that the pilot reader does not handle. No
	// message about it means that verify had stopped before reaching it.
	EXPECT_FALSE(log.logged("PLR => Skipping unknown section 0x0008!"));
	// The load passes over techroom with a message and then fails in "hud", where show_flags is a
	// string.
	EXPECT_FALSE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
	EXPECT_TRUE(log.logged("PLR => Skipping unknown section 0x0008!"));
}

// Both the flags and the single-player totals give a rank; the totals' rank wins whichever
// section the file lists first.
TEST_F(PilotFileTest, SinglePlayerRankComesFromItsTotalsWhateverTheOrder)
{
	write("Alpha.json", R"({"signature": 1599229008, "version": 4, "sections": {
		"scoring": {"score": 10, "rank": 2, "assists": 0, "kill_count": 0, "kill_count_ok": 0, "bonehead_kills": 0,
		            "p_shots_fired": 0, "p_shots_hit": 0, "p_bonehead_hits": 0, "s_shots_fired": 0, "s_shots_hit": 0,
		            "s_bonehead_hits": 0, "flight_time": 0, "missions_flown": 0, "last_flown": 0, "last_backup": 0,
		            "kills": [{"name": "Gone", "val": 4}], "medals": []},
		"flags": {"tips": 1, "save_flags": 0, "readyroom_listing_mode": 0, "auto_advance": 0, "multi_rank": 5,
		          "was_multi": 0, "language": "English"}}})");
	ASSERT_TRUE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
	// The flags come second in this file with a rank of 5, and reading them must not replace the 2
	// from the totals.
	EXPECT_EQ(Players[1].stats.rank, 2);
	EXPECT_EQ(Players[1].stats.score, 10);
	// Kills of a class the tables lack are kept in the totals and saved again.
	ASSERT_TRUE(run([] { return Pilot.save_player(&Players[1]); }));
	// The ship table is empty in this test, so "Gone" has no class index and could not survive in
	// the player's own kill list. It has to be carried by name.
	EXPECT_NE(read("Alpha.json").find("\"Gone\""), std::string::npos);
	// Another pilot saved next never takes Alpha's totals.
	strcpy(Players[2].callsign, "Bravo");
	// The totals live in the shared Pilot object and belong to the pilot read last. Saving another
	// callsign must not write them into that pilot's file.
	ASSERT_TRUE(run([] { return Pilot.save_player(&Players[2]); }));
	EXPECT_EQ(read("Bravo.json").find("\"Gone\""), std::string::npos);
	EXPECT_EQ(read("Bravo.json").find("\"score\": 10"), std::string::npos);
	// The fixture clears only slots 0 and 1.
	Players[2] = player();
}

TEST_F(PilotFileTest, OutOfRangeSettingsAreClampedWithOneWarning)
{
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	std::string text = read("Alpha.json");
	const size_t at = text.find("\"master_sound_volume\": ");
	// Above the allowed maximum of 1.0, yet still valid JSON of the right type, so the load has to
	// go on and correct it.
	text.replace(at, text.find(',', at) - at, "\"master_sound_volume\": 1.5");
	write("Alpha.json", text);
	ASSERT_TRUE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
	EXPECT_FLOAT_EQ(Master_sound_volume, 1.0f);
	const auto warned = std::count_if(log.warnings.begin(), log.warnings.end(), [](const std::string& w) {
		return w.find("Effects Volume: too high (1.500000). Will reset to maximum (1.000000)") != std::string::npos;
	});
	// Exactly one warning: the value is checked once, and a repeat would mean that it was clamped
	// in two places.
	EXPECT_EQ(warned, 1);

	// A campaign save can hold any bit pattern; a NaN volume must not reach the sound code.
	float volume = std::nanf("");
	// Comparisons with NaN are false, so plain tests for too low and too high would both let it
	// pass. It has to end at the minimum.
	Pilot.clamp_value_with_warn(&volume, 0.0f, 1.0f, "Voice Volume");
	EXPECT_EQ(volume, 0.0f);
}

// The preferences file covers every gauge id, custom ones too, and wins over the pilot file.
TEST_F(PilotFileTest, HudPreferencesOverrideThePilotFile)
{
	HUD_config.set_gauge_visibility("Custom gauge", true);
	color c;
	gr_init_alphacolor(&c, 10, 20, 30, 40);
	HUD_config.set_gauge_color("Custom gauge", c);
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	const std::string prefs = test::TempConfigFolder::read(folder.path("data/Alpha.hdp"));
	// rfind with position 0 matches only at the very start of the file.
	EXPECT_EQ(prefs.rfind("+Version: 1\n\n", 0), 0u);
	EXPECT_NE(prefs.find("+Gauge: Custom gauge\n+Visible: 1\n+Popup: 0\n+Color: 10 20 30 40\n"), std::string::npos);

	// Blank settings make sure that what is found after the load comes from the files and not from
	// memory.
	HUD_config = HUD_CONFIG_TYPE();
	// Contradicts the pilot file on every point: hidden instead of visible, popup on, another
	// colour. Whichever file wins is therefore plain to see.
	folder.write_text("data/Alpha.hdp", "+Gauge: Custom gauge\n+Visible: 0\n+Popup: 1\n+Color: 1 2 3 260\n");
	folder.rescan();
	ASSERT_TRUE(run([] { return Pilot.load_player("Alpha", &Players[1]); }));
	EXPECT_FALSE(HUD_config.is_gauge_visible("Custom gauge"));
	EXPECT_TRUE(HUD_config.is_gauge_popup("Custom gauge"));
	// A colour channel is one byte, so 260 wraps to 260 - 256 = 4.
	EXPECT_EQ(HUD_config.get_gauge_color("Custom gauge").alpha, 4);
}

TEST_F(PilotFileTest, CampaignSaveSkipsUnknownSectionsAndGivesItsRank)
{
	make_campaign();
	Players[0].stats.rank = 3;
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	std::string bytes = read("Alpha.trial.csg");
	// Sections 5 and 23 before the rest, each with two bytes of body.
	const std::string unknown("\x05\x00\x02\x00\x00\x00xy\x17\x00\x02\x00\x00\x00xy", 16);
	// Offset 5 lies just behind the four signature bytes and the version byte. Each inserted
	// record has a two-byte number, a four-byte length and two bytes of body, 16 bytes for both;
	// their length was given explicitly because the text contains zeros. The reader can step over
	// a section it does not know only by that length.
	bytes.insert(5, unknown);
	write("Alpha.trial.csg", bytes);
	ASSERT_TRUE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	EXPECT_TRUE(log.logged("CSG => Skipping unknown section 0x0005!"));
	EXPECT_TRUE(log.logged("CSG => Skipping unknown section 0x0017!"));
	EXPECT_EQ(Players[0].stats.rank, 3);

	// The rank peek reads the file named here and takes no name of its own, so the member has to
	// be set first.
	Pilot.filename = "Alpha.trial.csg";
	int rank = -1;
	EXPECT_TRUE(run([&] { return Pilot.get_csg_rank(&rank); }));
	EXPECT_EQ(rank, 3);
}

// The version byte decides what the reader expects: before 5 the flags hold no rank (the rank
// peek gives a fresh record's), before 4 the red-alert variables are a copy of the persistent ones.
TEST_F(PilotFileTest, OlderCampaignSavesReadByTheirVersion)
{
	// No presets: the controls section is a single zero byte, which the older readers' binding
	// list cannot mistake for a count.
	const auto saved_presets = Control_config_presets;
	// The fixture does not restore presets or controls, so both are put back at the end of the
	// test.
	const auto saved_controls = Control_config;
	Control_config_presets.clear();
	Control_config.clear();
	make_campaign();
	Players[0].stats.rank = 4;
	sexp_variable v;
	v.type = 1;
	strcpy(v.variable_name, "carried");
	strcpy(v.text, "7");
	// This variable must survive the round trip, and for version 3 it must also turn up as a
	// red-alert variable. The one pushed after it must not.
	Campaign.persistent_variables.push_back(v);
	v.type = SEXP_VARIABLE_SAVE_TO_PLAYER_FILE | 1; // lives in the pilot file: dropped here
	Campaign.persistent_variables.push_back(v);
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	const std::string current = read("Alpha.trial.csg");
	// Fails here if the current version moves on, as the table below would then no longer start
	// with the current one.
	ASSERT_EQ(current[4], '\x08');
	// Versions 8 and 5 give the peek its rank of 4, while 4 and 3 give 0. Only version 3 is old
	// enough to have its one persistent variable copied into the red-alert list.
	const struct {
		char version;
		int rank;
		size_t red_alert;
	} cases[] = {{'\x08', 4, 0}, {'\x05', 4, 0}, {'\x04', 0, 0}, {'\x03', 0, 1}};
	for (const auto& c : cases) {
		SCOPED_TRACE(static_cast<int>(c.version));
		std::string bytes = current;
		// Nothing but the version byte differs between the cases, so each change in the result
		// comes from how the reader interprets it.
		bytes[4] = c.version;
		write("Alpha.trial.csg", bytes);
		ASSERT_TRUE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
		EXPECT_EQ(Players[0].stats.rank, 4) << "the campaign totals hold it too";
		// Two variables were added and one comes back, since the other belongs to the pilot file.
		ASSERT_EQ(Campaign.persistent_variables.size(), 1u);
		EXPECT_EQ(Campaign.red_alert_variables.size(), c.red_alert);
		Pilot.filename = "Alpha.trial.csg";
		int rank = -1;
		EXPECT_TRUE(run([&] { return Pilot.get_csg_rank(&rank); }));
		EXPECT_EQ(rank, c.rank);
	}
	Control_config_presets = saved_presets;
	Control_config = saved_controls;
}

// Passing means only that the program survives: a mutated file may load or be refused, so the
// results of the calls are ignored.
TEST_F(PilotFileTest, MutatedFilesNeverCrashTheReaders)
{
	set_ships({"Hawk", "Kestrel"});
	make_campaign();
	Campaign.missions[1].completed = 1;
	Campaign.num_missions_completed = 1;
	Players[0].stats.kills = {4, 5};
	color c;
	gr_init_alphacolor(&c, 1, 2, 3, 4);
	HUD_config.set_gauge_color("Custom gauge", c);
	HUD_config.set_gauge_popup("Custom gauge", true);
	// The starting files are written by the engine itself and filled with kills, a completed
	// mission and a custom gauge, so that mutations reach those readers as well.
	ASSERT_TRUE(run([] { return Pilot.save_player(); }));
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));
	const std::string json = read("Alpha.json");
	const std::string csg = read("Alpha.trial.csg");
	const std::string hdp_path = folder.path("data/Alpha.hdp");
	const std::string hdp = test::TempConfigFolder::read(hdp_path);
	ASSERT_NE(hdp.find("+Gauge: "), std::string::npos);
	// Fragments in the syntax of this format, with out-of-range numbers among them, so that many
	// mutants get past the first characters.
	static const char* const json_pieces[] = {"{", "}", "[", "]", "\"", ",", ":", "-1", "99999999999", "\"x\"", "1.5"};
	static const char* const csg_pieces[] = {"\xff\xff\xff\x7f", "\x13\x00", "\x00\x00\x00\x00", "\x80", "CSG_"};
	static const char* const hdp_pieces[] = {"+Gauge:", "+Visible:", "+Popup:", "+Color:", "\n", " -1", " x", "+Version: 9"};
	// The fixed seed gives the same random sequence on every run, so a crash can be reproduced.
	std::mt19937 rng(1234);
	for (int i = 0; i < 150; ++i) {
		// Each round mutates the intact text and not the previous mutant, so the damage does not
		// pile up until nothing but noise is left.
		write("Alpha.json", test::mutate_text(json, rng, json_pieces));
		run([] { return Pilot.load_player("Alpha", &Players[1]); });
		run([] { return Pilot.verify("Alpha.json"); });
		write("Alpha.trial.csg", test::mutate_text(csg, rng, csg_pieces));
		run([] { return Pilot.load_savefile(&Players[1], "trial"); });
		test::TempConfigFolder::write(hdp_path, test::mutate_text(hdp, rng, hdp_pieces));
		run([] { hud_config_load_player_prefs("Alpha"); });
	}
}

} // namespace

namespace {

TEST_F(PilotFileTest, CampaignSaveKeepsTheCommittedLoadoutByClassName)
{
	set_ships({"Hawk", "Kestrel", "Osprey"});
	make_campaign();
	// The loadout is a global outside the fixture's care, so the test saves it and puts it back
	// itself.
	const loadout_data saved_loadout = Player_loadout;
	Player_loadout = loadout_data();
	strcpy(Player_loadout.filename, "trial-01.vt2");
	strcpy(Player_loadout.last_modified, "12/29/26 at 06:00:00");
	// Maps class index to count: two Hawks, and Osprey present with a count of zero.
	Player_loadout.ship_pool = {{0, 2}, {2, 0}};
	Player_loadout.unit_data[0].ship_class = 2;
	Player_loadout.unit_data[0].wep[1] = -1;
	Player_loadout.unit_data[0].wep_count[1] = 0;
	Player_loadout.unit_data[3].ship_class = 1;
	ASSERT_TRUE(run([] { return Pilot.save_savefile(); }));

	set_ships({"Osprey", "Hawk", "Kestrel"});
	// Blanked so that everything checked below must come from the file.
	Player_loadout = loadout_data();
	ASSERT_TRUE(run([] { return Pilot.load_savefile(&Players[0], "trial"); }));
	EXPECT_STREQ(Player_loadout.filename, "trial-01.vt2");
	EXPECT_STREQ(Player_loadout.last_modified, "12/29/26 at 06:00:00");
	// Hawk is now class 1 and Osprey class 0. The Osprey entry must survive even though its count
	// is zero.
	EXPECT_EQ(Player_loadout.ship_pool, (loadout_pool{{1, 2}, {0, 0}})) << "counts follow their class's name";
	EXPECT_EQ(Player_loadout.unit_data[0].ship_class, 0);
	EXPECT_EQ(Player_loadout.unit_data[3].ship_class, 2);
	// A slot that was never filled keeps -1, which stands for no ship and must not be looked up as
	// a class.
	EXPECT_EQ(Player_loadout.unit_data[1].ship_class, -1);
	Player_loadout = saved_loadout;
}

} // namespace
