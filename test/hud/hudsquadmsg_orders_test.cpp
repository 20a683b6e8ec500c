// The player order record: creation ranks, moves that keep them, localization and the comm menu's
// two orderings.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hud/hudsquadmsg.h"

namespace {

// Checks that a player_order gets its creation rank when it is constructed and keeps it through
// moves and sorting. It also checks that localize() copies the text when there is no string id,
// and that player_order_lookup() matches names with their case. The records are local except in
// the lookup test, which swaps the global Player_orders.
TEST(PlayerOrderTest, RanksFollowCreationAndSurviveMovesAndSorting)
{
	player_order a("attack", "Destroy my target", -1, -1, 1);
	player_order b("script", "Scan it", -1, 7, PLAYER_ORDER_SCRIPT_LEGACY_ID);
	player_order c("form", "Form on my wing", -1, -1, 6);
	player_order d("later script", "Scan more", -1, 8, PLAYER_ORDER_SCRIPT_LEGACY_ID);
	// Only differences are compared, since records constructed earlier may already have used up
	// ranks.
	EXPECT_EQ(b.ordering, a.ordering + 1);
	EXPECT_EQ(c.ordering, a.ordering + 2);
	EXPECT_TRUE(a.localized_name.empty());

	std::vector<player_order> orders;
	for (player_order* o : {&d, &c, &b, &a}) {
		orders.push_back(std::move(*o));
	}
	// With a at rank n, d holds n + 3 and the probe must get n + 4. The moved-from d still has its
	// rank to read.
	const int next_rank = player_order("probe", "Probe", -1, -1, 0).ordering;
	EXPECT_EQ(next_rank, d.ordering + 1) << "moves and copies make no new order";

	// Both script orders share one legacy id, so their rank decides: b at n + 1 precedes d at n +
	// 3.
	std::stable_sort(orders.begin(), orders.end(), [](const player_order& x, const player_order& y) {
		return x.legacy_id != y.legacy_id ? x.legacy_id < y.legacy_id : x.ordering < y.ordering;
	});
	std::vector<std::string> names;
	for (const player_order& o : orders) {
		names.push_back(o.parse_name);
	}
	EXPECT_EQ(names, (std::vector<std::string>{"attack", "form", "script", "later script"}))
	    << "script orders come behind every built-in one, in creation order";
	EXPECT_EQ(orders[0].ordering, d.ordering - 3);
	EXPECT_EQ(orders[1].parse_name, "form");
	EXPECT_EQ(orders[1].hud_name, "Form on my wing");
}

TEST(PlayerOrderTest, LocalizeWithoutAnIdKeepsTheText)
{
	player_order o("scan", "Scan my target", -1, 3, PLAYER_ORDER_SCRIPT_LEGACY_ID);
	o.localize();
	EXPECT_EQ(o.localized_name, "Scan my target");
	EXPECT_EQ(o.hud_name, "Scan my target");
}

TEST(PlayerOrderTest, LookupMatchesTheTableNameExactly)
{
	const auto saved = Player_orders;
	Player_orders = {{"attack", "Destroy my target", -1, -1, 1}, {"form", "Form on my wing", -1, -1, 6}};
	EXPECT_EQ(player_order_lookup("form"), 1);
	EXPECT_EQ(player_order_lookup("Form"), -1);
	EXPECT_EQ(player_order_lookup("nothing"), -1);
	Player_orders = saved;
}

} // namespace
