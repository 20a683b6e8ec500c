/*
 * Supplies text and lookup data for the lab: missions grouped by folder or archive, key binding
 * labels, table entries, and names for a model's docks and bay paths. Results are built anew on
 * each call and nothing is cached here, so a caller sees changed game data by calling again.
 */
#include "lab/dialogs/lab_ui_helpers.h"

#include "asteroid/asteroid.h"
#include "cfile/cfile.h"
#include "mission/missionload.h"
#include "controlconfig/controlsconfig.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "lab/manager/lab_manager.h"
#include "lighting/lighting_profiles.h"
#include "model/model.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "utils/table_viewer.h"
#include "weapon/weapon.h"

// Cuts out the name between two slashes, or between a slash and the .qp extension. For
// "/fs2/mod/data/missions/a.vt2", p is 9 and q is 4, so the cut "/mod/" becomes "mod";
// "/fs2/core.qp" gives "core". A path holding both markers is cut at data/missions.
TQX_string get_directory_or_qp(const char* path)
{
	const std::string s = path != nullptr ? path : "";
	size_t p = s.find("data/missions");
	if (p == std::string::npos) {
		p = s.find(".qp");
	}
	// Neither marker, or nothing before it to name a folder: the mission is filed under "Root".
	if (p == std::string::npos || p < 2) {
		return {};
	}
	// Starting at p - 2 steps over the slash right before data/missions, which would otherwise
	// match and leave an empty name. The p < 2 test above keeps this unsigned subtraction from
	// wrapping.
	const size_t q = s.rfind('/', p - 2);
	if (q == std::string::npos) {
		return {};
	}
	std::string key = s.substr(q, p - q);
	std::erase(key, '/');
	return key;
}

std::map<TQX_string, TQX_vector<TQX_string>> lab_list_mission_directories()
{
	std::map<TQX_string, TQX_vector<TQX_string>> directories;
	TQX_vector<TQX_string> missions;
	cf_get_file_list(missions, CF_TYPE_MISSIONS, "*.vt2", CF_SORT_NONE, nullptr, CF_LOCATION_ALL);
	for (const TQX_string& name : missions) {
		if (mission_is_ignored(name.c_str())) {
			continue;
		}
		// The extension is put back for the lookup, and a name that cannot be located is left out
		// of the result.
		const CFileLocation loc = cf_find_file_location((name + ".vt2").c_str(), CF_TYPE_MISSIONS, CF_LOCATION_ALL);
		if (loc.found) {
			// The folder's list is created on first use, so no key has an empty list.
			directories[get_directory_or_qp(loc.full_name.c_str())].push_back(name);
		}
	}
	return directories;
}

TQX_string get_binding_text(int action)
{
	// This must come before the indexing below. An out-of-range action reads the same as one with
	// both bindings empty.
	if (action < 0 || action >= static_cast<int>(Control_config.size())) {
		return "Unbound";
	}
	const CCI& item = Control_config[action];
	const bool first = !item.first.empty();
	const bool second = !item.second.empty();
	if (first && second) {
		return item.first.textify() + " or " + item.second.textify();
	}
	if (first) {
		return item.first.textify();
	}
	if (second) {
		return item.second.textify();
	}
	return "Unbound";
}

// The entry is found by name, and sip is dereferenced unchecked, so it must not be null. The same
// holds for the three functions that follow.
TQX_string get_ship_table_text(const ship_info* sip)
{
	return table_viewer::get_table_entry_text("ships.tbl", "*-shp.tbm", sip->name, "No ships.tbl found.\r\n", "$Name:");
}

TQX_string get_weapon_table_text(const weapon_info* wip)
{
	return table_viewer::get_table_entry_text("weapons.tbl", "*-wep.tbm", wip->name, "No weapons.tbl found.\r\n",
	                                          "$Name:");
}

TQX_string get_asteroid_table_text(const asteroid_info* aip)
{
	return table_viewer::get_table_entry_text("asteroid.tbl", "*-ast.tbm", aip->name,
	                                          "No asteroids.tbl found.\r\n", "$Name:");
}

TQX_string get_prop_table_text(const prop_info* pip)
{
	return table_viewer::get_table_entry_text("props.tbl", "*-prp.tbm", pip->name.c_str(), "No props.tbl found.\r\n",
	                                          "$Name:");
}

bool graphics_options_changed()
{
	const LabManager* lab = lab_manager_if_alive();
	if (lab == nullptr) {
		return false;
	}
	const gfx_options& g = lab->graphicsSettings;
	const piecewise_power_curve_values ppc = lighting_profiles::lab_get_ppc();
	// The comparisons are exact, with no tolerance, so one differing value is enough for true. A
	// setting added to gfx_options goes unnoticed until it is compared here.
	return g.bloom_level != gr_bloom_intensity() || g.ambient_factor != lighting_profiles::lab_get_ambient() ||
	       g.light_factor != lighting_profiles::lab_get_light() ||
	       g.emissive_factor != lighting_profiles::lab_get_emissive() ||
	       g.exposure_level != lighting_profiles::current_exposure() || g.ppcv.toe_strength != ppc.toe_strength ||
	       g.ppcv.toe_length != ppc.toe_length || g.ppcv.shoulder_strength != ppc.shoulder_strength ||
	       g.ppcv.shoulder_length != ppc.shoulder_length || g.ppcv.shoulder_angle != ppc.shoulder_angle ||
	       g.aa_mode != Gr_aa_mode || g.tonemapper != lighting_profiles::current_tonemapper();
}

// Keys are dock indexes, so a chosen entry leads straight back to docking_bays. A nameless dock at
// index 2 is listed as "<unnamed 2>".
std::map<int, std::string> get_docking_point_map(int model_num)
{
	std::map<int, std::string> points;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return points;
	}
	for (int i = 0; i < pm->n_docks && i < static_cast<int>(pm->docking_bays.size()); ++i) {
		const char* name = pm->docking_bays[i].name;
		points[i] = name[0] != '\0' ? std::string(name) : "<unnamed " + std::to_string(i) + ">";
	}
	return points;
}

// Keys are positions in path_indexes, not indexes into the model's paths: if path_indexes[0] is 7,
// key 0 holds the name of paths[7].
std::map<int, std::string> get_bay_paths_map(int model_num)
{
	std::map<int, std::string> paths;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || !pm->ship_bay) {
		return paths;
	}
	for (int i = 0; i < pm->ship_bay->num_paths && i < MAX_SHIP_BAY_PATHS; ++i) {
		const int path = pm->ship_bay->path_indexes[i];
		// An index outside paths yields an empty name, so the slot is still listed, as unnamed,
		// and later keys do not shift.
		const char* name = path >= 0 && path < static_cast<int>(pm->paths.size()) ? pm->paths[path].name : "";
		paths[i] = name[0] != '\0' ? std::string(name) : "<unnamed " + std::to_string(i) + ">";
	}
	return paths;
}
