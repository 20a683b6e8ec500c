#pragma once

// The "object" script type: the base of every handle to a live world object, and the network
// form those handles share.

#include "globalincs/pstypes.h"
#include "object/object.h"
#include "scripting/ade.h"

namespace luacpp {
class LuaValue;
}

namespace scripting {
namespace api {

// The object of a handle, or null once the object is gone (its slot's signature changed).
object* object_of(const object_h& h);

// Network form of every object-based handle (object, ship, weapon, shields, ...): the object's
// 16-bit network signature, least significant byte first; 0 for an invalid handle. The receiver
// finds the object of that network identity, whose local index and signature may differ.
void object_h_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                        int& packet_size);
void object_h_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

} // namespace api
} // namespace scripting
