#pragma once

// Sound, music and movies as far as the platform layer uses them. Least version until the sound
// system lands: no buffers are loaded.

#include <cstddef>

struct sound_memory_stats {
	// Bytes held by loaded sound buffers.
	size_t audio_buffer_bytes = 0;
};

sound_memory_stats snd_get_memory_stats();

// Opens the sound device; false when sound stays off.
bool snd_init();
void snd_close();
