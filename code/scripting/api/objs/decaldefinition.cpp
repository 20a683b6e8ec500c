// The "decaldefinition" script type: an index into the decal definitions.

#include "decals/decals.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

namespace {

// The one range rule for decal definition handles, used both as the type's validator and directly
// by the members below. The sign is tested before the cast, since a negative int turns into a huge
// unsigned number. With 4 definitions, 0 to 3 are valid, and an empty table makes every handle
// invalid.
bool decaldefinition_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < decals::DecalDefinitions.size();
}
const ade_validator l_DecalDefinitionclass_validator(*get_l_DecalDefinitionclass(), &decaldefinition_valid);

const ade_obj<int>& dd_type()
{
	return *get_l_DecalDefinitionclass();
}

// Reads the handle and resolves it to the definition, or to null if the argument is missing or the
// index is out of range. The pointer refers into DecalDefinitions, so it should be used within the
// call and not kept across changes to that table.
const decals::DecalDefinition* dd_arg(lua_State* L)
{
	// Starts out invalid, so an index that was not filled in fails the range check and does not
	// select entry 0.
	int idx = -1;
	if (!ade_get_args(L, "o", dd_type().Get(&idx)) || !decaldefinition_valid(&idx)) {
		return nullptr;
	}
	return &decals::DecalDefinitions[static_cast<size_t>(idx)];
}

int dd_tostring(lua_State* L)
{
	const decals::DecalDefinition* d = dd_arg(L);
	return d == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", d->getName().c_str());
}
const ade_func l_DecalDefinition_tostring("__tostring", dd_tostring, dd_type(), nullptr, "Decal definition name",
                                          "string", "Decal definition unique id, or an empty string if handle is "
                                                    "invalid");

// Two handles are equal when they hold the same index; names are not compared. Both must be valid
// first, so two handles that both hold -1 compare as false, not as equal.
int dd_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", dd_type().Get(&a), dd_type().Get(&b)) || !decaldefinition_valid(&a) ||
	    !decaldefinition_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_DecalDefinition_eq("__eq", dd_eq, dd_type(), "decaldefinition, decaldefinition",
                                    "Checks if the two definitions are equal", "boolean",
                                    "true if equal, false otherwise");

int dd_Name(lua_State* L)
{
	const decals::DecalDefinition* d = dd_arg(L);
	// The handle is checked before the assignment, so assigning through an invalid handle yields
	// the empty string and does not reach the error about setting the name.
	if (d == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// An attempt to assign is reported and the definition is left untouched: the new value is
	// never even read from the arguments.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting the decal definition name is not implemented");
	}
	return ade_set_args(L, "s", d->getName().c_str());
}
const ade_virtvar l_DecalDefinition_Name("Name", dd_Name, dd_type(), "string", "Decal definition name", "string",
                                         "Decal definition name, or empty string if handle is invalid");

// The submodel must belong to the host's model: another model's submodel number could lie
// outside the host's submodels.
int dd_create(lua_State* L)
{
	// Checks everything it was given, fills in a creation_info and passes it to addDecal. Each
	// rejected input ends the call before a decal is added, and since success returns nothing
	// either, a script cannot tell the two apart from the result.
	int idx = -1;
	float width = 0.0f;
	float height = 0.0f;
	float min_life = 0.0f;
	float max_life = 0.0f;
	object_h* host = nullptr;
	submodel_h* sub = nullptr;
	vec3d* pos = nullptr;
	matrix_h* orient = nullptr;
	// The seven values before the bar are required. Position and orientation are optional, and
	// their pointers stay null when left out, which is what selects the defaults in the addDecal
	// call. The order of the destinations must match the letters of the format.
	if (!ade_get_args(L, "offffoo|oo", dd_type().Get(&idx), &width, &height, &min_life, &max_life,
	                  get_l_Object()->GetPtr(&host), get_l_Submodel()->GetPtr(&sub), get_l_Vector()->GetPtr(&pos),
	                  get_l_Matrix()->GetPtr(&orient))) {
		return 0;
	}
	// Must come before the host object is fetched and its model compared, as both steps need
	// handles that still lead to something.
	if (!decaldefinition_valid(&idx) || host == nullptr || !host->isValid() || sub == nullptr || !sub->isValid()) {
		return 0;
	}
	const object* objp = host->objp();
	if (object_get_model_num(objp) != sub->GetModelID()) {
		return 0;
	}
	decals::creation_info info;
	info.definition_handle = idx;
	info.width = width;
	info.height = height;
	// One value at or below zero is enough to drop both: a minimum of 0 with a maximum of 10 gives
	// the -1 lifetime, not a range from 0 to 10.
	if (min_life <= 0.0f || max_life <= 0.0f) {
		info.lifetime = util::UniformFloatRange(-1.0f);
	} else if (min_life != max_life) {
		// Reached only with two positive, different values, so 5 and 8 give a range from 5 to 8.
		info.lifetime = util::UniformFloatRange(min_life, max_life);
	} else {
		// Equal bounds use the single-value form, so 5 and 5 give a fixed lifetime of 5.
		info.lifetime = util::UniformFloatRange(min_life);
	}
	// Without a position the decal sits at the submodel's origin, and without an orientation it is
	// aligned with the submodel's axes. Both arguments are dereferenced only when they were
	// supplied.
	decals::addDecal(info, objp, sub->GetSubmodelIndex(), pos != nullptr ? *pos : vmd_zero_vector,
	                 orient != nullptr ? *orient->GetMatrix() : vmd_identity_matrix);
	return 0;
}
const ade_func l_DecalDefinition_create("create", dd_create, dd_type(),
                                        "number width, number height, number minLifetime, number maxLifetime, object "
                                        "host, submodel submodel, [vector local_pos, orientation local_orient]",
                                        "Creates a decal with the specified parameters.  A negative value for either "
                                        "lifetime will result in a perpetual decal.  The position and orientation are "
                                        "in the frame-of-reference of the submodel.",
                                        nullptr, "Nothing");

} // namespace

} // namespace api
} // namespace scripting
