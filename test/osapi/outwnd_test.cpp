/*
 * Tests the debug log from category filter to file, the in-memory history, and the debug window
 * that shows messages as scrollable lines. The log fixture works in a temporary folder and in
 * player mode, because the log does not open under the test runner. A message passes the filter of
 * its category before it reaches the file, and a category the filter file lacks is learned from
 * its first message. The last test follows the parser's diagnostics through the same filter.
 */
#include <gtest/gtest.h>

#include "osapi/debugwindow.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cstring>
#include "test_util.h"

namespace {

class DebugLog : public ::testing::Test {
  protected:
	void start()
	{
		// The filters are loaded before the log opens, so a test that needs a filter file has to
		// write it before calling start.
		load_filter_info();
		outwnd_init();
		// A fatal assertion leaves only this helper; the calling test would carry on with the log
		// closed.
		ASSERT_TRUE(outwnd_is_open());
	}
	void TearDown() override
	{
		outwnd_close();
		// The history outlives the log and the fixture object, so it is cleared here to keep one
		// test's messages out of the next.
		outwnd_clear_log_history();
	}
	std::string logText() const { return test::TempConfigFolder::read(folder.file("data/vt2_open.log")); }
	std::string filterText() const { return test::TempConfigFolder::read(folder.file("data/debug_filter.cfg")); }

	test::TempConfigFolder folder;
	test::ScopedPlayerMode player;
};

TEST_F(DebugLog, WithoutFilterFileOnlyDefaultCategoriesAndNoticeOnce)
{
	start();
	outwnd_printf("Network", "dropped\n");
	// Category names are compared without regard to case, so GENERAL passes through the default
	// General filter.
	outwnd_printf("GENERAL", "kept %d\n", 1);
	outwnd_printf2("second\n");
	// A null category or a null format must be ignored without a crash.
	outwnd_printf(nullptr, "never\n");
	outwnd_printf2(nullptr);
	// Changing a filter at run time must not create the missing filter file, which is checked at
	// the end.
	outwnd_set_filter_enabled("general", false);

	const std::string log = logText();
	EXPECT_EQ(log.find("dropped"), std::string::npos);
	const auto notice = log.find("DEBUG SPEW: No debug_filter.cfg found");
	ASSERT_NE(notice, std::string::npos);
	// Searching again just past the first hit shows that the notice appears only once.
	EXPECT_EQ(log.find("DEBUG SPEW", notice + 1), std::string::npos);
	EXPECT_LT(notice, log.find("Opened log '"));
	EXPECT_NE(log.find("kept 1\nsecond\n"), std::string::npos);
	EXPECT_FALSE(std::filesystem::exists(folder.file("data/debug_filter.cfg")));
}

TEST_F(DebugLog, FilterFileDisablesAndLearnsNewCategories)
{
	// The last line has no newline; a line with a blank before the sign is not a filter line.
	test::TempConfigFolder::write(folder.file("data/debug_filter.cfg"), "-general\n +Network\n+error");
	start();
	outwnd_printf2("general is off\n");
	// An unknown category gets its first message written and is then stored as disabled. So "first
	// foo" is logged, "second foo" is not, and the file gains "-Foo".
	outwnd_printf("Foo", "first foo\n");
	outwnd_printf("Foo", "second foo\n");
	outwnd_printf("Error", "an error\n");
	// The malformed line is ignored, so Network counts as unknown, and this message passes only
	// because it is the first of its category.
	outwnd_printf("Network", "net\n");

	const std::string log = logText();
	EXPECT_EQ(log.find("general is off"), std::string::npos);
	EXPECT_NE(log.find("first foo"), std::string::npos);
	EXPECT_EQ(log.find("second foo"), std::string::npos);
	EXPECT_NE(log.find("an error"), std::string::npos);
	EXPECT_NE(log.find("net\n"), std::string::npos);

	const std::string filters = filterText();
	EXPECT_NE(filters.find("-general\n"), std::string::npos);
	EXPECT_NE(filters.find("+error\n"), std::string::npos);
	EXPECT_NE(filters.find("-Foo\n"), std::string::npos);
	EXPECT_EQ(filters.find(" +Network"), std::string::npos);
}

TEST_F(DebugLog, LongFilterNameIsCutAndItsTailReadAsALine)
{
	test::TempConfigFolder::write(folder.file("data/debug_filter.cfg"),
	                              "+abcdefghijklmnopqrstuvwxyz0123456789\n");
	start();
	bool found = false;
	for (const auto& f : outwnd_get_filters()) {
		// The name in the file has 36 characters and 31 are kept: the alphabet and "01234".
		found = found || std::string(f.name) == "abcdefghijklmnopqrstuvwxyz01234";
	}
	EXPECT_TRUE(found);
}

TEST_F(DebugLog, HistoryKeepsTheLast4000)
{
	start();
	// Opening the log leaves entries of its own in the history, so it is emptied before counting.
	outwnd_clear_log_history();
	for (int i = 0; i < 4001; ++i) {
		outwnd_printf2("%d\n", i);
	}
	const auto& history = outwnd_get_log_history();
	ASSERT_EQ(history.size(), 4000u);
	// With 4001 messages, 0 to 4000, and room for 4000, the oldest one, 0, is pushed out.
	EXPECT_EQ(history.front().text, "1\n");
	EXPECT_EQ(history.back().category, "General");
}

TEST_F(DebugLog, NothingIsWrittenUnderTheTestRunnerOrAfterClose)
{
	start();
	outwnd_close();
	outwnd_printf2("after close\n");
	{
		// The fixture's player mode cleared this flag. Setting it again shows that outwnd_init
		// then leaves the log closed.
		running_unittests = true;
		outwnd_init();
		EXPECT_FALSE(outwnd_is_open());
		running_unittests = false;
	}
	EXPECT_EQ(logText().find("after close"), std::string::npos);
	EXPECT_NE(logText().find("... Log closed, "), std::string::npos);
}

// Stands in for a real window so that the debug window's line and scroll logic can run without SDL
// video.
class FakeViewport : public os::Viewport {
  public:
	SDL_Window* toSDLWindow() override { return nullptr; }
	std::pair<uint32_t, uint32_t> getSize() override { return {640, 480}; }
	void swapBuffers() override {}
	void setState(os::ViewportState) override {}
	void minimize() override {}
	void restore() override {}
};

TEST(DebugWindow, SplitsMessagesIntoLinesPerCategory)
{
	osapi::DebugWindow window(std::make_unique<FakeViewport>());
	// "a" is complete, while "b" stays open until the next General message continues it to "bc".
	// Text without a newline is already visible as a line, and a message of another category
	// starts its own line instead of joining it.
	window.addDebugMessage("General", "a\nb");
	window.addDebugMessage("General", "c\n");
	window.addDebugMessage("General", "pending");
	window.addDebugMessage("Network", "x\n");

	const auto& lines = window.getLines();
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0].text, "a");
	EXPECT_EQ(lines[1].text, "bc");
	EXPECT_EQ(lines[2].text, "pending");
	EXPECT_EQ(lines[2].category, "General");
	EXPECT_EQ(lines[3].category, "Network");
	os::closeAllViewports();
}

TEST(DebugWindow, KeysMoveTheViewWithinTheLines)
{
	osapi::DebugWindow window(std::make_unique<FakeViewport>());
	window.scrollForKey(SDLK_UP);
	EXPECT_EQ(window.getViewOffset(), 0u);
	for (int i = 0; i < 100; ++i) {
		window.addDebugMessage("General", "line\n");
	}
	EXPECT_EQ(window.getViewOffset(), 99u) << "the view follows the newest line";

	struct Step {
		SDL_Keycode key;
		size_t expected;
	};
	// A page is 60 lines and the offset stays between 0 and 99. From 99, page up gives 39 and then
	// 0 instead of -21; line down gives 1, page down 61 and then 99 instead of 121. An unrelated
	// key changes nothing.
	const Step steps[] = {{SDLK_PAGEUP, 39}, {SDLK_PAGEUP, 0},  {SDLK_DOWN, 1},    {SDLK_PAGEDOWN, 61},
	                      {SDLK_PAGEDOWN, 99}, {SDLK_HOME, 0}, {SDLK_a, 0}, {SDLK_END, 99}};
	for (const auto& step : steps) {
		window.scrollForKey(step.key);
		EXPECT_EQ(window.getViewOffset(), step.expected) << SDL_GetKeyName(step.key);
	}
	os::closeAllViewports();
}

} // namespace

namespace {
// Runs the parser over a tiny text so that it logs one "Found required string" line. The text is
// copied with its terminating zero, hence len + 1, and has to be processed before the parse is
// reset to its start.
void parse_one_token(const char* text, const char* token)
{
	const size_t len = strlen(text);
	allocate_parse_text(len + 1);
	memcpy(Parse_text_raw, text, len + 1);
	process_raw_file_text();
	reset_parse();
	required_string(token);
	stop_parse();
}
} // namespace

// The parser's own diagnostics are skipped, unformatted, only where the log would drop them.
TEST_F(DebugLog, ParseDiagnosticsFollowTheirCategory)
{
	test::TempConfigFolder::write(folder.file("data/debug_filter.cfg"), "+general\n");
	start();
	// A category the filter file does not know yet: its first message is still written.
	parse_one_token("#First\n", "#First");
	// The first message made the parser's category known and disabled it, so from here on only an
	// explicit enable brings its lines back.
	parse_one_token("#Second\n", "#Second");
	outwnd_set_filter_enabled("Parse", true);
	parse_one_token("#Third\n", "#Third");
	outwnd_set_filter_enabled("Parse", false);
	parse_one_token("#Fourth\n", "#Fourth");

	const std::string log = logText();
	EXPECT_NE(log.find("Found required string [#First]"), std::string::npos);
	EXPECT_EQ(log.find("[#Second]"), std::string::npos);
	EXPECT_NE(log.find("Found required string [#Third]"), std::string::npos);
	EXPECT_EQ(log.find("[#Fourth]"), std::string::npos);
}
