#include "sound/audiostr.h"

void audiostream_pause_all(bool) {}
void audiostream_unpause_all(bool) {}

void audiostream_close() {}
