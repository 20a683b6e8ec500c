// The HUD configuration screen: the chosen HUD layout drawn as a preview by its own gauges, picked
// with the mouse, switched on, off or to pop-up, coloured with four sliders or a preset, saved to
// and read from colour files. The scripted interface drives the same state through its own
// rectangle and controls.

#include "hud/hudconfig.h"

#include <algorithm>
#include <cmath>

#include "bmpman/bmpman.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudconfig_hooks.h"
#include "hud/hudgauge.h"
#include "hud/hudgauges.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"

namespace scripting {
namespace hooks {
const std::shared_ptr<Hook<>> OnHUDConfigMenuClosed = Hook<>::Factory(
	"On HUD Config Menu Closed",
	"Executed whenever the HUD Config Menu is closed.",
	{{"OptionsAccepted", "boolean", "Whether or not the options are being accepted and saved. Value is true if the options are accepted/saved, false if the options are discarded and not accepted/saved. "}});
}
} // namespace scripting

int HC_gauge_coordinates[6] = {};
int HC_resize_mode = GR_RESIZE_MENU;
bool HC_gauge_list_clear = true;
TQX_vector<std::pair<TQX_string, BoundingBox>> HC_gauge_mouse_coords;
TQX_string HC_gauge_hot;
TQX_string HC_gauge_selected;
bool HC_select_all = false;
TQX_vector<std::pair<int, TQX_string>> HC_available_huds;
int HC_chosen_hud = -1;
bool HC_show_default_hud = true;
std::unordered_set<TQX_string> HC_ignored_huds;
int HC_arrow_hot = -1;
int HUD_config_inited = 0;

TQX_string HC_head_anim_filename;
int HC_talking_head_frame = -1;
std::unordered_map<TQX_string, std::pair<int, int>> HC_hud_shield_ships;
std::unordered_map<TQX_string, TQX_vector<TQX_string>> HC_hud_primary_weapons;
std::unordered_map<TQX_string, TQX_vector<TQX_string>> HC_hud_secondary_weapons;
char HC_wingam_gauge_status_names[HC_NUM_EXAMPLE_WINGS][32] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};

namespace {

constexpr int HC_NUM_RES = 2;
constexpr int HC_NUM_BUTTONS = 20;
constexpr int HC_NUM_TEXTS = 15;
constexpr int HC_NUM_SLIDERS = 4;
constexpr int HC_SLIDER_STEPS = 255;
constexpr int HC_FNAME_LEN = 32;

constexpr int HCS_RED = 0;
constexpr int HCS_GREEN = 1;
constexpr int HCS_BLUE = 2;
constexpr int HCS_ALPHA = 3;

constexpr int HCB_ON = 8;
constexpr int HCB_OFF = 9;
constexpr int HCB_POPUP = 10;
constexpr int HCB_SAVE_HCF = 11;
constexpr int HCB_PREV_HCF = 12;
constexpr int HCB_NEXT_HCF = 13;
constexpr int HCB_AMBER = 14;
constexpr int HCB_BLUE = 15;
constexpr int HCB_GREEN = 16;
constexpr int HCB_SELECT_ALL = 17;
constexpr int HCB_RESET = 18;
constexpr int HCB_ACCEPT = 19;

const char* const Hud_config_fname[HC_NUM_RES] = {"HUDConfig", "2_HUDConfig"};
const char* const Hud_config_mask_fname[HC_NUM_RES] = {"HUDConfig-m", "2_HUDConfig-m"};
// x1, x2, y1, y2
const int HC_gauge_config_coords[HC_NUM_RES][4] = {{121, 615, 6, 371}, {195, 985, 10, 595}};
// x, y, width
const int HC_gauge_description_coords[HC_NUM_RES][3] = {{35, 397, 197}, {56, 632, 307}};
const int HC_fname_coords[HC_NUM_RES][3] = {{44, 449, 218}, {101, 730, 319}};
const char* const HC_slider_fname[HC_NUM_RES] = {"slider", "2_slider"};
// x, y, w, h of red, green, blue and intensity
const int HC_slider_coords[HC_NUM_RES][HC_NUM_SLIDERS][4] = {
	{{8, 53, 15, 225}, {33, 53, 15, 225}, {58, 53, 15, 225}, {83, 53, 15, 225}},
	{{13, 85, 32, 350}, {53, 85, 32, 350}, {93, 85, 32, 350}, {133, 85, 32, 350}},
};
// Left and right layout arrow.
const int HC_arrow_coords[HC_NUM_RES][2][2] = {{{566, 368}, {603, 368}}, {{911, 581}, {967, 581}}};
// [arrow][normal, hot]
const char* const HC_arrow_fnames[HC_NUM_RES][2][2] = {
	{{"BAB_030001", "BAB_030002"}, {"BAB_040001", "BAB_040002"}},
	{{"2_BAB_030001", "2_BAB_030002"}, {"2_BAB_040001", "2_BAB_040002"}},
};
int HC_arrow_bitmaps[2][2] = {{-1, -1}, {-1, -1}};

struct hc_button {
	const char* filename;
	int x, y;
	int hotspot;
	UI_BUTTON button;
};

hc_button HC_buttons[HC_NUM_RES][HC_NUM_BUTTONS] = {
	{
		{"HCB_00", 6, 27, 0, {}},    {"HCB_01", 30, 27, 1, {}},   {"HCB_02", 55, 27, 2, {}},
		{"HCB_03", 80, 27, 3, {}},   {"HCB_08", 6, 291, 8, {}},   {"HCB_09", 30, 291, 9, {}},
		{"HCB_10", 55, 291, 10, {}}, {"HCB_11", 80, 291, 11, {}}, {"HCB_12", 4, 329, 12, {}},
		{"HCB_13", 4, 348, 13, {}},  {"HCB_14", 4, 367, 14, {}},  {"HCB_15", 2, 439, 15, {}},
		{"HCB_16", 266, 456, 16, {}}, {"HCB_17", 292, 456, 17, {}}, {"HCB_18", 327, 421, 18, {}},
		{"HCB_19", 327, 440, 19, {}}, {"HCB_20", 327, 459, 20, {}}, {"HCB_24", 472, 436, 24, {}},
		{"HCB_25", 523, 433, 25, {}}, {"HCB_26", 576, 434, 26, {}},
	},
	{
		{"2_HCB_00", 9, 44, 0, {}},     {"2_HCB_01", 48, 44, 1, {}},    {"2_HCB_02", 88, 44, 2, {}},
		{"2_HCB_03", 127, 44, 3, {}},   {"2_HCB_08", 9, 466, 8, {}},    {"2_HCB_09", 48, 466, 9, {}},
		{"2_HCB_10", 88, 466, 10, {}},  {"2_HCB_11", 127, 466, 11, {}}, {"2_HCB_12", 6, 526, 12, {}},
		{"2_HCB_13", 6, 556, 13, {}},   {"2_HCB_14", 6, 586, 14, {}},   {"2_HCB_15", 3, 703, 15, {}},
		{"2_HCB_16", 426, 730, 16, {}}, {"2_HCB_17", 467, 730, 17, {}}, {"2_HCB_18", 524, 674, 18, {}},
		{"2_HCB_19", 524, 704, 19, {}}, {"2_HCB_20", 524, 734, 20, {}}, {"2_HCB_24", 755, 698, 24, {}},
		{"2_HCB_25", 837, 693, 25, {}}, {"2_HCB_26", 922, 695, 26, {}},
	},
};

#define HC_BUTTON(r, i) (&HC_buttons[r][i].button)
UI_XSTR HC_text[HC_NUM_RES][HC_NUM_TEXTS] = {
	{
		{"R", 1512, 14, 8, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"G", 1513, 37, 8, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"B", 1514, 62, 8, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"I", 1515, 90, 8, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"On", 1285, 36, 334, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_ON)},
		{"Off", 1286, 36, 353, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_OFF)},
		{"Popup", 1453, 36, 372, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_POPUP)},
		{"Save", 1454, 51, 428, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_SAVE_HCF)},
		{"Amber", 1455, 364, 426, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_AMBER)},
		{"Blue", 1456, 364, 445, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_BLUE)},
		{"Green", 1457, 364, 464, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_GREEN)},
		{"Select", 1550, 442, 413, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_SELECT_ALL)},
		{"All", 1551, 442, 424, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_SELECT_ALL)},
		{"Reset", 1337, 515, 413, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(0, HCB_RESET)},
		{"Accept", 1035, 573, 413, UI_XSTR_COLOR_PINK, -1, HC_BUTTON(0, HCB_ACCEPT)},
	},
	{
		{"R", 1512, 23, 14, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"G", 1513, 60, 14, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"B", 1514, 100, 14, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"I", 1515, 144, 14, UI_XSTR_COLOR_GREEN, -1, nullptr},
		{"On", 1285, 58, 536, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_ON)},
		{"Off", 1286, 58, 566, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_OFF)},
		{"Popup", 1453, 58, 596, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_POPUP)},
		{"Save", 1454, 82, 688, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_SAVE_HCF)},
		{"Amber", 1455, 582, 685, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_AMBER)},
		{"Blue", 1456, 582, 715, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_BLUE)},
		{"Green", 1457, 582, 745, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_GREEN)},
		{"Select", 1550, 760, 671, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_SELECT_ALL)},
		{"All", 1551, 760, 682, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_SELECT_ALL)},
		{"Reset", 1337, 850, 669, UI_XSTR_COLOR_GREEN, -1, HC_BUTTON(1, HCB_RESET)},
		{"Accept", 1035, 930, 670, UI_XSTR_COLOR_PINK, -1, HC_BUTTON(1, HCB_ACCEPT)},
	},
};
#undef HC_BUTTON
// Texts 8, 9 and 10 label the presets 2, 1 and 0.
constexpr int HC_PRESET_TEXT_FIRST = 8;

UI_WINDOW HC_ui_window;
UI_SLIDER2 HC_color_sliders[HC_NUM_SLIDERS];
UI_INPUTBOX HC_fname_input;
int HC_background_bitmap = -1;
int HC_background_bitmap_mask = -1;
// The classic screen made its sliders, buttons and name box (its mask image loaded).
bool HC_gadgets_made = false;

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

void play(interface_snd_id snd)
{
	ui_play_iface(snd);
}

void play_over_sound()
{
	ui_play_iface(InterfaceSounds::USER_OVER);
}

// A slider's position runs 0 at the top to 255 at the bottom; the value it stands for the other way.
int slider_value(int s)
{
	return HC_SLIDER_STEPS - HC_color_sliders[s].get_currentItem();
}

void set_slider_value(int s, int value)
{
	HC_color_sliders[s].force_currentItem(HC_SLIDER_STEPS - value);
}

void show_sliders(bool show)
{
	if (!HC_gadgets_made) {
		return;
	}
	for (UI_SLIDER2& s : HC_color_sliders) {
		if (show) {
			s.enable();
			s.unhide();
		} else {
			s.hide();
			s.disable();
		}
	}
}

template <typename F>
void for_each_configured_gauge(F&& f)
{
	for (const auto& [id, gauge] : HC_gauge_map) {
		if (!id.empty()) {
			f(id);
		}
	}
}

// The stored colour, or all zero (alpha too) for a gauge that has none of its own.
color stored_color(const TQX_string& id)
{
	const auto it = HUD_config.gauge_colors.find(id);
	if (it != HUD_config.gauge_colors.end()) {
		return it->second;
	}
	color zero;
	gr_init_alphacolor(&zero, 0, 0, 0, 0);
	return zero;
}

void set_component(const TQX_string& id, int component, int value)
{
	const color old = stored_color(id);
	int rgb[3] = {old.red, old.green, old.blue};
	rgb[component] = value;
	color clr;
	gr_init_alphacolor(&clr, rgb[0], rgb[1], rgb[2], old.alpha);
	HUD_config.set_gauge_color(id, clr);
}

void hud_config_recalc_alpha_slider()
{
	const int sum = HC_color_sliders[HCS_RED].get_currentItem() + HC_color_sliders[HCS_GREEN].get_currentItem() +
	                HC_color_sliders[HCS_BLUE].get_currentItem();
	HC_color_sliders[HCS_ALPHA].force_currentItem(sum / 3);
}

void hud_config_stuff_colors(int r, int g, int b)
{
	color clr;
	gr_init_alphacolor(&clr, r, g, b, 255);
	for_each_configured_gauge([&](const TQX_string& id) { HUD_config.set_gauge_color(id, clr); });
}

void colour_slider_moved(int component)
{
	const int value = slider_value(component);
	if (HC_select_all) {
		for_each_configured_gauge([&](const TQX_string& id) { set_component(id, component, value); });
	} else if (!HC_gauge_selected.empty()) {
		set_component(HC_gauge_selected, component, value);
	}
	hud_config_recalc_alpha_slider();
}

void hud_config_red_slider()
{
	colour_slider_moved(HCS_RED);
}

void hud_config_green_slider()
{
	colour_slider_moved(HCS_GREEN);
}

void hud_config_blue_slider()
{
	colour_slider_moved(HCS_BLUE);
}

void store_intensity_colour(int r, int g, int b)
{
	if (HC_select_all) {
		hud_config_stuff_colors(r, g, b);
	} else if (!HC_gauge_selected.empty()) {
		color clr;
		gr_init_alphacolor(&clr, r, g, b, 255);
		HUD_config.set_gauge_color(HC_gauge_selected, clr);
	}
}

void hud_config_alpha_slider_up()
{
	const int r = slider_value(HCS_RED), g = slider_value(HCS_GREEN), b = slider_value(HCS_BLUE);
	if (std::max({r, g, b}) == HC_SLIDER_STEPS) {
		HC_color_sliders[HCS_ALPHA].forceDown();
		return;
	}
	for (const int s : {HCS_RED, HCS_GREEN, HCS_BLUE}) {
		HC_color_sliders[s].forceUp();
	}
	store_intensity_colour(r + 1, g + 1, b + 1);
}

void hud_config_alpha_slider_down()
{
	const int r = slider_value(HCS_RED), g = slider_value(HCS_GREEN), b = slider_value(HCS_BLUE);
	if (std::min({r, g, b}) == 0) {
		HC_color_sliders[HCS_ALPHA].forceUp();
		return;
	}
	for (const int s : {HCS_RED, HCS_GREEN, HCS_BLUE}) {
		HC_color_sliders[s].forceDown();
	}
	store_intensity_colour(r - 1, g - 1, b - 1);
}

void hud_config_synch_sliders(const TQX_string& id)
{
	if (id.empty()) {
		return;
	}
	const color clr = HUD_config.get_gauge_color(id);
	set_slider_value(HCS_RED, clr.red);
	set_slider_value(HCS_GREEN, clr.green);
	set_slider_value(HCS_BLUE, clr.blue);
	set_slider_value(HCS_ALPHA, clr.alpha);
}

void (*const Colour_handlers[3])() = {hud_config_red_slider, hud_config_green_slider, hud_config_blue_slider};

void hud_config_set_button_state()
{
	hc_button* b = HC_buttons[res()];
	HudGauge* gauge = hud_config_get_gauge_pointer(HC_gauge_selected);
	if (gauge == nullptr || gauge->isCustom()) {
		for (const int i : {HCB_ON, HCB_OFF, HCB_POPUP}) {
			b[i].button.disable();
		}
		return;
	}
	b[HCB_ON].button.enable();
	b[HCB_OFF].button.enable();
	b[HCB_POPUP].button.enable(gauge->getConfigCanPopup() ? 1 : 0);
}

void hud_config_draw_gauge_status()
{
	if (HC_gauge_selected.empty()) {
		return;
	}
	hc_button* b = HC_buttons[res()];
	if (b[HCB_ON].button.button_down() || b[HCB_OFF].button.button_down() || b[HCB_POPUP].button.button_down()) {
		return;
	}
	if (!HUD_config.is_gauge_visible(HC_gauge_selected)) {
		b[HCB_OFF].button.draw_forced(2);
	} else if (HUD_config.is_gauge_popup(HC_gauge_selected)) {
		b[HCB_POPUP].button.draw_forced(2);
	} else {
		b[HCB_ON].button.draw_forced(2);
	}
}

void hud_config_draw_color_status()
{
	hc_button* b = HC_buttons[res()];
	if (b[HCB_AMBER].button.button_down() || b[HCB_BLUE].button.button_down() || b[HCB_GREEN].button.button_down()) {
		return;
	}
	const int main = HUD_config.main_color;
	if (main >= 0 && main < HC_NUM_COLORS) {
		b[HCB_GREEN - main].button.draw_forced(2);
	}
}

void hud_config_render_description()
{
	const HudGauge* gauge = hud_config_get_gauge_pointer(HC_gauge_selected);
	if (gauge == nullptr) {
		return;
	}
	const int* d = HC_gauge_description_coords[res()];
	const char* text = gauge->getConfigName().c_str();
	int w = 0;
	gr_get_string_size(&w, nullptr, text);
	gr_set_color_fast(&Color_normal);
	gr_string(d[0] + static_cast<int>((d[2] - w) * 0.5f), d[1], text, GR_RESIZE_MENU);
}

void hud_config_draw_hud_select_arrow_buttons(int mx, int my)
{
	const int r = res();
	int w = 0, h = 0;
	if (HC_arrow_bitmaps[0][0] >= 0) {
		bm_get_info(HC_arrow_bitmaps[0][0], &w, &h);
	}
	int hot = -1;
	for (int i = 0; i < 2; ++i) {
		const int ax = HC_arrow_coords[r][i][0];
		const int ay = HC_arrow_coords[r][i][1];
		if (mx >= ax && mx <= ax + w && my >= ay && my <= ay + h) {
			hot = i;
		}
	}
	if (hot != HC_arrow_hot && hot >= 0) {
		play(InterfaceSounds::USER_OVER);
	}
	HC_arrow_hot = hot;
	for (int i = 0; i < 2; ++i) {
		const int bm = HC_arrow_bitmaps[i][hot == i ? 1 : 0];
		if (bm >= 0) {
			gr_set_bitmap(bm);
			gr_bitmap(HC_arrow_coords[r][i][0], HC_arrow_coords[r][i][1], GR_RESIZE_MENU);
		}
	}
}

void hud_config_check_buttons()
{
	for (int i = 0; i < HC_NUM_BUTTONS; ++i) {
		if (HC_buttons[res()][i].button.pressed()) {
			hud_config_button_do(i);
		}
	}
}

void put_in_name_box(const TQX_string& name)
{
	if (HC_gadgets_made) {
		HC_fname_input.set_text(name.substr(0, HC_FNAME_LEN).c_str());
	}
}

void hud_config_init_ui(bool api_access, int x, int y, int w, int h)
{
	HC_gauge_mouse_coords.clear();

	HC_available_huds.clear();
	std::unordered_set<TQX_string> taken;
	for (const auto& [layout, class_name] : Hud_parsed_ships) {
		if (!taken.insert(layout).second || HC_ignored_huds.count(layout) != 0) {
			continue;
		}
		int ship_class = 0;
		for (size_t i = 0; i < Ship_info.size(); ++i) {
			if (stricmp(Ship_info[i].name, class_name.c_str()) == 0) {
				ship_class = static_cast<int>(i);
				break;
			}
		}
		HC_available_huds.emplace_back(ship_class, layout);
	}
	if (!HC_show_default_hud) {
		if (HC_available_huds.empty()) {
			HC_show_default_hud = true;
			HC_chosen_hud = -1;
		} else {
			HC_chosen_hud = 0;
		}
	}

	const int r = res();
	if (w < 0 || h < 0) {
		HC_gauge_coordinates[0] = HC_gauge_config_coords[r][0];
		HC_gauge_coordinates[1] = HC_gauge_config_coords[r][1];
		HC_gauge_coordinates[2] = HC_gauge_config_coords[r][2];
		HC_gauge_coordinates[3] = HC_gauge_config_coords[r][3];
		HC_resize_mode = GR_RESIZE_MENU;
	} else {
		HC_gauge_coordinates[0] = x;
		HC_gauge_coordinates[1] = x + w;
		HC_gauge_coordinates[2] = y;
		HC_gauge_coordinates[3] = y + h;
		HC_resize_mode = api_access ? GR_RESIZE_NONE : GR_RESIZE_MENU;
	}
	HC_gauge_coordinates[4] = HC_gauge_coordinates[1] - HC_gauge_coordinates[0];
	HC_gauge_coordinates[5] = HC_gauge_coordinates[3] - HC_gauge_coordinates[2];

	hud_config_synch_ui(api_access);

	HC_gadgets_made = false;
	if (!api_access) {
		HC_background_bitmap = bm_load(Hud_config_fname[r]);
		if (HC_background_bitmap < 0) {
			Warning(LOCATION, "Error loading HUD config menu background %s", Hud_config_fname[r]);
		}
		HC_ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
		HC_background_bitmap_mask = bm_load(Hud_config_mask_fname[r]);
		if (HC_background_bitmap_mask < 0) {
			Warning(LOCATION, "Error loading HUD config menu mask %s", Hud_config_mask_fname[r]);
			return;
		}
		HC_ui_window.set_mask_bmap(HC_background_bitmap_mask, Hud_config_mask_fname[r]);
		for (int i = 0; i < 2; ++i) {
			for (int j = 0; j < 2; ++j) {
				HC_arrow_bitmaps[i][j] = bm_load(HC_arrow_fnames[r][i][j]);
			}
		}

		for (int i = 0; i < HC_NUM_TEXTS; ++i) {
			UI_XSTR text = HC_text[r][i];
			const int preset = HC_NUM_COLORS - 1 - (i - HC_PRESET_TEXT_FIRST);
			if (i >= HC_PRESET_TEXT_FIRST && i < HC_PRESET_TEXT_FIRST + HC_NUM_COLORS &&
			    !HC_colors[preset].name.empty()) {
				text.xstr = HC_colors[preset].name.c_str();
				text.xstr_id = HC_colors[preset].xstr;
			}
			HC_ui_window.add_XSTR(&text);
		}

		void (*const up[HC_NUM_SLIDERS])() = {hud_config_red_slider, hud_config_green_slider, hud_config_blue_slider,
		                                      hud_config_alpha_slider_up};
		void (*const down[HC_NUM_SLIDERS])() = {hud_config_red_slider, hud_config_green_slider,
		                                        hud_config_blue_slider, hud_config_alpha_slider_down};
		void (*const release[HC_NUM_SLIDERS])() = {hud_config_red_slider, hud_config_green_slider,
		                                           hud_config_blue_slider, nullptr};
		for (int i = 0; i < HC_NUM_SLIDERS; ++i) {
			const int* c = HC_slider_coords[r][i];
			HC_color_sliders[i].create(&HC_ui_window, c[0], c[1], c[2], c[3], HC_SLIDER_STEPS, HC_slider_fname[r],
			                           up[i], down[i], release[i]);
			HC_color_sliders[i].hide();
			HC_color_sliders[i].disable();
		}
	}

	hud_config_preset_init();

	if (!api_access) {
		for (hc_button& b : HC_buttons[r]) {
			b.button.create(&HC_ui_window, "", b.x, b.y, 60, 30, 0, 1);
			b.button.set_bmaps(b.filename, 3, 1);
			b.button.set_highlight_action(play_over_sound);
			b.button.link_hotspot(b.hotspot);
		}
		const int* f = HC_fname_coords[r];
		HC_fname_input.create(&HC_ui_window, f[0], f[1], f[2], HC_FNAME_LEN, "",
		                      UI_INPUTBOX_FLAG_INVIS | INPUTBOX_ESC_DROPS_FOCUS);
		HC_gadgets_made = true;
		HC_gauge_hot.clear();
		HC_gauge_selected.clear();
		HC_select_all = false;
	}
}

} // namespace

// ---- Rectangles --------------------------------------------------------------------------------

bool BoundingBox::isOverlapping(const BoundingBox& other) const
{
	return !(x2 < other.x1 || other.x2 < x1 || y2 < other.y1 || other.y2 < y1);
}

bool BoundingBox::isOverlappingAny(const TQX_vector<std::pair<TQX_string, BoundingBox>>& list, const BoundingBox& box,
                                   const TQX_string& id)
{
	return std::any_of(list.begin(), list.end(), [&](const std::pair<TQX_string, BoundingBox>& entry) {
		return entry.first != id && entry.second.isValid() && entry.second.isOverlapping(box);
	});
}

// ---- Services for gauges in the preview ----------------------------------------------------------

float hud_config_get_scale(int base_w, int base_h)
{
	// A gauge without a base resolution is laid out for the screen, as it is drawn in flight.
	const float bw = static_cast<float>(base_w > 0 ? base_w : std::max(gr_screen.max_w, 1));
	const float bh = static_cast<float>(base_h > 0 ? base_h : std::max(gr_screen.max_h, 1));
	return std::min(static_cast<float>(HC_gauge_coordinates[4]) / bw, static_cast<float>(HC_gauge_coordinates[5]) / bh);
}

void hud_config_convert_coords(int* x, int* y, float scale)
{
	*x = HC_gauge_coordinates[0] + static_cast<int>(static_cast<float>(*x) * scale);
	*y = HC_gauge_coordinates[2] + static_cast<int>(static_cast<float>(*y) * scale);
}

void hud_config_convert_coords(float* x, float* y, float scale)
{
	*x = static_cast<float>(HC_gauge_coordinates[0]) + *x * scale;
	*y = static_cast<float>(HC_gauge_coordinates[2]) + *y * scale;
}

void hud_config_convert_coord_sys(int* x, int* y, int base_w, int base_h, float* scale)
{
	*scale = hud_config_get_scale(base_w, base_h);
	hud_config_convert_coords(x, y, *scale);
}

void hud_config_convert_coord_sys(float* x, float* y, int base_w, int base_h, float* scale)
{
	*scale = hud_config_get_scale(base_w, base_h);
	hud_config_convert_coords(x, y, *scale);
}

void hud_config_set_mouse_coords(const TQX_string& id, int x1, int x2, int y1, int y2)
{
	const BoundingBox box(x1, x2, y1, y2);
	for (auto& [gauge_id, gauge_box] : HC_gauge_mouse_coords) {
		if (gauge_id == id) {
			if (!(gauge_box == box)) {
				gauge_box = box;
			}
			return;
		}
	}
	HC_gauge_mouse_coords.emplace_back(id, box);
}

void hud_config_calc_coords_from_angle(float angle, float cx, float cy, float radius, float* px, float* py)
{
	const float a = (angle + 90.0f) * 3.1415927f / 180.0f;
	const float r = radius + 4.0f;
	*px = cx - std::cos(a) * r;
	*py = cy - std::sin(a) * r;
}

float hud_config_find_valid_angle(const TQX_string& id, float angle, float cx, float cy, float radius)
{
	// 36 steps of 10 degrees come back to the start: further tries would only repeat them.
	float current = angle;
	for (int i = 0; i < 36; ++i) {
		float px = 0.0f, py = 0.0f;
		hud_config_calc_coords_from_angle(current, cx, cy, radius, &px, &py);
		const BoundingBox box(static_cast<int>(px - 10.0f), static_cast<int>(px + 10.0f), static_cast<int>(py - 10.0f),
		                      static_cast<int>(py + 10.0f));
		if (!BoundingBox::isOverlappingAny(HC_gauge_mouse_coords, box, id)) {
			return current;
		}
		current += 10.0f;
		if (current >= 360.0f) {
			current -= 360.0f;
		}
	}
	return angle;
}

// ---- Operations ------------------------------------------------------------------------------------

HudGauge* hud_config_get_gauge_pointer(const TQX_string& id)
{
	if (id.empty()) {
		return nullptr;
	}
	for (const auto& [gauge_id, gauge] : HC_gauge_map) {
		if (gauge_id == id) {
			return gauge;
		}
	}
	return nullptr;
}

void hud_config_set_gauge_flags(const TQX_string& id, bool on, bool popup)
{
	HUD_config.set_gauge_visibility(id, on);
	HUD_config.set_gauge_popup(id, popup);
}

void hud_config_synch_ui(bool api_access)
{
	HUD_init_hud_color_array();
	if (!api_access) {
		hud_config_synch_sliders(HC_gauge_selected);
	}
}

void hud_config_select_none()
{
	HC_select_all = false;
	HC_gauge_selected.clear();
}

void hud_config_select_all_toggle(bool toggle, bool api_access)
{
	if (!toggle) {
		if (!api_access && HC_gadgets_made) {
			hud_config_set_button_state();
		}
		HC_select_all = false;
		return;
	}
	hud_config_synch_ui(api_access);
	const TQX_string source = HC_gauge_selected.empty() ? TQX_string("Builtin::Radar") : HC_gauge_selected;
	// Copied out: storing every gauge's colour may move the map's entries.
	const color clr = HUD_config.gauge_colors[source];
	hud_config_stuff_colors(clr.red, clr.green, clr.blue);
	HC_gauge_selected.clear();
	if (!api_access && HC_gadgets_made) {
		show_sliders(true);
		set_slider_value(HCS_RED, clr.red);
		set_slider_value(HCS_GREEN, clr.green);
		set_slider_value(HCS_BLUE, clr.blue);
		set_slider_value(HCS_ALPHA, clr.alpha);
		hud_config_recalc_alpha_slider();
		for (const int i : {HCB_ON, HCB_OFF, HCB_POPUP}) {
			HC_buttons[res()][i].button.disable();
		}
	}
	HC_select_all = true;
}

void hud_config_select_hud(bool next)
{
	const int last = static_cast<int>(HC_available_huds.size()) - 1;
	const int lowest = HC_show_default_hud ? -1 : 0;
	if (next) {
		HC_chosen_hud = HC_chosen_hud + 1 > last ? lowest : HC_chosen_hud + 1;
	} else {
		HC_chosen_hud = HC_chosen_hud - 1 < lowest || HC_chosen_hud > last ? last : HC_chosen_hud - 1;
	}
	HC_gauge_map.clear();
	HC_gauge_mouse_coords.clear();
	HC_gauge_list_clear = true;
}

void hud_config_record_color(int i)
{
	HUD_color_red = HC_colors[i].r;
	HUD_color_green = HC_colors[i].g;
	HUD_color_blue = HC_colors[i].b;
}

void hud_config_set_color(int i)
{
	if (i < 0 || i >= HC_NUM_COLORS) {
		return;
	}
	HUD_config.main_color = i;
	hud_config_record_color(i);
	HUD_init_hud_color_array();
	color clr;
	gr_init_alphacolor(&clr, HC_colors[i].r, HC_colors[i].g, HC_colors[i].b, (HUD_color_alpha + 1) * 16);
	for_each_configured_gauge([&](const TQX_string& id) { HUD_config.set_gauge_color(id, clr); });
}

bool hud_cycle_gauge_status()
{
	const HudGauge* gauge = hud_config_get_gauge_pointer(HC_gauge_selected);
	if (gauge == nullptr || gauge->isCustom()) {
		return false;
	}
	const TQX_string& id = HC_gauge_selected;
	if (HUD_config.is_gauge_visible(id)) {
		hud_config_set_gauge_flags(id, HUD_config.is_gauge_popup(id), false);
	} else {
		hud_config_set_gauge_flags(id, true, gauge->getConfigCanPopup());
	}
	return true;
}

void hud_config_commit()
{
	if (scripting::hooks::OnHUDConfigMenuClosed->isActive()) {
		scripting::hooks::OnHUDConfigMenuClosed->run(
			scripting::hook_param_list(scripting::hook_param("OptionsAccepted", 'b', true)));
	}
	play(InterfaceSounds::COMMIT_PRESSED);
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

void hud_config_cancel(bool change_state)
{
	hud_config_restore();
	if (scripting::hooks::OnHUDConfigMenuClosed->isActive()) {
		scripting::hooks::OnHUDConfigMenuClosed->run(
			scripting::hook_param_list(scripting::hook_param("OptionsAccepted", 'b', false)));
	}
	if (change_state) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	}
}

void hud_config_handle_keypresses(int k)
{
	switch (k) {
	case KEY_ESC:
		if (Escape_key_behavior_in_options == EscapeKeyBehaviorInOptions::SAVE) {
			hud_config_commit();
		} else {
			hud_config_cancel(true);
		}
		break;
	case KEY_TAB:
		if (hud_cycle_gauge_status()) {
			play(InterfaceSounds::USER_SELECT);
		}
		break;
	case KEY_LEFT:
		hud_config_select_hud(false);
		break;
	case KEY_RIGHT:
		hud_config_select_hud(true);
		break;
	case KEY_CTRLED | KEY_ENTER:
		hud_config_commit();
		break;
	default:
		break;
	}
}

void hud_config_button_do(int index)
{
	if (index < 0 || index >= HC_NUM_BUTTONS) {
		return;
	}
	if (index < 8) {
		const int s = index % 4;
		const bool up = index < 4;
		const int value = slider_value(s);
		if (up ? value >= HC_SLIDER_STEPS : value <= 0) {
			play(InterfaceSounds::GENERAL_FAIL);
			return;
		}
		play(InterfaceSounds::USER_SELECT);
		if (up) {
			HC_color_sliders[s].forceUp();
		} else {
			HC_color_sliders[s].forceDown();
		}
		if (s == HCS_ALPHA) {
			if (up) {
				hud_config_alpha_slider_up();
			} else {
				hud_config_alpha_slider_down();
			}
		} else {
			Colour_handlers[s]();
		}
		return;
	}
	switch (index) {
	case HCB_ON:
	case HCB_OFF:
	case HCB_POPUP:
		if (!HC_gauge_selected.empty()) {
			play(InterfaceSounds::USER_SELECT);
			hud_config_set_gauge_flags(HC_gauge_selected, index != HCB_OFF, index == HCB_POPUP);
		}
		break;
	case HCB_SAVE_HCF: {
		const TQX_string name = hud_config_save_preset_as(HC_gadgets_made ? HC_fname_input.text_ptr() : "");
		if (!name.empty()) {
			put_in_name_box(name);
		}
		break;
	}
	case HCB_PREV_HCF:
	case HCB_NEXT_HCF: {
		const TQX_string name = hud_config_step_preset(index == HCB_NEXT_HCF);
		if (!name.empty()) {
			hud_config_synch_ui(false);
			put_in_name_box(name);
		}
		break;
	}
	case HCB_AMBER:
	case HCB_BLUE:
	case HCB_GREEN:
		hud_config_set_color(HCB_GREEN - index);
		play(InterfaceSounds::USER_SELECT);
		break;
	case HCB_SELECT_ALL:
		hud_config_select_all_toggle(!HC_select_all, false);
		break;
	case HCB_RESET:
		play(InterfaceSounds::RESET_PRESSED);
		hud_config_select_all_toggle(false, false);
		hud_set_default_hud_config(nullptr, HC_default_preset_file.c_str());
		hud_config_synch_ui(false);
		break;
	case HCB_ACCEPT:
		hud_config_commit();
		break;
	default:
		break;
	}
}

void hud_config_check_regions_by_mouse(int mx, int my)
{
	for (const auto& [id, box] : HC_gauge_mouse_coords) {
		if (box.x1 >= 0 && mx >= box.x1 && mx <= box.x2 && my >= box.y1 && my <= box.y2) {
			HC_gauge_hot = id;
			return;
		}
	}
}

void hud_config_check_regions(int mx, int my)
{
	if (HC_arrow_hot >= 0 && mouse_down(MOUSE_LEFT_BUTTON)) {
		play(InterfaceSounds::USER_SELECT);
		hud_config_select_hud(HC_arrow_hot == 1);
		mouse_flush();
		return;
	}
	const int* c = HC_gauge_config_coords[res()];
	if (mx < c[0] || mx > c[1] || my < c[2] || my > c[3]) {
		return;
	}
	hud_config_check_regions_by_mouse(mx, my);
	if (mouse_down(MOUSE_LEFT_BUTTON)) {
		HC_gauge_selected.clear();
		show_sliders(false);
		hud_config_select_all_toggle(false, false);
		if (const HudGauge* gauge = hud_config_get_gauge_pointer(HC_gauge_hot)) {
			play(InterfaceSounds::USER_SELECT);
			HC_gauge_selected = HC_gauge_hot;
			if (!gauge->getConfigUseIffColor()) {
				show_sliders(true);
				hud_config_synch_sliders(HC_gauge_selected);
			}
			hud_config_recalc_alpha_slider();
		}
	}
	mouse_flush();
}

void hud_config_render_gauges(bool api_access)
{
	TQX_vector<TQX_polymorphic<HudGauge>>* gauges = &default_hud_gauges;
	TQX_string name;
	if (HC_chosen_hud >= 0 && HC_chosen_hud < static_cast<int>(HC_available_huds.size())) {
		const auto& layout = HC_available_huds[static_cast<size_t>(HC_chosen_hud)];
		gauges = &hud_class_gauges(layout.first);
		name = layout.second;
	} else {
		name = XSTR("Default HUD", 1876);
	}
	for (auto& gauge : *gauges) {
		if (!gauge) {
			continue;
		}
		gr_push_debug_group("Render HUD gauge");
		if (gauge->getVisibleInConfig()) {
			gauge->setFont();
			gauge->render(0.0f, true);
		}
		if (HC_gauge_list_clear) {
			HC_gauge_map.emplace_back(gauge->getConfigId(), gauge.get());
		}
		gr_pop_debug_group();
	}
	HC_gauge_list_clear = false;

	if (!api_access) {
		gr_set_color_fast(&Color_normal);
		int w = 0;
		gr_get_string_size(&w, nullptr, name.c_str());
		gr_string(HC_gauge_coordinates[0] + HC_gauge_coordinates[4] / 2 - w / 2, HC_gauge_coordinates[3] + 10,
		          name.c_str(), GR_RESIZE_MENU);
	}
}

// ---- The screen ------------------------------------------------------------------------------------

void hud_config_init(bool api_access, int x, int y, int w, int h)
{
	hud_config_init_ui(api_access, x, y, w, h);
	hud_config_backup();
	HUD_config_inited = 1;
}

void hud_config_do_frame(float, bool api_access, int mx, int my)
{
	if (!HUD_config_inited) {
		hud_config_init(false, 0, 0, -1, -1);
	}
	if (!api_access && !HC_gadgets_made) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		return;
	}
	HC_gauge_hot.clear();
	if (api_access) {
		hud_config_check_regions_by_mouse(mx, my);
		hud_config_render_gauges(true);
		return;
	}

	hud_config_set_button_state();
	const int k = HC_ui_window.process();
	int x = 0, y = 0;
	mouse_get_pos_unscaled(&x, &y);
	hud_config_handle_keypresses(k);
	hud_config_check_regions(x, y);
	hud_config_check_buttons();

	int bw = 0, bh = 0;
	if (HC_background_bitmap >= 0) {
		bm_get_info(HC_background_bitmap, &bw, &bh);
	}
	if (HC_background_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (HC_background_bitmap >= 0) {
		gr_set_bitmap(HC_background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}

	HC_ui_window.draw();
	for (hc_button& b : HC_buttons[res()]) {
		if (b.button.button_down()) {
			b.button.draw_forced(2);
		}
	}
	hud_config_draw_gauge_status();
	hud_config_draw_color_status();
	if (HC_select_all) {
		HC_buttons[res()][HCB_SELECT_ALL].button.draw_forced(2);
	}

	hud_config_render_gauges(false);
	hud_config_render_description();
	const size_t choices = HC_available_huds.size() + (HC_show_default_hud ? 1 : 0);
	if (choices > 1) {
		hud_config_draw_hud_select_arrow_buttons(x, y);
	}
	gr_flip();
}

void hud_config_close(bool api_access)
{
	HC_preset_filenames.clear();
	if (!api_access) {
		if (HC_background_bitmap >= 0) {
			bm_release(HC_background_bitmap);
			HC_background_bitmap = -1;
		}
		if (HC_background_bitmap_mask >= 0) {
			bm_release(HC_background_bitmap_mask);
			HC_background_bitmap_mask = -1;
		}
		HC_ui_window.destroy();
		HC_gadgets_made = false;
	}
	for (auto& arrow : HC_arrow_bitmaps) {
		for (int& bm : arrow) {
			if (bm >= 0) {
				bm_unload(bm);
				bm = -1;
			}
		}
	}
	if (HC_talking_head_frame >= 0) {
		bm_unload(HC_talking_head_frame);
		HC_talking_head_frame = -1;
	}
	HUD_config_inited = 0;
}
