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
void multi_ts_drop(int, int, int, int, int, int)
{
	LEAST_CALL();
}

} // namespace api
} // namespace scripting
