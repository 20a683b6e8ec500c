#pragma once

// Sound playback. Least version until the sound system lands: channels are bookkeeping only
// (a started sound plays until stopped, nothing reaches a device), so callers run their real
// decisions without an audio device.

#include <cstddef>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

struct game_snd;

struct sound_handle {
	int value = -1;
	bool isValid() const { return value >= 0; }
	bool operator==(const sound_handle& other) const { return value == other.value; }
};

bool snd_init();
void snd_close();
bool snd_is_inited();

sound_handle snd_play_3d(game_snd* gs, const vec3d* pos, const vec3d* listener_pos, float radius = 0.0f,
                         const vec3d* vel = nullptr, bool looping = false, float vol_scale = 1.0f,
                         int priority = 0, const vec3d* fvec = nullptr, float range_factor = 1.0f,
                         bool force = false, bool is_ambient = false);
// A sound without a place in the world; pan -1 (left) to 1 (right).
sound_handle snd_play(game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f, int priority = 0,
                      bool voice_message = false);
void snd_stop(sound_handle handle);
bool snd_is_playing(sound_handle handle);
void snd_set_volume(sound_handle handle, float volume, bool is_voice = false);
// The volume last set on a playing channel; 0 when it is not playing.
float snd_get_volume(sound_handle handle);
void snd_update_listener(const vec3d* pos, const vec3d* vel, const matrix* orient);
int snd_get_3d_vol_and_pan(game_snd* gs, const vec3d* pos, float* vol, float* pan, float radius = 0.0f,
                           float range_factor = 1.0f);
int snd_num_playing();
int ds_get_channel(sound_handle handle);
int ds3d_update_buffer(int channel, float min, float max, const vec3d* pos, const vec3d* vel);

struct sound_memory_stats {
	// Bytes held by loaded sound buffers.
	size_t audio_buffer_bytes = 0;
};

sound_memory_stats snd_get_memory_stats();

// Per-frame upkeep of the sound system and stopping every playing sound.
void snd_do_frame();
void snd_stop_all();

// Switched by the console's "sound" command; cleared when no device could be opened.
extern int Sound_enabled;

// Plays a sound as a loop at a pan from -1 (left) to 1 (right); invalid when it did not start.
sound_handle snd_play_looping(game_snd* gs, float pan = 0.0f, int start_loop = -1, int stop_loop = -1,
                              float vol_scale = 1.0f, int scripting_update_volume = 1);
// Resets the audio-assist settings of the sound environment.
void snd_aav_init();

// A reverb environment: preset id (-1 none), volume, damping and decay.
struct sound_env {
	int id = -1;
	float volume = 0.0f;
	float damping = 0.0f;
	float decay = 0.0f;
};
// The default environment preset, 0 when the sound system names none.
extern int SND_ENV_DEFAULT;
void sound_env_get(sound_env* env, int preset);
int sound_env_set(sound_env* se);
int sound_env_disable();
// The sound layer's debug listing of the playing channels, drawn over the 3D frame.
void snd_spew_debug_info();
