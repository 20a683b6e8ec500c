/*
 * Keeps a shared list of warp parameter sets, handed out by index, and turns warp type names into
 * numbers. Warp-in and warp-out requests are written to the log and have no other effect here.
 */
#include "ship/shipfx.h"

#include "parse/parselo.h"

#include "globalincs/pstypes.h"

void shipfx_warpin_start(object*)
{
	nprintf(("Warp", "Warp-in effect requested\n"));
}

void shipfx_warpout_start(object*)
{
	nprintf(("Warp", "Warp-out effect requested\n"));
}

TQX_vector<WarpParams> Warp_params;

const char* const Warp_types[] = {"Default", "Orvath", "Babylon5", "Galactica", "Homeworld", "Hyperspace"};
const int Num_warp_types = static_cast<int>(sizeof(Warp_types) / sizeof(Warp_types[0]));

// The result is the position in Warp_types, ignoring case: "babylon5" gives 2, an unlisted name
// -1. Reordering the table changes the numbers.
int warptype_match(const char* name)
{
	for (int i = 0; i < Num_warp_types; ++i) {
		if (!stricmp(name, Warp_types[i])) {
			return i;
		}
	}
	return -1;
}

bool WarpParams::operator==(const WarpParams& o) const
{
	return direction == o.direction && !stricmp(anim, o.anim) && radius == o.radius &&
	       snd_start.value == o.snd_start.value && snd_end.value == o.snd_end.value && speed == o.speed &&
	       time == o.time && accel_exp == o.accel_exp && warp_type == o.warp_type &&
	       supercap_warp_physics == o.supercap_warp_physics && warpout_engage_time == o.warpout_engage_time &&
	       warpout_player_speed == o.warpout_player_speed;
}

// Equal sets share one entry, so adding the same parameters twice returns the same index.
int find_or_add_warp_params(const WarpParams& params)
{
	for (size_t i = 0; i < Warp_params.size(); ++i) {
		if (Warp_params[i] == params) {
			return static_cast<int>(i);
		}
	}
	Warp_params.push_back(params);
	return static_cast<int>(Warp_params.size()) - 1;
}
