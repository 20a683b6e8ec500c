// The debriefing screen: the stages the mission's formulas chose, with voices or speech, the
// recommendations, the statistics tab and the awards. Init commits the scoring; accepting keeps
// it and moves the campaign on; leaving otherwise backs it out.

#include "missionui/missiondebrief.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/software/font.h"
#include "iff_defs/iff_defs.h"
#include "io/key.h"
#include "io/mouse.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionbriefcommon.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "mission/missionparse.h"
#include "missionui/chatbox.h"
#include "missionui/missionbrief.h"
#include "missionui/missiondebrief_internal.h"
#include "missionui/missionscreencommon.h"
#include "network/multi.h"
#include "parse/sexp.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "stats/scoring.h"
#include "stats/stats.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

// Drives a screen that lives between debrief_init and debrief_close, with debrief_do_frame run
// once a frame in between. Init resets the shared state and gathers the stages into
// Debrief_stages, and voice handles are opened at the same indexes. Tab and stage input only
// writes New_mode and New_stage; the next frame sees that they differ from Current_mode and
// Current_stage and rebuilds the text. Leaving is done by posting game sequence events, and
// debrief_close reads Debrief_accepted to decide what becomes of the results. A multiplayer client
// first waits for its stages to arrive and loads voices afterwards.
int Debrief_inited = 0;
// Holds borrowed pointers, to the two award stages below or into a debriefing's own stage array,
// so nothing here is freed through this list.
debrief_stage* Debrief_stages[MAX_DEBRIEF_STAGES];
int Num_debrief_stages = 0;
debrief_stage Promotion_stage, Badge_stage;
int Debrief_accepted = 0;
int Turned_traitor = 0;
int Must_replay_mission = 0;
// Current_ values are what is on show and New_ values what has been asked for. Mode 0 is the
// debriefing text and mode 1 the statistics. A Current_ value of -1 matches no request, which
// forces the next frame to set the page up.
int Current_mode = -1, New_mode = 0, Current_stage = -1, New_stage = 0, Num_stages = 0;
int Recommend_active = 0;
// Text_offset is the first visible line, so the lines on show run from there for Max_debrief_Lines
// lines.
int Num_text_lines = 0, Text_offset = 0, Max_debrief_Lines = 0;
int Debriefing_paused = 0;
char Debrief_current_callsign[32] = {};
int Debrief_multi_voice_loaded = 0;
int Debrief_should_show_popup = 0;

namespace {

constexpr int NUM_DEBRIEF_BUTTONS = 18;
// These values index Debrief_buttons, so their order must match its rows. DEBRIEF_TAB and
// STATS_TAB must also stay 0 and 1, because debrief_button_pressed compares them with Current_mode
// and stores them in New_mode.
enum {
	DEBRIEF_TAB,
	STATS_TAB,
	TEXT_SCROLL_UP,
	TEXT_SCROLL_DOWN,
	REPLAY_MISSION,
	RECOMMENDATIONS,
	FIRST_STAGE,
	PREV_STAGE,
	NEXT_STAGE,
	LAST_STAGE,
	MULTI_PINFO_POPUP,
	MULTI_KICK,
	MEDALS_BUTTON,
	PLAYER_SCROLL_UP,
	PLAYER_SCROLL_DOWN,
	HELP_BUTTON,
	OPTIONS_BUTTON,
	ACCEPT_BUTTON,
};

// The first index is the resolution from debrief_res, the second the button value above. The
// hotspot number in a row equals the row's index and ties the button to its area of the mask
// bitmap.
ui_button_info Debrief_buttons[2][NUM_DEBRIEF_BUTTONS] = {
    {{"DB_00", 6, 1, -1, -1, 0, {}},     {"DB_01", 6, 21, -1, -1, 1, {}},     {"DB_02", 1, 195, -1, -1, 2, {}},
     {"DB_03", 1, 236, -1, -1, 3, {}},   {"DB_04", 1, 428, -1, -1, 4, {}},    {"DB_05", 17, 459, -1, -1, 5, {}},
     {"DB_06", 323, 454, -1, -1, 6, {}}, {"DB_07", 348, 454, -1, -1, 7, {}},  {"DB_08", 372, 454, -1, -1, 8, {}},
     {"DB_09", 396, 454, -1, -1, 9, {}}, {"DB_10", 441, 384, -1, -1, 10, {}}, {"DB_11", 511, 384, -1, -1, 11, {}},
     {"DB_12", 613, 226, -1, -1, 12, {}}, {"DB_13", 615, 329, -1, -1, 13, {}}, {"DB_14", 615, 371, -1, -1, 14, {}},
     {"DB_15", 538, 431, -1, -1, 15, {}}, {"DB_16", 538, 455, -1, -1, 16, {}}, {"DB_17", 573, 432, -1, -1, 17, {}}},
    {{"2_DB_00", 10, 1, -1, -1, 0, {}},     {"2_DB_01", 10, 33, -1, -1, 1, {}},    {"2_DB_02", 1, 312, -1, -1, 2, {}},
     {"2_DB_03", 1, 378, -1, -1, 3, {}},    {"2_DB_04", 1, 685, -1, -1, 4, {}},    {"2_DB_05", 28, 735, -1, -1, 5, {}},
     {"2_DB_06", 517, 726, -1, -1, 6, {}},  {"2_DB_07", 556, 726, -1, -1, 7, {}},  {"2_DB_08", 595, 726, -1, -1, 8, {}},
     {"2_DB_09", 633, 726, -1, -1, 9, {}},  {"2_DB_10", 706, 615, -1, -1, 10, {}}, {"2_DB_11", 817, 615, -1, -1, 11, {}},
     {"2_DB_12", 981, 362, -1, -1, 12, {}}, {"2_DB_13", 984, 526, -1, -1, 13, {}}, {"2_DB_14", 984, 594, -1, -1, 14, {}},
     {"2_DB_15", 861, 689, -1, -1, 15, {}}, {"2_DB_16", 861, 728, -1, -1, 16, {}}, {"2_DB_17", 917, 692, -1, -1, 17, {}}},
};

// A text label attached to a button, so it is placed on its own but belongs to that button; x and
// y hold one position per resolution.
struct debrief_label {
	const char* text;
	int id;
	int x[2], y[2];
	int color;
	int button;
};
// Rows 4 to 6 (Pilot, Info, Kick) are picked out by position in debrief_buttons_init and left out
// of single player, so adding or moving a row above them means changing that range too.
const debrief_label Debrief_strings[] = {
    {"Debriefing", 804, {37, 59}, {7, 12}, 0, DEBRIEF_TAB},
    {"Statistics", 1333, {37, 59}, {26, 47}, 0, STATS_TAB},
    {"Replay Mission", 444, {49, 79}, {447, 715}, 1, REPLAY_MISSION},
    {"Recommendations", 1334, {49, 79}, {464, 743}, 0, RECOMMENDATIONS},
    {"Pilot", 1310, {433, 700}, {413, 661}, 0, MULTI_PINFO_POPUP},
    {"Info", 1311, {433, 700}, {423, 679}, 0, MULTI_PINFO_POPUP},
    {"Kick", 1266, {510, 816}, {413, 661}, 0, MULTI_KICK},
    {"Help", 928, {500, 801}, {440, 705}, 0, HELP_BUTTON},
    {"Options", 1036, {479, 780}, {464, 744}, 0, OPTIONS_BUTTON},
    {"Accept", 1035, {572, 917}, {413, 672}, 1, ACCEPT_BUTTON},
};

const struct {
	int button;
	int key;
} Debrief_hotkeys[] = {
    {TEXT_SCROLL_UP, KEY_UP},           {TEXT_SCROLL_DOWN, KEY_DOWN},
    {FIRST_STAGE, KEY_SHIFTED | KEY_LEFT}, {PREV_STAGE, KEY_LEFT},
    {NEXT_STAGE, KEY_RIGHT},            {LAST_STAGE, KEY_SHIFTED | KEY_RIGHT},
    {ACCEPT_BUTTON, KEY_CTRLED | KEY_ENTER},
};

const char* const Debrief_single_name[2] = {"DebriefSingle", "2_DebriefSingle"};
const char* const Debrief_multi_name[2] = {"DebriefMulti", "2_DebriefMulti"};
const char* const Debrief_mask_name[2] = {"Debrief-m", "2_Debrief-m"};
const char* const Debrief_award_filename[2] = {"DebriefAward", "2_DebriefAward"};
const char* const Debrief_loading_bitmap_fname[2] = {"PleaseWait", "2_PleaseWait"};

const int Debrief_title_coords[2][3] = {{18, 118, 376}, {28, 190, 602}};
// The four numbers are x, y, width and height; the width wraps the text and the height sets how
// many lines fit.
const int Debrief_text_wnd_coords[2][4] = {{43, 140, 339, 303}, {69, 224, 542, 485}};
const int Debrief_text_x2[2] = {276, 450};
const int Debrief_stage_info_coords[2][2] = {{379, 137}, {578, 224}};
const int Please_wait_coords[2][2] = {{152, 217}, {247, 346}};

UI_WINDOW Debrief_ui_window;
bool Debrief_window_created = false;
int Debrief_background_bitmap = -1;
int Award_bg_bitmap = -1;
int Debrief_please_wait_bitmap = -1;
int Debrief_overlay_id = -1;
// Parallel to Debrief_stages: entry n is the open stream for stage n, or -1 when there is none.
int Debrief_voices[MAX_DEBRIEF_STAGES];
// Index of the stage the voice sequence has reached, or -1 before the first one.
int Stage_voice = -1;
// Valid while the pause before the next voice is running, and invalid while a voice is playing.
UI_TIMESTAMP Debrief_cue_voice;
// Gives the first showing of the text its longer lead-in of 1200 ms; it is cleared once that has
// been armed.
int Debrief_first_voice_flag = 1;
UI_TIMESTAMP Debrief_music_timeout;
int Debrief_skip_popup_already_shown = 0;
bool Debrief_stage_list_warned = false;

bool campaign_mode()
{
	return (Game_mode & GM_CAMPAIGN_MODE) != 0;
}

bool multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

bool single_or_master()
{
	return !multiplayer() || MULTIPLAYER_MASTER;
}

bool player_is_traitor()
{
	return Player_ship != nullptr && Player_ship->team == Iff_traitor;
}

// True when the campaign will fly the same mission again. The answer means something only after
// mission_campaign_eval_next_mission has run, so debrief_init calls that before anything that asks
// here.
bool campaign_repeats_mission()
{
	return campaign_mode() && Campaign.next_mission == Campaign.current_mission;
}

void debrief_voice_init()
{
	std::fill(std::begin(Debrief_voices), std::end(Debrief_voices), -1);
}

// Tries to open the file up to six times in single player and once in multiplayer, stopping at the
// first valid handle. A slot that is already open is left alone, so its stream is not lost by a
// second call.
void debrief_load_voice_file(int n, const char* name)
{
	const int tries = multiplayer() ? 1 : 6;
	for (int i = 0; i < tries && Debrief_voices[n] < 0; ++i) {
		Debrief_voices[n] = audiostream_open(name, STREAM_TYPE_VOICE);
	}
}

void debrief_voice_unload_all()
{
	for (int& v : Debrief_voices) {
		if (v >= 0) {
			audiostream_close_file(v, false);
			v = -1;
		}
	}
}

// The range check comes before the array read, so callers may pass -1 or an index one past the
// last stage.
bool stage_has_voice(int n)
{
	return n >= 0 && n < Num_debrief_stages && Debrief_voices[n] >= 0;
}

void debrief_voice_stop()
{
	if (!stage_has_voice(Stage_voice)) {
		return;
	}
	audiostream_stop(Debrief_voices[Stage_voice], true, false);
	Stage_voice = -1;
	vtspeech_stop();
}

// Called each frame to play the stage voices one after another. When the cue runs out, Stage_voice
// steps on, say from -1 to 0, and that voice starts with the cue cleared. Once it has ended, a new
// cue of 400 ms is set, and then stage 1 follows. Reaching Num_debrief_stages ends the sequence.
void debrief_voice_play()
{
	if (!Briefing_voice_enabled || Current_mode != 0 || Stage_voice >= Num_debrief_stages) {
		return;
	}
	if (Debrief_cue_voice.isValid() && ui_timestamp_elapsed(Debrief_cue_voice)) {
		++Stage_voice;
		// A stage without a voice leaves the elapsed cue in place, so the next frame steps on
		// again at once. Silent stages therefore cost one frame each and no extra pause.
		if (stage_has_voice(Stage_voice)) {
			audiostream_play(Debrief_voices[Stage_voice], Master_voice_volume, 0);
			Debrief_cue_voice = UI_TIMESTAMP::invalid();
		}
	}
	if (!Debrief_cue_voice.isValid() &&
	    (Stage_voice < 0 || !stage_has_voice(Stage_voice) || !audiostream_is_playing(Debrief_voices[Stage_voice]))) {
		Debrief_cue_voice = ui_timestamp(400);
	}
}

void debrief_init_music()
{
	Debrief_music_timeout = UI_TIMESTAMP::invalid();
	const int score = debrief_select_music();
	// Starting no music here is deliberate: an average score on a client may only mean that the
	// goals are not known yet. debrief_do_frame chooses again when the timeout runs out.
	if (MULTIPLAYER_CLIENT && score == SCORE_DEBRIEFING_AVERAGE) {
		// The host's goal states arrive after the screen opens.
		Debrief_music_timeout = ui_timestamp(2000);
		return;
	}
	common_music_init(score);
}

const char* debrief_tooltip_handler(const char*)
{
	return nullptr;
}

void debrief_buttons_init()
{
	const int res = debrief_res();
	for (auto& b : Debrief_buttons[res]) {
		b.button.create(&Debrief_ui_window, "", b.x, b.y, 60, 30, 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (size_t i = 0; i < std::size(Debrief_strings); ++i) {
		if (i >= 4 && i <= 6 && !multiplayer()) {
			continue;
		}
		const debrief_label& l = Debrief_strings[i];
		Debrief_ui_window.add_XSTR(l.text, l.id, l.x[res], l.y[res], &Debrief_buttons[res][l.button].button, l.color);
	}
	for (const auto& h : Debrief_hotkeys) {
		Debrief_buttons[res][h.button].button.set_hotkey(h.key);
	}
	// In multiplayer a replay can be asked for only by the host, and not at all in a team game.
	if (multiplayer() && ((Netgame.type_flags & NG_TYPE_TEAM) || !(Net_player->flags & NETINFO_FLAG_GAME_HOST))) {
		Debrief_buttons[res][REPLAY_MISSION].button.disable();
	}
}

// The window has to be created before the mask, labels and buttons are attached to it. Bitmaps
// that fail to load keep a negative handle, which the drawing code checks before use, so the
// screen still opens without them.
void debrief_ui_init()
{
	const int res = debrief_res();
	common_set_interface_palette("DebriefPalette");
	Debrief_ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	const int mask = bm_load(Debrief_mask_name[res]);
	if (mask >= 0) {
		Debrief_ui_window.set_mask_bmap(mask, Debrief_mask_name[res]);
	} else {
		nprintf(("Warning", "Debriefing mask %s is missing\n", Debrief_mask_name[res]));
	}
	Debrief_ui_window.set_tooltip_handler(debrief_tooltip_handler);
	// Lets debrief_close know that there is a window to destroy.
	Debrief_window_created = true;
	debrief_buttons_init();
	Debrief_overlay_id = help_overlay_get_index("debrief");
	if (Debrief_overlay_id >= 0) {
		help_overlay_set_state(Debrief_overlay_id, res, 0);
	}
	if (multiplayer()) {
		chatbox_close();
		chatbox_create(CHATBOX_FLAG_DEFAULT);
	}
	Debrief_background_bitmap = mission_ui_background_load(Debriefing != nullptr ? Debriefing->background[res] : nullptr,
	                                                      Debrief_single_name[res], Debrief_multi_name[res]);
	if (Debrief_background_bitmap < 0) {
		Warning(LOCATION, "Could not load the background bitmap for debrief screen");
	}
	Award_bg_bitmap = bm_load(Debrief_award_filename[res]);
	Debrief_please_wait_bitmap = bm_load(Debrief_loading_bitmap_fname[res]);
}

void debrief_draw_background()
{
	if (Debrief_background_bitmap < 0) {
		gr_clear();
		return;
	}
	int w = 0, h = 0;
	bm_get_info(Debrief_background_bitmap, &w, &h);
	// A background of another size may not cover the screen, so the rest is cleared to keep the
	// previous frame from showing through.
	if (w != gr_screen.max_w_unscaled || h != gr_screen.max_h_unscaled) {
		gr_clear();
	}
	gr_set_bitmap(Debrief_background_bitmap);
	gr_bitmap(0, 0, GR_RESIZE_MENU);
}

void debrief_draw_award_text()
{
	const int res = debrief_res();
	const int fh = gr_get_font_height();
	const int n = std::min(Debrief_award_text_num_lines, AWARD_TEXT_MAX_LINES);
	static const int x_add[2] = {2, 6};
	const int box[2][3] = {{416, 210, 42}, {666, 333, 67}};
	const int field_w = Medal_bitmap >= 0 ? (res ? 196 : 123) : (res ? 312 : 203);
	int y = box[res][1] + (box[res][2] - fh * n) / 2;
	gr_set_color_fast(&Color_white);
	for (int i = 0; i < n; ++i) {
		int x = box[res][0];
		if (Medal_bitmap < 0) {
			int sw = 0;
			gr_get_string_size(&sw, nullptr, Debrief_award_text[i]);
			x += (field_w - sw) / 2;
		}
		if (i == 4) {
			x += 7;
		}
		gr_string(x, y, Debrief_award_text[i], GR_RESIZE_MENU);
		y += fh;
		// A small gap after the second and fourth lines sets the text off in pairs.
		if (i == 1 || i == 3) {
			y += x_add[res];
		}
	}
}

void debrief_draw_award_panel()
{
	const int res = debrief_res();
	static const int wnd[2][2] = {{411, 126}, {658, 203}};
	static const int at[2][2] = {{416, 140}, {666, 224}};
	gr_set_bitmap(Award_bg_bitmap);
	gr_bitmap(wnd[res][0], wnd[res][1], GR_RESIZE_MENU);
	// All three share one position and are laid over each other, so this order decides which ends
	// up on top: rank, then medal, then badge.
	for (int bmp : {Rank_bitmap, Medal_bitmap, Badge_bitmap}) {
		if (bmp >= 0) {
			gr_set_bitmap(bmp);
			gr_bitmap(at[res][0], at[res][1], GR_RESIZE_MENU);
		}
	}
	debrief_draw_award_text();
}

// Shows the page number counted from one, so Current_stage 1 of 4 pages reads "2 of 4". The width
// is subtracted from x, which keeps the right edge fixed. The text tab has a single page and shows
// nothing here.
void debrief_render_stagenum()
{
	if (Num_stages < 2) {
		return;
	}
	const int res = debrief_res();
	char buf[64];
	std::snprintf(buf, sizeof(buf), XSTR("%d of %d", 445), Current_stage + 1, Num_stages);
	int w = 0;
	gr_get_string_size(&w, nullptr, buf);
	gr_set_color_fast(&Color_bright_blue);
	gr_string(Debrief_stage_info_coords[res][0] - w, Debrief_stage_info_coords[res][1], buf, GR_RESIZE_MENU);
	gr_set_color_fast(&Color_white);
}

void debrief_redraw_pressed_buttons()
{
	for (auto& b : Debrief_buttons[debrief_res()]) {
		if (b.button.button_down()) {
			b.button.draw_forced(2);
		}
	}
}

void debrief_check_buttons()
{
	for (int i = 0; i < NUM_DEBRIEF_BUTTONS; ++i) {
		if (Debrief_buttons[debrief_res()][i].button.pressed()) {
			debrief_button_pressed(i);
		}
	}
}

void debrief_render()
{
	const int res = debrief_res();
	const int* w = Debrief_text_wnd_coords[res];
	if (Current_mode == 0) {
		if (Num_debrief_stages <= 0) {
			char buf[256];
			std::snprintf(buf, sizeof(buf), XSTR("No Debriefing for mission: %s", 458), Mission_filename);
			gr_set_color_fast(&Color_white);
			gr_string(w[0], w[1], buf, GR_RESIZE_MENU);
		} else {
			brief_render_text(Text_offset, w[0], w[1], w[3], flFrametime, 0);
		}
	} else {
		debrief_stats_render();
	}
	// There is more to read while lines remain below the window. With 45 lines and room for 30,
	// the mark shows at offset 10 (40 < 45) and is gone at offset 15.
	if (Max_debrief_Lines + Text_offset < Num_text_lines) {
		const char* more = XSTR("More", 459);
		int sw = 0;
		gr_get_string_size(&sw, nullptr, more);
		gr_set_color_fast(&Color_more_indicator);
		gr_string(w[0] + w[2] / 2 - sw / 2, w[1] + w[3], more, GR_RESIZE_MENU);
	}
}

void debrief_draw_title()
{
	const int res = debrief_res();
	// Works on a copy, because force_fit_string shortens the buffer it is given and the mission's
	// name must stay whole.
	char title[256];
	std::snprintf(title, sizeof(title), "%s", The_mission.name.c_str());
	font::force_fit_string(title, sizeof(title) - 1, Debrief_title_coords[res][2]);
	font::set_font(0);
	gr_set_color_fast(&Color_bright_white);
	gr_string(Debrief_title_coords[res][0], Debrief_title_coords[res][1], title, GR_RESIZE_MENU);
	char info[256];
	std::snprintf(info, sizeof(info), "[name: %s, mod: %s]", Mission_filename, The_mission.modified);
	gr_set_color_fast(&Color_normal);
	gr_string(Debrief_title_coords[res][0], Debrief_title_coords[res][1] - 10, info, GR_RESIZE_MENU);
}

// The skip offer after five failures, once a visit, until the player declines it for good.
void debrief_maybe_offer_skip()
{
	if (multiplayer() || !campaign_mode() || !Must_replay_mission || Debrief_skip_popup_already_shown ||
	    Player == nullptr || !Player->show_skip_popup || Player->failures_this_session < 5) {
		return;
	}
	// Set before the popup opens, so whatever the answer, the offer is not made again during this
	// visit.
	Debrief_skip_popup_already_shown = 1;
	const int choice =
	    popup(0, 3, XSTR("Do Not Skip This Mission", 1473), XSTR("Advance To The Next Mission", 1474),
	          XSTR("Don't Show Me This Again", 1475), "%s",
	          XSTR("You have failed this mission five times.  If you like, you may advance to the next mission.", 1472));
	// The result is the index of the chosen button: 1 advances, 2 turns the offer off for this
	// player, and 0 leaves the debriefing as it is.
	if (choice == 1) {
		mission_campaign_skip_to_next();
		gameseq_post_event(GS_EVENT_START_GAME);
	} else if (choice == 2) {
		Player->show_skip_popup = 0;
	}
}

} // namespace

// Gives the index for the two-entry layout tables: 0 for GR_640 and 1 for any other resolution.
int debrief_res()
{
	return gr_screen.res == GR_640 ? 0 : 1;
}

// Appends a stage by pointer, so the stage must outlive its place in the list. Returns false when
// the list is full, which tells the caller to stop adding.
bool debrief_add_stage(debrief_stage* stage)
{
	if (Num_debrief_stages >= MAX_DEBRIEF_STAGES) {
		// The award stages come first, so it is the last mission stages that do not fit.
		if (!Debrief_stage_list_warned) {
			mprintf(("The debriefing has more than %d stages; the rest are not shown.\n", MAX_DEBRIEF_STAGES));
			Debrief_stage_list_warned = true;
		}
		return false;
	}
	Debrief_stages[Num_debrief_stages++] = stage;
	return true;
}

// The stage list must be complete before this runs, since a handle is stored under its stage's
// index. The comparison covers the first four characters, so any name that begins with "none", in
// upper or lower case, counts as having no voice.
void debrief_voice_load_all()
{
	for (int i = 0; i < Num_debrief_stages; ++i) {
		const char* v = Debrief_stages[i]->voice;
		if (v[0] != '\0' && strnicmp(v, "none", 4) != 0) {
			debrief_load_voice_file(i, v);
		}
	}
}

// Fills in variables, then container references, then message tokens. The stage itself is
// rewritten, so the original placeholders are gone from the loaded mission afterwards.
void debrief_replace_stage_text(debrief_stage& stage)
{
	sexp_replace_variable_names_with_values(stage.text);
	sexp_replace_variable_names_with_values(stage.recommendation_text);
	sexp_container_replace_refs_with_values(stage.text);
	sexp_container_replace_refs_with_values(stage.recommendation_text);
	message_translate_tokens(stage.text);
	message_translate_tokens(stage.recommendation_text);
}

// Rebuilds the stage list and returns its length. Promoted and Badge_bitmap are read here, so
// awards must be worked out first. With a promotion, no badge, and formulas true for mission
// stages 0 and 2, the list is promotion, stage 0, stage 2. A client returns 0 and leaves its list
// untouched, as its stages come from the host.
int debrief_set_stages_and_multi_stuff()
{
	if (MULTIPLAYER_CLIENT) {
		return 0;
	}
	Num_debrief_stages = 0;
	Debrief_stage_list_warned = false;
	if (multiplayer()) {
		debrief_multi_server_stuff();
	}
	debriefing* source = Debriefing;
	// In single player a traitor gets the separate traitor debriefing in place of the mission's
	// own, unless the mission forbids it.
	if (!multiplayer() && player_is_traitor() && !The_mission.flags[Mission::Mission_Flags::No_traitor]) {
		source = &Traitor_debriefing;
	}
	if (Promoted >= 0) {
		debrief_add_stage(&Promotion_stage);
	}
	if (Badge_bitmap >= 0) {
		debrief_add_stage(&Badge_stage);
	}
	if (source == nullptr) {
		return Num_debrief_stages;
	}
	for (int i = 0; i < source->num_stages; ++i) {
		debrief_stage& stage = source->stages[i];
		// Only a result of exactly 1 selects the stage; every other value leaves it out.
		if (eval_sexp(stage.formula, -1) != 1) {
			continue;
		}
		debrief_replace_stage_text(stage);
		if (!debrief_add_stage(&stage)) {
			break;
		}
	}
	return Num_debrief_stages;
}

// Rebuilds the whole text for the current tab and scrolls back to the top. All stages are joined
// into one scrolling text, with a blank line between them. Synthesised speech is used only if no
// slot holds a recorded voice, so the two do not talk over each other.
void debrief_text_init()
{
	bool use_sim_speech = true;
	for (int v : Debrief_voices) {
		if (v >= 0) {
			use_sim_speech = false;
			break;
		}
	}
	const int w = Debrief_text_wnd_coords[debrief_res()][2];
	font::set_font(0);
	Text_offset = 0;
	// The last argument is false here to start an empty text; the later calls pass true to add to
	// it, and their line counts are summed.
	Num_text_lines = brief_color_text_init("", w, default_debriefing_color, 0, 0, false);
	vtspeech_start_buffer();
	if (Current_mode == 1) {
		Num_text_lines = 0;
		debrief_setup_ship_kill_stats(Current_stage);
		return;
	}
	bool recommendation_shown = false;
	for (int j = 0; j < Num_debrief_stages; ++j) {
		const debrief_stage* stage = Debrief_stages[j];
		if (j > 0) {
			Num_text_lines += brief_color_text_init("\n", w, default_debriefing_color, 0, 60, true);
		}
		if (!stage->text.empty()) {
			Num_text_lines += brief_color_text_init(stage->text.c_str(), w, default_debriefing_color, 0, 60, true);
			// With recommendations on, only the recommendations are spoken, so switching them on
			// does not read the stage texts out again.
			if (use_sim_speech && !Recommend_active) {
				vtspeech_stuff_buffer(stage->text.c_str());
				vtspeech_stuff_buffer("\n");
			}
		}
		if (!Recommend_active) {
			continue;
		}
		const char* rec = stage->recommendation_text.c_str();
		// The stock sentence is used at the last stage, and only if no stage had a recommendation.
		// If just the second of three has one, recommendation_shown is already set at the third
		// and nothing is added.
		if (j == Num_debrief_stages - 1 && !recommendation_shown && rec[0] == '\0') {
			rec = XSTR("We have no recommendations for you.", 1054);
		}
		if (rec[0] != '\0') {
			recommendation_shown = true;
			Num_text_lines += brief_color_text_init("\n", w, default_recommendation_color, 0, 60, true);
			Num_text_lines += brief_color_text_init(rec, w, default_recommendation_color, 0, 60, true);
			if (use_sim_speech) {
				vtspeech_stuff_buffer(rec);
				vtspeech_stuff_buffer("\n");
			}
		}
	}
	// Puts the wipe at its end, so the text appears at once instead of being revealed again after
	// each rebuild.
	Brief_text_wipe_time_elapsed = BRIEF_TEXT_WIPE_TIME;
	if (use_sim_speech) {
		vtspeech_play_buffer(1);
	}
}

// Failure music goes with turning traitor or having to repeat the campaign mission, and both are
// tested before the goals. Outside a campaign only treason can give it.
int debrief_select_music()
{
	if (Turned_traitor || campaign_repeats_mission()) {
		return SCORE_DEBRIEFING_FAILURE;
	}
	return mission_goals_met() ? SCORE_DEBRIEFING_SUCCESS : SCORE_DEBRIEFING_AVERAGE;
}

// Opens the debriefing and fixes the outcome of the mission. With API_Access set it does the
// scoring, campaign and statistics work but creates no window, stage list, voices or music;
// debrief_close must then be given the same value, so that it does not release what was never
// made.
void debrief_init(bool API_Access)
{
	Assertion(!Debrief_inited, "!Debrief_inited");
	// Marks the loop mission as not yet evaluated; debrief_accept asserts that this has changed
	// before it offers a loop.
	Campaign.loop_mission = CAMPAIGN_LOOP_MISSION_UNINITIALIZED;
	font::set_font(0);

	Debriefing = &Debriefings[0];
	if (multiplayer() && (Netgame.type_flags & (NG_TYPE_TVT | NG_TYPE_TEAM)) && Net_player != nullptr) {
		// There is one debriefing for each of two teams, so the team number is clamped to 0 or 1
		// before it is used as an index.
		Debriefing = &Debriefings[std::clamp(Net_player->p_info.team, 0, 1)];
	}
	Game_mode &= ~GM_IN_MISSION;
	game_flush();

	// With -1 here and 0 in New_mode, the first frame takes the tab change path, which builds the
	// text and arms the first voice.
	Current_mode = -1;
	New_mode = 0;
	Award_active = 0;
	Recommend_active = 0;
	Current_stage = -1;
	New_stage = 0;
	Num_stages = 0;
	Debrief_cue_voice = UI_TIMESTAMP::invalid();
	Num_text_lines = 0;
	Text_offset = 0;
	Debrief_first_voice_flag = 1;
	Debrief_multi_voice_loaded = 0;
	Debrief_multi_stages_loaded = 0;
	Num_debrief_stages = 0;

	// The next mission has to be settled here, because the music choice and the failure count
	// below compare it with the current one. A multiplayer client leaves this to the master.
	if (campaign_mode() && single_or_master()) {
		mission_campaign_store_goals_and_events();
		mission_campaign_eval_next_mission();
	}
	if (!multiplayer()) {
		debrief_traitor_init();
	}
	// Commits the mission's scoring now, so that the statistics and awards can be shown;
	// debrief_close takes it back with scoring_backout_accept if the player does not keep the
	// result.
	scoring_level_close(1);

	if (!API_Access) {
		debrief_ui_init();
	}
	debrief_award_init();
	show_stats_init();
	debrief_voice_init();
	debrief_multi_list_init();
	if (Player != nullptr) {
		std::snprintf(Debrief_current_callsign, sizeof(Debrief_current_callsign), "%s", Player->callsign);
	}

	if (!API_Access && single_or_master()) {
		if (debrief_set_stages_and_multi_stuff() > 0) {
			debrief_voice_load_all();
		}
	}
	// The floor of 1 avoids dividing by zero. A font 10 high gives 303 / 10 = 30 lines at the low
	// resolution.
	const int fh = std::max(gr_get_font_height(), 1);
	Max_debrief_Lines = Debrief_text_wnd_coords[debrief_res()][3] / fh;
	if (!API_Access) {
		debrief_init_music();
	}

	if (Player != nullptr) {
		// Counts failures in a row: having to repeat the mission adds one and any other outcome
		// starts again from zero. The skip offer needs five. Choosing to replay a mission that was
		// passed does not count.
		if (campaign_repeats_mission()) {
			++Player->failures_this_session;
		} else {
			Player->failures_this_session = 0;
		}
	}

	const int res = debrief_res();
	if (multiplayer()) {
		multi_debrief_init();
		if (!API_Access && !(Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
			Debrief_buttons[res][MULTI_KICK].button.disable();
		}
	} else if (!API_Access) {
		// These controls act on the list of players, which single player does not have.
		for (int b : {PLAYER_SCROLL_UP, PLAYER_SCROLL_DOWN, MULTI_PINFO_POPUP, MULTI_KICK}) {
			Debrief_buttons[res][b].button.disable();
			Debrief_buttons[res][b].button.hide();
		}
	}
	if (!API_Access && !Award_active) {
		Debrief_buttons[res][MEDALS_BUTTON].button.disable();
		Debrief_buttons[res][MEDALS_BUTTON].button.hide();
	}
	Debrief_skip_popup_already_shown = 0;
	Debrief_inited = 1;
}

// Says whether the result may be kept as far as the campaign goes. Outside a campaign a failed
// mission may still be accepted, so callers that allow that also test campaign_mode.
bool debrief_can_accept()
{
	return !Turned_traitor && !Must_replay_mission;
}

// Accepts with 0 as the first argument, so no event to start the next mission is posted.
void debrief_maybe_auto_accept()
{
	if (debrief_can_accept()) {
		debrief_accept(0, false);
	}
}

// Keeps the result and advances the campaign, or explains why it cannot.
// ok_to_post_start_game_event says whether this call may itself lead on to the next mission; a
// caller that passes 0 chooses where the game goes next. With API_Access set, the refusal below is
// skipped.
void debrief_accept(int ok_to_post_start_game_event, bool API_Access)
{
	if (!debrief_can_accept() && campaign_mode() && !API_Access) {
		if (multiplayer()) {
			return;
		}
		const char* text =
		    player_is_traitor()
		        ? XSTR("Your career is over, Traitor!  You can't accept new missions!", 439)
		        : XSTR("You have failed this mission and cannot accept.  What do you you wish to do instead?", 441);
		const int choice = popup(0, 3, XSTR("Return to &Debriefing", 442), XSTR("Go to &Flight Deck", 443),
		                         XSTR("&Replay Mission", 444), "%s", text);
		// Debrief_accepted is still 0 on these paths, so leaving by either one makes debrief_close
		// back the scoring out. Choice 0 stays on the screen.
		if (choice == 2) {
			gameseq_post_event(GS_EVENT_START_GAME);
		} else if (choice == 1) {
			gameseq_post_event(GS_EVENT_END_GAME);
		}
		return;
	}

	// Must be set before the screen closes, since debrief_close takes a 0 here to mean that the
	// result was rejected.
	Debrief_accepted = 1;
	if (multiplayer()) {
		multi_debrief_accept_hit();
		return;
	}

	bool play_commit_sound = true;
	if (campaign_mode()) {
		mission_campaign_store_variables(SEXP_VARIABLE_SAVE_ON_MISSION_PROGRESS, false);
		mission_campaign_store_containers(ContainerType::SAVE_ON_MISSION_PROGRESS, false);
		bool loop = false;
		const int cur = Campaign.current_mission;
		if (cur >= 0 && cur < Campaign.num_missions &&
		    (Campaign.missions[static_cast<size_t>(cur)].flags & CMISSION_FLAG_HAS_LOOP)) {
			Assertion(Campaign.loop_mission != CAMPAIGN_LOOP_MISSION_UNINITIALIZED,
			          "Campaign.loop_mission != CAMPAIGN_LOOP_MISSION_UNINITIALIZED");
			// A loop is offered only if one was chosen for this campaign mission, -1 meaning none,
			// and the mission does not have to be flown again.
			loop = Campaign.loop_mission != -1 && Campaign.loop_mission != CAMPAIGN_LOOP_MISSION_UNINITIALIZED &&
			       !campaign_repeats_mission();
		}
		// When the loop briefing is shown, the mission is not finished off here. If a loop is on
		// offer but no event may be posted, the mission is closed with false instead of true.
		if (loop && ok_to_post_start_game_event) {
			gameseq_post_event(GS_EVENT_LOOP_BRIEF);
		} else {
			mission_campaign_mission_over(!loop);
			if (Campaign.next_mission == Campaign.loop_reentry) {
				Campaign.loop_enabled = 0;
			}
			// With no mission left, or when the mission asks to end there, the game goes to the
			// main menu even if ok_to_post_start_game_event is 0.
			if (Campaign.next_mission == -1 || The_mission.flags[Mission::Mission_Flags::End_to_mainhall]) {
				gameseq_post_event(GS_EVENT_MAIN_MENU);
			} else if (ok_to_post_start_game_event) {
				gameseq_post_event(GS_EVENT_START_GAME);
			} else {
				// Nothing was posted, so the game is not moving on from here and the commit sound
				// would be out of place.
				play_commit_sound = false;
			}
		}
	} else {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
	// A mission with this flag is accepted without its debriefing being shown, so no button was
	// pressed to earn the sound.
	if (play_commit_sound && !The_mission.flags[Mission::Mission_Flags::Toggle_debriefing]) {
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
	}
	game_flush();
}

// Settles the scoring first, while Debrief_accepted and the network state still hold, then
// releases what init created and resets the state for the next visit.
void debrief_close(bool API_Access)
{
	Assertion(Debrief_inited, "Debrief_inited");
	const bool training = (The_mission.game_type & MISSION_TYPE_TRAINING) != 0;
	if (multiplayer()) {
		// Any code other than 1 means the statistics were not kept. The master then backs them out
		// for each connected player who took part, leaving out a server that is not also host and
		// observers who are not players. A client backs out only its own. The pilot file is
		// touched just for the local player.
		if (multi_debrief_stats_accept_code() != 1) {
			if (MULTIPLAYER_MASTER) {
				for (auto& np : Net_players) {
					const bool pure_server = (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
					const bool pure_observer =
					    (np.flags & NETINFO_FLAG_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER);
					if (MULTI_CONNECTED(np) && !pure_server && !pure_observer && np.m_player != nullptr) {
						scoring_backout_accept(&np.m_player->stats);
						if (&np == Net_player) {
							Pilot.update_stats_backout(&np.m_player->stats, training);
						}
					}
				}
			} else if (Player != nullptr) {
				scoring_backout_accept(&Player->stats);
				Pilot.update_stats_backout(&Player->stats, training);
			}
		}
	} else if (!Debrief_accepted || !campaign_mode()) {
		if (campaign_mode()) {
			// Points the campaign back at the mission just flown, undoing the advance that
			// debrief_init worked out, so that it comes up again next.
			Campaign.next_mission = Campaign.current_mission;
		}
		if (Player != nullptr) {
			scoring_backout_accept(&Player->stats);
			Pilot.update_stats_backout(&Player->stats, training);
		}
	}
	// Moving on from a mission makes the skip offer available again after the player had turned it
	// off.
	if (Debrief_accepted && Player != nullptr) {
		Player->show_skip_popup = 1;
	}
	mission_debrief_common_reset();
	debrief_award_text_clear();

	if (!API_Access) {
		debrief_voice_unload_all();
		common_music_close();
		chatbox_close();
		// Each handle is set to -1 once released, so it is neither drawn nor released a second
		// time.
		for (int* bmp : {&Debrief_background_bitmap, &Award_bg_bitmap, &Debrief_please_wait_bitmap}) {
			if (*bmp >= 0) {
				bm_release(*bmp);
				*bmp = -1;
			}
		}
	}
	for (int* bmp : {&Rank_bitmap, &Medal_bitmap, &Badge_bitmap}) {
		if (*bmp >= 0) {
			bm_release(*bmp);
			*bmp = -1;
		}
	}
	if (!API_Access) {
		if (Debrief_window_created) {
			Debrief_ui_window.destroy();
			Debrief_window_created = false;
		}
		common_free_interface_palette();
	}
	show_stats_close();
	if (multiplayer()) {
		multi_debrief_close();
	}
	debrief_free_kill_list();
	game_flush();
	Num_debrief_stages = 0;
	Stage_voice = -1;
	Debriefing_paused = 0;
	// Cleared only now because the scoring and skip decisions above depend on it.
	Debrief_accepted = 0;
	Debrief_inited = 0;
}

// Runs one frame: early exits first, then input, tab and stage changes, sound, drawing, and last
// the reaction to buttons and keys. Requests made at the end of a frame therefore show up in the
// next one.
void debrief_do_frame(float frametime)
{
	Assertion(Debrief_inited, "Debrief_inited");
	if (!Debrief_inited) {
		return;
	}
	if (The_mission.flags[Mission::Mission_Flags::Toggle_debriefing] && (debrief_can_accept() || !campaign_mode())) {
		debrief_accept(1, false);
		return;
	}
	// Nobody reads a headless run's debriefing: it is accepted as a player would press accept; a
	// failed campaign mission is flown again.
	if (!multiplayer() && (Cmdline_benchmark_mode || Cmdline_noninteractive)) {
		if (debrief_can_accept() || !campaign_mode()) {
			debrief_accept(1, false);
		} else {
			gameseq_post_event(GS_EVENT_START_GAME);
		}
		return;
	}

	const int res = debrief_res();
	// Until the stages arrive, the client sees a wait notice. multi_debrief_do_frame must still
	// run here to keep the network side going, and Escape is the one key acted on.
	if (MULTIPLAYER_CLIENT && !Debrief_multi_stages_loaded) {
		debrief_draw_background();
		Debrief_ui_window.draw();
		chatbox_render();
		if (Debrief_please_wait_bitmap >= 0) {
			gr_set_bitmap(Debrief_please_wait_bitmap);
			gr_bitmap(Please_wait_coords[res][0], Please_wait_coords[res][1], GR_RESIZE_MENU);
		}
		font::set_font(1);
		const char* wait = XSTR("Please Wait", 1242);
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, wait);
		gr_set_color_fast(&Color_normal);
		gr_string((gr_screen.max_w_unscaled - w) / 2, (gr_screen.max_h_unscaled - h) / 2, wait, GR_RESIZE_MENU);
		font::set_font(0);
		gr_flip();
		multi_debrief_do_frame();
		if ((Debrief_ui_window.process() & ~KEY_DEBUGGED) == KEY_ESC) {
			multi_quit_game(true);
		}
		return;
	}
	// Runs once, after the stages are in. They have to be fixed up before their voice names are
	// read.
	if (MULTIPLAYER_CLIENT && !Debrief_multi_voice_loaded) {
		debrief_multi_fixup_stages();
		debrief_voice_load_all();
		Debrief_multi_voice_loaded = 1;
	}

	const bool overlay_on = Debrief_overlay_id >= 0 && help_overlay_active(Debrief_overlay_id);
	if (overlay_on) {
		// Drops any press the button had already taken, so that dismissing the help cannot also
		// accept the mission.
		Debrief_buttons[res][ACCEPT_BUTTON].button.reset_status();
		Debrief_ui_window.set_ignore_gadgets(1);
	}
	// The chat box sees the keyboard first, and the key it returns is passed to the window; -1
	// stands for no chat box.
	int k = chatbox_exists() ? chatbox_process() : -1;
	k = Debrief_ui_window.process(k, !multiplayer()) & ~KEY_DEBUGGED;
	if (overlay_on && (k > 0 || mouse_down(MOUSE_LEFT_BUTTON))) {
		help_overlay_set_state(Debrief_overlay_id, res, 0);
		Debrief_ui_window.set_ignore_gadgets(0);
		// The key that closed the help is used up, otherwise debrief_do_keys would act on it later
		// in this frame.
		k = 0;
	}
	if (!overlay_on) {
		Debrief_ui_window.set_ignore_gadgets(0);
	}
	// Cleared ahead of the button handling, so each press of the info button opens the player
	// popup once.
	Debrief_should_show_popup = 0;

	if (Current_mode != New_mode) {
		debrief_voice_stop();
		Current_mode = New_mode;
		Current_stage = -1;
		New_stage = 0;
		if (Current_mode == 1) {
			Num_stages = DEBRIEF_NUM_STATS_PAGES;
		} else {
			// The text tab is a single page, so the stage buttons have somewhere to go only on the
			// statistics tab.
			Num_stages = 1;
			Debrief_cue_voice = UI_TIMESTAMP::invalid();
			Stage_voice = -1;
			// On later returns to the text the cue stays invalid with Stage_voice at -1, so
			// debrief_voice_play sets its usual 400 ms and starts again from the first stage.
			if (Debrief_first_voice_flag) {
				Debrief_cue_voice = ui_timestamp(1200);
				Debrief_first_voice_flag = 0;
			}
		}
	}
	if (Num_stages > 0 && New_stage != Current_stage) {
		Current_stage = New_stage;
		debrief_text_init();
	}

	debrief_voice_play();
	if (Debrief_music_timeout.isValid() && ui_timestamp_elapsed(Debrief_music_timeout)) {
		Debrief_music_timeout = UI_TIMESTAMP::invalid();
		common_music_init(mission_goals_met() ? SCORE_DEBRIEFING_SUCCESS : SCORE_DEBRIEFING_AVERAGE);
	}
	common_music_do();
	if (multiplayer()) {
		multi_debrief_do_frame();
	}

	debrief_draw_background();
	if (Award_active && Award_bg_bitmap >= 0) {
		debrief_draw_award_panel();
	}
	Debrief_ui_window.draw();
	debrief_redraw_pressed_buttons();
	// Drawn after the window, so the pressed look of the current tab covers its normal state.
	Debrief_buttons[res][Current_mode == 1 ? STATS_TAB : DEBRIEF_TAB].button.draw_forced(2);
	if (Recommend_active && Current_mode != 1) {
		Debrief_buttons[res][RECOMMENDATIONS].button.draw_forced(2);
	}
	debrief_draw_title();
	debrief_render();
	debrief_render_stagenum();
	if (multiplayer()) {
		debrief_multi_list_draw();
		chatbox_render();
		Debrief_ui_window.draw_tooltip();
	}
	if (!(Debrief_overlay_id >= 0 && help_overlay_active(Debrief_overlay_id))) {
		debrief_check_buttons();
		debrief_do_keys(k);
	}
	if (Debrief_overlay_id >= 0) {
		help_overlay_maybe_blit(Debrief_overlay_id, res);
	}
	gr_flip();
	(void)frametime;

	debrief_maybe_offer_skip();
	if (multiplayer() && Debrief_should_show_popup) {
		// The selection may be empty or no longer fit the list, so it is checked before indexing.
		// The popup waits until the frame has been flipped and is complete behind it.
		if (Multi_list_select >= 0 && Multi_list_select < Multi_list_size) {
			multi_pinfo_popup(Multi_list[Multi_list_select].net_player_index);
		}
	}
}

void debrief_next_tab()
{
	New_mode = Current_mode == 1 ? 0 : Current_mode + 1;
}

void debrief_prev_tab()
{
	New_mode = Current_mode <= 0 ? 1 : Current_mode - 1;
}

namespace {
// Only asks for the page; debrief_do_frame makes the change. Callers work out the target before
// its validity is known, for instance -1 when already on page 0, so it must not be stored unless
// possible is true.
void debrief_move_stage(int to, bool possible)
{
	if (!possible) {
		gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG_FAIL);
		return;
	}
	New_stage = to;
	gamesnd_play_iface(InterfaceSounds::BRIEF_STAGE_CHG);
}
} // namespace

void debrief_first_stage()
{
	debrief_move_stage(0, Current_stage > 0);
}

void debrief_prev_stage()
{
	debrief_move_stage(Current_stage - 1, Current_stage > 0);
}

void debrief_next_stage()
{
	debrief_move_stage(Current_stage + 1, Current_stage < Num_stages - 1);
}

void debrief_last_stage()
{
	debrief_move_stage(Num_stages - 1, Current_stage < Num_stages - 1);
}

// Asks first only when there is a passed campaign result to lose. Debrief_accepted stays 0, so
// debrief_close discards the statistics and sets the campaign back to this mission.
void debrief_replay_pressed()
{
	if (campaign_mode() && debrief_can_accept()) {
		const int choice = popup(0, 2, XSTR("&Cancel", 504), XSTR("&Replay", 451), "%s",
		                         XSTR("If you choose to replay this mission, you will be required to complete it "
		                              "again before proceeding to future missions.\n\nIn addition, any statistics "
		                              "gathered during this mission will be discarded if you choose to replay.",
		                              452));
		if (choice != 1) {
			return;
		}
	}
	gameseq_post_event(GS_EVENT_START_GAME);
	gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
}

void debrief_button_pressed(int n)
{
	const int res = debrief_res();
	switch (n) {
	case DEBRIEF_TAB:
	case STATS_TAB:
		// Recommendations belong to the text tab, so the button is switched off while the
		// statistics are shown.
		if (n == DEBRIEF_TAB) {
			Debrief_buttons[res][RECOMMENDATIONS].button.enable();
		} else {
			Debrief_buttons[res][RECOMMENDATIONS].button.disable();
		}
		if (n != Current_mode) {
			New_mode = n;
			gamesnd_play_iface(InterfaceSounds::SCREEN_MODE_PRESSED);
		}
		break;
	case TEXT_SCROLL_UP:
		if (Text_offset > 0) {
			--Text_offset;
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case TEXT_SCROLL_DOWN:
		// Stops when the last line reaches the bottom: with 45 lines and room for 30, the offset
		// can rise to 15, where 45 - 15 is no longer above 30.
		if (Num_text_lines - Text_offset > Max_debrief_Lines) {
			++Text_offset;
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case REPLAY_MISSION:
		if (multiplayer()) {
			multi_debrief_replay_hit();
		} else {
			debrief_replay_pressed();
		}
		break;
	case RECOMMENDATIONS:
		gamesnd_play_iface(InterfaceSounds::USER_SELECT);
		Recommend_active = !Recommend_active;
		// The page itself has not changed, so the frame loop would not notice; the text has to be
		// rebuilt here, which also scrolls it to the top.
		debrief_text_init();
		break;
	case FIRST_STAGE:
		debrief_first_stage();
		break;
	case PREV_STAGE:
		debrief_prev_stage();
		break;
	case NEXT_STAGE:
		debrief_next_stage();
		break;
	case LAST_STAGE:
		debrief_last_stage();
		break;
	case MULTI_PINFO_POPUP:
		Debrief_should_show_popup = 1;
		break;
	case MULTI_KICK:
		debrief_kick_selected_player();
		break;
	case MEDALS_BUTTON:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_VIEW_MEDALS);
		break;
	case PLAYER_SCROLL_UP:
		debrief_multi_list_scroll_up();
		break;
	case PLAYER_SCROLL_DOWN:
		debrief_multi_list_scroll_down();
		break;
	case HELP_BUTTON:
		gamesnd_play_iface(InterfaceSounds::HELP_PRESSED);
		launch_context_help();
		break;
	case OPTIONS_BUTTON:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case ACCEPT_BUTTON:
		debrief_accept(1, false);
		break;
	default:
		break;
	}
}

void debrief_do_keys(int key)
{
	switch (key) {
	case KEY_TAB:
		debrief_next_tab();
		break;
	case KEY_SHIFTED | KEY_TAB:
		debrief_prev_tab();
		break;
	// Leaving with Escape depends on what is at stake. Outside a campaign it goes at once, a
	// result that can be kept is offered for acceptance, and a failure asks only for confirmation.
	// Multiplayer has its own handling.
	case KEY_ESC: {
		if (multiplayer()) {
			multi_debrief_esc_hit();
			break;
		}
		if (!campaign_mode()) {
			gameseq_post_event(GS_EVENT_END_GAME);
			break;
		}
		if (debrief_can_accept()) {
			const int choice = popup(POPUP_FLAG_BODY_BIG, 3, XSTR("&Cancel", 504), XSTR("&Yes", 454),
			                         XSTR("&No, retry later", 455), "%s", XSTR("Accept this mission outcome?", 456));
			if (choice == 1) {
				// Passes 0 because the player is leaving for the main menu, and a start event
				// would launch the next mission.
				debrief_accept(0, false);
				gameseq_post_event(GS_EVENT_MAIN_MENU);
			} else if (choice == 2) {
				// Nothing is accepted here, so debrief_close backs the result out and the mission
				// has to be flown again.
				gameseq_post_event(GS_EVENT_END_GAME);
			}
		} else {
			const int choice =
			    popup(0, 2, XSTR("&No", 506), XSTR("&Yes", 505), "%s",
			          XSTR("Because this mission was a failure, you must replay this mission when you continue your "
			               "campaign.\n\nReturn to the Flight Deck?",
			               457));
			if (choice == 1) {
				gameseq_post_event(GS_EVENT_END_GAME);
			}
		}
		break;
	}
	default:
		break;
	}
}

// The flag makes repeated calls harmless, so one debrief_unpause undoes any number of pauses.
// Music and voice are each paused only if their stream is open.
void debrief_pause()
{
	if (Debriefing_paused) {
		return;
	}
	Debriefing_paused = 1;
	if (Briefing_music_handle >= 0) {
		audiostream_pause(Briefing_music_handle);
	}
	if (stage_has_voice(Stage_voice)) {
		audiostream_pause(Debrief_voices[Stage_voice]);
		vtspeech_pause(true);
	}
}

void debrief_unpause()
{
	if (!Debriefing_paused) {
		return;
	}
	Debriefing_paused = 0;
	if (Briefing_music_handle >= 0) {
		audiostream_unpause(Briefing_music_handle);
	}
	if (stage_has_voice(Stage_voice)) {
		audiostream_unpause(Debrief_voices[Stage_voice]);
		vtspeech_pause(false);
	}
}
