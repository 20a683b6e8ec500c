#pragma once

// Muzzle flashes ("mflash.tbl"): the least the start-up sequence calls.

void mflash_game_init();
