#pragma once

// The shield hit display until it lands.

class object;

// Restarts the hit blinks of the player's record (player non-zero) or the target's (0) for objp.
void hud_shield_hit_reset(const object* objp, int player = 0);
