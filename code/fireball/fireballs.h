#pragma once

// Least version of the fireballs: the calls the object layer uses.

class object;

void fireball_delete(object* objp);
void fireball_process_post(object* objp, float frametime);
// Whether the fireball may be removed early to make room in the object pool.
bool fireball_is_perishable(const object* objp);

// Table lookups of the list readers; no class is known until the table lands.
int fireball_info_lookup(const char* unique_id);

void fireball_parse_tbl();
void fireball_close();
