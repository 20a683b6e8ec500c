/*
 * Do-nothing versions of six stream calls; only the volume setter runs LEAST_CALL.
 */
#include "sound/audiostr.h"

#include "globalincs/least_calls.h"

void audiostream_init() {}
void audiostream_close() {}
void audiostream_set_volume_all(float, int) { LEAST_CALL(); }
void audiostream_device_reopened() {}
void audiostream_pause_all(bool) {}
void audiostream_unpause_all(bool) {}
