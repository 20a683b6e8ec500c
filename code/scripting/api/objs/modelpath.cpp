// The "modelpath" and "modelpathpoint" script types. Nothing can be changed through them.

#include "scripting/api/objs/modelpath.h"

#include "model/model.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Gives scripts read access to one model path and its points. A path value is a snapshot taken
// from the model when it is made, and indexing it yields point values that carry their own copy of
// the vertex and of the subsystem handle. Name, length and radius are therefore answered from
// copied data, while a point's position is worked out again on each read from the ship's current
// model instance, orientation and position. A bad handle gets a neutral result of the same type.
model_path_h::model_path_h(const ship_subsys_h& sub, const model_path& path)
	: subsys(sub), name(path.name), parent_submodel(path.parent_submodel)
{
	// The sign is tested before the cast: a count of -1 would turn into a huge size_t, and the
	// minimum would then copy all of verts instead of none. A count of 5 with 3 stored vertices
	// copies 3.
	const size_t n = path.nverts > 0 ? std::min(static_cast<size_t>(path.nverts), path.verts.size()) : 0;
	verts.reserve(n);
	for (size_t i = 0; i < n; ++i) {
		verts.push_back(path.verts[i]);
	}
}

namespace {

// ---- modelpathpoint -------------------------------------------------------------------------------

model_path_point_h* point_args(lua_State* L)
{
	model_path_point_h* p = nullptr;
	if (!ade_get_args(L, "o", l_ModelPathPoint.GetPtr(&p)) || !p->isValid()) {
		return nullptr;
	}
	return p;
}

int modelpathpoint_Position(lua_State* L)
{
	const model_path_point_h* p = point_args(L);
	// A point's isValid() looks at its copied data only, so the subsystem must be checked as well
	// before the ship and object behind it are used.
	if (p == nullptr || !p->subsys.isValid()) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	const object* objp = p->subsys.objh.objp();
	const ship* shipp = p->subsys.shipp();
	const polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	const polymodel* pm = pmi != nullptr ? model_get(pmi->model_num) : nullptr;
	if (pm == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	vec3d world;
	model_instance_local_to_global_point(&world, &p->point, pm, pmi, 0, &objp->orient, &objp->pos);
	return ade_set_args(L, "o", l_Vector.Set(world));
}
const ade_virtvar l_ModelPathPoint_Position("Position", modelpathpoint_Position, *get_l_ModelPathPoint(), "vector",
                                            "The current, global position of this path point.", "vector",
                                            "The current position of the point.");

// Needs only the copied radius, so it still answers after the ship is gone, when Position falls
// back to the zero vector.
int modelpathpoint_Radius(lua_State* L)
{
	const model_path_point_h* p = point_args(L);
	if (p == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	return ade_set_args(L, "f", p->radius);
}
const ade_virtvar l_ModelPathPoint_Radius("Radius", modelpathpoint_Radius, *get_l_ModelPathPoint(), "number",
                                          "The radius of the path point.", "number", "The radius of the point.");

// ---- modelpath ------------------------------------------------------------------------------------

int modelpath_len(lua_State* L)
{
	model_path_h* p = nullptr;
	if (!ade_get_args(L, "o", l_ModelPath.GetPtr(&p)) || !p->isValid()) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", static_cast<int>(p->verts.size()));
}
const ade_func l_ModelPath_len("__len", modelpath_len, *get_l_ModelPath(), nullptr,
                               "Gets the number of points in this path", "number", "The number of points or 0 on error");

int modelpath_index(lua_State* L)
{
	model_path_h* p = nullptr;
	int index = -1;
	// Script indexes start at 1, so index 1 reads verts[0]. In a path of 4 points, 0 and 5 both
	// give an invalid point.
	if (!ade_get_args(L, "oi", l_ModelPath.GetPtr(&p), &index) || !p->isValid() || index < 1 ||
	    static_cast<size_t>(index) > p->verts.size()) {
		return ade_set_error(L, "o", l_ModelPathPoint.Set(model_path_point_h()));
	}
	return ade_set_args(L, "o", l_ModelPathPoint.Set(model_path_point_h(*p, p->verts[static_cast<size_t>(index - 1)])));
}
const ade_indexer l_ModelPath_indexer(modelpath_index, *get_l_ModelPath(), {"number"},
                                      "Returns the point in the path with the specified index", "modelpathpoint",
                                      "The point or invalid handle if index is invalid");

int modelpath_Name(lua_State* L)
{
	model_path_h* p = nullptr;
	if (!ade_get_args(L, "o", l_ModelPath.GetPtr(&p)) || !p->isValid()) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", p->name.c_str());
}
const ade_virtvar l_ModelPath_Name("Name", modelpath_Name, *get_l_ModelPath(), "string", "The name of this model path",
                                   "string", "The name or empty string if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
