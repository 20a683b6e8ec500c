#include "sound/sound.h"

#include "globalincs/least_calls.h"

int SND_ENV_DEFAULT = 0;

sound_handle snd_play_looping(game_snd*, float, int, int, float, int)
{
	LEAST_CALL();
	return {};
}

void snd_aav_init() { LEAST_CALL(); }

void sound_env_get(sound_env* env, int preset)
{
	*env = sound_env{};
	env->id = preset;
}
