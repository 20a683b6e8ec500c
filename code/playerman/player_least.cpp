// Provisional: the player records subsystem replaces this file.
#include "playerman/players.h"
#include "playerman/player.h"

// The names are kept; the logo is loaded for drawing when the player records land.
void player_set_squad(player* p, const char* squad_name)
{
	strcpy_s(p->m_squad_name, squad_name);
}
void player_set_squad_bitmap(player* p, const char* filename, bool)
{
	strcpy_s(p->m_squad_filename, filename);
}
