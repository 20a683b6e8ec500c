/*
 * Loads the intelligence table and runs the technical database screen, which shows ships, weapons
 * and intelligence entries in three tabs. Each tab has a list of entries that refer back to their
 * table by index and by pointers to its text; build_list fills it on first use. A change of tab or
 * line ends in techroom_select_new_entry, which loads the model, animation or picture and splits
 * the description, and the frame function then draws from that state. techroom_init must come
 * before the frames, and techroom_close releases the lists and bitmaps.
 */
#include "menuui/techmenu.h"

#include "cfile/cfile.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "lighting/lighting_profiles.h"
#include "localization/localize.h"
#include "missionui/missionscreencommon.h"
#include "model/model.h"
#include "model/modelload.h"
#include "model/modelrender.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/speech.h"
#include "ui/ui.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

// ---- Intelligence table ----

TQX_vector<intel_data> Intel_info;
// Set once the tables are read, so that repeated calls of techroom_intel_init cost nothing;
// techroom_intel_reset clears it to force a new read.
bool Intel_inited = false;

// Compares without regard to case and returns the first match; a null name ends the loop at once
// and gives -1.
int intel_info_lookup(const char* name)
{
	for (size_t i = 0; name != nullptr && i < Intel_info.size(); ++i) {
		if (!stricmp(Intel_info[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int intel_info_size()
{
	return static_cast<int>(Intel_info.size());
}

// Appends new entries or changes existing ones. A parse exception is logged and ends the file,
// with the entries already added kept; the result is 0 in either case.
int parse_intel_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		optional_string("#Intel");
		while (optional_string("$Entry:")) {
			intel_data fresh;
			required_string("$Name:");
			stuff_string(fresh.name, STRING_TYPE_NAME, NAME_LENGTH);

			// Only a modular table may use +nocreate to change an entry that already exists. In
			// the main table the flag brings a warning and the entry is added as a new one.
			bool modify = false;
			if (optional_string("+nocreate")) {
				if (Parsing_modular_table) {
					modify = true;
				} else {
					Warning(LOCATION, "+nocreate flag used for intel entry in non-modular table\n");
				}
			}
			const int existing = intel_info_lookup(fresh.name);
			intel_data* entry = nullptr;
			if (modify) {
				if (existing < 0) {
					mprintf(("Partial entry for [%s] found, but it does not already exist. Skipping!\n", fresh.name));
					// The fields of the skipped entry must be passed over, or the loop would stop
					// at them instead of reaching the next entry.
					if (!skip_to_start_of_string("$Entry:")) {
						break;
					}
					continue;
				}
				entry = &Intel_info[static_cast<size_t>(existing)];
			} else {
				if (existing >= 0) {
					error_display(0, "Duplicate entry %s in %s!", fresh.name, filename);
				}
				Intel_info.push_back(std::move(fresh));
				// The pointer is taken after push_back, because growing the vector may move its
				// elements.
				entry = &Intel_info.back();
			}

			if (optional_string("$Anim:")) {
				stuff_string(entry->anim_filename, STRING_TYPE_NAME, NAME_LENGTH);
			}
			if (optional_string("$AlwaysInTechRoom:")) {
				// In a modified entry both flags are cleared first, so a value of false takes away
				// what the earlier table granted. For a new entry false leaves the flags as they
				// were.
				if (modify) {
					entry->flags &= ~(IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE);
				}
				bool always = false;
				stuff_boolean(&always);
				if (always) {
					entry->flags |= IIF_IN_TECH_DATABASE | IIF_DEFAULT_IN_TECH_DATABASE;
				}
			}
			if (optional_string("$Description:")) {
				stuff_string(entry->desc, STRING_TYPE_MULTI_TEXT);
			}
			if (optional_string("$Custom data:")) {
				parse_string_map(entry->custom_data, "$end_custom_data", "+Val:");
			}
			// After the optional fields, which are accepted only in this order, there must be
			// another entry, the end mark or the end of the file.
			if (!check_for_string("$Entry:") && !check_for_string("#end") && !check_for_eof()) {
				// 33 zeroed bytes with at most 32 copied, so the text for the message stays
				// terminated.
				char rest[33] = {};
				strncpy(rest, next_tokens(), sizeof(rest) - 1);
				// The rest of the file is dropped, the entries read so far stay.
				error_display(0, "Missing required token: [$Entry]. Found [%.32s] instead.\n", rest);
				break;
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
	return 0;
}

void techroom_intel_init()
{
	if (Intel_inited) {
		return;
	}
	Intel_info.clear();
	const char* file = "species.tbl";
	// One main table is read, not both: intel.tbl replaces species.tbl when it exists.
	if (cf_exists_full("intel.tbl", CF_TYPE_TABLES)) {
		mprintf(("Intel.tbl was found! Using that instead of Species.tbl...\n"));
		file = "intel.tbl";
	}
	parse_intel_table(file);
	// Modular tables come after the main one, since their +nocreate entries need something to
	// change.
	parse_modular_table("*-intl.tbm", [](const char* name) { parse_intel_table(name); }, CF_TYPE_TABLES, CF_SORT_REVERSE);
	Intel_inited = true;
}

// The screen's list entries point at names and descriptions inside Intel_info, so the lists must
// be emptied before this is called.
void techroom_intel_reset()
{
	Intel_info.clear();
	Intel_inited = false;
}

// Copies the default visibility flags over the current ones, which both hides what was unlocked
// later and restores defaults that were taken away. Ships have separate flags for single and
// multiplayer pilots, and both pairs are reset.
void tech_reset_to_default()
{
	for (auto& si : Ship_info) {
		si.flags.set(Ship::Info_Flags::In_tech_database, si.flags[Ship::Info_Flags::Default_in_tech_database]);
		si.flags.set(Ship::Info_Flags::In_tech_database_m, si.flags[Ship::Info_Flags::Default_in_tech_database_m]);
	}
	for (auto& wi : Weapon_info) {
		wi.wi_flags.set(Weapon::Info_Flags::In_tech_database, wi.wi_flags[Weapon::Info_Flags::Default_in_tech_database]);
	}
	for (auto& ii : Intel_info) {
		ii.flags = (ii.flags & IIF_DEFAULT_IN_TECH_DATABASE) ? (ii.flags | IIF_IN_TECH_DATABASE)
		                                                     : (ii.flags & ~IIF_IN_TECH_DATABASE);
	}
}

// ---- The screen ----

TQX_vector<tech_list_entry> Ship_list;
TQX_vector<tech_list_entry> Weapon_list;
TQX_vector<tech_list_entry> Intel_list;
// Points at one of the three lists above and must agree with Tab; techroom_change_tab sets both.
TQX_vector<tech_list_entry>* Current_list = &Ship_list;
// Survives techroom_close, so the screen opens again on the tab it was left on.
int Tab = TECH_TAB_SHIPS;
int Cur_entry = -1;
int Cur_entry_index = -1;
// Nonzero lists entries whatever their visibility flags say. The lists must be rebuilt for a
// change to show.
int Techroom_show_all = 0;
// The model on display, or negative when there is none; on the weapons tab this decides between
// model and animation drawing.
int Techroom_modelnum = -1;
// The turntable angle in radians, kept across changes of entry, so a new model continues from the
// angle of the last one.
float Techroom_ship_rot = 0.0f;

namespace {

constexpr int NUM_BUTTONS = 16;
constexpr int LIST_BUTTONS_MAX = 50;
constexpr int MAX_TEXT_LINES = 150;
constexpr int MAX_TEXT_LINE_LEN = 256;
// Time for one full turn, in the unit of frametime; larger ships and weapons use multiples of it.
constexpr float Fighter_revolution = 5.2f;
// Entries this many list lines from the selection give up their textures.
constexpr int Texture_keep_distance = 5;

// These numbers index the rows of Buttons. The first three also serve as tab numbers, and the
// drawing loops run over ranges such as TECH_DATABASE_TAB to CREDITS_TAB, so the order must not
// change.
enum {
	SHIPS_DATA_TAB, WEAPONS_DATA_TAB, INTEL_DATA_TAB, TECH_DATABASE_TAB, SIMULATOR_TAB, CUTSCENES_TAB,
	CREDITS_TAB, SCROLL_LIST_UP, SCROLL_LIST_DOWN, SCROLL_INFO_UP, SCROLL_INFO_DOWN, PREV_ENTRY_BUTTON,
	NEXT_ENTRY_BUTTON, HELP_BUTTON, OPTIONS_BUTTON, EXIT_BUTTON,
};

// Position of the button, then of its text label, then the mask value that marks its area. A label
// position of -1 belongs to buttons without an entry in Labels.
struct techroom_buttons {
	const char* filename;
	int x, y, xt, yt;
	int hotspot;
	int flags; // 1: repeats
	UI_BUTTON button;
};

// The first set is for the standard resolution, the second for GR_1024, as chosen by res(). Within
// a set the order is that of the enum above.
techroom_buttons Buttons[2][NUM_BUTTONS] = {
    {
        {"TDB_00", 7, 3, 37, 7, 0, 0, {}},        {"TDB_01", 7, 18, 37, 23, 1, 0, {}},
        {"TDB_02", 7, 34, 37, 38, 2, 0, {}},      {"TDB_03", 7, 49, 37, 54, 3, 0, {}},
        {"TDB_04", 406, 384, 447, 393, 4, 0, {}}, {"TDB_05", 404, 418, 447, 429, 5, 0, {}},
        {"TDB_06", 404, 447, 447, 461, 6, 0, {}}, {"TDB_07", 1, 86, -1, -1, 7, 1, {}},
        {"TDB_08", 1, 317, -1, -1, 8, 1, {}},     {"TDB_09", 1, 406, -1, -1, 9, 1, {}},
        {"TDB_10", 1, 447, -1, -1, 10, 1, {}},    {"TDB_11a", 559, 323, -1, -1, 11, 1, {}},
        {"TDB_12a", 609, 323, -1, -1, 12, 1, {}}, {"TDB_13", 533, 425, -1, -1, 13, 0, {}},
        {"TDB_14", 533, 455, -1, -1, 14, 0, {}},  {"TDB_15a", 571, 425, 588, 413, 15, 0, {}},
    },
    {
        {"2_TDB_00", 12, 5, 59, 12, 0, 0, {}},      {"2_TDB_01", 12, 31, 59, 37, 1, 0, {}},
        {"2_TDB_02", 12, 56, 59, 62, 2, 0, {}},     {"2_TDB_03", 12, 81, 59, 88, 3, 0, {}},
        {"2_TDB_04", 649, 614, 717, 630, 4, 0, {}}, {"2_TDB_05", 646, 669, 717, 687, 5, 0, {}},
        {"2_TDB_06", 646, 716, 717, 739, 6, 0, {}}, {"2_TDB_07", 1, 138, -1, -1, 7, 1, {}},
        {"2_TDB_08", 1, 507, -1, -1, 8, 1, {}},     {"2_TDB_09", 1, 649, -1, -1, 9, 1, {}},
        {"2_TDB_10", 1, 716, -1, -1, 10, 1, {}},    {"2_TDB_11a", 895, 518, -1, -1, 11, 1, {}},
        {"2_TDB_12a", 974, 518, -1, -1, 12, 1, {}}, {"2_TDB_13", 854, 681, -1, -1, 13, 0, {}},
        {"2_TDB_14", 854, 728, -1, -1, 14, 0, {}},  {"2_TDB_15a", 914, 681, 930, 660, 15, 0, {}},
    },
};

// Text with its translation number, and the index of the button whose xt and yt place it.
struct label {
	const char* text;
	int id;
	int button;
	int color;
};
const label Labels[] = {
    {"Ships", 293, 0, UI_XSTR_COLOR_GREEN},       {"Weapons", 1553, 1, UI_XSTR_COLOR_GREEN},
    {"Intelligence", 1066, 2, UI_XSTR_COLOR_GREEN}, {"Technical Database", 1055, 3, UI_XSTR_COLOR_GREEN},
    {"Mission Simulator", 1056, 4, UI_XSTR_COLOR_GREEN}, {"Cutscenes", 1057, 5, UI_XSTR_COLOR_GREEN},
    {"Credits", 1058, 6, UI_XSTR_COLOR_GREEN},    {"Exit", 1418, 15, UI_XSTR_COLOR_PINK},
};

const char* const Background[2] = {"TechShipData", "2_TechShipData"};
const char* const Mask[2] = {"TechShipData-M", "2_TechShipData-M"};
// These areas hold x, y, width and height, one row for each resolution.
const int List_area[2][4] = {{27, 98, 161, 234}, {43, 157, 253, 374}};
const int Model_area[2][4] = {{239, 98, 393, 222}, {382, 158, 629, 355}};
const int Desc_area[2][4] = {{29, 347, 365, 125}, {47, 555, 584, 200}};
const int Anim_centre[2][2] = {{416, 215}, {669, 345}};
const int Slider_area[2][4] = {{2, 118, 20, 194}, {3, 190, 32, 310}};
const char* const Slider_bitmap[2] = {"slider", "2_slider"};

UI_WINDOW Ui_window;
UI_BUTTON List_buttons[LIST_BUTTONS_MAX];
UI_BUTTON View_window;
UI_SLIDER2 Tech_slider;
int Tech_background_bitmap = -1;
int Tech_background_bitmap_mask = -1;
// Set when the mask bitmap did not load. techroom_init then stops before creating its buttons, and
// the frame function leaves the screen.
bool Mask_failed = false;
bool Techroom_inited = false;
// Tell build_list which lists are already filled. They must be cleared together with the lists, or
// an emptied list would stay empty.
bool Ships_loaded = false, Weapons_loaded = false, Intel_loaded = false;
// The list line shown at the top; button i of List_buttons stands for line List_offset + i.
int List_offset = 0;
int Select_tease_line = -1;
// Nonzero while the player drags the model; the turntable does not set the orientation during that
// time.
int Trackball_active = 0;
matrix Techroom_ship_orient = vmd_identity_matrix;
int Text_offset = 0;
int Text_size = 0;
int Text_line_size[MAX_TEXT_LINES];
// Pieces of the current description, not terminated copies: Text_line_size gives each length, and
// the description must outlive them.
const char* Text_lines[MAX_TEXT_LINES];
int Help_overlay_id = -1;

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

bool multi_pilot()
{
	return Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI);
}

// Whole lines that fit the list area: with a height of 234 and a font height of 9, 234 / 9 = 26.
// The lower bound of 1 prevents a division by zero.
int visible_lines()
{
	return List_area[res()][3] / std::max(1, gr_get_font_height());
}

// Goes through both lists whatever the current tab, and resets the markers as it releases, so a
// second call does nothing and the next selection loads afresh.
void unload_animations()
{
	for (auto* list : {&Weapon_list, &Intel_list}) {
		for (auto& e : *list) {
			if (e.has_anim) {
				generic_anim_unload(&e.animation);
				e.has_anim = 0;
			}
			if (e.bitmap >= 0) {
				bm_release(e.bitmap);
				e.bitmap = -1;
			}
		}
	}
}

// Forgets the model number after unloading, so the same model is not unloaded twice through one
// entry.
void free_models(TQX_vector<tech_list_entry>& list)
{
	for (auto& e : list) {
		if (e.model_num >= 0) {
			model_unload(e.model_num);
			e.model_num = -1;
		}
		e.textures_loaded = 0;
	}
}

// Textures of entries far from the selection go, so a long list stays within a few models' worth.
void dump_excess_textures()
{
	for (size_t i = 0; i < Current_list->size(); ++i) {
		tech_list_entry& e = (*Current_list)[i];
		if (e.model_num >= 0 && e.textures_loaded && std::abs(static_cast<int>(i) - Cur_entry) >= Texture_keep_distance) {
			mprintf(("TECH ROOM: Dumping excess ship textures...\n"));
			model_page_out_textures(e.model_num, true);
			e.textures_loaded = 0;
		}
	}
}

// Fills the list of one tab unless it is already filled. Entries that the pilot may not see are
// left out, so a line number differs from a table index. Names and descriptions are pointers into
// the tables, which must not change while the list is in use.
void build_list(int tab)
{
	const bool multi = multi_pilot();
	if (tab == TECH_TAB_SHIPS && !Ships_loaded) {
		Ship_list.clear();
		Ship_list.reserve(Ship_info.size());
		for (size_t i = 0; i < Ship_info.size(); ++i) {
			const ship_info& si = Ship_info[i];
			if (!Techroom_show_all &&
			    !si.flags[multi ? Ship::Info_Flags::In_tech_database_m : Ship::Info_Flags::In_tech_database]) {
				continue;
			}
			tech_list_entry e;
			e.index = static_cast<int>(i);
			// The tech title, if the table gives one, takes the place of the display name.
			e.name = si.tech_title[0] != '\0' ? si.tech_title : si.get_display_name();
			e.desc = si.tech_desc.c_str();
			Ship_list.push_back(std::move(e));
		}
		Ships_loaded = true;
	} else if (tab == TECH_TAB_WEAPONS && !Weapons_loaded) {
		Weapon_list.clear();
		for (size_t i = 0; i < Weapon_info.size(); ++i) {
			const weapon_info& wi = Weapon_info[i];
			// For multiplayer pilots a weapon is listed when players are allowed to use it, not by
			// a database flag.
			if (!Techroom_show_all &&
			    !wi.wi_flags[multi ? Weapon::Info_Flags::Player_allowed : Weapon::Info_Flags::In_tech_database]) {
				continue;
			}
			tech_list_entry e;
			e.index = static_cast<int>(i);
			e.name = wi.tech_title[0] != '\0' ? wi.tech_title : wi.get_display_name();
			e.desc = wi.tech_desc.c_str();
			strncpy(e.tech_anim_filename, wi.tech_anim_filename, NAME_LENGTH - 1);
			Weapon_list.push_back(std::move(e));
		}
		Weapons_loaded = true;
	} else if (tab == TECH_TAB_INTEL && !Intel_loaded) {
		Intel_list.clear();
		for (size_t i = 0; i < Intel_info.size(); ++i) {
			const intel_data& ii = Intel_info[i];
			if (!Techroom_show_all && !(ii.flags & IIF_IN_TECH_DATABASE)) {
				continue;
			}
			tech_list_entry e;
			e.index = static_cast<int>(i);
			e.name = ii.name;
			e.desc = ii.desc.c_str();
			// The word "none" leaves the file name empty, so the selection code tries neither
			// animation nor picture.
			if (stricmp(ii.anim_filename, "none") != 0) {
				strncpy(e.tech_anim_filename, ii.anim_filename, NAME_LENGTH - 1);
			}
			Intel_list.push_back(std::move(e));
		}
		Intel_loaded = true;
	}
}

// Splits the description into lines of at most w wide and returns to its top. An empty text leaves
// zero lines, which clears the previous description.
void techroom_init_desc(const char* src, int w)
{
	Text_offset = 0;
	Text_size = 0;
	if (src == nullptr || src[0] == '\0') {
		return;
	}
	Text_size = split_str(src, w, Text_line_size, Text_lines, MAX_TEXT_LINES, MAX_TEXT_LINE_LEN);
	Text_size = std::max(0, Text_size);
}

// Makes the ship's model the one on display. On failure the model number stays negative and
// ships_render draws only the text and the list.
void load_ship_model(tech_list_entry& e)
{
	ship_info* sip = &Ship_info[static_cast<size_t>(e.index)];
	Techroom_modelnum = model_load(sip, true);
	e.model_num = Techroom_modelnum;
	if (Techroom_modelnum >= 0) {
		model_page_in_textures(Techroom_modelnum, e.index);
		e.textures_loaded = 1;
	}
}

// A weapon's tech model, when it names one the file system has.
bool load_weapon_model(tech_list_entry& e)
{
	const weapon_info& wi = Weapon_info[static_cast<size_t>(e.index)];
	const char* name = wi.tech_model;
	// Only a plain file name is accepted: an empty one, "none", or one with a path separator, a
	// colon or two dots in a row counts as no model.
	if (name[0] == '\0' || stricmp(name, "none") == 0 || strpbrk(name, "/\\:") != nullptr || strstr(name, "..") != nullptr) {
		return false;
	}
	Techroom_modelnum = model_load(name, nullptr, ErrorType::WARNING);
	if (Techroom_modelnum < 0) {
		return false;
	}
	e.model_num = Techroom_modelnum;
	model_page_in_textures(Techroom_modelnum, e.index);
	e.textures_loaded = 1;
	return true;
}

// Draws what the tabs share, the description and the list, and moves the list buttons onto the
// lines just drawn. The input code of the next frame relies on those positions.
void common_render()
{
	const int r = res();
	gr_set_color_fast(&Color_text_normal);
	const int fh = std::max(1, gr_get_font_height());
	const int* d = Desc_area[r];
	int y = d[1];
	int i = Text_offset;
	for (; i < Text_size && y + fh <= d[1] + d[3]; ++i, y += fh) {
		char line[MAX_TEXT_LINE_LEN + 1];
		// The piece is not terminated, so it is copied by length into a buffer with one byte to
		// spare.
		const int n = std::min(Text_line_size[i], MAX_TEXT_LINE_LEN);
		memcpy(line, Text_lines[i], static_cast<size_t>(n));
		line[n] = '\0';
		gr_string(d[0], y, line, GR_RESIZE_MENU);
	}
	// Lines remain below the visible part, so a marker is drawn under the text on a black box that
	// keeps it readable.
	if (i < Text_size) {
		const char* more = XSTR("more", 1469);
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, more);
		const int mx = d[0] + d[2] / 2 - 10;
		const int my = d[1] + d[3];
		gr_set_color_fast(&Color_black);
		gr_rect(mx - 2, my, w + 3, h, GR_RESIZE_MENU);
		gr_set_color_fast(&Color_more_indicator);
		gr_string(mx, my, more, GR_RESIZE_MENU);
	}

	const int* l = List_area[r];
	int k = 0;
	for (int line = List_offset; line < static_cast<int>(Current_list->size()) && k < LIST_BUTTONS_MAX &&
	                             (k + 1) * fh <= l[3];
	     ++line, ++k) {
		const tech_list_entry& e = (*Current_list)[static_cast<size_t>(line)];
		gr_set_color_fast(line == Cur_entry ? &Color_text_selected
		                  : line == Select_tease_line ? &Color_text_subselected
		                                              : &Color_text_normal);
		// force_fit_string shortens the text in place, so it works on a copy and the table's name
		// stays whole.
		char name[256];
		strncpy(name, e.name != nullptr ? e.name : "", sizeof(name) - 1);
		name[sizeof(name) - 1] = '\0';
		font::force_fit_string(name, sizeof(name) - 1, l[2]);
		gr_string(l[0], l[1] + k * fh, name, GR_RESIZE_MENU);
		List_buttons[k].update_dimensions(l[0], l[1] + k * fh, l[2], fh);
		List_buttons[k].enable();
	}
	// Buttons beyond the last drawn line are disabled, or a click in the empty part of the list
	// would select a line that does not exist.
	for (; k < LIST_BUTTONS_MAX; ++k) {
		List_buttons[k].disable();
	}
}

// Used for intelligence entries and for weapons without a model. An animation is preferred to a
// still picture, and either is centred on the same point by taking off half its size.
void anim_render(float frametime)
{
	common_render();
	if (Cur_entry < 0) {
		return;
	}
	tech_list_entry& e = (*Current_list)[static_cast<size_t>(Cur_entry)];
	const int r = res();
	if (e.has_anim) {
		generic_anim_render(&e.animation, frametime, Anim_centre[r][0] - e.animation.width / 2,
		                    Anim_centre[r][1] - e.animation.height / 2, true);
	} else if (e.bitmap >= 0) {
		int w = 0, h = 0;
		bm_get_info(e.bitmap, &w, &h);
		gr_set_bitmap(e.bitmap);
		gr_bitmap(Anim_centre[r][0] - w / 2, Anim_centre[r][1] - h / 2, GR_RESIZE_MENU);
	}
}

void ships_render(float frametime)
{
	// Holds the lighting profile for the length of this function; its scope must cover the
	// rendering below.
	lighting_profiles::set_non_mission_profile scoped_profile;
	common_render();
	if (Cur_entry_index < 0 || Techroom_modelnum < 0) {
		return;
	}
	// Cur_entry_index refers to a different table on each tab, so the tab decides which one is
	// read.
	const bool weapon = Tab == TECH_TAB_WEAPONS;
	vec3d eye = weapon ? Weapon_info[static_cast<size_t>(Cur_entry_index)].closeup_pos
	                   : Ship_info[static_cast<size_t>(Cur_entry_index)].closeup_pos;
	const float zoom = weapon ? Weapon_info[static_cast<size_t>(Cur_entry_index)].closeup_zoom
	                          : Ship_info[static_cast<size_t>(Cur_entry_index)].closeup_zoom;
	model_render_params render_info;
	uint64 flags = MR_AUTOCENTER;
	ship_info* sip = weapon ? nullptr : &Ship_info[static_cast<size_t>(Cur_entry_index)];
	if (sip != nullptr) {
		if (sip->uses_team_colors) {
			render_info.set_team_color(sip->default_team_name, "none", 0, 0);
		}
		if (sip->flags[Ship::Info_Flags::No_lighting]) {
			flags |= MR_NO_LIGHTING;
		}
	}
	// The angle goes on advancing during a drag. On release the model returns to the turntable at
	// the angle reached by then.
	techroom_advance_rotation(frametime, techroom_revolution_time(Cur_entry_index, weapon));

	if (!Trackball_active) {
		// The orientation is rebuilt from a fixed tilt of 0.6 radians, about 34 degrees, and the
		// current angle, so no rounding error builds up over the frames.
		const angles view = {-0.6f, 0.0f, 0.0f};
		vm_angles_2_matrix(&Techroom_ship_orient, &view);
		const angles turn = {0.0f, 0.0f, Techroom_ship_rot};
		vm_rotate_matrix_by_angles(&Techroom_ship_orient, &turn);
	} else {
		int dx = 0, dy = 0;
		mouse_get_delta(&dx, &dy);
		if (dx != 0 || dy != 0) {
			// Mouse movement is turned into a small rotation and applied to the present
			// orientation, so the drags add up. The product goes to a separate matrix because the
			// orientation is one of its inputs.
			matrix rot, result;
			vm_trackball(-dx, -dy, &rot);
			vm_matrix_x_matrix(&result, &rot, &Techroom_ship_orient);
			Techroom_ship_orient = result;
		}
	}

	const int* m = Model_area[res()];
	// From here to gr_reset_clip drawing is limited to the model window. The frame, projection and
	// view calls are nested and must be ended in reverse order.
	gr_set_clip(m[0], m[1], m[2], m[3], GR_RESIZE_MENU);
	g3_start_frame(1);
	g3_set_view_matrix(&eye, &vmd_identity_matrix, zoom * 1.3f);
	common_setup_room_lights();
	model_clear_instance(Techroom_modelnum);
	render_info.set_detail_level_lock(0);
	int instance = -1;
	if (model_get_cached_ui_render_instance(Techroom_modelnum, &instance, 0) == 1 && sip != nullptr) {
		model_set_up_techroom_instance(sip, instance);
	}
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
	render_info.set_flags(flags);
	model_render_immediate(&render_info, Techroom_modelnum, instance, &Techroom_ship_orient, &vmd_zero_vector,
	                       RENDER_PASS_ALL, true);
	gr_end_view_matrix();
	gr_end_proj_matrix();
	g3_end_frame();
	gr_reset_clip();
}

// Carries out a button's action, also for keys and the slider. It returns 1 when another room was
// requested and the caller must drop the rest of the frame; options and exit post their event but
// return 0, so that frame is still drawn.
int button_pressed(int n)
{
	switch (n) {
	case SHIPS_DATA_TAB:
	case WEAPONS_DATA_TAB:
	case INTEL_DATA_TAB:
		vtspeech_stop();
		techroom_change_tab(n);
		break;
	case SIMULATOR_TAB:
	case CUTSCENES_TAB:
	case CREDITS_TAB:
		vtspeech_stop();
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(n == SIMULATOR_TAB  ? GS_EVENT_SIMULATOR_ROOM
		                   : n == CUTSCENES_TAB ? GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN
		                                        : GS_EVENT_CREDITS);
		return 1;
	case SCROLL_LIST_UP:
		if (List_offset > 0) {
			--List_offset;
			Tech_slider.forceUp();
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case SCROLL_LIST_DOWN:
		// Stops when the last line has reached the bottom: with 30 entries and 26 visible lines,
		// the offset goes no further than 4.
		if (List_offset + visible_lines() < static_cast<int>(Current_list->size())) {
			++List_offset;
			Tech_slider.forceDown();
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case SCROLL_INFO_UP:
		if (Text_offset > 0) {
			--Text_offset;
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case SCROLL_INFO_DOWN:
		// The same limit for the description, in lines of text that fit its area.
		if (Desc_area[res()][3] / std::max(1, gr_get_font_height()) + Text_offset < Text_size) {
			++Text_offset;
			gamesnd_play_iface(InterfaceSounds::SCROLL);
		} else {
			gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case PREV_ENTRY_BUTTON:
		tech_prev_entry();
		break;
	case NEXT_ENTRY_BUTTON:
		tech_next_entry();
		break;
	case HELP_BUTTON:
		launch_context_help();
		gamesnd_play_iface(InterfaceSounds::HELP_PRESSED);
		break;
	case OPTIONS_BUTTON:
		gamesnd_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case EXIT_BUTTON:
		vtspeech_stop();
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		break;
	default:
		break;
	}
	return 0;
}

void scroll_capture()
{
	techroom_select_new_entry();
}

void scroll_list_up()
{
	button_pressed(SCROLL_LIST_UP);
}

void scroll_list_down()
{
	button_pressed(SCROLL_LIST_DOWN);
}

} // namespace

// Weapons take 5.2 * 3 = 15.6. A big ship takes 5.2 * 1.7 = 8.84, a huge one 15.6, and a ship that
// counts as both gets both factors, 26.52. An index outside the table gets the plain 5.2.
float techroom_revolution_time(int class_index, bool is_weapon)
{
	if (is_weapon) {
		return Fighter_revolution * 3.0f;
	}
	float t = Fighter_revolution;
	if (class_index >= 0 && static_cast<size_t>(class_index) < Ship_info.size()) {
		const ship_info& si = Ship_info[static_cast<size_t>(class_index)];
		if (si.is_big_ship()) {
			t *= 1.7f;
		}
		if (si.is_huge_ship()) {
			t *= 3.0f;
		}
	}
	return t;
}

// Adds the share of a full turn that belongs to this frame: 0.1 at a revolution time of 5.2 is
// about 0.12 radians. A time of zero or less leaves the angle unchanged and avoids the division.
void techroom_advance_rotation(float frametime, float revolution_time)
{
	if (revolution_time <= 0.0f) {
		return;
	}
	Techroom_ship_rot += PI2 * frametime / revolution_time;
	// A loop rather than a single subtraction, since a long frame may cover more than one turn.
	while (Techroom_ship_rot > PI2) {
		Techroom_ship_rot -= PI2;
	}
}

// Releases what the entries hold before clearing the lists, because the handles are stored only in
// the entries. Afterwards nothing is selected, and techroom_change_tab must run to fill a list
// again.
void techroom_lists_reset()
{
	unload_animations();
	free_models(Ship_list);
	free_models(Weapon_list);
	Ship_list.clear();
	Weapon_list.clear();
	Intel_list.clear();
	Ships_loaded = Weapons_loaded = Intel_loaded = false;
	Techroom_modelnum = -1;
	Cur_entry = Cur_entry_index = -1;
}

// Brings the display in line with Cur_entry, which the caller sets first. A value outside the
// list, as happens with an empty one, clears the selection, text and model.
void techroom_select_new_entry()
{
	if (Current_list->empty() || Cur_entry < 0 || Cur_entry >= static_cast<int>(Current_list->size())) {
		Cur_entry = Cur_entry_index = -1;
		Text_size = Text_offset = 0;
		Techroom_modelnum = -1;
		return;
	}
	tech_list_entry& e = (*Current_list)[static_cast<size_t>(Cur_entry)];
	Cur_entry_index = e.index;
	// Runs before the new model loads, so distant textures are gone when the new ones come in.
	dump_excess_textures();
	if (Tab == TECH_TAB_SHIPS) {
		load_ship_model(e);
	} else {
		// Drops the model of the previous entry; otherwise the frame function would go on drawing
		// it for a weapon that has only an animation.
		Techroom_modelnum = -1;
		if (!e.has_anim && e.tech_anim_filename[0] != '\0') {
			const BM_TYPE type = Tech_background_bitmap >= 0 ? bm_get_type(Tech_background_bitmap) : BM_TYPE_NONE;
			if (generic_anim_init_and_stream(&e.animation, e.tech_anim_filename, type, true) == 0) {
				e.has_anim = 1;
			}
		}
		// The order of preference is animation, then weapon model, then still picture. The picture
		// uses the same file name as the animation that could not be opened.
		if (!e.has_anim) {
			const bool model = Tab == TECH_TAB_WEAPONS && load_weapon_model(e);
			if (!model && e.bitmap < 0 && e.tech_anim_filename[0] != '\0') {
				e.bitmap = bm_load(e.tech_anim_filename);
			}
		}
	}
	techroom_init_desc(e.desc, Desc_area[res()][2]);
	if (e.desc != nullptr && e.desc[0] != '\0') {
		vtspeech_play(SPEECH_TECHROOM, e.desc);
	}
}

// Shows another tab from its first line. The number is held within 0 to 2, and an empty list ends
// with no selection. The buttons and the slider must exist already.
void techroom_change_tab(int tab)
{
	// Checked before Tab changes, since it concerns the tab being left.
	if (Tab == TECH_TAB_WEAPONS || Tab == TECH_TAB_INTEL) {
		unload_animations();
	}
	Tab = std::clamp(tab, 0, 2);
	List_offset = 0;
	Cur_entry = 0;
	for (auto& b : List_buttons) {
		b.disable();
	}
	if (multi_pilot()) {
		Buttons[res()][SIMULATOR_TAB].button.disable();
		Buttons[res()][CUTSCENES_TAB].button.disable();
	}
	build_list(Tab);
	Current_list = Tab == TECH_TAB_SHIPS ? &Ship_list : Tab == TECH_TAB_WEAPONS ? &Weapon_list : &Intel_list;
	// The slider counts scroll steps, not entries: 30 entries with 26 visible lines give 4, and a
	// list that fits gives 0.
	Tech_slider.set_numberItems(std::max(0, static_cast<int>(Current_list->size()) - visible_lines()));
	Cur_entry = 0;
	techroom_select_new_entry();
}

// Moves the selection up by one line and wraps from the first entry to the last, with the list
// scrolled to its end.
void tech_prev_entry()
{
	gamesnd_play_iface(InterfaceSounds::SCROLL);
	if (Current_list->empty()) {
		return;
	}
	// Animations are released before the selection moves, so at most the new entry's animation
	// stays loaded.
	unload_animations();
	--Cur_entry;
	const int size = static_cast<int>(Current_list->size());
	if (Cur_entry < 0) {
		Cur_entry = size - 1;
		List_offset = std::max(0, size - visible_lines());
		Tech_slider.force_currentItem(std::max(0, size - visible_lines()));
	} else if (Cur_entry < List_offset) {
		--List_offset;
		Tech_slider.forceUp();
	}
	techroom_select_new_entry();
}

// Moves down by one line and wraps from the last entry to the first. The list scrolls by a line
// when the selection passes the bottom visible one.
void tech_next_entry()
{
	gamesnd_play_iface(InterfaceSounds::SCROLL);
	if (Current_list->empty()) {
		return;
	}
	unload_animations();
	++Cur_entry;
	if (Cur_entry >= static_cast<int>(Current_list->size())) {
		Cur_entry = 0;
		List_offset = 0;
		Tech_slider.force_currentItem(0);
	} else if (Cur_entry >= List_offset + visible_lines()) {
		++List_offset;
		Tech_slider.forceDown();
	}
	techroom_select_new_entry();
}

// Builds the screen in a needed order: window, bitmaps, mask, buttons, slider, and at last the
// tab, which uses the buttons and slider. A missing background only brings a warning, but without
// the mask nothing further is created.
void techroom_init()
{
	const int r = res();
	Ships_loaded = Weapons_loaded = Intel_loaded = false;
	Techroom_show_all = 0;
	Mask_failed = false;
	Techroom_inited = true;
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);

	Tech_background_bitmap = bm_load(Background[r]);
	if (Tech_background_bitmap < 0) {
		Warning(LOCATION, "Error loading techroom background bitmap %s", Background[r]);
	}
	Tech_background_bitmap_mask = bm_load(Mask[r]);
	if (Tech_background_bitmap_mask < 0) {
		Warning(LOCATION, "Error loading techroom background mask %s", Mask[r]);
		Mask_failed = true;
		return;
	}
	Ui_window.set_mask_bmap(Tech_background_bitmap_mask, Mask[r]);

	for (auto& b : Buttons[r]) {
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, b.flags & 1, 1);
		if (b.filename != nullptr) {
			b.button.set_bmaps(b.filename);
			b.button.set_highlight_action(common_play_highlight_sound);
		} else {
			b.button.hide();
		}
		b.button.link_hotspot(b.hotspot);
	}
	for (const auto& l : Labels) {
		const techroom_buttons& b = Buttons[r][l.button];
		Ui_window.add_XSTR(l.text, l.id, b.xt, b.yt, const_cast<UI_BUTTON*>(&b.button), l.color);
	}
	// Multiplayer pilots cannot go to the simulator or the cutscenes from here.
	if (multi_pilot()) {
		Buttons[r][SIMULATOR_TAB].button.disable();
		Buttons[r][CUTSCENES_TAB].button.disable();
	}
	Buttons[r][PREV_ENTRY_BUTTON].button.set_hotkey(KEY_LEFT);
	Buttons[r][NEXT_ENTRY_BUTTON].button.set_hotkey(KEY_RIGHT);
	Buttons[r][SCROLL_INFO_UP].button.set_hotkey(KEY_UP);
	Buttons[r][SCROLL_INFO_DOWN].button.set_hotkey(KEY_DOWN);
	Buttons[r][HELP_BUTTON].button.set_hotkey(KEY_F1);
	Buttons[r][EXIT_BUTTON].button.set_hotkey(KEY_CTRLED | KEY_ENTER);
	Buttons[r][SCROLL_LIST_UP].button.set_hotkey(KEY_PAGEUP);
	Buttons[r][SCROLL_LIST_DOWN].button.set_hotkey(KEY_PAGEDOWN);

	// The size and position are placeholders until common_render lays the buttons over the list
	// lines.
	for (auto& b : List_buttons) {
		b.create(&Ui_window, "", 0, 0, 60, 30, 0, 1);
		b.hide();
		b.disable();
	}
	const int* m = Model_area[r];
	View_window.create(&Ui_window, "", m[0], m[1], m[2], m[3], 1, 1);
	// Has no picture of its own; it only notices a press on the model, which starts a drag.
	View_window.hide();

	Help_overlay_id = help_overlay_get_index("tech");
	if (Help_overlay_id >= 0) {
		help_overlay_set_state(Help_overlay_id, r, 0);
	}
	const int* s = Slider_area[r];
	// The item count given here is provisional, since techroom_change_tab below sets the one for
	// the current list.
	Tech_slider.create(&Ui_window, s[0], s[1], s[2], s[3], static_cast<int>(Ship_info.size()), Slider_bitmap[r],
	                   scroll_list_up, scroll_list_down, scroll_capture);

	mprintf(("Techroom successfully initialized, now changing tab...\n"));
	techroom_change_tab(Tab);
}

// Runs one frame: input first, then drawing. Clicks on list lines are therefore judged by the
// positions drawn in the frame before.
void techroom_do_frame(float frametime)
{
	// Without its mask, or without having been entered, the screen has nothing to show.
	if (Mask_failed || !Techroom_inited) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		return;
	}
	const int r = res();
	const bool help = Help_overlay_id >= 0 && help_overlay_active(Help_overlay_id);
	if (help) {
		Buttons[r][HELP_BUTTON].button.reset_status();
	}
	// During a drag or while help is shown, the buttons must not react to the mouse passing over
	// them.
	Ui_window.set_ignore_gadgets(help || Trackball_active ? 1 : 0);

	int k = Ui_window.process() & ~KEY_DEBUGGED;
	// While help is shown, any key or click only closes it; the key is cleared so that it does not
	// also act on the screen.
	if ((k > 0 || (ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED)) && help) {
		help_overlay_set_state(Help_overlay_id, r, 0);
		Ui_window.set_ignore_gadgets(0);
		k = 0;
	}

	switch (k) {
	case KEY_ESC:
	case KEY_CTRLED | KEY_ENTER:
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		break;
	case KEY_TAB:
		techroom_change_tab((Tab + 1) % 3);
		break;
	case KEY_SHIFTED | KEY_TAB:
		// Adding 2 modulo 3 steps back by one without going negative: tab 0 becomes 2.
		techroom_change_tab((Tab + 2) % 3);
		break;
	case KEY_CTRLED | KEY_UP:
		if (button_pressed(CREDITS_TAB)) {
			return;
		}
		break;
	case KEY_CTRLED | KEY_DOWN:
		// The simulator is closed to multiplayer pilots, so the key takes them to the credits
		// instead.
		if (button_pressed(multi_pilot() ? CREDITS_TAB : SIMULATOR_TAB)) {
			return;
		}
		break;
	case KEY_CTRLED | KEY_SHIFTED | KEY_S:
		Techroom_show_all = 1;
		// The lists already built left out hidden entries, and build_list would keep them; they
		// must be emptied for the new setting to take effect.
		techroom_lists_reset();
		techroom_change_tab(Tab);
		break;
	default:
		break;
	}

	if (View_window.pressed()) {
		Trackball_active = 1;
	}
	// The drag lasts until the button is released, even if the mouse leaves the model window.
	if (!(ui_mouse.b1_status & UI_MOUSE_DOWN)) {
		Trackball_active = 0;
	}

	for (int i = 0; i < NUM_BUTTONS; ++i) {
		if (Buttons[r][i].button.pressed() && button_pressed(i)) {
			return;
		}
	}

	Select_tease_line = -1;
	for (int i = 0; i < LIST_BUTTONS_MAX; ++i) {
		if (List_buttons[i].is_mouse_on()) {
			Select_tease_line = List_offset + i;
		}
		if (List_buttons[i].pressed()) {
			Cur_entry = List_offset + i;
			gamesnd_play_iface(InterfaceSounds::USER_SELECT);
			techroom_select_new_entry();
		}
	}

	if (Tech_background_bitmap < 0) {
		gr_clear();
	} else {
		int w = 0, h = 0;
		bm_get_info(Tech_background_bitmap, &w, &h);
		// A background of another size may not cover the screen, so remains of the last frame are
		// cleared first.
		if (w != gr_screen.max_w || h != gr_screen.max_h) {
			gr_clear();
		}
		gr_set_bitmap(Tech_background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
	// A weapon without a model goes to the animation branch. Ships stay in the model branch even
	// when loading failed, which still draws text and list.
	if (Tab == TECH_TAB_SHIPS || (Tab == TECH_TAB_WEAPONS && Techroom_modelnum >= 0)) {
		ships_render(frametime);
	} else {
		anim_render(frametime);
	}

	Ui_window.draw();
	// The database button is shown as pressed because this is its screen, unless one of the room
	// buttons is held down. Reaching the last index without a break means that none is.
	for (int i = TECH_DATABASE_TAB; i <= CREDITS_TAB; ++i) {
		if (Buttons[r][i].button.button_down()) {
			break;
		}
		if (i == CREDITS_TAB) {
			Buttons[r][TECH_DATABASE_TAB].button.draw_forced(2);
		}
	}
	bool tab_held = false;
	for (int i = SHIPS_DATA_TAB; i <= INTEL_DATA_TAB; ++i) {
		tab_held = tab_held || Buttons[r][i].button.button_down();
	}
	if (!tab_held) {
		Buttons[r][Tab].button.draw_forced(2);
	}
	// Help is drawn last so that it lies over the buttons.
	if (Help_overlay_id >= 0) {
		help_overlay_maybe_blit(Help_overlay_id, r);
	}
	gr_flip();
}

// Releases what the screen loaded and clears Techroom_inited, so a later frame without a new
// techroom_init goes to the main menu. Bitmap handles are set to -1 to keep a second call from
// releasing them again.
void techroom_close()
{
	Techroom_inited = false;
	vtspeech_stop();
	techroom_lists_reset();
	Techroom_show_all = 0;
	if (Tech_background_bitmap >= 0) {
		bm_release(Tech_background_bitmap);
		Tech_background_bitmap = -1;
	}
	// The window refers to the mask bitmap, so it is destroyed before the mask is released.
	Ui_window.destroy();
	if (Tech_background_bitmap_mask >= 0) {
		bm_release(Tech_background_bitmap_mask);
		Tech_background_bitmap_mask = -1;
	}
	common_free_interface_palette();
}
