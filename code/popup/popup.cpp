/*
 * Shows modal message, question and text-input dialogs over the running game and returns the
 * chosen index, the typed text or a condition's value. The entry points share Popup_info and one
 * set of widgets, so a single popup can be open at a time, guarded by Popup_is_active. An entry
 * point fills Popup_info, popup_init builds the window or lets a script replace it, a loop runs
 * the game state, script hook, input and drawing in each pass, and popup_close releases
 * everything. Conditional popups split this up: create, do as often as needed, then close.
 */
#include "popup/popup.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "anim/animplay.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/cursor.h"
#include "io/key.h"
#include "localization/localize.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "parse/parselo.h"
#include "popup/popup_internal.h"
#include "scripting/dialog_hooks.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

// Shared by all entry points. The button_text strings are allocated by popup_maybe_assign_keypress
// and released by popup_close, so the choices must not be refilled while a popup is open.
popup_info Popup_info;
// Kept after the opening call because popup_change_text and popup_conditional_do need the flags of
// the popup that is already open.
int Popup_flags = 0;

namespace {

#ifndef GR_NUM_RESOLUTIONS
constexpr int GR_NUM_RESOLUTIONS = 2;
#endif
// Both values lie outside the choice indices and differ from -1, so a loop can tell "undecided"
// and "aborted" from an answer. The entry points translate the abort before they return.
constexpr int POPUP_RESULT_NONE = 100;
constexpr int POPUP_RESULT_ABORT = 101;

int Popup_is_active = 0;
int Popup_running_state = 0;
int Popup_default_choice = 0;
int Popup_should_die = 0;
// Set only when popup_init itself stopped the clock, so popup_close does not restart time that was
// already stopped before the popup.
bool Popup_time_was_stopped_in_init = false;
int Popup_screen_id = -1;
// Whether the open popup built its window (a script that overrides the init hook builds none).
bool Popup_built = false;

UI_WINDOW Popup_window;
UI_BUTTON Popup_buttons[POPUP_MAX_CHOICES];
UI_BUTTON Popup_button_regions[POPUP_MAX_CHOICES];
UI_INPUTBOX Popup_input;
UI_SLIDER2 Popup_slider;

int Popup_frame_budget = -1;

const char* const Popup_background_filename[GR_NUM_RESOLUTIONS][POPUP_MAX_CHOICES] = {
	{"Pop2", "Pop2", "Pop3"},
	{"2_Pop2", "2_Pop2", "2_Pop3"},
};
const int Popup_background_coords[GR_NUM_RESOLUTIONS][2] = {{129, 99}, {206, 158}};
const int Popup_text_coords[GR_NUM_RESOLUTIONS][4] = {{137, 106, 343, 113}, {219, 169, 558, 182}};
const int Popup_text_center_x[GR_NUM_RESOLUTIONS] = {308, 496};
const int Popup_max_display[GR_NUM_RESOLUTIONS] = {11, 19};
const int Popup_slider_coords[GR_NUM_RESOLUTIONS][4] = {{121, 109, 15, 105}, {195, 177, 30, 173}};
const char* const Popup_slider_name[GR_NUM_RESOLUTIONS] = {"slider", "2_slider"};
constexpr int Popup_input_y_offset = 40;
constexpr int Popup_input_text_y_offset = 30;
const int Button_coords[GR_NUM_RESOLUTIONS][POPUP_MAX_CHOICES][2] = {
	{{474, 224}, {474, 258}, {474, 286}},
	{{758, 358}, {758, 413}, {758, 458}},
};
// Left, top, right and bottom of each clickable area. The left edge is also where the label ends,
// since labels are drawn right-aligned to it.
const int Button_regions[GR_NUM_RESOLUTIONS][POPUP_MAX_CHOICES][4] = {
	{{464, 232, 510, 250}, {464, 262, 510, 279}, {464, 292, 510, 308}},
	{{752, 373, 806, 406}, {752, 421, 806, 461}, {752, 468, 806, 506}},
};
// popup_get_button_filename relies on this order: 0 is the negative icon, 1 the positive one, 2 to
// 4 the plain icons of the first, second and third choice.
const char* const Popup_button_filenames[GR_NUM_RESOLUTIONS][5] = {
	{"Pop_00", "Pop_01", "Pop_02", "Pop_03", "Pop_04"},
	{"2_Pop_00", "2_Pop_01", "2_Pop_02", "2_Pop_03", "2_Pop_04"},
};

constexpr int Font_normal = 0;
constexpr int Font_big = 1;

int res()
{
	return gr_screen.res >= 0 && gr_screen.res < GR_NUM_RESOLUTIONS ? gr_screen.res : GR_640;
}

void select_font(int f)
{
	font::set_font(font::FontManager::isFontNumberValid(f) ? f : Font_normal);
}

int font_height()
{
	int h = 0;
	gr_get_string_size(nullptr, &h, "A");
	return h;
}

void nothing() {}

// Nobody can answer a popup of a run without a window, or of one that must not wait for a person.
bool popup_is_headless()
{
	return running_unittests || Cmdline_noninteractive || Cmdline_benchmark_mode || os::getSDLMainWindow() == nullptr;
}

// An explicit budget wins, including 0, with which even a headless popup waits without a limit.
// Otherwise headless runs get 60 passes and normal runs no limit.
int budget()
{
	if (Popup_frame_budget >= 0) {
		return Popup_frame_budget;
	}
	return popup_is_headless() ? 60 : 0;
}

// A lone positive button is placed in the second slot, so choice 0 then uses the coordinates of
// slot 1; with two or more choices slot and index agree.
int slot_of(const popup_info* pi, int i, int flags)
{
	return (pi->nchoices == 1 && (flags & POPUP_FLAG_POSITIVE_ICON)) ? i + 1 : i;
}

void popup_set_title_color(int flags)
{
	if (flags & POPUP_FLAG_TITLE_RED) {
		gr_set_color_fast(&Color_red);
	} else if (flags & POPUP_FLAG_TITLE_GREEN) {
		gr_set_color_fast(&Color_green);
	} else if (flags & POPUP_FLAG_TITLE_BLUE) {
		gr_set_color_fast(&Color_blue);
	} else if (flags & POPUP_FLAG_TITLE_WHITE) {
		gr_set_color_fast(&Color_bright_white);
	} else {
		gr_set_color_fast(&Color_bright_blue);
	}
}

void popup_set_text_color(int flags)
{
	if (flags & POPUP_FLAG_TEXT_RED) {
		gr_set_color_fast(&Color_red);
	} else if (flags & POPUP_FLAG_TEXT_GREEN) {
		gr_set_color_fast(&Color_green);
	} else if (flags & POPUP_FLAG_TEXT_BLUE) {
		gr_set_color_fast(&Color_blue);
	} else {
		gr_set_color_fast(&Color_bright_blue);
	}
}

int positivity_of(const popup_info* pi, int i, int flags)
{
	if (pi->nchoices == 1) {
		if (flags & POPUP_FLAG_PLAIN_ICONS) {
			return 0;
		}
		if (flags & POPUP_FLAG_POSITIVE_ICON) {
			return 1;
		}
		return (flags & POPUP_FLAG_NEGATIVE_ICON) ? -1 : 0;
	}
	if (pi->nchoices == 2) {
		if (i == 0 && (flags & POPUP_FLAG_NEGATIVE_ICON)) {
			return -1;
		}
		if (i == 1 && (flags & POPUP_FLAG_POSITIVE_ICON)) {
			return 1;
		}
	}
	return 0;
}

void popup_free_choices(popup_info* pi)
{
	for (auto& t : pi->button_text) {
		delete[] t;
		t = nullptr;
	}
}

// A script's answer to "Submit" of a modal popup.
bool popup_resolve_scripting(popup_info* pi, int* result, const scripting::DialogSubmitValue& v)
{
	using Kind = scripting::DialogSubmitValue::Kind;
	switch (v.kind) {
	case Kind::None:
	case Kind::Nil:
		*result = POPUP_RESULT_ABORT;
		return true;
	case Kind::Number: {
		const int n = static_cast<int>(v.number);
		// A number no caller knows would be taken for a choice; only the choices and -1 pass.
		const int top = pi->nchoices > 0 ? pi->nchoices - 1 : 0;
		// Two choices accept -1, 0 and 1; an input popup has none and accepts -1 and 0. A refused
		// value returns false and does not end the popup.
		if (n < -1 || n > top || !std::isfinite(v.number)) {
			scripting::dialog_script_error("Invalid type supplied to dialog submit function!");
			return false;
		}
		*result = n;
		return true;
	}
	case Kind::String:
		if (v.text.size() >= POPUP_INPUT_MAX_CHARS) {
			scripting::dialog_script_error("String %s is too long for a dialog result! Maximum length is %d.",
			                               v.text.c_str(), POPUP_INPUT_MAX_CHARS - 1);
			return false;
		}
		// *result is left at the caller's -1. popup_input treats only POPUP_RESULT_ABORT as a
		// cancel, so it then returns this text.
		strcpy_s(pi->input_text, v.text.c_str());
		return true;
	case Kind::Other:
	default:
		scripting::dialog_script_error("Invalid type supplied to dialog submit function!");
		return false;
	}
}

// Runs "On Dialog Frame"; true when a script overrides the popup's own frame. A submit accepted
// in this pass sets done and the result.
bool popup_run_frame_hook(popup_info* pi, bool with_death_flag, int* result, bool* done)
{
	using namespace scripting;
	if (!hooks::OnDialogFrame->isActive()) {
		return false;
	}
	// The callback holds pointers to locals of the running loop, so dialog_submit_close below has
	// to run before this function returns. The submission stays open across both run and
	// isOverride.
	const int handle = dialog_submit_open([pi, result, done](const DialogSubmitValue& v) {
		const bool ok = popup_resolve_scripting(pi, result, v);
		*done = ok;
		return ok;
	});
	HookVariableList vars;
	vars.push_back(hook_param("Submit", 'i', handle));
	vars.push_back(hook_param("Text", 's', TQX_string(pi->raw_text)));
	if (with_death_flag) {
		vars.push_back(hook_param("IsDeathPopup", 'b', false));
	}
	hooks::OnDialogFrame->run(vars);
	const bool overridden = hooks::OnDialogFrame->isOverride(NoConditions{}, vars);
	dialog_submit_close();
	return overridden;
}

// Silent when the mouse holds or hovers over a button, since popup_force_draw_buttons then follows
// the mouse and the change made by the key would not show.
void popup_play_default_change_sound(popup_info* pi)
{
	if (pi->nchoices < 2) {
		return;
	}
	for (int i = 0; i < pi->nchoices; ++i) {
		UI_BUTTON& region = Popup_button_regions[i];
		UI_BUTTON& icon = Popup_buttons[i];
		if (region.button_down() || (region.button_hilighted() && !icon.button_down()) || icon.button_hilighted()) {
			return;
		}
	}
	ui_play_iface(InterfaceSounds::USER_SELECT);
}

int popup_process_keys(popup_info* pi, int k, int flags)
{
	if (k <= 0) {
		return POPUP_RESULT_NONE;
	}
	const int ascii = key_to_ascii(k);
	for (int i = 0; i < pi->nchoices; ++i) {
		// A choice without a shortcut holds -1, which the first test keeps from matching.
		// Shortcuts are stored in lower case by popup_maybe_assign_keypress.
		if (pi->keypress[i] >= 0 && pi->keypress[i] == ascii) {
			Popup_default_choice = i;
			Popup_buttons[i].press_button();
			return i;
		}
	}
	switch (k) {
	case KEY_ESC:
		return (flags & POPUP_FLAG_NO_ESCAPE) ? POPUP_RESULT_NONE : POPUP_RESULT_ABORT;
	case KEY_ENTER:
		// An input popup has no choices, so Enter reports 0, which popup_input takes as accepted.
		return (flags & POPUP_FLAG_INPUT) ? 0 : Popup_default_choice;
	case KEY_TAB:
	case KEY_DOWN:
	case KEY_PAD2:
		popup_play_default_change_sound(pi);
		if (pi->nchoices > 0) {
			// Wraps at the end: with 3 choices, 2 goes to 0, and the Up branch takes 0 back to 2.
			// The guard avoids a modulo by zero for input popups.
			Popup_default_choice = (Popup_default_choice + 1) % pi->nchoices;
		}
		break;
	case KEY_UP:
	case KEY_PAD8:
	case KEY_SHIFTED | KEY_TAB:
		popup_play_default_change_sound(pi);
		if (pi->nchoices > 0) {
			Popup_default_choice = Popup_default_choice > 0 ? Popup_default_choice - 1 : pi->nchoices - 1;
		}
		break;
	default:
		break;
	}
	return POPUP_RESULT_NONE;
}

int popup_check_buttons(popup_info* pi)
{
	for (int i = 0; i < pi->nchoices; ++i) {
		if (Popup_button_regions[i].pressed() || Popup_buttons[i].pressed()) {
			return i;
		}
	}
	return POPUP_RESULT_NONE;
}

// Draws image 2 for a held button and 1 for a highlighted one. Hovering also moves
// Popup_default_choice, so Enter then picks the hovered button. When nothing was drawn for the
// mouse, the default is highlighted, but only if there are at least two choices to tell apart.
void popup_force_draw_buttons(popup_info* pi)
{
	bool drawn = false;
	for (int i = 0; i < pi->nchoices; ++i) {
		UI_BUTTON& region = Popup_button_regions[i];
		UI_BUTTON& icon = Popup_buttons[i];
		if (region.button_down()) {
			icon.draw_forced(2);
			drawn = true;
		} else if (icon.button_hilighted() || (region.button_hilighted() && !icon.button_down())) {
			Popup_default_choice = i;
			icon.draw_forced(1);
			drawn = true;
		}
	}
	if (!drawn && pi->nchoices >= 2) {
		Popup_buttons[Popup_default_choice].draw_forced(1);
	}
}

bool has_title(int flags)
{
	return (flags & (POPUP_FLAG_TITLE | POPUP_FLAG_TITLE_BIG)) != 0;
}

void popup_draw_msg_text(popup_info* pi, int flags)
{
	const int r = res();
	const int max_display = Popup_max_display[r];
	const int first = pi->nlines > max_display ? Popup_slider.get_currentItem() : 0;
	const int n = std::min(max_display, pi->nlines);

	int title_h = 0;
	if (has_title(flags)) {
		select_font((flags & POPUP_FLAG_TITLE_BIG) ? Font_big : Font_normal);
		title_h = font_height();
	}
	select_font((flags & POPUP_FLAG_BODY_BIG) ? Font_big : Font_normal);
	const int body_h = font_height();
	const int total = title_h + n * body_h;
	// Centres title and body as one block. In the first resolution a title of 10 and four lines of
	// 10 give 106 + 56.5 - 25 = 137.5, rounded to 138; an input popup starts 30 lower to leave
	// room for the box.
	int y = static_cast<int>(std::lround(Popup_text_coords[r][1] + Popup_text_coords[r][3] / 2.0f - total / 2.0f));
	if (flags & POPUP_FLAG_INPUT) {
		y += Popup_input_text_y_offset;
	}
	const int cx = Popup_text_center_x[r];

	if (has_title(flags)) {
		select_font((flags & POPUP_FLAG_TITLE_BIG) ? Font_big : Font_normal);
		popup_set_title_color(flags);
		int w = 0;
		gr_get_string_size(&w, nullptr, pi->title);
		gr_string(static_cast<int>(std::lround(cx - w / 2.0f)), y, pi->title, GR_RESIZE_MENU);
		y += title_h;
	}
	select_font((flags & POPUP_FLAG_BODY_BIG) ? Font_big : Font_normal);
	popup_set_text_color(flags);
	int line_y = y;
	for (int k = 0; k < n && first + k < pi->nlines; ++k) {
		const char* line = pi->msg_lines[first + k];
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, line);
		gr_string(static_cast<int>(std::lround(cx - w / 2.0f)), line_y, line, GR_RESIZE_MENU);
		line_y += h;
	}
	// With 20 lines and 11 visible, "More" shows while first is 8 (19 < 20) and goes at 9.
	// popup_more_shown repeats this test and must change with it.
	if (first + n < pi->nlines) {
		gr_set_color_fast(&Color_more_bright);
		gr_string(cx, y + max_display * 10, XSTR("More", 459), GR_RESIZE_MENU);
	}
	select_font(Font_normal);
}

void popup_draw_button_text(popup_info* pi, int flags)
{
	const int r = res();
	select_font(Font_normal);
	gr_set_color_fast(&Color_bright_blue);
	for (int i = 0; i < pi->nchoices; ++i) {
		const int slot = slot_of(pi, i, flags);
		const char* text = pi->button_text[i] != nullptr ? pi->button_text[i] : "";
		int w = 0;
		gr_get_string_size(&w, nullptr, text);
		// Right-aligns the label to the region: a 30-pixel label in slot 0 of the first resolution
		// starts at 464 - 30 = 434. popup_init widens the region by the same width so that the
		// label can be clicked too.
		int x = Button_regions[r][slot][0] - w;
		const int y = Button_regions[r][slot][1] + 4;
		gr_string(x, y, text, GR_RESIZE_MENU);
		// Underlines the shortcut by drawing "_" at its letter. For E&xit the index is 1, so the
		// width of "E" is added; index 0 needs no measuring.
		if (pi->shortcut_index[i] >= 0) {
			if (pi->shortcut_index[i] > 0) {
				int pre = 0;
				gr_get_string_size(&pre, nullptr, text, 1.0f, static_cast<size_t>(pi->shortcut_index[i]));
				x += pre;
			}
			gr_string(x, y, "_", GR_RESIZE_MENU);
		}
	}
}

int popup_init(popup_info* pi, int flags)
{
	const int r = res();
	const char* background =
		Popup_background_filename[r][pi->nchoices == 0 ? 0 : std::min(pi->nchoices, POPUP_MAX_CHOICES) - 1];

	// Time is left running in a multiplayer mission, and a clock that is already stopped is not
	// claimed, so popup_close restarts only what was stopped here.
	if ((!(Game_mode & GM_MULTIPLAYER) || !(Game_mode & GM_IN_MISSION)) && !game_time_is_stopped()) {
		game_stop_time();
		Popup_time_was_stopped_in_init = true;
	} else {
		Popup_time_was_stopped_in_init = false;
	}
	Popup_default_choice = 0;
	Popup_should_die = 0;
	Popup_running_state = (flags & POPUP_FLAG_KEEP_STATE) ? 1 : 0;
	// Stays false on both early returns below, so drawing and widget calls are skipped while keys
	// and script answers can still end the popup.
	Popup_built = false;

	using namespace scripting;
	if (hooks::OnDialogInit->isActive()) {
		TQX_vector<DialogChoice> choices;
		HookTable table;
		for (int i = 0; i < pi->nchoices; ++i) {
			DialogChoice c;
			c.positivity = positivity_of(pi, i, flags);
			c.text = pi->button_text[i] != nullptr ? pi->button_text[i] : "";
			c.has_shortcut = true;
			c.shortcut = TQX_string(1, static_cast<char>(pi->keypress[i] >= 0 ? pi->keypress[i] & 0xff : 255));
			table.emplace_back(std::to_string(i + 1), static_cast<double>(c.positivity));
			choices.push_back(std::move(c));
		}
		set_dialog_choices(std::move(choices));
		// Has to run before the variables are built, because it fills pi->title, which Title
		// reads.
		popup_split_lines(pi, flags);
		HookVariableList vars;
		vars.push_back({"Choices", 't', table});
		vars.push_back(hook_param("IsTimeStopped", 'b', Popup_time_was_stopped_in_init));
		vars.push_back(hook_param("IsStateRunning", 'b', (flags & POPUP_FLAG_KEEP_STATE) != 0));
		vars.push_back(hook_param("IsInputPopup", 'b', (flags & POPUP_FLAG_INPUT) != 0));
		vars.push_back(hook_param("IsDeathPopup", 'b', false));
		vars.push_back(hook_param("Title", 's', TQX_string(has_title(flags) ? pi->title : "")));
		vars.push_back(hook_param("Text", 's', TQX_string(pi->raw_text)));
		if (flags & POPUP_FLAG_INPUT) {
			vars.push_back(hook_param("AllowedInput", 's', TQX_string(pi->valid_chars)));
		}
		hooks::OnDialogInit->run(vars);
		if (hooks::OnDialogInit->isOverride(NoConditions{}, vars)) {
			return 0;
		}
	}

	// A headless run has no one to show the popup to: without its art it still runs on its keys.
	if (popup_is_headless() && (!bm_inited || bm_load(background) < 0)) {
		mprintf(("Popup drawn without its background %s\n", background));
		popup_split_lines(pi, flags);
		return 0;
	}
	Popup_window.create(Popup_background_coords[r][0], Popup_background_coords[r][1], Popup_text_coords[r][2] + 100,
	                    Popup_text_coords[r][3] + 50, 0);
	Popup_window.set_foreground_bmap(background);

	for (int i = 0; i < pi->nchoices; ++i) {
		const int slot = slot_of(pi, i, flags);
		UI_BUTTON& b = Popup_buttons[i];
		b.create(&Popup_window, "", Button_coords[r][slot][0], Button_coords[r][slot][1], 30, 25, 0, 1);
		b.set_bmaps(popup_get_button_filename(pi, i, flags), 3, 0);
		b.set_highlight_action(common_play_highlight_sound);
		select_font(Font_normal);
		int w = 0;
		gr_get_string_size(&w, nullptr, pi->button_text[i] != nullptr ? pi->button_text[i] : "");
		const int* reg = Button_regions[r][slot];
		// The region reaches left over the label: with w 30 in slot 0 of the first resolution it
		// starts at 434 and is 510 - 464 + 30 = 76 wide. It is hidden because the icon carries the
		// art, but popup_check_buttons still reads its state.
		Popup_button_regions[i].create(&Popup_window, "", reg[0] - w, reg[1], reg[2] - reg[0] + w, reg[3] - reg[1], 0,
		                               1);
		Popup_button_regions[i].hide();
	}
	if (Web_cursor != nullptr) {
		if ((flags & POPUP_FLAG_WEB_CURSOR_2) && pi->nchoices > 1) {
			Popup_buttons[1].set_custom_cursor(Web_cursor);
		}
		if ((flags & POPUP_FLAG_WEB_CURSOR_3) && pi->nchoices > 2) {
			Popup_buttons[2].set_custom_cursor(Web_cursor);
		}
	}
	if (flags & POPUP_FLAG_INPUT) {
		Popup_input.create(&Popup_window, Popup_text_coords[r][0], Popup_background_coords[r][1] + Popup_input_y_offset,
		                   Popup_text_coords[r][2], pi->max_input_text_len, pi->input_text,
		                   UI_INPUTBOX_FLAG_INVIS | INPUTBOX_KEYS_PASS | INPUTBOX_ESC_CLEARS | INPUTBOX_ESC_DROPS_FOCUS |
		                       INPUTBOX_CENTERED,
		                   -1);
		Popup_input.set_focus();
		Popup_input.set_valid_chars(pi->valid_chars[0] != '\0' ? pi->valid_chars : nullptr);
	}
	// The slider's range comes from nlines, so the text is split first. 20 lines with 11 visible
	// give a range of 9; text that fits gives 0.
	popup_split_lines(pi, flags);
	const int* sc = Popup_slider_coords[r];
	Popup_slider.create(&Popup_window, sc[0], sc[1], sc[2], sc[3], std::max(0, pi->nlines - Popup_max_display[r]),
	                    Popup_slider_name[r], nothing, nothing, nullptr);
	Popup_built = true;
	return 0;
}

// Undoes what popup_init set up and frees the saved screen. Popup_is_active is cleared before
// OnDialogClose runs, so code called by that hook already sees popup_active() as false.
void popup_close(popup_info* pi, int screen_id)
{
	ui_play_iface(InterfaceSounds::POPUP_DISAPPEAR);
	popup_free_choices(pi);
	if (screen_id >= 0 && gr_screen.gf_free_screen) {
		gr_screen.gf_free_screen(screen_id);
	}
	Popup_window.destroy();
	Popup_built = false;
	anim_ignore_next_frametime();
	game_flush();
	Popup_is_active = 0;
	Popup_running_state = 0;
	if (Popup_time_was_stopped_in_init) {
		game_start_time();
		Popup_time_was_stopped_in_init = false;
	}
	if (scripting::hooks::OnDialogClose->isActive()) {
		scripting::hooks::OnDialogClose->run(
			scripting::hook_param_list(scripting::hook_param("IsDeathPopup", 'b', false)));
	}
}

int save_screen()
{
	return gr_screen.gf_save_screen ? gr_screen.gf_save_screen() : -1;
}

void restore_screen(int id)
{
	if (id >= 0 && gr_screen.gf_restore_screen) {
		gr_screen.gf_restore_screen(id);
	}
}

struct saved_scale {
	int w, h, zw, zh;
};

// Saves the unscaled sizes before the reset, since the reset may overwrite them. Both loops hand
// the struct to pop_scale on their way out, also after a break.
saved_scale push_scale()
{
	saved_scale s{gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, gr_screen.max_w_unscaled_zoomed,
	              gr_screen.max_h_unscaled_zoomed};
	gr_reset_screen_scale();
	return s;
}

void pop_scale(const saved_scale& s)
{
	gr_set_screen_scale(s.w, s.h, s.zw, s.zh, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w,
	                    gr_screen.center_h, false);
}

void popup_draw_all(popup_info* pi, int flags)
{
	if (!Popup_built) {
		return;
	}
	Popup_window.draw();
	popup_force_draw_buttons(pi);
	popup_draw_msg_text(pi, flags);
	popup_draw_button_text(pi, flags);
}

// The popup's own input of a pass; a decided result, else POPUP_RESULT_NONE.
int popup_process_input(popup_info* pi, int flags)
{
	if (!Popup_built) {
		// A script drew the dialog in place of the window: the keys still answer it.
		return popup_process_keys(pi, game_check_key(), flags);
	}
	const int k = Popup_window.process();
	int result = popup_process_keys(pi, k, flags);
	if (result == POPUP_RESULT_NONE) {
		result = popup_check_buttons(pi);
	}
	return result;
}

// An unanswered popup of a headless run, reported once the entry point has closed it.
bool Unanswered = false;
int Unanswered_frames = 0;
TQX_string Unanswered_text;

// Copies the text so that the report can wait: the entry points call report_if_unanswered last,
// when the popup is closed and the cursor is restored.
void note_unanswered(const char* text, int frames)
{
	Unanswered = true;
	Unanswered_frames = frames;
	Unanswered_text = text;
}

void report_if_unanswered()
{
	if (!Unanswered) {
		return;
	}
	Unanswered = false;
	Warning(LOCATION, "Popup left unanswered after %d frames: %s", Unanswered_frames, Unanswered_text.c_str());
}

int popup_do(popup_info* pi, int flags)
{
	mprintf(("Popup: %s\n", pi->raw_text));
	popup_init(pi, flags);
	// With POPUP_FLAG_KEEP_STATE the full state is run in every pass and no saved screen is put
	// back, so none is taken. Otherwise the saved picture is restored behind the popup each pass.
	const int screen_id = (flags & POPUP_FLAG_KEEP_STATE) ? -1 : save_screen();
	const saved_scale scale = push_scale();

	// A string submitted to a message popup leaves this: the popup then answers -1.
	int result = -1;
	bool done = false;
	int frames = 0;
	bool unanswered = false;
	const int limit = budget();
	while (!done) {
		os_poll();
		if (Popup_should_die) {
			result = -1;
			break;
		}
		if (flags & POPUP_FLAG_KEEP_STATE) {
			game_do_state(gameseq_get_state());
		} else {
			game_set_frametime(-1);
			game_do_state_common(gameseq_get_state(), (flags & POPUP_FLAG_NO_NETWORK) ? 1 : 0);
			restore_screen(screen_id);
		}
		const bool overridden = popup_run_frame_hook(pi, true, &result, &done);
		// A script's accepted answer stands: this pass's own keys do not replace it.
		if (!overridden && !done) {
			const int r = popup_process_input(pi, flags);
			if (r != POPUP_RESULT_NONE) {
				result = r;
				done = true;
			}
			// Copies the box after the keys were handled, so the pass that ends the popup has the
			// latest text. Without a built window there is no box to read, and input_text keeps
			// the default or a script's string.
			if ((flags & POPUP_FLAG_INPUT) && Popup_built) {
				Popup_input.get_text(pi->input_text);
			}
		}
		if (!overridden) {
			popup_draw_all(pi, flags);
		}
		gr_flip();
		++frames;
		// An answer given in the last allowed pass still counts. With a limit of 60, the 60th pass
		// without one aborts.
		if (!done && limit > 0 && frames >= limit) {
			result = POPUP_RESULT_ABORT;
			unanswered = true;
			break;
		}
	}
	pop_scale(scale);
	if (unanswered) {
		note_unanswered(pi->raw_text, frames);
	}
	popup_close(pi, screen_id);
	return result;
}

// Runs until the condition gives a positive value, a choice is made, a script answers or the frame
// budget ends. A popup already built by popup_conditional_create comes with build false. Closing
// is left to the caller.
int popup_do_with_condition(popup_info* pi, int flags, int (*condition)(), int screen_id, bool build)
{
	mprintf(("Popup: %s\n", pi->raw_text));
	if (build) {
		popup_init(pi, flags);
	}
	const saved_scale scale = push_scale();
	int result = -1;
	bool done = false;
	int frames = 0;
	bool unanswered = false;
	const int limit = budget();
	while (!done) {
		os_poll();
		game_set_frametime(-1);
		game_do_state_common(gameseq_get_state());
		restore_screen(screen_id);
		const bool hooked = scripting::hooks::OnDialogFrame->isActive();
		const bool overridden = popup_run_frame_hook(pi, false, &result, &done);
		if (hooked) {
			gr_flip();
		}
		if (overridden) {
			// An overriding script replaces drawing and input, but the condition is still polled;
			// it could otherwise no longer end the popup.
			const int c = condition != nullptr ? condition() : 0;
			if (c > 0) {
				result = c;
				done = true;
			}
		} else {
			popup_draw_all(pi, flags);
			gr_flip();
			const int c = condition != nullptr ? condition() : 0;
			// A positive condition replaces even a script's answer from this pass; keys and
			// buttons count only when neither decided. Zero and negative values mean keep waiting.
			if (c > 0) {
				result = c;
				done = true;
			} else if (!done) {
				const int r = popup_process_input(pi, flags);
				if (r != POPUP_RESULT_NONE) {
					result = r;
					done = true;
				}
			}
		}
		++frames;
		if (!done && limit > 0 && frames >= limit) {
			result = POPUP_RESULT_ABORT;
			unanswered = true;
			break;
		}
	}
	pop_scale(scale);
	if (unanswered) {
		note_unanswered(pi->raw_text, frames);
	}
	return result;
}

void fill_choice(popup_info* pi, int n, const char* text)
{
	// Nothing is freed here because popup_close already released the strings of the last popup.
	pi->button_text[n] = nullptr;
	popup_maybe_assign_keypress(pi, n, text != nullptr ? text : "");
}

void open_sound_and_cursor(bool push)
{
	ui_play_iface(InterfaceSounds::POPUP_APPEAR);
	if (auto* cm = io::mouse::CursorManager::get()) {
		if (push) {
			cm->pushStatus();
		}
		cm->showCursor(true, false);
	}
}

void pop_cursor()
{
	if (auto* cm = io::mouse::CursorManager::get()) {
		cm->popStatus();
	}
}

} // namespace

// ---- shared steps --------------------------------------------------------------------------------

void popup_maybe_assign_keypress(popup_info* pi, int n, const char* text)
{
	// Stores the label without '&' and derives the shortcut: E&xit gives "Exit", keypress 'x' and
	// index 1. No '&' leaves both at -1, and a trailing '&' sets the index but no key.
	pi->keypress[n] = -1;
	pi->shortcut_index[n] = -1;
	const size_t len = strlen(text);
	char* out = new char[len + 1]();
	size_t j = 0;
	for (size_t i = 0; i < len; ++i) {
		if (text[i] == '&') {
			pi->shortcut_index[n] = static_cast<int>(i);
			if (text[i + 1] != '\0') {
				pi->keypress[n] = tolower(static_cast<unsigned char>(text[i + 1]));
			}
			continue;
		}
		out[j++] = text[i];
	}
	pi->button_text[n] = out;
}

void popup_split_lines(popup_info* pi, int flags)
{
	select_font(Font_normal);
	int n_chars[POPUP_MAX_LINES];
	const char* p_str[POPUP_MAX_LINES];
	int body_start = 0;
	int nlines = split_str(pi->raw_text, 1000, n_chars, p_str, POPUP_MAX_LINES, POPUP_MAX_LINE_CHARS);
	pi->title[0] = '\0';
	if (has_title(flags) && nlines > 0) {
		const int n = std::min(n_chars[0], static_cast<int>(sizeof(pi->title)) - 1);
		memcpy(pi->title, p_str[0], static_cast<size_t>(n));
		pi->title[n] = '\0';
		body_start = 1;
	}
	select_font((flags & POPUP_FLAG_BODY_BIG) ? Font_big : Font_normal);
	nlines = split_str(pi->raw_text, Popup_text_coords[res()][2], n_chars, p_str, POPUP_MAX_LINES,
	                   POPUP_MAX_LINE_CHARS);
	if (nlines < 0) {
		nlines = 0;
	}
	pi->nlines = std::max(0, nlines - body_start);
	for (int i = 0; i < pi->nlines; ++i) {
		// split_str gives starts and lengths, not terminated strings, so each line is copied, cut
		// to leave room for the terminator, and ended by hand.
		const int n = std::min(n_chars[i + body_start], POPUP_MAX_LINE_CHARS - 1);
		memcpy(pi->msg_lines[i], p_str[i + body_start], static_cast<size_t>(n));
		pi->msg_lines[i][n] = '\0';
	}
	select_font(Font_normal);
}

const char* popup_get_button_filename(popup_info* pi, int i, int flags)
{
	const int r = res();
	if (!(flags & POPUP_FLAG_PLAIN_ICONS)) {
		const char* text = pi->button_text[i] != nullptr ? pi->button_text[i] : "";
		// Button labels are stored without '&', so the comparison skips the first character of the
		// localised string, and &Ok matches "OK" too. The empty test keeps localised + 1 inside
		// the string.
		auto matches = [text](const char* localised) {
			return localised[0] != '\0' && stricmp(text, localised + 1) == 0;
		};
		// Wording wins over the icon flags: a Cancel button gets the negative icon even with
		// POPUP_FLAG_POSITIVE_ICON.
		if (matches(XSTR("&Ok", 503)) || matches(XSTR("&Yes", 505))) {
			return Popup_button_filenames[r][1];
		}
		if (matches(XSTR("&Cancel", 504)) || matches(XSTR("&No", 506))) {
			return Popup_button_filenames[r][0];
		}
	}
	switch (pi->nchoices) {
	case 0:
		return "";
	case 1:
		if ((flags & POPUP_FLAG_POSITIVE_ICON) && !(flags & POPUP_FLAG_PLAIN_ICONS)) {
			return Popup_button_filenames[r][1];
		}
		if ((flags & POPUP_FLAG_NEGATIVE_ICON) && !(flags & POPUP_FLAG_PLAIN_ICONS)) {
			return Popup_button_filenames[r][0];
		}
		return Popup_button_filenames[r][2];
	case 2:
		if ((flags & POPUP_FLAG_NEGATIVE_ICON) && i == 0) {
			return Popup_button_filenames[r][0];
		}
		if ((flags & POPUP_FLAG_POSITIVE_ICON) && i == 1) {
			return Popup_button_filenames[r][1];
		}
		return Popup_button_filenames[r][i == 0 ? 2 : 3];
	default:
		return Popup_button_filenames[r][2 + std::min(i, 2)];
	}
}

void popup_set_headless_frame_budget(int frames)
{
	Popup_frame_budget = frames;
}

int popup_visible_lines()
{
	return Popup_max_display[res()];
}

bool popup_more_shown()
{
	const int max_display = Popup_max_display[res()];
	const int first = Popup_info.nlines > max_display ? Popup_slider.get_currentItem() : 0;
	return first + std::min(max_display, Popup_info.nlines) < Popup_info.nlines;
}

const UI_SLIDER2& popup_slider()
{
	return Popup_slider;
}

// ---- entry points --------------------------------------------------------------------------------

bool popup_active()
{
	return Popup_is_active != 0;
}

int popup_running_state()
{
	return Popup_running_state;
}

void popup_kill_any_active()
{
	// Only asks for the end: popup_do sees the flag at the start of its next pass and returns -1.
	if (Popup_is_active) {
		Popup_should_die = 1;
	}
}

// The variable arguments are nchoices button texts, then a printf format, then its values. Returns
// the choice index, or -1 for an abort, a kill or a popup that is already open.
int popup(int flags, int nchoices, ...)
{
	if (Popup_is_active) {
		Warning(LOCATION, "Programming error: a popup was asked for while another one is open");
		return -1;
	}
	Popup_flags = flags;
	Assertion(nchoices > 0 && nchoices <= POPUP_MAX_CHOICES, "nchoices > 0 && nchoices <= POPUP_MAX_CHOICES");
	if (nchoices <= 0 || nchoices > POPUP_MAX_CHOICES) {
		return -1;
	}
	Popup_info.nchoices = nchoices;
	va_list args;
	va_start(args, nchoices);
	for (int i = 0; i < nchoices; ++i) {
		fill_choice(&Popup_info, i, va_arg(args, const char*));
	}
	const char* format = va_arg(args, const char*);
	vsnprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), format != nullptr ? format : "", args);
	va_end(args);
	Popup_info.raw_text[POPUP_MAX_CHARS - 1] = '\0';

	open_sound_and_cursor(true);
	Popup_is_active = 1;
	const int result = popup_do(&Popup_info, flags);
	pop_cursor();
	report_if_unanswered();
	return result == POPUP_RESULT_ABORT ? -1 : result;
}

// Returns the condition's positive value, 0 for the button, Escape or a spent budget, and -1 when
// another popup is open. A result above 0 therefore means that the condition was met.
int popup_till_condition(int (*condition)(), const char* choice, const char* format, ...)
{
	if (Popup_is_active) {
		Warning(LOCATION, "Programming error: a popup was asked for while another one is open");
		return -1;
	}
	Popup_flags = 0;
	Popup_info.nchoices = 1;
	fill_choice(&Popup_info, 0, choice);
	va_list args;
	va_start(args, format);
	vsnprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), format != nullptr ? format : "", args);
	va_end(args);
	Popup_info.raw_text[POPUP_MAX_CHARS - 1] = '\0';

	open_sound_and_cursor(true);
	Popup_is_active = 1;
	const int screen_id = save_screen();
	const int result = popup_do_with_condition(&Popup_info, 0, condition, screen_id, true);
	popup_close(&Popup_info, screen_id);
	pop_cursor();
	report_if_unanswered();
	return result == POPUP_RESULT_ABORT ? 0 : result;
}

// The pointer returned points into Popup_info, so the caller must not free it and has to copy the
// text before the next popup_input overwrites it. nullptr means a cancel, a spent budget or a
// popup that is already open.
const char* popup_input(int flags, const char* caption, int max_input_len, const char* default_input,
                        const char* allowed_chars)
{
	if (Popup_is_active) {
		Warning(LOCATION, "Programming error: a popup was asked for while another one is open");
		return nullptr;
	}
	Popup_flags = flags | POPUP_FLAG_INPUT;
	Popup_info.nchoices = 0;
	Assertion(caption != nullptr, "caption != NULL");
	strcpy_s(Popup_info.raw_text, caption != nullptr ? caption : "");
	Popup_info.max_input_text_len =
		(max_input_len < 0 || max_input_len >= POPUP_INPUT_MAX_CHARS) ? POPUP_INPUT_MAX_CHARS - 1 : max_input_len;
	// strncpy adds no terminator when the source fills the limit, so clearing first supplies it.
	// With a limit of 5, abcdefg becomes abcde followed by a zero.
	memset(Popup_info.input_text, 0, sizeof(Popup_info.input_text));
	strncpy(Popup_info.input_text, default_input != nullptr ? default_input : "",
	        static_cast<size_t>(Popup_info.max_input_text_len));
	if (allowed_chars != nullptr) {
		strcpy_s(Popup_info.valid_chars, allowed_chars);
	} else {
		Popup_info.valid_chars[0] = '\0';
	}
	// Pushed and popped as for the other popups, so the cursor comes back as it was.
	open_sound_and_cursor(true);
	Popup_is_active = 1;
	const int result = popup_do(&Popup_info, Popup_flags);
	pop_cursor();
	report_if_unanswered();
	return result == POPUP_RESULT_ABORT ? nullptr : Popup_info.input_text;
}

// Wraps again with Popup_flags, so the new text follows the flags the popup was opened with,
// including a title line.
void popup_change_text(const char* new_text)
{
	strncpy(Popup_info.raw_text, new_text != nullptr ? new_text : "", POPUP_MAX_CHARS - 1);
	Popup_info.raw_text[POPUP_MAX_CHARS - 1] = '\0';
	popup_split_lines(&Popup_info, Popup_flags);
}

// Opens without waiting: drawing and input start with popup_conditional_do. The saved screen goes
// to Popup_screen_id, and the caller has to end with popup_conditional_close.
bool popup_conditional_create(int, const char* choice, const char* format, ...)
{
	if (Popup_is_active) {
		Assertion(!Popup_is_active, "Can't create a conditional popup while another popup is open!");
		return false;
	}
	Popup_info.nchoices = 1;
	Popup_flags = 0;
	fill_choice(&Popup_info, 0, choice);
	va_list args;
	va_start(args, format);
	vsnprintf(Popup_info.raw_text, sizeof(Popup_info.raw_text), format != nullptr ? format : "", args);
	va_end(args);
	Popup_info.raw_text[POPUP_MAX_CHARS - 1] = '\0';
	open_sound_and_cursor(true);
	Popup_is_active = 1;
	Popup_screen_id = save_screen();
	popup_init(&Popup_info, 0);
	return true;
}

// With a popup open it changes the text if one is given and leaves closing to the caller. With
// none open it creates one and closes it itself, so it can be used alone.
int popup_conditional_do(int (*condition)(), const char* text)
{
	bool created = false;
	if (!Popup_is_active) {
		if (!popup_conditional_create(0, XSTR("&Cancel", 667), "%s", text != nullptr ? text : "")) {
			return -1;
		}
		created = true;
	} else if (text != nullptr) {
		popup_change_text(text);
	}
	const int result = popup_do_with_condition(&Popup_info, Popup_flags, condition, Popup_screen_id, false);
	if (created) {
		popup_conditional_close();
	}
	report_if_unanswered();
	return result == POPUP_RESULT_ABORT ? 0 : result;
}

// Does nothing when no popup is open, so a second call does not pop the cursor state again.
void popup_conditional_close()
{
	if (!Popup_is_active) {
		return;
	}
	popup_close(&Popup_info, Popup_screen_id);
	Popup_screen_id = -1;
	pop_cursor();
}
