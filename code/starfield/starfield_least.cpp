#include "starfield/starfield.h"

#include "globalincs/least_calls.h"

TQX_vector<star> Stars;
TQX_vector<star> Stars_XRBuffer;
int Num_stars = 500;

void stars_generate_field()
{
	least_calls::note("stars_generate_field");
}

void stars_invalidate_environment_map() {}

void stars_set_dynamic_environment(bool) {}

void environment_map_gen()
{
	LEAST_CALL();
}
