#include <gtest/gtest.h>

#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/recording_backend.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/objectsort.h"
#include "parse/sexp.h"
#include "render/3d.h"
#include "scripting/render_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "bmpman/bitmap_fixture.h"
#include "osapi/dialogs.h"
#include "starfield/starfield.h"
#include "test_util.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

#include "../render/call_recorder.h"
#include "../scripting/hook_var_reader.h"
#include "scripting/hook_test_actions.h"

namespace {

using render_test::CallRecorder;

// A HUD gauge that notes each draw, so the frame's order shows where the HUD is drawn.
class NotingGauge : public HudGauge {
  public:
	NotingGauge() : HudGauge(19, 4, false, false, 0, 0, 255, 0) { updateActive(true); }
	void render(float, bool) override { least_calls::note("hud gauge render"); }
};

// A player ship at the origin in a running single-player mission on an 800x600 screen.
class RenderFrameTest : public ::testing::Test {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		timer_init();
		obj_init();
		The_mission = mission();
		for (auto& s : Ships) {
			s = ship();
		}
		Ship_info.clear();
		Ship_info.resize(1);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
		gr_screen.max_w = 800;
		gr_screen.max_h = 600;
		// As a started renderer has it: no environment render target yet.
		gr_screen.envmap_render_target = -1;
		backend = std::make_unique<graphicstest::RecordingBackend>();
		// The drawing passes show in the call log by their debug groups.
		gr_screen.gf_push_debug_group = [](const char* name) { least_calls::notef("debug group %s", name); };
		// The clip rectangle as the backend receives it.
		gr_screen.gf_set_clip = [](int x, int y, int w, int h, int resize_mode) {
			least_calls::notef("gr_set_clip %d %d %d %d %d", x, y, w, h, resize_mode);
		};
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		Viewer_mode = 0;
		View_percent = 100;
		Sexp_fov = 0.0f;
		flFrametime = flRealframetime = 0.1f;
		Ships[0].ship_info_index = 0;
		const int objnum =
		    obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {Object::Object_Flags::Renders}, true);
		Ships[0].objnum = objnum;
		Player_obj = &Objects[objnum];
		Player_ship = &Ships[0];
		Player_ai = nullptr;
		Last_view_target = nullptr;
		Show_viewing_from_self = 0;
		saved_gauges = std::move(default_hud_gauges);
		default_hud_gauges.clear();
		default_hud_gauges.push_back(TQX_polymorphic<HudGauge>::make<NotingGauge>());
	}
	void TearDown() override
	{
		default_hud_gauges = std::move(saved_gauges);
		gr_screen.gf_push_debug_group = nullptr;
		backend.reset();
		cam_set_camera(camid());
		Player_obj = nullptr;
		Player_ship = nullptr;
		Player_ai = nullptr;
		Viewer_obj = nullptr;
		Quim_running = 1; // the player's ship is deleted, not left as a ghost
		obj_delete_all();
		Quim_running = 0;
		Ship_info.clear();
		Game_mode = 0;
		Viewer_mode = 0;
		View_percent = 100;
		Sexp_fov = 0.0f;
		timer_close();
	}
	std::unique_ptr<graphicstest::RecordingBackend> backend;
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges;

	static void full_frame()
	{
		fix t[7] = {};
		game_do_full_frame(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
	}

	static int add_ship(int slot, const vec3d& pos, const char* name)
	{
		Ships[slot].ship_info_index = 0;
		strcpy_s(Ships[slot].ship_name, name);
		const int objnum = obj_create(OBJ_SHIP, -1, slot, nullptr, &pos, 5.0f, {Object::Object_Flags::Renders}, true);
		Ships[slot].objnum = objnum;
		return objnum;
	}
};

// A headset draws the scene once per eye: the second eye gets its own stars and the lights as they
// were before the first, and both replay the same random numbers.
TEST_F(RenderFrameTest, StereoFrameDrawsEachEyeFromTheSameStart)
{
	CallRecorder mono;
	full_frame();
	const int frames_per_render = mono.count("gr_scene_texture_begin");
	mono.calls.clear();

	Openxr_stand_in.enabled = true;
	Openxr_stand_in.eyes[0].offset = vm_vec_new(-0.03f, 0, 0);
	Openxr_stand_in.eyes[1].offset = vm_vec_new(0.03f, 0, 0);
	Stars.assign(1, star{});
	Stars_XRBuffer.assign(2, star{});
	Lights.assign(1, light{});
	util::Random::seed(777);
	fix t[7] = {};
	game_render_stereo_frame(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
	const int after_stereo = util::Random::next();

	EXPECT_EQ(mono.count("openxr_start_stereo_frame"), 1);
	EXPECT_EQ(mono.count("gr_scene_texture_begin"), 2 * frames_per_render);
	EXPECT_EQ(Stars.size(), 1u) << "the star arrays are swapped back";
	EXPECT_EQ(Stars_XRBuffer.size(), 2u);

	// The same draws as one eye rendered from the reseeded generator.
	util::Random::seed(777);
	util::Random::seed(static_cast<unsigned int>(util::Random::next()) + 1);
	full_frame();
	EXPECT_EQ(util::Random::next(), after_stereo);

	Openxr_stand_in = openxr_stand_in();
	Stars.clear();
	Stars_XRBuffer.clear();
	Lights.clear();
}

TEST_F(RenderFrameTest, FrameDrawsSceneCockpitHudAndEffectsInOrder)
{
	Game_detail_flags |= DETAIL_FLAG_HUD;
	Subtitles.emplace_back(0, 0, "below the shading");
	Subtitles.emplace_back(0, 0, "above the shading", nullptr, 5.0f, 1.0f, nullptr, -1, false, false, 0, 0, true);
	CallRecorder rec;
	full_frame();
	EXPECT_TRUE(rec.in_order({"gr_zbuffer_clear 1",
	                          "gr_scene_texture_begin",
	                          "debug group Draw Stars",
	                          "debug group Draw Starfield",
	                          // From the cockpit the player's own ship queues only its glow-point lights.
	                          "debug group Nebula render all",
	                          // Each batch pass, ordinary then distortion, ends by resetting the states.
	                          "gr_clear_states",
	                          "gr_clear_states",
	                          "gr_override_fog 1",
	                          "gr_override_fog 0",
	                          "gr_scene_texture_end",
	                          "hud gauge render"}))
	    << rec.dump();
	ASSERT_EQ(Subtitles.size(), 2u);
	EXPECT_FLOAT_EQ(Subtitles[0].time_displayed, 0.1f) << "drawn after the frame, on the frame time";
	EXPECT_FLOAT_EQ(Subtitles[1].time_displayed, 0.1f) << "the post-shaded one too";
	Subtitles.clear();
	EXPECT_EQ(Scripting_didnt_draw_hud, 1);
	EXPECT_NE(std::string(transfer_text).find(" MB/s"), std::string::npos);
}

TEST_F(RenderFrameTest, EnvironmentMapIsSkippedWhenSwitchedOff)
{
	// A mission map is what the set-up would make current.
	Mission_env_map = 7;
	ENVMAP = -1;
	Irr_cubemap_drawn = true;
	Cmdline_env = 0;
	CallRecorder rec;
	full_frame();
	Cmdline_env = 1;
	EXPECT_EQ(ENVMAP, -1);
	EXPECT_EQ(rec.count("gr_scene_texture_begin"), 1) << "the rest of the scene still draws";
	full_frame();
	EXPECT_EQ(ENVMAP, 7);
	Mission_env_map = -1;
	ENVMAP = -1;
}

TEST_F(RenderFrameTest, SubspaceShowsOnlyTheTunnelAndEffectShipsDrawAfterThePass)
{
	Game_subspace_effect = 1;
	add_ship(1, vm_vec_new(0, 0, 100), "Alpha 1");
	Ships[1].shader_effect_timestamp = _timestamp(5000);
	Ships[1].shield_hits = 1; // cleared when the ship is drawn
	// No tunnel models in this fixture: the tunnel asks for them and leaves them out.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	bmtest::ScopedBmpman bitmaps;
	CallRecorder rec;
	full_frame();
	os::dialogs::set_warning_recorder(nullptr);
	Game_subspace_effect = 0;
	EXPECT_EQ(rec.count("debug group Draw Stars"), 1);
	EXPECT_EQ(rec.count("debug group Draw Starfield"), 0) << "only the tunnel shows in subspace";
	EXPECT_EQ(rec.count("debug group Draw Suns"), 0);
	// The pass ends of the scene's draw list: its last transparent pass, then the effect ships' pass.
	EXPECT_TRUE(rec.in_order({"gr_alpha_mask_set 0", "gr_alpha_mask_set 0"})) << rec.dump();
	EXPECT_EQ(Ships[1].shield_hits, 0) << "the effect ship turned its hit into an effect";
	EXPECT_TRUE(effect_ships.empty());
}

TEST_F(RenderFrameTest, ScriptedHudReplacesTheEngineHud)
{
	int hook_runs = 0;
	lua.override_action(*scripting::hooks::OnHUDDraw, [] { return true; }, [&] { hook_runs++; });
	{
		CallRecorder rec;
		full_frame();
		EXPECT_EQ(Scripting_didnt_draw_hud, 0);
		EXPECT_EQ(rec.count("hud gauge render"), 0);
		EXPECT_EQ(hook_runs, 1);
	}
	// Outside the cockpit the hook does not run.
	Viewer_mode = VM_EXTERNAL;
	full_frame();
	EXPECT_EQ(hook_runs, 1);
}

TEST_F(RenderFrameTest, EachViewChangeCutsOnceAndTheFreeCameraEveryFrame)
{
	game_render_frame_setup();
	struct Step {
		int viewer_mode;
		int cuts;
		int history_resets;
	};
	const Step steps[] = {
		{0, 0, 0},
		{VM_EXTERNAL, 1, 1},
		{VM_EXTERNAL, 0, 0},
		{VM_CHASE, 1, 1},
		{VM_FREECAMERA, 1, 1},
		{VM_FREECAMERA, 1, 0},
		{VM_FREECAMERA, 1, 0},
	};
	for (const auto& s : steps) {
		Viewer_mode = s.viewer_mode;
		gr_consume_temporal_reset();
		last_stars_filled = 1;
		game_render_frame_setup();
		EXPECT_EQ(last_stars_filled == 0 ? 1 : 0, s.cuts) << s.viewer_mode;
		EXPECT_EQ(gr_consume_temporal_reset() ? 1 : 0, s.history_resets) << s.viewer_mode;
	}
}

TEST_F(RenderFrameTest, OperatorFieldOfViewCutsOnlyWhenItChanges)
{
	game_render_frame_setup();
	const float settings[] = {0.5f, 0.5f, 0.5f, 0.9f, 0.9f};
	const int cuts[] = {1, 0, 0, 1, 0};
	for (size_t i = 0; i < std::size(settings); i++) {
		Sexp_fov = settings[i];
		last_stars_filled = 1;
		game_render_frame_setup();
		EXPECT_EQ(last_stars_filled == 0 ? 1 : 0, cuts[i]) << i;
	}
}

TEST_F(RenderFrameTest, FreeCameraLeavesTheMainCameraToScripts)
{
	game_render_frame_setup();
	const vec3d main_before = [] {
		vec3d p;
		Main_camera.getCamera()->get_info(&p, nullptr);
		return p;
	}();
	vec3d script_pos = vm_vec_new(1, 2, 3);
	const camid script_cam = cam_create("Script camera", &script_pos);
	cam_set_camera(script_cam);
	Player_obj->pos = vm_vec_new(500, 0, 0);
	Viewer_mode = VM_FREECAMERA;

	const camid used = game_render_frame_setup();
	EXPECT_EQ(used.getCamera(), script_cam.getCamera());
	EXPECT_EQ(Viewer_obj, nullptr);
	vec3d main_after;
	Main_camera.getCamera()->get_info(&main_after, nullptr);
	EXPECT_EQ(main_after, main_before);
	cam_delete(script_cam);
}

TEST_F(RenderFrameTest, TwoDimensionalMissionForcesTopDown)
{
	The_mission.flags.set(Mission::Mission_Flags::Mission_2d);
	const std::pair<int, int> cases[] = {
		{0, VM_TOPDOWN},
		{VM_CAMERA_LOCKED, VM_TOPDOWN},
		{VM_EXTERNAL, VM_EXTERNAL},
		{VM_CHASE | VM_CAMERA_LOCKED, VM_CHASE | VM_CAMERA_LOCKED},
	};
	for (const auto& [before, after] : cases) {
		Viewer_mode = before;
		game_render_frame_setup();
		EXPECT_EQ(Viewer_mode, after) << before;
	}
	// Top-down looks straight down from 25 radii above the ship.
	Viewer_mode = 0;
	vec3d eye;
	matrix orient;
	game_render_frame_setup().getCamera()->get_info(&eye, &orient);
	EXPECT_NEAR(eye.xyz.y, 250.0f, 1e-3f);
	EXPECT_NEAR(orient.vec.fvec.xyz.y, -1.0f, 1e-5f);
}

TEST_F(RenderFrameTest, WreckDriftsWithDecayingSpeedAndCameraRetreatsAtMost25PerSecond)
{
	Game_mode |= GM_DEAD_DIED | GM_DEAD_BLEW_UP;
	Dead_player_last_vel = vm_vec_new(100, 0, 0);
	Original_vec_to_deader = vm_vec_new(0, 0, -1);
	Dead_camera_pos = vm_vec_new(0, 0, -10);

	game_render_frame_setup();
	EXPECT_NEAR(Player_obj->pos.xyz.x, 10.0f, 1e-4f);
	EXPECT_NEAR(Dead_player_last_vel.xyz.x, 99.0f, 1e-4f);
	EXPECT_TRUE(Viewer_mode & VM_DEAD_VIEW);
	EXPECT_EQ(Viewer_obj, nullptr);
	// Backed off from 10 to 11.6, then out by the capped 25 x 0.1.
	EXPECT_NEAR(Dead_camera_pos.xyz.z, -14.1f, 1e-4f);

	Dead_player_last_vel = vm_vec_new(0, 0, 0);
	const vec3d wreck = Player_obj->pos;
	const float dist_before = vm_vec_dist(&Dead_camera_pos, &wreck);
	game_render_frame_setup();
	// A still wreck: only the back-off of 1.6 per frame remains.
	EXPECT_NEAR(vm_vec_dist(&Dead_camera_pos, &wreck), dist_before + 1.6f, 1e-3f);
}

TEST_F(RenderFrameTest, ViewClipAndLetterbox)
{
	struct Case {
		int view_percent;
		int game_mode;
		bool in_3d;
		std::vector<std::string> calls;
		int view_percent_after;
	};
	const Case cases[] = {
		{25, GM_NORMAL, false, {"gr_set_clip 200 150 400 300 0"}, 25},
		{1, GM_NORMAL, false, {"gr_set_clip 312 234 176 132 0"}, 5},
		{100, GM_NORMAL, false, {}, 100},
		{100, GM_DEAD_DIED, true, {"gr_set_clip 0 150 800 300 0"}, 100},
		{50, GM_DEAD_BLEW_UP, false, {"fill 0 0 800 150", "fill 0 450 800 150"}, 50},
	};
	for (const auto& c : cases) {
		View_percent = c.view_percent;
		Game_mode = c.game_mode;
		if (c.in_3d) {
			g3_start_frame(1);
		}
		gr_reset_clip(); // each case is a frame of its own
		CallRecorder rec;
		backend->draws.clear();
		game_set_view_clip(0.0f);
		if (c.in_3d) {
			g3_end_frame();
		}
		std::vector<std::string> clip_calls;
		for (const auto& call : rec.calls) {
			if (call.rfind("gr_set_clip", 0) == 0) {
				clip_calls.push_back(call);
			}
		}
		// The letterbox bars as drawn.
		for (const auto& d : backend->draws) {
			if (graphicstest::is_vector_fringe(d)) {
				continue;
			}
			const graphicstest::shape_box b = graphicstest::shape_of(d);
			clip_calls.push_back("fill " + std::to_string(static_cast<int>(b.x0)) + " " +
			                     std::to_string(static_cast<int>(b.y0)) + " " +
			                     std::to_string(static_cast<int>(b.x1 - b.x0)) + " " +
			                     std::to_string(static_cast<int>(b.y1 - b.y0)));
		}
		EXPECT_EQ(clip_calls, c.calls) << c.view_percent << " " << c.game_mode;
		EXPECT_EQ(View_percent, c.view_percent_after);
	}
	EXPECT_EQ(dead_view_letterbox_yborder(), 150);
}

TEST_F(RenderFrameTest, ViewTargetLineNamesTheViewedObject)
{
	// The line is drawn in the viewed ship's team colour.
	iff_init();
	ai_info player_ai;
	Player_ai = &player_ai;
	const int target = add_ship(1, vm_vec_new(0, 0, 100), "Alpha 1");
	game_render_frame_setup(); // remembers the player's ship as the last view
	struct Step {
		int target_objnum;
		int viewer_mode;
		const char* line; // null: nothing printed
	};
	const Step steps[] = {
		{target, VM_OTHER_SHIP, "Viewing from Alpha 1\n"},
		{target, VM_OTHER_SHIP, nullptr},
		{-1, 0, "Viewing from self\n"},
	};
	for (const auto& s : steps) {
		player_ai.target_objnum = s.target_objnum;
		Viewer_mode = s.viewer_mode;
		strcpy(HUD_fixed_text.text, "untouched");
		say_view_target();
		EXPECT_STREQ(HUD_fixed_text.text, s.line != nullptr ? s.line : "untouched");
	}
	// A hidden name shows as the generic text.
	Ships[1].flags.set(Ship::Ship_Flags::Hide_ship_name);
	player_ai.target_objnum = target;
	Viewer_mode = 0;
	Last_view_target = Player_obj;
	Viewer_mode = VM_OTHER_SHIP;
	say_view_target();
	EXPECT_STREQ(HUD_fixed_text.text, "Viewing from targeted ship\n");
	HUD_fixed_printf_reset();
}

TEST_F(RenderFrameTest, StandaloneFramerateStartsAt30AndUsesTheRing)
{
	frame_int = -1;
	Framecount = 0;
	struct Step {
		float frametime;
		const char* reported;
	};
	// The rate is min(frames so far, 16) over the ring's total.
	const Step steps[] = {
		{0.0f, "std_set_standalone_fps 30.0"},
		{0.05f, "std_set_standalone_fps 20.0"},
		{0.05f, "std_set_standalone_fps 20.0"},
	};
	for (const auto& s : steps) {
		flRealframetime = s.frametime;
		CallRecorder rec;
		game_show_standalone_framerate();
		EXPECT_EQ(rec.calls, std::vector<std::string>{s.reported});
	}
	EXPECT_EQ(Framecount, 3);
}

} // namespace

namespace {

TEST_F(RenderFrameTest, SceneProjectionUsesTheClipAspect)
{
	gr_screen.clip_aspect = 2.0f; // a clip wider than the 4:3 screen
	game_render_frame(game_render_frame_setup(), nullptr, nullptr, nullptr);
	// The scene's projection is kept when the frame returns to 2D: its aspect is y scale over x scale.
	const matrix4& proj = gr_last_projection_matrix;
	EXPECT_NEAR(proj.vec.uvec.xyzw.y / proj.vec.rvec.xyzw.x, 2.0f, 1e-4f);
}

TEST_F(RenderFrameTest, CameraSetUpHookGetsTheCameraOfTheFrame)
{
	camid seen;
	lua.action(*scripting::hooks::OnCameraSetUp, [&seen] {
		ASSERT_TRUE(hookvar::has_value("Camera"));
		seen = hookvar::handle_of<camid>("Camera");
	});
	const camid used = game_render_frame_setup();
	EXPECT_EQ(seen.getCamera(), Main_camera.getCamera());
	EXPECT_EQ(used.getCamera(), Main_camera.getCamera());

	vec3d script_pos = vm_vec_new(1, 2, 3);
	const camid script_cam = cam_create("Script camera", &script_pos);
	cam_set_camera(script_cam);
	Viewer_mode = VM_FREECAMERA;
	game_render_frame_setup();
	EXPECT_EQ(seen.getCamera(), script_cam.getCamera());
	lua.reset();
	cam_delete(script_cam);
}

TEST_F(RenderFrameTest, DeadViewShowsItsViewerToScripts)
{
	ai_info player_ai;
	Player_ai = &player_ai;
	const int target = add_ship(1, vm_vec_new(0, 0, 100), "Alpha 1");
	player_ai.target_objnum = target;
	Game_mode |= GM_DEAD_DIED;
	Script_system.GetLuaSession();
	Script_system.RemHookVar("Viewer");

	Viewer_mode = VM_OTHER_SHIP;
	game_render_frame_setup();
	EXPECT_EQ(hookvar::object_of("Viewer"), &Objects[target]);

	// Without the other-ship view the viewer left from that frame is shown, then cleared.
	Viewer_mode = 0;
	game_render_frame_setup();
	EXPECT_EQ(hookvar::object_of("Viewer"), &Objects[target]);
	EXPECT_EQ(hookvar::depth_of("Viewer"), 1u) << "each frame replaces the value instead of stacking it";
	EXPECT_EQ(Viewer_obj, nullptr);
	game_render_frame_setup();
	EXPECT_FALSE(hookvar::has_value("Viewer"));
	Player_ai = nullptr;
}

} // namespace
