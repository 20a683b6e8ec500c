#pragma once

// What the HUD asks the ship layer about aiming and danger.

class object;
struct ship;

// Whether obj lies in the automatic-aim cone of the ship's primary bank.
bool in_autoaim_fov(ship* shipp, int bank_to_fire, object* obj);
// 1 while an unguided weapon endangers the ship, else 0.
int ship_dumbfire_threat(ship* shipp);
// 2 while a homing missile in flight is locked on the ship, else 1 while an enemy is acquiring a
// lock on it, else 0.
int ship_lock_threat(ship* shipp);
