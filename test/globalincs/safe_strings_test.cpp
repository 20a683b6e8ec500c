/*
 * Checks the bounded string functions, whose rule is that text fits whole or the destination is
 * emptied and a fatal report is thrown. The array forms take the size from the destination, while
 * tqx_strcpy_s is given location and size directly. failure_report() runs a copy that must fail
 * and hands back the report text for inspection. Formatting is the exception to the rule: it
 * truncates.
 */
#include <gtest/gtest.h>

#include "globalincs/pstypes.h"

TEST(SafeStrings, CopyFitsExactlyOrFailsEmpty)
{
	char four[4] = "zz";
	EXPECT_EQ(strcpy_s(four, "abc"), 0);
	EXPECT_STREQ(four, "abc");

	char three[3] = "zz";
	// Three characters and a terminator need four bytes. The buffer is emptied before the throw,
	// so neither "zz" nor a cut "ab" remains.
	EXPECT_THROW(strcpy_s(three, "abc"), os::dialogs::ErrorException);
	EXPECT_STREQ(three, "");
}

namespace {

// Runs a bounded copy that must fail and returns the report text.
template <typename F>
std::string failure_report(F&& copy)
{
	try {
		copy();
	} catch (const os::dialogs::ErrorException& e) {
		return e.what();
	}
	// ADD_FAILURE records the failure and carries on; FAIL() would return without a value, which
	// this function's return type forbids.
	ADD_FAILURE() << "expected a fatal report";
	return {};
}

} // namespace

TEST(SafeStrings, ReportNamesCodeSizeSourceAndCallSite)
{
	char three[3];
	// Has to stay directly above the strcpy_s call, whose line number the report must contain.
	const int line = __LINE__ + 1;
	const auto report = failure_report([&] { strcpy_s(three, "abcdef"); });
	EXPECT_NE(report.find("ERANGE: String error. Please Report.\nTrying to put into 3 byte buffer:\nabcdef"),
	          std::string::npos);
	EXPECT_NE(report.find("safe_strings_test.cpp"), std::string::npos);
	EXPECT_NE(report.find("Line: " + std::to_string(line)), std::string::npos);

	char dest[8] = "keep";
	EXPECT_NE(failure_report([&] { strcpy_s(dest, nullptr); }).find("EINVAL"), std::string::npos);
	EXPECT_STREQ(dest, "");
	EXPECT_NE(failure_report([&] { tqx_strcpy_s(LOCATION, nullptr, 8, "x"); }).find("EINVAL"), std::string::npos);

	// A zero-size destination has no byte to empty: nothing is written.
	char guard = 'g';
	EXPECT_NE(failure_report([&] { tqx_strcpy_s(LOCATION, &guard, 0, "x"); }).find("ERANGE"), std::string::npos);
	EXPECT_EQ(guard, 'g');
}

TEST(SafeStrings, AppendFailsWhole)
{
	char six[6] = "abc";
	EXPECT_EQ(strcat_s(six, "de"), 0);
	EXPECT_STREQ(six, "abcde");

	char five[5] = "abc";
	// "abcde" and its terminator need six bytes, one more than there are.
	failure_report([&] { strcat_s(five, "de"); });
	EXPECT_STREQ(five, "") << "the text already there is lost too";

	char full[4] = {'a', 'b', 'c', 'd'};
	failure_report([&] { strcat_s(full, ""); });
	EXPECT_EQ(full[0], '\0') << "no terminator within the size is a range failure";

	char exact[4] = "abc";
	EXPECT_EQ(strcat_s(exact, ""), 0);
}

TEST(SafeStrings, CountedCopy)
{
	char four[4] = "zzz";
	EXPECT_EQ(strncpy_s(four, "abcdef", 3), 0);
	EXPECT_STREQ(four, "abc");
	// A count larger than the source stops at the source's terminator.
	EXPECT_EQ(strncpy_s(four, "ab", 10), 0);
	EXPECT_STREQ(four, "ab");
	EXPECT_EQ(strncpy_s(four, "abc", 0), 0);
	EXPECT_STREQ(four, "");

	char three[3] = "zz";
	failure_report([&] { strncpy_s(three, "abcdef", 3); });
	EXPECT_STREQ(three, "");
	// The count of 10 does not matter here: "abc" still needs four bytes. A count of 2 below needs
	// three and fits.
	failure_report([&] { strncpy_s(three, "abc", 10); });
	EXPECT_EQ(strncpy_s(three, "abcdef", 2), 0);
	EXPECT_STREQ(three, "ab");
}

TEST(SafeStrings, SecretSourcesAreNotShown)
{
	char small[4];
	const auto report = failure_report([&] { strcpy_s(small, "hunter2-password", redact_source); });
	EXPECT_EQ(report.find("hunter2"), std::string::npos);
	EXPECT_NE(report.find("Trying to put into 4 byte buffer:\n(16 characters not shown)"), std::string::npos);
	// This relies on the failed copy above, which emptied small and so gave strcat_s a terminator
	// to find.
	EXPECT_EQ(failure_report([&] { strcat_s(small, "secret", redact_source); }).find("secret"), std::string::npos);
	EXPECT_EQ(failure_report([&] { strncpy_s(small, "secret", 5, redact_source); }).find("secret"),
	          std::string::npos);
	EXPECT_EQ(strcpy_s(small, "ok", redact_source), 0);
	EXPECT_STREQ(small, "ok");
}

TEST(SafeStrings, FormattingAndComparison)
{
	char four[4];
	// The result is the full formatted length, 8, although only three characters and the
	// terminator are stored.
	EXPECT_EQ(sprintf_safe(four, "%s", "abcdefgh"), 8);
	EXPECT_STREQ(four, "abc");
	EXPECT_EQ(sprintf_safe(four, "%d", 12), 2);
	EXPECT_STREQ(four, "12");

	EXPECT_EQ(stricmp("Alpha", "aLPHA"), 0);
	// Ignoring case, a sorts before b; by raw byte values the lowercase a would come after the
	// capital B.
	EXPECT_LT(stricmp("alpha", "Beta"), 0);
	EXPECT_EQ(strnicmp("AlphaX", "alphaY", 5), 0);
	EXPECT_NE(strnicmp("AlphaX", "alphaY", 6), 0);

	char text[] = "MiXeD 1";
	strlwr(text);
	EXPECT_STREQ(text, "mixed 1");
	strlwr(nullptr);
}
