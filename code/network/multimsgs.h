#pragma once

// Multiplayer game messages: the least the game shell calls until they land.

#include "globalincs/pstypes.h"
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

// On the master, sends a repair-info code of a rearm to the players concerned.
void multi_maybe_send_repair_info(object* dest_objp, object* source_objp, int code);

class object;
// Tells every player that a ship departs (method -1: its warp-out started). Least version: noted only.
void send_ship_depart_packet(object* objp, int method);

// Mission runtime packets from the host. Least versions until the multiplayer messages land:
// noted only.
struct log_entry;
void send_event_update_packet(int event);
void send_mission_goal_info_packet(int goal_num, int new_status, int valid);
void send_mission_log_packet(log_entry* entry);
// Adds a goal's or event's score to a team in a team game.
void multi_team_maybe_add_score(int score, int team);
// The standalone server's goal display; does nothing.
void std_multi_update_goals();

// On the master, tells the clients that a turret fired a weapon (a flak shell with its burst range).
void send_turret_fired_packet(int ship_objnum, int subsys_index, int weapon_objnum, float dist_to_target,
                              float target_radius, float target_forward_speed);
void send_flak_fired_packet(int ship_objnum, int subsys_index, int weapon_objnum, float flak_range,
                            float dist_to_target, float target_radius, float target_forward_speed);

class ship;
// The server tells the clients that a subsystem (its index in the ship's list) was destroyed at a
// world position. Least version: noted only.
void send_subsystem_destroyed_packet(ship* shipp, int index, vec3d world_hitpos);

// On the server, tells the clients of an asteroid piece of a break-up, a thrown asteroid and a
// hit on an asteroid. Least versions: noted only.
void send_asteroid_create(object* new_objp, object* parent_objp, int asteroid_type, const vec3d* relvec);
void send_asteroid_throw(object* objp);
void send_asteroid_hit(object* objp, object* other_objp, const vec3d* hitpos, float damage, const vec3d* force);

// Weapon, beam and kill messages of the server, and the chat message. Least versions: noted only.
struct beam_fire_info;
struct beam_info;
void send_beam_fired_packet(const beam_fire_info* fire_info, const beam_info* override);
void send_countermeasure_success_packet(int objnum);
void send_emp_effect(ushort net_sig, float intensity, float time);
void send_homing_weapon_info(int weapon_num);
void send_weapon_detonate_packet(object* objp);
void send_missile_kill_packet(object* objp);
void send_ship_kill_packet(const object* objp, const object* other_objp, float percent_killed, int self_destruct);
void send_game_chat_packet(net_player* from, const char* msg, int msg_mode, net_player* to = nullptr,
                           const char* expr = nullptr, ubyte server_msg = 0);

struct tracking_info;
// The server tells the clients that a ship launched secondaries (a remote detonation: signature 0,
// count 1). Least version: noted only.
void send_secondary_fired_packet(ship* shipp, ushort starting_sig, tracking_info& tinfo, int num_fired, int allow_swarm);
// A client tells the server that its own ship fired unguided weapons. Least version: noted only.
void send_non_homing_fired_packet(ship* shipp, int banks_or_number_of_missiles_fired, bool secondary);

// Tell the other machines that a ship's cargo, or a subsystem's cargo (by subsystem index), was
// revealed or hidden again.
void send_cargo_revealed_packet(ship* shipp);
void send_subsystem_cargo_revealed_packet(ship* shipp, int subsys_index);
void send_cargo_hidden_packet(ship* shipp);
void send_subsystem_cargo_hidden_packet(ship* shipp, int subsys_index);

// On the server, sends a nebula lightning bolt to the clients. Least version: noted only.
void send_lightning_packet(int bolt_type, const vec3d* start, const vec3d* strike);

// ---- Received packets ---------------------------------------------------------------------------

// What accompanies one received packet: who sent it and how much of the datagram is left. A
// processor sets bytes_processed to the bytes it consumed, type byte included, also when it
// ignores the packet, so the walk finds the next one.
struct header {
	int bytes_processed = 0;
	ubyte addr[16] = {};
	ushort port = 0;
	// The sender's player id, -1 when the address belongs to no player.
	short id = -1;
	// Bytes of the datagram from this packet's type byte on; a packet that claims more ends the
	// datagram instead of being read past its end.
	int bytes_left = 0;
};


// A subsystem of a ship was destroyed on the server. Taken only from the server; an unknown ship
// or a subsystem index past the ship's list is logged and dropped.
void process_subsystem_destroyed_packet(ubyte* data, header* hinfo);
// The server's hit on this machine's own ship: hit sound, pain flash and push. Taken only from
// the server, and only for a laser class and a shield quadrant the ship has (or -1, the hull).
void process_player_pain_packet(const ubyte* data, header* hinfo);
