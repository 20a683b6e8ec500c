#pragma once

// The script hooks the control actions fire, with the hook variable "Action".

#include "scripting/hook_api.h"

extern const std::shared_ptr<scripting::Hook<>> OnActionHook;
extern const std::shared_ptr<scripting::Hook<>> OnActionStoppedHook;
