/*
 * Checks how parse objects are docked, queried and walked before ships exist for them.
 * dock_dock_objects puts one entry on the dock_list of both partners, naming the partner and the
 * dockpoint used, and the query functions read those lists. Group walks go from partner to partner
 * and call a visitor, here collect, which counts visits and can stop the walk. Parse_objects is
 * global and is emptied before and after the tests, which hold raw pointers into it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "mission/missionparse.h"
#include "object/objectdock.h"
#include "osapi/dialogs.h"

namespace {

using Mission::Parse_Object_Flags;

class ParseDockTest : public ::testing::Test {
  protected:
	void SetUp() override { reset(); }
	void TearDown() override { reset(); }

	static void reset()
	{
		Parse_objects.clear();
	}

	// A pool of n parse objects that never reallocates while the test holds pointers into it.
	static void make_pool(int n)
	{
		// Reserving n covers the n additions because reset left the vector empty. A second call in
		// the same test could move the elements and leave earlier pointers dangling.
		Parse_objects.reserve(n);
		for (int i = 0; i < n; ++i) {
			Parse_objects.emplace_back();
			const std::string name = "Ship " + std::to_string(i);
			std::strcpy(Parse_objects.back().name, name.c_str());
		}
	}

	// Visitor for the group walks: int_value counts the visits, and reaching objp_value asks the
	// walk to end. Tests that set no target count the whole group.
	static void collect(p_object* objp, p_dock_function_info* infop)
	{
		++infop->maintained_variables.int_value;
		if (objp == infop->parameter_variables.objp_value) {
			infop->early_return_condition = true;
		}
	}

	// Returns the text of a dialog exception, or an empty string when nothing was thrown. An empty
	// text contains no expected message, so a missing error fails the caller's check. Exceptions
	// of other types pass through.
	static std::string error_text(const std::function<void()>& fn)
	{
		try {
			fn();
		} catch (const os::dialogs::DialogException& e) {
			return e.what();
		}
		return {};
	}
};

TEST_F(ParseDockTest, ChainOfThreeIsQueriedWalkedAndDockedFromItsLeader)
{
	make_pool(4);
	p_object* a = &Parse_objects[0];
	p_object* b = &Parse_objects[1];
	p_object* c = &Parse_objects[2];
	// The longest name that fits, as the last place is needed for the terminating zero.
	const std::string long_name(NAME_LENGTH - 1, 'x');
	dock_dock_objects(a, "Dock A", b, "Dock B1");
	dock_dock_objects(b, long_name.c_str(), c, "dock c");

	EXPECT_TRUE(object_is_docked(b));
	EXPECT_FALSE(object_is_docked(&Parse_objects[3]));
	// One on one needs a single entry on both sides. Here a has one partner, but that partner has
	// two.
	EXPECT_FALSE(dock_check_docked_one_on_one(a));
	EXPECT_FALSE(dock_check_docked_one_on_one(b));
	EXPECT_EQ(dock_get_first_docked_object(b), c); // newest entry first
	EXPECT_TRUE(dock_check_find_direct_docked_object(c, b));
	// a and c belong to the same group through b, yet hold no entry for one another.
	EXPECT_FALSE(dock_check_find_direct_docked_object(a, c));
	EXPECT_EQ(dock_find_object_at_dockpoint(b, long_name.c_str()), c);
	EXPECT_EQ(dock_find_object_at_dockpoint(b, "Dock B1"), a);
	// Names are compared whole and with case: neither a different case nor a leading part finds
	// the entry.
	EXPECT_EQ(dock_find_object_at_dockpoint(b, "dock b1"), nullptr);
	EXPECT_EQ(dock_find_object_at_dockpoint(c, "dock"), nullptr);
	// The result is the dockpoint on the first object, the one it uses to hold the second.
	EXPECT_STREQ(dock_find_dockpoint_used_by_object(c, b), "dock c");
	EXPECT_EQ(dock_find_dockpoint_used_by_object(a, c), nullptr);
	// The same entry is reached by partner and by dockpoint name.
	EXPECT_EQ(dock_find_instance(b, a), dock_find_instance(b, "Dock B1"));
	EXPECT_EQ(dock_find_instance(a, c), nullptr);

	// The whole group from any member, each once; a visitor can stop the walk.
	for (p_object* start : {a, b, c}) {
		p_dock_function_info dfi;
		dock_evaluate_all_docked_objects(start, &dfi, collect);
		EXPECT_EQ(dfi.maintained_variables.int_value, 3);
	}
	p_dock_function_info stop;
	// The target is the starting object itself, so the walk ends after one visit.
	stop.parameter_variables.objp_value = a;
	dock_evaluate_all_docked_objects(a, &stop, collect);
	EXPECT_EQ(stop.maintained_variables.int_value, 1);

	// No member is marked as dock leader yet, so this asserts. The handled mark on b is then
	// cleared so that the real pass below starts from an unmarked group.
	EXPECT_THROW(dock_dock_docked_objects(b), os::dialogs::AssertException);
	b->flags.remove(Parse_Object_Flags::Already_handled);

	a->flags.set(Parse_Object_Flags::SF_Dock_leader);
	// Without created ships the pairs are passed over; the walk still marks the whole group.
	dock_dock_docked_objects(a);
	for (p_object* p : {a, b, c}) {
		EXPECT_TRUE(p->flags[Parse_Object_Flags::Already_handled]);
	}
	// With the group already marked as handled, a second call must return without an error.
	dock_dock_docked_objects(a);

	// A parse object outside any group is left alone.
	dock_dock_docked_objects(&Parse_objects[3]);
	EXPECT_FALSE(Parse_objects[3].flags[Parse_Object_Flags::Already_handled]);
}

TEST_F(ParseDockTest, OneOnOnePairIsWalkedWithoutAVisitedSet)
{
	// Neither is in the pool, so a walk that needed a visited bit would fail.
	p_object a, b;
	dock_dock_objects(&a, "front", &b, "rear");
	EXPECT_TRUE(dock_check_docked_one_on_one(&a));
	EXPECT_TRUE(dock_check_docked_one_on_one(&b));

	p_dock_function_info dfi;
	dock_evaluate_all_docked_objects(&a, &dfi, collect);
	EXPECT_EQ(dfi.maintained_variables.int_value, 2);

	p_dock_function_info stop;
	// Starting at the target shows that the short path for pairs honours the stop request too: one
	// visit, not two.
	stop.parameter_variables.objp_value = &b;
	dock_evaluate_all_docked_objects(&b, &stop, collect);
	EXPECT_EQ(stop.maintained_variables.int_value, 1);

	p_object alone;
	p_dock_function_info single;
	// An object without partners still counts as a group of one and is visited.
	dock_evaluate_all_docked_objects(&alone, &single, collect);
	EXPECT_EQ(single.maintained_variables.int_value, 1);
}

TEST_F(ParseDockTest, DockingTwiceOrToAUsedPointIsFatalAndLinksNothing)
{
	make_pool(3);
	p_object* a = &Parse_objects[0];
	p_object* b = &Parse_objects[1];
	p_object* c = &Parse_objects[2];
	dock_dock_objects(a, "one", b, "two");

	struct Case {
		p_object* first;
		const char* point1;
		p_object* second;
		const char* point2;
		const char* message;
	};
	// The first two cases repeat the docked pair, in both orders and with free dockpoints. The
	// last two bring in c and use a taken dockpoint, once on the second object and once on the
	// first.
	const Case cases[] = {
	    {a, "other", b, "other", "Trying to dock an object that's already docked!"},
	    {b, "three", a, "four", "Trying to dock an object that's already docked!"},
	    {c, "free", a, "one", "Trying to dock to a dockpoint that's in use!"},
	    {b, "two", c, "free", "Trying to dock to a dockpoint that's in use!"},
	};
	for (const Case& k : cases) {
		const std::string text = error_text([&] { dock_dock_objects(k.first, k.point1, k.second, k.point2); });
		EXPECT_NE(text.find(k.message), std::string::npos) << k.point1 << " / " << k.point2 << ": " << text;
	}
	// The checks have to come before any linking: a and b keep their single entry, and c isn't
	// left with half a link.
	EXPECT_EQ(a->dock_list->next, nullptr);
	EXPECT_EQ(b->dock_list->next, nullptr);
	EXPECT_FALSE(object_is_docked(c));
}

TEST_F(ParseDockTest, OverlongDockPointNameIsAStringError)
{
	make_pool(2);
	// One character more than the longest accepted name, which leaves no room for the terminator.
	// The error must quote the name.
	const std::string too_long(NAME_LENGTH, 'y');
	const std::string text =
	    error_text([&] { dock_dock_objects(&Parse_objects[0], too_long.c_str(), &Parse_objects[1], "ok"); });
	EXPECT_NE(text.find("String error"), std::string::npos) << text;
	EXPECT_NE(text.find(too_long), std::string::npos) << text;
}

TEST_F(ParseDockTest, MovedFromParseObjectKeepsNoEntries)
{
	p_object partner;
	p_dock_instance* entries = nullptr;
	// Declared outside the block so that it outlives the source it takes its entries from.
	p_object target;
	{
		p_object source;
		dock_dock_objects(&source, "port", &partner, "starboard");
		entries = source.dock_list;
		// Moving hands over the list and sets the source's pointer to null. Otherwise the source
		// would still refer to the same entries when it is destroyed at the end of the block.
		target = std::move(source);
		EXPECT_EQ(source.dock_list, nullptr);
	}
	// The source is gone; the entries must still be the target's.
	ASSERT_EQ(static_cast<p_dock_instance*>(target.dock_list), entries);
	EXPECT_STREQ(target.dock_list->dockpoint_used, "port");

	// Construction by move follows the same rule as assignment: the list changes owner and the old
	// one is left with null.
	p_object moved(std::move(target));
	EXPECT_EQ(target.dock_list, nullptr);
	EXPECT_STREQ(dock_find_instance(&moved, &partner)->dockpoint_used, "port");
}

} // namespace
