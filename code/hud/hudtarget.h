#pragma once

// The player's targeting.

class object;
class ship_subsys;
struct vec3d;

// Drops the player's current target; deliberate when the player asked for it.
void hud_cease_targeting(bool deliberate);
// From a point to a target: for a ship the closest point of its model, for anything else its
// centre less its radius, never below 0.
float hud_find_target_distance(const object* targetp, const vec3d* from);
// The world position of a ship's subsystem.
void get_subsystem_world_pos(const object* parent_obj, const ship_subsys* subsys, vec3d* world_pos);

struct vertex;
struct color;
// The extra targets bracketed this frame (asteroids on course for protected ships, waypoints).
// Least version: noted only.
void hud_target_add_display_list(object* objp, const vertex* target_point, const vec3d* target_pos, int correction,
                                 const color* bracket_clr, const char* name, int flags);
