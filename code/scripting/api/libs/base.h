#pragma once

// The "Base" script library ("ba"): made on first use so that entries of any unit can attach to it
// during static initialisation.

#include "scripting/ade.h"

namespace scripting {
namespace api {

const ade_lib* get_l_Base();
extern const ade_lib& l_Base;

} // namespace api
} // namespace scripting
