#pragma once

// Sound, music and movies as far as the platform layer uses them. Least version until the sound
// system lands: no buffers are loaded.

#include <cstddef>

#include "globalincs/pstypes.h"

struct sound_memory_stats {
	// Bytes held by loaded sound buffers.
	size_t audio_buffer_bytes = 0;
};

sound_memory_stats snd_get_memory_stats();

// A sound entry of the sound table; least version until the sound table lands.
struct game_snd {
	TQX_string name;
	int volume_percent = 100;
};
