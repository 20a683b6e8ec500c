// The font list, bitmap font files and their atlas, and text measuring in the current font.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "test_util.h"

namespace {

using font::FontManager;
using os::dialogs::AssertException;
using os::dialogs::WarningException;

using graphicstest::qf_file;
using graphicstest::solid;

// Each test writes its font files with put() first, then calls start(), and only then loads, so
// cfile_init runs with the files already in the temporary folder. FontManager and gr_screen are
// shared by the whole process, which is why both set-up and tear-down close the manager.
class Fonts : public ::testing::Test {
  protected:
	void SetUp() override
	{
		std::filesystem::create_directories(folder.file("data/fonts"));
		// Drops fonts an earlier test may have left, so the first font a test loads gets index 0,
		// which the checks and set_font(0) below count on.
		FontManager::close();
	}
	void TearDown() override
	{
		FontManager::close();
		cfile_close();
		gr_screen = screen{};
	}
	void put(const std::string& name, const qf_file& f)
	{
		test::TempConfigFolder::write(folder.file("data/fonts/" + name), f.bytes());
	}
	void start() { ASSERT_EQ(cfile_init(nullptr), 0); }

	// "abc": a and b 6 wide with a kerning pair (a, b) of -2; c 4 wide.
	static qf_file abc()
	{
		qf_file f;
		f.h = 8;
		f.glyphs = {solid(6, 5, 8), solid(6, 5, 8), solid(4, 3, 8)};
		// Only glyph a points at a kerning entry. The entry reads as first glyph 0, second glyph
		// 1, offset -2, so "ab" is narrowed and "ba" is not.
		f.glyphs[0].kerning_entry = 0;
		f.kern = {0, 1, -2};
		return f;
	}
	test::TempConfigFolder folder;
};

TEST_F(Fonts, AtlasSideFollowsThePixelBlock)
{
	struct Case {
		int pixel_size, side;
	};
	// The expected sides agree with four times the pixel bytes having to stay below the atlas
	// area. 1023 x 4 = 4092 fits under 64 x 64 = 4096, 1024 x 4 reaches it and moves up to 128,
	// and 65536 x 4 = 262144 reaches 512 x 512 and moves up to 1024.
	const Case cases[] = {{1023, 64}, {1024, 128}, {65536, 1024}};
	for (const auto& c : cases) {
		qf_file f;
		f.h = 1;
		f.glyphs = {solid(1, 1, 1)};
		// The glyph is a single pixel in each file, so the overridden size alone decides the atlas
		// side.
		f.pixel_size_override = c.pixel_size;
		put("p" + std::to_string(c.pixel_size) + ".qf", f);
	}
	qf_file values;
	values.h = 1;
	// Coverage is capped at 14 before scaling by 17: 15 and 255 both become 238, while 7 becomes 7
	// x 17 = 119.
	values.glyphs = {{2, 3, {15, 255, 7}}};
	put("values.qf", values);
	// The second glyph would end exactly on the right edge of a 64 atlas: it starts a new row.
	qf_file edge;
	edge.h = 3;
	// The first glyph takes columns 0 to 29 and a gap of 2 follows, so the second would span 32 to
	// 64. With a height of 3 and the same gap, the new row begins at 5.
	edge.glyphs = {solid(30, 30, 3), solid(32, 32, 3)};
	put("edge.qf", edge);
	start();

	for (const auto& c : cases) {
		const font::font* f = FontManager::loadFontOld("p" + std::to_string(c.pixel_size) + ".qf");
		ASSERT_NE(f, nullptr) << c.pixel_size;
		EXPECT_EQ(f->bm_w, c.side) << c.pixel_size;
		EXPECT_EQ(f->bm_h, c.side);
	}
	const font::font* v = FontManager::loadFontOld("values.qf");
	ASSERT_NE(v, nullptr);
	EXPECT_EQ(v->bm_data[0], 238) << "full coverage is 17 x 14";
	EXPECT_EQ(v->bm_data[1], 238);
	EXPECT_EQ(v->bm_data[2], 119);

	const font::font* e = FontManager::loadFontOld("edge.qf");
	ASSERT_NE(e, nullptr);
	EXPECT_EQ(e->bm_u[1], 0);
	EXPECT_EQ(e->bm_v[1], 5) << "the next row starts 2 pixels below the glyphs";
	EXPECT_EQ(FontManager::loadFontOld("edge.qf"), e) << "a file is read once";
}

TEST_F(Fonts, BadFilesAreRefusedWithoutWritingPastTheAtlas)
{
	qf_file wide;
	wide.h = 1;
	wide.glyphs = {solid(100, 100, 1)}; // wider than its 64-pixel atlas
	put("wide.qf", wide);
	qf_file outside = abc();
	// The three glyphs hold 40 + 40 + 24 = 104 bytes, so a block of 10 cannot contain even the
	// first.
	outside.pixel_size_override = 10; // glyphs point past the pixel block
	put("outside.qf", outside);
	test::TempConfigFolder::write(folder.file("data/fonts/short.qf"), abc().bytes().substr(0, 50));
	start();

	// A glyph too wide for the atlas raises a warning, which arrives here as an exception, while
	// damaged, cut or absent files simply give a null font.
	EXPECT_THROW(FontManager::loadFontOld("wide.qf"), WarningException);
	EXPECT_EQ(FontManager::loadFontOld("outside.qf"), nullptr);
	EXPECT_EQ(FontManager::loadFontOld("short.qf"), nullptr);
	EXPECT_EQ(FontManager::loadFontOld("missing.qf"), nullptr);
	EXPECT_EQ(FontManager::loadQFNTFont("missing.qf").second, -1);
}

// Random damage to a valid file: every load either succeeds with glyphs inside the atlas and the
// pixel block, or is refused; measuring what loads stays in bounds.
TEST_F(Fonts, DamagedFilesNeverReachPastTheirBlocks)
{
	const std::string good = abc().bytes();
	// The fixed seed gives the same damaged files on every run, so a failing file number can be
	// reproduced.
	std::mt19937 rng(4321);
	constexpr int Files = 300;
	for (int i = 0; i < Files; ++i) {
		std::string bytes = good;
		const int edits = 1 + static_cast<int>(rng() % 6);
		for (int e = 0; e < edits; ++e) {
			const size_t at = rng() % bytes.size();
			switch (rng() % 3) {
			case 0:
				bytes[at] = static_cast<char>(rng());
				break;
			case 1: // a header word set to an extreme
				// The position is rounded down to a multiple of 4 and folded into the first 40
				// bytes: at 50 gives 48, then 8. It is never larger than at, so replace() starts
				// inside the string. The word becomes 0x7f7f7f7f, a huge positive number, or all
				// ones, which is -1 when signed.
				bytes.replace((at / 4) * 4 % 40, 4, std::string(4, static_cast<char>(rng() % 2 ? 0x7f : 0xff)));
				break;
			default:
				bytes.resize(at);
				break;
			}
			// Cutting at position 0 leaves nothing, and the next edit would then take a remainder
			// by zero, so the valid file is put back.
			if (bytes.empty()) {
				bytes = good;
			}
		}
		test::TempConfigFolder::write(folder.file("data/fonts/f" + std::to_string(i) + ".qf"), bytes);
	}
	start();
	int loaded = 0;
	for (int i = 0; i < Files; ++i) {
		const font::font* f = nullptr;
		try {
			f = FontManager::loadFontOld("f" + std::to_string(i) + ".qf");
		} catch (const WarningException&) {
			continue; // too big for the atlas
		}
		if (f == nullptr) {
			continue;
		}
		++loaded;
		for (int g = 0; g < f->num_chars; ++g) {
			EXPECT_LE(f->bm_u[g] + f->char_data[g].byte_width, f->bm_w);
			EXPECT_LE(f->bm_v[g] + f->h, f->bm_h);
		}
		font::QFNTFont measure(const_cast<font::font*>(f));
		float w = 0, h = 0;
		measure.getStringSize("abcabc\tab", size_t(-1), -1, &w, &h, 1.0f);
	}
	EXPECT_GT(loaded, 0) << "some damage leaves a usable file";
}

TEST_F(Fonts, MeasuringLinesTabsAndKerning)
{
	put("abc.qf", abc());
	start();
	auto [qf, index] = FontManager::loadQFNTFont("abc.qf");
	ASSERT_NE(qf, nullptr);
	EXPECT_EQ(index, 0);
	qf->computeFontMetrics();
	EXPECT_EQ(qf->getFamilyName(), "Quorvel Font");
	EXPECT_EQ(qf->getName(), "abc.qf");

	struct Case {
		const char* text;
		size_t len;
		float w, h;
	};
	// Width is that of the widest line and height is 8 for each line, with one line even for empty
	// text. "ab" is 6 - 2 + 6 = 10, "az" is 6 + 5 = 11, and in "a\tc" the tab makes c start at 26,
	// giving 30.
	const Case cases[] = {
	    {"ab", size_t(-1), 10, 8},   // a's advance shrinks by 2 before b
	    {"ba", size_t(-1), 12, 8},   // the pair is ordered
	    {"a\nb", size_t(-1), 6, 16}, // two lines
	    {"a\n", size_t(-1), 6, 8},   // a trailing newline adds no line
	    {"\n\nb", size_t(-1), 6, 24},
	    {"ab\ncd", 3, 10, 8}, // stops after the newline
	    {"abc", 0, 0, 8},
	    {"a\tc", size_t(-1), 30, 8},
	    {"az", size_t(-1), 11, 8}, // z is not in the font: its nominal width
	    {"", size_t(-1), 0, 8},
	};
	for (const auto& c : cases) {
		float w = -1, h = -1;
		qf->getStringSize(c.text, c.len, -1, &w, &h, 1.0f);
		EXPECT_FLOAT_EQ(w, c.w) << c.text;
		EXPECT_FLOAT_EQ(h, c.h) << c.text;
	}
	float w = 0;
	// The height pointer may be null when only the width is wanted, and the scale of 2 doubles the
	// 10 measured above.
	qf->getStringSize("ab", size_t(-1), -1, &w, nullptr, 2.0f);
	EXPECT_FLOAT_EQ(w, 20.0f);
}

TEST_F(Fonts, TextHelpersBeforeAndAfterFontsLoad)
{
	int w = 0, h = 0;
	// No font is loaded yet, so these calls fall back to 16 by 16 instead of measuring the text.
	gr_get_string_size(&w, &h, "anything at all");
	EXPECT_EQ(w, 16);
	EXPECT_EQ(h, 16);
	EXPECT_EQ(gr_get_font_height(), 16);

	put("abc.qf", abc());
	start();
	auto loaded = FontManager::loadQFNTFont("abc.qf");
	// The offset of 1 adds to the glyph height of 8, so the height checks below expect 9, for
	// empty text too.
	loaded.first->setBottomOffset(1.0f);
	loaded.first->computeFontMetrics();
	font::set_font(loaded.second);
	EXPECT_TRUE(FontManager::isReady());
	EXPECT_EQ(gr_get_font_height(), 9);
	EXPECT_EQ(gr_get_dynamic_font_lines(5), 5);
	gr_get_string_size(&w, &h, "");
	EXPECT_EQ(w, 0);
	EXPECT_EQ(h, 9);

	struct Fit {
		const char* text;
		size_t max_len;
		int max_width;
		const char* result;
	};
	// a, b 6 wide (ab kerned to 10), c 4, '.' missing from the font: 5 each.
	const Fit fits[] = {
	    {"abc", 10, 100, "abc"},   {"ab", 10, 5, ""},           {"abcabcab", 5, 1000, "abcab"},
	    {"abcabc", 10, 27, "ab..."}, {"abcabc", 10, 1, "..."}, {"abc", 0, 100, ""},
	};
	// For "abcabc" in 27 the full text needs 28, "abc..." 14 + 15 = 29 and "ab..." 10 + 15 = 25,
	// so "ab..." stays. The dots are kept even when they are wider than the limit, but the
	// two-letter "ab" that does not fit becomes empty.
	for (const auto& f : fits) {
		char buf[32];
		strcpy(buf, f.text);
		font::force_fit_string(buf, f.max_len, f.max_width);
		EXPECT_STREQ(buf, f.result) << f.text << " " << f.max_width;
	}
}

TEST_F(Fonts, ManagerLookupsAndTheScriptContext)
{
	put("abc.qf", abc());
	start();
	auto first = FontManager::loadQFNTFont("abc.qf");
	auto second = FontManager::loadQFNTFont("abc.qf");
	EXPECT_EQ(first.first->getFontData(), second.first->getFontData()) << "one record backs both";
	second.first->setName("Second");
	EXPECT_EQ(FontManager::getFontIndex("SECOND"), 1);
	EXPECT_EQ(FontManager::getFont(""), nullptr);
	EXPECT_EQ(FontManager::getFontIndex("nothing"), -1);
	EXPECT_EQ(FontManager::getFontIndexByFilename("ABC.QF"), -1) << "the table sets file names";
	// Two fonts are loaded, so 2 is the first index out of range. The manager asserts on it, while
	// set_font below tolerates it.
	EXPECT_THROW(FontManager::setCurrentFontIndex(2), AssertException);
	font::set_font(2); // logged, nothing changes
	EXPECT_FALSE(FontManager::isReady());

	font::set_font(0);
	// While the script screen is active, set_font and get_current_font work on a separate current
	// font, so a script's choice does not leak into the engine's drawing.
	gr_lua_screen.active = true;
	font::set_font(1);
	EXPECT_EQ(font::get_current_font(), second.first);
	gr_lua_screen.active = false;
	EXPECT_EQ(font::get_current_font(), first.first) << "the engine's font is untouched";

	FontManager::close();
	EXPECT_FALSE(FontManager::isReady());
	EXPECT_EQ(FontManager::numberOfFonts(), 0u);
}

TEST(FontSize, AutoSizeFollowsTheShorterScreenSide)
{
	struct Case {
		int w, h;
		float expected;
	};
	// The size scales with the shorter side over 1080 and comes out whole: 8 x 720 / 1080 is 5.33,
	// giving 5, and 2160 gives 16.
	const Case cases[] = {{1920, 1080, 8}, {1280, 720, 5}, {3840, 2160, 16}, {1080, 1920, 8}};
	for (const auto& c : cases) {
		gr_screen.max_w = c.w;
		gr_screen.max_h = c.h;
		EXPECT_FLOAT_EQ(calculate_auto_font_size(8.0f), c.expected) << c.w << "x" << c.h;
	}
	gr_screen = screen{};
}

} // namespace
