#pragma once

// Pausing a network game.

struct net_player;

// The server judges a player's request to pause (1) or resume (0) the game.
void multi_pause_server_eval_request(net_player* pl, int pause);

// The player who paused the game; null when nobody has.
extern net_player* Multi_pause_pauser;
// Asks to pause (1) or resume (0) the game: the master decides its own request at once, any other
// player sends it to the master.
void multi_pause_request(int pause);
