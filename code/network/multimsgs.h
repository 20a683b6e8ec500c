#pragma once

// Multiplayer game messages: the least the game shell calls until they land.

struct net_player;

// Sends the state of every connected player to one player, or to all when pl is null.
void send_netplayer_update_packet(net_player* pl);
