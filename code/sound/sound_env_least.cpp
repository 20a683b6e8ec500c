// Reverb until the sound system lands: the calls are noted and nothing else happens.

#include "sound/sound.h"
#include "utils/call_trace.h"

int sound_env_set(sound_env*)
{
	call_trace::note("sound_env_set");
	return 0;
}
int sound_env_disable()
{
	call_trace::note("sound_env_disable");
	return 0;
}
