/*
 * Tests the profiler overlay in two layers: the helper functions for text, averages, bar segments
 * and colours, and the window itself, drawn in a real ImGui context without a display. In the
 * window tests flip() stands for one page flip: it advances the clock, lets the overlay draw and
 * ends the ImGui frame. The overlay's frame history is shared state that outlives a single test,
 * so SetUp() runs one overlay frame with profiling off to clear it.
 */
#include <imgui.h>
#include <imgui_internal.h>

#include "tracing/profiler_overlay.h"
#include "tracing_fixture.h"

namespace {

using namespace tracing_test;
namespace overlay = tracing::overlay;

TEST(ProfilerOverlayParts, FormatsBytes)
{
	// The unit is picked before rounding: one byte below 1 GB still counts as MB and rounds up to
	// 1024.00.
	const struct {
		size_t bytes;
		const char* text;
	} cases[] = {
	    {0, "0 B"},           {1023, "1023 B"},      {1024, "1.00 KB"},          {1536, "1.50 KB"},
	    {1048576, "1.00 MB"}, {1073741823, "1024.00 MB"}, {1073741824, "1.00 GB"}, {5368709120ull, "5.00 GB"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(overlay::format_bytes(c.bytes), c.text) << c.bytes;
	}
}

TEST(ProfilerOverlayParts, MeanAndMedian)
{
	EXPECT_FLOAT_EQ(overlay::history_mean({10, 20, 30, 40}), 25.0f);
	// An even count takes the mean of the middle two, here 20 and 30. The input need not be
	// sorted, and an empty history gives 0.
	EXPECT_FLOAT_EQ(overlay::history_median({40, 10, 30, 20}), 25.0f);
	EXPECT_FLOAT_EQ(overlay::history_median({5, 1, 3}), 3.0f);
	EXPECT_FLOAT_EQ(overlay::history_mean({}), 0.0f);
	EXPECT_FLOAT_EQ(overlay::history_median({}), 0.0f);
}

TEST(ProfilerOverlayParts, BudgetBarSplitsTheFrame)
{
	tracing::frame_overlay_snapshot snapshot;
	snapshot.valid = true;
	snapshot.total_nanosec = 10000000;
	// 6 of 10 ms make 60 percent. The ms field holds the same time converted from nanoseconds.
	snapshot.top_contributors = {{"A", 6000000}, {"B", 3000000}, {"C", 1000000}};
	const auto segments = overlay::budget_segments(snapshot);
	ASSERT_EQ(segments.size(), 3u);
	EXPECT_DOUBLE_EQ(segments[0].pct, 60.0);
	EXPECT_DOUBLE_EQ(segments[1].pct, 30.0);
	EXPECT_DOUBLE_EQ(segments[2].pct, 10.0);
	EXPECT_FLOAT_EQ(segments[0].ms, 6.0f);

	// Widths that do not add up in floats still end exactly at the right edge.
	const auto extents = overlay::segment_extents(segments, 13.3f, 347.7f);
	EXPECT_FLOAT_EQ(extents[0].first, 13.3f);
	// Each segment starts where the one before it ends, so the bar has no gaps.
	EXPECT_FLOAT_EQ(extents[1].first, extents[0].second);
	EXPECT_FLOAT_EQ(extents[2].first, extents[1].second);
	EXPECT_EQ(extents[2].second, 13.3f + 347.7f);

	// Time outside the named contributors adds a last, grey segment, which was absent while this
	// value was zero.
	snapshot.other_nanosec = 500000;
	const auto with_other = overlay::budget_segments(snapshot);
	ASSERT_EQ(with_other.size(), 4u);
	EXPECT_EQ(with_other[3].name, "Other");
	EXPECT_EQ(with_other[3].color, IM_COL32(130, 130, 130, 255));

	// A zero total leaves nothing to take shares of, so the list comes back empty.
	snapshot.total_nanosec = 0;
	EXPECT_TRUE(overlay::budget_segments(snapshot).empty());
}

TEST(ProfilerOverlayParts, NameColoursAreStableAndOpaque)
{
	const uint32_t color = overlay::name_color("Render scene");
	EXPECT_EQ(color, overlay::name_color("Render scene"));
	EXPECT_NE(color, overlay::name_color("Physics"));
	// The shift leaves only the alpha byte, and 0xFF is fully opaque.
	EXPECT_EQ(color >> IM_COL32_A_SHIFT, 0xFFu);
}

class ProfilerOverlayWindow : public TracingFixture {
  protected:
	ImGuiContext* context = nullptr;

	void SetUp() override
	{
		TracingFixture::SetUp();
		context = ImGui::CreateContext();
		ImGuiIO& io = ImGui::GetIO();
		io.DisplaySize = ImVec2(1024, 768);
		// Without an ini file no saved layout can override the default position and size that the
		// tests expect.
		io.IniFilename = nullptr;
		unsigned char* pixels;
		int width, height;
		// ImGui needs a built font atlas before a frame can start. Asking for the pixels builds
		// it; the pixels themselves are not used.
		io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
		// An empty hook is enough for the overlay to draw; with a null one it opens no window.
		gr_screen.gf_imgui_new_frame = [] {};
		// A flip with profiling off forgets the frames of earlier tests.
		tracing::profiler_overlay_frame();
	}

	void TearDown() override
	{
		ImGui::DestroyContext(context);
		TracingFixture::TearDown();
	}

	// One page flip: the overlay draws, the frame is ended right after.
	static void flip(uint64 frame_ns)
	{
		advance(frame_ns);
		tracing::profiler_overlay_frame();
		// When the overlay drew nothing, no ImGui frame was begun, and Render() must not run
		// without one.
		if (gr_imgui_frame_active()) {
			ImGui::Render();
		}
	}

	// Null until the window has been drawn once in this context. ImGui owns the result.
	static ImGuiWindow* window() { return ImGui::FindWindowByName("Frame Profiler"); }
};

TEST_F(ProfilerOverlayWindow, DrawsWhileProfilingIsOn)
{
	flip(1000000);
	EXPECT_EQ(window(), nullptr); // profiling off: no window, no frame
	EXPECT_FALSE(gr_imgui_frame_active());

	tracing::set_frame_profiling_enabled(true);
	tracing::init();
	flip(1000000);
	ASSERT_NE(window(), nullptr);
	EXPECT_TRUE(overlay::frame_history().empty()); // "Collecting data..."
	EXPECT_EQ(window()->Pos.x, 20.0f);
	EXPECT_EQ(window()->Pos.y, 20.0f);
	EXPECT_EQ(window()->Size.x, 380.0f);
	EXPECT_EQ(window()->Size.y, 480.0f);

	for (int i = 0; i < 3; ++i) {
		{
			// The inner block ends the region before the flip, so it belongs to this frame. Its 4
			// ms and the 12 ms of flip() make the 16 ms expected below.
			tracing::complete::ScopedCompleteEvent region(tracing::Physics);
			advance(4000000);
		}
		flip(12000000);
	}
	ASSERT_EQ(overlay::frame_history().size(), 3u);
	EXPECT_FLOAT_EQ(overlay::frame_history().back(), 16.0f);
	EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
	const auto snapshot = tracing::get_frame_profiler_overlay_snapshot();
	ASSERT_EQ(snapshot.top_contributors.size(), 1u);
	EXPECT_EQ(snapshot.top_contributors[0].name, "Physics");

	// Switching off empties the history; the next switch-on starts collecting anew.
	tracing::set_frame_profiling_enabled(false);
	flip(1000000);
	EXPECT_TRUE(overlay::frame_history().empty());
	tracing::set_frame_profiling_enabled(true);
	// This flip adds no entry, as there is no earlier one to measure from; the next flip adds the
	// first.
	flip(1000000);
	EXPECT_TRUE(overlay::frame_history().empty());
	flip(1000000);
	EXPECT_EQ(overlay::frame_history().size(), 1u);
}

TEST_F(ProfilerOverlayWindow, HistoryKeepsTheLast300Frames)
{
	tracing::set_frame_profiling_enabled(true);
	// 302 flips of 1, 2, ..., 302 ms. The first only sets the starting point, the other 301 give
	// entries of 2 to 302 ms, and the limit of 300 pushes out the 2, leaving 3 at the front.
	for (int i = 0; i <= 301; ++i) {
		flip(static_cast<uint64>(i + 1) * 1000000);
	}
	ASSERT_EQ(overlay::frame_history().size(), overlay::HISTORY_SIZE);
	EXPECT_FLOAT_EQ(overlay::frame_history().front(), 3.0f);
	EXPECT_FLOAT_EQ(overlay::frame_history().back(), 302.0f);
}

TEST_F(ProfilerOverlayWindow, NoWindowWithoutAnImmediateModeBackend)
{
	gr_screen.gf_imgui_new_frame = nullptr;
	tracing::set_frame_profiling_enabled(true);
	flip(1000000);
	flip(1000000);
	EXPECT_EQ(window(), nullptr);
	// Frame times are collected even when nothing can be drawn: two flips give one entry.
	EXPECT_EQ(overlay::frame_history().size(), 1u);
}

} // namespace
