#include "scripting/render_hooks.h"

namespace scripting {
namespace hooks {

const std::shared_ptr<OverridableHook<ObjectDrawConditions>> OnObjectRender =
	OverridableHook<ObjectDrawConditions>::Factory(
		"On Object Render", "Invoked every time an object is rendered.",
		{{"Self", "object", "The object which is rendered."}});
const std::shared_ptr<OverridableHook<ObjectDrawConditions>> OnHUDDraw = OverridableHook<ObjectDrawConditions>::Factory(
	"On HUD Draw",
	"Invoked when the HUD is rendered.",
	{{"Self", "object", "The object from which the scene is viewed."},
	 {"Player", "object", "The player object."}},
	std::nullopt, HOOK_ID_HUD_DRAW);
const std::shared_ptr<Hook<>> OnCameraSetUp = Hook<>::Factory(
	"On Camera Set Up",
	"Called every frame when the camera is positioned and oriented for rendering.",
	{{"Camera", "camera", "The camera about to be used for rendering."}});

} // namespace hooks

namespace api {
model_draw_list* Current_scene = nullptr;
} // namespace api

} // namespace scripting
