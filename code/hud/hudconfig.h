#pragma once

// The player's HUD configuration: per gauge string id whether it is shown, whether it only pops
// up and its colour, with the main colour and the radar range; the table of built-in gauge ids;
// and the configuration screen the game shell runs.

#include <unordered_map>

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

// ---- The configuration screen and its preview --------------------------------------------------

// api_access: run for the scripted interface in the given frame instead of the screen.
void hud_config_init(bool api_access, int x, int y, int w, int h);
void hud_config_do_frame(float frametime);
void hud_config_close(bool api_access);
// Applies the colours a colour file names.
void hud_config_color_load(const char* name);

// Resize mode of gauges drawn in the preview, the gauge under the mouse and the selected one.
extern int HC_resize_mode;
extern TQX_string HC_gauge_hot;
extern TQX_string HC_gauge_selected;
extern bool HC_select_all;
// Maps a gauge point given in base_w x base_h into the preview, with the preview's scale.
void hud_config_convert_coord_sys(int* x, int* y, int base_w, int base_h, float* scale);
void hud_config_convert_coords(int* x, int* y, float scale);
// The screen rectangle a gauge covers in the preview, for the mouse.
void hud_config_set_mouse_coords(const TQX_string& id, int x1, int x2, int y1, int y2);
