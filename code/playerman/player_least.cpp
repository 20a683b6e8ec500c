// Provisional: the player records subsystem replaces this file.
#include "playerman/players.h"
#include "playerman/player.h"

player* Player = nullptr;

// The names are kept; the logo is loaded for drawing when the player records land.
void player_set_squad(player* p, const char* squad_name)
{
	strcpy_s(p->m_squad_name, squad_name);
}
void player_set_squad_bitmap(player* p, const char* filename, bool)
{
	strcpy_s(p->m_squad_filename, filename);
}

// Least form until the pilot records land: the table exists, nothing loads into it.
player Players[MAX_PILOT_RECORDS];
