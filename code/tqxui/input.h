#pragma once

// Window input as the document library sees it: key identifiers, modifier bits, mouse buttons
// and text as 16-bit characters.

#include "libs/rocket/Rocket/Core.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tqxui {
namespace input {

// Below the engine's own keyboard and mouse layers (weight 0), so documents see input first.
constexpr int32_t HANDLER_WEIGHT = -10;

Rocket::Core::Input::KeyIdentifier translateKey(SDL_Keycode key);
// The library's modifier bits from the current keyboard state.
int get_modifier_state();
int modifier_state_of(SDL_Keymod mods, bool scroll_lock_down);
// Left 0, right 1, middle 2, extras 3 and 4; -1 for any other button.
int translate_mouse_button(int sdl_button);
// Code points of UTF-8 text; those beyond 16 bits, and broken sequences, become U+FFFD.
std::vector<uint32_t> decode_text(const char* text);

} // namespace input
} // namespace tqxui
