/*
 * Runs the event debug screen on a small hand-built mission and checks the text it sends to the
 * path renderer. SetUp fills the global node and event tables and installs a text sink that
 * collects each drawn string in Shown. Tests must call game_event_debug_init to build the index
 * list before they scroll or draw; the list lives in globals, so TearDown empties the tables and
 * the count. Key tests go through press, which draws one frame per key.
 */
#include "graphics/fixed_font.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "io/key.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "parse/sexp.h"
#include "vantor2/vantor2.h"

namespace {

// Text reaches the path renderer; the old string callback shape is kept for the checks below.
template <typename F>
void set_text_sink(F callback)
{
	// The sink sits on the shared renderer instance and stays there until it is replaced or set to
	// null in TearDown. The fourth argument is a constant 0, there just to fit the callback shape.
	graphics::paths::PathRenderer::instance()->text_sink = [callback](float x, float y, const TQX_string& text) {
		callback(x, y, text.c_str(), 0);
	};
}

std::vector<std::string> Shown;

// Builds one node by hand. first and rest are indexes into Sexp_nodes, with -1 for no link, and
// text must fit the node's fixed buffer because strcpy does not check its length.
sexp_node node(const char* text, int subtype, int first, int rest, int value)
{
	sexp_node n;
	std::strcpy(n.text, text);
	n.subtype = subtype;
	n.first = first;
	n.rest = rest;
	n.value = value;
	return n;
}

class EventDebug : public ::testing::Test {
	graphicstest::ScopedFixedFont fixed_font; // text is laid out 16 pixels a byte
  protected:
	void SetUp() override
	{
		timer_init();
		key_init();
		key_flush();
		saved = gr_screen;
		set_text_sink([](float, float, const char* text, int) { Shown.emplace_back(text); });
		gr_screen.center_h = 121; // lines at y 45, 61, 77 and 93 end above 121 - 16 - 5
		Shown.clear();
		// ( when ( and ( is-true ) ( has-time ) ) ( do-nothing ) )
		Sexp_nodes = {
		    node("when", SEXP_ATOM_OPERATOR, -1, 1, SEXP_TRUE),          // 0
		    node("", SEXP_ATOM_LIST, 2, 5, SEXP_FALSE),                   // 1: ( and ... )
		    node("and", SEXP_ATOM_OPERATOR, -1, 3, SEXP_KNOWN_FALSE),     // 2
		    node("is-true", SEXP_ATOM_LIST, -1, 4, SEXP_NAN),             // 3
		    node("has-time", SEXP_ATOM_LIST, -1, -1, SEXP_CANT_EVAL),     // 4
		    node("do-nothing", SEXP_ATOM_LIST, -1, -1, SEXP_NAN_FOREVER), // 5
		    node("root", SEXP_ATOM_LIST, 0, -1, SEXP_FALSE),              // 6: the formula
		};
		// The two events differ in every field that shows in a line. Arrive has flag 1 and chain
		// delay 0 and is listed with a star and an x; Leave has flag 0 and chain delay -1 and gets
		// neither. Its formula of -1 adds no lines below it.
		Mission_events.resize(2);
		const auto event = [](const char* name, int formula, int result, int repeat, int interval, int chain,
		                      int flags) {
			mission_event e;
			e.name = name;
			e.formula = formula;
			e.result = result;
			e.repeat_count = repeat;
			e.interval = interval;
			e.chain_delay = chain;
			e.flags = flags;
			return e;
		};
		Mission_events[0] = event("Arrive", 6, 1, 1, -1, 0, 1);
		Mission_events[1] = event("Leave", -1, 0, 3, 5, -1, 0);
	}
	void TearDown() override
	{
		graphics::paths::PathRenderer::instance()->text_sink = nullptr;
		gr_screen = saved;
		Sexp_nodes.clear();
		Mission_events.clear();
		ED_count = 0;
		key_flush();
	}
	// Marks the key down and up, then draws one frame, which is where the key is acted on. Shown
	// is cleared just before, so it holds the strings of that frame alone.
	static void press(int key)
	{
		key_mark(static_cast<unsigned int>(key), 1, 0);
		key_mark(static_cast<unsigned int>(key), 0, 0);
		Shown.clear();
		game_show_event_debug(0.0f);
	}
	screen saved;
};

TEST_F(EventDebug, ListsEventsAndTheirFormulasWithIndent)
{
	game_event_debug_init();
	std::vector<std::string> lines;
	for (int i = 0; i < ED_count; ++i) {
		lines.push_back(game_event_debug_line(Event_debug_index[i]));
	}
	// The formula node 6 has no line of its own: its first link leads to "when" at depth 1. List
	// node 1 is likewise replaced by its operator "and", so its own SEXP_FALSE is not shown. Each
	// depth adds three spaces, and rest links stay on the same depth, which puts do-nothing back
	// at six.
	EXPECT_EQ(lines, (std::vector<std::string>{"* Arrive (True) x 1 -1",
	                                           "   when (True)",
	                                           "      and (Always false)",
	                                           "         is-true (Not a number)",
	                                           "         has-time (Can't eval)",
	                                           "      do-nothing (Not a number)",
	                                           "Leave (False) 3 5"}));
}

TEST_F(EventDebug, ListStopsAtItsLimit)
{
	ED_count = 0;
	for (int i = 0; i < MAX_EVENT_DEBUG_ENTRIES + 10; ++i) {
		game_add_event_debug_index(i % 7, 2);
	}
	EXPECT_EQ(ED_count, MAX_EVENT_DEBUG_ENTRIES);
	// An entry packs the index in the low 16 bits and the indent above them. Entry 8 was added
	// with 8 % 7 = 1 and indent 2, giving 1 + 2 * 65536.
	EXPECT_EQ(Event_debug_index[8], 1 + 2 * 65536);
}

TEST_F(EventDebug, ScrollingKeepsWithinTheList)
{
	game_event_debug_init();
	// Each step starts from the scroll the last one left: 0 stays 0, a page adds 20, a line makes
	// 21, a page back gives 1, a line back 0. The top is a hard stop, but the scroll may run past
	// the seven entries.
	const std::pair<int, int> keys[] = {{KEY_UP, 0},        {KEY_PAGEDOWN, 20}, {KEY_PAD2, 21},
	                                    {KEY_PAGEUP, 1},    {KEY_PAD8, 0},      {KEY_PAGEUP, 0}};
	for (const auto& [key, scroll] : keys) {
		press(key);
		EXPECT_EQ(game_event_debug_scroll(), scroll) << key;
	}
	ASSERT_EQ(Shown.size(), 5u) << "the title and as many lines as fit";
	EXPECT_EQ(Shown[0], "EVENT DEBUG VIEW");
	EXPECT_EQ(Shown[1], "* Arrive (True) x 1 -1");
	press(KEY_PAGEDOWN);
	EXPECT_EQ(Shown.size(), 1u) << "past the end the list is empty";
	press(KEY_PAGEUP);
}

TEST_F(EventDebug, ItsGameStateShowsTheScreen)
{
	game_event_debug_init();
	game_do_state(GS_STATE_EVENT_DEBUG);
	ASSERT_FALSE(Shown.empty());
	EXPECT_EQ(Shown[0], "EVENT DEBUG VIEW");
	EXPECT_EQ(Shown[1], "* Arrive (True) x 1 -1");
}

TEST_F(EventDebug, TitleIsCentredOnTheClipWidth)
{
	// Static, so the lambda can write it without a capture.
	static float title_x = -1.0f;
	set_text_sink([](float x, float, const char* text, int) {
		if (std::strcmp(text, "EVENT DEBUG VIEW") == 0) {
			title_x = x;
		}
	});
	// The title is 16 bytes at 16 pixels, so 256 wide. Centred on the clip it starts at (400 -
	// 256) / 2 = 72; the screen width would give 272.
	gr_screen.max_w = 800;
	gr_screen.clip_width_unscaled = 400; // a clip narrower than the screen
	game_event_debug_init();
	game_show_event_debug(0.0f);
	int w = 0;
	gr_get_string_size(&w, nullptr, "EVENT DEBUG VIEW");
	EXPECT_EQ(title_x, static_cast<float>((400 - w) / 2));
}

} // namespace
