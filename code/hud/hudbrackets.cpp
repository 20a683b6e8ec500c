/*
 * Draws the marks around targets, subsystems and navigation points. The gauge's render walks the
 * display list: an entry with an object goes to renderObjectBrackets, which finds a rectangle in
 * screen pixels and passes it to renderBoundingBrackets, while an entry without one goes to
 * renderNavBrackets. Drawing runs under a base_scale, so pixels are converted to the gauge's base
 * units before minimum sizes apply. Corner lines collect in line_draw_list until render flushes
 * it, whereas texts and attacker dots are drawn at once. The free bracket functions add to a line
 * list that their caller supplies and has to flush.
 */
#include "hud/hudbrackets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "debris/debris.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudparse.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/3d_frame_guard.h"
#include "ship/ship.h"
#include "globalincs/systemvars.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

// Written only when renderObjectBrackets finds a rectangle, so an object without one leaves the
// previous size in place.
int Hud_target_w = 0, Hud_target_h = 0;
// Set by renderBoundingBracketsSubobject alone; draw_subsys_brackets reports the sight through its
// return value and leaves this untouched.
int Hud_subsys_in_view = -1;

namespace {

constexpr int Brackets_object = 43;
constexpr int Brackets_config = 24;


// Every way out of a bracket drawing puts the screen scale back.
class base_scale {
  public:
	// A gauge without a base size falls back to the full screen size, in which case base units and
	// screen pixels coincide.
	explicit base_scale(const HudGauge& g)
	{
		gr_set_screen_scale(g.base_w > 0 ? g.base_w : gr_screen.max_w, g.base_h > 0 ? g.base_h : gr_screen.max_h,
		                    -1, -1, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
	}
	~base_scale() { gr_reset_screen_scale(); }
	// A copy would reset the screen scale a second time, when it is destroyed, while the first
	// guard may still be needed.
	base_scale(const base_scale&) = delete;
	base_scale& operator=(const base_scale&) = delete;
};

// Null when there is no player AI or the target number is outside the object array. The object's
// type is not looked at, so callers check it themselves.
object* current_target()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	return &Objects[Player_ai->target_objnum];
}

// The player record keeps no dying state of the target, so it is read off the ship.
bool target_is_dying(const object* targetp)
{
	return targetp->type == OBJ_SHIP && targetp->instance >= 0 && targetp->instance < MAX_SHIPS &&
	       Ships[targetp->instance].flags[Ship::Ship_Flags::Dying];
}

// The sign test comes first so that model_get is not called with a negative number, which stands
// for "no model" in the class tables.
bool valid_model(int model_num)
{
	return model_num >= 0 && model_get(model_num) != nullptr;
}

// The screen rectangle an object covers; false when there is none to bracket.
bool object_rect(const object* targetp, int* x1, int* y1, int* x2, int* y2)
{
	switch (targetp->type) {
	case OBJ_SHIP: {
		const ship& sp = Ships[targetp->instance];
		if (sp.ship_info_index < 0 || sp.ship_info_index >= static_cast<int>(Ship_info.size())) {
			return false;
		}
		const int model_num = Ship_info[sp.ship_info_index].model_num;
		return valid_model(model_num) &&
		       model_find_2d_bound_min(model_num, &targetp->orient, &targetp->pos, x1, y1, x2, y2) == 0;
	}
	case OBJ_WEAPON: {
		const weapon& wp = Weapons[targetp->instance];
		if (wp.weapon_info_index < 0 || wp.weapon_info_index >= static_cast<int>(Weapon_info.size())) {
			return false;
		}
		const int model_num = Weapon_info[wp.weapon_info_index].model_num;
		// A weapon without a model is bracketed as a single projected point. The rectangle is then
		// empty, and the margin and minimum size added later give it an extent: a point at (400,
		// 300) becomes 395 to 405 by 295 to 305 before widening.
		if (model_num < 0) {
			vertex v;
			g3_rotate_vertex(&v, &targetp->pos);
			g3_project_vertex(&v);
			if (v.flags & PF_PROJECT_INVALID) {
				return false;
			}
			*x1 = *x2 = static_cast<int>(v.screen.x);
			*y1 = *y2 = static_cast<int>(v.screen.y);
			return true;
		}
		if (!valid_model(model_num)) {
			return false;
		}
		model_find_2d_bound_min(model_num, &targetp->orient, &targetp->pos, x1, y1, x2, y2);
		return true;
	}
	// Debris is one submodel of a larger model, so only that piece is bounded, not the whole
	// model.
	case OBJ_DEBRIS: {
		if (targetp->instance < 0 || targetp->instance >= static_cast<int>(Debris.size())) {
			return false;
		}
		const debris& db = Debris[targetp->instance];
		return valid_model(db.model_num) &&
		       submodel_find_2d_bound_min(db.model_num, db.submodel_num, &targetp->orient, &targetp->pos, x1, y1,
		                                  x2, y2) == 0;
	}
	case OBJ_ASTEROID: {
		if (targetp->instance < 0 || targetp->instance >= MAX_ASTEROIDS) {
			return false;
		}
		const asteroid& ast = Asteroids[targetp->instance];
		if (ast.asteroid_type < 0 || ast.asteroid_type >= static_cast<int>(Asteroid_info.size())) {
			return false;
		}
		// The model hangs on the subtype, so both the type and the subtype have to be in range
		// before a model number can be read.
		const auto& subtypes = Asteroid_info[ast.asteroid_type].subtypes;
		if (ast.asteroid_subtype < 0 || ast.asteroid_subtype >= static_cast<int>(subtypes.size()) ||
		    !valid_model(subtypes[ast.asteroid_subtype].model_number)) {
			return false;
		}
		model_find_2d_bound_min(subtypes[ast.asteroid_subtype].model_number, &targetp->orient, &targetp->pos, x1,
		                        y1, x2, y2);
		return true;
	}
	case OBJ_JUMP_NODE: {
		// A node without its record has no model to bound.
		const CJumpNode* node = jumpnode_get_by_objnum(OBJ_INDEX(targetp));
		if (node == nullptr || !valid_model(node->GetModelNumber())) {
			return false;
		}
		model_find_2d_bound_min(node->GetModelNumber(), &targetp->orient, &targetp->pos, x1, y1, x2, y2);
		return true;
	}
	default:
		UNREACHABLE("Brackets asked for an object of type %d", targetp->type);
		return false;
	}
}

// The name and class shown beside an object's bracket.
void object_texts(const object* targetp, char* name, size_t name_size, char* cls, size_t cls_size)
{
	// Both texts start empty, so a type that has no class, or an object whose record is not found,
	// gives strings that draw nothing.
	name[0] = cls[0] = '\0';
	switch (targetp->type) {
	case OBJ_SHIP: {
		const ship* shipp = &Ships[targetp->instance];
		hud_stuff_ship_name(name, name_size, shipp);
		hud_stuff_ship_class(cls, cls_size, shipp);
		char callsign[64] = {};
		hud_stuff_ship_callsign(callsign, sizeof(callsign), shipp);
		// A callsign goes in brackets after the name, or takes its place when the name is empty:
		// "Alpha 1" with callsign "Hawk" gives "Alpha 1 (Hawk)".
		if (callsign[0] != '\0') {
			if (name[0] == '\0') {
				snprintf(name, name_size, "%s", callsign);
			} else {
				// Writing starts at the old terminator and is limited to the space left, so a long
				// callsign is cut off instead of running past the buffer.
				const size_t used = strlen(name);
				snprintf(name + used, name_size - used, " (%s)", callsign);
			}
		}
		break;
	}
	case OBJ_WEAPON: {
		const weapon& wp = Weapons[targetp->instance];
		if (wp.weapon_info_index >= 0 && wp.weapon_info_index < static_cast<int>(Weapon_info.size())) {
			snprintf(name, name_size, "%s", Weapon_info[wp.weapon_info_index].get_display_name());
		}
		break;
	}
	case OBJ_DEBRIS:
		snprintf(name, name_size, "%s", XSTR("debris", 348));
		break;
	case OBJ_ASTEROID: {
		// A bad instance becomes type -1, which falls outside 0 to 2 below and so gets the debris
		// text, as do types from 3 up.
		const int type = (targetp->instance >= 0 && targetp->instance < MAX_ASTEROIDS)
		                     ? Asteroids[targetp->instance].asteroid_type
		                     : -1;
		snprintf(name, name_size, "%s", type >= 0 && type <= 2 ? XSTR("asteroid", 431) : XSTR("debris", 348));
		break;
	}
	case OBJ_JUMP_NODE: {
		const CJumpNode* node = jumpnode_get_by_objnum(OBJ_INDEX(targetp));
		if (node != nullptr) {
			snprintf(name, name_size, "%s", node->GetDisplayName());
		}
		break;
	}
	default:
		break;
	}
}

// A subsystem's screen rectangle in base coordinates around its projected point, widened to the
// minimum size; false when it cannot be bracketed. Works in the current screen scale.
bool subsys_rect(const object* parent, const ship_subsys* subsys, int min_width, int min_height, int* x1, int* y1,
                 int* x2, int* y2, vec3d* world_pos)
{
	get_subsystem_world_pos(parent, subsys, world_pos);
	vertex v;
	g3_rotate_vertex(&v, world_pos);
	g3_project_vertex(&v);
	if (v.flags & PF_PROJECT_INVALID) {
		return false;
	}
	// Without a system_info the radius is 0, and the minimum size has to give the mark its extent.
	const float radius = subsys->system_info != nullptr ? subsys->system_info->radius : 0.0f;
	if (subobj_find_2d_bound(radius, &parent->orient, world_pos, x1, y1, x2, y2) != 0) {
		return false;
	}
	// The corners are inclusive, hence the + 1: 10 to 19 is 10 pixels wide. The cap makes the
	// comparisons below true for anything as large as the clip area.
	int w = std::min(*x2 + 1 - *x1, gr_screen.clip_width);
	int h = std::min(*y2 + 1 - *y1, gr_screen.clip_height);
	int px = static_cast<int>(v.screen.x);
	int py = static_cast<int>(v.screen.y);
	// A rectangle at least as wide as the clip area is replaced by one of exactly that width
	// around the projected point. With a clip width of 1024 and px 500 it runs from -12 to 1012.
	if (w >= gr_screen.clip_width) {
		*x1 = px - (gr_screen.clip_width >> 1);
		*x2 = px + (gr_screen.clip_width >> 1);
	}
	if (h >= gr_screen.clip_height) {
		*y1 = py - (gr_screen.clip_height >> 1);
		*y2 = py + (gr_screen.clip_height >> 1);
	}
	// The clip comparisons above are in screen pixels, while the minimum sizes below are in base
	// units, so the conversion has to sit between them.
	gr_unsize_screen_pos(&w, &h, nullptr, nullptr, GR_RESIZE_FULL);
	gr_unsize_screen_pos(&px, &py, nullptr, nullptr, GR_RESIZE_FULL);
	gr_unsize_screen_pos(x1, y1, nullptr, nullptr, GR_RESIZE_FULL);
	gr_unsize_screen_pos(x2, y2, nullptr, nullptr, GR_RESIZE_FULL);
	// Too small a rectangle is rebuilt around the projected point, not stretched from its old
	// corners: min_width 20 at px 100 gives 90 to 110. The shift drops the odd unit, so 25 gives
	// 12 on either side.
	if (w < min_width) {
		*x1 = px - (min_width >> 1);
		*x2 = px + (min_width >> 1);
	}
	if (h < min_height) {
		*y1 = py - (min_height >> 1);
		*y2 = py + (min_height >> 1);
	}
	return true;
}

// The message colour marks a destroyed subsystem. One that takes no damage keeps its ship's IFF
// colour even at zero hits, since zero does not mean destroyed there.
void set_subsys_color(const object* parent, const ship_subsys* subsys)
{
	if (subsys->current_hits <= 0.0f && ship_subsys_takes_damage(subsys)) {
		gr_set_color_fast(iff_get_color(IFF_COLOR_MESSAGE, 1));
	} else {
		hud_set_iff_color(parent, 1);
	}
}

// The shape tells the player whether the subsystem can be seen: square when in sight, diamond when
// something blocks the view.
void draw_subsys_shape(graphics::line_draw_list* line_list, bool in_sight, int x1, int y1, int x2, int y2)
{
	if (in_sight) {
		draw_brackets_square_quick(line_list, x1, y1, x2, y2, false);
	} else {
		draw_brackets_diamond_quick(line_list, x1, y1, x2, y2);
	}
}

} // namespace

void hud_init_brackets() {}

// ---- Bracket helpers ----------------------------------------------------------------------------

void draw_brackets_square(graphics::line_draw_list* line_list, int x1, int y1, int x2, int y2, int resize_mode)
{
	// The corners become pixels here, so the lines below are added with GR_RESIZE_NONE; another
	// mode would scale them twice.
	gr_resize_screen_pos(&x1, &y1, nullptr, nullptr, resize_mode);
	gr_resize_screen_pos(&x2, &y2, nullptr, nullptr, resize_mode);
	const int width = x2 - x1;
	const int height = y2 - y1;
	if (width <= 0 || height <= 0) {
		return;
	}
	// Each arm is a quarter of its side. A box 80 wide starting at x 100 has bw 20, so its left
	// arms cover 100 to 119 and its right arms run back from 180 to 161.
	const int bw = width / 4;
	const int bh = height / 4;
	const int cw = gr_screen.clip_width;
	const int ch = gr_screen.clip_height;

	// A pair of arms is skipped when its span lies wholly outside the clip area. The first two
	// tests cover the horizontal arms at the left and right, the next two the vertical arms at the
	// top and bottom.
	if (x1 + bw > 0 && x1 < cw) {
		line_list->add_gradient(x1, y1, x1 + bw - 1, y1, GR_RESIZE_NONE);
		line_list->add_gradient(x1, y2, x1 + bw - 1, y2, GR_RESIZE_NONE);
	}
	if (x2 - bw < cw && x2 > 0) {
		line_list->add_gradient(x2, y1, x2 - bw + 1, y1, GR_RESIZE_NONE);
		line_list->add_gradient(x2, y2, x2 - bw + 1, y2, GR_RESIZE_NONE);
	}
	if (y1 + bh > 0 && y1 < ch) {
		line_list->add_gradient(x1, y1, x1, y1 + bh - 1, GR_RESIZE_NONE);
		line_list->add_gradient(x2, y1, x2, y1 + bh - 1, GR_RESIZE_NONE);
	}
	if (y2 - bh < ch && y2 > 0) {
		line_list->add_gradient(x1, y2, x1, y2 - bh + 1, GR_RESIZE_NONE);
		line_list->add_gradient(x2, y2, x2, y2 - bh + 1, GR_RESIZE_NONE);
	}
}

// Unlike draw_brackets_square, this takes base units and leaves the scaling to the line list, so
// corners already in pixels must not be passed in.
void draw_brackets_square_quick(graphics::line_draw_list* line_list, int x1, int y1, int x2, int y2, bool thick)
{
	const int w = (x2 - x1) / 4;
	const int h = (y2 - y1) / 4;
	const int m = GR_RESIZE_FULL;

	line_list->add_line(x1, y1, x1 + w, y1, m);
	line_list->add_line(x2, y1, x2 - w, y1, m);
	line_list->add_line(x1, y2, x1 + w, y2, m);
	line_list->add_line(x2, y2, x2 - w, y2, m);
	// The thick form adds a second line one unit further in. Its vertical arms begin two units
	// from the corner, because the two horizontal lines already cover the first two rows.
	if (thick) {
		line_list->add_line(x1, y1 + 1, x1 + w, y1 + 1, m);
		line_list->add_line(x2, y1 + 1, x2 - w, y1 + 1, m);
		line_list->add_line(x1, y2 - 1, x1 + w, y2 - 1, m);
		line_list->add_line(x2, y2 - 1, x2 - w, y2 - 1, m);

		line_list->add_line(x1, y1 + 2, x1, y1 + h, m);
		line_list->add_line(x1 + 1, y1 + 2, x1 + 1, y1 + h, m);
		line_list->add_line(x2, y1 + 2, x2, y1 + h, m);
		line_list->add_line(x2 - 1, y1 + 2, x2 - 1, y1 + h, m);
		line_list->add_line(x1, y2 - 2, x1, y2 - h, m);
		line_list->add_line(x1 + 1, y2 - 2, x1 + 1, y2 - h, m);
		line_list->add_line(x2, y2 - 2, x2, y2 - h, m);
		line_list->add_line(x2 - 1, y2 - 2, x2 - 1, y2 - h, m);
	} else {
		// The vertical arms start one unit in, as the horizontal arms have already drawn the
		// corner point.
		line_list->add_line(x1, y1 + 1, x1, y1 + h, m);
		line_list->add_line(x2, y1 + 1, x2, y1 + h, m);
		line_list->add_line(x1, y2 - 1, x1, y2 - h, m);
		line_list->add_line(x2, y2 - 1, x2, y2 - h, m);
	}
}

void draw_brackets_diamond_quick(graphics::line_draw_list* line_list, int x1, int y1, int x2, int y2)
{
	const int half_w = static_cast<int>(std::lround((x2 - x1) / 2.0f));
	const int half_h = static_cast<int>(std::lround((y2 - y1) / 2.0f));
	const float h = std::hypot(static_cast<float>(half_w), static_cast<float>(half_h));
	// An eighth of the full width and height; a point-sized diamond has no arms.
	int dx = 0, dy = 0;
	// h cancels out of the formula, but the test is still needed, as a zero size would divide zero
	// by zero. A box of 80 by 40 gives dx 10 and dy 5.
	if (h > 0.0f) {
		dx = static_cast<int>(std::lround(h / 8.0f * static_cast<float>(x2 - x1) / h));
		dy = static_cast<int>(std::lround(h / 8.0f * static_cast<float>(y2 - y1) / h));
	}
	const int cx = x1 + half_w;
	const int cy = y1 + half_h;
	const int m = GR_RESIZE_FULL;

	// Two short arms meet at each of the four tips. For a box from (0, 0) to (80, 40), the top
	// ones run from (30, 5) and (50, 5) to (40, 0). The last two lines cross at the centre.
	line_list->add_line(cx - dx, y1 + dy, cx, y1, m);
	line_list->add_line(cx + dx, y1 + dy, cx, y1, m);
	line_list->add_line(x1 + dx, cy - dy, x1, cy, m);
	line_list->add_line(x1 + dx, cy + dy, x1, cy, m);
	line_list->add_line(x2 - dx, cy - dy, x2, cy, m);
	line_list->add_line(x2 - dx, cy + dy, x2, cy, m);
	line_list->add_line(cx - dx, y2 - dy, cx, y2, m);
	line_list->add_line(cx + dx, y2 - dy, cx, y2, m);
	line_list->add_line(cx - dx, cy - dy, cx + dx, cy + dy, m);
	line_list->add_line(cx - dx, cy + dy, cx + dx, cy - dy, m);
}

void hud_target_show_dist_on_bracket(int x, int y, float distance, int font_num)
{
	if (y < 0 || y > gr_screen.clip_height || x < 0 || x > gr_screen.clip_width) {
		return;
	}
	char text[32];
	snprintf(text, sizeof(text), "%d", static_cast<int>(std::lround(distance * Hud_unit_multiplier)));
	// The digits must be converted before the text is measured, since the right alignment below
	// depends on the width of the final characters.
	hud_num_make_mono(text, font_num);
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, text);
	int y_delta = 4;
	// A selection bracket on the target takes up room below the corner, so the text moves down
	// from 4 to 8 units.
	if (HUD_drew_selection_bracket_on_target) {
		y_delta += 4;
	}
	// The text ends two units to the right of x: with x 300 and a width of 30 it covers 272 to
	// 302.
	gr_string(x - w + 2, y + y_delta, text, GR_RESIZE_FULL);
}

// Works in the screen scale its caller has set, and min_width and min_height are in that scale's
// base units. With draw false it only measures and tests the sight. With set_color false the
// caller's current colour is used.
int draw_subsys_brackets(graphics::line_draw_list* line_list, ship_subsys* subsys, int min_width, int min_height,
                         bool draw, bool set_color, int* draw_coords)
{
	Assertion(subsys != nullptr, "Invalid subsystem pointer passed to draw_subsys_brackets!");
	const int target_objnum = subsys->parent_objnum;
	Assertion(target_objnum != -1, "target_objnum != -1");
	object* targetp = &Objects[target_objnum];
	Assertion(targetp->type == OBJ_SHIP, "targetp->type == OBJ_SHIP");

	int x1, y1, x2, y2;
	vec3d world_pos;
	if (!subsys_rect(targetp, subsys, min_width, min_height, &x1, &y1, &x2, &y2, &world_pos)) {
		return -1;
	}
	// The sight test needs world_pos, which subsys_rect fills in, so it has to come second.
	const bool in_sight = ship_subsystem_in_sight(targetp, subsys, &View_position, &world_pos);
	if (draw) {
		if (set_color) {
			set_subsys_color(targetp, subsys);
		}
		draw_subsys_shape(line_list, in_sight, x1, y1, x2, y2);
	}
	if (draw_coords != nullptr) {
		// The corners are still base units up to here, as the shape drawing scales them itself.
		// Converting them before drawing would scale the brackets twice.
		gr_resize_screen_pos(&x1, &y1, nullptr, nullptr, GR_RESIZE_FULL);
		gr_resize_screen_pos(&x2, &y2, nullptr, nullptr, GR_RESIZE_FULL);
		draw_coords[0] = x1;
		draw_coords[1] = y1;
		draw_coords[2] = x2;
		draw_coords[3] = y2;
	}
	return in_sight ? 1 : 0;
}

// ---- The gauge ----------------------------------------------------------------------------------

HudGaugeBrackets::HudGaugeBrackets()
	: HudGauge3DAnchor(Brackets_object, Brackets_config, false, true, VM_DEAD_VIEW, 255, 255, 255)
{
}

// The init functions return the gauge itself so that the setup calls can be chained. The sizes are
// in base units.
HudGaugeBrackets* HudGaugeBrackets::initMinTargetBoxSizes(int w, int h)
{
	Min_target_box_width = w;
	Min_target_box_height = h;
	return this;
}

HudGaugeBrackets* HudGaugeBrackets::initMinSubTargetBoxSizes(int w, int h)
{
	Min_subtarget_box_width = w;
	Min_subtarget_box_height = h;
	return this;
}

HudGaugeBrackets* HudGaugeBrackets::initBitmaps(const char* fname)
{
	// A failed load only gives a warning. attacking_dot then stays negative, and both pageIn and
	// the dot drawing test for that, so the gauge works without its dots.
	attacking_dot = bm_load(fname);
	if (attacking_dot < 0) {
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
	return this;
}

void HudGaugeBrackets::pageIn()
{
	if (attacking_dot >= 0) {
		bm_page_in_aabitmap(attacking_dot);
	}
}

void HudGaugeBrackets::render(float, bool config)
{
	if (config || Player == nullptr || Player->control_mode != PCM_NORMAL) {
		return;
	}
	// The guard lives until the function returns, so the projections made for each entry and the
	// final flush all happen within the same frame.
	g3_frame_guard frame;
	for (target_display_info& entry : target_display_list) {
		if (entry.target_point.flags & PF_PROJECT_INVALID) {
			continue;
		}
		// A null object marks a navigation point, which brings its own position, projected point
		// and name.
		if (entry.objp != nullptr) {
			renderObjectBrackets(entry.objp, &entry.bracket_clr, entry.correction, entry.correction, entry.flags);
		} else {
			renderNavBrackets(&entry.target_pos, &entry.target_point, &entry.bracket_clr, entry.name);
		}
	}
	// One flush serves the whole list, so each entry has to set its colour before it adds its
	// lines.
	line_draw_list.flush();
}

void HudGaugeBrackets::renderObjectBrackets(object* targetp, const color* clr, int w_correction, int h_correction,
                                            int flags)
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::RenderTargetingBracket);
	object* current = current_target();
	// Only the player's current target loses its bracket while dying; other dying ships in the
	// list are still drawn.
	if (targetp == current && target_is_dying(targetp)) {
		return;
	}

	int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
	// Without a rectangle the box is left out, but the colour is still set and the subsystem mark
	// may still be drawn.
	const bool draw_box = object_rect(targetp, &x1, &y1, &x2, &y2);
	if (draw_box) {
		Hud_target_w = std::min(x2 + 1 - x1, gr_screen.clip_width);
		Hud_target_h = std::min(y2 + 1 - y1, gr_screen.clip_height);
	}

	// The entry's colour is used only when red, green and blue are all nonzero. A null colour or
	// one with a zero component gives way to the object's IFF colour.
	if (clr != nullptr && clr->red && clr->green && clr->blue) {
		gr_set_color_fast(clr);
	} else {
		hud_set_iff_color(targetp, 1);
	}

	if (draw_box) {
		// Zero means "show no distance", which renderBoundingBrackets tests for. The current
		// target uses the distance already stored for it, and other objects are measured from the
		// player.
		float distance = 0.0f;
		if (flags & TARGET_DISPLAY_DIST) {
			if (targetp == current && Player_ai != nullptr) {
				distance = Player_ai->current_target_distance;
			} else if (Player_obj != nullptr) {
				distance = hud_find_target_distance(targetp, &Player_obj->pos);
			}
		}
		const int objnum = (flags & TARGET_DISPLAY_DOTS) ? OBJ_INDEX(targetp) : -1;
		// The margin of 5 is in screen pixels, as the conversion to base units happens inside the
		// call.
		renderBoundingBrackets(x1 - 5, y1 - 5, x2 + 5, y2 + 5, w_correction, h_correction, distance, objnum, flags);
	}

	// The call takes its ship and subsystem from Player_ai and not from targetp; the flag on the
	// entry merely switches it on.
	if (targetp->type == OBJ_SHIP && (flags & TARGET_DISPLAY_SUBSYS)) {
		renderBoundingBracketsSubobject();
	}
}

void HudGaugeBrackets::renderBoundingBrackets(int x1, int y1, int x2, int y2, int w_correction, int h_correction,
                                              float distance, int target_objnum, int flags)
{
	// These tests compare against the clip size in pixels, so they must run before the conversion
	// below. A box is dropped when both its corners lie beyond the same edge; one that straddles
	// an edge goes on.
	if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0)) {
		return;
	}
	if ((x1 > gr_screen.clip_width && x2 > gr_screen.clip_width) ||
	    (y1 > gr_screen.clip_height && y2 > gr_screen.clip_height)) {
		return;
	}

	// The scale has to be set before the corners are unsized, because the conversion uses
	// whichever scale is current.
	base_scale scale(*this);
	gr_unsize_screen_pos(&x1, &y1, nullptr, nullptr, GR_RESIZE_FULL);
	gr_unsize_screen_pos(&x2, &y2, nullptr, nullptr, GR_RESIZE_FULL);
	const int width = x2 - x1;
	const int height = y2 - y1;
	Assertion(width >= 0, "width>=0");
	Assertion(height >= 0, "height>=0");
	// A box that fills the base area in both directions would have its corners off the screen. One
	// that is too large in just one direction is still drawn.
	if (width >= base_w && height >= base_h) {
		return;
	}
	// The missing width is split between the two sides, so the box stays centred. Halving drops
	// the odd unit: 10 widened towards a minimum of 21 gains 5 on either side and ends at 20.
	if (width < Min_target_box_width) {
		x1 -= (Min_target_box_width - width) / 2;
		x2 += (Min_target_box_width - width) / 2;
	}
	if (height < Min_target_box_height) {
		y1 -= (Min_target_box_height - height) / 2;
		y2 += (Min_target_box_height - height) / 2;
	}

	draw_brackets_square(&line_draw_list, x1 - w_correction, y1 - h_correction, x2 + w_correction,
	                     y2 + h_correction, GR_RESIZE_FULL);
	if (distance > 0.0f) {
		hud_target_show_dist_on_bracket(x2 + w_correction, y2 + h_correction, distance, font_num);
	}
	// An entry without the dots flag arrives with -1 and ends here, with neither dots nor name and
	// class.
	if (target_objnum == -1) {
		return;
	}

	const object* targetp = &Objects[target_objnum];
	const int num_attacking = num_ships_attacking(target_objnum);
	// One attacker is left out of the count unless the target is a ship that the player's team
	// does not attack. With three attackers, such a ship shows three dots and one the player's
	// team attacks shows two. Four is the limit.
	int discount = 1;
	if (targetp->type == OBJ_SHIP && Player_ship != nullptr &&
	    !iff_x_attacks_y(Player_ship->team, Ships[targetp->instance].team)) {
		discount = 0;
	}
	if (num_attacking > discount) {
		const int dots = std::min(num_attacking - discount, 4);
		if (attacking_dot >= 0) {
			int bw = 0, bh = 0;
			bm_get_info(attacking_dot, &bw, &bh);
			// A full column of four starts 3 units higher. This also raises the name and class,
			// which are placed from y1.
			if (dots == 4) {
				y1 -= 3;
			}
			for (int i = 0; i < dots; ++i) {
				int dx = x2 + 3;
				// The dots stack downwards with a gap of 2: a bitmap 8 high puts them at 0, 10, 20
				// and 30 below y1.
				int dy = y1 + i * (bh + 2);
				// Jitter and the blit test are asked for anew with every dot, so during an EMP
				// effect the dots can shift or drop out one by one.
				emp_hud_jitter(&dx, &dy);
				if (emp_should_blit_gauge()) {
					gr_set_bitmap(attacking_dot);
					gr_aabitmap(dx, dy, GR_RESIZE_FULL);
				}
			}
			// Moves the texts below to the right of the dot column; without dots they sit directly
			// beside the box.
			x2 += bw + 2;
		}
	}

	if (flags & (TARGET_DISPLAY_NAME | TARGET_DISPLAY_CLASS)) {
		char name[128], cls[64];
		object_texts(targetp, name, sizeof(name), cls, sizeof(cls));
		// The font must be chosen before the height is read, since that height places the class
		// one line under the name. The class keeps this second line even when no name is shown.
		setFont();
		if (flags & TARGET_DISPLAY_NAME) {
			gr_string(x2 + 3, y1, name, GR_RESIZE_FULL);
		}
		if (flags & TARGET_DISPLAY_CLASS) {
			gr_string(x2 + 3, y1 + gr_get_font_height(), cls, GR_RESIZE_FULL);
		}
	}
}

void HudGaugeBrackets::renderBoundingBracketsSubobject()
{
	// The targeted subsystem may still belong to an earlier target. It is marked only while its
	// parent is the current one.
	if (Player_ai == nullptr || Player_ai->targeted_subsys == nullptr ||
	    Player_ai->targeted_subsys_parent != Player_ai->target_objnum) {
		return;
	}
	Assertion(Player_ai->target_objnum != -1, "target_objnum != -1");
	object* targetp = &Objects[Player_ai->target_objnum];
	Assertion(targetp->type == OBJ_SHIP, "targetp->type == OBJ_SHIP");
	ship_subsys* subsys = Player_ai->targeted_subsys;

	// subsys_rect converts to whichever scale is current, so the gauge's scale has to be in place
	// before it is called.
	base_scale scale(*this);
	int x1, y1, x2, y2;
	vec3d world_pos;
	if (!subsys_rect(targetp, subsys, Min_subtarget_box_width, Min_subtarget_box_height, &x1, &y1, &x2, &y2,
	                 &world_pos)) {
		return;
	}
	const bool in_sight = ship_subsystem_in_sight(targetp, subsys, &View_position, &world_pos);
	Hud_subsys_in_view = in_sight ? 1 : 0;
	set_subsys_color(targetp, subsys);
	draw_subsys_shape(&line_draw_list, in_sight, x1, y1, x2, y2);
}

void HudGaugeBrackets::renderNavBrackets(const vec3d* nav_pos, const vertex* nav_point, const color* clr,
                                         const char* string)
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::RenderNavBracket);
	if (Player_obj == nullptr) {
		return;
	}
	base_scale scale(*this);
	int x = static_cast<int>(nav_point->screen.x);
	int y = static_cast<int>(nav_point->screen.y);
	gr_unsize_screen_pos(&x, &y, nullptr, nullptr, GR_RESIZE_FULL);

	const float dist = vm_vec_dist(&Player_obj->pos, nav_pos);
	// Half the side of the square, in base units: 15 from a distance of 1000 up, shrinking in
	// proportion below that but never under 4. At 500 it is 7, and at 100 the computed 1 is raised
	// to 4.
	int half = 15;
	if (dist < 1000.0f) {
		half = std::max(static_cast<int>(dist / 1000.0f * 15.0f), 4);
	}

	gr_set_color_fast(clr);
	draw_brackets_square(&line_draw_list, x - half, y - half, x + half, y + half, GR_RESIZE_FULL);
	if (string != nullptr && string[0] != '\0') {
		setFont();
		gr_string(x - half - 10, y - half - 20, string, GR_RESIZE_FULL);
	}
	hud_target_show_dist_on_bracket(x + half + 10, y + half + 10, dist, font_num);
}
