#pragma once

// The "wing" script type (an index into Wings) and the arrival and departure property families
// that wings and parsed ships share.

#include "ship/ship.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Bodies of the properties over one arrival or departure field, once the handle was read and
// found valid; value is null (or has_value false) on a read. Each pushes the result.
// An integer field: a value >= 0 is stored, a negative one ignored.
int cue_int_property(lua_State* L, int& field, bool has_value, int value);
// A location field by name, in any letter case, from the arrival list (9 names) or the departure
// list (2 names); an unknown name warns and gives nil.
int cue_location_property(lua_State* L, int& field, bool arrival, const char* value);
// An anchor by ship name in the registry; "<no anchor>" or a name not there is no anchor.
int cue_anchor_property(lua_State* L, anchor_t& field, const char* value);

} // namespace api
} // namespace scripting
