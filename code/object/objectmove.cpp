#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "ship/ship.h"
#include "tracing/Monitor.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

int physics_paused = 0;
int ai_paused = 0;
int Show_waypoints = 0;
int Arc_light = 1;
int Collisions_enabled = 1;
ubyte Obj_weapon_group_id_used[256];

namespace {
tracing::Monitor<int> mon_NumObjects("NumObjects", 0);
}

void obj_clear_weapon_group_id_list()
{
	std::memset(Obj_weapon_group_id_used, 0, sizeof(Obj_weapon_group_id_used));
}

void obj_init_all_ships_physics() {}

void obj_move_all_pre(object* objp, float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::PreMove);
	switch (objp->type) {
	case OBJ_SHIP:
		if (!physics_paused || objp == Player_obj) {
			ship_process_pre(objp, frametime);
		}
		break;
	case OBJ_WEAPON:
		if (!physics_paused) {
			weapon_process_pre(objp, frametime);
		}
		break;
	case OBJ_ASTEROID:
		if (!physics_paused) {
			asteroid_process_pre(objp);
		}
		break;
	case OBJ_FIREBALL:
	case OBJ_WAYPOINT:
	case OBJ_DEBRIS:
	case OBJ_GHOST:
	case OBJ_SHOCKWAVE:
	case OBJ_OBSERVER:
	case OBJ_JUMP_NODE:
	case OBJ_BEAM:
	case OBJ_RAW_QMF:
	case OBJ_PROP:
		break;
	case OBJ_NONE:
		Int3();
		break;
	default:
		Error(LOCATION, "Unhandled object type %d in obj_move_all_pre\n", objp->type);
		return;
	}
	objp->pre_move_event(objp);
}

void obj_move_call_physics(object* objp, float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::Physics);
	physics_info* pi = &objp->phys_info;

	if (objp->flags[Object::Object_Flags::Physics]) {
		if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
			ship* shipp = &Ships[objp->instance];
			if (!shipp->flags[Ship::Ship_Flags::Dying]) {
				const bool engines_out = ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE) ||
				                         ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE);
				if (shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines]) {
					if (pi->flags & PHYS_DEAD_DAMP) {
						// Normal physics comes back from the ship class when the ship layer lands.
						pi->flags &= ~(PHYS_DEAD_DAMP | PHYS_REDUCED_DAMP);
					}
				} else if (engines_out) {
					pi->desired_vel = vmd_zero_vector;
					pi->desired_rotvel = vmd_zero_vector;
					pi->ai_desired_orient = vmd_zero_matrix;
					pi->flags |= PHYS_REDUCED_DAMP | PHYS_DEAD_DAMP;
					// Four times the class damping once ship classes land; the record's own until then.
					pi->side_slip_time_const = 4.0f * pi->rotdamp;
				}
			}
		}

		if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS &&
		    Weapons[objp->instance].weapon_flags[Weapon::Weapon_Flags::Dead_in_water]) {
			pi->desired_vel = vmd_zero_vector;
			pi->desired_rotvel = vmd_zero_vector;
			pi->flags |= PHYS_REDUCED_DAMP | PHYS_DEAD_DAMP;
			pi->side_slip_time_const = 1.0f;
		}

		if (physics_paused) {
			if (objp == Player_obj) {
				physics_sim(&objp->pos, &objp->orient, pi, &The_mission.gravity, frametime);
			}
		} else {
			if (objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS) {
				const ship* shipp = &Ships[objp->instance];
				bool manoeuvre = false;
				if (shipp->ai_index >= 0 && shipp->ai_index < MAX_AI_INFO) {
					const ai_info* aip = &Ai_info[shipp->ai_index];
					manoeuvre = (aip->mode == AIM_DOCK &&
					             (aip->submode == 22 || aip->submode == 23 || aip->submode == 30)) ||
					            (aip->mode == AIM_WARP_OUT && aip->submode >= 302);
				}
				const bool can_steer = shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines] ||
				                       !ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE);
				if (manoeuvre && can_steer) {
					pi->flags |= PHYS_NO_WHACK_LIMIT;
				} else {
					pi->flags &= ~PHYS_NO_WHACK_LIMIT;
				}
			}

			physics_sim(&objp->pos, &objp->orient, pi, &The_mission.gravity, frametime);
		}
	}

	if (The_mission.flags[Mission::Mission_Flags::Mission_2d]) {
		objp->pos.xyz.y = objp->last_pos.xyz.y;

		angles a, b;
		vm_extract_angles_matrix(&a, &objp->last_orient);
		vm_extract_angles_matrix(&b, &objp->orient);
		const angles kept{a.p, a.b, b.h};
		const angles last{a.p, a.b, a.h};
		vm_angles_2_matrix(&objp->orient, &kept);
		vm_angles_2_matrix(&pi->last_rotmat, &last);

		pi->vel.xyz.y = 0.0f;
		pi->desired_vel.xyz.y = 0.0f;
		pi->desired_rotvel.xyz.x = 0.0f;
		pi->desired_rotvel.xyz.z = 0.0f;
	}
}

void obj_move_all_post(object* objp, float frametime)
{
	switch (objp->type) {
	case OBJ_SHIP:
		if (!physics_paused || objp == Player_obj) {
			ship_process_post(objp, frametime);
		}
		break;
	case OBJ_WEAPON:
		if (!physics_paused) {
			weapon_process_post(objp, frametime);
		}
		break;
	case OBJ_FIREBALL:
		if (!physics_paused) {
			fireball_process_post(objp, frametime);
		}
		break;
	case OBJ_DEBRIS:
		if (!physics_paused) {
			debris_process_post(objp, frametime);
		}
		break;
	case OBJ_ASTEROID:
		if (!physics_paused) {
			asteroid_process_post(objp);
		}
		break;
	case OBJ_OBSERVER:
	case OBJ_JUMP_NODE:
	case OBJ_WAYPOINT:
	case OBJ_GHOST:
	case OBJ_SHOCKWAVE:
	case OBJ_BEAM:
	case OBJ_RAW_QMF:
	case OBJ_PROP:
		break;
	case OBJ_NONE:
		Int3();
		break;
	default:
		Error(LOCATION, "Unhandled object type %d in obj_move_all_post\n", objp->type);
		return;
	}
	objp->post_move_event(objp);
}

void obj_player_fire_stuff(object* objp, control_info)
{
	Assertion(objp->flags[Object::Object_Flags::Player_ship], "objp->flags[Object::Object_Flags::Player_ship]");
	// Firing belongs to the ship layer, which has not landed.
}

void obj_move_one_docked_object(object* objp, object* parent_objp)
{
	if (!Quim_running && objp->type == OBJ_SHIP && parent_objp->type == OBJ_SHIP) {
		const int ai1 = Ships[objp->instance].ai_index;
		const int ai2 = Ships[parent_objp->instance].ai_index;
		// A ship still closing on its partner places itself.
		auto final_docking = [](int ai, const object* other) {
			return ai >= 0 && ai < MAX_AI_INFO && Ai_info[ai].mode == AIM_DOCK && Ai_info[ai].submode > 30 &&
			       Ai_info[ai].goal_objnum == OBJ_INDEX(other);
		};
		if (final_docking(ai1, parent_objp) || final_docking(ai2, objp)) {
			return;
		}
	}
	call_doa(objp, parent_objp);
}

namespace {

void move_viewer_bank(object* objp, float frametime)
{
	if (&objp->phys_info != Viewer_physics_info) {
		return;
	}
	const vec3d& rv = objp->phys_info.rotvel;
	vec3d t = vm_vec_new(-rv.xyz.x * frametime, -rv.xyz.y * frametime, rv.xyz.z * frametime);
	// The eye sits in the object until the camera layer lands.
	vec3d world, local;
	vm_vec_unrotate(&world, &t, &vmd_identity_matrix);
	vm_vec_rotate(&local, &world, &objp->orient);

	object* partner = dock_get_first_docked_object(objp);
	bool docking_slow = false;
	if (partner != nullptr && partner->type == OBJ_SHIP && partner->instance >= 0) {
		const int ai = Ships[partner->instance].ai_index;
		docking_slow = ai >= 0 && ai < MAX_AI_INFO && Ai_info[ai].submode == 24;
	}
	if (docking_slow) {
		Physics_viewer_bank += -0.65f * local.xyz.z;
	} else {
		Physics_viewer_bank -= local.xyz.z;
	}
	if (Physics_viewer_bank < 0.0f) {
		Physics_viewer_bank += 2.0f * PI;
	}
	if (Physics_viewer_bank > 2.0f * PI) {
		Physics_viewer_bank -= 2.0f * PI;
	}
}

} // namespace

void obj_move_all(float frametime)
{
	tracing::complete::ScopedCompleteEvent trace(tracing::MoveObjects);
	Assertion(Cmeasures_homing_check >= 0,
	          "Cmeasures_homing_check is %d in obj_move_all(); it should never be negative. Get a coder!\n",
	          Cmeasures_homing_check);
	const bool global_cmeasure_frame = Cmeasures_homing_check > 0;
	if (global_cmeasure_frame) {
		--Cmeasures_homing_check;
	}

	obj_delete_all_that_should_be_dead();
	obj_merge_created_list();
	model_instance_snapshot_prev_all();

	// Multiplayer servers clear it too once the network layer tells server from client.
	if (!(Game_mode & GM_MULTIPLAYER)) {
		obj_clear_weapon_group_id_list();
	}

	mon_NumObjects += Num_objects;

	TQX_vector<object*> cmeasure_list;

	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type == OBJ_OBSERVER) {
			continue;
		}

		if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
			weapon* wp = &Weapons[objp->instance];
			const int info = wp->weapon_info_index;
			if (info >= 0 && info < static_cast<int>(Weapon_info.size()) &&
			    Weapon_info[info].wi_flags[Weapon::Info_Flags::Cmeasure]) {
				const int interval = Weapon_info[info].cmeasure_timer_interval;
				if (interval > 0 ? timestamp_elapsed(wp->cmeasure_timer) : global_cmeasure_frame) {
					cmeasure_list.push_back(objp);
					if (interval > 0) {
						wp->cmeasure_timer = timestamp(interval);
					}
				}
			}
		}

		const vec3d cur_pos = objp->pos;
		obj_check_object(objp);
		obj_move_all_pre(objp, frametime);

		objp->last_pos = cur_pos;
		objp->last_orient = objp->orient;

		const bool alive = objp->hull_strength > 0.0f;
		const bool immobile = objp->flags[Object::Object_Flags::Immobile];
		const bool pos_locked = alive && (immobile || objp->flags[Object::Object_Flags::Dont_change_position]);
		const bool orient_locked =
			alive && (immobile || objp->flags[Object::Object_Flags::Dont_change_orientation]);

		if (!(pos_locked && orient_locked)) {
			obj_move_call_physics(objp, frametime);
		}

		if (pos_locked) {
			objp->pos = objp->last_pos;
			objp->phys_info.vel = vmd_zero_vector;
			objp->phys_info.desired_vel = vmd_zero_vector;
			objp->phys_info.speed = 0.0f;
			objp->phys_info.fspeed = 0.0f;
		}
		if (orient_locked) {
			objp->orient = objp->last_orient;
			objp->phys_info.rotvel = vmd_zero_vector;
			objp->phys_info.desired_rotvel = vmd_zero_vector;
		}

		const int model_instance_num = object_get_model_instance_num(objp);
		if (model_instance_num >= 0) {
			animation::ModelAnimation::stepAnimations(frametime, model_get_instance(model_instance_num));
		}
		model_do_intrinsic_motions(objp);

		obj_move_all_post(objp, frametime);
	}

	model_do_intrinsic_motions(nullptr);

	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		dock_move_docked_objects(objp);
		move_viewer_bank(objp, frametime);
	}

	if (!cmeasure_list.empty()) {
		find_homing_object_cmeasures(cmeasure_list);
	}

	beam_move_all_pre();
	if (Collisions_enabled) {
		tracing::complete::ScopedCompleteEvent collide_trace(tracing::CollisionDetection);
		obj_sort_and_collide(nullptr);
	}
	turret_swarm_check_validity();
	beam_move_all_post();
}
