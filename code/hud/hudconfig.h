#pragma once

// The player's HUD configuration: per gauge string id whether it is shown, whether it only pops
// up and its colour, with the main colour and the radar range; the table of built-in gauge ids;
// and the configuration screen the game shell runs.

#include <unordered_map>
#include <unordered_set>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"

class HudGauge;
struct ship;
class object;
struct ai_info;
struct player;

struct HUD_CONFIG_TYPE {
	int rp_dist = 0;
	bool is_observer = false;
	int main_color = 0;
	std::unordered_map<TQX_string, color> gauge_colors;
	std::unordered_map<TQX_string, bool> show_flags_map;
	std::unordered_map<TQX_string, bool> popup_flags_map;
	// For a custom gauge: the built-in number whose colour it inherits.
	std::unordered_map<TQX_string, int> gauge_types;

	void set_gauge_color(const TQX_string& id, const color& clr);
	color get_gauge_color(const TQX_string& id) const;
	void set_gauge_type(const TQX_string& id, int number);
	void set_gauge_visibility(const TQX_string& id, bool on);
	bool is_gauge_visible(const TQX_string& id) const;
	void set_gauge_popup(const TQX_string& id, bool popup);
	bool is_gauge_popup(const TQX_string& id) const;
	bool is_gauge_shown_in_config(const TQX_string& id) const;
	static color default_white_color();
};

extern HUD_CONFIG_TYPE HUD_config;
extern HUD_CONFIG_TYPE HUD_config_backup;

#define RR_MAX_RANGES 3
extern const float Radar_ranges[RR_MAX_RANGES];
// "2000 M", "10,000 M" or "infinity"; null for any other range.
const char* Radar_range_text(int n);

struct hc_col {
	int r, g, b;
	TQX_string name;
	int xstr;
};
#define HC_NUM_COLORS 3
extern hc_col HC_colors[HC_NUM_COLORS];
extern int HC_default_color;
extern TQX_string HC_default_preset_file;

extern const TQX_vector<TQX_string> default_visible_gauges;
extern const TQX_vector<TQX_string> observer_visible_gauges;

// The built-in gauges' numbers, string ids and display names; never changes once built.
class HC_gauge_mappings {
  public:
	static const HC_gauge_mappings& get_instance();
	int get_numeric_id_from_string_id(const TQX_string& id) const;
	TQX_string get_string_id_from_numeric_id(int number) const;
	TQX_string get_hcf_name_from_string_id(const TQX_string& id) const;
	TQX_string get_string_id_from_hcf_id(const TQX_string& name) const;

	// number -> ((display name, localization id), string id)
	std::unordered_map<int, std::pair<std::pair<TQX_string, int>, TQX_string>> gauge_map;

  private:
	HC_gauge_mappings();
};

// The gauges of the HUD the configuration screen shows, in the order of its list.
extern TQX_vector<std::pair<TQX_string, HudGauge*>> HC_gauge_map;

TQX_string create_custom_gauge_id(const char* name);
void hud_set_default_hud_config(player* p, const char* filename);
void hud_config_backup();
void hud_config_restore();
void hud_config_as_observer(ship* shipp, ai_info* aif);
// Puts the player's own HUD configuration back after observer mode.
void hud_config_as_player();

// ---- Colour files -------------------------------------------------------------------------------

// The colour files of the player folder, as listed (no extension) or as saved (with ".hcf").
extern TQX_vector<TQX_string> HC_preset_filenames;
// The file last applied by stepping through the list; -1 for none.
extern int HC_current_file;

// Writes the colours to the file `name` (extension included) in format version 1 or 2.
void hud_config_color_save(const char* name, int version);
// Applies the colours a colour file names; a file that does not read to its end changes nothing.
void hud_config_color_load(const char* name);
void hud_config_preset_init();
void hud_config_delete_preset(const char* name);
// The Save button: saves under the typed name or, for none, a new "hud_%d.hcf". Returns the file
// name to show in the name box, empty when the name is refused.
TQX_string hud_config_save_preset_as(const char* typed);
// The arrows beside the name box: applies the previous or next file of the list and returns its
// name; empty when the list is.
TQX_string hud_config_step_preset(bool next);
// A colour file name the player folder may hold: 1 to 31 plain characters before ".hcf".
bool hud_config_preset_name_valid(const char* name);

// ---- The configuration screen and its preview --------------------------------------------------

// A screen rectangle, edges included.
struct BoundingBox {
	int x1 = -1, x2 = -1, y1 = -1, y2 = -1;

	BoundingBox() = default;
	BoundingBox(int x1_in, int x2_in, int y1_in, int y2_in) : x1(x1_in), x2(x2_in), y1(y1_in), y2(y2_in) {}
	bool operator==(const BoundingBox& other) const = default;
	bool isValid() const { return x1 >= 0 && x2 >= 0 && y1 >= 0 && y2 >= 0; }
	// Touching edges overlap.
	bool isOverlapping(const BoundingBox& other) const;
	// Against the valid boxes of the list's other ids.
	static bool isOverlappingAny(const TQX_vector<std::pair<TQX_string, BoundingBox>>& list, const BoundingBox& box,
	                             const TQX_string& id);
};

// Preview rectangle: x1, x2, y1, y2, width, height.
extern int HC_gauge_coordinates[6];
// Resize mode of gauges drawn in the preview: menu, or none for a scripted preview of its own.
extern int HC_resize_mode;
extern bool HC_gauge_list_clear;
extern TQX_vector<std::pair<TQX_string, BoundingBox>> HC_gauge_mouse_coords;
// The gauge under the mouse this frame and the selected one; empty for none.
extern TQX_string HC_gauge_hot;
extern TQX_string HC_gauge_selected;
extern bool HC_select_all;
// (ship class index, layout name) of the layouts besides the default HUD.
extern TQX_vector<std::pair<int, TQX_string>> HC_available_huds;
// Index into HC_available_huds; -1 the default HUD.
extern int HC_chosen_hud;
extern bool HC_show_default_hud;
extern std::unordered_set<TQX_string> HC_ignored_huds;
// -1 none, 0 the left layout arrow, 1 the right one.
extern int HC_arrow_hot;
extern int HUD_config_inited;

// What the gauges show in the preview, as the gauge table sets it; keyed by layout name
// ("default" for the default HUD).
extern TQX_string HC_head_anim_filename;
extern int HC_talking_head_frame;
// The ship classes whose shields the player and target shield gauges show.
extern std::unordered_map<TQX_string, std::pair<int, int>> HC_hud_shield_ships;
extern std::unordered_map<TQX_string, TQX_vector<TQX_string>> HC_hud_primary_weapons;
extern std::unordered_map<TQX_string, TQX_vector<TQX_string>> HC_hud_secondary_weapons;
#define HC_NUM_EXAMPLE_WINGS 5
extern char HC_wingam_gauge_status_names[HC_NUM_EXAMPLE_WINGS][32];

// The shell's state runs the screen with api_access false and the default rectangle (w or h
// negative); the scripted interface passes its own preview rectangle and mouse position and builds
// no gadgets, draws nothing but the gauges and plays no sounds.
void hud_config_init(bool api_access, int x, int y, int w, int h);
void hud_config_do_frame(float frametime, bool api_access = false, int mx = 0, int my = 0);
void hud_config_close(bool api_access);
// Accept: the edits stay. Cancel: the configuration of the screen's start comes back.
void hud_config_commit();
void hud_config_cancel(bool change_state);
void hud_config_select_hud(bool next);
void hud_config_select_all_toggle(bool toggle, bool api_access);
void hud_config_select_none();
void hud_config_synch_ui(bool api_access);
HudGauge* hud_config_get_gauge_pointer(const TQX_string& id);
void hud_config_set_gauge_flags(const TQX_string& id, bool on, bool popup);
// The main colour preset i for the whole layout.
void hud_config_set_color(int i);
void hud_config_record_color(int i);
// Tab: on, off or pop-up in turn; true when the selected gauge changed.
bool hud_cycle_gauge_status();
void hud_config_handle_keypresses(int k);
// One of the 20 buttons, by index, as if pressed.
void hud_config_button_do(int index);
void hud_config_check_regions(int mx, int my);
void hud_config_check_regions_by_mouse(int mx, int my);
void hud_config_render_gauges(bool api_access);

// For gauges drawing in the preview: the preview's scale for a base resolution, and points mapped
// into it (the integer forms truncate each scaled offset).
float hud_config_get_scale(int base_w, int base_h);
void hud_config_convert_coords(int* x, int* y, float scale);
void hud_config_convert_coords(float* x, float* y, float scale);
void hud_config_convert_coord_sys(int* x, int* y, int base_w, int base_h, float* scale);
void hud_config_convert_coord_sys(float* x, float* y, int base_w, int base_h, float* scale);
// The screen rectangle a gauge covers in the preview, for the mouse.
void hud_config_set_mouse_coords(const TQX_string& id, int x1, int x2, int y1, int y2);
// Angle 0 is straight up and angles grow clockwise; the point lies 4 beyond the radius.
void hud_config_calc_coords_from_angle(float angle, float cx, float cy, float radius, float* px, float* py);
// An angle from the preferred one on, in steps of 10, at which a 20x20 sample covers no other
// gauge; the preferred angle when every one does.
float hud_config_find_valid_angle(const TQX_string& id, float angle, float cx, float cy, float radius);
