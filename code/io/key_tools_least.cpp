#include "io/key.h"

// Least version until the player controls land: no cheat switches the tools on.
int Tool_enabled = 0;
