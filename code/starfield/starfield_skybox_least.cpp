// Least forms of the skybox changes mission formulas make, until the background module lands.

#include "globalincs/least_calls.h"
#include "starfield/starfield.h"

TIMESTAMP Skybox_timestamp;

void stars_invalidate_environment_map() { LEAST_CALL(); }
void stars_set_background_orientation(const matrix*) { LEAST_CALL(); }
void stars_set_background_alpha(float alpha) { least_calls::notef("stars_set_background_alpha %.3f", static_cast<double>(alpha)); }
void stars_set_background_model(const char* model_name, const char* texture_name, int flags, float alpha)
{
	(void)texture_name;
	(void)alpha;
	least_calls::notef("stars_set_background_model %s 0x%x", model_name != nullptr ? model_name : "", flags);
}
