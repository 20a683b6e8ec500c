#pragma once

// The players of the network game.

// How many players are connected, this machine's own included.
int multi_num_players();
