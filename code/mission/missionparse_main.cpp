// Reading a whole mission file: the fixed order of its sections, the start and end of a load,
// the reports of a failed or suspicious load, and the cheap readers that look at the header only.

#include <cstdarg>
#include <cstring>

#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/post_processing.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "nebula/neb.h"
#include "asteroid/asteroid.h"
#include "mission/missionparse_sections.h"
#include "missionui/missiondebrief.h"
#include "missionui/redalert.h"
#include "network/multi.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "popup/popup.h"
#include "starfield/starfield.h"
#include "cmdline/cmdline.h"
#include "utils/Random.h"

char Mission_filename[80] = {};
// Length of the file parse_main last tried to load, or -1 when it could not be opened.
int Current_file_length = -1;
// Covers header fields, not the whole file; see mission_checksum_header.
ushort Current_file_checksum = 0;
ushort Last_file_checksum = 0;
bool Parsing_mission = false;
int Num_teams = 1;
int Num_unknown_ship_classes = 0;
int Num_unknown_prop_classes = 0;
int Num_unknown_loadout_classes = 0;
int Player_starts = 0;
char Player_start_shipname[NAME_LENGTH] = {};
int Player_start_shipnum = -1;
p_object* Player_start_pobject = nullptr;
// Entry 0 is "Nothing" once mission_init has run, so index 0 can serve as the fallback.
char Cargo_names[MAX_CARGO][NAME_LENGTH];
int Num_cargo = 0;

// Matches without regard to case and returns the existing index, so a repeated name takes one
// slot. After mission_init the first new name gets 1; -1 means the table is full and the name was
// not stored.
int mission_parse_lookup_or_add_cargo(const char* name)
{
	for (int i = 0; i < Num_cargo; ++i) {
		if (!stricmp(Cargo_names[i], name)) {
			return i;
		}
	}
	if (Num_cargo >= MAX_CARGO) {
		return -1;
	}
	strncpy_s(Cargo_names[Num_cargo], name, NAME_LENGTH - 1);
	return Num_cargo++;
}

void parse_warning_or_record(const char* format, ...)
{
	char text[2048];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	// The text carries names from the file: it is never a format of its own.
	Warning(LOCATION, "%s", text);
}

namespace {

// Missions are outside data: for the length of a read, a parse error is a recoverable report
// and ends the load through its exception instead of ending the game.
class MissionParseErrorsRecoverable {
  public:
	// The destructor puts the old value back on normal returns and on exceptions alike, so nested
	// reads leave the setting as the outermost one found it.
	MissionParseErrorsRecoverable() : saved_(Cmdline_noparseerrors) { Cmdline_noparseerrors = 1; }
	~MissionParseErrorsRecoverable() { Cmdline_noparseerrors = saved_; }
	MissionParseErrorsRecoverable(const MissionParseErrorsRecoverable&) = delete;
	MissionParseErrorsRecoverable& operator=(const MissionParseErrorsRecoverable&) = delete;

  private:
	int saved_;
};

// Joins name, author, version and both dates with newlines and takes the checksum of that, so it
// has to follow parse_mission_info. An edit to the ships or events alone leaves the result
// unchanged.
void mission_checksum_header(const mission* pm)
{
	TQX_string header = pm->name + '\n' + pm->author + '\n' + gameversion::format_version(pm->required_vno_version) +
	                    '\n' + pm->created + '\n' + pm->modified + '\n';
	// At most 64 characters of the notes take part; a change further on does not show.
	header.append(pm->notes, strnlen(pm->notes, 64));
	Current_file_checksum = netmisc_calc_checksum(header.data(), static_cast<int>(header.size()));
}

// The unresolved-class question: "&No" (0) fails the load, "&Yes" (1) goes on.
bool ask_about_unknown_classes()
{
	if (Num_unknown_ship_classes <= 0 && Num_unknown_prop_classes <= 0 && Num_unknown_loadout_classes <= 0) {
		return true;
	}
	// No popup is shown on a standalone server; the load fails at once.
	if (Game_mode & GM_STANDALONE_SERVER) {
		mprintf(("Warning!  Could not load %d ship classes!\n", Num_unknown_ship_classes));
		return false;
	}
	// One kind is reported even if several are missing: ships come first, then props, then
	// weapons.
	int count = Num_unknown_ship_classes;
	const char* what = "ship class";
	if (count <= 0 && Num_unknown_prop_classes > 0) {
		count = Num_unknown_prop_classes;
		what = "prop class";
	} else if (count <= 0) {
		count = Num_unknown_loadout_classes;
		what = "weapon class";
	}
	const bool campaign = (Game_mode & GM_CAMPAIGN_MODE) != 0;
	const char* kind = campaign ? "campaign" : "mission";
	char head[512];
	snprintf(head, sizeof(head),
	         "Warning!\n\nVantor was unable to find %d %s%s while loading this mission.  This can happen if you try to play a %s that is incompatible with the current mod.\n\n",
	         count, what, count > 1 ? "es" : "", kind);
	TQX_string text = head;
	text += campaign ? "(The current campaign is \"" : "(The current mission is \"";
	text += campaign ? Campaign.name : The_mission.name.c_str();
	text += "\", and the current mod is \"";
	TQX_string mods;
	if (Cmdline_mod != nullptr && *Cmdline_mod != '\0') {
		// The mod list is NUL-separated and ends with an empty entry.
		for (const char* m = Cmdline_mod; *m != '\0'; m += strlen(m) + 1) {
			mods += m;
			mods += ' ';
		}
	} else {
		mods = "<retail default> ";
	}
	// Both branches leave a trailing space, so the string is not empty here and one character can
	// go: "core" and "extra" give "core extra".
	mods.pop_back();
	text += mods;
	text += "\".)\n\n  You can continue to load the mission, but it is quite likely that you will encounter a large number of mysterious errors.  It is recommended that you either select a ";
	text += kind;
	text += " that is compatible with your current mod, or else exit Vantor and select a different mod.\n\n";
	text += "Do you want to continue to load the mission?";
	return popup(PF_TITLE_BIG | PF_TITLE_RED, 2, "&No", "&Yes", "%s", text.c_str()) == 1;
}

// Works on the text read_file_text has loaded, from its start. The readers share one parse
// position, so their order here has to match the order of the sections in the file. False means
// the load was refused at the question or by post-processing.
bool parse_mission(mission* pm)
{
	// The global counters are not reset here, so this load's share is the difference from these
	// marks.
	const int warnings_before = Global_warning_count;
	const int errors_before = Error_count;
	Num_unknown_ship_classes = 0;
	Num_unknown_prop_classes = 0;
	Num_unknown_loadout_classes = 0;
	mission_parse_reset_team_warning();
	reset_parse();

	mission_init(pm);

	parse_mission_info(pm, false);
	mission_checksum_header(pm);

	parse_plot_info(pm);
	// Variables have to be known before parse_objects, which resolves alternate ship classes
	// through Sexp_variables.
	parse_variables();
	parse_sexp_containers();
	parse_briefing_info(pm);
	parse_cutscenes(pm);
	parse_fiction(pm);
	parse_cmd_briefs(pm);
	parse_briefing(pm);
	parse_debriefing_new(pm);
	parse_player_info(pm);
	parse_objects(pm);
	parse_wings(pm);
	parse_props(pm);
	parse_events(pm);
	parse_goals(pm);
	parse_waypoints_and_jumpnodes(pm);
	parse_messages(pm);
	parse_reinforcements(pm);
	parse_bitmaps(pm);
	parse_asteroid_fields(pm);
	parse_music(pm);
	parse_custom_data(pm);

	// Asked after the last section, when the counts are complete, and before post_process_mission
	// runs.
	if (!ask_about_unknown_classes()) {
		return false;
	}
	if (!post_process_mission(pm)) {
		return false;
	}

	const int produced = (Global_warning_count - warnings_before) + (Error_count - errors_before);
	// Ten warnings and no error stay quiet; eleven warnings, or a single error, bring up the
	// notice. Three warnings and one error are shown as 4.
	if ((Global_warning_count - warnings_before) > 10 || (Error_count - errors_before) > 0) {
		char text[1024];
		snprintf(text, sizeof(text),
		         "Warning!\n\nThe current mission has generated %d warnings and/or errors during load.  These are usually caused by corrupted ship models or syntax errors in the mission file.  While Vantor Open will attempt to compensate for these issues, it cannot guarantee a trouble-free gameplay experience.  Source Code Project staff cannot provide assistance or support for these problems, as they are caused by the mission's data files, not the source code.",
		         produced);
		popup(PF_TITLE_BIG | PF_TITLE_RED, 1, "&Ok", "%s", text);
	}
	mprintf(("Mission %s loaded.\n", pm->name.c_str()));
	return true;
}

} // namespace

// Empties the state a previous mission left behind, without which its ships, wings and cargo would
// carry over. The Reset comes first, so that values written to pm further down survive it.
void mission_init(mission* pm)
{
	pm->Reset();
	Player_starts = 0;
	Player_start_shipnum = -1;
	Player_start_shipname[0] = '\0';
	Player_start_pobject = nullptr;
	Entry_delay_time = 0;
	Mission_all_attack = 0;
	Num_teams = 1;
	red_alert_invalidate_timestamp();
	if (Game_mode & GM_CAMPAIGN_MODE) {
		pm->debriefing_persona = debrief_find_persona_index();
	}

	init_sexp();
	mission_parse_reset_alt();
	mission_parse_reset_callsign();
	Parse_names.clear();
	Num_path_restrictions = 0;

	std::memset(Cargo_names, 0, sizeof(Cargo_names));
	strcpy_s(Cargo_names[0], "Nothing");
	Num_cargo = 1;

	Total_initially_docked = 0;
	Parse_objects.clear();
	mission_parse_reset_arrival_list();
	Subsys_status.clear();
	Subsys_index = 0;
	Subsys_status_size = 0;
	Num_wings = 0;
	for (auto& w : Wings) {
		w.clear();
	}
	mission_parse_reset_wave_state();
	mission_parse_reset_sections();
	Parse_props.clear();
	Asteroid_field.num_initial_asteroids = 0;
	// What formulas hid in the last mission shows again.
	Motion_debris_override = false;
	Lightshafts_override = false;

	// The old-style nebula starts closed, turned at random, so a mission without one keeps none.
	nebula_close();
	Nebula_index = -1;
	Mission_palette = 1;
	// The low 12 bits give 0 to 4095, scaled to whole degrees from 0 to 359: 1024 becomes 90 and
	// 4095 becomes 359.
	for (int* angle : {&Nebula_pitch, &Nebula_bank, &Nebula_heading}) {
		*angle = (util::Random::next() & 0xfff) * 360 / 4096;
	}
	neb2_pre_level_init();
}

// Parsing_mission is true for the length of the call and is cleared on both ways out. The result
// is false for a missing file, a parse or version exception, or a refusal inside parse_mission.
bool parse_main(const char* mission_name)
{
	Parsing_mission = true;
	bool ok = false;
	CFILE* fp = cfopen(mission_name, "rt", CF_TYPE_MISSIONS);
	if (fp == nullptr) {
		// A missing file is a failed load, not the end of the game: the shell shows the failure
		// and goes back to the menus.
		mprintf(("Couldn't open mission '%s'\n", mission_name));
		Current_file_length = -1;
		Current_file_checksum = 0;
		strcpy_s(Mission_filename, mission_name);
		Parsing_mission = false;
		return false;
	}
	Current_file_length = cfilelength(fp);
	cfclose(fp);

	MissionParseErrorsRecoverable recoverable;
	try {
		read_file_text(mission_name, CF_TYPE_MISSIONS);
		ok = parse_mission(&The_mission);
		// Diagnostics are shown even if parse_mission returned false, but not after an exception.
		display_parse_diagnostics();
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONS: Unable to parse '%s'!  Error message = %s.\n", mission_name, e.what()));
		ok = false;
	} catch (const parse::VersionException& e) {
		mprintf(("MISSIONS: Unable to parse '%s'!  %s", mission_name, e.what()));
		ok = false;
	}
	Parsing_mission = false;
	strcpy_s(Mission_filename, mission_name);
	return ok;
}

// Reads the mission info section and returns 0, or -1 on failure. It skips mission_init and the
// checksum but replaces the shared parse text, so it must not run in the middle of parse_main.
int get_mission_info(const char* filename, mission* mission_p, bool basic, bool full_path)
{
	if (filename == nullptr || *filename == '\0') {
		return -1;
	}
	TQX_string name = filename;
	if (!full_path) {
		const size_t dot = name.find_last_of('.');
		const size_t slash = name.find_last_of("/\\");
		// A dot starts an extension only after the last slash: "alpha.txt" becomes "alpha.vt2",
		// while "v1.0/alpha" becomes "v1.0/alpha.vt2".
		if (dot != TQX_string::npos && (slash == TQX_string::npos || dot > slash)) {
			name.resize(dot);
		}
		name += ".vt2";
	}
	CFILE* fp = cfopen(name.c_str(), "rt", CF_TYPE_ANY);
	if (fp == nullptr) {
		return -1;
	}
	const int length = cfilelength(fp);
	cfclose(fp);
	if (length <= 0) {
		return -1;
	}
	// With a null mission_p, The_mission itself is overwritten.
	mission* pm = mission_p != nullptr ? mission_p : &The_mission;
	MissionParseErrorsRecoverable recoverable;
	try {
		read_file_text(name.c_str(), CF_TYPE_MISSIONS);
		// The target is cleared once the text has been read; a parse error beyond this point
		// leaves it partly filled.
		pm->Reset();
		reset_parse();
		parse_mission_info(pm, basic);
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONS: Unable to parse '%s'!  Error message = %s.\n", name.c_str(), e.what()));
		return -1;
	} catch (const parse::VersionException& e) {
		mprintf(("MISSIONS: Unable to parse '%s'!  %s", name.c_str(), e.what()));
		return -1;
	}
	return 0;
}

// Returns the full game type flags if the multi bit is set and 0 otherwise. mission_name must have
// room for NAME_LENGTH characters and is written once "$Name:" is found, even when the result is
// 0.
int mission_parse_is_multi(const char* filename, char* mission_name)
{
	CFILE* fp = cfopen(filename, "rt", CF_TYPE_ANY);
	if (fp == nullptr) {
		return 0;
	}
	const int length = cfilelength(fp);
	cfclose(fp);
	if (length <= 0) {
		return 0;
	}
	int game_type = 0;
	MissionParseErrorsRecoverable recoverable;
	try {
		read_file_text(filename, CF_TYPE_ANY);
		reset_parse();
		if (skip_to_string("$Name:") != 1) {
			nprintf(("Network", "Unable to process %s because we couldn't find $Name:", filename));
			return 0;
		}
		stuff_string(mission_name, STRING_TYPE_NAME, NAME_LENGTH);
		if (skip_to_string("+Game Type Flags:") != 1) {
			nprintf(("Network", "Unable to process %s because we couldn't find +Game Type Flags:\n", filename));
			return 0;
		}
		stuff_int(&game_type);
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONS: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
		return 0;
	} catch (const parse::VersionException& e) {
		mprintf(("MISSIONS: Unable to parse '%s'!  %s", filename, e.what()));
		return 0;
	}
	return (game_type & MISSION_TYPE_MULTI) ? game_type : 0;
}

// Overwrites The_mission with the header of the named file; -1 means it could not be read.
int mission_parse_get_multi_mission_info(const char* filename)
{
	if (get_mission_info(filename, &The_mission, true) != 0) {
		return -1;
	}
	return The_mission.num_players;
}

// Ships go together with the subsystem records they index, so no p_object is left referring to an
// emptied table.
void mission_parse_close()
{
	Subsys_status.clear();
	Subsys_index = 0;
	Subsys_status_size = 0;
	mission_parse_reset_arrival_list();
	Parse_objects.clear();
}
