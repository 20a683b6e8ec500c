#pragma once

// The low sound layer over OpenAL: the playback device, loaded sounds as buffers, and a fixed table
// of channels on which sounds play, with the rules deciding which playing sound gives way.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "sound/sound.h"

namespace sound {
class IAudioFile;
}

// A larger number is less important.
enum EnhancedSoundPriority : int {
	SND_ENHANCED_PRIORITY_MUST_PLAY = 0,
	SND_ENHANCED_PRIORITY_HIGH = 1,
	SND_ENHANCED_PRIORITY_MEDIUM_HIGH = 2,
	SND_ENHANCED_PRIORITY_MEDIUM = 3,
	SND_ENHANCED_PRIORITY_MEDIUM_LOW = 4,
	SND_ENHANCED_PRIORITY_LOW = 5,
	SND_ENHANCED_PRIORITY_INVALID = 6,
};

// Read by the file decoder to choose the width it delivers.
extern int Ds_sound_quality; // 0..2
extern int Ds_float_supported;
// Set by the sound interface once this layer and the streams run.
extern int ds_initialized;
extern int Ds_use_eax;

int ds_init();
void ds_close();
void ds_do_frame();

// Buffers; a buffer id ("sid") indexes the buffer table.
int ds_load_buffer(int* sid, int unused, sound::IAudioFile* file);
int ds_create_buffer(int frequency, int bits_per_sample, int nchannels, int nseconds);
int ds_lock_data(int sid, const ubyte* data, int size);
void ds_unload_buffer(int sid);
void ds_close_buffers();
int ds_get_size(int sid, int* size);
int ds_get_data(int sid, char* data);

sound_handle ds_play(int sid, int snd_id, int priority, const EnhancedSoundData* enhanced_sound_data, float volume,
                     float pan, int looping, bool is_voice_msg = false);
sound_handle ds3d_play(int sid, int snd_id, const vec3d* pos, const vec3d* vel, float min, float max, int looping,
                       float max_volume, float estimated_vol, const EnhancedSoundData* enhanced_sound_data,
                       int priority = 0, bool is_ambient = false);

// Channel indexes come from ds_get_channel; -1 when the handle no longer plays.
int ds_get_channel(sound_handle sig);
int ds_get_channel_raw(sound_handle sig);
int ds_is_channel_playing(int channel_id);
bool ds_is_channel_paused(int channel_id);
void ds_stop_channel(int channel_id);
void ds_stop_channel_all();
void ds_stop_easy(int sid);
void ds_pause_channel(int channel_id);
void ds_resume_channel(int channel_id);
void ds_close_channel(int channel_id);
void ds_close_channel_fast(int channel_id);
void ds_close_all_channels();
void ds_set_volume(int channel_id, float vol);
void ds_set_pan(int channel_id, float pan);
float ds_get_pitch(int channel_id);
// The gain the channel's source plays at; 0 without a source.
float ds_get_volume(int channel_id);
void ds_set_pitch(int channel_id, float pitch);
void ds_set_position(int channel_id, unsigned int offset);
unsigned int ds_get_play_position(int channel_id);
unsigned int ds_get_channel_size(int channel_id);
int ds_get_number_channels();
int ds_get_sound_id(int channel_id);
// How many channel slots the table has.
int ds_get_max_channels();

int ds3d_update_buffer(int channel_id, float min, float max, const vec3d* pos, const vec3d* vel);
int ds3d_update_listener(const vec3d* pos, const vec3d* vel, const matrix* orient);

bool ds_device_connected();

// EFX reverb.
struct EAX_REVERBPROPERTIES {
	size_t environment = 0;
	float fVolume = 0.0f;
	float fDecayTime_sec = 0.0f;
	float fDamping = 0.0f;
};

struct EFXREVERBPROPERTIES {
	TQX_string name;
	float flDensity, flDiffusion, flGain, flGainHF, flGainLF;
	float flDecayTime, flDecayHFRatio, flDecayLFRatio;
	float flReflectionsGain, flReflectionsDelay;
	float flReflectionsPan[3];
	float flLateReverbGain, flLateReverbDelay;
	float flLateReverbPan[3];
	float flEchoTime, flEchoDepth, flModulationTime, flModulationDepth;
	float flAirAbsorptionGainHF, flHFReference, flLFReference, flRoomRolloffFactor;
	int iDecayHFLimit;
};

extern TQX_vector<EFXREVERBPROPERTIES> EFX_presets;

int ds_eax_init();
void ds_eax_close();
int ds_eax_is_inited();
int ds_eax_set_all(unsigned long id, float vol, float damping, float decay);
int ds_eax_set_volume(float volume);
int ds_eax_set_decay_time(float seconds);
int ds_eax_set_damping(float damp);
int ds_eax_get_all(EAX_REVERBPROPERTIES* er, int id = -1);
int ds_eax_get_preset_id(const char* name);
int ds_eax_get_prop(EFXREVERBPROPERTIES** props, const char* name, const char* template_name = nullptr);
// The built-in presets, for the editor's list when EFX is off.
void ds_eax_add_builtin_presets();
