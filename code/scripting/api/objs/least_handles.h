#pragma once

// The native handle types of the script object types, in their least form until the script API
// units land: an index that is valid when not negative.

#include "globalincs/pstypes.h"
#include "scripting/api/LuaPromise.h"
#include "scripting/api/objs/bytearray.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/executor_types.h"
#include "scripting/api/objs/file.h"
#include "scripting/api/objs/gamestate.h"
#include "scripting/api/objs/physics.h"
#include "scripting/api/objs/subsystem.h"
#include "scripting/api/objs/texture.h"
#include "scripting/api/objs/vecmath.h"

#include <memory>

class HudGauge;

namespace scripting {
namespace api {

#define VT2_LEAST_HANDLE(name)                                                                                          \
	struct name {                                                                                                      \
		int index = -1;                                                                                                \
		name() = default;                                                                                              \
		explicit name(int i) : index(i) {}                                                                             \
		bool isValid() const { return index >= 0; }                                                                    \
	}


#undef VT2_LEAST_HANDLE

// One eye point of a model: numbers only, checked against the model registry on every access.
struct eye_h {
	int model = -1;
	int eye_idx = -1;
	eye_h() = default;
	eye_h(int n_m, int n_e) : model(n_m), eye_idx(n_e) {}
	bool isValid() const;
};

struct rpc_h_impl;

} // namespace api
} // namespace scripting
