/*
 * Builds the shared hook objects for object rendering, HUD drawing and camera placement during
 * static initialisation, from their script-visible names, descriptions and documented variables,
 * and defines the scene pointer, which starts out null.
 */
#include "scripting/render_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<OverridableHook<ObjectDrawConditions>> OnObjectRender =
	OverridableHook<ObjectDrawConditions>::Factory(
		"On Object Render", "Invoked every time an object is rendered.",
		{{"Self", "object", "The object which is rendered."}});
const std::shared_ptr<OverridableHook<ObjectDrawConditions>> OnHUDDraw = OverridableHook<ObjectDrawConditions>::Factory(
	"On HUD Draw", "Called when the HUD is drawn; an override keeps the engine from drawing it.",
	{{"Self", "object", "The object the view belongs to."}, {"Player", "object", "The player object."}},
	std::nullopt, HOOK_ID_HUD_DRAW);
// Not of the overridable kind, unlike the two above, and it carries no condition type.
const std::shared_ptr<Hook<>> OnCameraSetUp = Hook<>::Factory(
	"On Camera Set Up", "Called when the camera of the frame has been placed.",
	{{"Camera", "camera", "The camera the frame is drawn from."}});

} // namespace hooks

namespace api {
model_draw_list* Current_scene = nullptr;
} // namespace api

} // namespace scripting
