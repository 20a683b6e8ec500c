#pragma once

// Nebula lightning: the least the game shell calls until the space background lands.

void nebl_process();
void nebl_level_init();

void nebl_init();
void nebl_page_in();

void nebl_render_all();

// Makes the named storm current; none when the name is not a storm type.
void nebl_set_storm(const char* name);

struct vec3d;
// The lightning bolt type of that name (any case), else -1.
int get_bolt_type_by_name(const char* name);
// Fires one bolt from start to strike; false when it could not be made.
bool nebl_bolt(int type, const vec3d* start, const vec3d* strike, bool play_sound = true);
