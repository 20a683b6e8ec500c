#pragma once

// Text to speech: the least the start-up and shutdown sequences call.

bool vtspeech_init();
void vtspeech_deinit();
