/*
 * Runs the options screen with its three tabs, from building the gadgets to saving or undoing what
 * the player changed. options_menu_init must come first: it notes the current settings, builds the
 * window and puts the sliders at the current values. Each frame then takes a key, turns pressed
 * buttons and moved sliders into changes of the live globals, and draws. Because changes act at
 * once, options_accept has little left to do, while options_cancel_exit writes the noted values
 * back. The detail and multiplayer tabs are built on their first visit, and options_menu_close
 * resets the flags that remember this. Tables are indexed by resolution first, and the gadgets of
 * the current resolution are the ones built.
 */
#include "menuui/optionsmenu.h"
#include "scripting/global_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "menuui/optionsmenumulti.h"
#include "mission/missionbriefcommon.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionscreencommon.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "options/OptionsManager.h"
#include "pilotfile/pilotfile.h"
#include "popup/popup.h"
#include "osapi/osregistry.h"
#include "sound/sound.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int GR_NUM_RESOLUTIONS = 2;
constexpr int OPTIONS_TAB = 0;
constexpr int MULTIPLAYER_TAB = 1;
constexpr int DETAIL_LEVELS_TAB = 2;
constexpr int NUM_TABS = 3;
constexpr int NUM_BUTTONS = 24;
constexpr int NUM_OPTION_SLIDERS = 7;
constexpr int NUM_DETAIL_SLIDERS = 8;
constexpr int NUM_LABELS = 49;
// Rows from this index on belong to the detail tab and are created by options_detail_init, so no
// row of another tab may be placed after it.
constexpr int FIRST_DETAIL_BUTTON = 13;

constexpr int EFFECTS_VOLUME_SLIDER = 0;
constexpr int MUSIC_VOLUME_SLIDER = 1;
constexpr int VOICE_VOLUME_SLIDER = 2;
constexpr int MOUSE_SENS_SLIDER = 3;
constexpr int JOY_SENS_SLIDER = 4;
constexpr int JOY_DEADZONE_SLIDER = 5;
constexpr int SKILL_SLIDER = 6;

// A button's number in the code is its row in the table, not its hotspot: row 13 has hotspot 21.
// The tab is -1 for buttons shared by the tabs. Bit 1 of flags is passed to the button's create
// call, and bit 2 leaves out the highlight sound.
struct options_buttons {
	const char* filename;
	int x, y;
	int hotspot;
	int tab;
	int flags;
	UI_BUTTON button{};
};

// A dot slider with up to two arrow buttons. Rows without arrows carry null names and -1 for the
// masks and places. The volume code relies on 10 dots, as it divides the position by 9.
struct op_sliders {
	const char* filename;
	int x, y, xt, yt;
	int hotspot;
	int dot_w;
	int dots;
	const char* left_filename;
	int left_mask, left_x, left_y;
	const char* right_filename;
	int right_mask, right_x, right_y;
	UI_DOT_SLIDER_NEW slider{};
};

// The row order is fixed by the case numbers in options_button_pressed and by the indices in
// Options_text, so both resolutions must list the same buttons in the same order.
options_buttons Buttons[GR_NUM_RESOLUTIONS][NUM_BUTTONS] = {
	{
		{"OPT_00", 17, 2, 0, -1, 0},    {"OPT_01", 102, 2, 1, -1, 0},   {"OPT_02", 170, 2, 2, -1, 0},
		{"OPT_03", 10, 444, 3, -1, 0},  {"OPT_04", 411, 444, 4, -1, 0}, {"OPT_05", 506, 444, 5, -1, 0},
		{"OPT_06", 576, 434, 6, -1, 0}, {"OMB_07", 51, 74, 7, 0, 2},    {"OMB_08", 106, 74, 8, 0, 2},
		{"OMB_18", 51, 266, 18, 0, 2},  {"OMB_19", 106, 266, 19, 0, 2}, {"OMB_26", 578, 149, 26, 0, 1},
		{"OMB_27", 607, 149, 27, 0, 1}, {"ODB_21", 597, 261, 21, 2, 2}, {"ODB_20", 539, 261, 20, 2, 2},
		{"ODB_23", 597, 307, 23, 2, 2}, {"ODB_22", 539, 307, 22, 2, 2}, {"ODB_25", 597, 354, 25, 2, 2},
		{"ODB_24", 539, 354, 24, 2, 2}, {"ODB_14", 614, 76, 14, 2, 2},  {"ODB_15", 614, 96, 15, 2, 2},
		{"ODB_16", 614, 114, 16, 2, 2}, {"ODB_17", 614, 133, 17, 2, 2}, {"ODB_18", 614, 152, 18, 2, 2},
	},
	{
		{"2_OPT_00", 27, 4, 0, -1, 0},    {"2_OPT_01", 164, 4, 1, -1, 0},   {"2_OPT_02", 272, 4, 2, -1, 0},
		{"2_OPT_03", 16, 711, 3, -1, 0},  {"2_OPT_04", 657, 711, 4, -1, 0}, {"2_OPT_05", 809, 711, 5, -1, 0},
		{"2_OPT_06", 922, 694, 6, -1, 0}, {"2_OMB_07", 81, 118, 7, 0, 2},   {"2_OMB_08", 170, 118, 8, 0, 2},
		{"2_OMB_18", 81, 425, 18, 0, 2},  {"2_OMB_19", 170, 425, 19, 0, 2}, {"2_OMB_26", 925, 238, 26, 0, 1},
		{"2_OMB_27", 971, 238, 27, 0, 1}, {"2_ODB_21", 956, 417, 21, 2, 2}, {"2_ODB_20", 863, 417, 20, 2, 2},
		{"2_ODB_23", 956, 492, 23, 2, 2}, {"2_ODB_22", 863, 492, 22, 2, 2}, {"2_ODB_25", 956, 567, 25, 2, 2},
		{"2_ODB_24", 863, 567, 24, 2, 2}, {"2_ODB_14", 983, 122, 14, 2, 2}, {"2_ODB_15", 983, 153, 15, 2, 2},
		{"2_ODB_16", 983, 183, 16, 2, 2}, {"2_ODB_17", 983, 213, 17, 2, 2}, {"2_ODB_18", 983, 243, 18, 2, 2},
	},
};

// The order follows the *_SLIDER constants above.
op_sliders Options_sliders[GR_NUM_RESOLUTIONS][NUM_OPTION_SLIDERS] = {
	{
		{"OMB_10", 31, 139, -1, -1, 10, 20, 10, "OMB_11", 11, 226, 137, "OMB_09", 9, 4, 137},
		{"OMB_13", 31, 174, -1, -1, 13, 20, 10, "OMB_14", 14, 226, 172, "OMB_12", 12, 4, 172},
		{"OMB_16", 31, 209, -1, -1, 16, 20, 10, "OMB_17", 17, 226, 206, "OMB_15", 15, 4, 206},
		{"OMB_20", 6, 316, -1, -1, 20, 20, 10, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"OMB_28", 440, 259, -1, -1, 28, 20, 10, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"OMB_29", 440, 290, -1, -1, 29, 20, 10, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"OMB_21", 440, 75, -1, -1, 21, 36, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
	},
	{
		{"2_OMB_10", 50, 223, -1, -1, 10, 32, 10, "2_OMB_11", 11, 361, 219, "2_OMB_09", 9, 7, 219},
		{"2_OMB_13", 50, 279, -1, -1, 13, 32, 10, "2_OMB_14", 14, 361, 275, "2_OMB_12", 12, 7, 275},
		{"2_OMB_16", 50, 335, -1, -1, 16, 32, 10, "2_OMB_17", 17, 361, 330, "2_OMB_15", 15, 7, 330},
		{"2_OMB_20", 9, 505, -1, -1, 20, 32, 10, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_OMB_28", 704, 414, -1, -1, 28, 32, 10, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_OMB_29", 704, 464, -1, -1, 29, 32, 10, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_OMB_21", 704, 120, -1, -1, 21, 60, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
	},
};

// The order must match detail_field, which maps a row's index to the setting it changes. Row 7,
// the lighting, is handled apart from the others because a change there recompiles shaders.
op_sliders Detail_sliders[GR_NUM_RESOLUTIONS][NUM_DETAIL_SLIDERS] = {
	{
		{"ODB_07", 21, 71, -1, -1, 7, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_08", 21, 119, -1, -1, 8, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_09", 21, 166, -1, -1, 9, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_10", 21, 212, -1, -1, 10, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_11", 21, 260, -1, -1, 11, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_12", 21, 307, -1, -1, 12, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_13", 21, 354, -1, -1, 13, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"ODB_19", 518, 212, -1, -1, 19, 20, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
	},
	{
		{"2_ODB_07", 34, 114, -1, -1, 7, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_08", 34, 190, -1, -1, 8, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_09", 34, 265, -1, -1, 9, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_10", 34, 340, -1, -1, 10, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_11", 34, 416, -1, -1, 11, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_12", 34, 492, -1, -1, 12, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_13", 34, 567, -1, -1, 13, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
		{"2_ODB_19", 829, 340, -1, -1, 19, 32, 5, nullptr, -1, -1, -1, nullptr, -1, -1, -1},
	},
};

// Whom each label shows with: a button, a slider, or one of the two bogus gadgets.
enum class LabelOwner { Button, OptionSlider, DetailSlider, OptionsBogus, DetailBogus };
// The pairs hold the 640 value first and the 1024 value second; text, id, colour and index are
// shared by both. The index picks a row of the owner's table and is -1 where both owners are bogus
// gadgets, which need none.
struct label_row {
	const char* text;
	int id;
	int x[2], y[2];
	int colour;
	LabelOwner owner[2];
	int index;
};

constexpr LabelOwner B = LabelOwner::Button;
constexpr LabelOwner OB = LabelOwner::OptionsBogus;
constexpr LabelOwner DB = LabelOwner::DetailBogus;
constexpr LabelOwner DS = LabelOwner::DetailSlider;
constexpr LabelOwner OS = LabelOwner::OptionSlider;

const label_row Options_text[NUM_LABELS] = {
	{"Options", 1036, {10, 16}, {35, 57}, 0, {B, B}, 0},
	{"Multi", 1042, {97, 172}, {35, 57}, 0, {B, B}, 1},
	{"Detail", 1351, {166, 283}, {35, 57}, 0, {B, B}, 2},
	{"Exit", 1059, {8, 13}, {417, 685}, 1, {B, B}, 3},
	{"Game", 1412, {8, 13}, {430, 696}, 1, {B, B}, 3},
	{"Control", 1352, {409, 655}, {418, 685}, 0, {B, B}, 4},
	{"Config", 1353, {409, 655}, {430, 696}, 0, {B, B}, 4},
	{"HUD", 1354, {504, 806}, {418, 685}, 0, {B, B}, 5},
	{"Config", 1415, {504, 806}, {430, 696}, 0, {B, B}, 5},
	{"Accept", 1035, {573, 927}, {412, 672}, 1, {B, B}, 6},
	{"Preset Detail Levels", 1355, {455, 809}, {56, 90}, 0, {DB, DB}, -1},
	{"Low", 1160, {570, 944}, {82, 131}, 0, {B, B}, 19},
	{"Medium", 1161, {550, 924}, {100, 161}, 0, {B, B}, 20},
	{"High", 1162, {568, 942}, {120, 192}, 0, {B, B}, 21},
	{"Very High", 1163, {530, 903}, {139, 222}, 0, {B, B}, 22},
	{"Custom", 1356, {546, 922}, {158, 252}, 0, {B, B}, 23},
	{"Off", 1286, {509, 835}, {267, 427}, 0, {B, B}, 14},
	{"On", 1285, {573, 936}, {267, 427}, 0, {B, B}, 13},
	{"Off", 1286, {509, 835}, {314, 503}, 0, {B, B}, 16},
	{"On", 1285, {573, 936}, {314, 503}, 0, {B, B}, 15},
	{"Off", 1286, {509, 835}, {361, 578}, 0, {B, B}, 18},
	{"On", 1285, {573, 936}, {361, 578}, 0, {B, B}, 17},
	{"Planets/Backgrounds", 1357, {455, 808}, {244, 391}, 0, {DB, DB}, -1},
	{"Target View Rendering", 1358, {446, 799}, {291, 466}, 0, {DB, DB}, -1},
	{"Weapon Extras", 1359, {497, 850}, {338, 542}, 0, {DB, DB}, -1},
	{"Model Detail", 1360, {27, 44}, {56, 99}, 0, {DB, DS}, 0},
	{"Nebula Detail", 1361, {27, 44}, {103, 175}, 0, {DB, DS}, 1},
	{"3D Hardware Textures", 1362, {27, 44}, {150, 250}, 0, {DB, DS}, 2},
	{"Particles", 1363, {27, 44}, {197, 325}, 0, {DB, DS}, 3},
	{"Impact Effects", 1364, {27, 44}, {244, 401}, 0, {DB, DS}, 4},
	{"Shield Hit Effects", 1365, {27, 44}, {291, 476}, 0, {DB, DS}, 5},
	{"Stars", 1366, {27, 44}, {338, 552}, 0, {DB, DS}, 6},
	{"Lighting", 1367, {549, 903}, {197, 326}, 0, {DB, DS}, 7},
	{"Briefing Voice", 1368, {14, 23}, {58, 93}, 0, {OB, OB}, -1},
	{"Off", 1286, {20, 32}, {81, 130}, 0, {B, B}, 7},
	{"On", 1285, {83, 134}, {81, 130}, 0, {B, B}, 8},
	{"Volume", 1369, {14, 23}, {111, 178}, 0, {OB, OB}, -1},
	{"Effects", 1370, {20, 33}, {130, 209}, 0, {OB, OB}, -1},
	{"Music", 1371, {20, 33}, {165, 264}, 0, {OB, OB}, -1},
	{"Voice", 1372, {20, 33}, {199, 319}, 0, {OB, OB}, -1},
	{"Mouse Input Mode", 1665, {10, 22}, {249, 399}, 0, {OB, OB}, -1},
	{"Mouse", 1373, {10, 22}, {273, 437}, 0, {B, B}, 9},
	{"Joy-0", 1666, {70, 124}, {273, 437}, 0, {B, B}, 10},
	{"Sensitivity", 1529, {20, 34}, {297, 477}, 0, {OS, OS}, 3},
	{"Skill Level", 1509, {533, 854}, {58, 93}, 0, {OB, OB}, -1},
	{"Brightness", 1375, {532, 852}, {133, 214}, 0, {OB, OB}, -1},
	{"Joystick", 1376, {556, 891}, {231, 370}, 0, {OB, OB}, -1},
	{"Sensitivity", 1374, {538, 861}, {250, 400}, 0, {OB, OB}, -1},
	{"Deadzone", 1377, {538, 861}, {281, 451}, 0, {OB, OB}, -1},
};

// A value of -1 means not loaded. options_change_tab refuses to open a tab whose mask is still
// negative.
struct background_row {
	const char* name;
	const char* mask_name;
	int bitmap = -1;
	int mask = -1;
};

// The multiplayer row is never loaded through this table; that tab supplies its own background
// through options_multi_background_bitmap.
background_row Backgrounds[GR_NUM_RESOLUTIONS][NUM_TABS] = {
	{{"OptionsMain", "OptionsMain-M"}, {"OptionsMulti", "OptionsMulti-M"}, {"OptionsDetail", "OptionsDetail-M"}},
	{{"2_OptionsMain", "2_OptionsMain-M"},
	 {"2_OptionsMulti", "2_OptionsMulti-M"},
	 {"2_OptionsDetail", "2_OptionsDetail-M"}},
};

// Left, top, width and height of the gamma picture. Width times height must fit the 17500 pixels
// of the buffer in draw_gamma_box; the larger one needs 308 * 44 = 13552.
const int Options_gamma_coords[GR_NUM_RESOLUTIONS][4] = {{435, 179, 195, 28}, {692, 287, 308, 44}};
const int Options_gamma_num_coords[GR_NUM_RESOLUTIONS][2] = {{489, 159}, {779, 254}};
// Left edge, top and width of the field in which the skill name is centred.
const int Options_skills_text_coords[GR_NUM_RESOLUTIONS][3] = {{468, 104, 155}, {750, 169, 246}};
const int Options_tqx_string_coords[GR_NUM_RESOLUTIONS][2] = {{265, 18}, {465, 25}};

UI_WINDOW Ui_window;
// Two gadgets of no size that own the labels belonging to no real button or slider. Hiding one
// hides its whole group of labels when the tab changes.
UI_GADGET Options_bogus;
UI_GADGET Detail_bogus;
UI_XSTR Label_records[NUM_LABELS];

int Tab = 0;
int Options_menu_inited = 0;
// These two stay set until the screen closes, so going back to a tab does not build its gadgets a
// second time.
int Options_multi_inited = 0;
int Options_detail_inited = 0;

// Values from before the screen opened, taken in options_menu_init and put back by
// options_cancel_exit.
float Backup_sound_volume, Backup_music_volume, Backup_voice_volume;
int Backup_mouse_sensitivity, Backup_joy_sensitivity;
// The raw dead zone: the slider's steps of 5 would turn 12 into 10 and Cancel would then
// restore a value the player never chose.
int Backup_joy_deadzone_raw;
// The dead zone slider's last known step, not a value for Cancel. It follows each move of the
// slider so that options_sliders_update can tell a new move from an old one.
int Backup_joy_deadzone;
float Backup_gamma;
int Backup_skill_level;
bool Backup_briefing_voice_enabled, Backup_use_mouse_to_fly;

// Slider positions from 0 to 9 that have already been applied. Comparing positions rather than
// volumes keeps a volume that lies between two steps untouched until the player moves its slider.
int Sound_volume_int, Music_volume_int, Voice_volume_int;
sound_handle Voice_vol_handle = sound_handle::invalid();

char Options_notify_string[200];
UI_TIMESTAMP Options_notify_stamp;

// Copied when the detail tab is first built, so it is meaningful only while Options_detail_inited
// is set.
detail_levels Detail_original;
int Detail_slider_pos[NUM_DETAIL_SLIDERS];
// Tells options_detail_hide_stuff whether the detail sliders exist, since options_menu_init calls
// it before they have been created.
bool Detail_gadgets_made = false;
// State shared by the recompile popup's condition function and the progress callback. It must be
// reset before each new run.
bool shader_compile_started = false;
bool shader_compile_status = false;
TQX_string recompile_state;

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

void play(InterfaceSounds snd)
{
	ui_play_iface(snd);
}

void play_highlight()
{
	ui_play_iface(InterfaceSounds::USER_OVER);
}

// Turns a volume of 0 to 1 into the nearest of ten positions: 0.5 gives 4.5, which rounds up to 5.
// The way back is the position divided by 9, so 5 would set about 0.56.
int volume_position(float volume)
{
	return static_cast<int>(std::lround(volume * 9.0f));
}

// The skill level cannot be changed in the middle of a mission, except while the death popup is
// up, nor at any time in multiplayer.
bool skill_locked()
{
	return ((Game_mode & GM_IN_MISSION) && !popupdead_is_active()) || (Game_mode & GM_MULTIPLAYER);
}

// Used for the shared and main rows at start-up and for the detail rows on that tab's first visit.
// A row without a file name gives a hidden button that still has its hotspot linked.
void create_button(options_buttons& b)
{
	b.button.create(&Ui_window, "", b.x, b.y, 60, 30, b.flags & 1, 1);
	if (b.filename != nullptr) {
		b.button.set_bmaps(b.filename, 3, 1);
		if (!(b.flags & 2)) {
			b.button.set_highlight_action(play_highlight);
		}
	} else {
		b.button.hide();
	}
	b.button.link_hotspot(b.hotspot);
}

void create_slider(op_sliders& s)
{
	// The second arrow of a record stands left of the strip and lowers the value.
	s.slider.create(&Ui_window, s.x, s.y, s.dots, s.filename, s.hotspot, s.right_filename, s.right_mask, s.right_x,
	                s.right_y, s.left_filename, s.left_mask, s.left_x, s.left_y, s.dot_w);
}

// Both states are switched together, so that a hidden slider cannot be operated from another tab.
void show_option_sliders(bool show)
{
	for (op_sliders& s : Options_sliders[res()]) {
		if (show) {
			s.slider.enable();
			s.slider.unhide();
		} else {
			s.slider.disable();
			s.slider.hide();
		}
	}
	// A dead zone given on the command line wins over the player's choice, so its slider is taken
	// away again after the loop has shown it.
	if (show && Cmdline_deadzone >= 0) {
		Options_sliders[res()][JOY_DEADZONE_SLIDER].slider.disable();
		Options_sliders[res()][JOY_DEADZONE_SLIDER].slider.hide();
	}
}

// Draws a button in a given frame to show a chosen state, such as the active half of an On/Off
// pair. A button being held down is left alone so that its own pressed picture stays visible.
void options_force_button_frame(int n, int frame)
{
	UI_BUTTON& b = Buttons[res()][n].button;
	if (!b.button_down()) {
		b.draw_forced(frame);
	}
}

// Puts up a short message that options_notify_do_frame draws until its time runs out. A newer
// message replaces the current one and restarts the time.
void options_add_notify(const char* text)
{
	strncpy(Options_notify_string, text, sizeof(Options_notify_string) - 1);
	// strncpy writes no terminator when the text fills the space, so the last byte is set by hand;
	// longer texts are cut to 199 characters.
	Options_notify_string[sizeof(Options_notify_string) - 1] = '\0';
	Options_notify_stamp = ui_timestamp(3500);
}

// Clearing the stamp once the time has passed also makes options_menu_notice return an empty text,
// though the old characters remain in the buffer.
void options_notify_do_frame()
{
	if (!Options_notify_stamp.isValid()) {
		return;
	}
	if (ui_timestamp_elapsed(Options_notify_stamp)) {
		Options_notify_stamp = UI_TIMESTAMP::invalid();
		return;
	}
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, Options_notify_string);
	gr_string(gr_screen.max_w_unscaled / 2 - w / 2, 450, Options_notify_string, GR_RESIZE_MENU);
}

// A failed load leaves a negative handle in the row. The frame then draws without a background,
// and a missing mask keeps the tab from being opened.
void options_load_background_and_mask(int tab)
{
	Assertion(tab == OPTIONS_TAB || tab == DETAIL_LEVELS_TAB, "tab == OPTIONS_TAB || tab == DETAIL_LEVELS_TAB");
	background_row& row = Backgrounds[res()][tab];
	row.bitmap = bm_load(row.name);
	row.mask = bm_load(row.mask_name);
}

// Brings the window in line with Tab, which the caller must have set already: the mask first, then
// the buttons, the sliders and the tab's own gadgets.
void options_tab_setup(int)
{
	const int r = res();
	// The multiplayer tab is left out because its row in Backgrounds holds no mask.
	if (Tab != MULTIPLAYER_TAB) {
		Assertion(Backgrounds[r][Tab].mask >= 0, "Backgrounds[gr_screen.res][Tab].mask >= 0");
		Ui_window.set_mask_bmap(Backgrounds[r][Tab].mask, Backgrounds[r][Tab].mask_name);
	}
	// Marks the hotspots already in use on this tab. If two visible rows shared one, the first
	// would keep it and the later one would be switched off.
	bool taken[256] = {};
	for (int i = 0; i < NUM_BUTTONS; ++i) {
		options_buttons& b = Buttons[r][i];
		// The detail buttons have not been created before that tab's first visit, so until then
		// they are passed over without being touched.
		const bool built = i < FIRST_DETAIL_BUTTON || Options_detail_inited;
		// The tab is tested before the hotspot, so a button of another tab never claims one:
		// hotspot 18 serves row 9 on the main tab and row 23 on the detail tab.
		if (!built || (b.tab != -1 && b.tab != Tab) || taken[b.hotspot & 0xff]) {
			if (built) {
				b.button.disable();
				b.button.hide();
			}
			continue;
		}
		taken[b.hotspot & 0xff] = true;
		b.button.enable();
		if (b.filename != nullptr) {
			b.button.unhide();
		}
	}
	show_option_sliders(Tab == OPTIONS_TAB);
	// This has to follow show_option_sliders, which has just enabled the skill slider along with
	// the rest.
	if (skill_locked()) {
		Options_sliders[r][SKILL_SLIDER].slider.disable();
	}
	if (Tab == MULTIPLAYER_TAB) {
		options_multi_select();
	} else if (Tab == DETAIL_LEVELS_TAB) {
		options_detail_unhide_stuff();
	}
}

// Puts away the gadgets of the tab being left. It reads Tab, so it must run before Tab changes.
// The main tab needs nothing here, as options_change_tab hides its gadgets itself.
void options_tab_close()
{
	if (Tab == MULTIPLAYER_TAB) {
		options_multi_unselect();
	} else if (Tab == DETAIL_LEVELS_TAB) {
		options_detail_hide_stuff();
	}
}

namespace {
// Tells scripts how the screen was left. The parameters are built only if a script listens.
void options_closed_hook(bool accepted)
{
	if (scripting::hooks::OnOptionsMenuClosed->isActive()) {
		scripting::hooks::OnOptionsMenuClosed->run(
			scripting::hook_param_list(scripting::hook_param("OptionsAccepted", 'b', accepted)));
	}
}
} // namespace

// Builds the new tab if needed, checks that it can be shown, and only then puts the old one away.
// A refused tab therefore leaves the player where they were, with a failure sound.
void options_change_tab(int n)
{
	if (n == MULTIPLAYER_TAB && !Options_multi_inited) {
		options_multi_init(&Ui_window);
		// The new gadgets are put away at once; options_tab_setup selects them again when the
		// switch is carried out.
		options_multi_unselect();
		Options_multi_inited = 1;
	}
	if (n == DETAIL_LEVELS_TAB && !Options_detail_inited) {
		options_detail_init();
		options_detail_hide_stuff();
		Options_detail_inited = 1;
	}
	// This must come after the detail tab's set-up above, which is what loads its mask. Without
	// the check, options_tab_setup would fail its assertion.
	if (n != MULTIPLAYER_TAB && Backgrounds[res()][n].mask < 0) {
		play(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	if (n == OPTIONS_TAB) {
		Options_bogus.enable();
		Options_bogus.unhide();
	} else {
		Options_bogus.disable();
		Options_bogus.hide();
	}
	show_option_sliders(n == OPTIONS_TAB);
	// The old tab is closed while Tab still names it; the set-up after the assignment then works
	// on the new one.
	options_tab_close();
	Tab = n;
	options_tab_setup(0);
	play(InterfaceSounds::SCREEN_MODE_PRESSED);
	// Scripts hear of the change once the new tab is in place.
	if (scripting::hooks::OnOptionsTabChanged->isActive()) {
		scripting::hooks::OnOptionsTabChanged->run(scripting::hook_param_list(scripting::hook_param("TabNumber", 'i', n)));
	}
}

// Moves the gamma by a step and keeps it within 0.1 to 5.0. Going past an end sets the end value
// and plays the failure sound: 0.12 with a step of -0.05 would be 0.07 and becomes 0.1.
void options_change_gamma(float delta)
{
	float g = Gr_gamma + delta;
	if (g < 0.1f) {
		g = 0.1f;
		play(InterfaceSounds::GENERAL_FAIL);
	} else if (g > 5.0f) {
		g = 5.0f;
		play(InterfaceSounds::GENERAL_FAIL);
	} else {
		play(InterfaceSounds::USER_SELECT);
	}
	gr_set_gamma(g);
	char text[32];
	snprintf(text, sizeof(text), "%.2f", g);
	// The value is also stored as text with two decimals, so 1.05 is written as "1.05".
	os_config_write_string(nullptr, "GammaD3D", text);
	if (Using_in_game_options) {
		if (const auto* opt = options::OptionsManager::instance()->getOptionByKey("Graphics.Gamma")) {
			char value[64];
			snprintf(value, sizeof(value), "%.6f", g);
			// The option's present display text is passed on as it is and just the value is
			// replaced, so the in-game options see the same gamma as this screen.
			opt->setValueDescription(options::ValueDescription(opt->getCurrentValueDescription().display, value));
		}
	}
}

// Draws a test picture for judging the gamma: bands of fine white and black checks alternate with
// bands of plain grey. The checks average half brightness, and the grey is the level that should
// look the same at the current gamma.
void draw_gamma_box()
{
	const int* c = Options_gamma_coords[res()];
	const int w = c[2], h = c[3];
	// At gamma 1.0 the level is 0.5 * 255 = 127, and at 2.0 it is about 0.707 * 255 = 180. The
	// clamp keeps it within a byte.
	const int v = std::clamp(static_cast<int>(std::pow(0.5f, 1.0f / Gr_gamma) * 255.0f), 0, 255);
	static ushort pixels[35000 / sizeof(ushort)];
	std::memset(pixels, 0, sizeof(pixels));
	// The texture format must be selected before the two colours are packed, since it decides how
	// their components are laid out; the screen format is selected again afterwards.
	BM_SELECT_TEX_FORMAT();
	ushort white = 0, grey = 0;
	const ubyte full = 255, level = static_cast<ubyte>(v);
	bm_set_components(reinterpret_cast<ubyte*>(&white), &full, &full, &full, &full);
	bm_set_components(reinterpret_cast<ubyte*>(&grey), &level, &level, &level, &full);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			ushort& p = pixels[y * w + x];
			// Bands are 20 pixels wide: columns 0 to 19 get checks, 20 to 39 grey, and so on.
			// Pixels that neither branch sets keep the zero from the clearing above.
			if ((x / 20) & 1) {
				p = grey;
			} else if (((x ^ y) & 1) == 0) {
				p = white;
			}
		}
	}
	BM_SELECT_SCREEN_FORMAT();
	// The bitmap is made anew each frame from the current gamma and released straight after
	// drawing, so no handle is kept.
	const int bitmap = bm_create(16, w, h, pixels, 0);
	if (bitmap >= 0) {
		gr_set_bitmap(bitmap);
		gr_bitmap(c[0], c[1], GR_RESIZE_MENU);
		bm_release(bitmap);
	}
}

// Finds moved sliders by comparing each position with the last applied one, then sets the live
// value, passes it to the options registry and gives a sound. It runs on every tab, but a slider
// that stays put changes nothing.
void options_sliders_update()
{
	op_sliders* s = Options_sliders[res()];
	const auto registry = options::OptionsManager::instance();
	if (s[EFFECTS_VOLUME_SLIDER].slider.pos != Sound_volume_int) {
		Sound_volume_int = s[EFFECTS_VOLUME_SLIDER].slider.pos;
		snd_set_effects_volume(static_cast<float>(Sound_volume_int) / 9.0f);
		registry->set_ingame_range_option("Audio.Effects", Master_sound_volume);
		play(InterfaceSounds::USER_SELECT);
	}
	if (s[MUSIC_VOLUME_SLIDER].slider.pos != Music_volume_int) {
		Music_volume_int = s[MUSIC_VOLUME_SLIDER].slider.pos;
		event_music_set_volume(static_cast<float>(Music_volume_int) / 9.0f);
		registry->set_ingame_range_option("Audio.Music", Master_event_music_volume);
		play(InterfaceSounds::USER_SELECT);
	}
	if (s[VOICE_VOLUME_SLIDER].slider.pos != Voice_volume_int) {
		Voice_volume_int = s[VOICE_VOLUME_SLIDER].slider.pos;
		snd_set_voice_volume(static_cast<float>(Voice_volume_int) / 9.0f);
		registry->set_ingame_range_option("Audio.Voice", Master_voice_volume);
		// The voice slider answers with a sample of speech instead of the usual click, so the
		// player hears the new volume.
		options_play_voice_clip();
	}
	if (s[MOUSE_SENS_SLIDER].slider.pos != Mouse_sensitivity) {
		Mouse_sensitivity = s[MOUSE_SENS_SLIDER].slider.pos;
		registry->set_ingame_range_option("Input.MouseSensitivity", Mouse_sensitivity);
		play(InterfaceSounds::USER_SELECT);
	}
	if (s[JOY_SENS_SLIDER].slider.pos != Joy_sensitivity) {
		Joy_sensitivity = s[JOY_SENS_SLIDER].slider.pos;
		registry->set_ingame_range_option("Input.JoystickSensitivity", Joy_sensitivity);
		play(InterfaceSounds::USER_SELECT);
	}
	// Only a move of the slider sets the dead zone: a value between two steps stays as it is.
	if (s[JOY_DEADZONE_SLIDER].slider.pos != Backup_joy_deadzone) {
		Backup_joy_deadzone = s[JOY_DEADZONE_SLIDER].slider.pos;
		Joy_dead_zone_size = Backup_joy_deadzone * 5;
		registry->set_ingame_range_option("Input.JoystickDeadZone", Joy_dead_zone_size);
		play(InterfaceSounds::USER_SELECT);
	}
	if (s[SKILL_SLIDER].slider.pos != Game_skill_level) {
		Game_skill_level = s[SKILL_SLIDER].slider.pos;
		registry->set_ingame_range_option("Game.SkillLevel", Game_skill_level);
		play(InterfaceSounds::USER_SELECT);
	}
}

// Carries out button n, a row of the Buttons table. Buttons that leave the screen call
// options_accept before posting their event, so leaving this way keeps the changes.
void options_button_pressed(int n)
{
	const auto registry = options::OptionsManager::instance();
	switch (n) {
	case 0:
	case 1:
	case 2:
		if (n != Tab) {
			options_change_tab(n);
		}
		break;
	case 3:
		play(InterfaceSounds::USER_SELECT);
		// The answers count from 0, so 1 is Yes. Any other result keeps the screen open.
		if (popup(POPUP_FLAG_BODY_BIG | POPUP_FLAG_NO_NETWORK, 2, XSTR("&No", 506), XSTR("&Yes", 505), "%s",
		          XSTR("Exit Game?", 374)) == 1) {
			// Quitting from over a campaign mission's debriefing keeps the outcome, as accepting would.
			if (gameseq_get_previous_state() == GS_STATE_DEBRIEF && (Game_mode & GM_CAMPAIGN_MODE)) {
				debrief_maybe_auto_accept();
			}
			options_accept();
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		}
		break;
	case 4:
		options_accept();
		play(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_CONTROL_CONFIG);
		break;
	case 5:
		// An observer in a multiplayer game is turned away before anything is accepted, so the
		// screen stays as it was and shows a notice.
		if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
			play(InterfaceSounds::GENERAL_FAIL);
			options_add_notify(XSTR("Cannot use HUD config when an observer!", 375));
			break;
		}
		options_accept();
		play(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_HUD_CONFIG);
		break;
	case 6:
		options_accept();
		play(InterfaceSounds::COMMIT_PRESSED);
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		break;
	case 7:
	case 8:
		// In this pair and the next, the lower number switches the setting off and the higher one
		// switches it on. In the detail pairs from 13 to 18 it is the other way round.
		Briefing_voice_enabled = n == 8;
		registry->set_ingame_binary_option("Audio.BriefingVoice", Briefing_voice_enabled);
		play(InterfaceSounds::USER_SELECT);
		break;
	case 9:
	case 10:
		Use_mouse_to_fly = n == 10;
		registry->set_ingame_binary_option("Input.UseMouse", Use_mouse_to_fly);
		play(InterfaceSounds::USER_SELECT);
		break;
	case 11:
		options_change_gamma(-0.05f);
		break;
	case 12:
		options_change_gamma(0.05f);
		break;
	case 13:
	case 14:
		Detail.planets_suns = n == 13;
		play(InterfaceSounds::USER_SELECT);
		break;
	case 15:
	case 16:
		Detail.targetview_model = n == 15;
		play(InterfaceSounds::USER_SELECT);
		break;
	case 17:
	case 18:
		Detail.weapon_extras = n == 17;
		play(InterfaceSounds::USER_SELECT);
		break;
	default:
		if (n >= 19 && n <= 23) {
			const DefaultDetailPreset presets[] = {DefaultDetailPreset::Low, DefaultDetailPreset::Medium,
			                                       DefaultDetailPreset::High, DefaultDetailPreset::VeryHigh,
			                                       DefaultDetailPreset::Custom};
			// Buttons 19 to 23 pick from the list in order: button 21 takes entry 2, the High
			// preset.
			options_detail_set_level(presets[n - 19]);
			play(InterfaceSounds::USER_SELECT);
		}
		break;
	}
}

// ---- Detail tab ----------------------------------------------------------------------------

int* detail_field(int slider)
{
	switch (slider) {
	case 0:
		return &Detail.detail_distance;
	case 1:
		return &Detail.nebula_detail;
	case 2:
		return &Detail.hardware_textures;
	case 3:
		return &Detail.num_particles;
	case 4:
		return &Detail.num_small_debris;
	case 5:
		return &Detail.shield_effects;
	case 6:
		return &Detail.num_stars;
	default:
		return &Detail.lighting;
	}
}

// Copies the settings to the sliders. The remembered positions are set as well, so that
// options_detail_sliders_update does not take the change for a move by the player and play a
// sound.
void options_detail_synch_sliders()
{
	for (int i = 0; i < NUM_DETAIL_SLIDERS; ++i) {
		Detail_sliders[res()][i].slider.pos = *detail_field(i);
		Detail_slider_pos[i] = *detail_field(i);
	}
}

// Condition function for the popup, which calls it repeatedly until it returns 1. The first call
// starts the recompile; the later ones refresh the progress text and report whether the callback
// has seen the last shader.
int recompile_shaders()
{
	if (!shader_compile_started) {
		shader_compile_started = true;
		if (gr_screen.gf_recompile_all_shaders) {
			gr_screen.gf_recompile_all_shaders(
			    [](size_t current, size_t total) { shader_recompile_callback(current, total); });
		}
	}
	popup_change_text(recompile_state.c_str());
	return shader_compile_status ? 1 : 0;
}

// Plays a sound for each moved slider, then copies the positions into Detail. The lighting is kept
// out of that loop so that its old value is still there to compare with.
void options_detail_sliders_update()
{
	op_sliders* s = Detail_sliders[res()];
	for (int i = 0; i < NUM_DETAIL_SLIDERS; ++i) {
		if (s[i].slider.pos != Detail_slider_pos[i]) {
			Detail_slider_pos[i] = s[i].slider.pos;
			play(InterfaceSounds::USER_SELECT);
		}
	}
	for (int i = 0; i < NUM_DETAIL_SLIDERS - 1; ++i) {
		*detail_field(i) = s[i].slider.pos;
	}
	if (s[7].slider.pos != Detail.lighting) {
		Detail.lighting = s[7].slider.pos;
		// The flags of an earlier run must be cleared before the popup opens; otherwise the
		// condition would report success at once and no recompile would start.
		shader_compile_status = false;
		shader_compile_started = false;
		recompile_state.clear();
		popup_till_condition(recompile_shaders, XSTR("&Cancel", 504), "%s", XSTR("Recompiling shaders", -1));
	}
}

} // namespace

// Lets code outside press a button by its row number, with the same effect as a click.
void options_menu_press_button(int n)
{
	options_button_pressed(n);
}

// ---- Entry points ------------------------------------------------------------------------------

void options_menu_init()
{
	Assertion(!Options_menu_inited, "!Options_menu_inited");
	const int r = res();
	Tab = OPTIONS_TAB;
	common_set_interface_palette("InterfacePalette");
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);

	for (int i = 0; i < FIRST_DETAIL_BUTTON; ++i) {
		create_button(Buttons[r][i]);
	}
	// The detail tab's buttons exist from its first entry; their labels stay hidden until then.
	for (int i = FIRST_DETAIL_BUTTON; i < NUM_BUTTONS; ++i) {
		Buttons[r][i].button.hide();
		Buttons[r][i].button.disable();
	}
	// These must exist before the label loop below, which hands their addresses to the labels.
	Options_bogus.base_create(&Ui_window, UI_KIND_BUTTON, 0, 0, 0, 0);
	Detail_bogus.base_create(&Ui_window, UI_KIND_BUTTON, 0, 0, 0, 0);
	Buttons[r][11].button.set_hotkey(KEY_COMMA);
	Buttons[r][12].button.set_hotkey(KEY_PERIOD);

	// Handles are cleared first, so a tab not visited this time counts as not loaded.
	for (auto& row : Backgrounds[r]) {
		row.bitmap = row.mask = -1;
	}
	options_load_background_and_mask(OPTIONS_TAB);

	Backup_skill_level = Game_skill_level;
	Backup_sound_volume = Master_sound_volume;
	Backup_music_volume = Master_event_music_volume;
	Backup_voice_volume = Master_voice_volume;
	Backup_briefing_voice_enabled = Briefing_voice_enabled;
	Backup_use_mouse_to_fly = Use_mouse_to_fly;
	Backup_mouse_sensitivity = Mouse_sensitivity;
	Backup_joy_sensitivity = Joy_sensitivity;
	Backup_joy_deadzone_raw = Joy_dead_zone_size;
	// The division drops the rest: a dead zone of 12 gives step 2. The value itself stays 12 as
	// long as the slider is not moved.
	Backup_joy_deadzone = Joy_dead_zone_size / 5;
	Backup_gamma = Gr_gamma;

	for (op_sliders& s : Options_sliders[r]) {
		create_slider(s);
	}
	// Labels refer to their gadgets, so they are added once the sliders exist.
	for (int i = 0; i < NUM_LABELS; ++i) {
		const label_row& l = Options_text[i];
		UI_GADGET* owner = nullptr;
		// The owner may differ between resolutions: the detail slider titles hang on the bogus
		// gadget at 640 and on their sliders at 1024.
		switch (l.owner[r]) {
		case LabelOwner::Button:
			owner = &Buttons[r][l.index].button;
			break;
		case LabelOwner::OptionSlider:
			owner = &Options_sliders[r][l.index].slider;
			break;
		case LabelOwner::DetailSlider:
			owner = &Detail_sliders[r][l.index].slider;
			break;
		case LabelOwner::OptionsBogus:
			owner = &Options_bogus;
			break;
		case LabelOwner::DetailBogus:
			owner = &Detail_bogus;
			break;
		}
		// The records live in a static array because the window is given their addresses, not
		// copies.
		Label_records[i] = UI_XSTR{l.text, l.id, l.x[r], l.y[r], l.colour, -1, owner};
		Ui_window.add_XSTR(&Label_records[i]);
	}
	options_tab_setup(0);
	if (skill_locked()) {
		Options_sliders[r][SKILL_SLIDER].slider.disable();
	}

	op_sliders* s = Options_sliders[r];
	// The remembered position and the slider are set together, so the first frame finds no
	// difference and changes no volume.
	Sound_volume_int = s[EFFECTS_VOLUME_SLIDER].slider.pos = volume_position(Master_sound_volume);
	Music_volume_int = s[MUSIC_VOLUME_SLIDER].slider.pos = volume_position(Master_event_music_volume);
	Voice_volume_int = s[VOICE_VOLUME_SLIDER].slider.pos = volume_position(Master_voice_volume);
	s[JOY_SENS_SLIDER].slider.pos = Joy_sensitivity;
	s[JOY_DEADZONE_SLIDER].slider.pos = Backup_joy_deadzone;
	s[MOUSE_SENS_SLIDER].slider.pos = Mouse_sensitivity;
	s[SKILL_SLIDER].slider.pos = Game_skill_level;
	if (Cmdline_deadzone >= 0) {
		s[JOY_DEADZONE_SLIDER].slider.disable();
		s[JOY_DEADZONE_SLIDER].slider.hide();
	}
	Options_menu_inited = 1;
	options_detail_hide_stuff();
}

// Handles one frame in a fixed order: keys, buttons, sliders, background, gadgets, then the
// overlays of the current tab. Keys that leave the screen return at once, without drawing the
// frame.
void options_menu_do_frame(float)
{
	Assertion(Options_menu_inited, "Options_menu_inited");
	const int r = res();
	const int k = Ui_window.process() & ~KEY_DEBUGGED;

	switch (k) {
	case KEY_ESC:
		// While the multiplayer tab is taking text input, Escape does not close the screen. The
		// break lets the frame go on, and the key reaches options_multi_do below.
		if (Tab == MULTIPLAYER_TAB && Om_input_mode) {
			break;
		}
		if (Escape_key_behavior_in_options == EscapeKeyBehaviorInOptions::SAVE) {
			options_accept();
			play(InterfaceSounds::COMMIT_PRESSED);
			gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		} else {
			options_cancel_exit();
		}
		return;
	case KEY_TAB:
	case KEY_RIGHT:
		// The multiplayer tab may use the Tab key itself; the right arrow always moves on to the
		// next tab.
		if (k == KEY_TAB && Tab == MULTIPLAYER_TAB && options_multi_eat_tab()) {
			break;
		}
		options_change_tab((Tab + 1) % NUM_TABS);
		break;
	case KEY_LEFT:
	case KEY_SHIFTED | KEY_TAB:
		// NUM_TABS is added to keep the sum from going below zero: from tab 0 this gives (0 + 3 -
		// 1) % 3 = 2, the last tab.
		options_change_tab((Tab + NUM_TABS - 1) % NUM_TABS);
		break;
	case KEY_H:
		if (Tab == OPTIONS_TAB) {
			options_accept();
			play(InterfaceSounds::SWITCH_SCREENS);
			gameseq_post_event(GS_EVENT_HUD_CONFIG);
			return;
		}
		break;
	case KEY_C:
		if (Tab == OPTIONS_TAB) {
			options_accept();
			play(InterfaceSounds::SWITCH_SCREENS);
			gameseq_post_event(GS_EVENT_CONTROL_CONFIG);
			return;
		}
		break;
	case KEY_F3:
		if (Using_in_game_options) {
			options_accept();
			play(InterfaceSounds::IFACE_MOUSE_CLICK);
			gameseq_post_event(GS_EVENT_INGAME_OPTIONS);
			return;
		}
		break;
	case KEY_CTRLED | KEY_ENTER:
		options_accept();
		play(InterfaceSounds::COMMIT_PRESSED);
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		return;
	default:
		break;
	}

	for (int i = 0; i < NUM_BUTTONS; ++i) {
		// The detail buttons are asked only once they have been created. A press may change Tab
		// here, and the drawing below then already shows the new tab.
		if ((i < FIRST_DETAIL_BUTTON || Options_detail_inited) && Buttons[r][i].button.pressed()) {
			options_button_pressed(i);
		}
	}
	options_sliders_update();

	const int background = Tab == MULTIPLAYER_TAB ? options_multi_background_bitmap() : Backgrounds[r][Tab].bitmap;
	int bw = 0, bh = 0;
	if (background >= 0) {
		bm_get_info(background, &bw, &bh);
	}
	// A background that is missing or differs in size from the screen might leave old pixels
	// uncovered, so the screen is cleared first.
	if (background < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (background >= 0) {
		gr_set_bitmap(background);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	Ui_window.draw();

	if (Tab == MULTIPLAYER_TAB) {
		options_multi_do(k);
	} else if (Tab == DETAIL_LEVELS_TAB) {
		options_detail_do_frame();
	} else {
		Game_skill_level = Options_sliders[r][SKILL_SLIDER].slider.pos;
	}
	options_notify_do_frame();

	// The current tab's button is shown as chosen, unless one of the three is being held down and
	// shows its own pressed frame.
	if (!Buttons[r][0].button.button_down() && !Buttons[r][1].button.button_down() &&
	    !Buttons[r][2].button.button_down()) {
		Buttons[r][Tab].button.draw_forced(2);
	}
	// The state pictures are drawn over the window, so this must come after Ui_window.draw. In
	// each pair the active button gets frame 2 and the other frame 0.
	if (Tab == OPTIONS_TAB) {
		options_force_button_frame(Briefing_voice_enabled ? 8 : 7, 2);
		options_force_button_frame(Briefing_voice_enabled ? 7 : 8, 0);
		options_force_button_frame(Use_mouse_to_fly ? 10 : 9, 2);
		options_force_button_frame(Use_mouse_to_fly ? 9 : 10, 0);

		const int* t = Options_skills_text_coords[r];
		const char* skill = Skill_level_names(Game_skill_level, 1);
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, skill);
		gr_set_color_fast(&Color_bright_white);
		// Centres the name in its field: at 640, a name 60 pixels wide starts at 468 + 77 - 30 =
		// 515.
		gr_string(t[0] + t[2] / 2 - w / 2, t[1], skill, GR_RESIZE_MENU);
		draw_gamma_box();
		char gamma[32];
		snprintf(gamma, sizeof(gamma), "%.2f", Gr_gamma);
		gr_set_color_fast(&Color_white);
		gr_string(Options_gamma_num_coords[r][0], Options_gamma_num_coords[r][1], gamma, GR_RESIZE_MENU);
	}
	if (Tab == MULTIPLAYER_TAB) {
		options_multi_vox_process_waveform();
	}
	if (Using_in_game_options) {
		gr_set_color_fast(&Color_bright_blue);
		gr_string(Options_tqx_string_coords[r][0], Options_tqx_string_coords[r][1],
		          XSTR("Press F3 to access additional options", 1831), GR_RESIZE_MENU);
	}
	gr_flip();
}

// Releases what the screen loaded and saves the pilot. It saves the values as they stand, so
// options_cancel_exit has to put the old ones back before the screen is closed.
void options_menu_close()
{
	Assertion(Options_menu_inited, "Options_menu_inited");
	for (int r = 0; r < GR_NUM_RESOLUTIONS; ++r) {
		for (int t = 0; t < NUM_TABS; ++t) {
			background_row& row = Backgrounds[r][t];
			if (row.bitmap >= 0) {
				bm_release(row.bitmap);
			}
			// The current tab's mask is skipped here because the window still has it as its mask
			// at this point; the window is destroyed further down.
			if (row.mask >= 0 && !(r == res() && t == Tab)) {
				bm_release(row.mask);
			}
			row.bitmap = row.mask = -1;
		}
	}
	if (Voice_vol_handle.isValid()) {
		snd_stop(Voice_vol_handle);
		Voice_vol_handle = sound_handle::invalid();
	}
	options_multi_close();
	Ui_window.destroy();
	common_free_interface_palette();
	Pilot.save_player();
	Pilot.save_savefile();
	game_flush();
	// With these cleared, the next visit builds the tabs again and takes a new copy of the detail
	// settings for Cancel.
	Options_menu_inited = Options_multi_inited = Options_detail_inited = 0;
	Detail_gadgets_made = false;
}

// Confirms changes that are mostly in force already. It posts no event, so the caller decides
// where the game goes next.
void options_accept()
{
	if (Options_multi_inited) {
		options_multi_accept();
	}
	if (Using_in_game_options) {
		// The detail sliders write to Detail alone, so their values are handed to the registry
		// here, before it stores its changes.
		options_detail_sliders_in_game_update();
		options::OptionsManager::instance()->persistChanges();
	}
	// With the music turned all the way down, the level's music is closed rather than left running
	// unheard.
	if (Master_event_music_volume <= 0.0f) {
		event_music_level_close();
	}
	options_closed_hook(true);
}

// Puts the noted values back through the same setters the sliders use, tells scripts that nothing
// was accepted, and returns to the previous state.
void options_cancel_exit()
{
	snd_set_effects_volume(Backup_sound_volume);
	event_music_set_volume(Backup_music_volume);
	snd_set_voice_volume(Backup_voice_volume);
	Mouse_sensitivity = Backup_mouse_sensitivity;
	Joy_sensitivity = Backup_joy_sensitivity;
	Joy_dead_zone_size = Backup_joy_deadzone_raw;
	gr_set_gamma(Backup_gamma);
	// In multiplayer the skill slider is locked, so the level is left as the game has it.
	if (!(Game_mode & GM_MULTIPLAYER)) {
		Game_skill_level = Backup_skill_level;
	}
	Briefing_voice_enabled = Backup_briefing_voice_enabled;
	Use_mouse_to_fly = Backup_use_mouse_to_fly;
	// If the detail tab was never opened, Detail_original holds no copy from this visit and must
	// not be written back.
	if (Options_detail_inited) {
		Detail = Detail_original;
	}
	if (Using_in_game_options) {
		options::OptionsManager::instance()->discardChanges();
	}
	options_closed_hook(false);
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

// Plays the sample for the voice slider. A clip still running is stopped first, so quick moves of
// the slider do not pile up several voices. The handle is kept for options_menu_close to stop; it
// stays invalid if no sound can be found or loaded.
void options_play_voice_clip()
{
	if (Voice_vol_handle.isValid() && snd_is_playing(Voice_vol_handle)) {
		snd_stop(Voice_vol_handle);
	}
	Voice_vol_handle = sound_handle::invalid();
	game_snd* gs = gamesnd_get_interface_sound(InterfaceSounds::VOICE_SLIDER_CLIP);
	if (gs == nullptr) {
		return;
	}
	game_snd_entry* entry = gamesnd_choose_entry(gs);
	if (entry == nullptr) {
		return;
	}
	int flags = 0;
	const sound_load_id id = snd_load(entry, &flags);
	if (id.isValid()) {
		Voice_vol_handle = snd_play_raw(id, 0.0f, 1.0f, 1, true);
	}
}

// Builds the detail tab on its first visit. Detail is copied before anything else, so Cancel can
// undo whatever the tab changes.
void options_detail_init()
{
	const int r = res();
	Detail_original = Detail;
	options_load_background_and_mask(DETAIL_LEVELS_TAB);
	for (int i = FIRST_DETAIL_BUTTON; i < NUM_BUTTONS; ++i) {
		create_button(Buttons[r][i]);
	}
	for (op_sliders& s : Detail_sliders[r]) {
		create_slider(s);
	}
	// This has to be set before options_change_tab calls options_detail_hide_stuff, which would
	// otherwise leave the new sliders showing.
	Detail_gadgets_made = true;
	// Until the tab set-up shows them, its buttons stay hidden, also when the tab is refused.
	for (int i = FIRST_DETAIL_BUTTON; i < NUM_BUTTONS; ++i) {
		Buttons[r][i].button.hide();
		Buttons[r][i].button.disable();
	}
	options_detail_synch_sliders();
}

void options_detail_hide_stuff()
{
	if (Detail_gadgets_made) {
		for (op_sliders& s : Detail_sliders[res()]) {
			s.slider.disable();
			s.slider.hide();
		}
	}
	Detail_bogus.hide();
}

// Called only once the tab has been built, so unlike its counterpart it does not ask whether the
// sliders exist.
void options_detail_unhide_stuff()
{
	for (op_sliders& s : Detail_sliders[res()]) {
		s.slider.enable();
		s.slider.unhide();
	}
	Detail_bogus.unhide();
}

// Applies the sliders first, so the button states drawn afterwards already match the new settings.
void options_detail_do_frame()
{
	options_detail_sliders_update();
	options_force_button_frame(Detail.targetview_model ? 15 : 16, 2);
	options_force_button_frame(Detail.targetview_model ? 16 : 15, 0);
	options_force_button_frame(Detail.planets_suns ? 13 : 14, 2);
	options_force_button_frame(Detail.planets_suns ? 14 : 13, 0);
	options_force_button_frame(Detail.weapon_extras ? 17 : 18, 2);
	options_force_button_frame(Detail.weapon_extras ? 18 : 17, 0);
	// The preset is worked out again from the settings each frame. Custom is left as it is until a
	// preset is chosen.
	if (Detail.setting != DefaultDetailPreset::Custom) {
		Detail.setting = static_cast<DefaultDetailPreset>(current_detail_preset());
	}
	for (int b = 19; b <= 23; ++b) {
		options_force_button_frame(b, 0);
	}
	// This relies on the values of the presets running from 0 in the order of buttons 19 to 22; a
	// preset with value 2 lights button 21.
	const int shown = Detail.setting == DefaultDetailPreset::Custom ? 23 : 19 + static_cast<int>(Detail.setting);
	options_force_button_frame(shown, 2);
}

// The sliders must follow at once, since the next options_detail_sliders_update would write their
// old positions back over the preset.
void options_detail_set_level(DefaultDetailPreset preset)
{
	detail_level_set(preset);
	options_detail_synch_sliders();
}

// Called from options_accept when the in-game options are in use. The keys and fields are listed
// by hand, so a new detail slider needs a line here too.
void options_detail_sliders_in_game_update()
{
	auto* registry = options::OptionsManager::instance();
	registry->set_ingame_multi_option("Graphics.Detail", Detail.detail_distance);
	registry->set_ingame_multi_option("Graphics.NebulaDetail", Detail.nebula_detail);
	registry->set_ingame_multi_option("Graphics.Texture", Detail.hardware_textures);
	registry->set_ingame_multi_option("Graphics.Particles", Detail.num_particles);
	registry->set_ingame_multi_option("Graphics.SmallDebris", Detail.num_small_debris);
	registry->set_ingame_multi_option("Graphics.ShieldEffects", Detail.shield_effects);
	registry->set_ingame_multi_option("Graphics.Stars", Detail.num_stars);
	registry->set_ingame_multi_option("Graphics.Lighting", Detail.lighting);
}

// Takes a count that starts at 0: with 40 shaders, 39 gives the text "40/40" and marks the run as
// finished, which ends the popup.
void shader_recompile_callback(unsigned long current, unsigned long total)
{
	recompile_state = "Recompiling shader " + std::to_string(current + 1) + "/" + std::to_string(total);
	shader_compile_status = current + 1 == total;
}

int options_menu_current_tab()
{
	return Tab;
}

// Gives the live slider of the current resolution, not a copy. The index is one of the *_SLIDER
// constants, 0 to 6, and is not checked.
UI_DOT_SLIDER_NEW& options_menu_slider(int index)
{
	return Options_sliders[res()][index].slider;
}

// As above for the detail tab, with rows 0 to 7 in the order of detail_field.
UI_DOT_SLIDER_NEW& options_detail_slider(int index)
{
	return Detail_sliders[res()][index].slider;
}

const char* options_detail_recompile_state()
{
	return recompile_state.c_str();
}

// Gives the notice on display, or an empty text when there is none. The pointer leads to the
// shared buffer, so a later notice changes what it shows.
const char* options_menu_notice()
{
	return Options_notify_stamp.isValid() ? Options_notify_string : "";
}
