/*
 * Notes the screen id through notef; no play is drawn or advanced.
 */
#include "anim/animplay.h"
#include "globalincs/least_calls.h"

void anim_render_all(int screen_id, float)
{
	least_calls::notef("anim_render_all %d", screen_id);
}
