// Container records of a mission file and container references in texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "parse_fixture.h"

namespace {

// Gives a test the list fruits and the map ranks, running as if in a mission, with warnings
// collected in the fixture. The containers, the recorder and Game_mode are globals that TearDown
// puts back.
class ContainerRefsTest : public testing::Test {
  protected:
	void SetUp() override
	{
		init_sexp_containers();
		add_list("fruits", {"apple", "pear", "plum"});
		sexp_container map;
		map.container_name = "ranks";
		map.type = ContainerType::MAP | ContainerType::STRING_DATA | ContainerType::STRING_KEYS;
		// Alpha and alpha are separate keys, to show that keys compare exactly. The value of nest
		// is itself a reference, so expanding it takes a second replacement.
		map.map_data = {{"Alpha", "Captain"}, {"alpha", "Ensign"}, {"nest", "&fruits&Get_Last&"}};
		Sexp_containers.push_back(map);
		os::dialogs::set_warning_recorder(&warnings);
		// Needed for the Remove modifiers, which take an entry out of the container only in this
		// mode.
		Game_mode = GM_IN_MISSION;
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		init_sexp_containers();
		Game_mode = 0;
	}
	// The type is left at its default, a list of strings.
	static void add_list(const char* name, std::vector<std::string> values)
	{
		sexp_container list;
		list.container_name = name;
		for (auto& v : values) {
			list.list_data.push_back(v);
		}
		Sexp_containers.push_back(list);
	}
	// Takes the text by value, as the replacement works in place; the caller's string stays as it
	// was and can be expanded again.
	static std::string expand(std::string text)
	{
		sexp_container_replace_refs_with_values(text);
		return text;
	}
	std::vector<std::string> warnings;
};

// Container names and list modifiers match in any case, while map keys do not. At counts from 0,
// so At 1 gives pear, and the s after the closing delimiter makes it pears. An unknown container
// name leaves the text alone without a warning.
TEST_F(ContainerRefsTest, ReferencesExpandToTheirValues)
{
	struct Case {
		const char* text;
		const char* expected;
	} cases[] = {
	    {"I like &fruits&Get_First&", "I like apple"},
	    {"&FRUITS&get_last& pie", "plum pie"},
	    {"&fruits&At 1&s", "pears"},
	    {"&fruits&At&", "apple"}, // the rest reads as index 0
	    {"&ranks&Alpha& and &ranks&alpha&", "Captain and Ensign"},
	    {"&ranks&nest&", "plum"}, // a value that is itself a reference resolves too
	    {"&fruits&Get_FirstX rest", "apple rest"}, // one character stands for the closing delimiter
	    {"no refs & here", "no refs & here"},
	    {"&nothing&Get_First&", "&nothing&Get_First&"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(expand(c.text), c.expected) << c.text;
	}
	EXPECT_TRUE(warnings.empty());
}

TEST_F(ContainerRefsTest, BadReferencesWarnAndStayInTheText)
{
	struct Case {
		const char* text;
		const char* warning;
	} cases[] = {
	    {"&ranks&Bravo&", "with nonexistent key Bravo"},
	    {"&ranks&Alpha", "the key is missing a final '&'"},
	    {"&fruits&Sideways&", "using unrecognized list modifier"},
	    {"&fruits&At 7&", "invalid index ' 7&'"},
	};
	for (const auto& c : cases) {
		warnings.clear();
		// The text must come back unchanged, so a mistake stays visible to whoever reads it.
		EXPECT_EQ(expand(c.text), c.text);
		ASSERT_EQ(warnings.size(), 1u) << c.text;
		EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
	}
}

// A list reference may lack its closing delimiter at the end of the text. Unlike this, a map key
// without one is an error, since nothing then marks where the key stops.
TEST_F(ContainerRefsTest, ReferenceAtTheEndOfTheTextNeverReadsPastIt)
{
	EXPECT_EQ(expand("last: &fruits&Get_First"), "last: apple");
	EXPECT_EQ(expand("&fruits&At 2"), "plum");
	char buffer[20] = "&fruits&Get_Last";
	// The length counts characters without the terminator: plum cut to 3 is plu, and the 20 byte
	// array has room for it.
	EXPECT_TRUE(sexp_container_replace_refs_with_values(buffer, 3));
	EXPECT_STREQ(buffer, "plu") << "the buffer form cuts at its length";
}

TEST_F(ContainerRefsTest, RemovalHappensOnlyWhileAMissionRuns)
{
	const std::string text = "&fruits&Remove_First&";
	Game_mode = 0;
	// Outside a mission the value is still given, but the entry stays, so the next expansion in a
	// mission yields apple again.
	EXPECT_EQ(expand(text), "apple");
	EXPECT_EQ(get_sexp_container("fruits")->size(), 3) << "on the main menu nothing is removed";
	Game_mode = GM_IN_MISSION;
	EXPECT_EQ(expand(text), "apple");
	// The previous call removed apple, so the same text now gives pear and leaves plum alone in
	// the list.
	EXPECT_EQ(expand(text), "pear");
	EXPECT_EQ(get_sexp_container("fruits")->size(), 1);

	// Set by hand to stand for a special argument walking the list. The text still gets plum, but
	// the entry is kept and a warning is given.
	get_sexp_container("fruits")->used_in_special_arg = true;
	EXPECT_EQ(expand(text), "plum");
	EXPECT_EQ(get_sexp_container("fruits")->size(), 1);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_EQ(warnings[0], "Remove_First called on container fruits while it is being used in a special argument SEXP");
}

// Replacements in one text stop at 50, which also ends a chain of values that refer to each other.
// Here 60 harmless references reach the limit: the first 50 become apple, the last 10 stay as
// written, and one warning is given.
TEST_F(ContainerRefsTest, SixtyReferencesGiveFiftyReplacements)
{
	std::string text;
	for (int i = 0; i < 60; ++i) {
		text += "&fruits&Get_First&";
	}
	const std::string result = expand(text);
	std::string expected;
	for (int i = 0; i < 50; ++i) {
		expected += "apple";
	}
	for (int i = 0; i < 10; ++i) {
		expected += "&fruits&Get_First&";
	}
	EXPECT_EQ(result, expected);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Container text replacement found potential infinite loop"), std::string::npos);
}

// Feeds eight records to the two readers. Three are kept (crew, the 29 character name and pay) and
// five are dropped, each with one warning.
TEST_F(ContainerRefsTest, FileRecordsAreCheckedAndDroppedWhole)
{
	// Drops the two containers from SetUp, so the count at the end covers just the records read
	// here.
	init_sexp_containers();
	// One character over the limit of 29, next to a name exactly at it.
	const std::string long_name(30, 'n');
	const std::string ok_name(29, 'n');
	std::string text = "$Lists\n"
	                   "$Name: crew\n$Data Type: String\n$Data: ( \"Ann\" \"Bo\" )\n+Save On Mission Close\n"
	                   "$Name: has space\n$Data Type: String\n$Data: ( \"x\" )\n"
	                   "$Name: " + long_name + "\n$Data Type: String\n$Data: ( \"x\" )\n"
	                   "$Name: " + ok_name + "\n$Data Type: Number\n$Data: ( \"1\" )\n"
	                   "$Name: CREW\n$Data Type: String\n$Data: ( \"dup\" )\n"
	                   "$Name: odd\n$Data Type: Float\n$Data: ( \"1\" )\n"
	                   "$End Lists\n$Maps\n"
	                   "$Name: pay\n$Data Type: Number\n$Key Type: String\n$Data: ( \"Ann\" \"5\" \"Ann\" \"6\" )\n"
	                   "$Name: broken\n$Data Type: String\n$Key Type: String\n$Data: ( \"a\" \"b\" \"c\" )\n"
	                   "$End Maps\n";
	load_table_text(text, "m.vt2");
	// The section markers are consumed here and not by the readers, so the calls must follow the
	// order of the text.
	required_string("$Lists");
	stuff_sexp_list_containers();
	required_string("$End Lists");
	required_string("$Maps");
	stuff_sexp_map_containers();
	required_string("$End Maps");
	stop_parse();

	ASSERT_EQ(Sexp_containers.size(), 3u);
	const sexp_container* crew = get_sexp_container("crew");
	ASSERT_NE(crew, nullptr);
	EXPECT_EQ(crew->list_data, (TQX_list<TQX_string>{"Ann", "Bo"}));
	EXPECT_TRUE(any(crew->type & ContainerType::SAVE_ON_MISSION_CLOSE));
	EXPECT_EQ(get_sexp_container(ok_name.c_str())->opf_type, OPF_NUMBER);
	EXPECT_EQ(get_sexp_container("pay")->map_data.at("Ann"), "5") << "a repeated key keeps its first value";
	// In the order of the bad records in the text, since warnings are compared by position. CREW
	// clashes with crew because names ignore case.
	const char* expected[] = {"contains spaces and/or & characters", "is longer than limit 29",
	                          "A SEXP Container named CREW already exists", "Unknown SEXP Container type Float found",
	                          "Must be an even number of entries. Instead have 3"};
	ASSERT_EQ(warnings.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); ++i) {
		EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];
	}
}

} // namespace
