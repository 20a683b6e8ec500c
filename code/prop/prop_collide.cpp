// The narrow phase of props against ships, debris pieces, asteroids and weapons.

#include <memory>

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "model/model.h"
#include "object/collidesweep.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// Decides whether a prop touches another object in the current frame. A weapon is tested as a line
// against the prop's model. For other pairs the collision record names a heavy object, whose model
// is tested against a moving sphere that stands for the other one. The helpers find the model
// numbers and check each index on the way, and the shared sweep functions then run the query and
// finish the record. A return of 0 means no collision.
int prop_model(const prop& p)
{
	return p.prop_info_index >= 0 && p.prop_info_index < static_cast<int>(Prop_info.size())
	           ? Prop_info[static_cast<size_t>(p.prop_info_index)].model_num
	           : -1;
}

// Goes from object to ship to class; an index out of range at either step gives -1.
int ship_model(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return -1;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].model_num : -1;
}

// The model query of a debris piece or an asteroid as the heavy object.
bool piece_query(const object* objp, mc_info* mc)
{
	if (objp->type == OBJ_DEBRIS) {
		if (objp->instance < 0 || objp->instance >= static_cast<int>(Debris.size())) {
			return false;
		}
		const debris& db = Debris[static_cast<size_t>(objp->instance)];
		// A debris piece is one submodel of a larger model, so the query is held to that submodel
		// and uses no model instance.
		mc->model_instance_num = -1;
		mc->model_num = db.model_num;
		mc->submodel_num = db.submodel_num;
		mc->flags = MC_TEST_MODEL | MC_MOVING_SPHERE | MC_ONE_SUBMODEL;
		return true;
	}
	if (objp->type == OBJ_ASTEROID) {
		if (objp->instance < 0 || objp->instance >= MAX_ASTEROIDS) {
			return false;
		}
		const asteroid& asp = Asteroids[objp->instance];
		if (asp.asteroid_type < 0 || asp.asteroid_type >= static_cast<int>(Asteroid_info.size())) {
			return false;
		}
		// The model depends on both type and subtype, so both indices are checked before the
		// lookup.
		const auto& subtypes = Asteroid_info[static_cast<size_t>(asp.asteroid_type)].subtypes;
		if (asp.asteroid_subtype < 0 || asp.asteroid_subtype >= static_cast<int>(subtypes.size())) {
			return false;
		}
		mc->model_instance_num = asp.model_instance_num;
		mc->model_num = subtypes[static_cast<size_t>(asp.asteroid_subtype)].model_number;
		mc->flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
		return true;
	}
	return false;
}

} // namespace

int prop_check_collision(object* prop_obj, object* other_obj, vec3d* hitpos, collision_info_struct* prop_hit_info)
{
	Assertion(prop_obj->type == OBJ_PROP, "Object is not a prop!");
	const int num = prop_obj->instance;
	const prop* pp = num >= 0 && num < static_cast<int>(Props.size()) && Props[static_cast<size_t>(num)]
	                     ? &*Props[static_cast<size_t>(num)]
	                     : nullptr;
	Assertion(pp != nullptr && pp->objnum == OBJ_INDEX(prop_obj), "Prop object id does not match passed object!");
	// Repeats the asserted conditions, so that a mismatch ends as "no hit" if execution goes on
	// past the assertions.
	if (prop_obj->type != OBJ_PROP || pp == nullptr || pp->objnum != OBJ_INDEX(prop_obj)) {
		return 0;
	}
	const int model_num = prop_model(*pp);

	// Without a collision record the other object is taken as a weapon: a line from its last
	// position to its present one, with no radius.
	if (prop_hit_info == nullptr) {
		Assertion(other_obj->type == OBJ_WEAPON, "other_obj->type == OBJ_WEAPON");
		mc_info mc;
		mc.model_instance_num = pp->model_instance_num;
		mc.model_num = model_num;
		mc.orient = &prop_obj->orient;
		mc.pos = &prop_obj->pos;
		mc.p0 = &other_obj->last_pos;
		mc.p1 = &other_obj->pos;
		mc.flags = MC_TEST_MODEL;
		if (model_num >= 0) {
			model_collide(&mc);
		}
		// On a miss hitpos is left unwritten, so the caller must look at the return value first.
		if (mc.num_hits > 0) {
			*hitpos = mc.hit_point_world;
		}
		if (other_obj->type == OBJ_WEAPON && other_obj->instance >= 0 && other_obj->instance < MAX_WEAPONS) {
			// The query is copied into shared storage because mc is local. This happens on a miss
			// too, with num_hits at 0.
			Weapons[other_obj->instance].collisionInfo = std::make_shared<const mc_info>(mc);
		}
		return mc.num_hits;
	}

	collision_info_struct* hit = prop_hit_info;
	const bool heavy_is_ship = hit->heavy->type == OBJ_SHIP;
	vec3d p0, p1;
	// The path is worked out before the cases split, since all three sweep along the same p0 and
	// p1.
	collide_sweep_relative_path(hit, heavy_is_ship, 0.0f, &p0, &p1);

	bool found = false;
	// Three cases: a heavy ship meets the prop as a sphere, a heavy prop meets the other object as
	// a sphere, and otherwise a heavy debris piece or asteroid meets the prop as a sphere.
	if (other_obj->type == OBJ_SHIP && hit->heavy == other_obj) {
		found = collide_sweep_against_ship(hit, p0, p1, model_get_core_radius(model_num), true);
	} else if (hit->heavy == prop_obj) {
		mc_info mc;
		mc.model_instance_num = pp->model_instance_num;
		mc.model_num = model_num;
		mc.flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
		switch (other_obj->type) {
		case OBJ_SHIP:
			// A ship counts with the core radius of its model, while debris and asteroids use the
			// radius of their object.
			mc.radius = model_get_core_radius(ship_model(other_obj));
			break;
		case OBJ_DEBRIS:
		case OBJ_ASTEROID:
			mc.radius = other_obj->radius;
			break;
		default:
			Error(LOCATION, "Unknown object type %d in prop_check_collision", other_obj->type);
			return 0;
		}
		found = collide_sweep_against_model(hit, mc, p0, p1);
	} else {
		mc_info mc;
		if (!piece_query(hit->heavy, &mc)) {
			return 0;
		}
		mc.radius = model_get_core_radius(model_num);
		found = collide_sweep_against_model(hit, mc, p0, p1);
	}
	if (!found) {
		return 0;
	}
	if (other_obj->type == OBJ_SHIP) {
		vec3d world_hit;
		// hit_pos is relative to the heavy object's position, so adding that position gives the
		// world point for the warp test.
		vm_vec_add(&world_hit, &hit->heavy->pos, &hit->hit_pos);
		// A hit that the warp test reports as clipped is dropped before the record is finished.
		if (collide_sweep_clipped_by_warp(other_obj, world_hit)) {
			return 0;
		}
	}
	return collide_sweep_finish(hit, hitpos);
}
