#include "sound/speech.h"

bool vtspeech_init()
{
	return false;
}
void vtspeech_deinit() {}
