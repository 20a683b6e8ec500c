#pragma once

// Hooks the render frame fires, and the draw list scripts queue into while an object is drawn.

#include "scripting/hook_api.h"

class model_draw_list;

namespace scripting {
namespace hooks {

// The object being drawn, or the object the view belongs to.
struct ObjectDrawConditions {
	const object* drawn_from_objp;

	static const ConditionMap conditions;
};

extern const std::shared_ptr<OverridableHook<ObjectDrawConditions>> OnObjectRender;
extern const std::shared_ptr<OverridableHook<ObjectDrawConditions>> OnHUDDraw;
extern const std::shared_ptr<Hook<>> OnCameraSetUp;

} // namespace hooks

namespace api {
// Set only while "On Object Render" runs; null otherwise.
extern model_draw_list* Current_scene;
} // namespace api

} // namespace scripting
