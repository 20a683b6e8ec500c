#pragma once

// The escort list of the HUD.

// Puts a ship on the escort list, sorted by escort priority.
void hud_add_ship_to_escort(int objnum, int supress_feedback);
// The number of entries, and the object of entry index (-1 when there is none or its object's
// signature changed).
int hud_escort_num_ships_on_list();
int hud_escort_return_objnum(int index);
