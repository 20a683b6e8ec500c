// The campaign file (".vc2") and the progression through it: branch formulas choose the next
// mission; loops, skips and jumps move through the list.

#include "mission/missioncampaign.h"

#include <algorithm>
#include <cstring>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "cutscene/movie.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missiongoals.h"
#include "osapi/dialogs.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "pilotfile/pilotfile.h"
#include "popup/popup.h"
#include "scripting/global_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

// Loads a campaign file into the global Campaign and moves the player through its mission list.
// mission_campaign_load drops the old state, parses the header and the mission blocks, then
// restores the pilot's progress for single player campaigns. When a mission ends,
// mission_campaign_eval_next_mission runs the branch formulas, which leave their choice in
// Campaign.next_mission; mission_campaign_mission_over then records the result, and
// mission_campaign_next_mission makes the choice current. Evaluation therefore has to come before
// a mission is closed. The list and info queries parse campaign files without changing Campaign.
campaign Campaign;
// Holds the code of the last failed load until mission_campaign_load_failure_popup shows it and
// resets it to 0. A later successful load does not clear it.
int Campaign_load_failure = 0;
bool Campaign_file_missing = false;
// Ship indices granted during the running mission. They wait here, apart from
// Campaign.ships_allowed, until mission_campaign_mission_over merges them, so grants from a
// mission that is never closed are dropped when another one starts.
TQX_set<int> Granted_ships;
TQX_set<int> Granted_weapons;

namespace {

// The position in this array is the campaign type number, so the order must agree with the
// CAMPAIGN_TYPE constants. The loops that search it count to 3 and must change with it.
const char* const Campaign_types[] = {"single", "multi coop", "multi teams"};

// A name read from a campaign file or a pilot may only name a file: no folders, no "..", no
// wildcards.
bool is_plain_file_name(const char* name)
{
	if (name == nullptr || name[0] == '\0') {
		return false;
	}
	// Two dots are refused anywhere in the name, so "a..b" fails as well as "../a".
	if (strstr(name, "..") != nullptr) {
		return false;
	}
	return strpbrk(name, "/\\:*?\"<>|") == nullptr;
}

bool campaign_is_ignored(const char* filename)
{
	// Compared without the last extension and without case, so entries in Ignored_campaigns match
	// when they are written as bare names. The argument must not be null.
	TQX_string base = filename;
	const size_t dot = base.rfind('.');
	if (dot != TQX_string::npos) {
		base.resize(dot);
	}
	for (const auto& ignored : Ignored_campaigns) {
		if (!stricmp(ignored.c_str(), base.c_str())) {
			return true;
		}
	}
	return false;
}

void read_custom_data(TQX_map<TQX_string, TQX_string>& out)
{
	while (!optional_string("$end_custom_data_map")) {
		required_string("+Val:");
		TQX_string line;
		stuff_string(line, STRING_TYPE_NAME);
		// The key ends at the first blank: "rank 5 stars" gives key "rank" and value "5 stars". A
		// line with no blank is a key with an empty value.
		const size_t blank = line.find_first_of(" \t");
		const TQX_string key = line.substr(0, blank);
		TQX_string value = blank == TQX_string::npos ? TQX_string() : line.substr(blank);
		drop_white_space(value);
		if (key.empty()) {
			Warning(LOCATION, "Empty entry in string map.");
			continue;
		}
		// emplace leaves an existing entry alone, so the first of several equal keys wins.
		out.emplace(key, value);
	}
}

// Optional text of the loop offer, closed by "$end_multi_text" for the description.
void read_branch_text(const char* loop_key, const char* fork_key, bool multi_text, TQX_string& out)
{
	// Loops and forks share the same fields in cmission, so either keyword fills the same text.
	// Without one, out keeps its value.
	if (optional_string_either(loop_key, fork_key) < 0) {
		return;
	}
	if (multi_text) {
		stuff_string(out, STRING_TYPE_MULTI_TEXT);
		return;
	}
	char name[MAX_FILENAME_LEN];
	stuff_string(name, STRING_TYPE_NAME, MAX_FILENAME_LEN);
	out = name;
	// The end tag is accepted after a file name too, and may be left out.
	optional_string("$end_multi_text");
}

int read_formula()
{
	const int formula = get_sexp_main();
	// A mission formula read on as false keeps the mission playable; a campaign branch taken
	// on a guess would send the player down the wrong path, so the campaign is refused.
	if (sexp_last_formula_unclosed()) {
		error_display(1, "The campaign formula above is missing a closing parenthesis.");
	}
	// The mark keeps the formula's nodes for as long as the campaign needs them, beyond the
	// mission that is being played. mission_campaign_clear takes it off again.
	if (formula >= 0) {
		sexp_mark_persistent(formula);
	}
	return formula;
}

// Fields are tested one after another at the current parse position, so a block must list them in
// the order used here.
void read_mission_block(cmission& cm)
{
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
	cm.name = name;
	// A bad name gets a warning but keeps its entry, so the indices of later missions do not
	// shift.
	if (!is_plain_file_name(name)) {
		Warning(LOCATION, "Campaign mission name '%s' is not a plain file name; it cannot be played.", name);
	}
	if (optional_string("+Briefing Cutscene:")) {
		stuff_string(cm.briefing_cutscene, STRING_TYPE_NAME, NAME_LENGTH);
	}
	if (optional_string("+Flags:")) {
		stuff_int(&cm.flags);
		// Bits outside the mask are dropped from the file's value. The loop and fork bits are set
		// further down from their own keywords.
		cm.flags &= static_cast<int>(CMISSION_FILE_FLAGS_MASK);
	}
	// The flag supplies the default hall, so the flags must be read first; an explicit "+Main
	// Hall:" then replaces it.
	cm.main_hall = (cm.flags & CMISSION_FLAG_BASTION) ? "1" : "0";
	if (optional_string("+Main Hall:")) {
		char hall[NAME_LENGTH];
		stuff_string(hall, STRING_TYPE_NAME, NAME_LENGTH);
		cm.main_hall = hall;
	}
	if (optional_string("+Substitute Main Hall:")) {
		char hall[NAME_LENGTH];
		stuff_string(hall, STRING_TYPE_NAME, NAME_LENGTH);
		cm.substitute_main_hall = hall;
		// Main halls are not tabled yet: none of that name exists.
		mprintf(("Substitute main hall '%s' not found\n", hall));
	}
	if (optional_string("+Debriefing Persona Index:")) {
		stuff_ubyte(&cm.debrief_persona_index);
	}
	// The same keyword occurs twice in a block. Ahead of the loop or fork line it is the main
	// branch formula; after that line it is the loop formula. A lone formula with no loop or fork
	// line ends up here.
	if (optional_string("+Formula:")) {
		cm.formula = read_formula();
	}
	if (optional_string("+Mission Loop:")) {
		cm.flags |= CMISSION_FLAG_HAS_LOOP;
	} else if (optional_string("+Mission Fork:")) {
		cm.flags |= CMISSION_FLAG_HAS_FORK;
	}
	read_branch_text("+Mission Loop Text:", "+Mission Fork Text:", true, cm.mission_branch_desc);
	read_branch_text("+Mission Loop Brief Anim:", "+Mission Fork Brief Anim:", false, cm.mission_branch_brief_anim);
	read_branch_text("+Mission Loop Brief Sound:", "+Mission Fork Brief Sound:", false, cm.mission_branch_brief_sound);
	if (optional_string("+Formula:")) {
		cm.mission_loop_formula = read_formula();
	}
	if (optional_string("+Level:")) {
		stuff_int(&cm.level);
		// Level 0 marks the starting mission. The block being read is not counted yet, so
		// num_missions is its own index: in the third block it is 2, and next_mission becomes 2.
		// If several missions have level 0, the last one wins.
		if (cm.level == 0) {
			Campaign.next_mission = Campaign.num_missions;
		}
	} else {
		// A single mission without a level or a position is enough to flag the whole campaign for
		// realignment.
		Campaign.realign_required = 1;
	}
	if (optional_string("+Position:")) {
		stuff_int(&cm.pos);
	} else {
		Campaign.realign_required = 1;
	}
}

void read_campaign_header(const char* filename)
{
	required_string("$Name:");
	stuff_string(Campaign.name, STRING_TYPE_NAME, NAME_LENGTH);
	required_string("$Type:");
	char type[NAME_LENGTH];
	stuff_string(type, STRING_TYPE_NAME, NAME_LENGTH);
	int found = -1;
	for (int i = 0; i < 3; ++i) {
		if (!stricmp(type, Campaign_types[i])) {
			found = i;
		}
	}
	if (found < 0) {
		// An unknown type is bad data, not a broken engine: the load fails as corrupt.
		error_display(0, "Unknown campaign type %s!", type);
		// Caught in mission_campaign_load, which empties the campaign and returns -1.
		throw parse::ParseException(TQX_string("Unknown campaign type in ") + filename);
	}
	Campaign.type = found;
	if (optional_string("+Description:")) {
		stuff_string(Campaign.description, STRING_TYPE_MULTI_TEXT);
	}
	// The player count is mandatory for the two multiplayer types and is not looked for in a
	// single player campaign.
	if (Campaign.type != CAMPAIGN_TYPE_SINGLE) {
		required_string("+Num players:");
		stuff_int(&Campaign.num_players);
	}
	if (optional_string("$Flags:")) {
		stuff_int(&Campaign.flags);
	}
	if (optional_string("$begin_custom_data_map")) {
		read_custom_data(Campaign.custom_data);
	}
	// The starting ships and weapons follow directly after the header fields, so this has to run
	// last here and before the first "$Mission:" is read.
	mission_campaign_get_sw_info();
}

void set_current_mission_filename(const cmission& cm)
{
	strncpy(Game_current_mission_filename, cm.name.c_str(), sizeof(Game_current_mission_filename) - 1);
	// strncpy writes no terminator when the name fills the buffer, so the last byte is set by
	// hand. Longer names are cut.
	Game_current_mission_filename[sizeof(Game_current_mission_filename) - 1] = '\0';
}

// The count and the vector are emptied together because index checks elsewhere test num_missions
// and then index missions.
void load_failed(int code)
{
	Campaign.filename[0] = '\0';
	Campaign.num_missions = 0;
	Campaign.missions.clear();
	Campaign_file_missing = true;
	Campaign_load_failure = code;
}

// Call it after next_mission is settled. mission_campaign_next_mission leaves that field set, so
// -1 here still means that the campaign has nowhere to go. The mission just played can also ask
// for the main hall itself.
void post_after_mission()
{
	const bool to_hall = Campaign.next_mission == -1 || The_mission.flags[Mission::Mission_Flags::End_to_mainhall];
	gameseq_post_event(to_hall ? GS_EVENT_MAIN_MENU : GS_EVENT_START_GAME);
}

} // namespace

void mission_campaign_init()
{
	mission_campaign_clear();
	Campaign_file_missing = false;
}

// Clears the text fields only; formulas, goals, events and stats stay in the entry.
void mission_campaign_free_mission_strings(cmission* cm)
{
	cm->name.clear();
	cm->notes.clear();
	cm->mission_branch_desc.clear();
	cm->mission_branch_brief_anim.clear();
	cm->mission_branch_brief_sound.clear();
}

void mission_campaign_clear()
{
	// The marks must come off before the reset below, which throws away the node indices needed to
	// find these formulas.
	for (auto& cm : Campaign.missions) {
		if (cm.formula >= 0) {
			sexp_unmark_persistent(cm.formula);
		}
		if (cm.mission_loop_formula >= 0) {
			sexp_unmark_persistent(cm.mission_loop_formula);
		}
	}
	Campaign = campaign();
}

// Fills the sets of allowed ships and weapons from the current parse position, ships first. A
// missing list allows everything a player may use, while a list that is present but empty allows
// nothing. Listed names that are not player ships or player weapons have no effect.
void mission_campaign_get_sw_info()
{
	TQX_vector<TQX_string> names;
	const bool ships_listed = optional_string("+Starting Ships:") != 0;
	if (ships_listed) {
		stuff_string_list(names);
	}
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		if (!Ship_info[i].flags[Ship::Info_Flags::Player_ship]) {
			continue;
		}
		bool listed = !ships_listed;
		for (const auto& n : names) {
			listed = listed || !stricmp(n.c_str(), Ship_info[i].name);
		}
		if (listed) {
			Campaign.ships_allowed.insert(static_cast<int>(i));
		}
	}
	names.clear();
	const bool weapons_listed = optional_string("+Starting Weapons:") != 0;
	if (weapons_listed) {
		stuff_string_list(names);
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (!Weapon_info[i].wi_flags[Weapon::Info_Flags::Player_allowed]) {
			continue;
		}
		bool listed = !weapons_listed;
		for (const auto& n : names) {
			listed = listed || !stricmp(n.c_str(), Weapon_info[i].name);
		}
		if (listed) {
			Campaign.weapons_allowed.insert(static_cast<int>(i));
		}
	}
}

// Returns 0 on success, -1 for a corrupt file, -3 when the name is unusable or the file cannot be
// opened, -4 when the pilot's save exists but cannot be used, and -5 for a null or ignored name.
int mission_campaign_load(const char* filename, const char* full_path, player* pl, bool load_savefile)
{
	// Leaves before Campaign is touched, so a campaign that is already loaded stays in place.
	if (filename == nullptr || campaign_is_ignored(filename)) {
		Campaign_file_missing = true;
		Campaign_load_failure = -5;
		return -5;
	}
	// Copied before mission_campaign_clear runs, so the caller may pass Campaign.filename itself.
	// The extension is added when absent: "vantor2" becomes "vantor2.vc2".
	TQX_string name = filename;
	if (name.size() < 4 || stricmp(name.c_str() + name.size() - 4, CAMPAIGN_FILE_EXT) != 0) {
		name += CAMPAIGN_FILE_EXT;
	}
	if (pl == nullptr) {
		pl = Player;
	}
	// A name that is too long is refused rather than cut, since a cut name could match another
	// file.
	if (!is_plain_file_name(name.c_str()) || name.size() >= MAX_FILENAME_LEN) {
		mprintf(("Error opening '%s'\r\nError message = %s.\r\n", name.c_str(), "not a plain file name"));
		load_failed(-3);
		return -3;
	}

	mission_campaign_clear();
	strncpy(Campaign.filename, name.c_str(), sizeof(Campaign.filename) - 1);
	init_sexp();

	try {
		read_file_text(full_path != nullptr ? full_path : name.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		// The name ends in the four-character extension by now, so this turns "vantor2.vc2" into
		// "vantor2". The savefile calls and the player's current_campaign use this bare form.
		Campaign.filename[strlen(Campaign.filename) - 4] = '\0';
		read_campaign_header(name.c_str());

		// The result 1 stands for the second string, so the loop ends at "#End".
		while (required_string_either("#End", "$Mission:") == 1) {
			if (Campaign.num_missions >= MAX_CAMPAIGN_MISSIONS) {
				error_display(0, "Campaign %s has more than %d missions; the rest are ignored.", name.c_str(),
				              MAX_CAMPAIGN_MISSIONS);
				break;
			}
			Campaign.missions.emplace_back();
			read_mission_block(Campaign.missions.back());
			++Campaign.num_missions;
		}
	} catch (const parse::FileOpenException& e) {
		mprintf(("Error opening '%s'\r\nError message = %s.\r\n", name.c_str(), e.what()));
		// For the player's current campaign or the default one, -3 lets mission_load_up_campaign
		// go on to another campaign, whereas the -1 of a corrupt file stops there and is reported.
		load_failed(-3);
		return -3;
	} catch (const parse::ParseException& e) {
		mprintf(("Error parsing '%s'\r\nError message = %s.\r\n", name.c_str(), e.what()));
		load_failed(-1);
		return -1;
	} catch (const os::dialogs::ErrorException& e) {
		// A parse error the reader reported as an error: the file is corrupt, nothing half-read stays.
		mprintf(("Error parsing '%s'\r\nError message = %s.\r\n", name.c_str(), e.what()));
		load_failed(-1);
		return -1;
	}

	if (load_savefile && Campaign.type == CAMPAIGN_TYPE_SINGLE && pl != nullptr) {
		// A failed load has two meanings. With no save on disk this is a new campaign and a save
		// is created; with a save that exists or is judged invalid, overwriting it would destroy
		// the player's progress.
		if (!Pilot.load_savefile(pl, Campaign.filename)) {
			const TQX_string save = mission_campaign_savefile_name(pl->callsign, Campaign.filename);
			if (Pilot.is_invalid() || (!save.empty() && cf_exists_full(save.c_str(), CF_TYPE_PLAYERS))) {
				// The player's progress is in that file: keep it for them rather than start over.
				mprintf(("Campaign save file '%s' exists but cannot be used; it is kept and the campaign is not loaded\n",
				         save.c_str()));
				load_failed(-4);
				// load_failed has just set this to true, but the campaign file itself was found;
				// the save is what failed.
				Campaign_file_missing = false;
				return -4;
			}
			Pilot.clear_savefile(false);
			// A fresh save starts at index 0 of the list, whatever next_mission the parser chose,
			// and is written at once.
			Campaign.next_mission = 0;
			Pilot.save_savefile();
		}
	}
	Campaign_file_missing = false;
	return 0;
}

// Codes -3 and -5 mean that the campaign is not available, which callers may answer by trying
// another one. The other failures should reach the player.
bool campaign_reportable_error(int code)
{
	return code != 0 && code != -3 && code != -5;
}

void mission_campaign_load_failure_popup()
{
	const char* text = nullptr;
	switch (Campaign_load_failure) {
	case -1:
		text = "Error!\n\nRequested campaign is corrupt and cannot be loaded.\n\nPlease select a different campaign in the Campaign Room.";
		break;
	case -2:
		text = "Error!\n\nRequested campaign requires too many SEXPs and cannot be loaded.\n\nPlease select a different campaign in the Campaign Room.";
		break;
	case -4:
		text = "Error!\n\nThe pilot savefile for this campaign is invalid for the current mod.\n\nPlease select another campaign or switch to the correct mod in order to use this campaign.";
		break;
	// Codes without a text, such as -3 and -5, show no popup, but the code is still reset below,
	// so one failure is reported at most once.
	default:
		break;
	}
	if (text != nullptr) {
		popup(PF_TITLE_RED | PF_TITLE_BIG, 1, "&Ok", "%s", text);
	}
	Campaign_load_failure = 0;
}

// Tries the command line campaign, then the player's current one, then the default, then whatever
// campaign files can be found, and returns the result of the last attempt. With
// fall_back_from_current false, a player who has a current campaign gets that result and nothing
// further is tried.
int mission_load_up_campaign(bool fall_back_from_current)
{
	player* pl = Player;
	if (pl == nullptr) {
		return -1;
	}
	if (Cmdline_campaign != nullptr && Cmdline_campaign[0] != '\0') {
		// Copied and then cleared, so the command line request is used once; later calls follow
		// the player's current campaign.
		TQX_string requested = Cmdline_campaign;
		Cmdline_campaign = nullptr;
		if (pl->current_campaign[0] != '\0') {
			mprintf(("Current campaign is '%s'\n", pl->current_campaign));
		}
		// When the requested campaign is already the current one, the normal path below loads it.
		if (stricmp(requested.c_str(), pl->current_campaign) != 0) {
			if (mission_campaign_load(requested.c_str(), nullptr, pl) == 0) {
				// strcpy has no bound of its own; equal array sizes guarantee that the bare file
				// name fits.
				static_assert(sizeof(pl->current_campaign) == sizeof(Campaign.filename));
		strcpy(pl->current_campaign, Campaign.filename);
				mprintf(("Set current campaign to '%s'\n", pl->current_campaign));
				return 0;
			}
			mprintf(("Failed to set current campaign to '%s'\n", requested.c_str()));
		}
	}

	int rc = -3;
	if (pl->current_campaign[0] != '\0') {
		rc = mission_campaign_load(pl->current_campaign, nullptr, pl);
		// A corrupt campaign or an unusable save is returned here instead of being hidden behind a
		// different campaign.
		if (rc == 0 || !fall_back_from_current || campaign_reportable_error(rc)) {
			return rc;
		}
	}
	rc = mission_campaign_load(Default_campaign_file_name, nullptr, pl);
	if (rc != 0 && !campaign_reportable_error(rc)) {
		TQX_vector<TQX_string> files;
		cf_get_file_list(files, CF_TYPE_MISSIONS, "*" CAMPAIGN_FILE_EXT);
		for (const auto& f : files) {
			// The campaign that failed above is not tried a second time.
			if (f.empty() || !stricmp(f.c_str(), pl->current_campaign) || !stricmp(f.c_str(), "vantor2")) {
				continue;
			}
			rc = mission_campaign_load(f.c_str(), nullptr, pl);
			if (rc == 0) {
				break;
			}
		}
	}
	// The player's current campaign changes only after a successful load, so failed fallbacks
	// leave the choice as it was.
	if (rc == 0) {
		static_assert(sizeof(pl->current_campaign) == sizeof(Campaign.filename));
		strcpy(pl->current_campaign, Campaign.filename);
	}
	return rc;
}

// Expects the bare name, as the extension is added without a check. Returns an empty string when
// the name is unusable or the file cannot be parsed.
TQX_string mission_campaign_get_name(const char* filename)
{
	TQX_string campaign_filename = filename;
	campaign_filename += CAMPAIGN_FILE_EXT;
	if (!is_plain_file_name(campaign_filename.c_str()) || campaign_filename.size() >= MAX_FILENAME_LEN) {
		return {};
	}
	TQX_string name;
	try {
		read_file_text(campaign_filename.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		required_string("$Name:");
		stuff_string(name, STRING_TYPE_NAME);
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", campaign_filename.c_str(), e.what()));
		return {};
	}
	return name;
}

// ---- Campaign list and file queries --------------------------------------------------------------

TQX_vector<TQX_string> Campaign_names;
// Runs parallel to Campaign_names and Campaign_descs: one index means the same campaign in all
// three.
TQX_vector<TQX_string> Campaign_file_names;
TQX_vector<TQX_string> Campaign_descs;
int Num_campaigns = 0;
// While this is set, mission_campaign_build_list returns at once. A list with other options needs
// mission_campaign_free_list first.
bool Campaign_names_inited = false;

namespace {

constexpr size_t Max_campaigns = 128;
constexpr size_t Max_campaign_file_name = 31;

// At most 31 characters of the name, with the campaign extension; empty when that would not fit or
// the name is not a plain file name.
TQX_string campaign_file_name(const char* filename)
{
	// Cutting at 31 comes before the extension test. A 32-character name loses the last letter of
	// its extension, gets a second extension and reaches 35, so it is refused. A name without
	// extension may have 27 characters, since 27 + 4 = 31.
	TQX_string name(filename != nullptr ? filename : "", 0, Max_campaign_file_name);
	const size_t ext = strlen(CAMPAIGN_FILE_EXT);
	if (name.size() < ext || stricmp(name.c_str() + name.size() - ext, CAMPAIGN_FILE_EXT) != 0) {
		name += CAMPAIGN_FILE_EXT;
	}
	if (name.size() > Max_campaign_file_name || !is_plain_file_name(name.c_str())) {
		return {};
	}
	return name;
}

int campaign_type_index(const char* type)
{
	for (int i = 0; i < 3; ++i) {
		if (!stricmp(type, Campaign_types[i])) {
			return i;
		}
	}
	return -1;
}

// Names compare without case and without a leading "the ".
const char* sort_key(const TQX_string& name)
{
	// "The Dawn" is compared as "Dawn". A name that is just "the " keeps its text, so the key is
	// not empty. The pointer refers into name and lasts only as long as that string is unchanged.
	return (name.size() > 4 && !strnicmp(name.c_str(), "the ", 4)) ? name.c_str() + 4 : name.c_str();
}

// Options of the list being built, set by mission_campaign_build_list and read by
// mission_campaign_maybe_add.
bool MC_desc = false;
bool MC_multiplayer = false;

bool mission_campaign_maybe_add(const char* filename)
{
	if (campaign_is_ignored(filename)) {
		return false;
	}
	char name[NAME_LENGTH] = {};
	int type = -1;
	int max_players = 0;
	TQX_string desc;
	if (!mission_campaign_get_info(filename, name, &type, &max_players, MC_desc ? &desc : nullptr) || MC_multiplayer ||
	    type != CAMPAIGN_TYPE_SINGLE || Campaign_names.size() >= Max_campaigns) {
		return false;
	}
	Campaign_names.emplace_back(name);
	// Pushed even when no description was requested, to keep the index in step with the names. The
	// caller adds the file name only when this function returns true, for the same reason.
	Campaign_descs.push_back(desc);
	return true;
}

} // namespace

void mission_campaign_build_list(bool desc, bool sort, bool multiplayer)
{
	if (Campaign_names_inited) {
		return;
	}
	MC_desc = desc;
	MC_multiplayer = multiplayer;
	mission_campaign_free_list();
	TQX_vector<TQX_string> files;
	cf_get_file_list(files, CF_TYPE_MISSIONS, "*" CAMPAIGN_FILE_EXT);
	for (const auto& file : files) {
		if (Campaign_file_names.size() >= Max_campaigns) {
			break;
		}
		if (mission_campaign_maybe_add(file.c_str())) {
			Campaign_file_names.push_back(file);
		}
	}
	Num_campaigns = static_cast<int>(Campaign_names.size());
	if (sort) {
		// A shell sort, as equal names keep their order from the file list.
		for (int gap = Num_campaigns / 2; gap > 0; gap /= 2) {
			// With 10 names the gap runs 5, 2, 1; the pass with gap 1 is an insertion sort and
			// finishes the order.
			for (int i = gap; i < Num_campaigns; ++i) {
				for (int j = i - gap; j >= 0 && stricmp(sort_key(Campaign_names[j]), sort_key(Campaign_names[j + gap])) > 0;
				     j -= gap) {
					// The three lists must move together, or names would point at the wrong files.
					std::swap(Campaign_names[j], Campaign_names[j + gap]);
					std::swap(Campaign_file_names[j], Campaign_file_names[j + gap]);
					std::swap(Campaign_descs[j], Campaign_descs[j + gap]);
				}
			}
		}
	}
	Campaign_names_inited = true;
}

void mission_campaign_free_list()
{
	Campaign_names.clear();
	Campaign_file_names.clear();
	Campaign_descs.clear();
	Num_campaigns = 0;
	Campaign_names_inited = false;
}

bool mission_campaign_get_info(const char* filename, char* name, int* type, int* max_players, TQX_string* desc,
                               TQX_string* first_mission)
{
	// The outputs get their defaults first, so they are defined on every failure path. name and
	// type are required, and name must hold NAME_LENGTH characters; the other outputs may be null.
	name[0] = '\0';
	*type = -1;
	if (max_players != nullptr) {
		*max_players = 0;
	}
	if (desc != nullptr) {
		desc->clear();
	}
	if (first_mission != nullptr) {
		first_mission->clear();
	}
	const TQX_string file = campaign_file_name(filename);
	if (file.empty()) {
		return false;
	}
	try {
		read_file_text(file.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		required_string("$Name:");
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		if (name[0] == '\0') {
			nprintf(("Warning", "No name found for campaign file %s\n", file.c_str()));
			return false;
		}
		required_string("$Type:");
		char type_name[NAME_LENGTH] = {};
		stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
		*type = campaign_type_index(type_name);
		if (*type < 0) {
			Warning(LOCATION, "Invalid campaign type \"%s\"\n", type_name);
			return false;
		}
		// Read only on request. For multiplayer files the skip below passes over a description
		// that was not read.
		if (desc != nullptr && optional_string("+Description:")) {
			stuff_string(*desc, STRING_TYPE_MULTI_TEXT);
		}
		if (*type != CAMPAIGN_TYPE_SINGLE) {
			skip_to_string("+Num Players:");
			if (max_players != nullptr) {
				stuff_int(max_players);
			}
			// Filled for multiplayer campaigns only; for a single player campaign first_mission
			// stays empty.
			if (first_mission != nullptr) {
				skip_to_string("$Mission:");
				stuff_string(*first_mission, STRING_TYPE_NAME);
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", file.c_str(), e.what()));
		return false;
	}
	return *type >= 0;
}

// Returns the type index, so 0 is a single player campaign, 1 or 2 a multiplayer one, and -1 a
// failure. A non-null name must hold NAME_LENGTH characters, and it is filled even when the type
// turns out to be unknown.
int mission_campaign_parse_is_multi(const char* filename, char* name)
{
	const TQX_string file = campaign_file_name(filename);
	if (file.empty()) {
		return -1;
	}
	try {
		read_file_text(file.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		required_string("$Name:");
		char found[NAME_LENGTH] = {};
		stuff_string(found, STRING_TYPE_NAME, NAME_LENGTH);
		if (name != nullptr) {
			strcpy(name, found);
		}
		required_string("$Type:");
		char type_name[NAME_LENGTH] = {};
		stuff_string(type_name, STRING_TYPE_NAME, NAME_LENGTH);
		const int type = campaign_type_index(type_name);
		if (type < 0) {
			// Outside data: a bad type fails the file, it does not stop the game.
			Warning(LOCATION, "Unknown campaign type %s", type_name);
		}
		return type;
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", file.c_str(), e.what()));
		return -1;
	}
}

int mission_campaign_get_mission_list(const char* filename, TQX_vector<TQX_string>& list, int max)
{
	list.clear();
	const TQX_string file = campaign_file_name(filename);
	if (file.empty()) {
		return -1;
	}
	try {
		read_file_text(file.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		while (skip_to_string("$Mission:") == 1) {
			TQX_string mission;
			stuff_string(mission, STRING_TYPE_NAME);
			mission.resize(std::min(mission.size(), Max_campaign_file_name));
			// Missions beyond max are dropped with a warning for each: three missions with max 2
			// return 2. A parse failure, by contrast, empties the list and returns -1.
			if (static_cast<int>(list.size()) < max) {
				list.push_back(mission);
			} else {
				Warning(LOCATION, "Maximum number of missions exceeded (%d)!", max);
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", file.c_str(), e.what()));
		list.clear();
		return -1;
	}
	return static_cast<int>(list.size());
}

// Returns 0 on success and 1 on failure, unlike the queries above. dest needs
// MAX_CAMPAIGN_MISSIONS rows, and after a parse error num still counts the rows filled so far.
int mission_campaign_get_filenames(const char* filename, char dest[][NAME_LENGTH], int* num)
{
	*num = 0;
	const TQX_string file = campaign_file_name(filename);
	if (file.empty()) {
		return 1;
	}
	try {
		read_file_text(file.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		required_string("$Name:");
		advance_to_eoln(nullptr);
		required_string("$Type:");
		advance_to_eoln(nullptr);
		while (*num < MAX_CAMPAIGN_MISSIONS && skip_to_string("$Mission:") == 1) {
			stuff_string(dest[*num], STRING_TYPE_NAME, NAME_LENGTH);
			++*num;
		}
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", file.c_str(), e.what()));
		return 1;
	}
	return 0;
}

namespace {

// The names of the entries of a mission file's section that begin with key, up to the section
// end; an entry without "+Name:" before the next one is named by its position.
template <typename Entry>
void read_entry_names(const char* section, const char* key, const char* section_end, const char* unnamed,
                      TQX_vector<Entry>& out)
{
	if (skip_to_string(section) != 1) {
		return;
	}
	while (skip_to_string(key, section_end) == 1) {
		Entry e;
		// The search is bounded by the next key, so an unnamed entry does not take the name of the
		// one after it.
		if (skip_to_string("+Name:", key) == 1) {
			stuff_string(e.name, STRING_TYPE_NAME, NAME_LENGTH);
		} else {
			// The size is taken before the entry is added, so numbering starts at 1: an unnamed
			// third event becomes "Event #3".
			snprintf(e.name, sizeof(e.name), unnamed, out.size() + 1);
		}
		out.push_back(e);
	}
}

} // namespace

void read_mission_goal_list(int num)
{
	Assertion(num >= 0 && num < Campaign.num_missions, "mission number out of range!");
	if (num < 0 || num >= Campaign.num_missions) {
		return;
	}
	cmission& cm = Campaign.missions[static_cast<size_t>(num)];
	// Cleared before anything can fail, so an unreadable mission shows empty lists and not those
	// of an earlier read.
	cm.notes.clear();
	cm.events.clear();
	cm.goals.clear();
	cm.variables.clear();
	if (!is_plain_file_name(cm.name.c_str())) {
		return;
	}
	try {
		read_file_text(cm.name.c_str(), CF_TYPE_MISSIONS);
		reset_parse();
		if (skip_to_string("#Mission Info") == 1 && skip_to_string("$Notes:", "#") == 1) {
			stuff_string_until(cm.notes, "$End Notes:");
			cm.notes.resize(std::min<size_t>(cm.notes.size(), NOTES_LENGTH - 1));
		}
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", cm.name.c_str(), e.what()));
		return;
	}
	try {
		// Events are read before goals because the parser moves forward through the text. The
		// names go straight into cm, so those read before an error are kept, as are the notes.
		read_entry_names("#Events", "$Formula:", "#Goals", "Event #%zu", cm.events);
		read_entry_names("#Goals", "$Type:", "#End", "Goal #%zu", cm.goals);
	} catch (const parse::ParseException& e) {
		mprintf(("MISSIONCAMPAIGN: Unable to parse '%s'!  Error message = %s.\n", cm.name.c_str(), e.what()));
	}
}

void mission_campaign_eval_next_mission()
{
	// The formulas report their choice by writing this field. Starting from -1 means that a
	// formula which picks nothing ends the campaign.
	Campaign.next_mission = -1;
	const int cur = Campaign.current_mission;
	if (cur < 0 || cur >= Campaign.num_missions) {
		mprintf(("No next mission to proceed to.\n"));
		return;
	}
	cmission& cm = Campaign.missions[static_cast<size_t>(cur)];
	if (cm.formula >= 0) {
		// Cached node results are flushed first, so the conditions are judged on the present
		// state.
		flush_sexp_tree(cm.formula);
		eval_sexp(cm.formula);
	}
	if (cm.flags & CMISSION_FLAG_HAS_LOOP) {
		// The loop formula writes the same field, so the main choice is set aside and put back. If
		// the main formula gives 4 and the loop formula 7, loop_mission is 7 and next_mission is 4
		// again. If the loop formula also gives 4, no loop is offered and loop_mission is -1.
		const int branch = Campaign.next_mission;
		Campaign.next_mission = -1;
		if (cm.mission_loop_formula >= 0) {
			flush_sexp_tree(cm.mission_loop_formula);
			eval_sexp(cm.mission_loop_formula);
		}
		Campaign.loop_mission = Campaign.next_mission == branch ? -1 : Campaign.next_mission;
		Campaign.next_mission = branch;
	}
	if (Campaign.next_mission < 0 || Campaign.next_mission >= Campaign.num_missions) {
		mprintf(("No next mission to proceed to.\n"));
	} else {
		mprintf(("Next mission is number %d [%s]\n", Campaign.next_mission,
		         Campaign.missions[static_cast<size_t>(Campaign.next_mission)].name.c_str()));
	}
}

// Returns 0 when a mission was made current, -2 for a named campaign without missions, and -1 when
// there is nothing to go to. next_mission keeps its value, so until the next evaluation it equals
// current_mission.
int mission_campaign_next_mission()
{
	if (Campaign.next_mission == -1 || Campaign.name[0] == '\0') {
		return -1;
	}
	if (Campaign.num_missions <= 0) {
		return -2;
	}
	if (Campaign.next_mission < 0 || Campaign.next_mission >= Campaign.num_missions) {
		return -1;
	}
	Campaign.current_mission = Campaign.next_mission;
	set_current_mission_filename(Campaign.missions[static_cast<size_t>(Campaign.current_mission)]);
	// Arriving at the re-entry mission ends the loop.
	if (Campaign.current_mission == Campaign.loop_reentry) {
		Campaign.loop_enabled = 0;
	}
	Granted_ships.clear();
	Granted_weapons.clear();
	return 0;
}

void mission_campaign_mission_over(bool do_next_mission)
{
	if (!(Game_mode & GM_CAMPAIGN_MODE) || Campaign.current_mission < 0 ||
	    Campaign.current_mission >= Campaign.num_missions) {
		return;
	}
	// Merged before the save below, so the pilot's file includes what this mission granted.
	Campaign.ships_allowed.insert(Granted_ships.begin(), Granted_ships.end());
	Campaign.weapons_allowed.insert(Granted_weapons.begin(), Granted_weapons.end());

	cmission& cm = Campaign.missions[static_cast<size_t>(Campaign.current_mission)];
	if (Campaign.prev_mission != Campaign.current_mission && Player != nullptr) {
		// This snapshot is what mission_campaign_previous_mission hands back to the player.
		cm.stats = Player->stats;
	}
	// The branch points back at the same mission, so it is to be replayed: its results are wiped,
	// it is not counted as completed, and current_mission stays.
	if (Campaign.next_mission == Campaign.current_mission) {
		cm.goals.clear();
		cm.events.clear();
		cm.variables.clear();
		if (cm.formula >= 0) {
			// Puts the root of the formula back to unknown, so the replay is not judged by the old
			// result.
			Sexp_nodes[static_cast<size_t>(cm.formula)].value = SEXP_UNKNOWN;
		}
	} else {
		Campaign.prev_mission = Campaign.current_mission;
		Campaign.current_mission = -1;
		// A mission that was completed before is not counted a second time.
		if (!cm.completed) {
			cm.completed = 1;
			++Campaign.num_missions_completed;
		}
		if (Campaign.type == CAMPAIGN_TYPE_SINGLE) {
			Pilot.save_savefile();
		}
		scripting::hooks::OnCampaignMissionAccept->run(
			scripting::hook_param_list(scripting::hook_param("Mission", 's', cm.name)));
	}
	if (do_next_mission) {
		mission_campaign_next_mission();
	}
}

bool mission_campaign_previous_mission()
{
	if (!(Game_mode & GM_CAMPAIGN_MODE) || Campaign.prev_mission < 0 ||
	    Campaign.prev_mission >= Campaign.num_missions) {
		return false;
	}
	Campaign.current_mission = Campaign.prev_mission;
	Campaign.next_mission = Campaign.prev_mission;
	// One step back is all that is kept: a second call in a row returns false.
	Campaign.prev_mission = -1;
	--Campaign.num_missions_completed;
	cmission& cm = Campaign.missions[static_cast<size_t>(Campaign.current_mission)];
	cm.completed = 0;
	for (const auto& v : Campaign.red_alert_variables) {
		Campaign.persistent_variables.push_back(v);
	}
	for (const auto& c : Campaign.red_alert_containers) {
		Campaign.persistent_containers.push_back(c);
	}
	Pilot.save_savefile();
	if (Player != nullptr) {
		Player->stats = cm.stats;
	}
	set_current_mission_filename(cm);
	Granted_ships.clear();
	Granted_weapons.clear();
	return true;
}

void mission_campaign_skip_to_next()
{
	const int cur = Campaign.current_mission;
	if (cur < 0 || cur >= Campaign.num_missions) {
		return;
	}
	cmission& cm = Campaign.missions[static_cast<size_t>(cur)];
	cm.flags |= CMISSION_FLAG_SKIPPED;
	// Goals and events are all marked as achieved, so the branch formulas treat the skipped
	// mission as won.
	for (auto& goal : Mission_goals) {
		goal.satisfied = GOAL_COMPLETE;
	}
	for (auto& event : Mission_events) {
		event.flags |= MEF_EVENT_IS_DONE;
		event.result = 1;
	}
	// Must come before the evaluation, so the formulas can see the results forced above.
	mission_campaign_store_goals_and_events_and_variables(false);
	mission_campaign_eval_next_mission();
	// A formula may still choose the same mission, which would make skipping pointless. At index 3
	// the fallback is 4; if the list holds just four missions, 4 is out of range and the campaign
	// ends with -1.
	if (Campaign.next_mission == cur) {
		++Campaign.next_mission;
		if (Campaign.next_mission < Campaign.num_missions) {
			Warning(LOCATION, "mission_campaign_skip_to_next() could not determine the next mission!  Choosing the next-in-sequence mission as a failsafe...");
		} else {
			Warning(LOCATION, "mission_campaign_skip_to_next() could not determine the next mission!");
			Campaign.next_mission = -1;
		}
	}
	if (Player != nullptr) {
		Player->failures_this_session = 0;
		Player->show_skip_popup = 1;
	}
	// With a loop on offer, control goes to the loop briefing, and the mission is not closed here.
	if ((cm.flags & CMISSION_FLAG_HAS_LOOP) && Campaign.loop_mission != -1) {
		gameseq_post_event(GS_EVENT_LOOP_BRIEF);
		return;
	}
	mission_campaign_mission_over(true);
	post_after_mission();
}

void mission_campaign_exit_loop()
{
	// Without a re-entry mission this is -1; mission_campaign_next_mission then changes nothing
	// and the player is sent to the main menu.
	Campaign.next_mission = Campaign.loop_reentry;
	Campaign.current_mission = -1;
	Campaign.loop_enabled = 0;
	mission_campaign_next_mission();
	post_after_mission();
}

bool mission_campaign_jump_to_mission(const char* filename, bool no_skip, bool preserve_loadout)
{
	mission_load_up_campaign(false);
	char name[64];
	strncpy(name, filename != nullptr ? filename : "", sizeof(name) - 1);
	name[sizeof(name) - 1] = '\0';
	drop_white_space(name);
	const char* dot = strchr(name, '.');
	// The limit of 59 leaves room for ".vt2" and the terminator in 64 bytes. The first dot
	// decides, so "m01.bak" becomes "m01.vt2" and "a.b.vt2" becomes "a.vt2".
	if ((dot == nullptr || stricmp(dot, ".vt2") != 0) && strlen(name) <= 59) {
		if (dot != nullptr) {
			name[dot - name] = '\0';
		}
		strcat(name, ".vt2");
	}
	// Search before marking, so a name not in the campaign leaves the progress untouched.
	int found = -1;
	for (int i = 0; i < Campaign.num_missions; ++i) {
		if (!stricmp(Campaign.missions[static_cast<size_t>(i)].name.c_str(), name)) {
			found = i;
			break;
		}
	}
	if (found < 0) {
		return false;
	}
	// The missions ahead of the target count as completed and skipped. Their number equals the
	// target's index: jumping to index 3 marks 0, 1 and 2.
	if (!no_skip) {
		for (int i = 0; i < found; ++i) {
			cmission& cm = Campaign.missions[static_cast<size_t>(i)];
			cm.flags |= CMISSION_FLAG_SKIPPED;
			cm.completed = 1;
		}
		Campaign.num_missions_completed = found;
	}
	// The player has not earned the equipment of the missions passed over, so every ship and
	// weapon is allowed.
	if (!preserve_loadout) {
		for (size_t i = 0; i < Ship_info.size(); ++i) {
			Campaign.ships_allowed.insert(static_cast<int>(i));
		}
		for (size_t i = 0; i < Weapon_info.size(); ++i) {
			Campaign.weapons_allowed.insert(static_cast<int>(i));
		}
	}
	Campaign.next_mission = found;
	// For the first mission this gives -1, meaning that there is no previous one.
	Campaign.prev_mission = found - 1;
	mission_campaign_next_mission();
	Game_mode |= GM_CAMPAIGN_MODE;
	gameseq_post_event(GS_EVENT_START_GAME);
	return true;
}

// Finds the missions that the last played mission can lead to now, by running each clause of its
// branch formula whose condition holds and noting where next_mission ends up. The real
// next_mission is put back at the end.
TQX_vector<TQX_string> mission_campaign_get_valid_next_missions()
{
	TQX_vector<TQX_string> list;
	if (Campaign.name[0] == '\0' || Campaign.num_missions <= 0) {
		return list;
	}
	// Once a mission is closed it is found in prev_mission; before the first one is closed,
	// current_mission serves.
	const int source = Campaign.prev_mission >= 0 ? Campaign.prev_mission : Campaign.current_mission;
	const auto valid = [](int i) { return i >= 0 && i < Campaign.num_missions; };
	if (!valid(source)) {
		if (valid(Campaign.next_mission)) {
			list.push_back(Campaign.missions[static_cast<size_t>(Campaign.next_mission)].name);
		}
		return list;
	}
	const int formula = Campaign.missions[static_cast<size_t>(source)].formula;
	// Only a formula with a cond at its root can be taken apart into clauses; others give an empty
	// list.
	if (formula < 0 || get_operator_const(formula) != OP_COND) {
		return list;
	}
	const int saved = Campaign.next_mission;
	for (int clause = CDR_or_none(formula) >= 0 ? Sexp_nodes[static_cast<size_t>(formula)].rest : -1; clause >= 0;
	     clause = Sexp_nodes[static_cast<size_t>(clause)].rest) {
		// Flushed for each clause, so results cached by an earlier clause do not carry over.
		flush_sexp_tree(formula);
		const int condition = Sexp_nodes[static_cast<size_t>(clause)].first;
		if (condition < 0 || eval_sexp(condition) != SEXP_TRUE) {
			continue;
		}
		Campaign.next_mission = -1;
		// The condition is the first node of a clause, and the actions follow it along the rest
		// links.
		for (int action = Sexp_nodes[static_cast<size_t>(condition)].rest; action >= 0;
		     action = Sexp_nodes[static_cast<size_t>(action)].rest) {
			eval_sexp(action);
		}
		const int chosen = Campaign.next_mission;
		// A clause that leads back to the same mission is a replay and is not listed. Several
		// clauses with one target give one entry.
		if (valid(chosen) && chosen != source) {
			const TQX_string& n = Campaign.missions[static_cast<size_t>(chosen)].name;
			bool listed = false;
			for (const auto& l : list) {
				listed = listed || l == n;
			}
			if (!listed) {
				list.push_back(n);
			}
		}
	}
	Campaign.next_mission = saved;
	return list;
}

int mission_campaign_find_mission(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	TQX_string wanted = name;
	// The extension is added only when the name has no dot, so "m01" finds "m01.vt2" but "m01.x"
	// is searched as it stands.
	if (wanted.find('.') == TQX_string::npos) {
		wanted += ".vt2";
	}
	for (int i = 0; i < Campaign.num_missions; ++i) {
		if (!stricmp(Campaign.missions[static_cast<size_t>(i)].name.c_str(), wanted.c_str())) {
			return i;
		}
	}
	return -1;
}

void mission_campaign_maybe_play_movie(int type)
{
	if (type != 1 || !(Game_mode & GM_CAMPAIGN_MODE)) {
		return;
	}
	// The movie is looked up through current_mission, so that must already be set when this is
	// called.
	const int cur = Campaign.current_mission;
	if (cur < 0 || cur >= Campaign.num_missions) {
		return;
	}
	const char* movie_name = Campaign.missions[static_cast<size_t>(cur)].briefing_cutscene;
	if (movie_name[0] != '\0') {
		movie::play(movie_name, false);
	}
}

// Type 1 grants a ship and type 2 a weapon; other types are ignored. Granting the same index twice
// has no further effect, as these are sets, and nothing becomes permanent until
// mission_campaign_mission_over.
void mission_campaign_save_persistent(int type, int index)
{
	if (type == 1) {
		Granted_ships.insert(index);
	} else if (type == 2) {
		Granted_weapons.insert(index);
	}
}
