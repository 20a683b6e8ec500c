#pragma once

// Small services other subsystems ask of live ships: the HUD's orders and time-to-goal lines,
// random targets, player-wing lookups, per-type counts, class queries, and pushing docked cargo
// away.

#include "globalincs/pstypes.h"
#include "ship/ship.h"

#include <string>

class object;
struct reinforcements;
struct wing;

int ship_get_random_targetable_ship();
// The class subsystem flag of a name of the subsystem "$Flags:" list of the ship table, compared
// without regard to case; false, leaving flag alone, when no entry has it.
bool model_subsystem_flag_lookup(const char* name, Model::Subsystem_Flags* flag);
// Sets the ship flag in the ignore list, or clears it when it is set.
void toggle_ignore_list_flag(Ship::Ship_Flags flag);

// The short orders text of the ship's first goal; empty when there is none to show.
std::string ship_return_orders(const ship* sp);
// The name a goal's target is shown by: a live ship's display name, else the name as given.
const char* ship_get_ai_target_display_name(int goal_mode, const char* name);
// "%02d:%02d" (capped at 99:99) or "Unknown" into buf; null when there is no estimate
// (ship_return_seconds_to_goal of -2).
char* ship_return_time_to_goal(char* buf, ship* sp);

int ship_starting_wing_lookup(const char* wing_name);
int ship_squadron_wing_lookup(const char* wing_name);
int ship_tvt_wing_lookup(const char* wing_name);
// 1 when the wing's ships are of more than one team, 0 when not, -1 for a wing without ships.
int wing_has_conflicting_teams(int wing_index);
int ship_get_reinforcement_team(const reinforcements* r);

void ship_clear_ship_type_counts();
void ship_add_ship_type_count(int ship_info_index, int num);
int ship_class_query_general_type(int ship_class);
int ship_query_general_type(const ship* shipp);
int ship_query_general_type(int ship_index);
int ship_docking_valid(int docker, int dockee);

const flagset<Ship::Info_Flags>& ship_get_SIF(const ship* shipp);
const flagset<Ship::Info_Flags>& ship_get_SIF(int sh);
int ship_get_by_signature(int signature);
ship_type_info* ship_get_type_info(const object* objp);
bool ship_has_energy_weapons(const ship* shipp);
bool ship_has_engine_power(const ship* shipp);
// The centre of the class model's bounding box, in model coordinates.
void ship_class_get_actual_center(const ship_info* sip, vec3d* center_pos);
void ship_subsystem_set_new_ai_class(ship_subsys* ss, int new_ai_class);

// Undocks the cargo and pushes it away: new style along the dock point's forward axis at the
// given speed, old style harder the farther apart the two centres are.
void object_jettison_cargo(object* objp, object* cargo_objp, float jettison_speed, bool jettison_new);
