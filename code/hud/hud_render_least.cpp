/*
 * Answers the VR calls with fixed results: begin returns 0, the panel test false, the rest
 * nothing.
 */
#include <cstdarg>
#include <cstdio>

#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "globalincs/least_calls.h"

int hud_vr_begin_maybe(const vec3d*, const matrix*)
{
	return 0;
}
void hud_vr_end() {}
void hud_vr_set_view() {}
bool hud_vr_drawing_panel()
{
	return false;
}
void hud_vr_draw_panel(const fov&) {}
