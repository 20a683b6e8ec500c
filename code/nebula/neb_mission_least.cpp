// The old-style nebula a mission header gives, kept until the space background lands and reads it.

#include "globalincs/least_calls.h"
#include "nebula/neb.h"
#include "nebula/neblightning.h"

void nebl_set_storm(const char* name)
{
	least_calls::notef("nebl_set_storm %s", name != nullptr ? name : "");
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
