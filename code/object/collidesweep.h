#pragma once

// The narrow phase of a small object (a debris piece, an asteroid, a prop) against a ship or
// against another piece: the light object's sphere swept along its path relative to the heavy
// object, in the heavy object's axes.

struct collision_info_struct;
struct mc_info;
class object;
struct vec3d;

// The light object's path relative to the heavy one, p0 last frame and p1 now. With rotation_rule
// and a heavy object turning less than pi/6 this frame, p0 follows the turn (collide_rotate set)
// and the relative speed is taken from the path; a positive max_rel_speed above which that speed
// is not believed falls back to the difference of the velocities.
void collide_sweep_relative_path(collision_info_struct* hit, bool rotation_rule, float max_rel_speed, vec3d* p0,
                                 vec3d* p1);

// A sphere of radius swept from p0 to p1 against the heavy ship: its bounding sphere first, then,
// with collide_rotate, each moving submodel alone in its own frame, then the whole model with those
// skipped. The class's collision detail level is used when use_class_lod is set. True on a hit.
bool collide_sweep_against_ship(collision_info_struct* hit, const vec3d& p0, const vec3d& p1, float radius,
                                bool use_class_lod);

// A sphere swept from p0 to p1 against the heavy object's model as mc names it (model, instance,
// submodel, flags, radius); the normal is turned into world axes by the heavy object's orientation.
bool collide_sweep_against_model(collision_info_struct* hit, mc_info mc, const vec3d& p0, const vec3d& p1);

// A world point hidden behind the portal of a ship that arrives or departs by warp.
bool collide_sweep_clipped_by_warp(const object* ship_objp, const vec3d& world_point);

// Completes a hit: the contact arms, the normal of an edge hit, the world hit point. Returns 1.
int collide_sweep_finish(collision_info_struct* hit, vec3d* hitpos);
