/*
 * Provides player_init as an empty call that changes no state.
 */
#include "playerman/player.h"

void player_init() {}
