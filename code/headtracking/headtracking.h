#pragma once

// Head tracking: a facade over one optional tracker provider. No provider is built in, so
// init() reports none and every query fails.

#include <memory>

namespace headtracking {

struct HeadTrackingStatus {
	float x = 0.0f;
	float y = 0.0f;
	float z = 0.0f;
	float pitch = 0.0f;
	float roll = 0.0f;
	float yaw = 0.0f;
};

namespace internal {
class HeadTrackingProvider {
  public:
	virtual ~HeadTrackingProvider() = default;
	// Fills status with the head's pose; false when the tracker gave none.
	virtual bool query(HeadTrackingStatus* status) = 0;
};
} // namespace internal

extern std::unique_ptr<internal::HeadTrackingProvider> currentProvider;

// False: no provider was found.
bool init();
bool isEnabled();
// False without a provider; status keeps its last values then.
bool query();
// The last pose read; the same record for the whole run.
HeadTrackingStatus* getStatus();
void shutdown();

} // namespace headtracking
