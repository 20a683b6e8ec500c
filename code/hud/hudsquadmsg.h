#pragma once

// Squad messages: the least the start-up sequence calls until the HUD lands.

void hud_init_comm_orders();

// The index of the player order whose table name is exactly name, else -1. Least version: no
// order table yet, so nothing matches.
int player_order_lookup(const char* name);
