/*
 * Exercises an intrusive circular list, where a head node acts as sentinel and elements carry
 * their own links. Each head goes through list_init before anything is appended. walk() iterates a
 * list_range and gathers the ids, so that order and membership can be compared as a plain vector.
 */
#include <gtest/gtest.h>

#include <vector>

#include "globalincs/pstypes.h"

namespace {

struct node {
	int id = 0;
	node* next = nullptr;
	node* prev = nullptr;
};

// Adds no members; it only gives the sentinel a type different from its elements, so that the
// range's element type can be checked.
struct node_sentinel : node {};

std::vector<int> walk(node* head)
{
	std::vector<int> ids;
	for (auto* n : list_range(head)) {
		ids.push_back(n->id);
	}
	return ids;
}

} // namespace

TEST(IntrusiveList, AppendWalkAndRemove)
{
	node head;
	list_init(&head);
	EXPECT_TRUE(EMPTY(&head));
	EXPECT_TRUE(walk(&head).empty());

	node a{1}, b{2}, c{3};
	list_append(&head, &a);
	EXPECT_EQ(GET_FIRST(&head), &a);
	EXPECT_EQ(GET_LAST(&head), &a);
	list_append(&head, &b);
	list_append(&head, &c);
	EXPECT_EQ(walk(&head), (std::vector<int>{1, 2, 3}));
	EXPECT_EQ(GET_NEXT(&c), END_OF_LIST(&head));

	// An unlinked node has both links nulled, which shows that it is in no list.
	list_remove(&b);
	EXPECT_EQ(b.next, nullptr);
	EXPECT_EQ(b.prev, nullptr);
	EXPECT_EQ(walk(&head), (std::vector<int>{1, 3}));

	// Moving between lists is remove then append.
	node other;
	list_init(&other);
	list_remove(&a);
	list_append(&other, &a);
	EXPECT_EQ(walk(&other), (std::vector<int>{1}));

	// With the last element gone, the sentinel links to itself again, the same state list_init
	// leaves.
	list_remove(&c);
	EXPECT_EQ(head.next, &head);
	EXPECT_EQ(head.prev, &head);
	EXPECT_FALSE(NOT_EMPTY(&head));
}

TEST(IntrusiveList, SentinelOfDerivedTypeRangesOverBase)
{
	node_sentinel head;
	list_init(static_cast<node*>(&head));
	node a{7};
	list_append(&head, &a);

	auto range = list_range(&head);
	static_assert(std::is_same_v<decltype(range), quorvel_linked_list<node>>);
	int count = 0;
	for (auto it = range.cbegin(); it != range.end(); ++it) {
		static_assert(std::is_same_v<decltype(*it), const node*>);
		EXPECT_EQ(it->id, 7);
		++count;
	}
	EXPECT_EQ(count, 1);
}
