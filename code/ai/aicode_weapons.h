#pragma once

// The secondary-bank selection by weapon flags; the rest of the AI's weapon choice is in ai/ai.h.

#include "ai/ai.h"
#include "weapon/weapon.h"

// Makes the first available bank with a priority-1 flag current, else the last with a priority-2
// flag, else the first not ignored; true when a bank was selected. Null priorities are empty.
bool ai_select_secondary_weapon(object* objp, ship_weapon* swp, flagset<Weapon::Info_Flags>* priority1,
                                flagset<Weapon::Info_Flags>* priority2);
