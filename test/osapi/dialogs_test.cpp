/*
 * Checks how assertion, error, warning and Lua reports behave, depending on process-wide mode
 * flags. Under the test runner they arrive as exceptions, which a helper turns into text so the
 * exact layout can be compared. In player mode with the non-interactive flag set, a warning is
 * written out and returns, while an error ends the process. The flags and the global warning count
 * outlive a test, so tests reset the flags they set and compare the count with a value taken
 * beforehand.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "test_util.h"

namespace {

// Only the given exception class is caught, so a report of another class escapes and fails the
// test. A call that returns normally is recorded as a failure and yields an empty string.
template <typename Exception, typename F>
std::string thrownText(F&& f)
{
	try {
		f();
	} catch (const Exception& e) {
		return e.what();
	}
	ADD_FAILURE() << "no exception thrown";
	return {};
}

TEST(Dialogs, UnderTheTestRunnerEachReportThrowsItsClass)
{
	// Both separators are cut off: this path uses slashes and the next call a backslash, yet only
	// bar.cpp and file.cpp remain.
	const std::string assert_text = thrownText<os::dialogs::AssertException>(
		[] { os::dialogs::AssertMessage("x == 1", "/src/code/foo/bar.cpp", 12, "value %d", 2); });
	EXPECT_EQ(assert_text, "Assert: \"x == 1\"\nFile: bar.cpp\nLine: 12\nvalue 2\n");

	const std::string error_text =
		thrownText<os::dialogs::ErrorException>([] { os::dialogs::Error("dir\\file.cpp", 3, "bad %s", "thing"); });
	EXPECT_EQ(error_text, "Error: bad thing\nFile: file.cpp\nLine: 3\n");

	const int before = Global_warning_count;
	const std::string warning_text =
		thrownText<os::dialogs::WarningException>([] { Warning(LOCATION, "careful %d", 7); });
	EXPECT_EQ(warning_text, "careful 7");
	EXPECT_EQ(Global_warning_count, before + 1);

	EXPECT_THROW(os::dialogs::ReleaseWarning(LOCATION, "r"), os::dialogs::WarningException);
	EXPECT_THROW(os::dialogs::Message(os::dialogs::MESSAGEBOX_ERROR, "m"), os::dialogs::WarningException);
	EXPECT_NO_THROW(os::dialogs::Information(LOCATION, "just so you know"));
}

TEST(Dialogs, WarningExIsSilentWithoutExtraWarn)
{
	const int before = Global_warning_count;
	Cmdline_extra_warn = false;
	EXPECT_NO_THROW(WarningEx(LOCATION, "pedantic"));
	// A suppressed warning is not counted either, so the total after both calls is before + 1, not
	// before + 2.
	EXPECT_EQ(Global_warning_count, before);

	Cmdline_extra_warn = true;
	EXPECT_THROW(WarningEx(LOCATION, "pedantic"), os::dialogs::WarningException);
	Cmdline_extra_warn = false;
	EXPECT_EQ(Global_warning_count, before + 1);
}

TEST(Dialogs, NoninteractiveWarningReturnsAndErrorEndsTheProcess)
{
	test::ScopedPlayerMode player;
	Cmdline_noninteractive = true;
	const int before = Global_warning_count;
	testing::internal::CaptureStderr();
	Warning(LOCATION, "logged only");
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("WARNING: \"logged only\" at dialogs_test.cpp:"), std::string::npos);
	EXPECT_EQ(Global_warning_count, before + 1);

	// The death test runs its statement in a child process, so this process survives and still
	// resets the flag below.
	EXPECT_DEATH(Error(LOCATION, "fatal %d", 1), "Error: fatal 1");
	Cmdline_noninteractive = false;
}

TEST(Dialogs, LuaErrorReportsStackAndRespectsDevMode)
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	lua_pushstring(L, "boom");

	const std::string report = thrownText<os::dialogs::LuaErrorException>([L] { os::dialogs::LuaError(L); });
	// rfind with position 0 can only match at the start, which makes this a prefix test.
	EXPECT_EQ(report.rfind("LUA ERROR: boom\n\n-----", 0), 0u);
	EXPECT_NE(report.find("stack traceback"), std::string::npos);

	{
		test::ScopedPlayerMode player;
		// Developer mode makes the report return; with it off again, the same call throws even in
		// non-interactive player mode.
		Cmdline_lua_devmode = true;
		EXPECT_NO_THROW(os::dialogs::LuaError(L, "dev %s", "mode"));
		Cmdline_lua_devmode = false;

		Cmdline_noninteractive = true;
		EXPECT_THROW(os::dialogs::LuaError(L, "x"), os::dialogs::LuaErrorException);
		Cmdline_noninteractive = false;
	}
	lua_close(L);
}

TEST(Dialogs, BoxTextIsCutAtThirtyLines)
{
	std::string text;
	for (int i = 0; i < 31; ++i) {
		text += "line " + std::to_string(i) + "\n";
	}
	const std::string cut = os::dialogs::truncateLines(text);
	EXPECT_EQ(cut.substr(cut.size() - 14), "\nline 29\n[...]");
	EXPECT_EQ(cut.find("line 30"), std::string::npos);

	const std::string short_text = "a\nb\n";
	EXPECT_EQ(os::dialogs::truncateLines(short_text), short_text);

	EXPECT_STREQ(os::dialogs::messageTitle(os::dialogs::MESSAGEBOX_WARNING, nullptr), "Warning");
	EXPECT_STREQ(os::dialogs::messageTitle(os::dialogs::MESSAGEBOX_ERROR, nullptr), "Error");
	EXPECT_STREQ(os::dialogs::messageTitle(os::dialogs::MESSAGEBOX_INFORMATION, "Mine"), "Mine");
}

} // namespace
