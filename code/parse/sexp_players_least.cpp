// Least form of the player lookup of ship arguments until player records of network games land:
// the local player flies the player's ship and every player start.

#include "globalincs/least_calls.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "ship/ship.h"

player* get_player_from_ship_node(int node, bool test_respawns, int* network_index)
{
	(void)test_respawns;
	if (network_index != nullptr) {
		*network_index = -1;
	}
	const ship_registry_entry* e = node >= 0 ? ship_registry_get(CTEXT(node)) : nullptr;
	if (e == nullptr || Player == nullptr) {
		return nullptr;
	}
	if (e->has_objp() && (e->objp() == Player_obj || e->objp()->flags[Object::Object_Flags::Player_ship])) {
		return Player;
	}
	if (e->has_p_objp() && Parse_objects[static_cast<size_t>(e->pobj_num)].flags[Mission::Parse_Object_Flags::OF_Player_start]) {
		return Player;
	}
	return nullptr;
}
