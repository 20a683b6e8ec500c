/*
 * Turns the numeric codes of control actions and bindings into text and back. The name maps are
 * built on first use and serve both directions: the ToVal functions look a name up, the ValTo
 * functions search for a value. InputToVal and ValToInput pick the key, mouse or joystick
 * converter by controller id. CC_bind::textify builds the translated text for display, while the
 * map names stay untranslated. The lookups at the end lead from a key name or action text to an
 * action index, and translate_key passes that action's current bindings to textify.
 */
#include "controlconfig/controlsconfig.h"

#include "io/joy.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// An entry that is not null replaces the translated axis name in axis_text; a null one falls back
// to XSTR.
char* Axis_text[NUM_AXIS_TEXT] = {};
char* Mouse_button_text[NUM_MOUSE_TEXT] = {};
// Index of the action translate_key last found. A failed lookup leaves the earlier value in place.
int Failed_key_index = -1;

namespace {

// Text buffers of the display and help texts.
constexpr size_t Text_buffer_size = 40;

// Untranslated key names by scan code.
const char* key_name(int k)
{
	// Filled once, on the first call, and indexed directly by scan code, so the codes in the
	// entries must stay below 256.
	static const char* names[256] = {};
	static bool filled = false;
	if (!filled) {
		static const struct {
			int code;
			const char* name;
		} entries[] = {
			{0x01, "Esc"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"},
			{0x08, "7"}, {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x0D, "="}, {0x0E, "Backspace"},
			{0x0F, "Tab"}, {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"},
			{0x16, "U"}, {0x17, "I"}, {0x18, "O"}, {0x19, "P"}, {0x1A, "["}, {0x1B, "]"}, {0x1C, "Enter"},
			{0x1D, "Left Ctrl"}, {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"}, {0x23, "H"},
			{0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x27, ";"}, {0x28, "'"}, {0x29, "`"}, {0x2A, "Shift"},
			{0x2B, "\\"}, {0x2C, "Z"}, {0x2D, "X"}, {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"},
			{0x32, "M"}, {0x33, ","}, {0x34, "."}, {0x35, "/"}, {0x36, "Shift"}, {0x37, "Pad *"}, {0x38, "Alt"},
			{0x39, "Spacebar"}, {0x3A, "Caps Lock"}, {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"},
			{0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"}, {0x45, "Pause"},
			{0x46, "Scroll Lock"}, {0x47, "Pad 7"}, {0x48, "Pad 8"}, {0x49, "Pad 9"}, {0x4A, "Pad -"},
			{0x4B, "Pad 4"}, {0x4C, "Pad 5"}, {0x4D, "Pad 6"}, {0x4E, "Pad +"}, {0x4F, "Pad 1"}, {0x50, "Pad 2"},
			{0x51, "Pad 3"}, {0x52, "Pad 0"}, {0x53, "Pad ."}, {0x57, "F11"}, {0x58, "F12"}, {0x9C, "Pad Enter"},
			{0x9D, "Right Ctrl"}, {0xB5, "Pad /"}, {0xB7, "Print Scrn"}, {0xB8, "Alt"}, {0xC5, "Num Lock"},
			{0xC7, "Home"}, {0xC8, "Up Arrow"}, {0xC9, "Page Up"}, {0xCB, "Left Arrow"}, {0xCD, "Right Arrow"},
			{0xCF, "End"}, {0xD0, "Down Arrow"}, {0xD1, "Page Down"}, {0xD2, "Insert"}, {0xD3, "Delete"},
		};
		// Codes without an entry get an empty string instead of null, because
		// translate_key_to_index passes all 256 names to stricmp.
		for (auto& name : names) {
			name = "";
		}
		for (const auto& entry : entries) {
			names[entry.code] = entry.name;
		}
		filled = true;
	}
	// The mask drops the modifier bits, so a code with Alt or Shift added finds the same name as
	// the bare key.
	return names[k & KEY_MASK];
}

// Name maps, ordered by name so that a reverse lookup takes the first name in name order.
using name_map = std::map<TQX_string, int>;

// KEY_NUMLOCK and KEY_PAUSE share the code 0x45. Both names read as that code, but the reverse
// lookup stops at KEY_NUMLOCK, which sorts first.
const name_map& keyboard_names()
{
	static const name_map names = {
		{"KEY_SHIFTED", 0x1000}, {"KEY_0", 0x0B}, {"KEY_1", 0x02}, {"KEY_2", 0x03}, {"KEY_3", 0x04},
		{"KEY_4", 0x05}, {"KEY_5", 0x06}, {"KEY_6", 0x07}, {"KEY_7", 0x08}, {"KEY_8", 0x09}, {"KEY_9", 0x0A},
		{"KEY_A", 0x1E}, {"KEY_B", 0x30}, {"KEY_C", 0x2E}, {"KEY_D", 0x20}, {"KEY_E", 0x12}, {"KEY_F", 0x21},
		{"KEY_G", 0x22}, {"KEY_H", 0x23}, {"KEY_I", 0x17}, {"KEY_J", 0x24}, {"KEY_K", 0x25}, {"KEY_L", 0x26},
		{"KEY_M", 0x32}, {"KEY_N", 0x31}, {"KEY_O", 0x18}, {"KEY_P", 0x19}, {"KEY_Q", 0x10}, {"KEY_R", 0x13},
		{"KEY_S", 0x1F}, {"KEY_T", 0x14}, {"KEY_U", 0x16}, {"KEY_V", 0x2F}, {"KEY_W", 0x11}, {"KEY_X", 0x2D},
		{"KEY_Y", 0x15}, {"KEY_Z", 0x2C}, {"KEY_MINUS", 0x0C}, {"KEY_EQUAL", 0x0D}, {"KEY_DIVIDE", 0x35},
		{"KEY_SLASH", 0x2B}, {"KEY_SLASH_UK", 0x56}, {"KEY_COMMA", 0x33}, {"KEY_PERIOD", 0x34},
		{"KEY_SEMICOL", 0x27}, {"KEY_LBRACKET", 0x1A}, {"KEY_RBRACKET", 0x1B}, {"KEY_RAPOSTRO", 0x28},
		{"KEY_LAPOSTRO", 0x29}, {"KEY_ESC", 0x01}, {"KEY_ENTER", 0x1C}, {"KEY_BACKSP", 0x0E}, {"KEY_TAB", 0x0F},
		{"KEY_SPACEBAR", 0x39}, {"KEY_NUMLOCK", 0x45}, {"KEY_SCROLLOCK", 0x46}, {"KEY_CAPSLOCK", 0x3A},
		{"KEY_LSHIFT", 0x2A}, {"KEY_RSHIFT", 0x36}, {"KEY_LALT", 0x38}, {"KEY_RALT", 0xB8}, {"KEY_LCTRL", 0x1D},
		{"KEY_RCTRL", 0x9D}, {"KEY_F1", 0x3B}, {"KEY_F2", 0x3C}, {"KEY_F3", 0x3D}, {"KEY_F4", 0x3E},
		{"KEY_F5", 0x3F}, {"KEY_F6", 0x40}, {"KEY_F7", 0x41}, {"KEY_F8", 0x42}, {"KEY_F9", 0x43},
		{"KEY_F10", 0x44}, {"KEY_F11", 0x57}, {"KEY_F12", 0x58}, {"KEY_PAD0", 0x52}, {"KEY_PAD1", 0x4F},
		{"KEY_PAD2", 0x50}, {"KEY_PAD3", 0x51}, {"KEY_PAD4", 0x4B}, {"KEY_PAD5", 0x4C}, {"KEY_PAD6", 0x4D},
		{"KEY_PAD7", 0x47}, {"KEY_PAD8", 0x48}, {"KEY_PAD9", 0x49}, {"KEY_PADMINUS", 0x4A},
		{"KEY_PADPLUS", 0x4E}, {"KEY_PADPERIOD", 0x53}, {"KEY_PADDIVIDE", 0xB5}, {"KEY_PADMULTIPLY", 0x37},
		{"KEY_PADENTER", 0x9C}, {"KEY_INSERT", 0xD2}, {"KEY_HOME", 0xC7}, {"KEY_PAGEUP", 0xC9},
		{"KEY_DELETE", 0xD3}, {"KEY_END", 0xCF}, {"KEY_PAGEDOWN", 0xD1}, {"KEY_UP", 0xC8}, {"KEY_DOWN", 0xD0},
		{"KEY_LEFT", 0xCB}, {"KEY_RIGHT", 0xCD}, {"KEY_PRINT_SCRN", 0xB7}, {"KEY_PAUSE", 0x45},
		{"KEY_BREAK", 0xC6},
	};
	return names;
}

// The values are bit masks, not button numbers: MIDDLE_BUTTON is 4, which is 1 << 2, so its button
// code is 2. MouseToVal and ValToMouse convert between the two forms.
const name_map& mouse_button_names()
{
	static const name_map names = {
		{"LEFT_BUTTON", 1},   {"RIGHT_BUTTON", 2}, {"MIDDLE_BUTTON", 4}, {"X1_BUTTON", 8},    {"X2_BUTTON", 16},
		{"WHEEL_UP", 32},     {"WHEEL_DOWN", 64},  {"WHEEL_LEFT", 128},  {"WHEEL_RIGHT", 256},
	};
	return names;
}

// Mouse and joystick share these names. The mouse accepts only those below MOUSE_NUM_AXES, which
// are X_AXIS, Y_AXIS and Z_AXIS.
const name_map& axis_names()
{
	static const name_map names = {
		{"X_AXIS", 0}, {"Y_AXIS", 1}, {"Z_AXIS", 2}, {"RX_AXIS", 3},
		{"RY_AXIS", 4}, {"RZ_AXIS", 5}, {"U_AXIS", 6}, {"V_AXIS", 7},
	};
	return names;
}

const name_map& cid_names()
{
	static const name_map names = {
		{"CID_NONE", CID_NONE}, {"CID_KEYBOARD", CID_KEYBOARD}, {"CID_MOUSE", CID_MOUSE}, {"CID_JOY0", CID_JOY0},
		{"CID_JOY1", CID_JOY1}, {"CID_JOY2", CID_JOY2},         {"CID_JOY3", CID_JOY3},
	};
	return names;
}

const name_map& type_names()
{
	static const name_map names = {
		{"CC_TYPE_TRIGGER", CC_TYPE_TRIGGER},         {"CC_TYPE_CONTINUOUS", CC_TYPE_CONTINUOUS},
		{"CC_TYPE_AXIS_ABS", CC_TYPE_AXIS_ABS},       {"CC_TYPE_AXIS_REL", CC_TYPE_AXIS_REL},
		{"CC_TYPE_AXIS_BTN_NEG", CC_TYPE_AXIS_BTN_NEG}, {"CC_TYPE_AXIS_BTN_POS", CC_TYPE_AXIS_BTN_POS},
	};
	return names;
}

const name_map& tab_names()
{
	static const name_map names = {
		{"NO_TAB", NO_TAB},     {"TARGET_TAB", TARGET_TAB},     {"SHIP_TAB", SHIP_TAB},
		{"WEAPON_TAB", WEAPON_TAB}, {"COMPUTER_TAB", COMPUTER_TAB},
	};
	return names;
}

const name_map& action_names()
{
	// The lambda runs once, when the static map is initialised. The included list expands
	// ACTION_NAME for its entries, turning the name itself into the string, and emplace keeps the
	// first value if a name comes twice.
	static const name_map names = [] {
		name_map m;
#define ACTION_NAME(name, value) m.emplace(#name, value);
#include "controlconfig/controlsconfig_action_names.inc"
#undef ACTION_NAME
		return m;
	}();
	return names;
}

// The first name, in name order, of a value.
const char* name_of(const name_map& names, int value)
{
	// A linear search, since the map is keyed by name. The returned pointer refers to a string
	// inside the map, so it stays valid only because the maps passed in are static and unchanged;
	// null means that no name has the value.
	for (const auto& entry : names) {
		if (entry.second == value) {
			return entry.first.c_str();
		}
	}
	return nullptr;
}

int value_of(const name_map& names, const char* name, int missing)
{
	// The caller chooses the result for an unknown name, so each ToVal function can have its own
	// fallback.
	const auto it = names.find(name);
	return it == names.end() ? missing : it->second;
}

// Actions under the texts older tables gave them.
const struct {
	const char* text;
	IoActionId id;
} Legacy_texts[] = {
	{"Cycle Forward Primary Weapon", CYCLE_NEXT_PRIMARY},
	{"Cycle Backward Primary Weapon", CYCLE_PREV_PRIMARY},
	{"Cycle Secondary Weapon Bank", CYCLE_SECONDARY},
	{"Turn Left", YAW_LEFT},
	{"Turn Right", YAW_RIGHT},
	{"Attack My Target", ATTACK_MESSAGE},
	{"Disarm My Target", DISARM_MESSAGE},
	{"Disable My Target", DISABLE_MESSAGE},
	{"Attack My Subsystem", ATTACK_SUBSYSTEM_MESSAGE},
	{"Capture My Target", CAPTURE_MESSAGE},
	{"Engage Enemy", ENGAGE_MESSAGE},
	{"Form on My Wing", FORM_MESSAGE},
	{"Ignore My Target", IGNORE_MESSAGE},
	{"Protect My Target", PROTECT_MESSAGE},
	{"Cover Me", COVER_MESSAGE},
	{"Return to Base", WARP_MESSAGE},
	{"Rearm Me", REARM_MESSAGE},
	{"Free Look View", VIEW_SLEW},
	{"Increase Weapon Energy", INCREASE_WEAPON},
	{"Decrease Weapon Energy", DECREASE_WEAPON},
	{"Increase Shield Energy", INCREASE_SHIELD},
	{"Decrease Shield Energy", DECREASE_SHIELD},
	{"Increase Engine Energy", INCREASE_ENGINE},
	{"Decrease Engine Energy", DECREASE_ENGINE},
	{"Augment Forward Shield", SHIELD_XFER_TOP},
	{"Augment Rear Shield", SHIELD_XFER_BOTTOM},
	{"Augment Left Shield", SHIELD_XFER_LEFT},
	{"Augment Right Shield", SHIELD_XFER_RIGHT},
	{"Increase Time Compression", TIME_SPEED_UP},
	{"Decrease Time Compression", TIME_SLOW_DOWN},
	{"Show Damage Popup Window", GLIDE_WHEN_PRESSED},
};

// The actions whose older text is their present one of the built-in table.
bool has_legacy_own_text(int id)
{
	// Relies on the axis actions lying next to each other in IoActionId; an action placed between
	// these two would be excluded as well.
	if ((id >= JOY_HEADING_AXIS && id <= JOY_REL_THROTTLE_AXIS) || id == VR_RECENTER) {
		return false;
	}
	for (const auto& entry : Legacy_texts) {
		// An action listed in Legacy_texts had a different text in older tables, so its built-in
		// one does not count as an older text. GLIDE_WHEN_PRESSED is the exception: it is found by
		// its listed text and by its built-in one.
		if (entry.id == id && entry.id != GLIDE_WHEN_PRESSED) {
			return false;
		}
	}
	return true;
}

bool french()
{
	return Lcl_current_lang == Lcl_fr;
}

// Prefix "Alt-" and "Shift-" as the key code and the key allow.
void modifier_prefix(int code, char* text, size_t size, const char* shift_text)
{
	const int k = code & KEY_MASK;
	// A modifier key gets no prefix of its own kind, so the left Alt key with the Alt bit set
	// reads as the key alone and not as Alt twice. It can still take the prefix of the other
	// modifier.
	const bool alt = (code & KEY_ALTED) && k != KEY_LALT && k != KEY_RALT;
	const bool shift = (code & KEY_SHIFTED) && k != KEY_LSHIFT && k != KEY_RSHIFT;
	// Alt is written before Shift, the order in which translate_key_to_index strips the prefixes.
	std::snprintf(text, size, "%s%s", alt ? "Alt-" : "", shift ? shift_text : "");
}

} // namespace

// The built-in text of an action (the action table holds it).
const char* cc_default_action_text(int id);

// ---- Name to value ---------------------------------------------------------------------------------

int ActionToVal(const char* str)
{
	Assert(str != nullptr);
	// An unknown name gives -1, which callers must check before using the result as an index.
	return value_of(action_names(), str, -1);
}

// An unknown name gives CID_NONE, for which InputToVal returns -1 whatever the input text is.
CID CIDToVal(const char* str)
{
	Assert(str != nullptr);
	return static_cast<CID>(value_of(cid_names(), str, CID_NONE));
}

sbyte CCTabToVal(const char* str)
{
	Assert(str != nullptr);
	return static_cast<sbyte>(value_of(tab_names(), str, NO_TAB));
}

// An unknown name counts as CC_TYPE_TRIGGER, so the result does not tell a misspelt type from a
// real trigger.
CC_type CCTypeToVal(const char* str)
{
	Assert(str != nullptr);
	return static_cast<CC_type>(value_of(type_names(), str, CC_TYPE_TRIGGER));
}

// Finds the flag names anywhere in the text, so their order and separators do not matter.
// "AXIS_BTN, INVERTED" gives 0x40 | 0x10 = 0x50. A text with none of the names, such as "NONE",
// gives 0.
ubyte CCFToVal(const char* str)
{
	Assert(str != nullptr);
	TQX_string text(str);
	ubyte flags = 0;
	if (text.find("AXIS_BTN") != TQX_string::npos) {
		flags |= CCF_AXIS_BTN;
	}
	if (text.find("RELATIVE") != TQX_string::npos) {
		flags |= CCF_RELATIVE;
	}
	if (text.find("INVERTED") != TQX_string::npos) {
		flags |= CCF_INVERTED;
	}
	// Removes the 8 characters of each AXIS_BTN before the search for AXIS, which would otherwise
	// match inside it and set CCF_AXIS too. "AXIS_BTN" alone thus gives 0x40, while "AXIS_BTN,
	// AXIS" gives 0x48.
	for (size_t pos; (pos = text.find("AXIS_BTN")) != TQX_string::npos;) {
		text.erase(pos, 8);
	}
	if (text.find("AXIS") != TQX_string::npos) {
		flags |= CCF_AXIS;
	}
	if (text.find("HAT") != TQX_string::npos) {
		flags |= CCF_HAT;
	}
	if (text.find("BALL") != TQX_string::npos) {
		flags |= CCF_BALL;
	}
	if (text.find("BUTTON") != TQX_string::npos) {
		flags |= CCF_BUTTON;
	}
	return flags;
}

// Expects the optional prefixes first, ALT- before SHIFT-, as ValToKeyboard writes them.
// "ALT-SHIFT-KEY_A" loses 4 and then 6 characters, and the remaining KEY_A gives 0x1E, combined
// with both modifier bits.
short KeyboardToVal(const char* str)
{
	Assert(str != nullptr);
	TQX_string text(str);
	int code = 0;
	if (text.find("ALT-") != TQX_string::npos) {
		code |= KEY_ALTED;
		// Cuts from the start of the text, not from where the prefix was found, so the prefix has
		// to stand first.
		text.erase(0, 4);
	}
	if (text.find("SHIFT-") != TQX_string::npos) {
		code |= KEY_SHIFTED;
		text.erase(0, 6);
	}
	const int key = value_of(keyboard_names(), text.c_str(), -1);
	// Tested before the modifier bits are added, so an unknown key gives exactly -1 even when it
	// had a prefix.
	if (key < 0) {
		return -1;
	}
	return static_cast<short>(code | key);
}

// The result does not say whether it is an axis or a button. The binding has to carry CCF_AXIS for
// an axis, since ValToMouse tells the two apart by that flag.
short MouseToVal(const char* str)
{
	Assert(str != nullptr);
	const int axis = value_of(axis_names(), str, -1);
	if (axis >= 0) {
		// RX_AXIS, for example, is a known name with value 3, but the mouse has axes 0 to 2 only.
		if (axis >= MOUSE_NUM_AXES) {
			Warning(LOCATION, "Illegal axis for mouse: '%s'", str);
			return -1;
		}
		return static_cast<short>(axis);
	}
	// A name from a player's file: an unknown one leaves the binding empty, it does not stop the game.
	const int mask = value_of(mouse_button_names(), str, -1);
	if (mask < 0) {
		Warning(LOCATION, "Unknown input value for Mouse: '%s'", str);
		return -1;
	}
	return static_cast<short>(bit_distance(static_cast<short>(mask)));
}

short JoyToVal(const char* str)
{
	Assert(str != nullptr);
	const int axis = value_of(axis_names(), str, -1);
	if (axis >= 0) {
		return static_cast<short>(axis);
	}
	char* end = nullptr;
	const long value = std::strtol(str, &end, 10);
	// The whole text must be a number: an empty text leaves end at the start, and something like
	// "12a" leaves it on the letter. Both are refused.
	if (end == str || *end != '\0') {
		Warning(LOCATION, "PST: Unknown input value for Joystick: '%s'", str);
		return -1;
	}
	// Buttons and hat directions only; a larger number would be cut into some other code.
	if (value < 0 || value >= JOY_TOTAL_BUTTONS) {
		Warning(LOCATION, "PST: Joystick input '%s' is out of range (0 to %d)", str, JOY_TOTAL_BUTTONS - 1);
		return -1;
	}
	return static_cast<short>(value);
}

// The same text can mean different inputs on different devices, so the controller id must be known
// before the input is read.
short InputToVal(CID cid, const char* str)
{
	switch (cid) {
	case CID_JOY0:
	case CID_JOY1:
	case CID_JOY2:
	case CID_JOY3:
		return JoyToVal(str);
	case CID_NONE:
		return -1;
	case CID_KEYBOARD:
		return KeyboardToVal(str);
	case CID_MOUSE:
		return MouseToVal(str);
	default:
		Error(LOCATION, "Unknown  CID");
		return -1;
	}
}

// ---- Value to name ---------------------------------------------------------------------------------

TQX_string ValToAction(IoActionId id)
{
	const char* name = name_of(action_names(), id);
	// This overload treats an id without a name as an error. The int overload below quietly
	// answers "NONE" instead.
	if (name == nullptr) {
		Error(LOCATION, "Unknown IoActionId %i", static_cast<int>(id));
		return "NONE";
	}
	return name;
}

// Takes numbers that may not be actions at all. The limit is the current size of Control_config,
// so while that table is empty every id gives "NONE".
TQX_string ValToAction(int id)
{
	if (id < 0 || id >= static_cast<int>(Control_config.size())) {
		return "NONE";
	}
	const char* name = name_of(action_names(), id);
	return name != nullptr ? name : "NONE";
}

TQX_string ValToCID(CID id)
{
	const char* name = name_of(cid_names(), id);
	if (name == nullptr) {
		Error(LOCATION, "Unknown CID value %i", static_cast<int>(id));
		return "NONE";
	}
	return name;
}

TQX_string ValToCCTab(sbyte tab)
{
	const char* name = name_of(tab_names(), tab);
	if (name == nullptr) {
		Error(LOCATION, "Unknown Tab value %i", static_cast<int>(tab));
		return "NONE";
	}
	return name;
}

TQX_string ValToCCType(CC_type type)
{
	const char* name = name_of(type_names(), type);
	if (name == nullptr) {
		Error(LOCATION, "Unknown CC_type value %i", static_cast<int>(type));
		return "NONE";
	}
	return name;
}

// Writes the names in the order of the table, separated by commas, in a form CCFToVal reads back:
// 0x50 becomes "AXIS_BTN, INVERTED" and returns as 0x50. No named bit gives "NONE".
TQX_string ValToCCF(ubyte flags)
{
	static const struct {
		ubyte bit;
		const char* name;
	} order[] = {
		{CCF_AXIS_BTN, "AXIS_BTN"}, {CCF_RELATIVE, "RELATIVE"}, {CCF_INVERTED, "INVERTED"}, {CCF_AXIS, "AXIS"},
		{CCF_HAT, "HAT"},           {CCF_BALL, "BALL"},         {CCF_BUTTON, "BUTTON"},
	};
	TQX_string text;
	for (const auto& entry : order) {
		if (flags & entry.bit) {
			if (!text.empty()) {
				text += ", ";
			}
			text += entry.name;
		}
	}
	return text.empty() ? TQX_string("NONE") : text;
}

// The modifiers are written ALT- first and SHIFT- second because KeyboardToVal strips them in that
// order.
TQX_string ValToKeyboard(const CC_bind& bind)
{
	Assertion(bind.get_cid() == CID_KEYBOARD, "bind.get_cid() == CID_KEYBOARD");
	const int code = bind.get_btn();
	TQX_string text;
	if (code & KEY_ALTED) {
		text += "ALT-";
	}
	if (code & KEY_SHIFTED) {
		text += "SHIFT-";
	}
	const char* name = name_of(keyboard_names(), code & KEY_MASK);
	if (name == nullptr) {
		Error(LOCATION, "Unknown key %i", code & KEY_MASK);
		return "NONE";
	}
	return text + name;
}

TQX_string ValToMouse(const CC_bind& bind)
{
	Assertion(bind.get_cid() == CID_MOUSE, "bind.get_cid() == CID_MOUSE");
	const int code = bind.get_btn();
	if (bind.get_flags() & CCF_AXIS) {
		// Needed although the name lookup follows: axis_names also knows axes 3 to 7, which the
		// mouse does not have.
		if (code >= MOUSE_NUM_AXES) {
			Error(LOCATION, "Invalid mouse axis '%i'", code);
			return "NONE";
		}
		const char* name = name_of(axis_names(), code);
		if (name == nullptr) {
			Error(LOCATION, "Unknown input value for Mouse axis '%i'", code);
			return "NONE";
		}
		return name;
	}
	// Buttons are stored as numbers but named by mask, so code 3 becomes 1 << 3 = 8, X1_BUTTON.
	// The range test keeps the shift valid for negative or large codes; codes 9 to 15 pass it but
	// have no name and end in the error below.
	const char* name = (code >= 0 && code < 16) ? name_of(mouse_button_names(), 1 << code) : nullptr;
	if (name == nullptr) {
		Error(LOCATION, "Unknown input value for Mouse button: '%i'", code);
		return "NONE";
	}
	return name;
}

TQX_string ValToJoy(const CC_bind& bind)
{
	Assertion(bind.get_cid() >= CID_JOY0 && bind.get_cid() < CID_JOY_MAX, "bind.get_cid() is a joystick");
	const int code = bind.get_btn();
	// Ball inputs are spelled with the axis names too. This branch comes before the test for -1,
	// so only a binding without these flags is written as "NONE" when it has no code.
	if (bind.get_flags() & (CCF_AXIS | CCF_BALL)) {
		const char* name = name_of(axis_names(), code);
		if (name == nullptr) {
			Error(LOCATION, "Unknown error occured during reverse lookup of joy input string.");
			return "NONE";
		}
		return name;
	}
	if (code == -1) {
		return "NONE";
	}
	char text[16];
	// Buttons and hat directions are both written as plain decimal numbers, the form JoyToVal
	// parses; iHAT_UP becomes "128".
	std::snprintf(text, sizeof(text), "%i", code);
	return text;
}

TQX_string ValToInput(const CC_bind& bind)
{
	switch (bind.get_cid()) {
	case CID_NONE:
		return "NONE";
	case CID_KEYBOARD:
		return ValToKeyboard(bind);
	case CID_MOUSE:
		return ValToMouse(bind);
	case CID_JOY0:
	case CID_JOY1:
	case CID_JOY2:
	case CID_JOY3:
		return ValToJoy(bind);
	default:
		Error(LOCATION, "Unknown CID");
		return "NONE";
	}
}

// ---- Display texts -----------------------------------------------------------------------------------

namespace {

// The axis must be 0 to 7. Nothing is checked here, so textify tests the range before each call.
const char* axis_text(int axis)
{
	static const struct {
		const char* text;
		int id;
	} texts[NUM_AXIS_TEXT] = {
		{"X Axis", 1647}, {"Y Axis", 1648}, {"Z Axis", 1649}, {"rX Axis", 1650},
		{"rY Axis", 1651}, {"rZ Axis", 1652}, {"U Axis", 1860}, {"V Axis", 1861},
	};
	if (Axis_text[axis] != nullptr) {
		return Axis_text[axis];
	}
	return XSTR(texts[axis].text, texts[axis].id);
}

// The button must be 0 to 8, counted as a number and not as a mask; textify tests this first.
const char* mouse_text(int btn)
{
	static const struct {
		const char* text;
		int id;
	} texts[NUM_MOUSE_TEXT] = {
		{"Left Button", 1027}, {"Right Button", 1028}, {"Mid Button", 1029}, {"X1 Button", 1653},
		{"X2 Button", 1654},   {"Wheel Up", 1655},     {"Wheel Down", 1656}, {"Wheel Left", 1657},
		{"Wheel Right", 1658},
	};
	if (Mouse_button_text[btn] != nullptr) {
		return Mouse_button_text[btn];
	}
	return XSTR(texts[btn].text, texts[btn].id);
}

} // namespace

// Joins a device prefix and the input's name. Joystick 0 with button code 1 and flags CCF_AXIS_BTN
// and CCF_INVERTED gives "Joy-0 Y Axis -" in English. Keyboard bindings get no device prefix.
TQX_string CC_bind::textify() const
{
	TQX_string text;
	if (m_cid == CID_MOUSE) {
		text = XSTR("Mouse ", 1868);
	} else if (m_cid >= CID_JOY0 && m_cid < CID_JOY_MAX) {
		static const char* joys[] = {"Joy-0 ", "Joy-1 ", "Joy-2 ", "Joy-3 "};
		// Works because the joystick ids start at 0 and the text ids follow each other: CID_JOY2
		// takes "Joy-2 " and text 1871.
		text = XSTR(joys[m_cid], 1869 + m_cid);
	}
	// An axis used as a button shows its direction as a sign. This has to come before the CCF_AXIS
	// test, which would return the axis name without it.
	if ((m_flags & CCF_AXIS_BTN) && m_cid != CID_NONE && m_btn >= 0 && m_btn < NUM_AXIS_TEXT) {
		return text + axis_text(m_btn) + (is_inverted() ? " -" : " +");
	}
	if (m_flags & CCF_AXIS) {
		if (empty()) {
			return text + XSTR("None", 1873);
		}
		Assertion((m_btn >= 0) && (m_btn < NUM_AXIS_TEXT), "(btn >= 0) && (btn < NUM_AXIS_TEXT)");
		// Keeps the index inside the axis tables should execution continue past the assertion.
		if (m_btn < 0 || m_btn >= NUM_AXIS_TEXT) {
			return text + XSTR("None", 1873);
		}
		return text + axis_text(m_btn);
	}
	if (m_cid >= CID_JOY0 && m_cid < CID_JOY_MAX) {
		// A joystick button that stands for an axis is shown by the axis name; a result outside 0
		// to 7 falls through to the button or hat text.
		const short axis = joy_get_button_axis(m_cid, m_btn);
		if (axis >= 0 && axis < NUM_AXIS_TEXT) {
			return text + axis_text(axis);
		}
		return text + textify_button(m_btn);
	}
	if (m_cid == CID_KEYBOARD) {
		return text + textify_scancode(m_btn);
	}
	if (m_cid == CID_MOUSE && m_btn >= 0 && m_btn < NUM_MOUSE_TEXT) {
		return text + mouse_text(m_btn);
	}
	// Reached by an empty binding without axis flags and by a mouse button outside the table; the
	// latter keeps its "Mouse " prefix.
	return text + XSTR("None", 1873);
}

const char* textify_scancode(int code)
{
	static char text[Text_buffer_size];
	if (code < 0) {
		return XSTR("None", 1673);
	}
	modifier_prefix(code, text, sizeof(text), french() ? "Maj.-" : "Shift-");
	// SDL names the key by the current keyboard layout, so the same code can read differently on
	// another layout. textify_scancode_universal uses the fixed table instead.
	const SDL_Keycode key = SDL_GetKeyFromScancode(vt2_to_sdl(code & KEY_MASK));
	const char* name = SDL_GetKeyName(key);
	const size_t used = std::strlen(text);
	// Appends behind the prefix within the space left, so a long name is cut and the text stays
	// terminated.
	std::snprintf(text + used, sizeof(text) - used, "%s", name != nullptr ? name : "");
	return text;
}

// Gives the same English text whatever the language or layout, in the form translate_key_to_index
// accepts, such as "Alt-Shift-A". A key without a table name leaves just the prefix.
const char* textify_scancode_universal(int code)
{
	static char text[Text_buffer_size];
	if (code < 0) {
		return "None";
	}
	modifier_prefix(code, text, sizeof(text), "Shift-");
	const size_t used = std::strlen(text);
	std::snprintf(text + used, sizeof(text) - used, "%s", key_name(code));
	return text;
}

const char* textify_button(int btn)
{
	static char text[Text_buffer_size];
	if (btn < 0 || btn >= JOY_TOTAL_BUTTONS) {
		return XSTR("None", 1673);
	}
	if (btn < JOY_NUM_BUTTONS) {
		const char* format = "Button %i";
		if (Lcl_current_lang == Lcl_gr) {
			format = "Knopf %i";
		} else if (Lcl_current_lang == Lcl_fr) {
			format = "Bouton %i";
		} else if (Lcl_current_lang == Lcl_pl) {
			format = "Przyc.%i";
		}
		// Numbers are shown as stored, counting from 0. Each format must keep exactly one %i,
		// since btn is the only argument.
		std::snprintf(text, sizeof(text), format, btn);
		return text;
	}
	// The hat texts in the order of the codes from iHAT_UP.
	static const char* english[] = {"Hat Back", "Hat Forward", "Hat Left", "Hat Right"};
	static const char* german[] = {"Hut Hinten", "Hut Vorne", "Hut Links", "Hut Rechts"};
	static const char* french_utf8[] = {"Chapeau Arri\xC3\xA8re", "Chapeau Avant", "Chapeau Gauche", "Chapeau Droite"};
	static const char* french_8bit[] = {"Chapeau Arri\x8A" "re", "Chapeau Avant", "Chapeau Gauche", "Chapeau Droite"};
	// The literal is split before "d" because d is a hex digit and would otherwise be read as part
	// of the escape.
	static const char* polish_utf8[] = {"Hat Ty\xC5\x82", "Hat Prz\xC3\xB3" "d", "Hat Lewo", "Hat Prawo"};
	static const char* polish_8bit[] = {"Hat Ty\xB3", "Hat Prz\xF3" "d", "Hat Lewo", "Hat Prawo"};
	const char** texts = english;
	if (Lcl_current_lang == Lcl_gr) {
		texts = german;
	} else if (Lcl_current_lang == Lcl_fr) {
		// The accented letters are one byte in the 8-bit texts and two in UTF-8, so the set has to
		// match the current text mode.
		texts = Unicode_text_mode ? french_utf8 : french_8bit;
	} else if (Lcl_current_lang == Lcl_pl) {
		texts = Unicode_text_mode ? polish_utf8 : polish_8bit;
	}
	// The range test at the top bounds this index; each language array needs an entry for every
	// code from JOY_NUM_BUTTONS up to JOY_TOTAL_BUTTONS - 1.
	std::snprintf(text, sizeof(text), "%s", texts[btn - JOY_NUM_BUTTONS]);
	return text;
}

// ---- Lookups -------------------------------------------------------------------------------------------

namespace {

// Skips a modifier prefix and the separator after it, unless the name ends with the prefix.
bool skip_prefix(const char*& name, const char* prefix)
{
	const size_t n = std::strlen(prefix);
	// Ignores case and moves the caller's pointer only on a match. Whatever single character
	// follows the prefix counts as the separator, so "Alt-A" and "alt A" both leave "A".
	if (strnicmp(name, prefix, n) != 0) {
		return false;
	}
	name += n;
	if (*name != '\0') {
		++name;
	}
	return true;
}

} // namespace

// Parses the prefixes, finds the scan code of the remaining name, adds the modifier bits and
// returns the first enabled action with that exact code. Key names are matched without regard to
// case.
int translate_key_to_index(const char* key, bool find_override)
{
	Assertion(key != nullptr, "key");
	if (key == nullptr) {
		return -1;
	}
	// Alt is tried before Shift, so "Alt-Shift-A" works, while "Shift-Alt-A" leaves "Alt-A", which
	// is no key name, and gives -1.
	const bool alt = skip_prefix(key, "Alt");
	const bool shift = skip_prefix(key, "Shift");
	// A name made of modifiers alone ends here. Going on would match the empty text to the first
	// code without a name, which is 0.
	if (*key == '\0') {
		return -1;
	}
	int code = -1;
	for (int i = 0; i < 256; ++i) {
		if (stricmp(key_name(i), key) == 0) {
			code = i;
			break;
		}
	}
	if (code < 0) {
		return -1;
	}
	// The modifiers are part of the comparison below, so "Alt-A" does not find an action bound to
	// plain A.
	code |= (alt ? KEY_ALTED : 0) | (shift ? KEY_SHIFTED : 0);
	for (size_t i = 0; i < Control_config.size(); ++i) {
		if (Control_config[i].disabled) {
			continue;
		}
		const CCB* bindings = &Control_config[i];
		if (!find_override) {
			// The default preset may be absent or hold fewer bindings than there are actions; such
			// actions are passed over.
			if (Control_config_presets.empty() || i >= Control_config_presets[0].bindings.size()) {
				continue;
			}
			// Only the bindings come from the preset. Whether the action is disabled is still
			// decided by Control_config.
			bindings = &Control_config_presets[0].bindings[i];
		}
		if (bindings->get_btn(CID_KEYBOARD) == code) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Looks the key up among the defaults but shows the bindings in force. If the action with default
// key A is now on B and on joystick 0 button 3, "A" gives "B or Joy-0 Button 3" in English. The
// next call overwrites the returned text.
const char* translate_key(char* key)
{
	static char text[Text_buffer_size];
	const int index = translate_key_to_index(key, false);
	if (index < 0) {
		return nullptr;
	}
	Failed_key_index = index;
	const CCI& item = Control_config[static_cast<size_t>(index)];
	// Composed in a string because two keyboard bindings share the static buffer of
	// textify_scancode; textify returns each as a string of its own before they are joined.
	TQX_string composed;
	if (!item.first.empty() && !item.second.empty()) {
		composed = item.first.textify() + " " + XSTR("or", 1672) + " " + item.second.textify();
	} else if (!item.first.empty()) {
		composed = item.first.textify();
	} else if (!item.second.empty()) {
		composed = item.second.textify();
	} else {
		composed = XSTR("None", 1673);
	}
	// Two long bindings may not fit; the text is cut.
	std::snprintf(text, sizeof(text), "%s", composed.c_str());
	return text;
}

// Tries the present texts first, then the listed older ones, then the built-in ones. A present
// text therefore wins when it equals another action's older text. The comparison is exact,
// including case.
int find_control_by_text(const TQX_string& text)
{
	for (size_t i = 0; i < Control_config.size(); ++i) {
		if (Control_config[i].text == text) {
			return static_cast<int>(i);
		}
	}
	for (const auto& entry : Legacy_texts) {
		if (text == entry.text) {
			return entry.id;
		}
	}
	// The built-in texts of the other actions are their older texts too.
	for (int i = 0; i < CCFG_MAX; ++i) {
		// The filter keeps this pass from accepting the built-in text of an action whose older
		// text was a different one.
		if (has_legacy_own_text(i) && text == cc_default_action_text(i)) {
			return i;
		}
	}
	// CCFG_MAX is one past the last action id, so callers must compare with it before using the
	// result as an index.
	return CCFG_MAX;
}
