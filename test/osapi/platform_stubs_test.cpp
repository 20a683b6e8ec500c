#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "globalincs/pstypes.h"
#include "osapi/config_test_support.h"
#include "utils/test_support.h"
#include "windows_stub/stubs.h"

TEST(PlatformStubs, SplitPathGivesFileNameOnly)
{
	// The name runs from the last slash to the last dot after it. So the dot in "dir.x/file" does
	// not count, "b.tar.gz" loses only ".gz", and ".hidden" leaves nothing.
	const std::pair<const char*, const char*> cases[] = {
	    {"a/b.c", "b"}, {"dir.x/file", "file"}, {"name", "name"}, {"a/b.tar.gz", "b.tar"}, {".hidden", ""},
	    {"dir/", ""},
	};
	for (const auto& [path, name] : cases) {
		// Starting with "junk" shows that an empty result is really written and the buffer not
		// just left alone.
		char fname[256] = "junk";
		_splitpath(path, nullptr, nullptr, fname, nullptr);
		EXPECT_STREQ(fname, name) << path;
	}

	const std::string long_name(300, 'n');
	char fname[256];
	_splitpath(long_name.c_str(), nullptr, nullptr, fname, nullptr);
	EXPECT_EQ(strlen(fname), 254u);

	char untouched[8] = "same";
	_splitpath(nullptr, nullptr, nullptr, untouched, nullptr);
	EXPECT_STREQ(untouched, "same");
	char dir[8];
	// Only the file name output is supported; asking for the folder part asserts.
	EXPECT_THROW(_splitpath("a/b", nullptr, dir, untouched, nullptr), os::dialogs::AssertException);
}

TEST(PlatformStubs, MulDivUses64BitProduct)
{
	// The product is 10,000,000,000, too large for 32 bits, although the quotient fits.
	EXPECT_EQ(MulDiv(100000, 100000, 1000), 10000000);
	// The exact result is -3.5, and the fraction is cut toward zero. A zero divisor gives 0.
	EXPECT_EQ(MulDiv(-7, 1, 2), -3);
	EXPECT_EQ(MulDiv(7, -1, 2), -3);
	EXPECT_EQ(MulDiv(5, 5, 0), 0);
	EXPECT_EQ(MulDiv(0, 0, 0), 0);
	EXPECT_EQ(MulDiv(65536, 65536, 65536), 65536);
}

TEST(PlatformStubs, FoldersAndFiles)
{
	vt2_test::TempDir dir;
	const std::string sub = dir.str() + "/made";
	EXPECT_EQ(_mkdir(sub.c_str()), 0);
	EXPECT_NE(_mkdir(sub.c_str()), 0); // already there

	vt2_test::write_file(sub + "/f.bin", std::string(123, 'x'));
	const int fd = open((sub + "/f.bin").c_str(), O_RDONLY);
	ASSERT_GE(fd, 0);
	EXPECT_EQ(filelength(fd), 123);
	close(fd);
	EXPECT_EQ(filelength(-1), -1);

	char before[4096];
	ASSERT_EQ(_getcwd(before, sizeof(before)), 1);
	EXPECT_EQ(_chdir(sub.c_str()), 0);
	char now[4096];
	_getcwd(now, sizeof(now));
	// Both paths are resolved first, since the temporary folder may be reached through a symbolic
	// link.
	EXPECT_EQ(std::filesystem::canonical(now), std::filesystem::canonical(sub));
	char tiny[4];
	EXPECT_THROW(_getcwd(tiny, sizeof(tiny)), os::dialogs::ErrorException);
	// The working directory belongs to the whole process, so it is put back before the temporary
	// folder goes away.
	EXPECT_EQ(_chdir(before), 0);

	EXPECT_THROW(_chdir((sub + "/missing").c_str()), os::dialogs::WarningException);
	vt2_test::WarningsContinue warnings;
	EXPECT_NE(_chdir((sub + "/missing").c_str()), 0);
	EXPECT_EQ(warnings.count(), 1);
}
