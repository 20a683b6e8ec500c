/*
 * Shows a mission's story text as a scrolling page before the briefing. fiction_viewer_load picks
 * a stage with its layout, font, voice and text; fiction_viewer_init then loads the art, builds
 * the window and wraps the text to the layout's box; fiction_viewer_do_frame handles input and
 * draws; fiction_viewer_close releases what was loaded. These steps share file-level state, above
 * all Fiction_viewer_text and the wrapped lines that point into it. Without a loaded story, init
 * leaves the viewer uninitialised and the first frame posts the event for the next screen.
 */
#include "missionui/fictionviewer.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missionscreencommon.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "ui/ui.h"
#include "utils/unicode.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cstring>
#include <vector>

TQX_vector<fiction_viewer_stage> Fiction_viewer_stages;
int Fiction_viewer_active_stage = -1;
char* Fiction_viewer_text = nullptr;
int Fiction_viewer_ui = -1;
// Names a mission can use for a layout. A name's position here is the layout index used by the art
// and box tables below.
const char* const Fiction_viewer_ui_names[NUM_FVW_LAYOUTS] = {"VT2", "QLS"};

namespace {

// Each button value is at once the index into Buttons and Button_table and the number given to
// link_hotspot, so the order must agree with the tables and the mask art.
enum { FVW_ACCEPT = 0, FVW_SCROLL_UP = 1, FVW_SCROLL_DOWN = 2, NUM_FVW_BUTTONS = 3 };

// The layout tables are indexed first by Fiction_viewer_ui, then by res(): 0 for the 640 art, 1
// for the 1024 art.
const char* const Screen_bitmap[NUM_FVW_LAYOUTS][2] = {{"FictionViewer", "2_FictionViewer"},
                                                      {"FictionViewerb", "2_FictionViewerb"}};
const char* const Mask_bitmap[NUM_FVW_LAYOUTS][2] = {{"FictionViewer-m", "2_FictionViewer-m"},
                                                    {"FictionViewer-mb", "2_FictionViewer-mb"}};
// x, y, width and height. The width sets where lines wrap; the height divided by the font height
// gives the number of visible lines.
const int Text_box[NUM_FVW_LAYOUTS][2][4] = {{{17, 37, 588, 344}, {25, 48, 944, 576}},
                                             {{44, 50, 522, 348}, {71, 80, 835, 556}}};
const char* const Slider_bitmap[NUM_FVW_LAYOUTS][2] = {{"slider", "2_slider"}, {"fvw_slider_", "2_fvw_slider_"}};
const int Slider_box[NUM_FVW_LAYOUTS][2][4] = {{{618, 48, 18, 320}, {988, 70, 28, 532}},
                                               {{589, 83, 16, 280}, {944, 132, 25, 451}}};

struct fvw_button {
	const char* name;
	int x, y, w, h;
};
const fvw_button Button_table[NUM_FVW_LAYOUTS][2][NUM_FVW_BUTTONS] = {
    {{{"fvw_accept_", 571, 425, 69, 55}, {"fvw_up_", 614, 14, 25, 31}, {"fvw_down_", 614, 370, 25, 31}},
     {{"2_fvw_accept_", 918, 688, 99, 77}, {"2_fvw_up_", 981, 16, 40, 50}, {"2_fvw_down_", 981, 606, 40, 50}}},
    {{{"fvw_accept_", 105, 444, 37, 26}, {"fvw_up_", 576, 51, 37, 33}, {"fvw_down_", 576, 364, 37, 33}},
     {{"2_fvw_accept_", 168, 710, 59, 41}, {"2_fvw_up_", 922, 81, 59, 53}, {"2_fvw_down_", 922, 582, 59, 53}}},
};

// -1 keeps whatever font is current. Otherwise init saves the font it replaces in
// Fiction_viewer_old_fontnum, so that close can put it back.
int Fiction_viewer_fontnum = -1;
int Fiction_viewer_old_fontnum = -1;
// Stream handle; negative means there is no voice to play, pause or close.
int Fiction_viewer_voice = -1;
int Fiction_viewer_bitmap = -1;
// Index into Line_starts of the top visible line. Scrolling keeps it from running past the point
// where the last line is at the bottom of the box.
int Top_fiction_viewer_text_line = 0;
int Fiction_viewer_text_max_lines = 0;
bool Fiction_viewer_inited = false;
UI_WINDOW Fiction_viewer_window;
UI_SLIDER2 Fiction_viewer_slider;
UI_BUTTON Buttons[NUM_FVW_BUTTONS];
// Whether init created the slider, which it does just for a story longer than the box; the frame
// code must not move it otherwise.
bool Slider_made = false;
// The wrapped story: where each line starts and how long it is.
std::vector<const char*> Line_starts;
// Runs parallel to Line_starts. The lines are not terminated in the text, so both are needed to
// cut one out.
std::vector<int> Line_lengths;

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

// Names from a mission are used only as bare names, found by the file system inside its roots.
bool bare_name(const char* name)
{
	// An empty name is refused as well, so an unset voice or background counts as none.
	return name[0] != '\0' && sexp_is_bare_file_name(name);
}

// The line table is dropped with the text, since its pointers would otherwise refer to freed
// memory. Deleting a null pointer does nothing, so a call without a story is harmless.
void free_text()
{
	delete[] Fiction_viewer_text;
	Fiction_viewer_text = nullptr;
	Line_starts.clear();
	Line_lengths.clear();
}

// Sets Fiction_viewer_text as its last step, so a failure on the way leaves it null and
// mission_has_fiction false. The caller must make sure no text is held already, because the old
// buffer would be lost.
void load_story(const char* story_filename)
{
	if (!bare_name(story_filename)) {
		Warning(LOCATION, "Unable to load story file '%s'.", story_filename);
		return;
	}
	const TQX_string localized = get_localized_fiction_filename(story_filename);
	CFILE* fp = cfopen(localized.c_str(), "rb", CF_TYPE_FICTION);
	if (fp == nullptr) {
		Warning(LOCATION, "Unable to load story file '%s'.", localized.c_str());
		return;
	}
	const int length = util::check_encoding_and_skip_bom(fp, localized.c_str(), nullptr, true);
	if (length < 0) {
		cfclose(fp);
		Warning(LOCATION, "Unable to load story file '%s'.", localized.c_str());
		return;
	}
	// One byte more for the terminator: 500 bytes of story need a buffer of 501.
	char* text = new char[static_cast<size_t>(length) + 1];
	const int got = cfread(text, 1, length, fp);
	cfclose(fp);
	// Ends the text at what was really read, so a short read leaves no uninitialised tail and a
	// negative result gives an empty story.
	text[std::max(0, got)] = '\0';
	if (!Unicode_text_mode) {
		// Foreign characters become the font's special-character codes.
		TQX_string converted = text;
		// The replacement can change the length, so the text moves to a new buffer sized from the
		// converted string, terminator included.
		lcl_replace_stuff(converted);
		delete[] text;
		text = new char[converted.size() + 1];
		memcpy(text, converted.c_str(), converted.size() + 1);
	}
	Fiction_viewer_text = text;
}

// Serves both the up button and, as a callback, the slider.
void scroll_up()
{
	if (Top_fiction_viewer_text_line <= 0) {
		Top_fiction_viewer_text_line = 0;
		gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Top_fiction_viewer_text_line;
	gamesnd_play_iface(InterfaceSounds::SCROLL);
}

void scroll_down()
{
	// With 30 lines and 20 visible, the top line can reach 10: there 10 + 20 is no longer below
	// 30, the last line is on screen and the fail sound plays.
	if (Top_fiction_viewer_text_line + Fiction_viewer_text_max_lines < static_cast<int>(Line_starts.size())) {
		++Top_fiction_viewer_text_line;
		gamesnd_play_iface(InterfaceSounds::SCROLL);
		return;
	}
	gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
}

// Rebuilds the line table for a width in pixels. split_str measures with the current font, so the
// viewer's font must be set before this runs.
void wrap_text(int width)
{
	Line_starts.clear();
	Line_lengths.clear();
	if (Fiction_viewer_text == nullptr) {
		return;
	}
	TQX_vector<int> n_chars;
	TQX_vector<const char*> p_str;
	split_str(Fiction_viewer_text, width, n_chars, p_str);
	Line_starts.assign(p_str.begin(), p_str.end());
	Line_lengths.assign(n_chars.begin(), n_chars.end());
}

} // namespace

// Compares without regard to case; a null or unknown name gives -1.
int fiction_viewer_ui_name_to_index(const char* name)
{
	for (int i = 0; name != nullptr && i < NUM_FVW_LAYOUTS; ++i) {
		if (!stricmp(name, Fiction_viewer_ui_names[i])) {
			return i;
		}
	}
	return -1;
}

TQX_string get_localized_fiction_filename(const char* filename)
{
	const int lang = lcl_get_current_lang_index();
	// Language 0 and an index outside the table use the name as given.
	if (lang <= 0 || static_cast<size_t>(lang) >= Lcl_languages.size()) {
		return filename;
	}
	TQX_string base = filename;
	const size_t dot = base.rfind('.');
	if (dot != TQX_string::npos) {
		base.resize(dot);
	}
	// The language goes before the extension, and the extension becomes .txt: "intro.txt" with the
	// language extension "gr" gives "intro-gr.txt". If that file does not exist, the plain name is
	// returned.
	const TQX_string localized = base + "-" + Lcl_languages[static_cast<size_t>(lang)].lang_ext + ".txt";
	return cf_exists_full(localized.c_str(), CF_TYPE_FICTION) ? localized : TQX_string(filename);
}

void fiction_viewer_load(int stage)
{
	Assertion(stage >= 0 && static_cast<size_t>(stage) < Fiction_viewer_stages.size(), "Invalid fiction viewer stage %d",
	          stage);
	if (stage < 0 || static_cast<size_t>(stage) >= Fiction_viewer_stages.size()) {
		return;
	}
	// One story at a time: fiction_viewer_reset has to run before another stage can be loaded, or
	// the text held here would leak.
	if (Fiction_viewer_text != nullptr) {
		Assertion(false, "Fiction viewer text should be a null pointer, but instead is '%s'. Trace out and fix!\n",
		          Fiction_viewer_text);
		return;
	}
	Fiction_viewer_active_stage = stage;
	const fiction_viewer_stage& s = Fiction_viewer_stages[static_cast<size_t>(stage)];

	// The table default applies unless the stage names a known layout; an unknown name warns and
	// keeps the default. A negative default leaves the choice to fiction_viewer_init.
	Fiction_viewer_ui = Default_fiction_viewer_ui;
	if (s.ui_name[0] != '\0') {
		const int ui = fiction_viewer_ui_name_to_index(s.ui_name);
		if (ui >= 0) {
			Fiction_viewer_ui = ui;
		} else {
			Warning(LOCATION, "Unrecognized fiction viewer UI: %s", s.ui_name);
		}
	}
	Fiction_viewer_fontnum = s.font_filename[0] != '\0' ? font::FontManager::getFontIndex(s.font_filename) : -1;
	Fiction_viewer_voice = bare_name(s.voice_filename) ? audiostream_open(s.voice_filename, STREAM_TYPE_VOICE) : -1;
	load_story(s.story_filename);
}

bool mission_has_fiction()
{
	// Tests the pointer and not the contents, so a story file that loaded but is empty still
	// counts.
	return Fiction_viewer_text != nullptr;
}

void fiction_viewer_reset()
{
	free_text();
	Fiction_viewer_stages.clear();
	Fiction_viewer_active_stage = -1;
	Fiction_viewer_ui = -1;
	Top_fiction_viewer_text_line = 0;
	if (Fiction_viewer_voice >= 0) {
		audiostream_close_file(Fiction_viewer_voice, true);
		Fiction_viewer_voice = -1;
	}
}

void fiction_viewer_pause()
{
	if (Fiction_viewer_voice >= 0) {
		audiostream_pause(Fiction_viewer_voice);
	}
}

void fiction_viewer_unpause()
{
	if (Fiction_viewer_voice >= 0) {
		audiostream_unpause(Fiction_viewer_voice);
	}
}

void fiction_viewer_exit()
{
	// A command briefing takes precedence over red alert, and the normal briefing is the fallback.
	if (mission_has_cmd_brief()) {
		gameseq_post_event(GS_EVENT_CMD_BRIEF);
	} else if (red_alert_mission()) {
		gameseq_post_event(GS_EVENT_RED_ALERT);
	} else {
		gameseq_post_event(GS_EVENT_START_BRIEFING);
	}
}

void fiction_viewer_init()
{
	// Fiction_viewer_inited stays false on this path, which makes the first frame call
	// fiction_viewer_exit.
	if (Fiction_viewer_inited || Fiction_viewer_active_stage < 0 || !mission_has_fiction()) {
		return;
	}
	const int r = res();
	if (Game_mode & GM_MULTIPLAYER && Net_player != nullptr) {
		Net_player->state = 32; // in the fiction viewer
	}
	common_music_init(SCORE_FICTION_VIEWER);

	const fiction_viewer_stage& s = Fiction_viewer_stages[static_cast<size_t>(Fiction_viewer_active_stage)];
	Fiction_viewer_bitmap = -1;
	if (s.background[r][0] != '\0') {
		Fiction_viewer_bitmap = bare_name(s.background[r]) ? bm_load(s.background[r]) : -1;
		if (Fiction_viewer_bitmap < 0) {
			mprintf(("Failed to load custom background bitmap %s!\n", s.background[r]));
		} else if (Fiction_viewer_ui < 0) {
			// A custom background without a chosen layout goes with layout 0, whose boxes and
			// buttons are then used on top of it.
			Fiction_viewer_ui = 0;
		}
	}
	if (Fiction_viewer_bitmap < 0) {
		// With no layout chosen, the first one whose background loads wins, layout 1 before layout
		// 0. If neither loads, the index stays negative and the viewer gives up below, before the
		// tables are indexed with it.
		if (Fiction_viewer_ui < 0) {
			for (int ui : {1, 0}) {
				Fiction_viewer_bitmap = bm_load(Screen_bitmap[ui][r]);
				if (Fiction_viewer_bitmap >= 0) {
					Fiction_viewer_ui = ui;
					break;
				}
			}
		} else {
			// With a fixed layout a missing background is tolerated: the frame code clears the
			// screen instead.
			Fiction_viewer_bitmap = bm_load(Screen_bitmap[Fiction_viewer_ui][r]);
		}
	}
	if (Fiction_viewer_ui < 0) {
		Warning(LOCATION, "No fiction viewer graphics -- cannot display fiction viewer!");
		return;
	}

	Fiction_viewer_old_fontnum = -1;
	if (Fiction_viewer_fontnum >= 0) {
		Fiction_viewer_old_fontnum = font::get_current_fontnum();
		font::set_font(Fiction_viewer_fontnum);
	}
	const int* box = Text_box[Fiction_viewer_ui][r];
	// Measured after the font is set. A box 344 high with a font 12 high shows 28 lines. The lower
	// bound of 1 prevents a division by zero.
	Fiction_viewer_text_max_lines = box[3] / std::max(1, gr_get_font_height());

	Fiction_viewer_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0,
	                             Fiction_viewer_fontnum >= 0 ? Fiction_viewer_fontnum : 0);
	Fiction_viewer_window.set_mask_bmap(Mask_bitmap[Fiction_viewer_ui][r]);
	for (int i = 0; i < NUM_FVW_BUTTONS; ++i) {
		const fvw_button& b = Button_table[Fiction_viewer_ui][r][i];
		Buttons[i].create(&Fiction_viewer_window, "", b.x, b.y, b.w, b.h, i != FVW_ACCEPT ? 1 : 0, 1);
		Buttons[i].set_highlight_action(common_play_highlight_sound);
		Buttons[i].set_bmaps(b.name);
		Buttons[i].link_hotspot(i);
	}
	Buttons[FVW_ACCEPT].set_hotkey(KEY_CTRLED | KEY_ENTER);
	Buttons[FVW_SCROLL_UP].set_hotkey(KEY_UP);
	Buttons[FVW_SCROLL_DOWN].set_hotkey(KEY_DOWN);

	wrap_text(box[2]);
	Top_fiction_viewer_text_line = 0;
	// The slider's range is the number of possible scroll steps: 50 lines with 20 visible give 30.
	Slider_made = static_cast<int>(Line_starts.size()) > Fiction_viewer_text_max_lines;
	if (Slider_made) {
		const int* sb = Slider_box[Fiction_viewer_ui][r];
		Fiction_viewer_slider.create(&Fiction_viewer_window, sb[0], sb[1], sb[2], sb[3],
		                             static_cast<int>(Line_starts.size()) - Fiction_viewer_text_max_lines,
		                             Slider_bitmap[Fiction_viewer_ui][r], scroll_up, scroll_down, nullptr);
	}
	if (Fiction_viewer_voice >= 0) {
		audiostream_play(Fiction_viewer_voice, Master_voice_volume, 0);
	}
	Fiction_viewer_inited = true;
}

void fiction_viewer_do_frame(float frametime)
{
	(void)frametime;
	if (!Fiction_viewer_inited) {
		fiction_viewer_exit();
		return;
	}
	// A run with nobody at the screen reads on at once, as a player pressing accept would.
	if (Cmdline_benchmark_mode || Cmdline_noninteractive) {
		mprintf(("Fiction viewer accepted without a player\n"));
		fiction_viewer_exit();
		return;
	}
	// Returns the key pressed this frame. Posting an event does not end the function, so the frame
	// is still drawn after Esc or accept.
	const int k = Fiction_viewer_window.process();
	if (k == KEY_ESC) {
		if (Game_mode & GM_MULTIPLAYER) {
			gamesnd_play_iface(InterfaceSounds::USER_SELECT);
			multi_quit_game(true);
		} else {
			common_music_close();
			gameseq_post_event(GS_EVENT_MAIN_MENU);
		}
	}
	if (Buttons[FVW_ACCEPT].pressed()) {
		fiction_viewer_exit();
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
	}
	if (Buttons[FVW_SCROLL_UP].pressed()) {
		scroll_up();
		if (Slider_made) {
			Fiction_viewer_slider.forceUp();
		}
	}
	if (Buttons[FVW_SCROLL_DOWN].pressed()) {
		scroll_down();
		if (Slider_made) {
			Fiction_viewer_slider.forceDown();
		}
	}
	common_music_do();

	int bw = 0, bh = 0;
	if (Fiction_viewer_bitmap >= 0) {
		bm_get_info(Fiction_viewer_bitmap, &bw, &bh);
	}
	// Clears what the background would not cover: the whole screen without a bitmap, or the rest
	// when its size differs from the screen's.
	if (Fiction_viewer_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Fiction_viewer_bitmap >= 0) {
		gr_set_bitmap(Fiction_viewer_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Fiction_viewer_window.draw();

	const int* box = Text_box[Fiction_viewer_ui][res()];
	const int fh = std::max(1, gr_get_font_height());
	gr_set_color_fast(&Color_text_normal);
	const int count = static_cast<int>(Line_starts.size());
	int shown = 0;
	for (int i = Top_fiction_viewer_text_line; i < count && shown < Fiction_viewer_text_max_lines; ++i, ++shown) {
		TQX_string line(Line_starts[static_cast<size_t>(i)], static_cast<size_t>(Line_lengths[static_cast<size_t>(i)]));
		gr_string(box[0], box[1] + shown * fh, line.c_str(), GR_RESIZE_MENU);
	}
	// The same test as in scroll_down, so the hint shows exactly while there is more to scroll to.
	if (Top_fiction_viewer_text_line + Fiction_viewer_text_max_lines < count) {
		const int fontnum = font::get_current_fontnum();
		font::set_font(0);
		const char* more = XSTR("more", 1469);
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, more);
		// Near the middle of the box's lower edge. For layout 0 at 640, x is 17 + 588 / 2 - 10 =
		// 301 and y is 37 + 344 = 381. Font 0 is used for the hint and the story font restored
		// afterwards, as the next frame's line spacing depends on it.
		const int x = box[0] + box[2] / 2 - 10;
		const int y = box[1] + box[3];
		gr_set_color_fast(&Color_black);
		gr_rect(x - 2, y, w + 3, h, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_more_indicator);
		gr_string(x, y, more, GR_RESIZE_MENU);
		font::set_font(fontnum);
	}
	gr_flip();
}

void fiction_viewer_close()
{
	if (!Fiction_viewer_inited) {
		return;
	}
	// Also empties the stage list, so the viewer cannot open again until stages are filled in and
	// one is loaded.
	fiction_viewer_reset();
	Fiction_viewer_window.destroy();
	if (Fiction_viewer_old_fontnum >= 0) {
		font::set_font(Fiction_viewer_old_fontnum);
		Fiction_viewer_old_fontnum = -1;
	}
	if (Fiction_viewer_bitmap >= 0) {
		bm_release(Fiction_viewer_bitmap);
		Fiction_viewer_bitmap = -1;
	}
	// The same track as the briefing's plays on into the briefing.
	if (Mission_music[SCORE_FICTION_VIEWER] != Mission_music[SCORE_BRIEFING]) {
		common_music_close();
	}
	game_flush();
	Fiction_viewer_inited = false;
	Slider_made = false;
}
