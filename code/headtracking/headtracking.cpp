/*
 * Forwards pose queries to the current provider, which writes into one shared status record whose
 * address getStatus returns. init leaves the provider unset, so isEnabled and query stay false
 * unless other code assigns one.
 */
#include "headtracking/headtracking.h"

#include "globalincs/pstypes.h"

namespace headtracking {

std::unique_ptr<internal::HeadTrackingProvider> currentProvider;

namespace {
HeadTrackingStatus status;
} // namespace

bool init()
{
	mprintf(("Initializing head tracking...\n"));
	mprintf(("  No supported provider found, headtracking will be disabled...\n"));
	return false;
}

bool isEnabled()
{
	return currentProvider != nullptr;
}

bool query()
{
	if (currentProvider == nullptr) {
		return false;
	}
	return currentProvider->query(&status);
}

HeadTrackingStatus* getStatus()
{
	return &status;
}

void shutdown()
{
	currentProvider.reset();
}

} // namespace headtracking
