// The environment and irradiance maps: drawn once for a static environment and again after a
// change, every frame when dynamic, the mission's own map, and no maps at all with "-noenv".

#include <memory>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "camera/camera.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/matrix.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "starfield/starfield.h"

namespace {

// Runs the environment map code with no real renderer. The fixture swaps three graphics calls for
// lambdas that record requested target flags and count cube faces drawn and irradiance passes. A
// test sets mission flags, a map name or table files, then calls environment_map_gen, which reads
// them, and last frame_counts, which runs one frame of mapping and compares the counters. The
// lambdas hold a pointer to the fixture, so TearDown must reset gr_screen before the fixture goes
// away.
class EnvironmentMapTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_env_ = Cmdline_env;
		Cmdline_env = 1;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.gf_bm_make_render_target = [this](int, int* w, int*, int*, int* mm, int flags) {
			made_flags.push_back(flags);
			*mm = 1;
			return *w > 0 ? 1 : 0;
		};
		gr_screen.gf_bm_set_render_target = [this](int handle, int face) {
			// Only a call with a real handle and a face number counts, so switching back to no
			// target adds nothing; one whole cube is six.
			if (handle >= 0 && face >= 0) {
				++faces_drawn;
			}
			return 1;
		};
		gr_screen.gf_calculate_irrmap = [this] { ++irradiance_passes; };
		os::dialogs::set_warning_recorder(&warnings);
		The_mission = mission();
		ENVMAP = IRRMAP = -1;
		stars_pre_level_init(true);
		cam = cam_create("envmap test");
		gr_reset_matrices();
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
	}
	void TearDown() override
	{
		g3_end_frame();
		cam_delete(cam);
		stars_level_close();
		// The handle lives in gr_screen, so it has to be released before gr_screen is reset below.
		if (gr_screen.irrmap_render_target >= 0) {
			bm_release_rendertarget(gr_screen.irrmap_render_target);
		}
		stars_pre_level_init(true);
		ENVMAP = IRRMAP = -1;
		os::dialogs::set_warning_recorder(nullptr);
		gr_reset_matrices();
		gr_screen = screen{};
		Cmdline_env = saved_env_;
	}
	void frame_counts(int faces, int irradiance)
	{
		// Both counters restart here, so the expected figures are for this one frame alone.
		faces_drawn = irradiance_passes = 0;
		stars_setup_environment_mapping(cam);
		EXPECT_EQ(faces_drawn, faces);
		EXPECT_EQ(irradiance_passes, irradiance);
	}

	std::vector<std::string> warnings;
	bmtest::ImageFolder files;
	camid cam;
	int faces_drawn = 0;
	int irradiance_passes = 0;
	std::vector<int> made_flags;
	int saved_env_ = 0;
};

TEST_F(EnvironmentMapTest, StaticMapIsDrawnOnceAndAgainAfterASunIsAdded)
{
	files.write("data/effects/sun1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
	files.write_text("data/tables/stars.tbl", "#Stars\n$Sun: sun1\n$Sunglow: sun1\n$SunRGBI: 1 1 1 1\n#end\n");
	files.rescan();
	stars_init();
	environment_map_gen();
	ASSERT_GE(gr_screen.envmap_render_target, 0);
	EXPECT_EQ(made_flags, (std::vector<int>{13}));
	frame_counts(6, 1);
	EXPECT_EQ(ENVMAP, gr_screen.envmap_render_target);
	EXPECT_EQ(IRRMAP, gr_screen.irrmap_render_target);
	// Nothing changed since the last frame, so the drawn cube is kept and neither faces nor
	// irradiance are done again.
	frame_counts(0, 0);

	starfield_list_entry sun;
	strcpy_s(sun.filename, "sun1");
	stars_add_sun_entry(&sun);
	frame_counts(6, 1);
	frame_counts(0, 0);

	stars_level_close();
	EXPECT_EQ(gr_screen.envmap_render_target, -1);
	// Closing the level drops the generated target, and the current map falls back to the default
	// one.
	EXPECT_EQ(ENVMAP, Default_env_map);
	stars_close();
}

TEST_F(EnvironmentMapTest, DynamicEnvironmentIsDrawnEveryFrame)
{
	The_mission.flags.set(Mission::Mission_Flags::Subspace);
	environment_map_gen();
	EXPECT_TRUE(Dynamic_environment);
	// 14 is 8 + 4 + 2 where the static case asks for 8 + 4 + 1: only the two lowest bits differ.
	EXPECT_EQ(made_flags, (std::vector<int>{14}));
	frame_counts(6, 1);
	frame_counts(6, 1);
	EXPECT_FALSE(Env_cubemap_drawn);
}

TEST_F(EnvironmentMapTest, FlatMissionMapIsReplacedByTheGeneratedOne)
{
	files.write("data/maps/plain.png", imgtest::png(imgtest::image::solid(4, 4, 0x336699ff)));
	files.rescan();
	strcpy_s(The_mission.envmap_name, "plain");
	environment_map_gen();
	EXPECT_FALSE(warnings.empty());
	EXPECT_NE(warnings.back().find("Environment map 'plain' is not a cubemap; using the generated environment map "
	                               "instead."),
	          std::string::npos);
	EXPECT_EQ(Mission_env_map, -1);
	EXPECT_GE(gr_screen.envmap_render_target, 0);
}

TEST_F(EnvironmentMapTest, NoEnvLeavesTheMapsAlone)
{
	// SetUp switched the option on; TearDown puts back the value from before the test.
	Cmdline_env = 0;
	environment_map_gen();
	irradiance_map_gen();
	EXPECT_TRUE(made_flags.empty());
	EXPECT_EQ(ENVMAP, -1);
	EXPECT_EQ(IRRMAP, -1);
}

} // namespace
