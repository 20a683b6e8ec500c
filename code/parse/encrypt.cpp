// Least version of the legacy unscrambler: start-up may call it; the formats land with its Part.
#include "parse/encrypt.h"

void encrypt_init() {}
