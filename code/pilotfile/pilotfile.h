#pragma once

// The pilot file ("<callsign>.json" in data/players) and the campaign save
// ("<callsign>.<campaign>.csg"): one reader and writer for both, the global Pilot.

#include <functional>
#include <memory>

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "pilotfile/FileHandler.h"

#include "stats/scoring_totals.h"

struct player;
struct scoring_struct;

#define PLR_FILE_ID 0x5F524C50u // "PLR_"
#define PLR_VERSION 4
#define PLR_VERSION_INVALID 255
#define CSG_FILE_ID 0x5F475343u // "CSG_"
#define CSG_VERSION 8

// Set on a pilot read from an older file version; the selection warns before converting it.
#define PLAYER_FLAGS_PLR_VER_PRE_CURRENT (1 << 20)
// Set on a pilot read from a newer file version.
#define PLAYER_FLAGS_PLR_VER_IS_LOWER (1 << 21)
// The pilot selection shows once that the control bindings should be checked.
#define PLAYER_FLAGS_PLR_VER_CONTROLS_NOTICE (1 << 19)

class pilotfile {
  public:
	pilotfile() = default;
	~pilotfile();

	// The pilot file of the callsign into p (the local player when null).
	bool load_player(const char* callsign, player* p = nullptr, bool force_binary = false);
	// Writes the pilot file, then the HUD preferences.
	bool save_player(player* p = nullptr);
	// Reads only the flags and info of the JSON pilot file fname (with extension).
	bool verify(const char* fname, int* rank = nullptr, char* valid_language = nullptr, int* flags = nullptr);

	// Reads "<callsign>.<campaign>.csg" into the loaded campaign; campaign has no extension.
	bool load_savefile(player* p, const char* campaign);
	// Writes the loaded campaign's save file for the current player.
	bool save_savefile();
	// Resets the campaign progress held in memory.
	void clear_savefile(bool reset_ships_and_weapons);
	// The rank from the save named by filename, without touching the current player.
	bool get_csg_rank(int* rank);

	// The last save read does not fit the loaded content; it is never overwritten until reset.
	bool is_invalid() const { return m_data_invalid; }

	void plr_reset_data(bool reset_all);
	void plr_close();
	void csg_reset_data(bool reset_ships_and_weapons);
	void csg_close();

	template <typename T>
	void clamp_value_with_warn(T* value, T min, T max, const char* name);

	void startSection(Section id);
	void endSection();

	// For the file name the next get_csg_rank reads.
	TQX_string filename;

	// The statistics totals of the current mode (network games: multi_stats): a mission's results
	// added and taken back, the tracker's numbers taken over, cleared, and exported for display.
	void update_stats(scoring_struct* stats, bool training = false);
	void update_stats_backout(scoring_struct* stats, bool training = false);
	void set_multi_stats(const scoring_struct* stats);
	void reset_stats();
	bool export_stats(scoring_struct* stats);

	scoring_special_t all_time_stats;
	scoring_special_t multi_stats;

  private:
	CFILE* cfp = nullptr;
	std::unique_ptr<pilot::FileHandler> handler;
	player* p = nullptr;
	ubyte plr_ver = PLR_VERSION_INVALID;
	ubyte csg_ver = PLR_VERSION_INVALID;
	bool m_have_flags = false;
	bool m_have_info = false;
	bool m_data_invalid = false;
	bool m_have_mode_stats = false;
	TQX_vector<index_list_t> ship_list;
	TQX_vector<index_list_t> weapon_list;
	TQX_vector<index_list_t> intel_list;
	TQX_vector<index_list_t> medals_list;
	// Whose totals the two above are: another pilot's are never saved into this one's file.
	TQX_string m_stats_callsign;
	size_t m_size_offset = 0;
	TQX_string clamped_range_warnings;
	// Bytes of the section being read that are still unread; bounds counts before reserving.
	size_t m_section_end = 0;

	bool read_plr_sections(bool verify_only, bool* failed);
	// Bindings no preset holds become a preset of their own, so that they are not lost.
	void keep_bindings_as_preset(const TQX_string& name, bool overwrite);
	void set_version_flags(player* pl) const;

	void plr_read_flags();
	void plr_write_flags();
	void plr_read_info();
	void plr_write_info();
	void plr_read_stats(bool multi);
	void plr_write_stats(bool multi);
	void plr_read_hud();
	void plr_write_hud();
	void plr_read_variables();
	void plr_write_variables();
	void plr_read_containers();
	void plr_write_containers();
	void plr_read_multiplayer();
	void plr_write_multiplayer();
	void plr_read_controls();
	void plr_write_controls();
	void plr_read_settings();
	void plr_write_settings();

	size_t csg_bytes_left() const;
	size_t csg_count(int count, size_t element_size);
	void csg_read_flags();
	void csg_write_flags();
	void csg_read_info();
	void csg_write_info();
	void csg_read_missions();
	void csg_write_missions();
	void csg_read_techroom();
	void csg_write_techroom();
	void csg_read_loadout();
	void csg_write_loadout();
	void csg_read_stats();
	void csg_write_stats();
	void csg_read_redalert();
	void csg_write_redalert();
	void csg_read_hud();
	void csg_write_hud();
	void csg_read_variables();
	void csg_write_variables();
	void csg_read_settings();
	void csg_write_settings();
	void csg_read_controls();
	void csg_write_controls();
	void csg_read_cutscenes();
	void csg_write_cutscenes();
	void csg_read_lastmissions();
	void csg_write_lastmissions();
	void csg_read_containers();
	void csg_write_containers();
	void csg_read_container(TQX_vector<struct sexp_container>& list);
	void csg_write_container(const struct sexp_container& container);
};

extern pilotfile Pilot;

// A callsign or campaign name that builds a file name inside data/players: 1 to 27 plain
// characters, no folder separators, no "..".
bool pilotfile_name_is_safe(const char* name);

// Writes a file in the players folder crash-safely: the writer fills a temporary file beside it,
// which replaces the old file only once it is complete and flushed. False leaves the old file.
bool pilotfile_write_replacing(const char* name, int dir_type, const std::function<bool(CFILE*)>& write);

