#pragma once

// The script hook the HUD configuration screen fires as it closes, with the hook variable
// "OptionsAccepted".

#include "scripting/hook_api.h"

namespace scripting {
namespace hooks {
extern const std::shared_ptr<Hook<>> OnHUDConfigMenuClosed;
}
} // namespace scripting
