// TrueType fonts from the font table: read once per file, a face per size, the family name from
// the name table, and measuring by tokens with special characters from a bitmap font.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <imgui.h>

#include "bmpman/bitmap_fixture.h"
#include "cfile/cfile.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "test_util.h"

namespace {

using font::FontManager;
using font::NVGFont;

const char* const Dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string read_bytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a big-endian 16-bit value; at + 1 must lie inside the string. The casts to unsigned char
// matter where char is signed, as a byte of 0x80 or more would otherwise spread its sign over the
// upper bits.
std::uint32_t be16(const std::string& s, size_t at)
{
	return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 8) |
	       static_cast<unsigned char>(s[at + 1]);
}

// The font with the "name" record dropped from its table directory; the tables stay in place.
std::string without_name_table(std::string ttf)
{
	// A TrueType file starts with a 12-byte header, its table count at byte 4, followed by 16-byte
	// records that hold absolute offsets. Removing a record must therefore not move the tables.
	// With three records and "name" second, bytes 28 to 43 are erased, the third record slides
	// down to 28, and 16 zero bytes go in at 44, so the file keeps its length.
	const size_t n = be16(ttf, 4);
	for (size_t i = 0; i < n; ++i) {
		const size_t rec = 12 + 16 * i;
		if (ttf.compare(rec, 4, "name") == 0) {
			ttf.erase(rec, 16);
			ttf.insert(12 + 16 * (n - 1), 16, '\0');
			// The lowered count, written high byte first, keeps a reader from looking at the
			// zeroed record.
			ttf[4] = static_cast<char>((n - 1) >> 8);
			ttf[5] = static_cast<char>((n - 1) & 0xFF);
			break;
		}
	}
	return ttf;
}

class TrueType : public ::testing::Test {
  protected:
	void SetUp() override
	{
		if (!std::filesystem::exists(Dejavu)) {
			GTEST_SKIP() << "fonts-dejavu-core is not installed";
		}
		std::filesystem::create_directories(folder.file("data/fonts"));
		std::filesystem::create_directories(folder.file("data/tables"));
		// Both lists are emptied first, so the font indices in a test start at 0 whatever ran
		// before.
		font::close();
		FontManager::close();
		// Warnings go into the vector, where tests can search for them.
		os::dialogs::set_warning_recorder(&warnings);
		saved_special = Lcl_special_chars;
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		font::close();
		FontManager::close();
		cfile_close();
		Lcl_special_chars = saved_special;
		Unicode_text_mode = false;
	}
	// Puts two copies of the font on disk, one of them without a name table, along with the test's
	// font table, then starts the file system and the fonts. The files have to be there before
	// font::init reads them.
	void start(const std::string& table)
	{
		const std::string ttf = read_bytes(Dejavu);
		test::TempConfigFolder::write(folder.file("data/fonts/f.ttf"), ttf);
		test::TempConfigFolder::write(folder.file("data/fonts/plain.ttf"), without_name_table(ttf));
		test::TempConfigFolder::write(folder.file("data/tables/fonts.tbl"), table);
		ASSERT_EQ(cfile_init(nullptr), 0);
		font::init();
	}
	// Measures a plain run of text straight through the path renderer, without the font's token
	// splitting, which gives the tests an independent expected width. The state is saved and
	// restored around it so that other drawing is not affected.
	static float advance(const NVGFont* f, const char* text)
	{
		auto* path = graphics::paths::PathRenderer::instance();
		path->saveState();
		path->resetState();
		path->fontFaceId(f->getHandle());
		path->fontSize(f->getSize());
		const float w = path->textBounds(0.0f, 0.0f, text, nullptr, nullptr);
		path->restoreState();
		return w;
	}
	// Gives null for a bitmap font, hence the null checks at the callers.
	static const NVGFont* nvg(int index) { return dynamic_cast<const NVGFont*>(font::get_font(index)); }

	test::TempConfigFolder folder;
	std::vector<std::string> warnings;
	int saved_special = 0;
};

TEST_F(TrueType, OneFileAtTwoSizesIsReadOnceWithAFacePerSize)
{
	start("#Fonts\n$Font: font01.qf\n"
	      "$TrueType: f.ttf\n   +Size: 8\n"
	      "$TrueType: f.ttf\n   +Size: 12\n   +Letter spacing: -1\n"
	      "$TrueType: f.ttf\n   +Size: 8\n"
	      "$TrueType: plain.ttf\n   +Name: Plain\n   +Size: 10.5\n   +Tab width: 7\n"
	      "$TrueType: missing.ttf\n"
	      "#End\n");
	// Six entries leave four fonts: the second f.ttf at size 8 is a duplicate and missing.ttf
	// cannot be loaded. Index 0 is the bitmap font, then come sizes 8 and 12, then plain.ttf.
	ASSERT_EQ(FontManager::numberOfFonts(), 4u);
	const NVGFont* f8 = nvg(1);
	const NVGFont* f12 = nvg(2);
	ASSERT_NE(f8, nullptr);
	ASSERT_NE(f12, nullptr);
	EXPECT_EQ(f8->getName(), "f.ttf-8");
	EXPECT_EQ(f12->getName(), "f.ttf-12");
	EXPECT_NE(f8->getHandle(), f12->getHandle());
	EXPECT_EQ(FontManager::getTrueTypeFontData("f.ttf-8"), FontManager::getTrueTypeFontData("f.ttf-12"))
	    << "the file is read once";
	EXPECT_EQ(f8->getFamilyName(), "DejaVu Sans");
	// The -1 from the table is refused with a warning and the spacing stays at 0.
	EXPECT_FLOAT_EQ(f12->getLetterSpacing(), 0.0f);
	EXPECT_GT(f12->getHeight(), f8->getHeight());
	// Heights scale with the size, 12 / 8 = 1.5, with some room for rounding.
	EXPECT_NEAR(f12->getHeight() / f8->getHeight(), 1.5f, 0.01f);

	const NVGFont* plain = nvg(3);
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->getName(), "Plain");
	EXPECT_EQ(plain->getFamilyName(), "") << "no name table: no family, the font still loads";
	EXPECT_FLOAT_EQ(plain->getTabWidth(), 7.0f);

	// Searches for a part of the message, so any text around it does not matter.
	auto warned = [&](const char* text) {
		for (const auto& w : warnings) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	};
	EXPECT_TRUE(warned("Invalid letter spacing -1.000000!"));
	EXPECT_TRUE(warned("Found font with same default name (\"f.ttf-8\"). This is most likely a duplicate."));
	EXPECT_TRUE(warned("Couldn't load font \"missing.ttf\"."));
	EXPECT_FALSE(warned("Special Character")) << "the default special-character font is built in";
}

TEST_F(TrueType, MeasuringByTokensWithSpecialCharactersFromTheBitmapFont)
{
	start("#Fonts\n$Font: font01.qf\n$Font: font02.qf\n$TrueType: f.ttf\n   +Size: 12\n   +Tab width: 10\n#End\n");
	const NVGFont* f = nvg(2);
	ASSERT_NE(f, nullptr);
	ASSERT_NE(f->getSpecialCharacterFont(), nullptr);
	// Makes 0xE9 a special character while the ASCII letters stay ordinary text.
	Lcl_special_chars = 0x7F;
	const float line = f->getHeight();
	// A length of size_t(-1) measures the whole string. A tab adds its fixed width of 10 instead
	// of moving to a column, and a trailing newline already counts as a second line in the height.
	struct {
		const char* text;
		size_t len;
		float width;
		float height;
	} cases[] = {
	    {"ab\tc", size_t(-1), advance(f, "ab") + 10.0f + advance(f, "c"), line},
	    {"a\n", size_t(-1), advance(f, "a"), 2 * line},
	    // The byte 0xE9 lies past the bitmap font's glyphs: its spacing is the font's nominal width.
	    {"caf\xE9s", size_t(-1), advance(f, "caf") + 6.0f + advance(f, "s"), line},
	    {"abcdef", 3, advance(f, "abc"), line},
	};
	for (const auto& c : cases) {
		float w = 0.0f, h = 0.0f;
		f->getStringSize(c.text, c.len, -1, &w, &h);
		EXPECT_NEAR(w, c.width, 1e-3f) << c.text;
		EXPECT_FLOAT_EQ(h, c.height) << c.text;
	}
	// Guards the cases above: if the renderer measured everything as 0, expected and actual widths
	// could agree without meaning anything.
	EXPECT_GT(advance(f, "ab"), 0.0f);
	EXPECT_LT(advance(f, "i"), advance(f, "W"));

	// A token runs up to the next special byte, tab or newline, so "caf" gives 3 and "ab" gives 2.
	// When such a byte comes first it is a token of length 1. The max argument caps the result,
	// and 0 gives 0.
	struct {
		const char* text;
		size_t max;
		size_t length;
	} tokens[] = {{"caf\xE9s", 99, 3}, {"\xE9s", 99, 1}, {"\tab", 99, 1}, {"ab\ncd", 99, 2},
	              {"abcdef", 4, 4},    {"abc", 0, 0}};
	for (const auto& t : tokens) {
		EXPECT_EQ(NVGFont::getTokenLength(t.text, t.max), t.length) << t.text;
	}
	Unicode_text_mode = true;
	// The accented letter takes two bytes in UTF-8, so the five letters make one token of 6 bytes.
	EXPECT_EQ(NVGFont::getTokenLength("caf\xC3\xA9s", 99), 6u) << "no byte is special in Unicode mode";
}

TEST_F(TrueType, TheDebugInterfaceTakesTheConfiguredTrueTypeFont)
{
	start("#Fonts\n$Font: font01.qf\n$Font: font02.qf\n$TrueType: f.ttf\n   +Size: 12\n#End\n");
	// ImGui::GetIO needs a current context, so this comes before the font set-up.
	ImGuiContext* context = ImGui::CreateContext();
	// TearDown does not restore this setting, so the test keeps the old value itself.
	const std::string saved = ImGui_font;
	ImGui_font = "font02.qf";
	gr_init_imgui_font();
	EXPECT_EQ(warnings.size(), 1u) << "a bitmap font has no TrueType data";
	EXPECT_EQ(ImGui::GetIO().FontDefault, nullptr);

	ImGui_font = "f.ttf-12";
	gr_init_imgui_font();
	ASSERT_NE(ImGui::GetIO().FontDefault, nullptr);
	EXPECT_FLOAT_EQ(ImGui::GetIO().Fonts->ConfigData.back().SizePixels, 12.0f);
	ImGui_font = saved;
	ImGui::DestroyContext(context);
}

TEST_F(TrueType, StringsReachThePathRendererTokenByToken)
{
	start("#Fonts\n$Font: font01.qf\n$Font: font02.qf\n$TrueType: f.ttf\n   +Size: 12\n   +Top offset: 2\n"
	      "   +Tab width: 10\n#End\n");
	const NVGFont* f = nvg(2);
	ASSERT_NE(f, nullptr);
	// gr_string draws with the current font, so the TrueType one is selected first.
	font::set_font(2);
	Lcl_special_chars = 0x7F;
	gr_screen = screen{};
	gr_init_screen_geometry(640, 480, 32, -1.0f);
	struct shown {
		float x, y;
		std::string text;
	};
	std::vector<shown> seen;
	{
		bmtest::ScopedBmpman bitmaps; // the glyph atlas is a bitmap
		auto* path = graphics::paths::PathRenderer::instance();
		path->text_sink = [&](float x, float y, const TQX_string& text) { seen.push_back({x, y, std::string(text)}); };
		// The literal is split after \xE9 because a hex escape takes in all hex digits that
		// follow, and the letter e is one.
		gr_string(10, 20, "ab\tc\nd\xE9" "e", GR_RESIZE_NONE);
		// The sink holds a reference to the local vector, so it is removed before that goes out of
		// scope.
		path->text_sink = nullptr;
		// A fresh renderer lets the atlas image go while its bitmap store still lives.
		graphics::paths::PathRenderer::init();
	}
	gr_screen = screen{};

	// Tab, newline and the special byte move the pen but send no text, which leaves four runs.
	ASSERT_EQ(seen.size(), 4u);
	EXPECT_EQ(seen[0].text, "ab");
	EXPECT_FLOAT_EQ(seen[0].x, 10.0f);
	EXPECT_FLOAT_EQ(seen[0].y, 22.0f) << "the top offset";
	EXPECT_EQ(seen[1].text, "c");
	EXPECT_NEAR(seen[1].x, 10.0f + advance(f, "ab") + 10.0f, 1e-3f);
	EXPECT_EQ(seen[2].text, "d");
	EXPECT_FLOAT_EQ(seen[2].y, 22.0f + f->getHeight());
	// The special byte only advances by its bitmap glyph spacing.
	EXPECT_EQ(seen[3].text, "e");
	// The newline took x back to 10; after it come the width of "d" and 6 for the special byte.
	EXPECT_NEAR(seen[3].x, 10.0f + advance(f, "d") + 6.0f, 1e-3f);
}

} // namespace
