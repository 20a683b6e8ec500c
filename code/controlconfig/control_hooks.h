#pragma once

// The script hooks the control actions fire, with the hook variable "Action".

#include "scripting/global_hooks.h"

extern const std::shared_ptr<scripting::Hook<scripting::hooks::ControlActionConditions>> OnActionHook;
extern const std::shared_ptr<scripting::Hook<scripting::hooks::ControlActionConditions>> OnActionStoppedHook;
