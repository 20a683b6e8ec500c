// The network signature counters: ranges, wraps and the values a server hands a client.

#include <gtest/gtest.h>

#include "network/multi.h"
#include "network/multi_signature.h"
#include "network/multiutil.h"

namespace {

// Each step writes a counter directly and then asks for a number. A ship counter of 0 lies below
// its range, so 1 comes out; 8174 is the last one handed out, and 1 follows it.
TEST(NetSignatureTest, CountersWrapInsideTheirRanges)
{
	Next_ship_signature = 0;
	EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 1);
	Next_ship_signature = 8174;
	EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 8174);
	EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_SHIP), 1);

	Next_non_perm_signature = 65534;
	EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_NON_PERMANENT), 65534);
	EXPECT_EQ(multi_assign_network_signature(MULTI_SIG_NON_PERMANENT), 32768);
	// 100 lies below the non-permanent range and comes back as an offset from its start: 32768 +
	// 100 = 32868.
	multi_set_network_signature(100, MULTI_SIG_NON_PERMANENT);
	EXPECT_EQ(multi_get_next_network_signature(MULTI_SIG_NON_PERMANENT), 32868);

	struct {
		int kind;
		ushort* counter;
		ushort first;
		ushort last_handed;
	} const ranges[] = {
	    {MULTI_SIG_DEBRIS, &Next_debris_signature, 8192, 16382},
	    {MULTI_SIG_ASTEROID, &Next_asteroid_signature, 16384, 28670},
	    {MULTI_SIG_WAYPOINT, &Next_waypoint_signature, 28672, 32766},
	};
	for (const auto& r : ranges) {
		*r.counter = 5;
		// 5 lies below all three ranges, so the call must also write the range's start back into
		// the counter, not just return it.
		EXPECT_EQ(multi_get_next_network_signature(r.kind), r.first) << r.kind;
		EXPECT_EQ(*r.counter, r.first);
		*r.counter = r.last_handed;
		EXPECT_EQ(multi_assign_network_signature(r.kind), r.last_handed);
		EXPECT_EQ(multi_assign_network_signature(r.kind), r.first) << r.kind;
	}
	EXPECT_EQ(multi_get_next_network_signature(9), 0);

	// A server's bad value changes nothing.
	Next_ship_signature = 7;
	multi_set_network_signature(0, MULTI_SIG_SHIP);
	// 9000 is a debris number, so it is refused for ships; 17 on the next line is no kind at all.
	multi_set_network_signature(9000, MULTI_SIG_SHIP);
	multi_set_network_signature(5, 17);
	EXPECT_EQ(Next_ship_signature, 7);
	// 8175 is still accepted here, although assigning wraps after 8174.
	multi_set_network_signature(8175, MULTI_SIG_SHIP);
	EXPECT_EQ(Next_ship_signature, 8175);
	EXPECT_EQ(multi_get_network_object(0), nullptr);
}

} // namespace
