#include "hud/hudets.h"

const float Energy_levels[NUM_ENERGY_LEVELS] = {0.0f / 12, 1.0f / 12, 2.0f / 12, 3.0f / 12,  4.0f / 12,
                                                5.0f / 12, 6.0f / 12, 7.0f / 12, 8.0f / 12,  9.0f / 12,
                                                10.0f / 12, 11.0f / 12, 12.0f / 12};

// Every ship gets its full share until the energy transfer rules land.
float ets_power_factor(const object*, bool)
{
	return 1.0f;
}
