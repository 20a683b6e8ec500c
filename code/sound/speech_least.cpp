#include "sound/speech.h"

TQX_vector<TQX_string> speech_enumerate_voices()
{
	return {};
}
