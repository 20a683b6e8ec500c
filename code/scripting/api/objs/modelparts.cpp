// The "thrusters", "thrusterbank", "glowpointbanks", "glowpointbank", "glowpoint", "eyepoints",
// "dockingbays" and "dockingbay" script types.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/modelparts.h"

#include "math/vecmat.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <cfloat>
#include <algorithm>

namespace scripting {
namespace api {

// Looks the bank up afresh on every call, so the handle holds only a model handle and an index,
// not a pointer into the model. Null covers a negative index, a model that no longer resolves and
// an index at or past n_thrusters. With 2 banks, indices 0 and 1 resolve and 2 gives null.
thruster_bank* thrusterbank_h::Get() const
{
	// The sign test comes first, so a default or placeholder handle with index -1 is rejected
	// without a model lookup. The upper bound has to wait for the next line, because the count
	// lives in the model.
	polymodel* pm = thrusterbank_index >= 0 ? modelh.Get() : nullptr;
	return pm != nullptr && thrusterbank_index < pm->n_thrusters ? &pm->thrusters[thrusterbank_index] : nullptr;
}

bool thrusterbank_h::isValid() const
{
	return Get() != nullptr;
}

// Follows the same steps as the thruster bank lookup, but against the model's glow point banks. A
// null result also matters to glowpoint_h::Get, which takes it as the sign to try the thruster
// bank instead.
glow_point_bank* glowpointbank_h::Get() const
{
	polymodel* pm = glowpointbank_index >= 0 ? modelh.Get() : nullptr;
	return pm != nullptr && glowpointbank_index < pm->n_glow_point_banks ? &pm->glow_point_banks[glowpointbank_index]
	                                                                      : nullptr;
}

bool glowpointbank_h::isValid() const
{
	return Get() != nullptr;
}

// A glow point can belong to either kind of bank, so the handle carries a handle for each, and the
// index handlers below give the unused one index -1. For point 3 of thruster bank 1, the glow
// point bank handle has index -1 and resolves to null, the thruster bank handle has index 0, and
// the result is points[2] of that bank.
glow_point* glowpoint_h::Get() const
{
	if (glowpoint_index < 0) {
		return nullptr;
	}
	// The first bank that resolves decides the answer: if the point index is past its num_points,
	// the result is null and the other bank is not tried.
	if (glow_point_bank* bank = glowpointbankh.Get()) {
		return glowpoint_index < bank->num_points ? &bank->points[glowpoint_index] : nullptr;
	}
	if (thruster_bank* bank = thrusterbankh.Get()) {
		return glowpoint_index < bank->num_points ? &bank->points[glowpoint_index] : nullptr;
	}
	return nullptr;
}

bool glowpoint_h::isValid() const
{
	return Get() != nullptr;
}

// Returns a pointer into the model's own docking_bays, or null when the model does not resolve or
// dock_id is outside 0 to n_docks - 1. The script functions below dereference this result without
// a further null test, so they must call isValid first.
dock_bay* dockingbay_h::getDockingBay() const
{
	polymodel* pm = dock_id >= 0 ? modelh.Get() : nullptr;
	return pm != nullptr && dock_id < pm->n_docks ? &pm->docking_bays[dock_id] : nullptr;
}

bool dockingbay_h::isValid() const
{
	return getDockingBay() != nullptr;
}

// Wraps a docking bay handle as a Lua value for C++ callers, by way of the Lua stack. The ids are
// not checked here; a pair that matches no bay gives a handle whose isValid is false.
luacpp::LuaValue dockingbay_value(lua_State* L, int model_num, int dock_id)
{
	luacpp::convert::pushValue(L, get_l_Dockingbay()->Set(dockingbay_h(model_num, dock_id)));
	// The value must be taken from the top of the stack before the pop, which then removes the
	// pushed handle.
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

namespace {

// The element at key n (counted from 1) of a collection of count elements, or -1.
int element_index(int key, int count)
{
	// Turns a script's key into an array index. With count 3, key 1 gives 0, key 3 gives 2, and
	// keys 0 and 4 give -1. With count 0 every key gives -1, so an empty list needs no case of its
	// own.
	return key >= 1 && key <= count ? key - 1 : -1;
}

// The length of one of a model's lists of parts; Fail is what an invalid handle answers.
template <const ade_obj<model_h>* (*List)(), int polymodel::*Count, int Fail>
int model_parts_len(lua_State* L)
{
	// The validity test runs only once the arguments have been read, since || stops at the first
	// failure. After it, h->Get() can be dereferenced without another null test.
	model_h* h = nullptr;
	if (!ade_get_args(L, "o", List()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "i", Fail);
	}
	return ade_set_args(L, "i", h->Get()->*Count);
}

// Element n (counted from 1) of one of a model's lists of parts, or the element type's invalid
// handle; the list cannot be assigned to.
template <const ade_obj<model_h>* (*List)(), int polymodel::*Count, typename Handle,
          const ade_obj<Handle>* (*Element)(), const char* Refusal>
int model_parts_index(lua_State* L)
{
	// The script types come in as accessor functions rather than objects, so they are called when
	// a script uses the index and not when the template is instantiated.
	model_h* h = nullptr;
	int key = 0;
	if (!ade_get_args(L, "oi", List()->GetPtr(&h), &key) || !h->isValid()) {
		return ade_set_error(L, "o", Element()->Set(Handle()));
	}
	// The range is tested before the assignment, so assigning to an element that does not exist
	// yields an invalid handle and does not reach the refusal message.
	const int index = element_index(key, h->Get()->*Count);
	if (index < 0) {
		return ade_set_error(L, "o", Element()->Set(Handle()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "%s", Refusal);
	}
	// The new handle stores the model number and the index counted from 0, so a script's banks[1]
	// becomes index 0. Any handle type used with this template needs a default constructor for the
	// invalid case and one taking these two numbers.
	return ade_set_args(L, "o", Element()->Set(Handle(h->model_num, index)));
}

// These are named arrays because a string literal cannot itself be a template argument, while the
// address of a static array can.
constexpr char Thruster_banks_refusal[] = "Assigning thruster banks is not supported";
constexpr char Glow_banks_refusal[] = "Assigning glow point banks is not supported";
constexpr char Eye_points_refusal[] = "Assigning eye points is not supported";

// ---- Thrusters ------------------------------------------------------------------------------------

const ade_func l_ModelThrusters_len("__len", model_parts_len<get_l_ModelThrusters, &polymodel::n_thrusters, -1>, *get_l_ModelThrusters(), nullptr,
                                    "Number of thruster banks on the model", "number",
                                    "Number of thrusterbanks, or -1 if the handle is invalid");

const ade_indexer l_ModelThrusters_indexer(
    model_parts_index<get_l_ModelThrusters, &polymodel::n_thrusters, thrusterbank_h, get_l_Thrusterbank,
                      Thruster_banks_refusal>, *get_l_ModelThrusters(), "number Index",
                                           "Array of all thrusterbanks on this thruster", "thrusterbank",
                                           "Handle to a thrusterbank, or an invalid handle if the index is out of "
                                           "range or the model is invalid");

// Answers -1 for an invalid handle, as the list of thruster banks does; the glow point bank
// version below answers 0. A script can therefore tell an invalid thruster bank from an empty one.
int thrusterbank_len(lua_State* L)
{
	thrusterbank_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Thrusterbank()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "i", -1);
	}
	return ade_set_args(L, "i", h->Get()->num_points);
}
const ade_func l_Thrusterbank_len("__len", thrusterbank_len, *get_l_Thrusterbank(), nullptr,
                                  "Number of glow points in this thrusterbank", "number",
                                  "Number of glowpoints, or -1 if the handle is invalid");

// Resolves one point of a thruster bank in two steps: the bank handle must be valid, then the key
// must lie in 1 to num_points. Either failure gives a default glowpoint handle rather than nil, so
// a script can still ask it whether it is valid.
int thrusterbank_index(lua_State* L)
{
	thrusterbank_h* h = nullptr;
	int key = 0;
	if (!ade_get_args(L, "oi", get_l_Thrusterbank()->GetPtr(&h), &key) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Glowpoint()->Set(glowpoint_h()));
	}
	const int index = element_index(key, h->Get()->num_points);
	if (index < 0) {
		return ade_set_error(L, "o", get_l_Glowpoint()->Set(glowpoint_h()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Assigning glow points is not supported");
	}
	// The glow point bank handle gets index -1 on purpose: glowpoint_h::Get tries that bank first,
	// and it must fail there for the lookup to reach the thruster bank copied from *h.
	return ade_set_args(L, "o", get_l_Glowpoint()->Set(glowpoint_h(glowpointbank_h(h->modelh.model_num, -1), *h, index)));
}
const ade_indexer l_Thrusterbank_indexer(thrusterbank_index, *get_l_Thrusterbank(), "number Index",
                                         "Array of glowpoint", "glowpoint",
                                         "Glowpoint, or an invalid glowpoint handle on failure");

// ---- Glow point banks -----------------------------------------------------------------------------

const ade_func l_ModelGlowpointbanks_len("__len",
                                         model_parts_len<get_l_ModelGlowpointbanks, &polymodel::n_glow_point_banks, 0>, *get_l_ModelGlowpointbanks(), nullptr,
                                         "Gets the number of glow point banks on this model", "number",
                                         "Number of glow point banks, or 0 if the handle is invalid");

const ade_indexer l_ModelGlowpointbanks_indexer(
    model_parts_index<get_l_ModelGlowpointbanks, &polymodel::n_glow_point_banks, glowpointbank_h,
                      get_l_Glowpointbank, Glow_banks_refusal>, *get_l_ModelGlowpointbanks(), "glowpointbank",
                                                "Gets a glow point bank handle", "glowpointbank",
                                                "The glow point bank, or an invalid handle if the index is out of "
                                                "range or the model is invalid");

int glowpointbank_len(lua_State* L)
{
	glowpointbank_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Glowpointbank()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", h->Get()->num_points);
}
const ade_func l_Glowpointbank_len("__len", glowpointbank_len, *get_l_Glowpointbank(), nullptr,
                                   "Gets the number of glow points in this bank", "number",
                                   "Number of glow points, or 0 if the handle is invalid");

// Mirrors thrusterbank_index for the model's glow point banks, with the same key range and the
// same invalid handle on failure.
int glowpointbank_index(lua_State* L)
{
	glowpointbank_h* h = nullptr;
	int key = 0;
	if (!ade_get_args(L, "oi", get_l_Glowpointbank()->GetPtr(&h), &key) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Glowpoint()->Set(glowpoint_h()));
	}
	const int index = element_index(key, h->Get()->num_points);
	if (index < 0) {
		return ade_set_error(L, "o", get_l_Glowpoint()->Set(glowpoint_h()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Assigning glow points is not supported");
	}
	// Here the glow point bank is the real owner and the thruster bank is the placeholder with
	// index -1. The argument order matters, since glowpoint_h takes the glow point bank first.
	return ade_set_args(L, "o", get_l_Glowpoint()->Set(glowpoint_h(*h, thrusterbank_h(h->modelh.model_num, -1), index)));
}
const ade_indexer l_Glowpointbank_indexer(glowpointbank_index, *get_l_Glowpointbank(), "glowpoint",
                                          "Gets a glow point handle", "glowpoint",
                                          "The glow point, or an invalid handle if the index is out of range or the "
                                          "bank is invalid");

// ---- Glow points ----------------------------------------------------------------------------------

template <vec3d glow_point::*Field>
int glowpoint_vector(lua_State* L)
{
	// Position and Normal share this body and differ only in the field chosen by the template
	// argument. Returning 0 hands no values back to Lua, which a script sees as nil; a zero vector
	// would look like a real position.
	glowpoint_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Glowpoint()->GetPtr(&h))) {
		return 0;
	}
	// The lookup is done once and its pointer kept, so the null test and the field read concern
	// the same point.
	const glow_point* gp = h->Get();
	if (gp == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read-only");
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(gp->*Field));
}
const ade_virtvar l_Glowpoint_Position("Position", glowpoint_vector<&glow_point::pnt>, *get_l_Glowpoint(), nullptr,
                                       "The (local) vector to the position of the glowpoint", "vector",
                                       "The local vector to the glowpoint, or nil if invalid");
const ade_virtvar l_Glowpoint_Normal("Normal", glowpoint_vector<&glow_point::norm>, *get_l_Glowpoint(), nullptr,
                                     "The normal of the glowpoint", "vector",
                                     "The normal of the glowpoint, or nil if invalid");

int glowpoint_Radius(lua_State* L)
{
	glowpoint_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Glowpoint()->GetPtr(&h)) || !h->isValid()) {
		// A number is returned here instead of nil, so scripts detect an invalid point by a radius
		// of -1.
		return ade_set_error(L, "f", -1.0f);
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read-only");
	}
	return ade_set_args(L, "f", h->Get()->radius);
}
const ade_virtvar l_Glowpoint_Radius("Radius", glowpoint_Radius, *get_l_Glowpoint(), nullptr,
                                     "The radius of the glowpoint", "number",
                                     "The radius of the glowpoint, or -1 if invalid");

// ---- Eye points -----------------------------------------------------------------------------------

const ade_func l_ModelEyepoints_len("__len", model_parts_len<get_l_ModelEyepoints, &polymodel::n_view_positions, 0>, *get_l_ModelEyepoints(), nullptr,
                                    "Gets the number of eyepoints on this model", "number",
                                    "Number of eyepoints, or 0 if the handle is invalid");

const ade_indexer l_ModelEyepoints_indexer(
    model_parts_index<get_l_ModelEyepoints, &polymodel::n_view_positions, eye_h, get_l_Eyepoint, Eye_points_refusal>, *get_l_ModelEyepoints(), "eyepoint",
                                           "Gets an eyepoint handle", "eyepoint",
                                           "The eyepoint, or an invalid handle if the index is out of range or the "
                                           "model is invalid");

// ---- Docking bays ---------------------------------------------------------------------------------

const ade_func l_ModelDockingbays_len("__len", model_parts_len<get_l_ModelDockingbays, &polymodel::n_docks, 0>, *get_l_ModelDockingbays(), nullptr,
                                      "Retrieves the number of dockingbays on this model", "number",
                                      "number of docking bays or 0 on error");

// Accepts either a number counted from 1 or a bay name, which is why it does not use the shared
// index template. Both routes end in an index counted from 0 that passes through one range check.
int dockingbays_index(lua_State* L)
{
	model_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ModelDockingbays()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Dockingbay()->Set(dockingbay_h()));
	}
	const polymodel* pm = h->Get();
	int index = -1;
	// Stack slot 2 holds the key. lua_isnumber also accepts strings that convert to a number, so
	// the key "2" selects the second bay, index 1, instead of searching for a bay of that name.
	if (lua_isnumber(L, 2)) {
		index = static_cast<int>(luacpp::convert::number_to_int(lua_tonumber(L, 2))) - 1;
	} else {
		const char* name = nullptr;
		// The arguments are read a second time, now with the key as a string, because the first
		// read asked only for the list handle. A key that cannot be read as a string ends in an
		// invalid handle.
		if (!ade_get_args(L, "os", get_l_ModelDockingbays()->GetPtr(&h), &name)) {
			return ade_set_error(L, "o", get_l_Dockingbay()->Set(dockingbay_h()));
		}
		index = model_find_dock_name_index(pm, name);
	}
	// Checks numeric keys and name lookups alike: with 2 bays, key 3 becomes index 2 and is
	// rejected, and key 0 becomes -1 and is rejected too.
	if (index < 0 || index >= pm->n_docks) {
		return ade_set_error(L, "o", get_l_Dockingbay()->Set(dockingbay_h()));
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Assigning docking bays is not supported");
	}
	return ade_set_args(L, "o", get_l_Dockingbay()->Set(dockingbay_h(h->model_num, index)));
}
const ade_indexer l_ModelDockingbays_indexer(dockingbays_index, *get_l_ModelDockingbays(), "dockingbay",
                                             "Gets a dockingbay handle from this model. If a string is given then a "
                                             "dockingbay with that name is searched.",
                                             "dockingbay", "Handle or invalid handle on error");

int dockingbay_len(lua_State* L)
{
	dockingbay_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Dockingbay()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", h->getDockingBay()->num_slots);
}
const ade_func l_Dockingbay_len("__len", dockingbay_len, *get_l_Dockingbay(), nullptr,
                                "Gets the number of docking points in this bay", "number",
                                "The number of docking points or 0 on error");

// The failure value is an empty string rather than nil, so a script can use the result as a string
// without testing it first.
int dockingbay_getName(lua_State* L)
{
	dockingbay_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Dockingbay()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", h->getDockingBay()->name);
}
const ade_func l_Dockingbay_getName("getName", dockingbay_getName, *get_l_Dockingbay(), nullptr,
                                    "Gets the name of this docking bay", "string",
                                    "The name or an empty string on error");

// A bay stores at most MAX_DOCK_SLOTS points whatever its slot count says.
template <vec3d (dock_bay::*Field)[MAX_DOCK_SLOTS]>
int dockingbay_slot_vector(lua_State* L)
{
	// Serves both getPoint and getNormal; the template argument picks which of the bay's two
	// arrays is read. Bad arguments or an invalid bay give a zero vector without a message, while
	// a slot number out of range also reports an error.
	dockingbay_h* h = nullptr;
	int number = 0;
	if (!ade_get_args(L, "oi", get_l_Dockingbay()->GetPtr(&h), &number) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	const dock_bay* bay = h->getDockingBay();
	// Both limits are needed: num_slots keeps out unused entries, and MAX_DOCK_SLOTS keeps the
	// read inside the array when the stored count is larger. Numbers start at 1, so slot 1 reads
	// element 0.
	if (number < 1 || number > std::min(bay->num_slots, MAX_DOCK_SLOTS)) {
		os::dialogs::LuaError(L, "Invalid dock bay index %d!", number);
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	return ade_set_args(L, "o", get_l_Vector()->Set((bay->*Field)[number - 1]));
}
const ade_func l_Dockingbay_getPoint("getPoint", dockingbay_slot_vector<&dock_bay::pnt>, *get_l_Dockingbay(),
                                     "number index", "Gets the location of a docking point in this bay", "vector",
                                     "The local location or empty vector on error");
const ade_func l_Dockingbay_getNormal("getNormal", dockingbay_slot_vector<&dock_bay::norm>, *get_l_Dockingbay(),
                                      "number index", "Gets the normal of a docking point in this bay", "vector",
                                      "The normal vector or empty vector on error");

// The bay's docking point: the middle of its two points, or its only point.
vec3d bay_point(const dock_bay& bay)
{
	// Counts of 0 and 1 both take the first entry, so element 1 is read only when the bay has at
	// least two slots. Points (0,2,0) and (0,4,0) give (0,3,0); further slots do not affect the
	// result.
	if (bay.num_slots < 2) {
		return bay.pnt[0];
	}
	vec3d mid;
	vm_vec_avg(&mid, &bay.pnt[0], &bay.pnt[1]);
	return mid;
}

// Works in the local space of the dockee's model. It builds an orientation from the dockee bay's
// first normal and the line between its first two points, turns the docker's bay point by it, then
// places the docker so that this point lands on the dockee's. Failure returns no values, which
// scripts see as nil.
int dockingbay_computeDocker(lua_State* L)
{
	dockingbay_h* dockee = nullptr;
	dockingbay_h* docker = nullptr;
	if (!ade_get_args(L, "oo", get_l_Dockingbay()->GetPtr(&dockee), get_l_Dockingbay()->GetPtr(&docker)) ||
	    !dockee->isValid() || !docker->isValid()) {
		return 0;
	}
	const dock_bay& d = *dockee->getDockingBay();
	const dock_bay& k = *docker->getDockingBay();
	const vec3d dockee_point = bay_point(d);
	const vec3d docker_point = bay_point(k);

	// The x axis stands in as the up vector when the bay has a single point or its two points
	// coincide, since neither gives a direction. The slot count is tested first, so the second
	// point is measured only when it exists.
	vec3d up = vmd_x_vector;
	if (d.num_slots >= 2 && vm_vec_dist(&d.pnt[0], &d.pnt[1]) > FLT_EPSILON) {
		vm_vec_normalized_dir(&up, &d.pnt[1], &d.pnt[0]);
	}
	// A bay normal need not be of unit length; a zero one leaves the orientation unturned.
	matrix orient = vmd_identity_matrix;
	if (!vm_vec_equal(d.norm[0], vmd_zero_vector)) {
		vm_vector_2_matrix(&orient, &d.norm[0], &up, nullptr);
	}
	// carried is the offset from the docker's origin to its bay point after turning, so
	// subtracting it from the dockee's point gives the docker's origin. With the orientation
	// unturned, a dockee point (0,0,10) and a docker point (0,0,-5) give (0,0,15), and 15 - 5 is
	// back at 10.
	vec3d carried;
	vm_vec_unrotate(&carried, &docker_point, &orient);
	vec3d position;
	vm_vec_sub(&position, &dockee_point, &carried);
	// Two values go back to the script, position first and then orientation, in the order the
	// registration below declares.
	return ade_set_args(L, "oo", get_l_Vector()->Set(position), get_l_Matrix()->Set(matrix_h(&orient)));
}
const ade_func l_Dockingbay_computeDocker("computeDocker", dockingbay_computeDocker, *get_l_Dockingbay(), "dockingbay",
                                          "Computes the final position and orientation of a docker bay that docks "
                                          "with this bay.",
                                          "vector, orientation",
                                          "The local location and orientation of the docker vessel in the reference "
                                          "to the vessel of the docking bay handle, or nil on error");

} // namespace

} // namespace api
} // namespace scripting
