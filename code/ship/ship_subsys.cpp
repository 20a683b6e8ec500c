// Queries on a ship's live subsystems: positions, aggregate strength, indexing, names and counts.

#include "ship/ship.h"

#include "model/model.h"
#include "object/object.h"
#include "parse/string_utils.h"
#include "ship/ship_sounds.h"

// Model numbers that are equal modulo MAX_POLYGON_MODELS share a slot, so the id check rejects a
// slot now held by another model. Null means no class, no model number or no such model loaded.
polymodel* ship_class_model(const ship_info* sip)
{
	if (sip == nullptr || sip->model_num < 0) {
		return nullptr;
	}
	polymodel* pm = Polygon_models[sip->model_num % MAX_POLYGON_MODELS];
	return pm != nullptr && pm->id == sip->model_num ? pm : nullptr;
}

// Works from the class's model, not the live instance that get_subsystem_pos uses. The zero vector
// answers for a missing subsystem, submodel or model alike.
vec3d subsys_local_pos(const ship* shipp, const model_subsystem* ms)
{
	vec3d pos = vmd_zero_vector;
	if (ms != nullptr && ms->subobj_num >= 0) {
		const polymodel* pm = ship_class_model(&Ship_info[static_cast<size_t>(shipp->ship_info_index)]);
		if (pm != nullptr && ms->subobj_num < pm->n_models) {
			model_find_submodel_offset(&pos, pm, ms->subobj_num);
		}
	}
	return pos;
}

// Writes a world position in either case: the return value 1 means the subsystem's own place, 0
// the object's centre as a fallback.
int get_subsystem_pos(vec3d* pos, const object* objp, const ship_subsys* subsysp)
{
	if (subsysp == nullptr || subsysp->system_info == nullptr) {
		*pos = objp->pos;
		return 0;
	}
	Assertion(objp->type == OBJ_SHIP, "Only ships can have subsystems!");
	const ship* shipp = &Ships[objp->instance];
	const model_subsystem* ms = subsysp->system_info;
	if (ms->subobj_num < 0) {
		// A special point: its place is the point itself, carried by the hull.
		vm_vec_unrotate(pos, &ms->pnt, &objp->orient);
		vm_vec_add2(pos, &objp->pos);
		return 1;
	}
	// The submodel's origin goes through the ship's model instance, so the instance's current pose
	// decides the result.
	const vec3d origin = vmd_zero_vector;
	model_instance_local_to_global_point(pos, &origin, shipp->model_instance_num, ms->subobj_num, &objp->orient,
	                                     &objp->pos);
	return 1;
}

// Rebuilds the per-type totals from zero. The strength queries below read these totals, so a
// change to a subsystem's hits shows there only after this has run.
void ship_recalc_subsys_strength(ship* shipp)
{
	for (auto& info : shipp->subsys_info) {
		info = ship_subsys_info();
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		const int type = ss.system_info != nullptr ? ss.system_info->type : SUBSYSTEM_NONE;
		Assertion(type >= 0 && type < SUBSYSTEM_MAX, "(type >= 0) && (type < SUBSYSTEM_MAX)");
		if (type < 0 || type >= SUBSYSTEM_MAX) {
			continue;
		}
		// A No_aggregate subsystem stays out of the totals, but its sounds are still updated
		// below.
		if (!ss.flags[Ship::Subsystem_Flags::No_aggregate]) {
			ship_subsys_info& info = shipp->subsys_info[type];
			++info.type_count;
			info.aggregate_max_hits += ss.max_hits;
			info.aggregate_current_hits += ss.current_hits;
		}
		ship_update_subsys_sounds(shipp, &ss);
	}
	// Disabled needs at least one counted engine and no engine hits left; a ship without counted
	// engines is not disabled.
	const ship_subsys_info& engines = shipp->subsys_info[SUBSYSTEM_ENGINE];
	if (engines.type_count > 0 && engines.aggregate_current_hits <= 0.0f) {
		shipp->flags.set(Ship::Ship_Flags::Disabled);
	} else {
		shipp->flags.remove(Ship::Ship_Flags::Disabled);
		// A ship that has no object yet has no physics to reset.
		if (shipp->objnum >= 0) {
			ship_reset_disabled_physics(&Objects[shipp->objnum], shipp->ship_info_index);
		}
	}
}

// Returns a fraction of the type's total hits. A type with no hits to lose counts as whole (1.0),
// and a dying ship gives 0 unless the caller skips that check.
float ship_get_subsystem_strength(const ship* shipp, int type, bool skip_dying_check, bool no_minimum_engine_str)
{
	Assertion(type >= 0 && type < SUBSYSTEM_MAX, "(type >= 0) && (type < SUBSYSTEM_MAX)");
	if (type < 0 || type >= SUBSYSTEM_MAX) {
		return 1.0f;
	}
	if (!skip_dying_check && shipp->flags[Ship::Ship_Flags::Dying]) {
		return 0.0f;
	}
	const ship_subsys_info& info = shipp->subsys_info[type];
	if (info.aggregate_max_hits <= 0.0f) {
		return 1.0f;
	}
	if (info.aggregate_current_hits <= 0.0f) {
		return 0.0f;
	}
	float strength = info.aggregate_current_hits / info.aggregate_max_hits;
	// Damaged engines are averaged one by one, each counting for at least 0.15. Two engines of 100
	// hits, one whole and one destroyed, give (1.0 + 0.15) / 2 = 0.575 instead of the plain 0.5. A
	// fully destroyed engine total has already returned 0 above.
	if (type == SUBSYSTEM_ENGINE && !no_minimum_engine_str && strength < 1.0f && info.type_count > 0) {
		float sum = 0.0f;
		for (ship_subsys& ss : const_cast<ship*>(shipp)->subsys_list) {
			if (ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_ENGINE && ss.max_hits > 0.0f) {
				sum += std::max(ss.current_hits / ss.max_hits, 0.15f);
			}
		}
		strength = sum / static_cast<float>(info.type_count);
	}
	return strength;
}

// A type whose maximum total is zero is never blown, since there was nothing to destroy; a dying
// ship counts as blown unless that check is skipped.
bool ship_subsystems_blown(const ship* shipp, int type, bool skip_dying_check)
{
	Assertion(type >= 0 && type < SUBSYSTEM_MAX, "ship_subsystems_blown() subsystem type %d is out of range!", type);
	if (type < 0 || type >= SUBSYSTEM_MAX) {
		return false;
	}
	if (!skip_dying_check && shipp->flags[Ship::Ship_Flags::Dying]) {
		return true;
	}
	const ship_subsys_info& info = shipp->subsys_info[type];
	return info.aggregate_max_hits > 0.0f && info.aggregate_current_hits <= 0.0f;
}

// Gives each counted subsystem of the type the same fraction of its own maximum, so 0.5 turns 80
// and 200 maximum hits into 40 and 100.
void ship_set_subsystem_strength(ship* shipp, int type, float strength)
{
	Assertion(type >= 0 && type < SUBSYSTEM_MAX, "(type >= 0) && (type < SUBSYSTEM_MAX)");
	if (type < 0 || type >= SUBSYSTEM_MAX) {
		return;
	}
	strength = std::clamp(strength, 0.0f, 1.0f);
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->type == type &&
		    !ss.flags[Ship::Subsystem_Flags::No_aggregate]) {
			ss.current_hits = strength * ss.max_hits;
		}
	}
	// Without this the totals and the Disabled flag would still reflect the old hits.
	ship_recalc_subsys_strength(shipp);
}

// Fills the index array in list order and writes the same position into each subsystem, so lookups
// work in both directions.
void ship_index_subsystems(ship* shipp)
{
	const int n = ship_get_num_subsys(shipp);
	if (!shipp->subsys_list_indexer) {
		shipp->subsys_list_indexer = std::make_unique<ship_subsys*[]>(static_cast<size_t>(std::max(n, 1)));
	}
	// The list is circular with its head inside the ship, so reaching the head again means the
	// end. Positions beyond the linked subsystems become null.
	ship_subsys* rec = shipp->subsys_list.empty() ? nullptr : shipp->subsys_list.next;
	for (int k = 0; k < n; ++k) {
		if (rec != nullptr && rec != &shipp->subsys_list) {
			shipp->subsys_list_indexer[static_cast<size_t>(k)] = rec;
			rec->parent_subsys_index = k;
			rec = rec->next;
		} else {
			shipp->subsys_list_indexer[static_cast<size_t>(k)] = nullptr;
		}
	}
	shipp->flags.set(Ship::Ship_Flags::Subsystem_cache_valid);
}

// Builds the index on first use or after the cache flag was cleared; an index out of range gives
// null.
ship_subsys* ship_get_indexed_subsys(ship* shipp, int index)
{
	Assertion(index >= 0, "Index must be positive!  The functionality for negative indexes has been moved to "
	                      "ship_get_first_subsys.");
	Assertion(index < ship_get_num_subsys(shipp), "Subsystem index out of range!");
	if (index < 0 || index >= ship_get_num_subsys(shipp)) {
		return nullptr;
	}
	if (!shipp->flags[Ship::Ship_Flags::Subsystem_cache_valid] || !shipp->subsys_list_indexer) {
		ship_index_subsystems(shipp);
	}
	return shipp->subsys_list_indexer[static_cast<size_t>(index)];
}

// The stored position is trusted only while the parent's cache flag is set; otherwise the index is
// rebuilt first. A subsystem without a parent object gives -1.
int ship_get_subsys_index(const ship_subsys* subsys)
{
	Assertion(subsys != nullptr, "ship_get_subsys_index was called with a null ship_subsys parameter!");
	if (subsys == nullptr || subsys->parent_objnum < 0) {
		return -1;
	}
	ship* shipp = &Ships[Objects[subsys->parent_objnum].instance];
	if (!shipp->flags[Ship::Ship_Flags::Subsystem_cache_valid] || !shipp->subsys_list_indexer) {
		ship_index_subsystems(shipp);
	}
	Assertion(subsys->parent_subsys_index >= 0,
	          "Somehow a subsystem could not be found in its parent ship %s's subsystem list!", shipp->ship_name);
	return subsys->parent_subsys_index;
}

ship_subsys* ship_get_subsys_for_submodel(ship* shipp, int submodel)
{
	if (shipp == nullptr || submodel < 0) {
		return nullptr;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->subobj_num == submodel) {
			return &ss;
		}
	}
	return nullptr;
}

// The result counts list positions from 0, including entries without system_info, so it matches
// the order used by ship_index_subsystems.
int ship_find_subsys(ship* shipp, const char* ss_name)
{
	if (shipp == nullptr || ss_name == nullptr) {
		return -1;
	}
	int pos = 0;
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && !subsystem_stricmp(ss.system_info->subobj_name, ss_name)) {
			return pos;
		}
		++pos;
	}
	return -1;
}

ship_subsys* ship_get_subsys(ship* shipp, const char* ss_name)
{
	if (shipp == nullptr || ss_name == nullptr) {
		return nullptr;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && !subsystem_stricmp(ss.system_info->subobj_name, ss_name)) {
			return &ss;
		}
	}
	return nullptr;
}

// This is the class's count, not the length of the ship's linked list.
int ship_get_num_subsys(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)].n_subsystems;
}

// Picks the first living subsystem in list order. The type's total is tested first, so a fully
// destroyed type returns null without a warning.
ship_subsys* ship_find_first_subsys(ship* shipp, int type, const vec3d*)
{
	Assertion(type > SUBSYSTEM_NONE && type < SUBSYSTEM_MAX, "Subsys_type %d must refer to a valid subsystem type!",
	          type);
	if (type <= SUBSYSTEM_NONE || type >= SUBSYSTEM_MAX || shipp->subsys_info[type].aggregate_current_hits <= 0.0f) {
		return nullptr;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		if (ss.system_info != nullptr && ss.system_info->type == type && ss.current_hits > 0.0f) {
			return &ss;
		}
	}
	// Reached only when the total claims remaining hits but no listed subsystem of the type has
	// any.
	Warning(LOCATION, "Unable to get a nonspecific subsystem of type %d (%s) on ship %s!", type, Subsystem_types[type],
	        shipp->ship_name);
	return nullptr;
}

// A name given to this one ship's subsystem wins; an empty one falls back to the model's name.
const char* ship_subsys_get_name(const ship_subsys* ss)
{
	return ss->sub_name[0] != '\0' ? ss->sub_name : ss->system_info->subobj_name;
}

bool ship_subsys_has_instance_name(const ship_subsys* ss)
{
	return ss->sub_name[0] != '\0';
}

void ship_subsys_set_name(ship_subsys* ss, const char* name)
{
	strncpy(ss->sub_name, name, NAME_LENGTH - 1);
}

const char* ship_subsys_get_canonical_name(const ship_subsys* ss)
{
	return ss->system_info->subobj_name;
}

// 0 is no turret, 1 a turret that does not turn, 2 one with a turning rate.
int ship_get_turret_type(const ship_subsys* subsys)
{
	if (subsys->system_info->type != SUBSYSTEM_TURRET) {
		return 0;
	}
	return subsys->system_info->turret_turning_rate > 0.0f ? 2 : 1;
}

// Only the first seven letters count, in either case, so "Fighterbay01" matches.
bool ship_subsys_is_fighterbay(const ship_subsys* ss)
{
	return ss->system_info != nullptr && strnicmp(ss->system_info->subobj_name, "fighter", 7) == 0;
}

bool ship_subsys_takes_damage(const ship_subsys* ss)
{
	return ss->max_hits > 0.01f;
}

// Any other subsystem type is simply not a turret; counting never stops the game.
int ship_find_num_turrets(const object* objp)
{
	int count = 0;
	for (ship_subsys& ss : Ships[objp->instance].subsys_list) {
		count += ss.system_info != nullptr && ss.system_info->type == SUBSYSTEM_TURRET ? 1 : 0;
	}
	return count;
}

// Classes read no crew-point flag, so no turret is a crew point.
int ship_find_num_crewpoints(const object*)
{
	return 0;
}

// Gives the lowest set bit: 12 is binary 1100 and yields 2. Zero yields -1.
int bitmask_2_bitnum(int num)
{
	for (int i = 0; i < 32; ++i) {
		if (num & (1 << i)) {
			return i;
		}
	}
	return -1;
}
