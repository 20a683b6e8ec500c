// Multiplayer team selection as the loadout scripts see it until it lands: no slot holds or admits
// a player, and a drop is only noted.

#include "scripting/api/objs/shipwepselect.h"

#include "globalincs/least_calls.h"

namespace scripting {
namespace api {

bool multi_ts_is_player_in_slot(int)
{
	return false;
}
bool multi_ts_is_player_allowed_in_slot(int)
{
	return false;
}
void multi_ts_drop(int from_type, int to_type, int from_index, int to_index, int ship_class, int player_index)
{
	least_calls::notef("multi_ts_drop %d %d %d %d %d %d", from_type, to_type, from_index, to_index, ship_class,
	                   player_index);
}

} // namespace api
} // namespace scripting
