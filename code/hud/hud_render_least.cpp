#include <cstdarg>
#include <cstdio>

#include "hud/hud.h"
#include "globalincs/least_calls.h"

// Until gauges exist the fixed message goes to the log, where the call log can see it.
void HUD_fixed_printf(float duration, color, const char* format, ...)
{
	char text[256];
	va_list args;
	va_start(args, format);
	vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	mprintf(("HUD (%.1fs): %s", duration, text));
	least_calls::notef("HUD_fixed_printf %s", text);
}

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
