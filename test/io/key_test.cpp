/*
 * Feeds synthetic SDL key events to the keyboard layer and checks its views of them: the queue of
 * key codes, the pressed state, press counts, hold fractions and the scripting hooks. The helper
 * key delivers one press or release, and drain_queue empties the queue into a list for comparison.
 * Several queries consume what they report, so their order within a test matters. Hold fractions
 * cover the time since the key's last query or the flush in SetUp.
 */
#include "input_fixture.h"

#include "controlconfig/controlsconfig.h"
#include "io/key.h"
#include "scripting/global_hooks.h"
#include "scripting/hook_test_actions.h"

#include <any>
#include <string>
#include <vector>

namespace {

class KeyTest : public input_test::InputTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		InputTest::SetUp();
		key_init();
		key_flush();
	}
	void TearDown() override
	{
	}

	// A window of 0 stands for the main window; the keyboard layer leaves events for other windows
	// alone.
	static void key(SDL_Scancode sc, bool down, Uint8 repeat = 0, Uint32 window = 0)
	{
		SDL_Event e{};
		e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
		e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
		e.key.repeat = repeat;
		e.key.keysym.scancode = sc;
		e.key.windowID = window != 0 ? window : main_window_id();
		deliver(e);
	}

	static std::vector<int> drain_queue()
	{
		std::vector<int> keys;
		while (key_checkch()) {
			keys.push_back(key_inkey());
		}
		return keys;
	}
};

// The marker keeps an unset hook variable apart from one set to an empty text.
std::string text_var(const char* name)
{
	return hookvar::has_value(name) ? std::string(hookvar::text_of(name)) : "<missing>";
}

} // namespace

// Modifiers are stored with a key at its press, so draining after the release still shows them. A
// modifier's own press carries its flag too: left Shift is 0x2A + 0x1000 = 0x102A. Releases queue
// nothing.
TEST_F(KeyTest, QueuedKeysCarryHeldModifiers)
{
	key(SDL_SCANCODE_LSHIFT, true);
	key(SDL_SCANCODE_A, true);
	EXPECT_EQ(key_get_shift_status(), KEY_SHIFTED);
	key(SDL_SCANCODE_A, false);
	key(SDL_SCANCODE_LSHIFT, false);
	EXPECT_EQ(drain_queue(), (std::vector<int>{0x102A, 0x101E}));
	EXPECT_EQ(Current_key_down, 0x101E);
	EXPECT_EQ(key_inkey(), 0);
	EXPECT_EQ(Current_key_down, 0);

	key(SDL_SCANCODE_RCTRL, true);
	key(SDL_SCANCODE_RALT, true);
	key(SDL_SCANCODE_GRAVE, true);
	EXPECT_EQ(key_get_shift_status(), KEY_CTRLED | KEY_ALTED | KEY_DEBUGGED);
	// The flags add up as keys are held: 0x4000 for Ctrl, 0x2000 for Alt and 0x8000 for the grave
	// key, so the last code is 0xE000 + 0x29.
	EXPECT_EQ(drain_queue(), (std::vector<int>{0x409D, 0x60B8, 0xE029}));
}

TEST_F(KeyTest, RepeatIsQueuedButNotCounted)
{
	key(SDL_SCANCODE_W, true);
	key(SDL_SCANCODE_W, true, 1);
	EXPECT_EQ(drain_queue(), (std::vector<int>{KEY_W, KEY_W}));
	EXPECT_TRUE(key_is_pressed(KEY_W));
	EXPECT_EQ(key_down_count(KEY_W), 1);
	EXPECT_EQ(key_down_count(KEY_W), 0);
}

// With true as second argument, the query also reports a press that has already ended, and clears
// it, so a second query finds nothing.
TEST_F(KeyTest, PressAndReleaseWithinAFrameIsSeenOnce)
{
	key(SDL_SCANCODE_SPACE, true);
	key(SDL_SCANCODE_SPACE, false);
	EXPECT_FALSE(key_is_pressed(KEY_SPACEBAR));
	EXPECT_TRUE(key_is_pressed(KEY_SPACEBAR, true));
	EXPECT_FALSE(key_is_pressed(KEY_SPACEBAR, true));
	EXPECT_THROW(key_is_pressed(256), os::dialogs::AssertException);
	EXPECT_EQ(key_down_count(-1), 0);
	EXPECT_EQ(key_down_timef(256), 0.0f);
}

// The listener at priority 10 runs after the keyboard's own, so it is reached only when that one
// leaves the event unconsumed.
TEST_F(KeyTest, ForeignWindowsAndUnmappedKeysAreNotConsumed)
{
	bool reached_later_listener = false;
	const auto id = os::events::addEventListener(input_test::Key_down_event, 10, [&](const SDL_Event&) {
		reached_later_listener = true;
		return true;
	});
	key(SDL_SCANCODE_A, true, 0, SDL_GetWindowID(other_window));
	EXPECT_TRUE(reached_later_listener);
	EXPECT_FALSE(key_is_pressed(KEY_A));

	reached_later_listener = false;
	key(SDL_SCANCODE_F13, true);
	EXPECT_TRUE(reached_later_listener);

	reached_later_listener = false;
	key(SDL_SCANCODE_A, true);
	EXPECT_FALSE(reached_later_listener);
	EXPECT_TRUE(key_is_pressed(KEY_A));
	// The listener captures a local variable by reference and must be gone before the test
	// returns.
	os::events::removeEventListener(id);
}

TEST_F(KeyTest, ScancodeTranslation)
{
	key(SDL_SCANCODE_NUMLOCKCLEAR, true);
	key(SDL_SCANCODE_NUMLOCKCLEAR, false);
	key(SDL_SCANCODE_PAUSE, true);
	key(SDL_SCANCODE_NONUSBACKSLASH, true);
	key(SDL_SCANCODE_KP_ENTER, true);
	EXPECT_EQ(drain_queue(), (std::vector<int>{0x45, 0x45, KEY_SLASH, KEY_PADENTER}));
	EXPECT_TRUE(key_is_pressed(KEY_SLASH));
	EXPECT_FALSE(key_is_pressed(KEY_SLASH_UK));

	// NumLock and Pause both give 0x45, so the way back can return only one of them, and Pause is
	// expected.
	EXPECT_EQ(vt2_to_sdl(KEY_NUMLOCK), SDL_SCANCODE_PAUSE);
	EXPECT_EQ(vt2_to_sdl(KEY_A), SDL_SCANCODE_A);
	EXPECT_EQ(vt2_to_sdl(KEY_DELETE), SDL_SCANCODE_DELETE);
	EXPECT_EQ(vt2_to_sdl(KEY_BREAK), SDL_SCANCODE_UNKNOWN);

	int mapped = 0;
	for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
		for (int code = 1; code < NUM_KEYS; ++code) {
			if (vt2_to_sdl(code) == sc && sc != 0) {
				++mapped;
			}
		}
	}
	// 102 rows, NumLock and Pause sharing one code.
	EXPECT_EQ(mapped, 101);
}

// 255 means that the key has no character. Shift can take one away, as on the keypad's multiply
// key.
TEST_F(KeyTest, AsciiOfKeyCodes)
{
	struct Case {
		int code;
		int ascii;
	};
	const Case cases[] = {
		{KEY_A, 'a'}, {KEY_A | KEY_SHIFTED, 'A'}, {KEY_1 | KEY_SHIFTED, '!'}, {KEY_0, '0'},
		{KEY_PADMULTIPLY, '*'}, {KEY_PADMULTIPLY | KEY_SHIFTED, 255}, {KEY_SPACEBAR, 32},
		{KEY_SPACEBAR | KEY_SHIFTED, 32}, {KEY_SLASH | KEY_SHIFTED, '|'}, {KEY_F1, 255}, {KEY_DELETE, 255},
		{0x7F, 255},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(key_to_ascii(c.code), c.ascii) << std::hex << c.code;
	}
}

TEST_F(KeyTest, HoldFractions)
{
	// Pressed 10 ms after the flush, queried at 100 ms, released at 150 ms, queried at 200 ms.
	advance_ms(10);
	key(SDL_SCANCODE_UP, true);
	advance_ms(90);
	// Held for 90 of the 100 ms since the flush. The next query covers 100 ms too, but the release
	// adds the whole hold from 10 to 150 ms, giving 140 / 100 = 1.4.
	EXPECT_FLOAT_EQ(key_down_timef(KEY_UP), 0.9f);
	advance_ms(50);
	key(SDL_SCANCODE_UP, false);
	advance_ms(50);
	EXPECT_FLOAT_EQ(key_down_timef(KEY_UP), 1.4f);

	key(SDL_SCANCODE_DOWN, true);
	key_down_timef(KEY_DOWN);
	advance_ms(100);
	EXPECT_FLOAT_EQ(key_down_timef(KEY_DOWN), 1.0f);
	// No time has passed since the last query; a held key then reads 1 and an idle key 0.
	EXPECT_FLOAT_EQ(key_down_timef(KEY_DOWN), 1.0f);
	EXPECT_FLOAT_EQ(key_down_timef(KEY_LEFT), 0.0f);

	// This query only starts a new period: 50 ms up and 50 ms down then give 0.5.
	key_down_timef(KEY_RIGHT);
	advance_ms(50);
	key(SDL_SCANCODE_RIGHT, true);
	advance_ms(50);
	EXPECT_FLOAT_EQ(key_down_timef(KEY_RIGHT), 0.5f);
}

TEST_F(KeyTest, FlushForgetsEverything)
{
	key(SDL_SCANCODE_A, true);
	key_flush();
	EXPECT_FALSE(key_checkch());
	EXPECT_FALSE(key_is_pressed(KEY_A));
	EXPECT_EQ(key_down_count(KEY_A), 0);
}

// An override keeps the press from the queue, the pressed state and the counts, yet the release
// still reaches its hook with the time held and the override flag.
TEST_F(KeyTest, OverriddenPressIsSwallowed)
{
	std::vector<std::string> pressed;
	std::vector<std::string> released;
	// The condition decides only whether a press is overridden; the action runs for the other keys
	// as well, as the recorded list shows.
	lua.override_action(
		*scripting::hooks::OnKeyPressed, [] { return text_var("RawKey") == "Q"; },
		[&] {
			pressed.push_back(text_var("Key") + "/" + text_var("RawKey"));
			// The key lock is recursive: a script may query the keyboard from the hook.
			key_get_shift_status();
		});
	lua.action(*scripting::hooks::OnKeyReleased, [&] {
		std::string line = text_var("Key");
		if (hookvar::has_value("TimeHeld")) {
			line += " " + std::to_string(static_cast<int>(hookvar::number_of("TimeHeld")));
		}
		if (hookvar::has_value("WasOverridden")) {
			line += hookvar::bool_of("WasOverridden") ? " overridden" : " normal";
		}
		released.push_back(line);
	});

	key(SDL_SCANCODE_LSHIFT, true);
	key(SDL_SCANCODE_Q, true);
	EXPECT_FALSE(key_is_pressed(KEY_Q));
	EXPECT_EQ(drain_queue(), (std::vector<int>{0x102A}));
	advance_ms(30);
	key(SDL_SCANCODE_Q, false);
	key(SDL_SCANCODE_W, true);
	advance_ms(20);
	key(SDL_SCANCODE_W, false);

	EXPECT_EQ(pressed, (std::vector<std::string>{"Shift/Shift", "Shift-Q/Q", "Shift-W/W"}));
	EXPECT_EQ(released, (std::vector<std::string>{"Shift-Q 30 overridden", "Shift-W 20 normal"}));
	EXPECT_EQ(key_down_count(KEY_Q), 0);
	// W was held for 20 of the 50 ms since the flush; the overridden Q adds no time.
	EXPECT_FLOAT_EQ(key_down_timef(KEY_W), 20.0f / 50.0f);
	EXPECT_FLOAT_EQ(key_down_timef(KEY_Q), 0.0f);
}

TEST(KeyNamesTest, ScriptNamesOfKeyCodes)
{
	EXPECT_STREQ(textify_scancode_universal(-1), "None");
	EXPECT_STREQ(textify_scancode_universal(KEY_A | KEY_SHIFTED | KEY_ALTED), "Alt-Shift-A");
	// A modifier key with its own flag set is named once, not as Shift-Shift.
	EXPECT_STREQ(textify_scancode_universal(KEY_LSHIFT | KEY_SHIFTED), "Shift");
	EXPECT_STREQ(textify_scancode_universal(KEY_RALT | KEY_ALTED), "Alt"); // both Alt keys share the name
}
