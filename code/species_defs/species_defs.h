#pragma once

// Species ("species_defs.tbl"): the least the start-up sequence calls until the species table lands.

void species_init();
