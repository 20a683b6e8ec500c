#pragma once

// The standalone server's interface: the least the game shell calls until it lands.

void std_multi_set_standalone_missiontime(float mission_time);

// The headless server's interface: the least the start-up sequence calls.

void std_init_standalone();
void std_deinit_standalone();

// Hands the headless server's frame rate to its interface.
void std_set_standalone_fps(float fps);

// The standalone server's display of a player's ping.
struct net_player;
void std_update_player_ping(net_player* p);
