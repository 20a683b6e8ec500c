#pragma once

// Respawning players.

struct net_player;

// A player left while its ship was not in the world: its respawn is dropped.
void multi_respawn_player_leave(net_player* pl);
