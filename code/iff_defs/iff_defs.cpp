/*
 * Loads the game's teams, works out who attacks whom and in which colour each team is drawn, and
 * answers those questions by team index. iff_init reads the main table, then the modular ones;
 * each adds or edits teams in Iff_info and leaves references to other teams as names in
 * Iff_read_lists. iff_resolve turns the names into bit masks and colour maps after the last table,
 * because a team may name one that is defined later. Colours are passed around as indexes into
 * Iff_colors. Team queries need iff_init to have run, and iff_close clears the teams and colours.
 */
#include "iff_defs/iff_defs.h"

#include <algorithm>
#include <cstring>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "object/object.h"
#include "options/Option.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"
#include "parse/parselo.h"
#include "ship/ship.h"

// A team's index here is also the bit that iff_get_mask sets and the key in the observed colour
// maps. Teams are appended and not reordered, so an index holds until iff_close.
TQX_vector<iff_info> Iff_info;
// Points at the name arrays inside the elements of Iff_info, so it has to be rebuilt if that
// vector grows or moves them.
TQX_vector<const char*> Iff_info_names;
// The first of each pair is the dim version of a colour, the second the bright one.
TQX_vector<std::pair<color, color>> Iff_colors;

// Index into Iff_info, settled by iff_resolve from traitor_name, which the tables may replace.
int Iff_traitor = 0;
char traitor_name[NAME_LENGTH] = "Traitor";

// These three are indexes into Iff_colors, not colour values, and stay -1 until a table is read.
int IFF_COLOR_SELECTION = -1;
int IFF_COLOR_MESSAGE = -1;
int IFF_COLOR_TAGGED = -1;

int radar_iff_color[RADAR_IFF_COLOR_KINDS][2][4];
int iff_bright_delta = 0;
// A second way to reach the same number: writing through it changes the dim alpha of colours made
// afterwards.
int* iff_color_brightness = &iff_bright_delta;
int radar_target_id_flags = 0;

bool AccessiblitySupported = false;
bool AccessibilityEnabled = false;

namespace {

constexpr size_t MAX_IFF_TEAMS = 32;

// Holds no alpha, so two requests with equal red, green and blue count as one colour and share one
// dim and bright pair.
struct rgb_triple {
	int r, g, b;
	bool operator==(const rgb_triple& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The triples already made, parallel to Iff_colors, so equal triples share one index.
TQX_vector<rgb_triple> temp_colors;

// Names as the table gave them, resolved into masks and colour maps once all tables are read.
struct iff_read_lists {
	// A later attack list replaces this one, while the two colour lists below keep growing from
	// table to table.
	TQX_vector<TQX_string> attack_names;
	TQX_vector<observed_color_t> observed_color_table;
	TQX_vector<observed_color_t> accessibility_observed_color_table;
};
// Parallel to Iff_info: an element is added to both together, and iff_resolve pairs them by index.
TQX_vector<iff_read_lists> Iff_read_lists;

const flag_def_list rti_flags[] = {
	{"crosshairs", RTIF_CROSSHAIRS, 0},
	{"blink", RTIF_BLINK, 0},
	{"pulsate", RTIF_PULSATE, 0},
	{"enlarge", RTIF_ENLARGE, 0},
};

const std::shared_ptr<const options::Option<bool>> Accessibility_option =
    options::OptionBuilder<bool>("Game.IffAccessibility",
                                 options::LocalizedText{"Accessibility IFF Colors", 1855},
                                 options::LocalizedText{"Enables or disables IFF Accessibility color overrides", 1856})
        .category({"Game", 1824})
        .level(options::ExpertLevel::Advanced)
        .default_val(false)
        .importance(60)
        .change_listener([](const bool& value, bool initial) {
	        // Just the initial value takes effect. A later change leaves AccessibilityEnabled as
	        // it was and makes the listener return false.
	        if (initial) {
		        AccessibilityEnabled = value;
	        }
	        return initial;
        })
        .finish();

// Reads an RGB list and returns its index in Iff_colors. Values are clamped here with a message,
// so (300, 0, 0) becomes (255, 0, 0) and the range assertion in iff_init_color holds.
int parse_color_list()
{
	int rgb[3] = {0, 0, 0};
	stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
	for (int& channel : rgb) {
		if (channel < 0 || channel > 255) {
			error_display(0, "IFF colour value %d is outside 0..255; clamping it.", channel);
			channel = std::clamp(channel, 0, 255);
		}
	}
	return iff_init_color(rgb[0], rgb[1], rgb[2]);
}

// Writes a radar colour straight into radar_iff_color, bypassing Iff_colors. The bright shade
// takes the values as read and the dim one half of them, so 255 gives 127. Alpha is left to
// parse_iff_table, which also replaces the halved shade when alternate colouring is on.
void parse_blip_color(int kind, bool* have_any)
{
	int rgb[3] = {0, 0, 0};
	stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
	for (int c = 0; c < 3; ++c) {
		if (rgb[c] < 0 || rgb[c] > 255) {
			error_display(0, "Radar blip colour value %d is outside 0..255; clamping it.", rgb[c]);
			rgb[c] = std::clamp(rgb[c], 0, 255);
		}
		radar_iff_color[kind][1][c] = rgb[c];
		radar_iff_color[kind][0][c] = rgb[c] / 2;
	}
	*have_any = true;
}

// Collects consecutive lines that give another team's name, "As:" and a colour list. The colour
// gets its index at once, but the name stays text until iff_resolve, as that team may not have
// been read yet.
void parse_observed_lines(const char* tag, TQX_vector<observed_color_t>& out)
{
	while (optional_string(tag)) {
		observed_color_t seen{};
		char buf[NAME_LENGTH];
		stuff_string_until(buf, "As:", NAME_LENGTH);
		drop_white_space(buf);
		strcpy_s(seen.iff_name, buf);
		required_string("As:");
		seen.color_index = parse_color_list();
		out.push_back(seen);
	}
}

// Adds each named flag to the team's defaults, looking first in the mission parser's own flag
// list. Nothing is cleared beforehand, so a second tag or a later table adds to the flags already
// set. An unknown name is reported and skipped.
void parse_default_ship_flags(const char* tag, iff_info* iff)
{
	if (!optional_string(tag)) {
		return;
	}
	TQX_vector<TQX_string> names;
	stuff_string_list(names);
	for (const auto& name : names) {
		bool found = false;
		for (size_t i = 0; i < Num_parse_object_flags; ++i) {
			if (!stricmp(name.c_str(), Parse_object_flags[i].name)) {
				iff->default_parse_flags.set(Parse_object_flags[i].flag);
				found = true;
				break;
			}
		}
		if (found) {
			continue;
		}
		// These spellings are tried when the mission parser's list has no such name.
		if (!stricmp(name.c_str(), "no-collide") || !stricmp(name.c_str(), "no_collide")) {
			iff->default_parse_flags.set(Mission::Parse_Object_Flags::OF_No_collide);
		} else if (!stricmp(name.c_str(), "cannot-perform-scan")) {
			iff->default_parse_flags.set(Mission::Parse_Object_Flags::SF_Cannot_perform_scan_hide_cargo);
		} else {
			error_display(0, "Unknown default ship flag for IFF %s: %s\n", iff->iff_name, name.c_str());
		}
	}
}

// The reverse of the lookup above, used for messages; a flag without an entry gives an empty
// string rather than null.
const char* parse_flag_name(Mission::Parse_Object_Flags flag)
{
	for (size_t i = 0; i < Num_parse_object_flags; ++i) {
		if (Parse_object_flags[i].flag == flag) {
			return Parse_object_flags[i].name;
		}
	}
	return "";
}

// Reads one table, main or modular, as Parsing_modular_table tells. Entries are expected in the
// order asked for here, because the parser moves forward through the text. A parse exception ends
// this table but keeps the teams it had already added.
void parse_iff_table(const char* filename)
{
	try {
		// A modular table is read by the name it was found under; the main table falls back to the
		// built-in text when there is no such file.
		if (Parsing_modular_table || cf_exists_full(filename, CF_TYPE_TABLES)) {
			read_file_text(filename, CF_TYPE_TABLES);
		} else {
			read_file_text_from_default(defaults_get_file("iff_defs.tbl"));
		}
		reset_parse();

		required_string("#IFFs");

		if (optional_string("$Traitor IFF:")) {
			stuff_string(traitor_name, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (optional_string("$Accessibility Supported:")) {
			stuff_boolean(&AccessiblitySupported);
		}

		struct hud_color {
			const char* tag1;
			const char* tag2;
			int* index;
			rgb_triple fallback;
		};
		const hud_color hud_colors[] = {
			{"$Selection Color:", "$Selection Colour:", &IFF_COLOR_SELECTION, {255, 255, 255}},
			{"$Message Color:", "$Message Colour:", &IFF_COLOR_MESSAGE, {127, 127, 127}},
			{"$Tagged Color:", "$Tagged Colour:", &IFF_COLOR_TAGGED, {255, 255, 0}},
		};
		// A main table that omits a colour gets the fallback, while a modular table that omits it
		// keeps the index set before.
		for (const auto& hc : hud_colors) {
			if (optional_string_either(hc.tag1, hc.tag2) >= 0) {
				*hc.index = parse_color_list();
			} else if (!Parsing_modular_table) {
				*hc.index = iff_init_color(hc.fallback.r, hc.fallback.g, hc.fallback.b);
			}
		}

		// Every reading clears the blip overrides, so a later table without blip colours drops
		// those of the tables before it.
		for (auto& kind : radar_iff_color) {
			for (auto& shade : kind) {
				shade[0] = shade[1] = shade[2] = -1;
			}
		}

		// Set afresh for each table, so the last one read decides: if it has no brightness line,
		// the delta is 4 again.
		iff_bright_delta = 4;
		if (optional_string("$Dimmed IFF brightness:")) {
			stuff_int(&iff_bright_delta);
			if (iff_bright_delta < 0 || iff_bright_delta > 15) {
				error_display(0, "$Dimmed IFF brightness: %d is outside 0..15; clamping it.", iff_bright_delta);
				iff_bright_delta = std::clamp(iff_bright_delta, 0, 15);
			}
		}

		bool alternate_blips = false;
		if (optional_string_either("$Use Alternate Blip Coloring:", "$Use Alternate Blip Colouring:") >= 0) {
			stuff_boolean(&alternate_blips);
		}

		const char* blip_tags[RADAR_IFF_COLOR_KINDS][2] = {
			{"$Missile Blip Color:", "$Missile Blip Colour:"},
			{"$Navbuoy Blip Color:", "$Navbuoy Blip Colour:"},
			{"$Warping Blip Color:", "$Warping Blip Colour:"},
			{"$Node Blip Color:", "$Node Blip Colour:"},
			{"$Tagged Blip Color:", "$Tagged Blip Colour:"},
		};
		bool have_blips = false;
		for (int kind = 0; kind < RADAR_IFF_COLOR_KINDS; ++kind) {
			if (optional_string_either(blip_tags[kind][0], blip_tags[kind][1]) >= 0) {
				parse_blip_color(kind, &have_blips);
			}
		}
		if (have_blips) {
			for (auto& kind : radar_iff_color) {
				// Red is still -1 for a kind this table did not mention, and its alpha is left
				// alone.
				if (kind[0][0] < 0) {
					continue;
				}
				// Alternate colouring gives both shades the same red, green and blue and separates
				// them by alpha: with a delta of 4, 240 for bright and (15 - 4) * 16 = 176 for
				// dim. Otherwise both have alpha 255 and the dim shade keeps its halved colour.
				if (alternate_blips) {
					for (int c = 0; c < 3; ++c) {
						kind[0][c] = kind[1][c];
					}
					kind[1][3] = iff_get_alpha_value(true);
					kind[0][3] = iff_get_alpha_value(false);
				} else {
					kind[0][3] = kind[1][3] = 255;
				}
			}
		}

		if (optional_string("$Radar Target ID Flags:")) {
			parse_string_flag_list(radar_target_id_flags, rti_flags, sizeof(rti_flags) / sizeof(rti_flags[0]));
			if (optional_string("+reset")) {
				radar_target_id_flags = 0;
			}
		}

		bool no_create = false;
		// The result is 1 for the second string, so the loop runs while another team entry follows
		// and stops at #End.
		while (required_string_either("#End", "$IFF Name:", false) == 1) {
			required_string("$IFF Name:");
			char name[NAME_LENGTH];
			stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
			mprintf(("IFFs got to name %s\n", name));

			if (optional_string("+nocreate")) {
				if (!Parsing_modular_table) {
					error_display(0, "+nocreate flag used for iff in non-modular table\n");
				}
				no_create = true;
			}

			int idx = iff_lookup(name);
			if (idx < 0) {
				if (Parsing_modular_table && no_create) {
					// The unread rest of the entry has to be passed over, or the loop would meet
					// its fields where it expects a name or #End.
					if (!skip_to_start_of_string_either("$IFF Name:", "#End")) {
						error_display(1, "Missing [#End] or [$IFF Name] after IFF %s", name);
					}
					continue;
				}
				// Team bits are one word wide: a 33rd team would share team 0's bit and fight as it.
				if (Iff_info.size() >= MAX_IFF_TEAMS) {
					error_display(1, "IFF %s would be team %d, but at most %d teams can be told apart.", name,
					              static_cast<int>(Iff_info.size()), static_cast<int>(MAX_IFF_TEAMS));
					if (!skip_to_start_of_string_either("$IFF Name:", "#End")) {
						error_display(1, "Missing [#End] or [$IFF Name] after IFF %s", name);
					}
					continue;
				}
				iff_info fresh;
				strcpy_s(fresh.iff_name, name);
				fresh.color_index = iff_init_color(255, 255, 255);
				// Both vectors must grow together, or idx would pair this team with another team's
				// lists.
				Iff_info.push_back(fresh);
				Iff_read_lists.emplace_back();
				idx = static_cast<int>(Iff_info.size()) - 1;
			} else if (!Parsing_modular_table) {
				error_display(1, "Error:  IFF %s already exists.  All IFF names must be unique.", name);
			}

			// Taken after the push_back above, since growth can move the elements. These pointers
			// are good for this entry alone.
			iff_info* iff = &Iff_info[idx];
			iff_read_lists* lists = &Iff_read_lists[idx];

			if (optional_string_either("$Colour:", "$Color:") >= 0) {
				iff->color_index = parse_color_list();
			}
			if (optional_string_either("$Accessibility Colour:", "$Accessibility Color:") >= 0) {
				iff->accessibility_color_index = parse_color_list();
			}
			if (optional_string("$Attacks:")) {
				// Clearing first means a modular table's list replaces the earlier one instead of
				// adding to it.
				lists->attack_names.clear();
				stuff_string_list(lists->attack_names);
			}
			// These lines are added after those of earlier tables; when two name the same team,
			// the later one wins in iff_resolve.
			parse_observed_lines("+Sees", lists->observed_color_table);
			parse_observed_lines("+Accessibility Sees", lists->accessibility_observed_color_table);

			// Set back for each entry, so a modular table that reopens a team must repeat its
			// hotkey team to keep it. The flags further down restart from 0 in the same way.
			iff->hotkey_team = IFF_hotkey_team::Default;
			if (optional_string("+Hotkey Team:")) {
				char team[NAME_LENGTH];
				stuff_string(team, STRING_TYPE_NAME, NAME_LENGTH);
				if (!stricmp(team, "Friendly")) {
					iff->hotkey_team = IFF_hotkey_team::Friendly;
				} else if (!stricmp(team, "Hostile") || !stricmp(team, "Enemy")) {
					iff->hotkey_team = IFF_hotkey_team::Hostile;
				} else if (!stricmp(team, "None")) {
					iff->hotkey_team = IFF_hotkey_team::None;
				} else {
					Warning(LOCATION, "Unrecognized +Hotkey Tean: %s\n", team);
				}
			}

			iff->flags = 0;
			if (optional_string("$Flags:")) {
				TQX_vector<TQX_string> names;
				stuff_string_list(names);
				const flag_def_list iff_flag_names[] = {
					{"support allowed", IFFF_SUPPORT_ALLOWED, 0},
					{"exempt from all teams at war", IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR, 0},
					{"orders hidden", IFFF_ORDERS_HIDDEN, 0},
					{"orders shown", IFFF_ORDERS_SHOWN, 0},
					{"wing name hidden", IFFF_WING_NAME_HIDDEN, 0},
				};
				for (const auto& flag : names) {
					const auto it = std::find_if(std::begin(iff_flag_names), std::end(iff_flag_names),
					                             [&](const flag_def_list& d) { return !stricmp(d.name, flag.c_str()); });
					if (it == std::end(iff_flag_names)) {
						Warning(LOCATION, "Bogus string in iff flags: %s\n", flag.c_str());
					} else {
						iff->flags |= it->def;
					}
				}
			}

			// Unlike the team flags above, these add to what an earlier table gave the team.
			parse_default_ship_flags("$Default Ship Flags:", iff);
			parse_default_ship_flags("$Default Ship Flags2:", iff);

			const Mission::Parse_Object_Flags forbidden[] = {
				Mission::Parse_Object_Flags::OF_Player_start, Mission::Parse_Object_Flags::AIF_No_dynamic,
				Mission::Parse_Object_Flags::SF_Red_alert_store_status,
				Mission::Parse_Object_Flags::Orvath_warp_in};
			// Runs after both lists, so a forbidden flag is caught whichever one it came from. It
			// is removed with a message and the other defaults stand.
			for (const auto flag : forbidden) {
				if (iff->default_parse_flags[flag]) {
					iff->default_parse_flags.remove(flag);
					error_display(0, "The \"%s\" flag cannot be a default ship flag; ignoring it for IFF %s\n",
					              parse_flag_name(flag), iff->iff_name);
				}
			}

			iff->ai_good_rearm_timestamp = TIMESTAMP::invalid();
			iff->ai_bad_rearm_timestamp = TIMESTAMP::invalid();
		}

		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", "iff_defs.tbl", e.what()));
	}
}

// Turns what the tables gave as names into indexes, masks and maps. It needs the complete team
// list, and at least one team, since an unknown traitor name falls back to index 0.
void iff_resolve()
{
	Iff_traitor = iff_lookup(traitor_name);
	if (Iff_traitor < 0) {
		Iff_traitor = 0;
		Warning(LOCATION, "Traitor IFF %s not found in iff_defs.tbl!  Defaulting to %s.\n", traitor_name,
		        Iff_info.empty() ? "" : Iff_info[0].iff_name);
	}

	// Done here because no more teams are added from now on, so the stored name pointers stay
	// good.
	Iff_info_names.clear();
	for (const auto& iff : Iff_info) {
		Iff_info_names.push_back(iff.iff_name);
	}

	const int num_teams = static_cast<int>(Iff_info.size());
	for (int i = 0; i < num_teams; ++i) {
		iff_info& iff = Iff_info[i];
		const iff_read_lists& lists = Iff_read_lists[i];

		iff.attackee_bitmask = 0;
		iff.attackee_bitmask_all_teams_at_war = 0;
		iff.observed_color_map.clear();

		// A name that matches no team gets a warning and adds no bit. Attacking teams 1 and 3
		// gives 2 | 8 = 10.
		for (const auto& name : lists.attack_names) {
			const int target = iff_lookup(name.c_str());
			if (target < 0) {
				Warning(LOCATION, "Attack target IFF %s not found for IFF %s in iff_defs.tbl!\n", name.c_str(),
				        iff.iff_name);
			} else {
				iff.attackee_bitmask |= iff_get_mask(target);
			}
		}

		// Assigning by key lets a later line replace an earlier one about the same team, which is
		// how a modular table changes an observed colour.
		const auto fill_map = [&](const TQX_vector<observed_color_t>& lines, TQX_map<int, int>& out) {
			for (const auto& seen : lines) {
				const int target = iff_lookup(seen.iff_name);
				if (target < 0) {
					Warning(LOCATION, "Observed color IFF %s not found for IFF %s in iff_defs.tbl!\n", seen.iff_name,
					        iff.iff_name);
				} else {
					out[target] = seen.color_index;
				}
			}
		};
		fill_map(lists.observed_color_table, iff.observed_color_map);
		fill_map(lists.accessibility_observed_color_table, iff.accessibility_observed_color_map);

		// A team without an accessibility colour takes over its normal colour and normal view of
		// others. emplace does not replace an existing key, so accessibility lines that were given
		// still win. A team with its own accessibility colour gets no such copies.
		if (iff.accessibility_color_index < 0) {
			iff.accessibility_color_index = iff.color_index;
			for (const auto& entry : iff.observed_color_map) {
				iff.accessibility_observed_color_map.emplace(entry.first, entry.second);
			}
		}
	}

	// Builds the masks used while all teams are at war. With three teams, none exempt, and team 0
	// attacking just team 1, its mask grows from 2 to 2 | 4 = 6. An exempt team keeps its normal
	// mask, and its bit is left out of the wartime masks of the teams that are not exempt.
	for (int i = 0; i < num_teams; ++i) {
		iff_info& iff = Iff_info[i];
		if (iff.flags & IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR) {
			iff.attackee_bitmask_all_teams_at_war = iff.attackee_bitmask;
			continue;
		}
		for (int j = 0; j < num_teams; ++j) {
			if (Iff_info[j].flags & IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR) {
				continue;
			}
			// A team fights its own members in an all-out war if its normal mask already includes
			// itself, and not otherwise.
			if (j == i && !(iff.attackee_bitmask & iff_get_mask(i))) {
				continue;
			}
			iff.attackee_bitmask_all_teams_at_war |= iff_get_mask(j);
		}
	}
}

} // namespace

// The main table goes first so that modular tables can edit its teams, and names are resolved
// after both steps.
void iff_init()
{
	parse_iff_table("iff_defs.tbl");
	parse_modular_table("*-iff.tbm", parse_iff_table, CF_TYPE_TABLES, CF_SORT_REVERSE);

	// Checked after the modular tables, as one of them may switch support on. The flag is cleared
	// too, because the option's initial value may already have set it.
	if (!AccessiblitySupported) {
		options::OptionsManager::instance()->removeOption(Accessibility_option);
		AccessibilityEnabled = false;
	}

	// Without a team, index 0 would not exist, although the traitor falls back to it.
	if (Iff_info.empty()) {
		Error(LOCATION, "No IFFs could be read from iff_defs.tbl; at least one team is needed.");
		return;
	}
	iff_resolve();
}

// Clears teams and colours together, because teams store indexes into Iff_colors, and temp_colors
// has to match that vector. Team indexes, colour indexes and colour pointers obtained earlier must
// not be used afterwards.
void iff_close()
{
	Iff_info.clear();
	Iff_read_lists.clear();
	Iff_info_names.clear();
	Iff_colors.clear();
	temp_colors.clear();
	strcpy_s(traitor_name, "Traitor");
	Iff_traitor = 0;
	AccessiblitySupported = false;
	iff_bright_delta = 0;
	radar_target_id_flags = 0;
}

// Returns the index of the first team whose name matches without regard to case, or -1 for an
// unknown or null name.
int iff_lookup(const char* name)
{
	Assertion(name != nullptr, "iff_lookup() called with a null name");
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Iff_info.size(); ++i) {
		if (!stricmp(Iff_info[i].iff_name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Team 0 gives 1 and team 3 gives 8. The index must not be negative, since the remainder would
// then be a negative shift count; the remainder also makes 32 wrap to bit 0, which the team limit
// keeps from mattering.
int iff_get_mask(int team)
{
	return 1 << (team % 32);
}

bool iff_matches_mask(int team, int mask)
{
	return (iff_get_mask(team) & mask) != 0;
}

// Chooses the normal or the wartime mask at the moment of the call, so a stored result goes stale
// when Mission_all_attack changes. An invalid team gets 0 and so attacks nobody.
int iff_get_attackee_mask(int attacker_team)
{
	const bool valid = attacker_team >= 0 && attacker_team < static_cast<int>(Iff_info.size());
	Assertion(valid, "Attempted to get the attackee mask of an attacker team that is out of bounds");
	if (!valid) {
		return 0;
	}
	return Mission_all_attack ? Iff_info[attacker_team].attackee_bitmask_all_teams_at_war
	                          : Iff_info[attacker_team].attackee_bitmask;
}

// The relation has a direction: x may attack y while y does not attack x.
bool iff_x_attacks_y(int team_x, int team_y)
{
	return iff_matches_mask(team_y, iff_get_attackee_mask(team_x));
}

// Finds the reverse relation by asking about each team in turn, which makes it follow
// Mission_all_attack as well. If teams 0 and 2 attack team 1, the result for team 1 is 1 | 4 = 5.
int iff_get_attacker_mask(int attackee_team)
{
	const bool valid = attackee_team >= 0 && attackee_team < static_cast<int>(Iff_info.size());
	Assertion(valid, "Attempted to get the attacker mask of a team that is out of bounds");
	if (!valid) {
		return 0;
	}
	int mask = 0;
	for (int i = 0; i < static_cast<int>(Iff_info.size()); ++i) {
		if (iff_x_attacks_y(i, attackee_team)) {
			mask |= iff_get_mask(i);
		}
	}
	return mask;
}

// Dim alpha falls by 16 for each step of the delta: 0 gives 240, the same as bright, 4 gives 176
// and 15 gives 0. The delta must stay within 0..15 for this to be a valid alpha.
int iff_get_alpha_value(bool is_bright)
{
	return is_bright ? 0xF0 : (15 - iff_bright_delta) * 16;
}

// Returns the index of a colour, making its dim and bright versions if the triple is new. A
// repeated triple returns the old index and keeps the alpha it was made with, even if
// iff_bright_delta has changed since.
int iff_init_color(int r, int g, int b)
{
	const bool in_range = r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255;
	Assertion(in_range, "IFF colour (%d, %d, %d) has a channel outside 0..255", r, g, b);
	r = std::clamp(r, 0, 255);
	g = std::clamp(g, 0, 255);
	b = std::clamp(b, 0, 255);

	const rgb_triple triple{r, g, b};
	const auto it = std::find(temp_colors.begin(), temp_colors.end(), triple);
	if (it != temp_colors.end()) {
		return static_cast<int>(it - temp_colors.begin());
	}

	std::pair<color, color> made;
	gr_init_alphacolor(&made.first, r, g, b, iff_get_alpha_value(false), AC_TYPE_HUD);
	gr_init_alphacolor(&made.second, r, g, b, iff_get_alpha_value(true), AC_TYPE_HUD);
	// Both vectors get their entry here, so a position found in temp_colors is also the right one
	// in Iff_colors.
	temp_colors.push_back(triple);
	Iff_colors.push_back(made);
	return static_cast<int>(Iff_colors.size()) - 1;
}

// The pointer leads into Iff_colors, so a new colour from iff_init_color can invalidate it. Keep
// the index instead and ask again. The caller must pass a valid index, as nothing but the
// assertion checks it.
const color* iff_get_color(int color_index, int is_bright)
{
	Assertion(color_index >= 0 && color_index < static_cast<int>(Iff_colors.size()), "Invalid IFF colour index %d",
	          color_index);
	const auto& pair = Iff_colors[static_cast<size_t>(color_index)];
	return is_bright ? &pair.second : &pair.first;
}

namespace {
// Starts from the team's own colour and replaces it if the viewing team has an entry for it. The
// accessibility setting picks both the colour and the map, so the two sets do not mix here.
int team_color_index(int team, int seen_from_team)
{
	const iff_info& iff = Iff_info[static_cast<size_t>(team)];
	int index = AccessibilityEnabled ? iff.accessibility_color_index : iff.color_index;
	// A viewer outside the team list, such as -1, means no particular viewer and leaves the team's
	// own colour.
	if (seen_from_team >= 0 && seen_from_team < static_cast<int>(Iff_info.size())) {
		const iff_info& viewer = Iff_info[static_cast<size_t>(seen_from_team)];
		const auto& map = AccessibilityEnabled ? viewer.accessibility_observed_color_map : viewer.observed_color_map;
		const auto it = map.find(team);
		if (it != map.end()) {
			index = it->second;
		}
	}
	return index;
}
} // namespace

const color* iff_get_color_by_team(int team, int seen_from_team, int is_bright)
{
	Assertion(team >= 0 && team < static_cast<int>(Iff_info.size()), "Invalid team %d", team);
	return iff_get_color(team_color_index(team, seen_from_team), is_bright);
}

// Works like iff_get_color_by_team, but a ship may carry its own colour for a pair of viewer and
// team, and that one outranks both the team's colour and the viewer's map.
const color* iff_get_color_by_team_and_object(int team, int seen_from_team, int is_bright, const object* objp)
{
	Assertion(team >= 0 && team < static_cast<int>(Iff_info.size()), "Invalid team %d", team);
	int index = team_color_index(team, seen_from_team);
	// Without a viewer, or for an object that is not a ship with a valid instance, there is no key
	// or no ship to look up, and the team result stands.
	if (seen_from_team >= 0 && objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0) {
		const ship& shipp = Ships[objp->instance];
		const auto it = shipp.ship_iff_color.find({seen_from_team, team});
		if (it != shipp.ship_iff_color.end()) {
			index = it->second;
		}
	}
	return iff_get_color(index, is_bright);
}
