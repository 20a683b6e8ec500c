// Ship creation: a free slot, the models, the object, the AI slot, a unique name, the class's
// values, subsystems from the pool, the ship object list and the registry.

#include "ship/ship.h"
#include "ship/ship_class_model.h"
#include "ship/shipcontrails.h"

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "mod_table/mod_table.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "parse/sexp.h"
#include "physics/physics.h"
#include "ship/ship_sounds.h"
#include "utils/Random.h"
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>
#include <random>

// Highest subsystem total seen by show_ship_subsys_count, which raises it but does not lower it.
int Ship_subsys_hwm = 0;

ship_subsys* ship_subsys_take_free();

namespace {
// The time the last ship asked for and the time it was given. ship_make_create_time_unique uses
// the pair to jump past a run of ships created in the same millisecond.
uint Last_create_time_start = 0;
uint Last_create_time_final = 0;

bool valid_fname(const char* name)
{
	return name != nullptr && name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// Capacity over cargo size; every place that fills a bank uses this one rule.
int rounds_for(int capacity, float cargo_size)
{
	// Rounds to the nearest whole round: capacity 50 with cargo size 4 is 12.5 and gives 13. A
	// cargo size of zero or less gives 0 instead of a division by zero.
	return cargo_size > 0.0f ? static_cast<int>(std::lround(static_cast<float>(capacity) / cargo_size)) : 0;
}

// Fills order with each index from 0 to slots - 1 once, in random sequence. A negative count is
// treated as zero and leaves the list empty.
void shuffle_firepoints(TQX_vector<int>& order, int slots)
{
	util::RandomBits engine;
	order.resize(static_cast<size_t>(std::max(0, slots)));
	for (int i = 0; i < slots; ++i) {
		order[static_cast<size_t>(i)] = i;
	}
	std::shuffle(order.begin(), order.end(), engine);
}

// Turns a bank's weapon index into its entry. The -1 of an empty bank, or an index past the table,
// gives null, so callers test the pointer instead of the range.
const weapon_info* weapon_of(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(index)]
	                                                                   : nullptr;
}

// The first primary of the player's precedence list, -1 when it holds none.
int first_precedence_primary()
{
	for (const int w : Player_weapon_precedence) {
		const weapon_info* wip = weapon_of(w);
		if (wip != nullptr && wip->is_primary()) {
			return w;
		}
	}
	return -1;
}

} // namespace

// Must run before subsys_set, which skips each subsystem whose model_num is still negative. It
// looks for one other class with the same model and exchanges the model-derived data with it.
void ship_copy_subsystem_fixup(ship_info* sip)
{
	if (sip->n_subsystems <= 0) {
		sip->flags.set(Ship::Info_Flags::Path_fixup);
		return;
	}
	// A model loaded once links only the first class's subsystems; classes sharing it take their
	// model-derived data from whichever side is linked.
	for (auto& other : Ship_info) {
		// Both classes need the same number of subsystems, because the copy is given one count for
		// the two arrays.
		if (&other == sip || other.model_num != sip->model_num || other.n_subsystems != sip->n_subsystems) {
			continue;
		}
		// The first subsystem stands for its whole class here: a model_num of -1 means not linked
		// yet. Data flows from the linked class to the other, so this class can also be the
		// source.
		if (other.subsystems.front().model_num != -1) {
			model_copy_subsystems(sip->n_subsystems, sip->subsystems.data(), other.subsystems.data());
		} else if (sip->subsystems.front().model_num != -1) {
			model_copy_subsystems(other.n_subsystems, other.subsystems.data(), sip->subsystems.data());
		} else {
			// Neither side is linked, so this pair has nothing to give and the search goes on with
			// the next class.
			continue;
		}
		sip->flags.set(Ship::Info_Flags::Path_fixup);
		return;
	}
}

namespace {

// Adds up the class subsystem counts of the ships in the object list, leaving out those marked
// dead or without a ship slot. ship_create calls it before its new object exists, so the new ship
// is not in the total.
void show_ship_subsys_count()
{
	int count = 0;
	// The list is a ring closed by its head, so reaching the head again ends the walk. The null
	// test covers a head that has not been linked yet.
	for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object& obj = Objects[so->objnum];
		if (!obj.flags[Object::Object_Flags::Should_be_dead] && obj.instance >= 0) {
			count += Ship_info[static_cast<size_t>(Ships[obj.instance].ship_info_index)].n_subsystems;
		}
	}
	Ship_subsys_hwm = std::max(Ship_subsys_hwm, count);
}

// "<class> <slot>": the class name cut at its '#' part, shortened so the whole fits 31 characters.
void generate_ship_name(char* out, const ship_info& si, int slot)
{
	TQX_string base(si.name);
	const size_t hash = base.find('#');
	if (hash != TQX_string::npos) {
		base.resize(hash);
		// Blanks before the '#' are dropped so that only the suffix's own space remains: "Scout
		// #2" in slot 4 becomes "Scout 4".
		while (!base.empty() && base.back() == ' ') {
			base.pop_back();
		}
	}
	char suffix[16];
	snprintf(suffix, sizeof(suffix), " %d", slot);
	const size_t limit = NAME_LENGTH - 1;
	if (base.size() + strlen(suffix) > limit) {
		// The class name is shortened, not the number, which keeps the slot readable. With a limit
		// of 31 and the suffix " 12", the name keeps at most 28 characters.
		base.resize(limit - strlen(suffix));
	}
	snprintf(out, NAME_LENGTH, "%s%s", base.c_str(), suffix);
}
} // namespace

// Gives the orders of the class's ship type, or an empty set when the class has no valid type. The
// set is refilled on each call, so it follows later edits of Ship_types. The reference points into
// static storage that the next call may rebuild or move, so copy the set instead of holding on to
// it.
const TQX_set<uint64_t>& ship_get_default_orders_accepted(const ship_info* sip)
{
	static TQX_set<uint64_t> none;
	static TQX_vector<TQX_set<uint64_t>> by_type;
	if (sip->class_type < 0 || sip->class_type >= static_cast<int>(Ship_types.size())) {
		return none;
	}
	by_type.resize(Ship_types.size());
	auto& set = by_type[static_cast<size_t>(sip->class_type)];
	set.clear();
	for (const int order : Ship_types[static_cast<size_t>(sip->class_type)].ai_player_orders) {
		set.insert(static_cast<uint64_t>(order));
	}
	return set;
}

TQX_set<uint64_t> ship_get_default_orders_against()
{
	// One id beyond the orders, so the operator that edits the set can report an unknown name.
	TQX_set<uint64_t> set;
	// The end is inclusive: with 10 orders the set holds 0 to 10, eleven ids.
	for (uint64_t i = 0; i <= static_cast<uint64_t>(Num_player_orders); ++i) {
		set.insert(i);
	}
	return set;
}

// Moves the ship's create_time forward until no other ship in the object list has it. The caller
// must store the wanted time first; a time without a clash is kept as it is.
void ship_make_create_time_unique(ship* shipp)
{
	uint t = shipp->create_time;
	bool first = true;
	// One candidate is tested per pass, and the fixed number of passes keeps the search from
	// running without end.
	for (int walk = 0; walk < 502; ++walk) {
		bool clash = false;
		for (const ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
			// ship_create usually lists the ship before calling this, so the ship meets itself
			// here and must not count as its own clash.
			const ship* other = &Ships[Objects[so->objnum].instance];
			if (other != shipp && other->create_time == t) {
				clash = true;
				break;
			}
		}
		if (!clash) {
			Last_create_time_start = shipp->create_time;
			Last_create_time_final = t;
			shipp->create_time = t;
			return;
		}
		// The first clash jumps straight past the last time handed out, if that ship had asked for
		// the same time; later clashes step by one. Three ships made at 1000 get 1000, then 1001,
		// and the third goes from 1000 directly to 1002 without trying 1001.
		t = (first && shipp->create_time == Last_create_time_start) ? Last_create_time_final + 1 : t + 1;
		first = false;
	}
	// Reached only when each candidate clashed; create_time then keeps the value it came with.
	Int3();
}

// Loads the object's physics state from its class and model. The ship's ship_info_index must
// already be set, since the class is found through it. Missing density or mass is repaired in the
// class or model itself, so the next ship of that class finds the repaired value.
void physics_ship_init(object* objp)
{
	ship_info* sip = &Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)];
	polymodel* pm = ship_class_model(sip);
	physics_info* pi = &objp->phys_info;
	physics_init(pi);
	if (sip->density == 0.0f) {
		nprintf(("Physics", "pi->density==0.0f. setting to 1\n"));
		Warning(LOCATION, "%s has 0 density! setting to 1", sip->name);
		// Has to happen before the inertia scaling below, which may divide by the density.
		sip->density = 1.0f;
	}
	if (pm != nullptr && pm->mass == 0.0f) {
		// The mass is estimated from the bounding box as 4.65 times its volume to the power 2/3. A
		// box of 10 by 10 by 10 has volume 1000, whose power is 100, so the mass becomes 465. It
		// is stored in the model and so also reaches other classes that use the same one.
		const vec3d size{{{pm->maxs.xyz.x - pm->mins.xyz.x, pm->maxs.xyz.y - pm->mins.xyz.y,
		                   pm->maxs.xyz.z - pm->mins.xyz.z}}};
		const float v = size.xyz.x * size.xyz.y * size.xyz.z;
		pm->mass = 4.65f * std::pow(v, 2.0f / 3.0f);
		nprintf(("Physics", "pi->mass==0.0f. setting to %f\n", pm->mass));
		Warning(LOCATION, "%s (%s) has no mass! setting to %f", sip->name, sip->qmf_file, pm->mass);
	}
	// Without a model the base mass is 1, so the density alone becomes the mass.
	pi->mass = (pm != nullptr ? pm->mass : 1.0f) * sip->density;
	if (pm != nullptr) {
		// The tensor counts as null only when every element is practically zero. That raises a
		// warning, but the matrix is still used as it is.
		bool null_moi = true;
		for (const float a : pm->moment_of_inertia.a1d) {
			null_moi = null_moi && std::fabs(a) < 1e-36f;
		}
		if (null_moi) {
			Warning(LOCATION, "%s (%s) has a null moment of inertia!", sip->name, sip->qmf_file);
		}
		pi->I_body_inv = pm->moment_of_inertia;
		// This matrix is the inverse of the inertia, so a denser ship calls for a smaller one:
		// with the setting on, density 2 scales it by 0.5. With the setting off the same ship
		// scales it by 2, which changes how it responds to rotational impulses.
		const float scale = Fix_density_moment_of_inertia ? 1.0f / sip->density : sip->density;
		vm_vec_scale(&pi->I_body_inv.vec.rvec, scale);
		vm_vec_scale(&pi->I_body_inv.vec.uvec, scale);
		vm_vec_scale(&pi->I_body_inv.vec.fvec, scale);
		pi->center_of_mass = pm->center_of_mass;
	}
	pi->side_slip_time_const = sip->damp;
	pi->delta_bank_const = sip->delta_bank_const;
	pi->rotdamp = sip->rotdamp;
	pi->max_vel = sip->max_vel;
	pi->afterburner_max_vel = sip->afterburner_max_vel;
	pi->max_rotvel = sip->max_rotvel;
	pi->max_rear_vel = sip->max_rear_vel;
	pi->flags |= PHYS_CONTROLLED;
	// A new ship starts outside glide, whatever physics_init left in these bits.
	pi->flags &= ~(PHYS_GLIDING | PHYS_FORCE_GLIDE);
	pi->forward_accel_time_const = sip->forward_accel;
	pi->afterburner_forward_accel_time_const = sip->afterburner_forward_accel;
	pi->forward_decel_time_const = sip->forward_decel;
	pi->slide_accel_time_const = sip->slide_accel;
	pi->slide_decel_time_const = sip->slide_decel;
	// Sliding is enabled only for a class with a sideways or vertical top speed; one that can only
	// fly forward leaves the flag alone.
	if (std::fabs(sip->max_vel.xyz.x) > 1e-6f || std::fabs(sip->max_vel.xyz.y) > 1e-6f) {
		pi->flags |= PHYS_SLIDE_ENABLED;
	}
	// Reads the max_vel copied a few lines up, so the class speeds must be stored before the glide
	// values.
	pi->cur_glide_cap = pi->max_vel.xyz.z;
	if (sip->glide_dynamic_cap) {
		// Three cases: a dynamic cap stores 0, a class cap of practically zero picks the highest
		// of the three forward speeds, and otherwise the class value is used. With speeds of 70,
		// 90 and 120 the middle case gives 120.
		pi->glide_cap = 0.0f;
	} else if (std::fabs(sip->glide_cap) < 1e-6f) {
		pi->glide_cap = std::max({pi->max_vel.xyz.z, sip->max_overclocked_speed, pi->afterburner_max_vel.xyz.z});
	} else {
		pi->glide_cap = sip->glide_cap;
	}
	pi->glide_accel_mult = sip->glide_accel_mult;
	// Without the override the damping flag stays as physics_init left it; only a class that asks
	// for it forces the flag on or off.
	if (sip->newtonian_damp_override) {
		if (sip->use_newtonian_damp) {
			pi->flags |= PHYS_NEWTONIAN_DAMP;
		} else {
			pi->flags &= ~PHYS_NEWTONIAN_DAMP;
		}
	}
	pi->vel = vmd_zero_vector;
	pi->rotvel = vmd_zero_vector;
	pi->speed = 0.0f;
	pi->heading = 0.0f;
	pi->last_rotmat = vmd_identity_matrix;
	pi->afterburner_max_reverse_vel = sip->afterburner_max_reverse_vel;
	pi->afterburner_reverse_accel = sip->afterburner_reverse_accel;
	pi->gravity_const = sip->gravity_const;
}

// Fills the ship's banks with the class's weapons, ammunition and firing state. Where the table
// and the model disagree on the number of banks, the model wins and the class entry is corrected.
// ship_create calls this before ship_set, which looks at the first bank to decide whether a bank
// can be selected.
void ship_set_default_weapons(ship* shipp, ship_info* sip)
{
	ship_weapon* swp = &shipp->weapons;
	const polymodel* pm = ship_class_model(sip);
	// Copies every possible bank, not just those the class counts, so a bank that only the model
	// has starts with whatever the class lists at that index.
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		swp->primary_bank_weapons[i] = sip->primary_bank_weapons[i];
		swp->primary_bank_slot_count[i] = 1;
	}
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		swp->secondary_bank_weapons[i] = sip->secondary_bank_weapons[i];
	}
	if (pm != nullptr) {
		if (pm->n_guns > sip->num_primary_banks) {
			Error(LOCATION,
			      "There are %d primary banks in the model file,\nbut only %d primary banks specified for %s.\nThis "
			      "must be fixed, as it will cause crashes.\n",
			      pm->n_guns, sip->num_primary_banks, sip->name);
			// An empty precedence list leaves the bank empty rather than reading past it.
			const int fill = first_precedence_primary();
			// Only the banks missing from the table are filled: with 1 in the table and 3 in the
			// model, banks 1 and 2 get the weapon and bank 0 keeps its own.
			for (int i = sip->num_primary_banks; i < pm->n_guns; ++i) {
				swp->primary_bank_weapons[i] = fill;
			}
			sip->num_primary_banks = pm->n_guns;
		} else if (pm->n_guns < sip->num_primary_banks) {
			Warning(LOCATION, "There are %d primary banks specified for %s\nbut only %d primary banks in the model\n",
			        sip->num_primary_banks, sip->name, pm->n_guns);
			sip->num_primary_banks = pm->n_guns;
		}
		if (pm->n_missiles > sip->num_secondary_banks) {
			Error(LOCATION,
			      "There are %d secondary banks in the model file,\nbut only %d secondary banks specified for "
			      "%s.\nThis must be fixed, as it will cause crashes.\n",
			      pm->n_missiles, sip->num_secondary_banks, sip->name);
			// No replacement weapon is chosen here, unlike for primaries; the extra banks keep the
			// class entries copied above.
			sip->num_secondary_banks = pm->n_missiles;
		} else if (pm->n_missiles < sip->num_secondary_banks) {
			Warning(LOCATION,
			        "There are %d secondary banks specified for %s,\n but only %d secondary banks in the model.\n",
			        sip->num_secondary_banks, sip->name, pm->n_missiles);
			sip->num_secondary_banks = pm->n_missiles;
		}
	}
	// Must follow the comparison with the model, so that the ship receives the corrected count.
	swp->num_primary_banks = sip->num_primary_banks;
	for (int i = 0; i < swp->num_primary_banks; ++i) {
		const weapon_info* wip = weapon_of(swp->primary_bank_weapons[i]);
		// Only ballistic primaries get rounds here; for others the ammunition fields keep what the
		// ship already held.
		if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
			swp->primary_bank_ammo[i] = rounds_for(sip->primary_bank_ammo_capacity[i], wip->cargo_size);
			swp->primary_bank_start_ammo[i] = swp->primary_bank_ammo[i];
		}
		swp->primary_bank_capacity[i] = sip->primary_bank_ammo_capacity[i];
		swp->primary_firepoint_next_to_fire_index[i] = 0;
		// Each bank gets its own random firing order over the model's firepoints. A bank without a
		// counterpart in the model gets an empty order.
		shuffle_firepoints(swp->primary_firepoint_indices[i],
		                   pm != nullptr && i < pm->n_guns ? pm->gun_banks[static_cast<size_t>(i)].num_slots : 0);
	}
	swp->num_secondary_banks = sip->num_secondary_banks;
	for (int i = 0; i < swp->num_secondary_banks; ++i) {
		const weapon_info* wip = weapon_of(swp->secondary_bank_weapons[i]);
		// An empty bank and a weapon that uses no ammunition both start at 0, and the start count
		// below follows.
		if (wip == nullptr || wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			swp->secondary_bank_ammo[i] = 0;
		} else {
			swp->secondary_bank_ammo[i] = rounds_for(sip->secondary_bank_ammo_capacity[i], wip->cargo_size);
		}
		swp->secondary_bank_start_ammo[i] = swp->secondary_bank_ammo[i];
		swp->secondary_bank_capacity[i] = sip->secondary_bank_ammo_capacity[i];
	}
	util::RandomBits seeds;
	// All banks are reset, including those beyond the ship's count, so raising the count later
	// does not bring stale timing into use. The -1 stands for not fired yet.
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		swp->next_primary_fire_stamp[i] = timestamp(0);
		swp->last_primary_fire_stamp[i] = -1;
		swp->burst_counter[i] = 0;
		swp->burst_seed[i] = static_cast<int>(seeds() >> 1);
		swp->last_primary_fire_sound_stamp[i] = timestamp(0);
	}
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		swp->next_secondary_fire_stamp[i] = timestamp(0);
		swp->last_secondary_fire_stamp[i] = -1;
		// Burst state for both kinds of bank shares one array: primaries come first, and secondary
		// bank i sits at i + MAX_SHIP_PRIMARY_BANKS.
		swp->burst_counter[i + MAX_SHIP_PRIMARY_BANKS] = 0;
		swp->burst_seed[i + MAX_SHIP_PRIMARY_BANKS] = static_cast<int>(seeds() >> 1);
	}
	shipp->current_cmeasure = sip->cmeasure_type;
}

// Countermeasures a class starts with; a class without a countermeasure weapon has none.
int ship_class_cmeasure_count(const ship_info* sip)
{
	if (!Countermeasures_use_capacity) {
		return sip->cmeasure_max;
	}
	const weapon_info* cm = weapon_of(sip->cmeasure_type);
	// The cast cuts the fraction off instead of rounding as rounds_for does: a maximum of 25 with
	// cargo size 2 gives 12 here, where a bank would get 13.
	return cm != nullptr && cm->cargo_size > 0.0f ? static_cast<int>(static_cast<float>(sip->cmeasure_max) / cm->cargo_size)
	                                              : 0;
}

// Builds the ship's subsystem list from its class and returns 1, or returns 0 with an empty list
// when the pool cannot supply enough. The ship's class index and model instance must be set
// beforehand. A nonzero ignore_subsys_info skips the final strength recalculation.
int subsys_set(int objnum, int ignore_subsys_info)
{
	ship* shipp = &Ships[Objects[objnum].instance];
	ship_info* sinfo = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	shipp->subsys_list.make_empty();
	// The indexer and the cache flag describe the old list, so they are dropped together with it.
	shipp->subsys_list_indexer.reset();
	shipp->flags.remove(Ship::Ship_Flags::Subsystem_cache_valid);
	// Room for the whole class is requested before the loop, so the entries are not reserved one
	// at a time.
	if (!ship_allocate_subsystems(sinfo->n_subsystems, false)) {
		return 0;
	}
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	for (int i = 0; i < sinfo->n_subsystems; ++i) {
		model_subsystem* sp = &sinfo->subsystems[static_cast<size_t>(i)];
		if (sp->model_num < 0) {
			Warning(LOCATION,
			        "Invalid subobj_num or model_num in subsystem '%s' on ship type '%s'.\nNot linking into "
			        "ship!\n\nThis warning means that a subsystem was present in the table entry and not present in "
			        "the model.It should be removed from the table or added to the model.\nEnsure subsystem names are "
			        "spelled correctly, and that submodels or special points intended to be subsystems have "
			        "'$special=subsystem' in their properties.",
			        sp->subobj_name, sinfo->name);
			// The subsystem is counted as handed out; give it back.
			--Num_ship_subsystems;
			// A skipped entry makes the ship's list shorter than the class's: ten in the table
			// with one unlinked leaves nine, so positions in the two need not match.
			continue;
		}
		ship_subsys* ss = ship_subsys_take_free();
		Assertion(ss != nullptr, "ship_system != &ship_subsys_free_list");
		if (ss == nullptr) {
			break;
		}
		shipp->subsys_list.append(ss);
		ss->clear();
		// Points into the class's own subsystem array, not at a copy. That array must not be
		// resized while ships of the class exist, and a change to a class subsystem is seen by all
		// of them.
		ss->system_info = sp;
		ss->parent_objnum = objnum;
		// Subsystems without a submodel have a negative number and keep no instance pointer; the
		// same goes for all of them when the ship has no model instance.
		if (pmi != nullptr && sp->subobj_num >= 0) {
			ss->submodel_instance_1 = &pmi->submodel[static_cast<size_t>(sp->subobj_num)];
		}
		// The second instance is for a gun that is a separate part from its base. A turret made of
		// one submodel uses the first pointer alone.
		if (pmi != nullptr && sp->turret_gun_sobj >= 0 && sp->turret_gun_sobj != sp->subobj_num) {
			ss->submodel_instance_2 = &pmi->submodel[static_cast<size_t>(sp->turret_gun_sobj)];
		}
		if (sp->alt_sub_name[0] != '\0') {
			strcpy_s(ss->sub_name, sp->alt_sub_name);
		}
		ss->num_target_priorities = sp->num_target_priorities;
		for (int j = 0; j < MAX_TARGET_PRIORITIES; ++j) {
			ss->target_priority[j] = sp->target_priority[j];
		}
		ss->rof_scaler = sp->turret_rof_scaler;
		resolve_subsystem_flags(sp, ss->flags, ss->weapons.flags);
		ss->max_hits = sp->max_subsys_strength;
		// Starts undamaged. The ship-wide totals are worked out only after the loop, once the
		// whole list exists.
		ss->current_hits = ss->max_hits;
		ss->armor_type_idx = sp->armor_type_idx;
		// The random delay keeps turrets created together from all firing at the same moment.
		ss->turret_next_fire_stamp = timestamp(1 + util::Random::next(500));
		// Gives the turret a valid direction before its first shot, namely the one it faces at
		// rest.
		ss->turret_last_fire_direction = sp->turret_norm;
		for (int k = 0; k < 3; ++k) {
			ss->turret_targeting_order[k] = k;
		}
		ss->optimum_range = sp->optimum_range;
		ss->favor_current_facing = sp->favor_current_facing;
		ship_weapon& tw = ss->weapons;
		// Empty class banks are squeezed out: k walks the class entries while np counts the filled
		// ones. Entries -1, 5, -1, 7 end up as weapons 5 and 7 in banks 0 and 1 with a count of 2,
		// and each capacity moves along with its weapon.
		int np = 0;
		for (int k = 0; k < MAX_SHIP_PRIMARY_BANKS; ++k) {
			if (sp->primary_banks[k] != -1) {
				tw.primary_bank_weapons[np] = sp->primary_banks[k];
				tw.primary_bank_capacity[np] = sp->primary_bank_capacity[k];
				const weapon_info* wip = weapon_of(sp->primary_banks[k]);
				// Unlike the ship's own primaries, a turret primary gets rounds whenever its cargo
				// size is positive, ballistic or not.
				if (wip != nullptr && wip->cargo_size > 0.0f) {
					tw.primary_bank_ammo[np] = rounds_for(sp->primary_bank_capacity[k], wip->cargo_size);
				}
				tw.next_primary_fire_stamp[np] = timestamp(0);
				tw.last_primary_fire_stamp[np] = -1;
				++np;
			}
		}
		int ns = 0;
		for (int k = 0; k < MAX_SHIP_SECONDARY_BANKS; ++k) {
			if (sp->secondary_banks[k] != -1) {
				tw.secondary_bank_weapons[ns] = sp->secondary_banks[k];
				tw.secondary_bank_capacity[ns] = sp->secondary_bank_capacity[k];
				const weapon_info* wip = weapon_of(sp->secondary_banks[k]);
				tw.secondary_bank_ammo[ns] = wip == nullptr || wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]
				                                 ? 0
				                                 : rounds_for(sp->secondary_bank_capacity[k], wip->cargo_size);
				tw.secondary_next_slot[ns] = 0;
				tw.next_secondary_fire_stamp[ns] = timestamp(0);
				tw.last_secondary_fire_stamp[ns] = -1;
				++ns;
			}
		}
		tw.num_primary_banks = np;
		tw.num_secondary_banks = ns;
		// No bank is selected at first; -1 also keeps the value from being read as bank 0 on a
		// turret that has none.
		tw.current_primary_bank = -1;
		tw.current_secondary_bank = -1;
		tw.remote_detonaters_active = 0;
		tw.detonate_weapon_time = -1;
		// Turrets start with the class's AI level, while ship_set gives the ship's own weapons the
		// level of its AI slot.
		tw.ai_class = sinfo->ai_class;
		ss->turret_max_bomb_ownage = sp->turret_max_bomb_ownage;
		ss->turret_max_target_ownage = sp->turret_max_target_ownage;
		ss->awacs_intensity = sp->awacs_intensity;
		ss->awacs_radius = sp->awacs_radius;
		// Without the submodel's default rates a rotating subsystem would never turn.
		if (ss->submodel_instance_1 != nullptr) {
			if (const polymodel* spm = model_get(sp->model_num); spm != nullptr && sp->subobj_num < spm->n_models) {
				model_set_submodel_instance_motion_info(&spm->submodel[static_cast<size_t>(sp->subobj_num)],
				                                        ss->submodel_instance_1);
			}
		}
		// Turret flag checks correct the class subsystem itself, so each is reported once.
		using M = Model::Subsystem_Flags;
		// These checks depend on their order, as each sees what the earlier ones corrected. A
		// turret with one firing point and the salvo, fixed and shared-direction flags loses salvo
		// here, fixed in the third check and shared direction in the last, because nothing is left
		// for it to apply to.
		if (sp->flags[M::Turret_salvo] && sp->flags[M::Turret_fixed_fp]) {
			Warning(LOCATION,
			        "\"salvo mode\" flag used with \"fixed firingpoints\" flag\nsubsystem '%s' on ship type "
			        "'%s'.\n\"salvo mode\" flag is ignored\n",
			        sp->subobj_name, sinfo->name);
			sp->flags.remove(M::Turret_salvo);
		}
		if (sp->flags[M::Turret_salvo] && sp->turret_num_firing_points < 2) {
			Warning(LOCATION,
			        "\"salvo mode\" flag used with turret which has less than two firingpoints\nsubsystem '%s' on "
			        "ship type '%s'.\n\"salvo mode\" flag is ignored\n",
			        sp->subobj_name, sinfo->name);
			sp->flags.remove(M::Turret_salvo);
		}
		if (sp->flags[M::Turret_fixed_fp] && sp->turret_num_firing_points < 2) {
			Warning(LOCATION,
			        "\"fixed firingpoints\" flag used with turret which has less than two firingpoints\nsubsystem "
			        "'%s' on ship type '%s'.\n\"fixed firingpoints\" flag is ignored\n",
			        sp->subobj_name, sinfo->name);
			sp->flags.remove(M::Turret_fixed_fp);
		}
		if (sp->flags[M::Turret_salvo] && sp->flags[M::Use_multiple_guns]) {
			Warning(LOCATION,
			        "\"salvo mode\" flag used with \"use multiple guns\" flag\nsubsystem '%s' on ship type "
			        "'%s'.\n\"use multiple guns\" flag is ignored\n",
			        sp->subobj_name, sinfo->name);
			sp->flags.remove(M::Use_multiple_guns);
		}
		// Salvo and fixed points cannot both be set by now, so adding multiple guns here does not
		// bring back the pairing that the check above removed.
		if (sp->flags[M::Turret_fixed_fp] && !sp->flags[M::Use_multiple_guns]) {
			Warning(LOCATION,
			        "\"fixed firingpoints\" flag used without \"use multiple guns\" flag\nsubsystem '%s' on ship type "
			        "'%s'.\n\"use multiple guns\" guns added by default\n",
			        sp->subobj_name, sinfo->name);
			sp->flags.set(M::Use_multiple_guns);
		}
		if (sp->flags[M::Share_fire_direction] && !sp->flags[M::Turret_salvo] && !sp->flags[M::Use_multiple_guns]) {
			Warning(LOCATION,
			        "\"share fire direction\" flag used with turret which does not have the \"salvo mode\" or \"use "
			        "multiple guns\" flag set\nsubsystem '%s' on ship type '%s'.\n\"share fire direction\" flag is "
			        "ignored\n",
			        sp->subobj_name, sinfo->name);
			sp->flags.remove(M::Share_fire_direction);
		}
	}
	// Works on the finished list, so it has to stay after the loop.
	if (!ignore_subsys_info) {
		ship_recalc_subsys_strength(shipp);
	}
	return 1;
}

// Gives a ship slot and its object the values of a class. The caller must already have named the
// ship, assigned its AI slot and model instance, and filled its default weapons; ship_create does
// these in that order.
void ship_set(int ship_index, int objnum, int ship_type)
{
	ship* shipp = &Ships[ship_index];
	object* objp = &Objects[objnum];
	ship_info* sip = &Ship_info[static_cast<size_t>(ship_type)];
	Assertion(strlen(shipp->ship_name) <= NAME_LENGTH - 1, "strlen(shipp->ship_name) <= NAME_LENGTH - 1");
	// The class index and object number come first because physics_ship_init and subsys_set find
	// the class through the ship.
	shipp->ship_info_index = ship_type;
	shipp->objnum = objnum;
	shipp->score = sip->score;
	ai_object_init(objp, shipp->ai_index);
	physics_ship_init(objp);
	shipp->ship_max_hull_strength = sip->max_hull_strength;
	objp->hull_strength = shipp->ship_max_hull_strength;
	shipp->max_shield_recharge = sip->max_shield_recharge;
	shipp->ship_max_shield_strength = sip->max_shield_strength;
	// The shield is filled from the ship's maximum, so that maximum has to be stored first;
	// otherwise the ship would start with the strength of the old value.
	shield_set_strength(objp, shield_get_max_strength(shipp));
	shipp->orders_accepted = ship_get_default_orders_accepted(sip);
	// If the pool is exhausted, the failure is reported and the rest of the setup still runs on a
	// ship without subsystems.
	if (!subsys_set(objnum, 0)) {
		Error(LOCATION,
		      "Unable to allocate ship subsystems, which shouldn't be possible anymore. Current allocation is %d (%d "
		      "in use). No subsystems have been assigned to %s.",
		      Num_ship_subsystems_allocated, Num_ship_subsystems, shipp->ship_name);
	}
	ets_init_ship(objp);
	shipp->flags.set(Ship::Ship_Flags::Engine_sound_on);
	if (sip->flags[Ship::Info_Flags::Stealth]) {
		shipp->flags.set(Ship::Ship_Flags::Stealth);
	}
	if (sip->flags[Ship::Info_Flags::Ship_class_dont_collide_invis]) {
		shipp->flags.set(Ship::Ship_Flags::Dont_collide_invis);
	}
	if (sip->flags[Ship::Info_Flags::No_ets]) {
		shipp->flags.set(Ship::Ship_Flags::No_ets);
	}
	// The change is made on a copy and handed to obj_set_flags, so that the object code takes part
	// in it instead of having the bits altered underneath it.
	auto obj_flags = objp->flags;
	obj_flags.set(Object::Object_Flags::Collides, !sip->flags[Ship::Info_Flags::No_collide]);
	obj_set_flags(objp, obj_flags);
	shipp->afterburner_fuel = sip->afterburner_fuel_capacity;
	shipp->cmeasure_count = ship_class_cmeasure_count(sip);
	shipp->current_cmeasure = sip->cmeasure_type;
	ship_weapon& swp = shipp->weapons;
	// With no bank, or an empty first one, nothing is selected and the previous selection is
	// cleared as well, so neither index leads to a missing weapon.
	if (sip->num_primary_banks == 0 || swp.primary_bank_weapons[0] < 0) {
		swp.current_primary_bank = swp.previous_primary_bank = -1;
	}
	if (sip->num_secondary_banks == 0 || swp.secondary_bank_weapons[0] < 0) {
		swp.current_secondary_bank = swp.previous_secondary_bank = -1;
	}
	swp.current_tertiary_bank = -1;
	// The AI slot's level takes precedence; the class level serves only a ship without a slot.
	swp.ai_class = shipp->ai_index >= 0 ? Ai_info[shipp->ai_index].ai_class : sip->ai_class;
	// Ammunition follows ship_set_default_weapons' rounding, so a new ship is never above its start count.
	const polymodel* pm = ship_class_model(sip);
	// The reload table has one row per bank and is as wide as the largest bank: banks of 2, 6 and
	// 4 points need 6 columns. Each point starts at 1.0, meaning fully loaded.
	int max_points = 0;
	for (int i = 0; pm != nullptr && i < sip->num_secondary_banks && i < pm->n_missiles; ++i) {
		max_points = std::max(max_points, pm->missile_banks[static_cast<size_t>(i)].num_slots);
	}
	shipp->secondary_point_reload_pct.init(sip->num_secondary_banks, max_points, 1.0f);
	shipp->armor_type_idx = sip->armor_type_idx;
	shipp->shield_armor_type_idx = sip->shield_armor_type_idx;
	shipp->collision_damage_type_idx = sip->collision_damage_type_idx;
	shipp->debris_damage_type_idx = sip->debris_damage_type_idx;
	shipp->warpin_params_index = sip->warpin_params_index;
	shipp->warpout_params_index = sip->warpout_params_index;
	// A slot's effects belong to its previous ship; the new one gets its own when it warps.
	shipp->warpin_effect.reset();
	shipp->warpout_effect.reset();
	// By default the ship may arrive at once and does not leave on its own; a caller with mission
	// cues replaces these afterwards.
	shipp->arrival_cue = Locked_sexp_true;
	shipp->departure_cue = Locked_sexp_false;
	// Index 0 is chosen only if the model has a view position; -1 marks that there is none to look
	// from.
	shipp->current_viewpoint = pm != nullptr && pm->n_view_positions > 0 ? 0 : -1;
	strcpy_s(shipp->team_name, sip->default_team_name.c_str());
	strcpy_s(shipp->secondary_team_name, "none");
	shipp->autoaim_fov = sip->autoaim_fov;
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		shipp->bank_autoaim_fov[i] = sip->bank_autoaim_fov[i];
	}
	shipp->multi_client_collision_timestamp = TIMESTAMP::immediate();
	shipp->max_shield_regen_per_second = sip->max_shield_regen_per_second;
	shipp->max_weapon_regen_per_second = sip->max_weapon_regen_per_second;
	// Weapon energy starts at the class maximum, like the hull and shield above.
	shipp->weapon_energy = sip->max_weapon_reserve;
}

// Creates a ship and returns its object number, or -1 on failure. Each failure return comes before
// an object exists, so nothing needs to be undone, though models loaded up to then stay loaded.
// Later steps rely on earlier ones: model, object, model instance and AI slot, then name, weapons
// and class values, and last the ship list and registry.
int ship_create(const matrix* orient, const vec3d* pos, int ship_type, const char* ship_name, bool standalone_ship)
{
	if (ship_get_num_ships() >= MAX_SHIPS) {
		Error(LOCATION,
		      "There is a limit of %d ships in the mission at once.  Please be sure that you do not have more than "
		      "%d ships present in the mission at the same time.",
		      MAX_SHIPS, MAX_SHIPS);
		return -1;
	}
	int n = 0;
	// A negative objnum marks a free slot, and the lowest one is taken.
	while (n < MAX_SHIPS && Ships[n].objnum >= 0) {
		++n;
	}
	if (n == MAX_SHIPS) {
		return -1;
	}
	Assertion(ship_type >= 0 && ship_type < ship_info_size(),
	          "Invalid ship_type %d passed to ship_create() (expected value in the range 0-%d)\n", ship_type,
	          ship_info_size() - 1);
	// Tested again because the assertion may not stop the program in every build, and the index is
	// used on the class table right after.
	if (ship_type < 0 || ship_type >= ship_info_size()) {
		return -1;
	}
	ship* shipp = &Ships[n];
	ship_info* sip = &Ship_info[static_cast<size_t>(ship_type)];
	// The slot may hold its previous ship's data, so it is cleared before the first value is
	// written.
	shipp->clear();
	shipp->orders_allowed_against = ship_get_default_orders_against();
	if (!valid_fname(sip->qmf_file)) {
		Error(LOCATION, "Cannot create ship %s; qmf file is not valid", sip->name);
		return -1;
	}
	sip->model_num = ship_class_load_model(sip);
	if (valid_fname(sip->cockpit_qmf_file)) {
		sip->cockpit_model_num = model_load(sip->cockpit_qmf_file);
	}
	if (valid_fname(sip->qmf_file_hud)) {
		// Classes that use the HUD file as their main model are loaded with their own class entry
		// first; the plain load for this class follows.
		for (auto& other : Ship_info) {
			if (!stricmp(other.qmf_file, sip->qmf_file_hud)) {
				other.model_num = model_load(other.qmf_file, &other);
			}
		}
		sip->model_num_hud = model_load(sip->qmf_file_hud);
	}
	if (valid_fname(sip->generic_debris_qmf_file)) {
		sip->generic_debris_model_num = model_load(sip->generic_debris_qmf_file);
		if (const polymodel* dm = model_get(sip->generic_debris_model_num)) {
			sip->generic_debris_num_submodels = dm->n_models;
		}
	}
	polymodel* pm = ship_class_model(sip);
	if (pm == nullptr) {
		return -1;
	}
	// Has to come after the model load, which provides model_num, and before ship_set, where
	// unlinked subsystems would be left out.
	ship_copy_subsystem_fixup(sip);
	show_ship_subsys_count();
	if (sip->num_detail_levels != pm->n_detail_levels) {
		if (Game_mode & GM_STANDALONE_SERVER) {
			nprintf(("Warning", "For ship '%s', detail level mismatch. Table has %d, QMF has %d.", sip->name,
			         sip->num_detail_levels, pm->n_detail_levels));
		} else {
			Warning(LOCATION, "For ship '%s', detail level\nmismatch. Table has %d,\nQMF has %d.", sip->name,
			        sip->num_detail_levels, pm->n_detail_levels);
		}
	}
	// Levels beyond the table get distance 0: with two distances in the table and four levels in
	// the model, levels 2 and 3 are set to 0. The values go into the shared model, so the class
	// created last determines them.
	for (int i = 0; i < pm->n_detail_levels && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		pm->detail_depth[i] = i < sip->num_detail_levels ? static_cast<float>(sip->detail_distance[i]) : 0.0f;
	}
	flagset<Object::Object_Flags> default_flags;
	default_flags.set(Object::Object_Flags::Renders);
	default_flags.set(Object::Object_Flags::Physics);
	default_flags.set(Object::Object_Flags::Collides, !sip->flags[Ship::Info_Flags::No_collide]);
	// Slot n becomes the object's instance, which is how the setup functions get from the object
	// back to the ship.
	const int objnum = obj_create(OBJ_SHIP, -1, n, orient, pos, pm->rad, default_flags, true);
	Assertion(objnum >= 0, "objnum >= 0");
	if (objnum < 0) {
		return -1;
	}
	// subsys_set looks up submodel instances through this number, so it must be stored before
	// ship_set runs.
	shipp->model_instance_num = model_create_instance(objnum, sip->model_num);
	shipp->ai_index = ai_get_slot(n);
	Assertion(shipp->ai_index >= 0, "shipp->ai_index >= 0");

	// The given name is used only if no current ship has it. A null or taken name gets one built
	// from the class name and slot instead, and creation goes on.
	if (ship_name != nullptr && ship_name_lookup(ship_name) < 0) {
		if (ship_find_exited_ship_by_name(ship_name) >= 0 && !(Game_mode & GM_MULTIPLAYER)) {
			Warning(LOCATION,
			        "Newly-arrived ship %s has been given the same name as a ship previously destroyed in-mission. "
			        "This can cause unpredictable SEXP behavior. Correct your mission file or scripts to prevent "
			        "duplicates.",
			        ship_name);
		}
		strcpy_s(shipp->ship_name, ship_name);
	} else {
		generate_ship_name(shipp->ship_name, *sip, n);
	}
	// This order matters: ship_set leaves a bank selected only when the first one holds a weapon,
	// so the weapons have to be in place.
	ship_set_default_weapons(shipp, sip);
	ship_set(n, objnum, ship_type);
	animation::anim_set_initial_states(shipp);
	for (int& next : shipp->weapons.primary_firepoint_next_to_fire_index) {
		next = 0;
	}
	init_ai_object(objnum);
	if (shipp->ai_index >= 0) {
		ai_clear_ship_goals(&Ai_info[shipp->ai_index]);
	}
	object* objp = &Objects[objnum];
	// Done after the object exists, so it widens the radius taken from the model: 20 with a spread
	// of 5 becomes 25.
	if (sip->flags[Ship::Info_Flags::Auto_spread_shields]) {
		objp->radius += sip->auto_shield_spread;
	}
	// All glow point banks start switched on, with one entry for each bank in the model.
	if (pm->n_glow_point_banks > 0) {
		shipp->glow_point_bank_active.assign(static_cast<size_t>(pm->n_glow_point_banks), true);
	}
	ship_assign_sound(shipp);
	ship_init_afterburners(shipp);
	ct_ship_create(shipp);
	// A standalone ship stays out of the ship list, so the create time search and the subsystem
	// count do not see it.
	if (!standalone_ship) {
		shipp->ship_list_index = ship_obj_list_add(objnum);
	}
	const auto it = Ship_registry_map.find(shipp->ship_name);
	// A name that is already registered keeps its entry, and so its index, and is only brought up
	// to date below.
	const int reg = it == Ship_registry_map.end() ? ship_registry_add(shipp->ship_name, ShipStatus::PRESENT) : it->second;
	// Taken after the possible add, because adding an entry may move the registry's storage and
	// leave an earlier reference dangling.
	ship_registry_entry& entry = Ship_registry[static_cast<size_t>(reg)];
	entry.status = ShipStatus::PRESENT;
	entry.objnum = objnum;
	entry.shipnum = n;
	// The millisecond clock can give several ships the same value in one frame, so the raw time is
	// stored first and then moved on if another listed ship has it.
	shipp->create_time = static_cast<uint>(timer_get_milliseconds());
	ship_make_create_time_unique(shipp);
	shipp->time_created = Missiontime;
	return objnum;
}
