#include "anim/animplay.h"
#include "render/call_log_least.h"

void anim_render_all(int screen_id, float)
{
	least_calls::notef("anim_render_all %d", screen_id);
}
