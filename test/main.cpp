// Test runner entry: failure reports throw their exception classes instead of showing boxes.
#include <gtest/gtest.h>

#include "globalincs/pstypes.h"

int main(int argc, char** argv)
{
	running_unittests = true;
	::testing::InitGoogleTest(&argc, argv);
	return RUN_ALL_TESTS();
}
