#pragma once

// Multiplayer game messages: the least the game shell calls until they land.

#include "math/vecmat.h"

struct net_player;
class object;

// Sends the state of every connected player to one player, or to all when pl is null.
void send_netplayer_update_packet(net_player* pl);
// Tells a client its ship was hit, so it can show the hit. Least version: noted only.
void send_player_pain_packet(net_player* pl, int weapon_info_index, float damage, const vec3d* force,
                             const vec3d* hitpos, int quadrant_num);
// Tells the other machines that an animation of an object started. Least version: noted only.
void send_animation_triggered_packet(unsigned int animation_id, int objnum, int special_mode, int direction,
                                     bool force, bool instant, bool pause, const float* time);
// On the master, tells the clients of an AI change of the object: a docking (1), an undocking (2)
// or a newly started goal (3).
void send_ai_info_update_packet(object* objp, char what, object* other_objp = nullptr);

class object;
// Tells every player that a ship departs (method -1: its warp-out started). Least version: noted only.
void send_ship_depart_packet(object* objp, int method);

class ship;
// The server tells the clients that a subsystem (its index in the ship's list) was destroyed at a
// world position. Least version: noted only.
void send_subsystem_destroyed_packet(ship* shipp, int index, vec3d world_hitpos);
