#pragma once

// Voice chat: recording, the microphone test and the per-player hearing preferences.

#include "globalincs/pstypes.h"

// Whether voice chat can record; false until a recorder exists.
extern int Multi_voice_can_record;
// Bit n set: the player in slot n is heard.
extern int Multi_voice_local_prefs;

void multi_voice_init();
void multi_voice_set_prefs(int prefs);

// The microphone test: recording for a time, delivering chunks to the options menu.
void multi_voice_test_record_start(int duration_ms, int chunk_ms);
void multi_voice_test_record_stop();
// Ends the test once its time is up.
void multi_voice_test_process();
bool multi_voice_test_recording();
// Chunks too big for a voice packet were dropped during the test.
bool multi_voice_test_packet_tossed();
// The playback buffer of the test, or -1 when none exists.
int multi_voice_test_get_playback_buffer();
