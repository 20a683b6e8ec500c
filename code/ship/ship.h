#pragma once

// Ship classes and ship instances as far as the table parser's list readers look names up. The
// ship subsystems own the tables; until they land no class or ship is known.

int ship_info_lookup(const char* token);
int ship_name_lookup(const char* name, int inc_players = 0);
