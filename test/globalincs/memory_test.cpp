/*
 * Checks the guarded raw-memory functions and the vm_ allocation family. The guards are tested
 * mostly at compile time, through concepts that ask whether a call would be accepted. The run-time
 * tests cover copying, string duplication, reallocation and exhaustion, which either throws or,
 * with quiet_alloc, yields null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "globalincs/pstypes.h"

namespace {

struct Plain {
	int a;
	float b;
};

// A call rejected for its types makes the concept false instead of breaking the build, so refusals
// can be asserted too.
template <typename D, typename S>
concept can_copy = requires(D* d, S* s) { std::memcpy_if_trivial_else_error(d, s, 1); };
template <typename D, typename S>
concept can_move = requires(D* d, S* s) { std::memmove_if_trivial_else_error(d, s, 1); };
template <typename D>
concept can_fill = requires(D* d) { std::memset_if_trivial_else_error(d, 0, 1); };

static_assert(can_copy<Plain, Plain> && can_copy<char, const char> && can_copy<char[32], char[32]>);
static_assert(can_copy<void, Plain> && can_copy<Plain, void> && can_copy<void, const void>);
static_assert(!can_copy<std::string, std::string> && !can_copy<void, std::string> && !can_copy<std::string, void>);
static_assert(can_move<int, int> && !can_move<TQX_vector<int>, TQX_vector<int>>);
static_assert(can_fill<void> && can_fill<Plain> && !can_fill<std::string>);

// Heap exhaustion under AddressSanitizer is its own fatal report, not a null return.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool heap_can_fail = false;
#else
constexpr bool heap_can_fail = true;
#endif
// Too large for an allocation to succeed, yet far enough from the maximum that adding a few bytes
// to it does not wrap to a small size.
constexpr size_t impossible_size = std::numeric_limits<size_t>::max() / 2;

} // namespace

TEST(RawCopy, GuardsBehaveLikeTheStandardFunctions)
{
	Plain src{3, 1.5f}, dst{};
	EXPECT_EQ(std::memcpy_if_trivial_else_error(&dst, &src, sizeof(Plain)), &dst);
	EXPECT_EQ(dst.a, 3);

	char overlap[] = "abcdef";
	// Source bytes 0 to 3 and destination bytes 1 to 4 overlap, so "abcd" must arrive intact
	// behind the first a, with f untouched.
	std::memmove_if_trivial_else_error(overlap + 1, overlap, 4);
	EXPECT_STREQ(overlap, "aabcdf");

	void* untyped = &dst;
	std::memset_if_trivial_else_error(untyped, 0, sizeof(Plain));
	EXPECT_EQ(dst.a, 0);
}

TEST(Memory, StringDuplicates)
{
	TQX_vm_unique_ptr cut(vm_strndup("abcdef", 3));
	EXPECT_STREQ(cut.get(), "abc");

	// A limit beyond the text still fills the block: a, b, two zeros of padding and the terminator
	// make the five bytes compared.
	TQX_vm_unique_ptr padded(vm_strndup("ab", 4));
	EXPECT_EQ(std::memcmp(padded.get(), "ab\0\0\0", 5), 0);

	TQX_vm_unique_ptr empty(vm_strdup(""));
	EXPECT_EQ(empty.get()[0], '\0');

	vm_free(nullptr);
}

TEST(Memory, ReallocKeepsContentsAndZeroSizeIsNoFailure)
{
	char* block = vm_malloc(4);
	std::memcpy(block, "abc", 4);
	block = vm_realloc(block, 1024);
	EXPECT_STREQ(block, "abc");
	// Size zero gives a block that is not null and still has to be freed.
	block = vm_realloc(block, 0);
	EXPECT_NE(block, nullptr);
	vm_free(block);
}

TEST(Memory, ExhaustionIsFatalUnlessQuiet)
{
	if (!heap_can_fail) {
		GTEST_SKIP() << "sanitized heap";
	}
	EXPECT_EQ(vm_malloc(impossible_size, memory::quiet_alloc), nullptr);
	char* block = vm_malloc(8);
	// A failed reallocation leaves the old block allocated, so it is freed below.
	EXPECT_EQ(vm_realloc(block, impossible_size, memory::quiet_alloc), nullptr);
	vm_free(block);

	try {
		vm_malloc(impossible_size);
		FAIL() << "expected the fatal report";
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Out of memory.  Try closing down other applications, increasing your\n"
		                                     "virtual memory size, or installing more physical RAM.\n"),
		          std::string::npos);
	}
	EXPECT_THROW(vm_strndup("x", impossible_size), os::dialogs::ErrorException);
}
