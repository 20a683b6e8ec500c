/*
 * Checks string helpers, searches over arrays and vectors of records, a stable insertion sort, a
 * fuzzy match score and a visitor built from lambdas. The searches take a pointer to a member, so
 * one function covers names held as char arrays, string objects or char pointers. The score is
 * compared with fixed values and with a slow reference written here, on chosen and on generated
 * inputs. The generated inputs come from a fixed seed, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

#include "globalincs/pstypes.h"
#include "utils/overloads.h"
#include "utils/record_search.h"
#include "utils/string_utils.h"

namespace {

// The largest size_t loses to any real score when the minimum is taken, so it can stand for no
// match at all.
constexpr size_t no_match = std::numeric_limits<size_t>::max();

bool plain_equal(const char& a, const char& b)
{
	return a == b;
}

// Every partial match kept, exactly as the score is defined; the engine's version must agree.
size_t reference_stringcost(const TQX_string& op, const TQX_string& input, size_t max_len)
{
	// One partial match: how many leading characters of the input are matched, where in op the
	// last of them was found, and the cost so far.
	struct rec {
		size_t count, lastpos, cost;
	};
	if (input.empty()) {
		return no_match;
	}
	std::vector<rec> recs;
	for (size_t i = 0; i < op.size(); ++i) {
		// New matches are gathered apart because recs is being iterated and growing it could
		// invalidate the loop. It also keeps one character of op from extending a match twice.
		std::vector<rec> added;
		for (const auto& r : recs) {
			if (r.count < input.size() && input[r.count] == op[i]) {
				const size_t gap = i - r.lastpos;
				// A jump replaces the earlier cost and does not add to it. For op "abc", input
				// "ac" and max_len 10, a costs 0 and c follows with a gap of 2, giving 10 + 2 - 1
				// = 11.
				added.push_back({r.count + 1, i, gap <= 1 ? r.cost : max_len + gap - 1});
			}
		}
		recs.insert(recs.end(), added.begin(), added.end());
		if (op[i] == input[0]) {
			// A match may begin at any occurrence of the first input character and costs its
			// position, so "abc" found in "xabc" scores 1. Earlier matches are kept, since a later
			// start may turn out cheaper.
			recs.push_back({1, i, i});
		}
	}
	size_t best = no_match;
	for (const auto& r : recs) {
		// An unmatched input character costs max_len squared, which outweighs gap costs while op
		// is no longer than max_len. Matching "ab" of "abc" with max_len 10 gives 100.
		best = std::min(best, max_len * max_len * (input.size() - r.count) + r.cost);
	}
	return best;
}

// Holds its text in three forms, a fixed array, a string object and a pointer that may be null, so
// that the searches meet each of them.
struct ship_class {
	char name[32];
	TQX_string alt;
	char* tag;
	int id;
};

} // namespace

TEST(StringUtils, SplitAndJoin)
{
	// Empty pieces are dropped wherever they occur, at the start, between two separators or at the
	// end.
	EXPECT_EQ(util::split_string(",a,,b,", ','), (TQX_vector<TQX_string>{"a", "b"}));
	EXPECT_TRUE(util::split_string("", ',').empty());
	EXPECT_TRUE(util::split_string(",,", ',').empty());
	EXPECT_EQ(util::split_string("solo", ','), (TQX_vector<TQX_string>{"solo"}));

	std::vector<TQX_string> out;
	util::split_string("x y", ' ', std::back_inserter(out));
	EXPECT_EQ(out, (std::vector<TQX_string>{"x", "y"}));

	EXPECT_EQ(util::join_container(TQX_vector<TQX_string>{"a", "b", "c"}, "."), "a.b.c");
	EXPECT_EQ(util::join_container({"a", "b"}, ", "), "a, b");
	EXPECT_EQ(util::join_container(TQX_vector<TQX_string>{"one"}, ", "), "one");
	EXPECT_EQ(util::join_container(TQX_vector<TQX_string>{}, ", "), "");
}

TEST(StringUtils, MembershipFilePartsAndCopies)
{
	EXPECT_TRUE(util::isStringOneOf("ALPHA", {"beta", "alpha"}));
	EXPECT_FALSE(util::isStringOneOf("alph", {"alpha"}));

	for (const char* path : {"data/tables/ships.tbl", "c:ships.tbl", "data\\ships.tbl", "ships.tbl"}) {
		EXPECT_STREQ(util::get_file_part(path), "ships.tbl") << path;
	}
	const char* empty = "";
	// Comparing addresses shows that the result points into the argument and is no copy, so it
	// lives just as long as the argument does.
	EXPECT_EQ(util::get_file_part(empty), empty);
	char writable[] = "a/b";
	EXPECT_EQ(util::get_file_part(writable), writable + 2);

	// The flag decides what an empty string becomes: null when true, a buffer holding just the
	// terminator when false. A null source gives null even with the flag off.
	EXPECT_EQ(util::unique_copy("", true), nullptr);
	EXPECT_EQ(util::unique_copy(nullptr, false), nullptr);
	auto terminator_only = util::unique_copy("", false);
	ASSERT_NE(terminator_only, nullptr);
	EXPECT_EQ(terminator_only[0], '\0');
	EXPECT_STREQ(util::unique_copy("abc", true).get(), "abc");
	EXPECT_STREQ(util::vm_unique_copy("abc", true).get(), "abc");
	EXPECT_EQ(util::vm_unique_copy("", true), nullptr);

	EXPECT_STREQ(coalesce(nullptr, "fallback"), "fallback");
	EXPECT_STREQ(coalesce("given", "fallback"), "given");
	// The fallback is checked even when the first argument would be used, so a null default is
	// reported at once.
	EXPECT_THROW(coalesce("given", nullptr), os::dialogs::AssertException);
}

TEST(RecordSearch, FindAndCountInVectors)
{
	std::vector<ship_class> ships{{"alpha", "Fighter", nullptr, 0},
	                              {"beta", "fighter", nullptr, 1},
	                              {"ALPHA", "Bomber", nullptr, 2},
	                              {"gamma", "FIGHTER", nullptr, 3}};
	EXPECT_EQ(find_item_with_string(ships, &ship_class::name, "ALPHA"), 0);
	// Starting at 1 skips "alpha" at index 0 and finds "ALPHA" at 2. The result is an index into
	// the whole vector, not an offset from the start.
	EXPECT_EQ(find_item_with_string(ships, &ship_class::name, "alpha", 1), 2);
	EXPECT_EQ(find_item_with_string(ships, &ship_class::alt, "bomber"), 2);
	EXPECT_EQ(find_item_with_string(ships, &ship_class::name, "delta"), -1);

	// Start 2 with a count of 3 looks at elements 2 and 3 only.
	EXPECT_EQ(find_item_with_string(ships, &ship_class::name, "beta", 2, 3), -1);
	// A count that runs past the end is cut off there: elements 2 and 3 are looked at, and just
	// "FIGHTER" matches.
	EXPECT_EQ(count_items_with_string(ships, &ship_class::alt, "fighter", 2, 3), 1u);
	EXPECT_EQ(count_items_with_string(ships, &ship_class::alt, "fighter", 0, 2), 2u);
	EXPECT_EQ(count_items_with_string(ships, &ship_class::alt, "fighter"), 3u);
	EXPECT_EQ(count_items_with_string(ships, &ship_class::alt, static_cast<const char*>(nullptr)), 0u);
	// A start beyond the end is allowed and finds nothing, whereas a negative start is an
	// assertion, as shown below.
	EXPECT_EQ(count_items_with_string(ships, &ship_class::name, "x", 9), 0u);

	// Field search uses plain equality, so "Fighter" at index 0 is passed over. In the next check
	// the count of 3 stops before "FIGHTER" at index 3.
	EXPECT_EQ(find_item_with_field(ships, &ship_class::alt, TQX_string("fighter")), 1) << "case-sensitive";
	EXPECT_EQ(find_item_with_field(ships, &ship_class::alt, TQX_string("FIGHTER"), 0, 3), -1);
	EXPECT_EQ(find_item_with_field(ships, &ship_class::id, 3), 3);

	EXPECT_THROW(find_item_with_string(ships, &ship_class::name, "alpha", -1), os::dialogs::AssertException);
	EXPECT_THROW(count_items_with_string(ships, &ship_class::name, "alpha", -1), os::dialogs::AssertException);

	const TQX_vector<std::optional<int>> slots{1, std::nullopt, 3, 4};
	EXPECT_EQ(count_items_with_value(slots), 3u);
	// Start 1 with a count of 2 covers the empty slot and the 3, so one value is counted.
	EXPECT_EQ(count_items_with_value(slots, 1, 2), 1u);
}

TEST(RecordSearch, FindAndCountInArrays)
{
	char wing[] = "wing";
	char other[] = "WING";
	const ship_class ships[] = {{"alpha", "", nullptr, 0}, {"beta", "", wing, 1}, {"Alpha", "", other, 2}};
	// The end position bounds the search: 2 excludes the last element.
	EXPECT_EQ(find_item_with_string(ships, 3, &ship_class::name, "ALPHA", 1), 2);
	EXPECT_EQ(find_item_with_string(ships, 2, &ship_class::name, "ALPHA", 1), -1);
	// A null array gives no result even though the size passed is 3.
	EXPECT_EQ(find_item_with_string(static_cast<const ship_class*>(nullptr), 3, &ship_class::name, "a"), -1);
	EXPECT_EQ(count_items_with_string(ships, 3, &ship_class::name, TQX_string("alpha")), 2u);
	EXPECT_EQ(count_items_with_string(static_cast<const ship_class*>(nullptr), 3, &ship_class::name,
	                                  TQX_string("alpha")),
	          0u);

	// The record with a null tag is skipped here; the other two match regardless of case.
	EXPECT_EQ(count_items_with_string(ships, 3, &ship_class::tag, "wing"), 2u);
	EXPECT_EQ(count_items_with_string(ships, 3, &ship_class::tag, static_cast<const char*>(nullptr)), 1u)
	    << "a null search string counts null members";
}

TEST(RecordSearch, InsertionSortIsStable)
{
	struct item {
		int key;
		char label;
	};
	auto by_key = [](const item* a, const item* b) { return a->key - b->key; };
	// The lambda captures nothing, so it converts to a plain function pointer, as the unary plus
	// does further down.
	int (*compare)(const item*, const item*) = by_key;

	item arr[] = {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
	insertion_sort(arr, 5, compare);
	std::string labels;
	for (const auto& i : arr) {
		labels += i.label;
	}
	// Equal keys keep their original order: b before e for key 1, then d, then a before c for key
	// 3.
	EXPECT_EQ(labels, "bedac");

	TQX_vector<TQX_string> words{"delta", "alpha", "charlie", "bravo"};
	insertion_sort(words, 3, +[](const TQX_string* a, const TQX_string* b) { return a->compare(*b); });
	EXPECT_EQ(words, (TQX_vector<TQX_string>{"alpha", "charlie", "delta", "bravo"})) << "only the first 3 sorted";

	item one[] = {{1, 'x'}};
	// Lengths 1 and 0 leave the array as it is.
	insertion_sort(one, 1, compare);
	insertion_sort(one, 0, compare);
	EXPECT_EQ(one[0].label, 'x');
}

TEST(RecordSearch, StringCostScores)
{
	struct Case {
		const char* op;
		const char* input;
		bool lower;
		size_t expected;
	};
	// In "a-b-c" both jumps have a gap of 2, yet the score is 11 and not 22, because the second
	// jump replaces the cost of the first. "AbC" fails outright when case counts, since without
	// its first character a match never starts.
	for (const auto& c : {Case{"ac", "ac", false, 0}, Case{"abc", "ac", false, 11}, Case{"xabc", "abc", false, 1},
	                      Case{"a-b-c", "abc", false, 11}, Case{"AbC", "abc", true, 0},
	                      Case{"AbC", "abc", false, no_match}, Case{"abC", "abc", false, 100 + 0}, Case{"abc", "x", false, no_match},
	                      Case{"abc", "", false, no_match}, Case{"", "abc", false, no_match}}) {
		EXPECT_EQ(stringcost(c.op, c.input, 10, c.lower ? stringcost_tolower_equal : plain_equal), c.expected)
		    << c.op << " / " << c.input;
	}

	// Repeated letters are where partial matches multiply; the cheap form must still agree.
	for (const auto& [op, input] : std::vector<std::pair<TQX_string, TQX_string>>{
	         {"aaaaaaaa", "aaaa"}, {"abababab", "abba"}, {"is-ship-visible", "shipvis"}, {"a--a--aa", "aaa"},
	         {"when-argument", "wen-arg"}, {"xyz", "zyx"}}) {
		EXPECT_EQ(stringcost(op, input, 20, plain_equal), reference_stringcost(op, input, 20)) << op << " / " << input;
	}
	unsigned seed = 12345;
	auto next_text = [&seed](size_t max_len) {
		seed = seed * 1103515245u + 12345u;
		// The length runs from 0 to max_len, so empty strings occur as well. The high bits are
		// used because the low bits of such a generator repeat after short periods.
		TQX_string text((seed >> 16) % (max_len + 1), ' ');
		for (auto& c : text) {
			seed = seed * 1103515245u + 12345u;
			// An alphabet of three characters makes repeats frequent, and with them competing
			// partial matches.
			c = "ab-"[(seed >> 16) % 3];
		}
		return text;
	};
	for (int n = 0; n < 300; ++n) {
		const TQX_string op = next_text(12);
		const TQX_string input = next_text(6);
		ASSERT_EQ(stringcost(op, input, 12, plain_equal), reference_stringcost(op, input, 12)) << op << " / " << input;
	}
}

TEST(Overloads, VisitsVariantAlternatives)
{
	// Merges the lambdas into one callable, and std::visit picks the overload for the alternative
	// held. A captured value such as prefix lives in the merged object. A default-constructed
	// variant holds its first alternative, hence "none".
	const auto describe = overloads{[](std::monostate) { return TQX_string("none"); },
	                                [](int object) { return "object " + std::to_string(object); },
	                                [prefix = TQX_string("particle ")](const TQX_string& p) { return prefix + p; }};
	using attachment = std::variant<std::monostate, int, TQX_string>;
	EXPECT_EQ(std::visit(describe, attachment{}), "none");
	EXPECT_EQ(std::visit(describe, attachment{4}), "object 4");
	EXPECT_EQ(std::visit(describe, attachment{TQX_string("spark")}), "particle spark");
}
