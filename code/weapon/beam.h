#pragma once

// Beams: the least the start-up sequence calls until beams land.

void beam_init();
