// The briefing screen: the mission's briefing as a sequence of stages on the tactical map, with
// coloured text, voices, automatic advance, scene cuts and the icon close-up.

#include "missionui/missionbrief.h"

#include <algorithm>
#include <cstring>

#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hud_status.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missiongoals_screen.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "missionui/missionbrief_internal.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/redalert.h"
#include "gamesnd/eventmusic.h"
#include "graphics/software/font.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "sound/speech.h"
#include "ui/ui.h"

// Drives the briefing screen: brief_init drops unwanted stages and loads the art, brief_do_frame
// runs each frame, and brief_close releases what was loaded. Buttons, keys and the automatic
// advance change nothing but Current_brief_stage; the frame then sees that it differs from
// Last_brief_stage and calls brief_stage_change, which moves the camera or starts a scene cut. A
// cut parks its target in Quick_transition_stage and puts the old stage back until the static has
// covered the map. With api_access set, the same path runs without window, sound, voices or page
// flip. Music has its own load, start and stop calls.
int Briefing_music_handle = -1;
int Current_brief_stage = 0;
int Last_brief_stage = 0;
int Num_brief_stages = 0;
// Time in milliseconds of the last automatic advance. brief_do_next_pressed ignores calls for half
// a second after it, and 0 means that none has happened since brief_init.
int Brief_last_auto_advance = 0;
int Brief_inited = 0;
int Briefing_paused = 0;
// Target stage of a running scene cut, or -1 when there is none. It outlives the fade-up, because
// brief_stage_change reads it to tell the arrival of a cut from a fresh request.
int Quick_transition_stage = -1;
int Start_fade_up_anim = 0;
int Start_fade_down_anim = 0;

namespace {

constexpr int NUM_BRIEF_BUTTONS = 10;
// The order is part of the logic: these values index the rows of Brief_buttons, the first four are
// tested as a range in brief_point_on_stage_buttons, and everything up to BRIEF_BUTTON_SCROLL_DOWN
// gets a hotkey and disappears when there are no stages.
enum {
	BRIEF_BUTTON_LAST_STAGE,
	BRIEF_BUTTON_NEXT_STAGE,
	BRIEF_BUTTON_PREV_STAGE,
	BRIEF_BUTTON_FIRST_STAGE,
	BRIEF_BUTTON_SCROLL_UP,
	BRIEF_BUTTON_SCROLL_DOWN,
	BRIEF_BUTTON_SKIP_TRAINING,
	BRIEF_BUTTON_PAUSE,
	BRIEF_BUTTON_MULTI_LOCK,
	BRIEF_BUTTON_EXIT_LOOP,
};

struct brief_button {
	const char* filename;
	int x, y;
	int hotspot;
	int hotkey;
	UI_BUTTON button;
};

// The first index comes from res_index, the second from the button enum, so a new button needs a
// row in both halves at the same position. A hotkey of -1 means none. The seventh and tenth rows
// share art, position and hotspot.
brief_button Brief_buttons[2][NUM_BRIEF_BUTTONS] = {
    {{"BRB_08", 110, 116, 8, KEY_SHIFTED | KEY_RIGHT, {}},
     {"BRB_09", 84, 116, 9, KEY_RIGHT, {}},
     {"BRB_10", 29, 116, 10, KEY_LEFT, {}},
     {"BRB_11", 4, 116, 11, KEY_SHIFTED | KEY_LEFT, {}},
     {"BRB_12", 0, 405, 12, KEY_UP, {}},
     {"BRB_13", 0, 447, 13, KEY_DOWN, {}},
     {"BRB_15", 562, 0, 15, -1, {}},
     {"BRB_16", 56, 116, 16, -1, {}},
     {"TSB_34", 603, 374, 34, -1, {}},
     {"BRB_15", 562, 0, 15, -1, {}}},
    {{"2_BRB_08", 175, 187, 8, KEY_SHIFTED | KEY_RIGHT, {}},
     {"2_BRB_09", 135, 187, 9, KEY_RIGHT, {}},
     {"2_BRB_10", 47, 187, 10, KEY_LEFT, {}},
     {"2_BRB_11", 8, 187, 11, KEY_SHIFTED | KEY_LEFT, {}},
     {"2_BRB_12", 0, 649, 12, KEY_UP, {}},
     {"2_BRB_13", 0, 716, 13, KEY_DOWN, {}},
     {"2_BRB_15", 900, 0, 15, -1, {}},
     {"2_BRB_16", 91, 187, 16, -1, {}},
     {"2_TSB_34", 966, 599, 34, -1, {}},
     {"2_BRB_15", 900, 0, 15, -1, {}}},
};

const char* const Brief_filename[2] = {"Brief", "2_Brief"};
const char* const Brief_multi_filename[2] = {"BriefMulti", "2_BriefMulti"};
const char* const Brief_mask_filename[2] = {"Brief-m", "2_Brief-m"};
const char* const Brief_multi_mask_filename[2] = {"BriefMulti-m", "2_BriefMulti-m"};
const char* const Brief_infobox_filename[2] = {"InfoBox", "2_Infobox"};
const char* const Brief_win_filename[2] = {"Briefwin", "2_Briefwin"};
const char* const Brief_static_name[2] = {"BriefMap", "2_BriefMap"};
const char* const Closeup_background_filename[2] = {"BriefPop", "2_BriefPop"};
const char* const Closeup_button_filename[2] = {"BPB_00", "2_BPB_00"};
const int Closeup_coords[2][2] = {{203, 151}, {325, 241}};
const int Closeup_button_coords[2][2] = {{374, 316}, {599, 506}};
const int Brief_infobox_coords[2][2] = {{0, 391}, {0, 627}};
const int Brief_goals_coords[2][4] = {{65, 152, 508, 211}, {104, 243, 813, 332}};
// Right edge, top and greatest width of the mission title. The multiplayer table below holds a
// left edge in its first column instead, as brief_render aligns the two differently.
const int Title_coords[2][3] = {{575, 117, 370}, {918, 194, 588}};
const int Title_coords_multi[2][3] = {{1, 105, 190}, {1, 174, 304}};
const int Brief_max_line_width[2] = {375, 600};
const int Brief_bmap_coords[2][2] = {{0, 115}, {0, 184}};
// Left, top, width and height of the text area. The height, divided by the font height, decides
// how many lines fit.
const int Brief_text_coords[2][4] = {{28, 399, 395, 74}, {46, 637, 630, 120}};
const int Brief_static_coords[2][2] = {{10, 130}, {15, 208}};

UI_WINDOW Brief_ui_window;
UI_BUTTON Closeup_close_button;
hud_anim Fade_anim;
int Brief_playing_fade_sound = 0;
int Max_brief_Lines = 0;
int Brief_background_bitmap = -1;
int Brief_text_bitmap = -1;
int Brief_grid_bitmap = -1;
int Closeup_bitmap = -1;
int Briefing_overlay_id = -1;
bool Brief_window_created = false;
bool Brief_goals_shown = false;

// Every resolution other than GR_640 uses the second set of art and coordinates.
int res_index()
{
	return gr_screen.res == GR_640 ? 0 : 1;
}

bool training_mission()
{
	return (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
}

// Abandons a cut in either half. It leaves Current_brief_stage alone, so a caller that is in the
// middle of a fade-up must choose the stage itself.
void brief_transition_reset()
{
	Quick_transition_stage = -1;
	Start_fade_up_anim = 0;
	Start_fade_down_anim = 0;
	Fade_anim.time_elapsed = 0.0f;
}

// Variables are replaced first, so a token that comes out of a variable's value is translated as
// well. The text is changed in place and the original wording is lost.
void brief_replace_stage_text(brief_stage& stage)
{
	sexp_replace_variable_names_with_values(stage.text);
	message_translate_tokens(stage.text);
}

// Drops every stage whose formula is false; the kept ones keep their order.
void brief_compact_stages()
{
	// The count shrinks during the loop, so the old one is kept to know which tail slots need
	// resetting afterwards.
	const int old_count = Briefing->num_stages;
	int i = 0;
	while (i < Briefing->num_stages) {
		brief_stage& stage = Briefing->stages[i];
		// A negative formula means that the stage has no condition and is kept without evaluating
		// anything.
		const bool keep = stage.formula < 0 || eval_sexp(stage.formula) != 0;
		if (keep) {
			brief_replace_stage_text(stage);
			++i;
			continue;
		}
		stage.text.clear();
		stage.icons.clear();
		stage.lines.clear();
		stage.num_icons = 0;
		stage.num_lines = 0;
		// Swaps the dropped stage down to the end of the used range, and i is not advanced because
		// a new stage now sits there. With A, B, C and B false, the swap at i = 1 gives A, C, B,
		// the count becomes 2, and C is examined next at i = 1.
		for (int j = i; j + 1 < Briefing->num_stages; ++j) {
			std::swap(Briefing->stages[j], Briefing->stages[j + 1]);
		}
		--Briefing->num_stages;
	}
	// The slots behind the kept stages go back to defaults, so the objectives stage, which may
	// index the first of them, finds no remains of a dropped stage. The grid colour is set by hand
	// on top of those defaults.
	for (int s = Briefing->num_stages; s < old_count; ++s) {
		Briefing->stages[s] = brief_stage();
		Briefing->stages[s].grid_color = Color_briefing_grid;
	}
}

// The map set-up of a stage; the objectives stage past a full briefing has no slot of its own.
const brief_stage& stage_for_map(int stage)
{
	// Shared by all out-of-range calls and rewritten by each, so a returned reference holds only
	// until the next such call. Filling in the present camera means that moving to such a stage
	// leaves the view where it is.
	static brief_stage empty;
	if (stage < 0 || stage >= MAX_BRIEF_STAGES) {
		empty = brief_stage();
		empty.camera_pos = Current_cam_pos;
		empty.camera_orient = Current_cam_orient;
		return empty;
	}
	return Briefing->stages[stage];
}

// Carries out a change that the input code has already written to Current_brief_stage; the frame
// calls it only while that differs from Last_brief_stage. It either completes the move or turns it
// into a cut and returns with the old stage restored.
void brief_stage_change(bool api_access)
{
	int camera_time = -1;
	bool jump_check = true;
	Assertion(Current_brief_stage >= 0, "Current briefing stage is invalid");
	if (Current_brief_stage < 0) {
		Current_brief_stage = 0;
	}
	// A pending target means that the static has done its work, so the camera jumps in zero time.
	// Skipping the distance check matters: without it a jump from stage 0 to 4 would start another
	// cut on arrival, over and over.
	if (Quick_transition_stage != -1) {
		Quick_transition_stage = -1;
		brief_reset_last_new_stage();
		camera_time = 0;
		jump_check = false;
	}
	// Puts the old stage back so that the map keeps showing it under the static. For a jump from 0
	// to 4, the target becomes 4 and the current stage 0, and brief_maybe_blit_scene_cut sets 4
	// once the fade-up ends.
	auto start_cut = [] {
		Quick_transition_stage = Current_brief_stage;
		Current_brief_stage = Last_brief_stage;
		Start_fade_up_anim = 1;
	};
	// Only neighbouring stages can be joined by a camera flight; any longer jump is a cut,
	// whatever the stage flags say.
	if (jump_check && std::abs(Current_brief_stage - Last_brief_stage) > 1) {
		start_cut();
		return;
	}
	// From here the stages are neighbours. The flight takes its time from the later stage of the
	// pair in both directions: going from 2 to 3 and from 3 back to 2 both use the camera_time of
	// stage 3. The cut flags, however, are read from the stage being left.
	if (camera_time == -1) {
		const brief_stage& leaving = stage_for_map(Last_brief_stage);
		if (Current_brief_stage > Last_brief_stage) {
			if (leaving.flags & BS_FORWARD_CUT) {
				start_cut();
				return;
			}
			camera_time = stage_for_map(Current_brief_stage).camera_time;
		} else {
			if (leaving.flags & BS_BACKWARD_CUT) {
				start_cut();
				return;
			}
			camera_time = leaving.camera_time;
		}
	}
	// Must come before Last_brief_stage is overwritten, since the voice to stop and the script
	// hook both need the stage being left. A cut reaches this point only on arrival, so the old
	// voice is not stopped here until then.
	if (!api_access) {
		brief_voice_stop(Last_brief_stage);
		vtspeech_stop();
		common_fire_stage_script_hook(Last_brief_stage, Current_brief_stage);
	}
	const brief_stage& next = stage_for_map(Current_brief_stage);
	// Copies, so that the pointers handed on do not point into the briefing or into the shared
	// placeholder of stage_for_map.
	const vec3d pos = next.camera_pos;
	const matrix orient = next.camera_orient;
	brief_set_new_stage(&pos, &orient, camera_time, Current_brief_stage);
	if (!api_access) {
		// Rearms the static's sound for the next cut. On the arrival of a cut this happens while
		// the static is already fading down, which plays no sound.
		Brief_playing_fade_sound = 0;
	}
	Last_brief_stage = Current_brief_stage;
	brief_reset_icons(Current_brief_stage);
	if (brief_get_closeup_icon() != nullptr) {
		brief_update_closeup_icon(0);
	}
}

// Plays the cut's static forwards over the old stage, switches stage at full cover, then plays it
// backwards over the new one. It changes Current_brief_stage, so code that runs later in the same
// frame may see the new stage.
void brief_maybe_blit_scene_cut(float frametime)
{
	if (Start_fade_up_anim) {
		Fade_anim.time_elapsed += frametime;
		// The flag limits the sound to one start per cut, as this branch runs on every frame of
		// the fade-up. Without an animation the cut is silent.
		if (Fade_anim.first_frame >= 0 && !Brief_playing_fade_sound) {
			gamesnd_play_iface(InterfaceSounds::BRIEFING_STATIC);
			Brief_playing_fade_sound = 1;
		}
		// With no animation loaded, the fade-up ends on its first frame and the fade-down below
		// ends in the same call, leaving just the change of stage.
		if (Fade_anim.first_frame < 0 || Fade_anim.time_elapsed > Fade_anim.total_time) {
			Fade_anim.time_elapsed = 0.0f;
			Start_fade_up_anim = 0;
			Start_fade_down_anim = 1;
			Current_brief_stage = Quick_transition_stage;
			// The target can be gone by now: a stage button pressed during the fade-up makes
			// brief_stage_change consume it and move at once. The screen then stays on the stage
			// it has reached instead of taking -1 as its index.
			if (Current_brief_stage < 0) {
				brief_transition_reset();
				Current_brief_stage = Last_brief_stage;
			}
		} else {
			// Elapsed time scaled to a frame number. With 10 frames over 0.5 seconds, 0.26 seconds
			// gives 5.2 and so frame 5; at exactly 0.5 the result would be 10, which the clamp
			// brings back to 9.
			const int frame = std::clamp(
			    static_cast<int>(Fade_anim.time_elapsed * Fade_anim.num_frames / Fade_anim.total_time), 0,
			    Fade_anim.num_frames - 1);
			gr_set_bitmap(Fade_anim.first_frame + frame);
			gr_bitmap(Fade_anim.sx, Fade_anim.sy, GR_RESIZE_MENU);
		}
	}
	// Not an else branch: when the fade-up ends above, the first fade-down frame is drawn in the
	// same call, so no frame shows the map uncovered between the two.
	if (Start_fade_down_anim) {
		Fade_anim.time_elapsed += frametime;
		if (Fade_anim.first_frame < 0 || Fade_anim.time_elapsed > Fade_anim.total_time) {
			Fade_anim.time_elapsed = 0.0f;
			Start_fade_up_anim = Start_fade_down_anim = 0;
		} else {
			const int n = std::clamp(
			    static_cast<int>(Fade_anim.time_elapsed * Fade_anim.num_frames / Fade_anim.total_time), 0,
			    Fade_anim.num_frames - 1);
			// Counts from the last frame backwards. With 10 frames, n = 0 shows frame 9 and n = 9
			// shows frame 0.
			gr_set_bitmap(Fade_anim.first_frame + Fade_anim.num_frames - 1 - n);
			gr_bitmap(Fade_anim.sx, Fade_anim.sy, GR_RESIZE_MENU);
		}
	}
}

void brief_scroll_up_text()
{
	if (Top_brief_text_line <= 0) {
		Top_brief_text_line = 0;
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	} else {
		--Top_brief_text_line;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	}
}

void brief_scroll_down_text()
{
	if (Num_brief_text_lines[0] - Top_brief_text_line - 1 < Max_brief_Lines) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	} else {
		++Top_brief_text_line;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
	}
}

void brief_skip_training_pressed()
{
	const int choice = popup(POPUP_FLAG_NEGATIVE_ICON | POPUP_FLAG_POSITIVE_ICON, 2, XSTR("&No", 506),
	                         XSTR("&Yes", 505), "%s",
	                         XSTR("Skip Training\n\n\n\nAre you sure you want to skip this training mission?", 429));
	// The popup returns the index of the choice, so 1 is Yes; No or any other result leaves the
	// mission untouched.
	if (choice == 1) {
		brief_skip_training_confirmed();
	}
}

} // namespace

void brief_skip_training_confirmed()
{
	// A training mission flown from outside a campaign must not move the pilot's campaign on.
	if (!(Game_mode & GM_CAMPAIGN_MODE)) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		return;
	}
	// The order matters: the goals get their final state first, are then stored in the campaign,
	// and only after that is the next mission worked out. Campaign.next_mission is read below once
	// all of this is done.
	mission_goal_mark_objectives_complete();
	mission_goal_fail_incomplete();
	mission_campaign_store_goals_and_events_and_variables(false);
	mission_campaign_eval_next_mission();
	mission_campaign_mission_over(true);
	// Goes to the main hall when the campaign has no further mission or when this mission asks to
	// end there; otherwise the next mission starts directly.
	if (Campaign.next_mission == -1 || The_mission.flags[Mission::Mission_Flags::End_to_mainhall]) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	} else {
		gameseq_post_event(GS_EVENT_START_GAME);
	}
}

namespace {

void brief_exit_loop_pressed()
{
	const int choice = popup(POPUP_FLAG_NEGATIVE_ICON | POPUP_FLAG_POSITIVE_ICON, 2, XSTR("&No", 506),
	                         XSTR("&Yes", 505), "%s",
	                         XSTR("Exit Loop\n\n\n\nAre you sure you want to leave the mission loop?", 1489));
	if (choice == 1) {
		mission_campaign_exit_loop();
	}
}

// Maps a row of Brief_buttons to its action. The lock button has no case here and falls through to
// the default.
void brief_button_pressed(int n)
{
	switch (n) {
	case BRIEF_BUTTON_LAST_STAGE: brief_do_end_pressed(); break;
	case BRIEF_BUTTON_NEXT_STAGE: brief_do_next_pressed(1); break;
	case BRIEF_BUTTON_PREV_STAGE: brief_do_prev_pressed(); break;
	case BRIEF_BUTTON_FIRST_STAGE: brief_do_start_pressed(); break;
	case BRIEF_BUTTON_SCROLL_UP: brief_scroll_up_text(); break;
	case BRIEF_BUTTON_SCROLL_DOWN: brief_scroll_down_text(); break;
	case BRIEF_BUTTON_SKIP_TRAINING:
		vtspeech_stop();
		brief_skip_training_pressed();
		break;
	case BRIEF_BUTTON_PAUSE:
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		if (Player != nullptr) {
			// Speech gets the state from before the toggle: with auto_advance at 1 it is told to
			// pause and the flag becomes 0, and the next press resumes it and sets the flag back
			// to 1.
			vtspeech_pause(Player->auto_advance != 0);
			Player->auto_advance ^= 1;
		}
		break;
	case BRIEF_BUTTON_EXIT_LOOP:
		vtspeech_stop();
		brief_exit_loop_pressed();
		break;
	default: break;
	}
}

// Needs the window to exist and Num_brief_stages to be final, because the last step hides the
// stage controls according to that count.
void brief_buttons_init()
{
	const int res = res_index();
	for (int i = 0; i < NUM_BRIEF_BUTTONS; ++i) {
		brief_button& b = Brief_buttons[res][i];
		b.button.create(&Brief_ui_window, "", b.x, b.y, 60, 30, 0, 1);
		const bool from_zero = i == BRIEF_BUTTON_SKIP_TRAINING || i == BRIEF_BUTTON_EXIT_LOOP;
		b.button.set_bmaps(b.filename, 3, from_zero ? 0 : 1);
		b.button.link_hotspot(b.hotspot);
	}
	UI_BUTTON& skip = Brief_buttons[res][BRIEF_BUTTON_SKIP_TRAINING].button;
	skip.disable();
	skip.hide();
	// Offered in single-player training missions, inside a campaign or not;
	// brief_skip_training_confirmed handles the difference.
	if ((Game_mode & GM_NORMAL) && training_mission()) {
		skip.enable();
		skip.unhide();
	}
	UI_BUTTON& loop = Brief_buttons[res][BRIEF_BUTTON_EXIT_LOOP].button;
	loop.disable();
	loop.hide();
	if ((Game_mode & GM_NORMAL) && (Game_mode & GM_CAMPAIGN_MODE) && Campaign.loop_enabled) {
		loop.enable();
		loop.unhide();
	}
	UI_BUTTON& lock = Brief_buttons[res][BRIEF_BUTTON_MULTI_LOCK].button;
	lock.hide();
	lock.disable();

	const UI_XSTR labels[2][3] = {
	    {{"Lock", 1270, 602, 364, 0, -1, &lock}, {"Skip Training", 1442, 467, 7, 0, -1, &skip},
	     {"Exit Loop", 1477, 490, 7, 0, -1, &loop}},
	    {{"Lock", 1270, 964, 584, 0, -1, &lock}, {"Skip Training", 1442, 805, 12, 0, -1, &skip},
	     {"Exit Loop", 1477, 830, 12, 0, -1, &loop}},
	};
	for (const auto& label : labels[res]) {
		Brief_ui_window.add_XSTR(&label);
	}

	Closeup_close_button.create(&Brief_ui_window, "", Closeup_button_coords[res][0], Closeup_button_coords[res][1],
	                            60, 30, 0, 1);
	Closeup_close_button.set_bmaps(Closeup_button_filename[res], 3, 1);
	Closeup_close_button.link_hotspot(14);
	Closeup_close_button.disable();
	Closeup_close_button.hide();
	// Stops at the scroll buttons, because the rows after them carry -1 in place of a key.
	for (int i = 0; i <= BRIEF_BUTTON_SCROLL_DOWN; ++i) {
		Brief_buttons[res][i].button.set_hotkey(Brief_buttons[res][i].hotkey);
	}
	// The count includes the objectives stage, so a briefing with objectives alone keeps its
	// controls.
	if (Num_brief_stages <= 0) {
		for (int i = 0; i < NUM_BRIEF_BUTTONS; ++i) {
			if (i <= BRIEF_BUTTON_SCROLL_DOWN || i == BRIEF_BUTTON_PAUSE) {
				Brief_buttons[res][i].button.disable();
				Brief_buttons[res][i].button.hide();
			}
		}
	}
}

void brief_check_buttons()
{
	const int res = res_index();
	for (int i = 0; i < NUM_BRIEF_BUTTONS; ++i) {
		if (Brief_buttons[res][i].button.pressed()) {
			brief_button_pressed(i);
		}
	}
	if (Closeup_close_button.pressed()) {
		brief_turn_off_closeup_icon(false);
	}
}

void brief_render_text_box(float frametime)
{
	const int res = res_index();
	const int* box = Brief_text_coords[res];
	// The voice is tied to the text: it is started when brief_render_text reports true, not when
	// the stage changes.
	if (brief_render_text(Top_brief_text_line, box[0], box[1], box[3], frametime, 0)) {
		brief_voice_play(Current_brief_stage);
	}
	const int fh = std::max(gr_get_font_height(), 1);
	// The font height is held to at least 1 to avoid dividing by zero. A box 74 high with a font
	// height of 10 holds 7 lines; the scroll buttons use this figure too.
	Max_brief_Lines = box[3] / fh;
	if (Max_brief_Lines + Top_brief_text_line < Num_brief_text_lines[0]) {
		const char* more = XSTR("more", 1469);
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, more);
		const int x = box[0] + Brief_max_line_width[res] / 2 - 10;
		const int y = box[1] + box[3] - 2;
		// A black patch, slightly wider than the word, keeps the marker readable over the last
		// text line.
		gr_set_color_fast(&Color_black);
		gr_rect(x - 2, y, w + 3, h, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_more_indicator);
		gr_string(x, y, more, GR_RESIZE_MENU);
	}
}

void brief_render(float frametime, bool api_access)
{
	// Draws nothing but the map for a script. The text box is skipped on this path, so its wipe
	// clock is advanced by hand.
	if (api_access) {
		brief_render_map(Current_brief_stage, frametime);
		Brief_text_wipe_time_elapsed += frametime;
		// Cuts have no static here. The first pass sets the target stage at once, and
		// brief_stage_change consumes the target on the next frame; the pass after that finds -1,
		// clears the fade flags and keeps the stage reached.
		if (Start_fade_up_anim) {
			if (Quick_transition_stage < 0) {
				brief_transition_reset();
				Current_brief_stage = Last_brief_stage;
			} else {
				Current_brief_stage = Quick_transition_stage;
			}
		}
		return;
	}
	const int res = res_index();
	if (Num_brief_stages <= 0) {
		char buf[256];
		gr_set_color_fast(&Color_white);
		snprintf(buf, sizeof(buf), XSTR("No Briefing exists for mission: %s", 430), Mission_filename);
		int w = 0;
		gr_get_string_size(&w, nullptr, buf);
		gr_string((gr_screen.clip_width_unscaled - w) / 2, 200, buf, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_normal);
		snprintf(buf, sizeof(buf), "[filename: %s, last mod: %s]", Mission_filename, The_mission.modified);
		gr_get_string_size(&w, nullptr, buf);
		gr_string((gr_screen.clip_width_unscaled - w) / 2, 230, buf, GR_RESIZE_MENU);
		return;
	}
	if (Brief_grid_bitmap >= 0) {
		gr_set_bitmap(Brief_grid_bitmap);
		gr_bitmap(Brief_bmap_coords[res][0], Brief_bmap_coords[res][1], GR_RESIZE_MENU);
	}
	brief_render_map(Current_brief_stage, frametime);
	if (Brief_text_bitmap >= 0) {
		gr_set_bitmap(Brief_text_bitmap);
		gr_bitmap(Brief_infobox_coords[res][0], Brief_infobox_coords[res][1], GR_RESIZE_MENU);
	}
	brief_blit_stage_num(Current_brief_stage, Num_brief_stages);
	// Tests the real stages, not the displayed count: a briefing made up of the objectives stage
	// alone has a count of 1 but no text to draw.
	if (Briefing->num_stages > 0) {
		brief_render_text_box(frametime);
	}
	// Drawn after the map and the text box so that the static covers them, and before the title,
	// which stays visible through a cut.
	brief_maybe_blit_scene_cut(frametime);

	char label[256];
	snprintf(label, sizeof(label), "[name: %s, mod: %s]", Mission_filename, The_mission.modified);
	gr_set_color_fast(&Color_normal);
	gr_string(Brief_bmap_coords[res][0], Brief_bmap_coords[res][1] - ((Game_mode & GM_MULTIPLAYER) ? 20 : 10), label,
	          GR_RESIZE_MENU);

	char title[256];
	// Works on a copy, since force_fit_string shortens the string in place to the width allowed.
	// Limiting the copy to 255 characters leaves room for the terminator.
	strncpy_s(title, The_mission.name.c_str(), 255);
	gr_set_color_fast(&Color_bright_white);
	const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;
	font::force_fit_string(title, sizeof(title), multi ? Title_coords_multi[res][2] : Title_coords[res][2]);
	if (multi) {
		gr_string(Title_coords_multi[res][0], Title_coords_multi[res][1], title, GR_RESIZE_MENU);
	} else {
		int w = 0;
		gr_get_string_size(&w, nullptr, title);
		gr_string(Title_coords[res][0] - w, Title_coords[res][1], title, GR_RESIZE_MENU);
	}
	// The objectives stage has the index just past the real ones: with 3 stages it is number 3. It
	// can be reached only if brief_init added it to the count.
	if (Current_brief_stage == Briefing->num_stages && Brief_goals_shown) {
		ML_objectives_do_frame(0);
	}
}

// The close-up camera is tuned by hand while designing a briefing; a class change alters the
// briefing's own icon record.
void brief_closeup_tuning_keys(int k)
{
	// The default case clears this, so a key that moved the camera returns below and the rest
	// looks only at class changes. The camera keys work even with no close-up open, while the zoom
	// cannot be lowered past 0.1.
	bool camera_changed = true;
	switch (k) {
	case KEY_Y: Closeup_cam_pos.xyz.y += 1.0f; break;
	case KEY_SHIFTED | KEY_Y: Closeup_cam_pos.xyz.y += 10.0f; break;
	case KEY_H: Closeup_cam_pos.xyz.y -= 1.0f; break;
	case KEY_SHIFTED | KEY_H: Closeup_cam_pos.xyz.y -= 10.0f; break;
	case KEY_A: Closeup_cam_pos.xyz.z += 1.0f; break;
	case KEY_SHIFTED | KEY_A: Closeup_cam_pos.xyz.z += 10.0f; break;
	case KEY_Z: Closeup_cam_pos.xyz.z -= 1.0f; break;
	case KEY_SHIFTED | KEY_Z: Closeup_cam_pos.xyz.z -= 10.0f; break;
	case KEY_COMMA: Closeup_zoom = std::max(Closeup_zoom - 0.1f, 0.1f); break;
	case KEY_SHIFTED | KEY_COMMA: Closeup_zoom = std::max(Closeup_zoom - 0.5f, 0.1f); break;
	case KEY_PERIOD: Closeup_zoom += 0.1f; break;
	case KEY_SHIFTED | KEY_PERIOD: Closeup_zoom += 0.5f; break;
	default: camera_changed = false; break;
	}
	if (camera_changed) {
		nprintf(("General", "Camera pos: %.2f, %.2f %.2f // ", Closeup_cam_pos.xyz.x, Closeup_cam_pos.xyz.y,
		         Closeup_cam_pos.xyz.z));
		nprintf(("General", "Camera zoom: %.2f\n", Closeup_zoom));
		return;
	}
	brief_icon* bi = brief_get_closeup_icon();
	if (bi == nullptr) {
		return;
	}
	// Stays -1 unless the step ends inside the ship table, so at class 0 or at the last class the
	// key does nothing.
	int next_class = -1;
	if (k == (KEY_CTRLED | KEY_PAGEUP) && bi->ship_class > 0) {
		next_class = bi->ship_class - 1;
	} else if (k == (KEY_CTRLED | KEY_PAGEDOWN) && bi->ship_class >= 0 && bi->ship_class < ship_info_size() - 1) {
		next_class = bi->ship_class + 1;
	}
	if (next_class < 0) {
		return;
	}
	bi->ship_class = next_class;
	const ship_info& sip = Ship_info[static_cast<size_t>(next_class)];
	nprintf(("General", "Shiptype = %d (%s)\n", next_class, sip.name));
	bi->closeup_label[0] = '\0';
	brief_setup_closeup(bi, false);
	nprintf(("General", "Modelnum = %d (%s)\n", bi->modelnum, sip.qmf_file));
}

// Escape leaves for the main hall and Ctrl+Enter commits, until the loadout frame's keys take
// over the briefing.
void brief_check_keys(int k)
{
	// Without real stages there is no icon to look at, so the tuning keys are ignored.
	if (Briefing != nullptr && Briefing->num_stages > 0) {
		brief_closeup_tuning_keys(k);
	}
}

} // namespace

void brief_closeup_button_show(bool show)
{
	if (show) {
		Closeup_close_button.enable();
		Closeup_close_button.unhide();
	} else {
		Closeup_close_button.disable();
		Closeup_close_button.hide();
	}
}

bool brief_closeup_background_loaded()
{
	return Closeup_bitmap >= 0;
}

bool brief_point_on_stage_buttons(int x, int y)
{
	const int res = res_index();
	for (int i = BRIEF_BUTTON_LAST_STAGE; i <= BRIEF_BUTTON_FIRST_STAGE; ++i) {
		int bx = 0, by = 0, bw = 0, bh = 0;
		Brief_buttons[res][i].button.get_dimensions(&bx, &by, &bw, &bh);
		// Before the window is created the buttons have no dimensions to ask for, so the table
		// position and the standard 60 by 30 size are used. Edges count as inside: a button at x =
		// 4 covers 4 to 64.
		if (!Brief_window_created) {
			bx = Brief_buttons[res][i].x;
			by = Brief_buttons[res][i].y;
			bw = 60;
			bh = 30;
		}
		if (x >= bx && x <= bx + bw && y >= by && y <= by + bh) {
			return true;
		}
	}
	return false;
}

bool brief_only_allow_briefing()
{
	return training_mission() || The_mission.flags[Mission::Mission_Flags::Scramble] ||
	       The_mission.flags[Mission::Mission_Flags::Red_alert];
}

// Sets up the screen, or with api_access just the stages, map and counters. The order is binding:
// choose the team's briefing, compact it, count the stages, then build the window and buttons that
// depend on that count.
void brief_init(bool api_access)
{
	const int res = res_index();
	// Leaves Brief_inited at 0, so nothing has been set up that brief_close would have to release.
	if (!api_access && red_alert_mission()) {
		mprintf(("Red-alert mission reached the briefing; moving on to the red-alert screen\n"));
		gameseq_post_event(GS_EVENT_RED_ALERT);
		return;
	}
	int team = 0;
	if ((Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) && Net_player != nullptr) {
		// The clamp keeps the index within the two team briefings even when the player's team is
		// out of range; -1, for instance, becomes 0.
		team = std::clamp(Net_player->p_info.team, 0, 1);
	}
	Briefing = &Briefings[team];
	Brief_last_auto_advance = 0;
	brief_compact_stages();

	if (!api_access) {
		common_set_interface_palette("BriefingPalette");
		set_active_ui(&Brief_ui_window);
		Current_screen = LOADOUT_SCREEN_BRIEFING;
		brief_restart_text_wipe();
		common_flash_button_init();
		common_music_init(0);
		Briefing_overlay_id = help_overlay_get_index("briefing");
		if (Briefing_overlay_id >= 0) {
			help_overlay_set_state(Briefing_overlay_id, res, 0);
		}
		// Coming back from another loadout screen ends here: the palette, active window, text wipe
		// and music have been renewed above, while the stage, window and bitmaps remain as they
		// were.
		if (Brief_inited) {
			nprintf(("Interface", "brief_init() returning without doing anything\n"));
			return;
		}
	}

	const bool training = training_mission();
	const bool toggle = The_mission.flags[Mission::Mission_Flags::Toggle_showing_goals];
	// The objectives stage is added when both flags agree. A normal mission shows it unless the
	// toggle is set, and a training mission shows it only if the toggle is set: 3 stages give 4
	// for a normal mission without the toggle, and 3 for a training mission without it.
	Num_brief_stages = Briefing->num_stages + (training == toggle ? 1 : 0);
	Current_brief_stage = 0;
	Last_brief_stage = 0;
	brief_transition_reset();

	if (api_access) {
		common_select_init(true);
	} else {
		// Without the static the cuts finish at once; its absence is no fault of the mission.
		hud_anim_init(&Fade_anim, Brief_static_coords[res][0], Brief_static_coords[res][1], Brief_static_name[res]);
		int fps = 0;
		Fade_anim.first_frame = bm_load_animation(Fade_anim.filename, &Fade_anim.num_frames, &fps);
		// Total time is frames over rate, so 10 frames at 20 per second last 0.5 seconds. An
		// animation with no usable rate is released and treated as missing, which avoids the
		// division by zero.
		if (Fade_anim.first_frame >= 0 && fps > 0) {
			Fade_anim.total_time = static_cast<float>(Fade_anim.num_frames) / static_cast<float>(fps);
		} else if (Fade_anim.first_frame >= 0) {
			bm_release(Fade_anim.first_frame);
			Fade_anim.first_frame = -1;
		}
		nprintf(("Interface", "Entering brief_init()\n"));
		common_select_init(false);
		Brief_ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
		// Without its mask the screen still runs on its keys; the missing art is only logged.
		const char* mask_name = (Game_mode & GM_MULTIPLAYER) ? Brief_multi_mask_filename[res] : Brief_mask_filename[res];
		const int mask = bm_load(mask_name);
		if (mask >= 0) {
			Brief_ui_window.set_mask_bmap(mask, mask_name);
		} else {
			nprintf(("Warning", "Briefing mask %s is missing\n", mask_name));
		}
		Brief_window_created = true;
		brief_buttons_init();
		brief_init_screen(0);
		// The mission's own background is taken only if it is a bare file name; anything else
		// falls back to the stock art for single or multiplayer.
		const char* bg = Briefing->background[res][0] != '\0' && brief_bare_file_name(Briefing->background[res])
		                     ? Briefing->background[res]
		                     : ((Game_mode & GM_MULTIPLAYER) ? Brief_multi_filename[res] : Brief_filename[res]);
		Brief_background_bitmap = bm_load(bg);
		// Compares pointers, not text: it is false only when the single-player art was the one
		// just tried, so that file is not loaded a second time after failing.
		if (Brief_background_bitmap < 0 && bg != Brief_filename[res]) {
			Brief_background_bitmap = bm_load(Brief_filename[res]);
		}
		if (Num_brief_stages > 0) {
			Brief_text_bitmap = bm_load(Brief_infobox_filename[res]);
			Brief_grid_bitmap = bm_load(Brief_win_filename[res]);
			// brief_close keeps this bitmap, so a later briefing finds it loaded and must not load
			// it again.
			if (Closeup_bitmap < 0) {
				Closeup_bitmap = bm_load(Closeup_background_filename[res]);
			}
		}
	}

	brief_init_map();

	if (!api_access) {
		brief_voice_init();
		brief_voice_load_all();
		const int* g = Brief_goals_coords[res];
		Brief_goals_shown = ML_objectives_init(g[0], g[1], g[2], g[3]) >= 0;
	}
	// Places the camera on the first stage in zero time. brief_stage_change cannot do this, as the
	// current and last stage are both 0 at this point.
	if (Briefing->num_stages > 0) {
		brief_set_new_stage(&Briefing->stages[0].camera_pos, &Briefing->stages[0].camera_orient, 0, 0);
		brief_reset_icons(0);
	}
	if (!api_access) {
		common_fire_stage_script_hook(Last_brief_stage, Current_brief_stage);
		Brief_playing_fade_sound = 0;
	}
	Brief_mouse_up_flag = false;
	brief_turn_off_closeup_icon(true);
	Brief_inited = 1;
}

// One frame: read input, apply a change of stage, draw, move the camera, then flip. Input comes
// before the stage change so that a press takes effect in the frame it was made.
void brief_do_frame(float frametime, bool api_access)
{
	if (!api_access) {
		if (red_alert_mission()) {
			return;
		}
		if (!Brief_inited) {
			brief_init(false);
		}
		// Nobody is there to read a headless run's briefing.
		if ((Game_mode & GM_NORMAL) &&
		    (The_mission.flags[Mission::Mission_Flags::No_briefing] || Cmdline_benchmark_mode ||
		     Cmdline_noninteractive)) {
			commit_pressed(false);
			return;
		}
		// The loadout frame processes the window, the music and the mouse press for every screen.
		const int k = common_select_do(frametime) & ~KEY_DEBUGGED;
		// Has to happen before the keys and buttons are handled: the click that closes the
		// close-up would otherwise reach the icon check below and could open another icon in the
		// same frame.
		if (brief_get_closeup_icon() != nullptr) {
			Brief_mouse_up_flag = 0;
		}
		if (Briefing_overlay_id >= 0 && help_overlay_active(Briefing_overlay_id)) {
			common_flash_button_init();
			brief_turn_off_closeup_icon(false);
		}
		common_check_keys(k);
		brief_check_keys(k);
		brief_check_buttons();
		// Never advances past the last stage, nor while the help overlay covers the text.
		if (Current_brief_stage < Num_brief_stages - 1 &&
		    !(Briefing_overlay_id >= 0 && help_overlay_active(Briefing_overlay_id)) &&
		    brief_time_to_advance(Current_brief_stage)) {
			brief_do_next_pressed(0);
			common_flash_button_init();
			// Stamped after the call, because brief_do_next_pressed tests this time itself and
			// would refuse the advance if it had just been set.
			Brief_last_auto_advance = timer_get_milliseconds();
		}
	}

	// The one place where a change of stage is noticed, whether it came from a button, the
	// automatic advance or the end of a fade-up in the previous frame.
	if (Current_brief_stage != Last_brief_stage) {
		brief_stage_change(api_access);
	}
	if (!api_access && Brief_mouse_up_flag && brief_get_closeup_icon() == nullptr) {
		brief_check_for_anim(false, -1, -1);
	}
	if (!api_access) {
		gr_reset_clip();
		gr_clear();
		if (Brief_background_bitmap >= 0) {
			gr_set_bitmap(Brief_background_bitmap);
			gr_bitmap(0, 0, GR_RESIZE_MENU);
		}
	}
	brief_render(frametime, api_access);
	brief_camera_move(frametime, Current_brief_stage);
	if (!api_access) {
		const int res = res_index();
		// The close-up is built in layers: its background first, then the window with the close
		// button, then the ship on top.
		if (brief_get_closeup_icon() != nullptr && Closeup_bitmap >= 0) {
			gr_set_bitmap(Closeup_bitmap);
			gr_bitmap(Closeup_coords[res][0], Closeup_coords[res][1], GR_RESIZE_MENU);
		}
		Brief_ui_window.draw();
		if (Player != nullptr && !Player->auto_advance) {
			Brief_buttons[res][BRIEF_BUTTON_PAUSE].button.draw_forced(2);
		}
		if (brief_get_closeup_icon() != nullptr) {
			brief_render_closeup(brief_get_closeup_icon()->ship_class, frametime);
		}
		if (Briefing_overlay_id >= 0) {
			help_overlay_maybe_blit(Briefing_overlay_id, res);
		}
		gr_flip();
		// Handled after the frame is complete. The flag is cleared here, so each request is passed
		// on once.
		if (Commit_pressed) {
			commit_pressed(false);
			Commit_pressed = 0;
		}
	}
}

// Undoes brief_init and must get the same api_access value, since a scripted close releases no
// art, voices or window. A second call finds Brief_inited at 0 and does nothing.
void brief_close(bool api_access)
{
	if (!Brief_inited) {
		nprintf(("Warning", "brief_close() returning without doing anything\n"));
		return;
	}
	if (!api_access) {
		nprintf(("Interface", "Entering brief_close()\n"));
		if (Brief_goals_shown) {
			ML_objectives_close();
			Brief_goals_shown = false;
		}
		vtspeech_stop();
		brief_voice_unload_all();
		if (Fade_anim.first_frame >= 0) {
			bm_release(Fade_anim.first_frame);
			Fade_anim.first_frame = -1;
		}
		if (Brief_window_created) {
			Brief_ui_window.destroy();
			Brief_window_created = false;
		}
		// Each handle returns to -1 after its release, which is what the drawing code tests before
		// using it.
		for (int* bitmap : {&Brief_background_bitmap, &Brief_text_bitmap, &Brief_grid_bitmap}) {
			if (*bitmap >= 0) {
				bm_release(*bitmap);
				*bitmap = -1;
			}
		}
		brief_common_close();
	}
	Briefing_paused = 0;
	Brief_inited = 0;
}

void brief_do_next_pressed(int play_sound)
{
	// Guards against a press meant for the old stage landing just after an automatic advance.
	// After an advance at 10000 ms, a press at 10300 is dropped and one at 10500 counts; manual
	// presses do not start the delay.
	if (timer_get_milliseconds() - Brief_last_auto_advance < 500) {
		return;
	}
	++Current_brief_stage;
	if (Current_brief_stage < Num_brief_stages) {
		if (play_sound) {
			gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
		}
	} else {
		// Steps back to the last stage; with no stages at all the lower bound keeps the index at 0
		// rather than -1.
		Current_brief_stage = std::max(Num_brief_stages - 1, 0);
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		brief_transition_reset();
	}
	Assertion(Current_brief_stage >= 0, "Current_brief_stage >= 0");
}

void brief_do_prev_pressed()
{
	--Current_brief_stage;
	if (Current_brief_stage < 0) {
		Current_brief_stage = 0;
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		brief_transition_reset();
	} else {
		gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
	}
}

void brief_do_start_pressed()
{
	if (Current_brief_stage != 0) {
		gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
		Current_brief_stage = 0;
		// Clears any pending cut so that brief_stage_change judges this jump afresh: from stage 3
		// it starts a cut of its own, from stage 1 it follows the normal neighbour rules.
		brief_transition_reset();
	} else {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void brief_do_end_pressed()
{
	// Also covers an empty briefing, where 0 >= -1 holds and the index is left at 0.
	if (Current_brief_stage >= Num_brief_stages - 1) {
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
	} else {
		gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
		Current_brief_stage = Num_brief_stages - 1;
		brief_transition_reset();
	}
}

void brief_stop_voices()
{
	brief_voice_stop(Current_brief_stage);
}

void brief_pause()
{
	// The flag makes repeated calls harmless: pauses do not nest, and a single brief_unpause
	// undoes any number of them.
	if (Briefing_paused) {
		return;
	}
	Briefing_paused = 1;
	if (Briefing_music_handle >= 0) {
		audiostream_pause(Briefing_music_handle);
	}
	brief_voice_pause(Current_brief_stage);
}

void brief_unpause()
{
	if (!Briefing_paused) {
		return;
	}
	Briefing_paused = 0;
	if (Briefing_music_handle >= 0) {
		audiostream_unpause(Briefing_music_handle);
	}
	brief_voice_unpause(Current_brief_stage);
}

void briefing_load_music(const char* fname)
{
	// An open stream is kept, even if another name is given; briefing_stop_music has to run before
	// different music can be loaded.
	if (Cmdline_vantor_no_music || Briefing_music_handle >= 0 || fname == nullptr) {
		return;
	}
	Briefing_music_handle = audiostream_open(fname, STREAM_TYPE_MENU_MUSIC);
}

void briefing_start_music()
{
	if (Briefing_music_handle < 0) {
		nprintf(("Warning", "No music file exists to play music at this briefing!\n"));
		return;
	}
	// Can be called on every entry, as music that is already playing carries on without a restart.
	if (!audiostream_is_playing(Briefing_music_handle)) {
		audiostream_play(Briefing_music_handle, Master_event_music_volume, 1);
	}
}

void briefing_stop_music(bool fade)
{
	if (Briefing_music_handle >= 0) {
		audiostream_close_file(Briefing_music_handle, fade);
		// Forgetting the handle lets briefing_load_music open a new stream and keeps the pause
		// calls away from the closed one.
		Briefing_music_handle = -1;
	}
}
