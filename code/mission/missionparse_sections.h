#pragma once

// The section readers of a mission file, in file order, and the steps around them. Internal to
// the mission loader.

#include "mission/missionparse.h"

void parse_mission_info(mission* pm, bool basic);
void parse_plot_info(mission* pm);
// Clears the flags no longer in use.
void mission_clear_inactive_flags(flagset<Mission::Mission_Flags>& flags);
// The two optional keys of a bitmap pair for the 640 and 1024 pixel layouts; a missing key keeps
// its field.
void parse_custom_bitmap(const char* key_640, const char* key_1024, char* field_640, char* field_1024);
void parse_variables();
void parse_sexp_containers();
void parse_briefing_info(mission* pm);
void parse_cutscenes(mission* pm);
void parse_fiction(mission* pm);
void parse_cmd_briefs(mission* pm);
void parse_briefing(mission* pm);
void parse_debriefing_new(mission* pm);
// "#Alternate Types:", "#Callsigns:" and "#Players".
void parse_player_info(mission* pm);
// One pass of team blocks of "#Players"; a later pass replaces an earlier one.
void parse_player_info2(mission* pm);
void mission_parse_reset_team_data();
void parse_wings(mission* pm);
void parse_props(mission* pm);
void parse_events(mission* pm);
void parse_goals(mission* pm);
void parse_waypoints_and_jumpnodes(mission* pm);
void parse_messages(mission* pm);
void parse_reinforcements(mission* pm);
void parse_bitmaps(mission* pm);
void parse_asteroid_fields(mission* pm);
struct background_t;
void parse_one_background(background_t* background);
void parse_music(mission* pm);
void parse_custom_data(mission* pm);
// Whether the mission's editor layers hold the name (any case).
bool mission_has_layer_name(const mission* pm, const char* name);
bool post_process_mission(mission* pm);
// Adds n to the goals' count of ships of the class's type.
void add_ship_type_count(int ship_class, int n);
// Says once why a parse object's ship could not be created; true when the cause is lasting.
bool warn_creation_failure(p_object* pobjp);

// The one-time latch of the event and goal team warning.
void mission_parse_reset_team_warning();
// The state of the sections read by their own modules, cleared by mission_init.
void mission_parse_reset_sections();
void mission_parse_reset_arrival_list();
void mission_parse_reset_wave_state();
// Skips to the next line that begins a section ("#"), or to the end of the file.
void mission_parse_skip_to_next_section();
// Gives the ships that take their class from the loadout their class from the team pools.
void process_loadout_objects();
// Takes the parse object's own class or an alternate from its team's pool; false when none fits.
bool is_ship_assignable(p_object* p_objp);
// The first pool entry of the class when it has ships left, else -1.
int get_reassigned_index(int current_team, int ship_class);
void take_ship_from_loadout(int current_team, int loadout_index);
// Changes the class, scaling hull and shields and fitting the weapon banks to the new class.
void swap_parse_object(p_object* p_obj, int new_ship_class);

// Moves the wing's present ships to the front of its list, the leader keeping its ship.
void wing_close_ship_gaps(wing* wingp);
