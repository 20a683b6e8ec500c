// The "model", "submodel", "submodels" and "textures" script types.

#include "bmpman/bmpman.h"
#include "model/model.h"
#include "model/modelcollide_internal.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

#include <lua.hpp>

#include <cctype>
#include <cstring>

namespace scripting {
namespace api {

namespace {
// The registry's model of that number, or null: a handle that outlived its model or whose slot
// now holds another model must not trip the registry's own checks.
polymodel* loaded_model(int model_num)
{
	// The negative case must go before the modulo: in C++ the remainder of a negative number is
	// not positive, so -1 would stay -1 and index in front of the array.
	if (model_num < 0) {
		return nullptr;
	}
	// The slot is the remainder of the number, so numbers that differ by a multiple of
	// MAX_POLYGON_MODELS share a slot: 5 and 5 + MAX_POLYGON_MODELS both land in slot 5.
	polymodel* pm = Polygon_models[model_num % MAX_POLYGON_MODELS];
	// The id comparison tells apart numbers that share a slot. A handle holding 5 gets null once
	// the slot holds model 5 + MAX_POLYGON_MODELS, instead of reaching the wrong model.
	return pm != nullptr && pm->id == model_num ? pm : nullptr;
}
} // namespace

// The constructor stores the model's id and not its pointer, so Get has to look the model up again
// at each use. A null model becomes -1, which loaded_model refuses.
model_h::model_h(const polymodel* pm) : model_num(pm != nullptr ? pm->id : -1) {}

polymodel* model_h::Get() const
{
	return loaded_model(model_num);
}

// Gives -1 once the model is gone, although model_num still holds the old number. The equality
// operator relies on this.
int model_h::GetID() const
{
	return isValid() ? model_num : -1;
}

bool model_h::isValid() const
{
	return Get() != nullptr;
}

submodel_h::submodel_h(const polymodel* pm, int submodel) : model_num(pm != nullptr ? pm->id : -1), submodel_num(submodel)
{
}

// Null here can mean a missing model or a submodel number out of range, because isValid tests
// both. A caller that gets a pointer may therefore use submodel_num as an index straight away.
polymodel* submodel_h::GetModel() const
{
	return isValid() ? loaded_model(model_num) : nullptr;
}

int submodel_h::GetModelID() const
{
	return isValid() ? model_num : -1;
}

// The index needs no check of its own, since GetModel returns a model only after isValid has
// proved the submodel number in range. The pointer leads into the model's own array, so it is good
// only while that model stays loaded.
bsp_info* submodel_h::GetSubmodel() const
{
	polymodel* pm = GetModel();
	return pm != nullptr ? &pm->submodel[submodel_num] : nullptr;
}

int submodel_h::GetSubmodelIndex() const
{
	return isValid() ? submodel_num : -1;
}

// Both numbers must be at least 0, the model must still be loaded and the submodel must exist in
// it. With n_models at 4, submodel numbers 0 to 3 pass and 4 fails.
bool submodel_h::isValid() const
{
	if (model_num < 0 || submodel_num < 0) {
		return false;
	}
	const polymodel* pm = loaded_model(model_num);
	return pm != nullptr && submodel_num < pm->n_models;
}

namespace {

// The submodels and textures collections wrap a model_h just as the model type does, so the script
// type to check against is passed in. Null stands for a wrong argument as well as for a model that
// is gone, which leaves callers a single test.
polymodel* model_arg(lua_State* L, const ade_obj<model_h>& type)
{
	model_h* h = nullptr;
	if (!ade_get_args(L, "o", type.GetPtr(&h))) {
		return nullptr;
	}
	return h->Get();
}

// ---- Model ----------------------------------------------------------------------------------------

int model_eq(lua_State* L)
{
	model_h* a = nullptr;
	model_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Model()->GetPtr(&a), get_l_Model()->GetPtr(&b))) {
		// Returning 0 means no Lua results, which the script sees as nil.
		return 0;
	}
	// The comparison uses GetID and not the stored numbers, so two handles whose models are gone
	// both give -1 and count as equal.
	return ade_set_args(L, "b", a->GetID() == b->GetID());
}
const ade_func l_Model_eq("__eq", model_eq, *get_l_Model(), "model, model", "Checks if two model handles refer to the "
                                                                           "same model",
                          "boolean", "True if models are equal");

// The read-only collections a model hands out.
template <const ade_obj<model_h>* (*Collection)()>
int model_collection(lua_State* L, const char* refusal)
{
	// Each collection is again a model_h, only under another script type, and the template
	// argument is the function that supplies that type. When the model cannot be used, the script
	// gets an empty handle of the collection's type, so later calls on it can still report failure
	// themselves.
	model_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Model()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "o", Collection()->Set(model_h()));
	}
	// The refusal does not choose another result: the return below still hands out the model's
	// collection, unchanged. The stack must hold the model and a second value before the call
	// counts as an attempt to assign.
	if (is_assignment(L) && lua_gettop(L) >= 2) {
		os::dialogs::LuaError(L, "%s", refusal);
	}
	return ade_set_args(L, "o", Collection()->Set(model_h(h->model_num)));
}
int model_Submodels(lua_State* L)
{
	return model_collection<get_l_ModelSubmodels>(L, "Assigning submodels is not supported");
}
int model_Textures(lua_State* L)
{
	return model_collection<get_l_ModelTextures>(L, "Assigning textures is not supported");
}
int model_Thrusters(lua_State* L)
{
	return model_collection<get_l_ModelThrusters>(L, "Assigning thrusters is not supported");
}
int model_GlowPointBanks(lua_State* L)
{
	return model_collection<get_l_ModelGlowpointbanks>(L, "Assigning glow point banks is not supported");
}
int model_Eyepoints(lua_State* L)
{
	return model_collection<get_l_ModelEyepoints>(L, "Assigning eye points is not supported");
}
int model_Dockingbays(lua_State* L)
{
	return model_collection<get_l_ModelDockingbays>(L, "Assigning docking bays is not supported");
}
const ade_virtvar l_Model_Submodels("Submodels", model_Submodels, *get_l_Model(), nullptr, "Model submodels",
                                    "submodels", "Model submodels, or an invalid submodels handle if the model handle "
                                                 "is invalid");
const ade_virtvar l_Model_Textures("Textures", model_Textures, *get_l_Model(), nullptr, "Model textures", "textures",
                                   "Model textures, or an invalid textures handle if the model handle is invalid");
const ade_virtvar l_Model_Thrusters("Thrusters", model_Thrusters, *get_l_Model(), nullptr, "Model thrusters",
                                    "thrusters", "Thrusters of the model or invalid handle");
const ade_virtvar l_Model_GlowPointBanks("GlowPointBanks", model_GlowPointBanks, *get_l_Model(), nullptr,
                                         "Model glow point banks", "glowpointbanks",
                                         "Model glow point banks, or invalid handle");
const ade_virtvar l_Model_Eyepoints("Eyepoints", model_Eyepoints, *get_l_Model(), nullptr, "Model eyepoints",
                                    "eyepoints", "Array of eyepoints or invalid handle on error");
const ade_virtvar l_Model_Dockingbays("Dockingbays", model_Dockingbays, *get_l_Model(), nullptr, "Docking bays",
                                      "dockingbays", "Array of docking bays on this model, or invalid handle on "
                                                     "error");

template <bool Max>
int model_bound(lua_State* L)
{
	// Max picks the corner at compile time, so one body serves both properties. The vector is
	// optional and stays null on a plain read, which is why the write tests it as well as the
	// assignment flag.
	model_h* h = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Model()->GetPtr(&h), get_l_Vector()->GetPtr(&v)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	polymodel* pm = h->Get();
	vec3d& field = Max ? pm->maxs : pm->mins;
	if (is_assignment(L) && v != nullptr) {
		field = *v;
		// The bounding_box array is derived from mins and maxs, so it has to be computed again
		// after either corner changes. Without this call it would go on describing the old box.
		model_calc_bound_box(pm->bounding_box, &pm->mins, &pm->maxs);
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(field));
}
const ade_virtvar l_Model_BoundingBoxMax("BoundingBoxMax", model_bound<true>, *get_l_Model(), "vector",
                                         "Model bounding box maximum", "vector",
                                         "Model bounding box, or an empty vector if the handle is not valid");
const ade_virtvar l_Model_BoundingBoxMin("BoundingBoxMin", model_bound<false>, *get_l_Model(), "vector",
                                         "Model bounding box minimum", "vector",
                                         "Model bounding box, or an empty vector if the handle is not valid");

int model_Filename(lua_State* L)
{
	model_h* h = nullptr;
	const char* name = nullptr;
	if (!ade_get_args(L, "o|s", get_l_Model()->GetPtr(&h), &name) || !h->isValid()) {
		return ade_set_error(L, "s", "");
	}
	polymodel* pm = h->Get();
	if (is_assignment(L) && name != nullptr) {
		// strncpy adds no terminator when the text fills the space it is given, so the last byte
		// is held back and set by hand. In an array of 8 bytes, "abcdefghij" would be kept as
		// "abcdefg". Only the stored text changes; no file is loaded here.
		strncpy(pm->filename, name, sizeof(pm->filename) - 1);
		pm->filename[sizeof(pm->filename) - 1] = '\0';
	}
	return ade_set_args(L, "s", pm->filename);
}
const ade_virtvar l_Model_Filename("Filename", model_Filename, *get_l_Model(), "string", "Model filename", "string",
                                   "Model filename, or an empty string if the handle is not valid");

// A value that is not a number leaves the shared model as it is: zeroing it would break physics,
// culling and collisions of every object using the model.
template <float polymodel::*Field>
int model_number(lua_State* L)
{
	model_h* h = nullptr;
	float value = 0.0f;
	// The number of arguments read is kept, because value starts at 0 and could not by itself tell
	// a missing number from a real zero.
	const int n = ade_get_args(L, "o|f", get_l_Model()->GetPtr(&h), &value);
	if (n == 0 || !h->isValid()) {
		return ade_set_error(L, "f", 0.0f);
	}
	polymodel* pm = h->Get();
	// A write needs the assignment flag, a second argument and a value Lua can take as a number.
	// lua_isnumber also accepts text that converts, such as "12.5". In every other case the call
	// acts as a read.
	if (is_assignment(L) && n >= 2 && lua_isnumber(L, 2)) {
		pm->*Field = value;
	}
	return ade_set_args(L, "f", pm->*Field);
}
const ade_virtvar l_Model_Mass("Mass", model_number<&polymodel::mass>, *get_l_Model(), "number", "Model mass",
                               "number", "Model mass, or 0 if the model handle is invalid");

int model_MomentOfInertia(lua_State* L)
{
	model_h* h = nullptr;
	matrix_h* m = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Model()->GetPtr(&h), get_l_Matrix()->GetPtr(&m)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	polymodel* pm = h->Get();
	if (is_assignment(L) && m != nullptr) {
		// The matrix is copied by value into the model, so changing the script's orientation
		// object afterwards does not alter the model.
		pm->moment_of_inertia = *m->GetMatrix();
	}
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&pm->moment_of_inertia)));
}
const ade_virtvar l_Model_MomentOfInertia("MomentOfInertia", model_MomentOfInertia, *get_l_Model(), "orientation",
                                          "Model moment of inertia", "orientation",
                                          "Moment of Inertia matrix or identity matrix if invalid");

const ade_virtvar l_Model_Radius("Radius", model_number<&polymodel::rad>, *get_l_Model(), "number",
                                 "Model radius (Used for collision & culling detection)", "number",
                                 "Model Radius or 0 if invalid");

int model_getDetailRoot(lua_State* L)
{
	model_h* h = nullptr;
	// Without an argument the level stays 0, the first entry of the detail array.
	int level = 0;
	if (!ade_get_args(L, "o|i", get_l_Model()->GetPtr(&h), &level) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Submodel()->Set(submodel_h()));
	}
	const polymodel* pm = h->Get();
	// Levels count from 0, unlike submodel positions in scripts, which count from 1. With three
	// detail levels, 0 to 2 pass and 3 is refused before it can index the detail array.
	if (level < 0 || level >= pm->n_detail_levels) {
		return ade_set_error(L, "o", get_l_Submodel()->Set(submodel_h()));
	}
	// The detail array holds submodel numbers, so the entry is paired with the model's id to form
	// a handle. That handle checks the number against the model again at each use.
	return ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(pm->id, pm->detail[level])));
}
const ade_func l_Model_getDetailRoot("getDetailRoot", model_getDetailRoot, *get_l_Model(), "[number detailLevel]",
                                     "Returns the root submodel of the specified detail level - 0 for detail0, etc.",
                                     "submodel", "A submodel, or an invalid submodel if handle is not valid");

// ---- Submodel -------------------------------------------------------------------------------------

bsp_info* submodel_arg(lua_State* L, submodel_h** out)
{
	// Shared entry for the submodel members. Null covers both a wrong argument and a handle that
	// no longer names a submodel. The out pointer is optional, for callers that also need the
	// handle; they must test the returned pointer first, because the handle is left unset when the
	// argument does not match.
	submodel_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Submodel()->GetPtr(&h))) {
		return nullptr;
	}
	if (out != nullptr) {
		*out = h;
	}
	return h->GetSubmodel();
}

void refuse_assignment(lua_State* L, const char* message)
{
	// Callers run this after they have found the submodel, then go on to return the current value.
	// An assignment is thus reported and leaves the model as it was.
	if (is_assignment(L) && lua_gettop(L) >= 2) {
		os::dialogs::LuaError(L, "%s", message);
	}
}

int submodel_eq(lua_State* L)
{
	submodel_h* a = nullptr;
	submodel_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Submodel()->GetPtr(&a), get_l_Submodel()->GetPtr(&b))) {
		return 0;
	}
	// Both numbers have to match, since the same submodel number can occur in many models. An
	// invalid handle gives -1 for each, so two invalid handles are equal whatever numbers they
	// store.
	return ade_set_args(L, "b", a->GetModelID() == b->GetModelID() && a->GetSubmodelIndex() == b->GetSubmodelIndex());
}
const ade_func l_Submodel_eq("__eq", submodel_eq, *get_l_Submodel(), "submodel, submodel",
                             "Checks if two submodel handles refer to the same submodel", "boolean",
                             "True if submodels are equal");

int submodel_Name(lua_State* L)
{
	const bsp_info* sm = submodel_arg(L, nullptr);
	if (sm == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L, "Setting the submodel name is not implemented");
	return ade_set_args(L, "s", sm->name);
}
const ade_virtvar l_Submodel_Name("Name", submodel_Name, *get_l_Submodel(), nullptr, "Gets the submodel's name",
                                  "string", "The name or an empty string if invalid");

int submodel_Index(lua_State* L)
{
	submodel_h* h = nullptr;
	if (submodel_arg(L, &h) == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	refuse_assignment(L, "Setting the submodel index is not implemented");
	// Submodels are numbered from 0 inside the engine and from 1 in scripts, so submodel 0 is
	// reported as 1. The submodels indexer takes the 1 off again. Valid results start at 1 and
	// cannot be mistaken for the -1 of a failure.
	return ade_set_args(L, "i", h->GetSubmodelIndex() + 1);
}
const ade_virtvar l_Submodel_Index("Index", submodel_Index, *get_l_Submodel(), nullptr, "Gets the submodel's index",
                                   "number", "The number (adjusted for lua) or -1 if invalid");

int submodel_Offset(lua_State* L)
{
	const bsp_info* sm = submodel_arg(L, nullptr);
	if (sm == nullptr) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	refuse_assignment(L, "Setting the submodel offset is not implemented");
	return ade_set_args(L, "o", get_l_Vector()->Set(sm->offset));
}
const ade_virtvar l_Submodel_Offset("Offset", submodel_Offset, *get_l_Submodel(), nullptr,
                                    "Gets the submodel's offset from its parent submodel", "vector",
                                    "The offset vector or a empty vector if invalid");

int submodel_Radius(lua_State* L)
{
	const bsp_info* sm = submodel_arg(L, nullptr);
	if (sm == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	refuse_assignment(L, "Setting the submodel radius is not implemented");
	return ade_set_args(L, "f", sm->rad);
}
const ade_virtvar l_Submodel_Radius("Radius", submodel_Radius, *get_l_Submodel(), nullptr,
                                    "Gets the submodel's radius", "number", "The radius of the submodel or -1 if "
                                                                            "invalid");

// A submodel without a collision tree has no vertices.
const bsp_collision_tree* tree_of(const bsp_info* sm)
{
	// The null test lets callers pass the result of a failed lookup straight in. A negative tree
	// index means there is no tree, and it must be caught before the index is used to fetch one.
	return sm != nullptr && sm->collision_tree_index >= 0 ? model_get_bsp_collision_tree(sm->collision_tree_index)
	                                                      : nullptr;
}

int submodel_NumVertices(lua_State* L)
{
	const bsp_info* sm = submodel_arg(L, nullptr);
	if (sm == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	const bsp_collision_tree* tree = tree_of(sm);
	return ade_set_args(L, "i", tree != nullptr ? tree->n_verts : 0);
}
const ade_func l_Submodel_NumVertices("NumVertices", submodel_NumVertices, *get_l_Submodel(), nullptr,
                                      "Returns the number of vertices in the submodel's mesh", "number",
                                      "The number of vertices, or 0 if the submodel was invalid");

int submodel_GetVertex(lua_State* L)
{
	submodel_h* h = nullptr;
	int index = -1;
	// The index stays -1 when the script gives none, and that value asks for a random vertex
	// further down.
	if (!ade_get_args(L, "o|i", get_l_Submodel()->GetPtr(&h), &index)) {
		return 0;
	}
	const bsp_info* sm = h->GetSubmodel();
	const bsp_collision_tree* tree = tree_of(sm);
	// A null tree covers a dead handle and a submodel without a tree, and both give nil. The index
	// is used as given, counting from 0: with 8 vertices, 0 to 7 are accepted and 8 gives nil.
	if (tree == nullptr || index >= tree->n_verts) {
		return 0;
	}
	// Any negative index asks for a random point, not only the default. The test must come before
	// the cast to size_t below, which would turn -1 into a huge position.
	if (index < 0) {
		return ade_set_args(L, "o",
		                    get_l_Vector()->Set(submodel_get_random_point(h->model_num, h->submodel_num, -1)));
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(tree->point_list[static_cast<size_t>(index)]));
}
const ade_func l_Submodel_GetVertex("GetVertex", submodel_GetVertex, *get_l_Submodel(), "[number index]",
                                    "Gets the specified vertex, or a random one if no index specified", "vector",
                                    "The vertex position in the submodel's frame of reference, or nil if invalid");

int submodel_getModel(lua_State* L)
{
	submodel_h* h = nullptr;
	if (submodel_arg(L, &h) == nullptr) {
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	// The stored model number can be used directly, because submodel_arg has just proved that the
	// handle is valid.
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(h->model_num)));
}
const ade_func l_Submodel_getModel("getModel", submodel_getModel, *get_l_Submodel(), nullptr,
                                   "Gets the model that this submodel belongs to", "model", "A model, or an invalid "
                                                                                              "model if handle is not "
                                                                                              "valid");

template <int bsp_info::*Link>
int submodel_link(lua_State* L)
{
	// Link names the field of bsp_info to follow: first child, next sibling or parent. Each holds
	// a submodel number, negative when there is no such relative.
	submodel_h* h = nullptr;
	const bsp_info* sm = submodel_arg(L, &h);
	if (sm == nullptr) {
		return ade_set_error(L, "o", get_l_Submodel()->Set(submodel_h()));
	}
	// The two failures stay apart: a dead handle gives an invalid submodel, while a missing
	// relative gives nil. A script can therefore follow siblings until it meets nil.
	if (sm->*Link < 0) {
		return 0;
	}
	// The link is a number within the same model, so the new handle takes over the model number of
	// the old one.
	return ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(h->model_num, sm->*Link)));
}
const ade_func l_Submodel_getFirstChild("getFirstChild", submodel_link<&bsp_info::first_child>, *get_l_Submodel(),
                                        nullptr, "Gets the first child submodel of this submodel", "submodel",
                                        "A submodel, or nil if there is no child, or an invalid submodel if the handle "
                                        "is not valid");
const ade_func l_Submodel_getNextSibling("getNextSibling", submodel_link<&bsp_info::next_sibling>, *get_l_Submodel(),
                                         nullptr, "Gets the next sibling submodel of this submodel", "submodel",
                                         "A submodel, or nil if there are no remaining siblings, or an invalid "
                                         "submodel if the handle is not valid");
const ade_func l_Submodel_getParent("getParent", submodel_link<&bsp_info::parent>, *get_l_Submodel(), nullptr,
                                    "Gets the parent submodel of this submodel", "submodel",
                                    "A submodel, or nil if there is no parent, or an invalid submodel if the handle is "
                                    "not valid");

template <Model::Submodel_flags Flag>
int submodel_flag(lua_State* L)
{
	const bsp_info* sm = submodel_arg(L, nullptr);
	if (sm == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// The text depends on the flag, and every flag except No_collisions gets the second message.
	// Another property built on this template would need a text of its own.
	refuse_assignment(L, Flag == Model::Submodel_flags::No_collisions ? "Setting NoCollide is not supported"
	                                                                   : "Setting NoCollideThisOnly is not supported");
	return ade_set_args(L, "b", sm->flags[Flag]);
}
const ade_virtvar l_Submodel_NoCollide("NoCollide", submodel_flag<Model::Submodel_flags::No_collisions>,
                                       *get_l_Submodel(), nullptr,
                                       "Whether the submodel and its children ignore collisions", "boolean",
                                       "The flag, or error-false if invalid");
const ade_virtvar l_Submodel_NoCollideThisOnly("NoCollideThisOnly",
                                               submodel_flag<Model::Submodel_flags::Nocollide_this_only>,
                                               *get_l_Submodel(), nullptr,
                                               "Whether the submodel itself ignores collisions", "boolean",
                                               "The flag, or error-false if invalid");

// ---- Submodels and textures -----------------------------------------------------------------------

int submodels_len(lua_State* L)
{
	const polymodel* pm = model_arg(L, *get_l_ModelSubmodels());
	return pm != nullptr ? ade_set_args(L, "i", pm->n_models) : ade_set_error(L, "i", 0);
}
const ade_func l_ModelSubmodels_len("__len", submodels_len, *get_l_ModelSubmodels(), nullptr,
                                    "Number of submodels on model", "number",
                                    "Number of model submodels, or 0 if handle is invalid");

int submodels_index(lua_State* L)
{
	model_h* h = nullptr;
	const char* key = nullptr;
	submodel_h* ignored = nullptr;
	if (!ade_get_args(L, "os|o", get_l_ModelSubmodels()->GetPtr(&h), &key, get_l_Submodel()->GetPtr(&ignored)) ||
	    !h->isValid()) {
		return ade_set_error(L, "o", get_l_Submodel()->Set(submodel_h()));
	}
	const polymodel* pm = h->Get();
	// lua_isnumber is also true for text that converts, so "2" is taken as a position and not
	// looked up as a name. Positions count from 1: 2 becomes index 1, and 0 becomes -1, which the
	// range test refuses.
	const int index = lua_isnumber(L, 2) ? static_cast<int>(lua_tonumber(L, 2)) - 1 : model_find_submodel_index(pm, key);
	// One range test serves both ways of finding the index, by position and by name.
	if (index < 0 || index >= pm->n_models) {
		return ade_set_error(L, "o", get_l_Submodel()->Set(submodel_h()));
	}
	refuse_assignment(L, "Setting submodels is not supported");
	return ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(pm->id, index)));
}
const ade_indexer l_ModelSubmodels_indexer(submodels_index, *get_l_ModelSubmodels(), "submodel",
                                           "number|string IndexOrName", "submodel",
                                           "Submodel handle, or invalid handle if the index is invalid");

int textures_len(lua_State* L)
{
	const polymodel* pm = model_arg(L, *get_l_ModelTextures());
	// Each map has TM_NUM_TYPES slots whether or not they hold a texture, so this counts slots,
	// not loaded textures. It matches the highest number that textures_index accepts.
	return pm != nullptr ? ade_set_args(L, "i", TM_NUM_TYPES * pm->n_textures) : ade_set_error(L, "i", 0);
}
const ade_func l_ModelTextures_len("__len", textures_len, *get_l_ModelTextures(), nullptr,
                                   "Number of textures on model", "number",
                                   "Number of model textures, or 0 if handle is invalid");

bool all_digits(const char* s)
{
	// Only digits count, so a key with a sign, a blank or a point, such as "-1" or "1.5", is
	// searched for as a texture name. The cast is needed because isdigit is undefined for negative
	// char values.
	for (; *s != '\0'; ++s) {
		if (!isdigit(static_cast<unsigned char>(*s))) {
			return false;
		}
	}
	return true;
}

int textures_index(lua_State* L)
{
	model_h* h = nullptr;
	const char* key = nullptr;
	texture_h* replacement = nullptr;
	if (!ade_get_args(L, "os|o", get_l_ModelTextures()->GetPtr(&h), &key, get_l_Texture()->GetPtr(&replacement)) ||
	    !h->isValid() || key == nullptr) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	polymodel* pm = h->Get();
	texture_info* slot = nullptr;
	if (all_digits(key)) {
		// Keys count from 1 and slots from 0. A number too long for a long comes back from strtol
		// as the largest long, which the range test then refuses.
		const long n = strtol(key, nullptr, 10) - 1;
		if (n < 0 || n >= static_cast<long>(TM_NUM_TYPES) * pm->n_textures) {
			return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
		}
		// Slots are numbered map after map. Writing T for TM_NUM_TYPES, key T + 1 gives n = T,
		// which is map 1, slot 0.
		slot = &pm->maps[n / TM_NUM_TYPES].textures[n % TM_NUM_TYPES];
	} else {
		// The search does not stop at a match, so when several maps know the name, the one with
		// the highest number is used.
		for (int i = 0; i < pm->n_textures; ++i) {
			const int found = pm->maps[i].FindTexture(key);
			if (found >= 0) {
				slot = &pm->maps[i].textures[found];
			}
		}
	}
	if (slot == nullptr) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	if (is_assignment(L) && replacement != nullptr) {
		// This changes the model itself, so it also shows on instances that have no replacement in
		// that slot. An invalid texture handle empties the slot with -1; with no texture given,
		// the slot keeps what it has.
		slot->SetTexture(replacement->isValid() ? replacement->handle : -1);
	}
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(slot->GetTexture(), true)));
}
const ade_indexer l_ModelTextures_indexer(textures_index, *get_l_ModelTextures(), "texture",
                                          "number Index/string TextureName", "texture",
                                          "Model textures, or invalid modeltextures handle if model handle is invalid");

} // namespace

} // namespace api
} // namespace scripting

// ---- Eye points -----------------------------------------------------------------------------------

namespace scripting {
namespace api {

bool eye_h::isValid() const
{
	// Only the model number and the eye's position are used here, so the model is looked up again
	// and its current count of view positions decides whether the eye exists.
	const polymodel* pm = model >= 0 ? model_h(model).Get() : nullptr;
	return pm != nullptr && eye_idx >= 0 && eye_idx < pm->n_view_positions;
}

namespace {

eye* eye_of(const eye_h& h)
{
	// The second lookup needs no null test, because isValid has just found the model and checked
	// the eye's number.
	return h.isValid() ? &model_h(h.model).Get()->view_positions[h.eye_idx] : nullptr;
}

template <vec3d eye::*Field>
int eye_vector(lua_State* L)
{
	// Field selects the normal or the position at compile time, so both properties share this
	// body. A wrong argument and a dead handle both give the zero vector.
	eye_h* h = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o|o", get_l_Eyepoint()->GetPtr(&h), get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	eye* e = eye_of(*h);
	if (e == nullptr) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	// The closure's second upvalue is read as the write flag. The vector must be present too,
	// otherwise the field is only read.
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0 && v != nullptr) {
		e->*Field = *v;
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(e->*Field));
}
const ade_virtvar l_Eyepoint_Normal("Normal", eye_vector<&eye::norm>, *get_l_Eyepoint(), "vector", "Eyepoint normal",
                                    "vector", "Eyepoint normal, or null vector if handle is invalid");
const ade_virtvar l_Eyepoint_Position("Position", eye_vector<&eye::pnt>, *get_l_Eyepoint(), "vector",
                                      "Eyepoint location (Local vector)", "vector",
                                      "Eyepoint location, or null vector if handle is invalid");

int eye_IsValid(lua_State* L)
{
	eye_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_Eyepoint()->GetPtr(&h))) {
		// A wrong argument is answered with false and not with an error, so a script can use the
		// call purely as a test.
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", h->isValid());
}
const ade_func l_Eyepoint_IsValid("IsValid", eye_IsValid, *get_l_Eyepoint(), nullptr,
                                  "Detect whether this handle is valid", "boolean", "true if valid false otherwise",
                                  gameversion::version(24, 0, 0, 0),
                                  "IsValid is named with the incorrect case. Use isValid instead.");

} // namespace

} // namespace api
} // namespace scripting
