// Vector drawing end to end: paths and text through the path renderer, tessellated and queued on
// its backend, and drawn at the end of the frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/paths/NanoVGRenderer.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/paths/fontstash.h"
#include "graphics/recording_backend.h"

namespace {

using graphics::paths::NanoVGRenderer;
using graphics::paths::PathRenderer;
using CallType = NanoVGRenderer::CallType;

class PathRendererTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		bitmaps = std::make_unique<bmtest::ScopedBmpman>();
		backend = std::make_unique<graphicstest::RecordingBackend>();
		path = PathRenderer::instance();
		ASSERT_NE(path, nullptr);
		ASSERT_NE(path->context(), nullptr);
		queue = static_cast<NanoVGRenderer*>(graphics::paths::nvgInternalParams(path->context())->userPtr);
		gr_init_alphacolor(&red, 255, 0, 0, 255);
	}
	void TearDown() override
	{
		if (path != nullptr && PathRenderer::instance() == path) {
			path->cancelFrame();
		}
		Gr_composition_scale = 1.0f;
		backend.reset(); // a fresh renderer, whose old images go while their bitmaps live
		bitmaps.reset();
		graphics::paths::fontstash::shutdown();
		gr_screen = screen{};
	}

	std::unique_ptr<bmtest::ScopedBmpman> bitmaps;
	std::unique_ptr<graphicstest::RecordingBackend> backend;
	PathRenderer* path = nullptr;
	NanoVGRenderer* queue = nullptr;
	color red;
};

TEST_F(PathRendererTest, FillsTakeTheConvexOrTheStencilPathAndStrokesTwoThresholds)
{
	path->beginFrame();
	path->beginPath();
	path->rectangle(10.0f, 10.0f, 20.0f, 20.0f);
	path->setFillColor(&red);
	path->fill();
	ASSERT_EQ(queue->drawCalls().size(), 1u);
	EXPECT_EQ(queue->drawCalls()[0].type, CallType::ConvexFill);
	ASSERT_EQ(queue->paths().size(), 1u);
	EXPECT_EQ(queue->paths()[0].fillCount, 4u) << "a square's four corners";
	EXPECT_EQ(queue->paths()[0].strokeCount, 10u) << "a closed fringe strip";
	EXPECT_EQ(queue->uniformData().size(), 1u);

	// A hole makes the shape non-convex: stencil fill over two paths.
	path->beginPath();
	path->rectangle(10.0f, 10.0f, 100.0f, 100.0f);
	path->rectangle(40.0f, 40.0f, 20.0f, 20.0f);
	path->setSolidity(graphics::paths::SOLIDITY_HOLE);
	path->fill();
	ASSERT_EQ(queue->drawCalls().size(), 2u);
	EXPECT_EQ(queue->drawCalls()[1].type, CallType::Fill);
	EXPECT_EQ(queue->drawCalls()[1].pathCount, 2u);

	path->beginPath();
	path->moveTo(0.0f, 0.0f);
	path->lineTo(50.0f, 0.0f);
	path->lineTo(50.0f, 50.0f);
	path->setStrokeColor(&red);
	path->stroke();
	ASSERT_EQ(queue->drawCalls().size(), 3u);
	EXPECT_EQ(queue->drawCalls()[2].type, CallType::Stroke);
	const auto& u = queue->uniformData();
	ASSERT_EQ(u.size(), 1u + 2u + 2u);
	EXPECT_FLOAT_EQ(u[3].strokeThr, -1.0f);
	EXPECT_FLOAT_EQ(u[4].strokeThr, 1.0f - 0.5f / 255.0f);

	path->endFrame();
	EXPECT_TRUE(queue->drawCalls().empty()) << "the frame's end drew and cleared the queue";
	// Convex fill 2 passes, stencil fill 2 paths x 2 passes + cover, stroke 3 passes.
	EXPECT_EQ(backend->draws.size(), 2u + 5u + 3u);
}

TEST_F(PathRendererTest, FramesNestNeverAndCancelledFramesDrawNothing)
{
	path->beginFrame();
	EXPECT_THROW(path->beginFrame(), os::dialogs::AssertException);
	path->beginPath();
	path->circle(100.0f, 100.0f, 30.0f);
	path->fill();
	path->cancelFrame();
	EXPECT_TRUE(queue->drawCalls().empty());
	path->beginFrame(); // allowed again after a cancel
	path->endFrame();
	EXPECT_TRUE(backend->draws.empty());
}

TEST_F(PathRendererTest, ColoursAndThePixelRatio)
{
	// A plain colour is opaque whatever its alpha byte; an alpha colour keeps it (premultiplied).
	color plain, faint;
	gr_init_color(&plain, 0, 255, 0);
	plain.alpha = 10;
	gr_init_alphacolor(&faint, 0, 255, 0, 51);
	path->beginFrame();
	for (const color* c : {&plain, &faint}) {
		path->beginPath();
		path->rectangle(0.0f, 0.0f, 10.0f, 10.0f);
		path->setFillColor(c);
		path->fill();
	}
	ASSERT_EQ(queue->uniformData().size(), 2u);
	EXPECT_FLOAT_EQ(queue->uniformData()[0].innerCol[3], 1.0f);
	EXPECT_FLOAT_EQ(queue->uniformData()[1].innerCol[3], 0.2f);
	EXPECT_FLOAT_EQ(queue->uniformData()[1].innerCol[1], 0.2f);
	path->cancelFrame();

	// The fringe is one device pixel: at a composition scale of 2 the fill is inset by a quarter
	// pixel, but a frame drawn into a texture keeps a ratio of 1.
	Gr_composition_scale = 2.0f;
	for (const int target : {-1, 5}) {
		gr_screen.rendering_to_texture = target;
		path->beginFrame();
		path->beginPath();
		path->rectangle(10.0f, 10.0f, 20.0f, 20.0f);
		path->fill();
		ASSERT_EQ(queue->vertices().empty(), false);
		float min_x = 1e9f;
		for (uint32_t i = 0; i < queue->paths()[0].fillCount; ++i) {
			min_x = std::min(min_x, queue->vertices()[queue->paths()[0].fillOffset + i].x);
		}
		EXPECT_FLOAT_EQ(min_x, target == -1 ? 10.25f : 10.5f) << target;
		path->cancelFrame();
	}
	gr_screen.rendering_to_texture = -1;
}

TEST_F(PathRendererTest, TextIsDrawnFromAGlyphAtlas)
{
	const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	if (!std::filesystem::exists(dejavu)) {
		GTEST_SKIP() << "fonts-dejavu-core is not installed";
	}
	std::ifstream in(dejavu, std::ios::binary);
	static std::string bytes;
	bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	const int face = path->createFontMem("dejavu", reinterpret_cast<unsigned char*>(bytes.data()),
	                                     static_cast<int>(bytes.size()), 0);
	ASSERT_GE(face, 0);

	path->beginFrame();
	path->fontFaceId(face);
	path->fontSize(20.0f);
	path->textAlign(graphics::paths::ALIGN_LEFT | graphics::paths::ALIGN_TOP);
	path->setFillColor(&red);
	path->text(10.0f, 10.0f, "Hi there", nullptr);
	ASSERT_EQ(queue->drawCalls().size(), 1u);
	const auto& call = queue->drawCalls()[0];
	EXPECT_EQ(call.type, CallType::Triangles);
	EXPECT_EQ(call.triangleCount, 7u * 6u) << "two triangles a glyph; the space has none";
	int w = 0, h = 0;
	ASSERT_EQ(queue->getTextureSize(call.image, &w, &h), 1);
	EXPECT_EQ(w, 512);
	EXPECT_EQ(h, 512);
	EXPECT_EQ(queue->uniformData()[0].texType, 2) << "an alpha image";

	// Top alignment puts every glyph below the given y; the advance matches the measure.
	float top = 1e9f;
	for (uint32_t i = 0; i < call.triangleCount; ++i) {
		top = std::min(top, queue->vertices()[call.triangleOffset + i].y);
	}
	EXPECT_GE(top, 10.0f);
	float bounds[4];
	const float advance = path->textBounds(10.0f, 10.0f, "Hi there", nullptr, bounds);
	EXPECT_GT(advance, 40.0f);
	EXPECT_FLOAT_EQ(bounds[1], 10.0f);
	EXPECT_NEAR(bounds[3] - bounds[1], 20.0f, 1e-3f) << "a size spans descender to ascender";
	path->endFrame();
	EXPECT_EQ(backend->draws.size(), 1u);
}

} // namespace
