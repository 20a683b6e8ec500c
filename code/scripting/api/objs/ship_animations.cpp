// Ship members that drive the model animations of the ship's class, its moveables and its glow
// point banks.

#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <any>
#include <climits>
#include <vector>

namespace scripting {
namespace api {

namespace {

using animation::ModelAnimationSet;
using animation::ModelAnimationTriggerType;

// Reads the ship handle as the first argument and the rest into the caller's variables, so fmt
// must begin with "o" and rest must match the letters after it. Null stands for both unreadable
// arguments and a ship that is gone. Optional arguments the script leaves out keep the values the
// caller gave them, which is how the defaults in this file work.
template <typename... Rest>
ship* ship_args(lua_State* L, const char* fmt, Rest&&... rest)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, fmt, get_l_Ship()->GetPtr(&h), std::forward<Rest>(rest)...)) {
		return nullptr;
	}
	return ship_of(*h);
}

// The set belongs to the ship class and is shared by its ships, so the functions below also pass
// the model instance to say which ship is meant. The class index is used unchecked and must be
// valid.
const ModelAnimationSet& animations_of(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].animations;
}

// An id that is negative or past the end of the instance list gives null. The sign test comes
// first because the cast would hide a negative id.
polymodel_instance* instance_of(const ship* shipp)
{
	const int id = shipp->model_instance_num;
	if (id < 0 || static_cast<size_t>(id) >= Polygon_model_instances.size()) {
		return nullptr;
	}
	return Polygon_model_instances[static_cast<size_t>(id)];
}

// An omitted type counts as None, so callers need a single test for a missing type and for one
// that resolves to None.
ModelAnimationTriggerType type_of(const char* name)
{
	return name != nullptr ? animation::anim_match_type(name) : ModelAnimationTriggerType::None;
}

// Shared lookup of the functions that select by triggeredBy text. It resolves the list anew on
// each call, a cost a script avoids by keeping the handle from getSubmodelAnimation.
ModelAnimationSet::AnimationList scripted(const ship* shipp, ModelAnimationTriggerType type, const char* by)
{
	return animations_of(shipp).parseScripted(instance_of(shipp), type, by != nullptr ? by : "");
}

animation::ModelAnimationDirection direction(bool forwards)
{
	return forwards ? animation::ModelAnimationDirection::FWD : animation::ModelAnimationDirection::RWD;
}

// ---- By trigger type and subtype number ---------------------------------------------------------

int ship_getAnimationDoneTime(lua_State* L)
{
	const char* type = nullptr;
	int subtype = -1;
	const ship* shipp = ship_args(L, "o|si", &type, &subtype);
	if (shipp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	const ModelAnimationTriggerType kind = type_of(type);
	if (kind == ModelAnimationTriggerType::None) {
		return ade_set_args(L, "b", false);
	}
	// An omitted subtype is passed on as -1. The older number-based functions use getAll, while
	// the text-based ones below go through scripted.
	const auto list = animations_of(shipp).getAll(instance_of(shipp), kind, subtype, false);
	// The list reports milliseconds and scripts expect seconds, so 2500 becomes 2.5. The cast
	// comes before the division to keep the fraction.
	return ade_set_args(L, "f", static_cast<float>(list.getTime()) / 1000.0f);
}
const ade_func l_Ship_getAnimationDoneTime("getAnimationDoneTime", ship_getAnimationDoneTime, *get_l_Ship(),
                                           "number Type, number Subtype", "Gets time that animation will be done",
                                           "number", "Time (seconds), or 0 if ship handle is invalid",
                                           gameversion::version(22, 0, 0, 0),
                                           "To account for the new animation tables, please use "
                                           "getSubmodelAnimationTime()");

int ship_triggerAnimation(lua_State* L)
{
	const char* type = nullptr;
	int subtype = -1;
	bool forwards = true;
	bool instant = false;
	const ship* shipp = ship_args(L, "o|sibb", &type, &subtype, &forwards, &instant);
	if (shipp == nullptr) {
		return 0;
	}
	// The type is checked before the lookup, so an unmatched name returns false and touches no
	// animation.
	const ModelAnimationTriggerType kind = type_of(type);
	if (kind == ModelAnimationTriggerType::None) {
		return ade_set_args(L, "b", false);
	}
	// The instant argument is passed twice, once to begin from the initial state and once to
	// complete at once. This matches what triggerSubmodelAnimation sends when completeInstant is
	// set.
	animations_of(shipp).getAll(instance_of(shipp), kind, subtype, false).start(direction(forwards), instant, instant);
	// True says only that the type was recognised. The result of start is not looked at, unlike in
	// triggerSubmodelAnimation, so a subtype without animations also gives true.
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_triggerAnimation("triggerAnimation", ship_triggerAnimation, *get_l_Ship(),
                                       "string Type, [number Subtype, boolean Forwards, boolean Instant]",
                                       "Triggers an animation. Type is the string name of the animation type, "
                                       "Subtype is the subtype number, such as weapon bank #, Forwards and Instant "
                                       "are boolean, defaulting to true & false respectively.<br><strong>IMPORTANT: "
                                       "Function is in testing and should not be used with official mod "
                                       "releases</strong>",
                                       "boolean", "True if successful, false or nil otherwise",
                                       gameversion::version(22, 0, 0, 0),
                                       "To account for the new animation tables, please use "
                                       "triggerSubmodelAnimation()");

// ---- By trigger type and triggeredBy text -------------------------------------------------------

int ship_triggerSubmodelAnimation(lua_State* L)
{
	const char* type = nullptr;
	const char* by = nullptr;
	bool forwards = true;
	bool reset_on_start = false;
	bool complete_instant = false;
	bool pause = false;
	// The two names are required and the four switches optional. The variables must stay in this
	// order because they are matched to the format letters by position.
	const ship* shipp =
	    ship_args(L, "oss|bbbb", &type, &by, &forwards, &reset_on_start, &complete_instant, &pause);
	if (shipp == nullptr) {
		return 0;
	}
	const ModelAnimationTriggerType kind = type_of(type);
	if (kind == ModelAnimationTriggerType::None) {
		return ade_set_args(L, "b", false);
	}
	// Completing instantly implies a reset: with resetOnStart false and completeInstant true,
	// start receives true for both. The pause switch is passed on unchanged.
	const bool started = scripted(shipp, kind, by).start(direction(forwards), reset_on_start || complete_instant,
	                                                     complete_instant, pause);
	return ade_set_args(L, "b", started);
}
const ade_func l_Ship_triggerSubmodelAnimation(
    "triggerSubmodelAnimation", ship_triggerSubmodelAnimation, *get_l_Ship(),
    "string type, string triggeredBy, [boolean forwards = true, boolean resetOnStart = false, boolean "
    "completeInstant = false, boolean pause = false]",
    "Triggers an animation. If used often with the same type / triggeredBy, consider using getSubmodelAnimation for "
    "performance reasons. Type is the string name of the animation type, triggeredBy is a closer specification which "
    "animation should trigger. See *-anim.tbm specifications. Forwards controls the direction of the animation. "
    "ResetOnStart will cause the animation to play from its initial state, as opposed to its current state. "
    "CompleteInstant will immediately complete the animation. Pause will instead stop the animation at the current "
    "state.",
    "boolean", "True if successful, false or nil otherwise");

int ship_getSubmodelAnimation(lua_State* L)
{
	const char* type = nullptr;
	const char* by = nullptr;
	const ship* shipp = ship_args(L, "oss", &type, &by);
	if (shipp == nullptr) {
		return 0;
	}
	const ModelAnimationTriggerType kind = type_of(type);
	// An unmatched type still returns a handle object, built without any animations, whereas a
	// missing ship returns no value at all.
	if (kind == ModelAnimationTriggerType::None) {
		return ade_set_args(L, "o", get_l_AnimationHandle()->Set(animation_h()));
	}
	// The resolved list is stored in the handle, so later calls on the handle need no new search
	// by type and text.
	return ade_set_args(L, "o", get_l_AnimationHandle()->Set(animation_h(scripted(shipp, kind, by))));
}
const ade_func l_Ship_getSubmodelAnimation("getSubmodelAnimation", ship_getSubmodelAnimation, *get_l_Ship(),
                                           "string type, string triggeredBy",
                                           "Gets an animation handle. Type is the string name of the animation "
                                           "type, triggeredBy is a closer specification which animation should "
                                           "trigger. See *-anim.tbm specifications. ",
                                           "animation_handle",
                                           "The animation handle for the specified animation, nil if invalid "
                                           "arguments.");

int ship_stopLoopingSubmodelAnimation(lua_State* L)
{
	const char* type = nullptr;
	const char* by = nullptr;
	const ship* shipp = ship_args(L, "oss", &type, &by);
	if (shipp == nullptr) {
		return 0;
	}
	const ModelAnimationTriggerType kind = type_of(type);
	if (kind == ModelAnimationTriggerType::None) {
		return ade_set_args(L, "b", false);
	}
	// This only marks the animations. They run on to the end of their current loop, so a script
	// should not expect them to stand still when the call returns.
	scripted(shipp, kind, by).setFlag(animation::Animation_Instance_Flags::Stop_after_next_loop);
	return ade_set_args(L, "b", true);
}
const ade_func l_Ship_stopLoopingSubmodelAnimation("stopLoopingSubmodelAnimation", ship_stopLoopingSubmodelAnimation,
                                                   *get_l_Ship(), "string type, string triggeredBy",
                                                   "Stops a currently looping animation after it has finished its "
                                                   "current loop. If used often with the same type / triggeredBy, "
                                                   "consider using getSubmodelAnimation for performance reasons. Type "
                                                   "is the string name of the animation type, triggeredBy is a closer "
                                                   "specification which animation was triggered. See *-anim.tbm "
                                                   "specifications. ",
                                                   "boolean", "True if successful, false or nil otherwise");

int ship_setAnimationSpeed(lua_State* L)
{
	const char* type = nullptr;
	const char* by = nullptr;
	// Leaving out the multiplier therefore sets the normal speed again, and does not keep the
	// present one.
	float speed = 1.0f;
	const ship* shipp = ship_args(L, "oss|f", &type, &by, &speed);
	if (shipp == nullptr) {
		return 0;
	}
	const ModelAnimationTriggerType kind = type_of(type);
	// An unmatched type is passed over silently, and since the function returns nothing in either
	// case the script cannot tell the difference.
	if (kind != ModelAnimationTriggerType::None) {
		scripted(shipp, kind, by).setSpeed(speed);
	}
	return 0;
}
const ade_func l_Ship_setAnimationSpeed("setAnimationSpeed", ship_setAnimationSpeed, *get_l_Ship(),
                                        "string type, string triggeredBy, [number speedMultiplier = 1.0]",
                                        "Sets the speed multiplier at which an animation runs. If used often with "
                                        "the same type / triggeredBy, consider using getSubmodelAnimation for "
                                        "performance reasons. Anything other than 1 will not work in multiplayer. "
                                        "Type is the string name of the animation type, triggeredBy is a closer "
                                        "specification which animation should trigger. See *-anim.tbm "
                                        "specifications. ",
                                        nullptr, nullptr);

int ship_getSubmodelAnimationTime(lua_State* L)
{
	const char* type = nullptr;
	const char* by = nullptr;
	const ship* shipp = ship_args(L, "oss", &type, &by);
	if (shipp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	const ModelAnimationTriggerType kind = type_of(type);
	if (kind == ModelAnimationTriggerType::None) {
		return ade_set_error(L, "f", 0.0f);
	}
	// Milliseconds are turned into seconds as in getAnimationDoneTime, so 750 gives 0.75. Here an
	// unmatched type yields 0, the same result as for a missing ship.
	return ade_set_args(L, "f", static_cast<float>(scripted(shipp, kind, by).getTime()) / 1000.0f);
}
const ade_func l_Ship_getSubmodelAnimationTime("getSubmodelAnimationTime", ship_getSubmodelAnimationTime,
                                               *get_l_Ship(), "string type, string triggeredBy",
                                               "Gets time that animation will be done. If used often with the same "
                                               "type / triggeredBy, consider using getSubmodelAnimation for "
                                               "performance reasons.",
                                               "number", "Time (seconds), or 0 if ship handle is invalid");

// ---- Moveables ----------------------------------------------------------------------------------

// The table's numbers as integers; false (after the script error for a value that is not a
// number) when one cannot be taken. The walk ends before the result is pushed: it holds stack slots.
bool moveable_values(lua_State* L, const luacpp::LuaTable& values, std::vector<std::any>& args)
{
	// An invalid table counts as holding no values: args stays empty and the update still goes
	// ahead.
	if (!values.isValid()) {
		return true;
	}
	for (const auto& entry : values) {
		// One wrong entry rejects the whole table. Values read before it are already in args, so
		// the caller must not use args after a false result.
		if (!entry.second.is(luacpp::ValueType::NUMBER)) {
			os::dialogs::LuaError(L, "Value table contained non-numbers! Aborting...");
			return false;
		}
		const double v = entry.second.getNumber();
		// Casting a double outside the int range is undefined, so the range is tested first. The
		// limits lie one beyond each end because the cast drops the fraction: 2147483647.5 passes
		// and becomes 2147483647, while 2147483648.0 is refused. Writing the test as a negation
		// also refuses NaN, for which both comparisons are false.
		if (!(v > INT_MIN - 1.0 && v < INT_MAX + 1.0)) {
			return false;
		}
		// Fractions are cut toward zero, so 45.9 becomes 45 and -45.9 becomes -45. The std::any
		// holds exactly an int, and whoever unpacks it must ask for that type.
		args.emplace_back(static_cast<int>(v));
	}
	return true;
}

int ship_updateSubmodelMoveable(lua_State* L)
{
	const char* name = nullptr;
	luacpp::LuaTable values;
	const ship* shipp = ship_args(L, "ost", &name, &values);
	if (shipp == nullptr) {
		return 0;
	}
	std::vector<std::any> args;
	// The values are converted completely before the moveable is touched, so a bad table leaves it
	// as it was.
	if (!moveable_values(L, values, args)) {
		return ade_set_args(L, "b", false);
	}
	// The result is that of updateMoveable itself, so false can come from here as well as from a
	// refused table.
	return ade_set_args(L, "b", animations_of(shipp).updateMoveable(instance_of(shipp), name, args));
}
const ade_func l_Ship_updateSubmodelMoveable(
    "updateSubmodelMoveable", ship_updateSubmodelMoveable, *get_l_Ship(), "string name, table values",
    "Updates a moveable animation. Name is the name of the moveable. For what values needs to contain, please refer to "
    "the table below, depending on the type of the moveable:Orientation:  \tThree numbers, x, y, z rotation "
    "respectively, in degrees  Rotation:  \tThree numbers, x, y, z rotation respectively, in degrees  Axis Rotation:  "
    "\tOne number, rotation angle in degrees  Inverse Kinematics:  \tThree required numbers: x, y, z position target "
    "relative to base, in 1/100th meters  \tThree optional numbers: x, y, z rotation target relative to base, in "
    "degrees  ",
    "boolean", "True if successful, false or nil otherwise");

int ship_advanceSubmodelMoveableToFinal(lua_State* L)
{
	const char* name = nullptr;
	const ship* shipp = ship_args(L, "os", &name);
	if (shipp == nullptr) {
		return 0;
	}
	// No values are needed, as the moveable is only taken to the end of the movement it already
	// has.
	return ade_set_args(L, "b", animations_of(shipp).advanceMoveableToFinal(instance_of(shipp), name));
}
const ade_func l_Ship_advanceSubmodelMoveableToFinal("advanceSubmodelMoveableToFinal",
                                                     ship_advanceSubmodelMoveableToFinal, *get_l_Ship(), "string name",
                                                     "Advances a moveable animation to its final state immediately. "
                                                     "Name is the name of the moveable.",
                                                     "boolean", "True if successful, false or nil otherwise");

// ---- Glow point banks ---------------------------------------------------------------------------

int ship_setGlowPointBankActive(lua_State* L)
{
	bool active = false;
	ship* shipp = ship_args(L, "ob", &active);
	if (shipp == nullptr) {
		return 0;
	}
	// This is a reference, so the writes below change the ship's own bank states.
	auto& banks = shipp->glow_point_bank_active;
	// Starts as true so that a call without any bank number applies to all banks; the first bank
	// number of 0 or more turns it off.
	bool all = true;
	// pos is the argument's place on the Lua stack: 1 is the ship, 2 the boolean, 3 the first
	// bank. For a call with false, 0 and 2, the loop reads 0 at place 3 and 2 at place 4, finds
	// nothing at place 5 and stops, with banks 0 and 2 switched off.
	for (int pos = 3;; ++pos) {
		int bank = -1;
		internal::Ade_get_args_skip = pos - 1;
		// The argument is optional in the format, so running out of arguments is not an error; the
		// count of values read tells whether there was one.
		const bool read = ade_get_args(L, "|i", &bank) == 1;
		// The skip count is shared state outside this function, so it is put back at once and
		// before any way out of the loop.
		internal::Ade_get_args_skip = 0;
		if (!read) {
			break;
		}
		// A negative number anywhere in the list selects all banks and ends the reading. Banks
		// already set by earlier numbers got the same state, so nothing has to be undone.
		if (bank < 0) {
			all = true;
			break;
		}
		all = false;
		// A number past the last bank is ignored, but it still counts as a given bank. On a ship
		// with four banks, a call naming only bank 9 therefore changes nothing and does not fall
		// back to all banks.
		if (static_cast<size_t>(bank) < banks.size()) {
			banks[static_cast<size_t>(bank)] = active;
		}
	}
	if (all) {
		for (size_t i = 0; i < banks.size(); ++i) {
			banks[i] = active;
		}
	}
	return 0;
}
const ade_func l_Ship_setGlowPointBankActive("setGlowPointBankActive", ship_setGlowPointBankActive, *get_l_Ship(),
                                             "boolean active, [number bank]",
                                             "Activates or deactivates one or more of a ship's glow point banks - "
                                             "this function can accept an arbitrary number of bank arguments.  Omit "
                                             "the bank number or specify -1 to activate or deactivate all banks.",
                                             nullptr, "Returns nothing");

} // namespace

} // namespace api
} // namespace scripting
