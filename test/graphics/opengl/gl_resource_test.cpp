// Textures, render targets, buffers, queries and fences of the renderer, with their byte counters.

#include "graphics/opengl/gl_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropenglrendertarget.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"

namespace {

using gltest::GlRenderer;
using gltest::ScopedGlCounting;

// Keeps the global texture detail setting from leaking out of a test that changes it. The two
// helpers look behind a bitmap handle at the texture slot the renderer holds for it.
class GlResources : public GlRenderer {
  protected:
	// The setting goes back first, so it already has its old value while the base class takes the
	// renderer down.
	void TearDown() override
	{
		Detail.hardware_textures = saved_detail;
		GlRenderer::TearDown();
	}
	static tcache_slot_opengl* slot(int handle) { return bm_get_gr_info<tcache_slot_opengl>(handle); }
	// GL answers this query for the texture bound on the active unit, so the texture is first
	// enabled on unit 0 through the state cache, which a raw bind would leave out of step. For a
	// two-dimensional array texture, the depth of level 0 is its number of layers.
	static int layers_of(const tcache_slot_opengl* s)
	{
		GL_state.Texture.Enable(0, s->texture_target, s->texture_id);
		GLint depth = 0;
		glGetTexLevelParameteriv(s->texture_target, 0, GL_TEXTURE_DEPTH, &depth);
		return depth;
	}
	// Read while the fixture is constructed, before a test body can change the setting.
	int saved_detail = Detail.hardware_textures;
};

TEST_F(GlResources, AnAnimationIsOneArrayTextureWithALayerPerFrame)
{
	ASSERT_TRUE(start());
	bmtest::ImageFolder images;
	std::vector<imgtest::apng_frame> frames;
	for (int i = 0; i < 16; ++i) {
		// The frames share one colour and differ in their alpha byte: 0 * 16 + 15 = 15 for the
		// first, 15 * 16 + 15 = 255 for the last.
		frames.push_back({imgtest::image::solid(32, 32, 0x10203000u | static_cast<uint32_t>(i * 16 + 15))});
	}
	images.put("data/maps/pulse.png", imgtest::apng(32, 32, frames));
	int nframes = 0;
	const int first = bm_load_animation("pulse", &nframes);
	ASSERT_GE(first, 0);
	ASSERT_EQ(nframes, 16);
	float u = 0, v = 0;
	// 99 lies outside the 16 layers, so the check for 5 can pass only if the call stored a layer.
	std::uint32_t layer = 99;
	ASSERT_EQ(gr_opengl_tcache_set(first + 5, TCACHE_TYPE_XPARENT, &u, &v, &layer, 0), 1);
	EXPECT_EQ(layer, 5u);
	const GLuint texture = slot(first)->texture_id;
	// Only frame 5 was requested, yet the slots of all 16 frames must be filled in: one request
	// sets up the whole animation, with the frame number as the layer.
	for (int i = 0; i < 16; ++i) {
		EXPECT_EQ(slot(first + i)->texture_id, texture);
		EXPECT_EQ(slot(first + i)->array_index, static_cast<std::uint32_t>(i));
	}
	EXPECT_EQ(slot(first)->texture_target, static_cast<GLenum>(GL_TEXTURE_2D_ARRAY));
	EXPECT_EQ(layers_of(slot(first)), 16);
	bm_release(first);
}

TEST_F(GlResources, TextureDetailShrinksSingleLevelImages)
{
	ASSERT_TRUE(start());
	bmtest::ImageFolder images;
	images.put("data/maps/big.png", imgtest::png(imgtest::image::solid(1024, 1024, 0x808080FFu), 3));
	images.put("data/maps/thin.png", imgtest::png(imgtest::image::solid(64, 8, 0x808080FFu), 3));
	const int big = bm_load("big"), thin = bm_load("thin");
	float u = 0, v = 0;
	std::uint32_t layer = 0;
	struct Case {
		int detail;
		int handle;
		int w, h;
	};
	// Detail 2 quarters a side, 1024 / 4 = 256, and detail 4 keeps the full size. At detail 0 the
	// 64x8 image must come out as 16x16, so its short side ends up larger than the source. The big
	// image is requested twice without a release in between, so a changed setting has to replace
	// the 256 slot instead of reusing it.
	for (const Case& c : {Case{2, big, 256, 256}, Case{4, big, 1024, 1024}, Case{0, thin, 16, 16}}) {
		Detail.hardware_textures = c.detail;
		ASSERT_EQ(gr_opengl_tcache_set(c.handle, TCACHE_TYPE_NORMAL, &u, &v, &layer, 0), 1);
		EXPECT_EQ(slot(c.handle)->w, c.w) << "detail " << c.detail;
		EXPECT_EQ(slot(c.handle)->h, c.h) << "detail " << c.detail;
	}
}

// Pictures without alpha are stored as RGB: their blue-green-red rows reach the texture in the
// storage's own layout, not a four-byte one GL refuses for it.
TEST_F(GlResources, AnImageWithoutAlphaReachesItsTexture)
{
	ASSERT_TRUE(start());
	bmtest::ImageFolder images;
	images.put("data/maps/rgb.png", imgtest::png(imgtest::image::solid(16, 16, 0x3366CCFFu), 3));
	const int rgb = bm_load("rgb");
	ASSERT_GE(rgb, 0);
	float u = 0, v = 0;
	std::uint32_t layer = 0;
	ASSERT_EQ(gr_opengl_tcache_set(rgb, TCACHE_TYPE_NORMAL, &u, &v, &layer, 0), 1);
	const tcache_slot_opengl* s = slot(rgb);
	// The texel is read back through a temporary framebuffer. The slot's texture is attached by
	// layer, because the image is one layer of an array texture.
	GLuint fbo = 0;
	glGenFramebuffers(1, &fbo);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
	glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s->texture_id, 0,
	                          static_cast<GLint>(s->array_index));
	ASSERT_EQ(glCheckFramebufferStatus(GL_READ_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
	std::uint8_t texel[4] = {};
	glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
	glDeleteFramebuffers(1, &fbo);
	// The three channels differ, so swapped red and blue would show up as 0xCC here.
	EXPECT_EQ(texel[0], 0x33);
	EXPECT_EQ(texel[1], 0x66);
	EXPECT_EQ(texel[2], 0xCC);
	bm_release(rgb);
}

// A file whose header reads but whose pixels do not: the texture made for it is given back.
TEST_F(GlResources, AnImageThatCannotBeReadLeavesNoTexture)
{
	ASSERT_TRUE(start());
	bmtest::ImageFolder images;
	imgtest::bytes png = imgtest::png(imgtest::image::solid(64, 64, 0x336699FFu));
	// Half the file keeps the header, which is enough for bm_load to return a handle; the damage
	// is met when the texture is requested.
	png.resize(png.size() / 2);
	images.put("data/maps/cut.png", png);
	const int cut = bm_load("cut");
	ASSERT_GE(cut, 0) << "the header is whole";
	// Taken after the load, so the comparison below covers just the failed texture request.
	const size_t bytes = GL_texture_bytes_used;
	float u = 0, v = 0;
	std::uint32_t layer = 0;
	EXPECT_EQ(gr_opengl_tcache_set(cut, TCACHE_TYPE_NORMAL, &u, &v, &layer, 0), 0);
	EXPECT_EQ(slot(cut)->texture_id, 0u);
	EXPECT_EQ(GL_texture_bytes_used, bytes);
	EXPECT_EQ(bm_release(cut), 1);
}

TEST_F(GlResources, RenderTargetsAndBuffersGiveBackWhatTheyTook)
{
	ASSERT_TRUE(start());
	// Start-up may already have taken textures and buffers, so these two counters are compared
	// with their starting values.
	const size_t textures = GL_texture_bytes_used, geometry = GL_vertex_data_in;
	const int mipmapped = bm_make_render_target(256, 256, BMP_RT_DYNAMIC | BMP_RT_MIPMAP);
	ASSERT_GE(mipmapped, 0);
	// A full mipmap chain from 256x256 down to 1x1 has 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16
	// + 4 + 1 = 87381 texels; at 4 bytes each that is 349524.
	EXPECT_EQ(GL_texture_bytes_used - textures, 349524u);
	const int deep = bm_make_render_target(1024, 512, BMP_RT_DYNAMIC | BMP_RT_DEPTH);
	ASSERT_GE(deep, 0);
	// The depth buffer takes 1024 * 512 * 4 = 2097152 bytes. The total is compared directly, so
	// the mipmapped target, made without a depth flag, must have added nothing.
	EXPECT_EQ(GL_renderbuffer_in, 2097152u);
	const int cube = bm_make_render_target(300, 200, BMP_RT_DYNAMIC | BMP_RT_CUBEMAP);
	ASSERT_GE(cube, 0);
	int w = 0, h = 0;
	bm_get_info(cube, &w, &h);
	EXPECT_EQ(w, 300);
	// Cube map faces must be square, so the 300x200 request becomes 300x300.
	EXPECT_EQ(h, 300);

	// Drawing into a target and back to the screen.
	ASSERT_TRUE(bm_set_render_target(deep));
	EXPECT_TRUE(GL_rendering_to_texture);
	gr_clear();
	ASSERT_TRUE(bm_set_render_target(-1));
	EXPECT_FALSE(GL_rendering_to_texture);

	const gr_buffer_handle vb = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	const std::vector<ubyte> data(1024, 7);
	gr_screen.gf_update_buffer_data(vb, data.size(), data.data());
	// A second upload of the same size replaces the first: the counter must show 1024 bytes, not
	// 2048.
	gr_screen.gf_update_buffer_data(vb, data.size(), data.data());
	EXPECT_EQ(GL_vertex_data_in - geometry, 1024u);
	const gr_buffer_handle ub = gr_create_buffer(BufferType::Uniform, BufferUsageHint::Dynamic);
	gr_screen.gf_update_buffer_data(ub, data.size(), data.data());
	EXPECT_EQ(GL_vertex_data_in - geometry, 1024u) << "uniform data is not geometry";
	gr_screen.gf_delete_buffer(vb);
	gr_screen.gf_delete_buffer(ub);
	EXPECT_EQ(GL_vertex_data_in, geometry);

	for (const int target : {mipmapped, deep, cube}) {
		bm_release(target, 1);
	}
	EXPECT_EQ(GL_renderbuffer_in, 0u);
	EXPECT_EQ(GL_texture_bytes_used, textures);
	// Releasing the targets brings the counter back to its start-up level, which need not be zero;
	// the flush must then drop the textures still held.
	opengl_tcache_flush();
	EXPECT_EQ(GL_texture_bytes_used, 0u);
}

TEST_F(GlResources, DrawingIntoATargetReadsBackFromItsTexture)
{
	ASSERT_TRUE(start());
	const int target = bm_make_render_target(64, 32, BMP_RT_DYNAMIC);
	ASSERT_GE(target, 0);
	ASSERT_TRUE(bm_set_render_target(target));
	gr_screen.gf_set_clear_color(0, 200, 0);
	gr_clear();
	// Back to the screen before the read, so the pixels come from the target's texture and not
	// from the framebuffer being drawn to.
	ASSERT_TRUE(bm_set_render_target(-1));
	int w = 0, h = 0;
	auto* pixels = static_cast<ubyte*>(gr_screen.gf_get_bitmap_from_texture(target, &w, &h));
	ASSERT_NE(pixels, nullptr);
	EXPECT_EQ(w, 64);
	EXPECT_EQ(h, 32);
	EXPECT_EQ(pixels[0], 0);
	EXPECT_EQ(pixels[1], 200);
	// The returned pixel buffer belongs to the caller.
	vm_free(pixels);
	bm_release(target, 1);
}

TEST_F(GlResources, TimestampsReadAllSixtyFourBitsAndUniformSegmentsAreFenced)
{
	ASSERT_TRUE(start());
	ScopedGlCounting gl;
	// Without timestamp support this part is left out, and the fence checks below still run.
	if (gr_is_capable(gr_capability::CAPABILITY_TIMESTAMP_QUERY)) {
		const int query = gr_opengl_create_query_object();
		gr_opengl_query_value(query, QueryType::Timestamp);
		glFinish();
		while (!gr_opengl_query_value_available(query)) {
			glFinish();
		}
		const std::uint64_t stamp = gr_opengl_get_query_value(query);
		EXPECT_GT(stamp, 0u);
		EXPECT_EQ(gl.count("glGetQueryObjectui64vEXT"), 1) << "the result is read with the 64-bit call";
		gr_opengl_delete_query_object(query);
		// The deleted query was the last one made, so the next creation must hand back the same
		// index.
		EXPECT_EQ(gr_opengl_create_query_object(), query) << "a freed slot is taken again";
		gr_opengl_delete_query_object(query);
	}
	// Several frames are drawn so that fences set in the earlier ones come up for waiting in the
	// later ones.
	for (int frame = 0; frame < 4; ++frame) {
		gr_set_color(10, 200, 10);
		gr_rect(0, 0, 20, 20, GR_RESIZE_NONE);
		gr_flip(false);
	}
	EXPECT_GT(gl.count("glFenceSync"), 0);
	EXPECT_GT(gl.count("glClientWaitSync"), 0);

	const gr_sync fence = gr_opengl_sync_fence();
	// After glFinish the commands before the fence are complete, so a wait with a timeout of 0
	// must succeed at once.
	glFinish();
	EXPECT_TRUE(gr_opengl_sync_wait(fence, 0));
	gr_opengl_sync_delete(fence);
}

} // namespace
