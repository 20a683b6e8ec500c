// The "model_instance", "submodel_instance", "modelinstancetextures" and "submodel_instances"
// script types.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/modelinstance.h"

#include "bmpman/bmpman.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace scripting {
namespace api {

namespace {
polymodel_instance* live_instance(int pmi_id)
{
	// The number is tested against the current count before the engine is asked for the instance.
	// Callers treat null as a handle that no longer names one.
	return pmi_id >= 0 && pmi_id < num_model_instances() ? model_get_instance(pmi_id) : nullptr;
}
} // namespace

// As with model handles, the number is kept and not the pointer, and a null instance becomes -1,
// which live_instance refuses.
modelinstance_h::modelinstance_h(const polymodel_instance* pmi) : _pmi_id(pmi != nullptr ? pmi->id : -1) {}

polymodel_instance* modelinstance_h::Get() const
{
	return live_instance(_pmi_id);
}

int modelinstance_h::GetID() const
{
	return isValid() ? _pmi_id : -1;
}

// The model is found through model_h, so a model number that is out of date gives null and not
// some other model. An instance can thus be valid while its model is not, and code that needs the
// model must test this result as well as isValid.
polymodel* modelinstance_h::GetModel() const
{
	const polymodel_instance* pmi = Get();
	return pmi != nullptr ? model_h(pmi->model_num).Get() : nullptr;
}

// The id comes from the model that was found and not from the instance's field, so it is -1 when
// the model is no longer loaded.
int modelinstance_h::GetModelID() const
{
	const polymodel* pm = GetModel();
	return pm != nullptr ? pm->id : -1;
}

bool modelinstance_h::isValid() const
{
	return Get() != nullptr;
}

submodelinstance_h::submodelinstance_h(const polymodel_instance* pmi, int submodel_num)
	: _pmi_id(pmi != nullptr ? pmi->id : -1), _submodel_num(submodel_num)
{
}

// The checks go from the handle to the instance, then to its model, then to the submodel. Each
// needs the one before it, because the later ones read through the pointers found earlier.
bool submodelinstance_h::isValid() const
{
	if (_pmi_id < 0 || _submodel_num < 0) {
		return false;
	}
	const polymodel_instance* pmi = live_instance(_pmi_id);
	if (pmi == nullptr || pmi->model_num < 0) {
		return false;
	}
	const polymodel* pm = model_h(pmi->model_num).Get();
	// The submodel must fit both the model's count and the instance's own array, since the one
	// number indexes both. With 5 submodels in the model but 4 entries in the instance, number 4
	// is refused.
	return pm != nullptr && _submodel_num < pm->n_models &&
	       static_cast<size_t>(_submodel_num) < pmi->submodel.size();
}

// Unlike the lookup in modelinstance_h, this also requires a loaded model and a submodel in range.
// The other getters of this class build on it and need only a null test.
polymodel_instance* submodelinstance_h::GetModelInstance() const
{
	return isValid() ? live_instance(_pmi_id) : nullptr;
}

int submodelinstance_h::GetModelInstanceID() const
{
	return isValid() ? _pmi_id : -1;
}

// Indexing without a further check is right here, because GetModelInstance returns null unless the
// number fits the submodel array. The pointer leads into that array, so it lasts only as long as
// the array keeps its storage.
submodel_instance* submodelinstance_h::Get() const
{
	polymodel_instance* pmi = GetModelInstance();
	return pmi != nullptr ? &pmi->submodel[static_cast<size_t>(_submodel_num)] : nullptr;
}

polymodel* submodelinstance_h::GetModel() const
{
	const polymodel_instance* pmi = GetModelInstance();
	return pmi != nullptr ? model_h(pmi->model_num).Get() : nullptr;
}

int submodelinstance_h::GetModelID() const
{
	const polymodel* pm = GetModel();
	return pm != nullptr ? pm->id : -1;
}

// This gives the model's own description of the submodel, shared by the instances of that model,
// while Get gives the state of this one instance.
bsp_info* submodelinstance_h::GetSubmodel() const
{
	polymodel* pm = GetModel();
	return pm != nullptr ? &pm->submodel[_submodel_num] : nullptr;
}

int submodelinstance_h::GetSubmodelIndex() const
{
	return isValid() ? _submodel_num : -1;
}

namespace {

// The object an instance belongs to, or null.
const object* owner_of(const polymodel_instance* pmi)
{
	// The number is checked at both ends before it indexes Objects. An instance with a negative
	// number belongs to no object, and callers must expect null.
	return pmi != nullptr && pmi->objnum >= 0 && pmi->objnum < MAX_OBJECTS ? &Objects[pmi->objnum] : nullptr;
}

// ---- Model instance -------------------------------------------------------------------------------

int modelinstance_eq(lua_State* L)
{
	modelinstance_h* a = nullptr;
	modelinstance_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_ModelInstance()->GetPtr(&a), get_l_ModelInstance()->GetPtr(&b))) {
		return 0;
	}
	// Invalid handles all report -1, so two of them compare as equal even if they store different
	// numbers.
	return ade_set_args(L, "b", a->GetID() == b->GetID());
}
const ade_func l_ModelInstance_eq("__eq", modelinstance_eq, *get_l_ModelInstance(), "model_instance, model_instance",
                                  "Checks if two model instances are equal", "boolean",
                                  "true if equal, false otherwise");

int modelinstance_getModel(lua_State* L)
{
	modelinstance_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ModelInstance()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	// The model number is passed on without a check that the model is loaded; the model handle
	// makes that check itself whenever it is used.
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(h->Get()->model_num)));
}
const ade_func l_ModelInstance_getModel("getModel", modelinstance_getModel, *get_l_ModelInstance(), nullptr,
                                        "Returns the model used by this instance", "model",
                                        "A model, or an invalid model if the handle is invalid");

int modelinstance_getObject(lua_State* L)
{
	modelinstance_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ModelInstance()->GetPtr(&h))) {
		return ade_set_error(L, "o", get_l_Object()->Set(object_h()));
	}
	const polymodel_instance* pmi = h->Get();
	// One test joins two cases for the script: an instance that is gone, and a live one that
	// belongs to no object. Both give an invalid object handle.
	if (pmi == nullptr || pmi->objnum < 0) {
		return ade_set_error(L, "o", get_l_Object()->Set(object_h()));
	}
	return ade_set_object_with_breed(L, pmi->objnum);
}
const ade_func l_ModelInstance_getObject("getObject", modelinstance_getObject, *get_l_ModelInstance(), nullptr,
                                         "Returns the object that this instance refers to", "object",
                                         "The object, or an invalid object if the instance belongs to none");

int modelinstance_Textures(lua_State* L)
{
	modelinstance_h* h = nullptr;
	modelinstance_h* source = nullptr;
	if (!ade_get_args(L, "o|o", get_l_ModelInstance()->GetPtr(&h), get_l_ModelInstance()->GetPtr(&source)) ||
	    !h->isValid()) {
		return ade_set_error(L, "o", get_l_ModelInstanceTextures()->Set(modelinstance_h()));
	}
	if (is_assignment(L) && source != nullptr && source->isValid()) {
		// This copies the shared pointer and not the table, so both instances then use the same
		// replacements, and a later texture write through one shows in the other. If the source
		// has no table, this instance drops its own.
		h->Get()->texture_replace = source->Get()->texture_replace;
	}
	// The textures collection is the same instance handle under another script type, so it stays
	// tied to this instance.
	return ade_set_args(L, "o", get_l_ModelInstanceTextures()->Set(*h));
}
const ade_virtvar l_ModelInstance_Textures("Textures", modelinstance_Textures, *get_l_ModelInstance(),
                                           "modelinstancetextures", "Gets model instance textures",
                                           "modelinstancetextures",
                                           "Model instance textures, or an invalid handle if the instance is "
                                           "invalid");

int modelinstance_SubmodelInstances(lua_State* L)
{
	modelinstance_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ModelInstance()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_ModelSubmodelInstances()->Set(modelsubmodelinstances_h()));
	}
	// Copying all submodel instances is only reported as unsupported. The call then returns the
	// collection as for a read.
	if (is_assignment(L) && lua_gettop(L) >= 2) {
		os::dialogs::LuaError(L, "Attempt to use Incomplete Feature: submodel instance copy");
	}
	return ade_set_args(L, "o", get_l_ModelSubmodelInstances()->Set(modelsubmodelinstances_h(h->GetID())));
}
const ade_virtvar l_ModelInstance_SubmodelInstances("SubmodelInstances", modelinstance_SubmodelInstances,
                                                    *get_l_ModelInstance(), nullptr, "Submodel instances",
                                                    "submodel_instances",
                                                    "Model submodel instances, or an invalid handle if the instance "
                                                    "is invalid");

// ---- Submodel instance ----------------------------------------------------------------------------

int submodelinstance_eq(lua_State* L)
{
	submodelinstance_h* a = nullptr;
	submodelinstance_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_SubmodelInstance()->GetPtr(&a), get_l_SubmodelInstance()->GetPtr(&b))) {
		return 0;
	}
	// Both the instance and the submodel index must agree, because submodel 2 of one instance is a
	// different thing from submodel 2 of another.
	return ade_set_args(L, "b", a->GetModelInstanceID() == b->GetModelInstanceID() &&
	                                a->GetSubmodelIndex() == b->GetSubmodelIndex());
}
const ade_func l_SubmodelInstance_eq("__eq", submodelinstance_eq, *get_l_SubmodelInstance(),
                                     "submodel_instance, submodel_instance",
                                     "Checks if two submodel instances are equal", "boolean",
                                     "true if equal, false otherwise");

int submodelinstance_getModelInstance(lua_State* L)
{
	submodelinstance_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_SubmodelInstance()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_ModelInstance()->Set(modelinstance_h()));
	}
	return ade_set_args(L, "o", get_l_ModelInstance()->Set(modelinstance_h(h->GetModelInstanceID())));
}
const ade_func l_SubmodelInstance_getModelInstance("getModelInstance", submodelinstance_getModelInstance,
                                                   *get_l_SubmodelInstance(), nullptr,
                                                   "Gets the model instance of this submodel instance",
                                                   "model_instance",
                                                   "A model instance, or an invalid handle if the handle is invalid");

int submodelinstance_getSubmodel(lua_State* L)
{
	submodelinstance_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_SubmodelInstance()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Submodel()->Set(submodel_h()));
	}
	// The model and submodel numbers move over to a plain submodel handle, which no longer knows
	// the instance. Movement of this instance cannot be read through it.
	return ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(h->GetModelID(), h->GetSubmodelIndex())));
}
const ade_func l_SubmodelInstance_getSubmodel("getSubmodel", submodelinstance_getSubmodel, *get_l_SubmodelInstance(),
                                              nullptr, "Gets the submodel of this submodel instance", "submodel",
                                              "A submodel, or an invalid handle if the handle is invalid");

int submodelinstance_Orientation(lua_State* L)
{
	submodelinstance_h* h = nullptr;
	matrix_h* m = nullptr;
	if (!ade_get_args(L, "o|o", get_l_SubmodelInstance()->GetPtr(&h), get_l_Matrix()->GetPtr(&m)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h(&vmd_identity_matrix)));
	}
	// Both this pointer and the submodel fetched below are non-null, since the handle was found
	// valid above and the getters repeat that same check.
	submodel_instance* smi = h->Get();
	if (is_assignment(L) && m != nullptr) {
		const bsp_info* sm = h->GetSubmodel();
		smi->canonical_orient = *m->GetMatrix();
		// A submodel without Can_move gets its previous orientation set as well, so the two agree
		// and the change does not look like a turn since the last one. A submodel that can move
		// keeps its previous orientation.
		if (!sm->flags[Model::Submodel_flags::Can_move]) {
			smi->canonical_prev_orient = smi->canonical_orient;
		}
		// The engine rebuilds the orientation from the angle when it moves the submodel.
		float angle = 0.0f;
		// The angle about the submodel's rotation axis that comes closest to the new matrix is
		// worked out here. It is only an approximation when the matrix also turns about another
		// axis, while canonical_orient keeps the full matrix.
		vm_closest_angle_to_matrix(&smi->canonical_orient, &sm->rotation_axis, &angle);
		smi->cur_angle = angle;
		// The idle angle follows too, so a turret's rest position matches the orientation the
		// script has set.
		smi->turret_idle_angle = angle;
	}
	// After a write this returns the matrix as the script gave it, not one rebuilt from the angle.
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&smi->canonical_orient)));
}
const ade_virtvar l_SubmodelInstance_Orientation("Orientation", submodelinstance_Orientation,
                                                 *get_l_SubmodelInstance(), "orientation",
                                                 "Gets or sets the submodel instance orientation", "orientation",
                                                 "Orientation, or identity orientation if handle is not valid");

int submodelinstance_TranslationOffset(lua_State* L)
{
	submodelinstance_h* h = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o|o", get_l_SubmodelInstance()->GetPtr(&h), get_l_Vector()->GetPtr(&v)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	submodel_instance* smi = h->Get();
	if (is_assignment(L) && v != nullptr) {
		smi->canonical_offset = *v;
		// The same rule as for the orientation: without Can_move the previous offset is set too,
		// so no movement appears between the two.
		if (!h->GetSubmodel()->flags[Model::Submodel_flags::Can_move]) {
			smi->canonical_prev_offset = *v;
		}
		// The scalar offset has to agree with the vector, so it takes the vector's length: (3, 4,
		// 0) gives 5. A length has no sign, so (-3, -4, 0) gives 5 as well.
		smi->cur_offset = vm_vec_mag(v);
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(smi->canonical_offset));
}
const ade_virtvar l_SubmodelInstance_TranslationOffset(
	"TranslationOffset", submodelinstance_TranslationOffset, *get_l_SubmodelInstance(), "vector",
	"Gets or sets the translated submodel instance offset.  This is relative to the existing submodel offset to its "
	"parent; a non-translated submodel will have a TranslationOffset of zero.",
	"vector", "Offset, or zero vector if handle is not valid");

// A submodel instance argument whose instance belongs to an object, with its first vector.
struct framed_args {
	// The pointers start as null and are filled by read_framed. The caller may use them only if
	// that returned true.
	submodelinstance_h* h = nullptr;
	const object* objp = nullptr;
	vec3d* v = nullptr;
};
bool read_framed(lua_State* L, framed_args& a)
{
	// Both arguments are required here. The handle's validity is tested last, because its pointer
	// is set only once the arguments have been read.
	if (!ade_get_args(L, "oo", get_l_SubmodelInstance()->GetPtr(&a.h), get_l_Vector()->GetPtr(&a.v)) ||
	    !a.h->isValid()) {
		return false;
	}
	// World coordinates need the position and orientation of an object, so an instance without an
	// owner counts as a failure even though its handle is valid.
	a.objp = owner_of(a.h->GetModelInstance());
	return a.objp != nullptr;
}

int submodelinstance_findWorldPoint(lua_State* L)
{
	framed_args a;
	if (!read_framed(L, a)) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	vec3d out;
	// The point passes from the submodel's frame through the instance and then, by the object's
	// orientation and position, into the world. The model pointers need no test, because
	// read_framed has found the handle valid.
	model_instance_local_to_global_point(&out, a.v, a.h->GetModel(), a.h->GetModelInstance(), a.h->GetSubmodelIndex(),
	                                     &a.objp->orient, &a.objp->pos);
	return ade_set_args(L, "o", get_l_Vector()->Set(out));
}
const ade_func l_SubmodelInstance_findWorldPoint("findWorldPoint", submodelinstance_findWorldPoint,
                                                 *get_l_SubmodelInstance(), "vector",
                                                 "Calculates the world coordinates of a point in a submodel's frame "
                                                 "of reference",
                                                 "vector", "Point, or empty vector if handle is not valid");

int submodelinstance_findWorldDir(lua_State* L)
{
	framed_args a;
	if (!read_framed(L, a)) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	vec3d out;
	// A direction has no place, so only the object's orientation is passed and not its position.
	// Moving the object leaves the result the same; turning it does not.
	model_instance_local_to_global_dir(&out, a.v, a.h->GetModel(), a.h->GetModelInstance(), a.h->GetSubmodelIndex(),
	                                   &a.objp->orient);
	return ade_set_args(L, "o", get_l_Vector()->Set(out));
}
const ade_func l_SubmodelInstance_findWorldDir("findWorldDir", submodelinstance_findWorldDir,
                                               *get_l_SubmodelInstance(), "vector",
                                               "Calculates the world direction of a vector in a submodel's frame of "
                                               "reference",
                                               "vector", "Vector, or empty vector if handle is not valid");

int point_orient_error(lua_State* L)
{
	// Failure returns two values, as success does, so a script that takes both results does not
	// find the second one missing. The matrix is all zeros and not the identity, which sets it
	// apart from a real orientation.
	return ade_set_error(L, "oo", get_l_Vector()->Set(vmd_zero_vector), get_l_Matrix()->Set(matrix_h(&vmd_zero_matrix)));
}

int findObjectPointAndOrientationSub(lua_State* L, bool world)
{
	// This body serves two script functions. The world flag decides whether the result stays in
	// the object's frame or is carried on into the world.
	submodelinstance_h* h = nullptr;
	vec3d* v = nullptr;
	matrix_h* m = nullptr;
	if (!ade_get_args(L, "ooo", get_l_SubmodelInstance()->GetPtr(&h), get_l_Vector()->GetPtr(&v),
	                  get_l_Matrix()->GetPtr(&m)) ||
	    !h->isValid()) {
		return point_orient_error(L);
	}
	// The owner is required in both modes, even though its orientation and position are passed on
	// only for world results.
	const object* objp = owner_of(h->GetModelInstance());
	if (objp == nullptr) {
		return point_orient_error(L);
	}
	vec3d out;
	matrix orient;
	// Null for the object's orientation and position leaves out the last step, so the result stays
	// in the object's frame. The point and the orientation are converted together in one call.
	model_instance_local_to_global_point_orient(&out, &orient, v, m->GetMatrix(), h->GetModel(), h->GetModelInstance(),
	                                            h->GetSubmodelIndex(), world ? &objp->orient : nullptr,
	                                            world ? &objp->pos : nullptr);
	return ade_set_args(L, "oo", get_l_Vector()->Set(out), get_l_Matrix()->Set(matrix_h(&orient)));
}

int submodelinstance_findObjectPointAndOrientation(lua_State* L)
{
	return findObjectPointAndOrientationSub(L, false);
}
const ade_func l_SubmodelInstance_findObjectPointAndOrientation(
	"findObjectPointAndOrientation", submodelinstance_findObjectPointAndOrientation, *get_l_SubmodelInstance(),
	"vector, orientation",
	"Calculates the coordinates and orientation, in an object's frame of reference, of a point and orientation in a "
	"submodel's frame of reference",
	"vector, orientation", "Vector and orientation, or empty values if there is a problem");

int submodelinstance_findWorldPointAndOrientation(lua_State* L)
{
	return findObjectPointAndOrientationSub(L, true);
}
const ade_func l_SubmodelInstance_findWorldPointAndOrientation(
	"findWorldPointAndOrientation", submodelinstance_findWorldPointAndOrientation, *get_l_SubmodelInstance(),
	"vector, orientation",
	"Calculates the world coordinates and orientation of a point and orientation in a submodel's frame of reference",
	"vector, orientation", "Vector and orientation, or empty values if there is a problem");

int submodelinstance_findLocalPointAndOrientation(lua_State* L)
{
	submodelinstance_h* h = nullptr;
	vec3d* v = nullptr;
	matrix_h* m = nullptr;
	// The flag is optional and starts as true, so a script that leaves it out has its input taken
	// as world coordinates.
	bool world = true;
	if (!ade_get_args(L, "ooo|b", get_l_SubmodelInstance()->GetPtr(&h), get_l_Vector()->GetPtr(&v),
	                  get_l_Matrix()->GetPtr(&m), &world) ||
	    !h->isValid()) {
		return point_orient_error(L);
	}
	const object* objp = owner_of(h->GetModelInstance());
	// The owner is needed only for world input. With world false, an instance that belongs to no
	// object can still be used, because the object is not read then.
	if (world && objp == nullptr) {
		return point_orient_error(L);
	}
	vec3d out;
	matrix orient;
	// This is the inverse of the conversion to object or world coordinates above, and the same
	// null pointers mean that the input is already in the object's frame. The conditions on world
	// keep a null owner from being read.
	model_instance_global_to_local_point_orient(&out, &orient, v, m->GetMatrix(), h->GetModel(), h->GetModelInstance(),
	                                            h->GetSubmodelIndex(), world ? &objp->orient : nullptr,
	                                            world ? &objp->pos : nullptr);
	return ade_set_args(L, "oo", get_l_Vector()->Set(out), get_l_Matrix()->Set(matrix_h(&orient)));
}
const ade_func l_SubmodelInstance_findLocalPointAndOrientation(
	"findLocalPointAndOrientation", submodelinstance_findLocalPointAndOrientation, *get_l_SubmodelInstance(),
	"vector, orientation, [boolean world = true]",
	"Calculates the coordinates and orientation in the submodel's frame of reference, of a point and orientation in "
	"world coordinates / object frame of reference",
	"vector, orientation", "Vector and orientation, or empty values if there is a problem");

// ---- Instance textures ----------------------------------------------------------------------------

constexpr int Num_texture_slots = MAX_MODEL_TEXTURES * TM_NUM_TYPES;

int modelinstancetextures_len(lua_State* L)
{
	modelinstance_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ModelInstanceTextures()->GetPtr(&h))) {
		return ade_set_error(L, "i", 0);
	}
	const polymodel* pm = h->GetModel();
	// The length follows the model's own textures, TM_NUM_TYPES slots for each map. The indexer
	// also accepts higher numbers, up to Num_texture_slots, so this is not its upper limit.
	return pm != nullptr ? ade_set_args(L, "i", TM_NUM_TYPES * pm->n_textures) : ade_set_error(L, "i", 0);
}
const ade_func l_ModelInstanceTextures_len("__len", modelinstancetextures_len, *get_l_ModelInstanceTextures(), nullptr,
                                           "Number of textures on a model instance", "number",
                                           "Number of textures on the model instance, or 0 if the handle is invalid");

// A key read as a decimal integer: blanks, one sign, digits up to the first other character.
int slot_of_number_text(const char* key)
{
	// Blanks are skipped here so that the test below sees the first character that matters. The
	// casts keep negative char values away from isspace and isdigit, where they are undefined.
	while (isspace(static_cast<unsigned char>(*key))) {
		++key;
	}
	const char* p = key;
	if (*p == '+' || *p == '-') {
		++p;
	}
	// Text without a digit after the optional sign is not a number. In "-x", for example, the sign
	// is passed over and the x ends the attempt with -1.
	if (!isdigit(static_cast<unsigned char>(*p))) {
		return -1;
	}
	// strtol starts again at the sign, not behind it, so a negative number stays negative. It
	// stops at the first character that is not a digit: " +7x" is read as 7 and gives slot 6.
	const long n = strtol(key, nullptr, 10);
	// Numbers count from 1 in scripts and slots from 0, so 1 gives slot 0. Zero, negative numbers
	// and numbers above the table's size all give -1, including the extreme values strtol returns
	// on overflow.
	return n >= 1 && n <= Num_texture_slots ? static_cast<int>(n - 1) : -1;
}

int modelinstancetextures_index(lua_State* L)
{
	modelinstance_h* h = nullptr;
	const char* key = nullptr;
	texture_h* replacement = nullptr;
	if (!ade_get_args(L, "os|o", get_l_ModelInstanceTextures()->GetPtr(&h), &key,
	                  get_l_Texture()->GetPtr(&replacement)) ||
	    key == nullptr) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	polymodel_instance* pmi = h->Get();
	polymodel* pm = h->GetModel();
	// Both are needed: the instance holds the replacements, and the model supplies the textures
	// beneath them.
	if (pmi == nullptr || pm == nullptr) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	int slot = -1;
	if (pmi->texture_replace != nullptr) {
		const model_texture_replace& table = *pmi->texture_replace;
		// Replacements are searched first, so a slot can be found by the name of the texture a
		// script has put there. The loop condition ends the search at the first match.
		for (int i = 0; i < Num_texture_slots && slot < 0; ++i) {
			if (strextcmp(bm_get_filename(table[static_cast<size_t>(i)]), key) == 0) {
				slot = i;
			}
		}
	}
	for (int i = 0; i < pm->n_textures && slot < 0; ++i) {
		const int found = pm->maps[i].FindTexture(key);
		if (found >= 0) {
			// The map number and the position within the map are joined into one slot number, the
			// layout the replacement table uses. Writing T for TM_NUM_TYPES, position 1 of map 2
			// is slot 2 * T + 1.
			slot = i * TM_NUM_TYPES + found;
		}
	}
	// A number is tried last, so a texture whose name matches the key wins over the slot of that
	// number. The model's own texture indexer does the opposite and treats a key of digits as a
	// position at once.
	if (slot < 0) {
		slot = slot_of_number_text(key);
	}
	if (slot < 0) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	if (is_assignment(L)) {
		// The table is made at the first assignment, so reading alone leaves an instance without
		// one. It has to exist before the store below.
		if (pmi->texture_replace == nullptr) {
			pmi->texture_replace = std::make_shared<model_texture_replace>();
		}
		// An invalid texture handle stores -1, which takes the replacement away: the lookup below
		// then falls back to the model's texture. If no texture was given, the entry stays as it
		// is.
		if (replacement != nullptr) {
			(*pmi->texture_replace)[static_cast<size_t>(slot)] = replacement->isValid() ? replacement->handle : -1;
		}
	}
	int bm = -1;
	// A replacement counts only if its number is 0 or more; otherwise the model's own texture is
	// used. The result is worked out after any write, so an assignment returns what the slot now
	// shows.
	if (pmi->texture_replace != nullptr && (*pmi->texture_replace)[static_cast<size_t>(slot)] >= 0) {
		bm = (*pmi->texture_replace)[static_cast<size_t>(slot)];
	} else if (slot / TM_NUM_TYPES < pm->n_textures) {
		// Maps past the model's own count hold nothing.
		bm = pm->maps[slot / TM_NUM_TYPES].textures[slot % TM_NUM_TYPES].GetTexture();
	}
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(bm, true)));
}
const ade_indexer l_ModelInstanceTextures_indexer(modelinstancetextures_index, *get_l_ModelInstanceTextures(),
                                                  "number/string IndexOrTextureFilename",
                                                  "Array of model instance textures", "texture",
                                                  "Texture, or invalid texture handle on failure");

// ---- Submodel instances ---------------------------------------------------------------------------

int submodelinstances_len(lua_State* L)
{
	modelsubmodelinstances_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ModelSubmodelInstances()->GetPtr(&h))) {
		return ade_set_error(L, "i", 0);
	}
	const polymodel* pm = h->GetModel();
	// The count comes from the model, the same bound the indexer tests against, so positions 1 up
	// to this length are the ones it accepts.
	return pm != nullptr ? ade_set_args(L, "i", pm->n_models) : ade_set_error(L, "i", 0);
}
const ade_func l_ModelSubmodelInstances_len("__len", submodelinstances_len, *get_l_ModelSubmodelInstances(), nullptr,
                                            "Number of submodel instances on model", "number",
                                            "Number of model submodel instances, or 0 if the handle is invalid");

int submodelinstances_index(lua_State* L)
{
	modelsubmodelinstances_h* h = nullptr;
	// Only the collection is read at first, because the key may be a number, a name or a submodel
	// handle, and its type decides how it is fetched.
	if (!ade_get_args(L, "o", get_l_ModelSubmodelInstances()->GetPtr(&h))) {
		return ade_set_error(L, "o", get_l_SubmodelInstance()->Set(submodelinstance_h()));
	}
	const polymodel* pm = h->GetModel();
	if (pm == nullptr) {
		return ade_set_error(L, "o", get_l_SubmodelInstance()->Set(submodelinstance_h()));
	}
	int index = -1;
	// This test must come before the one for strings, since it is also true for text that
	// converts: "3" is position 3, index 2, and not a submodel named "3".
	if (lua_isnumber(L, 2)) {
		index = luacpp::convert::number_to_int(lua_tonumber(L, 2)) - 1;
	} else if (lua_type(L, 2) == LUA_TSTRING) {
		index = model_find_submodel_index(pm, lua_tostring(L, 2));
	} else {
		// Any other key must be a submodel handle. Only its index is taken, so it selects the
		// submodel with that number in this instance's model.
		submodel_h* sub = nullptr;
		if (!ade_get_args(L, "oo", get_l_ModelSubmodelInstances()->GetPtr(&h), get_l_Submodel()->GetPtr(&sub)) ||
		    !sub->isValid()) {
			return ade_set_error(L, "o", get_l_SubmodelInstance()->Set(submodelinstance_h()));
		}
		index = sub->GetSubmodelIndex();
	}
	// Number, name and handle all meet at this one test, so an index from any of them must lie
	// within this model.
	if (index < 0 || index >= pm->n_models) {
		return ade_set_error(L, "o", get_l_SubmodelInstance()->Set(submodelinstance_h()));
	}
	// The handle keeps only the instance's id and the index. Whether the instance's own array has
	// that entry is checked by the handle when it is used.
	return ade_set_args(L, "o", get_l_SubmodelInstance()->Set(submodelinstance_h(h->GetID(), index)));
}
const ade_indexer l_ModelSubmodelInstances_indexer(submodelinstances_index, *get_l_ModelSubmodelInstances(),
                                                   "submodel_instance", "number|string IndexOrName",
                                                   "submodel_instance",
                                                   "Submodel instance handle, or invalid handle if the index is "
                                                   "invalid");

} // namespace

} // namespace api
} // namespace scripting
