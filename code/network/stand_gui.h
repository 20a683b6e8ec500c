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
// The standalone server's player list and its connection count, after a player left.
void std_remove_player(net_player* p);
void std_connect_set_connect_count();

// What the web interface shows and keeps: least forms until it lands, except the game name.
struct multi_global_options;
void std_debug_set_standalone_state_string(const char* text);
// Netgame.name becomes the name, else the configured name, else "Standalone Server".
void std_connect_set_gamename(const char* name);
void std_multi_add_goals();
void std_reset_standalone_gui();
void std_reset_timestamps();
void std_do_gui_frame();
void std_add_ban(const char* callsign);
// A multiplayer log line for the web interface's log.
void std_debug_multilog_add_line(const char* line);
bool std_player_is_banned(const char* callsign);
void std_configLoaded(multi_global_options* options);
