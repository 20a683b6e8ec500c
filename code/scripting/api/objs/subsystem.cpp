// The "subsystem" script type: identity, damage and geometry of one live subsystem of a ship.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/subsystem.h"

#include "hud/hudtarget.h"
#include "model/model.h"
#include "network/multiutil.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/api/objs/object.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "ship/shipfx.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

namespace scripting {
namespace api {

// Gives Lua a handle to one subsystem of a live ship, made of an object handle, a ship_subsys
// pointer and the model record that subsystem had when the handle was made. Members get their
// handle through subsys_args, which rejects one that no longer passes isValid; __eq makes that
// check itself. A property uses one function for reading and writing: is_assignment selects the
// write, and the current value is returned either way. Between machines a handle travels as six
// bytes, the ship's network signature and the subsystem's list index, and is looked up again on
// arrival.
bool ship_has_subsys(const ship* shipp, const ship_subsys* ss)
{
	if (shipp == nullptr || ss == nullptr) {
		return false;
	}
	// Only addresses are compared and ss itself is not dereferenced, so a pointer whose subsystem
	// is already gone can be passed here. The cost is a walk over the ship's whole list for a
	// pointer that is not in it.
	for (const ship_subsys* s = GET_FIRST(&shipp->subsys_list); s != END_OF_LIST(&shipp->subsys_list); s = GET_NEXT(s)) {
		if (s == ss) {
			return true;
		}
	}
	return false;
}

// Builds a filled handle only when sub is in the list of the ship that objp stands for. Any other
// pair, nulls included, leaves the members at their defaults, so callers may pass unchecked lookup
// results and test isValid afterwards.
ship_subsys_h::ship_subsys_h(const object* objp, ship_subsys* sub)
{
	// The order matters: the null tests come before objp is read, and the type and instance tests
	// come before instance is used as an index into Ships.
	if (objp == nullptr || sub == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 ||
	    !ship_has_subsys(&Ships[objp->instance], sub)) {
		return;
	}
	objh = object_h(objp);
	ss = sub;
	// Remembers which model record the subsystem had now, so that isValid can later notice the
	// same address serving a different subsystem.
	info = sub->system_info;
}

// Resolves the ship afresh on each call instead of storing a pointer, and gives null once the
// object is gone or is not a ship. Callers that use the result without a test, such as the
// hitpoint setters, rely on isValid having passed just before.
ship* ship_subsys_h::shipp() const
{
	const object* objp = object_of(objh);
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

bool ship_subsys_h::isValid() const
{
	if (ss == nullptr) {
		return false;
	}
	const ship* sp = shipp();
	// Membership in the list is tested before ss->system_info is read, since until then ss may
	// point at a record that is no longer this ship's. The last test rejects a record that is in
	// the list again but now describes another subsystem.
	return sp != nullptr && ship_has_subsys(sp, ss) && ss->system_info == info;
}

// Writes six bytes, low byte first: two for the ship's network signature, four for the subsystem
// index. Signature 0x1234 with index 3 becomes 34 12 03 00 00 00. subsystem_deserialize reads the
// same layout, so the two must change together.
void subsystem_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                         int& packet_size)
{
	value.pushValue(L);
	// The pointer is used after the pop; value still refers to the userdata, which keeps it from
	// being collected. Something that is not userdata gives null here and is sent as an invalid
	// handle.
	const auto* h = static_cast<const ship_subsys_h*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	// Tested before the first byte is written, so a throw leaves both the data and packet_size as
	// they were.
	if (packet_size < 0 || packet_size + 6 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	const bool valid = h != nullptr && h->isValid();
	// An invalid handle is sent as signature 0 and index -1, and the reader takes signature 0 to
	// mean no object. The handle still takes six bytes, so whatever follows it in the packet stays
	// aligned.
	const ushort sig = valid ? h->objh.objp()->net_signature : 0;
	const int32_t index = valid ? ship_get_subsys_index(h->ss) : -1;
	// Shifting the unsigned form gives the same bytes on every machine; -1 goes out as FF FF FF
	// FF.
	const auto bits = static_cast<uint32_t>(index);
	data[packet_size] = static_cast<ubyte>(sig & 0xff);
	data[packet_size + 1] = static_cast<ubyte>(sig >> 8);
	for (int i = 0; i < 4; ++i) {
		data[packet_size + 2 + i] = static_cast<ubyte>(bits >> (8 * i));
	}
	packet_size += 6;
}

// Rebuilds a handle from the six bytes and constructs it in the storage at data_ptr. The index is
// resolved against this machine's own subsystem list, because pointers mean nothing on another
// machine.
void subsystem_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// Has to come before the first read of data, as the lines below index it without further
	// checks.
	net_require(offset, 6);
	const ushort sig = static_cast<ushort>(data[offset] | (data[offset + 1] << 8));
	uint32_t bits = 0;
	for (int i = 0; i < 4; ++i) {
		bits |= static_cast<uint32_t>(data[offset + 2 + i]) << (8 * i);
	}
	// Moves past the whole record before anything is looked up, so an unknown ship or a bad index
	// does not disturb the reading of later values.
	offset += 6;
	const auto index = static_cast<int32_t>(bits);
	// The peer's index is checked against this ship before it picks a record.
	object* objp = sig != 0 ? multi_get_network_object(sig) : nullptr;
	ship_subsys* ss = nullptr;
	if (objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 && index >= 0 &&
	    index < ship_get_num_subsys(&Ships[objp->instance])) {
		ss = ship_get_indexed_subsys(&Ships[objp->instance], index);
	}
	// A handle is constructed in every case that gets this far, since the storage must hold a real
	// object afterwards. With a null objp or ss the constructor leaves it invalid, and scripts can
	// test for that.
	new (data_ptr) ship_subsys_h(objp, ss);
}

namespace {

// The handle of a member's call, or null when it cannot be read or no longer names a live subsystem.
template <typename... Rest>
ship_subsys_h* subsys_args(lua_State* L, const char* fmt, int* n, Rest&&... rest)
{
	// Starts as null and is looked at only when at least one argument was read. The validity test
	// after it is what lets members use h->ss without checks of their own. The count goes back
	// through n, separately from the handle.
	ship_subsys_h* h = nullptr;
	*n = ade_get_args(L, fmt, l_Subsystem.GetPtr(&h), std::forward<Rest>(rest)...);
	return *n > 0 && h->isValid() ? h : nullptr;
}

// Fetches the model that the subsystem's own record names. It needs a handle that has passed
// isValid, because h.ss is dereferenced directly; callers still test the result for null.
const polymodel* class_model(const ship_subsys_h& h)
{
	return model_get(h.ss->system_info->model_num);
}

int subsystem_tostring(lua_State* L)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", ship_subsys_get_name(h->ss));
}
const ade_func l_Subsystem_tostring("__tostring", subsystem_tostring, *get_l_Subsystem(), nullptr,
                                    "Returns name of subsystem", "string",
                                    "Subsystem name, or empty string if handle is invalid");

int subsystem_eq(lua_State* L)
{
	ship_subsys_h* a = nullptr;
	ship_subsys_h* b = nullptr;
	if (!ade_get_args(L, "oo", l_Subsystem.GetPtr(&a), l_Subsystem.GetPtr(&b))) {
		return ade_set_args(L, "b", false);
	}
	// Both handles must be live, so an invalid handle is equal to nothing, not even to itself. The
	// signature ties the comparison to one particular object, and the pointer to one subsystem on
	// it.
	return ade_set_args(L, "b", a->isValid() && b->isValid() && a->objh.sig == b->objh.sig && a->ss == b->ss);
}
const ade_func l_Subsystem_eq("__eq", subsystem_eq, *get_l_Subsystem(), "subsystem, subsystem",
                              "Checks if two subsystem handles are equal", "boolean",
                              "true if equal, false otherwise");

int subsystem_ArmorClass(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|s", &n, &name);
	if (h == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && name != nullptr) {
		h->ss->armor_type_idx = armor_type_get_idx(name);
	}
	// Reads the index back from the subsystem after a possible write, so the script sees what was
	// really stored. An index outside Armor_types, such as a negative one, gives the empty string.
	const int idx = h->ss->armor_type_idx;
	return ade_set_args(L, "s", idx >= 0 && static_cast<size_t>(idx) < Armor_types.size()
	                                ? Armor_types[idx].GetNamePtr()
	                                : "");
}
const ade_virtvar l_Subsystem_ArmorClass("ArmorClass", subsystem_ArmorClass, *get_l_Subsystem(), "string",
                                         "Current Armor class", "string",
                                         "Armor class name, or empty string if none is set");

// AWACS values take only what is 0 or more; NaN fails the test too.
template <float ship_subsys::*Field>
int subsystem_awacs(lua_State* L)
{
	int n = 0;
	// The default fails the test for 0 or more, so an assignment that supplies no number leaves
	// the field unchanged. The same body serves both AWACS properties, with the field chosen by
	// the template argument.
	float value = -1.0f;
	ship_subsys_h* h = subsys_args(L, "o|f", &n, &value);
	if (h == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L) && value >= 0.0f) {
		h->ss->*Field = value;
	}
	return ade_set_args(L, "f", h->ss->*Field);
}
const ade_virtvar l_Subsystem_AWACSIntensity("AWACSIntensity", subsystem_awacs<&ship_subsys::awacs_intensity>,
                                             *get_l_Subsystem(), "number", "Subsystem AWACS intensity", "number",
                                             "AWACS intensity, or 0 if handle is invalid");
const ade_virtvar l_Subsystem_AWACSRadius("AWACSRadius", subsystem_awacs<&ship_subsys::awacs_radius>,
                                          *get_l_Subsystem(), "number", "Subsystem AWACS radius", "number",
                                          "AWACS radius, or 0 if handle is invalid");

int subsystem_Submodel(lua_State* L)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Submodel.Set(submodel_h()));
	}
	// The property is read-only: an assignment reports an error and changes nothing in the
	// subsystem.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the Submodel is not allowed!");
	}
	const model_subsystem* msp = h->ss->system_info;
	// Combines the model number and submodel index from the subsystem's model record into a handle
	// of plain numbers. A subobj_num that names no submodel is passed on as it is, and submodel_h
	// checks it on access.
	return ade_set_args(L, "o", l_Submodel.Set(submodel_h(msp->model_num, msp->subobj_num)));
}
const ade_virtvar l_Subsystem_Submodel("Submodel", subsystem_Submodel, *get_l_Subsystem(), nullptr,
                                       "The submodel corresponding to this subsystem", "submodel",
                                       "The submodel, or an invalid submodel handle if the subsystem has no submodel");

int subsystem_SubmodelInstance(lua_State* L)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "o", l_SubmodelInstance.Set(submodelinstance_h()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the SubmodelInstance is not allowed!");
	}
	// This handle refers to the pose of this one ship, because the instance number comes from the
	// parent object; Submodel above refers to the model itself.
	return ade_set_args(L, "o",
	                    l_SubmodelInstance.Set(submodelinstance_h(object_get_model_instance_num(h->objh.objp()),
	                                                              h->ss->system_info->subobj_num)));
}
const ade_virtvar l_Subsystem_SubmodelInstance("SubmodelInstance", subsystem_SubmodelInstance, *get_l_Subsystem(),
                                               nullptr, "The submodel instance corresponding to this subsystem",
                                               "submodel_instance",
                                               "The submodel instance, or an invalid submodel instance handle if the "
                                               "subsystem has no submodel");

// A submodel that never moves on its own keeps its previous pose equal to the new one, so that
// nothing interpolates between them.
bool submodel_can_move(const ship_subsys_h& h, int submodel)
{
	// An unknown model or an index out of range counts as not movable, so callers then set the
	// previous pose equal to the new one.
	const polymodel* pm = class_model(h);
	return pm != nullptr && submodel >= 0 && submodel < pm->n_models &&
	       pm->submodel[submodel].flags[Model::Submodel_flags::Can_move];
}

// Shared body of Orientation and GunOrientation. With gun set it works on submodel_instance_2 and
// turret_gun_sobj, otherwise on submodel_instance_1 and subobj_num; instance and index must come
// from the same pair. A valid handle without that instance also gets the identity matrix.
int subsystem_orientation(lua_State* L, bool gun)
{
	int n = 0;
	matrix_h* m = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|o", &n, l_Matrix.GetPtr(&m));
	submodel_instance* smi = h != nullptr ? (gun ? h->ss->submodel_instance_2 : h->ss->submodel_instance_1) : nullptr;
	if (smi == nullptr) {
		return ade_set_error(L, "o", l_Matrix.Set(matrix_h()));
	}
	if (is_assignment(L) && m != nullptr) {
		smi->canonical_orient = *m->GetMatrix();
		const model_subsystem* msp = h->ss->system_info;
		const int submodel = gun ? msp->turret_gun_sobj : msp->subobj_num;
		if (!submodel_can_move(*h, submodel)) {
			smi->canonical_prev_orient = smi->canonical_orient;
		}
		const polymodel* pm = class_model(*h);
		// Only the base keeps an angle beside its matrix. The angle about the submodel's rotation
		// axis that comes closest to the new matrix is stored, so that cur_angle and the turret's
		// idle angle agree with the orientation just set. Without a usable model or submodel index
		// both angles keep their old values.
		if (!gun && pm != nullptr && submodel >= 0 && submodel < pm->n_models) {
			float angle = 0.0f;
			vm_closest_angle_to_matrix(&smi->canonical_orient, &pm->submodel[submodel].rotation_axis, &angle);
			smi->cur_angle = angle;
			smi->turret_idle_angle = angle;
		}
	}
	return ade_set_args(L, "o", l_Matrix.Set(matrix_h(&smi->canonical_orient)));
}
int subsystem_Orientation(lua_State* L)
{
	return subsystem_orientation(L, false);
}
int subsystem_GunOrientation(lua_State* L)
{
	return subsystem_orientation(L, true);
}
const ade_virtvar l_Subsystem_Orientation("Orientation", subsystem_Orientation, *get_l_Subsystem(), "orientation",
                                          "Orientation of subobject or turret base", "orientation",
                                          "Subsystem orientation, or identity orientation if handle is invalid");
const ade_virtvar l_Subsystem_GunOrientation("GunOrientation", subsystem_GunOrientation, *get_l_Subsystem(),
                                             "orientation", "Orientation of turret gun", "orientation",
                                             "Gun orientation, or identity orientation if handle is invalid");

// Works like the base half of subsystem_orientation, but for the translation of
// submodel_instance_1. A subsystem without that instance gives the zero vector.
int subsystem_TranslationOffset(lua_State* L)
{
	int n = 0;
	vec3d* v = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|o", &n, l_Vector.GetPtr(&v));
	submodel_instance* smi = h != nullptr ? h->ss->submodel_instance_1 : nullptr;
	if (smi == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L) && v != nullptr) {
		smi->canonical_offset = *v;
		if (!submodel_can_move(*h, h->ss->system_info->subobj_num)) {
			smi->canonical_prev_offset = *v;
		}
		// The scalar offset is the length of the vector and has to follow it: an offset of (3, 0,
		// 4) stores 5.
		smi->cur_offset = vm_vec_mag(v);
	}
	return ade_set_args(L, "o", l_Vector.Set(smi->canonical_offset));
}
const ade_virtvar l_Subsystem_TranslationOffset("TranslationOffset", subsystem_TranslationOffset,
                                                *get_l_Subsystem(), "vector",
                                                "Translated offset of subobject or turret base", "vector",
                                                "Translated offset, or zero vector if handle is invalid");

int subsystem_HitpointsLeft(lua_State* L)
{
	int n = 0;
	float value = -1.0f;
	ship_subsys_h* h = subsys_args(L, "o|f", &n, &value);
	if (h == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L)) {
		ship* sp = h->shipp();
		ship_subsys* ss = h->ss;
		// Must be taken before current_hits is overwritten, as it is the only record that the
		// subsystem was at zero.
		const bool was_destroyed = ss->current_hits <= 0.0f;
		// The stored value does not go below 0. NaN becomes 0 as well, because std::max returns
		// its first argument when the comparison is false.
		ss->current_hits = std::max(0.0f, value);
		// Tests the value as the script gave it, since the clamp has already hidden the sign.
		// Assigning 0 or -0.5 leaves 0 hits and no destruction; -1 leaves 0 hits and runs it.
		// Going from 0 to 50 with max_hits at 100 restores the submodels, while going from 80 to
		// 50 does neither.
		if (value <= -1.0f && ss->current_hits <= 0.0f) {
			do_subobj_destroyed_stuff(sp, ss, nullptr, false);
		} else if (was_destroyed && ss->current_hits > 0.0f && ss->max_hits > 0.0f) {
			restore_subsystem_submodels(sp, ss);
		}
		// Comes last so that the ship's totals are computed from the new hits, after any
		// destruction or restoring.
		ship_recalc_subsys_strength(sp);
	}
	return ade_set_args(L, "f", h->ss->current_hits);
}
const ade_virtvar l_Subsystem_HitpointsLeft("HitpointsLeft", subsystem_HitpointsLeft, *get_l_Subsystem(), "number",
                                            "Subsystem hitpoints left", "number",
                                            "Hitpoints left, or 0 if handle is invalid. Setting a value of 0 will "
                                            "disable it - set a value of -1 or lower to actually blow it up.");

int subsystem_HitpointsMax(lua_State* L)
{
	int n = 0;
	float value = -1.0f;
	ship_subsys_h* h = subsys_args(L, "o|f", &n, &value);
	if (h == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L)) {
		// Negative values are stored as 0. current_hits is not touched here, but the ship's
		// strength depends on the maximum too and is computed again. A maximum of 0 also keeps
		// HitpointsLeft from restoring submodels.
		h->ss->max_hits = std::max(0.0f, value);
		ship_recalc_subsys_strength(h->shipp());
	}
	return ade_set_args(L, "f", h->ss->max_hits);
}
const ade_virtvar l_Subsystem_HitpointsMax("HitpointsMax", subsystem_HitpointsMax, *get_l_Subsystem(), "number",
                                           "Subsystem hitpoints max", "number",
                                           "Max hitpoints, or 0 if handle is invalid");

int subsystem_Position(lua_State* L)
{
	int n = 0;
	vec3d* v = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|o", &n, l_Vector.GetPtr(&v));
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L) && v != nullptr) {
		// Writes to the model record behind system_info and not to the ship_subsys, so whatever
		// else uses that record sees the new position too.
		h->ss->system_info->pnt = *v;
	}
	return ade_set_args(L, "o", l_Vector.Set(h->ss->system_info->pnt));
}
const ade_virtvar l_Subsystem_Position("Position", subsystem_Position, *get_l_Subsystem(), "vector",
                                       "Subsystem position with regards to main ship (Local Vector)", "vector",
                                       "Subsystem position, or null vector if subsystem handle is invalid");

int subsystem_WorldPosition(lua_State* L)
{
	int n = 0;
	vec3d* v = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|o", &n, l_Vector.GetPtr(&v));
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	vec3d world;
	// Computed from the object and the subsystem at the time of the call, so the result is a
	// snapshot that does not follow the ship afterwards.
	get_subsystem_world_pos(h->objh.objp(), h->ss, &world);
	return ade_set_args(L, "o", l_Vector.Set(world));
}
const ade_virtvar l_Subsystem_WorldPosition("WorldPosition", subsystem_WorldPosition, *get_l_Subsystem(), "vector",
                                            "Subsystem position in world space. This handles subsystem attached to a "
                                            "rotating submodel properly.",
                                            "vector", "Subsystem position, or null vector if subsystem handle is "
                                                      "invalid");

int subsystem_GunPosition(lua_State* L)
{
	int n = 0;
	vec3d* v = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|o", &n, l_Vector.GetPtr(&v));
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	polymodel* pm = model_get(Ship_info[h->shipp()->ship_info_index].model_num);
	const int gun = h->ss->system_info->turret_gun_sobj;
	// A subsystem without a gun submodel has a negative index here and gives the zero vector
	// through the error path. The upper bound protects the array access in both the write and the
	// read below.
	if (pm == nullptr || gun < 0 || gun >= pm->n_models) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L) && v != nullptr) {
		// The offset belongs to the model, not to this ship's instance of it, so the change shows
		// on everything that uses the same model.
		pm->submodel[gun].offset = *v;
	}
	return ade_set_args(L, "o", l_Vector.Set(pm->submodel[gun].offset));
}
const ade_virtvar l_Subsystem_GunPosition("GunPosition", subsystem_GunPosition, *get_l_Subsystem(), "vector",
                                          "Subsystem gun position with regards to main ship (Local vector)", "vector",
                                          "Gun position, or null vector if subsystem handle is invalid");

int subsystem_Name(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	ship_subsys_h* h = subsys_args(L, "o|s", &n, &name);
	if (h == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// An empty name is ignored and the old one stays, so a script cannot blank the name this way.
	if (is_assignment(L) && name != nullptr && name[0] != '\0') {
		ship_subsys_set_name(h->ss, name);
	}
	return ade_set_args(L, "s", ship_subsys_get_name(h->ss));
}
const ade_virtvar l_Subsystem_Name("Name", subsystem_Name, *get_l_Subsystem(), "string", "Subsystem name", "string",
                                   "Subsystem name, or an empty string if handle is invalid");

// The HUD of this engine shows a subsystem by the same name as everything else.
int subsystem_NameOnHUD(lua_State* L)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the NameOnHUD is not allowed!");
	}
	return ade_set_args(L, "s", ship_subsys_get_name(h->ss));
}
const ade_virtvar l_Subsystem_NameOnHUD("NameOnHUD", subsystem_NameOnHUD, *get_l_Subsystem(), "string",
                                        "Subsystem name as it would be displayed on the HUD", "string",
                                        "Subsystem name on HUD, or an empty string if handle is invalid");

// Common body of the CanonicalName property and the getModelName function. A refusal text makes an
// assignment report an error; null skips that test, as a function call is not an assignment.
int subsystem_canonical_name(lua_State* L, const char* refusal)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (refusal != nullptr && is_assignment(L)) {
		// The text goes through "%s" so that a percent sign in it is not taken as a format
		// directive.
		os::dialogs::LuaError(L, "%s", refusal);
	}
	return ade_set_args(L, "s", ship_subsys_get_canonical_name(h->ss));
}
int subsystem_CanonicalName(lua_State* L)
{
	return subsystem_canonical_name(L, "Setting the CanonicalName is not allowed!");
}
int subsystem_getModelName(lua_State* L)
{
	return subsystem_canonical_name(L, nullptr);
}
const ade_virtvar l_Subsystem_CanonicalName("CanonicalName", subsystem_CanonicalName, *get_l_Subsystem(), "string",
                                            "Canonical name of the subsystem; this is the name that will be used to "
                                            "refer to the subsystem in SEXPs and scripts",
                                            "string", "Canonical name of the subsystem, or an empty string if handle "
                                                      "is invalid");
const ade_func l_Subsystem_getModelName("getModelName", subsystem_getModelName, *get_l_Subsystem(), nullptr,
                                        "Returns the original name of the subsystem in the model file", "string",
                                        "name or empty string on error");

int subsystem_Targetable(lua_State* L)
{
	int n = 0;
	bool on = false;
	ship_subsys_h* h = subsys_args(L, "o|b", &n, &on);
	if (h == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		// The flag has the opposite sense of the property: assigning true clears Untargetable,
		// assigning false sets it. The return value is negated in the same way.
		h->ss->flags.set(Ship::Subsystem_Flags::Untargetable, !on);
	}
	return ade_set_args(L, "b", !h->ss->flags[Ship::Subsystem_Flags::Untargetable]);
}
const ade_virtvar l_Subsystem_Targetable("Targetable", subsystem_Targetable, *get_l_Subsystem(), "boolean",
                                         "Targetability of this subsystem", "boolean",
                                         "true if targetable, false otherwise or on error");

int subsystem_Radius(lua_State* L)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting radius for subsystems is not allowed!");
	}
	return ade_set_args(L, "f", h->ss->system_info->radius);
}
const ade_virtvar l_Subsystem_Radius("Radius", subsystem_Radius, *get_l_Subsystem(), "number",
                                     "The radius of this subsystem", "number",
                                     "The radius or 0 on error");

int subsystem_ModelPath(lua_State* L)
{
	int n = 0;
	const ship_subsys_h* h = subsys_args(L, "o", &n);
	if (h == nullptr) {
		return ade_set_error(L, "o", l_ModelPath.Set(model_path_h()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting ModelPath is not supported yet!");
	}
	const int path = h->ss->system_info->path_num;
	// Having no path is a normal state, so an invalid path handle is returned without raising an
	// error.
	if (path < 0) {
		return ade_set_args(L, "o", l_ModelPath.Set(model_path_h()));
	}
	const polymodel* pm = class_model(*h);
	Assertion(pm != nullptr && path < pm->n_paths && static_cast<size_t>(path) < pm->paths.size(),
	          "Path index %d is invalid!", path);
	// Repeats the asserted condition as ordinary code, so that a bad index still ends in an
	// invalid handle when execution continues past the assertion. Both the stored count and the
	// real size of the vector must allow the index.
	if (pm == nullptr || path >= pm->n_paths || static_cast<size_t>(path) >= pm->paths.size()) {
		return ade_set_args(L, "o", l_ModelPath.Set(model_path_h()));
	}
	return ade_set_args(L, "o", l_ModelPath.Set(model_path_h(*h, pm->paths[static_cast<size_t>(path)])));
}
const ade_virtvar l_Subsystem_ModelPath("ModelPath", subsystem_ModelPath, *get_l_Subsystem(), "modelpath",
                                        "The model path points belonging to this subsystem", "modelpath",
                                        "The model path of this subsystem");

int subsystem_getModelFlag(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	const ship_subsys_h* h = subsys_args(L, "os", &n, &name);
	// Returns no values at all, which a script sees as nil and can tell apart from false, the
	// answer for a flag that is not set.
	if (h == nullptr) {
		return 0;
	}
	// The handle and the first flag are already read, so skipping 2 arguments reaches the second
	// flag. With flags A and B, the first pass tests A and reads B, the second tests B, skips 3
	// and finds nothing, which ends the loop with true. The first flag that is unset or unknown
	// ends it with false.
	for (int skip = 2; name != nullptr; ++skip) {
		Model::Subsystem_Flags flag;
		if (!model_subsystem_flag_lookup(name, &flag)) {
			Warning(LOCATION, "Subsystem flag '%s' not found!", name);
			return ade_set_args(L, "b", false);
		}
		if (!h->ss->system_info->flags[flag]) {
			return ade_set_args(L, "b", false);
		}
		// Cleared before the next read, because an absent optional argument leaves the variable
		// alone and the loop would otherwise test the same flag for ever.
		name = nullptr;
		internal::Ade_get_args_skip = skip;
		ade_get_args(L, "|s", &name);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_Subsystem_getModelFlag("getModelFlag", subsystem_getModelFlag, *get_l_Subsystem(),
                                        "string flag_name",
                                        "Checks whether one or more model subsystem flags are set - this function can "
                                        "accept an arbitrary number of flag arguments.",
                                        "boolean", "Returns whether all flags are set, or nil if the subsystem is not "
                                                   "valid");

int subsystem_getParent(lua_State* L)
{
	int n = 0;
	object_h* ignored = nullptr;
	const ship_subsys_h* h = subsys_args(L, "o|o", &n, l_Object.GetPtr(&ignored));
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	// Pushes the parent by object number, in the script type that fits the object, rather than as
	// a plain object handle.
	return ade_set_object_with_breed(L, h->objh.objnum);
}
const ade_func l_Subsystem_getParent("getParent", subsystem_getParent, *get_l_Subsystem(), nullptr,
                                     "The object parent of this subsystem, is of type ship", "object",
                                     "object handle or invalid handle on error");

int subsystem_isInViewFrom(lua_State* L)
{
	int n = 0;
	vec3d* from = nullptr;
	const ship_subsys_h* h = subsys_args(L, "oo", &n, l_Vector.GetPtr(&from));
	// An invalid handle answers false without raising a script error, so false does not by itself
	// mean that the view is blocked.
	if (h == nullptr) {
		return ade_set_args(L, "b", false);
	}
	vec3d world;
	get_subsystem_world_pos(h->objh.objp(), h->ss, &world);
	return ade_set_args(L, "b", ship_subsystem_in_sight(h->objh.objp(), h->ss, from, &world, false));
}
const ade_func l_Subsystem_isInViewFrom("isInViewFrom", subsystem_isInViewFrom, *get_l_Subsystem(), "vector from",
                                        "Checks if the subsystem is in view from the specified position. This only "
                                        "checks for occlusion by the parent object, not by other objects in the "
                                        "mission.",
                                        "boolean", "true if in view, false otherwise");

} // namespace

} // namespace api

// Wraps a subsystem as a Lua value for callers in C++. A subsystem that does not belong to objp
// gives an invalid handle, not an error.
luacpp::LuaValue subsystem_handle_value(lua_State* L, const object* objp, const ship_subsys* ss)
{
	// The cast is needed because the handle stores a mutable pointer, through which scripts may
	// later change the subsystem.
	ade_set_args(L, "o", api::l_Subsystem.Set(api::ship_subsys_h(objp, const_cast<ship_subsys*>(ss))));
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	// Popped only after the value has been captured from the top, which leaves the caller's Lua
	// stack at the height it had before.
	lua_pop(L, 1);
	return v;
}

} // namespace scripting
