// The "Mission" library's line-of-sight tests and the animations of the models that belong to no
// object: the player's cockpit and the mission's skybox.

#include "scripting/api/libs/mission.h"

#include "ai/ai.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaTable.h"
#include "ship/ship.h"

#include <any>
#include <cmath>

namespace scripting {
namespace api {

namespace {

// Tells scripts whether the line between two points is free, and lets them animate the cockpit
// model of the player's ship. The two sight functions differ only in the flag they give to
// testLineOfSight_internal, which turns the table of excluded objects into a set of object numbers
// and calls test_line_of_sight. The animation functions first pass the target name through
// select_target, whose result tells an unknown name from a known target with nothing to animate,
// and then use the animation set and model instance it found.
int testLineOfSight_internal(lua_State* L, bool want_intersection)
{
	vec3d from = vmd_zero_vector;
	vec3d to = vmd_zero_vector;
	luacpp::LuaTable excluded;
	// These defaults stand when the script leaves the arguments out. LOS_ARGUMENTS repeats them
	// for the documentation, so the two have to change together.
	bool test_shields = false;
	bool test_hull = true;
	float threshold = 10.0f;
	if (!ade_get_args(L, "oo|tbbf", l_Vector.Get(&from), l_Vector.Get(&to), &excluded, &test_shields, &test_hull,
	                  &threshold)) {
		return ade_set_args(L, "b", false);
	}
	// Nothing tested would read as a clear line; for a usage error that answer would mislead.
	if (!test_hull && !test_shields) {
		os::dialogs::LuaError(L, "Cannot test line of sight if neither hull nor shields are set to be tested for.");
		return ade_set_args(L, "b", false);
	}

	// The table's iterator keeps its place on the Lua stack, so results are pushed only after the walk.
	TQX_set<int> excluded_objnums;
	bool table_ok = true;
	// The table is optional, and one that was not given is not valid; the set then stays empty.
	if (excluded.isValid()) {
		for (const auto& [key, value] : excluded) {
			// One wrong entry fails the whole call. Passing over it would run the test against
			// something the script meant to leave out.
			if (value.getValueType() != luacpp::ValueType::USERDATA) {
				os::dialogs::LuaError(L, "Table with objects to be excluded contained non-userdata values! "
				                         "Aborting...");
				table_ok = false;
				break;
			}
			object_h h;
			// The conversion can throw, for instance for userdata of another type. The exception
			// is caught here and becomes a plain false, since it must not travel out through Lua's
			// C code.
			try {
				value.getValue(l_Object.Get(&h));
			} catch (const luacpp::LuaException&) {
				table_ok = false;
				break;
			}
			// Only the object number is kept, so two handles to one object count once.
			excluded_objnums.insert(h.objnum);
		}
	}
	if (!table_ok) {
		return ade_set_args(L, "b", false);
	}

	if (!want_intersection) {
		// The set can be moved because this path returns at once and the one below has a single
		// use of its own.
		return ade_set_args(L, "b", test_line_of_sight(&from, &to, std::move(excluded_objnums), threshold,
		                                               test_shields, test_hull));
	}
	float distance = 0.0f;
	object* hit = nullptr;
	const bool clear = test_line_of_sight(&from, &to, std::move(excluded_objnums), threshold, test_shields, test_hull,
	                                      &distance, &hit);
	// A clear line still gives three values, with a distance of 0.0 and an empty object handle.
	// The argument errors above return false alone, so a script sees nil for the other two.
	if (clear || hit == nullptr) {
		return ade_set_args(L, "bfo", true, 0.0f, l_Object.Set(object_h()));
	}
	return ade_set_args(L, "bfo", false, distance, ade_object_to_odata(OBJ_INDEX(hit)));
}

// One text serves both entries because one format string parses both.
#define LOS_ARGUMENTS                                                                                                  \
	"vector from, vector to, [table excludedObjects /* expects list of objects, empty by default */, boolean "         \
	"testForShields = false, boolean testForHull = true, number threshold = 10.0]"

int mission_hasLineOfSight(lua_State* L)
{
	return testLineOfSight_internal(L, false);
}
const ade_func l_Mission_hasLineOfSight("hasLineOfSight", mission_hasLineOfSight, l_Mission, LOS_ARGUMENTS,
                                        "Checks whether the to-position is in line of sight from the from-position, "
                                        "disregarding specific excluded objects and objects with a radius of less "
                                        "then threshold.",
                                        "boolean", "true if there is line of sight, false otherwise.");

int mission_getLineOfSightFirstIntersect(lua_State* L)
{
	return testLineOfSight_internal(L, true);
}
const ade_func l_Mission_getLineOfSightFirstIntersect(
	"getLineOfSightFirstIntersect", mission_getLineOfSightFirstIntersect, l_Mission, LOS_ARGUMENTS,
	"Checks whether the to-position is in line of sight from the from-position and returns the distance and "
	"intersecting object to the first interruption of the line of sight, disregarding specific excluded objects and "
	"objects with a radius of less then threshold.",
	"boolean, number, object",
	"true and zero and nil if there is line of sight, false and the distance and intersecting object otherwise.");

// ---- Special submodel animations ------------------------------------------------------------------

struct special_target {
	// Separates a name that select_target recognises from one that it does not. A recognised
	// target can still have no model.
	bool known = false;
	polymodel_instance* pmi = nullptr;
	// Points into Ship_info and is not owned. Whenever it is set, pmi is set too, so callers test
	// this pointer alone.
	const animation::ModelAnimationSet* set = nullptr;
};

// The skybox model has no animation set of its own in a mission yet, so it offers none.
special_target select_target(const char* target)
{
	special_target out;
	// The comparison ignores case, so "Cockpit" works as well.
	if (!stricmp(target, "cockpit")) {
		out.known = true;
		// instance is an index into Ships only while the player's object is a ship, so the type is
		// tested first.
		if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
			const ship& s = Ships[Player_obj->instance];
			// A negative index means that there is no cockpit model instance, and both pointers
			// stay null.
			if (s.cockpit_model_instance >= 0) {
				out.pmi = model_get_instance(s.cockpit_model_instance);
				out.set = &Ship_info[s.ship_info_index].cockpit_animations;
			}
		}
	} else if (!stricmp(target, "skybox")) {
		out.known = true;
	}
	// Keeps the rule that a set comes with a model: if model_get_instance gave null, the set is
	// taken back. Without this, callers would pass a null model to parseScripted or
	// updateMoveable.
	if (out.pmi == nullptr) {
		out.set = nullptr;
	}
	return out;
}

// Has two ways of finding nothing. Bad arguments and an unknown target return no value, which a
// script sees as nil. A known target without a model, or an unknown trigger type, returns a handle
// with an empty animation list.
int mission_getSpecialSubmodelAnimation(lua_State* L)
{
	const char* target = nullptr;
	const char* type = nullptr;
	const char* triggered_by = nullptr;
	if (!ade_get_args(L, "sss", &target, &type, &triggered_by)) {
		return 0;
	}
	const special_target t = select_target(target);
	if (!t.known) {
		return 0;
	}
	if (t.set == nullptr) {
		return ade_set_args(L, "o", l_AnimationHandle.Set(animation::ModelAnimationSet::AnimationList()));
	}
	const auto trigger = animation::anim_match_type(type);
	if (trigger == animation::ModelAnimationTriggerType::None) {
		return ade_set_args(L, "o", l_AnimationHandle.Set(animation::ModelAnimationSet::AnimationList()));
	}
	return ade_set_args(L, "o", l_AnimationHandle.Set(t.set->parseScripted(t.pmi, trigger, triggered_by)));
}
const ade_func l_Mission_getSpecialSubmodelAnimation(
	"getSpecialSubmodelAnimation", mission_getSpecialSubmodelAnimation, l_Mission,
	"string target, string type, string triggeredBy",
	"Gets an animation handle. Target is the object that should be animated (one of \"cockpit\", \"skybox\"), type "
	"is the string name of the animation type, triggeredBy is a closer specification which animation should "
	"trigger. See *-anim.tbm specifications. ",
	"animation_handle", "The animation handle for the specified animation, nil if invalid arguments.");

// Collects the numbers for a moveable and passes them on under its name. Bad arguments, an unknown
// target or one without a model return nil, while a bad value in the table returns false.
int mission_updateSpecialSubmodelMoveable(lua_State* L)
{
	const char* target = nullptr;
	const char* name = nullptr;
	luacpp::LuaTable values;
	if (!ade_get_args(L, "sst", &target, &name, &values)) {
		return 0;
	}
	const special_target t = select_target(target);
	if (!t.known || t.set == nullptr) {
		return 0;
	}
	std::vector<std::any> args;
	// Carries a failure out of the loop, so the result is pushed after the table walk has ended.
	bool values_ok = true;
	for (const auto& [key, value] : values) {
		if (value.getValueType() != luacpp::ValueType::NUMBER) {
			os::dialogs::LuaError(L, "Value table contained non-numbers! Aborting...");
			values_ok = false;
			break;
		}
		const double number = value.getNumber();
		// Past the int range the conversion has no answer.
		if (!std::isfinite(number) || number >= 2147483648.0 || number <= -2147483649.0) {
			values_ok = false;
			break;
		}
		// The cast drops the fraction towards zero: 45.9 gives 45 and -45.9 gives -45. The bounds
		// above lie just outside the int range, so 2147483647.5 passes and becomes 2147483647.
		// std::any remembers the exact type, so whoever reads the value has to ask for an int.
		args.emplace_back(static_cast<int>(number));
	}
	if (!values_ok) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", t.set->updateMoveable(t.pmi, name, args));
}
const ade_func l_Mission_updateSpecialSubmodelMoveable(
	"updateSpecialSubmodelMoveable", mission_updateSpecialSubmodelMoveable, l_Mission,
	"string target, string name, table values",
	"Updates a moveable animation. Name is the name of the moveable. For what values needs to contain, please refer "
	"to the table below, depending on the type of the moveable:\r\n"
	"Orientation:\r\n\tThree numbers, x, y, z rotation respectively, in degrees\r\n"
	"Rotation:\r\n\tThree numbers, x, y, z rotation respectively, in degrees\r\n"
	"Axis Rotation:\r\n\tOne number, rotation angle in degrees\r\n"
	"Inverse Kinematics:\r\n\tThree required numbers: x, y, z position target relative to base, in 1/100th "
	"meters\r\n\tThree optional numbers: x, y, z rotation target relative to base, in degrees\r\n",
	"boolean", "True if successful, false or nil otherwise");

} // namespace

} // namespace api
} // namespace scripting
