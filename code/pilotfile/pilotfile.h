#pragma once

// Pilot files and campaign save files. Until the player records land the pilot file is not
// written, and the campaign save file is a small text file of the campaign's progress.

#include "stats/scoring_totals.h"

struct player;
struct scoring_struct;

class pilotfile {
  public:
	bool save_player(player* plr = nullptr);
	// Writes the loaded campaign's save file for the current player.
	bool save_savefile();
	// Reads "<callsign>.<campaign>.csg" into the loaded campaign; false when it is missing or
	// cannot be read (is_invalid then tells the two apart).
	bool load_savefile(player* plr, const char* campaign);
	// The last save file read exists but does not fit: unreadable, or made for other content.
	bool is_invalid() const { return m_invalid; }
	// Resets the campaign state a save file holds.
	void clear_savefile(bool reset_ships_and_weapons);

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
	bool m_invalid = false;
};

extern pilotfile Pilot;

void convert_pilot_files();
