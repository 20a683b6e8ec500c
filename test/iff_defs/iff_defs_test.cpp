/*
 * Loads team tables, built in or written by the test, and checks the teams, attack masks, colours
 * and radar flags that result. A test writes its tables with table() if it needs any, then calls
 * start() and then iff_init(), which fills the globals that the checks read. Text named
 * iff_defs.tbl is the base table, and a .tbm is applied on top of it. Mission_all_attack and
 * AccessibilityEnabled act at lookup time, so tests set them after loading. All this state is
 * global, so the fixture closes the tables and resets both switches after a test.
 */
#include "iff_defs/iff_defs.h"

#include "iff_defs/shell_table_fixture.h"
#include "object/object.h"
#include "options/OptionsManager.h"
#include "ship/ship.h"

namespace {

class IffDefsTest : public ShellTableTest {
  protected:
	void TearDown() override
	{
		iff_close();
		AccessibilityEnabled = false;
		Mission_all_attack = 0;
		ShellTableTest::TearDown();
	}

	static int team(const char* name) { return iff_lookup(name); }
	// Joins the masks of the named teams with a bitwise or, so expected values do not depend on
	// the order of the teams in the table.
	static int mask_of(std::initializer_list<const char*> names)
	{
		int m = 0;
		for (const char* n : names) {
			m |= iff_get_mask(team(n));
		}
		return m;
	}
	// A null colour ends only this helper, through the ASSERT, before the pointer is read.
	static void expect_rgb(const color* c, int r, int g, int b)
	{
		ASSERT_NE(c, nullptr);
		EXPECT_EQ(c->red, r);
		EXPECT_EQ(c->green, g);
		EXPECT_EQ(c->blue, b);
	}
};

// Red attacks its own team as well as Blue, and neither team has an accessibility colour. Some
// tests below rely on this.
const char* const Two_teams = "#IFFs\n$Traitor IFF: Red\n"
                              "$IFF Name: Blue\n$Color: ( 0, 0, 255 )\n$Attacks: ( \"Red\" )\n"
                              "$Flags: ( \"support allowed\" )\n"
                              "$IFF Name: Red\n$Color: ( 255, 0, 0 )\n$Attacks: ( \"Blue\" \"Red\" )\n"
                              "#End\n";

} // namespace

TEST_F(IffDefsTest, BuiltInTableGivesFiveTeamsWithTheirAttacks)
{
	// No table is written here, so iff_init() falls back on the built-in one.
	start();
	iff_init();

	ASSERT_EQ(Iff_info.size(), 5u);
	const char* names[] = {"Friendly", "Hostile", "Neutral", "Unknown", "Traitor"};
	for (int i = 0; i < 5; ++i) {
		EXPECT_STREQ(Iff_info[i].iff_name, names[i]);
		EXPECT_STREQ(Iff_info_names[i], names[i]);
	}
	EXPECT_EQ(Iff_traitor, 4);
	// The lookup ignores case and gives -1 for an unknown name.
	EXPECT_EQ(team("hOSTILE"), 1);
	EXPECT_EQ(team("Nobody"), -1);
	EXPECT_TRUE(AccessiblitySupported);

	EXPECT_EQ(Iff_info[0].attackee_bitmask, mask_of({"Hostile", "Neutral", "Traitor"}));
	// A traitor attacks other traitors, while Friendly does not attack itself.
	EXPECT_TRUE(iff_x_attacks_y(4, 4));
	EXPECT_FALSE(iff_x_attacks_y(0, 0));
	// The attacker mask answers the opposite question to the attackee mask: who attacks Friendly.
	// In this table both hold the same three teams.
	EXPECT_EQ(iff_get_attacker_mask(0), mask_of({"Hostile", "Neutral", "Traitor"}));
	EXPECT_EQ(Iff_info[0].flags, IFFF_SUPPORT_ALLOWED);
	EXPECT_EQ(Iff_info[3].flags, IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR);
	EXPECT_TRUE(Iff_info[0].default_parse_flags[Mission::Parse_Object_Flags::SF_Cargo_known]);
	EXPECT_FALSE(Iff_info[1].default_parse_flags[Mission::Parse_Object_Flags::SF_Cargo_known]);
	EXPECT_EQ(Iff_info[1].hotkey_team, IFF_hotkey_team::Default);

	// HUD colours default when a base table gives none; blip overrides are absent.
	expect_rgb(iff_get_color(IFF_COLOR_SELECTION, 0), 255, 255, 255);
	expect_rgb(iff_get_color(IFF_COLOR_MESSAGE, 0), 127, 127, 127);
	expect_rgb(iff_get_color(IFF_COLOR_TAGGED, 0), 255, 255, 0);
	// A -1 in the first channel means that there is no override.
	EXPECT_EQ(radar_iff_color[RADAR_MISSILE][0][0], -1);
	EXPECT_EQ(iff_bright_delta, 4);
}

TEST_F(IffDefsTest, AllAtWarMasksSpareTheExemptTeam)
{
	start();
	iff_init();

	// Unknown is left out, as it is exempt from the war of all teams.
	const int others = mask_of({"Friendly", "Hostile", "Neutral", "Traitor"});
	for (const char* name : {"Friendly", "Hostile", "Neutral"}) {
		// A team normally does not fight itself, so its own bit is taken out. Friendly is left
		// with Hostile, Neutral and Traitor.
		EXPECT_EQ(Iff_info[team(name)].attackee_bitmask_all_teams_at_war, others & ~iff_get_mask(team(name))) << name;
	}
	// Traitor keeps its own bit, since it attacks itself in peace too.
	EXPECT_EQ(Iff_info[team("Traitor")].attackee_bitmask_all_teams_at_war, others);
	EXPECT_EQ(Iff_info[team("Unknown")].attackee_bitmask_all_teams_at_war, mask_of({"Hostile"}));

	// Both masks are ready after loading and the switch only picks one, so no reload is needed.
	Mission_all_attack = 1;
	EXPECT_TRUE(iff_x_attacks_y(team("Friendly"), team("Neutral")));
	EXPECT_FALSE(iff_x_attacks_y(team("Neutral"), team("Unknown")));
	Mission_all_attack = 0;
	EXPECT_FALSE(iff_x_attacks_y(team("Neutral"), team("Hostile")));
}

TEST_F(IffDefsTest, ColoursFollowTheViewerAndTheAccessibilityPalette)
{
	start();
	iff_init();
	const int friendly = team("Friendly");
	const int hostile = team("Hostile");

	// The arguments are the team seen, the viewer's team and the bright flag. A viewer of -1 gives
	// the team's own colour. Hostile sees Friendly in red, but its own side in green.
	expect_rgb(iff_get_color_by_team(friendly, -1, 0), 0, 255, 0);
	expect_rgb(iff_get_color_by_team(friendly, hostile, 0), 255, 0, 0);
	expect_rgb(iff_get_color_by_team(hostile, hostile, 1), 0, 255, 0);
	// Bright colours have the alpha 15 * 16 = 240.
	EXPECT_EQ(iff_get_color_by_team(friendly, -1, 1)->alpha, 240);
	// Team colours are made after the dimmed brightness is read: (15 - 4) * 16.
	EXPECT_EQ(iff_get_color_by_team(friendly, -1, 0)->alpha, 176);
	// Same triple, same index.
	EXPECT_EQ(Iff_info[hostile].color_index, Iff_info[team("Traitor")].color_index);

	// The same two lookups now give other colours without a reload, so normal and accessibility
	// colours are kept side by side.
	AccessibilityEnabled = true;
	expect_rgb(iff_get_color_by_team(friendly, hostile, 0), 230, 159, 0);
	expect_rgb(iff_get_color_by_team(friendly, -1, 0), 86, 180, 233);
}

TEST_F(IffDefsTest, TeamWithoutAccessibilityColourKeepsItsNormalColours)
{
	table("iff_defs.tbl", Two_teams);
	// The modular table adds a colour for how Red sees Blue, and flags for Red. It repeats neither
	// Red's colour nor its attacks.
	table("extra-iff.tbm", "#IFFs\n$IFF Name: Red\n+nocreate\n+Sees Blue As: ( 10, 20, 30 )\n"
	                       "$Flags: ( \"orders hidden\" )\n#End\n");
	start();
	iff_init();
	// Neither table gives an accessibility colour, so the feature counts as not supported.
	EXPECT_FALSE(AccessiblitySupported);

	AccessibilityEnabled = true; // as if the option had been on
	const int blue = team("Blue");
	const int red = team("Red");
	expect_rgb(iff_get_color_by_team(blue, -1, 0), 0, 0, 255);
	expect_rgb(iff_get_color_by_team(blue, red, 0), 10, 20, 30);
	EXPECT_EQ(Iff_info[red].flags, IFFF_ORDERS_HIDDEN);
	// Colours and attacks of the changed team stay.
	EXPECT_EQ(Iff_info[red].attackee_bitmask, mask_of({"Blue", "Red"}));
}

TEST_F(IffDefsTest, AccessibilityOptionIsRemovedWhenTheTableOffersNone)
{
	table("iff_defs.tbl", Two_teams);
	start();
	iff_init();
	EXPECT_EQ(options::OptionsManager::instance()->getOptionByKey("Game.IffAccessibility"), nullptr);
}

TEST_F(IffDefsTest, ModularTableChangesTeamsAndSkipsUnknownOnesAfterNocreate)
{
	table("iff_defs.tbl", Two_teams);
	// Blue and Red exist and are changed. Green is unknown and skipped because of its +nocreate.
	// Purple has no +nocreate of its own but is skipped too, since the one read for Green still
	// holds for the rest of the table.
	table("more-iff.tbm", "#IFFs\n$IFF Name: Blue\n$Attacks: ( \"Red\" )\n"
	                      "$IFF Name: Green\n+nocreate\n$Color: ( 1, 2, 3 )\n"
	                      "$IFF Name: Purple\n$Color: ( 9, 9, 9 )\n"
	                      "$IFF Name: Red\n+Hotkey Team: Enemy\n#End\n");
	start();
	iff_init();

	ASSERT_EQ(Iff_info.size(), 2u);
	EXPECT_EQ(Iff_info[team("Blue")].flags, 0); // not repeated, so cleared
	// The word Enemy in the table stands for the hostile hotkey team.
	EXPECT_EQ(Iff_info[team("Red")].hotkey_team, IFF_hotkey_team::Hostile);
	EXPECT_EQ(Iff_traitor, team("Red"));
}

TEST_F(IffDefsTest, ModularTableWithoutBlipColoursDropsTheOverrides)
{
	// The unknown flag sparkle adds nothing, and PULSATE shows that case does not matter.
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Blue\n$Missile Blip Color: ( 200, 100, 51 )\n"
	                      "$Radar Target ID Flags: ( \"blink\" \"PULSATE\" \"sparkle\" )\n"
	                      "$IFF Name: Blue\n$Color: ( 0, 0, 255 )\n#End\n");
	// Even a modular table with no entries puts the blip overrides back to -1, whereas the radar
	// flags of the base table stay.
	table("a-iff.tbm", "#IFFs\n#End\n");
	start();
	iff_init();
	EXPECT_EQ(radar_target_id_flags, RTIF_BLINK | RTIF_PULSATE);
	EXPECT_EQ(radar_iff_color[RADAR_MISSILE][0][0], -1);
	EXPECT_EQ(iff_bright_delta, 4);
}

TEST_F(IffDefsTest, BlipColoursOfASingleTable)
{
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Blue\n$Dimmed IFF brightness: 2\n$Use Alternate Blip Colouring: YES\n"
	                      "$Missile Blip Color: ( 200, 100, 51 )\n$Tagged Blip Colour: ( 10, 20, 30 )\n"
	                      "$IFF Name: Blue\n$Color: ( 0, 0, 255 )\n#End\n");
	start();
	iff_init();
	EXPECT_EQ(radar_iff_color[RADAR_MISSILE][0][0], 200);
	// The second index is 0 for dimmed and 1 for bright, and the fourth channel is alpha. A dimmed
	// brightness of 2 gives 13 * 16 = 208, while bright stays at 240.
	EXPECT_EQ(radar_iff_color[RADAR_MISSILE][0][3], (15 - 2) * 16);
	EXPECT_EQ(radar_iff_color[RADAR_MISSILE][1][3], 240);
	EXPECT_EQ(radar_iff_color[RADAR_TAGGED][1][2], 30);
	// Only missile and tagged blips are given in the table, so the node blip has no override.
	EXPECT_EQ(radar_iff_color[RADAR_NODE][0][0], -1);
}

TEST_F(IffDefsTest, RadarFlagsResetClearsTheListedOnes)
{
	// With +reset after the list, the flags named in it are cleared instead of set, which leaves
	// 0.
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Blue\n$Radar Target ID Flags: ( \"blink\" \"pulsate\" )\n+reset\n"
	                      "$IFF Name: Blue\n#End\n");
	start();
	iff_init();
	EXPECT_EQ(radar_target_id_flags, 0);
	EXPECT_EQ(radar_iff_color[RADAR_MISSILE][0][0], -1);
}

TEST_F(IffDefsTest, BadEntriesWarnAndReadingGoesOn)
{
	// Every mistake stands among valid entries, so the test can tell whether reading goes on after
	// each warning.
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Turncoat\n"
	                      "$IFF Name: Blue\n$Attacks: ( \"Ghost\" )\n"
	                      "+Hotkey Team: Sideways\n$Flags: ( \"sparkly\" )\n"
	                      "$Default Ship Flags: ( \"no_collide\" \"player-start\" \"mystery\" )\n"
	                      "$IFF Name: Red\n+Sees Phantom As: ( 1, 1, 1 )\n#End\n");
	start();
	// The capture must exist before iff_init() runs, or the warnings would not be collected.
	test::ReportCapture capture;
	iff_init();
	const std::string reports = capture.reports();

	ASSERT_EQ(Iff_info.size(), 2u);
	// An unknown traitor name falls back to the first team, index 0.
	EXPECT_EQ(Iff_traitor, 0);
	EXPECT_NE(reports.find("Traitor IFF Turncoat not found in iff_defs.tbl!  Defaulting to Blue."), std::string::npos);
	EXPECT_NE(reports.find("Unrecognized +Hotkey Tean: Sideways"), std::string::npos);
	EXPECT_NE(reports.find("Bogus string in iff flags: sparkly"), std::string::npos);
	EXPECT_NE(reports.find("Attack target IFF Ghost not found for IFF Blue in iff_defs.tbl!"), std::string::npos);
	EXPECT_NE(reports.find("Observed color IFF Phantom not found for IFF Red in iff_defs.tbl!"), std::string::npos);
	EXPECT_NE(reports.find("Unknown default ship flag for IFF Blue: mystery"), std::string::npos);
	EXPECT_NE(reports.find("The \"player-start\" flag cannot be a default ship flag; ignoring it for IFF Blue"),
	          std::string::npos);
	const auto& flags = Iff_info[0].default_parse_flags;
	// The valid flag is kept even though the two listed after it are refused.
	EXPECT_TRUE(flags[Mission::Parse_Object_Flags::OF_No_collide]);
	EXPECT_FALSE(flags[Mission::Parse_Object_Flags::OF_Player_start]);
	EXPECT_EQ(Iff_info[0].flags, 0);
}

TEST_F(IffDefsTest, DuplicateTeamInABaseTableIsAnError)
{
	// The names differ only in case and still count as the same team.
	table("iff_defs.tbl", "#IFFs\n$IFF Name: Blue\n$IFF Name: blue\n#End\n");
	start();
	EXPECT_THROW(iff_init(), os::dialogs::ErrorException);
}

TEST_F(IffDefsTest, ShipOverrideAppliesOnlyToItsViewer)
{
	start();
	iff_init();
	const int override_index = iff_init_color(1, 2, 3);

	object obj;
	obj.type = OBJ_SHIP;
	obj.instance = 7;
	// The key is the viewer's team and then the team seen, so here team 2 looks at team 1. The
	// lookups below take the two the other way round.
	Ships[7].ship_iff_color[{2, 1}] = override_index;

	expect_rgb(iff_get_color_by_team_and_object(1, 2, 0, &obj), 1, 2, 3);
	// Viewer 0 and no viewer both miss the key and get the usual red of team 1.
	expect_rgb(iff_get_color_by_team_and_object(1, 0, 0, &obj), 255, 0, 0);
	expect_rgb(iff_get_color_by_team_and_object(1, -1, 0, &obj), 255, 0, 0);
	// Ships is global, so the override is removed and cannot reach later tests.
	Ships[7].ship_iff_color.clear();
}

TEST_F(IffDefsTest, TeamsBeyondTheMaskWidthAreRefused)
{
	std::string text = "#IFFs\n";
	// A mask has one bit per team and room for 32. Of the 34 teams here, Team32 and Team33 are too
	// many.
	for (int i = 0; i < 34; ++i) {
		text += "$IFF Name: Team" + std::to_string(i) + "\n";
	}
	table("iff_defs.tbl", text + "#End\n");
	start();
	EXPECT_THROW(iff_init(), os::dialogs::ErrorException);
	// The exception stops iff_init() half way. Closing drops the teams read so far before the
	// second try.
	iff_close();

	// With parse errors downgraded the surplus teams are reported and skipped.
	Cmdline_noparseerrors = 1;
	test::ReportCapture capture;
	iff_init();
	const std::string reports = capture.reports();
	Cmdline_noparseerrors = 0;
	ASSERT_EQ(Iff_info.size(), 32u);
	EXPECT_EQ(iff_lookup("Team32"), -1);
	// One report for each surplus team, so reading did not stop at the first.
	EXPECT_EQ(test::count_of(reports, "but at most 32 teams can be told apart"), 2);
	// Team 31 uses the highest bit, which must not coincide with that of team 0.
	EXPECT_NE(iff_get_mask(31), iff_get_mask(0));
}

TEST_F(IffDefsTest, ColourChannelOutsideTheByteIsClampedWithAWarning)
{
	// Only the first channel is given, and the other two come out as 0. The value 510 tells
	// clamping from wrapping: cut to a byte it would be 254, not the 255 expected below.
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Blue\n$IFF Name: Blue\n$Color: ( 510 )\n#End\n");
	start();
	test::ReportCapture capture;
	iff_init();

	ASSERT_EQ(Iff_info.size(), 1u);
	EXPECT_NE(capture.reports().find("IFF colour value 510 is outside 0..255; clamping it."), std::string::npos);
	expect_rgb(iff_get_color(Iff_info[0].color_index, 1), 255, 0, 0);
}
