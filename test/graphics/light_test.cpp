/*
 * Checks the path of a light from the scene list to the uniform slots a draw reads. scene_lights
 * picks the lights that reach a sphere, buffers their indices as a range and sends that range on;
 * gr_set_lighting then sorts the active lights, converts them into gr_light_uniforms and pads the
 * unused slots. The active lights, the uniforms and the view matrix are global, so the fixture
 * resets the lighting around each test. Ambient light is tested apart, since its colour is stored
 * raw and shaped when read.
 */
#include "graphics/light.h"

#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// The inner radius is half the outer one, and the squares are filled in to match. A test that
// changes a radius must update its square.
light make_light(Light_Type type, vec3d pos, float radb = 10.0f, float intensity = 1.0f)
{
	light l;
	l.type = type;
	l.vec = pos;
	l.rada = radb / 2.0f;
	l.radb = radb;
	l.rada_squared = l.rada * l.rada;
	l.radb_squared = l.radb * l.radb;
	l.r = l.g = l.b = 1.0f;
	l.intensity = intensity;
	return l;
}

class LightListTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_mode_ = gr_screen.mode;
		gr_screen.mode = GraphicsAPI::Default;
		vm_matrix4_set_identity(&gr_view_matrix);
		Deferred_lighting = false;
		gr_reset_lighting();
		// Fills the slots with bytes that cannot pass for padding, so a slot the upload forgot to
		// write fails is_filler.
		std::memset(gr_light_uniforms, 0x5A, sizeof(gr_light_uniforms));
	}
	void TearDown() override
	{
		gr_reset_lighting();
		gr_screen.mode = saved_mode_;
		Deferred_lighting = false;
	}
	static bool is_filler(int slot)
	{
		const auto& s = gr_light_uniforms[slot];
		return s.position.xyzw.x == 1.0f && s.position.xyzw.y == 0.0f && s.position.xyzw.w == 0.0f &&
		       s.diffuse_color.xyz.x == 0.0f && s.light_type == 0 && s.attenuation == 0.0f;
	}
	GraphicsAPI saved_mode_ = GraphicsAPI::Default;
};

// With a sphere of radius 5 and lights of radius 10, a light counts when it is closer than 15. The
// point at 20 and the one at exactly 15 drop out, the tube's line at 12 and the flat tube at 14
// stay, which leaves indices 3 and 4.
TEST_F(LightListTest, FilterSelectsLightsThatReachTheSphere)
{
	scene_lights lights;
	const light sun = make_light(Light_Type::Directional, {{{0, 0, 1}}});
	const light near_point = make_light(Light_Type::Point, {{{20, 0, 0}}});
	const light edge_point = make_light(Light_Type::Point, {{{0, 15, 0}}}); // 10 + 5 exactly
	light tube = make_light(Light_Type::Tube, {{{100, 12, 0}}});
	tube.vec2 = {{{110, 12, 0}}}; // the line, not the segment, passes 12 from the origin
	light flat_tube = make_light(Light_Type::Tube, {{{0, 0, 14}}});
	flat_tube.vec2 = flat_tube.vec; // no line: lights like a point at its end
	for (const light* l : std::initializer_list<const light*>{&sun, &near_point, &edge_point, &tube, &flat_tube}) {
		lights.addLight(l);
	}

	const vec3d origin = vmd_zero_vector;
	lights.setLightFilter(&origin, 5.0f);
	EXPECT_EQ(lights.filtered(), (TQX_vector<std::uint64_t>{3, 4}))
	    << "the sun goes by itself, the point at exactly its reach and the far point stay out";

	const light_indexing_info first = lights.bufferLights();
	EXPECT_EQ(first.index_start, 0u);
	EXPECT_EQ(first.num_lights, 2u);

	const vec3d far_away = {{{0, -1000, 0}}};
	lights.setLightFilter(&far_away, 5.0f);
	const light_indexing_info none = lights.bufferLights();
	EXPECT_EQ(none.index_start, 0u);
	EXPECT_EQ(none.num_lights, 0u);

	// The first point light is 1 away, within 10 + 1. The tube's line is exactly 11 away and so
	// stays out, which leaves a single light.
	const vec3d by_point = {{{20, 1, 0}}};
	lights.setLightFilter(&by_point, 1.0f);
	const light_indexing_info second = lights.bufferLights();
	EXPECT_EQ(second.index_start, 2u) << "ranges follow one another in one index array";
	EXPECT_EQ(second.num_lights, 1u);

	lights.resetLightState();
	// setLights returns true only when it sends lights of the range. Directional lights are in no
	// range but count as active all the same: one for the sun, two with the point light.
	EXPECT_FALSE(lights.setLights(&none)) << "only the sun is sent";
	EXPECT_EQ(Num_active_gr_lights, 1);
	EXPECT_TRUE(lights.setLights(&second));
	EXPECT_EQ(Num_active_gr_lights, 2);
	EXPECT_FALSE(lights.setLights(&second)) << "the same range again sends nothing";
	EXPECT_EQ(Num_active_gr_lights, 2);
	lights.resetLightState();
	EXPECT_TRUE(lights.setLights(&second)) << "after a reset the range is sent again";
}

TEST_F(LightListTest, DeferredDrawsGetOnlyDirectionalLights)
{
	scene_lights lights;
	const light sun = make_light(Light_Type::Directional, {{{0, 0, 1}}});
	const light point = make_light(Light_Type::Point, {{{1, 0, 0}}});
	lights.addLight(&sun);
	lights.addLight(&point);
	const vec3d origin = vmd_zero_vector;
	lights.setLightFilter(&origin, 1.0f);
	const light_indexing_info range = lights.bufferLights();
	// Set after buffering, so the range does hold the point light and setLights itself has to
	// leave it out.
	Deferred_lighting = true;
	EXPECT_FALSE(lights.setLights(&range));
	EXPECT_EQ(Num_active_gr_lights, 1);
}

TEST_F(LightListTest, UploadFillsEverySentSlotAndPadsTheRest)
{
	// Three suns: slots 0-2, the filler after.
	for (int i = 0; i < 3; ++i) {
		const light sun = make_light(Light_Type::Directional, {{{0, 0, static_cast<float>(i + 1)}}});
		gr_set_light(&sun);
	}
	gr_set_lighting();
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(gr_light_uniforms[i].light_type, 0);
		EXPECT_FLOAT_EQ(gr_light_uniforms[i].position.xyzw.w, 0.0f);
	}
	for (int i = 3; i < graphics::MAX_UNIFORM_LIGHTS; ++i) {
		EXPECT_TRUE(is_filler(i)) << "slot " << i;
	}

	// A sun sorts first; the point lights follow, brighter of two equal radii first, and are
	// written too: no slot the draw counts keeps an earlier draw's light.
	gr_reset_lighting();
	const light dim = make_light(Light_Type::Point, {{{5, 0, 0}}}, 10.0f, 1.0f);
	const light bright = make_light(Light_Type::Point, {{{6, 0, 0}}}, 10.0f, 2.0f);
	const light sun = make_light(Light_Type::Directional, {{{0, -1, 0}}});
	// Added in the reverse of the expected order, so the result shows the sorting: sun, bright,
	// dim.
	gr_set_light(&dim);
	gr_set_light(&bright);
	gr_set_light(&sun);
	gr_set_lighting();
	EXPECT_EQ(gr_light_uniforms[0].light_type, 0);
	EXPECT_FLOAT_EQ(gr_light_uniforms[0].position.xyzw.y, 1.0f) << "toward the light";
	EXPECT_EQ(gr_light_uniforms[1].light_type, 1);
	EXPECT_FLOAT_EQ(gr_light_uniforms[1].position.xyzw.x, 6.0f);
	EXPECT_FLOAT_EQ(gr_light_uniforms[1].position.xyzw.w, 1.0f);
	// Attenuation is 1.25 divided by the outer radius, here 0.125.
	EXPECT_FLOAT_EQ(gr_light_uniforms[1].attenuation, 1.25f / 10.0f);
	EXPECT_FLOAT_EQ(gr_light_uniforms[2].position.xyzw.x, 5.0f);
	for (int i = 3; i < graphics::MAX_UNIFORM_LIGHTS; ++i) {
		EXPECT_TRUE(is_filler(i)) << "slot " << i << " left from the first draw";
	}

	// The view matrix carries positions and, without translation, directions.
	gr_reset_lighting();
	vm_matrix4_set_identity(&gr_view_matrix);
	// A shift of 100 along x must appear in the tube's position but not in its direction, which is
	// the second end minus the first and keeps its length of 4.
	gr_view_matrix.vec.pos.xyzw.x = 100.0f;
	light tube = make_light(Light_Type::Tube, {{{0, 0, 0}}}, 20.0f);
	tube.vec2 = {{{0, 0, 4}}};
	gr_set_light(&tube);
	gr_set_lighting();
	EXPECT_EQ(gr_light_uniforms[0].light_type, 2);
	EXPECT_FLOAT_EQ(gr_light_uniforms[0].position.xyzw.x, 100.0f);
	EXPECT_FLOAT_EQ(gr_light_uniforms[0].position.xyzw.z, 4.0f) << "a tube's position is its second end";
	EXPECT_FLOAT_EQ(gr_light_uniforms[0].direction.xyz.x, 0.0f);
	EXPECT_FLOAT_EQ(gr_light_uniforms[0].direction.xyz.z, 4.0f);
	EXPECT_TRUE(is_filler(1));
}

TEST_F(LightListTest, ConversionByKind)
{
	gr_light out;
	light sun = make_light(Light_Type::Directional, {{{0, 0, 1}}}, 10.0f, 0.5f);
	sun.source_radius = 3.0f;
	VTLight2GLLight(&sun, &out);
	EXPECT_FLOAT_EQ(out.Position.xyzw.z, -1.0f);
	EXPECT_FLOAT_EQ(out.Position.xyzw.w, 0.0f);
	EXPECT_FLOAT_EQ(out.Diffuse.xyzw.x, 0.5f);
	EXPECT_FLOAT_EQ(out.LinearAtten, 0.0f);
	EXPECT_FLOAT_EQ(out.SourceRadius, 3.0f);
	EXPECT_FLOAT_EQ(out.SpotCutOff, 180.0f);

	light tube = make_light(Light_Type::Tube, {{{1, 0, 0}}}, 8.0f);
	tube.vec2 = {{{1, 0, 5}}};
	VTLight2GLLight(&tube, &out);
	EXPECT_FLOAT_EQ(out.LinearAtten, 1.25f / 8.0f);
	EXPECT_FLOAT_EQ(out.QuadraticAtten, 1.25f / 64.0f);
	EXPECT_FLOAT_EQ(out.SpotCutOff, 90.0f);
	EXPECT_FLOAT_EQ(out.SpotDir.xyz.z, 5.0f);

	light cone = make_light(Light_Type::Cone, {{{2, 3, 4}}});
	VTLight2GLLight(&cone, &out);
	EXPECT_FLOAT_EQ(out.Position.xyzw.y, 3.0f);
	EXPECT_FLOAT_EQ(out.Position.xyzw.w, 1.0f);
	// The same output object still holds the tube's 1.25 / 8, so the conversion has to write the
	// zero itself.
	EXPECT_FLOAT_EQ(out.LinearAtten, 0.0f);
}

TEST_F(LightListTest, AmbientIsShapedByTheProfileAndSquared)
{
	// The default profile with no command-line factors.
	Cmdline_emissive = 0;
	gr_set_ambient_light(120, 120, 120);
	vec3d out;
	gr_get_ambient_light(&out);
	// 120 / 255 is about 0.471, the two profile factors multiply to 1.001, and squaring gives
	// about 0.222.
	const float expected = std::pow(120.0f / 255.0f * 0.286f * 3.5f, 2.0f);
	EXPECT_NEAR(out.xyz.x, expected, 1e-4f);
	EXPECT_NEAR(out.xyz.z, expected, 1e-4f);

	Cmdline_emissive = 1;
	// The colour is not set again: the emissive share of 0.09 is added on reading, after the
	// squaring.
	gr_get_ambient_light(&out);
	EXPECT_NEAR(out.xyz.y, expected + 0.09f, 1e-4f);
	Cmdline_emissive = 0;

	// The stub renderer keeps no lights and no ambient colour of its own.
	gr_screen.mode = GraphicsAPI::Stub;
	gr_set_ambient_light(10, 10, 10);
	// Still the raw 120 / 255 from the first call, so the stub ignored the 10 and the shaping
	// never touched the stored colour.
	EXPECT_FLOAT_EQ(gr_light_ambient[0], 120.0f / 255.0f);
	const light sun = make_light(Light_Type::Directional, {{{0, 0, 1}}});
	gr_set_light(&sun);
	EXPECT_EQ(Num_active_gr_lights, 0);
}

} // namespace
