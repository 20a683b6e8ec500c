/*
 * Gives a constant scale factor of 1.0, whatever the game state.
 */
#include "stats/scoring.h"

float scoring_get_scale_factor()
{
	return 1.0f;
}
