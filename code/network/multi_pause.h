#pragma once

// Pausing a network game.

struct net_player;

// The server judges a player's request to pause (1) or resume (0) the game.
void multi_pause_server_eval_request(net_player* pl, int pause);
