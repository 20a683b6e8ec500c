#pragma once

// The escort list of the HUD.

// Puts a ship on the escort list, sorted by escort priority.
void hud_add_ship_to_escort(int objnum, int supress_feedback);
// The number of entries, and the object of entry index (-1 when there is none or its object's
// signature changed).
int hud_escort_num_ships_on_list();
int hud_escort_return_objnum(int index);
// Takes the ship off the escort list when it is there, else puts it on.
void hud_add_remove_ship_escort(int objnum, int supress_feedback);
// Takes a ship off the escort list if it is there.
void hud_remove_ship_from_escort(int objnum);
// Sorts the escort list again by escort priority. Least version: the list keeps its order.
void hud_resort_escort_list();
// Targets the next ship of the list. Least version: noted only.
void hud_escort_target_next();
