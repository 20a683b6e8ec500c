// The "species" script type: an index into the species table.

#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "species_defs/species_defs.h"

namespace scripting {
namespace api {

namespace {

// Lets scripts read and rename a species by an index into Species_info, with one range test shared
// by the validator and the member.
bool species_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Species_info.size();
}
const ade_validator l_Species_validator(*get_l_Species(), &species_valid);

int species_Name(lua_State* L)
{
	int idx = -1;
	const char* name = nullptr;
	// Until the table is marked as initialised, every handle reads as an empty string.
	if (!ade_get_args(L, "o|s", get_l_Species()->Get(&idx), &name) || !Species_initted || !species_valid(&idx)) {
		return ade_set_error(L, "s", "");
	}
	species_info& s = Species_info[static_cast<size_t>(idx)];
	if (class_member_assigning(L) && name != nullptr) {
		// The field's own size bounds the copy. Passing nil leaves name null and the record
		// unchanged.
		class_copy_fixed(s.species_name, sizeof(s.species_name), name);
	}
	return ade_set_args(L, "s", s.species_name);
}
const ade_virtvar l_Species_Name("Name", species_Name, *get_l_Species(), "string", "Species name", "string",
                                 "Species name, or empty string if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
