#pragma once

// The engine's sound interface: start-up, loading sound files once, playing game sounds as 2D, 3D
// or looping sounds, steering a playing instance, master volumes and timed fades, the reverb
// environment and the sound debug display.

#include <cstddef>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "utils/id.h"

struct game_snd;
struct game_snd_entry;

struct ds_sound_handle_tag {};
struct sound_load_tag {};
// One playing instance; meaningful while a channel carries its signature.
using sound_handle = util::ID<ds_sound_handle_tag, int, -1>;
// One loaded sound file.
using sound_load_id = util::ID<sound_load_tag, int, -1>;

// Priority (an EnhancedSoundPriority) and instance limit under the enhanced channel rules.
struct EnhancedSoundData {
	int priority;
	unsigned int limit; // 0: not set

	EnhancedSoundData();
	EnhancedSoundData(int priority, unsigned int limit);
};

// Sound flags of game_snd.
#define SND_FLAG_3D (1 << 0)       // loaded as mono
#define SND_FLAG_VOICE (1 << 1)    // scaled by the voice volumes
#define SND_FLAG_UNUSABLE (1 << 2) // every play request fails at once
#define SND_FLAG_PRELOAD (1 << 3)
#define SND_FLAG_NUMBERED (1 << 4)
#define SND_FLAG_EMPTY (1 << 5)

// Bytes of sound data held in buffers and stream buffers.
extern size_t Snd_sram;
// Cleared when no device could be opened; switched by the console.
extern int Sound_enabled;
extern float Master_sound_volume;
extern float Master_voice_volume;
// The defaults (Default_sound_volume, Default_voice_volume) belong to the game settings table.
// Current fade levels of music, voice and effects.
extern float aav_music_volume;
extern float aav_voice_volume;
extern float aav_effect_volume;

int snd_init();
void snd_close();
bool snd_is_inited();
void snd_aav_init();

sound_load_id snd_load(game_snd_entry* entry, int* flags, int unused = 0);
int snd_unload(sound_load_id id);
void snd_unload_cleanup();
void snd_unload_all();
int snd_get_duration(sound_load_id id);
const char* snd_get_filename(sound_load_id id);
int snd_get_data(sound_load_id id, char* data);
int snd_size(sound_load_id id, int* size);
void snd_get_format(sound_load_id id, int* bits_per_sample, int* frequency);

// pan -1 (left) to 1 (right); priority 0 must play, 1..3 at most that many instances at once.
sound_handle snd_play(game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f, int priority = 0,
                      bool is_voice_msg = false);
sound_handle snd_play_raw(sound_load_id soundnum, float pan, float vol_scale = 1.0f, int priority = 0,
                          bool is_voice = false);
// radius widens both attenuation distances, range_factor scales them; force plays out of range.
sound_handle snd_play_3d(game_snd* gs, const vec3d* source_pos, const vec3d* listen_pos, float radius = 0.0f,
                         const vec3d* source_vel = nullptr, bool looping = false, float vol_scale = 1.0f,
                         int priority = 0, const vec3d* sound_fvec = nullptr, float range_factor = 1.0f,
                         bool force = false, bool is_ambient = false);
// With scriptingUpdateVolume the loop follows snd_set_volume and fade changes.
sound_handle snd_play_looping(game_snd* gs, float pan = 0.0f, int start_loop = -1, int stop_loop = -1,
                              float vol_scale = 1.0f, int scriptingUpdateVolume = 1);

void snd_stop(sound_handle handle);
void snd_pause(sound_handle handle);
void snd_resume(sound_handle handle);
int snd_is_playing(sound_handle handle);
bool snd_is_paused(sound_handle handle);
void snd_set_volume(sound_handle handle, float volume, bool is_voice = false);
void snd_set_pan(sound_handle handle, float pan);
void snd_set_pitch(sound_handle handle, float pitch);
float snd_get_pitch(sound_handle handle);
sound_load_id snd_get_sound_id(sound_handle handle);
void snd_update_3d_pos(sound_handle handle, game_snd* gs, const vec3d* new_pos, float radius = 0.0f,
                       float range_factor = 1.0f);
void snd_rewind(sound_handle handle, float seconds);
void snd_ffwd(sound_handle handle, float seconds);
void snd_set_pos(sound_handle handle, float val, bool as_pct);
int snd_time_remaining(sound_handle handle);

// 0, or -1 when the layer does not run (vol and pan are then 0).
int snd_get_3d_vol_and_pan(game_snd* gs, const vec3d* pos, float* vol, float* pan, float radius = 0.0f,
                           float range_factor = 1.0f);
void snd_stop_all();
int snd_num_playing();
// Once per simulation frame with the viewer.
void snd_update_listener(const vec3d* pos, const vec3d* vel, const matrix* orient);

void snd_set_effects_volume(float volume);
void snd_set_voice_volume(float volume);
// A fade of type 0 music, 1 voice, 2 effects to percent (0..1) over delta_time ms of mission time.
void snd_adjust_audio_volume(int aav_type, float percent, int delta_time);
// Once per pass of the game-state loop: fades, then the device.
void snd_do_frame();

struct sound_memory_stats {
	size_t audio_buffer_bytes = 0;
};
sound_memory_stats snd_get_memory_stats();

// A reverb environment: preset index (-1 none), volume, damping and decay.
struct sound_env {
	int id = -1;
	float volume = 0.0f;
	float damping = 0.0f;
	float decay = 0.0f;
};
// The preset named "default".
extern unsigned int SND_ENV_DEFAULT;
int sound_env_set(sound_env* se);
int sound_env_get(sound_env* se, int preset = -1);
int sound_env_disable();
bool sound_env_supported();

// The "show_sounds" listing, drawn over the 3D frame.
void snd_spew_debug_info();

