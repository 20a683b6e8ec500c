#include "sound/sound.h"

#include "globalincs/least_calls.h"

int SND_ENV_DEFAULT = 0;

// Least version until the sound system lands: a loop is a channel like any other.
sound_handle snd_play_looping(game_snd* gs, float, int, int, float vol_scale, int)
{
	LEAST_CALL();
	return snd_play_3d(gs, nullptr, nullptr, 0.0f, nullptr, true, vol_scale);
}

void snd_aav_init() { LEAST_CALL(); }

void sound_env_get(sound_env* env, int preset)
{
	*env = sound_env{};
	env->id = preset;
}
