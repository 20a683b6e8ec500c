#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/cursor.h"
#include "io/joy.h"
#include "io/joy_ff.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "menuui/mainhall.h"
#include "menuui/snazzyui.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionpause.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "network/stand_gui.h"
#include "object/object.h"
#include "gamehelp/contexthelp.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "scripting/global_hooks.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "gamesnd/eventmusic.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

int Quim_running = 0;
int Game_do_state_should_skip = 0;
UI_TIMESTAMP Last_frame_ui_timestamp;
int Joymouse_button_status = 0;
int Use_joy_mouse = 0;
int game_single_step = 0;
int last_single_step = 0;

namespace {
// States shown over a mission in progress: leaving play for one of them only suspends it.
bool keeps_mission(int new_state)
{
	switch (new_state) {
	case GS_STATE_GAME_PAUSED:
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_DEBUG_PAUSED:
	case GS_STATE_CONTROL_CONFIG:
	case GS_STATE_MISSION_LOG_SCROLLBACK:
	case GS_STATE_DEATH_DIED:
	case GS_STATE_SHOW_GOALS:
	case GS_STATE_HOTKEY_SCREEN:
	case GS_STATE_MULTI_PAUSED:
	case GS_STATE_TRAINING_PAUSED:
	case GS_STATE_EVENT_DEBUG:
	case GS_STATE_GAMEPLAY_HELP:
	case GS_STATE_LAB:
	case GS_STATE_SCRIPTING_MISSION:
	case GS_STATE_INGAME_OPTIONS:
		return true;
	default:
		return false;
	}
}

scripting::HookVariableList state_hook_params(int old_state, int new_state)
{
	return scripting::hook_param_list(scripting::hook_param("OldState", 'i', old_state),
	                                  scripting::hook_param("NewState", 'i', new_state));
}

void leave_play(int new_state, bool end_mission)
{
	tracing::async::end(tracing::MainFrame, tracing::MainFrameScope);
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		player_save_target_and_weapon_link_prefs();
		game_stop_looped_sounds();
	}
	joy_ff_stop_effects();

	const bool single = !(Game_mode & GM_MULTIPLAYER);
	if (end_mission || (single && new_state != GS_STATE_DEATH_DIED && new_state != GS_STATE_DEATH_BLEW_UP) ||
	    (!single && new_state == GS_STATE_MULTI_PAUSED)) {
		game_stop_time(false);
	}

	if (end_mission) {
		if (!single && new_state == GS_STATE_MAIN_MENU) {
			multi_quit_game(false);
		}
		vantor_stop_mission();
		if (new_state == GS_STATE_KVN) {
			for (int i = 0; i < 2; ++i) {
				gr_clear();
				gr_flip(true);
			}
		}
		if (Cmdline_benchmark_mode) {
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		}
	}
}

void enter_play(int old_state)
{
	if (!(Game_mode & GM_MULTIPLAYER) &&
	    (old_state == GS_STATE_MAIN_MENU || old_state == GS_STATE_GAME_PLAY || old_state == GS_STATE_DEATH_BLEW_UP)) {
		if (!game_start_mission()) {
			return;
		}
	}
	if (!(Game_mode & GM_STANDALONE_SERVER) && old_state != GS_STATE_GAME_PAUSED &&
	    old_state != GS_STATE_MULTI_PAUSED) {
		event_music_set_start_delay();
	}
	player_restore_target_and_weapon_link_prefs();
	Game_mode |= GM_IN_MISSION;
	game_flush();

	const bool single = !(Game_mode & GM_MULTIPLAYER);
	if ((single && old_state != GS_STATE_VIEW_CUTSCENES) ||
	    (!single && (old_state == GS_STATE_MULTI_PAUSED || old_state == GS_STATE_MULTI_MISSION_SYNC ||
	                 old_state == GS_STATE_INGAME_PRE_JOIN))) {
		game_start_time(false);
	}
	tracing::async::begin(tracing::MainFrame, tracing::MainFrameScope);
}
} // namespace

bool going_to_briefing_state(int new_state)
{
	switch (new_state) {
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_BRIEFING:
	case GS_STATE_SHIP_SELECT:
	case GS_STATE_WEAPON_SELECT:
	case GS_STATE_HOTKEY_SCREEN:
	case GS_STATE_TEAM_SELECT:
	case GS_STATE_MULTI_MISSION_SYNC:
	case GS_STATE_CMD_BRIEF:
	case GS_STATE_RED_ALERT:
	case GS_STATE_GAMEPLAY_HELP:
	case GS_STATE_FICTION_VIEWER:
		return true;
	default:
		return false;
	}
}

bool going_to_menu_state(int new_state)
{
	switch (new_state) {
	case GS_STATE_MAIN_MENU:
	case GS_STATE_QUIT_GAME:
	case GS_STATE_MULTI_JOIN_GAME:
	case GS_STATE_STANDALONE_MAIN:
	case GS_STATE_KVN:
		return true;
	default:
		return false;
	}
}

// The screens of most states are not part of the engine yet; their rows are added with them.
void game_leave_state(int old_state, int new_state)
{
	const bool end_mission = !keeps_mission(new_state);

	if (old_state == GS_STATE_GAME_PLAY && new_state != GS_STATE_GAME_PLAY) {
		photo_mode_set_active(false);
	}

	using namespace scripting::hooks;
	const auto params = state_hook_params(old_state, new_state);
	if (OnStateAboutToEnd->isActive()) {
		OnStateAboutToEnd->run(params);
	}
	if (OnStateEnd->isActive() && OnStateEnd->isOverride({}, params)) {
		OnStateEnd->run(params);
		return;
	}

	switch (old_state) {
	case GS_STATE_GAME_PLAY:
		leave_play(new_state, end_mission);
		break;
	case GS_STATE_GAME_PAUSED:
	case GS_STATE_TRAINING_PAUSED:
	case GS_STATE_DEBUG_PAUSED:
		game_start_time(false);
		break;
	case GS_STATE_DEATH_DIED:
	case GS_STATE_DEATH_BLEW_UP:
		if (end_mission) {
			Game_mode &= ~(old_state == GS_STATE_DEATH_DIED ? GM_DEAD_DIED : GM_DEAD_BLEW_UP);
			if (new_state != GS_STATE_DEATH_BLEW_UP) {
				if (!(Game_mode & GM_MULTIPLAYER)) {
					popupdead_close(false);
					vantor_stop_mission();
				} else if (new_state != GS_STATE_GAME_PLAY && new_state != GS_STATE_MULTI_PAUSED) {
					game_stop_time(false);
					popupdead_close(false);
					vantor_stop_mission();
				}
			}
		}
		break;
	default:
		break;
	}

	if (OnStateEnd->isActive()) {
		OnStateEnd->run(params);
	}
}

void game_enter_state(int old_state, int new_state)
{
	using namespace scripting::hooks;
	const auto params = state_hook_params(old_state, new_state);
	if (OnStateStart->isActive() && OnStateStart->isOverride({}, params)) {
		OnStateStart->run(params);
		return;
	}

	switch (new_state) {
	case GS_STATE_GAME_PLAY:
		enter_play(old_state);
		break;
	case GS_STATE_GAME_PAUSED:
	case GS_STATE_DEBUG_PAUSED:
	case GS_STATE_TRAINING_PAUSED:
		game_stop_time(false);
		break;
	case GS_STATE_DEATH_DIED:
		Game_mode |= GM_DEAD_DIED;
		break;
	case GS_STATE_DEATH_BLEW_UP:
		Game_mode |= GM_DEAD_BLEW_UP;
		break;
	case GS_STATE_START_GAME:
		if (!(Game_mode & GM_MULTIPLAYER) && !game_start_mission()) {
			break;
		}
		gameseq_post_event(GS_EVENT_START_BRIEFING);
		break;
	default:
		break;
	}

	if (OnStateStart->isActive()) {
		OnStateStart->run(params);
	}
}

bool game_actually_playing()
{
	const int state = gameseq_get_state();
	return state == GS_STATE_GAME_PLAY || state == GS_STATE_DEATH_DIED || state == GS_STATE_DEATH_BLEW_UP;
}

void game_do_state_common(int state, int no_networking)
{
	if (!Cmdline_slow_frames_ok && !timestamp_is_paused() && Last_frame_ui_timestamp.isFinite()) {
		const int span = ui_timestamp_since(Last_frame_ui_timestamp);
		if (span > 5000) {
			const int adjust = span - 20;
			mprintf(("Too much time passed between frames.  Adjusting timestamp by %i milliseconds to compensate\n",
			         adjust));
			timestamp_adjust_pause_offset(adjust);
		}
	}
	Last_frame_ui_timestamp = ui_timestamp();

	io::mouse::CursorManager::doFrame();
	snd_do_frame();
	event_music_do_frame();
	multi_log_process();

	if (no_networking || !(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	switch (state) {
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_HUD_CONFIG:
	case GS_STATE_CONTROL_CONFIG:
	case GS_STATE_MISSION_LOG_SCROLLBACK:
	case GS_STATE_SHOW_GOALS:
	case GS_STATE_HOTKEY_SCREEN:
	case GS_STATE_VIEW_CUTSCENES:
	case GS_STATE_EVENT_DEBUG:
	case GS_STATE_GAMEPLAY_HELP:
		multi_maybe_do_frame();
		break;
	default:
		break;
	}
	game_do_networking();
}

void multi_maybe_do_frame()
{
	if ((Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_IN_MISSION) && Multi_pause_status == 0) {
		game_do_frame(false);
	}
}

void game_do_frame(bool set_frametime)
{
	if (set_frametime) {
		game_set_frametime(GS_STATE_GAME_PLAY);
	}
	game_update_missiontime();
	photo_mode_clear_screenshot_queued_flag();
	if (Game_mode & GM_STANDALONE_SERVER) {
		std_multi_set_standalone_missiontime(static_cast<float>(Missiontime) / 65536.0f);
	}

	if (game_single_step && game_single_step == last_single_step) {
		os_set_title("SINGLE STEP MODE (Pause exits, any other key steps)");
		while (!key_checkch()) {
			os_sleep(10);
		}
		os_set_title(XSTR("Vantor", 171));
		Last_time = timer_get_fixed_seconds();
	}
	last_single_step = game_single_step;

	game_frame(false);
}

void game_do_state(int state)
{
	Game_do_state_should_skip = 0;
	game_do_state_common(state, 0);
	if (Game_do_state_should_skip) {
		return;
	}

	if (scripting::hooks::OnFrame->isActive() && scripting::hooks::OnFrame->isOverride({})) {
		game_set_frametime(state);
		game_check_key();
		gr_clear();
		gr_flip(true);
		return;
	}

	switch (state) {
	case GS_STATE_GAME_PLAY:
	case GS_STATE_DEATH_DIED:
	case GS_STATE_DEATH_BLEW_UP:
		game_do_frame(true);
		break;
	case GS_STATE_GAME_PAUSED:
		break;
	case GS_STATE_TRAINING_PAUSED:
		game_training_pause_do();
		break;
	case GS_STATE_END_OF_CAMPAIGN:
	case GS_STATE_INVALID:
	case GS_STATE_QUIT_GAME:
	case GS_STATE_START_GAME:
		break;
	default:
		// Screens that are not part of the engine yet: measure the frame and yield.
		game_set_frametime(state);
		break;
	}

	if (Cmdline_debug_window) {
		outwnd_debug_window_do_frame(flFrametime);
	}
}

void game_flush()
{
	key_flush();
	mouse_flush();
	snazzy_flush();
	Joymouse_button_status = 0;
}

namespace {
void game_do_dc_networking()
{
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	game_do_state_common(gameseq_get_state(), 0);
}

void joy_mouse_frame()
{
	auto* cursors = io::mouse::CursorManager::get();
	if (!Use_joy_mouse || !os_foreground() || cursors == nullptr || cursors->isCursorShown()) {
		return;
	}
	int axis[2] = {32768, 32768};
	joystick_read_raw_axis(0, 2, axis);
	const int dx = static_cast<int>(static_cast<float>(joy_get_scaled_reading(axis[0])) / 65536.0f * flFrametime * 500.0f);
	const int dy = static_cast<int>(static_cast<float>(joy_get_scaled_reading(axis[1])) / 65536.0f * flFrametime * 500.0f);
	if (dx != 0 || dy != 0) {
		int x = 0, y = 0;
		mouse_get_real_pos(&x, &y);
		mouse_set_pos(x + dx, y + dy);
	}

	const auto* joystick = io::joystick::getPlayerJoystick(0);
	const int button = (joystick != nullptr && joystick->isButtonDown(0)) ? 1 : 0;
	if (button != Joymouse_button_status) {
		Joymouse_button_status = button;
		const bool mouse_held = mouse_down(MOUSE_LEFT_BUTTON) != 0;
		if (button && !mouse_held) {
			mouse_mark_button(MOUSE_LEFT_BUTTON, 1);
		} else if (!button && mouse_held) {
			mouse_mark_button(MOUSE_LEFT_BUTTON, 0);
		}
	}
}

void game_screenshot()
{
	static bool counter_loaded = false;
	static unsigned int counter = 0;

	photo_mode_set_screenshot_queued_flag();
	if (!counter_loaded) {
		counter = os_config_read_uint(nullptr, "ScreenshotNum", 0);
		counter_loaded = true;
	}
	char name[32];
	snprintf(name, sizeof(name), "screen%.4u", counter);
	++counter;
	if (counter > 9999) {
		Warning(LOCATION, "Screenshot count has reached max of 9999. Resetting to 0.");
		counter = 0;
	}
	mprintf(("Dumping screen to '%s'\n", name));
	gr_request_screenshot(name);
	os_config_write_uint(nullptr, "ScreenshotNum", counter);
}

bool state_in(int state, std::initializer_list<int> states)
{
	for (const int s : states) {
		if (s == state) {
			return true;
		}
	}
	return false;
}

// The global keys; returns the key for the caller, or 0 when it was consumed.
int game_handle_global_key(int k)
{
	const int state = gameseq_get_state();
	const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;

	switch (k) {
	case KEY_F1:
		launch_context_help();
		return 0;
	case KEY_F2:
		if (multi && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_WARPING_OUT)) {
			return k;
		}
		if (state_in(state, {GS_STATE_OPTIONS_MENU, GS_STATE_HUD_CONFIG, GS_STATE_CONTROL_CONFIG, GS_STATE_DEATH_DIED,
		                     GS_STATE_VIEW_MEDALS, GS_STATE_INITIAL_PLAYER_SELECT})) {
			return k;
		}
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		return 0;
	case KEY_F3:
		if (state_in(state, {GS_STATE_TEAM_SELECT, GS_STATE_BRIEFING, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT,
		                     GS_STATE_GAME_PLAY, GS_STATE_GAME_PAUSED})) {
			gameseq_post_event(GS_EVENT_HOTKEY_SCREEN);
			return 0;
		}
		return k;
	case KEY_F4: {
		const bool posts = multi ? state_in(state, {GS_STATE_GAME_PLAY, GS_STATE_MULTI_PAUSED})
		                         : state_in(state, {GS_STATE_GAME_PLAY, GS_STATE_DEATH_DIED, GS_STATE_DEATH_BLEW_UP,
		                                            GS_STATE_GAME_PAUSED});
		if (posts) {
			gameseq_post_event(GS_EVENT_SHOW_GOALS);
			return 0;
		}
		return k;
	}
	case KEY_PRINT_SCRN:
		game_screenshot();
		return 0;
	case KEY_SHIFTED | KEY_ESC:
		if (multi) {
			multi_quit_game(false);
		}
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		return 0;
	case KEY_SHIFTED | KEY_ENTER:
		if (!multi) {
			game_stop_time(false);
		}
		debug_console(multi ? game_do_dc_networking : nullptr);
		game_flush();
		if (!multi) {
			game_start_time(false);
		}
		return k;
	default:
		return k;
	}
}
} // namespace

int game_poll()
{
	if (pause_if_unfocused() && !os_foreground() && !(Game_mode & GM_MULTIPLAYER)) {
		game_stop_time(true);
		os_sleep(1);
		game_start_time(true);
		if (gameseq_get_state() == GS_STATE_GAME_PLAY && !popup_active() && !popupdead_is_active()) {
			game_process_pause_key();
		}
	}

	const int k = key_inkey();
	joy_mouse_frame();

	if ((Game_mode & GM_MULTIPLAYER) && multi_ignore_controls(k)) {
		return 0;
	}
	if (popup_active() && gameseq_get_state() != GS_STATE_DEATH_BLEW_UP) {
		return k;
	}
	return game_handle_global_key(k);
}

int game_check_key()
{
	int k = game_poll();
	if ((k & 0xff) == KEY_PADENTER) {
		k = (k & ~0xff) | KEY_ENTER;
	}
	return k;
}

bool pause_if_unfocused()
{
	if (Cmdline_noninteractive) {
		return false;
	}
	return !Cmdline_no_unfocus_pause;
}

namespace {
// Why a focus change reaches no screen: before the first state, when the player keeps the game
// running unfocused, and in multiplayer where the session cannot stop.
bool focus_change_ignored()
{
	return gameseq_get_depth() < 0 || !pause_if_unfocused() || (Game_mode & GM_MULTIPLAYER);
}
} // namespace

void game_pause()
{
	if (focus_change_ignored()) {
		return;
	}
	switch (gameseq_get_state()) {
	case GS_STATE_MAIN_MENU:
		main_hall_pause();
		break;
	case GS_STATE_GAME_PLAY:
		if (!popup_active() && !popupdead_is_active()) {
			pause_init();
		}
		break;
	case GS_STATE_GAME_PAUSED:
		audiostream_pause_all(false);
		break;
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_HUD_CONFIG:
		if (!(Game_mode & GM_IN_MISSION)) {
			main_hall_stop_ambient();
			main_hall_stop_music(true);
		}
		break;
	case GS_STATE_BARRACKS_MENU:
	case GS_STATE_TECH_MENU:
		main_hall_stop_ambient();
		main_hall_stop_music(true);
		break;
	case GS_STATE_BRIEFING:
		brief_pause();
		break;
	case GS_STATE_DEBRIEF:
		debrief_pause();
		break;
	case GS_STATE_INITIAL_PLAYER_SELECT:
		main_hall_stop_ambient();
		break;
	case GS_STATE_CMD_BRIEF:
		cmd_brief_pause();
		break;
	case GS_STATE_RED_ALERT:
		red_alert_voice_pause();
		break;
	case GS_STATE_FICTION_VIEWER:
		fiction_viewer_pause();
		break;
	default:
		audiostream_pause_all(false);
		break;
	}
}

void game_unpause()
{
	if (focus_change_ignored()) {
		return;
	}
	switch (gameseq_get_state()) {
	case GS_STATE_MAIN_MENU:
		main_hall_unpause();
		break;
	case GS_STATE_GAME_PLAY:
	case GS_STATE_GAME_PAUSED:
		break;
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_HUD_CONFIG:
		if (!(Game_mode & GM_IN_MISSION)) {
			main_hall_start_ambient();
			main_hall_start_music();
		}
		break;
	case GS_STATE_BARRACKS_MENU:
	case GS_STATE_TECH_MENU:
		main_hall_start_ambient();
		main_hall_start_music();
		break;
	case GS_STATE_BRIEFING:
		brief_unpause();
		break;
	case GS_STATE_DEBRIEF:
		debrief_unpause();
		break;
	case GS_STATE_INITIAL_PLAYER_SELECT:
		main_hall_start_ambient();
		break;
	case GS_STATE_CMD_BRIEF:
		cmd_brief_unpause();
		break;
	case GS_STATE_RED_ALERT:
		red_alert_voice_unpause();
		break;
	case GS_STATE_FICTION_VIEWER:
		fiction_viewer_unpause();
		break;
	default:
		audiostream_unpause_all(false);
		break;
	}
}
