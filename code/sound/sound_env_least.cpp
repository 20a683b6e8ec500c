// Reverb until the sound system lands: the calls are noted and nothing else happens.

#include "sound/sound.h"
#include "globalincs/least_calls.h"

int sound_env_set(sound_env*)
{
	least_calls::note("sound_env_set");
	return 0;
}
int sound_env_disable()
{
	least_calls::note("sound_env_disable");
	return 0;
}
void snd_spew_debug_info()
{
	least_calls::note("snd_spew_debug_info");
}
