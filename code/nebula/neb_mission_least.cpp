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

char Neb2_texture_name[32] = {};
int Neb2_fog_color[3] = {0, 0, 0};
uint Neb2_poof_flags = 0;

void neb2_set_poof_bits(const TQX_vector<TQX_string>& names)
{
	least_calls::notef("neb2_set_poof_bits %zu", names.size());
}

const char* Nebula_filenames[NUM_NEBULAS] = {"Nebula01", "Nebula02", "Nebula03"};
const char* Nebula_colors[NUM_NEBULA_COLORS] = {"Red",    "Blue",  "Gold",      "Purple",    "Maroon",
                                                 "Green", "Grey blue", "Violet", "Grey Green"};
int Nebula_index = -1;
int Mission_palette = 0;
int Nebula_pitch = 0;
int Nebula_bank = 0;
int Nebula_heading = 0;

void nebula_init(int index, int pitch, int bank, int heading)
{
	least_calls::notef("nebula_init %d %d %d %d", index, pitch, bank, heading);
}

void nebula_close()
{
	LEAST_CALL();
}
