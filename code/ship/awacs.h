#pragma once

// AWACS coverage and which ships each team can see.

class object;
struct ship;
struct vec3d;

#define AWACS_FULL 1.5f
#define AWACS_PARTIAL 0.5f
#define AWACS_NONE (-1.0f)

void awacs_level_init();
void awacs_process();
void awacs_update_all_levels();
void team_visibility_update();
// The sensor level of target for the viewer: 1.5 full, 0.5 partial, -1 none.
float awacs_get_level(const object* target, const ship* viewer, bool use_awacs = true);
bool ship_is_visible_by_team(const object* target, const ship* viewer);
bool check_world_pt_in_expanded_ship_bbox(const vec3d* pnt, const object* objp, float delta_box);
