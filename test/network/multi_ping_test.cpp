// Round trips from pongs, and the multiplayer log's lines.

#include <gtest/gtest.h>

#include "network/multi.h"
#include "network/multi_ping.h"
#include "network/net_test_util.h"

namespace {

TEST(PingTest, PongsAverageTheLastTenRoundTrips)
{
	ping_struct ps;
	multi_ping_reset(&ps);
	EXPECT_EQ(ps.ping_avg, -1);
	{
		nettest::log_lines log;
		multi_ping_eval_pong(&ps, 1000);
		EXPECT_TRUE(log.has("Processing pong for ping which hasn't started yet!"));
		EXPECT_EQ(ps.num_pings, 0);
	}
	ps.ping_start = 0;
	for (fix rtt : {6553, 13107, 19660}) {
		multi_ping_eval_pong(&ps, rtt);
	}
	EXPECT_EQ(ps.ping_avg, 199);

	// Ten long samples and then two more: the oldest go, and the sum does not overflow.
	multi_ping_reset(&ps);
	ps.ping_start = 0;
	for (int i = 0; i < 10; ++i) {
		multi_ping_eval_pong(&ps, 4 * 65536);
	}
	EXPECT_EQ(ps.ping_avg, 4000);
	multi_ping_eval_pong(&ps, 65536);
	multi_ping_eval_pong(&ps, 65536);
	EXPECT_EQ(ps.num_pings, 10);
	EXPECT_EQ(ps.ping_avg, (8 * 4000 + 2 * 1000) / 10);
}

TEST(MultiLogTest, LinesCarryTheirTextAndNullWritesNothing)
{
	nettest::log_lines log;
	ml_string("plain line", 0);
	ml_string(nullptr, 1);
	ml_printf("value %d", 7);
	EXPECT_TRUE(log.has("plain line"));
	EXPECT_TRUE(log.has("value 7"));
	EXPECT_EQ(log.count("\n"), 2);
}

} // namespace
