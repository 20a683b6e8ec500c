// The red alert screen, shown instead of a red-alert mission's briefing, and the countdown that
// ends the previous mission once the "red-alert" operator fired.

#include "missionui/redalert.h"

#include <algorithm>
#include <cstdio>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "missionui/missionbrief.h"
#include "missionui/missiondebrief_internal.h"
#include "missionui/missionscreencommon.h"
#include "network/multi.h"
#include "network/multiui.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "stats/scoring.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

// Both flash values are read and advanced by red_alert_blit_title, so the title's brightness moves
// on by one frame time per drawn frame.
float Ra_flash_time = 0.0f;
int Ra_flash_up = 0;

namespace {

constexpr int NUM_RED_ALERT_BUTTONS = 2;
constexpr int RA_REPLAY_MISSION = 0;
constexpr int RA_CONTINUE = 1;
constexpr float RA_FLASH_HALF_PERIOD = 0.25f;

// The first index is the art set chosen by res_index. The second is the number handed to
// red_alert_button_pressed, so the order here must match RA_REPLAY_MISSION and RA_CONTINUE.
ui_button_info Buttons[2][NUM_RED_ALERT_BUTTONS] = {
    {{"RAB_00", 2, 445, -1, -1, 0, {}}, {"RAB_01", 575, 432, -1, -1, 1, {}}},
    {{"2_RAB_00", 4, 712, -1, -1, 0, {}}, {"2_RAB_01", 920, 691, -1, -1, 1, {}}},
};
const char* const Red_alert_fname[2] = {"RedAlert", "2_RedAlert"};
const char* const Red_alert_mask[2] = {"RedAlert-m", "2_RedAlert-m"};
// Left, top, width and height of the text area. The width wraps the briefing text and centres the
// title, the height limits what brief_render_text shows.
const int Ra_brief_text_wnd_coords[2][4] = {{14, 151, 522, 289}, {52, 241, 785, 463}};
const int Ra_flash_y[2] = {140, 200};
const int Ra_flash_font[2] = {1, 1};

int Red_alert_inited = 0;
UI_WINDOW Ui_window;
int Background_bitmap = -1;
// Stream handle of the stage's voice file. While it is negative, the voice functions below use
// synthesized speech instead.
int Red_alert_voice = -1;
int Red_alert_voice_started = 0;
UI_TIMESTAMP Text_delay;
TIMESTAMP Red_alert_new_mission_timestamp;
// The move is made once, though the countdown stays valid until the next mission starts.
bool Red_alert_moved = false;

// Every resolution other than GR_640 uses the second set of art and coordinates.
int res_index()
{
	return gr_screen.res == GR_640 ? 0 : 1;
}

bool briefing_has_stages()
{
	return Briefing != nullptr && Briefing->num_stages > 0;
}

void red_alert_voice_load()
{
	Assertion(Briefing != nullptr, "Briefing != NULL");
	if (!briefing_has_stages()) {
		return;
	}
	const char* voice = Briefing->stages[0].voice;
	// A name that is empty, starts with "none" in any letter case or fails brief_bare_file_name
	// opens no stream. The handle then stays -1, and the stage text is spoken instead.
	if (voice[0] == '\0' || strnicmp(voice, "none", 4) == 0 || !brief_bare_file_name(voice)) {
		return;
	}
	Red_alert_voice = audiostream_open(voice, STREAM_TYPE_VOICE);
}

void red_alert_voice_unload()
{
	if (Red_alert_voice >= 0) {
		audiostream_close_file(Red_alert_voice, false);
		Red_alert_voice = -1;
	}
}

// Called on every frame once the text has been wiped in, so the playing checks are what keep a
// running voice from being started again.
void red_alert_voice_play()
{
	if (!Briefing_voice_enabled) {
		return;
	}
	if (Red_alert_voice < 0) {
		if (briefing_has_stages() && !vtspeech_playing()) {
			vtspeech_play(1, Briefing->stages[0].text.c_str());
			Red_alert_voice_started = 1;
		}
	} else if (!audiostream_is_playing(Red_alert_voice)) {
		audiostream_play(Red_alert_voice, Master_voice_volume, 0);
		Red_alert_voice_started = 1;
	}
}

void red_alert_voice_stop()
{
	if (!Red_alert_voice_started) {
		return;
	}
	// The handle's sign picks the same branch that started the voice, so this must run before
	// red_alert_voice_unload sets it back to -1.
	if (Red_alert_voice < 0) {
		vtspeech_stop();
	} else {
		audiostream_stop(Red_alert_voice, true, false);
	}
}

void red_alert_blit_title()
{
	const int res = res_index();
	const char* title = XSTR("Incoming Transmission", 1406);
	font::set_font(Ra_flash_font[res]);
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, title);
	const int* wnd = Ra_brief_text_wnd_coords[res];
	const float f = Ra_flash_time / RA_FLASH_HALF_PERIOD;
	// Red follows the position in the half-period of 0.25 s. After 0.125 s f is 0.5 and red is 127
	// in either direction; a fading title starts at 255, a brightening one at 0.
	const int red = static_cast<int>(255.0f * (Ra_flash_up ? f : 1.0f - f));
	color flash;
	gr_init_alphacolor(&flash, std::clamp(red, 0, 255), 0, 0, 255, AC_TYPE_HUD);
	gr_set_color_fast(&flash);
	// Centred over the text area and set 5 pixels above the flash line. At 640 a title 200 wide
	// and 10 high starts at x = 14 + (522 - 200) / 2 = 175 and y = 140 - 10 - 5 = 125.
	gr_string(wnd[0] + (wnd[2] - w) / 2, Ra_flash_y[res] - h - 5, title, GR_RESIZE_MENU);
	gr_set_color_fast(&Color_normal);
	Ra_flash_time += flFrametime;
	if (Ra_flash_time >= RA_FLASH_HALF_PERIOD) {
		Ra_flash_time = 0.0f;
		Ra_flash_up = !Ra_flash_up;
	}
	font::set_font(0);
}

} // namespace

bool red_alert_mission()
{
	return The_mission.flags[Mission::Mission_Flags::Red_alert];
}

void red_alert_init()
{
	// Without this guard a second call before red_alert_close would create the window and open the
	// voice stream again.
	if (Red_alert_inited) {
		return;
	}
	const int res = res_index();
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr) {
		Net_player->state = NP_STATE_RED_ALERT;
	}
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	const int mask = bm_load(Red_alert_mask[res]);
	if (mask >= 0) {
		Ui_window.set_mask_bmap(mask, Red_alert_mask[res]);
	}
	for (auto& b : Buttons[res]) {
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	const UI_XSTR labels[2][3] = {
	    {{"Replay", 1405, 46, 451, 1, -1, &Buttons[0][0].button},
	     {"Previous Mission", 1452, 46, 462, 1, -1, &Buttons[0][0].button},
	     {"Continue", 1069, 564, 413, 1, -1, &Buttons[0][1].button}},
	    {{"Replay", 1405, 75, 722, 1, -1, &Buttons[1][0].button},
	     {"Previous Mission", 1452, 75, 733, 1, -1, &Buttons[1][0].button},
	     {"Continue", 1069, 902, 661, 1, -1, &Buttons[1][1].button}},
	};
	for (const auto& l : labels[res]) {
		Ui_window.add_XSTR(&l);
	}
	Buttons[res][RA_CONTINUE].button.set_hotkey(KEY_CTRLED | KEY_ENTER);
	Red_alert_voice = -1;
	// Must come before the background and voice are loaded, as both read through Briefing.
	if (Briefing == nullptr) {
		Briefing = &Briefings[0];
	}
	Background_bitmap = mission_ui_background_load(Briefing->background[res], Red_alert_fname[res]);
	font::set_font(0);
	if (briefing_has_stages()) {
		brief_color_text_init(Briefing->stages[0].text.c_str(), Ra_brief_text_wnd_coords[res][2],
		                      default_redalert_briefing_color, 0, 70, false);
	}
	red_alert_voice_load();
	// The text stays hidden for the first 200 ms; red_alert_do_frame checks this stamp before
	// rendering it.
	Text_delay = ui_timestamp(200);
	Red_alert_voice_started = 0;
	Red_alert_inited = 1;
}

void red_alert_do_frame(float)
{
	if (!Red_alert_inited) {
		nprintf(("Warning", "Int3(): red_alert_do_frame without red_alert_init\n"));
		return;
	}
	// Nobody reads a headless run's transmission either.
	if (!(Game_mode & GM_MULTIPLAYER) &&
	    (The_mission.flags[Mission::Mission_Flags::No_briefing] || Cmdline_benchmark_mode || Cmdline_noninteractive)) {
		// Takes the same path as the Continue button and returns before any input or drawing.
		// Multiplayer is excluded by the test above, so there the screen is always shown.
		red_alert_button_pressed(RA_CONTINUE);
		return;
	}
	const int res = res_index();
	const int k = Ui_window.process() & ~KEY_DEBUGGED;
	if (k == KEY_ESC) {
		if (Game_mode & GM_MULTIPLAYER) {
			gamesnd_play_iface(InterfaceSounds::USER_SELECT);
			multi_quit_game(true);
		} else {
			gameseq_post_event(GS_EVENT_MAIN_MENU);
		}
	}
	for (int i = 0; i < NUM_RED_ALERT_BUTTONS; ++i) {
		if (Buttons[res][i].button.pressed()) {
			red_alert_button_pressed(i);
		}
	}

	gr_reset_clip();
	int w = 0, h = 0;
	if (Background_bitmap >= 0) {
		bm_get_info(Background_bitmap, &w, &h);
	}
	// A missing background, or one that does not match the screen's size, would leave parts of the
	// previous frame visible without this clear.
	if (Background_bitmap < 0 || w != gr_screen.max_w_unscaled || h != gr_screen.max_h_unscaled) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ui_window.draw();
	font::set_font(0);
	if (ui_timestamp_elapsed(Text_delay)) {
		if (briefing_has_stages()) {
			const int* t = Ra_brief_text_wnd_coords[res];
			brief_render_text(0, t[0], t[1], t[3], flFrametime, 0);
		}
		// The voice waits for the end of the text wipe, and the wipe only advances once the delay
		// above has passed.
		if (brief_text_wipe_finished()) {
			red_alert_voice_play();
		}
	}
	red_alert_blit_title();
	gr_flip();
}

void red_alert_close()
{
	if (Red_alert_inited) {
		// Stop comes before unload because it needs the handle to tell a stream from synthesized
		// speech.
		red_alert_voice_stop();
		red_alert_voice_unload();
		weapon_select_common_close();
		if (Background_bitmap >= 0) {
			bm_release(Background_bitmap);
			Background_bitmap = -1;
		}
		Ui_window.destroy();
		common_free_interface_palette();
		game_flush();
	}
	// Runs even when the screen was never opened, which makes a repeated close harmless to the
	// state and lets the next red_alert_init work.
	Red_alert_inited = 0;
	vtspeech_stop();
}

void red_alert_button_pressed(int n)
{
	switch (n) {
	case RA_REPLAY_MISSION:
		// The step back in the campaign is the last condition on purpose: it changes the campaign,
		// so it may only run in a single-player campaign. If it fails, the player hears the
		// failure sound and stays on the screen.
		if (!(Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_CAMPAIGN_MODE) && mission_campaign_previous_mission()) {
			gameseq_post_event(GS_EVENT_START_GAME);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case RA_CONTINUE:
		mouse_set_pos(gr_screen.max_w / 2, gr_screen.max_h / 2);
		if (Game_mode & GM_MULTIPLAYER) {
			multi_ts_commit_pressed();
		} else {
			gameseq_post_event(GS_EVENT_ENTER_GAME);
		}
		break;
	default:
		break;
	}
}

void red_alert_voice_pause()
{
	if (!Red_alert_voice_started) {
		return;
	}
	if (Red_alert_voice < 0) {
		vtspeech_pause(true);
	} else {
		audiostream_pause(Red_alert_voice);
	}
}

void red_alert_voice_unpause()
{
	if (!Red_alert_voice_started) {
		return;
	}
	if (Red_alert_voice < 0) {
		vtspeech_pause(false);
	} else {
		audiostream_unpause(Red_alert_voice);
	}
}

// In single player the countdown does not start when the player has no ship, or one that is dying
// or out of hull. Multiplayer starts it regardless and only skips the guardian setting when there
// is no ship.
void red_alert_start_mission()
{
	const bool player_ship = Player_obj != nullptr && Player_obj->type == OBJ_SHIP && Player_ship != nullptr;
	if (!(Game_mode & GM_MULTIPLAYER)) {
		if (!player_ship || Player_ship->flags[Ship::Ship_Flags::Dying] || Player_obj->hull_strength <= 0.0f) {
			return;
		}
	}
	if (player_ship) {
		Player_ship->ship_guardian_threshold = 1;
	}
	// A second call while counting restarts the full 4000 ms, and clearing the flag below lets the
	// new countdown make its own move.
	Red_alert_new_mission_timestamp = _timestamp(4000);
	Red_alert_moved = false;
	const gamesnd_id directive = gamesnd_of(GameSounds::DIRECTIVE_COMPLETE);
	if (gamesnd_game_sound_valid(directive)) {
		snd_play(gamesnd_get_game_sound(directive), 0.0f, 1.0f, 1);
	}
}

// Remains true after the move has been made, until red_alert_invalidate_timestamp is called.
bool red_alert_in_progress()
{
	return Red_alert_new_mission_timestamp.isValid();
}

void red_alert_invalidate_timestamp()
{
	Red_alert_new_mission_timestamp = TIMESTAMP::invalid();
	Red_alert_moved = false;
}

void red_alert_maybe_move_to_next_mission()
{
	if (Red_alert_moved || !Red_alert_new_mission_timestamp.isValid() ||
	    !timestamp_elapsed(Red_alert_new_mission_timestamp)) {
		return;
	}
	// The elapsed timestamp stays valid, so without this flag each following frame would store the
	// status and post the events again.
	Red_alert_moved = true;
	const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
	// Outside a campaign nothing is stored: multiplayer goes to the debriefing and single player
	// ends the game.
	if (!(Game_mode & GM_CAMPAIGN_MODE)) {
		gameseq_post_event(multi ? GS_EVENT_DEBRIEF : GS_EVENT_END_GAME);
		return;
	}
	// Reads the live ships, so it has to run before the posted event lets the mission shut down.
	red_alert_store_ship_status();
	mission_goal_fail_incomplete();
	if (multi) {
		gameseq_post_event(GS_EVENT_DEBRIEF);
		return;
	}
	// The order matters: incomplete goals were failed above, then the results are stored, the next
	// mission is evaluated, and only then is the current one closed in the campaign.
	mission_campaign_store_goals_and_events_and_variables(true);
	scoring_level_close(1);
	mission_campaign_eval_next_mission();
	mission_campaign_mission_over(true);
	gameseq_post_event(GS_EVENT_START_GAME);
}
