#pragma once

// The "gameevent" and "gamestate" script handles: indexes into the game-state machine's names.

namespace scripting {
namespace api {

struct gameevent_h {
	int edx = -1;
	gameevent_h() = default;
	explicit gameevent_h(int n_event) : edx(n_event) {}
	int Get() const { return edx; }
	bool isValid() const;
};

struct gamestate_h {
	int sdx = -1;
	gamestate_h() = default;
	explicit gamestate_h(int n_state) : sdx(n_state) {}
	int Get() const { return sdx; }
	bool isValid() const;
};

} // namespace api
} // namespace scripting
