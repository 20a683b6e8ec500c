#pragma once

// The "oswpt" script type: the mission language's reference to a ship, wing, waypoint, team or
// parsed ship, as operators and script AI receive their targets. Its network form is a kind
// byte and a small field: 1, 3 or 5 bytes.

#include "globalincs/pstypes.h"

namespace luacpp {
class LuaValue;
}
struct lua_State;

namespace scripting {
struct ade_table_entry;
namespace api {

void oswpt_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                     int& packet_size);
void oswpt_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

} // namespace api
} // namespace scripting
