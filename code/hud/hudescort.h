#pragma once

// The escort list of the HUD.

// Puts a ship on the escort list, sorted by escort priority.
void hud_add_ship_to_escort(int objnum, int supress_feedback);
