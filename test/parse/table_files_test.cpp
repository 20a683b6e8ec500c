// Tables read end to end through the file system: encoding checks, Latin-1 repair, foreign
// characters, damaged compressed files, modular tables and the string tables.

#include <algorithm>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "test_util.h"
#include "utils/unicode.h"

namespace {

using ReportsContinue = test::ReportCapture;

// Counts the file handles in use. A count of zero after a failed read or open shows that the
// failure path gave its handle back.
int used_blocks()
{
	return static_cast<int>(std::count_if(std::begin(Cfile_block_list), std::end(Cfile_block_list),
	                                      [](const CFILE& cf) { return cf.type == CFILE_BLOCK_USED; }));
}

} // namespace

// Fixture for tests that write tables to disk, call start() and then read them through the real
// file code. Reports are thrown as exceptions unless a ReportsContinue object is alive, in which
// case they are collected and the code under test runs on.
class TableFilesTest : public CFileTest {
  protected:
	void TearDown() override
	{
		// These are globals that outlive a test, even one that stops half-way through, so Unicode
		// mode or leftover parse state would otherwise leak into the next one.
		Unicode_text_mode = false;
		Bookmarks.clear();
		stop_parse();
		CFileTest::TearDown();
	}

	void table(const std::string& name, const std::string& text) { game_file("data/tables/" + name, text); }
};

TEST_F(TableFilesTest, EncodingCheckSkipsTheMarkOfAnOpenFile)
{
	table("marked.tbl", "\xEF\xBB\xBF$Name: x\n");
	table("plain.tbl", "$Name: x\n");
	// The length is given explicitly because the text holds zero bytes, at the first of which a
	// plain literal would end.
	table("wide.tbl", std::string("\xFF\xFE$\0N\0", 6));
	start();

	Unicode_text_mode = true;
	CFILE* cf = cfopen("marked.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(cf, nullptr);
	int offset = -1;
	// The file has 12 bytes, 3 of them the mark. The result is the 9 that remain, and the file is
	// left positioned at the first of them.
	EXPECT_EQ(util::check_encoding_and_skip_bom(cf, "marked.tbl", &offset), 9);
	EXPECT_EQ(offset, 3);
	EXPECT_EQ(cftell(cf), 3);
	cfclose(cf);

	Unicode_text_mode = false;
	cf = cfopen("plain.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(cf, nullptr);
	// Moving into the file first shows that the check goes back to the start on its own: without a
	// mark the position afterwards is 0, not 4.
	cfseek(cf, 4, CF_SEEK_SET);
	EXPECT_EQ(util::check_encoding_and_skip_bom(cf, "plain.tbl", &offset), 9);
	EXPECT_EQ(offset, 0);
	EXPECT_EQ(cftell(cf), 0);
	cfclose(cf);

	cf = cfopen("wide.tbl", "rb", CF_TYPE_TABLES);
	ASSERT_NE(cf, nullptr);
	// With the last argument true an unreadable encoding is a warning, and the call gives -1 if
	// the warning lets it go on. Without that argument the same file is a fatal error, as the
	// check after the block shows.
	EXPECT_THROW(util::check_encoding_and_skip_bom(cf, "wide.tbl", nullptr, true), os::dialogs::WarningException);
	{
		ReportsContinue quiet;
		EXPECT_EQ(util::check_encoding_and_skip_bom(cf, "wide.tbl", nullptr, true), -1);
		EXPECT_NE(quiet.reports().find("wide.tbl is in an Unicode/UTF format that cannot be read"), std::string::npos);
	}
	EXPECT_THROW(util::check_encoding_and_skip_bom(cf, "wide.tbl"), os::dialogs::ErrorException);
	cfclose(cf);
}

TEST_F(TableFilesTest, TextLoadingSkipsTheMarkOnlyInUnicodeMode)
{
	table("marked.tbl", "\xEF\xBB\xBF$Name: caf\xC3\xA9\n");
	table("only_mark.tbl", "\xEF\xBB\xBF");
	start();

	Unicode_text_mode = true;
	read_file_text("marked.tbl", CF_TYPE_TABLES);
	EXPECT_STREQ(Parse_text, "$Name: caf\xC3\xA9\n");
	// A file with nothing after its mark must come out as an empty text, not as an error.
	read_file_text("only_mark.tbl", CF_TYPE_TABLES);
	EXPECT_STREQ(Parse_text, "");

	// Outside Unicode mode any mark is fatal, and the failed read leaves no handle open.
	Unicode_text_mode = false;
	EXPECT_THROW(read_file_text("marked.tbl", CF_TYPE_TABLES), os::dialogs::ErrorException);
	EXPECT_EQ(used_blocks(), 0);
}

TEST_F(TableFilesTest, FilesShorterThanTheScrambleSignatureReadInBounds)
{
	const char* const texts[] = {"A", "$\n", "#E\n"};
	for (const char* text : texts) {
		// This leaves the last text on disk when start() runs. The loop after it rewrites the file
		// before each read, so lengths 1, 2 and 3 are all tried.
		table("short.tbl", text);
	}
	start();
	for (const char* text : texts) {
		table("short.tbl", text);
		// Exactly the size the caller must give, so the sanitizer sees any read past it.
		const size_t len = strlen(text);
		const auto raw = std::make_unique<char[]>(len + 1);
		read_raw_file_text("short.tbl", CF_TYPE_TABLES, raw.get());
		EXPECT_STREQ(raw.get(), text);
	}
}

TEST_F(TableFilesTest, Latin1TextIsConvertedOnlyInTheSharedBuffer)
{
	// Each accented letter is one byte here and two in UTF-8, so repairing the text makes it
	// longer: 18 bytes become 20.
	const std::string latin = "$Name: Caf\xE9 cr\xE8me\n";
	table("latin.tbl", latin);
	table("strings.tbl", latin);
	table("broken.tbl", "$Name: ab\x81\x81\n");
	start();
	Unicode_text_mode = true;

	{
		ReportsContinue quiet;
		read_file_text("latin.tbl", CF_TYPE_TABLES);
		EXPECT_STREQ(Parse_text, "$Name: Caf\xC3\xA9 cr\xC3\xA8me\n");
		EXPECT_NE(quiet.reports().find("Found Latin-1 encoded file latin.tbl. This file will be automatically "
		                               "converted to UTF-8"),
		          std::string::npos);
	}
	{
		// A retail name whose digest does not match is warned about like any other file.
		ReportsContinue quiet;
		read_file_text("strings.tbl", CF_TYPE_TABLES);
		EXPECT_STREQ(Parse_text, "$Name: Caf\xC3\xA9 cr\xC3\xA8me\n");
		EXPECT_NE(quiet.reports().find("Found Latin-1 encoded file strings.tbl"), std::string::npos);
	}
	{
		// With buffers of the caller's own the text is only reported, not repaired, since the call
		// carries no size that would tell whether a longer text fits. Position 10 is the first
		// accented letter: seven characters of "$Name: " and then "Caf".
		std::vector<char> raw(64), processed(64);
		ReportsContinue quiet;
		read_file_text("latin.tbl", CF_TYPE_TABLES, processed.data(), raw.data());
		EXPECT_EQ(std::string(raw.data()), latin);
		EXPECT_NE(quiet.reports().find("Found invalid UTF-8 encoding in file latin.tbl at position 10!"),
		          std::string::npos);
	}
	{
		// Text that is neither UTF-8 nor Latin-1 is reported and passed on unchanged. The position
		// counts from zero: seven characters, then "ab", puts the bad byte at 9.
		ReportsContinue quiet;
		read_file_text("broken.tbl", CF_TYPE_TABLES);
		EXPECT_STREQ(Parse_text, "$Name: ab\x81\x81\n");
		EXPECT_NE(quiet.reports().find("Found invalid UTF-8 encoding in file broken.tbl at position 9!"),
		          std::string::npos);
	}
}

TEST_F(TableFilesTest, ForeignCharactersAreConvertedOutsideUnicodeMode)
{
	// Enough sharp s letters that the processed text must outgrow the raw text's buffer.
	std::string many(300, '\xDF');
	table("german.tbl", "$Name: Stra\xDF" "e \xE9\n$Long: " + many + "\n");
	table("utf8.tbl", "$Name: Stra\xC3\x9F" "e\n");
	start();

	read_file_text("german.tbl", CF_TYPE_TABLES);
	const std::string processed = Parse_text;
	// The 300 sharp s letters become 600 plain ones, twice the raw length, and the accented letter
	// gets its single-byte game code.
	EXPECT_EQ(processed, "$Name: Strasse \x82\n$Long: " + std::string(600, 's') + "\n");
	EXPECT_GE(Parse_text_size, processed.size() + 1);

	// In Unicode mode the sharp s keeps its two UTF-8 bytes and is not spelled out.
	Unicode_text_mode = true;
	read_file_text("utf8.tbl", CF_TYPE_TABLES);
	EXPECT_STREQ(Parse_text, "$Name: Stra\xC3\x9F" "e\n");
}

TEST_F(TableFilesTest, CoercingToUtf8)
{
	// The same string is reused, so each call has to replace what the one before left in it.
	TQX_string out;
	coerce_to_utf8(out, "plain \xC3\xA9");
	EXPECT_EQ(out, "plain \xC3\xA9");
	coerce_to_utf8(out, "Caf\xE9");
	EXPECT_EQ(out, "Caf\xC3\xA9");
	// Not Latin-1 either (0x81 is undefined there): only the valid prefix is kept.
	EXPECT_THROW(coerce_to_utf8(out, "ab\x81\x81" "cd"), os::dialogs::WarningException);
	// The warning leaves the call as an exception, yet the prefix is already there, so it must be
	// stored before the warning is raised.
	EXPECT_EQ(out, "ab");
}

TEST_F(TableFilesTest, DamagedCompressedFileFailsTheOpen)
{
	// The magic, then a trailer claiming an offset table larger than the file.
	std::string damaged = "LZ41";
	// The whole file is 32 bytes: 4 of magic, 16 of filler and 12 of trailer. The trailer needs
	// its explicit length because of the zero bytes in it.
	damaged += std::string(16, 'x');
	damaged += std::string("\xFF\xFF\x00\x00" "\x10\x00\x00\x00" "\x00\x01\x00\x00", 12);
	table("damaged.tbl", damaged);
	start();

	// The open is tried both ways, with the warning thrown out of it and with the warning
	// collected so that it returns null. Neither may leave a block in use.
	EXPECT_THROW(cfopen("damaged.tbl", "rb", CF_TYPE_TABLES), os::dialogs::WarningException);
	EXPECT_EQ(used_blocks(), 0);
	{
		ReportsContinue quiet;
		EXPECT_EQ(cfopen("damaged.tbl", "rb", CF_TYPE_TABLES), nullptr);
		EXPECT_NE(quiet.reports().find("damaged.tbl: "), std::string::npos);
	}
	EXPECT_EQ(used_blocks(), 0);
	{
		ReportsContinue quiet;
		// Even when the warning is let through, the failed open still reaches the reader's caller
		// as an exception.
		EXPECT_THROW(read_file_text("damaged.tbl", CF_TYPE_TABLES), parse::FileOpenException);
	}
}

namespace {
// Results go into globals because the parser is handed over as a plain function. Parsed gets an
// entry for a failed table too, the other two lists only for a read one, so their positions can
// differ.
std::vector<std::string> Parsed;
std::vector<int> Parsed_values;
std::vector<bool> Parsed_as_modular;

// Reads one number from a table and notes whether it was read as modular. A parse failure is
// caught here, so one bad table does not keep the following ones from being read.
void parse_value_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("$Value:");
		int v = 0;
		stuff_int(&v);
		Parsed.emplace_back(filename);
		Parsed_values.push_back(v);
		Parsed_as_modular.push_back(Parsing_modular_table);
	} catch (const parse::ParseException&) {
		Parsed.emplace_back(std::string("failed ") + filename);
	}
}
} // namespace

TEST_F(TableFilesTest, ModularTablesFollowTheBaseInReverseFoundOrder)
{
	// The lists are shared by the whole program, so entries from an earlier run have to go first.
	Parsed.clear();
	Parsed_values.clear();
	Parsed_as_modular.clear();
	table("ships.tbl", "$Value: 1\n");
	table("alpha-shp.tbm", "$Value: 2\n");
	table("beta-shp.tbm", "$Value: 3\n");
	table("empty-shp.tbm", "");
	game_file("mymod/data/tables/alpha-shp.tbm", "$Value: 20\n");
	game_file("mymod/data/tables/gamma-shp.tbm", "$Value: 4\n");
	set_mods("mymod");
	start();

	// The order of an unsorted listing depends on the file system, so the expected order is
	// derived from a listing and not written down. Four names come back although five files match,
	// because alpha-shp exists in both the game and the mod.
	TQX_vector<TQX_string> found;
	cf_get_file_list(found, CF_TYPE_TABLES, "*-shp.tbm", CF_SORT_NONE, nullptr, CF_LOCATION_ALL);
	ASSERT_EQ(found.size(), 4u);

	parse_value_table("ships.tbl");
	// The count covers the tables handed to the parser, the failing empty one included. The
	// modular flag has to be off again afterwards, or a base table read next would be taken for a
	// modular one.
	EXPECT_EQ(parse_modular_table("*-shp.tbm", parse_value_table, CF_TYPE_TABLES, CF_SORT_REVERSE), 4);
	EXPECT_FALSE(Parsing_modular_table);

	std::vector<std::string> expected = {"ships.tbl"};
	for (auto it = found.rbegin(); it != found.rend(); ++it) {
		// Listed names carry no extension, so it is added back before comparing with what the
		// parser was given.
		expected.push_back(*it == "empty-shp" ? "failed empty-shp.tbm" : *it + ".tbm");
	}
	EXPECT_EQ(Parsed, expected);

	// The mod's copy shadows the game's; the base table is not read as modular.
	const auto alpha = std::find(Parsed.begin(), Parsed.end(), "alpha-shp.tbm") - Parsed.begin();
	// Turns a position in Parsed into one in Parsed_values by counting only the successes before
	// it. If the order were ships, failed empty, alpha, then alpha is at 2 in the first list and
	// at 1 in the second.
	size_t value_index = 0;
	for (long i = 0; i < alpha; ++i) {
		value_index += Parsed[static_cast<size_t>(i)].rfind("failed", 0) == 0 ? 0 : 1;
	}
	EXPECT_EQ(Parsed_values[value_index], 20);
	EXPECT_FALSE(Parsed_as_modular.front());
	EXPECT_TRUE(Parsed_as_modular.back());

	// A pattern that matches nothing is not an error.
	EXPECT_EQ(parse_modular_table("*-none.tbm", parse_value_table, CF_TYPE_TABLES, CF_SORT_REVERSE), 0);
}

// Adds the closing of the string tables, which must come before the parser and file system are
// torn down beneath it.
class StringTablesTest : public TableFilesTest {
  protected:
	void TearDown() override
	{
		lcl_close();
		TableFilesTest::TearDown();
	}
};

TEST_F(StringTablesTest, BaseAndModularStringTablesForEnglish)
{
	table("strings.tbl", "#English\n"
	                     "1, \"Hello\"\n"
	                     "2, \"Wide \\\"world\\\"\\n\"   5 7\n"
	                     "3, \"Plain\"\n"
	                     "#End\n");
	// Modular entries replace base ones with the same number and add new ones: 1 becomes "Hi", 4
	// is added, 2 and 3 stay.
	table("extra-lcl.tbm", "#English\n1, \"Hi\"\n4, \"Added\" 9\n#End\n");
	table("tstrings.tbl", "#default\n5, \"Five\nlines\"\n#German\n5, \"Fuenf\"\n#End\n");
	table("extra-tlc.tbm", "#default\n6, \"Six\"\n#End\n");
	start();

	lcl_init(0);
	lcl_xstr_init();
	ASSERT_EQ(Xstr_table_map.count(1), 1u);
	EXPECT_STREQ(Xstr_table_map[1].str, "Hi");
	EXPECT_STREQ(Xstr_table_map[2].str, "Wide \"world\"\n");
	// Two numbers after a text are its separate normal and high offsets; a single one, as for
	// string 4, serves as both.
	EXPECT_EQ(Xstr_table_map[2].offset_x, 5);
	EXPECT_EQ(Xstr_table_map[2].offset_x_hi, 7);
	EXPECT_STREQ(Xstr_table_map[3].str, "Plain");
	EXPECT_EQ(Xstr_table_map[4].offset_x, 9);
	EXPECT_EQ(Xstr_table_map[4].offset_x_hi, 9);
	// A quoted text may run over a line end, and the German version of string 5 must not replace
	// the default.
	EXPECT_STREQ(Lcl_ext_str[5], "Five\nlines");
	EXPECT_STREQ(Lcl_ext_str[6], "Six");
}

TEST_F(StringTablesTest, AnotherLanguageReadsItsSectionsAndTheExplicitDefaults)
{
	table("strings.tbl", "#German\n1, \"Hallo\"\n#English\n1, \"Hello\"\n#End\n");
	table("tstrings.tbl", "#default\n5, \"Five\"\n7, \"A default text well over thirty-one characters\"\n"
	                      "#German\n5, \"Fuenf\"\n#End\n");
	table("more-tlc.tbm", "#German\n8, \"Acht\"\n#End\n");
	start();

	lcl_init(0);
	// The language has to be chosen before lcl_xstr_init() reads the tables, because it decides
	// which sections are kept.
	lcl_set_language(lcl_find_lang_index_by_name("German"));
	ASSERT_EQ(lcl_get_current_lang_index(), 1);
	lcl_xstr_init();
	EXPECT_STREQ(Xstr_table_map[1].str, "Hallo");
	EXPECT_STREQ(Lcl_ext_str[5], "Fuenf");
	EXPECT_STREQ(Lcl_ext_str[8], "Acht");
	// String 7 has a default but no German text and ends up in neither map, while 5 has its German
	// text in one and its default in the other.
	EXPECT_EQ(Lcl_ext_str.count(7), 0u);
	ASSERT_EQ(Lcl_ext_str_explicit_default.count(5), 1u);
	EXPECT_STREQ(Lcl_ext_str_explicit_default[5], "Five");
	EXPECT_EQ(Lcl_ext_str_explicit_default.count(7), 0u);
}

TEST_F(TableFilesTest, StringMapsReadFromATableFile)
{
	// The key ends at the first blank and the rest of the line is the value, empty for "lone". For
	// a repeated key the first value stays, so "slow" is dropped.
	table("data.tbl", "$Custom:\n+Val: speed fast and far\n+Val: lone\n+Val: speed slow\n$end_custom_data\n");
	start();
	read_file_text("data.tbl", CF_TYPE_TABLES);
	reset_parse();
	required_string("$Custom:");
	TQX_map<TQX_string, TQX_string> map;
	parse_string_map(map, "$end_custom_data", "+Val:");
	// The size is checked before the lookups, since operator[] would add a missing key and hide
	// the fault.
	EXPECT_EQ(map.size(), 2u);
	EXPECT_EQ(map["speed"], "fast and far");
	EXPECT_EQ(map["lone"], "");
	// The end token has to be consumed too, or the parser would not be at the end of the text.
	EXPECT_TRUE(check_for_eof());
}
