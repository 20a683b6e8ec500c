#pragma once

// Teams ("iff_defs.tbl"): the least the start-up sequence calls until the team table lands.

void iff_init();
