#include "weapon/weapon.h"

#include "object/object.h"
#include "model/model.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"

#include <algorithm>

weapon Weapons[MAX_WEAPONS];
int Num_weapons = 0;
int Cmeasures_homing_check = 0;

void weapon_delete(object* objp)
{
	if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
		weapon& wp = Weapons[objp->instance];
		if (wp.model_instance_num >= 0) {
			model_delete_instance(wp.model_instance_num);
			wp.model_instance_num = -1;
		}
		wp.objnum = -1;
	}
}

void weapon_process_pre(object*, float) {}
void weapon_process_post(object*, float) {}
void beam_move_all_pre() {}
void beam_move_all_post() {}
void shockwave_delete(const object*) {}
void find_homing_object_cmeasures(const TQX_vector<object*>&) {}

void weapon_get_laser_color(color* c, object* objp)
{
	*c = (objp->instance >= 0 && objp->instance < MAX_WEAPONS) ? Weapons[objp->instance].laser_color : color();
}
void turret_swarm_check_validity() {}

weapon_info::weapon_info()
{
	reset();
}

// The launch set is left to the entry's parser.
void weapon_info::reset()
{
	weapon_curves.reset();
	weapon_hit_curves.reset();
	beam_curves.reset();
	beam_hit_curves.reset();
	std::fill(std::begin(targeting_priorities), std::end(targeting_priorities), -1);
	std::fill(std::begin(weapon_substitution_pattern), std::end(weapon_substitution_pattern), -1);
	gr_init_color(&laser_color_1, 255, 255, 255);
	gr_init_color(&laser_color_2, 255, 255, 255);
	light_color = hdr_color(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
	for (int i = 0; i < MAX_BEAM_SECTIONS; ++i) {
		b_info.sections[i].z_add = static_cast<float>(MAX_BEAM_SECTIONS - 1 - i);
	}
	shockwave_create_info_init(&shockwave);
	shockwave_create_info_init(&dinky_shockwave);
	selection_effect = Default_weapon_select_effect;
	gr_init_color(&vt2_effect_grid_color, Default_vt2_effect_grid_color.r, Default_vt2_effect_grid_color.g,
	              Default_vt2_effect_grid_color.b);
	gr_init_color(&vt2_effect_scanline_color, Default_vt2_effect_scanline_color.r,
	              Default_vt2_effect_scanline_color.g, Default_vt2_effect_scanline_color.b);
	gr_init_color(&vt2_effect_wireframe_color, Default_vt2_effect_wireframe_color.r,
	              Default_vt2_effect_wireframe_color.g, Default_vt2_effect_wireframe_color.b);
	vt2_effect_grid_density = Default_vt2_effect_grid_density;
	laser_min_pixel_size = Min_pixel_size_laser;
}

bool weapon_info::is_homing() const
{
	return wi_flags[Weapon::Info_Flags::Homing_heat] || wi_flags[Weapon::Info_Flags::Homing_aspect] ||
	       wi_flags[Weapon::Info_Flags::Homing_javelin];
}

bool weapon_info::is_locked_homing() const
{
	return wi_flags[Weapon::Info_Flags::Homing_aspect] || wi_flags[Weapon::Info_Flags::Homing_javelin];
}

bool weapon_info::hurts_big_ships() const
{
	return wi_flags[Weapon::Info_Flags::Bomb] || wi_flags[Weapon::Info_Flags::Beam] ||
	       wi_flags[Weapon::Info_Flags::Huge] || wi_flags[Weapon::Info_Flags::Big_only];
}

int weapon_info_size()
{
	return static_cast<int>(Weapon_info.size());
}

int weapon_get_max_missile_seekers(const weapon_info* wip)
{
	if (!wip->multi_lock) {
		return 1;
	}
	if (wip->wi_flags[Weapon::Info_Flags::Swarm]) {
		return wip->swarm_count;
	}
	if (wip->wi_flags[Weapon::Info_Flags::Corkscrew]) {
		return wip->cs_num_fired;
	}
	return 1;
}

void parse_weapon_curves(weapon_info* wip)
{
	wip->weapon_launch_curves.parse("$Launch Curve:");
	wip->weapon_curves.parse("$Lifetime Curve:");
	wip->weapon_hit_curves.parse("$Hit Curve:");
	wip->beam_curves.parse("$Beam Curve:");
	wip->beam_hit_curves.parse("$Beam Hit Curve:");
}

float weapon_get_age(const weapon* wp)
{
	// Mission time is 16.16 fixed point.
	return static_cast<float>(Missiontime - wp->creation_time) / 65536.0f;
}

float weapon_get_lifetime_pct(const weapon* wp)
{
	if (wp->weapon_info_index < 0) {
		return 0.0f;
	}
	return weapon_get_age(wp) / Weapon_info[wp->weapon_info_index].lifetime;
}

// Least versions: without the eye, the field of view and homing, a weapon is seen head-on, has
// no size on screen, and has no target.
float weapon_get_viewing_angle(const weapon* /*wp*/)
{
	return 1.0f;
}

float weapon_get_apparent_size(const weapon* /*wp*/)
{
	return 0.0f;
}

float weapon_get_target_dot(const weapon* /*wp*/)
{
	return 1.0f;
}
