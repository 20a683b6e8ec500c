// The "Graphics" library's targeting marks: brackets around an object or a ship subsystem and the
// off-screen arrow toward an object, drawn through the HUD's own drawing in the script context's
// colour, or only measured.

#include "scripting/api/libs/graphics.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "graphics/line_draw_list.h"
#include "hud/hud.h"
#include "hud/hudbrackets.h"
#include "hud/hudgauges.h"
#include "hud/hudtarget.h"
#include "hud/hudtarget_triangles.h"
#include "jumpnode/jumpnode.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/3d_frame_guard.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

#include <lua.hpp>

// Tested first by all three members, which return nothing until graphics is up, before they read
// arguments or open a context.
extern bool Gr_inited;

namespace scripting {
namespace api {

namespace {

// Left, top, right and bottom in screen pixels. The zeros give the corners defined values before a
// measuring call fills them.
struct rect {
	int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Measures the model at the object's current place and writes the corners into r. It passes on the
// engine's code, where zero means success. The view must be set up, so callers hold a frame open.
int model_bound(int model_num, const object* objp, rect& r)
{
	return model_find_2d_bound_min(model_num, &objp->orient, &objp->pos, &r.x1, &r.y1, &r.x2, &r.y2);
}

// The screen rectangle of the object's model; false when the object cannot be bracketed.
bool object_bound(const object* objp, rect& r)
{
	switch (objp->type) {
	case OBJ_SHIP: {
		const ship& shipp = Ships[objp->instance];
		return model_bound(Ship_info[shipp.ship_info_index].model_num, objp, r) == 0;
	}
	case OBJ_WEAPON: {
		const weapon_info& wip = Weapon_info[Weapons[objp->instance].weapon_info_index];
		// A weapon without a model has no extent, so the rectangle shrinks to its projected
		// centre. At 400, 300 the default padding of 5 later turns that point into 395, 295, 405,
		// 305.
		if (wip.model_num < 0) {
			vertex v;
			g3_rotate_vertex(&v, &objp->pos);
			g3_project_vertex(&v);
			r.x1 = r.x2 = static_cast<int>(v.screen.x);
			r.y1 = r.y2 = static_cast<int>(v.screen.y);
			return true;
		}
		model_bound(wip.model_num, objp, r);
		return true;
	}
	case OBJ_DEBRIS: {
		const debris& db = Debris[objp->instance];
		return submodel_find_2d_bound_min(db.model_num, db.submodel_num, &objp->orient, &objp->pos, &r.x1, &r.y1,
		                                  &r.x2, &r.y2) == 0;
	}
	case OBJ_ASTEROID: {
		const asteroid& ast = Asteroids[objp->instance];
		// Both indices are checked before use, the type first because it selects the subtype list.
		// The negative test precedes the cast to size_t, which only serves the comparison with the
		// container's size.
		if (ast.asteroid_type < 0 || static_cast<size_t>(ast.asteroid_type) >= Asteroid_info.size()) {
			return false;
		}
		const auto& subtypes = Asteroid_info[ast.asteroid_type].subtypes;
		if (ast.asteroid_subtype < 0 || static_cast<size_t>(ast.asteroid_subtype) >= subtypes.size()) {
			return false;
		}
		model_bound(subtypes[ast.asteroid_subtype].model_number, objp, r);
		return true;
	}
	case OBJ_JUMP_NODE:
		// The node is found through its object pointer, and the lookup may return null, so the
		// model number is read only when there is a node.
		if (const CJumpNode* jnp = jumpnode_get_by_objp(objp)) {
			model_bound(jnp->GetModelNumber(), objp, r);
		}
		return true;
	// Any other object type is refused, and the member then returns nothing to the script.
	default:
		return false;
	}
}

// Measures first, then pads, then draws if asked. The returned corners are therefore the same with
// draw on or off.
int graphics_drawTargetingBrackets(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	object_h* objh = nullptr;
	bool draw = true;
	int padding = 5;
	if (!ade_get_args(L, "o|bi", l_Object.GetPtr(&objh), &draw, &padding) || !objh->isValid()) {
		return 0;
	}
	LuaScreenContext ctx;
	// object_bound rotates and projects points, which needs an open frame. Declared after ctx, the
	// guard ends before the script's drawing context does.
	const g3_frame_guard frame;
	rect r;
	if (!object_bound(objh->objp(), r)) {
		return 0;
	}
	// Padding moves each edge outward: 100 to 200 becomes 95 to 205 with the default 5. The value
	// is not checked, so a negative one shrinks the box.
	r.x1 -= padding;
	r.y1 -= padding;
	r.x2 += padding;
	r.y2 += padding;
	if (draw) {
		// The lines are collected and drawn by flush, which has to happen while the script context
		// still supplies the colour.
		graphics::line_draw_list lines;
		draw_brackets_square(&lines, r.x1, r.y1, r.x2, r.y2, GR_RESIZE_NONE);
		lines.flush();
	}
	return ade_set_args(L, "iiii", r.x1, r.y1, r.x2, r.y2);
}
const ade_func l_Graphics_drawTargetingBrackets(
    "drawTargetingBrackets", graphics_drawTargetingBrackets, l_Graphics,
    "object Object, [boolean draw=true, number padding=5]",
    "Gets the edge positions of targeting brackets for the specified object. The brackets will only be drawn if draw "
    "is true or the default value of draw is used. Brackets are drawn with the current active context color. The "
    "brackets will have a padding (distance from the actual bounding box); the default value (used elsewhere in VT2) "
    "is 5.  Note: this method does NOT use CurrentResizeMode.",
    "number, number, number, number",
    "Left, top, right, and bottom positions of the brackets, or nil if invalid");

int graphics_drawSubsystemTargetingBrackets(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	ship_subsys_h* sh = nullptr;
	bool draw = true;
	bool set_color = false;
	if (!ade_get_args(L, "o|bb", l_Subsystem.GetPtr(&sh), &draw, &set_color) || !sh->isValid()) {
		return 0;
	}
	LuaScreenContext ctx;
	int coords[4] = {0, 0, 0, 0};
	// Starts as not in sight. Only a positive result from the bracket call lets the corners
	// through; otherwise the script gets nothing, not four zeros.
	int in_sight = -1;
	{
		// The block ends the frame once the brackets are measured and flushed. The coordinates
		// outlive it because they are plain numbers declared outside.
		const g3_frame_guard frame;
		graphics::line_draw_list lines;
		in_sight = draw_subsys_brackets(&lines, sh->ss, 24, 24, draw, set_color, coords);
		lines.flush();
	}
	if (in_sight <= 0) {
		return 0;
	}
	return ade_set_args(L, "iiii", coords[0], coords[1], coords[2], coords[3]);
}
const ade_func l_Graphics_drawSubsystemTargetingBrackets(
    "drawSubsystemTargetingBrackets", graphics_drawSubsystemTargetingBrackets, l_Graphics,
    "subsystem subsys, [boolean draw=true, boolean setColor=false]",
    "Gets the edge position of the targeting brackets drawn for a subsystem as if they were drawn on the HUD. Only "
    "actually draws the brackets if <i>draw</i> is true, optionally sets the color if it was drawn on the HUD using "
    "active context color",
    "number, number, number, number",
    "Left, top, right, and bottom positions of the brackets, or nil if invalid or off-screen");

// Returns the first gauge of this type among the default gauges, or null if there is none. The
// list keeps ownership, so the pointer is for immediate use and should not be stored.
HudGaugeOffscreen* offscreen_gauge()
{
	for (const auto& g : default_hud_gauges) {
		if (auto* off = dynamic_cast<HudGaugeOffscreen*>(g.get())) {
			return off;
		}
	}
	return nullptr;
}

int graphics_drawOffscreenIndicator(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	object_h* objh = nullptr;
	bool draw = false;
	bool set_color = false;
	if (!ade_get_args(L, "o|bb", l_Object.GetPtr(&objh), &draw, &set_color) || !objh->isValid()) {
		return 0;
	}
	object* objp = objh->objp();
	// Minus one marks no position. It stays when there is no gauge or the gauge finds no place,
	// and the check near the end turns it into an empty result. Zero remains a valid edge
	// coordinate.
	vec2d pos = {-1.0f, -1.0f};

	LuaScreenContext ctx;
	vertex v;
	{
		const g3_frame_guard frame;
		g3_rotate_vertex(&v, &objp->pos);
		g3_project_vertex(&v);
	}
	// The codes tell which sides of the view the point lies beyond. Zero means it is inside, so no
	// arrow is needed.
	if (v.codes == 0) {
		return 0;
	}
	// Replaces the HUD's target list with this single object, so entries already there are gone
	// after the call, even when nothing is drawn.
	hud_target_clear_display_list();
	hud_target_add_display_list(objp, &v, &objp->pos, 5, nullptr, nullptr, 1);

	if (HudGaugeOffscreen* gauge = offscreen_gauge()) {
		gauge->resetClip();
		int dir = 0;
		float half_sep = 0.0f;
		if (gauge->calculatePosition(&v, &objp->pos, &pos, &dir, &half_sep)) {
			if (draw) {
				// The gauge is switched on for this one drawing and gets its earlier state back
				// below. Without that, a script call would change whether the HUD shows it.
				// canRender is asked again, since being active may not be enough.
				const bool could_render = gauge->canRender();
				gauge->updateActive(true);
				if (gauge->canRender()) {
					gauge->preprocess();
					gauge->onFrame(flFrametime);
					gauge->resetClip();
					gauge->setFont();
					// Distance is measured from the player's object, or from the eye when there is
					// none, so the indicator also works without a player.
					const float distance = Player_obj != nullptr ? hud_find_target_distance(objp, Player_obj)
					                                             : hud_find_target_distance(objp, &Eye_position);
					if (!set_color) {
						hud_set_iff_color(objp);
					}
					gauge->renderOffscreenIndicator(&pos, dir, distance, half_sep, true, false);
				}
				gauge->updateActive(could_render);
			}
			// Converts the position in place after the drawing, which needs the gauge's own
			// coordinates. The script receives the converted ones whether or not anything was
			// drawn.
			gauge->resize(&pos.x, &pos.y);
		} else {
			// The failed calculation may have written to pos, so the marker is restored
			// explicitly.
			pos = {-1.0f, -1.0f};
		}
	}
	if (pos.x < 0.0f || pos.y < 0.0f) {
		return 0;
	}
	// The casts drop the fraction, so 1023.7 is returned as 1023.
	return ade_set_args(L, "ii", static_cast<int>(pos.x), static_cast<int>(pos.y));
}
const ade_func l_Graphics_drawOffscreenIndicator(
    "drawOffscreenIndicator", graphics_drawOffscreenIndicator, l_Graphics,
    "object Object, [boolean draw=true, boolean setColor=false]",
    "Draws an off-screen indicator for the given object. The indicator will not be drawn if draw=false, but the "
    "coordinates will be returned in either case. The indicator will be drawn using the current active context color. "
    "if setColor=true and using the IFF color of the object if setColor=false.",
    "number, number", "Coordinates of the indicator (at the very edge of the screen), or nil if object is on-screen");

} // namespace

} // namespace api
} // namespace scripting
