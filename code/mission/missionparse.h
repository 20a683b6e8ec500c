#pragma once

// The loaded mission: the mission record, the parse objects (ships as the file describes them,
// before they arrive), the mission-wide tables they refer to, the file reader and ship creation
// from parse objects.

#include "sound/sound.h"
#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "globalincs/version.h"
#include "math/vecmat.h"
#include "ship/ship.h"
#include "utils/reset_on_move.h"

#include <memory>
#include <utility>

namespace Mission {
// Bit n of the file's "+Flags:" number sets flag n; the unused bits are cleared after reading.
enum class Mission_Flags {
	Subspace, // the mission takes place in subspace
	No_promotion,
	Fullneb,
	No_builtin_msgs,
	No_traitor,
	Toggle_ship_trails,
	Support_repairs_hull,
	Beam_free_all_by_default,
	Unused_1,
	Unused_2,
	No_briefing,
	Toggle_debriefing,
	Unused_3,
	Unused_4,
	Mission_2d,
	Unused_5,
	Red_alert,
	Scramble,
	No_builtin_command,
	Player_start_ai,
	All_attack,
	Use_ap_cinematics,
	Deactivate_ap,
	Toggle_showing_goals,
	End_to_mainhall,
	Override_hashcommand,
	Toggle_start_chase_view,
	Neb2_fog_color_override,
	Fullneb_background_bitmaps,
	Preload_subspace, // a formula may switch to subspace: its effects are paged in
	Large_ships_no_collide_by_default,
	Limited_support_rearm_pool,
	Has_transient_ai_profile, // set at run time only
	NUM_VALUES
};

// Flags of a parse object. The named ones come from the file; the rest are set by the loader.
enum class Parse_Object_Flags {
	SF_Cargo_known,
	SF_Ignore_count,
	OF_Protected,
	SF_Reinforcement,
	OF_No_shields,
	SF_Escort,
	OF_Player_start,
	SF_No_arrival_music,
	SF_No_arrival_warp,
	SF_No_departure_warp,
	SF_Locked,
	OF_Invulnerable,
	SF_Hidden_from_sensors,
	SF_Scannable,
	AIF_Kamikaze,
	AIF_No_dynamic,
	SF_Red_alert_store_status,
	OF_Beam_protected,
	OF_Flak_protected,
	OF_Laser_protected,
	OF_Missile_protected,
	SF_Guardian,
	Orvath_warp_in,
	SF_Vaporize,
	SF_Stealth,
	SF_Friendly_stealth_invis,
	SF_Dont_collide_invis,
	SF_Primitive_sensors,
	SF_No_subspace_drive,
	SF_Nav_carry_status,
	SF_Affected_by_gravity,
	SF_Toggle_subsystem_scanning,
	OF_Targetable_as_bomb,
	SF_No_builtin_messages,
	SF_Primaries_locked,
	SF_Secondaries_locked,
	SF_No_death_scream,
	SF_Always_death_scream,
	SF_Nav_needslink,
	SF_Hide_ship_name,
	SF_Set_class_dynamically,
	SF_Lock_all_turrets_initially,
	SF_Afterburner_locked,
	OF_Force_shields_on,
	OF_Immobile,
	OF_Dont_change_position,
	OF_Dont_change_orientation,
	SF_No_ets,
	SF_Cloaked,
	SF_Ship_locked,
	SF_Weapons_locked,
	SF_Scramble_messages,
	OF_No_collide,
	SF_No_disabled_self_destruct,
	SF_Hide_mission_log,
	SF_Same_arrival_warp_when_docked,
	SF_Same_departure_warp_when_docked,
	OF_Attackable_if_no_collide,
	SF_Fail_sound_locked_primary,
	SF_Fail_sound_locked_secondary,
	SF_Aspect_immune,
	SF_Cannot_perform_scan_hide_cargo,
	SF_Cannot_perform_scan_show_cargo,
	SF_No_targeting_limits,
	SF_No_scanned_cargo,
	// Set by the loader, never by name.
	SF_Use_unique_orders,
	SF_Has_display_name,
	SF_Dock_leader,
	SF_Cannot_arrive,
	SF_Warp_broken,
	SF_Warp_never,
	Red_alert_deleted,
	Already_handled,
	SF_From_player_wing,
	NUM_VALUES
};
} // namespace Mission

struct parse_object_flag_name {
	const char* name;
	Mission::Parse_Object_Flags flag;
};
// The names of the file, in table order; the two aliases are accepted by the reader only.
extern const parse_object_flag_name Parse_object_flags[];
extern const size_t Num_parse_object_flags;

// Non-zero while the loaded mission sets all teams at war.
extern int Mission_all_attack;

// Game type bits of a mission.
#define MISSION_TYPE_SINGLE (1 << 0)
#define MISSION_TYPE_MULTI (1 << 1)
#define MISSION_TYPE_TRAINING (1 << 2)
#define MISSION_TYPE_MULTI_COOP (1 << 3)
#define MISSION_TYPE_MULTI_TEAMS (1 << 4)
#define MISSION_TYPE_MULTI_DOGFIGHT (1 << 5)

// The current file format, and the version of files that record none.
#define MISSION_VERSION gameversion::version(23, 1, 0, 0)
#define LEGACY_MISSION_VERSION gameversion::version(0, 10, 0, 0)

#define MISSION_DESC_LENGTH 512
#define NOTES_LENGTH 1024
#define DATE_TIME_LENGTH 48

struct support_ship_info {
	ArrivalLocation arrival_location = ArrivalLocation::AT_LOCATION;
	anchor_t arrival_anchor;
	DepartureLocation departure_location = DepartureLocation::AT_LOCATION;
	anchor_t departure_anchor;
	float max_hull_repair_val = 0.0f;
	float max_subsys_repair_val = 100.0f;
	int max_support_ships = -1;
	int max_concurrent_ships = 1;
	int ship_class = -1;
	int tally = 0;
	int support_available_for_species = 0;
	bool disallow_rearm = false;
	bool allow_rearm_weapon_precedence = false;
	bool rearm_pool_from_loadout = false;
	TQX_map<int, int> rearm_weapon_pool[2];

	support_ship_info() = default;
	support_ship_info(const support_ship_info&) = default;
	support_ship_info(support_ship_info&&) = default;
	// Out of line: inlined map moves of a temporary record trip a false uninitialised warning.
	support_ship_info& operator=(const support_ship_info& other);
	support_ship_info& operator=(support_ship_info&& other) noexcept;

	void reset();
	// What the rearm pool holds of a weapon without an entry: none, or unlimited (-1).
	int rearm_pool_default() const { return rearm_pool_from_loadout ? 0 : -1; }
};

// A movie the mission plays at one of the points of cutscene_kind when its formula holds.
struct mission_cutscene {
	int type = 0;
	char filename[32] = {};
	int formula = -1;
};

class volumetric_nebula;
struct traitor_override_t;

struct mission {
	TQX_string name; // the mission's title
	TQX_string author;
	gameversion::version required_vno_version = LEGACY_MISSION_VERSION;
	char created[DATE_TIME_LENGTH] = {};
	char modified[DATE_TIME_LENGTH] = {};
	char notes[NOTES_LENGTH] = {};
	char mission_desc[MISSION_DESC_LENGTH] = {};
	int game_type = MISSION_TYPE_SINGLE;
	flagset<Mission::Mission_Flags> flags;
	int num_players = 1;
	unsigned int num_respawns = 3;
	int max_respawn_delay = -1;
	support_ship_info support_ships;
	char squad_filename[32] = {};
	char squad_name[32] = {};
	// The mission's own loading screen per resolution class; empty for the default.
	char loading_screen[2][32] = {};
	char skybox_model[32] = {};
	matrix skybox_orientation = vmd_identity_matrix;
	char envmap_name[32] = {};
	int skybox_flags = 0x1C0100;
	int contrail_threshold = 45;
	int large_ship_no_collide_collision_group = 0;
	// Red in bits 0-7, green in 8-15, blue in 16-23.
	int ambient_light_level = 0x787878;
	sound_env sound_environment;
	// World gravity handed to the integrator each frame.
	vec3d gravity = vmd_zero_vector;
	int HUD_timer_padding = 0;
	char command_sender[32] = "Command";
	int command_persona = -1; // index into Personas, -1 for the default
	// Numeric prefix of the voice files of automatic debriefing stages, -1 for none.
	int debriefing_persona = -1;
	// The traitor debriefing shown instead of the default one, or null.
	traitor_override_t* traitor_override = nullptr;
	char event_music_name[32] = {};
	char briefing_music_name[32] = {};
	// Music names a player's settings put in place of the mission's own; "None" for none.
	char substitute_briefing_music_name[32] = "None";
	char substitute_event_music_name[32] = "None";
	ai_profile_t profile;
	TQX_vector<TQX_string> quim_layers{"Default"};
	TQX_map<TQX_string, TQX_string> custom_data;
	TQX_vector<custom_string> custom_strings;
	TQX_vector<mission_cutscene> cutscenes;
	// The mission's volumetric nebula, if its header names one.
	std::shared_ptr<volumetric_nebula> volumetrics;

	void Reset();
	ai_profile_t* ai_profile() { return &profile; }
	const ai_profile_t* ai_profile() const { return &profile; }
};

extern mission The_mission;
class p_object;
// The support ship's parse object while one is on its way in, else null.
extern p_object* Arriving_support_ship;

// One ship class or weapon of a team's loadout pool; a variable name says which mission variable,
// if any, supplies the class or the count.
struct loadout_entry {
	int class_index = -1;
	int count = 0;
	TQX_string class_variable;
	TQX_string count_variable;
};

constexpr int MAX_TVT_TEAMS = 2;

// What a team may fly and carry, read from the #Players section.
struct team_data {
	int default_ship = -1;
	TQX_vector<loadout_entry> ship_choices;
	bool do_not_validate = false;
	TQX_vector<loadout_entry> weapon_choices;
	TQX_set<int> required_weapons;
};
extern team_data Team_data[MAX_TVT_TEAMS];

// Custom data that scripts declare with a default: a mission without the key gets the value.
struct mission_default_custom_data {
	TQX_string key;
	TQX_string value;
	TQX_string description;
};
extern TQX_vector<mission_default_custom_data> Default_custom_data;
void apply_default_custom_data(mission* pm);

// The first custom string of that name (exact), or null.
const custom_string* get_custom_string_by_name(const TQX_string& name);

// ---- Reader state ------------------------------------------------------------------------------

extern char Mission_filename[80];
extern int Current_file_length;
extern ushort Current_file_checksum;
extern ushort Last_file_checksum;
extern bool Parsing_mission;
extern int Num_teams;
extern int Num_unknown_ship_classes;
extern int Num_unknown_prop_classes;
// Unknown ship or weapon classes met in the current mission's loadout lists.
extern int Num_unknown_loadout_classes;
extern int Player_starts;
extern char Player_start_shipname[NAME_LENGTH];
extern int Player_start_shipnum;
extern p_object* Player_start_pobject;
extern fix Entry_delay_time;
// The editor's camera as the file left it.
extern vec3d Parse_viewer_pos;
extern matrix Parse_viewer_orient;

#define MAX_CARGO 60
extern char Cargo_names[MAX_CARGO][NAME_LENGTH];
extern int Num_cargo;
// The cargo name's index, added when new; -1 when the table is full.
int mission_parse_lookup_or_add_cargo(const char* name);

// Loads the named file (extension included) into The_mission and the parse objects.
bool parse_main(const char* mission_name);
void mission_init(mission* pm);
// Reads the header of a file only; 0 on success, -1 on failure.
int get_mission_info(const char* filename, mission* mission_p = nullptr, bool basic = true, bool full_path = false);
int mission_parse_is_multi(const char* filename, char* mission_name);
int mission_parse_get_multi_mission_info(const char* filename);
// The reader's warning for values it corrects; the text is formatted like printf.
void parse_warning_or_record(const char* format, ...);
void mission_parse_close();
int is_training_mission();

class object;
// Starts the ship's departure through its anchor's bay or by warp; false when it cannot go.
bool mission_do_departure(object* objp, bool goal_is_to_warp = false);

// ---- Parse objects -----------------------------------------------------------------------------

struct p_dock_instance;


struct alt_class {
	int ship_class = -1;
	int variable_index = -1;
	bool default_to_this_class = false;
};

// A ship as read from the mission file, before it is created.
class p_object {
  public:
	char name[NAME_LENGTH] = {};
	TQX_string display_name;
	p_object* next = nullptr;
	p_object* prev = nullptr;
	vec3d pos = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
	int ship_class = -1;
	int team = -1;
	int loadout_team = -1;
	int ai_goals = -1;
	char cargo1 = 0;
	char cargo_title[NAME_LENGTH] = {};
	TQX_string team_color_setting;
	int subsys_index = -1;
	int subsys_count = 0;
	int initial_velocity = 0;
	int initial_hull = 100;
	int initial_shields = 100;
	ArrivalLocation arrival_location = ArrivalLocation::AT_LOCATION;
	int arrival_distance = 0;
	anchor_t arrival_anchor;
	int arrival_path_mask = -1;
	int arrival_cue = -1;
	int arrival_delay = 0;
	DepartureLocation departure_location = DepartureLocation::AT_LOCATION;
	anchor_t departure_anchor;
	int departure_path_mask = -1;
	int departure_cue = -1;
	int departure_delay = 0;
	int warpin_params_index = -1;
	int warpout_params_index = -1;
	int wingnum = -1;
	int pos_in_wing = -1;
	flagset<Mission::Parse_Object_Flags> flags;
	int escort_priority = 0;
	int ship_guardian_threshold = 0;
	int ai_class = -1;
	int hotkey = -1;
	int score = 0;
	float assist_score_pct = 0.0f;
	TQX_set<uint64_t> orders_accepted;
	// Partners by dock point name; resets on move so only the new owner frees the entries.
	util::reset_on_move<p_dock_instance*, nullptr> dock_list;
	object* created_object = nullptr;
	int collision_group_id = 0;
	int group = -1;
	TQX_string quim_layer = "Default";
	int persona_index = -1;
	int kamikaze_damage = 0;
	bool use_special_explosion = false;
	int special_exp_damage = -1;
	int special_exp_blast = -1;
	int special_exp_inner = -1;
	int special_exp_outer = -1;
	bool use_shockwave = false;
	int special_exp_shockwave_speed = 0;
	int special_exp_deathroll_time = 0;
	int special_hitpoints = 0;
	int special_shield = -1;
	ushort net_signature = 0;
	int destroy_before_mission_time = -1;
	ubyte wing_status_wing_index = 255;
	ubyte wing_status_wing_pos = 255;
	uint respawn_count = 0;
	int respawn_priority = 0;
	int alt_type_index = -1;
	int callsign_index = -1;
	float ship_max_hull_strength = 0.0f;
	float ship_max_shield_strength = 0.0f;
	float max_shield_recharge = 0.0f;
	TQX_vector<texture_replace> replacement_textures;
	TQX_vector<alt_class> alt_classes;
	// Latch of the creation warnings, so a waiting parse object warns once, not every frame.
	bool creation_warned = false;

	p_object() = default;
	p_object(const p_object&) = delete;
	p_object& operator=(const p_object&) = delete;
	p_object(p_object&& other) noexcept;
	p_object& operator=(p_object&& other) noexcept;
	~p_object();

	const char* get_display_name() const;
	bool has_display_name() const { return flags[Mission::Parse_Object_Flags::SF_Has_display_name]; }
};

extern TQX_vector<p_object> Parse_objects;

// The parse object of that name (any case), or null.
p_object* mission_parse_get_parse_object(const char* name);
int mission_parse_lookup_parse_object_index(const char* name);

void parse_objects(mission* pm);
bool parse_object(mission* pm, p_object* p_objp);
void parse_common_object_data(p_object* p_objp);

// Ships docked at mission start, as the file names them.
struct initial_dock_instance {
	char docker[NAME_LENGTH] = {};
	char dockee[NAME_LENGTH] = {};
	char docker_point[NAME_LENGTH] = {};
	char dockee_point[NAME_LENGTH] = {};
};
#define MAX_SHIPS_PER_DOCK_RECORDS 500
extern initial_dock_instance Initially_docked[MAX_SHIPS_PER_DOCK_RECORDS];
extern int Total_initially_docked;

// ---- Parse object tables -----------------------------------------------------------------------

struct subsys_status {
	char name[NAME_LENGTH] = {};
	float percent = 0.0f; // damage in percent
	int primary_banks[MAX_SHIP_PRIMARY_BANKS] = {-999, -1, -1};
	int primary_ammo[MAX_SHIP_PRIMARY_BANKS] = {100, 100, 100};
	int secondary_banks[MAX_SHIP_SECONDARY_BANKS] = {-999, -1, -1, -1};
	int secondary_ammo[MAX_SHIP_SECONDARY_BANKS] = {100, 100, 100, 100};
	int ai_class = -999;
	int subsys_cargo_name = 0;
	char subsys_cargo_title[NAME_LENGTH] = {};
};
// Keep what the class gives.
#define SUBSYS_STATUS_NO_CHANGE -999

extern TQX_vector<subsys_status> Subsys_status;
extern int Subsys_index;
extern int Subsys_status_size;

int allocate_subsys_status();
int insert_subsys_status(p_object* pobjp);
// Changes a parse object's class, scaling its hull and shields and fitting its weapon banks to
// the new class.
void swap_parse_object(p_object* p_obj, int new_ship_class);
subsys_status* parse_get_subsys_status(p_object* pobjp, const char* subsys_name);
void fix_old_special_explosions(p_object* pobjp, int variable_index);
void fix_old_special_hits(p_object* pobjp, int variable_index);

#define ANCHOR_IS_PARSE_NAMES_INDEX 0x10000000
#define ANCHOR_SPECIAL_ARRIVAL_PLAYER 0x20000000
#define ANCHOR_SPECIAL_ARRIVAL 0x40000000

extern TQX_vector<TQX_string> Parse_names;
anchor_t get_anchor(const char* name);
anchor_t get_special_anchor(const char* name);
int get_parse_name_index(const char* name);

#define MAX_PATH_RESTRICTIONS 10
#define MAX_PATH_RESTRICT_NAMES 31
struct path_restriction_t {
	int num_paths = 0;
	char path_names[MAX_PATH_RESTRICT_NAMES][NAME_LENGTH] = {};
};
extern path_restriction_t Path_restrictions[MAX_PATH_RESTRICTIONS];
extern int Num_path_restrictions;
int add_path_restriction();

#define MAX_ALT_TYPE_NAMES 100
#define MAX_CALLSIGNS 100
extern char Mission_alt_types[MAX_ALT_TYPE_NAMES][NAME_LENGTH];
extern int Mission_alt_type_count;
extern char Mission_callsigns[MAX_CALLSIGNS][NAME_LENGTH];
extern int Mission_callsign_count;
int mission_parse_add_alt(const char* name);
int mission_parse_add_callsign(const char* name);
int mission_parse_lookup_alt(const char* name);
int mission_parse_lookup_callsign(const char* name);
const char* mission_parse_lookup_alt_index(int index);
const char* mission_parse_lookup_callsign_index(int index);
void mission_parse_reset_alt();
void mission_parse_reset_callsign();
// Cuts each alternate class name at its first single "#" and turns "##" into "#".
void mission_process_alt_types();

// ---- Ship creation, wings and arrivals ---------------------------------------------------------

// The parse objects still to arrive, in file order; a circular list through next and prev.
extern p_object Ship_arrival_list;
void mission_parse_add_to_arrival_list(p_object* pobjp);
void mission_parse_remove_from_arrival_list(p_object* pobjp);

// Creates the live ship of a parse object; the object number, or -1 when the ship or object
// table is full (the parse object then keeps waiting).
int parse_create_object(p_object* pobjp, bool standalone_ship = false);
// The one ship of one parse object: no docked partners, no warp-in.
int parse_create_object_sub(p_object* pobjp, bool standalone_ship = false);
// Creates the ships and wings present at mission start.
void post_process_ships_wings();
void mission_parse_mark_non_arrivals();
// Places the ships and wings present at the start relative to their anchors.
void mission_parse_set_arrival_locations();
// Resolves the ship-name anchors of ships, wings and the support settings to registry indices.
void post_process_parse_names();

// Applies a parse object's flags to its just-created ship.
void resolve_parse_flags(const flagset<Mission::Parse_Object_Flags>& parse_flags, ship* shipp, bool no_ship_max_shield);
// No arrival music before it.
extern TIMESTAMP Allow_arrival_music_timestamp;
// No enemy-arrival message and no friendly backup call before these; a pending enemy-arrival
// message goes out at its delay stamp, about the subject ship (-1 none). Team games keep one
// stamp per team.
extern TIMESTAMP Allow_arrival_message_timestamp;
extern TIMESTAMP Allow_backup_message_timestamp;
extern TIMESTAMP Arrival_message_delay_timestamp;
extern int Arrival_message_subject;
extern TIMESTAMP Allow_arrival_message_timestamp_m[2];
void mission_parse_reset_arrival_timers();
// A replacement texture by the name "invisible": the part is not drawn.
#define REPLACE_WITH_INVISIBLE -47

// Each frame: arrivals of ships and wing waves, then departures.
void mission_parse_eval_stuff();
bool mission_did_ship_arrive(p_object* objp, bool force_arrival = false);
bool mission_maybe_make_ship_arrive(p_object* p_objp, bool force_arrival = false);
bool mission_maybe_make_wing_arrive(int wingnum, bool force_arrival = false);
void mission_parse_mark_reinforcement_available(const char* name);
void mission_parse_mark_non_arrival(p_object* p_objp);
void mission_parse_mark_non_arrival(wing* wingp);
// The parse object on the arrival list of that name (old hashed wing names too), or null.
p_object* mission_parse_get_arrival_ship(const char* name);
bool mission_check_ship_yet_to_arrive(const char* name);
int find_wing_name(const char* name);
void mission_eval_arrivals();
void mission_eval_departures();
void mission_parse_fixup_players();

// Creates up to num_to_create ships of the wing's next wave; the number created.
int parse_wing_create_ships(wing* wingp, int num_to_create, bool force_create = false, bool force_arrival = false,
                            int specific_instance = -1);
void parse_wing(mission* pm, wing* wingp);

void post_process_path_stuff();
void mission_set_wing_arrival_location(wing* wingp, int num_to_set);
void position_ship_for_orvath_warpin(object* objp);

// Places an arriving ship relative to its anchor; the anchor's object number, or -1.
int mission_set_arrival_location(anchor_t anchor, ArrivalLocation location, int dist, int objnum, int path_mask,
                                 vec3d* new_pos, matrix* new_orient);

// ---- Docked groups -----------------------------------------------------------------------------

// Docks the parse objects as the file's records say and picks each group's leader.
void mission_parse_set_up_initial_docks();
// Creates every member of the leader's docked group and docks them; the leader's object number.
int parse_create_docked_group(p_object* leader);
// Enters a just-created docked ship into its wing.
p_object* parse_bring_in_docked_wing(p_object* p_objp, int wingnum, int shipnum);

// Docks the created ship of objp to the created ship of its walk parent at the dock points their
// entries name.
void parse_dock_one_docked_object(p_object* pobjp, p_object* parent_pobjp);

// ---- Props ---------------------------------------------------------------------------------------

// A prop as the #Props section places it; created by the post-processing.
struct parsed_prop {
	char name[NAME_LENGTH] = {};
	int prop_info_index = -1;
	matrix orientation = vmd_identity_matrix;
	vec3d position = vmd_zero_vector;
	flagset<Mission::Parse_Object_Flags> flags;
	TQX_string quim_layer = "Default";
};
extern TQX_vector<parsed_prop> Parse_props;

void parse_prop(mission* pm);
void post_process_mission_props();

// ---- Support ships called in ----------------------------------------------------------------------

// Schedules a support ship to arrive for the requester, or adds it to the arriving one's list.
void mission_bring_in_support_ship(object* requester_objp);
// Whether the ship waits on the list of the arriving support ship; removing it from that list.
bool mission_is_repair_scheduled(object* objp);
bool mission_remove_scheduled_repair(object* objp);
void mission_add_to_arriving_support(object* requester_objp);
bool mission_is_support_ship_arriving();
// A warp-in point 800 (give or take a tenth) along the ship's axes scaled by x, y and z; the first
// big ship in the way there, or -1.
int get_warp_in_pos(vec3d* pos, const object* objp, float x, float y, float z);
// The support ship of objnum has arrived: it takes the queued ships as its rearm goals.
void mission_parse_support_arrived(int objnum);
void mission_parse_reset_support();

// The parse object of the support ship called in; Arriving_support_ship points to it while it is
// on its way. The ships waiting for it, by name.
extern p_object Support_ship_pobj;
extern p_object* Arriving_support_ship;
extern char Arriving_repair_targets[MAX_AI_GOALS][NAME_LENGTH];
extern int Num_arriving_repair_targets;
