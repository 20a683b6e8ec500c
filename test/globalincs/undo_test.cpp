/*
 * Checks an undo history that keeps a saved value together with the address of its variable.
 * Restoring swaps the two, so the same entry can then serve for redo. Undo_system moves entries
 * between an undo and a redo side, and an Undo_stack bundles several saves into one step. Callers
 * save before changing a variable, and the variable has to outlive its entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "globalincs/undo.h"

namespace {

const Undo_restore_result None{nullptr, nullptr};

} // namespace

TEST(UndoTest, UndoAndRedoSwapValues)
{
	Undo_system undo;
	int value = 1;
	int owner = 0;
	// save returns the number of entries now held.
	EXPECT_EQ(undo.save(value, &owner), 1u);
	value = 2;

	EXPECT_EQ(undo.undo(), (Undo_restore_result{&value, &owner}));
	EXPECT_EQ(value, 1);
	EXPECT_TRUE(undo.empty());
	EXPECT_EQ(undo.size_redo(), 1u);

	EXPECT_EQ(undo.redo(), (Undo_restore_result{&value, &owner}));
	EXPECT_EQ(value, 2);
	undo.undo();
	EXPECT_EQ(value, 1);

	// A new recording drops what could be redone.
	std::string text = "a";
	undo.save(text);
	EXPECT_TRUE(undo.empty_redo());
	EXPECT_EQ(undo.redo(), None);
	EXPECT_EQ(value, 1);

	undo.clear();
	EXPECT_EQ(undo.undo(), None);
	EXPECT_EQ(undo.redo(), None);
}

TEST(UndoTest, KeepsTheNewestEntriesUpToTheLimit)
{
	Undo_system undo;
	int values[11] = {};
	// Eleven saves against a default limit of ten push out the oldest, so values[0] keeps 100
	// while the others return to their index.
	for (int i = 0; i < 11; ++i) {
		values[i] = i;
		undo.save(values[i]);
		values[i] = 100 + i;
	}
	EXPECT_EQ(undo.size(), 10u);
	while (!undo.empty()) {
		undo.undo();
	}
	EXPECT_EQ(values[0], 100); // dropped: cannot be undone
	for (int i = 1; i < 11; ++i) {
		EXPECT_EQ(values[i], i);
	}
	EXPECT_EQ(undo.size_redo(), 10u);

	Undo_system small(2);
	int x = 0;
	for (int i = 0; i < 5; ++i) {
		small.save(x);
	}
	EXPECT_EQ(small.size(), 2u);
}

TEST(UndoTest, GroupsRestoreTogetherInAlternatingOrder)
{
	Undo_system undo;
	int a = 1, b = 1, c = 1;
	Undo_stack group(3);
	group.save(a);
	group.save(b);
	EXPECT_EQ(group.save(c), 3u);
	a = b = c = 2;
	// The whole group counts as one entry, and moving it in leaves the source empty.
	EXPECT_EQ(undo.save_stack(std::move(group)), 1u);
	EXPECT_EQ(group.size(), 0u);

	EXPECT_EQ(undo.undo(), (Undo_restore_result{&c, nullptr}));
	EXPECT_EQ(a + b + c, 3);
	// The redo goes last to first, so its pair is the first entry's.
	EXPECT_EQ(undo.redo(), (Undo_restore_result{&a, nullptr}));
	EXPECT_EQ(a + b + c, 6);

	// The same variable twice: 1 then 2, now 3.
	Undo_system twice;
	int v = 1;
	Undo_stack same;
	same.save(v);
	v = 2;
	same.save(v);
	v = 3;
	twice.save_stack(std::move(same));
	// Undo runs first to last: v becomes 1, then 2, while the entries take 3 and 1. Redo runs
	// backwards: v becomes 1, then 3.
	twice.undo();
	EXPECT_EQ(v, 2);
	twice.redo();
	EXPECT_EQ(v, 3);
}

TEST(UndoTest, EmptyGroupKeepsRedo)
{
	Undo_system undo;
	int v = 1;
	undo.save(v);
	v = 2;
	undo.undo();
	Undo_stack empty;
	EXPECT_EQ(undo.save_stack(std::move(empty)), 0u);
	EXPECT_EQ(undo.size_redo(), 1u);
	EXPECT_EQ(Undo_stack().restore(), None);

	Undo_stack source;
	source.save(v);
	Undo_stack target;
	int w = 0;
	target.save(w);
	// Move assignment discards the target's own entry for w, so the restore below writes v, back
	// to 1.
	target = std::move(source);
	EXPECT_EQ(target.size(), 1u);
	EXPECT_EQ(source.size(), 0u);
	v = 7;
	EXPECT_EQ(target.restore(), (Undo_restore_result{&v, nullptr}));
	EXPECT_EQ(v, 1);
}

TEST(UndoTest, BrokenEntryAsserts)
{
	// A default-constructed item has no variable to write to, so restoring it asserts.
	Undo_item<int> blank;
	EXPECT_THROW(blank.restore(), os::dialogs::AssertException);
}
