#pragma once

// Helpers of the network game for reading what peers send.

#include "globalincs/pstypes.h"

class object;
struct ship;
class ship_subsys;

// The slot in Net_players of the connected player with this id, or -1.
int find_player_index(short player_id);
// The object in use (or just created) that carries the network signature; null for 0 or none.
object* multi_get_network_object(ushort net_signature);

// Sends the object's position and orientation to the clients now, not with the next update.
void multi_oo_send_changed_object(object* objp);

// A ship's subsystem at an index of its list, or null (with a log line) when there is none, so an
// index from the network never reads past the list.
ship_subsys* multi_get_indexed_subsys(ship* shipp, int index);
