#pragma once

// Kicking players.

struct net_player;

// The text shown when the player is kicked for the reason; text holds 512 characters.
void multi_kick_get_text(net_player* pl, int reason, char* text);
