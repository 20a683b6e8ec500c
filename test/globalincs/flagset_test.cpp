/*
 * Checks flagset, a bit set indexed by an enum class whose NUM_VALUES entry gives its size, and
 * the rows that tie flag names to flags. Three enums supply the sizes: a tiny one, one that fits a
 * single 64-bit word and one that needs two. Many checks compare to_u64(), in which flag n is bit
 * n, so the expected numbers can be read as bit patterns. Compile-time assertions keep flags of
 * different enums apart, and the other tests cover ranges, byte packing, refused values and
 * hashing.
 */
#include <gtest/gtest.h>

#include <unordered_map>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

namespace {

enum class Two : size_t { A, B, NUM_VALUES };

// Gaps are allowed. NUM_VALUES follows F27 and is therefore 28, so the set also has room for the
// unnamed positions 5 to 26.
enum class Small : size_t { F0, F1, F2, F3, F4, F27 = 27, NUM_VALUES };

// F63 and F64 lie on either side of the border between the first and second 64-bit word.
enum class Big : size_t { F0, F1, F63 = 63, F64, F65, F92 = 92, NUM_VALUES };

static_assert(Small::NUM_VALUES == Small{28});
static_assert(Big::NUM_VALUES == Big{93});
// 28 flags fit one 8-byte word; 93 flags need two.
static_assert(sizeof(flagset<Small>) == 8 && sizeof(flagset<Big>) == 16);
// Flags of one family do not go into another family's set.
template <typename Set, typename Flag>
concept settable = requires(Set s, Flag f) { s.set(f); };
// The set is const here, so reading a flag has to work on a set that cannot be changed.
template <typename Set, typename Flag>
concept testable = requires(const Set s, Flag f) { s[f]; };
static_assert(settable<flagset<Small>, Small> && testable<flagset<Small>, Small>);
static_assert(!settable<flagset<Small>, Big> && !testable<flagset<Small>, Two>);
// A plain number is refused as well, so an index has to be cast to the enum on purpose.
static_assert(!settable<flagset<Small>, size_t>);

} // namespace

TEST(Flagset, DefaultAndSingleFlagOperations)
{
	flagset<Small> s;
	EXPECT_FALSE(s.any_set());
	EXPECT_TRUE(s.none_set());
	EXPECT_EQ(s.to_u64(), 0u);

	// Setting a flag twice leaves it set, unlike toggle.
	s.set(Small::F2).set(Small::F2);
	EXPECT_EQ(s.to_u64(), 0b100u);
	s.remove(Small::F1);
	EXPECT_EQ(s.to_u64(), 0b100u);
	// Starting from 0b100, F1 goes on and F2 goes off, which gives 0b010.
	s.toggle(Small::F1).toggle(Small::F2);
	EXPECT_EQ(s.to_u64(), 0b010u);
	s.set(Small::F1, false);
	EXPECT_TRUE(s.none_set());

	const flagset<Small> a{Small::F0, Small::F27};
	EXPECT_EQ(a.to_u64(), (1u << 27) | 1u);
	EXPECT_TRUE((a + Small::F3)[Small::F3]);
	EXPECT_FALSE((a - Small::F0)[Small::F0]);
	EXPECT_TRUE(a[Small::F0]) << "operator+/- return copies";

	flagset<Small> b;
	b += Small::F3;
	b |= Small::F4;
	EXPECT_EQ(b.to_u64(), 0b11000u);
	EXPECT_EQ((a | b).to_u64(), a.to_u64() | b.to_u64());
	EXPECT_TRUE((a & b).none_set());
	b |= a;
	// b now contains all of a, so the intersection is exactly a, while b itself still has more
	// flags.
	EXPECT_EQ((a & b), a);
	EXPECT_NE(a, b);
	b.reset();
	EXPECT_TRUE(b.none_set());
}

TEST(Flagset, AnyOfAndNoneOf)
{
	flagset<Small> s{Small::F3};
	EXPECT_TRUE(s.any_of(Small::F0, Small::F1, Small::F3));
	EXPECT_FALSE(s.any_of(Small::F0, Small::F1, Small::F2, Small::F4, Small::F27, Small::F2));
	EXPECT_EQ(s.none_of(Small::F3), !s[Small::F3]);
	EXPECT_EQ(s.none_of(Small::F2), !s[Small::F2]);
	EXPECT_TRUE(s.none_of(Small::F0, Small::F1));
}

TEST(Flagset, RangeOperations)
{
	const Small list[] = {Small::F1, Small::F4};
	flagset<Small> s;
	s.set_multiple(std::begin(list), std::end(list));
	EXPECT_EQ(s.to_u64(), 0b10010u);

	const flagset<Small> source{Small::F4, Small::F0};
	flagset<Small> t{Small::F2};
	// The list names F1 and F4 and the source has F4 and F0, so only F4 is added. F2 was in the
	// target before and stays: 0b10100.
	t.set_multiple_from_source(source, std::begin(list), std::end(list));
	EXPECT_EQ(t.to_u64(), 0b10100u) << "only listed flags set in the source are added";

	flagset<Small> u{Small::F1};
	// F1 is listed but not set in the source. That does not clear it in the target, because this
	// call only ever adds.
	u.set_multiple_from_source(flagset<Small>{Small::F0}, std::begin(list), std::end(list));
	EXPECT_EQ(u.to_u64(), 0b10u);
}

TEST(Flagset, NumberPacking)
{
	flagset<Two> two;
	// 7 is 0b111, but the set has just two flags, so the third bit is dropped and 3 comes back.
	two.from_u64(7);
	EXPECT_TRUE(two[Two::A] && two[Two::B]);
	EXPECT_EQ(two.to_u64(), 3u);

	flagset<Big> big{Big::F1, Big::F64};
	EXPECT_EQ(big.to_u64(), 0b10u) << "only the first 64 flags fit a number";
	// Loading a number replaces the whole set: F1 and F64 are both gone afterwards, including the
	// one beyond the first 64.
	big.from_u64(1);
	EXPECT_EQ(big, flagset<Big>{Big::F0});
}

TEST(Flagset, ByteVectorPacking)
{
	flagset<Small> small{Small::F0, Small::F27};
	TQX_vector<std::uint8_t> bytes;
	// 28 bits round up to four bytes, lowest flags first. F27 is bit 3 of the last byte, hence
	// 0x08.
	EXPECT_EQ(small.to_ubyte_vector(bytes), 4u);
	EXPECT_EQ(bytes, (TQX_vector<std::uint8_t>{0x01, 0, 0, 0x08}));

	flagset<Big> big{Big::F0, Big::F63, Big::F64, Big::F92};
	TQX_vector<std::uint8_t> packed(5, 0xEE);
	// The bytes are appended and the result is the new length of the vector: the 5 already there
	// plus 12 for 93 flags.
	EXPECT_EQ(big.to_ubyte_vector(packed), 17u);
	EXPECT_EQ(packed[4], 0xEE) << "earlier bytes stay in front";
	EXPECT_EQ(packed[5 + 7], 0x80);
	EXPECT_EQ(packed[5 + 8], 0x01);
	// F92 is bit 4 of the twelfth packed byte, which sits at 5 + 11 = 16.
	EXPECT_EQ(packed[16], 0x10) << "high bits beyond the last flag are zero";

	// Reading starts at the first byte of the vector, so the five bytes in front have to be left
	// out.
	TQX_vector<std::uint8_t> own(packed.begin() + 5, packed.end());
	flagset<Big> copy;
	copy.set_from_vector(own);
	EXPECT_EQ(copy, big);

	// Zero bits leave flags alone; an empty vector changes nothing; extra bytes are ignored.
	flagset<Small> merged{Small::F1};
	merged.set_from_vector({});
	EXPECT_EQ(merged.to_u64(), 0b10u);
	// The fourth byte covers flags 24 to 31, but only 24 to 27 exist, so 0xFF leaves 0x0F there.
	// F0 comes from the first byte and F1 was set before, which makes the final 3.
	merged.set_from_vector({0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF});
	EXPECT_EQ(merged.to_u64(), 0x0F000003u);
}

TEST(Flagset, OutOfRangeSetIsReportedAndRefused)
{
	flagset<Small> s{Small::F1};
	try {
		// 28 is one past the last flag. The bit would still fit into the 64-bit word, so the check
		// has to use the number of flags and not the word size.
		s.set(Small::NUM_VALUES);
		FAIL() << "expected an assertion report";
	} catch (const os::dialogs::AssertException& e) {
		const std::string msg = e.what();
		EXPECT_NE(msg.find("static_cast<size_t>(idx) < values.size()"), std::string::npos);
		EXPECT_NE(msg.find("Invalid value passed to flagset::set(), get a stacktrace, a coder, an old priest and a "
		                   "young priest."),
		          std::string::npos);
	}
	// Adding with += and building from a list go through the same check, and the refused value
	// leaves F1 as the only flag.
	EXPECT_THROW(s += Small::NUM_VALUES, os::dialogs::AssertException);
	EXPECT_THROW((flagset<Small>{Small::F0, Small::NUM_VALUES}), os::dialogs::AssertException);
	EXPECT_EQ(s.to_u64(), 0b10u);
}

TEST(Flagset, HashIsTheWordAndKeysMaps)
{
	const flagset<Small> a{Small::F1, Small::F27};
	EXPECT_EQ(a.hash(), static_cast<size_t>(a.to_u64()));
	EXPECT_EQ(std::hash<flagset<Small>>{}(a), a.hash());

	const flagset<Big> b1{Big::F65}, b2{Big::F65}, b3{Big::F64};
	EXPECT_EQ(b1.hash(), b2.hash());
	// F65 and F64 differ only in the second word, so the hash has to take that word into account.
	EXPECT_NE(b1.hash(), b3.hash());

	// Uses the std::hash specialisation together with operator== to make a flag set a map key.
	TQX_unordered_map<flagset<Two>, const char*> labels{{flagset<Two>{Two::A}, "a"}, {flagset<Two>{Two::B}, "b"}};
	EXPECT_STREQ(labels.at(flagset<Two>{Two::B}), "b");
}

TEST(Flagset, FlagNameRows)
{
	const flag_def_list_new<Small> plain{"small-one", Small::F1, true};
	EXPECT_FALSE(plain.is_special);

	int calls = 0;
	TQX_string seen;
	// is_special follows from whether a parse function is given: it is false for the row without
	// one and true for the row that has one.
	const special_flag_def_list_new<Small, int*> without{"no-parse", Small::F2, false};
	const special_flag_def_list_new<Small, int*> with{"with-parse", Small::F3, true,
	                                                  [&seen](const TQX_string& rest, int* counter) {
		                                                  seen = rest;
		                                                  ++*counter;
	                                                  }};
	EXPECT_FALSE(without.is_special);
	EXPECT_FALSE(static_cast<bool>(without.parse_special));
	EXPECT_TRUE(with.is_special);
	// The function gets the remaining text and a pointer to the caller's object, here the counter
	// it raises to 1.
	with.parse_special("2.5", &calls);
	EXPECT_EQ(calls, 1);
	EXPECT_EQ(seen, "2.5");
}
