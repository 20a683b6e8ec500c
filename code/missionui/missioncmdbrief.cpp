// The command briefing: story stages with a picture, text and voice before the briefing, advancing
// by themselves once the voice or reading time of a stage is over.

#include "missionui/missioncmdbrief.h"

#include <algorithm>
#include <cstring>

#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionbriefcommon.h"
#include "mission/missionmessage.h"
#include "missionui/missionbrief.h"
#include "missionui/missionscreencommon.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "graphics/software/font.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

// Runs the command briefing as a small state machine around Cur_stage, which is -1 when no stage
// is shown. cmd_brief_init loads the background, buttons and voice files and enters stage 0;
// cmd_brief_do_frame then handles input, voice, automatic advance and drawing, in that order, and
// cmd_brief_close releases what was loaded. Each stage change goes through cmd_brief_new_stage,
// which stops the voice and shuts the Voice_good_to_go gate. Drawing the text opens the gate
// again, and only then does the voice or the reading clock start.
int Cur_stage = -1;

namespace {

constexpr int NUM_CMD_BRIEF_BUTTONS = 10;
// These values index Cmd_brief_buttons, so both orders must match. The scroll buttons stay last
// because a background without them uses just the entries up to CMD_BRIEF_BUTTON_ACCEPT.
enum {
	CMD_BRIEF_BUTTON_FIRST_STAGE,
	CMD_BRIEF_BUTTON_PREV_STAGE,
	CMD_BRIEF_BUTTON_PAUSE,
	CMD_BRIEF_BUTTON_NEXT_STAGE,
	CMD_BRIEF_BUTTON_LAST_STAGE,
	CMD_BRIEF_BUTTON_HELP,
	CMD_BRIEF_BUTTON_OPTIONS,
	CMD_BRIEF_BUTTON_ACCEPT,
	CMD_BRIEF_BUTTON_SCROLL_UP,
	CMD_BRIEF_BUTTON_SCROLL_DOWN,
};

struct cmd_brief_button {
	const char* filename;
	int x, y, hotspot, hotkey;
	UI_BUTTON button;
};

// The first row is for GR_640, the second for larger screens. A hotkey of -1 means that the button
// has no key.
cmd_brief_button Cmd_brief_buttons[2][NUM_CMD_BRIEF_BUTTONS] = {
    {{"CBB_00", 504, 221, 0, KEY_SHIFTED | KEY_LEFT, {}},
     {"CBB_01", 527, 221, 1, KEY_LEFT, {}},
     {"CBB_02", 555, 221, 2, -1, {}},
     {"CBB_03", 583, 221, 3, KEY_RIGHT, {}},
     {"CBB_04", 607, 221, 4, KEY_SHIFTED | KEY_RIGHT, {}},
     {"CBB_05", 539, 431, 5, KEY_F1, {}},
     {"CBB_06", 538, 455, 6, KEY_F2, {}},
     {"CBB_07", 575, 432, 7, KEY_CTRLED | KEY_ENTER, {}},
     {"CBB_08", 615, 144, 8, KEY_UP, {}},
     {"CBB_09", 615, 186, 9, KEY_DOWN, {}}},
    {{"2_CBB_00", 806, 354, 0, KEY_SHIFTED | KEY_LEFT, {}},
     {"2_CBB_01", 844, 354, 1, KEY_LEFT, {}},
     {"2_CBB_02", 888, 354, 2, -1, {}},
     {"2_CBB_03", 933, 354, 3, KEY_RIGHT, {}},
     {"2_CBB_04", 971, 354, 4, KEY_SHIFTED | KEY_RIGHT, {}},
     {"2_CBB_05", 863, 690, 5, KEY_F1, {}},
     {"2_CBB_06", 861, 728, 6, KEY_F2, {}},
     {"2_CBB_07", 920, 692, 7, KEY_CTRLED | KEY_ENTER, {}},
     {"2_CBB_08", 985, 232, 8, KEY_UP, {}},
     {"2_CBB_09", 985, 299, 9, KEY_DOWN, {}}},
};

// The first index is Uses_scroll_buttons, the second the resolution; the mask table below is laid
// out the same way, so picture and mask are picked as a pair.
const char* const Cmd_brief_fname[2][2] = {{"CommandBrief", "2_CommandBrief"}, {"CommandBriefb", "2_CommandBriefb"}};
const char* const Cmd_brief_mask[2][2] = {{"CommandBrief-m", "2_CommandBrief-m"},
                                          {"CommandBrief-mb", "2_CommandBrief-mb"}};
// x, y, width and height by scroll buttons, then by resolution. With scroll buttons the text is
// narrower, by 19 pixels in the small layout and 30 in the large one.
const int Cmd_text_wnd_coords[2][2][4] = {{{17, 109, 606, 108}, {28, 174, 969, 174}},
                                          {{17, 109, 587, 108}, {28, 174, 939, 174}}};
const int Cmd_stage_y[2] = {90, 145};
const int Cmd_image_center_coords[2][2] = {{246, 358}, {394, 573}};

int Cmd_brief_inited = 0;
int Uses_scroll_buttons = 0;
// Points at the file name inside the current stage rather than at a copy. The placeholder is meant
// to match no stage's file, so the first stage loads its picture.
const char* Cur_anim_filename = "~~~~";
generic_anim Cur_Anim;
int Cmd_brief_background_bitmap = -1;
int Top_cmd_brief_text_line = 0;
int Max_cmdbrief_Lines = 0;
// The stream last started for this stage. It stays set after the voice has ended, which keeps
// cmd_brief_voice_play from starting it again.
int Cmd_brief_last_voice = -1;
// The stage whose text was handed to speech synthesis, or -1 if none was; it is not the stage last
// shown.
int Cmd_brief_last_stage = -1;
int Cmd_voice_started_time = 0;
// In milliseconds, with 0 for not known yet. For a stage without voice it is set ahead of time and
// can lie in the future.
int Cmd_voice_ended_time = 0;
int Cmd_brief_paused = 0;
int Cmd_brief_overlay_id = -1;
UI_WINDOW Ui_window;

int res_index()
{
	return gr_screen.res == GR_640 ? 0 : 1;
}

const int* text_window()
{
	return Cmd_text_wnd_coords[Uses_scroll_buttons ? 1 : 0][res_index()];
}

// Stops the voice and speech, not the picture. Clearing both markers lets the same stage speak
// again from the start when the gate reopens.
void cmd_brief_stop_anim()
{
	Voice_good_to_go = 0;
	if (Cmd_brief_last_voice >= 0) {
		audiostream_stop(Cmd_brief_last_voice, true, false);
		Cmd_brief_last_voice = -1;
	}
	if (Cmd_brief_last_stage >= 0) {
		vtspeech_stop();
		Cmd_brief_last_stage = -1;
	}
}

void cmd_brief_new_stage(int stage)
{
	// A stage out of range ends up as no stage at all, with the voice silent, instead of reading
	// past the stage array.
	if (stage < 0 || Cur_cmd_brief == nullptr || stage >= std::min(Cur_cmd_brief->num_stages, CMD_BRIEF_STAGES_MAX)) {
		cmd_brief_stop_anim();
		Cur_stage = -1;
		return;
	}
	font::set_font(0);
	// Fired before Cur_stage changes so that the hook gets both the stage being left and the one
	// being entered.
	common_fire_stage_script_hook(Cur_stage, stage);
	Cur_stage = stage;
	cmd_brief_stage& cs = Cur_cmd_brief->stage[stage];
	brief_color_text_init(cs.text.c_str(), text_window()[2], default_command_briefing_color, 0, 70);

	// Stages that follow each other with the same picture share it, so the animation runs on
	// instead of being reloaded.
	if (stricmp(cs.ani_filename, Cur_anim_filename) != 0) {
		if (Cur_Anim.num_frames > 0) {
			generic_anim_unload(&Cur_Anim);
		}
		Cur_anim_filename = cs.ani_filename;
		generic_anim_init(&Cur_Anim);
		if (brief_bare_file_name(cs.ani_filename)) {
			const BM_TYPE type =
			    Cmd_brief_background_bitmap >= 0 ? bm_get_type(Cmd_brief_background_bitmap) : BM_TYPE_NONE;
			if (generic_anim_init_and_stream(&Cur_Anim, cs.ani_filename, type, true) < 0) {
				// A name that cannot be opened as an animation is tried as a still image. One
				// frame then means a still, and zero means that there is nothing to draw.
				Cur_Anim.first_frame = bm_load(cs.ani_filename);
				Cur_Anim.num_frames = Cur_Anim.first_frame >= 0 ? 1 : 0;
			}
		} else {
			Warning(LOCATION, "Command briefing animation '%s' is not a plain file name; the stage has no picture.",
			        cs.ani_filename);
		}
	}
	cmd_brief_stop_anim();
	Top_cmd_brief_text_line = 0;
}

bool anim_finished()
{
	// A still or missing picture counts as finished, so it cannot hold up the automatic advance.
	return Cur_Anim.num_frames < 2 || Cur_Anim.done_playing;
}

void cmd_brief_exit()
{
	gameseq_post_event(red_alert_mission() ? GS_EVENT_RED_ALERT : GS_EVENT_START_BRIEFING);
}

void cmd_brief_button_pressed(int n)
{
	const int last = Cur_cmd_brief->num_stages - 1;
	switch (n) {
	case CMD_BRIEF_BUTTON_FIRST_STAGE:
	case CMD_BRIEF_BUTTON_PREV_STAGE:
		// Previous from stage 3 goes to 2, and First goes to 0. On stage 0 both just play the
		// failure sound.
		if (Cur_stage <= 0 || n == CMD_BRIEF_BUTTON_FIRST_STAGE) {
			if (Cur_stage == 0) {
				gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
			} else {
				cmd_brief_new_stage(0);
				gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
			}
		} else {
			cmd_brief_new_stage(Cur_stage - 1);
			gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
		}
		break;
	case CMD_BRIEF_BUTTON_PAUSE:
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		if (Player != nullptr) {
			// Toggles automatic advance. The old value decides the speech call, so switching the
			// advance off pauses synthesized speech and switching it on resumes it; the order of
			// these two lines matters.
			vtspeech_pause(Player->auto_advance != 0);
			Player->auto_advance ^= 1;
		}
		break;
	case CMD_BRIEF_BUTTON_NEXT_STAGE:
		if (Cur_stage < last) {
			cmd_brief_new_stage(Cur_stage + 1);
			gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case CMD_BRIEF_BUTTON_LAST_STAGE:
		if (Cur_stage < last) {
			cmd_brief_new_stage(last);
			gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case CMD_BRIEF_BUTTON_HELP:
		launch_context_help();
		gamesnd_play_iface(InterfaceSounds::HELP_PRESSED);
		break;
	case CMD_BRIEF_BUTTON_OPTIONS:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case CMD_BRIEF_BUTTON_ACCEPT:
		cmd_brief_exit();
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
		break;
	case CMD_BRIEF_BUTTON_SCROLL_UP:
		if (Top_cmd_brief_text_line <= 0) {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			--Top_cmd_brief_text_line;
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		}
		break;
	case CMD_BRIEF_BUTTON_SCROLL_DOWN:
		// Stops once the last line is in view. With 12 lines and room for 10, the top line can go
		// from 0 to 2; there 12 - 2 - 1 = 9 is below 10 and the press is refused.
		if (Num_brief_text_lines[0] - Top_cmd_brief_text_line - 1 < Max_cmdbrief_Lines) {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			++Top_cmd_brief_text_line;
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		}
		break;
	default: break;
	}
}

} // namespace

// Set once brief_render_text reports true, cleared on each stage change. While it is 0 no voice
// starts and no stage counts as done.
int Voice_good_to_go = 0;

void cmd_brief_voice_play(int stage)
{
	// Zeroing the start time while the gate is shut makes the clock start on the first call after
	// it opens.
	if (!Voice_good_to_go) {
		Cmd_voice_started_time = 0;
		return;
	}
	// The clock is started even with voices turned off, because the reading time is measured from
	// it.
	if (Cmd_voice_started_time == 0) {
		Cmd_voice_started_time = timer_get_milliseconds();
		Cmd_voice_ended_time = 0;
	}
	if (!Briefing_voice_enabled) {
		return;
	}
	const int voice = Cur_stage >= 0 && Cur_stage < Cur_cmd_brief->num_stages ? Cur_cmd_brief->stage[Cur_stage].wave : -1;
	if (voice < 0) {
		if (Cmd_brief_last_stage != stage) {
			if (Cmd_brief_last_stage >= 0) {
				vtspeech_stop();
			}
			// If speech cannot be started the marker stays as it was, and with -1 there
			// cmd_brief_check_stage_done falls back on the reading time.
			if (vtspeech_play(SPEECH_BRIEFINGS, Cur_cmd_brief->stage[stage].text.c_str())) {
				Cmd_brief_last_stage = stage;
			}
		}
	} else if (Cmd_brief_last_voice != voice) {
		if (Cmd_brief_last_voice >= 0) {
			audiostream_stop(Cmd_brief_last_voice, true, false);
		}
		Cmd_brief_last_voice = voice;
		audiostream_play(voice, Master_voice_volume, 0);
	}
}

// Works in two steps over several frames: first it finds the time at which the stage ended, then
// it reports true once a full second has passed since.
bool cmd_brief_check_stage_done()
{
	if (!Voice_good_to_go || Cmd_brief_paused) {
		return false;
	}
	const int now = timer_get_milliseconds();
	if (Cmd_voice_ended_time != 0 && now - Cmd_voice_ended_time >= 1000) {
		return true;
	}
	if (Cmd_voice_ended_time == 0) {
		if (Briefing_voice_enabled && Cmd_brief_last_voice >= 0) {
			if (!audiostream_is_playing(Cmd_brief_last_voice)) {
				Cmd_voice_ended_time = now;
			}
		} else if (Briefing_voice_enabled && Cmd_brief_last_stage >= 0) {
			if (!vtspeech_playing()) {
				Cmd_voice_ended_time = now;
			}
		} else {
			// Without a voice the end is estimated at 3.5 seconds a line and at least 5. Four
			// lines give 14000 ms, so the stage is done 15 seconds after its start; a single line
			// gives 5000 ms and is done after 6.
			Cmd_voice_ended_time = Cmd_voice_started_time + std::max(5000, 3500 * Num_brief_text_lines[0]);
		}
	}
	return false;
}

bool mission_has_cmd_brief()
{
	return Cur_cmd_brief != nullptr && Cur_cmd_brief->num_stages > 0;
}

void cmd_brief_init(int team)
{
	// Cleared first so that a briefing without stages leaves it at 0. The next cmd_brief_do_frame
	// then goes straight on to the following screen, and cmd_brief_close has nothing to release.
	Cmd_brief_inited = 0;
	Cur_cmd_brief = &Cmd_briefs[std::clamp(team, 0, 1)];
	if (Cur_cmd_brief->num_stages <= 0) {
		return;
	}
	// Variables and tokens are replaced in the stage text itself, before the first stage lays out
	// its lines from it.
	for (int i = 0; i < Cur_cmd_brief->num_stages; ++i) {
		sexp_replace_variable_names_with_values(Cur_cmd_brief->stage[i].text);
		message_translate_tokens(Cur_cmd_brief->stage[i].text);
	}
	gr_reset_clip();
	gr_clear();
	gr_flip();

	const int res = res_index();
	Cmd_brief_background_bitmap = -1;
	const char* own = Cur_cmd_brief->background[res];
	// The mission's own background is tried first, then the standard one with scroll buttons, then
	// the one without. Only that last choice turns the scroll buttons off, so a mission's own
	// picture is used with the scroll button layout.
	if (own[0] != '\0' && brief_bare_file_name(own)) {
		Cmd_brief_background_bitmap = bm_load(own);
	}
	if (Cmd_brief_background_bitmap < 0) {
		Cmd_brief_background_bitmap = bm_load(Cmd_brief_fname[1][res]);
	}
	Uses_scroll_buttons = 1;
	if (Cmd_brief_background_bitmap < 0) {
		Cmd_brief_background_bitmap = bm_load(Cmd_brief_fname[0][res]);
		Uses_scroll_buttons = 0;
	}
	mprintf(("Command Briefing UI: %s scroll buttons\n", Uses_scroll_buttons ? "Using" : "Not using"));

	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Cmd_brief_mask[Uses_scroll_buttons][res]);
	const int count = Uses_scroll_buttons ? NUM_CMD_BRIEF_BUTTONS : CMD_BRIEF_BUTTON_ACCEPT + 1;
	for (int i = 0; i < count; ++i) {
		cmd_brief_button& b = Cmd_brief_buttons[res][i];
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
		if (b.hotkey >= 0) {
			b.button.set_hotkey(b.hotkey);
		}
	}
	const UI_XSTR labels[2][3] = {
	    {{"Help", 928, 500, 440, 0, -1, &Cmd_brief_buttons[0][CMD_BRIEF_BUTTON_HELP].button},
	     {"Options", 1036, 479, 464, 0, -1, &Cmd_brief_buttons[0][CMD_BRIEF_BUTTON_OPTIONS].button},
	     {"Continue", 1069, 564, 413, 1, -1, &Cmd_brief_buttons[0][CMD_BRIEF_BUTTON_ACCEPT].button}},
	    {{"Help", 928, 820, 704, 0, -1, &Cmd_brief_buttons[1][CMD_BRIEF_BUTTON_HELP].button},
	     {"Options", 1036, 797, 743, 0, -1, &Cmd_brief_buttons[1][CMD_BRIEF_BUTTON_OPTIONS].button},
	     {"Continue", 1069, 936, 661, 1, -1, &Cmd_brief_buttons[1][CMD_BRIEF_BUTTON_ACCEPT].button}},
	};
	for (const auto& label : labels[res]) {
		Ui_window.add_XSTR(&label);
	}
	Cmd_brief_overlay_id = help_overlay_get_index("command");
	if (Cmd_brief_overlay_id >= 0) {
		help_overlay_set_state(Cmd_brief_overlay_id, res, 0);
	}

	// All voice files are opened up front, so changing stages only starts and stops streams. A
	// stage whose file is absent, named "none" or fails to open keeps -1 and gets synthesized
	// speech or the reading time instead.
	for (int i = 0; i < Cur_cmd_brief->num_stages; ++i) {
		cmd_brief_stage& cs = Cur_cmd_brief->stage[i];
		if (cs.ani_filename[0] == '\0' || !stricmp(cs.ani_filename, "<default>") ||
		    !stricmp(cs.ani_filename, "none.ani")) {
			strcpy_s(cs.ani_filename, "CB_default");
		}
		cs.wave = -1;
		if (cs.wave_filename[0] != '\0' && stricmp(cs.wave_filename, "none") != 0) {
			if (brief_bare_file_name(cs.wave_filename)) {
				cs.wave = audiostream_open(cs.wave_filename, STREAM_TYPE_VOICE);
			}
			if (cs.wave < 0) {
				nprintf(("General", "Failed to load \"%s\"\n", cs.wave_filename));
			}
		}
	}
	// Both markers are reset before stage 0 is entered, since entering it would otherwise stop a
	// stream by a handle from an earlier run.
	Cmd_brief_last_voice = -1;
	Cmd_brief_last_stage = -1;
	cmd_brief_new_stage(0);
	Cmd_brief_paused = 0;
	Cmd_brief_inited = 1;
}

void cmd_brief_do_frame(float frametime)
{
	// Nobody is there to read a headless run's command briefing either.
	if (!Cmd_brief_inited || Cmdline_benchmark_mode || Cmdline_noninteractive) {
		cmd_brief_exit();
		return;
	}
	const int res = res_index();
	const bool overlay = Cmd_brief_overlay_id >= 0 && help_overlay_active(Cmd_brief_overlay_id);
	Ui_window.set_ignore_gadgets(overlay ? 1 : 0);
	int k = Ui_window.process(-1, 1) & ~KEY_DEBUGGED;
	// The key that closes the help overlay is used up here, so Escape over the overlay closes it
	// without leaving the screen.
	if (overlay && k > 0) {
		help_overlay_set_state(Cmd_brief_overlay_id, res, 0);
		Ui_window.set_ignore_gadgets(0);
		k = 0;
	}
	if (k == KEY_ESC) {
		if (Game_mode & GM_MULTIPLAYER) {
			gamesnd_play_iface(InterfaceSounds::USER_SELECT);
			multi_quit_game(true);
		} else {
			briefing_stop_music(true);
			gameseq_post_event(GS_EVENT_MAIN_MENU);
		}
	}
	const int count = Uses_scroll_buttons ? NUM_CMD_BRIEF_BUTTONS : CMD_BRIEF_BUTTON_ACCEPT + 1;
	for (int i = 0; i < count; ++i) {
		if (Cmd_brief_buttons[res][i].button.pressed()) {
			cmd_brief_button_pressed(i);
		}
	}
	cmd_brief_voice_play(Cur_stage);
	// The voice call comes first so that this check sees the current stage's stream. Advancing
	// also waits for the picture to play through, and the last stage never moves on by itself: the
	// player has to accept it.
	if (cmd_brief_check_stage_done() && Player != nullptr && Player->auto_advance &&
	    Cur_stage < Cur_cmd_brief->num_stages - 1 && anim_finished()) {
		cmd_brief_new_stage(Cur_stage + 1);
	}

	gr_clear();
	if (Cmd_brief_background_bitmap >= 0) {
		gr_set_bitmap(Cmd_brief_background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	if (Cur_Anim.num_frames > 0) {
		int w = 0, h = 0;
		bm_get_info(Cur_Anim.first_frame, &w, &h);
		const int x = Cmd_image_center_coords[res][0] - w / 2;
		const int y = Cmd_image_center_coords[res][1] - h / 2;
		if (Cur_Anim.num_frames > 1) {
			// A frame time of 0 while paused holds the animation on its current frame but still
			// draws it.
			generic_anim_render(&Cur_Anim, Cmd_brief_paused ? 0.0f : frametime, x, y, true);
		} else {
			gr_set_bitmap(Cur_Anim.first_frame);
			gr_bitmap(x, y, GR_RESIZE_MENU);
		}
	}
	Ui_window.draw();
	// The pause button is drawn in its forced state for as long as automatic advance is off.
	if (Player != nullptr && !Player->auto_advance) {
		Cmd_brief_buttons[res][CMD_BRIEF_BUTTON_PAUSE].button.draw_forced(2);
	}

	font::set_font(0);
	gr_set_color_fast(&Color_text_heading);
	char buf[64];
	snprintf(buf, sizeof(buf), XSTR("Stage %d of %d", 464), Cur_stage + 1, Cur_cmd_brief->num_stages);
	int w = 0;
	gr_get_string_size(&w, nullptr, buf);
	const int* tw = text_window();
	gr_string(tw[0] + tw[2] - w, Cmd_stage_y[res], buf, GR_RESIZE_MENU);

	// The voice call has already run in this frame, so opening the gate here starts the voice on
	// the next one.
	if (brief_render_text(Top_cmd_brief_text_line, tw[0], tw[1], tw[3], frametime, 0, 1)) {
		Voice_good_to_go = 1;
	}
	// One pixel is added between lines: a window 108 high with a font 9 high holds 10 lines. The
	// scroll down button relies on this number.
	Max_cmdbrief_Lines = tw[3] / (gr_get_font_height() + 1);
	if (Max_cmdbrief_Lines + Top_cmd_brief_text_line < Num_brief_text_lines[0]) {
		const char* more = XSTR("more", 1469);
		int mw = 0, mh = 0;
		gr_get_string_size(&mw, &mh, more);
		const int x = tw[0] + tw[2] / 2 - 10;
		const int y = tw[1] + tw[3] - 2;
		gr_set_color_fast(&Color_black);
		gr_rect(x - 2, y, mw + 3, mh, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_more_indicator);
		gr_string(x, y, more, GR_RESIZE_MENU);
	}
	if (Cmd_brief_overlay_id >= 0) {
		help_overlay_maybe_blit(Cmd_brief_overlay_id, res);
	}
	gr_flip();
}

void cmd_brief_close()
{
	// The flag makes a second close harmless and covers a briefing that had no stages.
	if (Cmd_brief_inited) {
		// The running voice is stopped before the loop below closes its stream.
		cmd_brief_stop_anim();
		if (Cur_Anim.num_frames > 0) {
			generic_anim_unload(&Cur_Anim);
		}
		for (int i = 0; i < Cur_cmd_brief->num_stages; ++i) {
			if (Cur_cmd_brief->stage[i].wave >= 0) {
				audiostream_close_file(Cur_cmd_brief->stage[i].wave, false);
			}
			Cur_cmd_brief->stage[i].wave = -1;
		}
		// The old pointer leads into the stage data, and the picture is unloaded by now; the
		// placeholder makes the next run load it afresh.
		Cur_anim_filename = "~~~~";
		if (Cmd_brief_background_bitmap >= 0) {
			bm_release(Cmd_brief_background_bitmap);
			Cmd_brief_background_bitmap = -1;
		}
		Ui_window.destroy();
		game_flush();
		Cmd_brief_inited = 0;
	}
	vtspeech_stop();
}

void cmd_brief_hold()
{
	cmd_brief_stop_anim();
}

// Enters the same stage again: the text is laid out anew from its first line and the voice starts
// over, while an unchanged picture is kept.
void cmd_brief_unhold()
{
	cmd_brief_new_stage(Cur_stage);
}

// Holds voice, speech and music where they are, unlike cmd_brief_hold, which stops the voice for
// good. The flag also freezes the picture and the automatic advance, and a repeated call does
// nothing.
void cmd_brief_pause()
{
	if (Cmd_brief_paused) {
		return;
	}
	Cmd_brief_paused = 1;
	if (Cmd_brief_last_voice >= 0) {
		audiostream_pause(Cmd_brief_last_voice);
	}
	if (Cmd_brief_last_stage >= 0) {
		vtspeech_pause(true);
	}
	if (Briefing_music_handle >= 0) {
		audiostream_pause(Briefing_music_handle);
	}
}

// Resumes what cmd_brief_pause held, going by the same handles; without a pause before it, it does
// nothing.
void cmd_brief_unpause()
{
	if (!Cmd_brief_paused) {
		return;
	}
	Cmd_brief_paused = 0;
	if (Cmd_brief_last_voice >= 0) {
		audiostream_unpause(Cmd_brief_last_voice);
	}
	if (Cmd_brief_last_stage >= 0) {
		vtspeech_pause(false);
	}
	if (Briefing_music_handle >= 0) {
		audiostream_unpause(Briefing_music_handle);
	}
}
