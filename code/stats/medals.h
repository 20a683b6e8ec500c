#pragma once

// Medals ("medals.tbl"): the least the start-up sequence calls until the player records land.

void medals_init();
