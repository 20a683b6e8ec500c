/*
 * Draws nothing; a call to renderAll only leaves a note.
 */
#include "decals/decals.h"
#include "globalincs/least_calls.h"

namespace decals {
void renderAll()
{
	least_calls::note("decals::renderAll");
}
} // namespace decals
