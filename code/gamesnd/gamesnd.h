#pragma once

// The game sound table. Least version until the sound tables land: the table is filled by its
// owners only (no sounds.tbl is read yet).

#include "globalincs/pstypes.h"

// A game sound of the sound table; negative is invalid.
struct gamesnd_id {
	int value = -1;
	bool isValid() const { return value >= 0; }
};

#define GAME_SND_NOT_VALID (1 << 2)

// Game sounds the engine plays by number.
enum class GameSounds {
	PLAYER_WARP_OUT = 0,
	ABURN_ENGAGE = 21,
	SHIP_SHIP_HEAVY = 51,
	SHIP_SHIP_LIGHT = 52,
	SHIP_SHIP_SHIELD = 53,
	CARGO_REVEAL = 76,
	SUBSPACE_LEFT_CHANNEL = 131,
	SUBSPACE_RIGHT_CHANNEL = 132,
	DEBRIS = 31,
	MISSILE_IMPACT1 = 88,
	// Slots a ship class may replace; numbered past the fixed sounds until the sound table lands.
	ENGINE = 140,
	FULL_THROTTLE,
	ZERO_THROTTLE,
	THROTTLE_UP,
	THROTTLE_DOWN,
	ABURN_LOOP,
	ABURN_FAIL,
	MISSILE_TRACKING,
	MISSILE_LOCK,
	PRIMARY_CYCLE,
	SECONDARY_CYCLE,
	TARGET_ACQUIRE,
	OUT_OF_WEAPON_ENERGY,
	OUT_OF_MISSLES,
	HEATLOCK_WARN,
	ASPECTLOCK_WARN,
	THREAT_FLASH,
	PROXIMITY_WARNING,
	PROXIMITY_ASPECT_WARNING,
	MISSILE_EVADED_POPUP,
	CARGO_SCAN,
	DEATH_ROLL,
	SHIP_EXPLODE_1,
	SUBSYS_EXPLODE,
};

// The table slot of a game sound played by number.
constexpr gamesnd_id gamesnd_of(GameSounds id)
{
	return gamesnd_id{static_cast<int>(id)};
}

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
// The sound of that name in the table, else the invalid handle.
gamesnd_id gamesnd_get_by_name(const char* name);
// When key is next, reads a sound name or table number into *idx_dest and returns true.
bool parse_game_sound(const char* key, gamesnd_id* idx_dest);

// Game sounds table ("sounds.tbl"): the least the start-up sequence calls until the sound tables land.

// The first pass reads the entries; the second the ones that need the species.
void gamesnd_parse_soundstbl(bool first_pass);
void gamesnd_close();

// Plays a game sound as an interface sound.
void gamesnd_play_iface(gamesnd_id handle);
void gamesnd_preload_common_sounds();
void gamesnd_load_gameplay_sounds();
void gamesnd_unload_gameplay_sounds();
void gamesnd_unload_interface_sounds();
