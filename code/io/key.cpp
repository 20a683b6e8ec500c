/*
 * Turns the main window's SDL key events into engine key codes and keeps each key's state, press
 * count and hold time, plus a queue of typed keys. key_init builds the lookup tables and registers
 * two listeners, whose events pass through SDLtoVT2 into key_mark; that runs the script hooks,
 * updates key_data and fills the queue that key_inkey empties. key_down_count and key_down_timef
 * reset what they read, so two callers asking about one key share a single result. key_lock guards
 * updates of this state, and functions that take it return early unless key_init has run and
 * key_close has not.
 */
#include "osapi/osapi.h"

namespace {
// Taken before io/key.h defines the key code KEY_UP.
constexpr uint32_t Key_down_event = os::events::EVENT_KEY_DOWN;
constexpr uint32_t Key_up_event = os::events::EVENT_KEY_UP;
} // namespace

#include "io/key.h"

#include "controlconfig/controlsconfig.h"
#include "io/timer.h"
#include "scripting/global_hooks.h"

#include <cstdlib>
#include <deque>

int Cheats_enabled = 0;
int Key_normal_game = 0;
TQX_string CheatUsed;

// Holds the key with its modifier bits from the latest release or new press in key_mark, or the
// latest value taken by key_inkey, which writes 0 when the queue was empty.
int Current_key_down = 0;

namespace {

struct keyboard {
	// PRESSED_OVERRIDDEN marks a press that a script hook swallowed. It is neither counted nor
	// queued, and the queries compare against PRESSED, so they report the key as up.
	enum key_state : ubyte { RELEASED = 0, PRESSED = 1, PRESSED_OVERRIDDEN = 2 };

	key_state state[NUM_KEYS];
	// Millisecond stamps that key_down_timef uses to clip a running hold to the span since its
	// previous query. key_flush sets both stamps to the current time.
	uint32_t TimeKeyWentDown[NUM_KEYS];
	uint32_t TimeKeyHeldDown[NUM_KEYS];
	uint32_t TimeKeyDownChecked[NUM_KEYS];
	uint32_t NumDowns[NUM_KEYS];
	uint32_t NumUps[NUM_KEYS];

	// Key codes with modifier bits, oldest first. Zero is never pushed, because key_inkey returns
	// 0 for an empty queue.
	std::deque<uint32_t> key_queue;
};

keyboard key_data;

int key_inited = 0;
SDL_mutex* key_lock = nullptr;
bool key_allow_repeat = false;
bool key_listeners_registered = false;

// Filled by FillSDLArray. A scancode without an entry reads as 0 in the listener, so 0 must not be
// used as a real key code.
TQX_map<SDL_Scancode, int> SDLtoVT2;

// Holds the key lock for a scope; recursive, so hooks run under it may query the keyboard.
class KeyLockGuard {
  public:
	KeyLockGuard() { SDL_LockMutex(key_lock); }
	~KeyLockGuard() { SDL_UnlockMutex(key_lock); }
	KeyLockGuard(const KeyLockGuard&) = delete;
	KeyLockGuard& operator=(const KeyLockGuard&) = delete;
};

// US layout characters by key code; 255 where a key types nothing.
int ascii_table[128];
int shifted_ascii_table[128];

void fill_ascii_tables()
{
	// Everything starts at 255 so that a key without a row call below reads as typing nothing.
	for (int i = 0; i < 128; ++i) {
		ascii_table[i] = 255;
		shifted_ascii_table[i] = 255;
	}
	const auto row = [](int code, int plain, int shifted) {
		ascii_table[code] = plain;
		shifted_ascii_table[code] = shifted;
	};
	const char digits[] = "1234567890";
	const char shifted_digits[] = "!@#$%^&*()";
	for (int i = 0; i < 10; ++i) {
		// Relies on the codes KEY_1 to KEY_0 being consecutive: i = 9 gives 0x02 + 9 = 0x0B, which
		// is KEY_0, matching the '0' at the end of the string.
		row(KEY_1 + i, digits[i], shifted_digits[i]);
	}
	row(KEY_MINUS, '-', '_');
	row(KEY_EQUAL, '=', '+');
	const char* const letter_rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
	const int row_starts[] = {KEY_Q, KEY_A, KEY_Z};
	for (int r = 0; r < 3; ++r) {
		for (int i = 0; letter_rows[r][i] != '\0'; ++i) {
			// Key codes run along the keyboard rows, so the position in the string is the offset
			// from the row's first key. For 'w', r = 0 and i = 1 give 0x10 + 1 = 0x11, KEY_W.
			row(row_starts[r] + i, letter_rows[r][i], letter_rows[r][i] - 'a' + 'A');
		}
	}
	row(KEY_LBRACKET, '[', '{');
	row(KEY_RBRACKET, ']', '}');
	row(KEY_SEMICOL, ';', ':');
	row(KEY_RAPOSTRO, '\'', '"');
	row(KEY_LAPOSTRO, '`', '~');
	row(KEY_SLASH, '\\', '|');
	row(KEY_COMMA, ',', '<');
	row(KEY_PERIOD, '.', '>');
	row(KEY_DIVIDE, '/', '?');
	row(KEY_PADMULTIPLY, '*', 255);
	row(KEY_SPACEBAR, ' ', ' ');
}

void FillSDLArray()
{
	SDLtoVT2.clear();
	const auto add = [](SDL_Scancode sc, int code) { SDLtoVT2[sc] = code; };

	add(SDL_SCANCODE_ESCAPE, KEY_ESC);
	for (int i = 0; i < 9; ++i) {
		add(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), KEY_1 + i);
	}
	add(SDL_SCANCODE_0, KEY_0);
	add(SDL_SCANCODE_MINUS, KEY_MINUS);
	add(SDL_SCANCODE_EQUALS, KEY_EQUAL);
	add(SDL_SCANCODE_BACKSPACE, KEY_BACKSP);
	add(SDL_SCANCODE_TAB, KEY_TAB);

	const char* const letter_rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
	const int row_starts[] = {KEY_Q, KEY_A, KEY_Z};
	for (int r = 0; r < 3; ++r) {
		for (int i = 0; letter_rows[r][i] != '\0'; ++i) {
			// SDL numbers letters alphabetically while key codes follow the keyboard rows, so each
			// side needs its own offset: 'W' is SDL_SCANCODE_A + 22 but KEY_Q + 1.
			add(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter_rows[r][i] - 'A')), row_starts[r] + i);
		}
	}

	add(SDL_SCANCODE_LEFTBRACKET, KEY_LBRACKET);
	add(SDL_SCANCODE_RIGHTBRACKET, KEY_RBRACKET);
	add(SDL_SCANCODE_RETURN, KEY_ENTER);
	add(SDL_SCANCODE_LCTRL, KEY_LCTRL);
	add(SDL_SCANCODE_SEMICOLON, KEY_SEMICOL);
	add(SDL_SCANCODE_APOSTROPHE, KEY_RAPOSTRO);
	add(SDL_SCANCODE_GRAVE, KEY_LAPOSTRO);
	add(SDL_SCANCODE_LSHIFT, KEY_LSHIFT);
	add(SDL_SCANCODE_BACKSLASH, KEY_SLASH);
	add(SDL_SCANCODE_COMMA, KEY_COMMA);
	add(SDL_SCANCODE_PERIOD, KEY_PERIOD);
	add(SDL_SCANCODE_SLASH, KEY_DIVIDE);
	add(SDL_SCANCODE_RSHIFT, KEY_RSHIFT);
	add(SDL_SCANCODE_KP_MULTIPLY, KEY_PADMULTIPLY);
	add(SDL_SCANCODE_LALT, KEY_LALT);
	add(SDL_SCANCODE_SPACE, KEY_SPACEBAR);
	add(SDL_SCANCODE_CAPSLOCK, KEY_CAPSLOCK);
	// Only F1 to F10 have consecutive key codes (0x3B to 0x44). F11 and F12 start again at 0x57
	// and are added separately.
	for (int i = 0; i < 10; ++i) {
		add(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), KEY_F1 + i);
	}
	add(SDL_SCANCODE_NUMLOCKCLEAR, KEY_NUMLOCK);
	add(SDL_SCANCODE_PAUSE, KEY_PAUSE);
	add(SDL_SCANCODE_SCROLLLOCK, KEY_SCROLLOCK);
	add(SDL_SCANCODE_KP_7, KEY_PAD7);
	add(SDL_SCANCODE_KP_8, KEY_PAD8);
	add(SDL_SCANCODE_KP_9, KEY_PAD9);
	add(SDL_SCANCODE_KP_MINUS, KEY_PADMINUS);
	add(SDL_SCANCODE_KP_4, KEY_PAD4);
	add(SDL_SCANCODE_KP_5, KEY_PAD5);
	add(SDL_SCANCODE_KP_6, KEY_PAD6);
	add(SDL_SCANCODE_KP_PLUS, KEY_PADPLUS);
	add(SDL_SCANCODE_KP_1, KEY_PAD1);
	add(SDL_SCANCODE_KP_2, KEY_PAD2);
	add(SDL_SCANCODE_KP_3, KEY_PAD3);
	add(SDL_SCANCODE_KP_0, KEY_PAD0);
	add(SDL_SCANCODE_KP_PERIOD, KEY_PADPERIOD);
	add(SDL_SCANCODE_NONUSBACKSLASH, KEY_SLASH_UK);
	add(SDL_SCANCODE_F11, KEY_F11);
	add(SDL_SCANCODE_F12, KEY_F12);
	add(SDL_SCANCODE_KP_ENTER, KEY_PADENTER);
	add(SDL_SCANCODE_RCTRL, KEY_RCTRL);
	add(SDL_SCANCODE_KP_DIVIDE, KEY_PADDIVIDE);
	add(SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCRN);
	add(SDL_SCANCODE_RALT, KEY_RALT);
	add(SDL_SCANCODE_HOME, KEY_HOME);
	add(SDL_SCANCODE_UP, KEY_UP);
	add(SDL_SCANCODE_PAGEUP, KEY_PAGEUP);
	add(SDL_SCANCODE_LEFT, KEY_LEFT);
	add(SDL_SCANCODE_RIGHT, KEY_RIGHT);
	add(SDL_SCANCODE_END, KEY_END);
	add(SDL_SCANCODE_DOWN, KEY_DOWN);
	add(SDL_SCANCODE_PAGEDOWN, KEY_PAGEDOWN);
	add(SDL_SCANCODE_INSERT, KEY_INSERT);
	add(SDL_SCANCODE_DELETE, KEY_DELETE);
}

uint32_t now_ms()
{
	// The 32-bit count wraps after about 49.7 days. Differences taken in unsigned arithmetic still
	// come out right across one wrap.
	return static_cast<uint32_t>(timer_get_milliseconds());
}

// Modifier bits of the keys held now (a swallowed press does not count as held).
int held_modifiers()
{
	const auto held = [](int k) { return key_data.state[k] == keyboard::PRESSED; };
	int bits = 0;
	if (held(KEY_LSHIFT) || held(KEY_RSHIFT)) {
		bits |= KEY_SHIFTED;
	}
	if (held(KEY_LALT) || held(KEY_RALT)) {
		bits |= KEY_ALTED;
	}
	if (held(KEY_LCTRL) || held(KEY_RCTRL)) {
		bits |= KEY_CTRLED;
	}
	if (held(KEY_LAPOSTRO)) {
		bits |= KEY_DEBUGGED;
	}
	return bits;
}

bool key_event_listener(const SDL_Event& e, int state)
{
	// An event of another window is refused, so typing there never reaches the key state.
	if (!os::events::isWindowEvent(e, os::getSDLMainWindow())) {
		return false;
	}
	const int code = SDLtoVT2.value_or(e.key.keysym.scancode, 0);
	if (code == 0) {
		return false;
	}
	key_mark(static_cast<unsigned int>(code), state, 0);
	return true;
}

} // namespace

void key_init()
{
	if (key_inited) {
		return;
	}
	// Must be set before key_flush below, which returns at once while key_inited is 0 and would
	// leave the time stamps unset.
	key_inited = 1;
	key_lock = SDL_CreateMutex();

	{
		KeyLockGuard guard;
		fill_ascii_tables();
		FillSDLArray();
		key_allow_repeat = true;
		// key_flush takes the lock again while this scope holds it, which works because SDL
		// mutexes are recursive.
		key_flush();
	}

	// The listeners outlive key_close (the OS layer keeps them); register them only once.
	if (!key_listeners_registered) {
		key_listeners_registered = true;
		os::events::addEventListener(Key_down_event, 0,
		                             [](const SDL_Event& e) { return key_event_listener(e, 1); });
		os::events::addEventListener(Key_up_event, 0,
		                             [](const SDL_Event& e) { return key_event_listener(e, 0); });
		std::atexit(key_close);
	}
}

void key_close()
{
	if (!key_inited) {
		return;
	}
	// Cleared before the mutex is destroyed, so that later calls return early instead of locking a
	// mutex that is gone. key_init may be called again afterwards and creates a new one.
	key_inited = 0;
	SDL_DestroyMutex(key_lock);
	key_lock = nullptr;
}

void key_level_init() {}

void key_flush()
{
	if (!key_inited) {
		return;
	}
	KeyLockGuard guard;
	key_data.key_queue.clear();
	const uint32_t now = now_ms();
	for (int i = 0; i < NUM_KEYS; ++i) {
		// Keys still physically down are forgotten too. Their later release finds the state
		// RELEASED and adds neither an up count nor hold time.
		key_data.state[i] = keyboard::RELEASED;
		key_data.TimeKeyWentDown[i] = now;
		key_data.TimeKeyDownChecked[i] = now;
		key_data.TimeKeyHeldDown[i] = 0;
		key_data.NumDowns[i] = 0;
		key_data.NumUps[i] = 0;
	}
}

// Flushing on both focus changes keeps a key from staying held when its release went to another
// window.
void key_lost_focus()
{
	if (key_inited) {
		key_flush();
	}
}

void key_got_focus()
{
	if (key_inited) {
		key_flush();
	}
}

bool key_checkch()
{
	if (!key_inited) {
		return false;
	}
	KeyLockGuard guard;
	return !key_data.key_queue.empty();
}

int key_inkey()
{
	if (!key_inited) {
		return 0;
	}
	KeyLockGuard guard;
	int key = 0;
	if (!key_data.key_queue.empty()) {
		key = static_cast<int>(key_data.key_queue.front());
		key_data.key_queue.pop_front();
	}
	Current_key_down = key;
	return key;
}

int key_getch()
{
	if (!key_inited) {
		return 0;
	}
	// Waits by polling the OS layer until a key is queued, so the call does not return while
	// nothing is typed.
	while (!key_checkch()) {
		os_poll();
	}
	return key_inkey();
}

bool key_is_pressed(int keycode, bool include_since_last_count)
{
	Assertion(keycode >= 0 && keycode < NUM_KEYS, "Checked status for invalid keycode!");
	if (keycode < 0 || keycode >= NUM_KEYS) {
		return false;
	}
	if (key_data.state[keycode] == keyboard::PRESSED) {
		return true;
	}
	// Asking with include_since_last_count clears the press count through key_down_count when the
	// key is not held now, so a quick tap is reported to one caller only.
	return include_since_last_count && key_down_count(keycode) > 0;
}

int key_down_count(int scancode)
{
	if (!key_inited || scancode < 0 || scancode >= NUM_KEYS) {
		return 0;
	}
	KeyLockGuard guard;
	const int count = static_cast<int>(key_data.NumDowns[scancode]);
	// Reading resets the count. Three presses since the last call return 3, and the next call
	// returns 0.
	key_data.NumDowns[scancode] = 0;
	return count;
}

float key_down_timef(unsigned int scancode)
{
	if (!key_inited || scancode >= NUM_KEYS) {
		return 0.0f;
	}
	KeyLockGuard guard;
	const bool pressed = key_data.state[scancode] == keyboard::PRESSED;
	const uint32_t now = now_ms();
	const uint32_t previous_check = key_data.TimeKeyDownChecked[scancode];
	const uint32_t delta = now - previous_check;
	key_data.TimeKeyDownChecked[scancode] = now;

	// A second query in the same or the next millisecond has too short a span to divide by, so it
	// answers from the current state alone.
	if (delta <= 1) {
		key_data.TimeKeyHeldDown[scancode] = 0;
		return pressed ? 1.0f : 0.0f;
	}

	uint32_t down = key_data.TimeKeyHeldDown[scancode];
	if (pressed) {
		// Counts only the part of a running hold after the previous query. Queried at 900 and
		// again at 1000 with the press at 940, down is 60 and the result is 60 / 100 = 0.6.
		down += now - std::max(key_data.TimeKeyWentDown[scancode], previous_check);
	}
	key_data.TimeKeyHeldDown[scancode] = 0;
	return static_cast<float>(down) / static_cast<float>(delta);
}

int key_get_shift_status()
{
	if (!key_inited) {
		return 0;
	}
	KeyLockGuard guard;
	return held_modifiers();
}

int key_to_ascii(int keycode)
{
	if (!key_inited) {
		return 255;
	}
	const int k = keycode & KEY_MASK;
	// Also covers codes above the tables' 128 entries, such as KEY_PADDIVIDE at 0xB5, which would
	// otherwise index past their end.
	if (k >= 127) {
		return 255;
	}
	return (keycode & KEY_SHIFTED) ? shifted_ascii_table[k] : ascii_table[k];
}

int key_numlock_is_on()
{
	int count = 0;
	const Uint8* state = SDL_GetKeyboardState(&count);
	return (state != nullptr && count > SDL_SCANCODE_NUMLOCKCLEAR && state[SDL_SCANCODE_NUMLOCKCLEAR]) ? 1 : 0;
}

void key_turn_off_numlock() {}
void key_turn_on_numlock() {}

void key_mark(unsigned int code, int state, unsigned int latency)
{
	if (!key_inited) {
		return;
	}
	KeyLockGuard guard;

	// The extra key of UK keyboards is folded into KEY_SLASH, so state, counts and queue see one
	// key for both.
	if (code == KEY_SLASH_UK) {
		code = KEY_SLASH;
	}
	Assertion(code < NUM_KEYS, "code < NUM_KEYS");
	const uint32_t t = now_ms() - latency;
	const unsigned int k = code & KEY_MASK;

	if (state == 0) {
		// A release stamped earlier than the recorded press counts as 0 held, where the unsigned
		// subtraction would give a huge number.
		const uint32_t held = t >= key_data.TimeKeyWentDown[k] ? t - key_data.TimeKeyWentDown[k] : 0;
		// Taken while the key's own state is still set, so releasing a lone left shift reports
		// 0x2A | 0x1000.
		Current_key_down = static_cast<int>(k) | held_modifiers();

		if (scripting::hooks::OnKeyReleased->isActive()) {
			const TQX_string key_name = textify_scancode_universal(Current_key_down);
			scripting::hooks::OnKeyReleased->run(
				scripting::hooks::KeyPressConditions{static_cast<int>(k)},
				scripting::hook_param_list(
					scripting::hook_param("Key", 's', key_name),
					scripting::hook_param("RawKey", 's', textify_scancode_universal(static_cast<int>(k))),
					scripting::hook_param("TimeHeld", 'i', static_cast<int>(held)),
					scripting::hook_param("WasOverridden", 'b',
					                      key_data.state[k] == keyboard::PRESSED_OVERRIDDEN)));
		}

		// The hook above runs before this change because WasOverridden reads the old state. A
		// swallowed or flushed press adds no up count and no hold time.
		if (key_data.state[k] == keyboard::PRESSED) {
			key_data.NumUps[k]++;
			key_data.TimeKeyHeldDown[k] += held;
		}
		key_data.state[k] = keyboard::RELEASED;
		return;
	}

	if (key_data.state[k] == keyboard::PRESSED) {
		// A repeat is queued again but not counted.
		if (!key_allow_repeat) {
			return;
		}
	} else {
		key_data.TimeKeyWentDown[k] = t;
		// The key is not marked as pressed yet, so a shift key's own press does not carry
		// KEY_SHIFTED here, though the queued code below does.
		Current_key_down = static_cast<int>(k) | held_modifiers();

		bool overridden = false;
		if (scripting::hooks::OnKeyPressed->isActive()) {
			const scripting::hooks::KeyPressConditions conditions{static_cast<int>(k)};
			const TQX_string key_name = textify_scancode_universal(Current_key_down);
			const auto variables = scripting::hook_param_list(
				scripting::hook_param("Key", 's', key_name),
				scripting::hook_param("RawKey", 's', textify_scancode_universal(static_cast<int>(k))));
			scripting::hooks::OnKeyPressed->run(conditions, variables);
			overridden = scripting::hooks::OnKeyPressed->isOverride(conditions, variables);
		}
		// Returning here leaves the press uncounted and unqueued. A repeat event arriving in this
		// state takes the same branch and asks the hook again.
		if (overridden) {
			key_data.state[k] = keyboard::PRESSED_OVERRIDDEN;
			return;
		}
		key_data.state[k] = keyboard::PRESSED;
		key_data.NumDowns[k]++;
	}

	const uint32_t queued = (k | static_cast<unsigned int>(held_modifiers())) & 0xFFFF;
	if (queued != 0) {
		key_data.key_queue.push_back(queued);
	}
}

SDL_Scancode vt2_to_sdl(int code)
{
	// Searches backwards through the map. KEY_NUMLOCK and KEY_PAUSE share the code 0x45, so for
	// that code the answer is whichever entry the map yields first; an unmapped code gives
	// SDL_SCANCODE_UNKNOWN.
	for (const auto& entry : SDLtoVT2) {
		if (entry.second == code) {
			return entry.first;
		}
	}
	return SDL_SCANCODE_UNKNOWN;
}
