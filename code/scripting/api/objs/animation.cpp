// The "animation_handle" script type: a list of table-defined model animations of one model
// instance. It shares the animations with their set, so they outlive the ship that handed it out;
// once its instance is gone, or its id names another model or object, every member does nothing.

#include "scripting/api/objs/animation.h"

#include "model/model.h"
#include "object/object.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <utility>

namespace scripting {
namespace api {

namespace {

// Turns an instance id into its pointer. The negative test precedes the cast to size_t, and a slot
// in range may itself hold null, so callers must test the result either way.
polymodel_instance* live_instance(int id)
{
	if (id < 0 || static_cast<size_t>(id) >= Polygon_model_instances.size()) {
		return nullptr;
	}
	return Polygon_model_instances[static_cast<size_t>(id)];
}

} // namespace

animation_h::animation_h(animation::ModelAnimationSet::AnimationList list)
    : animation::ModelAnimationSet::AnimationList(std::move(list))
{
	// The list has already been moved into the base, so pmi_id is read from this object and not
	// from the parameter. If the instance is gone, the fields keep their defaults, and the model
	// number of -1 then keeps the handle from matching a later instance that takes the id.
	if (const polymodel_instance* pmi = live_instance(pmi_id)) {
		model_num = pmi->model_num;
		objnum = pmi->objnum;
		// An instance without an object has a negative number here, and then no signature is
		// recorded.
		if (objnum >= 0 && objnum < MAX_OBJECTS) {
			obj_signature = Objects[objnum].signature;
		}
	}
}

polymodel_instance* animation_h::instance() const
{
	polymodel_instance* pmi = live_instance(pmi_id);
	// The null test must come first, as the other two read through the pointer. A differing model
	// or object number means the id has been given to something else.
	if (pmi == nullptr || pmi->model_num != model_num || pmi->objnum != objnum) {
		return nullptr;
	}
	// Object slots are reused too, so equal numbers are not proof. If object 12 had signature 300
	// and a new ship of the same model now sits in slot 12 with signature 345, the result is null.
	// An instance without an object skips this test.
	if (objnum >= 0 && (objnum >= MAX_OBJECTS || Objects[objnum].signature != obj_signature)) {
		return nullptr;
	}
	return pmi;
}

namespace {

// Fetching the type through its getter on each use keeps the entries below from depending on the
// order in which files initialize their statics.
const ade_obj<animation_h>& anim_type()
{
	return *get_l_AnimationHandle();
}

int anim_start(lua_State* L)
{
	animation_h* list = nullptr;
	bool forwards = true;
	bool reset_on_start = false;
	bool complete_instant = false;
	bool pause = false;
	if (!ade_get_args(L, "o|bbbb", anim_type().GetPtr(&list), &forwards, &reset_on_start, &complete_instant,
	                  &pause)) {
		return 0;
	}
	// A kept handle can outlive its instance: then nothing is started, on nobody else's model.
	if (list->instance() == nullptr) {
		// False tells the script that the handle was read but its instance is gone; unreadable
		// arguments return nothing, which is nil.
		return ade_set_args(L, "b", false);
	}
	const auto direction = forwards ? animation::ModelAnimationDirection::FWD : animation::ModelAnimationDirection::RWD;
	// Completing at once always counts as forced.
	list->start(direction, reset_on_start || complete_instant, complete_instant, pause);
	// The result says whether the list holds any animations. It is not an outcome reported by the
	// start call, so an empty list gives false.
	return ade_set_args(L, "b", !list->animations.empty());
}
const ade_func l_AnimationHandle_start("start", anim_start, anim_type(),
                                       "[boolean forwards = true, boolean resetOnStart = false, boolean "
                                       "completeInstant = false, boolean pause = false]",
                                       "Triggers an animation. Forwards controls the direction of the animation. "
                                       "ResetOnStart will cause the animation to play from its initial state, as "
                                       "opposed to its current state. CompleteInstant will immediately complete the "
                                       "animation. Pause will instead stop the animation at the current state.",
                                       "boolean",
                                       "True if successful, false if no animation was started or nil on failure");

int anim_getTime(lua_State* L)
{
	animation_h* list = nullptr;
	if (!ade_get_args(L, "o", anim_type().GetPtr(&list))) {
		return 0;
	}
	// The list counts in milliseconds and scripts in seconds, so 2500 becomes 2.5. A dead instance
	// gives 0 without asking the list.
	return ade_set_args(L, "f", list->instance() != nullptr ? static_cast<float>(list->getTime()) * 0.001f : 0.0f);
}
const ade_func l_AnimationHandle_getTime("getTime", anim_getTime, anim_type(), nullptr,
                                         "Returns the total duration of this animation, unaffected by the speed set, "
                                         "in seconds.",
                                         "number", "The time this animation will take to complete");

int anim_setSpeed(lua_State* L)
{
	animation_h* list = nullptr;
	float speed = 1.0f;
	// The read has to succeed before list is used, since it is null until then. Calling without a
	// speed sets the multiplier to 1.
	if (ade_get_args(L, "o|f", anim_type().GetPtr(&list), &speed) && list->instance() != nullptr) {
		list->setSpeed(speed);
	}
	return 0;
}
const ade_func l_AnimationHandle_setSpeed("setSpeed", anim_setSpeed, anim_type(), "[number speedMultiplier = 1.0]",
                                          "Sets the speed multiplier at which an animation runs. Anything other than "
                                          "1 will not work in multiplayer.",
                                          nullptr, nullptr);

int anim_stopNextLoop(lua_State* L)
{
	animation_h* list = nullptr;
	if (ade_get_args(L, "o", anim_type().GetPtr(&list)) && list->instance() != nullptr) {
		// This only sets a flag, so the current pass plays on until its next repeat.
		list->setFlag(animation::Animation_Instance_Flags::Stop_after_next_loop);
	}
	return 0;
}
const ade_func l_AnimationHandle_stopNextLoop("stopNextLoop", anim_stopNextLoop, anim_type(), nullptr,
                                              "Will stop this looping animation on its next repeat.", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
