/*
 * Drives the mouse code with hand-made SDL events and checks what its query functions, globals and
 * script hooks then report. The fixture turns a button, wheel or movement request into an
 * SDL_Event addressed to the main window and passes it to deliver, after which a test reads the
 * result. The state read is global: held-button flags, press and release counts, wheel notches and
 * movement totals. Several queries use up what they return, so the order of the checks matters.
 * The plain tests at the end check helpers and the registered options without that fixture.
 */
#include "input_fixture.h"
#include "../scripting/hook_var_reader.h"

#include "controlconfig/controlsconfig.h"
#include "graphics/2d.h"
#include "io/mouse.h"
#include "options/OptionsManager.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "scripting/hook_test_actions.h"

#include <string>
#include <vector>

namespace {

class MouseTest : public input_test::InputTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		InputTest::SetUp();
		// Reported positions are held inside this size, so the largest x a test can see is 639.
		gr_screen.max_w = 640;
		gr_screen.max_h = 480;
		mouse_init();
		mouse_flush();
		// mouse_flush leaves the release counts alone, so they are zeroed by hand; otherwise
		// releases from an earlier test would be counted here.
		mouse_left_up = mouse_right_up = mouse_middle_up = mouse_x1_up = mouse_x2_up = 0;
		Use_mouse_to_fly = false;
	}
	void TearDown() override
	{
		Use_mouse_to_fly = false;
	}

	// A window of 0 stands for the main window; another ID makes the event foreign.
	static void button(Uint8 sdl_button, bool down, Uint32 window = 0)
	{
		SDL_Event e{};
		e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
		e.button.button = sdl_button;
		e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
		e.button.windowID = window != 0 ? window : main_window_id();
		deliver(e);
	}

	static void wheel(float x, float y, bool flipped = false)
	{
		SDL_Event e{};
		e.type = SDL_MOUSEWHEEL;
		e.wheel.windowID = main_window_id();
		// The whole-number fields drop the fraction, so a step of 0.5 arrives as 0 here and as 0.5
		// in the precise fields.
		e.wheel.x = static_cast<Sint32>(x);
		e.wheel.y = static_cast<Sint32>(y);
		e.wheel.preciseX = x;
		e.wheel.preciseY = y;
		e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
		deliver(e);
	}

	// Position and relative movement are separate inputs, so a test can move the pointer with a
	// zero delta.
	static void motion(int x, int y, int dx, int dy)
	{
		SDL_Event e{};
		e.type = SDL_MOUSEMOTION;
		e.motion.windowID = main_window_id();
		e.motion.x = x;
		e.motion.y = y;
		e.motion.xrel = dx;
		e.motion.yrel = dy;
		deliver(e);
	}
};

} // namespace

TEST_F(MouseTest, ButtonsMapToTheirBits)
{
	struct Case {
		Uint8 sdl;
		int bit;
	};
	// The bits do not follow SDL's numbering: middle comes before right in SDL, yet right has bit
	// 0x2 and middle 0x4.
	const Case cases[] = {{SDL_BUTTON_LEFT, 0x1}, {SDL_BUTTON_MIDDLE, 0x4}, {SDL_BUTTON_RIGHT, 0x2},
	                      {SDL_BUTTON_X1, 0x8}, {SDL_BUTTON_X2, 0x10}};
	for (const auto& c : cases) {
		button(c.sdl, true);
		EXPECT_EQ(mouse_flags, c.bit) << int(c.sdl);
		button(c.sdl, false);
		EXPECT_EQ(mouse_flags, 0);
	}
	// An unknown button is consumed and changes nothing.
	button(6, true);
	EXPECT_EQ(mouse_flags, 0);
}

TEST_F(MouseTest, CountsOnlyRealChanges)
{
	// Pressing a held button again and releasing one that is up are not changes, so this leaves
	// one left press and no right release.
	button(SDL_BUTTON_LEFT, true);
	button(SDL_BUTTON_LEFT, true);
	button(SDL_BUTTON_RIGHT, false);
	// A second argument of 0 reads the count and keeps it; the default call reads and clears it,
	// hence 1, 1, 0.
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON, 0), 1);
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON), 1);
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON), 0);
	EXPECT_EQ(mouse_up_count(MOUSE_RIGHT_BUTTON), 0);

	button(SDL_BUTTON_RIGHT, true);
	// A combined mask is down while at least one of its buttons is held, so it drops to 0 only
	// after both are released.
	EXPECT_EQ(mouse_down(0x3), 1);
	button(SDL_BUTTON_LEFT, false);
	EXPECT_EQ(mouse_down(0x3), 1);
	button(SDL_BUTTON_RIGHT, false);
	EXPECT_EQ(mouse_down(0x3), 0);
	EXPECT_EQ(mouse_up_count(MOUSE_LEFT_BUTTON), 1);
	EXPECT_EQ(mouse_up_count(MOUSE_LEFT_BUTTON), 0);

	// The right press above is still unread, yet the mask 0x3 gives 0, because a count belongs to
	// a single button. For releases the same mask asserts, while a mask of 0 just returns 0.
	EXPECT_EQ(mouse_down_count(0x3), 0);
	EXPECT_EQ(mouse_down_count(17), 0);
	EXPECT_EQ(mouse_down(0), 0);
	EXPECT_EQ(mouse_down(257), 0);
	EXPECT_EQ(mouse_up_count(0), 0);
	EXPECT_THROW(mouse_up_count(0x3), os::dialogs::AssertException);
}

TEST_F(MouseTest, ForeignWindowIsNotConsumed)
{
	button(SDL_BUTTON_LEFT, true, SDL_GetWindowID(other_window));
	EXPECT_EQ(mouse_flags, 0);
}

TEST_F(MouseTest, WheelNotchesAreReadOneAtATime)
{
	wheel(0, 1);
	// A notch has no release event, so reading it uses it up: one notch answers 1 once, three
	// notches answer 1 three times.
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_UP, true), 1);
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_UP, true), 0);

	wheel(0, 3);
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(mouse_down(MOUSE_WHEEL_UP, true), 1) << i;
	}
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_UP, true), 0);
	int dx = 0;
	int dy = 0;
	mouse_get_wheel_delta(&dx, &dy);
	// The delta is the sum 1 + 3 and does not shrink when notches are read through mouse_down.
	EXPECT_EQ(dy, 4);

	wheel(0, 1, true);
	// A flipped wheel reverses the sign, so y = 1 counts as one notch down.
	EXPECT_EQ(mouse_flags & (MOUSE_WHEEL_UP | MOUSE_WHEEL_DOWN), MOUSE_WHEEL_DOWN);
	// Asking about another button must not use up the waiting notch, which the next line still
	// finds.
	EXPECT_EQ(mouse_down(MOUSE_LEFT_BUTTON, true), 0);
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_DOWN), 1);

	wheel(-2, 0);
	EXPECT_EQ(mouse_flags, MOUSE_WHEEL_LEFT);
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_LEFT), 1);
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_LEFT), 1);
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_LEFT), 0);

	mouse_reset_deltas();
	mouse_get_wheel_delta(&dx, &dy);
	EXPECT_EQ(dx, 0);
	EXPECT_EQ(dy, 0);
}

TEST_F(MouseTest, FractionalWheelStepStillRunsTheHook)
{
	std::vector<std::pair<int, int>> calls;
	lua.action(*OnMouseWheelHook, [&] {
		// -99 marks a variable that is not set, to tell it from a real 0.
		const auto read = [](const char* name) {
			return hookvar::has_value(name) ? static_cast<int>(hookvar::number_of(name)) : -99;
		};
		calls.emplace_back(read("MouseWheelY"), read("MouseWheelX"));
	});
	// Half a notch truncates to 0: no flag and no total, but the hook still runs and records {0,
	// 0}.
	wheel(0, 0.5f);
	EXPECT_EQ(mouse_flags, 0);
	EXPECT_EQ(Mouse_wheel_y, 0);
	// Flipping negates both axes, and the pairs hold Y first, so x = 1, y = 2 is recorded as {-2,
	// -1}.
	wheel(1, 2, true);
	EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}, {-2, -1}}));
}

TEST_F(MouseTest, MotionAndPosition)
{
	int moved = 0;
	lua.action(*scripting::hooks::OnMouseMoved, [&] { ++moved; });
	motion(100, 50, 3, -2);
	motion(110, 60, 10, 10);
	// dz starts at 7 so that the 0 written to it can be seen. The other two add up over both
	// events: 3 + 10 = 13 and -2 + 10 = 8.
	int dx = 0, dy = 0, dz = 7;
	mouse_get_delta(&dx, &dy, &dz);
	EXPECT_EQ(dx, 13);
	EXPECT_EQ(dy, 8);
	EXPECT_EQ(dz, 0);
	EXPECT_EQ(moved, 2);

	int x = 0, y = 0;
	button(SDL_BUTTON_LEFT, true);
	EXPECT_EQ(mouse_get_pos(&x, &y), MOUSE_LEFT_BUTTON);
	EXPECT_EQ(x, 110);
	EXPECT_EQ(y, 60);

	// Positions off the screen are clamped, 900 to 639 and -5 to 0, and the global Mouse_x holds
	// the clamped value too.
	motion(900, -5, 0, 0);
	mouse_get_pos(&x, &y);
	EXPECT_EQ(x, 639);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(Mouse_x, 639);
	mouse_get_pos(nullptr, nullptr);

	mouse_reset_deltas();
	mouse_get_delta(&dx, &dy);
	EXPECT_EQ(dx, 0);
	EXPECT_EQ(dy, 0);
}

TEST_F(MouseTest, ButtonHooksSeeTheButtonVariable)
{
	std::vector<std::string> calls;
	const auto record = [&](const char* what) {
		// The inner lambda runs after record has returned, so it copies the label and refers only
		// to calls, which outlives it.
		return [&calls, what] {
			calls.push_back(std::string(what) + (hookvar::has_value("MouseButton")
			                                         ? std::to_string(static_cast<int>(hookvar::number_of("MouseButton")))
			                                         : "-"));
		};
	};
	lua.action(*scripting::hooks::OnMousePressed, record("down"));
	lua.action(*scripting::hooks::OnMouseReleased, record("up"));
	button(SDL_BUTTON_RIGHT, true);
	button(SDL_BUTTON_RIGHT, false);
	// The variable carries the button's bit, 2 for right, and exists only while the hook runs.
	EXPECT_EQ(calls, (std::vector<std::string>{"down2", "up2"}));
	EXPECT_FALSE(hookvar::has_value("MouseButton"));
}

TEST_F(MouseTest, BindingsFollowTheFlyingOption)
{
	// The second number of a binding is a button index, not a bit: 0 is the left button and 5 is
	// wheel up.
	const CC_bind mouse_left(CID_MOUSE, 0);
	const CC_bind joy_left(CID_JOY0, 0);
	const CC_bind mouse_axis(CID_MOUSE, 0, CCF_AXIS);
	const CC_bind mouse_wheel_up(CID_MOUSE, 5);
	const CC_bind mouse_nine(CID_MOUSE, 9);

	button(SDL_BUTTON_LEFT, true);
	EXPECT_EQ(mouse_down(mouse_left), 1);
	EXPECT_EQ(mouse_down(joy_left), 0);
	EXPECT_EQ(mouse_down(mouse_axis), 0);
	EXPECT_EQ(mouse_down(mouse_nine), 0);
	// The press is left uncleared here so that it can still be read through the joystick binding
	// below.
	EXPECT_EQ(mouse_down_count(mouse_left, 0), 1);

	// With the option on, the same held button answers to the joystick binding and no longer to
	// the mouse one.
	Use_mouse_to_fly = true;
	EXPECT_EQ(mouse_down(mouse_left), 0);
	EXPECT_EQ(mouse_down(joy_left), 1);
	EXPECT_EQ(mouse_down_count(joy_left), 1);

	Use_mouse_to_fly = false;
	wheel(0, 1);
	// Wheel notches are not counted as presses; only mouse_down sees them.
	EXPECT_EQ(mouse_down_count(mouse_wheel_up), 0);
	EXPECT_EQ(mouse_down(mouse_wheel_up, true), 1);

	button(SDL_BUTTON_LEFT, false);
	// Reading through the inactive binding gives 0 and must not use up the release that the mouse
	// binding then reports.
	EXPECT_EQ(mouse_up_count(joy_left), 0);
	EXPECT_EQ(mouse_up_count(mouse_left), 1);
}

TEST_F(MouseTest, FlushDropsPressesButKeepsReleases)
{
	button(SDL_BUTTON_LEFT, true);
	button(SDL_BUTTON_LEFT, false);
	button(SDL_BUTTON_MIDDLE, true);
	wheel(0, 2);
	// Pending here are a finished left click, a held middle button and two notches; only the left
	// release survives.
	mouse_flush();
	EXPECT_EQ(mouse_flags, 0);
	EXPECT_EQ(mouse_down_count(MOUSE_LEFT_BUTTON), 0);
	EXPECT_EQ(mouse_down(MOUSE_WHEEL_UP), 0);
	EXPECT_EQ(mouse_up_count(MOUSE_LEFT_BUTTON), 1);
}

TEST(MouseHelpersTest, BitDistanceAndDisplay)
{
	// The result is the index of the lowest set bit: 0x18 is binary 11000, which gives 3. With no
	// bit set it is -1.
	EXPECT_EQ(bit_distance(0x20), 5);
	EXPECT_EQ(bit_distance(0x1), 0);
	EXPECT_EQ(bit_distance(0x18), 3);
	EXPECT_EQ(bit_distance(static_cast<short>(0x8000)), 15);
	EXPECT_EQ(bit_distance(0), -1);
	EXPECT_EQ(mouse_mode_display(true), "Joy-0");
	EXPECT_EQ(mouse_mode_display(false), "Mouse");
}

TEST(MouseOptionsTest, RegisteredAndBoundToTheirVariables)
{
	const auto* manager = options::OptionsManager::instance();
	// The cast also checks the value type: it yields null for an option of another type, and the
	// assertions stop the test before a null is used.
	const auto* sensitivity =
		dynamic_cast<const options::Option<int>*>(manager->getOptionByKey("Input.MouseSensitivity"));
	const auto* use_mouse = dynamic_cast<const options::Option<bool>*>(manager->getOptionByKey("Input.UseMouse"));
	ASSERT_NE(sensitivity, nullptr);
	ASSERT_NE(use_mouse, nullptr);

	EXPECT_EQ(sensitivity->getTitle(), "Sensitivity");
	EXPECT_EQ(sensitivity->getDescription(), "The sensitivity of the mouse input");
	EXPECT_EQ(sensitivity->getCategory(), "Input");
	EXPECT_EQ(sensitivity->getImportance(), 0);
	EXPECT_EQ(sensitivity->getRangeValues(), std::make_pair(0.0f, 9.0f));
	EXPECT_EQ(sensitivity->getDefaultValueFunc()(), 4);
	EXPECT_TRUE(sensitivity->getFlags()[options::OptionFlags::RetailBuiltinOption]);

	EXPECT_EQ(use_mouse->getTitle(), "Mouse");
	EXPECT_EQ(use_mouse->getImportance(), 1);
	EXPECT_FALSE(use_mouse->getDefaultValueFunc()());
	EXPECT_EQ(use_mouse->getDisplayFunc()(true), "Joy-0");
	EXPECT_EQ(use_mouse->getDisplayFunc()(false), "Mouse");

	// The listeners write straight to the globals, and no fixture puts them back here, so the test
	// does it.
	const int saved_sensitivity = Mouse_sensitivity;
	sensitivity->getChangeListener()(7, false);
	EXPECT_EQ(Mouse_sensitivity, 7);
	use_mouse->getChangeListener()(true, false);
	EXPECT_TRUE(Use_mouse_to_fly);
	Mouse_sensitivity = saved_sensitivity;
	Use_mouse_to_fly = false;
}
