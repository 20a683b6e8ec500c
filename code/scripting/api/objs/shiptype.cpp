// The "shiptype" script type: an index into the ship type table.

#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

namespace scripting {
namespace api {

namespace {

// Gives scripts a ship type as an index into Ship_types, with a bounds check that is registered as
// the type's validator and repeated by the Name member before it reads or overwrites the entry.
bool shiptype_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Ship_types.size();
}
const ade_validator l_Shiptype_validator(*get_l_Shiptype(), &shiptype_valid);

int shiptype_Name(lua_State* L)
{
	int idx = -1;
	const char* name = nullptr;
	if (!ade_get_args(L, "o|s", get_l_Shiptype()->Get(&idx), &name) || !Ships_inited || !shiptype_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	ship_type_info& t = Ship_types[static_cast<size_t>(idx)];
	if (class_member_assigning(L) && name != nullptr) {
		// The name is a fixed array inside the table entry, so the copy is given the array's size
		// as its limit.
		class_copy_fixed(t.name, sizeof(t.name), name);
	}
	return ade_set_args(L, "s", t.name);
}
const ade_virtvar l_Shiptype_Name("Name", shiptype_Name, *get_l_Shiptype(), "string", "Ship type name", "string",
                                  "Ship type name, or empty string if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
