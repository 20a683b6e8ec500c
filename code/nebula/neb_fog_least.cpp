#include <cmath>

#include "globalincs/least_calls.h"
#include "nebula/neb.h"

// Until the full nebula lands: the mission's fog values as they were set.
void neb2_get_adjusted_fog_values(float* fnear, float* fdensity)
{
	LEAST_CALL();
	if (fnear != nullptr) {
		*fnear = Neb2_fog.near_distance;
	}
	if (fdensity != nullptr) {
		*fdensity = std::pow(Neb2_fog.visibility_1000m, 0.001f);
	}
}
