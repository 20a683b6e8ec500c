/*
 * Stubs out muzzle flash start-up, so no tables are read.
 */
#include "weapon/muzzleflash.h"

void mflash_game_init() {}
