/*
 * Checks the list of cutscenes read from tables and the tech room screen that replays them. Tables
 * are supplied as in-memory files that last as long as their scoped object; cutscene_init() reads
 * them into the global Cutscenes, and the screen builds Cutscene_list from that as indices of the
 * movies on offer. Both tests empty Cutscenes themselves at the end, because it is shared by the
 * whole process.
 */
#include "bmpman/bitmap_fixture.h"
#include "bmpman/image_writers.h"
#include "popup/popup_internal.h"
#include "sound/sound_fixture.h"

#include <gtest/gtest.h>

#include "cutscene/cutscenes.h"
#include "cmdline/cmdline.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "osapi/outwnd.h"
#include "test_util.h"

namespace {

std::vector<uint8_t> text(const std::string& s)
{
	return {s.begin(), s.end()};
}

} // namespace

TEST(Cutscenes, TableModularChangesAndViewing)
{
	// The second table changes entries of the first. With +nocreate, ending.webm gets a name
	// because it exists, while absent.webm is passed over.
	const sound_test::ScopedSoundFiles files(
	    {{"tables/cutscenes.tbl",
	      text("#Cutscenes\n$Filename: intro.webm\n$Name: Opening\n$Description: The start\nXSTR\n$end_multi_text\n"
	           "$Filename: ending.webm\n$Never Viewable: yes\n$Filename: middle.webm\n$Name: Middle\n"
	           "$Custom data:\n+Val: act 2\n$end_custom_data\n#End\n")},
	     {"tables/zz-csn.tbm", text("#Cutscenes\n$Filename: ending.webm\n+nocreate\n$Name: Finale\n"
	                                "$Filename: absent.webm\n+nocreate\n$Name: Ghost\n#End\n")}},
	    false);
	cutscene_init();
	// The size is asserted first because the lines below index the list.
	ASSERT_EQ(Cutscenes.size(), 3u) << "+nocreate never adds an entry";
	EXPECT_TRUE(Cutscenes[0].flags[Cutscene::Cutscene_Flags::Viewable]) << "the first movie is always offered";
	EXPECT_FALSE(Cutscenes[2].flags[Cutscene::Cutscene_Flags::Viewable]);
	EXPECT_STREQ(Cutscenes[1].name, "Finale");
	EXPECT_TRUE(Cutscenes[1].flags[Cutscene::Cutscene_Flags::Never_viewable]);
	EXPECT_EQ(Cutscenes[2].custom_data.at("act"), "2");
	EXPECT_EQ(get_cutscene_index_by_name("MIDDLE"), 2);
	EXPECT_EQ(get_cutscene_index_by_name("Ghost"), -1);

	// Case and extension are ignored in the match: Middle.mve finds middle.webm.
	cutscene_mark_viewable("Middle.mve");
	EXPECT_TRUE(Cutscenes[2].flags[Cutscene::Cutscene_Flags::Viewable]);
	test::ReportCapture capture;
	// A name that no entry has must end in a report, with the program still running.
	cutscene_mark_viewable(std::string(40, 'q').c_str());
	EXPECT_NE(capture.reports().find("Could not find cutscene"), std::string::npos);
	cutscene_close();
	Cutscenes.clear();
}

namespace {
std::string logged(const std::function<void()>& call)
{
	test::ScopedPlayerMode player;
	if (!outwnd_is_open()) {
		load_filter_info();
		outwnd_init();
	}
	// Cleared just before the call, so the returned text holds only what the call logged.
	outwnd_clear_log_history();
	call();
	std::string out;
	for (const auto& entry : outwnd_get_log_history()) {
		out += entry.text;
	}
	return out;
}
} // namespace

// The tech room's list offers seen movies only, scrolls within them, and reports only movies that
// are switched off: a file that will not open was still attempted.
TEST(Cutscenes, ScreenListsSeenMoviesAndReportsFailures)
{
	const sound_test::ScopedSoundFiles files(
	    {{"tables/cutscenes.tbl", text("#Cutscenes\n$Filename: intro.webm\n$Name: Opening\n"
	                                   "$Filename: hidden.webm\n"
	                                   "$Filename: always.webm\n$Always Viewable: yes\n"
	                                   "$Filename: never.webm\n$Always Viewable: yes\n$Never Viewable: yes\n#End\n")},
	     // The screen's mask; a missing one is fatal.
	     {"interface/ViewFootage-m.png", imgtest::png(imgtest::image::solid(640, 480, 0xffffffff), 1)},
	     // The failure popup's art; nobody answers it, so it ends itself after two frames.
	     {"interface/Pop2.png", imgtest::png(imgtest::image::solid(64, 32, 0x000000ff))},
	     {"interface/slider0000.png", imgtest::png(imgtest::image::solid(16, 20, 0x000000ff))}});
	// Set before any popup can open, and put back to -1 at the end so later tests are not
	// affected.
	popup_set_headless_frame_budget(2);
	const bmtest::ScopedBmpman bmpman;
	cutscene_init();
	timer_init();
	lcl_init(0);
	lcl_xstr_init();
	cutscenes_screen_init();
	// intro.webm is offered as the first movie and always.webm by its flag. never.webm carries
	// both flags, and Never Viewable wins.
	EXPECT_EQ(Cutscene_list, (TQX_vector<int>{0, 2}));

	cutscenes_screen_scroll_line_up();
	EXPECT_EQ(Selected_line, 0) << "already at the top";
	cutscenes_screen_scroll_line_down();
	cutscenes_screen_scroll_line_down();
	EXPECT_EQ(Selected_line, 1) << "stops at the last line";

	// Selected_line is 1, which leads through Cutscene_list to entry 2, always.webm. That file is
	// not supplied, so opening it fails after the attempt.
	const std::string log = logged([] { cutscenes_screen_play(); });
	EXPECT_NE(log.find("MOVIE ERROR: Found invalid movie! (always.webm)"), std::string::npos) << log;
	EXPECT_EQ(log.find("Popup: Unable to play movie"), std::string::npos) << "playback was attempted; " << log;

	Cmdline_nomovies = 1;
	const std::string off = logged([] { cutscenes_screen_play(); });
	// Reset before the check, so the switch is off again whatever the result.
	Cmdline_nomovies = 0;
	EXPECT_NE(off.find("Popup: Movies are currently disabled."), std::string::npos) << off;

	test::ScopedStateMachine machine;
	int left = -1;
	test::ScopedStateMachine::run([&] {
		// The button acts once, however often the machine calls this function; later calls would
		// otherwise overwrite the result.
		if (left == -1) {
			left = cutscenes_screen_button_pressed(0);
		}
	});
	EXPECT_EQ(left, 1) << "a tab leaves the screen";
	EXPECT_EQ(cutscenes_screen_button_pressed(2), 0);

	cutscenes_screen_close();
	popup_set_headless_frame_budget(-1);
	lcl_close();
	cutscene_close();
	Cutscenes.clear();
}
