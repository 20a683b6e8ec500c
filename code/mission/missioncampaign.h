#pragma once

// Campaigns: the loaded campaign, its file reader, the progression from mission to mission, the
// goals, events, variables and containers it carries between missions, and the end state.

#include "globalincs/pstypes.h"
#include "parse/sexp.h"
#include "mission/missiongoals.h"
#include "playerman/player.h"

#define CAMPAIGN_FILE_EXT ".vc2"
#define MAX_CAMPAIGN_MISSIONS 100

#define CAMPAIGN_TYPE_SINGLE 0
#define CAMPAIGN_TYPE_MULTI_COOP 1
#define CAMPAIGN_TYPE_MULTI_TEAMS 2

// Flags of the campaign: it has its own technical database.
#define CF_CUSTOM_TECH_DATABASE (1 << 0)

// Flags of a campaign mission; only bit 0 may come from the file.
#define CMISSION_FLAG_BASTION (1 << 0)
#define CMISSION_FLAG_SKIPPED (1 << 1)
#define CMISSION_FLAG_HAS_LOOP (1 << 2)
#define CMISSION_FLAG_HAS_FORK (1 << 3)
#define CMISSION_FILE_FLAGS_MASK ~((1u << 1) | (1u << 2) | (1u << 3) | (1u << 31))

#define CAMPAIGN_LOOP_MISSION_UNINITIALIZED -2

// How a stored event ended.

struct mgoal {
	char name[NAME_LENGTH] = {};
	signed char status = 0; // GOAL_FAILED, GOAL_COMPLETE or GOAL_INCOMPLETE
};

struct mevent {
	char name[NAME_LENGTH] = {};
	EventStatus status = EventStatus::UNBORN;
};

struct cmission {
	TQX_string name; // file name with extension
	TQX_string notes;
	char briefing_cutscene[NAME_LENGTH] = {};
	int formula = -1; // the branch formula's root node, -1 none
	int completed = 0;
	TQX_vector<mgoal> goals;
	TQX_vector<mevent> events;
	TQX_vector<sexp_variable> variables;
	int mission_loop_formula = -1;
	TQX_string mission_branch_desc;
	TQX_string mission_branch_brief_anim;
	TQX_string mission_branch_brief_sound;
	int level = 0;
	int pos = 0;
	int flags = 0;
	TQX_string main_hall = "0";
	TQX_string substitute_main_hall;
	ubyte debrief_persona_index = 0;
	scoring_struct stats;
};

struct campaign {
	char name[NAME_LENGTH] = {};
	char filename[MAX_FILENAME_LEN] = {};
	TQX_string description;
	int type = CAMPAIGN_TYPE_SINGLE;
	int flags = 0;
	int num_missions = 0;
	int num_missions_completed = 0;
	int current_mission = -1;
	int next_mission = 0;
	int prev_mission = -1;
	int loop_enabled = 0;
	int loop_mission = CAMPAIGN_LOOP_MISSION_UNINITIALIZED;
	int loop_reentry = 0;
	int realign_required = 0;
	int num_players = 0;
	TQX_set<int> ships_allowed;
	TQX_set<int> weapons_allowed;
	// The first num_missions entries are the campaign's missions.
	TQX_vector<cmission> missions;
	TQX_vector<sexp_variable> persistent_variables;
	TQX_vector<sexp_variable> red_alert_variables;
	TQX_vector<sexp_container> persistent_containers;
	TQX_vector<sexp_container> red_alert_containers;
	TQX_map<TQX_string, TQX_string> custom_data;
};

extern campaign Campaign;
extern int Campaign_load_failure;
extern bool Campaign_file_missing;
// Ship and weapon classes granted during the current mission.
extern TQX_set<int> Granted_ships;
extern TQX_set<int> Granted_weapons;
// Set when the campaign ends through a supernova; cleared at level init.
extern int Campaign_ending_via_supernova;

// ---- File and progression ---------------------------------------------------------------------

void mission_campaign_init();
void mission_campaign_clear();
// Reads a campaign file: 0 loaded, -1 corrupt, -3 missing, -4 save file unusable, -5 ignored.
// full_path, when given, is read instead of the missions folder; pl null is the current player.
int mission_campaign_load(const char* filename, const char* full_path = nullptr, player* pl = nullptr,
                          bool load_savefile = true);
// Loads the command line's campaign, else the pilot's current one, falling back to the default and
// then any other campaign when asked; 0 when a campaign is loaded.
int mission_load_up_campaign(bool fall_back_from_current = false);
// A failure the player must be told of.
bool campaign_reportable_error(int code);
void mission_campaign_load_failure_popup();
// The "$Name:" of the campaign file of that name (no extension); empty when it cannot be parsed.
TQX_string mission_campaign_get_name(const char* filename);

// The single-player campaigns of the missions folder: display names, file names (without
// extension) and descriptions side by side, built once until freed.
extern TQX_vector<TQX_string> Campaign_names;
extern TQX_vector<TQX_string> Campaign_file_names;
extern TQX_vector<TQX_string> Campaign_descs;
extern int Num_campaigns;
extern bool Campaign_names_inited;
void mission_campaign_build_list(bool desc = true, bool sort = true, bool multiplayer = false);
void mission_campaign_free_list();
// A campaign file's header; the extension is added when missing. False when it cannot be read.
bool mission_campaign_get_info(const char* filename, char* name, int* type, int* max_players = nullptr,
                               TQX_string* desc = nullptr, TQX_string* first_mission = nullptr);
// The campaign's type (0 single, 1 cooperative, 2 team versus team), or -1.
int mission_campaign_parse_is_multi(const char* filename, char* name = nullptr);
// The campaign's mission file names, at most max (a warning for each one more); -1 when the file
// cannot be read.
int mission_campaign_get_mission_list(const char* filename, TQX_vector<TQX_string>& list, int max);
// The mission file names into dest; 0, or 1 when the file cannot be read.
int mission_campaign_get_filenames(const char* filename, char dest[][NAME_LENGTH], int* num);
// Fills the notes and the goal and event names of the loaded campaign's mission num from its file.
void read_mission_goal_list(int num);
void mission_campaign_get_sw_info();

void mission_campaign_eval_next_mission();
// 0, -1 with no next mission or campaign, -2 when the campaign has no missions.
int mission_campaign_next_mission();
// Steps the campaign back to the previous mission.
bool mission_campaign_previous_mission();
void mission_campaign_mission_over(bool do_next_mission = true);
void mission_campaign_skip_to_next();
void mission_campaign_exit_loop();
bool mission_campaign_jump_to_mission(const char* filename, bool no_skip = false, bool preserve_loadout = false);
TQX_vector<TQX_string> mission_campaign_get_valid_next_missions();
// The index of the mission of that file name (extension optional, any case), or -1.
int mission_campaign_find_mission(const char* name);
// The campaign's movie before the current mission, if any.
void mission_campaign_maybe_play_movie(int type);
// Grants a ship class (type 1) or weapon class (type 2) for the rest of the campaign.
void mission_campaign_save_persistent(int type, int index);
void mission_campaign_free_mission_strings(cmission* cm);

// ---- Persistence ------------------------------------------------------------------------------

// Persistence types of campaign variables and containers stored at level close.
#define CONTAINER_SAVE_ON_MISSION_CLOSE (1 << 27)
void mission_campaign_store_goals_and_events();
void mission_campaign_store_variables(int persistence_type, bool store_red_alert = true);
void mission_campaign_store_containers(ContainerType persistence_type, bool store_red_alert = true);
// The container form the shell's level close passes as a plain bit set.
void mission_campaign_store_containers(int persistence_type, bool store_red_alert = true);
void mission_campaign_store_goals_and_events_and_variables(bool store_red_alert);
// Deletes the current player's save file of one campaign; the cf_delete result.
int mission_campaign_savefile_delete(const char* filename);
void mission_campaign_delete_all_savefiles(const char* pilot_name);
// The save file name of a pilot's campaign, or empty when either name could widen the path.
TQX_string mission_campaign_savefile_name(const char* callsign, const char* campaign_name);

// The end-of-campaign state.
void mission_campaign_end_init();
void mission_campaign_end_do();
void mission_campaign_end_close();
