#pragma once

// The observer's copies of the player's last ship and AI; hud_observer_init (hud.h) fills them.

#include "ai/ai.h"
#include "ship/ship.h"

struct net_player;

extern ship Hud_obs_ship;
extern ai_info Hud_obs_ai;

// Kept for the multiplayer screens; draws nothing.
void hud_obs_render_player(int, net_player*);
