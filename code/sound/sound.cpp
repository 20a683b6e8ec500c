#include "sound/sound.h"

sound_memory_stats snd_get_memory_stats()
{
	return {};
}
