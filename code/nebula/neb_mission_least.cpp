// Nebula settings a mission header gives, kept until the space background lands and reads them.

#include "globalincs/least_calls.h"
#include "nebula/neb.h"

neb2_fog_settings Neb2_fog;
bool Neb2_fog_save_legacy_values = false;

char Neb2_texture_name[32] = {};
int Neb2_fog_color[3] = {0, 0, 0};
uint Neb2_poof_flags = 0;

void neb2_set_poof_bits(const TQX_vector<TQX_string>& names)
{
	least_calls::notef("neb2_set_poof_bits %zu", names.size());
}
