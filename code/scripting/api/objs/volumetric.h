#pragma once

// The "volumetric_nebula" script value: the mission's one volumetric nebula, named by index 1.

#include "globalincs/pstypes.h"
#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

class volumetric_nebula;

namespace scripting {

struct ade_table_entry;

namespace api {

struct volumetric_h {
	int index = -1;
	volumetric_h() = default;
	explicit volumetric_h(int i) : index(i) {}
	bool isValid() const;
	// The mission's nebula, or null.
	volumetric_nebula* get() const;
};

// The index as 4 bytes, least significant first.
void volumetric_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                          int& packet_size);
void volumetric_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

} // namespace api
} // namespace scripting
