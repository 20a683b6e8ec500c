#include "sound/sound.h"

#include <algorithm>

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"

namespace {

struct least_channel {
	bool playing = false;
	float volume = 0.0f;
};

bool Snd_inited = false;
TQX_vector<least_channel> Channels;
vec3d Listener_pos = vmd_zero_vector;

least_channel* channel_of(sound_handle handle)
{
	if (!handle.isValid() || handle.value >= static_cast<int>(Channels.size())) {
		return nullptr;
	}
	return &Channels[handle.value];
}

} // namespace

bool snd_init()
{
	Snd_inited = true;
	Channels.clear();
	return true;
}

void snd_close()
{
	Snd_inited = false;
	Channels.clear();
}

bool snd_is_inited()
{
	return Snd_inited;
}

sound_handle snd_play_3d(game_snd* gs, const vec3d*, const vec3d*, float, const vec3d*, bool, float vol_scale, int,
                         const vec3d*, float, bool, bool)
{
	if (!Snd_inited || gs == nullptr || gs->sound_entries.empty()) {
		return {};
	}
	Channels.push_back({true, gs->volume_range.next() * vol_scale});
	return {static_cast<int>(Channels.size()) - 1};
}

sound_handle snd_play(game_snd* gs, float, float vol_scale, int, bool)
{
	return snd_play_3d(gs, nullptr, nullptr, 0.0f, nullptr, false, vol_scale);
}

void snd_stop(sound_handle handle)
{
	if (least_channel* ch = channel_of(handle)) {
		ch->playing = false;
	}
}

bool snd_is_playing(sound_handle handle)
{
	const least_channel* ch = channel_of(handle);
	return ch != nullptr && ch->playing;
}

void snd_set_volume(sound_handle handle, float volume, bool)
{
	if (least_channel* ch = channel_of(handle)) {
		ch->volume = volume;
	}
}

float snd_get_volume(sound_handle handle)
{
	const least_channel* ch = channel_of(handle);
	return ch != nullptr && ch->playing ? ch->volume : 0.0f;
}

void snd_update_listener(const vec3d* pos, const vec3d*, const matrix*)
{
	Listener_pos = *pos;
}

int snd_get_3d_vol_and_pan(game_snd* gs, const vec3d* pos, float* vol, float* pan, float radius, float)
{
	// Least version: a linear fall-off between the sound's distances, centred.
	*pan = 0.0f;
	*vol = 0.0f;
	if (gs == nullptr) {
		return -1;
	}
	const float d = std::max(0.0f, vm_vec_dist(pos, &Listener_pos) - radius);
	const float v = gs->volume_range.max();
	if (d >= static_cast<float>(gs->max)) {
		*vol = 0.0f;
	} else if (d <= static_cast<float>(gs->min)) {
		*vol = v;
	} else {
		*vol = v - (d - static_cast<float>(gs->min)) * v / static_cast<float>(gs->max - gs->min);
	}
	return 0;
}

int snd_num_playing()
{
	int n = 0;
	for (const auto& ch : Channels) {
		n += ch.playing ? 1 : 0;
	}
	return n;
}

int ds_get_channel(sound_handle handle)
{
	return channel_of(handle) != nullptr ? handle.value : -1;
}

int ds3d_update_buffer(int, float, float, const vec3d*, const vec3d*)
{
	return 0;
}

sound_memory_stats snd_get_memory_stats()
{
	return {};
}

void snd_do_frame() {}

void snd_stop_all()
{
	for (auto& channel : Channels) {
		channel.playing = false;
	}
}
