/*
 * Checks that a pose query fails without a provider, that an installed provider fills the one
 * shared status record, and that the last pose survives shutdown.
 */
#include "headtracking/headtracking.h"

#include <gtest/gtest.h>

namespace {

class FixedPose : public headtracking::internal::HeadTrackingProvider {
  public:
	// Sets yaw alone, a value that differs from the initial 0, so the test can see that the query
	// reached it.
	bool query(headtracking::HeadTrackingStatus* s) override
	{
		s->yaw = 0.5f;
		return true;
	}
};

TEST(HeadTracking, QueriesFailWithoutAProviderAndKeepTheLastPose)
{
	headtracking::HeadTrackingStatus* const s = headtracking::getStatus();
	EXPECT_FALSE(headtracking::query()) << "before init";
	EXPECT_FLOAT_EQ(s->yaw, 0.0f);
	EXPECT_FALSE(headtracking::init());
	EXPECT_FALSE(headtracking::isEnabled());

	headtracking::currentProvider = std::make_unique<FixedPose>();
	EXPECT_TRUE(headtracking::isEnabled());
	EXPECT_TRUE(headtracking::query());
	EXPECT_EQ(headtracking::getStatus(), s) << "one record for the whole run";
	EXPECT_FLOAT_EQ(s->yaw, 0.5f);

	headtracking::shutdown();
	EXPECT_FALSE(headtracking::query());
	EXPECT_FLOAT_EQ(s->yaw, 0.5f) << "a failed query leaves the pose";
	*s = {};
}

} // namespace
