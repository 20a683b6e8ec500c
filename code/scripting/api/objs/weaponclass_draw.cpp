// Weapon class members that draw the class's model as the tech room and the weapon selection
// screen show it. A model that cannot be loaded is a warning and draws nothing: a script naming
// a broken class must not end the game.

#include "io/timer.h"
#include "missionui/missionscreencommon.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_draw.h"
#include "scripting/api/objs/declared_types.h"
#include "utils/checks.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

namespace {

// Turned by every select drawing of any weapon class, apart from the ship classes' own.
float Weapon_select_rotation = 0.0f;

// Bounds check that has to pass before idx indexes Weapon_info. The callers start idx at -1, so a
// handle that supplied no index is refused here too. With five classes loaded, 0 to 4 pass and 5
// does not.
bool class_valid(int idx)
{
	return idx >= 0 && static_cast<size_t>(idx) < Weapon_info.size();
}

// Shared last step of both tech model functions, which differ only in how they arrive at orient.
// The result of render_tech_model goes back to the script unchanged, so false can also come from
// the renderer and not just from the argument checks.
bool draw_tech(int idx, int x1, int y1, int x2, int y2, float zoom, bool lighting, const matrix& orient)
{
	// A named local is needed because the renderer takes this position by address.
	const vec3d close_pos = vmd_zero_vector;
	return render_tech_model(TECH_WEAPON, x1, y1, x2, y2, zoom, lighting, idx, &orient, "", 0.0f, &close_pos, "", {});
}

// Builds the orientation from three angles and passes it to draw_tech. The locals hold the
// defaults: arguments after the bar in the format string are optional, and one the script omits
// leaves its local as it was set here.
int wc_renderTechModel(lua_State* L)
{
	int idx = -1;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	float heading = 40.0f;
	float pitch = 0.0f;
	float bank = 0.0f;
	float zoom = 1.3f;
	bool lighting = true;
	if (!ade_get_args(L, "oiiii|ffffb", get_l_Weaponclass()->Get(&idx), &x1, &y1, &x2, &y2, &heading, &pitch, &bank,
	                  &zoom, &lighting)) {
		return ade_set_error(L, "b", false);
	}
	// Only an inverted box is refused. With x1 = 100, an x2 of 99 returns false, while an x2 of
	// 100 passes as a box of no width.
	if (!class_valid(idx) || x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	const matrix orient = tech_orientation(heading, pitch, bank);
	return ade_set_args(L, "b", draw_tech(idx, x1, y1, x2, y2, zoom, lighting, orient));
}
const ade_func l_Weaponclass_renderTechModel("renderTechModel", wc_renderTechModel, *get_l_Weaponclass(),
                                             "number X1, number Y1, number X2, number Y2, [number RotationPercent =0, "
                                             "number PitchPercent =0, number BankPercent=40, number Zoom=1.3, "
                                             "boolean Lighting=true]",
                                             "Draws weapon tech model. True for regular lighting, false for flat "
                                             "lighting.",
                                             "boolean", "Whether weapon was rendered");

// Variant for scripts that already hold an orientation matrix. It applies the same class and box
// checks as renderTechModel, but lighting is not an argument and stays on.
int wc_renderTechModel2(lua_State* L)
{
	int idx = -1;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	matrix_h* orient = nullptr;
	float zoom = 1.3f;
	if (!ade_get_args(L, "oiiiio|f", get_l_Weaponclass()->Get(&idx), &x1, &y1, &x2, &y2,
	                  get_l_Matrix()->GetPtr(&orient), &zoom)) {
		return ade_set_error(L, "b", false);
	}
	if (!class_valid(idx) || x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", draw_tech(idx, x1, y1, x2, y2, zoom, true, *orient->GetMatrix()));
}
const ade_func l_Weaponclass_renderTechModel2("renderTechModel2", wc_renderTechModel2, *get_l_Weaponclass(),
                                              "number X1, number Y1, number X2, number Y2, [orientation "
                                              "Orientation=nil, number Zoom=1.3]",
                                              "Draws weapon tech model", "boolean", "Whether weapon was rendered");

// Picks the selection effect, then a model, then draws one frame at the shared rotation angle.
// Unreadable arguments return nothing, so the script sees nil, whereas a bad class, effect or
// model returns false.
int wc_renderSelectModel(lua_State* L)
{
	int idx = -1;
	bool restart = false;
	int x = 0;
	int y = 0;
	int width = 629;
	int height = 355;
	// Remains -1 when the script names no effect. select_effect_of receives it together with the
	// class's own setting and writes the effect to use back into this variable.
	int effect = -1;
	float zoom = 0.65f;
	if (!ade_get_args(L, "obii|iiif", get_l_Weaponclass()->Get(&idx), &restart, &x, &y, &width, &height, &effect,
	                  &zoom)) {
		return 0;
	}
	if (!class_valid(idx)) {
		return ade_set_args(L, "b", false);
	}
	weapon_info& wip = Weapon_info[static_cast<size_t>(idx)];
	if (!select_effect_of(L, effect, wip.selection_effect, restart, &effect)) {
		return ade_set_args(L, "b", false);
	}
	// The tech model takes precedence, so a laser that has one is still drawn. The class's other
	// model name is tried only for weapons that are not lasers.
	int model_num = -1;
	if (VALID_FNAME(wip.tech_model)) {
		model_num = model_load(wip.tech_model, nullptr, ErrorType::WARNING);
	} else if (wip.render_type == WRT_LASER) {
		return ade_set_args(L, "b", false);
	} else {
		model_num = model_load(wip.qmfbitmap_name, nullptr, ErrorType::WARNING);
	}
	// Loading with ErrorType::WARNING lets execution continue after a failure, so the negative
	// number has to be caught before it reaches the renderer.
	if (model_num < 0) {
		return ade_set_args(L, "b", false);
	}
	model_render_params render_info;
	const select_effect_params params = select_effect_params_of(wip, effect);
	// The script's zoom scales the class's own: a closeup_zoom of 0.5 with the default 0.65 gives
	// 0.325. GR_RESIZE_NONE means that x, y, width and height are used as given, without scaling
	// to the screen resolution. The rotation is passed by address so that the angle carries over
	// to the next frame.
	draw_model_rotating(&render_info, -1, model_num, x, y, width, height, &Weapon_select_rotation, &wip.closeup_pos,
	                    wip.closeup_zoom * zoom, 5.2f, MR_AUTOCENTER | PREVIEW_FLAG_WEAPON | MR_NO_FOG, GR_RESIZE_NONE,
	                    params);
	return ade_set_args(L, "b", true);
}
const ade_func l_Weaponclass_renderSelectModel("renderSelectModel", wc_renderSelectModel, *get_l_Weaponclass(),
                                               "boolean restart, number x, number y, [number width = 629, number "
                                               "height = 355, number currentEffectSetting = default, number zoom = "
                                               "0.65]",
                                               "Draws the 3D select weapon model with the chosen effect at the "
                                               "specified coordinates. Restart should be true on the first frame "
                                               "this is called and false on subsequent frames. Note that primary "
                                               "weapons will not render anything if they do not have a valid qmf "
                                               "model defined! Valid selection effects are 1 (vt1) or 2 (vt2), "
                                               "defaults to the mod setting or the model's setting. Zoom is a "
                                               "multiplier to the model's closeup_zoom value.",
                                               "boolean", "true if rendered, false if error");

} // namespace

} // namespace api
} // namespace scripting
