// The "asteroid" script type: one live asteroid, the object it is thrown at, and breaking it.

#include "asteroid/asteroid.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Gives the Asteroids slot of an object, or null for a null pointer, another object type or an
// instance outside 0 to MAX_ASTEROIDS - 1. The null test has to come before the first dereference,
// and the range test before the array is indexed.
asteroid* asteroid_of(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_ASTEROID && objp->instance >= 0 && objp->instance < MAX_ASTEROIDS
	           ? &Asteroids[objp->instance]
	           : nullptr;
}

int asteroid_Target(lua_State* L)
{
	object_h* h = nullptr;
	object_h* target = nullptr;
	const int n = ade_get_args(L, "o|o", l_Asteroid.GetPtr(&h), l_Object.GetPtr(&target));
	// h is still null when no argument could be read, so n is tested before *h is dereferenced.
	asteroid* asp = n > 0 ? asteroid_of(object_of(*h)) : nullptr;
	if (asp == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (is_assignment(L) && target != nullptr) {
		const object* tp = object_of(*target);
		// A handle whose object is gone stores -1, which the range test below turns into an
		// invalid handle for the script. If target stayed null, the old number is kept.
		asp->target_objnum = tp != nullptr ? OBJ_INDEX(tp) : -1;
	}
	if (asp->target_objnum < 0 || asp->target_objnum >= MAX_OBJECTS) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	return ade_set_object_with_breed(L, asp->target_objnum);
}
const ade_virtvar l_Asteroid_Target("Target", asteroid_Target, *get_l_Asteroid(), "object",
                                    "Asteroid target object; may be object derivative, such as ship.", "object",
                                    "Target object, or invalid handle if asteroid handle is invalid");

int asteroid_kill(lua_State* L)
{
	object_h* h = nullptr;
	object_h* killer = nullptr;
	vec3d* hitpos = nullptr;
	const int n = ade_get_args(L, "o|oo", l_Asteroid.GetPtr(&h), l_Ship.GetPtr(&killer), l_Vector.GetPtr(&hitpos));
	object* objp = n > 0 ? object_of(*h) : nullptr;
	// asteroid_of rejects a null objp too, so the lines below may dereference it. A killer that
	// was given but is no longer valid ends the call with no result, which Lua sees as nil;
	// leaving the killer out is allowed.
	if (asteroid_of(objp) == nullptr || (killer != nullptr && !killer->isValid())) {
		return 0;
	}
	const vec3d pos = hitpos != nullptr ? *hitpos : objp->pos;
	// The damage is one point more than the hull that is left: 50 remaining gives 51.
	asteroid_hit(objp, killer != nullptr ? killer->objp() : nullptr, &pos, objp->hull_strength + 1.0f, nullptr);
	return ade_set_args(L, "b", true);
}
const ade_func l_Asteroid_kill("kill", asteroid_kill, *get_l_Asteroid(), "[ship killer=nil, vector hitpos=nil]",
                               "Kills the asteroid. Set \"killer\" to designate a specific ship as having been the "
                               "killer, and \"hitpos\" to specify the world position of the hit location; if nil, the "
                               "asteroid center is used.",
                               "boolean", "True if successful, false or nil otherwise");

} // namespace

} // namespace api
} // namespace scripting
