/*
 * Runs the species parser on the built-in table and on small tables written by the tests, then
 * checks Species_info and the reported warnings. A test writes its tables first, then starts the
 * shell, loads the IFFs and loads the species. The results live in globals, so the fixture empties
 * them after each test.
 */
#include "species_defs/species_defs.h"

#include "iff_defs/iff_defs.h"
#include "iff_defs/shell_table_fixture.h"

namespace {

class SpeciesDefsTest : public ShellTableTest {
  protected:
	// Species_initted must be cleared along with the list: while it is set, species_init returns
	// without reading, and the next test would find no species. The base class is torn down last.
	void TearDown() override
	{
		Species_info.clear();
		Species_initted = 0;
		iff_close();
		ShellTableTest::TearDown();
	}
	// The IFFs come before the species because a species names its default IFF, and that name is
	// looked up while the entry is parsed.
	void load()
	{
		start();
		iff_init();
		species_init();
	}
};

// A complete entry that gives its own IFF, colour and AWACS multiplier, so a later table can
// change one value and the others can be checked for survival.
const char* const Base_species = "#SPECIES DEFS\n"
                                 "$Species_Name: Terran\n$Default IFF: Friendly\n$QUIM Color: ( 1, 2, 3 )\n"
                                 "+Debris_Texture: deb\n$ThrustAnims:\n+Normal: none\n+Afterburn: ab\n"
                                 "+Sec_Normal: sec\n"
                                 "$ThrustGlows:\n+Normal: gn\n+Afterburn: ga\n$AwacsMultiplier: 2.0\n"
                                 "#END\n";

} // namespace

TEST_F(SpeciesDefsTest, BuiltInTableGivesThreeSpecies)
{
	load();
	ASSERT_EQ(Species_info.size(), 3u);
	EXPECT_EQ(species_info_lookup("xarthi"), 2);
	EXPECT_EQ(species_info_lookup("Nobody"), -1);
	EXPECT_FLOAT_EQ(Species_info[1].awacs_multiplier, 1.25f);
	// default_iff is an index into the IFF list, so it is compared with a lookup by name, not with
	// a fixed number.
	EXPECT_EQ(Species_info[2].default_iff, iff_lookup("Hostile"));
	EXPECT_EQ(Species_info[1].quim_color.rgb.g, 128);
	EXPECT_STREQ(Species_info[0].debris_texture.filename, "debris01a");
	EXPECT_STREQ(Species_info[0].shield_anim.filename, "shieldhit01a");
	EXPECT_STREQ(Species_info[2].thruster_info.flames.afterburn.filename, "thruster03a");
	EXPECT_STREQ(Species_info[2].thruster_info.glow.normal.filename, "thrusterglow03");
	EXPECT_EQ(Species_info[0].bii_indices[34], -1);
	// Every species gets a pooled warp set, the defaults when its entry names none.
	EXPECT_GE(Species_info[0].warpin_params_index, 0);
}

TEST_F(SpeciesDefsTest, MissingValuesOfACreatingEntryTakeNameDefaultsWithWarnings)
{
	// Ancient leaves out its IFF, colour and multiplier. Blobs names an unknown IFF, leaves out
	// its colour and multiplier, and borrows from a species that does not exist. Both are
	// otherwise complete, so parsing goes on to the end.
	table("species_defs.tbl", "#SPECIES DEFS\n"
	                          "$Species_Name: Ancient\n+Debris_Texture: d\n$ThrustAnims:\n+Normal: n\n"
	                          "$ThrustGlows:\n+Normal: g\n+Afterburn: ga\n"
	                          "$Species_Name: Blobs\n$Default IFF: Nobody\n+Debris_Texture: d\n"
	                          "$ThrustAnims:\n+Normal: n\n$ThrustGlows:\n+Normal: g\n+Afterburn: ga\n"
	                          "$Borrows Flyby Sounds from: Later\n"
	                          "#END\n");
	// The capture has to exist before the load, since the warnings are raised during parsing.
	test::ReportCapture capture;
	load();
	const std::string reports = capture.reports();

	ASSERT_EQ(Species_info.size(), 2u);
	// The default colour depends on the species name: Ancient gets (192, 0, 192), while Blobs gets
	// (0, 0, 0).
	EXPECT_EQ(Species_info[0].quim_color.rgb.r, 192);
	EXPECT_EQ(Species_info[0].quim_color.rgb.b, 192);
	EXPECT_EQ(Species_info[1].quim_color.rgb.r, 0);
	// Index 0 is Friendly, the fallback both for a missing IFF and for an unknown one.
	EXPECT_EQ(Species_info[0].default_iff, 0);
	EXPECT_EQ(Species_info[1].default_iff, 0);
	// A reference that cannot be resolved at that point in the table is stored as -1.
	EXPECT_EQ(Species_info[1].borrows_flyby_sounds_species, -1);
	EXPECT_NE(reports.find("$Default IFF not specified for species Ancient in species_defs.tbl!  Defaulting to Friendly."),
	          std::string::npos);
	EXPECT_NE(reports.find("Species Blobs default IFF Nobody not found in iff_defs.tbl!  Defaulting to Friendly."),
	          std::string::npos);
	EXPECT_NE(reports.find("$QUIM Color not specified for species Ancient in species_defs.tbl!  Defaulting to (192, 0, 192)."),
	          std::string::npos);
	EXPECT_NE(reports.find("Defaulting to (0, 0, 0)."), std::string::npos);
	EXPECT_NE(reports.find("$AwacsMultiplier not specified for species Blobs in species_defs.tbl!  Defaulting to 1.00."),
	          std::string::npos);
	EXPECT_NE(reports.find("Species Later for '$Borrows Flyby Sounds from' in Species Blobs is either invalid or not "
	                       "yet parsed."),
	          std::string::npos);
}

TEST_F(SpeciesDefsTest, NocreateEntriesChangeOnlyWhatTheyGive)
{
	table("species_defs.tbl", Base_species);
	// The lower-case "terran" still matches Terran, so its multiplier goes from 2.0 to 3.5. Ghosts
	// is unknown and +nocreate forbids adding it, so its value of 9 is read and dropped and the
	// list stays at one species.
	table("x-sdf.tbm", "#SPECIES DEFS\n$Species_Name: terran\n+nocreate\n$AwacsMultiplier: 3.5\n"
	                   "$Species_Name: Ghosts\n+nocreate\n$AwacsMultiplier: 9\n#END\n");
	load();

	ASSERT_EQ(Species_info.size(), 1u);
	const species_info& terran = Species_info[0];
	EXPECT_FLOAT_EQ(terran.awacs_multiplier, 3.5f);
	EXPECT_EQ(terran.quim_color.rgb.b, 3);
	EXPECT_STREQ(terran.debris_texture.filename, "deb");
	EXPECT_STREQ(terran.thruster_info.flames.normal.filename, "");
	EXPECT_STREQ(terran.thruster_info.flames.afterburn.filename, "ab");
	EXPECT_STREQ(terran.thruster_secondary_glow_info.normal.filename, "sec");
	EXPECT_STREQ(terran.thruster_info.glow.afterburn.filename, "ga");
}

TEST_F(SpeciesDefsTest, ParseErrorKeepsTheSpeciesBeforeIt)
{
	// One is complete. Two ends right after its colour, where the debris texture is still
	// required, so the parser fails in the middle of the second entry.
	table("species_defs.tbl", "#SPECIES DEFS\n"
	                          "$Species_Name: One\n$Default IFF: Hostile\n$QUIM Color: ( 1, 1, 1 )\n+Debris_Texture: d\n"
	                          "$ThrustAnims:\n+Normal: n\n$ThrustGlows:\n+Normal: g\n+Afterburn: ga\n"
	                          "$AwacsMultiplier: 1\n"
	                          "$Species_Name: Two\n$Default IFF: Hostile\n$QUIM Color: ( 1, 1, 1 )\n#END\n");
	start();
	iff_init();
	// Set only around species_init, after the IFFs have loaded. It is cleared before the
	// assertions because a failed ASSERT returns at once and would leave the flag on for later
	// tests.
	Cmdline_noparseerrors = 1;
	test::ReportCapture capture;
	species_init();
	Cmdline_noparseerrors = 0;
	// The half-read second entry must not stay in the list.
	ASSERT_EQ(Species_info.size(), 1u);
	EXPECT_STREQ(Species_info[0].species_name, "One");
	EXPECT_EQ(Species_info[0].default_iff, 1);
}

TEST_F(SpeciesDefsTest, SecondInitReadsNothing)
{
	load();
	// Removing one of the three built-in species makes a second read visible: the count would no
	// longer be 2.
	Species_info.pop_back();
	species_init();
	EXPECT_EQ(Species_info.size(), 2u);
}
