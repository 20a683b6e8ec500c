/*
 * Passes each level call to LEAST_CALL and does no star work; only stars_pre_level_init also
 * changes state, emptying Backgrounds when clear_backgrounds is set.
 */
#include "starfield/starfield.h"

#include "globalincs/least_calls.h"

void stars_post_level_init() { LEAST_CALL(); }
void stars_page_in() { LEAST_CALL(); }
void stars_level_close() { LEAST_CALL(); }
void stars_pre_level_init(bool clear_backgrounds)
{
	LEAST_CALL();
	if (clear_backgrounds) {
		Backgrounds.clear();
	}
}
void stars_preload_background_bitmap(const char*) { LEAST_CALL(); }
void stars_preload_sun_bitmap(const char*) { LEAST_CALL(); }
void stars_preload_background(const char*) { LEAST_CALL(); }
