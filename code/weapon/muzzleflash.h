#pragma once

// Muzzle flashes ("mflash.tbl" and "*-mfl.tbm"): named sets of animated blobs along a gun's firing
// direction. After loading each becomes one registered particle effect named
// mflash_particle_prefix + its name, and the table is dropped.

#include "globalincs/pstypes.h"
#include "particle/ParticleEffect.h"

struct mflash_blob_info {
	char name[NAME_LENGTH] = {};
	float offset = 0.0f;
	float radius = 0.0f;
};

struct mflash_info {
	char name[NAME_LENGTH] = {};
	TQX_vector<mflash_blob_info> blobs;
};

extern TQX_vector<mflash_info> Mflash_info;
extern const char* const mflash_particle_prefix;

// Reads the tables and converts every muzzle flash into a particle effect.
void mflash_game_init();
void parse_mflash_tbl(const char* filename);
void convert_mflash_to_particle();
// The particle effect of the muzzle flash of that name; invalid when there is none.
ParticleEffectHandle mflash_lookup(const char* name);
