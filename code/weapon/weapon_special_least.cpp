// Swarm volleys until they land: the hooks weapons call into
// them do nothing but note the call, and a volley never starts.

#include "globalincs/least_calls.h"
#include "object/object.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

void swarm_level_init() {}
