#pragma once

// The hooks the engine fires from its own code.

#include "scripting/hook_api.h"

struct ship;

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

struct WeaponEquippedConditions {
	const ship* user_shipp;
	const object* target_objp; // the ship's current target, or null
};

extern const std::shared_ptr<Hook<WeaponEquippedConditions>> OnWeaponEquipped;

} // namespace hooks
} // namespace scripting
