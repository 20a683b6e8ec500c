/*
 * Takes two log files through a full life in a temporary folder: written to while closed, opened,
 * written, closed and written to again. The files are then read back whole, so a line that should
 * have been dropped fails the test as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>

#include "cfile/cfile.h"
#include "cfile/data_fixtures.h"
#include "cmdline/cmdline.h"
#include "parse/generic_log.h"

using namespace data_fixtures;

TEST(GenericLogTest, WritesStampedAndPlainLines)
{
	char old_cwd[4096];
	ASSERT_NE(getcwd(old_cwd, sizeof(old_cwd)), nullptr);
	TempFolder dir;
	Cmdline_portable_mode = true;
	ASSERT_EQ(chdir(dir.path().c_str()), 0);
	ASSERT_EQ(cfile_init(nullptr), 0);

	log_string(LOGFILE_EVENT_LOG, "dropped while closed", 1);
	ASSERT_TRUE(logfile_init(LOGFILE_EVENT_LOG));
	ASSERT_TRUE(logfile_init(LOGFILE_EVENT_LOG)); // a second start reuses the log
	ASSERT_TRUE(logfile_init(LOGFILE_MULTI_LOG));
	log_string(LOGFILE_EVENT_LOG, "Mission started", 1);
	// Null text and a null format must add nothing, not even an empty line; the full match below
	// would notice.
	log_string(LOGFILE_EVENT_LOG, nullptr, 1);
	log_printf(LOGFILE_EVENT_LOG, nullptr);
	log_printf(LOGFILE_EVENT_LOG, "event %d of %s", 3, "Alpha");
	log_string(LOGFILE_MULTI_LOG, "joined", 0);
	logfile_close(LOGFILE_EVENT_LOG);
	logfile_close(LOGFILE_MULTI_LOG);
	log_string(LOGFILE_EVENT_LOG, "dropped after close", 0);

	const auto bytes = read_file((dir.path() / "data" / "event.log").string());
	const std::string event(bytes.begin(), bytes.end());
	EXPECT_TRUE(std::regex_match(event, std::regex(R"(\d\d/\d\d \d\d:\d\d:\d\d~   Mission started\nevent 3 of Alpha\n)")))
	    << event;
	const auto multi = read_file((dir.path() / "data" / "multi.log").string());
	EXPECT_EQ(std::string(multi.begin(), multi.end()), "joined\n");

	EXPECT_THROW(logfile_init(2), os::dialogs::WarningException);

	cfile_close();
	Cmdline_portable_mode = false;
	// Leave the temporary folder before dir goes out of scope.
	EXPECT_EQ(chdir(old_cwd), 0);
}
