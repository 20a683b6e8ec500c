/*
 * Checks several small helpers that share no state: typed IDs, values that reset when moved from,
 * scope guards, tuple iteration, file name checks, assertion reporting and coordinate comparison.
 * What must not compile is tested through type traits and a concept in static assertions, the rest
 * at run time. Most cases look at the edges, such as a moved-from object, an empty tuple, a null
 * name or a NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "globalincs/pstypes.h"
#include "utils/checks.h"
#include "math/vecmat.h"
#include "utils/finally.h"
#include "utils/id.h"
#include "utils/reset_on_move.h"
#include "utils/tuples.h"

namespace {

// The tags hold nothing. They exist to make two ID types distinct although both wrap an int with
// -1 as the invalid value.
struct clock_tag {};
struct sound_tag {};
using clock_id = util::ID<clock_tag, int, -1>;
using sound_id = util::ID<sound_tag, int, -1>;
using wide_id = util::ID<sound_tag, long long, -1>;

// Owners derive their own kinds, adding operations and keeping the comparisons.
class stamp : public clock_id {
  public:
	using clock_id::clock_id;
	bool is_immediate() const { return m_val == 1; }
};

// Turns the question whether a == b compiles into a bool, so that a forbidden comparison can be
// asserted without breaking the build.
template <typename A, typename B>
concept comparable = requires(A a, B b) { a == b; };

static_assert(comparable<clock_id, clock_id> && comparable<stamp, stamp>);
static_assert(!comparable<clock_id, sound_id> && !comparable<clock_id, int>);
static_assert(!std::is_convertible_v<clock_id, sound_id> && !std::is_constructible_v<sound_id, clock_id>);
// An int has to be wrapped explicitly, and there is no implicit way back; code that needs the
// number calls value().
static_assert(!std::is_convertible_v<int, clock_id> && std::is_constructible_v<clock_id, int>);
static_assert(!std::is_convertible_v<clock_id, int>);

} // namespace

TEST(TypedId, ValidityComparisonAndHashing)
{
	const clock_id none;
	EXPECT_FALSE(none.isValid());
	EXPECT_EQ(none.value(), -1);
	EXPECT_TRUE(clock_id(0).isValid());
	EXPECT_EQ(clock_id::invalid(), none);
	EXPECT_TRUE(stamp(1).is_immediate());

	EXPECT_TRUE(stamp(2) == stamp(2));
	EXPECT_TRUE(stamp(2) != stamp(3));
	EXPECT_TRUE(clock_id(-1) < clock_id(0));

	// Ordering and equality go by the wrapped value, so the repeated 4 is dropped and 2 comes
	// first.
	const std::set<sound_id> loaded{sound_id(4), sound_id(2), sound_id(4)};
	EXPECT_EQ(loaded.size(), 2u);
	EXPECT_EQ(loaded.begin()->value(), 2);

	// The value 2^40 does not fit in 32 bits and its low 32 bits are zero, so a hash that narrowed
	// it would see 0.
	EXPECT_EQ(util::ID_Hash{}(wide_id(1LL << 40)), std::hash<long long>{}(1LL << 40));
	std::unordered_map<sound_id, int, util::ID_Hash> looping{{sound_id(7), 1}};
	EXPECT_EQ(looping.count(sound_id(7)), 1u);
}

TEST(ResetOnMove, MoveGivesValueAwayCopyKeepsIt)
{
	util::reset_on_move<int, -1> held(5);
	util::reset_on_move<int, -1> copied = held;
	EXPECT_EQ(int(copied), 5);
	EXPECT_EQ(int(held), 5);

	// Moving hands over the 5 and leaves the template's reset value, here -1, in the source. Move
	// assignment below does the same; where no reset value is given it is 0, or null for a
	// pointer.
	util::reset_on_move<int, -1> moved = std::move(held);
	EXPECT_EQ(int(moved), 5);
	EXPECT_EQ(int(held), -1);

	copied = std::move(moved);
	EXPECT_EQ(int(copied), 5);
	EXPECT_EQ(int(moved), -1);
	moved = 9;
	EXPECT_EQ(moved.value, 9);

	EXPECT_EQ(util::reset_on_move<int>().value, 0);

	struct dock {
		int id;
	} d{3};
	util::reset_on_move<dock*> list(&d);
	EXPECT_EQ(list->id, 3);
	auto taken = std::move(list);
	EXPECT_EQ(static_cast<dock*>(list), nullptr);
	EXPECT_EQ(taken->id, 3);

	// A record holding one is left without its count once moved from, as when a vector grows.
	struct record {
		util::reset_on_move<int> count;
	};
	// The record declares no move constructor of its own. The implicit one moves its member, which
	// is enough to reset the count in r.
	record r{util::reset_on_move<int>(4)};
	record other = std::move(r);
	EXPECT_EQ(r.count.value, 0);
	EXPECT_EQ(other.count.value, 4);
}

TEST(Finally, RunsOnceOnScopeExitAndOnException)
{
	int runs = 0;
	{
		auto guard = util::finally([&runs] { ++runs; });
		EXPECT_EQ(runs, 0);
	}
	EXPECT_EQ(runs, 1);

	try {
		// Unwinding destroys the guard before the handler body runs, so the action has happened by
		// the time the exception is caught.
		auto guard = util::finally([&runs] { ++runs; });
		throw std::runtime_error("leave");
	} catch (const std::runtime_error&) {
	}
	EXPECT_EQ(runs, 2);

	{
		auto guard = util::finally([&runs] { ++runs; });
		// Both guards are destroyed at the end of this scope, so the move has to disarm the source
		// or the count would rise by two.
		auto moved = std::move(guard);
	}
	EXPECT_EQ(runs, 3) << "a moved guard runs its action only once";
}

TEST(TupleForEach, VisitsInIndexOrder)
{
	std::string seen;
	auto record = [out = &seen](const auto& v) { *out += std::to_string(v) + ";"; };
	util::tuples::for_each(std::tuple<>(), record);
	EXPECT_TRUE(seen.empty());

	util::tuples::for_each(std::make_tuple(1, 2.5f, 3LL), record);
	EXPECT_EQ(seen, "1;2.500000;3;");

	// Elements arrive as rvalues, like the tuple.
	int rvalues = 0;
	util::tuples::for_each(std::make_tuple(std::string("a"), 2), [&rvalues](auto&& v) {
		// With auto&& the parameter type is an rvalue reference just when the element arrives as
		// an rvalue, so the sum counts such elements.
		rvalues += std::is_rvalue_reference_v<decltype(v)>;
	});
	EXPECT_EQ(rvalues, 2);
}

TEST(SmallChecks, ValidFileNames)
{
	struct Case {
		const char* name;
		bool valid;
	};
	// The reserved names match as a whole and in any case, which is why "nonesuch" passes. Empty
	// and null names are invalid too.
	for (const auto& c : {Case{"NONE", false}, Case{"<None>", false}, Case{"", false}, Case{"nonesuch", true},
	                      Case{"fighter.qmf", true}}) {
		EXPECT_EQ(VALID_FNAME(c.name), c.valid) << c.name;
		EXPECT_EQ(VALID_FNAME(TQX_string(c.name)), c.valid) << c.name;
	}
	EXPECT_FALSE(VALID_FNAME(static_cast<const char*>(nullptr)));
}

TEST(SmallChecks, CallAssertReportsButAlwaysPasses)
{
	int reports = 0;
	// The placeholder makes the later null check meaningful: the pointer becomes null only if the
	// reporter ran and was given no format.
	const char* seen_format = "unset";
	auto reporter = [&](const char* text, const char* file, int line, const char* format) {
		++reports;
		EXPECT_STREQ(text, "p+8 < end");
		EXPECT_STREQ(file, "model.cpp");
		EXPECT_EQ(line, 12);
		seen_format = format;
	};
	EXPECT_TRUE(CallAssert(true, "p+8 < end", "model.cpp", 12, reporter));
	EXPECT_EQ(reports, 0);
	// A failed check still returns true, so it can sit inside a larger condition without changing
	// its outcome.
	EXPECT_TRUE(CallAssert(false, "p+8 < end", "model.cpp", 12, reporter));
	EXPECT_EQ(reports, 1);
	EXPECT_EQ(seen_format, nullptr);

	EXPECT_THROW(CallAssert(false, "x", LOCATION, os::dialogs::AssertMessage), os::dialogs::AssertException);
}

TEST(SmallChecks, CoordinateComparisons)
{
	// Float comparison rules apply: the two zeros are equal, and a NaN differs even from itself.
	EXPECT_TRUE((uv_pair{0.0f, 1.0f} == uv_pair{-0.0f, 1.0f}));
	EXPECT_FALSE((uv_pair{NAN, 1.0f} == uv_pair{NAN, 1.0f}));
	EXPECT_FALSE((uv_pair{0.5f, 1.0f} == uv_pair{0.5f, 2.0f}));

	// Ordering compares x, then y, then z, giving (0,1,4), (0,1,5), (0,2,0), (1,0,0).
	const std::set<ivec3> grid{{1, 0, 0}, {0, 2, 0}, {0, 1, 5}, {0, 1, 4}};
	const std::vector<ivec3> ordered(grid.begin(), grid.end());
	ASSERT_EQ(ordered.size(), 4u);
	EXPECT_EQ(ordered[0].z, 4);
	EXPECT_EQ(ordered[1].z, 5);
	EXPECT_EQ(ordered[2].y, 2);
	EXPECT_EQ(ordered[3].x, 1);
}
