/*
 * Answers questions about one object by sending it to the pool that its type names: the instance
 * field usually picks the slot, and that slot holds the model, team or hull data. The model
 * lookups check the slot before they read it and give -1 when there is nothing to find, which the
 * pointer versions turn into null. The hull queries meet in one shared helper that does the
 * division. Glide and dock queries read the object itself, and the average position walks the list
 * of used objects.
 */
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "iff_defs/iff_defs.h"
#include "jumpnode/jumpnode.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// Divides a strength by the ship's maximum. With a maximum of 1000, 250 gives 0.25, and -50 gives
// 0, or -0.05 when allow_negative is set. Nothing caps the result, so a value above the maximum
// gives more than 1.
float hull_fraction(const object* objp, float value, const ship* shipp, bool allow_negative)
{
	Assertion(objp && shipp, "objp && shipp");
	// Repeats the assertion's test so that null arguments still give 0 if execution goes on past
	// it.
	if (objp == nullptr || shipp == nullptr) {
		return 0.0f;
	}
	const float total_strength = shipp->ship_max_hull_strength;
	Assertion(total_strength > 0.0f, "total_strength > 0.0f");
	// A zero maximum would make the division below infinite or NaN.
	if (total_strength == 0.0f) {
		return 0.0f;
	}
	if (!allow_negative && value < 0.0f) {
		return 0.0f;
	}
	return value / total_strength;
}

} // namespace

float get_hull_pct(const object* objp, bool allow_negative)
{
	Assertion(objp && objp->type == OBJ_SHIP, "objp && objp->type == OBJ_SHIP");
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return 0.0f;
	}
	return hull_fraction(objp, objp->hull_strength, ship_of(objp), allow_negative);
}

// Takes the same path as get_hull_pct but reads sim_hull_strength, which the object keeps apart
// from hull_strength.
float get_sim_hull_pct(const object* objp, bool allow_negative)
{
	Assertion(objp && objp->type == OBJ_SHIP, "objp && objp->type == OBJ_SHIP");
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return 0.0f;
	}
	return hull_fraction(objp, objp->sim_hull_strength, ship_of(objp), allow_negative);
}

// A null entry or a missing object is passed on as null, and hull_fraction's own guard turns it
// into 0.
float get_hull_pct(const ship_registry_entry* entry, bool allow_negative)
{
	const object* objp = entry != nullptr ? entry->objp() : nullptr;
	return hull_fraction(objp, objp != nullptr ? objp->hull_strength : 0.0f, entry != nullptr ? entry->shipp() : nullptr,
	                     allow_negative);
}

float get_sim_hull_pct(const ship_registry_entry* entry, bool allow_negative)
{
	const object* objp = entry != nullptr ? entry->objp() : nullptr;
	return hull_fraction(objp, objp != nullptr ? objp->sim_hull_strength : 0.0f,
	                     entry != nullptr ? entry->shipp() : nullptr, allow_negative);
}

float get_shield_pct(const object* objp)
{
	Assertion(objp, "objp");
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return 0.0f;
	}
	const float total_strength = shield_get_max_strength(shipp, false);
	// Avoids a division by zero for a ship whose maximum shield strength is zero.
	if (total_strength == 0.0f) {
		return 0.0f;
	}
	return shield_get_strength(objp) / total_strength;
}

float get_shield_pct(const ship_registry_entry* entry)
{
	const object* objp = entry != nullptr ? entry->objp() : nullptr;
	Assertion(objp, "objp");
	return objp != nullptr ? get_shield_pct(objp) : 0.0f;
}

// Ships and weapons go from the object to its slot and from the slot to its class entry, with both
// indexes checked before they are used. Debris holds its model number directly and needs one step.
// -1 means no model, and object_get_model depends on that.
int object_get_model_num(const object* objp)
{
	if (objp == nullptr) {
		return -1;
	}
	const int n = objp->instance;
	switch (objp->type) {
	case OBJ_SHIP:
		if (n >= 0 && n < MAX_SHIPS && Ships[n].ship_info_index >= 0 &&
		    Ships[n].ship_info_index < static_cast<int>(Ship_info.size())) {
			return Ship_info[Ships[n].ship_info_index].model_num;
		}
		return -1;
	case OBJ_WEAPON:
		if (n >= 0 && n < MAX_WEAPONS && Weapons[n].weapon_info_index >= 0 &&
		    Weapons[n].weapon_info_index < static_cast<int>(Weapon_info.size())) {
			return Weapon_info[Weapons[n].weapon_info_index].model_num;
		}
		return -1;
	case OBJ_DEBRIS:
		return n >= 0 && n < static_cast<int>(Debris.size()) ? Debris[n].model_num : -1;
	case OBJ_ASTEROID:
		if (n >= 0 && n < MAX_ASTEROIDS) {
			const asteroid& asp = Asteroids[n];
			// The type must be proved valid first, because the subtype limit is the size of that
			// type's own list.
			if (asp.asteroid_type >= 0 && asp.asteroid_type < static_cast<int>(Asteroid_info.size()) &&
			    asp.asteroid_subtype >= 0 &&
			    asp.asteroid_subtype < static_cast<int>(Asteroid_info[asp.asteroid_type].subtypes.size())) {
				return Asteroid_info[asp.asteroid_type].subtypes[asp.asteroid_subtype].model_number;
			}
		}
		return -1;
	case OBJ_RAW_QMF: {
		// Here the instance is a lookup key, not an array index, and find adds nothing when the
		// key is missing.
		const auto it = Qmf_objects.find(n);
		return it != Qmf_objects.end() ? it->second.model_num : -1;
	}
	case OBJ_PROP:
		// A slot within range can still be empty, so has_value is tested before the read.
		if (n >= 0 && n < static_cast<int>(Props.size()) && Props[n].has_value()) {
			const int info = Props[n]->prop_info_index;
			return info >= 0 && info < static_cast<int>(Prop_info.size()) ? Prop_info[info].model_num : -1;
		}
		return -1;
	default:
		return -1;
	}
}

int object_get_model_instance_num(const object* objp)
{
	if (objp == nullptr) {
		return -1;
	}
	const int n = objp->instance;
	switch (objp->type) {
	case OBJ_SHIP:
		return n >= 0 && n < MAX_SHIPS ? Ships[n].model_instance_num : -1;
	case OBJ_WEAPON:
		return n >= 0 && n < MAX_WEAPONS ? Weapons[n].model_instance_num : -1;
	case OBJ_DEBRIS:
		return n >= 0 && n < static_cast<int>(Debris.size()) ? Debris[n].model_instance_num : -1;
	case OBJ_ASTEROID:
		return n >= 0 && n < MAX_ASTEROIDS ? Asteroids[n].model_instance_num : -1;
	case OBJ_JUMP_NODE: {
		// Jump nodes are looked up by the object's own pool index, not by its instance.
		const CJumpNode* node = jumpnode_get_by_objnum(OBJ_INDEX(objp));
		Assertion(node != nullptr, "Could not find jump node!");
		return node != nullptr ? node->GetPolymodelInstanceNum() : -1;
	}
	case OBJ_RAW_QMF: {
		const auto it = Qmf_objects.find(n);
		return it != Qmf_objects.end() ? it->second.model_instance : -1;
	}
	case OBJ_PROP:
		return n >= 0 && n < static_cast<int>(Props.size()) && Props[n].has_value() ? Props[n]->model_instance_num
		                                                                             : -1;
	default:
		return -1;
	}
}

polymodel* object_get_model(const object* objp)
{
	const int model_num = object_get_model_num(objp);
	// Only numbers of 0 or more reach model_get.
	return model_num < 0 ? nullptr : model_get(model_num);
}

polymodel_instance* object_get_model_instance(const object* objp)
{
	const int instance_num = object_get_model_instance_num(objp);
	return instance_num < 0 ? nullptr : model_get_instance(instance_num);
}

int obj_team(object* objp)
{
	Assertion(objp != nullptr, "objp != NULL");
	if (objp == nullptr) {
		return -1;
	}

	int team = -1;
	switch (objp->type) {
	case OBJ_SHIP:
		Assertion(objp->instance >= 0 && objp->instance < MAX_SHIPS,
		          "objp->instance >= 0 && objp->instance < MAX_SHIPS");
		if (objp->instance >= 0 && objp->instance < MAX_SHIPS) {
			team = Ships[objp->instance].team;
		}
		break;
	case OBJ_WEAPON:
		Assertion(objp->instance >= 0 && objp->instance < MAX_WEAPONS,
		          "objp->instance >= 0 && objp->instance < MAX_WEAPONS");
		if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
			team = Weapons[objp->instance].team;
		}
		break;
	case OBJ_DEBRIS:
		team = debris_get_team(objp);
		Assertion(team != -1, "Obj_team called for a debris object with no team.");
		break;
	case OBJ_JUMP_NODE:
		// A jump node counts as being on the team of the player's ship, and has none while
		// Player_ship is null.
		team = Player_ship != nullptr ? Player_ship->team : -1;
		break;
	case OBJ_COUNTERMEASURE:
	case OBJ_POINT:
	case OBJ_WING:
	case OBJ_OBSERVER:
		// No team is set for these types, so -1 also reaches the closing check below.
		Int3();
		break;
	case OBJ_ASTEROID:
		team = Iff_traitor;
		break;
	default:
		if (objp->type < 0 || objp->type >= MAX_OBJECT_TYPES) {
			Int3();
		}
		break;
	}

	if (team == -1) {
		// A type outside the table can get this far, so the name is read only for a type in range.
		const char* type_name =
			objp->type >= 0 && objp->type < MAX_OBJECT_TYPES ? Object_type_names[static_cast<int>(objp->type)] : "?";
		Assertion(team != -1, "Obj_team called for a object of type %s with no team.", type_name);
	}
	return team;
}

bool object_is_docked(const object* objp)
{
	return objp->dock_list != nullptr;
}

bool object_is_dead_docked(const object* objp)
{
	return objp->dead_dock_list != nullptr;
}

// The force argument picks which of the two glide bits changes. The other bit keeps its value, so
// an object can still be gliding after one of them is switched off.
void object_set_gliding(object* objp, bool enable, bool force)
{
	Assertion(objp != nullptr, "objp != NULL");
	if (objp == nullptr) {
		return;
	}
	const uint bit = force ? PHYS_FORCE_GLIDE : PHYS_GLIDING;
	if (enable) {
		objp->phys_info.flags |= bit;
	} else {
		objp->phys_info.flags &= ~bit;
		// Thrust ramps continue from the current motion.
		vm_vec_rotate(&objp->phys_info.prev_ramp_vel, &objp->phys_info.vel, &objp->orient);
	}
}

bool object_get_gliding(const object* objp)
{
	Assertion(objp != nullptr, "objp != NULL");
	return objp != nullptr && (objp->phys_info.flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE)) != 0;
}

bool object_glide_forced(const object* objp)
{
	return objp != nullptr && (objp->phys_info.flags & PHYS_FORCE_GLIDE) != 0;
}

void obj_get_average_ship_pos(vec3d* pos)
{
	*pos = vmd_zero_vector;
	int count = 0;
	// The list is circular with obj_used_list as its head, so meeting the head again ends the
	// walk.
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->type != OBJ_SHIP || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		*pos += objp->pos;
		++count;
	}
	// With no ship counted, pos keeps the zero vector. Two ships at x = 0 and x = 10 give x = 5.
	if (count > 0) {
		vm_vec_scale(pos, 1.0f / static_cast<float>(count));
	}
}
