/*
 * Checks how the cascade settings and the sun turn into shadow frustums, cascade distances and the
 * uniform block uploaded for shaders. The fixture points the buffer slots of gr_screen at stubs
 * that copy each upload into a vector, then sets up eight cascades and one sun. Tests call start()
 * and read the resulting globals, or pick values out of the uploaded bytes by offset. The block is
 * sized from the cascade counts, so changing them calls for a shutdown and a new init.
 */
#include "graphics/shadows.h"

#include "graphics/2d.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class ShadowCascadesTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_screen_ = gr_screen;
		// One distance per cascade, four for the cockpit and then four for the scene; the
		// smoothness factors below follow the same order and count.
		Shadow_distances = {0.25f, 0.75f, 1.5f, 3.0f, 200.0f, 600.0f, 2500.0f, 8000.0f};
		Shadow_distances_cockpit.clear();
		Num_cockpit_shadow_cascades = Num_shadow_cascades = 4;
		Shadow_smoothness_factor = {1.0f / 300.0f, 0.004f, 0.005f, 0.005f, 1.0f / 300.0f, 0.004f, 0.005f, 0.005f};
		Shadow_quality = ShadowQuality::Low;
		// The stubs capture nothing and reach the running test's vector through this static
		// pointer, so it is set before a slot can be called.
		uploads_ = &uploads;
		gr_screen.gf_create_buffer = [](BufferType, BufferUsageHint, bool) { return gr_buffer_handle(7); };
		gr_screen.gf_update_buffer_data = [](gr_buffer_handle, size_t size, const void* data) {
			const auto* bytes = static_cast<const std::uint8_t*>(data);
			uploads_->emplace_back(bytes, bytes + size);
		};
		gr_screen.gf_delete_buffer = [](gr_buffer_handle) {};
		gr_screen.gf_bind_uniform_buffer = [](uniform_block_type, size_t, size_t, gr_buffer_handle) {};
		light_reset();
		const vec3d down = {{{0.0f, -1.0f, 0.0f}}};
		light_add_directional(&down, 0, false, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
		Static_light.back().source_radius = 0.0f;
		shadow_cascade_params_init();
		// Drops anything init may have uploaded, so that tests count just the uploads of their own
		// start().
		uploads.clear();
	}
	void TearDown() override
	{
		// Comes before gr_screen is restored, so the buffer made by the stub is also released
		// through the stub.
		shadow_cascade_params_shutdown();
		light_reset();
		Shadow_quality = ShadowQuality::Disabled;
		gr_screen = saved_screen_;
	}
	template <typename T>
	static T read(const std::vector<std::uint8_t>& block, size_t offset)
	{
		T v;
		// Copies the bytes out because a block offset carries no promise of alignment for T. The
		// caller keeps offset plus the size of T within the block.
		std::memcpy(&v, block.data() + offset, sizeof(T));
		return v;
	}
	matrix start(const TQX_vector<float>* distances = nullptr)
	{
		const matrix eye = vmd_identity_matrix;
		const vec3d pos = vmd_zero_vector;
		return shadows_start_render(&eye, &pos, fov(0.75f), fov(0.75f), 4.0f / 3.0f, distances);
	}
	std::vector<std::vector<std::uint8_t>> uploads;
	static inline std::vector<std::vector<std::uint8_t>>* uploads_ = nullptr;
	screen saved_screen_;
};

TEST_F(ShadowCascadesTest, DefaultCascadesOverlapTheirPredecessors)
{
	start();
	// Within a group, a cascade starts before its predecessor's end by a fifth of the span between
	// the two previous distances: cascade 2 starts at 0.75 - 0.2 * (0.75 - 0.25) = 0.65. Cascade 4
	// opens the scene group and starts at 0 again, yet cascade 5 still measures from the last
	// cockpit distance: 200 - 0.2 * (200 - 3) = 160.6.
	const float nears[] = {0.0f, 0.2f, 0.65f, 1.35f, 0.0f, 160.6f, 520.0f, 2120.0f};
	ASSERT_EQ(Shadow_frustums.size(), 8u);
	for (size_t i = 0; i < 8; ++i) {
		EXPECT_NEAR(Shadow_frustums[i].start_dist, nears[i], 1e-3f) << "cascade " << i;
		EXPECT_FLOAT_EQ(Shadow_cascade_distances[i], Shadow_distances[i]);
		EXPECT_FLOAT_EQ(Shadow_penumbra_scale[i], -1.0f) << "no contact hardening here";
	}

	ASSERT_EQ(uploads.size(), 1u);
	const auto& block = uploads[0];
	// 112 bytes of leading fields, eight 64-byte matrices and three arrays of eight floats: 112 +
	// 512 + 96 = 720.
	EXPECT_EQ(block.size(), 720u);
	EXPECT_EQ(read<int>(block, 0), 4) << "the scene cascades";
	EXPECT_EQ(read<int>(block, 4), 4);
	EXPECT_EQ(Shadow_cascade_count, 4);
	EXPECT_EQ(read<int>(block, 108), 0x7F);
	// Skips the leading fields, the matrices and the eight distances: 112 + 512 + 32 = 656.
	const size_t smooth = 112 + 64 * 8 + 4 * 8;
	for (size_t i = 0; i < 8; ++i) {
		EXPECT_FLOAT_EQ(read<float>(block, 112 + 64 * 8 + 4 * i), Shadow_distances[i]);
		EXPECT_FLOAT_EQ(read<float>(block, smooth + 4 * i), 1.0f / 512.0f) << "a point sun: the floor at Low";
	}
}

TEST_F(ShadowCascadesTest, SmoothnessFollowsTheSunButStaysInBounds)
{
	Static_light.back().source_radius = 100.0f; // a huge sun
	start();
	const auto& block = uploads.back();
	for (size_t i = 0; i < 8; ++i) {
		// The upper bound replaces the scaled factor, whichever factor the cascade started from.
		EXPECT_FLOAT_EQ(read<float>(block, 112 + 64 * 8 + 32 + 4 * i), 0.02f);
	}
	// The radius of a sun 0.53 degrees wide, as the tangent of half that angle. The scale is
	// linear in this tangent, so doubling the radius gives 2.
	const float one_sol = std::tan(0.017453292f * 0.53f * 0.5f);
	Static_light.back().source_radius = one_sol * 2.0f;
	EXPECT_NEAR(shadow_smoothness_scale(), 2.0f, 1e-5f);
}

TEST_F(ShadowCascadesTest, CallerDistancesFillTheLastCascades)
{
	const TQX_vector<float> four = {10.0f, 20.0f, 40.0f, 80.0f};
	start(&four);
	for (size_t i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(Shadow_cascade_distances[i], 0.0f);
		EXPECT_FLOAT_EQ(Shadow_cascade_distances[i + 4], four[i]);
	}
	EXPECT_EQ(read<int>(uploads.back(), 0), 4);
	EXPECT_EQ(read<int>(uploads.back(), 4), 4);

	// The first four values are taken and 5 and 6 ignored, so the last cascade gets 4 and not 6.
	const TQX_vector<float> six = {1, 2, 3, 4, 5, 6};
	start(&six);
	EXPECT_FLOAT_EQ(Shadow_cascade_distances[7], 4.0f) << "only as many values as scene cascades";
}

TEST_F(ShadowCascadesTest, BlockSizeKeepsFloatArraysInFours)
{
	EXPECT_EQ(shadow_cascade_params_size(8), 720u);
	EXPECT_EQ(shadow_cascade_params_size(5), 528u);
	// Shut down under the old counts, then started again once the counts and both arrays agree on
	// 3 + 2 = 5 cascades.
	shadow_cascade_params_shutdown();
	Num_cockpit_shadow_cascades = 3;
	Num_shadow_cascades = 2;
	Shadow_smoothness_factor.resize(5);
	Shadow_distances = {1, 2, 3, 100, 200};
	shadow_cascade_params_init();
	uploads.clear();
	start();
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].size(), 528u);
	// Three float arrays of eight after five matrices: the distances, then smoothness.
	EXPECT_FLOAT_EQ(read<float>(uploads[0], 112 + 64 * 5 + 4 * 4), 200.0f);
	// Five distances take up room for eight floats, so the sixth slot is padding and reads as
	// zero: 112 + 320 + 3 * 32 = 528 bytes.
	EXPECT_FLOAT_EQ(read<float>(uploads[0], 112 + 64 * 5 + 4 * 5), 0.0f);
}

TEST_F(ShadowCascadesTest, ProjectionMapsTheBoxDepthToTheRenderersRange)
{
	// The box is centred on x = 0 and y = 1, which is why the point tested below lands on 0, 0.
	// Its depth runs from 10 to 30.
	light_frustum_info info{};
	info.min = {{{-2.0f, -1.0f, 10.0f}}};
	info.max = {{{2.0f, 3.0f, 30.0f}}};
	struct {
		GraphicsAPI mode;
		float near_depth;
	} cases[] = {{GraphicsAPI::Vulkan, 0.0f}, {GraphicsAPI::OpenGL, -1.0f}};
	// The near side maps to 0 for Vulkan and -1 for OpenGL, the far side to 1 for both. The mode
	// is read while the matrix is built, so it is set first.
	for (const auto& c : cases) {
		gr_screen.mode = c.mode;
		shadows_construct_light_proj(&info);
		// The light view negates depth: light-space z becomes view z = -z.
		for (const float z : {10.0f, 30.0f}) {
			const vec4 p = vm_vec4_new(0.0f, 1.0f, -z, 1.0f);
			vec4 out;
			vm_vec_transform(&out, &p, &info.proj_matrix);
			EXPECT_NEAR(out.xyzw.z, z == 10.0f ? c.near_depth : 1.0f, 1e-5f);
			EXPECT_NEAR(out.xyzw.x, 0.0f, 1e-6f);
			EXPECT_NEAR(out.xyzw.y, 0.0f, 1e-6f);
		}
	}
}

TEST_F(ShadowCascadesTest, NoSunPreparesNothingAndNoBufferBindsNothing)
{
	light_reset();
	// Without a sun the call returns the identity matrix and leaves the block alone, so nothing is
	// uploaded.
	const matrix m = start();
	EXPECT_TRUE(vm_matrix_equal(m, vmd_identity_matrix));
	EXPECT_TRUE(uploads.empty());

	shadow_cascade_params_shutdown();
	shadow_cascade_params_bind(0, 4);
	EXPECT_TRUE(uploads.empty());
}

} // namespace
