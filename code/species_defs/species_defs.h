#pragma once

// Species: common defaults of the ship classes of one origin (team, thrusters, debris, radar
// strength, fly-by sounds, briefing icons, warp effects). Read from "species_defs.tbl" and
// "*-sdf.tbm" at start-up, right after the team table.

#include "bmpman/bmpman.h"
#include "globalincs/pstypes.h"
#include "gamesnd/gamesnd.h"

#define MAX_BRIEF_ICONS 35

struct thrust_pair {
	generic_anim normal;
	generic_anim afterburn;
};

struct thrust_pair_bitmap {
	generic_bitmap normal;
	generic_bitmap afterburn;
};

struct thrust_info {
	thrust_pair flames;
	thrust_pair glow;
};

struct species_info {
	char species_name[NAME_LENGTH] = "";
	int default_iff = 0;
	float awacs_multiplier = 1.0f;
	union {
		struct {
			int r, g, b;
		} rgb;
		int a1d[3];
	} quim_color = {{0, 0, 0}};
	generic_bitmap debris_texture;
	generic_anim shield_anim;
	thrust_info thruster_info;
	thrust_pair_bitmap thruster_secondary_glow_info;
	thrust_pair_bitmap thruster_tertiary_glow_info;
	thrust_pair_bitmap thruster_distortion_info;
	int warpin_params_index = -1;
	int warpout_params_index = -1;
	game_snd snd_flyby_fighter;
	game_snd snd_flyby_bomber;
	int borrows_flyby_sounds_species = -1;
	int bii_indices[MAX_BRIEF_ICONS];
	int borrows_bii_index_species = -1;
	char cmeasure_name[NAME_LENGTH] = "";
	int cmeasure_index = -1;
	char support_ship_name[NAME_LENGTH] = "";
	int support_ship_index = -1;

	species_info();
};

extern TQX_vector<species_info> Species_info;
extern int Species_initted;

void species_init();
int species_info_lookup(const char* name);
// A null filename reads the built-in text.
void parse_species_tbl(const char* filename);
void parse_thrust_anims(species_info* species, bool no_create);
void parse_thrust_glows(species_info* species, bool no_create);

// Species ("species_defs.tbl"): the least the start-up sequence calls until the species table lands.

