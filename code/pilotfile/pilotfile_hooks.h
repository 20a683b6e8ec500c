#pragma once

// The hooks the pilot file fires.

#include "scripting/hook_api.h"

namespace scripting {
namespace hooks {

// After every successful pilot load; "Player" is the loaded record's slot in Players.
extern const std::shared_ptr<Hook<>> OnPlayerLoaded;

} // namespace hooks
} // namespace scripting
