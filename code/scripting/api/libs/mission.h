#pragma once

// The "Mission" script library ("mn"): made on first use so that entries of any unit can attach
// to it during static initialisation.

#include "scripting/ade.h"

namespace scripting {
namespace api {

const ade_lib* get_l_Mission();
extern const ade_lib& l_Mission;

} // namespace api
} // namespace scripting
