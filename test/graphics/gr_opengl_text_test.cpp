// Bitmap-font and vector text drawn from their atlases on the OpenGL ES backend, read back by pixels.

#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/gl_test_env.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "osapi/osregistry.h"
#include "test_util.h"
#include "vantor2/gr_sdl.h"

namespace {

// Each test opens its own graphics with gr_init, so it can choose the screen size. SetUp prepares
// only what must exist before that: the video driver choice, the registry and an ImGui context.
class GlText : public ::testing::Test {
  protected:
	static void SetUpTestSuite() { graphicstest::keep_gl_driver_loaded(); }

	void SetUp() override
	{
		// The final 0 keeps a driver already set in the environment, so a run can still choose
		// another one.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		os_init_registry_stuff(nullptr, nullptr);
		// Only a context created here is remembered in own_imgui. One that already existed is used
		// as it is and survives TearDown.
		if (ImGui::GetCurrentContext() == nullptr) {
			own_imgui = ImGui::CreateContext();
		}
	}
	void TearDown() override
	{
		// Undoes the setup in reverse: fonts first, then graphics, then ImGui, and the registry
		// last.
		font::FontManager::close();
		gr_close();
		if (own_imgui != nullptr) {
			ImGui::DestroyContext(own_imgui);
		}
		os_deinit_registry_stuff();
	}
	// Returns one pixel as 0xRRGGBB without its alpha. y counts from the top like the drawing
	// calls, whereas glReadPixels counts from the bottom: with max_h 240, y 21 reads GL row 218.
	static unsigned pixel(int x, int y)
	{
		std::array<unsigned char, 4> px{};
		glReadPixels(x, gr_screen.max_h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return (unsigned(px[0]) << 16) | (unsigned(px[1]) << 8) | px[2];
	}

	ImGuiContext* own_imgui = nullptr;
};

TEST_F(GlText, BitmapFontTextMatchesItsGlyphs)
{
	ASSERT_TRUE(gr_init(std::make_unique<SDLGraphicsOperations>(), GraphicsAPI::Default, 320, 240, -1));
	bmtest::ImageFolder folder;
	// 'a' a full 4 x 3 block advancing 5; 'b' only its left column, advancing 3.
	graphicstest::qf_file f;
	f.first_ascii = 'a';
	f.h = 3;
	// The second glyph is 2 wide and 3 high, so its six values are three rows of 15, 0.
	f.glyphs = {graphicstest::solid(5, 4, 3), {3, 2, {15, 0, 15, 0, 15, 0}}};
	const std::string qf = f.bytes();
	folder.put("data/fonts/t.qf", imgtest::bytes(qf.begin(), qf.end()));
	const auto loaded = font::FontManager::loadQFNTFont("t.qf");
	ASSERT_NE(loaded.first, nullptr);
	loaded.first->computeFontMetrics();
	font::set_font(loaded.second);
	ASSERT_TRUE(bm_is_valid(loaded.first->getFontData()->bitmap_id));

	gr_clear();
	color white;
	gr_init_alphacolor(&white, 255, 255, 255, 255);
	gr_set_color_fast(&white);
	gr_string(20, 20, "aba", GR_RESIZE_NONE);
	// Full coverage is 238 in the atlas. Row 21, x from 19: gap, a a a a, gap, b, gap gap, a ...
	const char* expected = ".aaaa.b..aaaa.";
	// The string starts at x 20, so index 0 tests the pixel before it. The advances 5 and 3 put b
	// at x 25 and the second a at 28.
	for (int i = 0; expected[i] != '\0'; ++i) {
		const unsigned want = expected[i] == '.' ? 0x000000u : 0xEEEEEEu;
		EXPECT_EQ(pixel(19 + i, 21), want) << "x " << 19 + i;
	}
	// The three glyph rows start at y 20, so 20 to 22 are lit while 19 and 23 stay black.
	EXPECT_EQ(pixel(21, 19), 0x000000u) << "above the line";
	EXPECT_EQ(pixel(21, 22), 0xEEEEEEu);
	EXPECT_EQ(pixel(21, 23), 0x000000u) << "below the line";
}

TEST_F(GlText, VectorTextCoversItsGlyphsOnly)
{
	const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	if (!std::filesystem::exists(dejavu)) {
		GTEST_SKIP() << "fonts-dejavu-core is not installed";
	}
	ASSERT_TRUE(gr_init(std::make_unique<SDLGraphicsOperations>(), GraphicsAPI::Default, 320, 240, -1));
	std::ifstream in(dejavu, std::ios::binary);
	// Static, so the bytes handed over by pointer below stay in place after the test body returns.
	static std::string bytes;
	bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	auto* path = graphics::paths::PathRenderer::instance();
	const int face = path->createFontMem("dejavu", reinterpret_cast<unsigned char*>(bytes.data()),
	                                     static_cast<int>(bytes.size()), 0);
	ASSERT_GE(face, 0);

	gr_clear();
	color red;
	gr_init_alphacolor(&red, 255, 0, 0, 255);
	path->beginFrame();
	path->fontFaceId(face);
	path->fontSize(40.0f);
	path->textAlign(graphics::paths::ALIGN_LEFT | graphics::paths::ALIGN_TOP);
	path->setFillColor(&red);
	path->text(20.0f, 20.0f, "I", nullptr);
	// Filled as left, top, right, bottom. The scan and the outside checks take their limits from
	// it, so no glyph width is hard-coded.
	float bounds[4];
	path->textBounds(20.0f, 20.0f, "I", nullptr, bounds);
	path->endFrame();

	// The stem of the I is solid red halfway down; nothing lies left of the text or below its box.
	int solid = 0, covered = 0;
	for (int x = static_cast<int>(bounds[0]); x < static_cast<int>(bounds[2]); ++x) {
		const unsigned p = pixel(x, 40);
		solid += p == 0xFF0000u ? 1 : 0;
		// Accepts a pixel without green or blue whose red is at least 64, so dimmed edge pixels
		// count along with the solid ones.
		covered += (p & 0xFFFFu) == 0 && (p >> 16) >= 0x40u ? 1 : 0;
	}
	EXPECT_GE(solid, 2) << "a stem several pixels wide";
	EXPECT_GE(covered, 4) << "with anti-aliased edges";
	// The distance of 3 pixels keeps anti-aliased edges out of both background checks.
	EXPECT_EQ(pixel(static_cast<int>(bounds[0]) - 3, 40), 0x000000u);
	EXPECT_EQ(pixel(30, static_cast<int>(bounds[3]) + 3), 0x000000u);
}

} // namespace
