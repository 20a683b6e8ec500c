#pragma once

// Pilots of the older single-player format (".pl2" in data/players/single, larger-table pilots in
// its "skarvel" sub-folder) brought into the current formats once per start. Old files stay;
// a pilot counts as converted once its newer file exists.

#include <memory>
#include <utility>

#include "cfile/cfile.h"
#include "controlconfig/controlsconfig.h"
#include "globalincs/pstypes.h"
#include "parse/sexp.h"
#include "stats/scoring_totals.h"

struct plr_data {
	int is_multi = 0;
	int tips = 0;
	int rank = 0;
	int skill_level = 1;
	int save_flags = 0;
	int readyroom_listing_mode = 0;
	int voice_enabled = 1;
	int auto_advance = 1;
	int Use_mouse_to_fly = 0;
	int Mouse_sensitivity = 4;
	int Joy_sensitivity = 9;
	int Dead_zone_size = 10;
	int net_protocol = 1;
	char language[33] = {};

	ubyte multi_squad_set = 0;
	ubyte multi_endgame_set = 0;
	int multi_flags = 0;
	uint multi_respawn = 0;
	ubyte multi_max_observers = 0;
	ubyte multi_skill_level = 0;
	ubyte multi_voice_qos = 0;
	int multi_voice_token_wait = 0;
	int multi_voice_record_time = 0;
	int multi_time_limit = 0;
	int multi_kill_limit = 0;
	int multi_local_flags = 0;
	int multi_local_update_level = 0;

	char image_filename[35] = {};
	char squad_name[35] = {};
	char squad_filename[35] = {};
	char current_campaign[35] = {};
	char last_ship_flown[35] = {};

	int hud_show_flags = 0;
	int hud_show_flags2 = 0;
	int hud_popup_flags = 0;
	int hud_popup_flags2 = 0;
	ubyte hud_num_lines = 0;
	int hud_rp_flags = 0;
	int hud_rp_dist = 0;
	ubyte hud_colors[39][4] = {};

	TQX_vector<CCI> controls;
	int joy_axis_map_to[5] = {};
	int joy_invert_axis[5] = {};

	float sound_volume = 0.0f;
	float music_volume = 0.0f;
	float voice_volume = 0.0f;

	int detail_setting = 0;
	int detail_nebula = 0;
	int detail_distance = 0;
	int detail_hardware_textures = 0;
	int detail_num_debris = 0;
	int detail_num_particles = 0;
	int detail_num_stars = 0;
	int detail_shield_effects = 0;
	int detail_lighting = 0;
	int detail_targetview_model = 0;
	int detail_planets_suns = 0;
	int detail_weapon_extras = 0;

	TQX_vector<sexp_variable> variables;
};

struct wss_unit_conv_t {
	int ship_index = -1;
	int wep[7] = {};
	int wep_count[7] = {};
};

struct loadout_conv_t {
	TQX_string filename;
	TQX_string last_modified;
	wss_unit_conv_t slot[12];
	TQX_vector<int> weapon_pool;
	TQX_vector<int> ship_pool;
};

struct cmission_conv_t {
	int index = -1;
	int flags = 0;
	TQX_vector<std::pair<TQX_string, char>> goals;
	TQX_vector<std::pair<TQX_string, char>> events;
	TQX_vector<sexp_variable> variables;
	scoring_special_t stats;
};

// A red-alert ship as the old save holds it; positions are into the saved ship and weapon lists.
struct red_alert_conv_t {
	TQX_string name;
	float hull = 0.0f;
	int ship_class = -1;
	float subsys_current_hits[64] = {};
	float subsys_aggregate_current_hits[12] = {};
	TQX_vector<std::pair<int, int>> primary_weapons;
	TQX_vector<std::pair<int, int>> secondary_weapons;
};

struct csg_data {
	int sig = 0;
	int cutscenes = 0;
	TQX_string main_hall;
	int prev_mission = -1;
	int next_mission = -1;
	int loop_reentry = 0;
	int loop_enabled = 0;
	int last_ship_flown_index = -1;
	TQX_vector<bool> ships_allowed;
	TQX_vector<bool> weapons_allowed;
	TQX_vector<bool> ships_techroom;
	TQX_vector<bool> weapons_techroom;
	TQX_vector<bool> intel_techroom;
	TQX_vector<index_list_t> ship_list;
	TQX_vector<index_list_t> weapon_list;
	TQX_vector<index_list_t> intel_list;
	TQX_vector<index_list_t> medals_list;
	TQX_vector<cmission_conv_t> missions;
	TQX_vector<sexp_variable> variables;
	loadout_conv_t loadout;
	scoring_special_t stats;
	TQX_vector<red_alert_conv_t> wingman_status;
	TQX_string precursor_mission;
};

class pilotfile_convert {
  public:
	pilotfile_convert();
	~pilotfile_convert();

	// The pilot fname (callsign, no extension) from data/players/single, or its "skarvel"
	// sub-folder, written as fname.plr in data/players.
	bool plr_convert(const char* fname, bool skarvel);
	// One old campaign save (fname: callsign, dot, campaign) of the pilot converted last on this
	// object, written as fname.csg in data/players.
	bool csg_convert(const char* fname, bool skarvel);

	// The imported pilot, for the campaign saves that follow.
	const plr_data* pilot() const { return plr.get(); }

  private:
	CFILE* cfp = nullptr;
	uint fver = 0;
	scoring_special_t all_time_stats;
	scoring_special_t multi_stats;
	size_t m_size_offset = 0;
	std::unique_ptr<plr_data> plr;
	std::unique_ptr<csg_data> csg;

	void startSection(int id);
	void endSection();

	void plr_import();
	void plr_import_controls();
	void plr_import_hud();
	void plr_import_detail();
	void plr_import_stats();
	void plr_import_loadout();
	void plr_import_multiplayer();
	void plr_import_red_alert();
	void plr_import_variables();

	void plr_export();
	void plr_export_flags();
	void plr_export_info();
	void plr_export_stats();
	void plr_export_stats_multi();
	void export_hud();
	void plr_export_variables();
	void plr_export_multiplayer();
	void plr_export_controls();
	void plr_export_settings();
	void export_stats(const scoring_special_t& s);

	void csg_import(bool skarvel);
	void csg_import_ships_weapons();
	void csg_import_missions(bool skarvel);
	void csg_import_red_alert();
	void csg_import_techroom();
	void csg_import_loadout();
	void csg_import_stats();

	void csg_export();
	void csg_export_flags();
	void csg_export_info();
	void csg_export_missions();
	void csg_export_techroom();
	void csg_export_loadout();
	void csg_export_stats();
	void csg_export_redalert();
	void csg_export_variables();
	void csg_export_cutscenes();
};

// Converts old pilots to binary pilot files, then binary pilots without a JSON twin to JSON.
void convert_pilot_files();
void convert_retail_pilot_files();
void convert_binary_pilot_files();
