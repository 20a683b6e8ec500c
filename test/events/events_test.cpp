/*
 * Checks the callback lists of util::event: add() appends, calling the event runs the callbacks in
 * order, and clear() empties the list. The middle tests fix what happens when a callback changes
 * its own event or throws. The last test uses the shared game state events.
 */
#include "events/events.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(EventTest, EmptyEventFiresNothing)
{
	util::event<void> evt;
	evt();
}

TEST(EventTest, CallbacksRunInOrderAddedWithSameArguments)
{
	util::event<void, int, int> evt;
	std::vector<std::string> calls;
	const auto p = [&](int a, int b) { calls.push_back("P" + std::to_string(a) + std::to_string(b)); };
	evt.add(p);
	evt.add([&](int a, int b) { calls.push_back("Q" + std::to_string(a) + std::to_string(b)); });
	evt.add([&](int a, int b) { calls.push_back("R" + std::to_string(a) + std::to_string(b)); });
	// The same callable added twice runs twice per firing; duplicates are not merged.
	evt.add(p);

	evt(1, 2);
	evt(3, 4);
	EXPECT_EQ(calls, (std::vector<std::string>{"P12", "Q12", "R12", "P12", "P34", "Q34", "R34", "P34"}));

	calls.clear();
	evt.clear();
	evt(5, 6);
	EXPECT_TRUE(calls.empty());

	evt.add(p);
	evt(7, 8);
	EXPECT_EQ(calls, (std::vector<std::string>{"P78"}));
}

TEST(EventTest, ChangingTheFiringEventDoesNotDisturbTheWalk)
{
	util::event<void> evt;
	int first = 0;
	int second = 0;
	int added = 0;
	// The first callback removes both callbacks and adds a third. The firing under way still
	// reaches the second one, and the new one waits for the next firing.
	evt.add([&] {
		++first;
		evt.clear();
		evt.add([&] { ++added; });
	});
	evt.add([&] { ++second; });

	evt();
	EXPECT_EQ(first, 1);
	EXPECT_EQ(second, 1);
	EXPECT_EQ(added, 0);

	evt();
	EXPECT_EQ(first, 1);
	EXPECT_EQ(added, 1);
}

TEST(EventTest, ThrowingCallbackEndsTheFiring)
{
	util::event<void> evt;
	int after = 0;
	evt.add([] { throw std::runtime_error("boom"); });
	evt.add([&] { ++after; });
	EXPECT_THROW(evt(), std::runtime_error);
	EXPECT_EQ(after, 0);
}

TEST(EventTest, StateEventsPassOldThenNewState)
{
	std::vector<std::pair<int, int>> seen;
	events::GameLeaveState.add([&](int o, int n) { seen.emplace_back(o, n); });
	events::GameEnterState.add([&](int o, int n) { seen.emplace_back(o, n); });
	events::GameLeaveState(1, 2);
	events::GameEnterState(1, 2);
	// These events outlive the test, while their callbacks refer to the local seen, so they have
	// to be removed before it goes.
	events::GameLeaveState.clear();
	events::GameEnterState.clear();
	EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {1, 2}}));
}
