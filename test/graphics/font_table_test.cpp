// The font table: which fonts load in which order, their settings, special-character indexes per
// language, and font references in other tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "test_util.h"

namespace {

using font::FontManager;
using graphicstest::qf_file;
using graphicstest::solid;

// Gives each test a temporary data folder, an empty font list, two languages with known index
// lists and a recorder for warnings. A test writes its fonts and tables first, then calls start()
// to open the file system, and then font::init() to read them.
class FontTable : public ::testing::Test {
  protected:
	void SetUp() override
	{
		std::filesystem::create_directories(folder.file("data/fonts"));
		std::filesystem::create_directories(folder.file("data/tables"));
		// Fonts left over from earlier tests would shift the font numbers, so the list is emptied
		// first.
		font::close();
		FontManager::close();
		saved_languages = Lcl_languages;
		Lcl_languages.clear();
		for (int i = 0; i < 2; ++i) {
			lang_info lang = Lcl_builtin_languages[i];
			// The first language starts with an empty index list and the second with a filled one,
			// because font loading treats the two differently.
			lang.special_char_indexes.clear();
			Lcl_languages.push_back(lang);
		}
		// The second language comes with indexes for three fonts, as built-in languages do.
		Lcl_languages[1].special_char_indexes = {1, 2, 3};
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		// Detached first, because the recorder points at a member that is destroyed with the
		// fixture.
		os::dialogs::set_warning_recorder(nullptr);
		font::close();
		FontManager::close();
		cfile_close();
		Lcl_languages = saved_languages;
		// A test switches this on; it is global and would make later tests skip their bitmap
		// fonts.
		Unicode_text_mode = false;
	}
	// Writes a small font of three solid glyphs, for a, b and c. The height is the one property
	// tests vary, to tell the fonts apart.
	void put_font(const std::string& name, int height)
	{
		qf_file f;
		f.first_ascii = 'a';
		f.h = height;
		f.glyphs = {solid(6, 5, height), solid(6, 5, height), solid(4, 3, height)};
		test::TempConfigFolder::write(folder.file("data/fonts/" + name), f.bytes());
	}
	void put_table(const std::string& name, const std::string& text)
	{
		test::TempConfigFolder::write(folder.file("data/tables/" + name), text);
	}
	// A failed ASSERT returns from this helper but not from the calling test, which goes on with
	// the failure recorded.
	void start() { ASSERT_EQ(cfile_init(nullptr), 0); }
	bool warned(const std::string& text) const
	{
		for (const auto& w : warnings) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	test::TempConfigFolder folder;
	std::vector<std::string> warnings;
	TQX_vector<lang_info> saved_languages;
};

TEST_F(FontTable, WithoutATableTheBuiltInFontsLoad)
{
	start();
	std::string first;
	// Works before font::init, so the first font's name can be had without loading any font.
	font::stuff_first(first);
	EXPECT_EQ(first, "font01.qf");

	gr_screen = screen{};
	// Font atlases become bitmaps, so the stub renderer and the bitmap manager have to be up
	// before font::init.
	gr_stub_init_function_pointers();
	gr_stub_init();
	bmtest::ScopedBmpman bitmaps;
	font::init();
	ASSERT_EQ(FontManager::numberOfFonts(), 3u);
	EXPECT_EQ(font::get_current_fontnum(), 0);
	const char* const names[] = {"font01.qf", "font02.qf", "font03.qf"};
	for (int i = 0; i < 3; ++i) {
		auto* f = dynamic_cast<font::QFNTFont*>(font::get_font(i));
		ASSERT_NE(f, nullptr);
		EXPECT_EQ(f->getName(), names[i]);
		// The three built-in fonts are 8, 16 and 24 pixels high.
		EXPECT_FLOAT_EQ(f->getHeight(), 8.0f * static_cast<float>(i + 1));
		EXPECT_TRUE(bm_is_valid(f->getFontData()->bitmap_id)) << "the atlas is a bitmap";
	}
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, "Hi");
	// Two characters of 6 pixels each, in font 0, which init leaves as the current one.
	EXPECT_EQ(w, 12);
	EXPECT_EQ(h, 8);
	EXPECT_TRUE(warnings.empty());
	// Closed while the bitmap manager still exists, since the fonts hold atlas bitmaps in it.
	font::close();
	EXPECT_EQ(FontManager::numberOfFonts(), 0u);
	gr_screen = screen{};
}

TEST_F(FontTable, EntriesSettingsAndSpecialCharacterIndexes)
{
	put_font("a.qf", 4);
	put_font("b.qf", 6);
	// Five entries, of which three load: a.qf twice and b.qf once. Skipped entries take no number,
	// so b.qf becomes font 2. The settings of the first entry mix good values with ones that must
	// be refused with a warning.
	put_table("fonts.tbl", "#Fonts\n"
	                       "$Font: a.qf\n"
	                       "   +Name: small\n"
	                       "   +Default Special Character Index: 300\n"
	                       "   +Language: Klingon\n"
	                       "      +Special Character Index: 12\n"
	                       "   +Language: German\n"
	                       "      +Special Character Index: 100\n"
	                       "   +Top offset: 1\n"
	                       "   +Bottom offset: 2\n"
	                       "   +Tab width: -3\n"
	                       "$Font: a.qf\n"
	                       "$Font: missing.qf\n"
	                       "   +Name: never\n"
	                       "$Font: ../b.qf\n"
	                       "$Font: b.qf\n"
	                       "   +Default Special Character Index: 77\n"
	                       "   +Can Scale: YES\n"
	                       "#End\n");
	start();
	font::init();
	ASSERT_EQ(FontManager::numberOfFonts(), 3u) << "the missing and the pathed entries are skipped";
	const font::VTFont* small = font::get_font(0);
	EXPECT_EQ(small->getName(), "small");
	// The glyph height of 4 plus the top offset of 1 and the bottom offset of 2 makes 7.
	EXPECT_FLOAT_EQ(small->getHeight(), 4.0f + 1.0f + 2.0f);
	// The negative width is refused, and the tab width stays at 20.
	EXPECT_FLOAT_EQ(small->getTabWidth(), 20.0f);
	// An entry without +Name goes by its file name.
	EXPECT_EQ(font::get_font(1)->getName(), "a.qf");
	// Both entries share one loaded record, while names and offsets belong to the entry: the first
	// is "small", the second is not.
	EXPECT_EQ(dynamic_cast<const font::QFNTFont*>(font::get_font(1))->getFontData(),
	          dynamic_cast<const font::QFNTFont*>(small)->getFontData())
	    << "one file, one record";
	EXPECT_EQ(font::get_font(2)->getName(), "b.qf");
	EXPECT_TRUE(font::get_font(2)->getScaleBehavior());

	EXPECT_TRUE(warned("Default special character index (300) for font (small), must be 0 - 249."));
	EXPECT_TRUE(warned("Ignoring invalid language (Klingon) specified by font (small)"));
	EXPECT_TRUE(warned("Invalid tab width -3.000000!"));
	EXPECT_TRUE(warned("Couldn't load font\"missing.qf\"."));
	EXPECT_TRUE(warned("has to be a plain file name"));
	// An empty list gets two entries for font 0 and one for each later font; a default index only
	// replaces entries a list already has. German names its own index for font 0.
	EXPECT_EQ(Lcl_languages[0].special_char_indexes, (TQX_vector<ubyte>{0, 0, 0}));
	// Starting from 1, 2, 3: font 0 takes the 100 given for German, font 1 sets nothing and keeps
	// 2, and font 2 takes its default of 77.
	EXPECT_EQ(Lcl_languages[1].special_char_indexes, (TQX_vector<ubyte>{100, 2, 77}));
}

TEST_F(FontTable, FontReferencesByNumberOrName)
{
	put_font("a.qf", 4);
	// The second and third fonts are built in and need no file, which fills the list up to three.
	put_table("fonts.tbl", "#Fonts\n$Font: a.qf\n$Font: font02.qf\n$Font: font03.qf\n#End\n");
	start();
	font::init();
	ASSERT_EQ(FontManager::numberOfFonts(), 3u);
	// Leading digits are read as a font number, so "2abc" means 2. Other text is matched against
	// names without regard to case. Valid numbers are 0 to 2 here, so 3 is one past the end; it,
	// -1 and an unknown name give -1 and a warning.
	struct {
		const char* text;
		int index;
		bool warns;
	} cases[] = {{"2", 2, false}, {"2abc", 2, false}, {"font02.qf", 1, false},
	             {"FONT03.QF", 2, false}, {"-1", -1, true},   {"3", -1, true},
	             {"nothing", -1, true}};
	for (const auto& c : cases) {
		// Cleared for each case, so that a warning from one case is not counted for the next.
		warnings.clear();
		std::string text = std::string(c.text) + "\n";
		reset_parse(text.data());
		EXPECT_EQ(font::parse_font(), c.index) << c.text;
		EXPECT_EQ(!warnings.empty(), c.warns) << c.text;
	}
	stop_parse();
}

TEST_F(FontTable, UnicodeModeSkipsBitmapFontsAndTooFewFontsIsFatal)
{
	Unicode_text_mode = true;
	start();
	// There is no table, so the built-in bitmap fonts would load. Unicode mode skips them, the
	// list stays empty, and an empty list is fatal.
	EXPECT_THROW(font::init(), os::dialogs::ErrorException);
	EXPECT_TRUE(warned("One or more bitmap fonts were skipped"));
	EXPECT_EQ(FontManager::numberOfFonts(), 0u);
}

TEST_F(FontTable, ModularTablesAppendAndAParseErrorKeepsWhatLoaded)
{
	put_font("a.qf", 4);
	put_table("fonts.tbl", "#Fonts\n$Font: a.qf\n$Font: a.qf\n   +Name: second\n#End\n");
	// The third font comes from the modular table and is added behind the two of the main one.
	// +Bogus stands where #End is required, which breaks the parse after that font has loaded.
	put_table("extra-fnt.tbm", "#Fonts\n$Font: a.qf\n   +Name: third\n+Bogus\n");
	start();
	// Turns the parse error into a recorded warning, so init can finish. It is reset right after,
	// because the flag is global.
	Cmdline_noparseerrors = true;
	font::init();
	Cmdline_noparseerrors = false;
	EXPECT_TRUE(warned("Missing required token: [#End]"));
	ASSERT_EQ(FontManager::numberOfFonts(), 3u);
	EXPECT_EQ(font::get_font(2)->getName(), "third") << "loaded before the error in its table";
}

// Mangled tables end in warnings, a parse error or the fatal font count, never in a crash or a
// read past the text (the sanitizer build checks the latter).
TEST_F(FontTable, MangledTablesNeverCrash)
{
	put_font("a.qf", 4);
	// Starts from a table that parses and includes language, size and TrueType settings, so that
	// the edits reach many branches of the parser.
	const std::string good = "#Fonts\n$Font: a.qf\n   +Name: x\n   +Default Special Character Index: 3\n"
	                         "   +Language: German\n      +Special Character Index: 4\n   +Auto Size: YES\n"
	                         "   +Tab width: 2\n$TrueType: f.ttf\n   +Size: 9\n   +Special Character Font: a.qf\n"
	                         "$Font: font02.qf\n$Font: font03.qf\n#End\n";
	const char* const pieces[] = {"$Font:", "+Name:", "#End", "+Language:", "+Special Character Index:", "-5",
	                              "\n", "\"", ";", "999999999999", "$TrueType:", " "};
	// The fixed seed produces the same 60 tables on each run, so a failure can be repeated.
	std::mt19937 rng(11);
	Cmdline_noparseerrors = true;
	for (int round = 0; round < 60; ++round) {
		std::string text = good;
		const int edits = 1 + static_cast<int>(rng() % 4);
		for (int e = 0; e < edits; ++e) {
			// The position may equal the text's length, which lets a piece be inserted at the very
			// end.
			const size_t at = rng() % (text.size() + 1);
			switch (rng() % 3) {
			case 0:
				// Erasing from the end position removes nothing, and a count running past the end
				// is cut short, so neither needs a check.
				text.erase(at, rng() % 12);
				break;
			case 1:
				text.insert(at, pieces[rng() % std::size(pieces)]);
				break;
			default:
				// Writing a byte does need the check, since the end position holds no character of
				// the text. The byte can have any value, zero included.
				if (at < text.size()) {
					text[at] = static_cast<char>(rng() % 256);
				}
				break;
			}
		}
		put_table("fonts.tbl", text);
		start();
		// An exception of another type is not caught here and fails the test.
		try {
			font::init();
		} catch (const os::dialogs::ErrorException&) {
			// Too few fonts or an index outside 0 - 248: fatal by design.
		}
		// Everything is closed after each round, including rounds that threw, so the next one
		// reads its newly written table into an empty font list.
		font::close();
		FontManager::close();
		cfile_close();
	}
	Cmdline_noparseerrors = false;
}

} // namespace
