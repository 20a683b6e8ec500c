#pragma once

// The "modelpath" and "modelpathpoint" script types: a copy of the model path a ship subsystem
// names, and one point of it whose world position follows the ship.

#include "globalincs/pstypes.h"
#include "model/model.h"
#include "scripting/api/objs/subsystem.h"

namespace scripting {
namespace api {

struct model_path_h {
	ship_subsys_h subsys;
	TQX_string name;
	int parent_submodel = -1;
	TQX_vector<mp_vert> verts;

	model_path_h() = default;
	// Copies the path: later changes to the model do not reach the handle.
	model_path_h(const ship_subsys_h& sub, const model_path& path);

	bool isValid() const { return subsys.isValid(); }
};

// A point keeps its own copy of the path's subsystem handle, so it stays safe to use after the
// path value that made it has been collected.
struct model_path_point_h {
	ship_subsys_h subsys;
	bool from_path = false;
	vec3d point = vmd_zero_vector;
	float radius = -1.0f;

	model_path_point_h() = default;
	model_path_point_h(const model_path_h& path, const mp_vert& vert)
		: subsys(path.subsys), from_path(true), point(vert.pos), radius(vert.radius)
	{
	}

	bool isValid() const { return from_path && radius > 0.0f; }
};

} // namespace api
} // namespace scripting
