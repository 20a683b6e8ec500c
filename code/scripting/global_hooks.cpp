#include "scripting/global_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<OverridableHook<KeyPressConditions>> OnKeyPressed =
	OverridableHook<KeyPressConditions>::Factory("On Key Pressed", "Called when a key is pressed.",
	                                             {{"Key", "string", "The key that was pressed, with modifiers."},
	                                              {"RawKey", "string", "The key that was pressed, without modifiers."}});

const std::shared_ptr<Hook<KeyPressConditions>> OnKeyReleased = Hook<KeyPressConditions>::Factory(
	"On Key Released", "Called when a key is released.",
	{{"Key", "string", "The key that was released, with modifiers."},
	 {"RawKey", "string", "The key that was released, without modifiers."},
	 {"TimeHeld", "number", "How long the key was held, in milliseconds."},
	 {"WasOverridden", "boolean", "Whether the press of the key was overridden by a script."}});

const std::shared_ptr<Hook<>> OnMouseMoved = Hook<>::Factory("On Mouse Moved", "Called when the mouse moves.");
const std::shared_ptr<Hook<>> OnMousePressed =
	Hook<>::Factory("On Mouse Pressed", "Called when a mouse button is pressed.");
const std::shared_ptr<Hook<>> OnMouseReleased =
	Hook<>::Factory("On Mouse Released", "Called when a mouse button is released.");

const std::shared_ptr<Hook<WeaponEquippedConditions>> OnWeaponEquipped = Hook<WeaponEquippedConditions>::Factory(
	"On Weapon Equipped",
	"Invoked for each ship for each frame, allowing to be filtered for whether a weapon is equipped by the ship "
	"using conditions.",
	{{"User", "ship", "The ship that has a weapon equipped."},
	 {"Target", "object", "The current AI target of this ship."}});

} // namespace hooks
} // namespace scripting
