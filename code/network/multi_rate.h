#pragma once

// Per-player traffic statistics by named kind, for the network debug display.

// Counts bytes of a kind for a player slot (0 to 11); 0 when nothing was counted.
int multi_rate_add(int np_index, const char* kind, int bytes);
