// The AI profile tables and the AI class table over a temporary game folder.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/ai.h"
#include "iff_defs/shell_table_fixture.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "cmdline/cmdline.h"
#include "vantor2/vantor2.h"

namespace {

using PF = AI::Profile_Flags;

// Log lines are recorded only outside the test runner's reporting mode.
class ScopedLog {
  public:
	// Keeps the old switches before changing them, then opens the log and empties its history, so
	// that what is read later comes from this scope only.
	ScopedLog() : unittests_(running_unittests), noninteractive_(Cmdline_noninteractive)
	{
		running_unittests = false;
		Cmdline_noninteractive = true;
		load_filter_info();
		outwnd_init();
		outwnd_clear_log_history();
	}
	// Closes the log before the switches return to their old values. The history stays readable
	// afterwards, and the tests call log_text only once this object is gone.
	~ScopedLog()
	{
		outwnd_close();
		running_unittests = unittests_;
		Cmdline_noninteractive = noninteractive_;
	}

  private:
	bool unittests_;
	bool noninteractive_;
};

// Writes small tables into a temporary game folder, has the real parser read them between start()
// and stop(), and checks the resulting globals, warnings and log lines. The targeted version and
// the skill level are saved because tests change them. Ai_classes is not reset here, so the test
// that fills it has to empty it itself.
class AiTablesTest : public ShellTableTest {
  protected:
	void SetUp() override
	{
		ShellTableTest::SetUp();
		saved_version_ = Targeted_version;
		saved_skill_ = Game_skill_level;
		outwnd_clear_log_history();
	}
	void TearDown() override
	{
		Targeted_version = saved_version_;
		Game_skill_level = saved_skill_;
		Ai_profiles.clear();
		// The mission holds its own profile by value, so clearing Ai_profiles does not undo what a
		// test put in force.
		The_mission.profile = ai_profile_t();
		// The recorder points at this fixture's own vector, which is destroyed with the fixture,
		// so it must be unset before then.
		os::dialogs::set_warning_recorder(nullptr);
		outwnd_clear_log_history();
		ShellTableTest::TearDown();
	}

	// Joins the entries without a separator, so a search can also match text that was logged in
	// several pieces.
	static std::string log_text()
	{
		std::string text;
		for (const auto& entry : outwnd_get_log_history()) {
			text += entry.text;
		}
		return text;
	}

	// An unknown name fails the test but still returns profile 0, so the caller's next checks read
	// a real entry. That needs at least one profile to be loaded. The reference holds only until
	// Ai_profiles changes.
	const ai_profile_t& profile(const char* name)
	{
		const int i = ai_profile_lookup(name);
		EXPECT_GE(i, 0) << name;
		return Ai_profiles[static_cast<size_t>(i >= 0 ? i : 0)];
	}

	std::vector<std::string> warnings;

  private:
	gameversion::version saved_version_;
	int saved_skill_ = 2;
};

TEST_F(AiTablesTest, BuiltInProfileCarriesItsValuesAndVersionFlags)
{
	struct Case {
		gameversion::version version;
		bool recovery, stale, class_bug, shield_bug_copy;
	};
	const Case cases[] = {
	    {{26, 2, 0, 0}, true, true, false, false},
	    {{3, 6, 9, 0}, false, false, false, false},
	    {{22, 0, 0, 0}, false, false, false, true},
	};
	// The versions decide the flags: 26.2 sets the two fixes, 22.0 sets only the shield flag among
	// these four, and 3.6.9 sets none.
	for (const Case& c : cases) {
		Targeted_version = c.version;
		start();
		ai_profiles_init();
		stop();
		// The list is not cleared between cases, so a size of 1 also shows that a new
		// ai_profiles_init replaces the old profiles and does not add to them.
		ASSERT_EQ(Ai_profiles.size(), 1u);
		const ai_profile_t& p = Ai_profiles[0];
		EXPECT_STREQ(p.profile_name, "VT2 RETAIL");
		EXPECT_EQ(Default_ai_profile, 0);
		EXPECT_EQ(p.flags[PF::Fix_ai_target_recovery], c.recovery);
		EXPECT_EQ(p.flags[PF::Fix_stale_ai_order_state], c.stale);
		EXPECT_EQ(p.flags[PF::Fix_ai_class_bug], c.class_bug) << "the built-in table names it with NO";
		EXPECT_EQ(p.flags[PF::Carry_shield_difficulty_scaling_bug], c.shield_bug_copy);
		// Times are stored as 16.16 fixed point: 1.5 * 65536 = 98304.
		EXPECT_EQ(p.predict_position_delay[1], 98304);
		EXPECT_EQ(p.max_attackers[4], 99);
		EXPECT_FLOAT_EQ(p.player_damage_scale[2], 0.65f);
		EXPECT_FLOAT_EQ(p.beam_friendly_damage_cap[3], 20.0f);
		EXPECT_FLOAT_EQ(p.weapon_friendly_damage_cap[0], -1.0f);
		EXPECT_EQ(p.max_allies_rearming_threshold, 2);
		EXPECT_EQ(p.ai_path_mode, AI_PATH_MODE_NORMAL);
		// For the oldest version the whole flag set must be empty, not just the four flags
		// compared above.
		if (c.version.major == 3) {
			EXPECT_TRUE(p.flags.none_set());
		}
	}
}

TEST_F(AiTablesTest, MissionProfilesTableReplacesTheMainTableAndModularEntriesCopyTheFirst)
{
	Targeted_version = gameversion::version(26, 2, 0, 0);
	// This table must be passed over completely, so its only profile has a name that the lookup
	// below must not find.
	table("ai_profiles.tbl", "#AI Profiles\n$Profile Name: Ignored\n#End\n");
	table("mission_profiles.tbl", "#AI Profiles\n$Default Profile: Hard Nosed\n$Profile Name: Hard Nosed\n"
	                              "$Player Autoaim FOV: 90, 0, 0, 0, 10\n$free afterburner use: YES\n#End\n");
	// A modular table is read in addition to the main one. It sets a single key, so everything
	// else in the profile shows what it was copied from.
	table("extra-msp.tbm", "#AI Profiles\n$Profile Name: Lonely\n$Max Player Attackers: 1, 1, 1, 1, 1\n#End\n");
	start();
	{
		ScopedLog log;
		ai_profiles_init();
	}
	stop();

	EXPECT_NE(log_text().find("mission_profiles.tbl was found! Using that instead of ai_profiles.tbl...\n"),
	          std::string::npos);
	EXPECT_LT(ai_profile_lookup("Ignored"), 0);
	// The lookup ignores case, as the table spells the name 'Hard Nosed'.
	EXPECT_EQ(Default_ai_profile, ai_profile_lookup("hard nosed"));
	EXPECT_STREQ(The_mission.ai_profile()->profile_name, "Hard Nosed") << "in force until a mission names one";
	const ai_profile_t& hard = profile("Hard Nosed");
	// Tables give angles in degrees and the profile keeps radians: 90 becomes 1.5708 and 10
	// becomes 0.17453.
	EXPECT_NEAR(hard.player_autoaim_fov[0], 1.5708f, 1e-4f);
	EXPECT_NEAR(hard.player_autoaim_fov[4], 0.17453f, 1e-4f);
	EXPECT_TRUE(hard.flags[PF::Free_afterburner_use]);
	EXPECT_EQ(hard.max_attackers[0], 2) << "later profiles start as a copy of the built-in one";

	const ai_profile_t& lonely = profile("Lonely");
	const ai_profile_t& first = Ai_profiles[0];
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		EXPECT_EQ(lonely.max_attackers[i], 1);
		EXPECT_EQ(lonely.predict_position_delay[i], first.predict_position_delay[i]);
		EXPECT_FLOAT_EQ(lonely.shield_manage_delay[i], first.shield_manage_delay[i]);
	}
	// Compared with the first profile because that is the source of the copy, not 'Hard Nosed',
	// which was read just before and switches on a flag of its own.
	EXPECT_EQ(lonely.flags, first.flags);
}

TEST_F(AiTablesTest, BadProfileValuesAreReportedWithTheirLineAndTheRestIsKept)
{
	os::dialogs::set_warning_recorder(&warnings);
	table("ai_profiles.tbl", "#AI Profiles\n"
	                         "$Profile Name: VT2 RETAIL\n$Max Player Attackers: 9, 9, 9, 9, 9\n"
	                         "$Profile Name: Odd\n"
	                         "$Player Autoaim FOV: 360, 10, 0, 0, 0\n"
	                         "$Glide Attack Percent: 50, 150, 0, 0, 0\n"
	                         "$no such key: 5\n"
	                         "$allow primary link delay: NO\n"
	                         "$turret target recheck time: -5\n"
	                         "$default form-on-wing priority: 0\n"
	                         "$ai path mode: sideways\n"
	                         "#End\n");
	start();
	{
		ScopedLog log;
		ai_profiles_init();
	}
	stop();

	EXPECT_EQ(profile("VT2 RETAIL").max_attackers[0], 2) << "a duplicate name changes nothing";
	const ai_profile_t& odd = profile("Odd");
	// Only the bad element falls to 0. Its neighbour of 10 degrees in the same list is kept and
	// converted.
	EXPECT_FLOAT_EQ(odd.player_autoaim_fov[0], 0.0f);
	EXPECT_NEAR(odd.player_autoaim_fov[1], 0.17453f, 1e-4f);
	EXPECT_FLOAT_EQ(odd.glide_attack_percent[0], 0.5f);
	EXPECT_FLOAT_EQ(odd.glide_attack_percent[1], 0.0f);
	EXPECT_TRUE(odd.flags[PF::Allow_primary_link_at_start]) << "the old key has the opposite meaning";
	// Rejected single values end on the defaults and not on 0: the -5 gives 2000, the priority of
	// 0 gives 99, and the unknown path mode gives the normal one.
	EXPECT_FLOAT_EQ(odd.turret_target_recheck_time, 2000.0f);
	EXPECT_EQ(odd.default_form_on_wing_priority, 99);
	EXPECT_EQ(odd.ai_path_mode, AI_PATH_MODE_NORMAL);

	std::string all;
	for (const auto& w : warnings) {
		all += w + "\n";
	}
	EXPECT_NE(all.find("already exists"), std::string::npos);
	EXPECT_NE(all.find("ai_profiles.tbl(line 5)"), std::string::npos) << all;
	EXPECT_NE(all.find("$Player Autoaim FOV should be >= 0 and < 360.0 (read 360.000000). Setting to 0."),
	          std::string::npos);
	EXPECT_NE(all.find("$Glide Attack Percent should be between 0 and 100.0 (read 150.000000). Setting to 0."),
	          std::string::npos);
	EXPECT_NE(all.find("Invalid AI path mode 'sideways' specified"), std::string::npos);
	// Reports go two ways. The duplicate name, the bad list values and the path mode come as
	// warnings, while the unknown key, the old flag and the priority are looked for in the log.
	const std::string log = log_text();
	EXPECT_EQ(test::count_of(log, "WARNING: Unrecognized parameter in ai_profiles.tbl: $no such key"), 1);
	EXPECT_NE(log.find("\"$allow primary link delay\" flag is deprecated"), std::string::npos);
	EXPECT_NE(log.find("$default form-on-wing priority: should be > 0 (read 0)"), std::string::npos);
}

TEST_F(AiTablesTest, ClassTableFillsArraysChecksPercentsAndMarksFlags)
{
	os::dialogs::set_warning_recorder(&warnings);
	table("ai.tbl", "#AI Classes\n"
	                "$Name: Rookie\n$accuracy: 0.1, 0.2, 0.3, 0.4, 0.5\n$Autoscale by AI Class Index: YES\n"
	                "$Predict Position Delay: 1.5, 1, 0.5, 0, 0\n$Glide Attack Percent: 50, 150, 0, 0, 0\n"
	                "$smart shield management: YES\n"
	                "$Name: Veteran\n$Autoscale by AI Class Index: NO\n"
	                "$Name: Ace\n$Autoscale by AI Class Index: YES\n"
	                "#End\n");
	table("more-aic.tbm", "#AI Classes\n$Name: Rookie\n$accuracy: 1, 1, 1, 1, 1\n"
	                      "$Name: Ghost\n+nocreate\n$accuracy: 1, 1, 1, 1, 1\n#End\n");
	// Parsing adds to the global list, so classes left from elsewhere would shift the indices used
	// below.
	Ai_classes.clear();
	start();
	parse_aitbl("ai.tbl");
	const ai_class* rookie = get_ai_class_pointer("rookie");
	ASSERT_NE(rookie, nullptr);
	// Given as 1.5 in the table and stored as fixed point, as in the profiles.
	EXPECT_EQ(rookie->ai_predict_position_delay[0], 98304);
	EXPECT_FLOAT_EQ(rookie->ai_glide_attack_percent[0], 0.5f);
	EXPECT_FLOAT_EQ(rookie->ai_glide_attack_percent[1], 0.0f);
	EXPECT_EQ(rookie->ai_cmeasure_fire_chance[2], AI_CLASS_UNSET_FLOAT) << "omitted values stay unset";
	EXPECT_EQ(rookie->ai_chance_to_use_missiles_on_plr[2], AI_CLASS_UNSET_INT);
	EXPECT_TRUE(rookie->ai_profile_flags_set[PF::Smart_shield_management]);
	EXPECT_NE(warnings.at(0).find("ai.tbl(line 6)"), std::string::npos) << warnings.at(0);

	// parse_aitbl is called directly here, so the count is set by hand to match the list before
	// the autoscale queries.
	Num_ai_classes = static_cast<int>(Ai_classes.size());
	// Veteran opts out and is skipped in the count, so Rookie is 0 and Ace, class 2, becomes 1.
	// Asking for -1 gives 2, the number of classes that take part.
	EXPECT_EQ(ai_get_autoscale_index(2), 1);
	EXPECT_EQ(ai_get_autoscale_index(-1), 2);

	parse_aitbl("more-aic.tbm");
	stop();
	EXPECT_EQ(get_ai_class_pointer("Ghost"), nullptr) << "+nocreate in a modular table adds no class";
	// The class is looked up again and not read through the earlier pointer, since a second parse
	// may change the list that holds it.
	EXPECT_FLOAT_EQ(get_ai_class_pointer("Rookie")->ai_accuracy[0], 1.0f);
	EXPECT_FALSE(get_ai_class_pointer("Rookie")->ai_profile_flags_set[PF::Smart_shield_management])
	    << "a flag key the entry leaves out is unmarked";
	Ai_classes.clear();
	Num_ai_classes = 0;
}

TEST_F(AiTablesTest, SkillLevelNamesReportAndClampLevelsOutOfRange)
{
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_STREQ(Skill_level_names(0, 0), "Very Easy");
	EXPECT_STREQ(Skill_level_names(4, 0), "Insane");
	EXPECT_STREQ(Skill_level_names(7, 0), "Insane");
	EXPECT_STREQ(Skill_level_names(-1, 0), "Very Easy");
	// Only the levels 7 and -1 warn. The valid levels 0 and 4 are answered without a report.
	ASSERT_EQ(warnings.size(), 2u);
	EXPECT_NE(warnings[0].find("An invalid difficulty level of '7' was passed to Skill_level_names()."),
	          std::string::npos);
}

TEST_F(AiTablesTest, ShipValuesFallBackToTheProfileWhereTheClassIsSilent)
{
	ai_class c;
	for (int i = 0; i < NUM_SKILL_LEVELS; ++i) {
		// The unset marker means that the class says nothing and the profile decides. The 0 given
		// for in_range_time on the next line is a real value and must win over the profile's 3.
		c.ai_cmeasure_fire_chance[i] = AI_CLASS_UNSET_FLOAT;
		c.ai_in_range_time[i] = 0.0f;
		c.ai_predict_position_delay[i] = AI_CLASS_UNSET_INT;
		c.ai_accuracy[i] = 0.25f;
	}
	// Two sets work together: ai_profile_flags_set marks the flags the class mentions, and
	// ai_profile_flags holds their values. Smart_shield_management is therefore mentioned and on,
	// and Free_afterburner_use is mentioned and off while the profile has it on.
	c.ai_profile_flags_set.set(PF::Smart_shield_management);
	c.ai_profile_flags_set.set(PF::Free_afterburner_use);
	c.ai_profile_flags.set(PF::Smart_shield_management);
	ai_profile_t p;
	p.reset();
	p.flags.set(PF::Free_afterburner_use);
	// Only index 2 is filled, which matches the skill level set below, so the results also show
	// that the right level is read.
	p.cmeasure_fire_chance[2] = 0.75f;
	p.in_range_time[2] = 3.0f;
	p.predict_position_delay[2] = 12345;

	Game_skill_level = 2;
	ai_info aip;
	init_aip_from_class_and_profile(&aip, &c, &p);
	EXPECT_FLOAT_EQ(aip.ai_cmeasure_fire_chance, 0.75f);
	EXPECT_FLOAT_EQ(aip.ai_in_range_time, 0.0f) << "a class that gives 0 keeps 0";
	EXPECT_EQ(aip.ai_predict_position_delay, 12345);
	EXPECT_FLOAT_EQ(aip.ai_accuracy, 0.25f);
	EXPECT_TRUE(aip.ai_profile_flags[PF::Smart_shield_management]);
	EXPECT_TRUE(aip.ai_profile_flags[PF::Free_afterburner_use]) << "a class can add flags, not remove them";

	os::dialogs::set_warning_recorder(&warnings);
	Game_skill_level = 9;
	// Level 9 lies past the end of the arrays. The call corrects Game_skill_level itself and warns
	// once, and TearDown puts the saved level back.
	init_aip_from_class_and_profile(&aip, &c, &p);
	EXPECT_GE(Game_skill_level, 0);
	EXPECT_LT(Game_skill_level, NUM_SKILL_LEVELS);
	EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
