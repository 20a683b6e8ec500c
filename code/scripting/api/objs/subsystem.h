#pragma once

// The "subsystem" script type: one live subsystem of a ship, and its network form.

#include "globalincs/pstypes.h"
#include "object/object.h"
#include "scripting/ade.h"

struct ship;
class ship_subsys;
struct model_subsystem;

namespace luacpp {
class LuaValue;
}

namespace scripting {
namespace api {

struct ship_subsys_h {
	object_h objh;
	ship_subsys* ss = nullptr;
	// The class record the subsystem had when the handle was made. A class change frees the
	// ship's subsystems and builds new ones, possibly at the same addresses: a node that is in
	// the list again but describes another class subsystem is not this handle's.
	const model_subsystem* info = nullptr;

	ship_subsys_h() = default;
	// Empty unless objp is a ship and ss one of its subsystems.
	ship_subsys_h(const object* objp, ship_subsys* sub);

	// The ship object lives, and the subsystem is still in its list with the same class record.
	bool isValid() const;
	ship* shipp() const;
};

// Whether the node is one of the ship's live subsystems.
bool ship_has_subsys(const ship* shipp, const ship_subsys* ss);

// Network form: the ship's 16-bit network signature, then the subsystem's 32-bit index in the
// ship's list (-1 none), least significant byte first.
void subsystem_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                         int& packet_size);
void subsystem_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

} // namespace api
} // namespace scripting
