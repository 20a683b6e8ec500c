/*
 * Gives a launched countermeasure its starting motion and reports a successful decoy to the player
 * who owns it. The launch function relies on its caller to pass a weapon, while the success
 * function ignores an object that is null, no weapon or without a parent. The local player gets a
 * HUD flash and, in a ship, a sound; for another player's ship a network packet is sent.
 */
#include "cmeasure/cmeasure.h"

#include "gamesnd/gamesnd.h"
#include "hud/hud.h"
#include "localization/localize.h"
#include "math/staticrand.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "weapon/trails.h"
#include "weapon/weapon.h"

void cmeasure_set_ship_launch_vel(object* objp, object* parent_objp, int arand)
{
	const weapon_info& wip = Weapon_info[Weapons[objp->instance].weapon_info_index];
	vec3d vel = parent_objp->phys_info.vel;
	// Normalising works on a copy because the weapon entry is shared; a zero vector has no
	// direction and stays as it is.
	vec3d local_dir = wip.cm_launch_vec;
	if (vm_vec_mag_squared(&local_dir) > 0.0f) {
		vm_vec_normalize(&local_dir);
	}
	vec3d world_dir;
	vm_vec_unrotate(&world_dir, &local_dir, &parent_objp->orient);
	vm_vec_scale_add2(&vel, &world_dir, wip.cm_launch_speed);
	vec3d rand_vec;
	static_randvec(arand + 1, &rand_vec);
	vm_vec_scale_add2(&vel, &rand_vec, wip.cm_launch_variance);

	physics_info& pi = objp->phys_info;
	pi.vel = vel;
	pi.rotvel = vmd_zero_vector;
	pi.max_vel = vmd_zero_vector;
	pi.max_rotvel = vmd_zero_vector;
	pi.rotdamp = 10000.0f;
	pi.side_slip_time_const = 10000.0f;
	// Leaves out the parent's velocity and the variance: with the parent at 50 and a launch speed
	// of 25 the same way, vel starts near 75 while desired_vel is 25.
	vm_vec_copy_scale(&pi.desired_vel, &world_dir, wip.cm_launch_speed);

	trail* tp = Weapons[objp->instance].trail_ptr;
	if (tp != nullptr && tp->single_segment) {
		tp->vel[0] = tp->vel[1] = vel;
	}
}

void cmeasure_maybe_alert_success(object* objp)
{
	if (objp == nullptr || objp->type != OBJ_WEAPON || objp->parent < 0) {
		return;
	}
	Assertion(Weapon_info[Weapons[objp->instance].weapon_info_index].wi_flags[Weapon::Info_Flags::Cmeasure],
	          "cmeasure_maybe_alert_success on a weapon that is no countermeasure");
	if (objp->parent == OBJ_INDEX(Player_obj)) {
		hud_start_text_flash(XSTR("Evaded", 1430), 800, 200);
		if (Player_obj->type == OBJ_SHIP) {
			snd_play(gamesnd_get_game_sound(ship_get_sound(Player_obj, GameSounds::MISSILE_EVADED_POPUP)), 0.0f, 1.0f,
			         0);
		}
	} else if (objp->parent < MAX_OBJECTS && Objects[objp->parent].flags[Object::Object_Flags::Player_ship]) {
		// Another human player's decoy: the server tells that player.
		send_countermeasure_success_packet(objp->parent);
	}
}
