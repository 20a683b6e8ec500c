#pragma once

// Pilot files: the least the start-up and shutdown sequences call until the player records land.

struct player;

class pilotfile {
  public:
	bool save_player(player* plr = nullptr);
	bool save_savefile();
};

extern pilotfile Pilot;

void convert_pilot_files();
