/*
 * Keeps the shield hit state of the player's ship and the target, draws their shield gauges and
 * serves the shield management keys. A hit starts a timer in one of the two Shield_hit_data
 * records, hud_shield_hit_update moves the blinks on, and the gauges read the result to pick
 * colours and frames. Icon names must be registered before the first hud_shield_level_init, which
 * sizes the shared frame list once. A record must be reset for its object before hits on that
 * object can register.
 */
#include "hud/hudshield.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudescort.h"
#include "hud/hudtarget.h"
#include "io/joy.h"
#include "io/timer.h"
#include "globalincs/systemvars.h"
#include "graphics/matrix.h"
#include "math/vecmat.h"
#include "mod_table/mod_table.h"
#include "model/modelload.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/emp.h"

// A class's shield_icon_index indexes both this list and Shield_gauges, so the order of entries
// must not change once classes hold indices.
TQX_vector<TQX_string> Hud_shield_filenames;
TQX_vector<hud_frames> Shield_gauges;
// Indexed by gauge type. Each record has one slot per shield quadrant in display order, then one
// for the hull.
shield_hit_info Shield_hit_data[2];
// Nothing of the engine loads the legacy display's animation, so it stays unavailable.
hud_frames Shield_mini_gauge;
// Set at level start; hud_shield_show_mini draws nothing while it is false.
bool Shield_mini_loaded = false;

namespace {

// The HUD configuration entry of the mini shield icon, which every hit pops up.
constexpr int Mini_shield_config = 23;
constexpr int Mini_shield_popup_ms = 4000;
// The target monitor's hull field.
constexpr int Targetbox_hull_field = 2;
constexpr int Targetbox_hull_flash_ms = 1400;
// Display quadrant i shows object quadrant Quadrant_xlate[i] of a class without point shields.
constexpr int Quadrant_xlate[4] = {1, 0, 2, 3};
constexpr ubyte No_icon = 255;

bool Shield_gauges_created = false;
bool Icon_load_warned = false;
// Equalize penalty stamps of each player record: -1 until the first paid equalize.
std::unordered_map<const player*, int> Shield_penalty_stamps;

// Legacy display positions by resolution class (low, high).
constexpr int Shield_mini_coords[2][2] = {{305, 291}, {497, 470}};
constexpr int Hud_mini_3digit[2][3] = {{310, 298, 0}, {502, 477, 0}};
constexpr int Hud_mini_2digit[2][3] = {{313, 298, 2}, {506, 477, 2}};
constexpr int Hud_mini_1digit[2][3] = {{316, 298, 6}, {511, 477, 6}};

int num_quads(const object* objp)
{
	return objp == nullptr ? 0 : static_cast<int>(objp->shield_quadrant.size());
}

// A slot's bit in the record's int bit sets; slots past them (many point shields) have none.
int slot_bit(int slot)
{
	// Stopping at bit 30 keeps the shift off the sign bit of an int. A slot without a bit gets 0
	// here, so its timer still runs but it never reads as bright.
	return slot >= 0 && slot < 31 ? 1 << slot : 0;
}

// A slot counts as hit while its timer is still running; an index outside the record is simply not
// hit.
bool slot_hit(const shield_hit_info& shi, int slot)
{
	return slot >= 0 && slot < static_cast<int>(shi.shield_hit_timers.size()) &&
	       !timestamp_elapsed(shi.shield_hit_timers[static_cast<size_t>(slot)]);
}

// Moves the blink of a slot on; true in its bright phase.
bool advance_flash(shield_hit_info& shi, int slot)
{
	// The slot must lie inside the record, as no bounds check is made here. The phase flips only
	// when the interval has run out, so several calls within one interval do not speed the blink
	// up.
	const auto i = static_cast<size_t>(slot);
	if (timestamp_elapsed(shi.shield_hit_next_flash[i])) {
		shi.shield_hit_next_flash[i] = timestamp(SHIELD_FLASH_INTERVAL);
		shi.shield_show_bright ^= slot_bit(slot);
	}
	return (shi.shield_show_bright & slot_bit(slot)) != 0;
}

int target_objnum()
{
	return Player_ai != nullptr ? Player_ai->target_objnum : -1;
}

const object* player_target()
{
	// Both ends of the range are checked before indexing, since -1 stands for no target.
	const int t = target_objnum();
	return t >= 0 && t < MAX_OBJECTS ? &Objects[t] : nullptr;
}

const ship_info* class_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
		return nullptr;
	}
	const int sii = Ships[objp->instance].ship_info_index;
	return sii >= 0 && sii < static_cast<int>(Ship_info.size()) ? &Ship_info[static_cast<size_t>(sii)] : nullptr;
}

bool point_shields(const ship_info* sip)
{
	return sip != nullptr && sip->flags[Ship::Info_Flags::Model_point_shields];
}

bool has_icon(const ship_info& si)
{
	return si.shield_icon_index != No_icon || si.flags[Ship::Info_Flags::Generate_hud_icon];
}

// Truncates, and keeps the result a valid colour level. With a range of 15, half strength gives
// 7.5 and so level 7, before the upper clamp.
int colour_level(float strength, float max, float range)
{
	return std::clamp(static_cast<int>(strength / max * range), 0, HUD_NUM_COLOR_LEVELS - 1);
}

// Unlike colour_level this rounds to nearest and scales by HUD_color_alpha alone: with an alpha of
// 8, a strength of 0.7 of max gives 5.6 and so 6.
int mini_level(float strength, float max)
{
	return std::clamp(static_cast<int>(std::lround(strength / max * static_cast<float>(HUD_color_alpha))), 0,
	                  HUD_NUM_COLOR_LEVELS - 1);
}

bool load_icon(hud_frames* hf, size_t index)
{
	hf->first_frame = bm_load_animation(Hud_shield_filenames[index].c_str(), &hf->num_frames);
	// One flag serves every icon, so only the first failure raises a warning, while the return
	// value still reports each one.
	if (hf->first_frame < 0 && !Icon_load_warned) {
		Icon_load_warned = true;
		Warning(LOCATION, "Could not load in the HUD shield ani: %s\n", Hud_shield_filenames[index].c_str());
	}
	return hf->first_frame >= 0;
}

// The configuration screen's class for a gauge type: the current HUD's, "default"'s, or the first
// class that has any icon.
const ship_info* config_class(ShieldGaugeType type)
{
	// Yields -1 for a HUD without an entry; the entry's pair holds the player class first and the
	// target class second.
	auto pick = [type](const TQX_string& hud) -> int {
		const auto it = HC_hud_shield_ships.find(hud);
		if (it == HC_hud_shield_ships.end()) {
			return -1;
		}
		return type == SHIELD_GAUGE_PLAYER ? it->second.first : it->second.second;
	};
	int sii = -1;
	if (HC_chosen_hud >= 0 && HC_chosen_hud < static_cast<int>(HC_available_huds.size())) {
		sii = pick(HC_available_huds[static_cast<size_t>(HC_chosen_hud)].second);
	}
	if (sii < 0) {
		sii = pick("default");
	}
	// An entry whose class has no icon falls through to the search below; "default" is not tried
	// again in that case.
	if (sii >= 0 && sii < static_cast<int>(Ship_info.size()) && has_icon(Ship_info[static_cast<size_t>(sii)])) {
		return &Ship_info[static_cast<size_t>(sii)];
	}
	for (const ship_info& si : Ship_info) {
		if (has_icon(si)) {
			return &si;
		}
	}
	return nullptr;
}

void gauge_origin(const HudGauge& g, bool config, int* x, int* y, float* scale)
{
	*x = g.position[0];
	*y = g.position[1];
	*scale = 1.0f;
	// On the configuration screen position and scale are both converted, so callers must multiply
	// their own offsets and sizes by the returned scale.
	if (config) {
		hud_config_convert_coord_sys(x, y, g.base_w, g.base_h, scale);
	}
}

int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

void register_box(const HudGauge& g, int frame, int x, int y, float scale)
{
	// Without a valid frame the size stays zero and the box collapses to the icon's corner.
	int w = 0;
	int h = 0;
	if (frame >= 0) {
		bm_get_info(frame, &w, &h);
	}
	hud_config_set_mouse_coords(g.gauge_config_id, x, x + scaled(w, scale), y, y + scaled(h, scale));
}

// The six points of a generated icon's quadrant bar, relative to the icon's corner.
void shield_bar_points(int quadrant, float s, coord2d* p)
{
	// At scale 1 this gives E = W = 6, O = 15 and B = 63 + 30 - 12 = 81. The top bar spans y 0 to
	// 12, the side bars 15 to 78 and the bottom bar 81 to 93, leaving gaps of 3. The order is top,
	// right, bottom, left, and quadrant must be 0 to 3.
	const int E = static_cast<int>(6 * s);
	const int L = static_cast<int>(112 * s);
	const int H = static_cast<int>(63 * s);
	const int W = static_cast<int>(6 * s);
	const int O = static_cast<int>(static_cast<float>(W + E) + 3 * s);
	const int B = H + 2 * O - W - E;
	const coord2d bars[4][6] = {
		{{0, W + E}, {0, 0}, {E, W}, {L, 0}, {L - E, W}, {L, W + E}},
		{{L - W - E, O}, {L, O}, {L - W, O + E}, {L, O + H}, {L - W, O + H - E}, {L - W - E, O + H}},
		{{L, B}, {L, B + W + E}, {L - E, B + E}, {0, B + W + E}, {E, B + E}, {0, B}},
		{{W + E, O + H}, {0, O + H}, {W, O + H - E}, {0, O}, {W, O + E}, {W + E, O}},
	};
	std::copy(std::begin(bars[quadrant]), std::end(bars[quadrant]), p);
}

// The class's model as the icon of a class without an icon file, in a box that the quadrant bars
// frame; seen from its close-up position, nose up.
void render_icon_model(const HudGauge& g, const ship_info* sip, const object* objp, int x, int y, float scale,
                       bool config)
{
	int model_num = sip->model_num;
	// Only the configuration screen loads a model on demand; in flight a class whose model is not
	// loaded draws nothing.
	if (config && model_num < 0) {
		model_num = model_load(const_cast<ship_info*>(sip), false);
	}
	if (model_num < 0) {
		return;
	}
	// 112 by 93 is the outer size of the four bars from shield_bar_points, so the two sets of
	// numbers must change together.
	const int w = scaled(112, scale);
	const int h = scaled(93, scale);
	int nx = 0;
	int ny = 0;
	if (!config && g.reticle_follow) {
		nx = HUD_nose_x;
		ny = HUD_nose_y;
	}
	if (!config) {
		// The screen scale is set only around the clip call, so that the gauge's own base
		// resolution applies to the box and to nothing drawn later.
		gr_set_screen_scale(g.base_w > 0 ? g.base_w : gr_screen.max_w, g.base_h > 0 ? g.base_h : gr_screen.max_h);
	}
	gr_set_clip(x + nx, y + ny, w, h, config ? GR_RESIZE_NONE : GR_RESIZE_FULL);
	if (!config) {
		gr_reset_screen_scale();
	}
	// The icon may be drawn inside a 3D frame that is already open. Only a frame started here is
	// ended here; otherwise the saved eye is put back at the end, or the rest of that frame would
	// be drawn from the close-up position.
	const bool own_frame = !g3_in_frame();
	if (own_frame) {
		g3_start_frame(1);
	}
	const vec3d saved_pos = Eye_position;
	const matrix saved_orient = Eye_matrix;
	const fov saved_zoom = View_zoom;

	g3_set_view_matrix(&sip->closeup_pos, &vmd_identity_matrix, sip->closeup_zoom * 2.5f);
	// A plain angle is halved for the projection; the other kind of field of view is passed on
	// unchanged.
	const fov half =
		std::holds_alternative<float>(Proj_fov) ? fov(std::get<float>(Proj_fov) * 0.5f) : Proj_fov;
	gr_set_proj_matrix(half, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);

	model_render_params params;
	params.set_flags(MR_NO_LIGHTING | MR_AUTOCENTER | MR_NO_FOG);
	params.set_detail_level_lock(1);
	// -1 stands for no model instance, which is what the configuration screen uses as it has no
	// ship object.
	int instance = -1;
	if (!config && objp != nullptr && objp->type == OBJ_SHIP) {
		params.set_object_number(OBJ_INDEX(objp));
		instance = Ships[objp->instance].model_instance_num;
	}
	angles a{-PI_2, 0.0f, 0.0f};
	matrix orient;
	vm_angles_2_matrix(&orient, &a);
	model_render_immediate(&params, model_num, instance, &orient, &vmd_zero_vector, RENDER_PASS_ALL, true);

	// The matrices come off in the reverse of the order they were set, before the frame is closed
	// or the eye restored.
	gr_end_view_matrix();
	gr_end_proj_matrix();
	if (own_frame) {
		g3_end_frame();
	} else {
		g3_set_view_matrix(&saved_pos, &saved_orient, saved_zoom);
	}
	gr_reset_clip();
}

} // namespace

// ---- Icon list and hit records -------------------------------------------------------------------

void hud_shield_assign_info(ship_info* sip, const char* filename)
{
	// Names are compared without regard to case, so classes that name the same file share one
	// index and one loaded animation.
	for (size_t i = 0; i < Hud_shield_filenames.size(); ++i) {
		if (!stricmp(Hud_shield_filenames[i].c_str(), filename)) {
			sip->shield_icon_index = static_cast<ubyte>(i);
			return;
		}
	}
	// The byte index keeps 255 for "none": a 256th name would read as none and later ones wrap.
	if (Hud_shield_filenames.size() >= No_icon) {
		Warning(LOCATION, "Too many shield icons; ship class %s gets none for \"%s\"\n", sip->name, filename);
		sip->shield_icon_index = No_icon;
		return;
	}
	sip->shield_icon_index = static_cast<ubyte>(Hud_shield_filenames.size());
	Hud_shield_filenames.emplace_back(filename);
}

void shield_info_reset(const object* objp, shield_hit_info* shi)
{
	// With 4 quadrants the record gets 5 slots and the hull is slot 4. A null object gives a
	// single slot, with the hull at 0.
	const int count = num_quads(objp);
	shi->members = count + 1;
	shi->hull_hit_index = count;
	shi->shield_hit_timers.assign(static_cast<size_t>(shi->members), timestamp(0));
	shi->shield_hit_next_flash.assign(static_cast<size_t>(shi->members), timestamp(0));
	shi->shield_hit_status = 0;
	shi->shield_show_bright = 0;
}

void hud_shield_hit_reset(const object* objp, int player)
{
	shield_info_reset(objp, &Shield_hit_data[player ? SHIELD_GAUGE_PLAYER : SHIELD_GAUGE_TARGET]);
}

void hud_shield_level_init()
{
	// Only the player's record is reset here; the target's keeps its contents.
	hud_shield_hit_reset(Player_obj, 1);
	// The list is sized on the first level only. An icon name registered later has no entry in it,
	// so page-in skips it and showShields loads a copy for each draw.
	if (!Shield_gauges_created) {
		Shield_gauges_created = true;
		Shield_gauges.assign(Hud_shield_filenames.size(), hud_frames{});
	}
	if (Shield_mini_gauge.first_frame == -1) {
		// Only the network join screen draws it; a missing file there is no fault of the level.
		mprintf(("Could not load in the HUD shield ani \n"));
	} else {
		Shield_mini_loaded = true;
	}
}

void hud_ship_icon_page_in(const ship_info* sip)
{
	if (sip == nullptr || sip->shield_icon_index == No_icon) {
		return;
	}
	const size_t index = sip->shield_icon_index;
	if (index >= Shield_gauges.size() || index >= Hud_shield_filenames.size()) {
		return;
	}
	hud_frames& hf = Shield_gauges[index];
	// Loads only if nothing has done so yet. After a failure the entry stays negative, so the next
	// call tries and warns again.
	if (hf.first_frame < 0) {
		hf.first_frame = bm_load_animation(Hud_shield_filenames[index].c_str(), &hf.num_frames);
		if (hf.first_frame < 0) {
			Warning(LOCATION, "Could not load in the HUD shield ani: %s\n", Hud_shield_filenames[index].c_str());
			return;
		}
	}
	bm_page_in_aabitmap(hf.first_frame, hf.num_frames);
}

void hud_shield_hit_update()
{
	// Without a target the second record is left as it is, and its blinks stand still.
	const int records = target_objnum() >= 0 ? 2 : 1;
	for (int r = 0; r < records; ++r) {
		shield_hit_info& shi = Shield_hit_data[r];
		for (int i = 0; i < static_cast<int>(shi.shield_hit_timers.size()); ++i) {
			if (timestamp_elapsed(shi.shield_hit_timers[static_cast<size_t>(i)])) {
				// Clearing the bright bit makes the next hit start from a known phase instead of
				// the one in which the last blink stopped.
				shi.shield_hit_status &= ~slot_bit(i);
				shi.shield_show_bright &= ~slot_bit(i);
			} else {
				advance_flash(shi, i);
			}
		}
	}
}

void hud_shield_quadrant_hit(object* objp, int quadrant)
{
	if ((Game_mode & GM_STANDALONE_SERVER) || objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	// The escort list and the popup are told of a hit on any ship, before the check whether a
	// record follows that ship.
	hud_escort_ship_hit(objp, quadrant);
	hud_gauge_popup_start(Mini_shield_config, Mini_shield_popup_ms);

	shield_hit_info* shi = nullptr;
	// The target is tested first, so if the player's own ship is also the target, the hit goes to
	// the target's record alone.
	if (OBJ_INDEX(objp) == target_objnum()) {
		shi = &Shield_hit_data[SHIELD_GAUGE_TARGET];
	} else if (objp == Player_obj) {
		shi = &Shield_hit_data[SHIELD_GAUGE_PLAYER];
	} else {
		return;
	}
	// A record that was never reset has no slots, not even the hull's, and writing to one would
	// run off the vector.
	if (shi->shield_hit_timers.empty()) {
		return;
	}
	// A negative quadrant means the hit reached the hull.
	if (quadrant < 0) {
		shi->shield_hit_timers[static_cast<size_t>(shi->hull_hit_index)] = timestamp(SHIELD_HIT_DURATION);
		hud_targetbox_start_flash(Targetbox_hull_field, Targetbox_hull_flash_ms);
		return;
	}
	if (!point_shields(class_of(objp)) && quadrant < 4) {
		// The table swaps 0 and 1 and so is its own inverse: a hit on object quadrant 0 lands in
		// slot 1, and the gauges draw slot 1 from object quadrant Quadrant_xlate[1] = 0. Point
		// shields are stored and drawn untranslated.
		quadrant = Quadrant_xlate[quadrant];
	}
	// A record reset for another object may have fewer slots than this one's quadrants.
	if (quadrant >= shi->hull_hit_index) {
		return;
	}
	shi->shield_hit_timers[static_cast<size_t>(quadrant)] = timestamp(SHIELD_HIT_DURATION);
}

// Moves the blink on itself, unlike the gauges' maybeFlashShield. A result of 0 means either the
// dim phase or no hit, and only without a hit is the gauge colour left untouched.
int hud_shield_maybe_flash(int gauge, int target_index, int shield_offset)
{
	shield_hit_info& shi = Shield_hit_data[target_index ? SHIELD_GAUGE_TARGET : SHIELD_GAUGE_PLAYER];
	if (!slot_hit(shi, shield_offset)) {
		return 0;
	}
	const bool bright = advance_flash(shi, shield_offset);
	hud_set_gauge_color(gauge, bright ? HUD_C_BRIGHT : HUD_C_NORMAL);
	return bright ? 1 : 0;
}

// ---- Player and target shield gauges -------------------------------------------------------------

HudGaugeShield::HudGaugeShield() : HudGaugeShield(16, 12) {}

HudGaugeShield::HudGaugeShield(int gauge_object, int gauge_config)
	: HudGauge(gauge_object, gauge_config, false, false, 0x7D5, 255, 255, 255)
{
}

void HudGaugeShield::render(float, bool) {}

int HudGaugeShield::maybeFlashShield(ShieldGaugeType type, int shield_offset)
{
	// Reads the blink without moving it, so it relies on hud_shield_hit_update being called
	// regularly; without that the slot would stay in one phase until its timer ran out.
	const shield_hit_info& shi = Shield_hit_data[type];
	if (!slot_hit(shi, shield_offset)) {
		return 0;
	}
	const bool bright = (shi.shield_show_bright & slot_bit(shield_offset)) != 0;
	setGaugeColor(bright ? HUD_C_BRIGHT : HUD_C_NORMAL);
	return bright ? 1 : 0;
}

void HudGaugeShield::renderShieldIcon(coord2d* coords)
{
	int nx = 0;
	int ny = 0;
	const int mode = beginDraw(false, &nx, &ny);
	if (gr_screen.rendering_to_texture != -1) {
		nx += display_offset_x;
		ny += display_offset_y;
	}
	// The caller's points are shifted in place, so the same array must not be passed twice without
	// rebuilding it.
	for (int i = 0; i < 6; ++i) {
		coords[i].x += nx;
		coords[i].y += ny;
	}
	g3_render_shield_icon(coords, mode);
	endDraw(false);
}

void HudGaugeShield::showShields(const object* objp, ShieldGaugeType type, bool config)
{
	const ship_info* sip = nullptr;
	if (config) {
		sip = config_class(type);
	} else {
		if (objp == nullptr || objp->type != OBJ_SHIP) {
			return;
		}
		// It is the player's ship that is tested, so primitive sensors hide the target's icon as
		// well as the player's.
		if (Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Primitive_sensors]) {
			return;
		}
		sip = class_of(objp);
	}
	if (sip == nullptr || !has_icon(*sip)) {
		return;
	}
	setGaugeColor(HUD_C_NONE, config);

	// Holds an animation loaded for this one draw, on the configuration screen or for an index
	// beyond Shield_gauges, and is released at the end. Other icons use the shared entry, which is
	// loaded on first use and kept.
	hud_frames owned;
	hud_frames* icon = nullptr;
	if (sip->shield_icon_index != No_icon) {
		const size_t index = sip->shield_icon_index;
		if (config || index >= Shield_gauges.size()) {
			icon = &owned;
		} else {
			icon = &Shield_gauges[index];
		}
		if ((config || icon->first_frame < 0) && index < Hud_shield_filenames.size()) {
			load_icon(icon, index);
		}
		if (icon->first_frame < 0) {
			return;
		}
	}

	int x = 0;
	int y = 0;
	float scale = 1.0f;
	gauge_origin(*this, config, &x, &y, &scale);
	if (!config) {
		// Done before the icon is drawn, so that a hull hit blinks the ship picture itself.
		maybeFlashShield(type, Shield_hit_data[type].hull_hit_index);
	}
	if (icon != nullptr) {
		renderBitmap(icon->first_frame, x, y, scale, config);
	} else {
		render_icon_model(*this, sip, objp, x, y, scale, config);
	}

	// A class without shields shows its icon alone.
	if (sip->max_shield_strength != 0.0f) {
		const float max = config ? 100.0f : shield_get_max_quad(objp);
		const int n = config ? 4 : num_quads(objp);
		// The floor of 15 holds for small alphas: alpha 8 with 4 quadrants gives 12 and so 15,
		// while alpha 13 gives 17.
		const float range = static_cast<float>(std::max(15, HUD_color_alpha + n));
		for (int i = 0; i < n; ++i) {
			if (!config && objp->flags[Object::Object_Flags::No_shields]) {
				break;
			}
			float strength = 100.0f;
			if (!config) {
				const int q = point_shields(sip) || i >= 4 ? i : Quadrant_xlate[i];
				strength = shield_get_quad(objp, q);
				if (max > 0.0f && strength / max < Shield_percent_skips_damage) {
					continue;
				}
				// In the bright phase the quadrant is left out altogether, so a hit shows as the
				// bar vanishing and returning. In the dim phase it is drawn in its strength
				// colour, which replaces the one just set.
				if (maybeFlashShield(type, i) == 1) {
					continue;
				}
			}
			setGaugeColor(config ? HUD_C_NONE : colour_level(strength, max, range), config);
			if (icon != nullptr) {
				// Frame 0 is the ship and frame i + 1 is quadrant i. An animation with too few
				// frames loses its last quadrants instead of drawing a bitmap beyond its own.
				if (i + 1 < icon->num_frames) {
					renderBitmap(icon->first_frame + i + 1, x, y, scale, config);
				}
				if (config) {
					register_box(*this, icon->first_frame, x, y, scale);
				}
			} else if (i < 4) {
				if (config) {
					hud_config_set_mouse_coords(gauge_config_id, x, x + scaled(112, scale), y,
					                            y + scaled(63, scale));
				}
				coord2d bar[6];
				// The bars are rebuilt for each quadrant, then moved to the gauge's corner,
				// because renderShieldIcon adds its own offsets to the array.
				shield_bar_points(i, scale, bar);
				for (coord2d& p : bar) {
					p.x += x;
					p.y += y;
				}
				renderShieldIcon(bar);
			} else {
				nprintf(("HUD", "Invalid shield quadrant %d specified!\n", i));
			}
		}
	}
	// The pointer test keeps shared animations loaded; only this call's own copy may be released.
	if (icon == &owned && owned.first_frame >= 0) {
		bm_release(owned.first_frame);
	}
}

HudGaugeShieldPlayer::HudGaugeShieldPlayer() : HudGaugeShield(16, 12) {}

void HudGaugeShieldPlayer::render(float, bool config)
{
	showShields(config ? nullptr : Player_obj, SHIELD_GAUGE_PLAYER, config);
}

HudGaugeShieldTarget::HudGaugeShieldTarget() : HudGaugeShield(17, 11) {}

void HudGaugeShieldTarget::render(float, bool config)
{
	if (config) {
		showShields(nullptr, SHIELD_GAUGE_TARGET, true);
		return;
	}
	const object* target = player_target();
	// A player who targets the own ship gets no second display, as the player gauge already shows
	// it.
	if (target == nullptr || target == Player_obj) {
		return;
	}
	showShields(target, SHIELD_GAUGE_TARGET, false);
}

// ---- Mini shield gauge ---------------------------------------------------------------------------

int hud_shield_integrity_text(float integrity, char* text, size_t size, int* digits)
{
	// Rounds to whole percent and caps at 100: 0.996 gives 100 with three digits, 0.42 gives 42
	// with two. An integrity above zero that rounds to 0, such as 0.003, is shown as 1, so that 0
	// is not shown for a hull that still has some left.
	int v = std::min(100, static_cast<int>(std::lround(100.0f * integrity)));
	*digits = v == 100 ? 3 : v > 9 ? 2 : 1;
	if (v == 0 && integrity > 0.0f) {
		v = 1;
	}
	std::snprintf(text, size, "%d", v);
	return v;
}

HudGaugeShieldMini::HudGaugeShieldMini() : HudGauge(15, Mini_shield_config, true, false, 0x7D5, 255, 255, 255) {}

// Returns the gauge so that the offset setters can be chained.
HudGaugeShieldMini* HudGaugeShieldMini::init1DigitOffsets(int x, int y)
{
	Mini_1digit_offsets[0] = x;
	Mini_1digit_offsets[1] = y;
	return this;
}

HudGaugeShieldMini* HudGaugeShieldMini::init2DigitOffsets(int x, int y)
{
	Mini_2digit_offsets[0] = x;
	Mini_2digit_offsets[1] = y;
	return this;
}

HudGaugeShieldMini* HudGaugeShieldMini::init3DigitOffsets(int x, int y)
{
	Mini_3digit_offsets[0] = x;
	Mini_3digit_offsets[1] = y;
	return this;
}

void HudGaugeShieldMini::initBitmaps(const char* fname)
{
	// The animation is shared by all mini gauges and the legacy display, so a later call replaces
	// it for every one of them.
	Shield_mini_gauge.first_frame = bm_load_animation(fname, &Shield_mini_gauge.num_frames);
	if (Shield_mini_gauge.first_frame < 0) {
		Warning(LOCATION, "Could not load in the HUD shield ani: %s\n", fname);
	}
}

void HudGaugeShieldMini::pageIn()
{
	if (Shield_mini_gauge.first_frame >= 0) {
		bm_page_in_aabitmap(Shield_mini_gauge.first_frame, Shield_mini_gauge.num_frames);
	}
}

void HudGaugeShieldMini::render(float, bool config)
{
	if (config) {
		showMiniShields(nullptr, true);
		return;
	}
	const object* target = player_target();
	if (target != nullptr) {
		showMiniShields(target, false);
	}
}

int HudGaugeShieldMini::maybeFlashShield(int target_index, int shield_offset)
{
	const shield_hit_info& shi = Shield_hit_data[target_index ? SHIELD_GAUGE_TARGET : SHIELD_GAUGE_PLAYER];
	if (!slot_hit(shi, shield_offset)) {
		return 0;
	}
	const bool bright = (shi.shield_show_bright & slot_bit(shield_offset)) != 0;
	setGaugeColor(bright ? HUD_C_BRIGHT : HUD_C_NORMAL);
	return bright ? 1 : 0;
}

void HudGaugeShieldMini::showIntegrity(float integrity, bool config)
{
	char text[16];
	int digits = 1;
	const int v = hud_shield_integrity_text(integrity, text, sizeof(text), &digits);
	// Each digit count has its own offset, and the offsets are scaled together with the gauge.
	const int* offsets = digits == 3 ? Mini_3digit_offsets : digits == 2 ? Mini_2digit_offsets : Mini_1digit_offsets;
	if (v < 100) {
		hud_num_make_mono(text, font_num);
	}
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	gauge_origin(*this, config, &x, &y, &scale);
	renderString(x + scaled(offsets[0], scale), y + scaled(offsets[1], scale), text, scale, config);
}

void HudGaugeShieldMini::showMiniShields(const object* objp, bool config)
{
	// The configuration screen passes a null object, so each later use of objp has to stay behind
	// a check of config.
	if (Shield_mini_gauge.first_frame < 0 || (!config && (objp == nullptr || objp->type != OBJ_SHIP))) {
		return;
	}
	int x = 0;
	int y = 0;
	float scale = 1.0f;
	gauge_origin(*this, config, &x, &y, &scale);
	if (config) {
		register_box(*this, Shield_mini_gauge.first_frame, x, y, scale);
	}
	setGaugeColor(HUD_C_NONE, config);
	if (!config) {
		// Sets the colour for the number drawn next, so a hull hit blinks the percentage.
		maybeFlashShield(1, Shield_hit_data[SHIELD_GAUGE_TARGET].hull_hit_index);
	}
	showIntegrity(config ? 1.0f : std::max(0.0f, get_hull_pct(objp)), config);

	const ship_info* sip = config ? nullptr : class_of(objp);
	const float max = config ? 100.0f : shield_get_max_quad(objp);
	const int n = config ? 4 : num_quads(objp);
	for (int i = 0; i < n; ++i) {
		if (!config && objp->flags[Object::Object_Flags::No_shields]) {
			break;
		}
		int frame = i;
		int level = HUD_C_NONE;
		if (!config) {
			const int q = point_shields(sip) || i >= 4 ? i : Quadrant_xlate[i];
			const float strength = shield_get_quad(objp, q);
			if (max > 0.0f && strength / max < Shield_percent_skips_damage) {
				continue;
			}
			if (maybeFlashShield(1, i) == 1) {
				// The animation holds n normal frames followed by n bright ones: with 4 quadrants,
				// a hit on slot 2 switches from frame 2 to frame 6 in the bright phase.
				frame = i + n;
			}
			// Replaces the colour the hit blink has set; a flash of the whole gauge takes
			// precedence over quadrant strength.
			level = maybeFlashSexp() == 1 ? HUD_C_BRIGHT : mini_level(strength, max);
		}
		setGaugeColor(level, config);
		if (frame < Shield_mini_gauge.num_frames) {
			renderBitmap(Shield_mini_gauge.first_frame + frame, x, y, scale, config);
		}
	}
}

// ---- Legacy mini display -------------------------------------------------------------------------

void hud_show_mini_ship_integrity(const object* objp, int x_force, int y_force)
{
	const int res = gr_screen.res == GR_640 ? 0 : 1;
	char text[16];
	int digits = 1;
	hud_shield_integrity_text(get_hull_pct(objp), text, sizeof(text), &digits);
	const int* entry = digits == 3 ? Hud_mini_3digit[res] : digits == 2 ? Hud_mini_2digit[res] : Hud_mini_1digit[res];
	// The table holds absolute positions, so subtracting the display's default corner leaves an
	// offset. At GR_640 a two-digit number lands 313 - 305 = 8 right of and 298 - 291 = 7 below
	// the forced corner.
	const int x = x_force + entry[0] - Shield_mini_coords[res][0];
	const int y = y_force + entry[1] - Shield_mini_coords[res][1];
	if (digits != 3) {
		hud_num_make_mono(text, 0);
	}
	gr_string(x, y, text, GR_RESIZE_FULL);
}

void hud_shield_show_mini(const object* objp, int x_force, int y_force, int x_hull_offset, int y_hull_offset)
{
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	hud_set_gauge_color(Mini_shield_config);
	if (!Shield_mini_loaded) {
		return;
	}
	const int res = gr_screen.res == GR_640 ? 0 : 1;
	const int sx = x_force == -1 ? Shield_mini_coords[res][0] : x_force;
	const int sy = y_force == -1 ? Shield_mini_coords[res][1] : y_force;

	// Sets the colour for the hull number, so it must come before that number is drawn.
	hud_shield_maybe_flash(Mini_shield_config, 1, Shield_hit_data[SHIELD_GAUGE_TARGET].hull_hit_index);
	hud_show_mini_ship_integrity(objp, x_force + x_hull_offset, y_force + y_hull_offset);

	const ship_info* sip = class_of(objp);
	const float max = shield_get_max_quad(objp);
	const int n = num_quads(objp);
	// The display stops at four quadrants, which also keeps the Quadrant_xlate index in range.
	for (int i = 0; i < n && i < 4; ++i) {
		if (objp->flags[Object::Object_Flags::No_shields]) {
			break;
		}
		const int q = point_shields(sip) ? i : Quadrant_xlate[i];
		const float strength = shield_get_quad(objp, q);
		if (max > 0.0f && strength / max < Shield_percent_skips_damage) {
			continue;
		}
		const int frame = hud_shield_maybe_flash(Mini_shield_config, 1, i) == 1 ? i + n : i;
		const int level = hud_gauge_maybe_flash(Mini_shield_config) == 1 ? HUD_C_BRIGHT : mini_level(strength, max);
		hud_set_gauge_color(Mini_shield_config, level);
		if (emp_should_blit_gauge()) {
			// Offsets are computed afresh for each quadrant, so the jitter of one does not add to
			// the next.
			int bx = sx + HUD_nose_x;
			int by = sy + HUD_nose_y;
			emp_hud_jitter(&bx, &by);
			gr_set_bitmap(Shield_mini_gauge.first_frame + frame);
			gr_aabitmap(bx, by);
		}
	}
}

// ---- Shield management keys ----------------------------------------------------------------------

void hud_shield_equalize(object* objp, player* pl)
{
	if (objp == nullptr || pl == nullptr || objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::No_shields]) {
		return;
	}
	float penalty = 0.0f;
	// A multiplayer client applies no penalty of its own.
	if (!MULTIPLAYER_CLIENT) {
		auto it = Shield_penalty_stamps.try_emplace(pl, -1).first;
		// A player pays at most once a second. Presses at 0, 400 and 1200 ms cost 0.02, nothing
		// and 0.02; the free one does not extend the wait, as the stamp moves only when the
		// penalty is charged.
		if (it->second < 0 || timestamp_elapsed_safe(it->second, 1000)) {
			penalty = 0.02f;
			it->second = timestamp(1000);
		}
	}
	shield_balance(objp, 1.0f, penalty);
	if (objp == Player_obj) {
		snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::SHIELD_XFER_OK)));
	}
}

void hud_augment_shield_quadrant(object* objp, int direction)
{
	if (direction < 0 || direction > 3) {
		Warning(LOCATION, "Invalid quadrant index %i!", direction);
		return;
	}
	const ship_info* sip = class_of(objp);
	if (point_shields(sip)) {
		// The class maps each of the four keys to one of its own shield points, and a negative
		// entry makes the key do nothing. The class pointer is valid here, since point_shields is
		// false for null.
		direction = sip->shield_point_augment_ctrls[direction];
		if (direction < 0) {
			return;
		}
	}
	shield_transfer(objp, direction, 0.083f);
}
