#pragma once

#include <map>
#include <string>

#include "globalincs/pstypes.h"


class ship_info;
struct weapon_info;
struct asteroid_info;
struct prop_info;

// The folder or package a mission file comes from: the mod folder before "data/missions", the
// base name of a ".qp" package, or empty ("Root") for any other path.
TQX_string get_directory_or_qp(const char* path);
TQX_string get_binding_text(int action);
// Every mission file that is not ignored, by the key of its folder or package, in listing order.
std::map<TQX_string, TQX_vector<TQX_string>> lab_list_mission_directories();
TQX_string get_ship_table_text(const ship_info* sip);
TQX_string get_weapon_table_text(const weapon_info* wip);
TQX_string get_asteroid_table_text(const asteroid_info* aip);
TQX_string get_prop_table_text(const prop_info* pip);
// Whether the settings differ from those found when the lab was entered.
bool graphics_options_changed();
// Dock points and bay paths of a loaded model, by index; "<unnamed i>" for an empty name.
std::map<int, std::string> get_docking_point_map(int model_num);
std::map<int, std::string> get_bay_paths_map(int model_num);
