// The narrow phase of debris pieces against weapons and ships.

#include <memory>

#include "debris/debris.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "object/collidesweep.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// Null when the instance falls outside Ships or the class index outside Ship_info, so a caller has
// to test the result before reading it.
const ship_info* class_of_ship_object(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[cls] : nullptr;
}

// Tests the weapon as a ray along this frame's travel, last_pos to pos, against the piece's one
// submodel. Returns the hit count; hitpos and hitnormal are written only when it is above zero.
int weapon_against_piece(const object* pdebris, const debris& db, object* other_obj, vec3d* hitpos,
                         vec3d* hitnormal)
{
	Assertion(other_obj->type == OBJ_WEAPON, "other_obj->type == OBJ_WEAPON");
	if (other_obj->type != OBJ_WEAPON) {
		return 0;
	}
	mc_info mc;
	mc.model_instance_num = -1;
	mc.model_num = db.model_num;
	mc.submodel_num = db.submodel_num;
	mc.orient = &pdebris->orient;
	mc.pos = &pdebris->pos;
	mc.p0 = &other_obj->last_pos;
	mc.p1 = &other_obj->pos;
	mc.flags = MC_TEST_MODEL | MC_ONE_SUBMODEL;
	// A piece without a model skips the query, and num_hits keeps its initial value.
	if (mc.model_num >= 0) {
		model_collide(&mc);
	}
	if (mc.num_hits > 0) {
		*hitpos = mc.hit_point_world;
		if (hitnormal != nullptr) {
			// The hit point is already in world space, but the normal is in the piece's frame and
			// still has to be turned by its orientation.
			vm_vec_unrotate(hitnormal, &mc.hit_normal, &pdebris->orient);
		}
	}
	if (other_obj->instance >= 0 && other_obj->instance < MAX_WEAPONS) {
		// Kept even on a miss: the weapon's impact effects read the last query.
		Weapons[other_obj->instance].collisionInfo = std::make_shared<const mc_info>(mc);
	}
	return mc.num_hits;
}

} // namespace

// A null debris_hit_info selects the weapon ray test; otherwise other_obj must be a ship and the
// pair is swept along its relative path.
int debris_check_collision(object* pdebris, object* other_obj, vec3d* hitpos, collision_info_struct* debris_hit_info,
                           vec3d* hitNormal)
{
	Assertion(pdebris->type == OBJ_DEBRIS, "pdebris->type == OBJ_DEBRIS");
	const int num = pdebris->instance;
	Assertion(num >= 0 && num < static_cast<int>(Debris.size()), "num >= 0 && num < (int)Debris.size()");
	if (pdebris->type != OBJ_DEBRIS || num < 0 || num >= static_cast<int>(Debris.size())) {
		return 0;
	}
	const debris& db = Debris[static_cast<size_t>(num)];
	Assertion(db.objnum == OBJ_INDEX(pdebris), "Debris[num].objnum == OBJ_INDEX(pdebris)");
	// The record must point back at this object, or the test would use another piece's model.
	if (db.objnum != OBJ_INDEX(pdebris)) {
		return 0;
	}
	if (debris_hit_info == nullptr) {
		return weapon_against_piece(pdebris, db, other_obj, hitpos, hitNormal);
	}

	object* pship_obj = other_obj;
	Assertion(pship_obj->type == OBJ_SHIP, "pship_obj->type == OBJ_SHIP");
	const ship_info* sip = pship_obj->type == OBJ_SHIP ? class_of_ship_object(pship_obj) : nullptr;
	if (sip == nullptr) {
		return 0;
	}
	collision_info_struct* hit = debris_hit_info;
	vec3d p0, p1;
	collide_sweep_relative_path(hit, true, 0.0f, &p0, &p1);

	bool found = false;
	// The heavy object supplies the model and the other moves as a sphere: the piece with its own
	// radius, or the ship with its core radius.
	if (hit->heavy == pship_obj) {
		found = collide_sweep_against_ship(hit, p0, p1, pdebris->radius, true);
	} else {
		mc_info mc;
		mc.model_instance_num = -1;
		mc.model_num = db.model_num;
		mc.submodel_num = db.submodel_num;
		mc.radius = model_get_core_radius(sip->model_num);
		mc.flags = MC_TEST_MODEL | MC_MOVING_SPHERE | MC_ONE_SUBMODEL;
		found = collide_sweep_against_model(hit, mc, p0, p1);
	}
	if (!found) {
		return 0;
	}
	vec3d world_hit;
	// hit_pos is an offset from the heavy object: heavy at x = 100 with offset 5 gives world x =
	// 105.
	vm_vec_add(&world_hit, &hit->heavy->pos, &hit->hit_pos);
	// A hit on the part of the ship cut off by its warp effect is dropped before the result is
	// finished.
	if (collide_sweep_clipped_by_warp(pship_obj, world_hit)) {
		return 0;
	}
	return collide_sweep_finish(hit, hitpos);
}
