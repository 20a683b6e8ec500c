#pragma once

// The script handle of a line of the hotkey assignment list. It is bounded by the list's capacity,
// not by the lines in use: a line not in use reads what a reset line holds.

namespace scripting {
namespace api {

// A line of Hotkey_lines.
struct hotkey_h {
	int line = -1;
	hotkey_h() = default;
	explicit hotkey_h(int l) : line(l) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
