#pragma once

// The "parse_object" and "parse_subsystem" script types: a ship as the mission file describes
// it, and one of its subsystem-status entries. The records belong to the mission loader, so a
// handle is valid only while its record is one of the loaded mission's.

#include "globalincs/pstypes.h"

class p_object;
struct subsys_status;
struct lua_State;
namespace luacpp {
class LuaValue;
}

namespace scripting {
struct ade_table_entry;
namespace api {

struct parse_object_h {
	p_object* _obj = nullptr;

	parse_object_h() = default;
	explicit parse_object_h(p_object* obj) : _obj(obj) {}
	bool isValid() const;
	// The record, or null when the handle is not valid.
	p_object* getObject() const;
};

struct parse_subsys_h {
	p_object* _obj = nullptr;
	int _subsys_offset = -1;

	parse_subsys_h() = default;
	parse_subsys_h(p_object* obj, int offset) : _obj(obj), _subsys_offset(offset) {}
	bool isValid() const;
	// The entry, or null when the handle is not valid.
	subsys_status* getSubsys() const;
};

// Network form: the parsed ship's 16-bit network signature (0 when invalid), found again on the
// receiver's arrival list; the subsystem form adds its 32-bit offset.
void parse_object_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                            int& packet_size);
void parse_object_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);
void parse_subsys_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                            int& packet_size);
void parse_subsys_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

// Whether the record is one of the loaded mission's parse objects.
bool parse_object_is_current(const p_object* obj);

} // namespace api
} // namespace scripting
