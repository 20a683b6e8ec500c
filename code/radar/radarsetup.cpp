/*
 * Collects the radar contacts for the gauges and answers whether an object shows on radar.
 * radar_mission_init sets the colours and timer, then each frame radar_frame_init empties the
 * lists before radar_plot_object is called for each object. That function filters by kind, sensors
 * and range, fills the next entry of the Blips pool and links it into a bright or dim list chosen
 * by radar_stuff_blip_info. The links point into the pool, so the lists hold until the next reset.
 * radar_is_visible runs similar tests without touching the lists.
 */
#include "radar/radarsetup.h"

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "options/OptionsManager.h"
#include "playerman/player_services.h"
#include "ship/awacs.h"
#include "weapon/weapon.h"

// The list nodes live in this pool, so plotting allocates no blips and a reset frees none. The
// first N_blips entries are in use.
blip Blips[MAX_BLIPS];
int N_blips = 0;
blip Blip_bright_list[MAX_BLIP_TYPES];
blip Blip_dim_list[MAX_BLIP_TYPES];
std::map<int, TIMESTAMP> Blip_last_update;

// Contacts up to this distance are bright. It stays 0 until the first contact passes the filters
// of radar_plot_object, which also refreshes it.
float Radar_bright_range = 0.0f;
TIMESTAMP Radar_calc_bright_dist_timer;
int See_all = 0;

color Radar_colors[MAX_RADAR_COLORS][MAX_RADAR_LEVELS];
RadarIconMode Radar_2d_icon_mode = RadarIconMode::On;

sound_handle Radar_static_looping;

namespace {

// The radar's built-in gauge number.
constexpr int Radar_gauge_index = 7;

// [kind][dim, bright][r, g, b]
const ubyte Radar_color_rgb[MAX_RADAR_COLORS][MAX_RADAR_LEVELS][3] = {
    {{64, 64, 0}, {127, 127, 0}},     // missile
    {{64, 64, 64}, {127, 127, 127}},  // navbuoy
    {{0, 0, 127}, {0, 0, 255}},       // warping
    {{64, 64, 64}, {127, 127, 127}},  // node
    {{127, 127, 0}, {255, 255, 0}},   // tagged
};

// Bound to Radar_2d_icon_mode, which the orb reads for each blip; radar_check_2d_icon_options adds
// or removes the option to suit the ship tables.
const auto Radar_icon_option =
    options::OptionBuilder<RadarIconMode>("HUD.Radar2dIconMode", options::LocalizedText{"Radar 2D Icons", 1915},
                                          options::LocalizedText{
                                              "Controls how custom 2D ship icons are displayed on the radar", 1916})
        .category({"Game", 1824})
        .values({{RadarIconMode::Off, {"Off", 1286}},
                 {RadarIconMode::On, {"On", 1285}},
                 {RadarIconMode::TargetOnly, {"Target Only", 1917}}})
        .default_val(RadarIconMode::On)
        .importance(56)
        .bind_to(&Radar_2d_icon_mode)
        .finish();

// No contacts are plotted on a standalone server, in the lab, or on a multiplayer client, other
// than the master, that is still joining a running game.
bool radar_off_for_game_mode()
{
	if (Game_mode & (GM_STANDALONE_SERVER | GM_LAB)) {
		return true;
	}
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && !(Net_player->flags & NETINFO_FLAG_AM_MASTER) &&
	       (Net_player->flags & NETINFO_FLAG_INGAME_JOIN);
}

// 1.5 when the player's team sees the ship, else the AWACS level; at or above 0 the object shows.
float radar_sensor_level(object* objp)
{
	// Without a player ship there are no sensors to ask, so the object counts as fully seen.
	if (Player_ship == nullptr) {
		return 1.5f;
	}
	if (objp->type == OBJ_SHIP && ship_is_visible_by_team(objp, Player_ship)) {
		return 1.5f;
	}
	return awacs_get_level(objp, Player_ship, true);
}

// Guards the indexing of Ships and Ship_info. ship_arriving_stage1 and radar_stuff_blip_info index
// without checks of their own, so this test has to come first.
bool ship_record_valid(const object* objp)
{
	return objp->instance >= 0 && objp->instance < MAX_SHIPS && Ships[objp->instance].ship_info_index >= 0 &&
	       Ships[objp->instance].ship_info_index < static_cast<int>(Ship_info.size());
}

bool ship_arriving_stage1(const object* objp)
{
	return Ships[objp->instance].is_arriving(ship::warpstage::STAGE1, false);
}

int player_team()
{
	return Player_ship != nullptr ? Player_ship->team : 0;
}

// The weapon class rules shared by plotting and the visibility answer; false when it never shows.
bool weapon_class_shows(object* objp, const weapon& wp, const weapon_info& wip)
{
	// A bomb shows without the Shown_on_radar flag; other classes passed here need it.
	// Dont_show_on_radar then overrides both.
	if (!wip.wi_flags[Weapon::Info_Flags::Shown_on_radar] && !wip.wi_flags[Weapon::Info_Flags::Bomb]) {
		return false;
	}
	if (wip.wi_flags[Weapon::Info_Flags::Dont_show_on_radar]) {
		return false;
	}
	// Weapons of a team the player's side does not attack are hidden unless the class has
	// Show_friendly.
	if (!wip.wi_flags[Weapon::Info_Flags::Show_friendly] && !iff_x_attacks_y(player_team(), obj_team(objp))) {
		return false;
	}
	return wp.lssm_stage != 3;
}

const weapon_info* weapon_info_of(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return nullptr;
	}
	const int wi = Weapons[objp->instance].weapon_info_index;
	if (wi < 0 || wi >= static_cast<int>(Weapon_info.size())) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(wi)];
}

bool jump_node_shows(const object* objp)
{
	const CJumpNode* node = jumpnode_get_by_objp(objp);
	return node != nullptr && !node->IsHidden();
}

void list_init(blip* head)
{
	head->prev = head;
	head->next = head;
}

// Links b in just before the head, which is the end of the ring, so blips keep the order they were
// plotted in. With an empty list head->prev is the head itself and the same four steps hold; the
// head must have been through list_init.
void list_append(blip* head, blip* b)
{
	b->prev = head->prev;
	b->next = head;
	head->prev->next = b;
	head->prev = b;
}

} // namespace

// Writes the clamped value back to the configuration, so a bad setting warns once and not on each
// call: -1 becomes 0, and later calls find 0.
int radar_range_index()
{
	if (HUD_config.rp_dist < 0 || HUD_config.rp_dist >= RR_MAX_RANGES) {
		Warning(LOCATION, "Radar range setting %d is out of range; using %d.\n", HUD_config.rp_dist,
		        std::clamp(HUD_config.rp_dist, 0, RR_MAX_RANGES - 1));
		HUD_config.rp_dist = std::clamp(HUD_config.rp_dist, 0, RR_MAX_RANGES - 1);
	}
	return HUD_config.rp_dist;
}

float radar_current_range()
{
	return Radar_ranges[radar_range_index()];
}

void radar_mission_init()
{
	// The map is keyed by object index, and in a new mission an index may belong to another
	// object.
	Blip_last_update.clear();
	for (int kind = 0; kind < MAX_RADAR_COLORS; ++kind) {
		for (int level = 0; level < MAX_RADAR_LEVELS; ++level) {
			const int* over = radar_iff_color[kind][level];
			// A negative first component means no override: the built-in colour is used at full
			// alpha. An override brings its own alpha as fourth value.
			if (over[0] < 0) {
				const ubyte* rgb = Radar_color_rgb[kind][level];
				gr_init_alphacolor(&Radar_colors[kind][level], rgb[0], rgb[1], rgb[2], 255);
			} else {
				gr_init_alphacolor(&Radar_colors[kind][level], over[0], over[1], over[2], over[3]);
			}
		}
	}
	// Already elapsed, so the first contact plotted works out the bright range instead of using
	// the last mission's.
	Radar_calc_bright_dist_timer = TIMESTAMP::immediate();
	// Called for its side effect: a bad range setting is corrected before plotting starts.
	radar_range_index();
}

void radar_null_nblips()
{
	// Resetting the count and the heads is enough. Old pool entries keep stale links and values
	// until radar_plot_object overwrites them.
	N_blips = 0;
	for (int i = 0; i < MAX_BLIP_TYPES; ++i) {
		list_init(&Blip_bright_list[i]);
		list_init(&Blip_dim_list[i]);
	}
}

void radar_frame_init()
{
	radar_null_nblips();
}

// Picks the list and the colour for a contact. For ships the first match wins: arriving, tagged,
// navbuoy or cargo, then plain ship, so a tagged cargo container is filed as tagged. Only plain
// ships take their colour from the team. The caller must have checked the object's instance, and
// an unknown type raises an error with both outputs left unset.
void radar_stuff_blip_info(object* objp, int is_bright, const color** blip_color, int* blip_type)
{
	const int level = is_bright ? 1 : 0;
	switch (objp->type) {
	case OBJ_SHIP: {
		const ship* shipp = &Ships[objp->instance];
		if (ship_arriving_stage1(objp)) {
			*blip_type = BLIP_ARRIVING;
			*blip_color = &Radar_colors[RADAR_COLOR_WARPING][level];
		} else if (ship_is_tagged(objp)) {
			*blip_type = BLIP_TAGGED;
			*blip_color = &Radar_colors[RADAR_COLOR_TAGGED][level];
		} else if (Ship_info[static_cast<size_t>(shipp->ship_info_index)].flags[Ship::Info_Flags::Navbuoy] ||
		           Ship_info[static_cast<size_t>(shipp->ship_info_index)].flags[Ship::Info_Flags::Cargo]) {
			*blip_type = BLIP_NAV_OR_CARGO;
			*blip_color = &Radar_colors[RADAR_COLOR_NAVBUOY][level];
		} else {
			*blip_type = BLIP_SHIP;
			*blip_color = iff_get_color_by_team_and_object(shipp->team, player_team(), is_bright, objp);
		}
		break;
	}
	case OBJ_WEAPON: {
		const int stage = Weapons[objp->instance].lssm_stage;
		// These two stages are filed and coloured like an arriving ship.
		if (stage == 2 || stage == 4) {
			*blip_type = BLIP_ARRIVING;
			*blip_color = &Radar_colors[RADAR_COLOR_WARPING][level];
		} else {
			*blip_type = BLIP_WEAPON;
			*blip_color = &Radar_colors[RADAR_COLOR_MISSILE][level];
		}
		break;
	}
	case OBJ_JUMP_NODE:
		*blip_type = BLIP_JUMP_NODE;
		*blip_color = &Radar_colors[RADAR_COLOR_NODE][level];
		break;
	default:
		Error(LOCATION, "Illegal blip type in radar.");
		break;
	}
}

// Runs the object through tests that each end the plotting, then fills a pool entry and links it.
// Lists must have been reset this frame, and an object passed twice would get two blips.
void radar_plot_object(object* objp)
{
	if (radar_off_for_game_mode()) {
		return;
	}
	if (objp->type == OBJ_SHIP && !ship_record_valid(objp)) {
		return;
	}

	const weapon_info* wip = nullptr;
	vec3d pos = objp->pos;
	switch (objp->type) {
	case OBJ_SHIP:
		break;
	case OBJ_JUMP_NODE:
		if (!jump_node_shows(objp)) {
			return;
		}
		break;
	case OBJ_WEAPON: {
		wip = weapon_info_of(objp);
		if (wip == nullptr) {
			return;
		}
		const weapon& wp = Weapons[objp->instance];
		// A mine needs neither Shown_on_radar nor Bomb to be plotted; the hide flag and the
		// friendly rule still apply, and its own ranges are tested further down.
		if (wip->is_mine()) {
			if (wip->wi_flags[Weapon::Info_Flags::Dont_show_on_radar]) {
				return;
			}
			if (!wip->wi_flags[Weapon::Info_Flags::Show_friendly] && !iff_x_attacks_y(player_team(), obj_team(objp))) {
				return;
			}
		} else {
			if (!weapon_class_shows(objp, wp, *wip)) {
				return;
			}
			// The visible missile trails its invisible centre by a frame.
			if (wip->wi_flags[Weapon::Info_Flags::Corkscrew]) {
				pos = objp->last_pos;
			}
		}
		break;
	}
	default:
		return;
	}

	// Checked after the kind rules, which are cheaper and stop plotting just the same.
	const float awacs_level = radar_sensor_level(objp);
	// See_all lifts this sensor test alone; the kind rules above and the range limits below still
	// hold.
	if (awacs_level < 0.0f && !See_all) {
		return;
	}

	if (Player_obj == nullptr) {
		return;
	}
	vec3d eye_pos;
	matrix eye_orient;
	object_get_eye(&eye_pos, &eye_orient, Player_obj, false);
	vec3d world_offset;
	// The offset starts at the ship's centre and only the eye's orientation is used. Rotation
	// keeps the length, so the range test below works on the true distance.
	vm_vec_sub(&world_offset, &pos, &Player_obj->pos);
	vec3d offset;
	vm_vec_rotate(&offset, &world_offset, &eye_orient);

	const float range = radar_current_range();
	const float dist_sq = vm_vec_mag_squared(&offset);
	// Comparing squares spares the square root for contacts that are out of range.
	if (dist_sq > range * range) {
		return;
	}
	const float dist = std::sqrt(dist_sq);

	bool in_targetable_range = true;
	if (wip != nullptr && wip->is_mine()) {
		// With a sensor range of 1000 and a targetable range of 600, a mine at 1200 is left off,
		// at 800 it flickers and at 500 it is steady.
		if (dist > wip->mine_sensors_range) {
			return;
		}
		in_targetable_range = dist <= wip->mine_targetable_range;
	}

	// Worked out at most once a second, by whichever contact gets this far after the timer ran
	// out, and shared by the contacts that follow.
	if (timestamp_elapsed(Radar_calc_bright_dist_timer)) {
		Radar_calc_bright_dist_timer = _timestamp(1000);
		Radar_bright_range = player_farthest_weapon_range();
		// Without a usable weapon range 1500 stands in, which also keeps the divisor in the orb's
		// plotBlip above 0.
		if (Radar_bright_range <= 0.0f) {
			Radar_bright_range = 1500.0f;
		}
	}

	// Contacts beyond the pool are left off for the frame.
	if (N_blips >= MAX_BLIPS) {
		return;
	}
	blip* b = &Blips[N_blips];
	b->rad = 0;
	b->flags = 0;
	bool is_bright = dist <= Radar_bright_range;
	const int objnum = OBJ_INDEX(objp);
	// The player's target is bright at any distance within radar range, so it is drawn among the
	// bright contacts.
	if (Player_ai != nullptr && Player_ai->target_objnum == objnum) {
		b->flags |= BLIP_FLAG_TARGET;
		is_bright = true;
	}

	int blip_type = BLIP_SHIP;
	radar_stuff_blip_info(objp, is_bright ? 1 : 0, &b->blip_color, &blip_type);
	list_append(is_bright ? &Blip_bright_list[blip_type] : &Blip_dim_list[blip_type], b);

	b->position = offset;
	// Pool entries are reused, so the icon fields are reset here; otherwise a weapon could show
	// the icon of the ship that had the slot in an earlier frame.
	b->radar_image_2d = -1;
	b->radar_color_image_2d = -1;
	b->radar_image_size = -1;
	b->radar_projection_size = 1.0f;
	b->dist = dist;
	b->objnum = objnum;
	// Adds an entry for an object seen for the first time and leaves an existing time as it is.
	Blip_last_update.try_emplace(objnum, TIMESTAMP::never());

	if (!in_targetable_range) {
		b->flags |= BLIP_FLAG_FLICKER;
	}
	if (objp->type == OBJ_SHIP) {
		const ship* shipp = &Ships[objp->instance];
		// The level is at least 0 here unless See_all let the ship through, so values below 1 mean
		// a weak sensor reading, shown as flicker.
		if (shipp->flags[Ship::Ship_Flags::Hidden_from_sensors] || awacs_level < 1.0f) {
			b->flags |= BLIP_FLAG_FLICKER;
		}
		const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
		if (si.radar_image_2d_idx >= 0 || si.radar_color_image_2d_idx >= 0) {
			b->radar_image_2d = si.radar_image_2d_idx;
			b->radar_color_image_2d = si.radar_color_image_2d_idx;
			b->radar_image_size = si.radar_image_size;
			b->radar_projection_size = si.radar_projection_size_mult;
		}
	}

	// Primitive sensors show steady contacts except in a full nebula mission. This has to follow
	// the places that set the flag, as it clears flicker from mines and ships alike.
	if (Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Primitive_sensors] &&
	    !The_mission.flags[Mission::Mission_Flags::Fullneb]) {
		b->flags &= ~BLIP_FLAG_FLICKER;
	}

	// The slot is claimed last, once the entry is complete; no path returns between filling and
	// counting it.
	++N_blips;
}

// Answers from the object's present position and flags, without needing a plotted blip. It is
// stricter than plotting for ships: stealth ships and those in the first arrival stage are not
// visible here, while radar_plot_object files arriving ones under their own kind.
RadarVisibility radar_is_visible(object* objp)
{
	Assertion(objp != nullptr, "radar_is_visible needs an object");
	if (objp == nullptr || objp->flags[Object::Object_Flags::Should_be_dead] || Player_obj == nullptr) {
		return RadarVisibility::NOT_VISIBLE;
	}
	if (objp->type == OBJ_SHIP && !ship_record_valid(objp)) {
		return RadarVisibility::NOT_VISIBLE;
	}
	const float awacs_level = radar_sensor_level(objp);
	// As in plotting, See_all gets past this test only. A ship let through with a negative level
	// is then reported as DISTORTED below.
	if (awacs_level < 0.0f && !See_all) {
		return RadarVisibility::NOT_VISIBLE;
	}

	switch (objp->type) {
	case OBJ_SHIP:
		if (Ships[objp->instance].flags[Ship::Ship_Flags::Stealth] ||
		    ship_arriving_stage1(objp)) {
			return RadarVisibility::NOT_VISIBLE;
		}
		break;
	case OBJ_WEAPON: {
		const weapon_info* wip = weapon_info_of(objp);
		if (wip == nullptr || !weapon_class_shows(objp, Weapons[objp->instance], *wip)) {
			return RadarVisibility::NOT_VISIBLE;
		}
		break;
	}
	case OBJ_JUMP_NODE:
		if (!jump_node_shows(objp)) {
			return RadarVisibility::NOT_VISIBLE;
		}
		break;
	default:
		return RadarVisibility::NOT_VISIBLE;
	}

	const float range = radar_current_range();
	if (vm_vec_dist_squared(&objp->pos, &Player_obj->pos) > range * range) {
		return RadarVisibility::NOT_VISIBLE;
	}

	// DISTORTED is kept for ships; weapons and jump nodes that pass the tests are VISIBLE whatever
	// their sensor level.
	if (objp->type == OBJ_SHIP &&
	    (Ships[objp->instance].flags[Ship::Ship_Flags::Hidden_from_sensors] || awacs_level < 1.0f)) {
		return RadarVisibility::DISTORTED;
	}
	return RadarVisibility::VISIBLE;
}

// A quick test on the weapon class. The object must be a weapon, as its instance is used as an
// index into Weapons without a look at its type. Team, range and sensor rules are left to
// radar_plot_object.
bool radar_weapon_plotted(const object* objp)
{
	const weapon_info* wip = weapon_info_of(objp);
	if (wip == nullptr || wip->wi_flags[Weapon::Info_Flags::Dont_show_on_radar]) {
		return false;
	}
	if (!wip->wi_flags[Weapon::Info_Flags::Bomb] && !wip->is_mine() &&
	    !wip->wi_flags[Weapon::Info_Flags::Shown_on_radar]) {
		return false;
	}
	return hud_gauge_active(Radar_gauge_index);
}

void radar_check_2d_icon_options()
{
	auto* manager = options::OptionsManager::instance();
	// Asked before the scan so that an option already present is not added a second time.
	const bool registered = manager->getOptionByKey(Radar_icon_option->getConfigKey()) != nullptr;
	for (const auto& si : Ship_info) {
		// One ship class with either kind of image is enough to keep the option.
		if (si.radar_image_2d_idx >= 0 || si.radar_color_image_2d_idx >= 0) {
			// Tables read again in one process get the option back.
			if (!registered) {
				manager->addOption(Radar_icon_option);
			}
			return;
		}
	}
	manager->removeOption(Radar_icon_option);
}

// The switch takes effect at the next call of radar_plot_object or radar_is_visible, which both
// read See_all directly.
DCF(see_all, "Sets or toggles the boolean: See_all")
{
	dc_boolean_command("see_all", "See_all", &See_all);
}
