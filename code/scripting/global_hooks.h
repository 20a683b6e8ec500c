#pragma once

// The hooks the engine fires from its own code.

#include "scripting/hook_api.h"

namespace scripting {
namespace hooks {

struct KeyPressConditions {
	int keycode; // the raw key, low byte only
};

extern const std::shared_ptr<OverridableHook<KeyPressConditions>> OnKeyPressed;
extern const std::shared_ptr<Hook<KeyPressConditions>> OnKeyReleased;
extern const std::shared_ptr<Hook<>> OnMouseMoved;
extern const std::shared_ptr<Hook<>> OnMousePressed;
extern const std::shared_ptr<Hook<>> OnMouseReleased;

} // namespace hooks
} // namespace scripting
