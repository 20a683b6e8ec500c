// Loading missions by name: the log of a load, the recent list, versions and broken files.

#include "mission_fixture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace missiontest {
namespace {

using MissionLoadTest = MissionTest;

// The load reads a mission whose one changed object has the player-start flag, which is what makes
// Alpha 1 the Player_ship checked at the end.
TEST_F(MissionLoadTest, LoadLogsItsStepsAndPutsTheNameFirstInTheRecentList)
{
	// An older name has to be in the list first, so that the load can be seen to push it from slot
	// 0 to slot 1.
	ml_update_recent_missions("old.vt2");
	ASSERT_TRUE(load("m.vt2", mission_text(object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}})))));
	EXPECT_TRUE(log_contains("MISSION LOAD: 'm.vt2'\n"));
	// This log text depends on the ".vt2" in the name given to load.
	EXPECT_TRUE(log_contains("Hmmm... Extension passed to mission_load...\n"));
	EXPECT_TRUE(log_contains("Mission Test Mission loaded.\n"));
	ASSERT_EQ(Num_recent_missions, 2);
	EXPECT_STREQ(Recent_missions[0], "m.vt2");
	EXPECT_STREQ(Recent_missions[1], "old.vt2");
	EXPECT_STREQ(The_mission.name.c_str(), "Test Mission");
	ASSERT_NE(live("Alpha 1"), nullptr);
	EXPECT_EQ(Player_ship, live("Alpha 1"));
	EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(MissionLoadTest, RecentListKeepsTenWithoutDuplicatesAndDropsFolders)
{
	// Eleven names go into a list of ten: m10.vt2 ends in slot 0, m1.vt2 in slot 9, and m0.vt2,
	// the oldest, falls off the end.
	for (int i = 0; i < 11; ++i) {
		ml_update_recent_missions(("m" + std::to_string(i) + ".vt2").c_str());
	}
	EXPECT_EQ(Num_recent_missions, 10);
	EXPECT_STREQ(Recent_missions[0], "m10.vt2");
	EXPECT_STREQ(Recent_missions[9], "m1.vt2");
	// The folder is cut off before the name is stored, and the new spelling with its capital M is
	// the one kept. m10.vt2 moves down to slot 1.
	ml_update_recent_missions("missions/M5.vt2");
	EXPECT_EQ(Num_recent_missions, 10);
	EXPECT_STREQ(Recent_missions[0], "M5.vt2");
	EXPECT_STREQ(Recent_missions[1], "m10.vt2");
}

TEST_F(MissionLoadTest, VersionAboveTheEngineFailsTheLoadAndStaysInTheHeader)
{
	const struct {
		const char* version;
		bool loads;
		const char* shown;
	} cases[] = {
		{"26.2.4", true, ""},
		{"26.2.5", false, "Mission requires version 26.2.5"},
		{"26.3", false, "Mission requires version 26.3.0"},
	};
	const std::string alpha = object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}}));
	for (const auto& c : cases) {
		SCOPED_TRACE(c.version);
		EXPECT_EQ(load("v.vt2", mission_text(alpha, "", c.version)), c.loads);
		// The loading case has an empty text, on which substr(25) would throw, so it must stay out
		// of this branch.
		if (!c.loads) {
			EXPECT_TRUE(log_contains(c.shown));
			mission header;
			// The header is asked for without an extension. The call fails, yet it still fills in
			// the required version, so a caller can tell the player which one is needed.
			EXPECT_EQ(get_mission_info("v", &header), -1);
			// "Mission requires version " is 25 characters long, so the rest is the bare version.
			// A version written "26.3" comes back as "26.3.0".
			EXPECT_EQ(gameversion::format_version(header.required_vno_version), std::string(c.shown).substr(25));
		}
	}
}

TEST_F(MissionLoadTest, BrokenOrMissingFilesFailWithoutEndingTheGame)
{
	EXPECT_FALSE(load("gone.vt2", "")) << "an empty file";
	EXPECT_FALSE(mission_load("nowhere.vt2"));
	EXPECT_TRUE(warnings.empty());

	// A required section missing is a parse error that names the file and line.
	std::string text = mission_text(object_text({}));
	// The count of 7 takes the six characters of the heading and the one after it.
	text.erase(text.find("#Goals"), 7);
	EXPECT_FALSE(load("broken.vt2", text));
	EXPECT_TRUE(log_contains("MISSIONS: Unable to parse 'broken.vt2'!"));
	EXPECT_GE(warnings_containing("broken.vt2(line"), 1);
	EXPECT_EQ(Cmdline_noparseerrors, 0) << "tables read later are strict again";
}

TEST_F(MissionLoadTest, IgnoredMissionsAreNeverRead)
{
	// The entry is lower case and has no extension, and still matches SkipMe.vt2.
	Ignored_missions.push_back("skipme");
	put("SkipMe.vt2", mission_text(object_text({})));
	test::ScopedPlayerMode player;
	EXPECT_FALSE(mission_load("SkipMe.vt2"));
	EXPECT_TRUE(log_contains("MISSION LOAD: Tried to load an ignored mission!  Aborting...\n"));
	// A refused mission does not enter the recent list.
	EXPECT_EQ(Num_recent_missions, 0);
	Ignored_missions.clear();
}

TEST_F(MissionLoadTest, HeaderReaderFixesTheExtension)
{
	put("hdr.vt2", mission_text(object_text({})));
	for (const char* asked : {"hdr", "hdr.txt", "hdr.vt2"}) {
		mission header;
		EXPECT_EQ(get_mission_info(asked, &header), 0) << asked;
		EXPECT_EQ(header.name, "Test Mission");
		EXPECT_EQ(header.game_type, MISSION_TYPE_SINGLE);
	}
	mission header;
	// With both extra arguments true the extension is no longer corrected, so the same hdr.txt
	// that was found above now fails.
	EXPECT_EQ(get_mission_info("hdr.txt", &header, true, true), -1);
	char name[NAME_LENGTH] = {};
	EXPECT_EQ(mission_parse_is_multi("hdr.vt2", name), 0);
	EXPECT_STREQ(name, "Test Mission");
}

// A header without "$AI Profile:" keeps the game's default profile rather than an empty one, whose
// zero attacker limits keep every fighter from choosing a target.
TEST_F(MissionLoadTest, HeaderWithoutOrWithAnUnknownProfileKeepsTheDefault)
{
	auto profile = [](const char* name, int attackers) {
		ai_profile_t p;
		std::strcpy(p.profile_name, name);
		std::fill(std::begin(p.max_attackers), std::end(p.max_attackers), attackers);
		return p;
	};
	// The two profiles differ in their attacker limits, 2 and 5, so the number alone tells which
	// one the mission got. The default is index 1, which keeps it distinct from simply taking the
	// first profile.
	Ai_profiles = {profile("Gentle", 2), profile("Standard", 5)};
	Default_ai_profile = 1;
	struct Case {
		const char* key;
		const char* profile;
		int warnings;
	} const cases[] = {
	    {"", "Standard", 0},
	    {"$AI Profile: Gentle\n", "Gentle", 0},
	    {"$AI Profile: Nobody\n", "Standard", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.key);
		warnings.clear();
		std::string text = mission_text(object_text(object_entry()));
		// The key goes in just ahead of the briefing section, so it is read with what precedes
		// that section. An empty key leaves the text unchanged.
		text.insert(text.find("#Briefing"), c.key);
		ASSERT_TRUE(load("m.vt2", text));
		EXPECT_STREQ(The_mission.ai_profile()->profile_name, c.profile);
		EXPECT_EQ(The_mission.ai_profile()->max_attackers[0], c.profile[0] == 'S' ? 5 : 2);
		EXPECT_EQ(warnings_containing("Unknown AI profile Nobody!"), c.warnings);
	}
	// These are globals, so the test profiles are removed here lest later tests find them.
	Ai_profiles.clear();
	Default_ai_profile = 0;
	The_mission.profile = ai_profile_t();
}

} // namespace
} // namespace missiontest
