#pragma once

// Custom cheats ("cheats.tbl"): the least the start-up sequence calls until the cheat table lands.

void cheat_table_init();
