/*
 * Reads the message tables, holds the messages that tables and the mission define, and chooses
 * which one to queue when the game wants somebody to speak. Message types, personas, moods and
 * media names are kept in global vectors, and the rest refers to them by index, with -1 for none.
 * Types must be read before the messages that name them, so each table file is parsed twice. Table
 * messages come first in Messages and mission messages after them, and starting a level cuts the
 * list back to the table part. A built-in request goes through a chance test, persona lookup,
 * scoring and a fallback walk before it is queued; a message sent by name skips all of that.
 */
#include "mission/missionmessage.h"

#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "utils/Random.h"

#include <algorithm>
#include <cstring>

// Indexed by message type: the fixed rows come first, in enumerator order, and custom types are
// appended. Reordering or removing an entry would make the MESSAGE_ constants point at the wrong
// type.
TQX_vector<builtin_message> Builtin_messages;
TQX_vector<Persona> Personas;
int Default_command_persona = -1;
int Default_support_persona = -1;
// The position of a name is its bit in Persona::flags, so the order here must agree with the
// PERSONA_FLAG_ constants tested elsewhere.
const char* Persona_type_names[4] = {"wingman", "support", "large", "command"};
// Entry 0 is "Default", which is why a mission mood of 0 always has an entry once the tables are
// read.
TQX_vector<TQX_string> Builtin_moods;
int Current_mission_mood = 0;

// Entries below Num_builtin_messages come from the tables and survive from level to level; those
// from there on belong to the current mission.
TQX_vector<MissionMessage> Messages;
// Kept equal to Messages.size() by hand: code that adds or drops a message must change both.
int Num_messages = 0;
int Num_builtin_messages = 0;
// Media names are shared: several messages can hold the same index. The table part comes first
// here too, and is what remains after a level reset.
TQX_vector<message_extra> Message_avis;
TQX_vector<message_extra> Message_waves;
int Num_builtin_avis = 0;
int Num_builtin_waves = 0;
TQX_vector<TQX_string> Generic_message_filenames;

bool Always_loop_head_anis = false;
bool Use_newer_head_ani_suffix = false;
bool Allow_generic_backup_messages = false;
// A fraction from 0 to 1, although the table gives it as a percentage.
float Command_announces_enemy_arrival_chance = 0.25f;
int Message_debug_index = -1;

namespace {

// A table-friendly form of builtin_message. The fallback is the type to try when no message fits:
// Attack Subsystem leads to MESSAGE_ATTACK_TARGET, whose own row leads to MESSAGE_YESSIR.
struct builtin_row {
	const char* name;
	int chance, max_count, min_delay, priority, timing, fallback;
};

// The fixed built-in types, in enumerator order.
const builtin_row Builtin_rows[Num_Message_Types] = {
	{"Attack Target", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Disable Target", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Disarm Target", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Attack Subsystem", 100, -1, 0, 2, 3, MESSAGE_ATTACK_TARGET},
	{"Protect Target", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Form On My Wing", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Cover Me", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Ignore Target", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Engage", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Depart", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Docking Start", 100, -1, 0, 2, 3, MESSAGE_YESSIR},
	{"Yes", 100, -1, 0, 2, 3, MESSAGE_NONE},
	{"No", 100, -1, 0, 2, 3, MESSAGE_NONE},
	{"No Target", 100, -1, 0, 2, 3, MESSAGE_NOSIR},
	{"Check 6", 100, 2, 6000, 3, 1, MESSAGE_NONE},
	{"Player Dead", 25, -1, 0, 3, 1, MESSAGE_NONE},
	{"Praise", 50, 10, 60000, 3, 2, MESSAGE_NONE},
	{"High Praise", 50, -1, 0, 3, 2, MESSAGE_PRAISE},
	{"Backup", 100, -1, 5000, 1, 2, MESSAGE_NONE},
	{"Help", 100, 10, 60000, 3, 1, MESSAGE_NONE},
	{"Death", 50, 10, 60000, 3, 1, MESSAGE_NONE},
	{"Praise Self", 10, 4, 60000, 3, 2, MESSAGE_NONE},
	{"Rearm", 50, -1, 0, 2, 2, MESSAGE_NONE},
	{"Repair", 50, -1, 0, 2, 2, MESSAGE_NONE},
	{"Primaries Low", 100, -1, 0, 2, 2, MESSAGE_NONE},
	{"Rearm Primaries", 50, -1, 0, 2, 2, MESSAGE_REARM_REQUEST},
	{"Rearm Warping In", 100, -1, 0, 2, 2, MESSAGE_NONE},
	{"On Way", 100, -1, 0, 2, 2, MESSAGE_NONE},
	{"Rearm On Way", 100, -1, 0, 2, 2, MESSAGE_ON_WAY},
	{"Repair Done", 100, -1, 0, 1, 2, MESSAGE_NONE},
	{"Repair Aborted", 100, -1, 0, 2, 2, MESSAGE_NONE},
	{"Support Killed", 100, -1, 0, 3, 2, MESSAGE_NONE},
	{"All Alone", 50, -1, 0, 3, 3, MESSAGE_NONE},
	{"Arrive Enemy", 100, -1, 30000, 1, 2, MESSAGE_NONE},
	{"Oops 1", 100, -1, 0, 3, 3, MESSAGE_NONE},
	{"Traitor", 100, -1, 0, 3, 3, MESSAGE_NONE},
	{"AWACS at 75", 100, -1, 0, 3, 1, MESSAGE_NONE},
	{"AWACS at 25", 100, -1, 0, 3, 1, MESSAGE_NONE},
	{"Stray Warning", 100, -1, 0, 3, 2, MESSAGE_NONE},
	{"Stray Warning Final", 100, -1, 0, 3, 1, MESSAGE_NONE},
	{"Instructor Hit", 100, -1, 0, 3, 1, MESSAGE_NONE},
	{"Instructor Attack", 100, -1, 0, 3, 1, MESSAGE_NONE},
	{"All Clear", 100, -1, 0, 1, 2, MESSAGE_NONE},
	{"Permission", 100, -1, 0, 1, 2, MESSAGE_NONE},
	{"Stray", 100, -1, 0, 1, 2, MESSAGE_NONE},
};

// Base names without extension, the same form in which the speech override section adds its own.
const char* const Builtin_generic_names[] = {"none", "cuevoice", "cue_voice", "emptymsg", "generic", "msgstart"};

// These two make the table reads happen once; message_tables_close clears them so that the next
// init reads again.
bool Tables_read = false;
bool Types_read = false;
bool Legacy_conversion_warned = false;

// Starts from an empty list, so custom types from an earlier read vanish and the fixed rows regain
// their original indexes and values.
void reset_builtin_types()
{
	Builtin_messages.clear();
	for (const auto& row : Builtin_rows) {
		builtin_message m;
		m.name = row.name;
		m.occurrence_chance = row.chance;
		m.max_count = row.max_count;
		m.min_delay = row.min_delay;
		m.priority = row.priority;
		m.timing = row.timing;
		m.fallback = row.fallback;
		Builtin_messages.push_back(std::move(m));
	}
}

// File names from tables and missions reach the file layer: only plain base names pass.
bool plain_file_name(const char* name)
{
	// The length must stay below NAME_LENGTH because add_media copies the name into a fixed array
	// along with its terminator.
	if (name == nullptr || *name == '\0' || strlen(name) >= NAME_LENGTH) {
		return false;
	}
	// Separators, drive colons and ".." are refused anywhere in the name, so "a..b" fails as well
	// as "../b".
	return strpbrk(name, "/\\:") == nullptr && strstr(name, "..") == nullptr;
}

// Returns the index of the name in the list, adding it when new. Names differing only in case
// share one entry, and a refused name gives -1, which callers store as "no media".
int add_media(TQX_vector<message_extra>& list, const char* name)
{
	if (!plain_file_name(name)) {
		Warning(LOCATION, "Message media file name '%s' is not a plain file name; it is ignored", name != nullptr ? name : "");
		return -1;
	}
	for (size_t i = 0; i < list.size(); ++i) {
		if (!stricmp(list[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	message_extra extra;
	strcpy_s(extra.name, name);
	list.push_back(extra);
	return static_cast<int>(list.size()) - 1;
}

// ---- Table reading ------------------------------------------------------------------------------

void parse_custom_types_section(bool apply)
{
	if (!optional_string("#Custom Message Types")) {
		return;
	}
	while (optional_string("$Custom Message Type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		int fallback = MESSAGE_NONE;
		if (optional_string("+Fallback:")) {
			char fb[NAME_LENGTH];
			stuff_string(fb, STRING_TYPE_NAME, NAME_LENGTH);
			if (stricmp(fb, "None") != 0) {
				// Only types already in the list are found, that is fixed ones and custom ones
				// defined earlier. A type that names itself or a later one gets -1, and so has no
				// fallback.
				fallback = get_builtin_message_type(fb);
				if (fallback < 0 && apply) {
					Warning(LOCATION, "Unknown message type %s", fb);
				}
			}
		}
		int priority = MESSAGE_PRIORITY_NORMAL;
		if (optional_string("+Priority:")) {
			// The first call only tells which word comes next; the second one consumes it.
			const int which = required_string_one_of(3, "High", "Low", "Normal");
			required_string(which == 0 ? "High" : which == 1 ? "Low" : "Normal");
			priority = which == 0 ? MESSAGE_PRIORITY_HIGH : which == 1 ? MESSAGE_PRIORITY_LOW : MESSAGE_PRIORITY_NORMAL;
		}
		if (!apply) {
			continue;
		}
		// The first definition wins. This also keeps a custom type from replacing a fixed one,
		// whose index the code relies on.
		if (get_builtin_message_type(name) >= 0) {
			Warning(LOCATION, "Custom message type %s is already defined", name);
			continue;
		}
		builtin_message m;
		m.name = name;
		m.priority = priority;
		m.timing = MESSAGE_TIME_SOON;
		m.fallback = fallback;
		m.used_strdup = true;
		Builtin_messages.push_back(std::move(m));
	}
	required_string("#End");
}

// Each key is optional, and one that is absent leaves the value from an earlier table file in
// force.
void parse_settings_section()
{
	if (!optional_string("#Message Settings")) {
		return;
	}
	if (optional_string("$Always loop head anis:")) {
		stuff_boolean(&Always_loop_head_anis);
	}
	if (optional_string("$Use newer head ani suffix features:")) {
		stuff_boolean(&Use_newer_head_ani_suffix);
	}
	if (optional_string("$Allow Any Ship To Send Backup Messages:")) {
		stuff_boolean(&Allow_generic_backup_messages);
	}
	if (optional_string("$Chance for Command to announce enemy arrival:")) {
		// The table holds a whole percentage, clamped to 0 to 100 before the division: 25 becomes
		// 0.25 and 140 becomes 1.0.
		int chance = 0;
		stuff_int(&chance);
		if (chance < 0) {
			Warning(LOCATION, "$Chance for Command to announce enemy arrival: is negative; assuming 0");
			Command_announces_enemy_arrival_chance = 0.0f;
		} else if (chance > 100) {
			Warning(LOCATION, "$Chance for Command to announce enemy arrival: is over 100; assuming 100");
			Command_announces_enemy_arrival_chance = 1.0f;
		} else {
			Command_announces_enemy_arrival_chance = static_cast<float>(chance) / 100.0f;
		}
	}
}

// Overrides the figures of types that already exist, custom ones included. A number outside its
// range is read but ignored, so the previous setting stays.
void parse_frequencies_section()
{
	if (!optional_string("#Message Frequencies")) {
		return;
	}
	while (check_for_string("$Name:")) {
		required_string("$Name:");
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int type = get_builtin_message_type(name);
		if (type < 0) {
			Warning(LOCATION, "Unknown Builtin Message Type Detected. Type : %s not supported", name);
			// Its sub-keys stay unread; move on to the next entry or section.
			skip_to_start_of_string_one_of({"$Name:", "#Personas", "#Moods"});
			continue;
		}
		builtin_message& m = Builtin_messages[type];
		int value = 0;
		if (optional_string("+Occurrence Chance:")) {
			stuff_int(&value);
			if (value >= 0 && value <= 100) {
				m.occurrence_chance = value;
			}
		}
		if (optional_string("+Maximum Count:")) {
			stuff_int(&value);
			// -1 is let through because it is what the fixed rows without a count carry.
			if (value >= -1) {
				m.max_count = value;
			}
		}
		if (optional_string("+Minimum Delay:")) {
			stuff_int(&value);
			if (value >= 0) {
				m.min_delay = value;
			}
		}
	}
}

void parse_moods_section()
{
	// Done before the section is looked for, so "Default" takes index 0 even when a table has no
	// moods of its own.
	if (std::find(Builtin_moods.begin(), Builtin_moods.end(), TQX_string("Default")) == Builtin_moods.end()) {
		Builtin_moods.emplace_back("Default");
	}
	if (!optional_string("#Moods")) {
		return;
	}
	while (optional_string("$Mood:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		if (std::find(Builtin_moods.begin(), Builtin_moods.end(), TQX_string(name)) != Builtin_moods.end()) {
			mprintf(("Message mood %s already exists. Skipping!\n", name));
			continue;
		}
		Builtin_moods.emplace_back(name);
	}
	required_string("#End");
}

// Reads one persona, the caller having consumed "$Persona:". A duplicate is parsed to its end like
// any other, since stopping early would leave its keys in front of the parser, and is dropped only
// then.
void parse_persona()
{
	Persona p;
	stuff_string(p.name, STRING_TYPE_NAME, NAME_LENGTH);
	const bool duplicate = message_persona_name_lookup(p.name) >= 0;
	if (duplicate) {
		Warning(LOCATION, "Duplicate Persona %s found, ignoring!", p.name);
	}

	required_string("$Type:");
	char type[NAME_LENGTH];
	stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
	bool known = false;
	for (int i = 0; i < 4; ++i) {
		if (!stricmp(type, Persona_type_names[i])) {
			// Gives wingman bit 0, support bit 1, large bit 2 and command bit 3. An unknown type
			// sets none of them, but the persona is still added and can be referred to by name.
			p.flags |= 1 << i;
			known = true;
		}
	}
	if (!known) {
		WarningEx(LOCATION, "Unknown persona type in messages.tbl -- %s\n", type);
	}

	while (check_for_string("+")) {
		// Species lines: "+" directly followed by the species name.
		if (check_for_string("+Val:")) {
			// "+Val:" is a custom data key and must not be taken for a species called "Val:".
			break;
		}
		char name[NAME_LENGTH];
		// Steps over the plus sign so that the rest of the line is the bare species name.
		Mp++;
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int species = species_info_lookup(name);
		if (species < 0) {
			WarningEx(LOCATION, "Unknown species in messages.tbl -- %s\n", name);
		} else if (species >= 32) {
			Warning(LOCATION,
			        "Species %s is index 32 or higher and therefore cannot be assigned to the persona species "
			        "bitfield of %s",
			        name, p.name);
		} else {
			p.species_bitfield |= 1 << species;
		}
	}
	// With no usable species line the persona belongs to the species at index 0. A bitfield of 0
	// would match no ship in pick_persona.
	if (p.species_bitfield == 0) {
		p.species_bitfield = 1;
	}

	// Substitution is on unless the table turns it off, so an entry without the line gets the
	// flag.
	bool substitute = true;
	if (optional_string("$Allow substitution of missing messages:")) {
		stuff_boolean(&substitute);
	}
	if (substitute) {
		p.flags |= PERSONA_FLAG_SUBSTITUTE_MISSING_MESSAGES;
	}
	bool no_auto = false;
	if (optional_string("$No automatic assignment:")) {
		stuff_boolean(&no_auto);
	}
	if (no_auto) {
		p.flags |= PERSONA_FLAG_NO_AUTOMATIC_ASSIGNMENT;
	}
	if (optional_string("$Custom data:")) {
		parse_string_map(p.custom_data, "$end_custom_data", "+Val:");
	}

	if (duplicate) {
		return;
	}
	// The index the persona will have after the push_back below. The last command persona read
	// becomes the default, whereas for support the first one does.
	const int index = static_cast<int>(Personas.size());
	if (p.flags & PERSONA_FLAG_COMMAND) {
		Default_command_persona = index;
	}
	if ((p.flags & PERSONA_FLAG_SUPPORT) && Default_support_persona < 0) {
		Default_support_persona = index;
	}
	Personas.push_back(std::move(p));
}

// Fills one filter from keys that may repeat but must come in this order, as each loop looks for
// its own key only. Unknown names and indexes of 32 or more cause a warning and set no bit.
void parse_filter(MessageFilter& filter)
{
	// Collects every consecutive line with the same key; the entries of one list are alternatives
	// to each other.
	const auto strings = [](const char* key, TQX_vector<TQX_string>& into) {
		while (optional_string(key)) {
			TQX_string s;
			stuff_string(s, STRING_TYPE_NAME);
			into.push_back(std::move(s));
		}
	};
	strings("+Ship name:", filter.ship_name);
	strings("+Callsign:", filter.callsign);
	strings("+Class name:", filter.class_name);
	strings("+Wing name:", filter.wing_name);
	while (optional_string("+Species:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int i = species_info_lookup(name);
		if (i < 0) {
			Warning(LOCATION, "Unknown species %s in messages.tbl", name);
		} else if (i >= 32) {
			Warning(LOCATION, "Species %s is index 32 or higher and therefore cannot be used in a message filter", name);
		} else {
			filter.species_bitfield |= 1 << i;
		}
	}
	while (optional_string("+Type:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int i = ship_type_name_lookup(name);
		if (i < 0) {
			Warning(LOCATION, "Unknown ship type %s in messages.tbl", name);
		} else if (i >= 32) {
			Warning(LOCATION, "Type %s is index 32 or higher and therefore cannot be used in a message filter", name);
		} else {
			filter.type_bitfield |= 1 << i;
		}
	}
	while (optional_string("+Team:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const int i = iff_lookup(name);
		if (i < 0) {
			Warning(LOCATION, "Unknown team %s in messages.tbl", name);
		} else if (i >= 32) {
			Warning(LOCATION, "Team %s is index 32 or higher and therefore cannot be used in a message filter", name);
		} else {
			filter.team_bitfield |= 1 << i;
		}
	}
}

// Old tables named wing arrivals "<wing> Arrived"; they are backup messages filtered to the wing.
bool handle_legacy_backup_message(MissionMessage& msg)
{
	static const char* const wings[] = {"Beta", "Gamma", "Delta", "Epsilon"};
	for (const char* wing : wings) {
		const TQX_string old_name = TQX_string(wing) + " Arrived";
		if (stricmp(msg.name, old_name.c_str()) != 0) {
			continue;
		}
		// The warning appears once until the tables are closed, while the log line below is
		// written for each converted message.
		if (!Legacy_conversion_warned) {
			Legacy_conversion_warned = true;
			WarningEx(LOCATION,
			          "Converting legacy '%s Arrived' message. Consult the documentation on message filters for more "
			          "information. A complete list will be printed to the log.",
			          wing);
		}
		mprintf(("Converting legacy '%s Arrived' message for message %s with persona %s.\n", wing, msg.name,
		         msg.persona_index >= 0 ? Personas[msg.persona_index].name : "<none>"));
		strcpy_s(msg.name, Builtin_messages[MESSAGE_BACKUP].name.c_str());
		msg.sender_filter.wing_name.emplace_back(wing);
		return true;
	}
	return false;
}

// Adds file names to Generic_message_filenames. An entry without an extension, or with one other
// than .ogg or .wav, is skipped and the next one read.
void parse_speech_overrides_section()
{
	if (!optional_string("#Simulated Speech Overrides")) {
		return;
	}
	while (optional_string("$File Name:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		const char* dot = strrchr(name, '.');
		if (dot == nullptr) {
			Warning(LOCATION, "Simulated speech override file '%s' was provided with no extension!", name);
			continue;
		}
		if (stricmp(dot, ".ogg") != 0 && stricmp(dot, ".wav") != 0) {
			Warning(LOCATION, "Simulated speech override file '%s' was provided with an extension other than .wav or .ogg!",
			        name);
			continue;
		}
		// Cuts at the last dot: "hello.wav" is stored as "hello" and "a.b.ogg" as "a.b".
		Generic_message_filenames.emplace_back(name, static_cast<size_t>(dot - name));
	}
	required_string("#End");
}

// Reads one table file in one of two passes. The types pass takes the custom types and stops; the
// full pass steps over them and reads the rest, in the fixed order of sections below.
void read_table_file(const char* filename, bool types_only)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		parse_custom_types_section(types_only);
		if (types_only) {
			return;
		}
		parse_settings_section();
		parse_frequencies_section();
		parse_moods_section();
		if (optional_string("#Personas")) {
			while (check_for_string("$Persona:")) {
				required_string("$Persona:");
				parse_persona();
			}
		}
		if (optional_string("#Messages")) {
			while (check_for_string("$Name:")) {
				message_parse(MessageFormat::TABLED);
			}
		}
		// This one "#End" closes the settings, frequencies, personas and messages together, and is
		// needed even if none of them is present. Custom types, moods and speech overrides each
		// end with their own.
		required_string("#End");
		parse_speech_overrides_section();
	} catch (const parse::ParseException& e) {
		// A parse error gives up the rest of this file only; what was added before it stays, and
		// other table files are still read.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void types_callback(const char* filename)
{
	read_table_file(filename, true);
}
void table_callback(const char* filename)
{
	parse_msgtbl(filename);
}

// ---- Choosing -------------------------------------------------------------------------------------

bool in_list(const TQX_vector<TQX_string>& list, const char* value)
{
	return list.empty() || std::find(list.begin(), list.end(), TQX_string(value)) != list.end();
}

// A bitfield of 0 sets no condition. Once a bit is set, an index below 0 or above 31 fails, which
// also keeps the shift in range.
bool bit_in(int bitfield, int index)
{
	return bitfield == 0 || (index >= 0 && index < 32 && (bitfield & (1 << index)));
}

// Never returns null, so in_list can always build a string from the result.
const char* ship_callsign(const ship* shipp)
{
	if (shipp->callsign_index < 0) {
		return "";
	}
	const char* cs = mission_parse_lookup_callsign_index(shipp->callsign_index);
	return cs != nullptr ? cs : "";
}

const char* wing_name_of(const ship* shipp)
{
	return (shipp->wingnum >= 0 && shipp->wingnum < Num_wings) ? Wings[shipp->wingnum].name : "";
}

bool is_team_game()
{
	return (Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TEAM | NG_TYPE_TVT));
}

// Returns -1 when Net_player is not in the array. That equals no target index, so a message aimed
// at one player is then not heard here.
int local_player_index()
{
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		if (&Net_players[i] == Net_player) {
			return i;
		}
	}
	return -1;
}

// Adding 8 lifts the team numbers above the source values 0, 3 and 6 used for no sender, special
// senders and Command: team 0 gives 8, team 2 gives 10.
void sender_of_ship(const ship* shipp, TQX_string& who, int& source)
{
	who = shipp->ship_name;
	source = shipp->team + 8;
}

} // namespace

// ---- Built-in types, personas and moods -----------------------------------------------------------

int get_builtin_message_type(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Builtin_messages.size(); ++i) {
		if (!stricmp(Builtin_messages[i].name.c_str(), name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int message_persona_name_lookup(const char* name)
{
	for (size_t i = 0; name != nullptr && i < Personas.size(); ++i) {
		if (!stricmp(Personas[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// An index outside the list gives false, so a sender without a persona is held to messages that
// have no persona either.
bool persona_allows_substitution(int persona)
{
	return persona >= 0 && persona < static_cast<int>(Personas.size()) &&
	       (Personas[persona].flags & PERSONA_FLAG_SUBSTITUTE_MISSING_MESSAGES);
}

// Unlike the other lookups this one warns about a miss, as the names it gets are written in
// message entries.
int lookup_mood(const char* name)
{
	for (size_t i = 0; name != nullptr && i < Builtin_moods.size(); ++i) {
		if (!stricmp(Builtin_moods[i].c_str(), name)) {
			return static_cast<int>(i);
		}
	}
	Warning(LOCATION, "Message.tbl has an entry for mood type %s, but this mood is not in the #Moods section of the table.",
	        name != nullptr ? name : "");
	return -1;
}

namespace {

// Takes the first fitting persona not yet handed out, and draws at random once all fitting ones
// are in use. With two fitting personas the first two ships get one each and the third gets
// either. Fit means the ship's species, its role and no ban on automatic assignment.
int pick_persona(ship* shipp)
{
	const ship_info& si = Ship_info[shipp->ship_info_index];
	// Every ship that is neither fighter, bomber nor support counts as large.
	int type = PERSONA_FLAG_LARGE;
	if (si.flags[Ship::Info_Flags::Fighter] || si.flags[Ship::Info_Flags::Bomber]) {
		type = PERSONA_FLAG_WINGMAN;
	} else if (si.flags[Ship::Info_Flags::Support]) {
		type = PERSONA_FLAG_SUPPORT;
	}
	TQX_vector<int> candidates;
	for (size_t i = 0; i < Personas.size(); ++i) {
		Persona& p = Personas[i];
		if (si.species < 0 || si.species >= 32 || !(p.species_bitfield & (1 << si.species)) ||
		    (p.flags & PERSONA_FLAG_NO_AUTOMATIC_ASSIGNMENT) || !(p.flags & type)) {
			continue;
		}
		// An unused persona ends the search at once, even if used ones were collected before it.
		if (!(static_cast<unsigned>(p.flags) & PERSONA_FLAG_USED)) {
			p.flags = static_cast<int>(static_cast<unsigned>(p.flags) | PERSONA_FLAG_USED);
			return static_cast<int>(i);
		}
		candidates.push_back(static_cast<int>(i));
	}
	if (candidates.size() == 1) {
		return candidates[0];
	}
	if (!candidates.empty()) {
		return candidates[static_cast<size_t>(util::Random::next(static_cast<int>(candidates.size())))];
	}
	// Only support ships have a default to fall back on; others stay without a persona.
	return type == PERSONA_FLAG_SUPPORT ? Default_support_persona : -1;
}

} // namespace

// A null ship stands for Command. For a ship the choice is stored in persona_index, so it keeps
// one voice through the mission; a result of -1 is stored too, but makes the next call choose
// again.
int get_persona(ship* shipp)
{
	if (shipp == nullptr) {
		return Default_command_persona;
	}
	if (shipp->persona_index >= 0) {
		return shipp->persona_index;
	}
	// Support ships are given a persona even when Auto_assign_personas is off.
	const bool support = shipp->ship_info_index >= 0 && Ship_info[shipp->ship_info_index].flags[Ship::Info_Flags::Support];
	if (shipp->ship_info_index >= 0 && (Auto_assign_personas || support)) {
		shipp->persona_index = pick_persona(shipp);
		return shipp->persona_index;
	}
	return -1;
}

// ---- Tables and mission messages ------------------------------------------------------------------

void message_types_init()
{
	if (Types_read) {
		return;
	}
	Types_read = true;
	// The fixed rows must be in place first, because custom types are checked against them for
	// duplicates and fallbacks.
	reset_builtin_types();
	if (cf_exists_full("messages.tbl", CF_TYPE_TABLES)) {
		read_table_file("messages.tbl", true);
	}
	parse_modular_table("*-msg.tbm", types_callback, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

void parse_msgtbl(const char* filename)
{
	read_table_file(filename, false);
}

void parse_custom_message_table(const char* filename)
{
	read_table_file(filename, true);
}

// Reads one message from a table or a mission and appends it to Messages. Keys must come in the
// order tested here, and a persona or mood can only be resolved if it was read earlier.
void message_parse(MessageFormat format)
{
	MissionMessage msg;
	required_string("$Name:");
	stuff_string(msg.name, STRING_TYPE_NAME, NAME_LENGTH);

	if (optional_string("$Team:")) {
		int team = -1;
		stuff_int(&team);
		// Only 0 and 1 name a team; other numbers mean no team. Outside team games the key is read
		// but has no effect.
		if (team != 0 && team != 1) {
			team = -1;
		}
		if ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & (NG_TYPE_TEAM | NG_TYPE_TVT))) {
			msg.multi_team = team;
		}
	}

	if (optional_string("$Message:")) {
		stuff_string(msg.message, STRING_TYPE_MESSAGE, sizeof(msg.message));
	} else {
		required_string("$MessageNew:");
		stuff_string(msg.message, STRING_TYPE_MULTI_TEXT, sizeof(msg.message));
	}

	if (optional_string("+Persona:")) {
		char persona[NAME_LENGTH];
		stuff_string(persona, STRING_TYPE_NAME, NAME_LENGTH);
		msg.persona_index = message_persona_name_lookup(persona);
		if (msg.persona_index < 0) {
			WarningEx(LOCATION, "Unknown persona in message %s in messages.tbl -- %s\n", msg.name, persona);
		}
	}

	if (optional_string("+AVI Name:")) {
		char avi[NAME_LENGTH];
		stuff_string(avi, STRING_TYPE_NAME, NAME_LENGTH);
		// The eight matching characters guarantee that avi[7] exists and is the "1", so
		// "Head-TP1a" becomes "Head-TP4a".
		if (format == MessageFormat::VT1_MISSION && !strnicmp(avi, "Head-TP1", 8)) {
			avi[7] = '4';
		}
		msg.avi_index = add_avi(avi);
	}
	if (optional_string("+Wave Name:")) {
		char wave[NAME_LENGTH];
		stuff_string(wave, STRING_TYPE_NAME, NAME_LENGTH);
		msg.wave_index = add_wave(wave);
	}
	if (optional_string("+Note:")) {
		// The note is read only to move the parser past it, and is then thrown away.
		TQX_string note;
		stuff_string(note, STRING_TYPE_MULTI_TEXT);
	}

	bool exact_mood = false;
	if (optional_string("$Mood:")) {
		char mood[NAME_LENGTH];
		stuff_string(mood, STRING_TYPE_NAME, NAME_LENGTH);
		msg.mood = lookup_mood(mood);
		if (optional_string("+Require exact match")) {
			exact_mood = true;
			// An exact match is expressed as excluding every other mood known so far. If the mood
			// itself was unknown, its index is -1 and all of them are excluded.
			for (int i = 0; i < static_cast<int>(Builtin_moods.size()); ++i) {
				if (i != msg.mood) {
					msg.excluded_moods.push_back(i);
				}
			}
		}
	}
	if (!exact_mood && optional_string("$Exclude Mood:")) {
		TQX_vector<TQX_string> moods;
		stuff_string_list(moods);
		for (const auto& m : moods) {
			const int i = lookup_mood(m.c_str());
			if (i >= 0) {
				msg.excluded_moods.push_back(i);
			}
		}
	}

	if (optional_string("$Filter by sender:")) {
		parse_filter(msg.sender_filter);
	}
	if (optional_string("$Filter by subject:")) {
		parse_filter(msg.subject_filter);
	}
	if (optional_string("$Filter by other ship:")) {
		// The radius has to be read before the filter, whose loops would not recognise this key.
		if (optional_string("+Within range of sender:")) {
			stuff_int(&msg.outer_filter_radius);
		}
		parse_filter(msg.outer_filter);
	}

	// The plain "$Prefer this message" is the beginning of the other two keys, so it has to be
	// tested last or it would take their place.
	if (optional_string("$Prefer this message very highly")) {
		msg.boost_level = BUILTIN_BOOST_LEVEL_THREE;
	} else if (optional_string("$Prefer this message highly")) {
		msg.boost_level = BUILTIN_BOOST_LEVEL_TWO;
	} else if (optional_string("$Prefer this message")) {
		msg.boost_level = BUILTIN_BOOST_LEVEL_ONE;
	}

	// The legacy conversion runs first because it renames the message; checked before that, "Beta
	// Arrived" would be reported as unknown. A message of unknown type is still added, after the
	// warning.
	if (format == MessageFormat::TABLED && !handle_legacy_backup_message(msg) &&
	    get_builtin_message_type(msg.name) < 0) {
		Warning(LOCATION, "Unknown builtin message type %s in messages.tbl", msg.name);
	}

	Messages.push_back(std::move(msg));
	++Num_messages;
}

// Appends without looking for an existing message of that name. When two share a name,
// message_send_unique finds the earlier one.
bool add_message(const char* name, const char* message, int persona_index, int multi_team)
{
	MissionMessage msg;
	strncpy(msg.name, name != nullptr ? name : "", NAME_LENGTH - 1);
	strncpy(msg.message, message != nullptr ? message : "", sizeof(msg.message) - 1);
	msg.persona_index = persona_index;
	msg.multi_team = multi_team;
	Messages.push_back(std::move(msg));
	++Num_messages;
	return true;
}

// Replaces a mission message or adds it when there is none with that name. The search starts
// behind the table messages, so those are never altered, and it respects case.
bool change_message(const char* name, const char* message, int persona_index, int multi_team)
{
	for (int i = Num_builtin_messages; name != nullptr && i < Num_messages; ++i) {
		MissionMessage& msg = Messages[i];
		if (strcmp(msg.name, name) != 0) {
			continue;
		}
		strncpy(msg.message, message != nullptr ? message : "", sizeof(msg.message) - 1);
		// strncpy writes no terminator when the text fills the space, so the last byte is set by
		// hand.
		msg.message[sizeof(msg.message) - 1] = '\0';
		msg.persona_index = persona_index;
		msg.multi_team = multi_team;
		// Animation and wave went with the old text, so both are detached.
		msg.avi_index = -1;
		msg.wave_index = -1;
		return true;
	}
	return add_message(name, message, persona_index, multi_team);
}

// Looks for the file on disk only when the name sits at the end of the list, as a newly added one
// does, and is not yet known to exist. A repeated name elsewhere in the list costs no further
// lookup.
int add_avi(const char* avi_name)
{
	const int i = add_media(Message_avis, avi_name);
	if (i >= 0 && i == static_cast<int>(Message_avis.size()) - 1 && !Message_avis[i].exists) {
		Message_avis[i].exists = cf_exists_full(avi_name, CF_TYPE_ANY) != 0;
	}
	return i;
}

int add_wave(const char* wave_name)
{
	return add_media(Message_waves, wave_name);
}

// The first call reads the tables, and every call then resets the state for a new level. Calling
// it drops all mission messages, so it must run before the mission's own are parsed.
void messages_init()
{
	if (!Tables_read) {
		Tables_read = true;
		message_types_init();
		Default_command_persona = -1;
		// Must be -1 before the tables are read, as parse_persona takes a support default only
		// while there is none.
		Default_support_persona = -1;
		Messages.clear();
		Messages.reserve(500);
		Message_waves.reserve(300);
		Message_avis.reserve(30);
		Num_messages = 0;
		// Has to come before the tables, whose speech overrides are appended to this list.
		Generic_message_filenames.assign(std::begin(Builtin_generic_names), std::end(Builtin_generic_names));
		if (cf_exists_full("messages.tbl", CF_TYPE_TABLES)) {
			parse_msgtbl("messages.tbl");
		}
		parse_modular_table("*-msg.tbm", table_callback, CF_TYPE_TABLES, CF_SORT_REVERSE);
		if (Builtin_moods.empty()) {
			Builtin_moods.emplace_back("Default");
		}
		// Marks the border between table and mission entries. It must be taken after the last
		// table file, or the reset below would cut off messages from the tables.
		Num_builtin_messages = Num_messages;
		Num_builtin_avis = static_cast<int>(Message_avis.size());
		Num_builtin_waves = static_cast<int>(Message_waves.size());
	}

	Current_mission_mood = 0;
	message_queue_reset();
	message_distortion_level_init();
	Num_messages = Num_builtin_messages;
	Message_debug_index = Num_builtin_messages - 1;
	for (auto& wave : Message_waves) {
		wave.num = -1;
	}
	// Lets pick_persona hand out every persona afresh in the new level.
	for (auto& p : Personas) {
		p.flags = static_cast<int>(static_cast<unsigned>(p.flags) & ~PERSONA_FLAG_USED);
	}
	// Shrinks the three lists to their table part; indexes held by table messages stay valid
	// because those entries lie in front.
	Messages.resize(static_cast<size_t>(Num_builtin_messages));
	Message_avis.resize(static_cast<size_t>(Num_builtin_avis));
	Message_waves.resize(static_cast<size_t>(Num_builtin_waves));
}

// Makes the next messages_init read everything again. Builtin_messages, the generic file names and
// the default personas are not touched here, since that read sets them anew.
void message_tables_close()
{
	Tables_read = false;
	Types_read = false;
	Legacy_conversion_warned = false;
	Messages.clear();
	Message_avis.clear();
	Message_waves.clear();
	Personas.clear();
	Builtin_moods.clear();
	Num_messages = Num_builtin_messages = Num_builtin_avis = Num_builtin_waves = 0;
	Always_loop_head_anis = Use_newer_head_ani_suffix = Allow_generic_backup_messages = false;
	Command_announces_enemy_arrival_chance = 0.25f;
}

// ---- Filters ----------------------------------------------------------------------------------------

void message_filter_clear(MessageFilter& filter)
{
	filter.species_bitfield = 0;
	filter.type_bitfield = 0;
	filter.team_bitfield = 0;
}

// Tells whether the filter sets any condition at all. The scoring asks this first, as an empty
// filter must neither shut a message out nor earn it points.
bool has_filters(const MessageFilter& filter)
{
	return !filter.ship_name.empty() || !filter.callsign.empty() || !filter.class_name.empty() ||
	       !filter.wing_name.empty() || filter.species_bitfield != 0 || filter.type_bitfield != 0 ||
	       filter.team_bitfield != 0;
}

// Every category that is filled in must fit, while within a category one entry is enough: two wing
// names and one species mean either wing, but that species. A null ship never matches, even with
// an empty filter.
bool filters_match(const MessageFilter& filter, const ship* it)
{
	if (it == nullptr || it->ship_info_index < 0) {
		return false;
	}
	const ship_info& si = Ship_info[it->ship_info_index];
	if (!in_list(filter.ship_name, it->ship_name) || !in_list(filter.callsign, ship_callsign(it)) ||
	    !in_list(filter.class_name, si.get_display_name()) || !in_list(filter.wing_name, wing_name_of(it))) {
		return false;
	}
	if (!bit_in(filter.species_bitfield, si.species)) {
		return false;
	}
	if (si.class_type >= 0 && !bit_in(filter.type_bitfield, si.class_type)) {
		return false;
	}
	return bit_in(filter.team_bitfield, it->team);
}

// True when at least one ship other than the sender fits the filter. A range below 1 means any
// distance, and then the sender may be null.
bool outer_filters_match(const MessageFilter& filter, int range, const ship* sender)
{
	const object* sender_obj = (sender != nullptr && sender->objnum >= 0) ? &Objects[sender->objnum] : nullptr;
	if (range >= 1 && sender_obj == nullptr) {
		// A range needs a sender to measure from.
		return false;
	}
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const ship& s = Ships[objp->instance];
		// The sender cannot serve as its own other ship, and dying ships no longer count.
		if (&s == sender || s.flags[Ship::Ship_Flags::Dying]) {
			continue;
		}
		// A ship at exactly the range is still accepted.
		if (range >= 1 && vm_vec_dist(&objp->pos, &sender_obj->pos) > static_cast<float>(range)) {
			continue;
		}
		if (filters_match(filter, &s)) {
			return true;
		}
	}
	return false;
}

// The index goes straight into Messages, so the caller must pass a valid one.
bool excludes_current_mood(int message)
{
	const auto& ex = Messages[message].excluded_moods;
	return std::find(ex.begin(), ex.end(), Current_mission_mood) != ex.end();
}

// ---- Choosing and sending -----------------------------------------------------------------------------

int get_builtin_message_inner(int type, int persona, ship* sender, ship* subject, bool require_exact_persona_match)
{
	for (int depth = 0; type >= 0 && type < static_cast<int>(Builtin_messages.size()) && depth < 64; ++depth) {
		const char* name = Builtin_messages[type].name.c_str();
		TQX_vector<int> best;
		int best_score = 0;
		// Stops at the table messages: a mission message that happens to bear a type's name is
		// never picked as a built-in one.
		for (int i = 0; i < Num_builtin_messages; ++i) {
			const MissionMessage& m = Messages[i];
			if (stricmp(m.name, name) != 0) {
				continue;
			}
			int score;
			// With persona -1 this matches the messages that have no persona.
			if (m.persona_index == persona) {
				score = BUILTIN_MATCHES_PERSONA;
			} else {
				const bool own_flags = m.persona_index >= 0 && m.persona_index < static_cast<int>(Personas.size());
				// A persona barred from automatic assignment does not lend its lines to others
				// either, even when substitution is allowed.
				if (require_exact_persona_match ||
				    (own_flags && (Personas[m.persona_index].flags & PERSONA_FLAG_NO_AUTOMATIC_ASSIGNMENT))) {
					continue;
				}
				const bool same_species = persona >= 0 && persona < static_cast<int>(Personas.size()) && own_flags &&
				                          (Personas[persona].species_bitfield & Personas[m.persona_index].species_bitfield);
				score = same_species ? BUILTIN_MATCHES_SPECIES : BUILTIN_MATCHES_TYPE;
			}
			score |= m.boost_level;
			// The current mood earns points, an excluded one removes the message, and any other
			// mood leaves it in the running without a bonus.
			if (m.mood == Current_mission_mood) {
				score += BUILTIN_MATCHES_MOOD;
			} else if (excludes_current_mood(i)) {
				continue;
			}
			if (has_filters(m.sender_filter)) {
				if (!filters_match(m.sender_filter, sender)) {
					continue;
				}
				score += BUILTIN_MATCHES_FILTER;
			} else if (type == MESSAGE_BACKUP && !Allow_generic_backup_messages) {
				continue;
			}
			if (has_filters(m.subject_filter)) {
				if (!filters_match(m.subject_filter, subject)) {
					continue;
				}
				score += BUILTIN_MATCHES_FILTER;
			}
			if (has_filters(m.outer_filter)) {
				// Walks the object list, so it comes after the tests that can rule a message out
				// more cheaply.
				if (!outer_filters_match(m.outer_filter, m.outer_filter_radius, sender)) {
					continue;
				}
				score += BUILTIN_MATCHES_FILTER;
			}
			// A higher score empties the list and starts over. Scores of 4, 6 and 6 leave the
			// second and third message, and the draw is between those two.
			if (score > best_score) {
				best.clear();
				best_score = score;
			}
			if (score == best_score) {
				best.push_back(i);
			}
		}
		if (best.size() == 1) {
			return best[0];
		}
		if (!best.empty()) {
			return best[static_cast<size_t>(util::Random::next(static_cast<int>(best.size())))];
		}
		// A table may chain fallbacks in a circle; the depth bound ends the walk.
		type = Builtin_messages[type].fallback;
	}
	return -1;
}

// The first search walks the whole fallback chain with the persona's own messages before others
// are considered. A persona with no line for Attack Target but one for its fallback therefore
// answers in its own voice.
int get_builtin_message(int type, int persona, ship* sender, ship* subject)
{
	const int exact = get_builtin_message_inner(type, persona, sender, subject, true);
	if (exact >= 0 || !persona_allows_substitution(persona)) {
		return exact;
	}
	return get_builtin_message_inner(type, persona, sender, subject, false);
}

// Also serves as the range check on type: message_send_builtin indexes Builtin_messages with it
// only after this has returned false.
bool should_skip_builtin_message(int type, ship* shipp)
{
	if (type < 0 || type >= static_cast<int>(Builtin_messages.size())) {
		return true;
	}
	// A null ship means Command, which a mission can silence separately.
	if (The_mission.flags[Mission::Mission_Flags::No_builtin_msgs] ||
	    (shipp == nullptr && The_mission.flags[Mission::Mission_Flags::No_builtin_command])) {
		return true;
	}
	// A chance of 100 passes without drawing a random number. With 25, a draw of 24 goes through
	// and a draw of 25 is skipped.
	const int chance = Builtin_messages[type].occurrence_chance;
	if (chance >= 100) {
		return false;
	}
	// Chance 0 silences a type for good: the draw must fall below the chance to let it through.
	return static_cast<int>(100.0f * frand()) >= chance;
}

// True means the message must not be shown on this machine. Outside multiplayer nothing is
// filtered, not even a bad index.
bool message_filter_multi(int id)
{
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return false;
	}
	if (id < 0 || id >= Num_messages) {
		nprintf(("messaging", "Filtering bogus mission message!\n"));
		return true;
	}
	const MissionMessage& m = Messages[id];
	// Only a mission message tied to a team, in a team game, can be held back; table messages go
	// to everyone.
	if (id < Num_builtin_messages || m.multi_team < 0 || !is_team_game() || Net_player == nullptr) {
		return false;
	}
	if (m.multi_team == Net_player->p_info.team) {
		return false;
	}
	nprintf(("messaging", "Filtering team-based mission message!\n"));
	return true;
}

// Sends a message by name, with mission messages and table messages alike in reach; the first
// match wins and case is ignored. What data points to depends on m_source: a ship for
// MESSAGE_SOURCE_SHIP, a C string for MESSAGE_SOURCE_SPECIAL. The other sources ignore it.
void message_send_unique(const char* id, const void* data, int m_source, int priority, int group, int delay,
                         int event_num_to_cancel)
{
	int num = -1;
	for (int i = 0; id != nullptr && i < Num_messages; ++i) {
		if (!stricmp(Messages[i].name, id)) {
			num = i;
			break;
		}
	}
	if (num < 0) {
		nprintf(("messaging", "Couldn't find message id %s to send to player!\n", id != nullptr ? id : ""));
		return;
	}
	const MissionMessage& m = Messages[num];

	TQX_string who;
	int source = 0;
	switch (m_source) {
	case MESSAGE_SOURCE_SHIP:
		if (data != nullptr) {
			sender_of_ship(static_cast<const ship*>(data), who, source);
		}
		break;
	case MESSAGE_SOURCE_WINGMAN: {
		if (m.persona_index < 0) {
			nprintf(("messaging", "Warning:  Message %s has no persona assigned.\n", m.name));
		}
		// When no suitable wingman is found Command speaks instead, so the message is not lost.
		const int wingman = ship_get_random_player_wing_ship(0, -1.0f, m.persona_index, 1, m.multi_team);
		if (wingman >= 0) {
			sender_of_ship(&Ships[wingman], who, source);
		} else {
			who = The_mission.command_sender;
			source = 6;
		}
		break;
	}
	case MESSAGE_SOURCE_COMMAND:
		who = The_mission.command_sender;
		source = 6;
		break;
	case MESSAGE_SOURCE_SPECIAL:
		who = data != nullptr ? static_cast<const char*>(data) : "";
		source = 3;
		break;
	case MESSAGE_SOURCE_NONE:
		who = "<none>";
		source = 0;
		break;
	default:
		break;
	}

	if (!message_filter_multi(num)) {
		// The -1 after the delay is where message_send_builtin passes its type; here there is
		// none.
		message_queue_message(num, priority, MESSAGE_TIME_ANYTIME, who.c_str(), source, group, delay, -1,
		                      event_num_to_cancel);
	}
}

// Returns true once a message was chosen, even if the local player is not among those meant to
// hear it. False means it was skipped or nothing fitted.
bool message_send_builtin(int type, ship* sender, ship* subject, int multi_target, int multi_team_filter)
{
	if (should_skip_builtin_message(type, sender)) {
		return false;
	}
	// get_persona may assign the sender a persona here, which then stays with the ship.
	const int num = get_builtin_message(type, get_persona(sender), sender, subject);
	if (num < 0) {
		return false;
	}

	TQX_string who;
	int source = 6;
	if (sender != nullptr) {
		sender_of_ship(sender, who, source);
	} else if (type == MESSAGE_ALREADY_ON_WAY) {
		who = "Support";
	} else {
		who = The_mission.command_sender;
		// If a ship in the mission bears the command sender's name, the message takes that ship's
		// team as its source instead of 6.
		const int cmd = ship_name_lookup(who.c_str());
		if (cmd >= 0) {
			source = Ships[cmd].team + 8;
		}
	}

	// Priority and timing come from the type that was asked for, even when the text was found
	// under one of its fallbacks.
	const builtin_message& b = Builtin_messages[type];
	bool hear = true;
	if (Game_mode & GM_MULTIPLAYER) {
		// A target of -1 addresses everyone; otherwise only the player with that index hears the
		// message. The team filter below is a further condition, and both must be met.
		if (multi_target >= 0 && multi_target != local_player_index()) {
			hear = false;
		}
		if (multi_team_filter >= 0 && is_team_game() &&
		    (Net_player == nullptr || Net_player->p_info.team != multi_team_filter)) {
			hear = false;
		}
	}
	if (hear) {
		message_queue_message(num, b.priority, b.timing, who.c_str(), source, 0, 0, type, -1);
	}
	return true;
}

void message_send_builtin_to_player(const char* builtin_name, const player*)
{
	// Without a sender the message comes from Command. An unknown name gives type -1, which
	// should_skip_builtin_message turns away, so nothing is sent.
	message_send_builtin(get_builtin_message_type(builtin_name), nullptr, nullptr, -1, -1);
}
