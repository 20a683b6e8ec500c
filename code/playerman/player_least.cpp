// Provisional: the player records subsystem replaces this file.
#include "playerman/player.h"

player* Player = nullptr;
