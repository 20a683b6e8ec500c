#include <gtest/gtest.h>

#include "globalincs/pstypes.h"

TEST(SafeStrings, CopyFitsExactlyOrFailsEmpty)
{
	char four[4] = "zz";
	EXPECT_EQ(strcpy_s(four, "abc"), 0);
	EXPECT_STREQ(four, "abc");

	char three[3] = "zz";
	EXPECT_THROW(strcpy_s(three, "abc"), os::dialogs::ErrorException);
	EXPECT_STREQ(three, "");
}
