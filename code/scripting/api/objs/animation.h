#pragma once

// The "animation_handle" script value: a list of model animations of one model instance, with
// what that instance was when the list was taken. Instance ids are reused, so a kept handle would
// otherwise drive the submodels of whatever model or object holds the id next.

#include "model/animation/modelanimation.h"

struct polymodel_instance;

namespace scripting {
namespace api {

struct animation_h : animation::ModelAnimationSet::AnimationList {
	int model_num = -1;
	int objnum = -1;
	int obj_signature = 0;

	animation_h() = default;
	// Takes the list's instance as it is now.
	animation_h(animation::ModelAnimationSet::AnimationList list); // NOLINT: lists convert as they are handed out
	// The instance, or null once it is gone or its id names another model or object.
	polymodel_instance* instance() const;
};

} // namespace api
} // namespace scripting
