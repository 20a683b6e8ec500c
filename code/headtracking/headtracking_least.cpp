/*
 * Supplies an init that reports failure and a shutdown with nothing to release.
 */
#include "headtracking/headtracking.h"

namespace headtracking {
bool init()
{
	return false;
}
void shutdown() {}
} // namespace headtracking
