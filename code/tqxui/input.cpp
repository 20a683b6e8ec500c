/*
 * Converts SDL keys, modifiers, mouse buttons and text into the values the document library
 * expects. Apart from the modifier query, which reads SDL's current keyboard state, each function
 * works from its arguments alone and keeps nothing between calls. Input without a counterpart
 * yields a marker instead of an error: an unknown key identifier, button -1 or the character
 * U+FFFD.
 */
#include "tqxui/input.h"

#include <utf8.h>

#include <cstring>

using namespace Rocket::Core::Input;

namespace tqxui {
namespace input {

KeyIdentifier translateKey(SDL_Keycode key)
{
	// SDL numbers the letters consecutively, as the library does, so an offset is enough: SDLK_c
	// is 2 past SDLK_a and gives KI_A + 2.
	if (key >= SDLK_a && key <= SDLK_z) {
		return static_cast<KeyIdentifier>(KI_A + (key - SDLK_a));
	}
	if (key >= SDLK_0 && key <= SDLK_9) {
		return static_cast<KeyIdentifier>(KI_0 + (key - SDLK_0));
	}
	if (key >= SDLK_F1 && key <= SDLK_F12) {
		return static_cast<KeyIdentifier>(KI_F1 + (key - SDLK_F1));
	}
	if (key >= SDLK_F13 && key <= SDLK_F15) {
		return static_cast<KeyIdentifier>(KI_F13 + (key - SDLK_F13));
	}
	// SDL places keypad 0 after keypad 9, so this range starts at 1 and the switch below handles
	// 0.
	if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
		return static_cast<KeyIdentifier>(KI_NUMPAD1 + (key - SDLK_KP_1));
	}
	switch (key) {
	case SDLK_KP_0:
		return KI_NUMPAD0;
	case SDLK_BACKSPACE:
		return KI_BACK;
	case SDLK_TAB:
		return KI_TAB;
	case SDLK_RETURN:
		return KI_RETURN;
	case SDLK_ESCAPE:
		return KI_ESCAPE;
	case SDLK_SPACE:
		return KI_SPACE;
	case SDLK_DELETE:
		return KI_DELETE;
	case SDLK_QUOTE:
		return KI_OEM_7;
	case SDLK_COMMA:
		return KI_OEM_COMMA;
	case SDLK_MINUS:
		return KI_OEM_MINUS;
	case SDLK_PERIOD:
		return KI_OEM_PERIOD;
	case SDLK_SLASH:
		return KI_OEM_2;
	case SDLK_SEMICOLON:
		return KI_OEM_1;
	case SDLK_EQUALS:
		return KI_OEM_PLUS;
	case SDLK_LEFTBRACKET:
		return KI_OEM_4;
	case SDLK_BACKSLASH:
		return KI_OEM_5;
	case SDLK_RIGHTBRACKET:
		return KI_OEM_6;
	case SDLK_CAPSLOCK:
		return KI_CAPITAL;
	case SDLK_PAUSE:
		return KI_PAUSE;
	case SDLK_INSERT:
		return KI_INSERT;
	case SDLK_HOME:
		return KI_HOME;
	case SDLK_END:
		return KI_END;
	case SDLK_PAGEUP:
		return KI_PRIOR;
	case SDLK_PAGEDOWN:
		return KI_NEXT;
	case SDLK_LEFT:
		return KI_LEFT;
	case SDLK_RIGHT:
		return KI_RIGHT;
	case SDLK_UP:
		return KI_UP;
	case SDLK_DOWN:
		return KI_DOWN;
	case SDLK_KP_DIVIDE:
		return KI_DIVIDE;
	case SDLK_KP_MULTIPLY:
		return KI_MULTIPLY;
	case SDLK_KP_MINUS:
		return KI_SUBTRACT;
	case SDLK_KP_PLUS:
		return KI_ADD;
	case SDLK_KP_ENTER:
		return KI_NUMPADENTER;
	case SDLK_KP_DECIMAL:
		return KI_DECIMAL;
	default:
		return KI_UNKNOWN;
	}
}

// The CTRL, SHIFT, ALT and GUI masks cover the left and right keys together, so either side sets
// the bit.
int modifier_state_of(SDL_Keymod mods, bool scroll_lock_down)
{
	int state = 0;
	if (mods & KMOD_CTRL) {
		state |= KM_CTRL;
	}
	if (mods & KMOD_SHIFT) {
		state |= KM_SHIFT;
	}
	if (mods & KMOD_ALT) {
		state |= KM_ALT;
	}
	if (mods & KMOD_GUI) {
		state |= KM_META;
	}
	if (mods & KMOD_CAPS) {
		state |= KM_CAPSLOCK;
	}
	if (mods & KMOD_NUM) {
		state |= KM_NUMLOCK;
	}
	if (scroll_lock_down) {
		state |= KM_SCROLLLOCK;
	}
	return state;
}

int get_modifier_state()
{
	int count = 0;
	const Uint8* keys = SDL_GetKeyboardState(&count);
	// The array must exist and be long enough before the scan code may index it.
	const bool scroll = keys != nullptr && SDL_SCANCODE_SCROLLLOCK < count && keys[SDL_SCANCODE_SCROLLLOCK] != 0;
	return modifier_state_of(SDL_GetModState(), scroll);
}

// SDL counts the middle button before the right one, so subtracting 1 would swap the two.
int translate_mouse_button(int sdl_button)
{
	switch (sdl_button) {
	case SDL_BUTTON_LEFT:
		return 0;
	case SDL_BUTTON_MIDDLE:
		return 2;
	case SDL_BUTTON_RIGHT:
		return 1;
	case SDL_BUTTON_X1:
		return 3;
	case SDL_BUTTON_X2:
		return 4;
	default:
		return -1;
	}
}

std::vector<uint32_t> decode_text(const char* text)
{
	std::vector<uint32_t> out;
	if (text == nullptr) {
		return out;
	}
	const char* it = text;
	const char* end = text + std::strlen(text);
	while (it < end) {
		try {
			// A successful read moves the iterator past the whole sequence. A failed one leaves it
			// in place, so the handler steps over a single byte; without that step the loop would
			// not end. The bytes 41 FF 42 give 0x41, 0xFFFD, 0x42.
			uint32_t cp = utf8::next(it, end);
			// U+1F600 does not fit in 16 bits and becomes one U+FFFD, not a surrogate pair.
			out.push_back(cp > 0xFFFF ? 0xFFFD : cp);
		} catch (const utf8::exception&) {
			out.push_back(0xFFFD);
			++it;
		}
	}
	return out;
}

} // namespace input
} // namespace tqxui
