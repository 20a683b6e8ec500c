// The offer of a campaign's optional mission loop: its description, animation and voice, and
// the choice to take the loop or go on. Closing the screen finishes the campaign mission.

#include "missionui/missionloopbrief.h"

#include "anim/animplay.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "missionui/missionscreencommon.h"
#include "popup/popup.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

namespace {

// Opening the screen loads the art, text, animation and voice for the campaign's current mission,
// and each frame then handles input before drawing. A choice is recorded by rewriting
// Campaign.next_mission, or by leaving it alone, before the state event is posted. Closing
// finishes the campaign mission first and then releases what opening loaded. The Loop_ variables
// carry those resources between the three calls, with -1, zero frames or a false flag meaning
// there is nothing to release.
constexpr int NUM_LOOP_BRIEF_BUTTONS = 2;
constexpr int LOOP_BRIEF_DECLINE = 0;
constexpr int LOOP_BRIEF_ACCEPT = 1;

// Entries stand in the order of LOOP_BRIEF_DECLINE and LOOP_BRIEF_ACCEPT, because loop_brief_do
// passes the array index on as the button number.
ui_button_info Loop_buttons[2][NUM_LOOP_BRIEF_BUTTONS] = {
    {{"LBB_00", 529, 437, -1, -1, 0, {}}, {"LBB_01", 575, 433, -1, -1, 1, {}}},
    {{"2_LBB_00", 846, 699, -1, -1, 0, {}}, {"2_LBB_01", 920, 693, -1, -1, 1, {}}},
};
const UI_XSTR Loop_text[2][NUM_LOOP_BRIEF_BUTTONS] = {
    {{"Decline", 1467, 514, 413, 1, -1, nullptr}, {"Accept", 1035, 573, 413, 1, -1, nullptr}},
    {{"Decline", 1467, 855, 670, 1, -1, nullptr}, {"Accept", 1035, 928, 670, 1, -1, nullptr}},
};
const char* const Loop_brief_fname[2] = {"LoopBrief", "2_LoopBrief"};
const char* const Loop_brief_mask[2] = {"LoopBrief-m", "2_Loopbrief-m"};
// x, y, width and height of the description; the width goes to the text setup and the rest to its
// rendering.
const int Loop_brief_text_coords[2][4] = {{25, 107, 591, 143}, {40, 171, 945, 229}};
// The animation is placed by its middle: one 160 wide at 640 x 480 starts at x = 242 - 80 = 162.
const int Loop_brief_anim_center_coords[2][2] = {{242, 367}, {392, 587}};

UI_WINDOW Loop_brief_window;
bool Loop_brief_window_created = false;
int Loop_brief_bitmap = -1;
generic_anim Loop_anim;
int Loop_sound = -1;

int res_index()
{
	// Every resolution class other than GR_640 uses the second set of art and coordinates.
	return gr_screen.res == GR_640 ? 0 : 1;
}

const cmission* current_cmission()
{
	const int cur = Campaign.current_mission;
	// Without a current mission the result is null, and the screen falls back to the default
	// animation with no description or voice.
	if (cur < 0 || cur >= Campaign.num_missions) {
		return nullptr;
	}
	return &Campaign.missions[static_cast<size_t>(cur)];
}

// Campaign file names go to the file system only as bare names.
const char* bare_or_null(const TQX_string& name)
{
	// Null tells the caller to use its fallback. Otherwise the pointer belongs to the string
	// passed in and lasts only while that string is unchanged.
	if (name.empty()) {
		return nullptr;
	}
	if (!brief_bare_file_name(name.c_str())) {
		Warning(LOCATION, "Mission loop file '%s' is not a plain file name; it is not used.", name.c_str());
		return nullptr;
	}
	return name.c_str();
}

void loop_brief_take_loop()
{
	Campaign.loop_enabled = 1;
	// The ordinary next mission must be saved before it is overwritten. With next_mission 5 and
	// loop_mission 8, loop_reentry becomes 5 and next_mission 8.
	Campaign.loop_reentry = Campaign.next_mission;
	Campaign.next_mission = Campaign.loop_mission;
}

} // namespace

void loop_brief_button_pressed(int n)
{
	switch (n) {
	case LOOP_BRIEF_ACCEPT:
		loop_brief_take_loop();
		gameseq_post_event(GS_EVENT_START_GAME);
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		break;
	case LOOP_BRIEF_DECLINE:
		// Declining leaves next_mission untouched, so the campaign goes on along its ordinary
		// path.
		gameseq_post_event(GS_EVENT_START_GAME);
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		break;
	default:
		break;
	}
}

void loop_brief_init()
{
	const int res = res_index();
	Loop_sound = -1;
	Loop_brief_bitmap = bm_load(Loop_brief_fname[res]);
	Assertion(Loop_brief_bitmap != -1, "Loop_brief_bitmap != -1");

	Loop_brief_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	const int mask = bm_load(Loop_brief_mask[res]);
	if (mask >= 0) {
		Loop_brief_window.set_mask_bmap(mask, Loop_brief_mask[res]);
	}
	Loop_brief_window_created = true;
	for (auto& b : Loop_buttons[res]) {
		b.button.create(&Loop_brief_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (const auto& t : Loop_text[res]) {
		Loop_brief_window.add_XSTR(&t);
	}

	const cmission* cm = current_cmission();
	generic_anim_init(&Loop_anim);
	const char* anim = cm != nullptr ? bare_or_null(cm->mission_branch_brief_anim) : nullptr;
	if (anim == nullptr) {
		anim = "CB_default";
	}
	const BM_TYPE type = Loop_brief_bitmap >= 0 ? bm_get_type(Loop_brief_bitmap) : BM_TYPE_NONE;
	// If streaming fails, the same name is tried as a single still image. If that fails too,
	// num_frames stays 0, so nothing is drawn and close has nothing to unload.
	if (generic_anim_init_and_stream(&Loop_anim, anim, type, true) < 0) {
		Loop_anim.first_frame = bm_load(anim);
		Loop_anim.num_frames = Loop_anim.first_frame >= 0 ? 1 : 0;
	}

	const char* desc = cm != nullptr && !cm->mission_branch_desc.empty() ? cm->mission_branch_desc.c_str() : nullptr;
	if (desc != nullptr) {
		brief_color_text_init(desc, Loop_brief_text_coords[res][2], default_loop_briefing_color, 0, 70, false);
	} else {
		// The text is set up even when empty, since loop_brief_do renders it every frame.
		brief_color_text_init("", Loop_brief_text_coords[res][2], default_loop_briefing_color, 0, 70, false);
	}
	const char* voice = cm != nullptr ? bare_or_null(cm->mission_branch_brief_sound) : nullptr;
	if (voice != nullptr) {
		Loop_sound = audiostream_open(voice, STREAM_TYPE_VOICE);
		if (Loop_sound >= 0) {
			audiostream_play(Loop_sound, Master_voice_volume, 0);
		}
	}
	// Speech synthesis stands in when there is no usable voice file or it would not open, and only
	// if there is a description to read.
	if (Loop_sound < 0 && desc != nullptr) {
		vtspeech_play(1, desc);
	}
	common_music_init(SCORE_BRIEFING);
}

void loop_brief_do(float frametime)
{
	// Nobody is there to take a headless run's loop: the campaign goes on as declined.
	if (Cmdline_benchmark_mode || Cmdline_noninteractive) {
		loop_brief_button_pressed(LOOP_BRIEF_DECLINE);
		return;
	}
	const int res = res_index();
	// The debug bit is masked off so that Escape is recognised with or without it.
	const int k = Loop_brief_window.process() & ~KEY_DEBUGGED;
	if (k == KEY_ESC) {
		// Escape leads to the main hall, but the offer still has to be answered first. The popup
		// returns the button's position: 0 for Decline, 1 for Accept.
		const int choice = popup(POPUP_FLAG_NO_ESCAPE | POPUP_FLAG_BODY_BIG | POPUP_FLAG_NEGATIVE_ICON |
		                             POPUP_FLAG_POSITIVE_ICON,
		                         2, XSTR("Decline", 1467), XSTR("Accept", 1035), "%s",
		                         XSTR("You must either Accept or Decline before returning to the Main Hall", 1618));
		if (choice == 1) {
			// Only the campaign fields change here; loop_brief_button_pressed would also post the
			// event that starts the next mission.
			loop_brief_take_loop();
		}
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		return;
	}
	for (int i = 0; i < NUM_LOOP_BRIEF_BUTTONS; ++i) {
		if (Loop_buttons[res][i].button.pressed()) {
			loop_brief_button_pressed(i);
		}
	}
	common_music_do();

	gr_reset_clip();
	int w = 0, h = 0;
	if (Loop_brief_bitmap >= 0) {
		bm_get_info(Loop_brief_bitmap, &w, &h);
	}
	// A background that is missing or not exactly screen-sized may leave parts uncovered, where
	// the previous frame would show through. With no bitmap, w and h stay 0.
	if (Loop_brief_bitmap < 0 || w != gr_screen.max_w_unscaled || h != gr_screen.max_h_unscaled) {
		gr_clear();
	}
	if (Loop_brief_bitmap >= 0) {
		gr_set_bitmap(Loop_brief_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Loop_brief_window.draw();
	const int* t = Loop_brief_text_coords[res];
	brief_render_text(0, t[0], t[1], t[3], flFrametime, 0);

	if (Loop_anim.num_frames > 0) {
		int aw = 0, ah = 0;
		// A streamed animation keeps its current picture in bitmap_id; a loaded one is measured by
		// its first frame.
		const int frame = Loop_anim.streaming ? Loop_anim.bitmap_id : Loop_anim.first_frame;
		bm_get_original_size(frame, &aw, &ah);
		generic_anim_render(&Loop_anim, frametime, Loop_brief_anim_center_coords[res][0] - aw / 2,
		                    Loop_brief_anim_center_coords[res][1] - ah / 2, true);
	}
	anim_render_all(GS_STATE_LOOP_BRIEF, flFrametime);
	gr_flip();
}

void loop_brief_close()
{
	// By now the choice is already in Campaign.next_mission, because the buttons and the popup
	// write it before they post their event.
	mission_campaign_mission_over(true);
	if (Loop_brief_bitmap >= 0) {
		bm_release(Loop_brief_bitmap);
		Loop_brief_bitmap = -1;
	}
	if (Loop_brief_window_created) {
		Loop_brief_window.destroy();
		Loop_brief_window_created = false;
	}
	if (Loop_anim.num_frames > 0) {
		generic_anim_unload(&Loop_anim);
	}
	// A fresh value clears the old frame count and handles, so a later close does not unload them
	// again.
	Loop_anim = generic_anim();
	if (Loop_sound >= 0) {
		// The stream is stopped before its file is closed, and the handle is then reset.
		audiostream_stop(Loop_sound, true, false);
		audiostream_close_file(Loop_sound, true);
		Loop_sound = -1;
	}
	vtspeech_stop();
	common_music_close();
}
