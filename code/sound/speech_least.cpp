#include "sound/speech.h"

TQX_vector<TQX_string> speech_enumerate_voices()
{
	return {};
}

bool vtspeech_init()
{
	return false;
}
void vtspeech_deinit() {}
void vtspeech_stop() {}
