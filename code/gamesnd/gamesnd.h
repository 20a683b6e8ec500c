#pragma once

// The game sound table. Least version until the sound tables land: the table is filled by its
// owners only (no sounds.tbl is read yet).

#include <limits>

#include "globalincs/pstypes.h"
#include "sound/sound.h"
#include "utils/RandomRange.h"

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
};

// The table slot of a game sound played by number.
constexpr gamesnd_id gamesnd_of(GameSounds id)
{
	return gamesnd_id{static_cast<int>(id)};
}

struct game_snd_entry {
	char filename[32] = {};
	sound_load_id id;
	int id_sig = -1; // load signature seen when id was stored
};

enum class GameSoundCycleType { RandomCycle = 0, SequentialCycle = 1 };

struct game_snd {
	TQX_string name;
	TQX_vector<game_snd_entry> sound_entries;
	int min = 0; // attenuation start and end distances of a 3D sound (metres)
	int max = 0;
	int flags = 0;
	GameSoundCycleType cycle_type = GameSoundCycleType::SequentialCycle;
	size_t last_entry_index = std::numeric_limits<size_t>::max();
	// A sound made in code plays at full volume and normal pitch until a table says otherwise.
	util::ParsedRandomFloatRange pitch_range = util::UniformFloatRange(1.0f);
	util::ParsedRandomFloatRange volume_range = util::UniformFloatRange(1.0f);
	EnhancedSoundData enhanced_sound_data;
};

extern TQX_vector<game_snd> Snds;
extern TQX_vector<game_snd> Snds_iface;

// The entry to play next, by the sound's cycle type.
game_snd_entry* gamesnd_choose_entry(game_snd* gs);

game_snd* gamesnd_get_game_sound(gamesnd_id handle);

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
