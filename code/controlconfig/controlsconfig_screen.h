#pragma once

// The controls configuration screen and the editing operations behind it. The classic screen
// calls the operations from its frame and buttons; the scripted document UI calls the same ones
// with api_access set, and then no gadget, drawing, sound, popup or game-state event is touched.

#include "controlconfig/controlsconfig.h"
#include "globalincs/undo.h"
#include "io/timer.h"
#include "scripting/hook_api.h"

// ---- Selection -------------------------------------------------------------------------------------

enum class selItem : int { selItem_REND = 0, None = 1, Primary = 2, Secondary = 3, selItem_END = 4 };
// Step None -> Primary -> Secondary -> None, and back the other way.
selItem operator++(selItem& item, int);
selItem operator--(selItem& item, int);

// ---- Editor state ----------------------------------------------------------------------------------

extern int Binding_mode;
extern int Search_mode;
extern int Last_key;
extern CC_bind Axis_override;
extern UI_TIMESTAMP Bind_time;
extern char bound_string[40];
extern UI_TIMESTAMP bound_timestamp;
extern int Axes_origin[CID_JOY_MAX][8];
extern TQX_vector<conflict> Conflicts;
extern int Conflicts_tabs[4];
extern TQX_vector<CCI> Control_config_backup;
extern Undo_system Undo_controls;
extern TQX_string Current_preset_name;
extern unsigned Defaults_cycle_pos;

// Whether a key may be bound, by its scan code (the low 8 bits of the key code).
bool control_config_key_bindable(int key);

// ---- Editing ---------------------------------------------------------------------------------------

void control_config_conflict_check();
void control_config_bind(int i, const CC_bind& new_bind, selItem order, bool api_access);
bool control_config_remove_binding(int ctrl, selItem item, bool api_access);
bool control_config_clear_other(int ctrl, bool api_access);
bool control_config_clear_all(bool api_access);
bool control_config_do_reset(bool cycle, bool api_access);
bool control_config_toggle_modifier(int bit, int ctrl, bool api_access);
bool control_config_toggle_invert(int ctrl, selItem item, bool api_access);
void control_config_do_undo(bool api_access);

// ---- Modes -----------------------------------------------------------------------------------------

void control_config_do_bind(bool api_access);
void control_config_do_search(bool api_access);
void control_config_do_cancel(bool fail, bool api_access);
// 1 when a binding was made (scripts: also on cancel), -1 for a key that may not be bound
// (scripts only), else 0.
int control_config_bind_key_on_frame(int ctrl, selItem item, bool api_access);
// The action found, -1 when none this frame, -2 when cancelled.
int control_config_search_key_on_frame(bool api_access);
void control_config_detect_axis_reset();
CC_bind control_config_detect_axis();
CC_bind control_config_detect_axis_button();
bool same_button(const CC_bind& bound, const CC_bind& pressed);

// "On Controls Config Menu Closed", with the boolean "OptionsAccepted".
extern const std::shared_ptr<scripting::Hook<>> OnControlsConfigMenuClosedHook;

// ---- Presets and leaving ---------------------------------------------------------------------------

// The first preset equal to the bindings in force, or the end of Control_config_presets.
TQX_vector<CC_preset>::iterator control_config_get_current_preset(bool invert_agnostic);
void control_config_use_preset(const CC_preset& preset);
bool control_config_use_preset_by_name(const TQX_string& name);
// False when the name is taken by a built-in preset, its file exists without overwrite, the
// bindings duplicate a listed preset, or the file could not be written.
bool control_config_create_new_preset(const TQX_string& newName, bool overwrite = false);
bool control_config_clone_preset(const CC_preset& preset, const TQX_string& newName, bool overwrite = false);
bool control_config_delete_preset(CC_preset preset);
bool control_config_accept(bool api_access);
void control_config_cancel_exit(bool api_access);

// ---- The screen ------------------------------------------------------------------------------------

struct cc_line {
	TQX_string label;
	int cc_index = 0;
	int y = 0;
	int kx = 0, kw = 0;
	int jx = 0, jw = 0;
};

// The screen's own state; in a namespace of its own, as other screens use these names too.
namespace control_config_screen {
extern int Tab;
extern TQX_vector<cc_line> Cc_lines;
extern int Num_cc_lines;
extern int Scroll_offset;
extern int Selected_line;
extern selItem Selected_item;
} // namespace control_config_screen

void control_config_button_pressed(int n);
void control_config_list_prepare();
int cc_line_query_visible(int n);
void control_config_scroll_screen_up();
void control_config_scroll_line_up();
void control_config_scroll_screen_down();
void control_config_scroll_line_down();
// The number of bindings drawn in a conflict colour.
int control_config_draw_list(int select_tease_line);
int set_item_color(int line, int select_tease_line, selItem item, bool empty);
void control_config_draw_selected_preset();
// The text "Preset: %s" or "Preset: custom" as drawn.
TQX_string control_config_selected_preset_text();
const char* control_config_tooltip_handler(const char* str);
// The list's position and size in the current resolution class ("cc_adjust" changes them).
void control_config_list_geometry(int& x, int& y, int& w, int& h);

// Whether the classic screen is open, and what it shows; for the operations and for tests.
bool control_config_screen_open();
// The message box text last drawn ("?", the bound string or the conflict lines), empty for none.
const TQX_string& control_config_message_text();
// Whether "Conflict!" was drawn by the last frame, and in which blink phase.
bool control_config_conflict_shown();
int control_config_conflict_bright();
bool control_config_more_shown();
// Gadgets of the classic screen by their table index (0..18), null while it is closed.
class UI_BUTTON;
UI_BUTTON* control_config_button(int n);
UI_BUTTON* control_config_list_button(int row);

// ---- Between the screen and its operations ----------------------------------------------------------

// Reset and disable every button but Cancel, which gets Esc.
void control_config_screen_lock_buttons();
// Every button but Invert and Cancel enabled again; Cancel reset, disabled and without its key.
void control_config_screen_unlock_buttons();
bool control_config_screen_has_selected_line();
// The next key of the game's input poll, after the window processed the mouse with no key.
int control_config_screen_poll_key();
// The overlay handling of a binding or search frame; true when the input only closed the overlay.
bool control_config_screen_help_overlay(int key, bool joy_pressed);
bool control_config_screen_mouse_over_enabled_button();
// The first pressed joystick button code found this frame and its joystick; false for none.
bool control_config_find_joy_button(CID& joy, short& code);
