#include "ship/ship_frame.h"

#include "globalincs/least_calls.h"
#include "object/object.h"

void shield_hit_init() { LEAST_CALL(); }
void shield_hit_close() { LEAST_CALL(); }
void shield_hit_page_in() { LEAST_CALL(); }
void shipfx_flash_init() { LEAST_CALL(); }
void shipfx_engine_wash_level_init() { LEAST_CALL(); }
void shipfx_stop_engine_wash_sound() { LEAST_CALL(); }

void ship_self_destruct(object* objp)
{
	LEAST_CALL();
	if (objp != nullptr) {
		objp->flags.set(Object::Object_Flags::Should_be_dead);
	}
}
