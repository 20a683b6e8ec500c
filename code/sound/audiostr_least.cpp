#include "sound/audiostr.h"

void audiostream_close() {}
