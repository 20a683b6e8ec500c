/*
 * Checks the container wrappers, case-insensitive comparers, string helpers, array makers and
 * copying holder that come with pstypes.h. Many of the cases sit on an edge: negative and huge
 * indexes, empty strings, non-ASCII bytes, self-assignment and moved-from objects. The tests share
 * no state; Gauge and RadarGauge are there only to let the holder test tell a base object from a
 * derived one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "globalincs/pstypes.h"

TEST(Containers, VectorQueries)
{
	const TQX_vector<int> empty;
	const TQX_vector<int> three{4, 5, 6};
	EXPECT_FALSE(three.in_bounds(-1));
	EXPECT_FALSE(empty.in_bounds(0));
	EXPECT_TRUE(three.in_bounds(2));
	EXPECT_FALSE(three.in_bounds(3));
	EXPECT_TRUE(three.in_bounds(size_t(2)));
	// The largest size_t has the same bits as a converted -1 and must be refused as too large,
	// just as the signed -1 is refused as negative.
	EXPECT_FALSE(three.in_bounds(std::numeric_limits<size_t>::max()));
	EXPECT_FALSE(TQX_vector_inbounds(three, -1));
	EXPECT_TRUE(three.contains(5));
	EXPECT_FALSE(three.contains(7));
}

TEST(Containers, MapAndSetQueries)
{
	const TQX_map<TQX_string, int> map{{"a", 1}};
	EXPECT_TRUE(map.contains("a"));
	EXPECT_EQ(map.value_or("a", 9), 1);
	EXPECT_EQ(map.value_or("missing", 9.7), 9) << "fallback converts to the mapped type";
	EXPECT_EQ(map.size(), 1u) << "value_or never inserts";

	const TQX_set<int> set{1, 2};
	const TQX_unordered_set<int> uset{3};
	EXPECT_TRUE(set.contains(2));
	EXPECT_FALSE(set.contains(3));
	EXPECT_TRUE(uset.contains(3));
}

TEST(Containers, CaseInsensitiveKeys)
{
	EXPECT_TRUE(lcase_equal("Ship", "sHIP"));
	EXPECT_FALSE(lcase_equal("Ship", "Ships"));
	EXPECT_TRUE(lcase_lessthan("abc", "ABCD"));
	// Keys that differ only in case must compare as not less in both directions; an ordered map
	// treats them as one key only then.
	EXPECT_FALSE(lcase_lessthan("abc", "ABC"));
	EXPECT_FALSE(lcase_lessthan("ABC", "abc"));
	EXPECT_FALSE(lcase_lessthan("abcd", "ABC"));
	EXPECT_TRUE(lcase_lessthan("Alpha", "beta"));
	// Read as a signed char, 0xE9 is -23, which sorts before 'a' at 97.
	EXPECT_TRUE(lcase_lessthan("\xE9", "a")) << "high bytes order as negative";

	// Hash and equality have to ignore case together: if the hash kept case, "ALPHA" could land in
	// another bucket and the equality check would never be reached.
	TQX_unordered_map<TQX_string, int, TQX_string_lcase_hash, TQX_string_lcase_equal_to> by_name{{"Alpha", 1}};
	EXPECT_EQ(by_name.count("ALPHA"), 1u);
	TQX_map<TQX_string, int, TQX_string_lcase_less_than> ordered{{"Beta", 2}, {"alpha", 1}};
	// In plain byte order 'B' (66) would come before 'a' (97); ignoring case puts "alpha" first.
	EXPECT_EQ(ordered.begin()->second, 1);
	EXPECT_TRUE(ordered.contains("BETA"));
}

TEST(Containers, CaseConversionAndTrimming)
{
	EXPECT_EQ(TQX_tolower('Q'), 'q');
	EXPECT_EQ(TQX_toupper('q'), 'Q');

	TQX_string s = "MiXeD";
	TQX_tolower(s);
	EXPECT_EQ(s, "mixed");
	char buf[] = "MiXeD";
	TQX_toupper(buf);
	EXPECT_STREQ(buf, "MIXED");

	TQX_string title = "hELLO wORLD-fOO";
	TQX_totitle(title);
	EXPECT_EQ(title, "Hello World-Foo");
	// A letter is capitalised when the character before it is not an ASCII letter. The digit 3
	// therefore gives "3Rd", and the byte 0xE9 makes the following 't' a capital.
	char title_buf[] = "3rd \xE9tAGE";
	TQX_totitle(title_buf);
	EXPECT_STREQ(title_buf, "3Rd \xE9Tage") << "only ASCII letters count as letters";

	// The field changed is the expected return value. It is true whenever the result is empty,
	// even if the input was empty already.
	struct TrimCase {
		const char* in;
		const char* out;
		bool changed;
	};
	for (const auto& c : {TrimCase{"", "", true}, TrimCase{" \t\r\n", "", true}, TrimCase{"  a b\r\n", "a b", true},
	                      TrimCase{"ab", "ab", false}, TrimCase{"ab ", "ab", true}}) {
		TQX_string t = c.in;
		EXPECT_EQ(TQX_trim(t), c.changed) << '"' << c.in << '"';
		EXPECT_EQ(t, c.out);
	}

	TQX_string cut = "abcdef";
	// The return value says whether anything was cut: six characters already fit a limit of six.
	EXPECT_FALSE(TQX_truncate(cut, 6));
	EXPECT_TRUE(TQX_truncate(cut, 3));
	EXPECT_EQ(cut, "abc");
}

TEST(Containers, ArrayMakersValueInitialise)
{
	// The elements start at zero without an explicit fill; the first and last one are looked at.
	auto ints = make_unique<int[]>(4);
	EXPECT_EQ(ints[0] + ints[3], 0);
	auto strings = make_shared<TQX_string[]>(3);
	strings[2] = "x";
	EXPECT_TRUE(strings[0].empty());
	static_assert(std::is_same_v<decltype(ints), std::unique_ptr<int[]>>);
}

namespace {

// kind() shows the real type behind a base pointer: a copy sliced down to Gauge would answer 0
// instead of 1.
struct Gauge {
	virtual ~Gauge() = default;
	virtual int kind() const { return 0; }
	int value = 0;
};

struct RadarGauge : Gauge {
	explicit RadarGauge(int v) { value = v; }
	int kind() const override { return 1; }
};

} // namespace

TEST(Containers, PolymorphicHolderCopiesRealType)
{
	// The real type is named only here. Copies are made later through the holder of the base type
	// and must still produce a RadarGauge.
	auto radar = TQX_polymorphic<Gauge>::make<RadarGauge>(5);
	TQX_polymorphic<Gauge> copy = radar;
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->kind(), 1);
	EXPECT_NE(copy.get(), radar.get());
	// The copy owns a separate object, so the original keeps its 5.
	copy->value = 7;
	EXPECT_EQ(radar->value, 5);

	TQX_vector<TQX_polymorphic<Gauge>> gauges{radar};
	auto gauges_copy = gauges;
	EXPECT_EQ(gauges_copy[0]->kind(), 1);

	const TQX_polymorphic<Gauge> empty;
	TQX_polymorphic<Gauge> empty_copy = empty;
	EXPECT_FALSE(empty_copy);
	empty_copy = radar;
	EXPECT_EQ(empty_copy->value, 5);
	// Through a reference, so the compiler takes the self-assignment as meant.
	const TQX_polymorphic<Gauge>& same = empty_copy;
	// Self-assignment must keep the object; releasing the old one before copying would leave
	// nothing to copy from.
	empty_copy = same;
	EXPECT_EQ(empty_copy->value, 5);

	TQX_polymorphic<Gauge> moved = std::move(radar);
	EXPECT_FALSE(radar);
	EXPECT_EQ(moved->kind(), 1);

	// Callers cannot pair a raw pointer with a copy function of their own, which might name a
	// different type than the object has.
	static_assert(!std::is_constructible_v<TQX_polymorphic<Gauge>, Gauge*, TQX_polymorphic<Gauge>::copy_func>);
}
