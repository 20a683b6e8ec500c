// Direction triangles on the reticle ring, the orientation tee and the offscreen edge markers.

#include "hud/hudtarget_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "ai/ai.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "graphics/material.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d_frame_guard.h"
#include "render/3ddraw.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

// Draws the markers that point the player toward attackers, the target, homing missiles and
// bracketed points outside the view. hud_show_hostile_triangle picks the nearest attacker into
// hostile_obj, which the hostile gauge reads, so it has to run before that gauge renders. The
// reticle gauges pass a world position to the shared renderTriangle, which projects it and places
// a marker on the ring. The edge gauge finds its spot with calculatePosition and then draws there.
// Live shapes are computed in the gauge's base resolution between set_base_scale and
// gr_reset_screen_scale, while the configuration preview converts coordinates itself and draws in
// HC_resize_mode.
object* hostile_obj = nullptr;

namespace {

// The cockpit-only gauges stay off outside the cockpit and while another ship is viewed.
constexpr int Triangle_disabled_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;
// Narrower than the mask above: external, warp chase and padlock views do not switch the edge
// markers off.
constexpr int Offscreen_disabled_views = VM_DEAD_VIEW | VM_OTHER_SHIP;

// Built-in configuration numbers of the gauges.
constexpr int Config_target_orientation = 1;
constexpr int Config_closest_attacking_hostile = 2;
constexpr int Config_current_target_direction = 3;
constexpr int Config_offscreen_indicator = 24;
constexpr int Config_locked_missile_direction = 28;

// Start angles of the previews on the configuration screen, chosen so the markers do not overlap.
constexpr float Preview_hostile_angle = 210.0f;
constexpr float Preview_target_angle = 40.0f;
constexpr float Preview_missile_angle = 222.0f;
constexpr float Preview_tee_angle = 120.0f;

int draw_mode(bool config)
{
	return config ? HC_resize_mode : GR_RESIZE_FULL;
}


// Makes the gauge's own base resolution the unit of the drawing calls that follow, or the full
// screen size where a base dimension is not set. The scale is global state, so each path that
// calls this must reach gr_reset_screen_scale before other gauges draw.
void set_base_scale(const HudGauge& g)
{
	gr_set_screen_scale(g.base_w > 0 ? g.base_w : gr_screen.max_w, g.base_h > 0 ? g.base_h : gr_screen.max_h, -1,
	                    -1, gr_screen.max_w, gr_screen.max_h, gr_screen.center_w, gr_screen.center_h, false);
}

// Null covers both a missing player AI and an index outside Objects, so callers need only one test
// before using the target.
object* current_target()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	return &Objects[Player_ai->target_objnum];
}

// The player's record does not keep the dying state of the target, so it is read off the ship.
bool target_is_dying(const object* targetp)
{
	// A target that is not a ship, or has an instance out of range, counts as not dying and so
	// keeps its markers.
	return targetp->type == OBJ_SHIP && targetp->instance >= 0 && targetp->instance < MAX_SHIPS &&
	       Ships[targetp->instance].flags[Ship::Ship_Flags::Dying];
}

// The spot where a preview triangle points, at its gauge's preferred free angle.
vec3d preview_point(const HudGauge& g, int radius, float start_angle)
{
	int x = g.position[0], y = g.position[1];
	float scale = 1.0f;
	hud_config_convert_coord_sys(&x, &y, g.base_w, g.base_h, &scale);
	const float cx = static_cast<float>(x + static_cast<int>(HUD_nose_x * scale));
	const float cy = static_cast<float>(y + static_cast<int>(HUD_nose_y * scale));
	const float r = static_cast<float>(radius) * scale;
	const float angle = hud_config_find_valid_angle(g.gauge_config_id, start_angle, cx, cy, r);
	float px = 0.0f, py = 0.0f;
	hud_config_calc_coords_from_angle(angle, cx, cy, r, &px, &py);
	// x and y are already screen coordinates here, not a world position. renderTriangle reads just
	// these two in the preview, so the depth of 100 has no effect there.
	return vm_vec_new(px, py, 100.0f);
}

void set_mouse_span(const TQX_string& id, std::initializer_list<float> xs, std::initializer_list<float> ys)
{
	hud_config_set_mouse_coords(id, static_cast<int>(std::min(xs)), static_cast<int>(std::max(xs)),
	                            static_cast<int>(std::min(ys)), static_cast<int>(std::max(ys)));
}

} // namespace

// ---- Drawing ----------------------------------------------------------------------------------

void hud_tri(float x1, float y1, float x2, float y2, float x3, float y3, bool config)
{
	// One winding for every triangle, whatever order the caller gave the points in.
	if ((y2 - y1) * (x3 - x1) - (x2 - x1) * (y3 - y1) >= 0.0f) {
		// Swapping the first and third points reverses the winding. (0,0), (10,0), (0,10) gives 0
		// - 100 = -100 and stays as it is; the same points in reverse order give +100 and are
		// swapped.
		std::swap(x1, x3);
		std::swap(y1, y3);
	}
	const float xs[3] = {x1, x2, x3};
	const float ys[3] = {y1, y2, y3};
	const color& clr = gr_lua_context_active() ? gr_lua_screen.current_color : gr_screen.current_color;
	const int mode = draw_mode(config);
	vertex verts[3];
	for (int i = 0; i < 3; ++i) {
		float x = xs[i], y = ys[i];
		// The vertices bypass the 3D projection, so design coordinates must be turned into real
		// screen pixels here. PF_PROJECT_DONE below marks them as final.
		gr_resize_screen_posf(&x, &y, nullptr, nullptr, mode);
		verts[i].screen.x = x;
		verts[i].screen.y = y;
		verts[i].screen.w = 0.0f;
		verts[i].texture_position = {0.0f, 0.0f};
		verts[i].codes = 0;
		verts[i].flags = PF_PROJECT_DONE;
		verts[i].r = clr.red;
		verts[i].g = clr.green;
		verts[i].b = clr.blue;
		verts[i].a = clr.alpha;
	}
	material mat;
	mat.set_blend_mode(ALPHA_BLEND_NONE);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	g3_render_primitives_colored(&mat, verts, 3, PRIM_TYPE_TRIFAN, true);
}

void hud_tri_empty(float x1, float y1, float x2, float y2, float x3, float y3, bool config)
{
	const int mode = draw_mode(config);
	// Each corner is truncated the same way in both lines that share it, so the outline closes
	// without gaps. Winding does not matter for lines.
	gr_line(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), mode);
	gr_line(static_cast<int>(x2), static_cast<int>(y2), static_cast<int>(x3), static_cast<int>(y3), mode);
	gr_line(static_cast<int>(x3), static_cast<int>(y3), static_cast<int>(x1), static_cast<int>(y1), mode);
}

// ---- The hostile that the hostile triangle shows -----------------------------------------------

void hud_show_hostile_triangle()
{
	// Cleared first, so that every early return below leaves no hostile instead of last frame's
	// pointer, whose object may be gone by now.
	hostile_obj = nullptr;
	if (Player_obj == nullptr || Player_ship == nullptr) {
		return;
	}
	const int player_objnum = OBJ_INDEX(Player_obj);
	const bool multiplayer = (Game_mode & GM_MULTIPLAYER) != 0;
	float nearest_dist = 1e20f;
	object* nearest = nullptr;

	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (A->flags[Object::Object_Flags::Should_be_dead] || A == Player_obj) {
			continue;
		}
		ship* sp = &Ships[A->instance];
		if (!iff_x_attacks_y(sp->team, Player_ship->team) || should_be_ignored(sp)) {
			continue;
		}
		const ship_info& sip = Ship_info[static_cast<size_t>(sp->ship_info_index)];
		if (sip.class_type < 0 || sip.class_type >= static_cast<int>(Ship_types.size()) ||
		    !Ship_types[static_cast<size_t>(sip.class_type)].flags[Ship::Type_Info_Flags::Show_attack_direction]) {
			continue;
		}
		// Ships that the player's sensors show less than fully are passed over, so the triangle
		// does not give away a hidden attacker.
		if (awacs_get_level(A, Player_ship, true) < 1.0f) {
			continue;
		}

		// A big ship is as near as its nearest turret aimed at the player.
		bool turret_attacking = false;
		if (!sip.is_fighter_bomber()) {
			for (ship_subsys* ss = GET_FIRST(&sp->subsys_list); ss != END_OF_LIST(&sp->subsys_list);
			     ss = GET_NEXT(ss)) {
				if (ss->flags[Ship::Subsystem_Flags::Untargetable] || ss->system_info == nullptr ||
				    ss->system_info->type != SUBSYSTEM_TURRET || ss->current_hits <= 0.0f ||
				    ss->turret_enemy_objnum != player_objnum) {
					// Only a living, targetable turret that is aiming at the player counts; one
					// aimed at a wingman leaves the ship to the AI test further down.
					continue;
				}
				turret_attacking = true;
				vec3d turret_pos;
				vm_vec_unrotate(&turret_pos, &ss->system_info->pnt, &A->orient);
				vm_vec_add2(&turret_pos, &A->pos);
				const float dist = vm_vec_dist(&Player_obj->pos, &turret_pos);
				// The distance is kept per turret, but the ship is what gets stored. A ship whose
				// centre is 1800 away with an attacking turret at 1400 competes with 1400 and so
				// passes the range limit below.
				if (dist <= nearest_dist) {
					nearest_dist = dist;
					nearest = A;
				}
			}
		}
		// Once a turret attacks, the ship's own target and centre distance are not considered. A
		// ship without AI data must also stop here, as its index is used on the next line.
		if (turret_attacking || sp->ai_index < 0) {
			continue;
		}
		const ai_info& aip = Ai_info[sp->ai_index];
		// In multiplayer, having the player as target is not enough: the ship must also be in
		// chase mode.
		if (aip.target_objnum != player_objnum || (multiplayer && aip.mode != AIM_CHASE)) {
			continue;
		}
		const float dist = vm_vec_dist(&A->pos, &Player_obj->pos);
		if (dist <= nearest_dist) {
			nearest_dist = dist;
			nearest = A;
		}
	}

	// The range is tested on the final winner alone. That suffices, because if the nearest
	// attacker is too far, all the others are too. Exactly 1500 still counts as in range.
	if (nearest == nullptr || nearest_dist > Hostile_triangle_max_dist) {
		return;
	}
	hostile_obj = nearest;
	ship_maybe_warn_player(&Ships[nearest->instance], nearest_dist);
}

// ---- Reticle triangles ------------------------------------------------------------------------

HudGaugeReticleTriangle::HudGaugeReticleTriangle()
	: HudGauge(45, Config_closest_attacking_hostile, false, false, Triangle_disabled_views, 255, 255, 255)
{
}

HudGaugeReticleTriangle::HudGaugeReticleTriangle(int gauge_object, int gauge_config)
	: HudGauge(gauge_object, gauge_config, true, false, Triangle_disabled_views, 255, 255, 255)
{
}

// The setters store sizes in unscaled gauge units and return this, so that calls can be chained.
// Scaling for the preview happens at drawing time, so the stored values need no update when the
// screen changes.
HudGaugeReticleTriangle* HudGaugeReticleTriangle::initRadius(int length)
{
	Radius = length;
	return this;
}

HudGaugeReticleTriangle* HudGaugeReticleTriangle::initTriBase(float length)
{
	Target_triangle_base = length;
	return this;
}

HudGaugeReticleTriangle* HudGaugeReticleTriangle::initTriHeight(float length)
{
	Target_triangle_height = length;
	return this;
}

// The base class draws nothing by itself; the derived gauges choose a position and colour and then
// call renderTriangle.
void HudGaugeReticleTriangle::render(float, bool) {}

// Draws in the current colour, so the caller sets that first. aspect_flag selects a filled
// triangle over an outline, show_interior allows a marker for points within the ring, and
// split_tri hands over to the version with a tail. Outside the preview the caller must also hold
// an open 3D frame, because the position is rotated and projected here.
void HudGaugeReticleTriangle::renderTriangle(vec3d* hostile_pos, int aspect_flag, int show_interior, int split_tri,
                                             bool config)
{
	int x = position[0], y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	const int scaled_radius = static_cast<int>(static_cast<float>(Radius) * scale);
	// The distance matters only for the missile tail. The preview has no real missile, so it uses
	// a fixed 50.
	const float cur_dist = config || Player_obj == nullptr ? 50.0f : vm_vec_dist(&Player_obj->pos, hostile_pos);

	vertex hostile_vertex;
	if (config) {
		hostile_vertex.screen.x = hostile_pos->xyz.x;
		hostile_vertex.screen.y = hostile_pos->xyz.y;
		hostile_vertex.screen.w = 1.0f;
		hostile_vertex.codes = 0;
		hostile_vertex.flags = 0;
	} else {
		g3_rotate_vertex(&hostile_vertex, hostile_pos);
		g3_project_vertex(&hostile_vertex);
	}

	int nx = static_cast<int>(static_cast<float>(HUD_nose_x) * scale);
	int ny = static_cast<int>(static_cast<float>(HUD_nose_y) * scale);
	if (reticle_follow && !config) {
		// The nose offset is in screen pixels of the full screen; bring it into this gauge's base.
		gr_resize_screen_pos(&nx, &ny, nullptr, nullptr, GR_RESIZE_FULL);
		set_base_scale(*this);
		gr_unsize_screen_pos(&nx, &ny, nullptr, nullptr, GR_RESIZE_FULL);
		gr_reset_screen_scale();
	}
	const int centre_x = x + nx;
	const int centre_y = y + ny;

	int inside = 0;
	// A point counts as inside only if it is within the view and its projection did not overflow.
	// With a radius of 100, an offset of (60, 70) gives 3600 + 4900 = 8500, below 10000, so it is
	// inside; a point exactly on the ring is not.
	if (hostile_vertex.codes == 0 && !(hostile_vertex.flags & PF_PROJECT_INVALID)) {
		int px = static_cast<int>(hostile_vertex.screen.x);
		int py = static_cast<int>(hostile_vertex.screen.y);
		if (!config) {
			unsize(&px, &py);
		}
		const int dx = px - centre_x, dy = py - centre_y;
		if (dx * dx + dy * dy < scaled_radius * scaled_radius) {
			if (!show_interior) {
				return;
			}
			inside = 1;
		}
	}

	float sx = hostile_vertex.screen.x, sy = hostile_vertex.screen.y;
	if (!config) {
		unsize(&sx, &sy);
	}
	// Screen y grows downward, so the vertical difference is turned round to make up positive, and
	// ypos below subtracts the sine for the same reason. A point straight above the centre gives
	// an angle of PI/2 and a marker at centre_y - ring.
	const float ang = atan2_safe(static_cast<float>(centre_y) - sy, sx - static_cast<float>(centre_x));
	const float sin_ang = std::sin(ang);
	const float cos_ang = std::cos(ang);
	const float ring = inside ? static_cast<float>(scaled_radius) - scale * 7.0f
	                          : static_cast<float>(scaled_radius) + scale * 4.0f;
	const float xpos = static_cast<float>(centre_x) + cos_ang * ring;
	const float ypos = static_cast<float>(centre_y) - sin_ang * ring;

	if (split_tri) {
		renderTriangleMissileTail(ang, xpos, ypos, cur_dist, aspect_flag, inside, config);
		return;
	}

	// The base runs across the radius, b to each side of the ring point, and the tip lies b along
	// it. At angle 0 the base is (xpos, ypos ± b) and the tip (xpos + b, ypos), or (xpos - b,
	// ypos) when the point is inside the ring.
	const float b = Target_triangle_base * scale;
	const float x1 = xpos + sin_ang * b, y1 = ypos + cos_ang * b;
	const float x2 = xpos - sin_ang * b, y2 = ypos - cos_ang * b;
	const float x3 = inside ? xpos - cos_ang * b : xpos + cos_ang * b;
	const float y3 = inside ? ypos + sin_ang * b : ypos - sin_ang * b;

	if (!config) {
		set_base_scale(*this);
	}
	if (aspect_flag) {
		hud_tri(x3, y3, x1, y1, x2, y2, config);
	} else {
		hud_tri_empty(x3, y3, x1, y1, x2, y2, config);
	}
	if (!config) {
		gr_reset_screen_scale();
	} else {
		set_mouse_span(gauge_config_id, {x1, x2, x3}, {y1, y2, y3});
	}
}

// Same triangle as in renderTriangle, plus a line from its tip that grows with distance, so a
// shrinking tail shows a missile closing in. ang, xpos and ypos arrive already worked out for the
// ring, and the tail continues in the direction the tip points.
void HudGaugeReticleTriangle::renderTriangleMissileTail(float ang, float xpos, float ypos, float cur_dist,
                                                        int draw_solid, int draw_inside, bool config)
{
	const float scale = config ? hud_config_get_scale(base_w, base_h) : 1.0f;
	const float max_tail_len = 20.0f * scale;
	float tail_len;
	if (cur_dist < Min_warning_missile_dist) {
		tail_len = 0.0f;
	} else if (cur_dist >= Max_warning_missile_dist) {
		// At the maximum itself the ratio gives the same; testing it here keeps a zero maximum from dividing.
		tail_len = max_tail_len;
	} else {
		// With a maximum distance of 1000, a missile at 500 gets 500 / 1000 * 20 = 10 units of
		// tail. Below the minimum distance the tail vanishes, and from the maximum on it stays at
		// its full 20.
		tail_len = cur_dist / Max_warning_missile_dist * max_tail_len;
	}

	const float sin_ang = std::sin(ang);
	const float cos_ang = std::cos(ang);
	const float b = Target_triangle_base * scale;
	const float x1 = xpos + sin_ang * b, y1 = ypos + cos_ang * b;
	const float x2 = xpos - sin_ang * b, y2 = ypos - cos_ang * b;
	float x3, y3, xtail, ytail;
	if (draw_inside) {
		x3 = xpos - cos_ang * b;
		y3 = ypos + sin_ang * b;
		xtail = x3 - tail_len * cos_ang;
		ytail = y3 + tail_len * sin_ang;
	} else {
		x3 = xpos + cos_ang * b;
		y3 = ypos - sin_ang * b;
		xtail = x3 + tail_len * cos_ang;
		ytail = y3 - tail_len * sin_ang;
	}

	if (!config) {
		set_base_scale(*this);
	}
	if (draw_solid) {
		hud_tri(x3, y3, x1, y1, x2, y2, config);
	} else {
		hud_tri_empty(x3, y3, x1, y1, x2, y2, config);
	}
	// A zero tail is skipped, as it would otherwise still draw a line of no length at the tip.
	if (tail_len > 0.0f) {
		gr_line(static_cast<int>(x3), static_cast<int>(y3), static_cast<int>(xtail), static_cast<int>(ytail),
		        draw_mode(config));
	}
	if (config) {
		set_mouse_span(gauge_config_id, {x1, x2, x3, xtail}, {y1, y2, y3, ytail});
	} else {
		gr_reset_screen_scale();
	}
}

HudGaugeHostileTriangle::HudGaugeHostileTriangle() : HudGaugeReticleTriangle(45, Config_closest_attacking_hostile)
{
}

void HudGaugeHostileTriangle::render(float, bool config)
{
	if (config) {
		vec3d point = preview_point(*this, Radius, Preview_hostile_angle);
		setGaugeColor(HUD_C_NONE, true);
		renderTriangle(&point, 0, 1, 0, true);
		return;
	}
	// A mission formula's flash blinks the triangle by hiding it in the lit phase.
	if (hostile_obj == nullptr || maybeFlashSexp() == 1) {
		return;
	}
	g3_frame_guard frame;
	hud_set_iff_color(hostile_obj, 1);
	renderTriangle(&hostile_obj->pos, 0, 1, 0, false);
}

HudGaugeTargetTriangle::HudGaugeTargetTriangle() : HudGaugeReticleTriangle(46, Config_current_target_direction) {}

void HudGaugeTargetTriangle::render(float, bool config)
{
	if (config) {
		vec3d point = preview_point(*this, Radius, Preview_target_angle);
		setGaugeColor(HUD_C_NONE, true);
		renderTriangle(&point, 1, 1, 0, true);
		return;
	}
	object* targetp = current_target();
	if (targetp == nullptr) {
		return;
	}
	g3_frame_guard frame;
	// show_interior is 0 here, unlike in the other triangle gauges: once the target is within the
	// ring, the marker disappears.
	if (!target_is_dying(targetp) && maybeFlashSexp() != 1) {
		hud_set_iff_color(targetp, 1);
		renderTriangle(&targetp->pos, 1, 0, 0, false);
	}
}

HudGaugeMissileTriangles::HudGaugeMissileTriangles()
	: HudGaugeReticleTriangle(47, Config_locked_missile_direction)
{
}

void HudGaugeMissileTriangles::render(float, bool config)
{
	if (config) {
		vec3d point = preview_point(*this, Radius, Preview_missile_angle);
		setGaugeColor(HUD_C_NONE, true);
		renderTriangle(&point, 1, 1, 1, true);
		return;
	}
	if (Player_obj == nullptr) {
		return;
	}
	g3_frame_guard frame;
	set_base_scale(*this);
	// One colour serves all missiles, since renderTriangle sets none of its own.
	gr_set_color_fast(&HUD_color_homing_indicator);
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		object* A = &Objects[mo->objnum];
		if (A->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		Assertion((A->instance >= 0) && (A->instance < MAX_WEAPONS), "(A->instance >= 0) && (A->instance < MAX_WEAPONS)");
		// Repeats the assertion's condition, so that a bad index is also skipped in builds where
		// the assertion does nothing.
		if (A->instance < 0 || A->instance >= MAX_WEAPONS) {
			continue;
		}
		weapon& wp = Weapons[A->instance];
		if (wp.homing_object != Player_obj || wp.weapon_info_index < 0) {
			continue;
		}
		// Missiles with locked homing get a filled triangle, the others an outline. Both kinds
		// carry the distance tail.
		const bool locked = Weapon_info[static_cast<size_t>(wp.weapon_info_index)].is_locked_homing();
		renderTriangle(&A->pos, locked ? 1 : 0, 1, 1, false);
	}
	gr_reset_screen_scale();
}

// ---- Orientation tee --------------------------------------------------------------------------

HudGaugeOrientationTee::HudGaugeOrientationTee()
	: HudGauge(44, Config_target_orientation, true, false, Triangle_disabled_views, 255, 255, 255)
{
}

HudGaugeOrientationTee* HudGaugeOrientationTee::initRadius(int length)
{
	Radius = length;
	return this;
}

void HudGaugeOrientationTee::render(float, bool config)
{
	if (config) {
		setGaugeColor(HUD_C_NONE, true);
		renderOrientation(nullptr, nullptr, nullptr, true);
		return;
	}
	object* targetp = current_target();
	if (targetp == nullptr || Player_obj == nullptr || target_is_dying(targetp)) {
		return;
	}
	// A flash only switches the colour argument here, so the tee stays visible throughout, whereas
	// the triangles are hidden in the same phase.
	hud_set_iff_color(targetp, maybeFlashSexp() == 1 ? 0 : 1);
	renderOrientation(targetp, Player_obj, &targetp->orient, false);
}

// Places the tee around the gauge by comparing the direction from to_objp to from_objp with the
// forward and right axes of the latter. In the preview all three pointers are null and must not be
// touched; an angle supplies both dot products instead.
void HudGaugeOrientationTee::renderOrientation(object* from_objp, object* to_objp, matrix* from_orientp, bool config)
{
	int x = position[0], y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}

	float dot_product, right_dot;
	if (config) {
		const float a = hud_config_find_valid_angle(
		    gauge_config_id, Preview_tee_angle, static_cast<float>(x + static_cast<int>(HUD_nose_x * scale)),
		    static_cast<float>(y + static_cast<int>(HUD_nose_y * scale)), static_cast<float>(Radius) * scale);
		// At the preferred 120 degrees this gives a forward product of -0.5 and a right product of
		// about 0.87, as if the target were turned partly toward the player.
		const float rad = a * PI / 180.0f;
		dot_product = std::cos(rad);
		right_dot = std::sin(rad);
	} else {
		vec3d toward_target;
		vm_vec_normalized_dir(&toward_target, &from_objp->pos, &to_objp->pos);
		dot_product = vm_vec_dot(&toward_target, &from_orientp->vec.fvec);
		right_dot = vm_vec_dot(&toward_target, &from_orientp->vec.rvec);
	}

	float angle;
	// A forward product of 1 (facing away) gives PI/2, the bottom, in both branches, and -1
	// (facing the player) gives -PI/2, the top. At 0 the sign of right_dot picks the left or right
	// side. PI and -PI are the same place, so the marker moves on smoothly where the forward
	// product changes sign.
	if (right_dot >= 0.0f) {
		angle = dot_product >= 0.0f ? -PI_2 * dot_product + PI : -PI_2 * dot_product - PI;
	} else {
		angle = PI_2 * dot_product;
	}
	const float sin_ang = std::sin(angle);
	const float cos_ang = std::cos(angle);

	// The stem spans Radius + 5 to Radius + 13, and the crossbar sits on its outer end, 4 units to
	// each side.
	const float outer = static_cast<float>(static_cast<int>(static_cast<float>(Radius + 13) * scale));
	const float inner = static_cast<float>(static_cast<int>(static_cast<float>(Radius + 5) * scale));
	const float x1 = static_cast<float>(x) + cos_ang * outer;
	const float y1 = static_cast<float>(y) + sin_ang * outer;
	const float x2 = static_cast<float>(x) + cos_ang * inner;
	const float y2 = static_cast<float>(y) + sin_ang * inner;
	const float half_bar = 4.0f * scale;
	const float xx1 = x1 - half_bar * sin_ang, yy1 = y1 + half_bar * cos_ang;
	const float xx2 = x1 + half_bar * sin_ang, yy2 = y1 - half_bar * cos_ang;

	if (config) {
		set_mouse_span(gauge_config_id, {x1, x2, xx1, xx2}, {y1, y2, yy1, yy2});
	}
	renderLine(static_cast<int>(xx1), static_cast<int>(yy1), static_cast<int>(xx2), static_cast<int>(yy2), config);
	renderLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), config);
}

// ---- Offscreen indicator ----------------------------------------------------------------------

HudGaugeOffscreen::HudGaugeOffscreen()
	: HudGauge3DAnchor(42, Config_offscreen_indicator, false, true, Offscreen_disabled_views, 255, 255, 255)
{
}

HudGaugeOffscreen* HudGaugeOffscreen::initMaxTriSeperation(float length)
{
	Max_offscreen_tri_seperation = length;
	return this;
}

HudGaugeOffscreen* HudGaugeOffscreen::initMaxFrontSeperation(float length)
{
	Max_front_seperation = length;
	return this;
}

HudGaugeOffscreen* HudGaugeOffscreen::initTriBase(float length)
{
	Offscreen_tri_base = length;
	return this;
}

HudGaugeOffscreen* HudGaugeOffscreen::initTriHeight(float length)
{
	Offscreen_tri_height = length;
	return this;
}

void HudGaugeOffscreen::render(float, bool config)
{
	if (config) {
		setGaugeColor(HUD_C_NONE, true);
		// A sample marker at the top edge: direction 2, distance 242 and a half gap of 7, with no
		// target needed.
		vec2d coords = {1050.0f, 0.0f};
		renderOffscreenIndicator(&coords, 2, 242.0f, 7.0f, true, true);
		return;
	}
	if (Player == nullptr || Player_obj == nullptr || Player->control_mode != PCM_NORMAL) {
		return;
	}
	const object* targetp = current_target();
	for (target_display_info& entry : target_display_list) {
		// No clip codes means that the point lies within the view, where no edge marker is wanted.
		if (entry.target_point.codes == 0) {
			continue;
		}
		float dist;
		if (entry.objp == nullptr) {
			dist = vm_vec_dist(&Player_obj->pos, &entry.target_pos);
		} else if (entry.objp == targetp) {
			dist = Player_ai->current_target_distance;
		} else {
			dist = hud_find_target_distance(entry.objp, &Player_obj->pos);
		}

		const color& c = entry.bracket_clr;
		// The entry's own colour is used only if all three channels are non-zero; (255, 0, 0) on
		// an object falls back to its IFF colour. A point without an object has no IFF, so it
		// takes the entry's colour whatever that is.
		if ((c.red && c.green && c.blue) || entry.objp == nullptr) {
			gr_set_color_fast(&entry.bracket_clr);
		} else {
			hud_set_iff_color(entry.objp, 1);
		}

		vec2d coords;
		int dir = 0;
		float half_triangle_sep = 0.0f;
		if (calculatePosition(&entry.target_point, &entry.target_pos, &coords, &dir, &half_triangle_sep)) {
			renderOffscreenIndicator(&coords, dir, dist, half_triangle_sep, true, false);
		}
	}
}

// Outputs are usable only when this returns true. Every return after the scale is set must reset
// it, and the clipping points must go back to their pool on failure as well.
bool HudGaugeOffscreen::calculatePosition(vertex* target_point, vec3d* tpos, vec2d* outcoords, int* dir,
                                          float* half_triangle_sep)
{
	if (Player_obj == nullptr) {
		return false;
	}
	g3_frame_guard frame;
	set_base_scale(*this);

	// Behind the player the two triangles spread apart; ahead they close up as the target nears the view.
	vec3d to_player;
	vm_vec_normalized_dir(&to_player, &Player_obj->pos, tpos);
	const float d = vm_vec_dot(&to_player, &Player_obj->orient.vec.fvec);
	float triangle_sep;
	// d is the cosine between the player's forward axis and the direction from the point back to
	// the player, so -1 is dead ahead and 1 dead behind. With a front maximum of 5, d = -0.5 gives
	// 2.5, while d = -0.9 leaves t at 0.1 and closes the gap entirely.
	if (d < 0.0f) {
		const float t = 1.0f + d;
		triangle_sep = t > 0.2f ? t * Max_front_seperation : 0.0f;
	} else {
		triangle_sep = d * Max_offscreen_tri_seperation + Max_offscreen_tri_seperation;
	}
	// Directly behind, the formula gives twice the offscreen maximum. With maxima of 10 and 5 that
	// is 20, cut here to 15.
	triangle_sep = std::min(triangle_sep, Max_offscreen_tri_seperation + Max_front_seperation);
	*half_triangle_sep = 0.5f * triangle_sep;
	// Half the marker's extent along the edge: half the gap plus one triangle's base. The clamping
	// below uses it to keep the outer corners on the screen.
	const float half_gauge_length = *half_triangle_sep + Offscreen_tri_base;

	// Where the line from straight ahead to the target leaves the view is the marker's place.
	vec3d eye_ahead;
	vm_vec_add(&eye_ahead, &Eye_position, &Eye_matrix.vec.fvec);
	vertex eye_vertex;
	g3_rotate_vertex(&eye_vertex, &eye_ahead);
	// Works on a copy, since projecting writes into the vertex and the display list entry must
	// stay unchanged.
	vertex target = *target_point;
	vertex* p0 = &eye_vertex;
	vertex* p1 = &target;
	const bool clipped = clip_line(&p0, &p1, static_cast<ubyte>(eye_vertex.codes | target.codes), 0);
	if (clipped) {
		g3_project_vertex(p0);
		g3_project_vertex(p1);
	}
	// The temporary point is the one that clipping created at the view's border. It is copied by
	// value because it is freed just below and its slot may be reused.
	vertex edge = (p0->flags & PF_TEMP_POINT) ? *p0 : *p1;
	for (vertex* p : {p0, p1}) {
		if (p->flags & PF_TEMP_POINT) {
			free_temp_point(p);
		}
	}
	// Out of clipping points the cut is unknown: no marker rather than one at a wrong place.
	if (!clipped || (edge.flags & PF_PROJECT_INVALID)) {
		gr_reset_screen_scale();
		return false;
	}

	float xpos = edge.screen.x, ypos = edge.screen.y;
	gr_unsize_screen_posf(&xpos, &ypos, nullptr, nullptr, GR_RESIZE_FULL);
	if (xpos < 1.0f) {
		xpos = 0.0f;
	}
	if (ypos < 1.0f) {
		ypos = 0.0f;
	}

	const float left = static_cast<float>(gr_screen.clip_left_unscaled);
	const float right = static_cast<float>(gr_screen.clip_right_unscaled);
	const float top = static_cast<float>(gr_screen.clip_top_unscaled);
	const float bottom = static_cast<float>(gr_screen.clip_bottom_unscaled);
	int edge_dir;
	if (xpos >= right) {
		edge_dir = 0;
	} else if (xpos <= left) {
		edge_dir = 1;
	} else if (ypos <= top) {
		edge_dir = 2;
	} else if (ypos >= bottom) {
		edge_dir = 3;
	} else {
		// The cut can land just short of every border through rounding, so the closest edge wins.
		// In a 1024 by 768 view, (1000, 300) has gaps of 24, 1000, 300 and 468 and goes to the
		// right edge. Equal gaps keep the earlier edge.
		const float gaps[4] = {right - xpos, xpos - left, ypos - top, bottom - ypos};
		edge_dir = 0;
		for (int i = 1; i < 4; ++i) {
			if (gaps[i] < gaps[edge_dir]) {
				edge_dir = i;
			}
		}
	}

	// Pins the marker to its edge and slides it along that edge away from the corners. With top at
	// 0 and a half length of 20, a y of 5 becomes 20.
	if (edge_dir <= 1) {
		xpos = edge_dir == 0 ? right : left;
		ypos = std::max(ypos, top + half_gauge_length);
		ypos = std::min(ypos, bottom - half_gauge_length);
	} else {
		ypos = edge_dir == 2 ? top : bottom;
		xpos = std::max(xpos, left + half_gauge_length);
		xpos = std::min(xpos, right - half_gauge_length);
	}

	if (outcoords != nullptr) {
		outcoords->x = std::floor(xpos);
		outcoords->y = std::floor(ypos);
	}
	*dir = edge_dir;
	gr_reset_screen_scale();
	return true;
}

void HudGaugeOffscreen::renderOffscreenIndicator(vec2d* coords, int dir, float distance, float half_triangle_sep,
                                                 bool draw_solid, bool config)
{
	g3_frame_guard frame;
	if (!config) {
		set_base_scale(*this);
	}
	int resize_mode = GR_RESIZE_FULL;
	float scale = 1.0f;
	float x = coords->x, y = coords->y;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		resize_mode = HC_resize_mode;
	}

	char text[32] = {};
	int w = 0, h = 0;
	const float shown = distance * Hud_unit_multiplier;
	// A distance of zero or less prints no number; the text size then stays 0, which also leaves
	// the preview's mouse area empty.
	const bool has_text = shown > 0.0f;
	if (has_text) {
		snprintf(text, sizeof(text), "%d", static_cast<int>(std::lround(shown)));
		// Done before measuring, because changing the digits can change the width that places the
		// text.
		hud_num_make_mono(text, font_num);
		gr_get_string_size(&w, &h, text, scale);
	}

	const float s = half_triangle_sep;
	const float th = Offscreen_tri_height * scale;
	const float tb = Offscreen_tri_base * scale;
	// Triangle A is (x3, y3), (x2, y2), (x1, y1) and B (x4, y4), (x5, y5), (x6, y6): tips at the edge,
	// right-angle corners inward, outer corners along the edge.
	float x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6;
	float text_x = 0.0f, text_y = 0.0f;
	switch (dir) {
	case 0:
		// For x = 1024, y = 300, s = 10, th = 7 and tb = 6, triangle A is (1026, 290), (1019,
		// 290), (1019, 284) and B is its mirror image about y = 300. The other cases follow the
		// same pattern on their own edges.
		x1 = x4 = x + 2.0f;
		y1 = y2 = y - s;
		y4 = y5 = y + s;
		x2 = x3 = x5 = x6 = x + 2.0f - th;
		y3 = y - s - tb;
		y6 = y + s + tb;
		text_x = x - static_cast<float>(w) - 10.0f;
		text_y = std::round(y - static_cast<float>(h) / 2.0f);
		break;
	case 1:
		x1 = x4 = x - 1.0f;
		y1 = y2 = y - s;
		y4 = y5 = y + s;
		x2 = x3 = x5 = x6 = x - 1.0f + th;
		y3 = y - s - tb;
		y6 = y + s + tb;
		text_x = x + 10.0f;
		text_y = std::round(y - static_cast<float>(h) / 2.0f);
		break;
	case 2:
		y1 = y4 = y - 1.0f;
		x1 = x2 = x - s;
		x4 = x5 = x + s;
		y2 = y3 = y5 = y6 = y - 1.0f + th;
		x3 = x - s - tb;
		x6 = x + s + tb;
		text_x = std::round(x - static_cast<float>(w) / 2.0f);
		text_y = y + 10.0f;
		break;
	default:
		y1 = y4 = y + 2.0f;
		x1 = x2 = x - s;
		x4 = x5 = x + s;
		y2 = y3 = y5 = y6 = y + 2.0f - th;
		x3 = x - s - tb;
		x6 = x + s + tb;
		text_x = std::round(x - static_cast<float>(w) / 2.0f);
		text_y = y - static_cast<float>(h) - 10.0f;
		break;
	}

	if (has_text) {
		gr_string(static_cast<int>(text_x), static_cast<int>(text_y), text, resize_mode, scale);
	}
	if (draw_solid) {
		hud_tri(x3, y3, x2, y2, x1, y1, config);
		hud_tri(x4, y4, x5, y5, x6, y6, config);
	} else {
		hud_tri_empty(x3, y3, x2, y2, x1, y1, config);
		hud_tri_empty(x4, y4, x5, y5, x6, y6, config);
	}
	// Shifts only the line that joins the two inner corners, by one unit toward the edge. This
	// must follow the triangle drawing, which uses the same coordinates unshifted.
	if (dir == 1) {
		x2 -= 1.0f;
		x5 -= 1.0f;
	} else if (dir == 2) {
		y2 -= 1.0f;
		y5 -= 1.0f;
	}
	gr_line(static_cast<int>(x2), static_cast<int>(y2), static_cast<int>(x5), static_cast<int>(y5), resize_mode);

	if (config) {
		hud_config_set_mouse_coords(gauge_config_id, static_cast<int>(x) - w, static_cast<int>(x) + w,
		                            static_cast<int>(y), static_cast<int>(y) + h * 2);
	} else {
		gr_reset_screen_scale();
	}
}
