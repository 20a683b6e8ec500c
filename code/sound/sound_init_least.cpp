#include "sound/sound.h"

bool snd_init()
{
	return false;
}
void snd_close() {}
