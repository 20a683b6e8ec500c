#pragma once

// Pilots of the older single-player format (".pl2" in data/players/single, larger-table pilots in
// its "skarvel" sub-folder) brought into the current formats once per start. Old files stay;
// a pilot counts as converted once its newer file exists.

#include <memory>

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

class pilotfile_convert {
  public:
	pilotfile_convert();
	~pilotfile_convert();

	// The pilot fname (callsign, no extension) from data/players/single, or its "skarvel"
	// sub-folder, written as fname.plr in data/players.
	bool plr_convert(const char* fname, bool skarvel);

	// The imported pilot, for the campaign saves that follow.
	const plr_data* pilot() const { return plr.get(); }

  private:
	CFILE* cfp = nullptr;
	uint fver = 0;
	scoring_special_t all_time_stats;
	scoring_special_t multi_stats;
	size_t m_size_offset = 0;
	std::unique_ptr<plr_data> plr;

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
	void plr_export_hud();
	void plr_export_variables();
	void plr_export_multiplayer();
	void plr_export_controls();
	void plr_export_settings();
	void export_stats(const scoring_special_t& s);
};

// Converts old pilots to binary pilot files, then binary pilots without a JSON twin to JSON.
void convert_pilot_files();
void convert_retail_pilot_files();
void convert_binary_pilot_files();
