#pragma once

// Multiplayer session as the object layer reads it. Least version until the network layer
// lands: there is no local network player, so no machine is a server and nothing is interpolated.

#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "math/vecmat.h"

class object;
struct physics_info;

#define NETINFO_FLAG_CONNECTED (1 << 0)
#define NETINFO_FLAG_AM_MASTER (1 << 1)
#define NETINFO_FLAG_OBSERVER (1 << 7)

struct net_player {
	int flags = 0;
};

// The local network player; null outside a network game.
extern net_player* Net_player;

// This machine is the server, respectively a client, of a network game.
#define MULTIPLAYER_MASTER \
	((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER))
#define MULTIPLAYER_CLIENT \
	((Game_mode & GM_MULTIPLAYER) && !(Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)))

// Whether the object's motion comes from interpolated server updates.
bool multi_oo_is_interp_object(object* objp);
// Moves an interpolated object for the frame.
void interpolate_main_helper(int objnum, vec3d* pos, matrix* orient, physics_info* pi, vec3d* last_pos,
                             matrix* last_orient, vec3d* gravity, bool player_ship);
// The server records every ship's position and orientation for the frame.
void multi_ship_record_update_all();
