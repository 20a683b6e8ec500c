// The GL state cache, checked by counting the calls that reach the real context.

#include "graphics/opengl/gl_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/opengl/gropenglstate.h"

namespace {

using gltest::GlRenderer;
using gltest::ScopedGlCounting;

class GlStateCache : public GlRenderer {};

TEST_F(GlStateCache, SwitchesAndValuesIssueOnlyChanges)
{
	ASSERT_TRUE(start());
	ScopedGlCounting gl;
	const GLboolean before = GL_state.Blend(-1);
	EXPECT_EQ(gl.count("glEnable") + gl.count("glDisable"), 0) << "a query issues nothing";
	GL_state.Blend(1);
	EXPECT_EQ(GL_state.Blend(1), GL_TRUE);
	EXPECT_EQ(gl.count("glEnable"), before ? 0 : 1);

	const GLenum func = GL_state.DepthFunc();
	EXPECT_EQ(GL_state.DepthFunc(GL_INVALID_ENUM), func);
	EXPECT_EQ(gl.count("glDepthFunc"), 0);

	// A per-buffer blend makes the global pair unknown: the next global call must go out.
	GL_state.BlendFunc(GL_SRC_ALPHA, GL_ONE);
	gl.reset();
	GL_state.BlendFunci(2, GL_ONE, GL_ONE);
	GL_state.BlendFunc(GL_SRC_ALPHA, GL_ONE);
	EXPECT_EQ(gl.count("glBlendFunci"), 1);
	EXPECT_EQ(gl.count("glBlendFunc"), 1);
	// Separate alpha factors invalidate every per-buffer pair.
	GL_state.BlendFuncSeparate(GL_ONE, GL_ZERO, GL_ZERO, GL_ONE);
	gl.reset();
	GL_state.BlendFunci(0, GL_ONE, GL_ZERO);
	EXPECT_EQ(gl.count("glBlendFunci"), 1);

	// The clip-distance switch is recorded even where the context has no such capability.
	const bool clip = GL_state.ClipDistance(2, true);
	EXPECT_TRUE(GL_state.ClipDistance(2, clip));
}

TEST_F(GlStateCache, FramebufferHalvesAndTheStack)
{
	ASSERT_TRUE(start());
	GLuint fbo = 0;
	glGenFramebuffers(1, &fbo);
	const auto before = GL_state.CurrentFramebuffer();
	GL_state.PushFramebufferState();
	ScopedGlCounting gl;
	GL_state.BindFrameBuffer(fbo, GL_READ_FRAMEBUFFER);
	GL_state.BindFrameBuffer(fbo, GL_FRAMEBUFFER);
	EXPECT_EQ(gl.count("glBindFramebuffer"), 2) << "the draw half still differed";
	GL_state.BindFrameBuffer(fbo, GL_FRAMEBUFFER);
	EXPECT_EQ(gl.count("glBindFramebuffer"), 2);
	EXPECT_FALSE(GL_state.ValidForFlip());
	GL_state.PopFramebufferState();
	EXPECT_EQ(GL_state.CurrentFramebuffer(), before);
	GLint draw = -1;
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
	EXPECT_EQ(static_cast<GLuint>(draw), GL_state.CurrentFramebuffer().second) << "the cache tells the truth";
	glDeleteFramebuffers(1, &fbo);
}

TEST_F(GlStateCache, TextureUnitsBindOnceAndForgetDeletedTextures)
{
	ASSERT_TRUE(start());
	GLuint tex = 0;
	glGenTextures(1, &tex);
	ScopedGlCounting gl;
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, tex, 0);
	const int binds = gl.count("glBindTexture");
	const int activations = gl.count("glActiveTexture");
	GL_state.Texture.Enable(0, GL_TEXTURE_2D, tex, 0);
	EXPECT_EQ(gl.count("glBindTexture"), binds);
	EXPECT_EQ(gl.count("glActiveTexture"), activations) << "no second unit switch";

	GL_state.Texture.Enable(3, GL_TEXTURE_2D, tex, 0);
	ASSERT_EQ(GL_state.Texture.GetActiveUnit(), 3u);
	GL_state.Texture.Delete(tex);
	EXPECT_EQ(GL_state.Texture.GetBound(0), 0u);
	EXPECT_EQ(GL_state.Texture.GetBound(3), 0u);
	EXPECT_EQ(GL_state.Texture.GetActiveUnit(), 0u);
	glDeleteTextures(1, &tex);
}

TEST_F(GlStateCache, ARepeatedDrawIssuesNoStateCall)
{
	ASSERT_TRUE(start());
	bmtest::SolidBitmaps bitmaps({{"tile", {{8, 8}, 0x2040C0FFu}}});
	const int tile = bm_load("tile");
	const auto draw = [tile] {
		gr_set_color(200, 30, 30);
		gr_rect(10, 10, 40, 20, GR_RESIZE_NONE);
		gr_set_bitmap(tile);
		gr_bitmap(60, 10, GR_RESIZE_NONE);
	};
	draw(); // compiles the programs and uploads the bitmap
	ScopedGlCounting gl;
	draw();
	const int first = gl.state_calls();
	const int draws = gl.count("glDrawArrays");
	gl.reset();
	draw();
	EXPECT_EQ(gl.count("glDrawArrays"), draws);
	// The two draws differ in program state, so a frame of them switches back and forth; a
	// repetition adds exactly what the first one did and nothing more.
	EXPECT_EQ(gl.state_calls(), first);
	gr_set_color(200, 30, 30);
	gr_rect(10, 40, 40, 20, GR_RESIZE_NONE);
	gl.reset();
	gr_rect(10, 70, 40, 20, GR_RESIZE_NONE);
	gr_rect(60, 70, 40, 20, GR_RESIZE_NONE);
	EXPECT_GE(gl.count("glDrawArrays"), 2);
	EXPECT_EQ(gl.state_calls(), 0) << "the same draw again changes no state";
}

} // namespace
