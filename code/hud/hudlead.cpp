/*
 * Turns the player's current target, and the flagged entries of the HUD's target list, into aiming
 * marks on the screen. Both gauges work in the same order: find the target and its aim point,
 * choose the weapons, compare their reach with the distance, get a lead point from
 * hud_calculate_lead_pos and project it. The lead indicator draws at the projected point; the
 * sight draws the target-to-lead displacement at its own anchor. Projection needs a running g3
 * frame, so render opens one if none is running and closes only what it opened. The frame offset
 * within the animation tells which kind of weapon reaches.
 */
#include "hud/hudlead.h"

#include <algorithm>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

constexpr int Lead_disabled_views = 0x7D5;

// Weapons pass only if they are targetable from the player's ship. That test takes Player_obj, so
// callers check it for null first.
bool lead_target_type_ok(const object* targetp)
{
	if (targetp->type != OBJ_SHIP && targetp->type != OBJ_WEAPON && targetp->type != OBJ_ASTEROID) {
		return false;
	}
	return targetp->type != OBJ_WEAPON || weapon_is_targetable_from(Player_obj, targetp);
}

// Turns a bank's weapon index into its table entry. An index outside the table gives null, which
// callers take as an empty bank.
const weapon_info* bank_weapon(int wi)
{
	if (wi < 0 || wi >= weapon_info_size()) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(wi)];
}

// The shorter of flight distance and configured range: speed 450 for 2 seconds gives 900, and with
// a weapon_range of 700 the result is 700.
float weapon_reach(const weapon_info* wip)
{
	return std::min(wip->max_speed * wip->lifetime, wip->weapon_range);
}

// The bank index is checked against both the ship's bank count and the array size before it is
// used, so an unset bank gives null.
const weapon_info* current_secondary(const ship_weapon& swp)
{
	const int bank = swp.current_secondary_bank;
	if (bank < 0 || bank >= swp.num_secondary_banks || bank >= MAX_SHIP_SECONDARY_BANKS) {
		return nullptr;
	}
	return bank_weapon(swp.secondary_bank_weapons[bank]);
}

// Besides a missing or out-of-range index, an object slot that holds OBJ_NONE counts as no target,
// so callers may use the type and instance of what they get.
object* current_target()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	object* t = &Objects[Player_ai->target_objnum];
	return t->type == OBJ_NONE ? nullptr : t;
}

// As the HUD's per-frame target check sees it: no target counts as dying too.
bool target_dying()
{
	const object* t = current_target();
	return t == nullptr || (t->type == OBJ_SHIP && Ships[t->instance].flags[Ship::Ship_Flags::Dying]);
}

// The targeted subsystem's world position when one is targeted, else the target's position.
vec3d aim_point(const object* targetp, bool* subsys)
{
	vec3d pos = targetp->pos;
	*subsys = false;
	if (Player_ai != nullptr && Player_ai->targeted_subsys != nullptr && targetp->type == OBJ_SHIP) {
		get_subsystem_world_pos(targetp, Player_ai->targeted_subsys, &pos);
		*subsys = true;
	}
	return pos;
}

// The first gun point of the bank in the player's model, when it has guns.
bool first_gun_point(int bank, vec3d* rel_pos)
{
	// Player_obj must be a ship here, since its instance indexes Ships. On false *rel_pos is left
	// as it was; lead_source starts it at zero.
	const ship& sp = Ships[Player_obj->instance];
	if (sp.ship_info_index < 0 || sp.ship_info_index >= static_cast<int>(Ship_info.size())) {
		return false;
	}
	const int model_num = Ship_info[static_cast<size_t>(sp.ship_info_index)].model_num;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || pm->n_guns <= 0 || bank < 0 || bank >= pm->n_guns ||
	    pm->gun_banks[static_cast<size_t>(bank)].num_slots <= 0) {
		return false;
	}
	*rel_pos = pm->gun_banks[static_cast<size_t>(bank)].pnt[0];
	return true;
}

// rel_pos is in the ship's own frame, so it is turned by the ship's orientation before the
// position is added. Null gives the ship's centre.
vec3d shooter_position(const vec3d* rel_pos)
{
	vec3d source = Player_obj->pos;
	if (rel_pos != nullptr) {
		vec3d world;
		vm_vec_unrotate(&world, rel_pos, &Player_obj->orient);
		vm_vec_add2(&source, &world);
	}
	return source;
}

// The player's farthest-reaching primary bank, its weapon and range, and where it fires from;
// false without one.
struct lead_source {
	float range = 0.0f;
	const weapon_info* wip = nullptr;
	// When false, rel_pos stays zero and pos is the ship's centre.
	bool has_gun = false;
	vec3d rel_pos = vmd_zero_vector;
	vec3d pos = vmd_zero_vector;
};

// Fills src in steps that depend on each other: the bank gives range and weapon, then the gun
// point, then the world position. A missing gun point is no failure, but a missing weapon is. On
// false src may be partly filled and must not be used.
bool best_primary_source(const ship_weapon& swp, lead_source* src)
{
	if (swp.num_primary_banks <= 0) {
		return false;
	}
	const int bank = hud_get_best_primary_bank(&src->range);
	if (bank < 0) {
		return false;
	}
	src->wip = bank_weapon(swp.primary_bank_weapons[bank]);
	if (src->wip == nullptr) {
		return false;
	}
	src->has_gun = first_gun_point(bank, &src->rel_pos);
	src->pos = shooter_position(src->has_gun ? &src->rel_pos : nullptr);
	return true;
}


// Rotates and projects a world point. Nonzero codes mean that it lies outside the view, so
// v->screen may be read only after a true result.
bool project(vertex* v, const vec3d* pos)
{
	g3_rotate_vertex(v, pos);
	if (v->codes != 0) {
		return false;
	}
	g3_project_vertex(v);
	return !(v->flags & PF_PROJECT_INVALID);
}

} // namespace

// ---- Lead indicator --------------------------------------------------------------------------

HudGaugeLeadIndicator::HudGaugeLeadIndicator()
	: HudGauge3DAnchor(34, 0, false, false, Lead_disabled_views, 255, 255, 255)
{
}

HudGaugeLeadIndicator* HudGaugeLeadIndicator::initHalfSize(float w, float h)
{
	Lead_indicator_half[0] = w;
	Lead_indicator_half[1] = h;
	return this;
}

// A failed load leaves first_frame at -1 and gives a warning. The drawing and paging code tests
// for this value, so the gauge then stays empty.
void HudGaugeLeadIndicator::initBitmaps(const char* fname)
{
	Lead_indicator_gauge.first_frame = bm_load_animation(fname, &Lead_indicator_gauge.num_frames);
	if (Lead_indicator_gauge.first_frame < 0) {
		Lead_indicator_gauge.first_frame = -1;
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
	}
}

void HudGaugeLeadIndicator::pageIn()
{
	if (Lead_indicator_gauge.first_frame >= 0) {
		bm_page_in_aabitmap(Lead_indicator_gauge.first_frame, Lead_indicator_gauge.num_frames);
	}
}

// Both comparisons are strict: a range of 1000 does not reach a target at 1000. With prange 1200,
// srange 800 and distance 1000 only the primary reaches, which gives 2. Callers pass -1 as srange
// to leave the secondary out, since no distance is below it.
int HudGaugeLeadIndicator::pickFrame(float prange, float srange, float dist_to_target)
{
	const bool primary = prange > dist_to_target;
	const bool secondary = srange > dist_to_target;
	if (primary && secondary) {
		return 1;
	}
	if (primary) {
		return 2;
	}
	if (secondary) {
		return 0;
	}
	return -1;
}

void HudGaugeLeadIndicator::render(float, bool config)
{
	if (!config && target_dying()) {
		return;
	}
	// The frame may already have been opened by the caller, in which case it must stay open on
	// return.
	const bool opened = !g3_in_frame();
	if (opened) {
		g3_start_frame(0);
	}
	renderLeadCurrentTarget(config);
	if (!config) {
		// Targets on the display list get the simpler primary-only indicator, and none of them are
		// drawn in the configuration preview.
		for (target_display_info& entry : target_display_list) {
			if (entry.objp != nullptr && (entry.flags & TARGET_DISPLAY_LEAD)) {
				renderLeadQuick(&entry.target_pos, entry.objp, config);
			}
		}
	}
	if (opened) {
		g3_end_frame();
	}
}

void HudGaugeLeadIndicator::renderLeadCurrentTarget(bool config)
{
	if (config) {
		// In the preview renderIndicator places the bitmap by itself and reads neither the target
		// nor the position, so null and zero will do.
		vec3d zero = vmd_zero_vector;
		renderIndicator(1, nullptr, &zero, true);
		return;
	}
	object* targetp = current_target();
	if (targetp == nullptr || Player_obj == nullptr || Player_obj->type != OBJ_SHIP || !lead_target_type_ok(targetp) ||
	    Lead_indicator_gauge.first_frame == -1) {
		return;
	}
	bool subsys = false;
	vec3d target_pos = aim_point(targetp, &subsys);

	ship& player_ship = Ships[Player_obj->instance];
	const ship_weapon& swp = player_ship.weapons;
	if (swp.num_primary_banks <= 0) {
		return;
	}

	// srange decides whether the secondary is merged into the primary's indicator. Unguided
	// missiles, and those flagged Dont_merge_indicators, get -1 here so that they can have a lead
	// point of their own at the end of this method.
	float srange = ship_get_secondary_weapon_range(&player_ship);
	const weapon_info* sec = current_secondary(swp);
	if (sec != nullptr && (sec->wi_flags[Weapon::Info_Flags::Dont_merge_indicators] || !sec->is_homing())) {
		srange = -1.0f;
	}

	// A subsystem's distance is measured to its own point, because on a large ship it can be far
	// from what hud_find_target_distance measures for the whole object.
	const float dist_to_target =
	    subsys ? vm_vec_dist(&target_pos, &Player_obj->pos) : hud_find_target_distance(targetp, Player_obj);

	float prange = 0.0f;
	const int bank_to_fire = hud_get_best_primary_bank(&prange);
	const weapon_info* wip = bank_to_fire >= 0 ? bank_weapon(swp.primary_bank_weapons[bank_to_fire]) : nullptr;
	bool no_primary_indicator = false;
	int frame_offset = -1;
	vec3d lead_target_pos = target_pos;

	// With linked primaries and a non-default behaviour each usable bank gets its own lead point,
	// since weapons of different speed need different lead. MULTIPLE draws them one by one; the
	// other setting gathers them in sum.
	if (Lead_indicator_behavior != leadIndicatorBehavior::DEFAULT &&
	    player_ship.flags[Ship::Ship_Flags::Primary_linked]) {
		vec3d sum = vmd_zero_vector;
		int counted = 0;
		bool computed = false;
		const int banks = std::min(swp.num_primary_banks, MAX_SHIP_PRIMARY_BANKS);
		for (int bank = 0; bank < banks; ++bank) {
			const weapon_info* bwip = bank_weapon(swp.primary_bank_weapons[bank]);
			// Banks that would not add a shot are passed over: no weapon, a weapon that cannot be
			// linked, or a ballistic one without ammunition.
			if (bwip == nullptr || bwip->wi_flags[Weapon::Info_Flags::Nolink] ||
			    (bwip->wi_flags[Weapon::Info_Flags::Ballistic] && swp.primary_bank_ammo[bank] <= 0)) {
				continue;
			}
			const float bank_range = weapon_reach(bwip);
			if (dist_to_target > bank_range) {
				continue;
			}
			if (hud_calculate_lead_pos(&Player_obj->pos, &lead_target_pos, &target_pos, targetp, bwip,
			                           dist_to_target, nullptr)) {
				frame_offset = pickFrame(bank_range, srange, dist_to_target);
				computed = true;
				if (frame_offset >= 0) {
					if (Lead_indicator_behavior == leadIndicatorBehavior::MULTIPLE) {
						renderIndicator(frame_offset, targetp, &lead_target_pos);
					} else {
						vm_vec_add2(&sum, &lead_target_pos);
						++counted;
					}
				}
			}
		}
		// The points are averaged in world space and projected once: leads at x 10 and x 20 give
		// one mark at x 15. counted is above zero here, so the division is defined.
		if (Lead_indicator_behavior == leadIndicatorBehavior::AVERAGE && counted > 0) {
			vm_vec_scale(&sum, 1.0f / static_cast<float>(counted));
			renderIndicator(frame_offset, targetp, &sum);
		} else if (!computed || frame_offset == -1) {
			// Without a primary mark there is nothing for a homing secondary to be merged into, so
			// the last part may draw one for it.
			no_primary_indicator = true;
		}
	} else if (bank_to_fire >= 0 && wip != nullptr) {
		if (!hud_calculate_lead_pos(&Player_obj->pos, &lead_target_pos, &target_pos, targetp, wip, dist_to_target,
		                            nullptr)) {
			// Without a lead solution the primary is treated as out of reach, so pickFrame can
			// return only 0 or -1.
			prange = 0.0f;
		}
		frame_offset = pickFrame(prange, srange, dist_to_target);
		// Nothing reaches, and the secondary was already part of that test. With srange at -1 it
		// was not, so the method goes on to test it separately.
		if (frame_offset < 0 && srange != -1.0f) {
			return;
		}
		if (frame_offset >= 0) {
			renderIndicator(frame_offset, targetp, &lead_target_pos);
		}
	}

	if (sec == nullptr) {
		return;
	}
	// The frame chosen above already accounts for a mergeable homing secondary. A second mark
	// would repeat it, except where the linked banks gave no primary mark.
	if (sec->is_homing() && !sec->wi_flags[Weapon::Info_Flags::Dont_merge_indicators] && !no_primary_indicator) {
		return;
	}
	if (weapon_reach(sec) < dist_to_target) {
		return;
	}
	if (hud_calculate_lead_pos(&Player_obj->pos, &lead_target_pos, &target_pos, targetp, sec, dist_to_target,
	                           nullptr)) {
		renderIndicator(0, targetp, &lead_target_pos);
	}
}

// Draws the indicator for a target from the display list. It looks at the best primary bank alone
// and fires from that bank's first gun point if the model has one.
void HudGaugeLeadIndicator::renderLeadQuick(vec3d* target_world_pos, object* targetp, bool config)
{
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP || !lead_target_type_ok(targetp) ||
	    Lead_indicator_gauge.first_frame == -1) {
		return;
	}
	const ship_weapon& swp = Ships[Player_obj->instance].weapons;
	lead_source src;
	if (!best_primary_source(swp, &src)) {
		return;
	}
	const float prange = src.range;
	const weapon_info* wip = src.wip;
	const bool has_gun = src.has_gun;
	const vec3d rel_pos = src.rel_pos;
	vec3d source_pos = src.pos;

	const float dist_to_target = hud_find_target_distance(targetp, Player_obj);
	// With -1 for the secondary the result is 2 in reach and -1 otherwise.
	const int frame_offset = pickFrame(prange, -1.0f, dist_to_target);
	if (frame_offset == -1) {
		return;
	}
	vec3d lead_target_pos;
	hud_calculate_lead_pos(&source_pos, &lead_target_pos, target_world_pos, targetp, wip, dist_to_target,
	                       has_gun ? &rel_pos : nullptr);
	renderIndicator(frame_offset, targetp, &lead_target_pos, config);
}

void HudGaugeLeadIndicator::renderIndicator(int frame_offset, object* targetp, vec3d* lead_target_pos, bool config)
{
	vertex lead_vert;
	// The preview skips projection, so lead_vert is unset there and must not be read on the config
	// path.
	if (!config && !project(&lead_vert, lead_target_pos)) {
		return;
	}
	if (config) {
		setGaugeColor(HUD_C_NONE, true);
	} else if (targetp != nullptr) {
		hud_set_iff_color(targetp, maybeFlashSexp() == 1 ? 0 : 1);
	}
	const int frame = Lead_indicator_gauge.first_frame + frame_offset;
	// Past the end of a short animation lies some other bitmap.
	if (Lead_indicator_gauge.first_frame < 0 || frame < 0 || frame_offset >= Lead_indicator_gauge.num_frames) {
		return;
	}

	float x, y;
	float scale = 1.0f;
	if (!config) {
		int sx = static_cast<int>(lead_vert.screen.x);
		int sy = static_cast<int>(lead_vert.screen.y);
		// The projection gives real screen pixels, while renderBitmap is given gauge coordinates.
		unsize(&sx, &sy);
		x = static_cast<float>(sx);
		y = static_cast<float>(sy);
	} else {
		x = static_cast<float>(base_w / 2 + 200);
		y = static_cast<float>(base_h / 2 - 200);
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);

		int bw = 0;
		int bh = 0;
		bm_get_info(frame, &bw, &bh);
		const float w = static_cast<float>(bw) * scale;
		const float h = static_cast<float>(bh) * scale;
		const float hw = Lead_indicator_half[0] * scale;
		const float hh = Lead_indicator_half[1] * scale;
		auto box = [&] {
			return BoundingBox(static_cast<int>(x), static_cast<int>(x + w), static_cast<int>(y), static_cast<int>(y + h));
		};
		// Moves the preview bitmap off other gauges' mouse areas in steps of 5, to the right
		// first, then down and back to the left edge. The limit of 100 moves ends the search on a
		// crowded screen, and the last position is used.
		for (int moves = 0; moves < 100 && BoundingBox::isOverlappingAny(HC_gauge_mouse_coords, box(), gauge_config_id);
		     ++moves) {
			x += 5.0f;
			if (x - hw + w > static_cast<float>(base_w)) {
				x = 0.0f;
				y += 5.0f;
			}
			if (y - hh + h > static_cast<float>(base_h)) {
				y = 0.0f;
			}
		}
		hud_config_set_mouse_coords(gauge_config_id, static_cast<int>(x - hw), static_cast<int>(x - hw + w),
		                            static_cast<int>(y - hh), static_cast<int>(y - hh + h));
	}
	// The position is the bitmap's centre, so half its size is taken off to get the corner.
	renderBitmap(frame, static_cast<int>(x - Lead_indicator_half[0] * scale),
	             static_cast<int>(y - Lead_indicator_half[1] * scale), scale, config);
}

// ---- Lead sight ------------------------------------------------------------------------------

HudGaugeLeadSight::HudGaugeLeadSight() : HudGauge(35, 0, true, false, Lead_disabled_views, 255, 255, 255) {}

void HudGaugeLeadSight::initBitmaps(const char* fname)
{
	Lead_sight.first_frame = bm_load_animation(fname, &Lead_sight.num_frames);
	if (Lead_sight.first_frame < 0) {
		Lead_sight.first_frame = -1;
		Warning(LOCATION, "Cannot load hud ani: %s\n", fname);
		return;
	}
	// The half size comes from the loaded bitmap, cut to whole units: a width of 25 gives 12.
	// After a failed load it stays zero.
	int w = 0;
	int h = 0;
	bm_get_info(Lead_sight.first_frame, &w, &h);
	Lead_sight_half[0] = static_cast<int>(static_cast<float>(w) * 0.5f);
	Lead_sight_half[1] = static_cast<int>(static_cast<float>(h) * 0.5f);
}

void HudGaugeLeadSight::pageIn()
{
	if (Lead_sight.first_frame >= 0) {
		bm_page_in_aabitmap(Lead_sight.first_frame, Lead_sight.num_frames);
	}
}

void HudGaugeLeadSight::render(float, bool config)
{
	if (config || Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return;
	}
	object* targetp = current_target();
	if (targetp == nullptr) {
		return;
	}
	// Of the weapons only bombs get a sight. This test differs from the lead indicator's, which
	// asks weapon_is_targetable_from.
	if (targetp->type == OBJ_WEAPON) {
		const weapon_info* twip = bank_weapon(Weapons[targetp->instance].weapon_info_index);
		if (twip == nullptr || !twip->wi_flags[Weapon::Info_Flags::Bomb]) {
			return;
		}
	} else if (targetp->type != OBJ_SHIP && targetp->type != OBJ_ASTEROID) {
		return;
	}
	if (Lead_sight.first_frame < 0) {
		return;
	}
	bool subsys = false;
	vec3d target_pos = aim_point(targetp, &subsys);

	const ship_weapon& swp = Ships[Player_obj->instance].weapons;
	lead_source src;
	if (!best_primary_source(swp, &src)) {
		return;
	}
	const float prange = src.range;
	const weapon_info* wip = src.wip;
	vec3d source_pos = src.pos;
	const float dist_to_target = hud_find_target_distance(targetp, Player_obj);

	const bool opened = !g3_in_frame();
	if (opened) {
		g3_start_frame(0);
	}
	vec3d lead_target_pos;
	// Primary and secondary are tested independently, so two sights with different offsets can
	// appear at once. The primary uses frame 1, an unguided secondary frame 0.
	if (dist_to_target < prange) {
		hud_calculate_lead_pos(&source_pos, &lead_target_pos, &target_pos, targetp, wip, dist_to_target, nullptr);
		renderSight(1, &target_pos, &lead_target_pos);
	}
	const weapon_info* sec = current_secondary(swp);
	if (sec != nullptr && !sec->is_homing() && weapon_reach(sec) >= dist_to_target) {
		hud_calculate_lead_pos(&source_pos, &lead_target_pos, &target_pos, targetp, sec, dist_to_target, nullptr);
		renderSight(0, &target_pos, &lead_target_pos);
	}
	if (opened) {
		g3_end_frame();
	}
}

void HudGaugeLeadSight::renderSight(int frame_offset, vec3d* target_pos, vec3d* lead_target_pos)
{
	vertex lead_vert;
	vertex target_vert;
	// The offset is a difference of two screen points, so nothing can be drawn unless both are in
	// view.
	if (!project(&lead_vert, lead_target_pos) || !project(&target_vert, target_pos)) {
		return;
	}
	if (Lead_sight.first_frame < 0 || frame_offset >= Lead_sight.num_frames) {
		return;
	}
	float target_sx = target_vert.screen.x;
	float target_sy = target_vert.screen.y;
	float lead_sx = lead_vert.screen.x;
	float lead_sy = lead_vert.screen.y;
	unsize(&target_sx, &target_sy);
	unsize(&lead_sx, &lead_sy);

	// The sight's centre lands at anchor plus target minus lead. With the target at x 400, the
	// lead at 430 and the anchor at 512 it is at 482. When the player turns so that the lead point
	// meets the anchor, the sight covers the target.
	const float off_x = target_sx - static_cast<float>(Lead_sight_half[0]) - lead_sx;
	const float off_y = target_sy - static_cast<float>(Lead_sight_half[1]) - lead_sy;

	float anchor_x = static_cast<float>(position[0]);
	float anchor_y = static_cast<float>(position[1]);
	if (reticle_follow) {
		int nx = HUD_nose_x;
		int ny = HUD_nose_y;
		gr_resize_screen_pos(&nx, &ny, nullptr, nullptr, GR_RESIZE_FULL);
		unsize(&nx, &ny);
		anchor_x += static_cast<float>(nx);
		anchor_y += static_cast<float>(ny);
	}

	setGaugeColor(HUD_C_NONE, false);
	// The nose offset is already part of anchor_x and anchor_y, so reticle_follow is off during
	// renderBitmap and gets its old value back afterwards.
	const bool follow = reticle_follow;
	reticle_follow = false;
	renderBitmap(Lead_sight.first_frame + frame_offset, static_cast<int>(anchor_x + 0.5f + off_x),
	             static_cast<int>(anchor_y + 0.5f + off_y), 1.0f);
	reticle_follow = follow;
}
