#include "ai/ai.h"

#include "object/object.h"

#include <cfloat>

ai_info Ai_info[MAX_AI_INFO];
ai_info* Player_ai = nullptr;

// Least version without dock points: the follower keeps the pose relative to its parent that it
// had before this frame's move, so a docked group moves rigidly with its root.
void call_doa(object* objp, object* parent_objp)
{
	matrix parent_last_t;
	vm_copy_transpose(&parent_last_t, &parent_objp->last_orient);

	// Follower pose in the parent's previous frame.
	const vec3d world_offset = objp->last_pos - parent_objp->last_pos;
	vec3d local_offset;
	vm_vec_rotate(&local_offset, &world_offset, &parent_objp->last_orient);
	matrix local_orient;
	vm_matrix_x_matrix(&local_orient, &objp->last_orient, &parent_last_t);

	vec3d new_offset;
	vm_vec_unrotate(&new_offset, &local_offset, &parent_objp->orient);
	objp->pos = parent_objp->pos + new_offset;
	vm_matrix_x_matrix(&objp->orient, &local_orient, &parent_objp->orient);
	objp->phys_info.vel = parent_objp->phys_info.vel;
	objp->phys_info.speed = parent_objp->phys_info.speed;
}

float ai_endangered_time(const object* ship_objp, const object* weapon_objp)
{
	const float dist = vm_vec_dist(&ship_objp->pos, &weapon_objp->pos);
	const float speed = weapon_objp->phys_info.speed;
	return speed > 0.0f ? dist / speed : FLT_MAX;
}

const char* Mode_text[] = {"CHASE", "EVADE", "GET_BEHIND", "CHASE_LONG", "SQUIGGLE", "GUARD", "AVOID", "WAYPOINTS",
                           "DOCK", "NONE", "BIGSHIP", "PATH", "BE_REARMED", "SAFETY", "EV_WEAPON", "STRAFE",
                           "PLAY_DEAD", "BAY_EMERGE", "BAY_DEPART", "SENTRYGUN", "WARP_OUT", "FLY_TO_SHIP", "LUA_AI"};
const int Num_mode_text = static_cast<int>(sizeof(Mode_text) / sizeof(Mode_text[0]));
const char* Submode_text[] = {"undefined", "CONT_TURN", "ATTACK   ", "E_SQUIG  ", "E_BRAKE  ", "EVADE    ",
                              "SUP_ATTAK", "AVOID    ", "BEHIND   ", "GET_AWAY ", "E_WEAPON ", "FLY_AWAY ",
                              "ATK_4EVER", "STLTH_FND", "STLTH_SWP", "BIG_APPR", "BIG_CIRC", "BIG_PARL",
                              "GLIDE_ATK", "CIR_STRAFE"};
const int Num_submode_text = static_cast<int>(sizeof(Submode_text) / sizeof(Submode_text[0]));
