// The in-game options screen headless: an ImGui context without a renderer, the screen's own
// options registered in a fresh configuration store, and keys injected into the game's queue.

#include <imgui.h>
#include <imgui_internal.h>

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "options/ingame_options.h"
#include "options/ingame_options_internal.h"
#include "options/options_fixture.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "ui/ui_fixture.h"

using options::OptionBuilder;

namespace {

TEST(IngameOptionsRamp, PaperWhiteSetsTheGreysOfTheRamp)
{
	// The expected greys fit 255 · (nits / paper white)^(1/2.2), rounded. For 2 nits at 200 that
	// is 255 · 0.01^0.4545 = 31.4, so 31; 200 nits reaches 255.
	const float nits[] = {2, 5, 10, 20, 40, 80, 120, 160, 200};
	const int at_200[] = {31, 48, 65, 90, 123, 168, 202, 230, 255};
	for (size_t i = 0; i < std::size(nits); ++i) {
		EXPECT_EQ(ingame_options_hdr_ramp_grey(nits[i], 200.0f), at_200[i]) << nits[i];
		// With a paper white of 80, everything from 80 nits up is clipped to full white and
		// everything below stays under it.
		EXPECT_EQ(ingame_options_hdr_ramp_grey(nits[i], 80.0f) == 255, nits[i] >= 80.0f) << nits[i];
	}
	EXPECT_EQ(ingame_options_hdr_ramp_grey(2.0f, 0.25f), 255) << "a paper white under 1 nit counts as 1";
}

TEST(IngameOptionsHover, ATooltipWaitsUntilTheMouseRestsOnOneItem)
{
	HoverTimer timer;
	EXPECT_FALSE(timer.update(1, true, 10.0));
	// The wait ends between 0.3 and 0.45 seconds after the first update on the item.
	EXPECT_FALSE(timer.update(1, true, 10.3));
	EXPECT_TRUE(timer.update(1, true, 10.45));
	EXPECT_FALSE(timer.update(2, true, 10.5)) << "another item starts its own wait";
	EXPECT_FALSE(timer.update(2, false, 11.0));
	// 11.1 is 0.6 seconds after item 2 was first seen, so without the restart the tooltip would
	// show here.
	EXPECT_FALSE(timer.update(2, true, 11.1)) << "leaving an item restarts its wait";
}

// Runs the real screen code one frame at a time in an ImGui context of its own. The HDR values,
// the frame hook and the option categories are globals, so they are saved or cleared around each
// test.
class IngameOptionsTest : public OptionsTest {
  protected:
	void SetUp() override
	{
		OptionsTest::SetUp();
		context_ = ImGui::CreateContext();
		ImGuiIO& io = ImGui::GetIO();
		// ImGui rejects a new frame while the display size is unset.
		io.DisplaySize = ImVec2(1024, 768);
		// Keeps ImGui from reading or writing a window layout file.
		io.IniFilename = nullptr;
		unsigned char* pixels;
		int w, h;
		// Asking for the pixels builds the font atlas, a step usually left to a renderer; the
		// pixels themselves are not used.
		io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
		saved_new_frame_ = gr_screen.gf_imgui_new_frame;
		// There is no renderer to prepare, so the hook does nothing during the test.
		gr_screen.gf_imgui_new_frame = [] {};
		Using_in_game_options = true;
		Option_categories.clear();
		saved_paper_ = Gr_hdr_paperwhite_nits;
		saved_peak_ = Gr_hdr_peak_nits;
		// Engine options without a stored value warn when read; the screen goes on past them.
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		// The screen is closed while its ImGui context still exists.
		ingame_options_close();
		// A test that stopped early can leave a frame open, which has to end before the context
		// goes.
		if (gr_imgui_frame_active()) {
			ImGui::EndFrame();
		}
		ImGui::DestroyContext(context_);
		gr_screen.gf_imgui_new_frame = saved_new_frame_;
		Option_categories.clear();
		Gr_hdr_paperwhite_nits = saved_paper_;
		Gr_hdr_peak_nits = saved_peak_;
		os::dialogs::set_warning_recorder(nullptr);
		OptionsTest::TearDown();
	}

	// One frame; the event it posted, or -1.
	int frame()
	{
		ingame_options_do_frame();
		// Nothing renders the frame, so it is ended here; ImGui does not allow another to start
		// while one is open.
		if (gr_imgui_frame_active()) {
			ImGui::EndFrame();
		}
		int last = -1;
		// Draining the queue keeps an event from being counted again in the next frame.
		for (int e = gameseq_get_event(); e != -1; e = gameseq_get_event()) {
			last = e;
		}
		return last;
	}

	test::ScopedStateMachine machine;
	uitest::ScopedUiInput input;
	std::vector<std::string> warnings;

  private:
	ImGuiContext* context_ = nullptr;
	std::function<void()> saved_new_frame_;
	float saved_paper_ = 0, saved_peak_ = 0;
};

TEST_F(IngameOptionsTest, EscapeWithChangesAsksAndCancelKeepsThem)
{
	const auto count = keep(OptionBuilder<float>("Screen.Count", TQX_string("Count %d"), TQX_string("100% sure"))
	                            .category({"Screen", -1})
	                            .range(0.0f, 10.0f)
	                            .default_val(2.0f)
	                            .finish());
	ingame_options_init();
	ASSERT_GE(getOptConfigurator()->get_float_range_option_index("Count %d"), 0);
	EXPECT_EQ(frame(), -1) << "texts with % reach ImGui only as arguments";

	// Stands in for moving the slider: the edit is recorded in the option, and the flag set next
	// tells the screen that something changed.
	count->setValueDescription(options::ValueDescription("3.000000", "3.000000"));
	getOptConfigurator()->options_changed = true;
	uitest::ScopedUiInput::type(KEY_ESC);
	// Escape opens the question instead of posting the event that leaves the screen.
	EXPECT_EQ(frame(), -1);
	EXPECT_TRUE(getOptConfigurator()->show_save_options_popup);
	ASSERT_NE(ImGui::FindWindowByName("Save Changes?"), nullptr);

	getOptConfigurator()->save_popup_cancel();
	EXPECT_EQ(frame(), -1);
	EXPECT_FALSE(getOptConfigurator()->show_save_options_popup);
	EXPECT_TRUE(manager->hasPendingEdit("Screen.Count")) << "Cancel keeps the edit pending";

	// Saving an option without a listener lists it for a restart; OK closes the screen.
	getOptConfigurator()->save_popup_yes();
	EXPECT_TRUE(getOptConfigurator()->show_persist_popup);
	EXPECT_EQ(getOptConfigurator()->persist_options, "The following options will require a restart. \n\nCount %d\n");
	// Saving alone does not close the screen, since the restart notice has to be confirmed first.
	EXPECT_EQ(frame(), -1);
	getOptConfigurator()->restart_popup_ok();
	EXPECT_EQ(frame(), GS_EVENT_PREVIOUS_STATE);
}

TEST_F(IngameOptionsTest, EscapeWithoutChangesClosesAtOnce)
{
	ingame_options_init();
	uitest::ScopedUiInput::type(KEY_ESC);
	EXPECT_EQ(frame(), GS_EVENT_PREVIOUS_STATE);
	EXPECT_FALSE(getOptConfigurator()->show_save_options_popup);
}

TEST_F(IngameOptionsTest, DiscardPutsBackTheLiveHdrValues)
{
	// Set before the screen starts, because these are the values that discarding must bring back.
	Gr_hdr_paperwhite_nits = 200.0f;
	Gr_hdr_peak_nits = 1000.0f;
	ingame_options_init();
	frame();
	// The calibration sliders write the live values every frame, before anything is saved.
	Gr_hdr_paperwhite_nits = 320.0f;
	Gr_hdr_peak_nits = 600.0f;
	getOptConfigurator()->save_popup_no();
	EXPECT_FLOAT_EQ(Gr_hdr_paperwhite_nits, 200.0f);
	EXPECT_FLOAT_EQ(Gr_hdr_peak_nits, 1000.0f);
	EXPECT_TRUE(getOptConfigurator()->CloseThis);
}

TEST_F(IngameOptionsTest, ATwoValuedOptionIsACheckBoxInItsCategoryWindow)
{
	keep(OptionBuilder<bool>("Screen.Flag", TQX_string("Flag"), TQX_string("A flag"))
	         .category({"Screen", -1})
	         .default_val(true)
	         .finish());
	ingame_options_init();
	// The lookup goes by title, and an index of 0 or more shows that the option was sorted among
	// the check boxes.
	const int i = getOptConfigurator()->get_binary_option_index("Flag");
	ASSERT_GE(i, 0);
	// The second half of the pair holds the current value, here the default.
	EXPECT_TRUE(getOptConfigurator()->binary_options[static_cast<size_t>(i)].second);
	EXPECT_EQ(frame(), -1);
	ASSERT_NE(ImGui::FindWindowByName("Screen Options"), nullptr);
}

TEST_F(IngameOptionsTest, OverriddenRowsAndTheToolWindowsTakeTextsOnlyAsArguments)
{
	// Passed to ImGui as formats, these texts would make it look for arguments that do not exist,
	// and %n would even write through one.
	keep(OptionBuilder<float>("Screen.Gain", TQX_string("Gain %n"), TQX_string("Loud %s%n"))
	         .category({"Screen", -1})
	         .range(0.0f, 5.0f)
	         .default_val(1.0f)
	         .finish());
	keep(OptionBuilder<float>("Screen.Other", TQX_string("Other"), TQX_string("%x"))
	         .category({"Screen", -1})
	         .range(0.0f, 5.0f)
	         .default_val(1.0f)
	         .finish());
	manager->setOverride("Screen.Gain", "2.0", "-gain %s", options::OverrideSource::CommandLine);
	manager->setOverride("Screen.Other", "3.0", "an active mod", options::OverrideSource::Mod);
	// This call does take a format, so the doubled signs leave single ones in the log text for the
	// log window to draw.
	outwnd_printf("General", "100%% of %%s and %%n\r\n");
	ingame_options_init();
	// Opens both tool windows directly, without going through menus or keys.
	getOptConfigurator()->optUi.show_log_filters_dialog = true;
	getOptConfigurator()->optUi.show_hdr_calibration = true;
	// ImGui may hide a new window for a frame while it measures the contents, so one frame might
	// not draw every text.
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(frame(), -1);
	}
	ASSERT_NE(ImGui::FindWindowByName("Log Filters"), nullptr);
	ASSERT_NE(ImGui::FindWindowByName("HDR Calibration"), nullptr);
	EXPECT_FALSE(getOptConfigurator()->options_changed) << "drawing alone changes nothing";
	// Overrides are kept in the shared manager and would otherwise reach later tests.
	manager->clearOverrides();
}

} // namespace
