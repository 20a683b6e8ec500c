#pragma once

// Text to speech. Least version until the speech module lands: no voices are installed.

#include "globalincs/pstypes.h"

TQX_vector<TQX_string> speech_enumerate_voices();
bool vtspeech_init();
void vtspeech_deinit();
// Stops the text being spoken, if any.
void vtspeech_stop();
