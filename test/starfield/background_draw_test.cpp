// The frame's background: the default sun and its light, the detail share of stars, tails after
// camera cuts, motion debris respawning and the console's star and tunnel settings.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "starfield/starfield.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

void gr_immediate_buffer_forget();

namespace {

// Draws the background on a backend that only records, with a table holding a single sun. A test
// typically opens a view, calls stars_draw and then inspects the lights, the recorded draws or the
// star globals. The globals changed here are saved or reset so that tests do not affect each
// other.
class BackgroundDrawTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_env_ = Cmdline_env;
		Cmdline_env = 0;
		saved_detail_ = Detail;
		gr_screen = screen{};
		gr_stub_init_function_pointers();
		gr_init_screen_geometry(1024, 768, 32, -1.0f);
		gr_screen.mode = GraphicsAPI::OpenGL;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		gr_immediate_buffer_forget();
		The_mission = mission();
		// The table has no motion debris sets: stars_init warns about both.
		os::dialogs::set_warning_recorder(&warnings);
		// The images and the table must be written and the folder rescanned before stars_init,
		// which reads them.
		images.write("data/effects/sun1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write("data/effects/glow1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
		images.write_text("data/tables/stars.tbl",
		                  "#Stars\n$Sun: sun1\n$Sunglow: glow1\n$SunRGBI: 1 0.5 0.25 2\n#end\n");
		images.rescan();
		stars_init();
		stars_pre_level_init(true);
	}
	void TearDown() override
	{
		// Closes a view left open by the test, including one that a failed ASSERT cut short.
		end_view();
		Motion_debris_ptr = nullptr;
		stars_pre_level_init(true);
		stars_close();
		Stars.clear();
		Num_stars = 500;
		// The pointer may refer to debris_set, a member of this object, so it must not outlive the
		// test.
		Motion_debris_ptr = nullptr;
		light_reset();
		backend.reset();
		gr_reset_matrices();
		gr_screen = screen{};
		Detail = saved_detail_;
		Cmdline_env = saved_env_;
		// The recorder holds the address of the warnings member and has to be detached before that
		// is destroyed.
		os::dialogs::set_warning_recorder(nullptr);
	}
	// Opens a view from the origin, closing an earlier one first. The g3 view is set before the gr
	// matrices because gr_set_view_matrix takes the eye position and orientation from it.
	void begin_view(const matrix& orient = vmd_identity_matrix)
	{
		end_view();
		g3_start_frame(1);
		g3_set_view_matrix(&vmd_zero_vector, &orient, 0.75f);
		gr_set_proj_matrix(0.75f, 1.0f, 1.0f, 1000.0f);
		gr_set_view_matrix(&Eye_position, &Eye_matrix);
		view_open_ = true;
	}
	// Undoes begin_view in reverse order. The flag makes a second call harmless, so tests,
	// begin_view and TearDown can each call it.
	void end_view()
	{
		if (!view_open_) {
			return;
		}
		gr_end_view_matrix();
		gr_end_proj_matrix();
		g3_end_frame();
		view_open_ = false;
	}
	bool view_open_ = false;
	motion_debris_bitmaps debris_set[MAX_MOTION_DEBRIS_BITMAPS];

	std::vector<std::string> warnings;
	bmtest::ImageFolder images;
	std::unique_ptr<graphicstest::RecordingBackend> backend;
	int saved_env_ = 0;
	detail_levels saved_detail_{};
};

TEST_F(BackgroundDrawTest, MissionWithoutSunsGetsTheDefaultSunAsLightZero)
{
	bmtest::LogCapture log;
	log.run([] { stars_post_level_init(); });
	EXPECT_TRUE(log.logged("Adding default sun.")) << log.all();
	ASSERT_EQ(Suns.size(), 1u);
	// Angles are in radians: -60 degrees is -PI / 3, about -1.047.
	EXPECT_NEAR(Suns[0].ang.h, -PI / 3.0f, 1e-5f) << "heading -60 degrees";

	stars_page_in();
	light_reset();
	begin_view();
	stars_draw(1, 1, 1, 0, 0, true);
	ASSERT_GE(Lights.size(), 1u);
	EXPECT_EQ(Lights[0].type, Light_Type::Directional);
	EXPECT_EQ(Lights[0].sun_index, 0);
	vec3d dir;
	stars_get_sun_pos(0, &dir);
	// The absolute value accepts a light vector pointing either towards the sun or away from it;
	// only the shared axis is checked.
	EXPECT_NEAR(std::fabs(vm_vec_dot(&dir, &Lights[0].vec)), 1.0f, 1e-4f);

	// The environment map's pass draws the same suns but adds no light.
	light_reset();
	// The fifth argument selects the environment map pass.
	stars_draw(0, 1, 1, 0, 1, true);
	EXPECT_TRUE(Lights.empty());
	EXPECT_EQ(Rendering_to_env, 0) << "reset after the pass";
}

TEST_F(BackgroundDrawTest, UnusedSunSlotKeepsTheLaterSunsLit)
{
	starfield_list_entry e;
	strcpy_s(e.filename, "sun1");
	stars_add_sun_entry(&e);
	stars_add_sun_entry(&e);
	stars_page_in();
	// The first of two suns is marked unused but keeps its slot. The remaining light must
	// therefore report sun 1, not be renumbered to 0.
	stars_mark_instance_unused(0, true);
	light_reset();
	begin_view();
	stars_draw(1, 1, 1, 0, 0, true);
	ASSERT_EQ(Lights.size(), 1u);
	EXPECT_EQ(Lights[0].sun_index, 1);
}

TEST_F(BackgroundDrawTest, LensFlareAtPositionOneMirrorsTheSunThroughTheCentre)
{
	// Replaces the table from SetUp with one that has a flare. The starfield is closed and started
	// again so that the new table is read.
	images.write("data/effects/flare1.png", imgtest::png(imgtest::image::solid(8, 8, 0xffffffff)));
	images.write_text("data/tables/stars.tbl", "#Stars\n$Sun: sun1\n$Sunglow: glow1\n$SunRGBI: 1 1 1 1\n"
	                                           "$Flare:\n+FlareCount: 1\n$FlareTexture1: flare1\n"
	                                           "$FlareGlow1:\n+FlareTexture: 0\n+FlarePos: 1.0\n+FlareScale: 1.0\n"
	                                           "#end\n");
	images.rescan();
	stars_close();
	stars_init();
	starfield_list_entry e;
	strcpy_s(e.filename, "sun1");
	// The sun is moved off the centre of the view. At the centre its mirror image would fall on
	// itself and prove nothing.
	e.ang = angles{0.2f, 0.0f, 0.3f};
	stars_add_sun_entry(&e);
	stars_page_in();
	light_reset();
	begin_view();
	stars_draw(1, 1, 1, 0, 0, true);
	// Drops the draws of the background so that what remains comes from the glow call alone.
	backend->draws.clear();
	stars_draw_sun_glow(0);

	vec3d dir;
	stars_get_sun_pos(0, &dir);
	vertex sun;
	// Projects the sun's direction to the screen to get the point that the flare is mirrored from.
	g3_rotate_faraway_vertex(&sun, &dir);
	g3_project_vertex(&sun);
	const int flare = Sun_bitmaps[0].flare_bitmaps[0].bitmap_id;
	ASSERT_GE(flare, 0);
	const auto draws = backend->draws_of(flare);
	ASSERT_EQ(draws.size(), 1u);
	const float cx = static_cast<float>(gr_screen.clip_right - gr_screen.clip_left) / 2.0f;
	const float cy = static_cast<float>(gr_screen.clip_bottom - gr_screen.clip_top) / 2.0f;
	// The middle of the flare's quad must lie as far beyond the centre as the sun lies before it.
	// With a centre of 512 and a sun at 600, it belongs at 2 * 512 - 600 = 424.
	EXPECT_NEAR((draws[0].min_x() + draws[0].max_x()) / 2.0f, 2.0f * cx - sun.screen.x, 1.0f);
	EXPECT_NEAR((draws[0].min_y() + draws[0].max_y()) / 2.0f, 2.0f * cy - sun.screen.y, 1.0f);
	EXPECT_FALSE(backend->draws_of(Sun_bitmaps[0].glow_bitmap).empty());
}

TEST_F(BackgroundDrawTest, DetailLevelDecidesHowManyStarsAreVisited)
{
	stars_generate_field();
	ASSERT_EQ(Stars.size(), static_cast<size_t>(MAX_STARS));
	// Each star is a direction of unit length, with a bounded alpha and a red of at least 192.
	for (const star& s : Stars) {
		ASSERT_NEAR(vm_vec_mag(&s.pos), 1.0f, 1e-4f);
		ASSERT_GE(s.col.red, 192);
		ASSERT_GE(s.col.alpha, 24);
		ASSERT_LE(s.col.alpha, 216);
	}
	Num_stars = 500;
	// The marker is about 12 units long while a star's position has length 1, so no rotated star
	// can equal it. A star that still holds it after the draw was not visited.
	const vec3d marker = vm_vec_new(7.0f, 7.0f, 7.0f);
	struct {
		int level;
		int visited;
	} cases[] = {{0, 0}, {2, 250}, {4, 500}};
	for (const auto& c : cases) {
		Detail.num_stars = c.level;
		for (star& s : Stars) {
			s.last_star_pos = marker;
		}
		// Says that the previous positions are valid. With 0, the draw would first refresh them as
		// it does after a camera cut, which could overwrite the markers of stars it does not
		// visit.
		last_stars_filled = 1;
		backend->draws.clear();
		begin_view();
		stars_draw(1, 1, 1, 0, 0, true);
		end_view();
		int visited = 0;
		for (const star& s : Stars) {
			visited += vm_vec_same(&s.last_star_pos, &marker) ? 0 : 1;
		}
		EXPECT_EQ(visited, c.visited) << c.level;
		if (c.visited > 0) {
			EXPECT_FALSE(backend->draws.empty()) << "visible stars are stroked";
		}
	}
}

TEST_F(BackgroundDrawTest, CameraCutLeavesNoTails)
{
	stars_generate_field();
	Num_stars = 50;
	// Level 4 visits the full Num_stars, so the loop below may check all 50.
	Detail.num_stars = 4;
	begin_view();
	stars_draw(1, 1, 1, 0, 0, true);

	// The view turns and the camera cuts: the previous positions are those of the new view.
	stars_camera_cut();
	// The cut itself only sets flags; the next stars_draw acts on them and sets last_stars_filled
	// again.
	EXPECT_EQ(last_stars_filled, 0);
	EXPECT_TRUE(refresh_motion_debris);
	matrix turned;
	// A heading of one radian moves the stars far more than the tolerance below, so positions kept
	// from the old view would be noticed.
	const angles a = {0.0f, 0.0f, 1.0f};
	vm_angles_2_matrix(&turned, &a);
	begin_view(turned);
	stars_draw(1, 1, 1, 0, 0, true);
	for (int i = 0; i < Num_stars; ++i) {
		vec3d now;
		// A tail runs from the previous position to the present one. When both are equal in view
		// space, it has no length.
		vm_vec_rotate(&now, &Stars[static_cast<size_t>(i)].pos, &View_matrix);
		EXPECT_LT(vm_vec_dist(&now, &Stars[static_cast<size_t>(i)].last_star_pos), 1e-5f) << i;
	}
	EXPECT_EQ(last_stars_filled, 1);
}

TEST_F(BackgroundDrawTest, MotionDebrisRespawnsOnTheSphereAndInsideAfterACut)
{
	// The table defines no debris, so the fixture's own array serves as the set.
	Motion_debris_ptr = debris_set;
	stars_generate_field();
	// Cleared after the field is generated, so the first draw takes the ordinary respawn, which
	// puts pieces on the surface of the sphere of radius 80.
	refresh_motion_debris = false;
	begin_view();
	stars_draw(1, 1, 1, 0, 0, true);
	for (const auto& piece : Motion_debris) {
		ASSERT_NEAR(vm_vec_mag(&piece.pos), 80.0f, 1e-2f);
		ASSERT_GE(piece.vclip, 0);
		ASSERT_LT(piece.vclip, MAX_MOTION_DEBRIS_BITMAPS);
	}

	for (auto& piece : Motion_debris) {
		piece.pos = vm_vec_new(0.0f, 0.0f, 200.0f); // far out of the shell
	}
	// The cut requests a refresh, which the next draw carries out and then clears.
	stars_camera_cut();
	stars_draw(1, 1, 1, 0, 0, true);
	EXPECT_FALSE(refresh_motion_debris);
	int inside = 0;
	for (const auto& piece : Motion_debris) {
		ASSERT_LE(vm_vec_mag(&piece.pos), 80.0f + 1e-2f);
		// The limit of 79 leaves room for rounding: a piece placed on the surface at 80 does not
		// count as inside.
		inside += vm_vec_mag(&piece.pos) < 79.0f ? 1 : 0;
	}
	EXPECT_GT(inside, 0) << "after a cut the pieces fill the sphere";
}

TEST_F(BackgroundDrawTest, TunnelScrollsOnlyInTheFrameNotInTheEnvironmentMap)
{
	const float saved_frametime = flFrametime;
	flFrametime = 0.5f;
	subspace_offset_u = subspace_offset_v = subspace_offset_u_inner = 0.0f;
	begin_view();
	// The environment pass comes first, so any scrolling it did would show up before the frame's
	// own pass. Scrolling in both would move the tunnel twice per frame.
	stars_draw(0, 0, 0, 1, 1, true);
	EXPECT_FLOAT_EQ(subspace_offset_u, 0.0f);
	stars_draw(0, 0, 0, 1, 0, true);
	EXPECT_FLOAT_EQ(subspace_offset_u, 0.5f * subspace_u_speed);
	// The inner tunnel scrolls three times as fast as the outer one: 0.5 seconds * 3 = 1.5 times
	// the speed.
	EXPECT_FLOAT_EQ(subspace_offset_u_inner, 1.5f * subspace_u_speed);
	EXPECT_FLOAT_EQ(subspace_offset_v, 0.5f * subspace_v_speed);
	flFrametime = saved_frametime;
	subspace_offset_u = subspace_offset_v = subspace_offset_u_inner = 0.0f;
}

TEST_F(BackgroundDrawTest, ConsoleSettingsAreClampedAndReported)
{
	// The commands run in this order and their effects add up. Values above a limit are clamped,
	// so 5000 stars become 2000, while negative ones are refused with an error.
	struct {
		const char* line;
		const char* reply;
	} cases[] = {
	    {"stars num 5000", "Num_stars set to 2000"},
	    {"stars tail 3", "Star_amount set to 1.000000"},
	    {"stars dim -2", "Error: Star_dim value must be non-negative"},
	    {"stars flag glow", "Error: unknown flag argument 'glow'"},
	    {"stars m2", "flags=dim,tail,aa"},
	    {"stars sparkle", "Error: Unknown argument 'sparkle'"},
	    {"subspace_set u -1", "Error: speed must be non-negative"},
	    {"subspace_set w 1", "Error: Unknown axis 'w'"},
	    {"subspace_set v 0.5", ""},
	};
	for (const auto& c : cases) {
		const std::string out = test::run_console_command(c.line);
		EXPECT_NE(out.find(c.reply), std::string::npos) << c.line << ": " << out;
	}
	EXPECT_EQ(Num_stars, 2000);
	EXPECT_EQ(Star_flags, STAR_FLAG_TAIL | STAR_FLAG_DIM | STAR_FLAG_ANTIALIAS);
	// The refused "subspace_set u -1" must leave the earlier speed in place, whereas the accepted
	// v setting takes effect.
	EXPECT_FLOAT_EQ(subspace_u_speed, 0.07f);
	EXPECT_FLOAT_EQ(subspace_v_speed, 0.5f);
	// Puts the flags and the v speed back, since TearDown restores neither. Num_stars is reset
	// there.
	test::run_console_command("stars default");
	test::run_console_command("subspace_set v 0.05");
	EXPECT_EQ(Star_flags, STAR_FLAG_DEFAULT);
}

} // namespace
