/*
 * Reads the main hall tables into Main_hall_defines and answers lookups by name, index and screen
 * size. main_hall_table_init clears the lists and runs parse_main_hall_table on the main and
 * modular tables, which calls parse_one_main_hall for the hall blocks. The outer list holds halls,
 * the inner one a record per resolution, with record 0's name as the key. A block either creates a
 * record, which gets defaults, or edits an existing one, where absent keys leave values alone and
 * counted lists grow. Pointers into these lists go stale when the tables are read again.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamesnd/eventmusic.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "parse/parselo.h"

TQX_vector<TQX_vector<main_hall_defines>> Main_hall_defines;

// Names accepted after "+Door action:", compared with exact case; the same list supplies the names
// in the error message.
const TQX_vector<std::pair<TQX_string, int>> Main_hall_region_map = {
	{"Exit", EXIT_REGION},
	{"Barracks", BARRACKS_REGION},
	{"Readyroom", READY_ROOM_REGION},
	{"Techroom", TECH_ROOM_REGION},
	{"Options", OPTIONS_REGION},
	{"Campaigns", CAMPAIGN_ROOM_REGION},
	{"Multiplayer", MULTIPLAYER_REGION},
	{"Load Mission", LOAD_MISSION_REGION},
	{"Quickstart", QUICK_START_REGION},
	{"Skilllevel", SKILL_LEVEL_REGION},
	{"Script", SCRIPT_REGION},
	{"Start", START_REGION},
};

// Decides whether a new record gets the seven standard regions. A table's setting stays in force
// for the halls and tables parsed after it.
bool Main_hall_use_defaults = true;
int Main_hallregion_linger_delay = 175;
TQX_vector<interface_snd_id> Main_hall_sounds_to_not_truncate;

namespace {

// Table indexes of the sounds a door or animation stop must leave playing (voices and alarms).
const int Not_truncated_sound_indexes[] = {32, 33, 34, 35, 43, 44, 56, 57, 54, 55, 51, 52, 25, 61};

// Fatal table errors and plain warnings still say where in which file they were found.
[[gnu::format(printf, 1, 2)]] void table_fatal(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	char msg[1024];
	vsnprintf(msg, sizeof(msg), format, args);
	va_end(args);
	Error(LOCATION, "%s(line %i):\n%s", Current_filename, get_line_num(), msg);
}

[[gnu::format(printf, 1, 2)]] void hall_table_warning(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	char msg[1024];
	vsnprintf(msg, sizeof(msg), format, args);
	va_end(args);
	Warning(LOCATION, "%s(line %i):\n%s", Current_filename, get_line_num(), msg);
}

// Reads through a fixed buffer, so MAIN_HALL_MAX_NAME_LEN characters is the most a name can keep.
void stuff_name(TQX_string& out, int type = STRING_TYPE_NAME)
{
	char buf[MAIN_HALL_MAX_NAME_LEN + 1] = {};
	stuff_string(buf, type, sizeof(buf));
	out = buf;
}

// Skips a block that is not read and says so when no block or end follows.
void skip_main_hall_block(const char* missing_format, const TQX_string& name)
{
	if (!skip_to_start_of_string_either("$Main Hall", "#End")) {
		error_display(1, missing_format, name.c_str());
	}
}

// A count of list entries; the lists are made before their keys are read, so a count no table
// needs is refused instead of reserving memory for it.
int stuff_count(const char* key)
{
	constexpr int Max_entries = 256;
	int n = 0;
	stuff_int(&n);
	if (n < 0 || n > Max_entries) {
		error_display(0, "%s %d is not between 0 and %d; 0 is used.", key, n, Max_entries);
		n = 0;
	}
	return n;
}

// Reads n numbers in spite of its name: two for intercom delays and misc animation coordinates,
// four for door coordinates. Entries are zeroed first.
void stuff_pair(TQX_vector<int>& dest, size_t n)
{
	dest.assign(n, 0);
	for (size_t i = 0; i < n; ++i) {
		stuff_int(&dest[i]);
	}
}

} // namespace

bool main_hall_can_truncate(interface_snd_id snd)
{
	for (const interface_snd_id kept : Main_hall_sounds_to_not_truncate) {
		if (kept.value == snd.value) {
			return false;
		}
	}
	return true;
}

// Grows the intercom lists from base_num, the count before this block, to the new total. The three
// lists are parallel and have to stay the same length; entries below base_num are kept, so a
// modular table adds to the hall.
void intercom_sounds_init(main_hall_defines& m, bool first_time, int base_num)
{
	if (Cmdline_reparse_mainhall && first_time) {
		m.intercom_delay.clear();
		m.intercom_sounds.clear();
		m.intercom_sound_pan.clear();
	}
	for (int i = base_num; i < m.num_random_intercom_sounds; ++i) {
		m.intercom_delay.push_back({0, 0});
		m.intercom_sounds.push_back(interface_snd_id());
		m.intercom_sound_pan.push_back(0.0f);
	}
}

// Works like intercom_sounds_init for the misc animations. A new per-animation list needs both a
// clear and a push here, or its indexes no longer line up with the others.
void misc_anim_init(main_hall_defines& m, bool first_time, int base_num)
{
	if (Cmdline_reparse_mainhall && first_time) {
		m.misc_anim_name.clear();
		m.misc_anim_delay.clear();
		m.misc_anim_initial_delay.clear();
		m.misc_anim_paused.clear();
		m.misc_anim_group.clear();
		m.misc_anim_coords.clear();
		m.misc_anim_modes.clear();
		m.misc_anim_sound_pan.clear();
		m.misc_anim_special_sounds.clear();
		m.misc_anim_special_trigger.clear();
		m.misc_anim_sound_flag.clear();
		m.misc_anim_over_doors.clear();
	}
	for (int i = base_num; i < m.num_misc_animations; ++i) {
		m.misc_anim_name.emplace_back();
		m.misc_anim_delay.push_back({-1, 0, 0});
		m.misc_anim_initial_delay.push_back(-1);
		m.misc_anim_paused.push_back(1);
		m.misc_anim_group.push_back(-1);
		m.misc_anim_coords.push_back({0, 0});
		m.misc_anim_modes.push_back(MISC_ANIM_MODE_LOOP);
		m.misc_anim_sound_pan.push_back(0.0f);
		m.misc_anim_special_sounds.emplace_back();
		m.misc_anim_special_trigger.push_back({0});
		m.misc_anim_sound_flag.emplace_back();
		m.misc_anim_over_doors.push_back(false);
	}
}

void door_anim_init(main_hall_defines& m, bool first_time, int base_num)
{
	if (Cmdline_reparse_mainhall && first_time) {
		m.door_anim_name.clear();
		m.door_anim_coords.clear();
		m.door_sounds.clear();
		m.door_sound_pan.clear();
	}
	for (int i = base_num; i < m.num_door_animations; ++i) {
		m.door_anim_name.emplace_back();
		m.door_anim_coords.push_back({0, 0, 0, 0});
		m.door_sounds.push_back({interface_snd_id(), interface_snd_id()});
		m.door_sound_pan.push_back(0.0f);
	}
}

// Runs for a new record before its door keys are read, so those keys replace the standard regions
// by position. Without the defaults the list starts empty and grows as keys are read.
void region_info_init(main_hall_defines& m)
{
	if (Cmdline_reparse_mainhall) {
		m.regions.clear();
	}
	if (Main_hall_use_defaults) {
		m.regions.emplace_back(0, 0, XSTR("Exit Vantor 2", 353), EXIT_REGION, "");
		m.regions.emplace_back(1, 'B', XSTR("Barracks - Manage your Vantor 2 pilots", 354), BARRACKS_REGION, "");
		m.regions.emplace_back(2, 'R', XSTR("Ready room - Start or continue a campaign", 355), START_REGION, "");
		m.regions.emplace_back(3, 'T', XSTR("Tech room - View specifications of Vantor 2 ships and weaponry", 356),
		                       TECH_ROOM_REGION, "");
		m.regions.emplace_back(4, 0, XSTR("Options - Change your Vantor 2 options", 357), OPTIONS_REGION, "");
		m.regions.emplace_back(5, 'C', XSTR("Campaign Room - View all available campaigns", 358),
		                       CAMPAIGN_ROOM_REGION, "");
		m.regions.emplace_back(6, 'G', "Quick start", QUICK_START_REGION, "");
	}
	m.default_readyroom = true;
}

// Parses one hall block. hall_idx and res_idx are carried between calls, because consecutive
// blocks are the resolutions of one hall. With replace, a known name on the first resolution
// redirects hall_idx to the existing hall; without it, a known name is reported and the block
// skipped. An early return leaves both indexes unchanged, so the next block is again taken as a
// first resolution.
void parse_one_main_hall(bool replace, int num_resolutions, int& hall_idx, int& res_idx)
{
	TQX_string name;
	bool has_name = false;
	if (optional_string("+Name:")) {
		stuff_name(name, STRING_TYPE_RAW);
		has_name = true;
		if (optional_string("+nocreate")) {
			if (!replace) {
				hall_table_warning("+nocreate flag used for main hall in non-modular table");
			}
			if (res_idx == 0 && replace && main_hall_get_index(name) < 0) {
				skip_main_hall_block("Missing [#End] or [$Main Hall] after main hall %s", name);
				return;
			}
		}
		if (res_idx == 0) {
			const int found = main_hall_get_index(name);
			if (found >= 0) {
				if (replace) {
					hall_idx = found;
				} else {
					error_display(0,
					              "Main hall name '%s' already exists.  All main hall names must be unique; the "
					              "second entry has been skipped",
					              name.c_str());
					skip_main_hall_block("Missing [#End] or [$Main Hall] after duplicate main hall %s", name);
					return;
				}
			}
		}
	}

	// Both lists are grown before the references hall and m are taken, since growing them can move
	// their records.
	if (hall_idx >= static_cast<int>(Main_hall_defines.size())) {
		Main_hall_defines.resize(static_cast<size_t>(hall_idx) + 1);
	}
	TQX_vector<main_hall_defines>& hall = Main_hall_defines[static_cast<size_t>(hall_idx)];
	bool first_time = false;
	if (res_idx >= static_cast<int>(hall.size())) {
		hall.resize(static_cast<size_t>(res_idx) + 1);
		// Marks a record made by this block. The defaults below depend on it, so an edit by a
		// modular table does not reset values it leaves out.
		first_time = true;
	}
	main_hall_defines& m = hall[static_cast<size_t>(res_idx)];

	if (res_idx == 0) {
		if (has_name) {
			m.name = name;
		} else if (m.name.empty()) {
			// An unnamed hall is called by its index: the third hall becomes "2".
			m.name = std::to_string(hall_idx);
		}
	} else {
		// Later resolutions take the name of record 0, the one main_hall_get_index searches; a
		// differing name is reported and dropped.
		const TQX_string& base = hall[0].name;
		if (has_name && name != base) {
			error_display(0,
			              "The main hall '%s' has different names for different resolutions. All resolutions must "
			              "have the same name. Either remove the hi-res entries' names entirely or set them to match "
			              "the first resolution entry's name.",
			              base.c_str());
		}
		m.name = base;
	}

	// Each cheat adds one entry to three parallel lists, so index i gives the typed text, the
	// animation replaced and its replacement.
	while (optional_string("+Cheat String:")) {
		TQX_string cheat, from, to;
		stuff_string(cheat, STRING_TYPE_RAW);
		if (cheat.size() > MAIN_HALL_MAX_CHEAT_LEN) {
			hall_table_warning("The value '%s' for '+Cheat String:' is too long! It can be at most %d characters long.",
			        cheat.c_str(), MAIN_HALL_MAX_CHEAT_LEN);
		}
		required_string("+Anim To Change:");
		stuff_string(from, STRING_TYPE_NAME);
		required_string("+Anim To Change To:");
		stuff_string(to, STRING_TYPE_NAME);
		m.cheat.push_back(cheat);
		m.cheat_anim_from.push_back(from);
		m.cheat_anim_to.push_back(to);
	}

	if (optional_string("+Min Resolution:")) {
		stuff_int(&m.min_width);
		stuff_int(&m.min_height);
	} else if (first_time && res_idx >= 1) {
		// A new record after the first, with no limits of its own, asks for a screen of at least
		// 1024 by 600 in main_hall_get_resolution_index.
		m.min_width = 1024;
		m.min_height = 600;
	}
	if (optional_string("+Min Aspect Ratio:")) {
		stuff_float(&m.min_aspect_ratio);
	}
	const std::pair<const char*, TQX_string*> names[] = {{"+Bitmap:", &m.bitmap},
	                                                     {"+Mask:", &m.mask},
	                                                     {"+Music:", &m.music_name},
	                                                     {"+Substitute Music:", &m.substitute_music_name},
	                                                     {"+Help Overlay:", &m.help_overlay_name}};
	for (const auto& [key, dest] : names) {
		if (optional_string(key)) {
			stuff_name(*dest);
		}
	}
	if (optional_string("+Help Overlay Resolution Index:")) {
		stuff_int(&m.help_overlay_resolution_index);
	} else if (first_time) {
		m.help_overlay_resolution_index = res_idx;
	}

	// Needs m.bitmap, so it has to follow the loop that reads +Bitmap. It is true for a new record
	// whose bitmap is one of the four built-in names, and then fills in fish, headz and ambient
	// sound when their keys are absent.
	const bool retail_defaults = first_time && main_hall_is_retail_merenti(&m);
	if (optional_string("+Allow Fishies:")) {
		stuff_boolean(&m.allow_fish);
	} else if (retail_defaults) {
		m.allow_fish = true;
	}
	if (optional_string("+Left Fish Anim:")) {
		stuff_name(m.l_fish_anim);
	} else if (retail_defaults) {
		m.l_fish_anim = "f_left";
	}
	if (optional_string("+Right Fish Anim:")) {
		stuff_name(m.r_fish_anim);
	} else if (retail_defaults) {
		m.r_fish_anim = "f_right";
	}
	if (optional_string("+Headz Door Index:")) {
		stuff_int(&m.headz_index);
		required_string("+Headz Animation:");
		stuff_name(m.headz_anim);
		if (optional_string("+Headz Background:")) {
			stuff_name(m.headz_background);
		}
		parse_iface_sound("+Headz sound:", &m.headz_sound_index);
	} else if (retail_defaults) {
		const bool hi = stricmp(m.bitmap.c_str(), "2_mhall") == 0;
		m.headz_index = 4;
		m.headz_sound_index = InterfaceSounds::MERENTI_BUP;
		m.headz_anim = hi ? "2_mhallheads" : "mhallheads";
		m.headz_background = hi ? "2_mhallhead" : "mhallhead";
	}
	if (optional_string("+Zoom To:")) {
		stuff_int(&m.zoom_area_width);
		stuff_int(&m.zoom_area_height);
	}
	if (optional_string("+Render Mod Title:")) {
		stuff_boolean(&m.render_title);
	}
	if (optional_string("+Render VNO Version:")) {
		stuff_boolean(&m.render_version);
	}
	if (optional_string("+Mod Title Position:")) {
		stuff_int(&m.mod_title_coords[0]);
		stuff_int(&m.mod_title_coords[1]);
	}
	if (optional_string("+VNO Version Position:")) {
		stuff_int(&m.vno_version_coords[0]);
		stuff_int(&m.vno_version_coords[1]);
	}
	if (!parse_iface_sound("+Ambient Sound:", &m.ambient_sound) && retail_defaults) {
		m.ambient_sound = InterfaceSounds::MAIN_HALL_AMBIENT_M;
	}

	// The table lists all delays, then all sounds, then all pans. Each pass starts at base, so a
	// hall that had 3 sounds and gains 2 fills entries 3 and 4.
	if (optional_string("+Num Intercom Sounds:")) {
		const int n = stuff_count("+Num Intercom Sounds:");
		const int base = m.num_random_intercom_sounds;
		m.num_random_intercom_sounds += n;
		intercom_sounds_init(m, first_time, base);
		for (int i = base; i < m.num_random_intercom_sounds; ++i) {
			required_string("+Intercom delay:");
			stuff_pair(m.intercom_delay[static_cast<size_t>(i)], 2);
		}
		for (int i = base; i < m.num_random_intercom_sounds; ++i) {
			parse_iface_sound("+Intercom sound:", &m.intercom_sounds[static_cast<size_t>(i)]);
		}
		for (int i = base; i < m.num_random_intercom_sounds; ++i) {
			required_string("+Intercom pan:");
			stuff_float(&m.intercom_sound_pan[static_cast<size_t>(i)]);
		}
	}

	if (optional_string("+Num Misc Animations:")) {
		const int n = stuff_count("+Num Misc Animations:");
		const int base = m.num_misc_animations;
		m.num_misc_animations += n;
		misc_anim_init(m, first_time, base);
		// Runs one pass over the animations added by this block. The table groups its values by
		// key, so each key needs a pass of its own, in the table's order.
		const auto each = [&](auto&& read) {
			for (int i = base; i < m.num_misc_animations; ++i) {
				read(static_cast<size_t>(i));
			}
		};
		each([&](size_t i) {
			required_string("+Misc anim:");
			stuff_name(m.misc_anim_name[i]);
		});
		each([&](size_t i) {
			if (optional_string("+Misc anim group:")) {
				stuff_int(&m.misc_anim_group[i]);
			}
		});
		each([&](size_t i) {
			// The table gives the initial delay first, then the pair kept in slots 1 and 2: 100
			// 5000 9000 becomes an initial delay of 100 and the entry -1, 5000, 9000.
			required_string("+Misc anim delay:");
			stuff_int(&m.misc_anim_initial_delay[i]);
			stuff_int(&m.misc_anim_delay[i][1]);
			stuff_int(&m.misc_anim_delay[i][2]);
			m.misc_anim_delay[i][0] = -1;
		});
		each([&](size_t i) {
			required_string("+Misc anim coords:");
			stuff_pair(m.misc_anim_coords[i], 2);
		});
		each([&](size_t i) {
			required_string("+Misc anim mode:");
			stuff_int(&m.misc_anim_modes[i]);
		});
		each([&](size_t i) {
			required_string("+Misc anim pan:");
			stuff_float(&m.misc_anim_sound_pan[i]);
		});
		each([&](size_t i) {
			parse_iface_sound_list("+Misc anim sounds:", m.misc_anim_special_sounds[i], "+Misc anim sounds:",
			                       false);
		});
		each([&](size_t i) {
			// A count followed by that many frames, closed with an extra 0: 2 10 20 is stored as
			// 10, 20, 0.
			required_string("+Misc anim trigger:");
			const int count = stuff_count("+Misc anim trigger:");
			TQX_vector<int> frames;
			for (int k = 0; k < count; ++k) {
				int frame = 0;
				stuff_int(&frame);
				frames.push_back(frame);
			}
			frames.push_back(0);
			m.misc_anim_special_trigger[i] = frames;
		});
		each([&](size_t) {
			if (optional_string("+Misc anim handles:")) {
				advance_to_eoln(nullptr);
			}
		});
		each([&](size_t i) {
			if (optional_string("+Misc anim flags:")) {
				advance_to_eoln(nullptr);
			}
			// One flag per sound, all 0; this relies on the sounds pass having run already. The
			// table's own flags are skipped.
			m.misc_anim_sound_flag[i].assign(m.misc_anim_special_sounds[i].size(), 0);
		});
		each([&](size_t i) {
			if (optional_string("+Misc anim over doors:")) {
				bool over = false;
				stuff_boolean(&over);
				m.misc_anim_over_doors[i] = over;
			}
		});
	}

	if (first_time) {
		region_info_init(m);
	}

	if (optional_string("+Num Door Animations:")) {
		const int n = stuff_count("+Num Door Animations:");
		const int base = m.num_door_animations;
		m.num_door_animations += n;
		door_anim_init(m, first_time, base);
		for (int i = base; i < m.num_door_animations; ++i) {
			required_string("+Door anim:");
			stuff_name(m.door_anim_name[static_cast<size_t>(i)]);
		}
		for (int i = base; i < m.num_door_animations; ++i) {
			required_string("+Door coords:");
			stuff_pair(m.door_anim_coords[static_cast<size_t>(i)], 4);
		}
		for (int i = base; i < m.num_door_animations; ++i) {
			TQX_vector<interface_snd_id> sounds;
			// Fewer than two sounds leave the door's default ids in place, and those beyond the
			// second are ignored.
			if (parse_iface_sound_list("+Door sounds:", sounds, "+Door sounds:", true) && sounds.size() >= 2) {
				m.door_sounds[static_cast<size_t>(i)] = {sounds[0], sounds[1]};
			}
		}
		for (int i = base; i < m.num_door_animations; ++i) {
			required_string("+Door pan:");
			stuff_float(&m.door_sound_pan[static_cast<size_t>(i)]);
		}
	}

	// The k-th line of each region key sets region k.
	const auto region = [&m](size_t k) -> main_hall_region& {
		// Regions are made on demand. Growing the list can move them, so a reference from one call
		// must not be kept across the next.
		if (m.regions.size() <= k) {
			m.regions.resize(k + 1);
		}
		return m.regions[k];
	};
	for (size_t k = 0; optional_string("+Door mask value:"); ++k) {
		TQX_string text;
		stuff_string(text, STRING_TYPE_RAW);
		// Base 0 takes decimal or 0x notation. The stored mask counts down from 255: 0xFE gives 1,
		// 255 gives 0.
		region(k).mask = 255 - static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
	}
	for (size_t k = 0; optional_string("+Door action:"); ++k) {
		main_hall_region& r = region(k);
		ignore_gray_space();
		// Script is matched without regard to case, and the rest of the line becomes the region's
		// Lua action; the other names below need exact case.
		if (strnicmp(Mp, "Script", 6) == 0) {
			Mp += 6;
			r.action = SCRIPT_REGION;
			stuff_string(r.lua_action, STRING_TYPE_RAW);
			continue;
		}
		TQX_string action;
		stuff_string(action, STRING_TYPE_RAW);
		bool known = false;
		for (const auto& [action_name, number] : Main_hall_region_map) {
			if (action == action_name) {
				r.action = number;
				known = true;
				break;
			}
		}
		if (!known) {
			TQX_string expected;
			for (const auto& entry : Main_hall_region_map) {
				expected += (expected.empty() ? "" : ", ") + entry.first;
			}
			table_fatal("Unknown Door Region '%s'! Expected one of: %s", action.c_str(), expected.c_str());
		}
	}
	for (size_t k = 0; optional_string("+Door key:"); ++k) {
		TQX_string key;
		stuff_string(key, STRING_TYPE_RAW);
		// Just the first character counts; an empty line means no key.
		region(k).key = key.empty() ? '\0' : key[0];
	}
	for (size_t k = 0; optional_string("+Door description:"); ++k) {
		TQX_string text;
		stuff_string(text, STRING_TYPE_NAME);
		main_hall_region& r = region(k);
		// The word default keeps the standard text. Other text at position READY_ROOM_REGION also
		// clears default_readyroom, marking that the table has its own wording.
		if (text != "default") {
			r.description = text;
			if (k == READY_ROOM_REGION) {
				m.default_readyroom = false;
			}
		}
	}
	if (m.regions.size() > MAIN_HALL_MAX_REGIONS) {
		error_display(0, "Main hall '%s' has %zu regions; only the first %d are used.", m.name.c_str(),
		              m.regions.size(), MAIN_HALL_MAX_REGIONS);
		m.regions.resize(MAIN_HALL_MAX_REGIONS);
	}

	if (optional_string("+Font:")) {
		const int font = font::parse_font();
		m.font = font < 0 ? 0 : font;
	}
	if (optional_string("+Tooltip Padding:")) {
		stuff_int(&m.tooltip_padding);
	}
	if (optional_string("+Tooltip Y:")) {
		stuff_int(&m.region_yval);
	}
	if (optional_string("+Escape Key Script Action:")) {
		stuff_string(m.esc_action, STRING_TYPE_RAW);
	}

	// Moves on to the next resolution, or after the last one to a new hall at the end of the list.
	// With two resolutions, blocks 1 and 2 of the main table fill hall 0, and blocks 3 and 4 fill
	// hall 1.
	if (++res_idx >= num_resolutions) {
		res_idx = 0;
		hall_idx = static_cast<int>(Main_hall_defines.size());
	}
}

// Global settings come first, then hall blocks up to #End. A parse exception ends this file but
// keeps the halls and settings read before it.
void parse_main_hall_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		if (optional_string("$Base mainhalls on retail defaults:")) {
			stuff_boolean(&Main_hall_use_defaults);
		}
		int num_resolutions = 2;
		if (optional_string("$Num Resolutions:")) {
			stuff_int(&num_resolutions);
			if (num_resolutions < 1) {
				table_fatal("$Num Resolutions in %s is %d. (Must be 1 or greater)", filename, num_resolutions);
				return;
			}
		}
		if (optional_string("$Door animation delay on hover:")) {
			int delay = 0;
			stuff_int(&delay);
			if (delay < 0) {
				mprintf(("The value '%i' for '$Door animation delay on hover:' must be greater than 0, setting to 0!\n",
				         delay));
				delay = 0;
			}
			Main_hallregion_linger_delay = delay;
		}
		// Starts past the existing halls, so blocks append unless parse_one_main_hall finds a
		// known name to edit.
		int hall_idx = static_cast<int>(Main_hall_defines.size());
		int res_idx = 0;
		while (!optional_string("#End")) {
			required_string("$Main Hall");
			parse_one_main_hall(Parsing_modular_table, num_resolutions, hall_idx, res_idx);
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// Rebuilds the hall lists from the tables; the modular ones come last because they can edit halls
// by name. Records obtained earlier through main_hall_get_pointer are gone afterwards.
void main_hall_table_init()
{
	// The screen's hall record goes with the old lists.
	Main_hall = nullptr;
	Main_hall_defines.clear();
	Main_hall_sounds_to_not_truncate.clear();
	if (cf_exists_full("mainhall.tbl", CF_TYPE_TABLES)) {
		parse_main_hall_table("mainhall.tbl");
	}
	parse_modular_table("*-hall.tbm", parse_main_hall_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	for (const int index : Not_truncated_sound_indexes) {
		const interface_snd_id id = gamesnd_get_by_iface_tbl_index(index);
		// Indexes without a valid sound are left out, so main_hall_can_truncate compares with
		// valid ids alone.
		if (id.isValid()) {
			Main_hall_sounds_to_not_truncate.push_back(id);
		}
	}
}

// Null stands for the hall now open, and the result is false if there is none. The test looks at
// the background bitmap's name, ignoring case, not at the hall's name.
bool main_hall_is_retail_merenti(const main_hall_defines* hall)
{
	if (hall == nullptr) {
		hall = Main_hall;
	}
	if (hall == nullptr) {
		return false;
	}
	for (const char* name : {"mhall", "2_mhall", "mhallhead", "2_mhallhead"}) {
		if (stricmp(hall->bitmap.c_str(), name) == 0) {
			return true;
		}
	}
	return false;
}

// Compares record 0's name without regard to case and returns the first match, or -1; halls with
// no records are passed over.
int main_hall_get_index(const TQX_string& name_to_find)
{
	for (size_t i = 0; i < Main_hall_defines.size(); ++i) {
		if (!Main_hall_defines[i].empty() && stricmp(Main_hall_defines[i][0].name.c_str(), name_to_find.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Searches from the last record down to record 1 and takes the first whose limits the screen
// meets, so the more demanding resolutions belong later in the table. Record 0 is the fallback
// whatever its own limits: if record 1 asks for 1024 by 600 and no aspect ratio, a 1920 by 1080
// screen gives 1 and an 800 by 600 one gives 0.
int main_hall_get_resolution_index(int main_hall_num)
{
	if (main_hall_num < 0 || main_hall_num >= static_cast<int>(Main_hall_defines.size())) {
		return 0;
	}
	const TQX_vector<main_hall_defines>& hall = Main_hall_defines[static_cast<size_t>(main_hall_num)];
	const float aspect = gr_screen.center_h > 0
	                         ? static_cast<float>(gr_screen.center_w) / static_cast<float>(gr_screen.center_h)
	                         : 0.0f;
	for (size_t i = hall.size(); i-- > 1;) {
		if (hall[i].min_width <= gr_screen.center_w && hall[i].min_height <= gr_screen.center_h &&
		    hall[i].min_aspect_ratio <= aspect) {
			return static_cast<int>(i);
		}
	}
	return 0;
}

// Points into Main_hall_defines, so the pointer lasts until the lists are changed. The record
// needs no further check, since main_hall_get_index matches just halls with at least one record.
main_hall_defines* main_hall_get_pointer(const TQX_string& name_to_find)
{
	const int index = main_hall_get_index(name_to_find);
	if (index < 0) {
		return nullptr;
	}
	TQX_vector<main_hall_defines>& hall = Main_hall_defines[static_cast<size_t>(index)];
	return &hall[static_cast<size_t>(main_hall_get_resolution_index(index))];
}

void main_hall_get_name(TQX_string& name, unsigned int index)
{
	if (index >= Main_hall_defines.size() || Main_hall_defines[index].empty()) {
		name.clear();
	} else {
		name = Main_hall_defines[index][0].name;
	}
}

// Tries the substitute music first, then the normal name. An entry has to be both known and
// flagged valid; -1 means neither name gave one, or the hall does not exist.
int main_hall_get_music_index(int main_hall_num)
{
	if (main_hall_num < 0 || main_hall_num >= static_cast<int>(Main_hall_defines.size()) ||
	    Main_hall_defines[static_cast<size_t>(main_hall_num)].empty()) {
		return -1;
	}
	const size_t res = static_cast<size_t>(main_hall_get_resolution_index(main_hall_num));
	const main_hall_defines& hall = Main_hall_defines[static_cast<size_t>(main_hall_num)][res];
	for (const TQX_string* name : {&hall.substitute_music_name, &hall.music_name}) {
		if (name->empty()) {
			continue;
		}
		const int index = event_music_get_spooled_music_index(*name);
		if (index >= 0 && (Spooled_music[static_cast<size_t>(index)].flags & MENU_MUSIC_FLAG_VALID)) {
			return index;
		}
	}
	return -1;
}
