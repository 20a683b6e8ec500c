#pragma once

// Explosion types as far as the table parser's list readers look names up. The world-object
// subsystem owns the table; until it lands no type is known.

int fireball_info_lookup(const char* unique_id);
