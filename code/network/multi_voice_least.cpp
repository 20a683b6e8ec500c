// Voice chat until its layer lands: nothing records, so the microphone test is refused.

#include "network/multi.h"
#include "network/multi_voice.h"

int Multi_voice_can_record = 0;
int Multi_voice_local_prefs = static_cast<int>(0xffffffffu);

void multi_voice_init() {}
void multi_voice_close() {}
void multi_voice_set_prefs(int prefs)
{
	Multi_voice_local_prefs = prefs;
}
void multi_voice_test_record_start(int, int) {}
void multi_voice_test_record_stop() {}
void multi_voice_test_process() {}
bool multi_voice_test_recording()
{
	return false;
}
bool multi_voice_test_packet_tossed()
{
	return false;
}
int multi_voice_test_get_playback_buffer()
{
	return -1;
}
