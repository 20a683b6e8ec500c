/*
 * Runs the credits screen: table text scrolls up a clipped box while artwork cross-fades and menu
 * music plays. credits_init parses the tables into Credit_text_parts, adds the engine's own text,
 * measures the total height and builds the window; credits_do_frame handles input, draws, and
 * advances the scroll and artwork clocks; credits_close releases bitmaps, window and music. The
 * last two return at once unless Credits_inited is set. credits_scripting_text is a second path,
 * which joins the unsplit text into credits_complete without any window. Table settings live in
 * file-level variables and keep their values between openings.
 */
#include "menuui/credits.h"

#include <algorithm>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "missionui/missionscreencommon.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "sound/audiostr.h"
#include "ui/ui.h"
#include "utils/Random.h"

TQX_vector<TQX_string> Credit_text_parts;
TQX_string credits_complete;
// Set once a table has been read to its end; it also tells later tables that they are not the
// first.
bool Credits_parsed = false;
bool Split_credits_lines = true;
CreditsPosition TQX_credits_position = CreditsPosition::START;
char Credits_music_name[NAME_LENGTH] = "Cinema";
char Credits_substitute_music_name[NAME_LENGTH] = "";
int Credits_num_images = 46;
// Negative means no start image was chosen, and credits_init then picks one at random. Nothing
// here sets it back to -1, so a reopened screen goes on from the image last reached unless the
// tables name a start index.
int Credits_artwork_index = -1;
// Seconds each image stays current, its fade included: with 9 and 1 the fade fills the ninth
// second.
float Credits_artwork_display_time = 9.0f;
float Credits_artwork_fade_time = 1.0f;
float Credits_scroll_rate = 15.0f;

namespace {

constexpr int Credits_music_delay = 2000;
constexpr int GR_NUM_RESOLUTIONS = 2;

const int Credits_image_coords[GR_NUM_RESOLUTIONS][4] = {{219, 15, 394, 286}, {351, 25, 629, 455}};
// x, y, width and height of the text box: the width sets where lines are split and centred, the
// height where scrolling starts.
const int Credits_text_coords[GR_NUM_RESOLUTIONS][4] = {{26, 316, 482, 157}, {144, 507, 568, 249}};
const char* const Credits_bitmap_fname[GR_NUM_RESOLUTIONS] = {"Credits", "2_Credits"};
const char* const Credits_bitmap_mask_fname[GR_NUM_RESOLUTIONS] = {"Credits-M", "2_Credits-M"};
const char* const Credits_artwork_fname[GR_NUM_RESOLUTIONS] = {"CrIm%.2d", "2_CrIm%.2d"};

constexpr int NUM_BUTTONS = 5;
constexpr int TECH_DATABASE_BUTTON = 0;
constexpr int SIMULATOR_BUTTON = 1;
constexpr int CUTSCENES_BUTTON = 2;
constexpr int CREDITS_BUTTON = 3;
constexpr int EXIT_BUTTON = 4;

struct credits_screen_buttons {
	const char* filename;
	int x, y, xt, yt;
	int hotspot;
	UI_BUTTON button;
};

credits_screen_buttons Buttons[NUM_BUTTONS][GR_NUM_RESOLUTIONS] = {
	{{"TDB_00", 7, 3, 37, 7, 0, {}}, {"2_TDB_00", 12, 5, 59, 12, 0, {}}},
	{{"TDB_01", 7, 18, 37, 23, 1, {}}, {"2_TDB_01", 12, 31, 59, 37, 1, {}}},
	{{"TDB_02", 7, 34, 37, 38, 2, {}}, {"2_TDB_02", 12, 56, 59, 62, 2, {}}},
	{{"TDB_03", 7, 49, 37, 54, 3, {}}, {"2_TDB_03", 12, 81, 59, 88, 3, {}}},
	{{"CRB_04", 571, 425, 588, 413, 4, {}}, {"2_CRB_04", 914, 681, 953, 668, 4, {}}},
};

UI_WINDOW Ui_window;
bool Credits_inited = false;
int Background_bitmap = -1;
TQX_vector<int> Credits_bmps;
int Credits_music_handle = -1;
UI_TIMESTAMP Credits_music_begin_timestamp;
float Credits_counter = 0.0f;
float Credit_start_pos = 0.0f;
float Credit_stop_pos = 0.0f;
float Credit_position = 0.0f;
int Credits_frametime = 0;
int Credits_last_time = 0;

// The engine's own credits.
const char* const vt2_open_credit_text =
	"Vantor 2 Engine Team\n\n"
	"Project Lead:\n\nThe Vantor 2 maintainers\n\n\n"
	"Engine Programming:\n\nThe Vantor 2 contributors\n\n\n"
	"Libraries:\n\nSDL, OpenAL Soft, FFmpeg, Lua, libpng, libjpeg, zlib, Dear ImGui, libsodium\n\n\n"
	"Special Thanks:\n\nEveryone who has played, tested and modded the engine\n\n\n\n";

// Latin-1 letters and their code-page-437 codes, the font's own encoding.
const std::pair<unsigned char, unsigned char> Cp437_letters[] = {
	{0xC4, 0x8E}, {0xC9, 0x90}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83},
	{0xE4, 0x84}, {0xE7, 0x87}, {0xE8, 0x8A}, {0xE9, 0x82}, {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D},
	{0xED, 0xA1}, {0xEE, 0x8C}, {0xEF, 0x8B}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94},
	{0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81},
};

// The substitute name wins when it leads to a usable file; otherwise the normal music name is
// tried. On null, credits_init loads nothing.
const char* credits_music_file()
{
	for (const char* name : {static_cast<const char*>(Credits_substitute_music_name),
	                         static_cast<const char*>(Credits_music_name)}) {
		if (name[0] != '\0') {
			const char* file = credits_get_music_filename(name);
			if (file != nullptr) {
				return file;
			}
		}
	}
	return nullptr;
}

// Counts one line more than the newlines because credits_do_frame also steps down for the piece
// after the last newline: two lines that each end in a newline count as three in both places. If
// the counts differed, the scroll would wrap too early or too late.
float text_height(const TQX_string& part)
{
	const float line = static_cast<float>(gr_get_font_height());
	return line * static_cast<float>(std::count(part.begin(), part.end(), '\n') + 1);
}

} // namespace

const char* credits_get_music_filename(const char* music)
{
	const int index = event_music_get_spooled_music_index(music);
	if (index < 0 || Spooled_music[static_cast<size_t>(index)].filename[0] == '\0') {
		return nullptr;
	}
	return Spooled_music[static_cast<size_t>(index)].filename;
}

// Does nothing while a stream is already open, so credits_stop_music must run before a different
// file can be loaded.
void credits_load_music(const char* fname)
{
	if (Credits_music_handle != -1 || fname == nullptr || fname[0] == '\0') {
		return;
	}
	Credits_music_handle = audiostream_open(fname, STREAM_TYPE_MENU_MUSIC);
}

void credits_start_music()
{
	if (Credits_music_handle == -1) {
		nprintf(("Warning", "Cannot play credits music\n"));
		return;
	}
	if (audiostream_is_playing(Credits_music_handle)) {
		return;
	}
	audiostream_play(Credits_music_handle, Master_event_music_volume, 1);
}

void credits_stop_music(bool fade)
{
	if (Credits_music_handle != -1) {
		audiostream_close_file(Credits_music_handle, fade);
		Credits_music_handle = -1;
	}
}

// Reads one table: optional settings first, then the text up to #end as one new part. The text is
// stored after the whole file has been read, so a parse exception adds no text and leaves
// Credits_parsed alone, though settings read before the error stay.
void credits_parse_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		if (optional_string("$Music:")) {
			stuff_string(Credits_music_name, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (optional_string("$Substitute Music:")) {
			stuff_string(Credits_substitute_music_name, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (optional_string("$Number of Images:")) {
			int n = 0;
			stuff_int(&n);
			// Zero and negative counts are ignored and the earlier count stays; the clamp below
			// needs at least one image.
			if (n > 0) {
				Credits_num_images = n;
			}
		}
		if (optional_string("$Start Image Index:")) {
			stuff_int(&Credits_artwork_index);
			// With 46 images a start index of 60 becomes 45. Negative values are lifted to 0, so a
			// table cannot ask for the random choice.
			Credits_artwork_index = std::clamp(Credits_artwork_index, 0, Credits_num_images - 1);
		}
		// Each value is held at 0.01 or more. credits_do_frame divides by the fade time and
		// subtracts the display time in a loop, so a zero would mean a division by zero or an
		// endless loop.
		for (const auto& [key, dest] : {std::pair<const char*, float*>{"$Text scroll rate:", &Credits_scroll_rate},
		                                {"$Artworks display time:", &Credits_artwork_display_time},
		                                {"$Artworks fade time:", &Credits_artwork_fade_time}}) {
			if (optional_string(key)) {
				stuff_float(dest);
				*dest = std::max(*dest, 0.01f);
			}
		}
		if (optional_string("$TQX Credits position:")) {
			char mode[NAME_LENGTH];
			stuff_string(mode, STRING_TYPE_NAME, NAME_LENGTH);
			if (stricmp(mode, "Start") == 0) {
				TQX_credits_position = CreditsPosition::START;
			} else if (stricmp(mode, "End") == 0) {
				TQX_credits_position = CreditsPosition::END;
			} else {
				error_display(0, "Unknown credits position mode \"%s\".", mode);
			}
		}

		ignore_white_space();
		TQX_string part;
		bool first_line = true;
		const int width = Credits_text_coords[gr_screen.res][2];
		while (*Mp != '\0' && strnicmp(Mp, "#end", 4) != 0) {
			TQX_string line;
			stuff_string_line(line);
			drop_trailing_white_space(line);
			// The heading is added when "Design:" is the very first line of text and no table has
			// been completed before this one.
			if (first_line && !Credits_parsed && line == "Design:") {
				part += "ORIGINAL QUORVEL STAFF:\n\n\n";
			}
			first_line = false;
			if (line.empty()) {
				part += "\n";
			} else if (Split_credits_lines) {
				TQX_vector<int> lengths;
				TQX_vector<const char*> pieces;
				const int n = split_str(line.c_str(), width, lengths, pieces);
				Assertion(pieces.size() == static_cast<size_t>(n),
				          "split_str reported %d lines but vector contains %zu entries!", n, pieces.size());
				Assertion(pieces.size() <= lengths.size(),
				          "Something has gone wrong while splitting strings. Got %zu lines but only %zu chacter "
				          "lengths.",
				          pieces.size(), lengths.size());
				// A negative length is taken as 0, since converted to size_t it would become huge.
				for (size_t i = 0; i < pieces.size() && i < lengths.size(); ++i) {
					part.append(pieces[i], static_cast<size_t>(std::max(0, lengths[i])));
					part += "\n";
				}
			} else {
				part += line + "\n";
			}
		}
		Credit_text_parts.push_back(part);
		Credits_parsed = true;
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// The main table comes first and the modular ones after it, so their settings override its own and
// their texts follow in Credit_text_parts.
void credits_parse(bool split_lines)
{
	Split_credits_lines = split_lines;
	credits_parse_table("credits.tbl");
	parse_modular_table("*-crd.tbm", credits_parse_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

// Has to run once, after the parsing: an earlier call with END would leave the engine's text ahead
// of parts added later, and a second call would add it twice.
void credits_tqx_position()
{
	switch (TQX_credits_position) {
	case CreditsPosition::START:
		Credit_text_parts.insert(Credit_text_parts.begin(), vt2_open_credit_text);
		break;
	case CreditsPosition::END:
		Credit_text_parts.emplace_back(vt2_open_credit_text);
		break;
	default:
		Error(LOCATION, "Unimplemented credits position %d. Get a coder!", static_cast<int>(TQX_credits_position));
		break;
	}
}

// Parses with splitting off, so credits_complete has the tables' own line breaks. The parts are
// dropped afterwards; the joined string is the result.
void credits_scripting_text()
{
	credits_parse(false);
	credits_tqx_position();
	credits_complete.clear();
	for (const TQX_string& part : Credit_text_parts) {
		credits_complete += part;
	}
	Credit_text_parts.clear();
}

void credits_init()
{
	Credits_parsed = false;
	Credit_text_parts.clear();
	credits_parse(true);

	// A later table may have lowered the number of images below the start index.
	Credits_num_images = std::max(1, Credits_num_images);
	if (Credits_artwork_index < 0) {
		Credits_artwork_index = util::Random::next(0, Credits_num_images - 1);
	}
	Credits_artwork_index = std::min(Credits_artwork_index, Credits_num_images - 1);

	const char* music = credits_music_file();
	if (music != nullptr) {
		credits_load_music(music);
	}
	Credits_music_begin_timestamp = ui_timestamp(Credits_music_delay);
	// Starting the clock here keeps the time before the screen opened out of the first frame's
	// scroll step.
	Credits_last_time = timer_get_milliseconds();
	Credits_counter = 0.0f;

	if (Credits_parsed) {
		credits_tqx_position();
	} else {
		Credit_text_parts = {"No credits available.\n"};
	}

	// The font is code page 437; UTF-8 text keeps its bytes.
	if (!Unicode_text_mode) {
		// The replacement codes all lie below 0xC4, the lowest code replaced, so a converted byte
		// cannot match the table again.
		for (TQX_string& part : Credit_text_parts) {
			for (char& c : part) {
				for (const auto& [latin1, cp437] : Cp437_letters) {
					if (static_cast<unsigned char>(c) == latin1) {
						c = static_cast<char>(cp437);
						break;
					}
				}
			}
		}
	}

	font::set_font(0);
	float total = 0.0f;
	for (const TQX_string& part : Credit_text_parts) {
		total += text_height(part);
	}
	// Text enters below the box and leaves above it. With a box 157 high and 30 lines of height
	// 10, it moves from 157 to -300, a distance of 457, which takes about 30 seconds at a rate of
	// 15.
	Credit_start_pos = static_cast<float>(Credits_text_coords[gr_screen.res][3]);
	Credit_stop_pos = -total;
	Credit_position = Credit_start_pos;

	const int res = gr_screen.res;
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	Ui_window.set_mask_bmap(Credits_bitmap_mask_fname[res]);
	common_set_interface_palette("InterfacePalette");
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		credits_screen_buttons& b = Buttons[i][res];
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, i < 2 ? 1 : 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	Ui_window.add_XSTR("Technical Database", 1055, Buttons[0][res].xt, Buttons[0][res].yt, &Buttons[0][res].button,
	                   UI_XSTR_COLOR_GREEN);
	Ui_window.add_XSTR("Mission Simulator", 1056, Buttons[1][res].xt, Buttons[1][res].yt, &Buttons[1][res].button,
	                   UI_XSTR_COLOR_GREEN);
	Ui_window.add_XSTR("Cutscenes", 1057, Buttons[2][res].xt, Buttons[2][res].yt, &Buttons[2][res].button,
	                   UI_XSTR_COLOR_GREEN);
	Ui_window.add_XSTR("Credits", 1058, Buttons[3][res].xt, Buttons[3][res].yt, &Buttons[3][res].button,
	                   UI_XSTR_COLOR_GREEN);
	Ui_window.add_XSTR("Exit", 1420, Buttons[4][res].xt, Buttons[4][res].yt, &Buttons[4][res].button,
	                   UI_XSTR_COLOR_PINK);
	// Pilots with the multiplayer flag cannot use these two buttons; credits_do_frame redirects
	// the matching keyboard shortcut too.
	if (Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI)) {
		Buttons[SIMULATOR_BUTTON][res].button.disable();
		Buttons[CUTSCENES_BUTTON][res].button.disable();
	}
	Buttons[EXIT_BUTTON][res].button.set_hotkey(KEY_CTRLED | KEY_ENTER);

	Background_bitmap = bm_load(Credits_bitmap_fname[res]);
	Credits_bmps.assign(static_cast<size_t>(Credits_num_images), -1);
	Credits_inited = true;
}

// Returns at once if the screen is not open, so a second call does not release anything twice.
void credits_close()
{
	if (!Credits_inited) {
		return;
	}
	for (int& handle : Credits_bmps) {
		if (handle >= 0) {
			bm_release(handle);
		}
	}
	Credits_bmps.clear();
	Credit_text_parts.clear();
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		Background_bitmap = -1;
	}
	Ui_window.destroy();
	common_free_interface_palette();
	credits_stop_music(true);
	Credits_inited = false;
}

// Returns true for the buttons that lead to another screen, which ends the current frame before
// drawing. Exit posts its event but returns false, so that frame is still drawn.
bool credits_screen_button_pressed(int n)
{
	switch (n) {
	case TECH_DATABASE_BUTTON:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_TECH_MENU);
		return true;
	case SIMULATOR_BUTTON:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_SIMULATOR_ROOM);
		return true;
	case CUTSCENES_BUTTON:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN);
		return true;
	case EXIT_BUTTON:
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		key_flush();
		return false;
	default:
		return false;
	}
}

void credits_do_frame(float)
{
	if (!Credits_inited) {
		return;
	}
	const int res = gr_screen.res;
	if (Credits_music_begin_timestamp.isValid() && ui_timestamp_elapsed(Credits_music_begin_timestamp)) {
		Credits_music_begin_timestamp = UI_TIMESTAMP::invalid();
		credits_start_music();
	}

	const bool multi = Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI);
	const int k = Ui_window.process();
	switch (k) {
	case KEY_ESC:
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		key_flush();
		break;
	case KEY_TAB:
	case KEY_CTRLED | KEY_DOWN:
		credits_screen_button_pressed(TECH_DATABASE_BUTTON);
		break;
	case KEY_SHIFTED | KEY_TAB:
	case KEY_CTRLED | KEY_UP:
		// A multiplayer pilot going backwards gets the tech database, because the cutscenes button
		// is disabled for them.
		credits_screen_button_pressed(multi ? TECH_DATABASE_BUTTON : CUTSCENES_BUTTON);
		break;
	default:
		break;
	}
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (Buttons[i][res].button.pressed() && credits_screen_button_pressed(i)) {
			return;
		}
	}

	gr_reset_clip();
	int bw = 0, bh = 0;
	if (Background_bitmap < 0 || bm_get_info(Background_bitmap, &bw, &bh) < 0 || bw != gr_screen.max_w ||
	    bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}

	// Progress of the fade. With 9 seconds of display and 1 of fade, a counter of 8 gives 0, 8.5
	// gives 50 and 9 gives 100; earlier times come out negative and are clamped to 0.
	int percent = static_cast<int>(100.0f - (Credits_artwork_display_time - Credits_counter) * 100.0f /
	                                            Credits_artwork_fade_time);
	percent = std::clamp(percent, 0, 100);
	const int count = static_cast<int>(Credits_bmps.size());
	const int next = Credits_artwork_index + 1 >= count ? 0 : Credits_artwork_index + 1;
	// Loads on first use and keeps the handle in Credits_bmps. Index 5 becomes CrIm05 or 2_CrIm05
	// by resolution; a handle that is still negative is tried again next frame.
	const auto image = [res](int index) {
		if (index < 0 || index >= static_cast<int>(Credits_bmps.size())) {
			return -1;
		}
		int& handle = Credits_bmps[static_cast<size_t>(index)];
		if (handle < 0) {
			char name[NAME_LENGTH];
			snprintf(name, sizeof(name), Credits_artwork_fname[res], index);
			handle = bm_load(name);
		}
		return handle;
	};
	const int current_bmp = image(Credits_artwork_index);
	const int next_bmp = image(next);
	if (current_bmp >= 0 && next_bmp >= 0) {
		const int* c = Credits_image_coords[res];
		for (const auto& [handle, alpha] : {std::pair<int, float>{current_bmp, 1.0f - percent / 100.0f},
		                                    {next_bmp, percent / 100.0f}}) {
			int w = 0, h = 0;
			bm_get_info(handle, &w, &h);
			gr_set_bitmap(handle, GR_ALPHABLEND_FILTER, GR_BITBLT_MODE_NORMAL, alpha);
			gr_bitmap(c[0] + (c[2] - w) / 2, c[1] + (c[3] - h) / 2, GR_RESIZE_MENU);
		}
	}

	Ui_window.draw();
	// The credits button is drawn in a forced state to mark the current screen, unless one of the
	// first four buttons is being held down.
	bool held = false;
	for (int i = 0; i < CREDITS_BUTTON + 1; ++i) {
		held = held || Buttons[i][res].button.button_down();
	}
	if (!held) {
		Buttons[CREDITS_BUTTON][res].button.draw_forced(2);
	}

	const int* t = Credits_text_coords[res];
	gr_set_clip(t[0], t[1], t[2], t[3], GR_RESIZE_MENU);
	font::set_font(0);
	gr_set_color_fast(&Color_normal);
	const float line_h = static_cast<float>(gr_get_font_height());
	float y = Credit_position;
	for (const TQX_string& part : Credit_text_parts) {
		size_t start = 0;
		for (;;) {
			const size_t end = part.find('\n', start);
			const TQX_string line = part.substr(start, end == TQX_string::npos ? TQX_string::npos : end - start);
			if (y + line_h > 0.0f && y < static_cast<float>(t[3])) {
				int w = 0;
				gr_get_string_size(&w, nullptr, line.c_str());
				gr_string((t[2] - w) / 2, static_cast<int>(y), line.c_str(), GR_RESIZE_MENU);
			}
			y += line_h;
			if (end == TQX_string::npos) {
				break;
			}
			start = end + 1;
		}
	}

	const int now = timer_get_milliseconds();
	// The time step comes from the screen's own clock; the frametime argument is unused.
	Credits_frametime = now - Credits_last_time;
	Credits_last_time = now;
	const float frametime = static_cast<float>(Credits_frametime) / 1000.0f;
	const float speed = key_is_pressed(KEY_LSHIFT) ? 4.0f : 1.0f;
	Credit_position -= frametime * Credits_scroll_rate * speed;
	if (Credit_position < Credit_stop_pos) {
		Credit_position = Credit_start_pos;
	}
	Credits_counter += frametime;
	// The remainder is carried over so that no time is lost between images. next was fixed before
	// the loop, so a frame spanning several periods still advances by one image.
	while (Credits_counter >= Credits_artwork_display_time) {
		Credits_counter -= Credits_artwork_display_time;
		Credits_artwork_index = next;
	}
	gr_reset_clip();
	gr_flip();
}
