// The "beam" script type: one live beam, its links to parent and target, and the touches it found
// this frame.

#include "scripting/api/objs/beam.h"

#include "executor/executor.h"
#include "iff_defs/iff_defs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/render_hooks.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {
// Number of object_walk_scope instances now alive. A count rather than a flag lets scopes nest:
// with two open, the end of the inner one leaves 1, and removal stays deferred until the outer one
// ends too.
int Object_walk_depth = 0;
} // namespace

object_walk_scope::object_walk_scope()
{
	++Object_walk_depth;
}
// Runs on every way out of the scope, including an exception, so the count cannot stay raised
// after the walk.
object_walk_scope::~object_walk_scope()
{
	--Object_walk_depth;
}

// Two independent conditions defer removal: an open walk scope, or a current scene being set. Code
// that deletes objects on behalf of a script has to ask this at the moment of deletion, since the
// answer changes within a frame.
bool object_removal_deferred()
{
	return Object_walk_depth > 0 || Current_scene != nullptr;
}

namespace {

// Turns an object into its Beams slot, with null for a null pointer, another object type or an
// instance out of range. The other functions here reach a beam through this check, so a null
// result is their one sign of a dead or wrong handle.
beam* beam_of_object(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_BEAM && objp->instance >= 0 && objp->instance < MAX_BEAMS
	           ? &Beams[objp->instance]
	           : nullptr;
}

} // namespace

// Deletes immediately when no walk is running, otherwise posts the deletion to the frame executor.
// True therefore means deleted or queued: in the deferred case the beam still exists when the call
// returns, and scripts can go on using it until the callback runs.
bool beam_vanish(object* objp)
{
	beam* b = beam_of_object(objp);
	if (b == nullptr) {
		return false;
	}
	if (!object_removal_deferred()) {
		beam_delete(b);
		return true;
	}
	// The beam may end on its own before the next frame, and its slot be taken again.
	const object_h h(objp);
	// The handle is captured by value and resolved again when the callback runs, instead of
	// keeping b or objp. If it no longer leads to a beam, nothing is deleted. Done is returned
	// either way, so the request is not repeated in later frames.
	executor::OnFrameExecutor->post([h] {
		if (beam* later = beam_of_object(object_of(h))) {
			beam_delete(later);
		}
		return executor::CallbackResult::Done;
	});
	return true;
}

namespace {

// Common entry of the beam members: reads the arguments and resolves the first one to a live beam.
// The format must start with "o" for the beam, followed by one letter for each pointer in rest.
// Null covers both unreadable arguments and a handle without a beam; n is handed back for callers
// that must know how many arguments arrived.
template <typename... Rest>
beam* beam_args(lua_State* L, const char* fmt, int* n, object_h** h, Rest&&... rest)
{
	*n = ade_get_args(L, fmt, l_Beam.GetPtr(h), std::forward<Rest>(rest)...);
	// *h is set only once an argument was read, so the count is tested first.
	return *n > 0 ? beam_of_object(object_of(**h)) : nullptr;
}

// Wraps an object pointer for the script. The null test must come first because OBJ_INDEX works
// from the pointer; null becomes an invalid object handle.
int object_result(lua_State* L, const object* objp)
{
	return objp != nullptr ? ade_set_object_with_breed(L, OBJ_INDEX(objp)) : ade_set_args(L, "o", l_Object.Set(object_h()));
}

int beam_Class(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int cls = -1;
	beam* b = beam_args(L, "o|o", &n, &h, l_Weaponclass.Get(&cls));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Weaponclass.Set(-1));
	}
	// cls starts at -1, so an assignment that supplied no class fails the first test and changes
	// nothing. The sign is tested before the cast to size_t, which would turn -1 into a huge
	// number. With 40 classes, 0 to 39 are accepted.
	if (is_assignment(L) && cls >= 0 && static_cast<size_t>(cls) < Weapon_info.size()) {
		b->weapon_info_index = cls;
	}
	return ade_set_args(L, "o", l_Weaponclass.Set(b->weapon_info_index));
}
const ade_virtvar l_Beam_Class("Class", beam_Class, *get_l_Beam(), "weaponclass", "Weapon class", "weaponclass",
                               "Weapon class, or invalid weaponclass handle if beam handle is invalid");

// One body for both end points, selected by member pointer. A write copies the vector's value into
// the beam, so later changes to the script's vector do not move the beam.
template <vec3d beam::*Field>
int beam_point(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* v = nullptr;
	beam* b = beam_args(L, "o|o", &n, &h, l_Vector.GetPtr(&v));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L) && v != nullptr) {
		b->*Field = *v;
	}
	return ade_set_args(L, "o", l_Vector.Set(b->*Field));
}
const ade_virtvar l_Beam_LastShot("LastShot", beam_point<&beam::last_shot>, *get_l_Beam(), "vector",
                                  "End point of the beam", "vector",
                                  "vector or null vector if beam handle is not valid");
const ade_virtvar l_Beam_LastStart("LastStart", beam_point<&beam::last_start>, *get_l_Beam(), "vector",
                                   "Start point of the beam", "vector",
                                   "vector or null vector if beam handle is not valid");

// Pointer and signature are written together, because the signature tells whether the recorded
// object is still the same one after its slot has been reused.
int beam_Target(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* target = nullptr;
	beam* b = beam_args(L, "o|o", &n, &h, l_Object.GetPtr(&target));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (is_assignment(L)) {
		object* tp = target != nullptr ? object_of(*target) : nullptr;
		// Covers both a missing argument and a handle whose object is gone: either one clears the
		// target.
		if (tp == nullptr) {
			b->target = nullptr;
			b->target_sig = 0;
		} else if (tp->signature != b->target_sig) {
			b->target = tp;
			b->target_sig = tp->signature;
		}
	}
	return object_result(L, b->target);
}
const ade_virtvar l_Beam_Target("Target", beam_Target, *get_l_Beam(), "object", "Target of beam. Value may also be a deriviative of the 'object' class, such as 'ship'.",
                                "object", "Beam target, or invalid object handle if beam handle is invalid");

int subsystem_result(lua_State* L, const object* objp, ship_subsys* ss)
{
	return ade_set_args(L, "o", l_Subsystem.Set(ship_subsys_h(objp, ss)));
}

// The target is handled as a pair of ship and subsystem, since a subsystem handle is built from
// both. The result comes from the beam's fields and not from the argument, so it shows what the
// beam really holds after the assignment.
int beam_TargetSubsystem(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	ship_subsys_h* sub = nullptr;
	beam* b = beam_args(L, "o|o", &n, &h, l_Subsystem.GetPtr(&sub));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	if (is_assignment(L)) {
		if (sub == nullptr || !sub->isValid()) {
			b->target = nullptr;
			b->target_subsys = nullptr;
		} else if (object* ship_obj = sub->objh.objp(); ship_obj->signature != b->target_sig) {
			// ship_obj comes from the subsystem's own object handle, so the recorded ship is the
			// owner of the recorded subsystem. It may be dereferenced here because isValid passed
			// in the branch before.
			b->target = ship_obj;
			b->target_subsys = sub->ss;
			b->target_sig = ship_obj->signature;
		}
	}
	return subsystem_result(L, b->target, b->target_subsys);
}
const ade_virtvar l_Beam_TargetSubsystem("TargetSubsystem", beam_TargetSubsystem, *get_l_Beam(), "subsystem",
                                         "Subsystem that beam is targeting.", "subsystem",
                                         "Target subsystem, or invalid subsystem handle if beam handle is invalid");

// Works like beam_Target, on the objp and sig fields. Assigning an object that is gone, or none,
// leaves the beam without a parent, and the read then gives an invalid handle.
int beam_ParentShip(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* parent = nullptr;
	beam* b = beam_args(L, "o|o", &n, &h, l_Object.GetPtr(&parent));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (is_assignment(L)) {
		object* pp = parent != nullptr ? object_of(*parent) : nullptr;
		if (pp == nullptr) {
			b->objp = nullptr;
			b->sig = 0;
		} else if (pp->signature != b->sig) {
			b->objp = pp;
			b->sig = pp->signature;
		}
	}
	return object_result(L, b->objp);
}
const ade_virtvar l_Beam_ParentShip("ParentShip", beam_ParentShip, *get_l_Beam(), "object",
                                    "Parent of the beam.", "object",
                                    "Beam parent, or invalid object handle if beam handle is invalid");

// Reads the parent as a pair of object and subsystem, in the same shape as beam_TargetSubsystem.
int beam_ParentSubsystem(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	ship_subsys_h* sub = nullptr;
	beam* b = beam_args(L, "o|o", &n, &h, l_Subsystem.GetPtr(&sub));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	if (is_assignment(L)) {
		if (sub == nullptr || !sub->isValid()) {
			b->objp = nullptr;
			b->subsys = nullptr;
		} else if (object* ship_obj = sub->objh.objp(); ship_obj->signature != b->sig) {
			b->objp = ship_obj;
			b->subsys = sub->ss;
		}
	}
	return subsystem_result(L, b->objp, b->subsys);
}
const ade_virtvar l_Beam_ParentSubsystem("ParentSubsystem", beam_ParentSubsystem, *get_l_Beam(), "subsystem",
                                         "Subsystem that beam is fired from.", "subsystem",
                                         "Parent subsystem, or invalid subsystem handle if beam handle is invalid");

int beam_Team(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int team = -1;
	beam* b = beam_args(L, "o|o", &n, &h, l_Team.Get(&team));
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Team.Set(-1));
	}
	// The range is checked on the int, before the cast to char narrows it. An index outside
	// Iff_info leaves the team as it was.
	if (is_assignment(L) && team >= 0 && static_cast<size_t>(team) < Iff_info.size()) {
		b->team = static_cast<char>(team);
	}
	return ade_set_args(L, "o", l_Team.Set(static_cast<int>(b->team)));
}
const ade_virtvar l_Beam_Team("Team", beam_Team, *get_l_Beam(), "team", "Beam's team", "team",
                              "Beam team, or invalid team handle if beam handle is invalid");

// A dead handle returns no value, so a script can tell nil from a live beam that has touched
// nothing, which gives 0.
int beam_getCollisionCount(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const beam* b = beam_args(L, "o", &n, &h);
	if (b == nullptr) {
		return 0;
	}
	return ade_set_args(L, "i", b->f_collision_count);
}
const ade_func l_Beam_getCollisionCount("getCollisionCount", beam_getCollisionCount, *get_l_Beam(), nullptr,
                                        "Get the number of collisions in frame.", "number",
                                        "Number of beam collisions");

// The touch numbered from 1 among those found this frame; slots above the count hold touches of
// earlier frames, whose objects may since be others.
const beam_collision* collision_args(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int index = 0;
	const beam* b = beam_args(L, "oi", &n, &h, &index);
	// A missing index is caught by n < 2. The index is held to the array size as well as to the
	// count, so the access below stays inside f_collisions. With a count of 3, index 1 reads slot
	// 0, index 3 reads slot 2, and 0 or 4 gives null.
	if (b == nullptr || n < 2 || index < 1 || index > MAX_FRAME_COLLISIONS || index > b->f_collision_count) {
		return nullptr;
	}
	return &b->f_collisions[index - 1];
}

int beam_getCollisionPosition(lua_State* L)
{
	const beam_collision* c = collision_args(L);
	if (c == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	return ade_set_args(L, "o", l_Vector.Set(c->cinfo.hit_point_world));
}
const ade_func l_Beam_getCollisionPosition("getCollisionPosition", beam_getCollisionPosition, *get_l_Beam(), "number",
                                           "Get the position of the defined collision.", "vector",
                                           "World vector");

int beam_getCollisionInformation(lua_State* L)
{
	const beam_collision* c = collision_args(L);
	if (c == nullptr) {
		return ade_set_error(L, "o", l_ColInfo.Set(mc_info_h()));
	}
	return ade_set_args(L, "o", l_ColInfo.Set(mc_info_h(c->cinfo)));
}
const ade_func l_Beam_getCollisionInformation("getCollisionInformation", beam_getCollisionInformation, *get_l_Beam(),
                                              "number", "Get the collision information of the specified collision",
                                              "collision_info", "handle to information or invalid handle on error");

int beam_getCollisionObject(lua_State* L)
{
	const beam_collision* c = collision_args(L);
	if (c == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	// The touch records its object by number, so the handle is made from whatever object holds
	// that number at the time of the call.
	return ade_set_object_with_breed(L, c->c_objnum);
}
const ade_func l_Beam_getCollisionObject("getCollisionObject", beam_getCollisionObject, *get_l_Beam(), "number",
                                         "Get the target of the defined collision.", "object", "Object the beam collided with");

// A bad handle or index yields nil and not false, so the script can tell it from an entry
// collision.
int beam_isExitCollision(lua_State* L)
{
	const beam_collision* c = collision_args(L);
	if (c == nullptr) {
		return 0;
	}
	return ade_set_args(L, "b", c->is_exit_collision);
}
const ade_func l_Beam_isExitCollision("isExitCollision", beam_isExitCollision, *get_l_Beam(), "number",
                                      "Checks if the defined collision was exit collision", "boolean",
                                      "True if exit collision, false if not, nil if handle is invalid");

// Read-only counterpart of beam_point for the vectors kept in binfo: the format takes just the
// beam, and there is no assignment path.
template <vec3d beam_info::*Field>
int beam_direction(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const beam* b = beam_args(L, "o", &n, &h);
	if (b == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	return ade_set_args(L, "o", l_Vector.Set(b->binfo.*Field));
}
const ade_func l_Beam_getStartDirectionInfo("getStartDirectionInfo", beam_direction<&beam_info::dir_a>, *get_l_Beam(),
                                            nullptr,
                                            "Gets the start information about the direction. The vector is a normalized "
                                            "vector from LastStart showing the start direction of a slashing beam",
                                            "vector", "The start direction or null vector if invalid");
const ade_func l_Beam_getEndDirectionInfo("getEndDirectionInfo", beam_direction<&beam_info::dir_b>, *get_l_Beam(),
                                          nullptr,
                                          "Gets the end information about the direction. The vector is a normalized "
                                          "vector from LastStart showing the end direction of a slashing beam",
                                          "vector", "The end direction or null vector if invalid");

int beam_vanish_member(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	if (beam_args(L, "o", &n, &h) == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// beam_vanish resolves the object again and decides between immediate and deferred deletion,
	// so this is usable from hooks that run during a walk. True may mean that the beam goes at the
	// next frame.
	return ade_set_args(L, "b", beam_vanish(h->objp()));
}
const ade_func l_Beam_vanish("vanish", beam_vanish_member, *get_l_Beam(), nullptr, "Vanishes this beam from the mission.",
                             "boolean", "True if the deletion was successful, false otherwise.");

} // namespace

} // namespace api
} // namespace scripting
