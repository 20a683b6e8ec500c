// The "collision_info" script type.

#include "scripting/api/objs/collision_info.h"

#include "math/vecmat.h"
#include "model/model.h"
#include "object/object.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// The record of a valid collision_info argument, or null.
mc_info* record_arg(lua_State* L)
{
	// The pointer refers to the record inside the script's own value, not to a copy, so it must
	// not be kept beyond the call. The order of the test matters: h stays null when the argument
	// does not parse, and the short circuit keeps isValid from being called on it.
	mc_info_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_ColInfo()->GetPtr(&h)) || !h->isValid()) {
		return nullptr;
	}
	return h->Get();
}

// Serves both reading and assigning the property. The write lands in the snapshot held by the
// script value, so later calls on that same value, such as getCollisionSubmodel, work with the new
// model number.
int colinfo_Model(lua_State* L)
{
	mc_info_h* h = nullptr;
	model_h* mh = nullptr;
	if (!ade_get_args(L, "o|o", get_l_ColInfo()->GetPtr(&h), get_l_Model()->GetPtr(&mh)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	mc_info* info = h->Get();
	// On a plain read mh stays null. An assigned handle that is not valid is ignored, and the
	// property then returns the model it already had.
	if (is_assignment(L) && mh != nullptr && mh->isValid()) {
		info->model_num = mh->GetID();
	}
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(info->model_num)));
}
const ade_virtvar l_ColInfo_Model("Model", colinfo_Model, *get_l_ColInfo(), "model",
                                  "The model this collision info is about", "model",
                                  "The model, or an invalid model if the handle is not valid");

// A negative hit_submodel means the record names no submodel. Returning zero values makes the
// script see nil, the same as for an invalid handle.
int colinfo_getCollisionSubmodel(lua_State* L)
{
	const mc_info* info = record_arg(L);
	if (info == nullptr || info->hit_submodel < 0) {
		return 0;
	}
	return ade_set_args(L, "o", get_l_Submodel()->Set(submodel_h(info->model_num, info->hit_submodel)));
}
const ade_func l_ColInfo_getCollisionSubmodel("getCollisionSubmodel", colinfo_getCollisionSubmodel, *get_l_ColInfo(),
                                              nullptr, "The submodel where the collision occurred, if applicable",
                                              "submodel",
                                              "The submodel, or nil if none or if the handle is not valid");

int colinfo_getCollisionDistance(lua_State* L)
{
	const mc_info* info = record_arg(L);
	if (info == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// Without a hit the stored distance has no meaning, so -1 stands in for it. Unlike an invalid
	// handle, a miss is a normal result and does not go through ade_set_error.
	return ade_set_args(L, "f", info->num_hits > 0 ? info->hit_dist : -1.0f);
}
const ade_func l_ColInfo_getCollisionDistance("getCollisionDistance", colinfo_getCollisionDistance, *get_l_ColInfo(),
                                              nullptr, "The distance to the closest collision point", "number",
                                              "distance or -1 on error");

// Both points were stored when the record was made, so no live object is needed here. The world
// point therefore stays where the hit happened even if the object has moved since.
int colinfo_getCollisionPoint(lua_State* L)
{
	mc_info_h* h = nullptr;
	bool local = false;
	if (!ade_get_args(L, "o|b", get_l_ColInfo()->GetPtr(&h), &local) || !h->isValid() || h->Get()->num_hits <= 0) {
		return 0;
	}
	const mc_info* info = h->Get();
	return ade_set_args(L, "o", get_l_Vector()->Set(local ? info->hit_point : info->hit_point_world));
}
const ade_func l_ColInfo_getCollisionPoint("getCollisionPoint", colinfo_getCollisionPoint, *get_l_ColInfo(),
                                           "[boolean local]",
                                           "The collision point of this information (local to the object if boolean "
                                           "is set to <i>true</i>)",
                                           "vector", "The collision point, or nil if none or if the handle is not "
                                                     "valid");

// The world normal needs the tested instance as it is now; a record whose instance is gone, or
// whose object slot no longer holds that instance, has none.
bool world_normal(const mc_info& info, vec3d* out)
{
	// The record is a snapshot and its instance number may have gone out of range since, so the
	// number is checked before the lookup. A slot in range can still be empty, hence the null test
	// that follows.
	const polymodel_instance* pmi = info.model_instance_num >= 0 && info.model_instance_num < num_model_instances()
	                                    ? model_get_instance(info.model_instance_num)
	                                    : nullptr;
	if (pmi == nullptr) {
		return false;
	}
	const polymodel* pm = model_h(pmi->model_num).Get();
	// The submodel index must fit both the model and the instance's own list: with 5 submodels, 4
	// passes and 5 is refused. A negative index passes on purpose, and it is tested before the
	// cast because -1 as size_t would be a huge number.
	if (pm == nullptr || info.hit_submodel >= pm->n_models ||
	    (info.hit_submodel >= 0 && static_cast<size_t>(info.hit_submodel) >= pmi->submodel.size())) {
		return false;
	}
	if (info.orient != nullptr) {
		// The record keeps a pointer to the orientation, so addresses are compared, not matrices.
		// If it points into object slot 7 and the instance now belongs to slot 9, the call fails
		// before the pointer is read. The range test on objnum must come first, since it guards
		// the index into Objects.
		if (pmi->objnum < 0 || pmi->objnum >= MAX_OBJECTS || info.orient != &Objects[pmi->objnum].orient) {
			return false;
		}
	}
	// The output is written only on this path, so a caller must not read it after a false return.
	model_instance_local_to_global_dir(out, &info.hit_normal, pm, pmi, info.hit_submodel, info.orient);
	return true;
}

int colinfo_getCollisionNormal(lua_State* L)
{
	mc_info_h* h = nullptr;
	bool local = false;
	if (!ade_get_args(L, "o|b", get_l_ColInfo()->GetPtr(&h), &local) || !h->isValid() || h->Get()->num_hits <= 0) {
		return 0;
	}
	const mc_info* info = h->Get();
	// The local normal comes straight from the record and works even when the tested instance is
	// gone. The world normal is computed at the time of the call, so it follows the object's
	// present orientation.
	if (local) {
		return ade_set_args(L, "o", get_l_Vector()->Set(info->hit_normal));
	}
	vec3d normal;
	if (!world_normal(*info, &normal)) {
		return 0;
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(normal));
}
const ade_func l_ColInfo_getCollisionNormal("getCollisionNormal", colinfo_getCollisionNormal, *get_l_ColInfo(),
                                            "[boolean local]",
                                            "The collision normal of this information (local to object if boolean is "
                                            "set to <i>true</i>)",
                                            "vector", "The collision normal, or nil if none or if the handle is not "
                                                      "valid");

} // namespace

} // namespace api
} // namespace scripting
