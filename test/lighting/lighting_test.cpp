/*
 * Checks colour conversion, the bookkeeping of scene lights and the light computed for single
 * vertices. Lights are added to global lists, which the fixture empties around each of its tests.
 * For vertex colours, lit() first rotates the lights into view space and then applies them, so it
 * must be called after the lights were added. The expected bytes rest on an ambient level of 0.15
 * and a reflective level of 0.75.
 */
#include "lighting/lighting.h"

#include "graphics/2d.h"
#include "render/3d.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class SceneLightsTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		light_reset();
		// Identity orientation and a zero base make rotated light positions equal to world
		// positions, so tests can reason in plain coordinates.
		Light_matrix = vmd_identity_matrix;
		Light_base = vmd_zero_vector;
	}
	void TearDown() override
	{
		light_reset();
		Lighting_flag = 1;
		Lighting_off = 0;
		Ambient_light = 0.15f;
		Reflective_light = 0.75f;
	}
	static std::array<int, 3> lit(const vec3d& pos, const vec3d& norm, float level = 1.0f)
	{
		light_rotate_all();
		ubyte r = 0, g = 0, b = 0;
		light_apply_rgb(&r, &g, &b, &pos, &norm, level);
		return {r, g, b};
	}
};

TEST(HdrColor, ComponentsConvertFromBytesAndLists)
{
	hdr_color c;
	TQX_vector<float> v;
	c.get_v5f(v);
	EXPECT_EQ(v, (TQX_vector<float>{1, 1, 1, 1, 1}));

	c.set_rgb(255, 128, 0);
	EXPECT_FLOAT_EQ(c.r(), 1.0f);
	// 128 / 255 is about 0.50196.
	EXPECT_NEAR(c.g(), 0.50196f, 1e-5f);
	EXPECT_FLOAT_EQ(c.b(), 0.0f);

	c.reset();
	c.multiply_rgbai(2, 2, 2, 1, 3);
	c.get_v5f(v);
	EXPECT_EQ(v, (TQX_vector<float>{2, 2, 2, 1, 3}));

	c.set_vecf({0.5f, 0.25f, 0.0f});
	c.get_v5f(v);
	// Three values replace red, green and blue only; the 1 and 3 are left from the multiplication
	// above.
	EXPECT_EQ(v, (TQX_vector<float>{0.5f, 0.25f, 0.0f, 1, 3})) << "alpha and intensity keep their values";
	c.set_vecf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
	EXPECT_FLOAT_EQ(c.i(), 0.5f) << "a sixth value is ignored";
}

TEST_F(SceneLightsTest, DynamicLightsNeedTheFlagAndSunsAlwaysCount)
{
	Lighting_flag = 0;
	const vec3d pos = vm_vec_new(0, 0, 0);
	light_add_point(&pos, 1.0f, 2.0f, 1.0f, 1, 1, 1, 0.0f);
	EXPECT_EQ(Num_lights, 0);
	const vec3d dir = vm_vec_new(0, 0, 1);
	light_add_directional(&dir, 3, true, 1.0f, 1, 1, 1);
	ASSERT_EQ(Lights.size(), 1u);
	ASSERT_EQ(Static_light.size(), 1u);
	EXPECT_EQ(Static_light[0].vec, vm_vec_new(0, 0, -1)) << "a sun's light travels away from it";
	EXPECT_FALSE(light_has_glare(0));
	// The argument is the sun's number and the result its place in the light list, here 0 for sun
	// 3.
	EXPECT_EQ(light_find_for_sun(3), 0);

	vec3d out = vm_vec_new(7, 7, 7);
	EXPECT_FALSE(light_get_global_dir(&out, 1));
	EXPECT_EQ(out, vm_vec_new(7, 7, 7)) << "an index past the end leaves the output alone";
	EXPECT_EQ(light_get_sun_index(1), -1);
	EXPECT_TRUE(light_get_global_dir(&out, 0));
	// Reading the direction undoes the negation seen in the stored light, so it points towards the
	// sun again.
	EXPECT_EQ(out, dir);
}

TEST_F(SceneLightsTest, VerticesTakeAmbientThenSunsCappedThenDynamicLightsWithTheirFalloff)
{
	const vec3d origin = vmd_zero_vector;
	const vec3d up = vm_vec_new(0, 1, 0);
	// Ambient light alone gives 0.15 * 255 = 38.25, cut to 38.
	EXPECT_EQ(lit(origin, up), (std::array<int, 3>{38, 38, 38}));

	Lighting_off = 1;
	EXPECT_EQ(lit(origin, up), (std::array<int, 3>{255, 255, 255}));
	Lighting_off = 0;

	// A sun straight above lights a face looking up, never past 0.75 before the level applies.
	light_add_directional(&up, 0, false, 10.0f, 1, 1, 1);
	// The cap covers ambient and sun together: 0.75 * 255 = 191.25, cut to 191. Half the level
	// gives 95.6, cut to 95.
	EXPECT_EQ(lit(origin, up), (std::array<int, 3>{191, 191, 191}));
	EXPECT_EQ(lit(origin, up, 0.5f), (std::array<int, 3>{95, 95, 95}));
	light_reset();

	// A point light: the default profile widens radii by 1.25 and brightens by 3.5.
	const vec3d above = vm_vec_new(0, 5, 0);
	light_add_point(&above, 4.0f, 4.0f * 1.6f, 0.01f, 1.0f, 0.0f, 0.0f, 0.0f);
	// The outer radius is 4 * 1.6 = 6.4, and widening by 1.25 makes it 8.
	ASSERT_FLOAT_EQ(Lights[0].radb, 8.0f);
	const vec3d far_edge = vm_vec_new(0, -3, 0); // exactly radb away
	EXPECT_EQ(lit(far_edge, up), (std::array<int, 3>{38, 38, 38}));
	EXPECT_GT(lit(origin, up)[0], 38);
	// The light is pure red, so green stays at the ambient value.
	EXPECT_EQ(lit(origin, up)[1], 38);
	light_reset();

	// A tube whose nearest point lies beyond its end adds nothing.
	const vec3d p0 = vm_vec_new(0, 2, 0);
	const vec3d p1 = vm_vec_new(0, 4, 0);
	// The origin is just 2 away from p0 and well within the radius of 10, so its position past the
	// end is what excludes it, not the distance.
	light_add_tube(&p0, &p1, 10.0f, 10.0f, 1.0f, 1, 1, 1, 0.0f);
	EXPECT_EQ(lit(origin, up), (std::array<int, 3>{38, 38, 38}));
}

} // namespace
