#pragma once

// The game sound table. Least version until the sound tables land: the table is filled by its
// owners only (no sounds.tbl is read yet).

#include "globalincs/pstypes.h"

// A game sound of the sound table; negative is invalid.
struct gamesnd_id {
	int value = -1;
	bool isValid() const { return value >= 0; }
};

// The sounds the engine plays by name: their rows in the sound table.
namespace GameSounds {
inline constexpr gamesnd_id PLAYER_WARP_OUT{0};
}

#define GAME_SND_NOT_VALID (1 << 2)

struct game_snd_entry {
	TQX_string filename;
};

// The volume a sound plays at: a range drawn from on each play.
struct game_snd_volume_range {
	float low = 1.0f;
	float high = 1.0f;
	float max() const { return high; }
	// Least version: no random draw, the top of the range.
	float next() const { return high; }
};

struct game_snd {
	TQX_string name;
	int min = 0;
	int max = 0;
	int flags = 0;
	TQX_vector<game_snd_entry> sound_entries;
	game_snd_volume_range volume_range;
};

extern TQX_vector<game_snd> Snds;

game_snd* gamesnd_get_game_sound(gamesnd_id handle);

// Game sounds table ("sounds.tbl"): the least the start-up sequence calls until the sound tables land.

// The first pass reads the entries; the second the ones that need the species.
void gamesnd_parse_soundstbl(bool first_pass);
void gamesnd_close();
