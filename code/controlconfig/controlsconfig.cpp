#include "controlconfig/controlsconfig.h"

#include "io/key.h"

#include <cstdio>

namespace {

// English key names by key code; keys without a name have none.
const char* key_name(int k)
{
	static const struct {
		int code;
		const char* name;
	} names[] = {
		{KEY_ESC, "Esc"}, {KEY_1, "1"}, {KEY_2, "2"}, {KEY_3, "3"}, {KEY_4, "4"}, {KEY_5, "5"}, {KEY_6, "6"},
		{KEY_7, "7"}, {KEY_8, "8"}, {KEY_9, "9"}, {KEY_0, "0"}, {KEY_MINUS, "-"}, {KEY_EQUAL, "="},
		{KEY_BACKSP, "Backspace"}, {KEY_TAB, "Tab"}, {KEY_Q, "Q"}, {KEY_W, "W"}, {KEY_E, "E"}, {KEY_R, "R"},
		{KEY_T, "T"}, {KEY_Y, "Y"}, {KEY_U, "U"}, {KEY_I, "I"}, {KEY_O, "O"}, {KEY_P, "P"}, {KEY_LBRACKET, "["},
		{KEY_RBRACKET, "]"}, {KEY_ENTER, "Enter"}, {KEY_LCTRL, "Left Ctrl"}, {KEY_A, "A"}, {KEY_S, "S"},
		{KEY_D, "D"}, {KEY_F, "F"}, {KEY_G, "G"}, {KEY_H, "H"}, {KEY_J, "J"}, {KEY_K, "K"}, {KEY_L, "L"},
		{KEY_SEMICOL, ";"}, {KEY_RAPOSTRO, "'"}, {KEY_LAPOSTRO, "`"}, {KEY_LSHIFT, "Shift"}, {KEY_SLASH, "\\"},
		{KEY_Z, "Z"}, {KEY_X, "X"}, {KEY_C, "C"}, {KEY_V, "V"}, {KEY_B, "B"}, {KEY_N, "N"}, {KEY_M, "M"},
		{KEY_COMMA, ","}, {KEY_PERIOD, "."}, {KEY_DIVIDE, "/"}, {KEY_RSHIFT, "Right Shift"},
		{KEY_PADMULTIPLY, "Pad *"}, {KEY_LALT, "Alt"}, {KEY_SPACEBAR, "Space"}, {KEY_CAPSLOCK, "Caps Lock"},
		{KEY_F1, "F1"}, {KEY_F2, "F2"}, {KEY_F3, "F3"}, {KEY_F4, "F4"}, {KEY_F5, "F5"}, {KEY_F6, "F6"},
		{KEY_F7, "F7"}, {KEY_F8, "F8"}, {KEY_F9, "F9"}, {KEY_F10, "F10"}, {KEY_NUMLOCK, "Pause"},
		{KEY_SCROLLOCK, "Scroll Lock"}, {KEY_PAD7, "Pad 7"}, {KEY_PAD8, "Pad 8"}, {KEY_PAD9, "Pad 9"},
		{KEY_PADMINUS, "Pad -"}, {KEY_PAD4, "Pad 4"}, {KEY_PAD5, "Pad 5"}, {KEY_PAD6, "Pad 6"},
		{KEY_PADPLUS, "Pad +"}, {KEY_PAD1, "Pad 1"}, {KEY_PAD2, "Pad 2"}, {KEY_PAD3, "Pad 3"}, {KEY_PAD0, "Pad 0"},
		{KEY_PADPERIOD, "Pad ."}, {KEY_F11, "F11"}, {KEY_F12, "F12"}, {KEY_PADENTER, "Pad Enter"},
		{KEY_RCTRL, "Right Ctrl"}, {KEY_PADDIVIDE, "Pad /"}, {KEY_PRINT_SCRN, "Print Scrn"}, {KEY_RALT, "Right Alt"},
		{KEY_BREAK, "Break"}, {KEY_HOME, "Home"}, {KEY_UP, "Up Arrow"}, {KEY_PAGEUP, "Page Up"},
		{KEY_LEFT, "Left Arrow"}, {KEY_RIGHT, "Right Arrow"}, {KEY_END, "End"}, {KEY_DOWN, "Down Arrow"},
		{KEY_PAGEDOWN, "Page Down"}, {KEY_INSERT, "Insert"}, {KEY_DELETE, "Delete"},
	};
	for (const auto& entry : names) {
		if (entry.code == k) {
			return entry.name;
		}
	}
	return "";
}

} // namespace

const char* textify_scancode_universal(int code)
{
	static char text[64];
	if (code < 0) {
		return "None";
	}
	const int k = code & KEY_MASK;
	const bool alt = (code & KEY_ALTED) && k != KEY_LALT && k != KEY_RALT;
	const bool shift = (code & KEY_SHIFTED) && k != KEY_LSHIFT && k != KEY_RSHIFT;
	std::snprintf(text, sizeof(text), "%s%s%s", alt ? "Alt-" : "", shift ? "Shift-" : "", key_name(k));
	return text;
}
