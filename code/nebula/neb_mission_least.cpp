// Nebula settings a mission header gives, kept until the space background lands and reads them.

#include "globalincs/least_calls.h"
#include "nebula/neb.h"
#include "nebula/neblightning.h"

neb2_fog_settings Neb2_fog;
bool Neb2_fog_save_legacy_values = false;

void nebl_set_storm(const char* name)
{
	least_calls::notef("nebl_set_storm %s", name != nullptr ? name : "");
}
