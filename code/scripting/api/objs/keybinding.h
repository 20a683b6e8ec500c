#pragma once

// The "keybinding", "control" and "preset" script handles: a control action by its number, a
// position in the action list as the controls screen shows it, and a position in the preset list.

namespace scripting {
namespace api {

// An action number 0 to 140; 141 (the action count) when invalid.
struct cci_h {
	static constexpr int INVALID = 141;
	int idx = INVALID;
	cci_h() = default;
	explicit cci_h(int n) : idx(n < 0 || n > INVALID ? INVALID : n) {}
	bool isValid() const { return idx != INVALID; }
};

// No validity rule: members check the index against the list themselves, since a preset
// reload can leave a handle past the end.
struct control_h {
	int index = -1;
};
struct preset_h {
	int index = -1;
};

} // namespace api
} // namespace scripting
