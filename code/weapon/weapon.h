#pragma once

// Weapon classes as far as the table parser's list readers look names up. The weapon subsystem owns
// the table; until it lands no class is known.

int weapon_info_lookup(const char* name);
