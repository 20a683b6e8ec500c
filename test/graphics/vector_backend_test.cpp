// The render backend of vector drawing, fed with tessellated paths as the tessellator hands them.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/paths/NanoVGRenderer.h"
#include "graphics/recording_backend.h"

namespace {

using graphics::NanoVGShaderType;
using graphics::paths::NanoVGRenderer;
using graphics::paths::NVGpaint;
using graphics::paths::NVGpath;
using graphics::paths::NVGscissor;
using graphics::paths::NVGvertex;

class VectorBackend : public ::testing::Test {
  protected:
	void SetUp() override
	{
		gr_screen = screen{};
		// The stub's function pointers go in first, so that the hooks set further down are not
		// overwritten by them.
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		gr_screen.mode = GraphicsAPI::OpenGL;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		bitmaps = std::make_unique<bmtest::ScopedBmpman>();
		gr_screen.gf_set_viewport = [this](int, int, int, int) { ++viewports; };
		gr_screen.gf_bind_uniform_buffer = [this](uniform_block_type, size_t offset, size_t size, gr_buffer_handle) {
			binds.push_back(offset);
			// Checked on every bind: each one must cover exactly one 192-byte uniform record.
			EXPECT_EQ(size, 192u);
		};
		ASSERT_TRUE(renderer.initialize());
		renderer.setViewport(640, 480);
		// An alpha of one half makes premultiplied colours visible in the records: red 1.0 must
		// arrive as 0.5.
		paint.innerColor = {1.0f, 0.5f, 0.0f, 0.5f};
		paint.outerColor = paint.innerColor;
	}
	void TearDown() override
	{
		bitmaps.reset();
		backend.reset();
		gr_screen = screen{};
	}

	// A square path: fan of 4 fill vertices and a closed fringe strip of 10.
	NVGpath square(float x, float y, float s, bool convex)
	{
		auto& fill = storage.emplace_back(std::vector<NVGvertex>{
		    {x, y, 0.5f, 1.0f}, {x + s, y, 0.5f, 1.0f}, {x + s, y + s, 0.5f, 1.0f}, {x, y + s, 0.5f, 1.0f}});
		// Ten copies of one vertex are enough, as the tests look at the fringe's vertex count and
		// not at its shape.
		auto& fringe = storage.emplace_back(10, NVGvertex{x, y, 0.0f, 1.0f});
		NVGpath p;
		// The path only points at the vertices and does not own them, so storage must outlive the
		// flush that reads them.
		p.fill = fill.data();
		p.nfill = 4;
		p.stroke = fringe.data();
		p.nstroke = 10;
		p.convex = convex ? 1 : 0;
		p.closed = 1;
		return p;
	}

	std::unique_ptr<graphicstest::RecordingBackend> backend;
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps;
	NanoVGRenderer renderer;
	NVGpaint paint;
	NVGscissor no_scissor;
	std::deque<std::vector<NVGvertex>> storage; // stable: paths point into it
	std::vector<size_t> binds;
	int viewports = 0;
};

TEST_F(VectorBackend, AFrameWithoutDrawsDoesNothingAtTheFlush)
{
	// With a count of zero the null paths and vertices are never read, and no call is queued. The
	// flush then does not even set the viewport.
	renderer.renderFill(&paint, &no_scissor, 1.0f, nullptr, nullptr, 0);
	renderer.renderStroke(&paint, &no_scissor, 1.0f, 2.0f, nullptr, 0);
	renderer.renderTriangles(&paint, &no_scissor, nullptr, 0);
	EXPECT_TRUE(renderer.drawCalls().empty());
	renderer.renderFlush();
	EXPECT_EQ(viewports, 0);
	EXPECT_TRUE(backend->draws.empty());
}

TEST_F(VectorBackend, OneConvexPathFillsWithOneRecordInTwoPasses)
{
	const NVGpath p = square(10, 10, 20, true);
	const float bounds[4] = {10, 10, 30, 30};
	renderer.renderFill(&paint, &no_scissor, 1.0f, bounds, &p, 1);
	ASSERT_EQ(renderer.drawCalls().size(), 1u);
	EXPECT_EQ(renderer.drawCalls()[0].type, NanoVGRenderer::CallType::ConvexFill);
	ASSERT_EQ(renderer.uniformData().size(), 1u);
	const auto& rec = renderer.uniformData()[0];
	EXPECT_FLOAT_EQ(rec.innerCol[0], 0.5f) << "premultiplied";
	EXPECT_FLOAT_EQ(rec.innerCol[3], 0.5f);
	EXPECT_EQ(rec.type, NanoVGShaderType::FillGradient);
	EXPECT_FLOAT_EQ(rec.viewSize[0], 640.0f);
	// No scissor: zero matrix and unit extent and scale.
	EXPECT_FLOAT_EQ(rec.scissorMat[0], 0.0f);
	EXPECT_FLOAT_EQ(rec.scissorExt[0], 1.0f);
	EXPECT_FLOAT_EQ(rec.scissorScale[1], 1.0f);
	// 4 + 10 + 6 = 20 vertices. The cover quad is stored for a convex fill too, though the two
	// draws below do not use it.
	EXPECT_EQ(renderer.vertices().size(), 4u + 10u + 6u) << "fill, fringe and the cover quad";

	renderer.renderFlush();
	EXPECT_EQ(viewports, 1);
	ASSERT_EQ(backend->draws.size(), 2u);
	EXPECT_EQ(backend->draws[0].prim, PRIM_TYPE_TRIFAN);
	EXPECT_EQ(backend->draws[0].n_verts, 4);
	EXPECT_EQ(backend->draws[1].prim, PRIM_TYPE_TRISTRIP);
	EXPECT_EQ(backend->draws[1].n_verts, 10);
	// A single convex path cannot overlap itself, so the fan is drawn directly without a stencil
	// pass.
	EXPECT_FALSE(backend->draws[0].mat.is_stencil_enabled());
	// The square starts at x 10 and is 20 wide, so its right edge is 30.
	EXPECT_FLOAT_EQ(backend->draws[0].max_x(), 30.0f);
	EXPECT_TRUE(renderer.drawCalls().empty()) << "the flush empties the queues";
}

TEST_F(VectorBackend, APathWithAHoleTakesTheThreePassStencilFill)
{
	// Each path is convex by itself; it is having two of them that rules out the direct fill.
	const NVGpath paths[2] = {square(0, 0, 40, true), square(10, 10, 20, true)};
	const float bounds[4] = {0, 0, 40, 40};
	renderer.renderFill(&paint, &no_scissor, 1.0f, bounds, paths, 2);
	ASSERT_EQ(renderer.drawCalls()[0].type, NanoVGRenderer::CallType::Fill);
	// The first record serves the stencil pass, where no colour is needed, and the second carries
	// the paint for the fringes and the cover.
	ASSERT_EQ(renderer.uniformData().size(), 2u);
	EXPECT_EQ(renderer.uniformData()[0].type, NanoVGShaderType::Simple);
	EXPECT_FLOAT_EQ(renderer.uniformData()[0].strokeThr, -1.0f);
	EXPECT_EQ(renderer.uniformData()[1].type, NanoVGShaderType::FillGradient);

	renderer.renderFlush();
	ASSERT_EQ(backend->draws.size(), 5u) << "two stencil fans, two fringes, one cover";
	const auto& stencil = backend->draws[0].mat;
	EXPECT_TRUE(stencil.is_stencil_enabled());
	EXPECT_EQ(stencil.get_stencil_func().compare, ComparisionFunction::Always);
	// Front faces add 1 and back faces subtract 1, so a pixel ends up with its winding number.
	// Wrapping matters because the count may drop below zero on the way.
	EXPECT_EQ(stencil.get_front_stencil_op().successOperation, StencilOperation::IncrementWrap);
	EXPECT_EQ(stencil.get_back_stencil_op().successOperation, StencilOperation::DecrementWrap);
	EXPECT_FALSE(stencil.get_color_mask().x) << "the stencil pass writes no colour";
	EXPECT_EQ(backend->draws[2].mat.get_stencil_func().compare, ComparisionFunction::Equal);
	const auto& cover = backend->draws[4];
	EXPECT_EQ(cover.prim, PRIM_TYPE_TRIS);
	EXPECT_EQ(cover.n_verts, 6);
	// The cover quad colours the pixels whose stencil value is not zero and sets them back to
	// zero, which leaves the buffer ready for the next fill.
	EXPECT_EQ(cover.mat.get_stencil_func().compare, ComparisionFunction::NotEqual);
	EXPECT_EQ(cover.mat.get_front_stencil_op().successOperation, StencilOperation::Zero);
	EXPECT_FLOAT_EQ(cover.min_x(), 0.0f);
	EXPECT_FLOAT_EQ(cover.max_y(), 40.0f);
	// Two binds for five draws: a record is bound once per pass, not once per path.
	ASSERT_EQ(binds.size(), 2u);
	EXPECT_LT(binds[0], binds[1]) << "the stencil record, then the paint";
}

TEST_F(VectorBackend, StrokesQueueTwoThresholdsAndDrawThreePasses)
{
	const NVGpath p = square(0, 0, 10, false);
	renderer.renderStroke(&paint, &no_scissor, 1.0f, 3.0f, &p, 1);
	ASSERT_EQ(renderer.uniformData().size(), 2u);
	EXPECT_FLOAT_EQ(renderer.uniformData()[0].strokeThr, -1.0f);
	// This is 1 - 0.5 / 255, half a step of an 8-bit colour below full coverage.
	EXPECT_FLOAT_EQ(renderer.uniformData()[1].strokeThr, 0.99803919f);
	// Half the width plus half the fringe, divided by the fringe: (1.5 + 0.5) / 1 = 2.
	EXPECT_FLOAT_EQ(renderer.uniformData()[0].strokeMult, (3.0f * 0.5f + 0.5f) / 1.0f);
	renderer.renderFlush();
	ASSERT_EQ(backend->draws.size(), 3u);
	// The same strip is drawn three times. The first pass counts up in the stencil, and the last
	// returns it to zero so that nothing is left for later draws.
	EXPECT_EQ(backend->draws[0].mat.get_front_stencil_op().successOperation, StencilOperation::Increment);
	EXPECT_EQ(backend->draws[2].mat.get_front_stencil_op().successOperation, StencilOperation::Zero);
	for (const auto& d : backend->draws) {
		EXPECT_EQ(d.prim, PRIM_TYPE_TRISTRIP);
		EXPECT_EQ(d.n_verts, 10);
	}
}

TEST_F(VectorBackend, ImagesAreBitmapsWithIdsFromOne)
{
	// An alpha image has one byte per pixel, so 4 by 2 takes these 8 bytes.
	const unsigned char pixels[4 * 2] = {1, 2, 3, 4, 5, 6, 7, 8};
	const int alpha = renderer.createTexture(graphics::paths::NVG_TEXTURE_ALPHA, 4, 2, 0, pixels);
	EXPECT_EQ(alpha, 1);
	const int rgba = renderer.createTexture(graphics::paths::NVG_TEXTURE_RGBA, 2, 2, 0, nullptr);
	EXPECT_EQ(rgba, 2);
	int w = 0, h = 0;
	ASSERT_EQ(renderer.getTextureSize(alpha, &w, &h), 1);
	EXPECT_EQ(w, 4);
	EXPECT_EQ(h, 2);
	// An id that was never handed out gives 0 from both the size query and the update, without an
	// assertion.
	EXPECT_EQ(renderer.getTextureSize(7, &w, &h), 0);
	EXPECT_EQ(renderer.updateTexture(7, 0, 0, 1, 1, pixels), 0);
	EXPECT_EQ(renderer.updateTexture(alpha, 0, 0, 1, 1, pixels), 1);

	// Textured triangles: the alpha image draws as an alpha mask.
	NVGpaint textured = paint;
	textured.image = alpha;
	const NVGvertex tri[3] = {{0, 0, 0, 0}, {4, 0, 1, 0}, {0, 2, 0, 1}};
	renderer.renderTriangles(&textured, &no_scissor, tri, 3);
	EXPECT_EQ(renderer.uniformData()[0].type, NanoVGShaderType::Image);
	// The texture type tells the shader how to read the image; an alpha image gives 2.
	EXPECT_EQ(renderer.uniformData()[0].texType, 2);
	renderer.renderFlush();
	ASSERT_EQ(backend->draws.size(), 1u);
	EXPECT_TRUE(bm_is_valid(backend->draws[0].mat.get_texture_map(TM_BASE_TYPE)));

	// An unknown image in a triangle paint is a programming error.
	textured.image = 99;
	EXPECT_THROW(renderer.renderTriangles(&textured, &no_scissor, tri, 3), os::dialogs::AssertException);
	// Drops whatever the refused call may have left in the queues.
	renderer.renderCancel();

	EXPECT_EQ(renderer.deleteTexture(alpha), 1);
	// The id is gone after the first delete, so a second one reports 0.
	EXPECT_EQ(renderer.deleteTexture(alpha), 0);
	// Ids are not reused: the deleted 1 is free, yet the next image gets 3.
	EXPECT_EQ(renderer.createTexture(graphics::paths::NVG_TEXTURE_ALPHA, 1, 1, 0, nullptr), 3);
	// Repeating images are not supported, and asking for one is treated as a programming error.
	EXPECT_THROW(renderer.createTexture(graphics::paths::NVG_TEXTURE_ALPHA, 1, 1, graphics::paths::NVG_IMAGE_REPEATX,
	                                    nullptr),
	             os::dialogs::AssertException);
}

} // namespace
