/*
 * Exercises string lookup, XSTR constructs, text substitution, language switching and the string
 * hash against string tables filled by hand. The state under test is global, so the fixture sets
 * it up before a test and closes it afterwards. The current language decides whether a call yields
 * the table's text or the default written in the call, which is why tests switch language before
 * looking strings up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "localization/localize.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "stats/scoring.h"

namespace {
char* dup(const char* s)
{
	return vm_strdup(s);
}

// String tables filled by hand, as lcl_xstr_init leaves them for the given language.
class Localize : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Lcl_languages.clear();
		for (const auto& lang : Lcl_builtin_languages) {
			Lcl_languages.push_back(lang);
		}
		lcl_set_language(LCL_RETAIL_HYBRID);
		Xstr_table_map[12].str = dup("Table twelve");
		Lcl_ext_str[5] = dup("Translated five");
		Xstr_tables_parsed = Xstr_inited = true;
		strcpy_s(Current_filename, "mission.vt2");
	}
	void TearDown() override
	{
		lcl_close();
		Lcl_unexpected_tstring_check = nullptr;
		// Substitutions points Player at a pilot on its own stack, which is gone once the test
		// body ends.
		Player = nullptr;
		Ranks.clear();
	}
};
} // namespace

TEST_F(Localize, XstrLooksUpTheStringsTable)
{
	EXPECT_STREQ(XSTR("Default", 12), "Table twelve");
	EXPECT_STREQ(XSTR("Default", -1), "Default");
	EXPECT_STREQ(XSTR("Missing", 999), "Missing");
	// Untranslated mode returns the default although id 12 has an entry; passing true still forces
	// the table lookup.
	lcl_set_language(LCL_UNTRANSLATED);
	EXPECT_STREQ(XSTR("Default", 12), "Default");
	EXPECT_STREQ(XSTR("Default", 12, true), "Table twelve");
}

TEST_F(Localize, ConstructTable)
{
	lcl_set_language(1); // German: constructs are looked up
	struct Case {
		const char* in;
		const char* out;
		int id;
	};
	// An id of -2 marks text that is no construct and is copied whole, as with the leading space,
	// while -1 is the id written in the text itself. Id 77 has no entry, so its default stands.
	const Case cases[] = {
	    {"XSTR(\"Hello\", 5)", "Translated five", 5},
	    {"xstr ( \"Hello\" ,\n -1 ) trailing", "Hello", -1},
	    {"XSTR(\"Unknown\", 77)", "Unknown", 77},
	    {"plain text", "plain text", -2},
	    {" XSTR(\"x\", 1)", " XSTR(\"x\", 1)", -2},
	    {"XSTRING", "XSTRING", -2},
	    {"XSTR(\"x\", 1234567)", "x", 1234567},
	};
	for (const auto& c : cases) {
		TQX_string out;
		int id = 0;
		lcl_ext_localize(TQX_string(c.in), out, &id);
		EXPECT_EQ(out, c.out) << c.in;
		EXPECT_EQ(id, c.id) << c.in;
	}

	TQX_string out;
	int id = 0;
	EXPECT_THROW(lcl_ext_localize(TQX_string("XSTR(no quotes, 3)"), out, &id), os::dialogs::WarningException);
	// Eight digits are refused, while the seven of 1234567 above pass.
	EXPECT_THROW(lcl_ext_localize(TQX_string("XSTR(\"x\", 12345678)"), out, &id), os::dialogs::WarningException);
}

TEST_F(Localize, RetailHybridKeepsConstructText)
{
	TQX_string out;
	lcl_ext_localize(TQX_string("XSTR(\"Hello\", 5)"), out);
	EXPECT_EQ(out, "Hello");
}

TEST_F(Localize, BufferFormCutsWithWarning)
{
	lcl_set_language(1);
	// Room for ten characters and the terminator. "Translated five" has 15, so it is cut to
	// "Translated", and the buffer is already filled when the warning throws.
	char out[11];
	EXPECT_THROW(lcl_ext_localize("XSTR(\"Hello\", 5)", out, 10), os::dialogs::WarningException);
	EXPECT_STREQ(out, "Translated");
}

TEST_F(Localize, DelayedOrdersFillAfterLoading)
{
	lcl_xstr_close();
	Xstr_table_map[12].str = dup("Table twelve");
	TQX_string early;
	// The string is kept by reference until lcl_delayed_xstr_internal fills it, so it must still
	// exist then.
	lcl_delayed_xstr(early, "Default", 12);
	EXPECT_TRUE(early.empty());
	Xstr_tables_parsed = Xstr_inited = true;
	lcl_delayed_xstr_internal(std::nullopt);
	EXPECT_EQ(early, "Table twelve");

	TQX_string late;
	lcl_delayed_xstr(late, "Default", 13);
	EXPECT_EQ(late, "Default");
}

TEST_F(Localize, Substitutions)
{
	TQX_string text = "$callsign said $quote$semicolon$slash$backslash";
	lcl_replace_stuff(text);
	EXPECT_EQ(text, "$callsign said \";/\\");

	player pilot;
	strcpy_s(pilot.callsign, "Ace$quote");
	// Ranks outside the table clamp to its ends: 9 with two entries gives index 1, and -4 further
	// down gives index 0.
	pilot.stats.rank = 9;
	Player = &pilot;
	Ranks.resize(2);
	strcpy_s(Ranks[1].name, "Captain");
	Ranks[1].title = "Sir";
	text = "$rank $rtitle $callsign";
	lcl_replace_stuff(text);
	EXPECT_EQ(text, "Captain Sir Ace\"");

	pilot.stats.rank = -4;
	strcpy_s(Ranks[0].name, "Ensign");
	Ranks[0].alt_name = "Cadet";
	text = "$rank";
	lcl_replace_stuff(text);
	EXPECT_EQ(text, "Cadet");

	// The limit counts characters after substitution: the callsign becomes four characters, and "
	// and" brings the text to eight.
	char big[32] = "$callsign and more";
	lcl_replace_stuff(big, 8);
	EXPECT_STREQ(big, "Ace\" and");

	TQX_string quim = "a \"b\"; c";
	lcl_quim_replace_stuff(quim);
	EXPECT_EQ(quim, "a \"b\"; c");
}

TEST_F(Localize, LanguagesAndPaths)
{
	EXPECT_EQ(lcl_find_lang_index_by_name("german"), 1);
	EXPECT_EQ(lcl_find_lang_index_by_name("Klingon"), -1);
	EXPECT_EQ(lcl_get_current_lang_index(), 0);

	lcl_set_language(1);
	EXPECT_EQ(Lcl_gr, 1);
	EXPECT_EQ(Lcl_en, 0);
	TQX_string path = "data/font.vf";
	lcl_add_dir_to_path_with_filename(path);
	EXPECT_EQ(path, "data/gr/font.vf");

	lcl_set_language(3);
	char name[32] = "font.vf";
	lcl_add_dir_to_path_with_filename(name, sizeof(name));
	EXPECT_STREQ(name, "pl/font.vf");
	char lang[LCL_LANG_NAME_LEN + 1];
	lcl_get_language_name(lang);
	EXPECT_STREQ(lang, "Polish");

	lcl_set_language(0);
	path = "font.vf";
	lcl_add_dir_to_path_with_filename(path);
	EXPECT_EQ(path, "font.vf");
}

TEST_F(Localize, StringHash)
{
	fhash_init();
	EXPECT_THROW(fhash_add_str("x", 1), os::dialogs::AssertException);
	EXPECT_EQ(fhash_string_exists("x"), -2);
	fhash_activate();
	fhash_add_str("name", 7);
	// Adding a string again keeps its first id, 7.
	fhash_add_str("name", 9);
	// These bytes are negative where char is signed, so the hash must not turn them into a
	// negative slot.
	fhash_add_str("\xe9\xe8", 3);
	EXPECT_EQ(fhash_string_exists("name"), 7);
	EXPECT_EQ(fhash_string_exists("\xe9\xe8"), 3);
	EXPECT_EQ(fhash_string_exists("other"), -2);
	fhash_deactivate();
	fhash_flush();
}
