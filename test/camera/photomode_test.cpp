// Photo mode: who may enter, what entry and exit change and restore, the camera flown on real
// time, the filter entries and the binding texts of the panel.

#include "camera/photomode.h"

#include "camera/camera.h"
#include "controlconfig/controlsconfig.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "io/key.h"
#include "io/keycontrol.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "scripting/hook_api.h"
#include "ship/ship_instance_fixture.h"
#include "vantor2/vantor2.h"
#include "scripting/hook_test_actions.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs the call with the debug log open and keeping "General" lines, as a player's log does.
template <typename F>
void logged(F&& f)
{
	running_unittests = false;
	// Only a log opened here is closed here; one that was already open stays open for its owner.
	const bool opened = !outwnd_is_open();
	if (opened) {
		load_filter_info();
		outwnd_init();
	}
	auto& filters = outwnd_get_filters();
	// A copy of the list, while filters is a reference to the live one. Assigning the copy back
	// removes the added entry.
	const auto saved = filters;
	filters.push_back({"General", true});
	f();
	filters = saved;
	if (opened) {
		outwnd_close();
	}
	running_unittests = true;
}

// The history keeps lines from earlier in the run, so callers compare a count taken before the
// step with one taken after it.
int log_count(const char* text)
{
	int n = 0;
	for (const auto& entry : outwnd_get_log_history()) {
		if (entry.text.find(text) != TQX_string::npos) {
			++n;
		}
	}
	return n;
}

// One call to the renderer's set-effect function. The name is copied, and of the colour only its
// presence is kept.
struct effect_call {
	std::string name;
	int value;
	bool has_rgb;
};

// Sets up a pilot in a ship, in a single-player mission at normal speed, which is a state that
// allows entry. Tests then break one condition or press keys. The renderer's set-effect function
// is replaced by a recorder, so post effects can be checked without drawing.
class PhotoModeTest : public ShipInstanceTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		key_init();
		key_flush();
		control_config_common_init_bindings();
		saved_player = Player;
		Player = &pilot;
		Player_obj = create();
		Player_ship = &Ships[Player_obj->instance];
		cam_close();
		saved_game_mode = Game_mode;
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		Game_time_compression = 65536;
		Desired_time_compression = 65536;
		lock_time_compression(false);
		game_set_photo_mode_allowed(true);
		// Entry places the camera at the last eye, so these numbers are where it must appear.
		Eye_position = vm_vec_new(10.0f, 20.0f, 30.0f);
		Eye_matrix = vmd_identity_matrix;
		saved_set_effect = gr_screen.gf_post_process_set_effect;
		// The recorder refers to this fixture and must be taken out again before the fixture ends.
		gr_screen.gf_post_process_set_effect = [this](const char* name, int value, const vec3d* rgb) {
			effect_calls.push_back({name, value, rgb != nullptr});
		};
	}
	void TearDown() override
	{
		// Photo mode is left first, while the recorder, the pilot and the post-processing manager
		// are still in place, because leaving sets the saved effects back through them.
		photo_mode_set_active(false);
		graphics::Post_processing_manager.reset();
		gr_screen.gf_post_process_set_effect = saved_set_effect;
		cam_close();
		// In multiplayer the permission reads false even after it is set to true, and one test
		// ends in that mode. A single-player mode therefore comes before the call.
		Game_mode = GM_NORMAL;
		game_set_photo_mode_allowed(true);
		Game_mode = saved_game_mode;
		Game_time_compression = 65536;
		Desired_time_compression = 65536;
		lock_time_compression(false);
		key_flush();
		Player = saved_player;
		ShipInstanceTest::TearDown();
	}

	// Gives the key of the first binding only; a key on the second one is not seen.
	static short key_of(int action) { return Control_config[static_cast<size_t>(action)].first.get_btn(); }

	// Needs a current camera, so it is for use inside photo mode only.
	static vec3d camera_pos()
	{
		vec3d pos;
		cam_get_current().getCamera()->get_info(&pos, nullptr);
		return pos;
	}

	// Holds the keys of these actions for ms of real time and runs one camera step over it.
	void fly(std::initializer_list<int> actions, int ms)
	{
		// A step of no length before the keys go down closes off earlier time, so the next step
		// alone covers the hold.
		photo_mode_do_frame(0.0f);
		for (int a : actions) {
			key_mark(static_cast<unsigned>(key_of(a)), 1, 0);
		}
		// Time passes while the keys are down, and only then does the step read them. Releasing
		// them before the step would change what it measures.
		advance(ms);
		photo_mode_do_frame(static_cast<float>(ms) / 1000.0f);
		for (int a : actions) {
			key_mark(static_cast<unsigned>(key_of(a)), 0, 0);
		}
		key_flush();
	}

	player pilot;
	player* saved_player = nullptr;
	int saved_game_mode = 0;
	std::function<void(const char*, int, const vec3d*)> saved_set_effect;
	// Filled in call order; tests clear it just before the part they check.
	std::vector<effect_call> effect_calls;
};

} // namespace

TEST_F(PhotoModeTest, EntryIsRefusedWhenNotAllowedInMultiplayerLockedOrNotAShip)
{
	struct refusal {
		const char* what;
		std::function<void()> arrange;
	};
	// Each entry spoils one condition and leaves the rest in order, so a refusal can have only
	// that cause.
	const refusal cases[] = {
	    {"forbidden by the mission", [] { game_set_photo_mode_allowed(false); }},
	    {"multiplayer", [] { Game_mode = GM_MULTIPLAYER | GM_IN_MISSION; }},
	    {"locked compression (autopilot)", [] { lock_time_compression(true); }},
	    {"not in a mission", [] { Game_mode = GM_NORMAL; }},
	    {"player is not a ship", [] { Player_obj->type = OBJ_GHOST; }},
	    {"no player object", [] { Player_obj = nullptr; }},
	};
	// Kept aside because one case changes the object's type and another sets the pointer to null.
	object* const player_obj = Player_obj;
	for (const auto& c : cases) {
		c.arrange();
		photo_mode_set_active(true);
		EXPECT_FALSE(game_is_photo_mode_active()) << c.what;
		EXPECT_FALSE(cam_get_current().isValid()) << c.what;
		EXPECT_EQ(Desired_time_compression, 65536) << c.what;
		// Back to a state that allows entry.
		Player_obj = player_obj;
		// This works only after the pointer is back, as the last case leaves it null.
		Player_obj->type = OBJ_SHIP;
		Game_mode = GM_NORMAL | GM_IN_MISSION;
		lock_time_compression(false);
		// The mode is set before this, since the permission does not hold in multiplayer.
		game_set_photo_mode_allowed(true);
	}
	Game_mode = GM_MULTIPLAYER;
	game_set_photo_mode_allowed(true);
	EXPECT_FALSE(game_get_photo_mode_allowed()) << "a multiplayer game never allows it";
}

TEST_F(PhotoModeTest, EntryFreezesTimeAndLeavingRestoresCompressionLockAndHooks)
{
	int started = 0;
	int ended = 0;
	lua.action(*scripting::hooks::OnPhotoModeStarted, [&] { ++started; });
	lua.action(*scripting::hooks::OnPhotoModeEnded, [&] { ++ended; });
	// Starting at four times normal speed shows that leaving restores the speed found on entry and
	// not simply 1.0.
	Game_time_compression = Desired_time_compression = 4 * 65536;
	const int enabled_before = log_count("Photo Mode enabled.");

	logged(game_toggle_photo_mode);
	ASSERT_TRUE(game_is_photo_mode_active());
	EXPECT_EQ(log_count("Photo Mode enabled."), enabled_before + 1);
	EXPECT_EQ(started, 1);
	EXPECT_TRUE(Time_compression_locked);
	// 0.01 in 16.16 is 0.01 x 65536 = 655.36, cut to 655.
	EXPECT_EQ(Game_time_compression, 655) << "0.01 at once";
	// The handle is copied now so that it can be tested for staleness after the camera is deleted.
	const camid cam = cam_get_current();
	ASSERT_TRUE(cam.isValid());
	EXPECT_STREQ(cam.getCamera()->get_name(), "Photo Mode");
	const vec3d at = camera_pos();
	EXPECT_FLOAT_EQ(at.xyz.x, 10.0f) << "the camera starts at the last eye";
	EXPECT_FLOAT_EQ(at.xyz.z, 30.0f);

	photo_mode_do_frame(0.02f);
	const vec3d still = camera_pos();
	EXPECT_FLOAT_EQ(vm_vec_dist(&still, &at), 0.0f) << "no input, no movement";

	// A second entry must not save the frozen speed as the one to return to; the restored value
	// further down confirms it.
	photo_mode_set_active(true);
	EXPECT_EQ(started, 1) << "entering again changes nothing";

	const int disabled_before = log_count("Photo Mode disabled.");
	logged(game_toggle_photo_mode);
	EXPECT_FALSE(game_is_photo_mode_active());
	EXPECT_EQ(log_count("Photo Mode disabled."), disabled_before + 1);
	EXPECT_EQ(ended, 1);
	EXPECT_EQ(Game_time_compression, 4 * 65536);
	EXPECT_FALSE(Time_compression_locked);
	EXPECT_FALSE(cam.isValid()) << "the photo camera is deleted";
	EXPECT_FALSE(cam_get_current().isValid());

	// A mission forbidding it while it is on ends it.
	game_toggle_photo_mode();
	ASSERT_TRUE(game_is_photo_mode_active());
	game_set_photo_mode_allowed(false);
	EXPECT_FALSE(game_is_photo_mode_active());
	// Being ended by the mission runs the same hook as leaving by key.
	EXPECT_EQ(ended, 2);
}

TEST_F(PhotoModeTest, CameraMovesAndTurnsOnRealTime)
{
	game_toggle_photo_mode();
	ASSERT_TRUE(game_is_photo_mode_active());
	const vec3d start = camera_pos();

	// One real second gives 90 units. On game time, at 0.01 speed, it would be only 0.9.
	fly({FORWARD_THRUST}, 1000);
	vec3d pos = camera_pos();
	EXPECT_NEAR(vm_vec_dist(&pos, &start), 90.0f, 0.5f) << "whatever the game's compression";
	EXPECT_NEAR(pos.xyz.z - start.xyz.z, 90.0f, 0.5f) << "along the view";

	const vec3d before = pos;
	fly({FORWARD_THRUST, AFTERBURNER}, 1000);
	pos = camera_pos();
	// The afterburner makes the camera six times as fast: 6 x 90 = 540.
	EXPECT_NEAR(vm_vec_dist(&pos, &before), 540.0f, 3.0f);

	fly({YAW_RIGHT}, 500);
	matrix ori;
	cam_get_current().getCamera()->get_info(nullptr, &ori);
	// With x first and z second the angle is 0 along +z and grows towards +x, so a turn to the
	// right is positive. The expected rate is half of pi a second.
	const float heading = std::atan2(ori.vec.fvec.xyz.x, ori.vec.fvec.xyz.z);
	EXPECT_NEAR(heading, PI / 4.0f, 0.02f) << "half a second of yaw turns a quarter of pi to the right";
}

TEST_F(PhotoModeTest, FilterEntriesCycleClampToggleAndReset)
{
	game_cycle_photo_mode_filter(1);
	EXPECT_EQ(Photo_mode_selected_parameter, 0) << "nothing happens outside photo mode";
	game_toggle_photo_mode();
	ASSERT_TRUE(game_is_photo_mode_active());
	// Entry 0 is the grid, an on-off value; the other three are post effects with numbers.
	ASSERT_EQ(Photo_mode_params.size(), 4u);

	game_cycle_photo_mode_filter(-1);
	EXPECT_EQ(Photo_mode_selected_parameter, 0) << "stops at the first";
	// For an on-off entry the sign chooses the state, plus for on and minus for off.
	game_adjust_photo_mode_filter_parameter(1);
	EXPECT_TRUE(Photo_mode_params[0].bool_value) << "increase switches the grid on";
	game_adjust_photo_mode_filter_parameter(-1);
	EXPECT_FALSE(Photo_mode_params[0].bool_value);
	// The grid is left on so that the reset at the end has something to switch off.
	game_adjust_photo_mode_filter_parameter(1);

	game_cycle_photo_mode_filter(1);
	ASSERT_EQ(Photo_mode_selected_parameter, 1);
	// The limits are 0 and 200 and a step is 1, so the value is put at the limit directly to test
	// the stop.
	Photo_mode_params[1].value = 200;
	effect_calls.clear();
	game_adjust_photo_mode_filter_parameter(1);
	EXPECT_EQ(Photo_mode_params[1].value, 200);
	// The calls are made even though the value stayed at its limit, and they cover all three
	// entries, not just the selected one.
	ASSERT_EQ(effect_calls.size(), 3u) << "every post-effect entry is passed on by name";
	EXPECT_EQ(effect_calls[0].name, "saturation");
	EXPECT_FALSE(effect_calls[0].has_rgb);
	Photo_mode_params[1].value = 0;
	game_adjust_photo_mode_filter_parameter(-1);
	EXPECT_EQ(Photo_mode_params[1].value, 0);
	game_adjust_photo_mode_filter_parameter(1);
	EXPECT_EQ(Photo_mode_params[1].value, 1);

	// From entry 1 five steps would run past the end or wrap round; the selection must stop at 3.
	for (int i = 0; i < 5; ++i) {
		game_cycle_photo_mode_filter(1);
	}
	EXPECT_EQ(Photo_mode_selected_parameter, 3) << "stops at the last";

	game_reset_photo_mode_filters();
	EXPECT_EQ(Photo_mode_params[1].value, 100) << "no manager: entries start, and reset, at 100";
	EXPECT_FALSE(Photo_mode_params[0].bool_value) << "the grid goes off";
}

TEST_F(PhotoModeTest, PostEffectsAreCapturedOnEntryAndRestoredOnExit)
{
	graphics::Post_processing_manager = std::make_unique<graphics::PostProcessingManager>();
	auto& effects = graphics::Post_processing_manager->getPostEffects();
	post_effect_t grain;
	grain.name = "grain";
	// With a div of 100 an intensity of 0.3 corresponds to the value 30, which is what leaving
	// must send.
	grain.intensity = 0.3f;
	grain.div = 100.0f;
	post_effect_t sat;
	sat.name = "Saturation";
	sat.intensity = 1.1f;
	sat.div = 100.0f;
	sat.add = 0.0f;
	sat.rgb = vm_vec_new(1.0f, 0.5f, 0.25f);
	// Grain goes first, so saturation's index of 1 differs from the order of the panel's effects
	// and shows a match by name.
	effects.push_back(grain);
	effects.push_back(sat);

	game_toggle_photo_mode();
	ASSERT_TRUE(game_is_photo_mode_active());
	EXPECT_EQ(Photo_mode_params[1].effect_idx, 1) << "matched by name in any case";
	// The value undoes the scaling of the effect: (1.1 - 0) x 100 = 110.
	EXPECT_EQ(Photo_mode_params[1].value, 110) << "the value that reproduces the saved intensity";
	EXPECT_EQ(Photo_mode_params[2].effect_idx, -1);
	EXPECT_EQ(Photo_mode_params[2].value, 100) << "an effect the manager lacks starts at 100";
	EXPECT_EQ(Photo_mode_params[0].effect_idx, -1);

	game_cycle_photo_mode_filter(1);
	game_adjust_photo_mode_filter_parameter(1);
	EXPECT_EQ(Photo_mode_params[1].value, 111);
	// The reset goes to 110 and not to 100, because 100 is the start only for an effect without a
	// saved intensity.
	game_reset_photo_mode_filters();
	EXPECT_EQ(Photo_mode_params[1].value, 110) << "reset returns to the value found on entry";

	effect_calls.clear();
	game_toggle_photo_mode();
	// The calls follow the manager's list and not the panel's entries, so grain is set back too.
	ASSERT_EQ(effect_calls.size(), 2u) << "each saved effect is set back";
	EXPECT_EQ(effect_calls[0].name, "grain");
	EXPECT_EQ(effect_calls[0].value, 30);
	EXPECT_EQ(effect_calls[1].name, "Saturation");
	EXPECT_EQ(effect_calls[1].value, 110);
	EXPECT_TRUE(effect_calls[1].has_rgb) << "with its saved colour";
	EXPECT_TRUE(Photo_mode_saved_post_effects.empty());
	// Leaving also forgets the entry values, so the next entry does not begin from those of this
	// mission.
	EXPECT_EQ(Photo_mode_params[1].value, 100);
	EXPECT_EQ(Photo_mode_selected_parameter, 0);
}

TEST_F(PhotoModeTest, KeybindTextsJoinBothBindingsOrSayUnbound)
{
	CCI& item = Control_config[TOGGLE_PHOTO_MODE];
	// The whole entry is copied, as both bindings are replaced below and later tests need the real
	// ones.
	const CCI saved = item;
	item.first = CC_bind(CID_KEYBOARD, KEY_P);
	item.second = CC_bind(CID_KEYBOARD, KEY_O);
	EXPECT_EQ(format_photo_mode_keybind(TOGGLE_PHOTO_MODE),
	          item.first.textify() + " / " + item.second.textify());
	// With one binding missing the other stands alone, without the separator.
	item.first = CC_bind();
	EXPECT_EQ(format_photo_mode_keybind(TOGGLE_PHOTO_MODE), item.second.textify());
	item.second = CC_bind();
	EXPECT_EQ(format_photo_mode_keybind(TOGGLE_PHOTO_MODE), "Unbound");
	item = saved;
}

// The panel draws in silver and white; a screenshot frame leaves the drawing colour untouched.
TEST_F(PhotoModeTest, OverlayStaysOutOfTheScreenshotFrame)
{
	const color saved = gr_screen.current_color;
	// A red of 1 serves as a marker: the panel's silver and white both overwrite it, so finding 1
	// afterwards means that nothing was drawn.
	const auto drew = [] {
		gr_screen.current_color = color();
		gr_screen.current_color.red = 1;
		photo_mode_maybe_render_hud();
		return gr_screen.current_color.red != 1;
	};
	EXPECT_FALSE(drew()) << "nothing outside photo mode";
	game_toggle_photo_mode();
	ASSERT_TRUE(game_is_photo_mode_active());
	EXPECT_TRUE(drew());
	photo_mode_set_screenshot_queued_flag();
	// Photo mode is still on here; only the queued flag holds the panel back.
	EXPECT_FALSE(drew()) << "the frame of the screenshot key";
	photo_mode_clear_screenshot_queued_flag();
	EXPECT_TRUE(drew()) << "the next frame shows it again";
	gr_screen.current_color = saved;
}

// The key loop reaches photo mode: Alt-1 enters it, the arrow keys of its own conflict group pick
// the filters, and Alt-1 leaves it.
TEST_F(PhotoModeTest, AltOneTogglesPhotoModeThroughTheKeyLoop)
{
	// Alt goes down before the key and comes up after it, so the press is recorded with Alt. The
	// keys are processed once, after the release, from the recorded press.
	const auto press = [](int key, bool alt) {
		if (alt) {
			key_mark(KEY_LALT, 1, 0);
		}
		key_mark(static_cast<unsigned>(key), 1, 0);
		key_mark(static_cast<unsigned>(key), 0, 0);
		if (alt) {
			key_mark(KEY_LALT, 0, 0);
		}
		game_process_keys();
	};
	press(KEY_1, true);
	ASSERT_TRUE(game_is_photo_mode_active());
	// This key acts on the filters only because photo mode is on; the selection moves from 0 to 1.
	press(key_of(PHOTO_MODE_FILTER_NEXT), false);
	EXPECT_EQ(Photo_mode_selected_parameter, 1);
	press(KEY_1, true);
	EXPECT_FALSE(game_is_photo_mode_active());
}
