/*
 * Checks the text that table_viewer builds from a base table and the modular tables matching a
 * pattern. Each test writes its tables, calls start() and then asks for one entry or for whole
 * tables. Expected strings are put together from header() and the source lines, each ending in a
 * carriage return and line feed whatever the table used.
 */
#include <gtest/gtest.h>

#include <string>

#include "cfile/cfile_fixture.h"
#include "utils/table_viewer.h"

namespace {

const std::string Rule = "  -------------------------------\r\n";

std::string header(const std::string& name)
{
	return "-- " + name + Rule;
}

} // namespace

using TableViewerTest = CFileTest;

// Names match without regard to case, a leading @, trailing blanks or a trailing comment, yet the
// lines are copied with these kept. Alpha's block in ships.tbl stops at the line that starts
// Gamma.
TEST_F(TableViewerTest, EntryBlocksFromBaseAndModularTables)
{
	game_file("data/tables/ships.tbl", "#Ship Classes\n"
	                                   "$Name: Beta\n+Speed: 1\n"
	                                   "$Name: @Alpha   \n+Speed: 2 ; fast\n"
	                                   "$Name:\tGamma\n+Speed: 3\n#End\n");
	game_file("data/tables/a-shp.tbm", "$Name: alpha\r\n+nocreate\r\n+Speed: 4\r\n");
	game_file("data/tables/b-shp.tbm", "$Name: Beta\n+Speed: 5\n$Name: ALPHA // again\n+Speed: 6\n");
	start();

	const std::string text = table_viewer::get_table_entry_text("ships.tbl", "*-shp.tbm", "Alpha", "none");
	// The reversed listing puts b before a.
	EXPECT_EQ(text, header("ships.tbl") + "$Name: @Alpha   \r\n+Speed: 2 ; fast\r\n" + header("b-shp.tbm") +
	                    "$Name: ALPHA // again\r\n+Speed: 6\r\n" + header("a-shp.tbm") +
	                    "$Name: alpha\r\n+nocreate\r\n+Speed: 4\r\n");

	// With a base table present but no such entry, the result is empty, without file headers or
	// the fallback text.
	EXPECT_EQ(table_viewer::get_table_entry_text("ships.tbl", "*-shp.tbm", "Delta", "none"), "");
}

TEST_F(TableViewerTest, CommentsAndIndentedPrefixesDoNotStartBlocks)
{
	// Of the three Cannon lines, one sits inside a block comment and one is indented. The third
	// starts its line, and its inline comment is skipped for matching but kept in the output.
	game_file("data/tables/weapons.tbl", "$Name: Laser\n"
	                                     "/* disabled\n"
	                                     "$Name: Cannon\n"
	                                     "still disabled */ +Damage: 1\n"
	                                     "  $Name: Cannon\n"
	                                     "$Name: /* note */ Cannon\n"
	                                     "+Damage: 9\n");
	start();
	EXPECT_EQ(table_viewer::get_table_entry_text("weapons.tbl", "*-wep.tbm", "Cannon", nullptr),
	          header("weapons.tbl") + "$Name: /* note */ Cannon\r\n+Damage: 9\r\n");
	// The laser's block runs through the commented and indented lines up to the next prefix line.
	const std::string laser = table_viewer::get_table_entry_text("weapons.tbl", "*-wep.tbm", "laser", nullptr);
	EXPECT_EQ(laser, header("weapons.tbl") +
	                     "$Name: Laser\r\n/* disabled\r\n$Name: Cannon\r\nstill disabled */ +Damage: 1\r\n"
	                     "  $Name: Cannon\r\n");
}

TEST_F(TableViewerTest, LongLinesComeOutInPieces)
{
	// The prefix has 14 characters and 14 + 286 = 300, so the line comes out in pieces of 254 and
	// 46.
	const std::string long_line = "+Description: " + std::string(286, 'x');
	ASSERT_EQ(long_line.size(), 300u);
	game_file("data/tables/props.tbl", "$Name: Crate\n" + long_line + "\n");
	start();
	EXPECT_EQ(table_viewer::get_table_entry_text("props.tbl", "*-prp.tbm", "Crate", nullptr),
	          header("props.tbl") + "$Name: Crate\r\n" + long_line.substr(0, 254) + "\r\n" + long_line.substr(254) +
	              "\r\n");
}

TEST_F(TableViewerTest, CompleteTextAndMissingBaseTable)
{
	game_file("data/tables/asteroid.tbl", "#Asteroid Types\n$Name: Rock\n");
	game_file("data/tables/x-ast.tbm", "$Name: Rock\n");
	game_file("data/tables/orphan-wep.tbm", "$Name: Laser\n");
	start();
	EXPECT_EQ(table_viewer::get_complete_table_text("asteroid.tbl", "*-ast.tbm", "No asteroids.tbl found.\r\n"),
	          header("asteroid.tbl") + "#Asteroid Types\r\n$Name: Rock\r\n" + header("x-ast.tbm") + "$Name: Rock\r\n");

	// A missing base table ends the search: orphan-wep.tbm fits the pattern and has a Laser, but
	// the fallback text comes back alone, or an empty string when it is null.
	EXPECT_EQ(table_viewer::get_complete_table_text("weapons.tbl", "*-wep.tbm", "No weapons.tbl found.\r\n"),
	          "No weapons.tbl found.\r\n");
	EXPECT_EQ(table_viewer::get_table_entry_text("weapons.tbl", "*-wep.tbm", "Laser", "No weapons.tbl found.\r\n"),
	          "No weapons.tbl found.\r\n");
	EXPECT_EQ(table_viewer::get_table_entry_text("weapons.tbl", "*-wep.tbm", "Laser", nullptr), "");
}
