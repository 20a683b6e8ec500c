// Effect batches: keys, shape building, the two passes and the shared buffers they upload.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "bmpman/image_writers.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/material.h"
#include "graphics/material/batching.h"
#include "physics/physics.h"
#include "render/3d.h"

namespace {

// Checks effect batching on a stubbed graphics layer. The batching_add calls queue vertices under
// a key, and batching_render_all uploads and draws either the ordinary or the distortion half.
// Hooks that the fixture puts into gr_screen keep the uploaded bytes and note each draw as one of
// these records, which the tests compare with what they queued. Batches outlive a single test, so
// the fixture runs both passes before and after each one to leave nothing queued.
struct batch_draw {
	const char* kind;
	int texture;
	bool thruster;
	int offset;
	int n_verts;
};

class Batching : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// The hooks below capture this fixture, so TearDown must put the saved screen back before
		// the fixture goes away.
		saved_screen = gr_screen;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_stub_init();
		folder = std::make_unique<bmtest::ImageFolder>();
		bitmaps = std::make_unique<bmtest::ScopedBmpman>();
		auto& s = gr_screen;
		// Batch buffers live as long as the process, so their handles outlast each test.
		s.gf_create_buffer = [](BufferType, BufferUsageHint, bool) {
			// Static, so the numbers run on across fixtures. A counter that started again could
			// give a new buffer the handle that an older batch buffer still holds, and their
			// uploads would mix.
			static int next = 0;
			return gr_buffer_handle(next++);
		};
		s.gf_update_buffer_data = [this](gr_buffer_handle h, size_t size, const void* data) {
			auto& b = uploads[h.value()];
			// Each upload replaces the whole content kept for its handle, while upload_sizes gains
			// one entry per call.
			b.assign(static_cast<const ubyte*>(data), static_cast<const ubyte*>(data) + size);
			upload_sizes.push_back(size);
			last_upload = h.value();
		};
		// Reads the two members at call time, so a test can switch a capability halfway through.
		s.gf_is_capable = [this](gr_capability c) {
			return (c == gr_capability::CAPABILITY_DISTORTION && distortion) ||
			       (c == gr_capability::CAPABILITY_SOFT_PARTICLES && soft);
		};
		s.gf_render_primitives_batched = [this](batched_bitmap_material* m, primitive_type, vertex_layout*, int o,
		                                        int n, gr_buffer_handle) {
			draws.push_back({"batched", m->get_texture_map(TM_BASE_TYPE), false, o, n});
		};
		s.gf_render_primitives_particle = [this](particle_material* m, primitive_type, vertex_layout*, int o, int n,
		                                         gr_buffer_handle) {
			draws.push_back({"particle", m->get_texture_map(TM_BASE_TYPE), false, o, n});
		};
		s.gf_render_primitives_distortion = [this](distortion_material* m, primitive_type, vertex_layout*, int o,
		                                           int n, gr_buffer_handle) {
			draws.push_back({"distortion", m->get_texture_map(TM_BASE_TYPE), m->get_thruster_rendering(), o, n});
		};
		// Counted only to show that drawing lines never switches the render target.
		s.gf_bm_set_render_target = [this](int, int) {
			++render_target_switches;
			return 0;
		};
		// A viewer at the origin, looking along +z without bank, lets the expected corners be
		// worked out by hand.
		View_position = vmd_zero_vector;
		Eye_position = vmd_zero_vector;
		View_matrix = vmd_identity_matrix;
		Physics_viewer_bank = 0.0f;
		// Earlier tests may have left vertices in either half.
		batching_render_all(false);
		batching_render_all(true);
		// Drops whatever the two flushes recorded, so each test counts from zero.
		draws.clear();
		upload_sizes.clear();
	}
	void TearDown() override
	{
		// Flushes while the hooks and bitmaps still exist, since queued vertices refer to those
		// textures.
		batching_render_all(false);
		batching_render_all(true);
		bitmaps.reset();
		folder.reset();
		gr_screen = saved_screen;
	}

	int animation(const std::string& name, int frames)
	{
		folder->write_text("data/maps/" + name + ".eff",
		                   "$Type: png\n$Frames: " + std::to_string(frames) + "\n$FPS: 10\n");
		for (int i = 0; i < frames; ++i) {
			char file[64];
			snprintf(file, sizeof(file), "data/maps/%s_%04d.png", name.c_str(), i);
			folder->write(file, imgtest::png(imgtest::image::solid(4, 4, 0xFFFFFFFFu)));
		}
		// The files were written after the folder was set up and must be found before loading. The
		// handle returned is that of the first frame; later frames follow it, as first + 2 does in
		// the sharing test.
		folder->rescan();
		return bm_load_animation(name.c_str());
	}
	int bitmap()
	{
		// Static, so the pixels outlast this call.
		static ubyte pixels[16] = {};
		return bm_create(32, 2, 2, pixels, 0);
	}
	// Copies the raw bytes into properly typed vertices; a trailing part smaller than one vertex
	// is dropped.
	static std::vector<batch_vertex> vertices_of(const std::vector<ubyte>& bytes)
	{
		std::vector<batch_vertex> out(bytes.size() / sizeof(batch_vertex));
		std::memcpy(out.data(), bytes.data(), out.size() * sizeof(batch_vertex));
		return out;
	}
	// The batch vertices of the last upload.
	std::vector<batch_vertex> uploaded() const { return vertices_of(uploads.at(last_upload)); }

	screen saved_screen;
	std::unique_ptr<bmtest::ImageFolder> folder;
	std::unique_ptr<bmtest::ScopedBmpman> bitmaps;
	std::map<int, std::vector<ubyte>> uploads;
	// No upload yet. uploaded() then throws from at(), so a test that drew nothing fails instead
	// of reading stale data.
	int last_upload = -1;
	std::vector<size_t> upload_sizes;
	std::vector<batch_draw> draws;
	int render_target_switches = 0;
	bool distortion = true;
	bool soft = false;
};

// Sets the world position only, the one input these tests vary.
vertex at(float x, float y, float z)
{
	vertex v;
	v.world = vm_vec_new(x, y, z);
	return v;
}

TEST_F(Batching, FramesOfOneAnimationShareABatchAndDrawOnce)
{
	const int first = animation("glow", 3);
	ASSERT_GE(first, 0);
	vertex p = at(0, 0, 10);
	batching_add_bitmap(first, &p, 0, 1.0f);
	batching_add_bitmap(first + 2, &p, 0, 1.0f);
	// Asks with the middle frame, which was never added, and gets the same batch: the key holds
	// the first frame. Two quads of six vertices make 12.
	primitive_batch* batch = batching_find_batch(first + 1, FLAT_EMISSIVE);
	EXPECT_EQ(batch->get_render_info().texture, first);
	ASSERT_EQ(batch->num_verts(), 12u);

	batching_render_all(false);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_STREQ(draws[0].kind, "batched");
	EXPECT_EQ(draws[0].texture, first);
	EXPECT_EQ(draws[0].n_verts, 12);
	EXPECT_EQ(batch->num_verts(), 0u) << "drawing empties the batch";

	ASSERT_EQ(upload_sizes.size(), 1u);
	// A lower bound, because the whole staging memory is uploaded and it may be larger than this
	// batch.
	EXPECT_GE(upload_sizes[0], 12 * sizeof(batch_vertex));
	const auto verts = uploaded();
	EXPECT_FLOAT_EQ(verts[0].tex_coord.xyzw.z, 0.0f);
	// Vertex 6 opens the second quad. The third texture coordinate carries the frame within the
	// animation, here 2.
	EXPECT_FLOAT_EQ(verts[6].tex_coord.xyzw.z, 2.0f);
	EXPECT_FLOAT_EQ(verts[0].radius, 1.0f);
	// The square root of 2: a bitmap of radius 1 reaches that far along each axis.
	const float s = 1.4142135f;
	// The first triangle starts at the corner on the viewer's right and up (R is the viewer's left).
	EXPECT_NEAR(verts[0].position.xyz.x, -s, 1e-5f);
	EXPECT_NEAR(verts[0].position.xyz.y, s, 1e-5f);
	EXPECT_FLOAT_EQ(verts[0].position.xyz.z, 10.0f);
}

TEST_F(Batching, LaserOfZeroStartWidthGetsTheFallbackRatio)
{
	const int tex = bitmap();
	const vec3d p0 = vm_vec_new(0, -5, 10);
	const vec3d p1 = vm_vec_new(0, 5, 10);
	const vec3d motion = vm_vec_new(1, 2, 3);
	// The width grows from 0 to 2, so the ratio between the ends would divide by zero; 999 takes
	// its place. The colour 300, 128, -4 is out of range at both ends and is clamped to 255, 128,
	// 0.
	batching_add_laser(tex, &p0, 0.0f, &p1, 2.0f, 300, 128, -4, &motion);
	batching_render_all(false);
	ASSERT_EQ(draws.size(), 1u);
	const auto verts = uploaded();
	ASSERT_EQ(verts.size(), 6u);
	for (int i : {0, 3, 5}) {
		EXPECT_FLOAT_EQ(verts[i].tex_coord.xyzw.w, 999.0f) << i;
	}
	for (int i : {1, 2, 4}) {
		EXPECT_FLOAT_EQ(verts[i].tex_coord.xyzw.w, 1.0f) << i;
	}
	EXPECT_EQ(verts[0].r, 255);
	EXPECT_EQ(verts[0].g, 128);
	EXPECT_EQ(verts[0].b, 0);
	EXPECT_EQ(verts[0].a, 255);
	EXPECT_FLOAT_EQ(verts[5].motion.xyzw.y, 2.0f);
	EXPECT_FLOAT_EQ(verts[5].motion.xyzw.w, 1.0f);
	// The p1 end reaches one half width beyond p1.
	EXPECT_NEAR(verts[0].position.xyz.y, 6.0f, 1e-5f);
}

TEST_F(Batching, DistortionHalfIsDrawnOnlyByItsOwnPass)
{
	const int tex = bitmap();
	vertex p = at(0, 0, 10);
	vec3d a = vm_vec_new(0, 0, 10), b = vm_vec_new(0, 5, 10);
	// The beam goes into the thruster batch and the rotated bitmap into the plain one, so the same
	// texture gives two distortion keys.
	batching_add_distortion_beam(tex, &a, &b, 1.0f, 1.0f, 0.0f);
	batching_add_distortion_bitmap_rotated(tex, &p, 0.5f, 2.0f);
	batching_add_bitmap(tex, &p, 0, 1.0f);

	batching_render_all(false);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_STREQ(draws[0].kind, "batched");
	EXPECT_EQ(batching_find_batch(tex, DISTORTION)->num_verts(), 6u) << "left for the distortion pass";
	EXPECT_EQ(batching_find_batch(tex, DISTORTION, PRIM_TYPE_TRIS, true)->num_verts(), 6u);

	draws.clear();
	batching_render_all(true);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_STREQ(draws[0].kind, "distortion");
	EXPECT_FALSE(draws[0].thruster) << "the thruster batch sorts after the plain one";
	EXPECT_TRUE(draws[1].thruster);
	// The plain batch fills vertices 0 to 5, so the thruster batch starts at 6.
	EXPECT_EQ(draws[1].offset, 6) << "both share one buffer";

	// Without the capability nothing is queued at all.
	distortion = false;
	batching_add_distortion_beam(tex, &a, &b, 1.0f, 1.0f, 0.0f);
	// The pass above emptied this batch, so any vertex found here would come from the refused
	// beam.
	EXPECT_EQ(batching_find_batch(tex, DISTORTION, PRIM_TYPE_TRIS, true)->num_verts(), 0u);
}

TEST_F(Batching, LineWidthsAreCorrectedOrRefusedAndNeedNoRenderTarget)
{
	bmtest::LogCapture log;
	vec3d a = vm_vec_new(0, 0, 10), b = vm_vec_new(0, 5, 10);
	color white;
	gr_init_color(&white, 255, 255, 255);
	// The negative start becomes 0 and the line is still drawn, because its other end has a width.
	log.run([&] { batching_add_line(&a, &b, -1.0f, 2.0f, white, false); });
	EXPECT_EQ(log.count("Neither end of a 3D line can have negative width"), 1);
	// With no width at either end there is nothing to draw, so the line is logged and dropped.
	log.run([&] { batching_add_line(&a, &b, 0.0f, 0.0f, white, true); });
	EXPECT_TRUE(log.logged("Line will not be drawn."));

	batching_render_all(false);
	ASSERT_EQ(draws.size(), 1u) << "only the corrected line";
	EXPECT_GE(draws[0].texture, 0);
	EXPECT_EQ(render_target_switches, 0) << "the line texel is a created bitmap, never drawn on screen";
	const auto verts = uploaded();
	EXPECT_FLOAT_EQ(verts[0].radius, 0.0f) << "the corrected start width";
	EXPECT_NEAR(verts[1].position.xyz.x, -2.0f, 1e-5f) << "the end keeps its width";
}

TEST_F(Batching, StagingMemoryOnlyGrowsAndSmallerPassesUploadItAll)
{
	const int tex = bitmap();
	vertex p = at(0, 0, 10);
	// 50 bitmaps of six vertices make 300. The second pass queues only 6 yet uploads as many bytes
	// as the first; the draw's vertex count keeps the leftover ones off the screen.
	for (int i = 0; i < 50; ++i) {
		batching_add_bitmap(tex, &p, 0, 1.0f);
	}
	batching_render_all(false);
	batching_add_bitmap(tex, &p, 0, 1.0f);
	batching_render_all(false);
	ASSERT_EQ(upload_sizes.size(), 2u);
	EXPECT_GE(upload_sizes[0], 300 * sizeof(batch_vertex));
	EXPECT_EQ(upload_sizes[1], upload_sizes[0]);
	EXPECT_EQ(draws[1].n_verts, 6);
	// A pass with nothing queued uploads nothing.
	batching_render_all(false);
	EXPECT_EQ(upload_sizes.size(), 2u);
}

TEST_F(Batching, VolumeBitmapsFallBackToFlatWithoutSoftParticlesButKeepTheirMotion)
{
	const int tex = bitmap();
	vertex p = at(0, 0, 10);
	const vec3d motion = vm_vec_new(0, 0, 4);
	batching_add_volume_bitmap(tex, &p, 0, 1.0f, 1.0f, 0.0f, &motion);
	EXPECT_EQ(batching_find_batch(tex, FLAT_EMISSIVE)->num_verts(), 6u);
	// Switched on between the two calls, so the same texture ends up once in the flat batch and
	// once in the volume batch.
	soft = true;
	batching_add_volume_bitmap_rotated(tex, &p, 1.0f, 1.0f, 1.0f, 0.0f, &motion);
	EXPECT_EQ(batching_find_batch(tex, VOLUME_EMISSIVE)->num_verts(), 6u);

	batching_render_all(false);
	ASSERT_EQ(draws.size(), 2u);
	// The flat material sorts before the volume one, which fixes the order of the draws.
	EXPECT_STREQ(draws[0].kind, "batched");
	EXPECT_STREQ(draws[1].kind, "particle");
	for (const auto& buffer : uploads) {
		for (const auto& v : vertices_of(buffer.second)) {
			EXPECT_FLOAT_EQ(v.motion.xyzw.z, 4.0f);
			EXPECT_FLOAT_EQ(v.motion.xyzw.w, 1.0f);
		}
	}
}

TEST_F(Batching, KeysOrderByMaterialTextureTypeAndThruster)
{
	const batch_info base{FLAT_EMISSIVE, 5, PRIM_TYPE_TRIS, false};
	// Each key differs from the base in a more significant field than the next. The first has the
	// lower texture, 0 against 5, and still sorts later, so the material outranks the texture.
	const batch_info later[] = {
	    {VOLUME_EMISSIVE, 0, PRIM_TYPE_POINTS, false},
	    {FLAT_EMISSIVE, 6, PRIM_TYPE_POINTS, false},
	    {FLAT_EMISSIVE, 5, PRIM_TYPE_TRISTRIP, false},
	    {FLAT_EMISSIVE, 5, PRIM_TYPE_TRIS, true},
	};
	for (const auto& k : later) {
		EXPECT_TRUE(base < k);
		EXPECT_FALSE(k < base);
	}
	// A key must not sort before itself, or an ordered container could not tell that two keys are
	// equal.
	EXPECT_FALSE(base < base);

	using vf = vertex_format_data;
	const batch_info points{VOLUME_EMISSIVE, 0, PRIM_TYPE_POINTS, false};
	// Points carry an up vector and no colour, while the distortion triangles below carry a colour
	// and no up vector.
	EXPECT_EQ(batching_determine_vertex_layout(&points),
	          vf::mask(vf::POSITION3) | vf::mask(vf::RADIUS) | vf::mask(vf::UVEC) | vf::mask(vf::TEX_COORD4));
	const batch_info distort{DISTORTION, 0, PRIM_TYPE_TRIS, false};
	const uint mask = batching_determine_vertex_layout(&distort);
	EXPECT_EQ(mask, vf::mask(vf::POSITION3) | vf::mask(vf::COLOR4) | vf::mask(vf::TEX_COORD4) | vf::mask(vf::RADIUS));
	vertex_layout layout;
	batching_setup_vertex_layout(&layout, mask);
	ASSERT_EQ(layout.get_num_vertex_components(), 4u);
	EXPECT_EQ(layout.get_vertex_component(2)->format_type, vf::COLOR4);
	EXPECT_EQ(layout.get_vertex_component(2)->offset, 28u);
	// The stride is that of the whole batch vertex. The four parts listed need only 36 bytes (12 +
	// 4 + 16 + 4), so a stride summed from them would misread every vertex after the first.
	EXPECT_EQ(layout.get_vertex_stride(0), 64u);
}

TEST_F(Batching, BadTexturesAndPrimitiveTypesAreReportedAndAddNothing)
{
	vertex p = at(0, 0, 10);
	// Compared again at the end, to show that a refused call leaves no partly queued shape behind.
	const size_t before = batching_queued_count();
	EXPECT_THROW(batching_add_bitmap(-1, &p, 0, 1.0f), os::dialogs::AssertException);
	EXPECT_THROW(batching_add_laser(-1, &p.world, 1.0f, &p.world, 1.0f), os::dialogs::AssertException);
	const int tex = bitmap();
	vertex tri[3] = {at(0, 0, 1), at(1, 0, 1), at(0, 1, 1)};
	// Three vertices do not suit a batch of points, so the triangle is refused before anything is
	// added.
	EXPECT_THROW(batching_add_tri(tex, tri, batching_find_batch(tex, FLAT_EMISSIVE, PRIM_TYPE_POINTS)),
	             os::dialogs::AssertException);
	EXPECT_EQ(batching_find_batch(tex, FLAT_EMISSIVE, PRIM_TYPE_POINTS)->num_verts(), 0u);
	EXPECT_EQ(batching_queued_count(), before);
}

} // namespace
