#include "sound/sound.h"

int Sound_enabled = 1;
