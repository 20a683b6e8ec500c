#include <cstdarg>
#include <cstdio>

#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "globalincs/least_calls.h"

void hud_render_preprocess(float)
{
	least_calls::note("hud_render_preprocess");
}

void hud_render_all(float)
{
	least_calls::note("hud_render_all");
	hud_clear_msg_buffer();
}

void HUD_set_offsets() {}

void HUD_reset_clip()
{
	least_calls::note("HUD_reset_clip");
}

void hud_set_iff_color(const object*, int) {}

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
