// Test runner entry: failure reports throw their exception classes instead of showing boxes.
#include <cstdlib>

#include <gtest/gtest.h>

#include "globalincs/pstypes.h"

int main(int argc, char** argv)
{
	running_unittests = true;
	// No sound card here: the library's null device, unless a test run asks for another.
	setenv("ALSOFT_DRIVERS", "null", 0);
	::testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
