// The "weapon" script type: one live projectile.

#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// The weapon record of a live weapon object, or null.
weapon* weapon_of(const object_h& h)
{
	// Lets scripts inspect and steer one live projectile. Each member hands its arguments to
	// weapon_args, which parses them and resolves the object handle through weapon_of; on null the
	// member returns a neutral value or nothing, so after that check both the record and the
	// handle's object can be used. Property handlers do any write first and then fall through to
	// the read, so an assignment returns the value now in force. A change of target goes through
	// weapon_set_tracking_info, while a new homing position, or a new subsystem on the same
	// target, is written straight into the record.
	const object* objp = object_of(h);
	// The type is tested before instance is used, because instance counts within a type: a ship
	// with instance 3 would otherwise yield the unrelated Weapons[3].
	return objp != nullptr && objp->type == OBJ_WEAPON && objp->instance >= 0 ? &Weapons[objp->instance] : nullptr;
}

// The first letter of fmt stands for the weapon handle and the others fill rest in order. Optional
// arguments that are absent leave the caller's variables alone, so callers set their defaults
// beforehand. The handle is dereferenced only when at least one argument was read.
template <typename... Rest>
weapon* weapon_args(lua_State* L, const char* fmt, int* n, object_h** h, Rest&&... rest)
{
	*n = ade_get_args(L, fmt, l_Weapon.GetPtr(h), std::forward<Rest>(rest)...);
	return *n > 0 ? weapon_of(**h) : nullptr;
}

int weapon_Class(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int* cls = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Weaponclass.GetPtr(&cls));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Weaponclass.Set(-1));
	}
	// A class outside Weapon_info is ignored, because other members index that table with the
	// stored value and do not test it again.
	if (is_assignment(L) && cls != nullptr && *cls >= 0 && static_cast<size_t>(*cls) < Weapon_info.size()) {
		// Only the index changes; the other fields of the record keep their values.
		wp->weapon_info_index = *cls;
	}
	return ade_set_args(L, "o", l_Weaponclass.Set(wp->weapon_info_index));
}
const ade_virtvar l_Weapon_Class("Class", weapon_Class, *get_l_Weapon(), "weaponclass", "Weapon's class",
                                 "weaponclass", "Weapon class, or invalid weaponclass handle if weapon handle is invalid");

// Shared by the boolean properties, with the flag fixed at compile time for each.
template <Weapon::Weapon_Flags Flag>
int weapon_flag(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	bool on = false;
	weapon* wp = weapon_args(L, "o|b", &n, &h, &on);
	if (wp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		wp->weapon_flags.set(Flag, on);
	}
	return ade_set_args(L, "b", wp->weapon_flags[Flag]);
}
const ade_virtvar l_Weapon_DestroyedByWeapon("DestroyedByWeapon", weapon_flag<Weapon::Weapon_Flags::Destroyed_by_weapon>,
                                             *get_l_Weapon(), "boolean",
                                             "Whether weapon was destroyed by another weapon", "boolean",
                                             "True if weapon was destroyed by another weapon, false if weapon was "
                                             "destroyed by another object or if weapon handle is invalid");

// Only 0 or more is stored; NaN fails the test too.
template <float weapon::*Field>
int weapon_time(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	// The negative start value fails the test below, so an assignment without a number leaves the
	// field alone.
	float value = -1.0f;
	weapon* wp = weapon_args(L, "o|f", &n, &h, &value);
	if (wp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	// Assigning -2 to a weapon with 5 seconds left therefore stores nothing and returns 5, while 0
	// is accepted.
	if (is_assignment(L) && value >= 0.0f) {
		wp->*Field = value;
	}
	return ade_set_args(L, "f", wp->*Field);
}
const ade_virtvar l_Weapon_LifeLeft("LifeLeft", weapon_time<&weapon::lifeleft>, *get_l_Weapon(), "number",
                                    "Weapon life left (in seconds)", "number",
                                    "Life left (seconds) or 0 if weapon handle is invalid");
const ade_virtvar l_Weapon_FlakDetonationRange("FlakDetonationRange", weapon_time<&weapon::det_range>,
                                               *get_l_Weapon(), "number",
                                               "Range at which flak will detonate (meters)", "number",
                                               "Detonation range (meters) or 0 if weapon handle is invalid");

int weapon_Target(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* target = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Object.GetPtr(&target));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (is_assignment(L)) {
		// A missing target and a handle whose object is gone both become null here, and both clear
		// the tracking.
		const object* tp = target != nullptr ? object_of(*target) : nullptr;
		// This cannot be null, since weapon_args has already resolved the same handle.
		const object* objp = h->objp();
		if (tp == nullptr) {
			weapon_set_tracking_info(OBJ_INDEX(objp), objp->parent, -1, 0, nullptr);
		} else if (tp->signature != wp->target_sig || !weapon_has_homing_object(wp)) {
			// Reached for a different object, or for the recorded one when the weapon has no
			// homing object. Signatures are compared because object slots are reused, so a slot
			// number alone cannot identify an object. Skipping the call for an unchanged target
			// matters, since it passes a null subsystem and would discard the one being homed on.
			weapon_set_tracking_info(OBJ_INDEX(objp), objp->parent, OBJ_INDEX(tp), 1, nullptr);
		}
	}
	// The answer comes from the recorded target number, not from homing_object, so a weapon that
	// has a target but no homing object still reports it here, while HomingObject returns an
	// invalid handle.
	if (wp->target_num < 0) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	// Pushes a handle of the object's own script type, so a targeted ship arrives as a ship and
	// not as a plain object.
	return ade_set_object_with_breed(L, wp->target_num);
}
const ade_virtvar l_Weapon_Target("Target", weapon_Target, *get_l_Weapon(), "object",
                                  "Target of weapon. Value may also be a deriviative of the 'object' class, such as "
                                  "'ship'.",
                                  "object", "Weapon target, or invalid object handle if weapon handle is invalid");

int weapon_ParentTurret(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	ship_subsys_h* turret = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Subsystem.GetPtr(&turret));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	if (is_assignment(L)) {
		// A missing or invalid subsystem handle clears the link.
		wp->turret_subsys = turret != nullptr && turret->isValid() ? turret->ss : nullptr;
	}
	ship_subsys* ss = wp->turret_subsys;
	// The subsystem's parent number indexes Objects below, so it is checked against both ends of
	// that array. A subsystem without a usable owner gives the same invalid handle as no turret.
	if (ss == nullptr || ss->parent_objnum < 0 || ss->parent_objnum >= MAX_OBJECTS) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	return ade_set_args(L, "o", l_Subsystem.Set(ship_subsys_h(&Objects[ss->parent_objnum], ss)));
}
const ade_virtvar l_Weapon_ParentTurret("ParentTurret", weapon_ParentTurret, *get_l_Weapon(), "subsystem",
                                        "Turret which fired this weapon.", "subsystem",
                                        "Turret subsystem handle, or an invalid handle if the weapon not fired from a "
                                        "turret");

int weapon_HomingObject(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* target = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Object.GetPtr(&target));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (is_assignment(L)) {
		const object* tp = target != nullptr ? object_of(*target) : nullptr;
		const object* objp = h->objp();
		// As with Target, a missing or dead object ends the tracking.
		if (tp == nullptr) {
			weapon_set_tracking_info(OBJ_INDEX(objp), objp->parent, -1, 0, nullptr);
		} else if (tp->signature != wp->target_sig) {
			// The null subsystem makes the weapon track the object itself and not a part of it.
			weapon_set_tracking_info(OBJ_INDEX(objp), objp->parent, OBJ_INDEX(tp), 1, nullptr);
		}
	}
	// This test must come before OBJ_INDEX, which computes a slot number from the pointer and has
	// no meaning for a weapon without a homing object.
	if (!weapon_has_homing_object(wp)) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	return ade_set_object_with_breed(L, OBJ_INDEX(wp->homing_object));
}
const ade_virtvar l_Weapon_HomingObject("HomingObject", weapon_HomingObject, *get_l_Weapon(), "object",
                                        "Object that weapon will home in on. Value may also be a deriviative of the "
                                        "'object' class, such as 'ship'",
                                        "object", "Object that weapon is homing in on, or an invalid object handle if "
                                                  "weapon is not homing or the weapon handle is invalid");

int weapon_HomingPosition(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* v = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Vector.GetPtr(&v));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L)) {
		// Assigning no vector stores the zero vector, which is also a real point, the world
		// origin.
		wp->homing_pos = v != nullptr ? *v : vmd_zero_vector;
		if (Game_mode & GM_MULTIPLAYER) {
			// The position is written directly, without weapon_set_tracking_info, so in
			// multiplayer the flag is raised here to ask for a homing update. For the engine to
			// leave the position alone afterwards, OverrideHoming has to be set.
			wp->weapon_flags.set(Weapon::Weapon_Flags::Multi_homing_update_needed);
		}
	}
	return ade_set_args(L, "o", l_Vector.Set(wp->homing_pos));
}
const ade_virtvar l_Weapon_HomingPosition("HomingPosition", weapon_HomingPosition, *get_l_Weapon(), "vector",
                                          "Position that weapon will home in on (World vector), setting this without "
                                          "a homing object in place will not have any effect!",
                                          "vector", "Homing point, or null vector if weapon handle is invalid");

// The homing point of a subsystem comes from its own ship: a weapon that records a target but
// has no homing object has no object to compute it from.
int weapon_HomingSubsystem(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	ship_subsys_h* sub = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Subsystem.GetPtr(&sub));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Subsystem.Set(ship_subsys_h()));
	}
	if (is_assignment(L)) {
		const object* objp = h->objp();
		// Validity is tested first because the owner object is dereferenced just below.
		if (sub != nullptr && sub->isValid()) {
			object* ship_objp = sub->objh.objp();
			// If the subsystem belongs to the ship already targeted, only the aim within that ship
			// changes.
			if (ship_objp->signature == wp->target_sig) {
				wp->homing_subsys = sub->ss;
				// The position is computed at once so that homing_pos agrees with the new
				// subsystem.
				get_subsystem_pos(&wp->homing_pos, ship_objp, sub->ss);
			} else {
				// The subsystem is on another ship, so the whole target changes and the subsystem
				// is passed along with its owner.
				weapon_set_tracking_info(OBJ_INDEX(objp), objp->parent, OBJ_INDEX(ship_objp), 1, sub->ss);
			}
		} else {
			// A missing or invalid subsystem drops the target altogether, not just the subsystem.
			weapon_set_tracking_info(OBJ_INDEX(objp), objp->parent, -1, 0, nullptr);
		}
		// This runs after all three branches, so clearing the target raises the flag as well.
		if (Game_mode & GM_MULTIPLAYER) {
			wp->weapon_flags.set(Weapon::Weapon_Flags::Multi_homing_update_needed);
		}
	}
	// Without a homing object the owner is passed as null, so a subsystem pointer still in the
	// record is not presented as belonging to a ship.
	const object* homing = weapon_has_homing_object(wp) ? wp->homing_object : nullptr;
	return ade_set_args(L, "o", l_Subsystem.Set(ship_subsys_h(homing, wp->homing_subsys)));
}
const ade_virtvar l_Weapon_HomingSubsystem("HomingSubsystem", weapon_HomingSubsystem, *get_l_Weapon(), "subsystem",
                                           "Subsystem that weapon will home in on.", "subsystem",
                                           "Homing subsystem, or invalid subsystem handle if weapon is not homing or "
                                           "weapon handle is invalid");

int weapon_Team(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int* team = nullptr;
	weapon* wp = weapon_args(L, "o|o", &n, &h, l_Team.GetPtr(&team));
	if (wp == nullptr) {
		return ade_set_error(L, "o", l_Team.Set(-1));
	}
	// A team outside Iff_info is ignored and the current team is returned.
	if (is_assignment(L) && team != nullptr && *team >= 0 && static_cast<size_t>(*team) < Iff_info.size()) {
		wp->team = *team;
	}
	return ade_set_args(L, "o", l_Team.Set(wp->team));
}
const ade_virtvar l_Weapon_Team("Team", weapon_Team, *get_l_Weapon(), "team", "Weapon's team", "team",
                                "Weapon team, or invalid team handle if weapon handle is invalid");

// Uses the same handler as DestroyedByWeapon with another flag. It works together with
// HomingPosition and HomingSubsystem, whose written position the engine may otherwise replace.
const ade_virtvar l_Weapon_OverrideHoming("OverrideHoming", weapon_flag<Weapon::Weapon_Flags::Overridden_homing>,
                                          *get_l_Weapon(), "boolean",
                                          "Whether homing is overridden for this weapon. When homing is overridden "
                                          "then the engine will not update the homing position of the weapon which "
                                          "means that it can be handled by scripting.",
                                          "boolean", "true if homing is overridden");

int weapon_isArmed(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	// Stays false when the script leaves the argument out, which asks about a weapon that has not
	// hit its target.
	bool hit_target = false;
	const weapon* wp = weapon_args(L, "o|b", &n, &h, &hit_target);
	if (wp == nullptr) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", weapon_armed(wp, hit_target));
}
const ade_func l_Weapon_isArmed("isArmed", weapon_isArmed, *get_l_Weapon(), "[boolean HitTarget]",
                                "Checks if the weapon is armed.", "boolean", "boolean value of the weapon arming status");

int weapon_getCollisionInformation(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	weapon* wp = weapon_args(L, "o", &n, &h);
	if (wp == nullptr) {
		return 0;
	}
	// A live weapon without collision data yields an empty collision handle, whereas a dead weapon
	// handle returns nothing at all, so a script can tell the two apart.
	return ade_set_args(L, "o", l_ColInfo.Set(wp->collisionInfo != nullptr ? mc_info_h(*wp->collisionInfo) : mc_info_h()));
}
const ade_func l_Weapon_getCollisionInformation("getCollisionInformation", weapon_getCollisionInformation,
                                                *get_l_Weapon(), nullptr,
                                                "Returns the collision information for this weapon",
                                                "collision_info", "The collision information or invalid handle if none");

// The animation list a weapon names, or an empty one when its class draws no model.
bool weapon_animation(const weapon* wp, const char* type, const char* triggered_by,
                      animation::ModelAnimationSet::AnimationList* out)
{
	// The class index is used without a range test; weapon_Class keeps to this by refusing values
	// outside the table.
	const weapon_info& wip = Weapon_info[wp->weapon_info_index];
	// Both conditions are needed, since the lookup below works on a model instance and a negative
	// number is no instance.
	if (wip.render_type != WRT_MODEL || wp->model_instance_num < 0) {
		return false;
	}
	const animation::ModelAnimationTriggerType kind = animation::anim_match_type(type);
	// An unknown type name stops here. On each false return out is left untouched, so callers must
	// not use the list then.
	if (kind == animation::ModelAnimationTriggerType::None) {
		return false;
	}
	*out = wip.animations.parseScripted(model_get_instance(wp->model_instance_num), kind, triggered_by);
	return true;
}

int weapon_triggerSubmodelAnimation(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const char* type = nullptr;
	const char* triggered_by = nullptr;
	bool forwards = true;
	bool reset_on_start = false;
	bool complete_instant = false;
	bool pause = false;
	// The two strings are required and the four booleans optional, and the values set above serve
	// as their defaults.
	const weapon* wp = weapon_args(L, "oss|bbbb", &n, &h, &type, &triggered_by, &forwards, &reset_on_start,
	                               &complete_instant, &pause);
	if (wp == nullptr) {
		return 0;
	}
	animation::ModelAnimationSet::AnimationList list;
	// A live weapon without a usable animation returns false, unlike a dead handle, which returns
	// nothing.
	if (!weapon_animation(wp, type, triggered_by, &list)) {
		return ade_set_args(L, "b", false);
	}
	const auto direction =
	    forwards ? animation::ModelAnimationDirection::FWD : animation::ModelAnimationDirection::RWD;
	// Instant completion also forces a restart: with complete_instant true and reset_on_start
	// false, start still receives true for both.
	return ade_set_args(L, "b", list.start(direction, reset_on_start || complete_instant, complete_instant, pause));
}
const ade_func l_Weapon_triggerSubmodelAnimation(
    "triggerSubmodelAnimation", weapon_triggerSubmodelAnimation, *get_l_Weapon(),
    "string type, string triggeredBy, [boolean forwards = true, boolean resetOnStart = false, boolean completeInstant = "
    "false, boolean pause = false]",
    "Triggers an animation. Type is the string name of the animation type, triggeredBy is a closer specification which "
    "animation should trigger. See *-anim.tbm specifications. Forwards controls the direction of the animation. "
    "ResetOnStart will cause the animation to play from its initial state, as opposed to its current state. "
    "CompleteInstant will immediately complete the animation. Pause will instead stop the animation at the current "
    "state.",
    "boolean", "True if successful, false or nil otherwise");

int weapon_getSubmodelAnimationTime(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const char* type = nullptr;
	const char* triggered_by = nullptr;
	const weapon* wp = weapon_args(L, "oss", &n, &h, &type, &triggered_by);
	animation::ModelAnimationSet::AnimationList list;
	// The null test has to stand first, because weapon_animation dereferences wp without checking
	// it.
	if (wp == nullptr || !weapon_animation(wp, type, triggered_by, &list)) {
		return ade_set_error(L, "f", 0.0f);
	}
	// The list's time is in milliseconds. Converting to float before dividing keeps the fraction,
	// so 1500 becomes 1.5 seconds and not 1.
	return ade_set_args(L, "f", static_cast<float>(list.getTime()) / 1000.0f);
}
const ade_func l_Weapon_getSubmodelAnimationTime("getSubmodelAnimationTime", weapon_getSubmodelAnimationTime,
                                                 *get_l_Weapon(), "string type, string triggeredBy",
                                                 "Gets time that animation will be done", "number",
                                                 "Time (seconds), or 0 if weapon handle is invalid");

int weapon_isMine(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const weapon* wp = weapon_args(L, "o", &n, &h);
	if (wp == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Being a mine is a property of the class, so assigning Class can change this answer for the
	// same weapon.
	return ade_set_args(L, "b", Weapon_info[wp->weapon_info_index].is_mine());
}
const ade_func l_Weapon_isMine("isMine", weapon_isMine, *get_l_Weapon(), nullptr,
                               "Returns whether this weapon is a mine.", "boolean",
                               "True if the weapon is a mine type, false otherwise or if handle is invalid");

int weapon_detonate_member(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	// The record itself is not needed, but a non-null result proves that h was filled and names a
	// live weapon, which the call below relies on.
	if (weapon_args(L, "o", &n, &h) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	weapon_detonate(h->objp());
	// True means that the handle was valid and the call was made; no result of the detonation is
	// examined.
	return ade_set_args(L, "b", true);
}
const ade_func l_Weapon_detonate("detonate", weapon_detonate_member, *get_l_Weapon(), nullptr,
                                 "Forces this weapon to detonate immediately.", "boolean",
                                 "True if successful, false if handle is invalid");

int weapon_vanish(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	if (weapon_args(L, "o", &n, &h) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// The object is only marked here and not deleted on the spot, so engine code further up the
	// call stack does not lose it during the script call. Unlike detonate, this makes no call to
	// weapon_detonate.
	h->objp()->flags.set(Object::Object_Flags::Should_be_dead);
	return ade_set_args(L, "b", true);
}
const ade_func l_Weapon_vanish("vanish", weapon_vanish, *get_l_Weapon(), nullptr,
                               "Vanishes this weapon from the mission.", "boolean",
                               "True if the deletion was successful, false otherwise.");

} // namespace

} // namespace api
} // namespace scripting
