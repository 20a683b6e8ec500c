/*
 * Runs the life of fired weapons in a fixed pool of slots, from level start and page-in through
 * creation, flight and deletion. weapon_level_init clears the pool; weapon_create then settles the
 * class, claims a free slot and ties it to a new object through objnum and instance. During flight
 * weapon_process_pre tests for detonation, while weapon_process_post ages the weapon, spawns
 * children and updates trail, sound and state; homing runs in one of the two, as
 * Framerate_independent_turning says. weapon_delete gives back what the slot holds. The counts in
 * used_weapons link page-in to creation, which loads bitmaps itself for a class that was not
 * marked.
 */
#include "weapon/weapon.h"

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/ai_profiles.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "math/staticrand.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "render/3d.h"
#include "localization/localize.h"
#include "utils/checks.h"
#include "vantor2/vantor2.h"
#include "weapon/shockwave.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"
#include "tracing/tracing.h"
#include "weapon/trails.h"
#include "weapon/weapon_frame.h"

// A slot is free when its weapon_info_index is negative; weapon_create searches on that field and
// weapon_delete sets it to -1. An object finds its slot through instance, the slot finds its
// object through objnum, and both must agree.
weapon Weapons[MAX_WEAPONS];
int Num_weapons = 0;
int Weapons_created = 0;
int Cmeasures_homing_check = 0;

// Nodes for the list of live missiles, taken from a fixed array so that adding one never
// allocates. A weapon remembers its node by index in missile_list_index.
missile_obj Missile_objs[MAX_MISSILE_OBJS];
// Head of a circular, doubly linked list. It carries no missile itself: an empty list is this node
// pointing at itself, and a walk ends on coming back to it.
missile_obj Missile_obj_list;

int Weapon_flyby_sound_enabled = 1;
// Shared by all weapons, so a burst of shots passing the eye gives at most one flyby sound per 200
// ms.
TIMESTAMP Weapon_flyby_sound_timer;

namespace {

int Current_group_id = 0;

// used_weapons is indexed by weapon class, so it must be as long as Weapon_info. When the lengths
// differ the counts are all reset to zero, not carried over, and classes marked before that have
// to be marked again.
void used_weapons_fit()
{
	if (used_weapons.size() != Weapon_info.size()) {
		used_weapons.assign(Weapon_info.size(), 0);
	}
}

bool valid_class(int weapon_type)
{
	return weapon_type >= 0 && weapon_type < weapon_info_size();
}

// Gives null for anything that is not a weapon object with an instance inside the pool. It does
// not tell whether the slot is in use, which is why callers go on to test weapon_info_index.
weapon* weapon_of(object* objp)
{
	if (objp == nullptr || objp->type != OBJ_WEAPON || objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return nullptr;
	}
	return &Weapons[objp->instance];
}

// Starts a particle effect hosted by the object with no offset. An invalid handle or a refused
// source is passed over quietly, so callers need not test whether a class has the effect.
void start_effect_on(const object* objp, ParticleEffectHandle effect)
{
	if (!effect.isValid()) {
		return;
	}
	auto* source = particle::ParticleManager::get()->createSource(effect);
	if (source == nullptr) {
		return;
	}
	// The host has to be in place before finishCreation closes the set-up of the source.
	source->setHost(std::make_unique<EffectHostObject>(objp, vmd_zero_vector));
	source->finishCreation();
}

} // namespace

// ---- Missile list -------------------------------------------------------------------------------

void missile_obj_list_init()
{
	// Pointing the head at itself lets add and remove link nodes without a special case for an
	// empty list.
	Missile_obj_list.next = &Missile_obj_list;
	Missile_obj_list.prev = &Missile_obj_list;
	for (auto& m : Missile_objs) {
		m.flags = 0;
		m.next = m.prev = nullptr;
	}
}

// Takes the first unused node and appends it at the tail, so the list runs from the oldest missile
// to the newest. The returned index is what missle_obj_list_remove expects later.
int missile_obj_list_add(int objnum)
{
	// A null next means the list was never set up, which happens when a weapon is made before any
	// level start.
	if (Missile_obj_list.next == nullptr) {
		missile_obj_list_init();
	}
	for (int i = 0; i < MAX_MISSILE_OBJS; ++i) {
		missile_obj& m = Missile_objs[i];
		if (m.flags & MISSILE_OBJ_USED) {
			continue;
		}
		m.flags = 0;
		m.objnum = objnum;
		// The new node takes its own links first. The old tail is then reached through the head's
		// prev, so that link must be changed last or the old tail would be lost.
		m.prev = Missile_obj_list.prev;
		m.next = &Missile_obj_list;
		Missile_obj_list.prev->next = &m;
		Missile_obj_list.prev = &m;
		m.flags |= MISSILE_OBJ_USED;
		return i;
	}
	Error(LOCATION, "Fatal Error: Ran out of missile object nodes\n");
	return -1;
}

void missle_obj_list_remove(int index)
{
	Assertion(index >= 0 && index < MAX_MISSILE_OBJS, "index >= 0 && index < MAX_MISSILE_OBJS");
	if (index < 0 || index >= MAX_MISSILE_OBJS) {
		return;
	}
	missile_obj& m = Missile_objs[index];
	// A node that is not linked has null links, so removing the same index twice changes nothing
	// the second time.
	if (m.next != nullptr && m.prev != nullptr) {
		m.prev->next = m.next;
		m.next->prev = m.prev;
	}
	// The links are cleared at once, so a loop over the list must read next before it removes the
	// node it stands on.
	m.next = m.prev = nullptr;
	m.flags = 0;
}

// ---- Level start, release, page-in --------------------------------------------------------------

void weapon_level_init()
{
	Num_weapons = 0;
	for (auto& wp : Weapons) {
		// Overwrites each slot with a fresh weapon and releases nothing: models, sounds and trails
		// are given back by weapon_delete, not here.
		wp = weapon{};
	}
	for (auto& wi : Weapon_info) {
		// Damage types may change during a level; each level starts again from the saved values.
		wi.damage_type_idx = wi.damage_type_idx_sav;
		wi.shockwave.damage_type_idx = wi.shockwave.damage_type_idx_sav;
		// The names below are looked up in the ship tables. Until those are loaded the strings are
		// kept, and a later level start resolves them.
		if (!Ships_inited) {
			continue;
		}
		// Turns each restriction from a name into an index of the table its type points to. A name
		// that is not found gives a warning and is dropped, and the other restrictions of the
		// weapon still apply.
		for (const auto& [type, name] : wi.ship_restrict_strings) {
			int idx = -1;
			switch (type) {
			case weapon_info::LockRestrictionType::TYPE:
				idx = ship_type_name_lookup(name.c_str());
				break;
			case weapon_info::LockRestrictionType::CLASS:
				idx = ship_info_lookup(name.c_str());
				break;
			case weapon_info::LockRestrictionType::SPECIES:
				idx = species_info_lookup(name.c_str());
				break;
			case weapon_info::LockRestrictionType::IFF:
				idx = iff_lookup(name.c_str());
				break;
			default:
				Error(LOCATION, "Unknown multi lock restriction type %d", static_cast<int>(type));
				continue;
			}
			if (idx < 0) {
				Warning(LOCATION, "Couldn't find multi lock restriction type '%s' for weapon '%s'", name.c_str(),
				        wi.name);
				continue;
			}
			wi.ship_restrict.emplace_back(type, idx);
		}
		// Emptying the strings makes this a one-time job. If they stayed, every level start would
		// append the same restrictions to ship_restrict again.
		wi.ship_restrict_strings.clear();
	}
	trail_level_init();
	swarm_level_init();
	missile_obj_list_init();
	cscrew_level_init();
	emp_level_init();
	used_weapons.assign(Weapon_info.size(), 0);
	Weapon_flyby_sound_timer = TIMESTAMP::immediate();
	Weapon_impact_timer = TIMESTAMP::immediate();
}

// Returns everything the slot owns and then frees it. Each handle is set back to its empty value
// after release, so the slot holds nothing that could be released a second time.
void weapon_delete(object* objp)
{
	// An object that never got a slot of its own (made straight through the object layer) has
	// nothing to release.
	const int num = objp->instance;
	// The slot must name this very object. Without that test, an object with a stale or default
	// instance would tear down the weapon that now lives in the slot.
	if (num < 0 || num >= MAX_WEAPONS || Weapons[num].objnum != OBJ_INDEX(objp) || Weapons[num].weapon_info_index < 0) {
		return;
	}
	weapon& wp = Weapons[num];
	// The hook runs first, while the slot is still whole, so scripts can read the weapon's class
	// and state.
	if (scripting::hooks::OnWeaponDelete->isActive()) {
		scripting::hooks::OnWeaponDelete->run(
		    scripting::hooks::WeaponDeathConditions{&wp},
		    scripting::hook_param_list(scripting::hook_param("Weapon", 'o', objp), scripting::hook_param("Self", 'o', objp)));
	}
	// From here on weapon_create's search sees the slot as free. The class index is therefore gone
	// for the rest of this function, and nothing below may look up Weapon_info through it.
	wp.weapon_info_index = -1;
	wp.homing_cache_ptr.reset();
	wp.swarm_info_ptr.reset();
	if (wp.cscrew_index >= 0) {
		cscrew_delete(wp.cscrew_index);
		wp.cscrew_index = -1;
	}
	if (wp.missile_list_index >= 0) {
		missle_obj_list_remove(wp.missile_list_index);
		wp.missile_list_index = -1;
	}
	if (wp.trail_ptr != nullptr) {
		// The trail outlives the weapon. Only the pointer is dropped here, as the trail now
		// belongs to the trail code.
		trail_object_died(wp.trail_ptr);
		wp.trail_ptr = nullptr;
	}
	// A looping sound has no end of its own and would play on after the missile is gone.
	if (wp.hud_in_flight_snd_sig.isValid() && snd_is_playing(wp.hud_in_flight_snd_sig)) {
		snd_stop(wp.hud_in_flight_snd_sig);
	}
	wp.hud_in_flight_snd_sig = sound_handle::invalid();
	if (wp.model_instance_num >= 0) {
		model_delete_instance(wp.model_instance_num);
		wp.model_instance_num = -1;
	}
	wp.cmeasure_ignore_list.reset();
	wp.collisionInfo.reset();
	wp.objnum = -1;
	// Goes up here and in weapon_create, the two places where a slot loses or gains its object, so
	// a value remembered from before no longer matches.
	++Obj_liveness_epoch;
	// Slots filled by hand (tests, tools) never counted themselves in.
	Num_weapons = std::max(0, Num_weapons - 1);
}

// Hands out 0 to 255 and then starts again at 0, so an id is unique only among the last 256
// groups.
int weapon_create_group_id()
{
	const int id = Current_group_id;
	Current_group_id = (Current_group_id + 1) % 256;
	return id;
}

// Counts a class and its substitution classes, since firing the first may produce any of the
// others. Spawned children are not counted here; weapons_page_in and weapon_page_in add those.
void weapon_mark_as_used(int weapon_type)
{
	if (weapon_type < 0) {
		return;
	}
	used_weapons_fit();
	if (weapon_type >= weapon_info_size()) {
		return;
	}
	++used_weapons[static_cast<size_t>(weapon_type)];
	const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_type)];
	for (size_t i = 0; i < wip.num_substitution_patterns; ++i) {
		const int sub = wip.weapon_substitution_pattern[i];
		// A pattern may hold -1 for a shot that fires nothing, and that entry has no class to
		// count.
		if (valid_class(sub)) {
			++used_weapons[static_cast<size_t>(sub)];
		}
	}
}

// Also false when used_weapons is shorter than the class table, so it can be asked before any
// page-in.
bool weapon_used(int weapon_type)
{
	return valid_class(weapon_type) && static_cast<size_t>(weapon_type) < used_weapons.size() &&
	       used_weapons[static_cast<size_t>(weapon_type)] > 0;
}

// Loads the models of a class and, with load_graphics, its textures too. The Thruster flag and
// external_model_num are derived from the models, so they are cleared and worked out again on each
// call.
void weapon_page_in_one(weapon_info* wip, bool load_graphics)
{
	wip->wi_flags.remove(Weapon::Info_Flags::Thruster);
	switch (wip->render_type) {
	case WRT_NONE:
		break;
	case WRT_LASER:
		if (load_graphics) {
			for (const generic_anim* ga : {&wip->laser_bitmap, &wip->laser_glow_bitmap, &wip->laser_headon_bitmap,
			                               &wip->laser_glow_headon_bitmap}) {
				// Bitmaps a class does not have keep a negative first frame and are skipped.
				if (ga->first_frame >= 0) {
					bm_page_in_texture(ga->first_frame);
				}
			}
		}
		break;
	case WRT_MODEL: {
		wip->model_num = model_load(wip->qmfbitmap_name, nullptr, ErrorType::WARNING);
		// A model that fails to load leaves model_num negative. It is not fatal here;
		// weapon_create tries again when the weapon is fired.
		const polymodel* pm = wip->model_num >= 0 ? model_get(wip->model_num) : nullptr;
		if (pm != nullptr && pm->n_thrusters > 0) {
			wip->wi_flags.set(Weapon::Info_Flags::Thruster);
		}
		break;
	}
	default:
		Error(LOCATION, "Weapon %s has an invalid rendering type %d", wip->name, wip->render_type);
		break;
	}
	wip->external_model_num = -1;
	if (VALID_FNAME(wip->external_model_name)) {
		wip->external_model_num = model_load(wip->external_model_name, nullptr, ErrorType::WARNING);
		const polymodel* pm = wip->external_model_num >= 0 ? model_get(wip->external_model_num) : nullptr;
		if (pm != nullptr && pm->n_guns > 1) {
			Warning(LOCATION,
			        "External model %s of weapon %s has %d gun banks; only the firing points of the first bank are "
			        "used.",
			        wip->external_model_name, wip->name, pm->n_guns);
		}
	}
	shockwave_create_info_load(&wip->shockwave);
	shockwave_create_info_load(&wip->dinky_shockwave);
	if (!load_graphics) {
		return;
	}
	if (wip->wi_flags[Weapon::Info_Flags::Trail] && wip->tr_info.texture.bitmap_id >= 0) {
		bm_page_in_texture(wip->tr_info.texture.bitmap_id);
	}
}

// Loads what the marked classes need. Marking has to be finished first: the first loop adds
// spawned children to the counts, and the second loads each class whose count is above zero.
void weapons_page_in()
{
	tracing::complete::ScopedCompleteEvent trace(tracing::WeaponPageIn);
	used_weapons_fit();
	// One pass: a child listed before its parent keeps its own children unmarked, as the table
	// order says.
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (used_weapons[i] == 0) {
			continue;
		}
		const weapon_info& wip = Weapon_info[i];
		for (int s = 0; s < wip.num_spawn_weapons_defined && s < MAX_SPAWN_TYPES_PER_WEAPON; ++s) {
			const int child = wip.spawn_info[s].spawn_wep_index;
			if (valid_class(child)) {
				++used_weapons[static_cast<size_t>(child)];
			}
		}
	}
	// Release comes before the loading loop, or it could throw away what that loop has just
	// brought in.
	if (!Cmdline_load_all_weapons) {
		weapon_release_bitmaps();
	}
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (Cmdline_load_all_weapons || used_weapons[i] != 0) {
			weapon_load_bitmaps(static_cast<int>(i));
			weapon_page_in_one(&Weapon_info[i], true);
		} else {
			nprintf(("Weapons", "Not loading weapon id %d (%s)\n", static_cast<int>(i), Weapon_info[i].name));
		}
	}
}

void weapons_page_in_cheats()
{
	if (Cmdline_load_all_weapons) {
		return;
	}
	used_weapons_fit();
	for (size_t i = 0; i < Weapon_info.size(); ++i) {
		if (used_weapons[i] == 0) {
			weapon_page_in_one(&Weapon_info[i], false);
			++used_weapons[i];
		}
	}
}

// Brings in one class during play together with all it can turn into: the substitutions of the
// requested class, then the children of every class on the list at any depth. Classes already
// counted are not loaded again. False means the index was out of range.
bool weapon_page_in(int weapon_type)
{
	if (!valid_class(weapon_type)) {
		return false;
	}
	used_weapons_fit();
	TQX_vector<int> list{weapon_type};
	const weapon_info& first = Weapon_info[static_cast<size_t>(weapon_type)];
	for (size_t i = 0; i < first.num_substitution_patterns; ++i) {
		if (valid_class(first.weapon_substitution_pattern[i])) {
			list.push_back(first.weapon_substitution_pattern[i]);
		}
	}
	// A class that spawns itself, or a spawn cycle, would grow the list forever: each class is
	// listed once.
	for (size_t n = 0; n < list.size(); ++n) {
		const weapon_info& wip = Weapon_info[static_cast<size_t>(list[n])];
		for (int s = 0; s < wip.num_spawn_weapons_defined && s < MAX_SPAWN_TYPES_PER_WEAPON; ++s) {
			const int child = wip.spawn_info[s].spawn_wep_index;
			if (valid_class(child) && std::find(list.begin(), list.end(), child) == list.end()) {
				list.push_back(child);
			}
		}
	}
	for (const int c : list) {
		if (used_weapons[static_cast<size_t>(c)] == 0) {
			weapon_load_bitmaps(c);
			weapon_page_in_one(&Weapon_info[static_cast<size_t>(c)], true);
			++used_weapons[static_cast<size_t>(c)];
		}
	}
	return true;
}

// ---- Creation -----------------------------------------------------------------------------------

uint64_t* get_pointer_to_weapon_fire_pattern_index(ship_weapon* ship_weapon_p, int swp_pbank, int swp_sbank)
{
	Assertion(swp_pbank < MAX_SHIP_PRIMARY_BANKS, "swp_pbank is %d, which is out of range [0,%d)", swp_pbank,
	          MAX_SHIP_PRIMARY_BANKS);
	Assertion(swp_sbank < MAX_SHIP_SECONDARY_BANKS, "swp_sbank is %d, which is out of range [0,%d)", swp_sbank,
	          MAX_SHIP_SECONDARY_BANKS);
	if (ship_weapon_p == nullptr) {
		return nullptr;
	}
	if (swp_pbank >= 0 && swp_pbank < MAX_SHIP_PRIMARY_BANKS) {
		return &ship_weapon_p->primary_bank_substitution_pattern_index[swp_pbank];
	}
	if (swp_sbank >= 0 && swp_sbank < MAX_SHIP_SECONDARY_BANKS) {
		return &ship_weapon_p->secondary_bank_substitution_pattern_index[swp_sbank];
	}
	return nullptr;
}

// Reads the next entry of a class's pattern and moves the bank's counter on. {false, -1} means
// fire the class itself, {true, n} means fire class n instead, and {true, -1} means this shot
// fires nothing. It changes the counter, so call it once per shot and not just to look.
std::pair<bool, int> get_weapon_substitution_tuple(int weapon_info_index, ship_weapon* swp, int pbank, int sbank,
                                                   ship* shipp_to_check)
{
	const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_info_index)];
	if (wip.num_substitution_patterns == 0) {
		return {false, -1};
	}
	// With linked primaries or dual-fired secondaries, shots come in pairs that should use the
	// same pattern entry.
	bool paired_shot = false;
	if (shipp_to_check != nullptr) {
		if (wip.subtype == WP_LASER) {
			paired_shot = shipp_to_check->flags[Ship::Ship_Flags::Primary_linked];
		} else if (wip.subtype == WP_MISSILE) {
			paired_shot = shipp_to_check->flags[Ship::Ship_Flags::Secondary_dual_fire] &&
			              ship_secondary_bank_can_dual_fire(shipp_to_check, sbank);
		}
	}
	uint64_t* pos = get_pointer_to_weapon_fire_pattern_index(swp, pbank, sbank);
	if (pos == nullptr) {
		return {false, -1};
	}
	// curr serves this call, while the stored counter moves on for the next one. With four entries
	// and a counter of 3, entry 3 is used and the counter returns to 0.
	uint64_t curr = *pos;
	// The second shot of a pair looks one entry back to match the first: with the counter at 2, it
	// reads entry 1. At 0 there is nothing before it, so entry 0 is used.
	if (paired_shot && curr > 0) {
		--curr;
	}
	*pos = (*pos + 1) % wip.num_substitution_patterns;
	curr %= wip.num_substitution_patterns;
	const int entry = wip.weapon_substitution_pattern[curr];
	if (entry == -1) {
		return {true, -1};
	}
	// An entry naming the class itself is no substitution. Reporting it as one would make
	// resolve_weapon_class meet the class twice and fire nothing.
	if (entry != weapon_info_index) {
		return {true, entry};
	}
	return {false, -1};
}

namespace {

// Substitution and failure may hand the request to another class, which may do the same: each
// class is tried once per request, so a cycle ends in nothing fired.
int resolve_weapon_class(int weapon_type, int parent_objnum, ship_weapon* src_swp, int src_pbank, int src_sbank,
                         const WeaponLaunchCurveData& launch_curve_data)
{
	TQX_vector<int> tried;
	while (true) {
		if (!valid_class(weapon_type) || std::find(tried.begin(), tried.end(), weapon_type) != tried.end()) {
			return -1;
		}
		tried.push_back(weapon_type);
		const weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_type)];
		if (wip.num_substitution_patterns > 0 && parent_objnum >= 0) {
			const object& parent = Objects[parent_objnum];
			ship* shipp_to_check = nullptr;
			// The paired-shot rule reads the parent ship's own link and dual-fire flags, so the
			// ship is passed on only if the weapon set is that ship's own. For any other set the
			// pointer stays null and each shot counts as single.
			if (parent.type == OBJ_SHIP && parent.instance >= 0 && parent.instance < MAX_SHIPS &&
			    &Ships[parent.instance].weapons == src_swp) {
				shipp_to_check = &Ships[parent.instance];
			}
			const auto [substitute, cls] =
			    get_weapon_substitution_tuple(weapon_type, src_swp, src_pbank, src_sbank, shipp_to_check);
			if (substitute) {
				if (cls < 0) {
					return -1;
				}
				weapon_type = cls;
				continue;
			}
		}
		const float failure_rate =
		    wip.failure_rate *
		    wip.weapon_launch_curves.get_output(weapon_info::WeaponLaunchCurveOutputs::FAILURE_RATE_MULT,
		                                        launch_curve_data);
		// Testing for a positive rate first spares the random draw for classes that cannot fail. A
		// rate of 0.25 fails about one shot in four.
		if (failure_rate > 0.0f && frand() < failure_rate) {
			if (wip.failure_sub < 0) {
				return -1;
			}
			weapon_type = wip.failure_sub;
			continue;
		}
		return weapon_type;
	}
}

// True if any submodel rotates or moves by itself, in which case each weapon needs a model
// instance to hold its own pose.
bool model_has_intrinsic_motion(const polymodel* pm)
{
	for (int i = 0; i < pm->n_models; ++i) {
		if (pm->submodel[i].rotation_type != MOVEMENT_TYPE_NONE ||
		    pm->submodel[i].translation_type != MOVEMENT_TYPE_NONE) {
			return true;
		}
	}
	return false;
}

} // namespace

// Builds a weapon and returns its object number, or -1 if nothing was fired. The order matters:
// class first, then slot, then object, since each step can refuse and nothing claimed needs
// undoing. Callers must expect -1 in normal play, because patterns, failure rates and full pools
// all lead to it. The weapon that appears may be of another class than the one asked for.
int weapon_create(const vec3d* pos, const matrix* porient, int weapon_type, int parent_objnum, int group_id,
                  bool is_locked, bool is_spawned, ship_weapon* src_swp, int src_pbank, int src_sbank,
                  const WeaponLaunchCurveData& launch_curve_data)
{
	Assertion(valid_class(weapon_type), "weapon_type >= 0 && weapon_type < weapon_info_size()");
	if (!valid_class(weapon_type)) {
		return -1;
	}
	if (Weapon_info[static_cast<size_t>(weapon_type)].wi_flags[Weapon::Info_Flags::Beam]) {
		Warning(LOCATION, "An attempt to fire a beam ('%s') through weapon_create() was made.\n",
		        Weapon_info[static_cast<size_t>(weapon_type)].name);
		return -1;
	}
	object* parent_objp = parent_objnum >= 0 && parent_objnum < MAX_OBJECTS ? &Objects[parent_objnum] : nullptr;
	// An unusable parent number becomes -1, which lets resolve_weapon_class index Objects with any
	// value of zero or more.
	if (parent_objp == nullptr) {
		parent_objnum = -1;
	}
	weapon_type = resolve_weapon_class(weapon_type, parent_objnum, src_swp, src_pbank, src_sbank, launch_curve_data);
	if (weapon_type < 0) {
		return -1;
	}
	// Taken only after resolution, so that all figures below come from the class really fired. The
	// reference is not const, since model_num and the Thruster flag may be filled in here.
	weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_type)];

	if (Num_weapons >= MAX_WEAPONS) {
		mprintf(("Can't fire due to lack of weapon slots\n"));
		return -1;
	}
	int n = 0;
	// Takes the lowest free slot. The slot counts as taken only when weapon_info_index is written
	// below, so the early returns before that leave it free.
	while (n < MAX_WEAPONS && Weapons[n].weapon_info_index >= 0) {
		++n;
	}
	Assertion(n != MAX_WEAPONS, "Somehow tried to create weapons despite being at max weapons");
	if (n == MAX_WEAPONS) {
		return -1;
	}

	// A class that was not paged in gets its model now. The number is stored in the class, so only
	// the first shot pays for the load.
	if (wip.render_type == WRT_MODEL && wip.model_num < 0) {
		if (!VALID_FNAME(wip.qmfbitmap_name)) {
			Error(LOCATION, "Cannot create weapon %s; qmf file is not valid", wip.name);
			return -1;
		}
		wip.model_num = model_load(wip.qmfbitmap_name, nullptr, ErrorType::WARNING);
		if (wip.model_num < 0) {
			Error(LOCATION, "Cannot create weapon %s; model file %s could not be loaded", wip.name,
			      wip.qmfbitmap_name);
			return -1;
		}
	}
	if (!weapon_used(weapon_type)) {
		weapon_load_bitmaps(weapon_type);
	}

	// Works on a copy, as the spread below turns it and the caller's matrix must stay as it was.
	matrix orient = porient != nullptr ? *porient : vmd_identity_matrix;
	float combined_fof =
	    wip.field_of_fire *
	    wip.weapon_launch_curves.get_output(weapon_info::WeaponLaunchCurveOutputs::FOF_MULT, launch_curve_data);
	// A primary bank with a nonzero cooldown value spreads wider in proportion to it: a field of
	// fire of 1, a cooldown of 0.5 and a maximum spread of 4 give 1 + 0.5 * 4 = 3.
	if (src_swp != nullptr && src_pbank >= 0 && src_pbank < MAX_SHIP_PRIMARY_BANKS &&
	    src_swp->primary_bank_fof_cooldown[src_pbank] != 0.0f) {
		combined_fof = wip.field_of_fire + src_swp->primary_bank_fof_cooldown[src_pbank] * wip.max_fof_spread;
	}
	if (combined_fof > 0.0f) {
		vec3d f;
		// Picks a random direction inside the cone and rebuilds the whole matrix around it, so the
		// velocity set from fvec further down follows the scattered aim.
		vm_vec_random_cone(&f, &orient.vec.fvec, combined_fof);
		vm_vector_2_matrix_norm(&orient, &f, nullptr, nullptr);
	}

	++Weapons_created;
	flagset<Object::Object_Flags> oflags;
	oflags.set(Object::Object_Flags::Renders).set(Object::Object_Flags::Physics);
	if (!wip.wi_flags[Weapon::Info_Flags::No_collide]) {
		oflags.set(Object::Object_Flags::Collides);
	}
	if (wip.wi_flags[Weapon::Info_Flags::Can_damage_shooter]) {
		oflags.set(Object::Object_Flags::Collides_with_parent);
	}
	const bool essential = parent_objp != nullptr && parent_objp->flags[Object::Object_Flags::Player_ship];
	const int objnum = obj_create(OBJ_WEAPON, parent_objnum, n, &orient, pos, 2.0f, oflags, essential);
	if (objnum < 0) {
		mprintf(("A weapon failed to be created because VNO is running out of object slots!\n"));
		return -1;
	}
	object* objp = &Objects[objnum];

	const bool homing = wip.is_homing();
	// Unguided shots without an acceleration phase never change speed by themselves. They fly at
	// constant velocity, or as ballistic ones if both the mission and the weapon have gravity.
	if ((wip.subtype == WP_LASER || wip.subtype == WP_MISSILE) && !homing && wip.acceleration_time == 0.0f) {
		if (vm_vec_mag_squared(&The_mission.gravity) == 0.0f || wip.gravity_const == 0.0f) {
			objp->phys_info.flags |= PHYS_CONST_VEL;
		} else {
			objp->phys_info.flags |= PHYS_BALLISTIC;
		}
	}
	objp->phys_info.gravity_const = wip.gravity_const;

	weapon& wp = Weapons[n];
	// Clears all that the slot's last weapon left behind. Every field must therefore be set after
	// this line.
	wp = weapon{};
	wp.start_pos = *pos;
	wp.objnum = objnum;
	++Obj_liveness_epoch;
	// Homing on obj_used_list stands for homing on nothing, so homing_object is not null for a
	// weapon without a target.
	wp.homing_object = &obj_used_list;
	wp.creation_time = Missiontime;
	wp.group_id = group_id;
	const ship* parent_shipp = nullptr;
	if (parent_objp != nullptr) {
		Assertion(parent_objp->type == OBJ_SHIP, "parent_objp->type == OBJ_SHIP");
		if (parent_objp->type == OBJ_SHIP && parent_objp->instance >= 0 && parent_objp->instance < MAX_SHIPS) {
			parent_shipp = &Ships[parent_objp->instance];
		}
	}
	// The weapon takes its side from the ship that fired it. With no parent ship it counts as
	// Iff_traitor.
	if (parent_shipp != nullptr) {
		wp.team = parent_shipp->team;
		const ship_info* psip = ship_info_of(parent_objp);
		wp.species = psip != nullptr ? psip->species : 0;
	} else {
		wp.team = Iff_traitor;
		wp.species = 0;
	}
	wp.det_range = wip.det_range;
	wp.weapon_state = WeaponState::INVALID;

	// In multiplayer the roll is derived from the object's net signature, so machines that share
	// the signature arrive at the same lifetime without sending it.
	const float rand_val = (Game_mode & GM_MULTIPLAYER) ? static_randf(objp->net_signature) : frand();
	const float life_mult =
	    wip.weapon_launch_curves.get_output(weapon_info::WeaponLaunchCurveOutputs::LIFE_MULT, launch_curve_data);

	wp.weapon_info_index = weapon_type;
	// If both limits are negative the life is fixed. Otherwise the roll picks a point between
	// them: limits of 2 and 6 with a roll of 0.25 give 0.25 * 4 + 2 = 3 seconds, before the launch
	// curve scales it.
	if (wip.life_min < 0.0f && wip.life_max < 0.0f) {
		wp.lifeleft = wip.lifetime * life_mult;
	} else {
		wp.lifeleft = (rand_val * (wip.life_max - wip.life_min) + wip.life_min) * life_mult;
		if (wip.wi_flags[Weapon::Info_Flags::Cmeasure] && parent_objp != nullptr &&
		    parent_objp->flags[Object::Object_Flags::Player_ship]) {
			// Countermeasures from a player's ship last longer or shorter by skill level. The
			// clamp keeps the level inside the table.
			wp.lifeleft *= The_mission.ai_profile()->cmeasure_life_scale[std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1)];
		}
	}
	wp.modular_curves_instance = wip.weapon_curves.create_instance();
	if (wip.wi_flags[Weapon::Info_Flags::Cmeasure]) {
		Cmeasures_homing_check = 2;
		if (wip.cmeasure_timer_interval > 0) {
			wp.cmeasure_timer = timestamp();
		}
	}
	// Remote weapons not fired by the local player get between half and all of their life: with 10
	// seconds and a roll of 0.4, 5 + 2 = 7.
	if (wip.wi_flags[Weapon::Info_Flags::Remote] && parent_objp != Player_obj) {
		wp.lifeleft = wp.lifeleft / 2.0f + rand_val * wp.lifeleft / 2.0f;
	}

	physics_info& pi = objp->phys_info;
	pi.mass = wip.mass;
	pi.side_slip_time_const = 0.0f;
	pi.rotdamp = wip.turn_accel_time / 2.0f;
	pi.max_vel = vm_vec_new(0.0f, 0.0f,
	                        wip.max_speed * wip.weapon_launch_curves.get_output(
	                                            weapon_info::WeaponLaunchCurveOutputs::VELOCITY_MULT, launch_curve_data));
	pi.max_rotvel = vmd_zero_vector;
	// A weapon keeps its damage in the first shield quadrant of its object, so that element has to
	// exist before it is written.
	if (objp->shield_quadrant.empty()) {
		objp->shield_quadrant.resize(1);
	}
	objp->shield_quadrant[0] = wip.damage;
	objp->hull_strength = wip.weapon_hitpoints > 0 ? static_cast<float>(wip.weapon_hitpoints) : 0.0f;

	polymodel* pm = nullptr;
	if (wip.render_type == WRT_MODEL) {
		Assertion(wip.model_num >= 0, "wip->model_num >= 0");
		pm = model_get(wip.model_num);
	}
	// The table's override wins over the model's radius, and that over the laser head. It must be
	// settled before the detail distances below, which are worked out from it.
	if (wip.collision_radius_override > 0.0f) {
		objp->radius = wip.collision_radius_override;
	} else if (pm != nullptr) {
		objp->radius = pm->rad;
	} else if (wip.render_type == WRT_LASER) {
		objp->radius = wip.laser_head_radius;
	}
	// Most shots share the plain model. An instance is made only if parts of the model move or an
	// on-create program may need one, and weapon_delete gives it back.
	if (pm != nullptr && (model_has_intrinsic_motion(pm) || !wip.on_create_program.isEmpty())) {
		wp.model_instance_num = model_create_instance(objnum, wip.model_num);
	}

	const float vmax = pi.max_vel.xyz.z;
	const float ffsf = wip.free_flight_speed_factor;
	const vec3d& fvec = objp->orient.vec.fvec;
	bool inherited = false;
	// An accelerating weapon starts with a tiny speed along its nose instead of zero, so its
	// velocity has a direction from the first frame.
	if (wip.acceleration_time > 0.0f) {
		vm_vec_copy_scale(&pi.desired_vel, &fvec, 0.01f);
		pi.vel = pi.desired_vel;
		pi.speed = 0.0f;
		wp.launch_speed = 0.0f;
	} else {
		if (!homing) {
			vm_vec_copy_scale(&pi.desired_vel, &fvec, vmax);
		} else if (parent_objp != nullptr) {
			// Guided weapons with a free flight time leave at reduced speed plus the parent's
			// speed along the nose. With a top speed of 100, a factor of 0.25 and a parent moving
			// at 30 that way, it is 25 + 30 = 55.
			if (wip.free_flight_time > 0.0f) {
				const float along = vm_vec_dot(&parent_objp->phys_info.vel, &fvec);
				vm_vec_copy_scale(&pi.desired_vel, &fvec, vmax * ffsf + along);
				inherited = true;
			} else {
				vm_vec_copy_scale(&pi.desired_vel, &fvec, vmax * ffsf);
			}
		} else {
			// Without a parent, a weapon that is already locked has no need to coast and starts at
			// full speed.
			vm_vec_copy_scale(&pi.desired_vel, &fvec,
			                  (!is_locked && wip.free_flight_time > 0.0f) ? vmax * ffsf : vmax);
		}
		pi.vel = pi.desired_vel;
		pi.speed = vm_vec_mag(&pi.vel);
		wp.launch_speed = pi.speed;
	}
	wp.weapon_max_vel = vmax;
	// Adds the parent's velocity where the AI profile asks for it. The inherited flag keeps the
	// free flight case above from getting it twice. The top speed rises as well: a parent at 50
	// with an inherit amount of 0.5 adds 25.
	if (parent_objp != nullptr && The_mission.ai_profile()->flags[AI::Profile_Flags::Use_additive_weapon_velocity] &&
	    !inherited) {
		const vec3d& pvel = parent_objp->phys_info.vel;
		vm_vec_scale_add2(&pi.vel, &pvel, wip.vel_inherit_amount);
		wp.weapon_max_vel += vm_vec_mag(&pvel) * wip.vel_inherit_amount;
		pi.speed = vm_vec_mag(&pi.vel);
		if (wip.acceleration_time > 0.0f) {
			wp.launch_speed += vm_vec_mag(&pvel);
		}
	}
	// Comes after every other speed rule, or a mine laid by a moving ship would drift off with it.
	if (wip.is_mine()) {
		pi.vel = pi.desired_vel = vmd_zero_vector;
		pi.speed = 0.0f;
		wp.weapon_max_vel = 0.0f;
		wp.launch_speed = 0.0f;
	}
	wp.cscrew_index = wip.wi_flags[Weapon::Info_Flags::Corkscrew] ? static_cast<short>(cscrew_create(objp)) : -1;
	if (wip.wi_flags[Weapon::Info_Flags::Swarm]) {
		wp.swarm_info_ptr = std::make_unique<swarm_info>();
		swarm_create(objp, wp.swarm_info_ptr.get());
	} else {
		wp.swarm_info_ptr.reset();
	}
	// The warp-in time counts from launch, so it is the sum of both delays. Stage -1 marks a
	// weapon that does not jump at all.
	if (wip.wi_flags[Weapon::Info_Flags::Local_ssm]) {
		wp.lssm_warpout_time = timestamp(wip.lssm_warpout_delay);
		wp.lssm_warpin_time = timestamp(wip.lssm_warpout_delay + wip.lssm_warpin_delay);
		wp.lssm_stage = 1;
	} else {
		wp.lssm_stage = -1;
	}
	if (wip.wi_flags[Weapon::Info_Flags::Flak] && !wip.wi_flags[Weapon::Info_Flags::Render_flak]) {
		objp->flags.remove(Object::Object_Flags::Renders);
	}
	wp.missile_list_index = wip.subtype == WP_MISSILE ? missile_obj_list_add(objnum) : -1;
	if (wip.wi_flags[Weapon::Info_Flags::Trail]) {
		// The flag for constant velocity was set further up, so the trail must be made after that.
		// The result can be null, and the weapon then flies without a trail.
		wp.trail_ptr = trail_create(&wip.tr_info, (pi.flags & PHYS_CONST_VEL) != 0);
		if (wp.trail_ptr != nullptr) {
			// Two points are laid down at birth. For a laser the second sits half a length ahead
			// of the centre, the same point weapon_update_trail uses during flight.
			trail_add_segment(wp.trail_ptr, &objp->pos, &objp->orient, &pi.vel);
			vec3d second = objp->pos;
			if (wip.subtype == WP_LASER) {
				vm_vec_scale_add2(&second, &objp->orient.vec.fvec, wip.laser_length / 2.0f);
			}
			trail_add_segment(wp.trail_ptr, &second, &objp->orient, &pi.vel);
		}
	}
	// The player's own shots count as already heard, so they never set off a flyby sound at the
	// muzzle.
	if (parent_objp != nullptr && parent_objp == Player_obj) {
		wp.weapon_flags.set(Weapon::Weapon_Flags::Played_flyby_sound);
	}
	wp.pick_big_attack_point_timestamp = timestamp(1);
	// never() marks a timed spawn that has yet to happen, and weapon_process_post fires it on its
	// first pass. Intervals below 0.1 seconds get invalid() and take no part in timed spawning.
	for (int s = 0; s < wip.num_spawn_weapons_defined && s < MAX_SPAWN_TYPES_PER_WEAPON; ++s) {
		wp.last_spawn_time[s] =
		    wip.spawn_info[s].spawn_interval >= 0.1f ? TIMESTAMP::never() : TIMESTAMP::invalid();
	}
	if (pm != nullptr) {
		// Detail levels without a distance in the table get one from the size: with radius 3, each
		// level is 3 * 20 + 20 = 80 further out, giving 0, 80, 160. The values go into the model
		// itself, which all weapons using it share.
		for (int i = 0; i < pm->n_detail_levels && i < MAX_WEAPON_DETAIL_LEVELS; ++i) {
			pm->detail_depth[i] = wip.detail_distance[i] >= 0
			                          ? static_cast<float>(wip.detail_distance[i])
			                          : (objp->radius * 20.0f + 20.0f) * static_cast<float>(i);
		}
		if (pm->n_thrusters > 0) {
			wip.wi_flags.set(Weapon::Info_Flags::Thruster);
		}
	}
	if (is_locked) {
		wp.weapon_flags.set(Weapon::Weapon_Flags::Locked_when_fired);
	}
	if (is_spawned) {
		wp.weapon_flags.set(Weapon::Weapon_Flags::Spawned);
	}
	++Num_weapons;
	if (Weapons_inherit_parent_collision_group && parent_objp != nullptr) {
		objp->collision_group_id = parent_objp->collision_group_id;
	}
	// Needs the class index, objnum and creation time, all set by now. It moves the weapon out of
	// INVALID and starts the effect of its first state.
	weapon_update_state(&wp);
	if (wip.render_type == WRT_LASER) {
		wip.on_create_program.start(objp, &vmd_zero_vector, &vmd_identity_matrix, -1);
	} else if (pm != nullptr) {
		wip.on_create_program.start(objp, &vmd_zero_vector, &vmd_identity_matrix, pm->detail[0]);
	}
	if (wip.ambient_snd.isValid()) {
		obj_snd_assign(objnum, wip.ambient_snd, &vmd_zero_vector, 2);
	}
	if (wip.wi_flags[Weapon::Info_Flags::Particle_spew]) {
		for (const auto& effect : wip.particle_spewers) {
			start_effect_on(objp, effect);
		}
	}
	// Runs last, so that scripts see a finished weapon and may change it without being
	// overwritten.
	if (scripting::hooks::OnWeaponCreated->isActive()) {
		scripting::hooks::OnWeaponCreated->run(scripting::hooks::WeaponCreatedConditions{&wp, parent_objp},
		                                       scripting::hook_param_list(scripting::hook_param("Weapon", 'o', objp)));
	}
	return objnum;
}

// Gives a weapon its target and decides whether it may home on it. Recording a target and homing
// are separate: an aspect seeker fired without a lock remembers its target but flies straight.
void weapon_set_tracking_info(int weapon_objnum, int parent_objnum, int target_objnum, int target_is_locked,
                              ship_subsys* target_subsys)
{
	if (weapon_objnum < 0 || weapon_objnum >= MAX_OBJECTS) {
		return;
	}
	object* wobjp = &Objects[weapon_objnum];
	Assertion(wobjp->type == OBJ_WEAPON, "Objects[weapon_objnum].type == OBJ_WEAPON");
	weapon* wp = weapon_of(wobjp);
	// No_homing is final: once set, later calls leave the weapon alone.
	if (wp == nullptr || wp->weapon_info_index < 0 || wp->weapon_flags[Weapon::Weapon_Flags::No_homing]) {
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	const object* parent_objp = nullptr;
	const ship* parent_shipp = nullptr;
	if (parent_objnum >= 0 && parent_objnum < MAX_OBJECTS) {
		parent_objp = &Objects[parent_objnum];
		parent_shipp = ship_of(parent_objp);
		if (parent_shipp != nullptr) {
			// A parent ship barred from locking takes the seeker away for good and clears the
			// target too.
			if (parent_shipp->flags[Ship::Ship_Flags::No_secondary_lockon]) {
				wp->weapon_flags.set(Weapon::Weapon_Flags::No_homing);
				wp->homing_object = &obj_used_list;
				wp->homing_subsys = nullptr;
				wp->target_num = -1;
				wp->target_sig = -1;
				return;
			}
			if (parent_shipp->ai_index < 0) {
				return;
			}
		}
	}
	const object* target = target_objnum >= 0 && target_objnum < MAX_OBJECTS ? &Objects[target_objnum] : nullptr;
	// Only ships and weapons are asked for a team. For other objects it stays -1, which matches no
	// ship's team.
	int target_team = -1;
	if (target != nullptr && (target->type == OBJ_SHIP || target->type == OBJ_WEAPON)) {
		target_team = obj_team(const_cast<object*>(target));
	}
	bool targeting_same = false;
	if (parent_shipp != nullptr && parent_shipp->team == target_team) {
		// Sharing a team blocks the lock only if that team does not attack itself.
		const bool attacks_self = iff_x_attacks_y(target_team, target_team);
		targeting_same = !attacks_self;
	}
	bool has_iff_restriction = false;
	for (const auto& r : wip.ship_restrict) {
		has_iff_restriction |= r.first == weapon_info::LockRestrictionType::IFF;
	}
	bool can_lock;
	// A class restricted by IFF states for itself whom it may lock, so its own list replaces the
	// team rule instead of adding to it.
	if (has_iff_restriction && target != nullptr) {
		can_lock = weapon_target_satisfies_lock_restrictions(&wip, target);
	} else {
		can_lock = !targeting_same || ((Game_mode & GM_MULTIPLAYER) && (Netgame.type_flags & NG_TYPE_DOGFIGHT) &&
		                               target_team == Iff_traitor);
	}
	object* home = &obj_used_list;
	if (target != nullptr && can_lock) {
		// Kept even if no homing follows, because weapon_process_pre measures the detonation
		// radius against target_num for weapons that do not home. The signature tells this target
		// from a later object that reuses the number.
		wp->target_num = target_objnum;
		wp->target_sig = target->signature;
		object* tobj = &Objects[target_objnum];
		if (wip.wi_flags[Weapon::Info_Flags::Homing_aspect] && target_is_locked) {
			home = tobj;
			wp->homing_subsys = target_subsys;
		} else if (wip.wi_flags[Weapon::Info_Flags::Homing_javelin] && target_is_locked) {
			// Javelins home on engines. A target that is no ship, or an engine chosen by the
			// shooter, is taken as given.
			if (tobj->type != OBJ_SHIP ||
			    (target_subsys != nullptr && target_subsys->system_info->type == SUBSYSTEM_ENGINE)) {
				home = tobj;
				wp->homing_subsys = target_subsys;
			} else {
				// Any other choice is replaced by an engine of the ship, looked up from the
				// weapon's position. If the ship has none, the weapon does not home.
				wp->homing_subsys = ship_find_first_subsys(&Ships[tobj->instance], SUBSYSTEM_ENGINE, &wobjp->pos);
				if (wp->homing_subsys != nullptr) {
					Assertion(wp->homing_subsys->parent_objnum == target_objnum,
					          "wp->homing_subsys->parent_objnum == target_objnum");
					home = tobj;
				}
			}
		} else if (wip.wi_flags[Weapon::Info_Flags::Homing_heat]) {
			// An untargeted heat seeker ignores the shooter's target here and starts out homing on
			// nothing.
			if (wip.wi_flags[Weapon::Info_Flags::Untargeted_heat_seeker]) {
				wp->homing_subsys = nullptr;
			} else {
				home = tobj;
				wp->homing_subsys = target_subsys;
			}
		}
		wp->homing_object = home;
		if (home != &obj_used_list) {
			weapon_maybe_play_warning(wp);
		}
	} else {
		wp->target_num = -1;
		wp->target_sig = -1;
	}
	// Locked seekers get a fifth more life, so 10 seconds become 12.
	if (target_is_locked && wp->target_num >= 0 && wip.is_locked_homing()) {
		wp->lifeleft *= 1.2f;
	}
	ai_update_danger_weapon(target_objnum, weapon_objnum);
}

// ---- Flight -------------------------------------------------------------------------------------

void weapon_update_state(weapon* wp)
{
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	WeaponState state;
	if (wip.subtype == WP_LASER) {
		state = WeaponState::NORMAL;
	} else {
		const bool homed = weapon_has_homing_object(wp);
		state = homed ? WeaponState::HOMED_FLIGHT : WeaponState::UNHOMED_FLIGHT;
		if (wip.free_flight_time != 0.0f) {
			const fix age = Missiontime - wp->creation_time;
			// Times are turned into 16.16 fixed point to compare with mission time, so 1.5 seconds
			// become 98304.
			const fix ff = static_cast<fix>(wip.free_flight_time * 65536.0f);
			const fix frame = static_cast<fix>(flFrametime * 65536.0f);
			if (age < ff) {
				// True on the first frame after free flight ends, if there is something to home
				// on. With a free flight of 1 second and frames of 0.02, an age of 1.01 less one
				// frame is 0.99 and gives IGNITION; the next frame gives 1.01 and HOMED_FLIGHT.
				state = WeaponState::FREEFLIGHT;
			} else if (age - frame <= ff && homed) {
				state = WeaponState::IGNITION;
			}
		}
	}
	weapon_set_state(&wip, wp, state);
}

void weapon_set_state(const weapon_info* wip, weapon* wp, WeaponState state)
{
	// Called every frame, so without this return the effects of a state would start anew each
	// time.
	if (wp->weapon_state == state) {
		return;
	}
	wp->weapon_state = state;
	if (wp->objnum < 0) {
		return;
	}
	const object* objp = &Objects[wp->objnum];
	const auto it = wip->state_effects.find(static_cast<int>(state));
	if (it != wip->state_effects.end()) {
		start_effect_on(objp, it->second);
	}
	if (wip->wi_flags[Weapon::Info_Flags::Particle_spew]) {
		for (const auto& effect : wip->particle_spewers) {
			start_effect_on(objp, effect);
		}
	}
}

// Ends a weapon in place as a hit on nothing, without a target object. The object pointer must be
// a weapon in use, because the class is looked up straight from its slot.
void weapon_detonate(object* objp)
{
	Assertion(objp != nullptr, "objp != NULL");
	if (objp == nullptr) {
		return;
	}
	Assertion(objp->type == OBJ_WEAPON && objp->instance >= 0, "(objp->type == OBJ_WEAPON) && (objp->instance >= 0)");
	if (objp->type != OBJ_WEAPON || objp->instance < 0) {
		return;
	}
	if (MULTIPLAYER_MASTER) {
		send_weapon_detonate_packet(objp);
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)];
	// The point is copied, so it holds still whatever weapon_hit does to the object. Corkscrew
	// weapons use last_pos, as the flyby sound does.
	const vec3d point = wip.wi_flags[Weapon::Info_Flags::Corkscrew] ? objp->last_pos : objp->pos;
	const bool armed = weapon_hit(objp, nullptr, &point, -1);
	maybe_play_conditional_impacts({}, objp, nullptr, armed, -1, &objp->pos);
}

void weapon_process_pre(object* obj, float frame_time)
{
	weapon* wp = weapon_of(obj);
	if (wp == nullptr || wp->weapon_info_index < 0) {
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	if (wp->cscrew_index >= 0) {
		cscrew_process_pre(obj);
	}
	// The range is the straight distance from the launch point, not the path flown. Comparing
	// squares avoids a square root per weapon and frame.
	if (wp->det_range > 0.0f && vm_vec_dist_squared(&wp->start_pos, &obj->pos) >= wp->det_range * wp->det_range) {
		weapon_detonate(obj);
	}
	if (wip.det_radius > 0.0f) {
		const float mult = wip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::DET_RADIUS_MULT, *wp,
		                                                &wp->modular_curves_instance);
		// A curve may give a negative multiplier. Without the floor at zero, squaring would turn
		// it into a real radius again.
		const float r = std::max(0.0f, wip.det_radius * mult);
		if (weapon_has_homing_object(wp) && wp->homing_object->type != OBJ_NONE) {
			// A null homing_pos means no position has been set, and comparing with it would
			// detonate weapons near the world's origin.
			if (!vec_is_null(&wp->homing_pos) && vm_vec_dist_squared(&wp->homing_pos, &obj->pos) <= r * r) {
				weapon_detonate(obj);
			}
		} else if (wp->target_num >= 0 && wp->target_num < MAX_OBJECTS &&
		           vm_vec_dist_squared(&Objects[wp->target_num].pos, &obj->pos) <= r * r) {
			weapon_detonate(obj);
		}
	}
	if (weapon_maybe_proximity_detonate(obj, wp, &wip)) {
		return;
	}
	// Homing runs here or in weapon_process_post, by the same flag, so a weapon is never steered
	// twice in a frame.
	if (Framerate_independent_turning) {
		weapon_do_homing_behavior(obj, frame_time);
	}
}

namespace {

void weapon_update_trail(const object* obj, weapon* wp, const weapon_info& wip)
{
	if (!wip.wi_flags[Weapon::Info_Flags::Trail] || wip.wi_flags[Weapon::Info_Flags::Corkscrew] ||
	    wp->trail_ptr == nullptr || wp->lssm_stage == 3) {
		return;
	}
	vec3d pos = obj->pos;
	if (wip.subtype == WP_LASER) {
		vm_vec_scale_add2(&pos, &obj->orient.vec.fvec, wip.laser_length / 2.0f);
	}
	// When the interval has passed a new point is added and the clock restarts; in between, the
	// trail is just kept up with the weapon's position.
	if (trail_stamp_elapsed(wp->trail_ptr)) {
		trail_add_segment(wp->trail_ptr, &pos, &obj->orient, nullptr);
		trail_set_stamp(wp->trail_ptr);
	} else {
		trail_set_segment(wp->trail_ptr, &pos);
	}
}

void weapon_in_flight_sound(const object* obj, weapon* wp, const weapon_info& wip)
{
	// Matches the parent by signature, so only missiles of the current player object are heard.
	if (Player_obj == nullptr || !wip.hud_in_flight_snd.isValid() || obj->parent_sig != Player_obj->signature) {
		return;
	}
	bool play = false;
	switch (wip.in_flight_play_type) {
	case weapon_info::InFlightSoundType::TARGETED:
		play = weapon_has_homing_object(wp);
		break;
	case weapon_info::InFlightSoundType::UNTARGETED:
		play = !weapon_has_homing_object(wp);
		break;
	case weapon_info::InFlightSoundType::ALWAYS:
		play = true;
		break;
	default:
		Error(LOCATION, "Unknown in-flight sound status %d!", static_cast<int>(wip.in_flight_play_type));
		return;
	}
	// Called every frame, so a loop that is still playing is left alone. The handle is kept for
	// weapon_delete to stop it.
	if (play && (!wp->hud_in_flight_snd_sig.isValid() || !snd_is_playing(wp->hud_in_flight_snd_sig))) {
		wp->hud_in_flight_snd_sig = snd_play_looping(gamesnd_get_game_sound(wip.hud_in_flight_snd), 0.0f, -1, -1, 1.0f);
	}
}

} // namespace

void weapon_process_post(object* obj, float frame_time)
{
	Assertion(obj->type == OBJ_WEAPON, "obj->type == OBJ_WEAPON");
	weapon* wp = weapon_of(obj);
	if (wp == nullptr || wp->weapon_info_index < 0) {
		return;
	}
	Assertion(wp->objnum == OBJ_INDEX(obj), "Weapons[num].objnum == objnum");
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	if (!wip.is_mine()) {
		// Mines do not age and so never expire through the test below.
		wp->lifeleft -= frame_time;
	}
	if (wip.wi_flags[Weapon::Info_Flags::Spawn]) {
		const float rate = wip.weapon_curves.get_output(weapon_info::WeaponCurveOutputs::SPAWN_RATE_MULT, *wp,
		                                                &wp->modular_curves_instance);
		// Each spawn type has its own clock. A type that never spawned does so now; after that it
		// waits for its interval divided by the curve's rate, so 0.5 seconds at rate 2 is 250 ms.
		// A rate of zero stops later spawns and is kept away from the division.
		for (int i = 0; i < wip.num_spawn_weapons_defined && i < MAX_SPAWN_TYPES_PER_WEAPON; ++i) {
			TIMESTAMP& last = wp->last_spawn_time[i];
			if (!last.isValid()) {
				continue;
			}
			bool spawn = last.isNever();
			if (!spawn && rate > 0.0f) {
				const int interval = static_cast<int>(wip.spawn_info[i].spawn_interval / rate * 1000.0f);
				spawn = timestamp_elapsed(timestamp_delta(last, interval));
			}
			if (spawn) {
				spawn_child_weapons(obj, i);
				last = _timestamp();
			}
		}
	}
	// Gives back the time taken above, so the life of a jumping weapon stands still during every
	// stage except 0 and 5.
	if (wip.wi_flags[Weapon::Info_Flags::Local_ssm] && wp->lssm_stage != 0 && wp->lssm_stage != 5) {
		wp->lifeleft += frame_time;
	}
	if (wp->lifeleft < 0.0f) {
		if (wip.wi_flags[Weapon::Info_Flags::Detonate_on_expiration]) {
			if ((Game_mode & GM_MULTIPLAYER) && wip.subtype == WP_MISSILE) {
				// Other machines leave the explosion to the master and act by themselves only when
				// the missile is two seconds overdue. Child weapons do not wait.
				if (MULTIPLAYER_MASTER || wp->lifeleft < -2.0f || wip.wi_flags[Weapon::Info_Flags::Child]) {
					weapon_detonate(obj);
				}
				if (MULTIPLAYER_MASTER) {
					send_missile_kill_packet(obj);
				}
			} else {
				weapon_detonate(obj);
			}
		} else {
			obj->flags.set(Object::Object_Flags::Should_be_dead);
		}
		// An expired weapon does nothing more this frame: no trail point, homing or state change.
		return;
	}
	if (MULTIPLAYER_MASTER && wip.is_locked_homing() &&
	    wp->weapon_flags[Weapon::Weapon_Flags::Multi_homing_update_needed]) {
		send_homing_weapon_info(obj->instance);
		wp->weapon_flags.remove(Weapon::Weapon_Flags::Multi_homing_update_needed);
	}
	weapon_update_trail(obj, wp, wip);
	if (Weapon_flyby_sound_enabled) {
		weapon_maybe_play_flyby_sound(obj, wp);
	}
	if (!Framerate_independent_turning) {
		weapon_do_homing_behavior(obj, frame_time);
	}
	if (wp->cscrew_index >= 0) {
		cscrew_process_post(obj);
	}
	weapon_process_lssm(obj, wp, &wip);
	weapon_in_flight_sound(obj, wp, wip);
	// Comes after homing, so the state reflects the target the weapon has now.
	weapon_update_state(wp);
}

void detonate_nearby_missiles(object* killer_objp, object* missile_objp)
{
	if (killer_objp == nullptr || missile_objp == nullptr || killer_objp->type != OBJ_WEAPON ||
	    missile_objp->type != OBJ_WEAPON) {
		return;
	}
	const weapon& cm = Weapons[killer_objp->instance];
	const weapon_info& cmwip = Weapon_info[static_cast<size_t>(cm.weapon_info_index)];
	// Does not kill the missile but leaves it 0.2 seconds, and weapon_process_post then ends it
	// the usual way. That also keeps the missile list unchanged while the loop below walks it. A
	// missile with less time left is not given more.
	auto shorten = [&](object* mobj) {
		weapon& m = Weapons[mobj->instance];
		if (m.lifeleft > 0.2f) {
			nprintf(("Countermeasures", "Countermeasure (%s-%i) detonated missile (%s-%i) Frame: %i\n", cmwip.name,
			         killer_objp->signature, Weapon_info[static_cast<size_t>(m.weapon_info_index)].name,
			         mobj->signature, Framecount));
			m.lifeleft = 0.2f;
			m.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
		}
	};
	if (cmwip.cm_kill_single) {
		shorten(missile_objp);
		return;
	}
	for (missile_obj* mo = Missile_obj_list.next; mo != nullptr && mo != &Missile_obj_list; mo = mo->next) {
		object* mobj = &Objects[mo->objnum];
		if (mobj->flags[Object::Object_Flags::Should_be_dead] || mobj->type != OBJ_WEAPON) {
			continue;
		}
		const weapon& m = Weapons[mobj->instance];
		// Spares missiles the countermeasure's team does not attack, and those up to half a second
		// old: 32768 is 0.5 in 16.16 fixed point.
		if (!iff_x_attacks_y(cm.team, m.team) || Missiontime - m.creation_time <= 32768) {
			continue;
		}
		if (vm_vec_dist(&mobj->pos, &killer_objp->pos) < cmwip.cm_detonation_rad) {
			shorten(mobj);
		}
	}
}

void weapon_maybe_play_warning(weapon* wp)
{
	// The flag limits the warning to one per weapon, even if it loses the player and finds them
	// again.
	if (Player_obj == nullptr || wp->homing_object != Player_obj ||
	    wp->weapon_flags[Weapon::Weapon_Flags::Lock_warning_played]) {
		return;
	}
	wp->weapon_flags.set(Weapon::Weapon_Flags::Lock_warning_played);
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	GameSounds which;
	if (wip.wi_flags[Weapon::Info_Flags::Homing_heat] || wip.wi_flags[Weapon::Info_Flags::Homing_javelin]) {
		which = GameSounds::HEATLOCK_WARN;
	} else {
		Assertion(wip.wi_flags[Weapon::Info_Flags::Homing_aspect],
		          "Weapon_info[wp->weapon_info_index].wi_flags[Weapon::Info_Flags::Homing_aspect]");
		which = GameSounds::ASPECTLOCK_WARN;
	}
	const ship* shipp = ship_of(Player_obj);
	// Ships may have their own warning sounds. A player object that is no ship gets the general
	// one.
	const gamesnd_id snd = shipp != nullptr ? ship_get_sound(Player_obj, which) : gamesnd_of(which);
	snd_play(gamesnd_get_game_sound(snd));
}

// Plays a sound for a shot that passes close by the eye, once per weapon. A shot that fails one of
// the distance or angle tests is not marked, so it is tested again on later frames.
void weapon_maybe_play_flyby_sound(object* weapon_objp, weapon* wp)
{
	if (!timestamp_elapsed(Weapon_flyby_sound_timer) || wp->weapon_flags[Weapon::Weapon_Flags::Played_flyby_sound]) {
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	const vec3d& wpos = wip.wi_flags[Weapon::Info_Flags::Corkscrew] ? weapon_objp->last_pos : weapon_objp->pos;
	const float dist = vm_vec_dist(&Eye_position, &wpos);
	const float viewer_radius = Viewer_obj != nullptr ? Viewer_obj->radius : 0.0f;
	// Nearer than the viewer's own radius the shot is inside the viewer's hull; from 55 units on
	// it is too far to notice.
	if (dist <= viewer_radius || dist >= 55.0f) {
		return;
	}
	vec3d v;
	vm_vec_normalized_dir(&v, &wpos, &Eye_position);
	// v points from the eye to the weapon, so this drops shots beside or behind the viewer.
	if (vm_vec_dot(&v, &Eye_matrix.vec.fvec) < 0.1f) {
		return;
	}
	const float dot = vm_vec_dot(&v, &weapon_objp->orient.vec.fvec);
	// -1 would be a shot aimed straight at the eye. The window lets through those coming closer
	// but passing to the side, about 11 to 37 degrees off.
	if (dot <= -0.98f || dot >= -0.8f) {
		return;
	}
	// Lasers fall back on a general sound, other weapons stay silent. The timer and flag below are
	// set either way.
	gamesnd_id snd = wip.flyby_snd;
	if (!snd.isValid() && wip.subtype == WP_LASER) {
		snd = gamesnd_of(GameSounds::WEAPON_FLYBY);
	}
	if (snd.isValid()) {
		snd_play_3d(gamesnd_get_game_sound(snd), &weapon_objp->pos, &Eye_position);
	}
	Weapon_flyby_sound_timer = _timestamp(200);
	wp->weapon_flags.set(Weapon::Weapon_Flags::Played_flyby_sound);
}

DCF(weapon_flyby, "Sets or toggles the boolean: Weapon_flyby_sound_enabled")
{
	dc_boolean_command("weapon_flyby", "Weapon_flyby_sound_enabled", &Weapon_flyby_sound_enabled);
}

// ---- Curves and colour --------------------------------------------------------------------------

void weapon_get_laser_color(color* c, object* objp)
{
	if (c == nullptr) {
		return;
	}
	const weapon* wp = weapon_of(objp);
	if (wp == nullptr || wp->weapon_info_index < 0) {
		*c = color();
		return;
	}
	const weapon_info& wip = Weapon_info[static_cast<size_t>(wp->weapon_info_index)];
	const color& c1 = wip.laser_color_1;
	const color& c2 = wip.laser_color_2;
	// Equal colours need no blending, whatever the age.
	if (c1.red == c2.red && c1.green == c2.green && c1.blue == c2.blue) {
		*c = c1;
		return;
	}
	// A class without a life has finished its blend at once.
	float pct = 1.0f;
	if (wip.lifetime > 0.0f) {
		// The blend is complete at half life: with a lifetime of 4 and 3 seconds left, 1 - 0.75 =
		// 0.25 doubles to 0.5. The clamp covers weapons given more life than the table's figure.
		pct = std::clamp(1.0f - wp->lifeleft / wip.lifetime, 0.0f, 0.5f) * 2.0f;
	}
	const auto mix = [pct](ubyte a, ubyte b) {
		// The difference is taken in floats because it may be negative: from 200 to 100 at 0.5
		// gives 200 - 50 = 150.
		return static_cast<int>(a) + static_cast<int>((static_cast<float>(b) - static_cast<float>(a)) * pct);
	};
	gr_init_color(c, mix(c1.red, c2.red), mix(c1.green, c2.green), mix(c1.blue, c2.blue));
}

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
	// -1 is the entry that get_weapon_substitution_tuple reads as firing nothing. It is reached
	// only when num_substitution_patterns covers it.
	std::fill(std::begin(weapon_substitution_pattern), std::end(weapon_substitution_pattern), -1);
	gr_init_color(&laser_color_1, 255, 255, 255);
	gr_init_color(&laser_color_2, 255, 255, 255);
	light_color = hdr_color(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
	for (int i = 0; i < MAX_BEAM_SECTIONS; ++i) {
		// Spreads the beam sections in depth: the first gets the largest offset and the last gets
		// 0, so no two lie at the same depth.
		b_info.sections[i].z_add = static_cast<float>(MAX_BEAM_SECTIONS - 1 - i);
	}
	shockwave_create_info_init(&shockwave);
	shockwave_create_info_init(&dinky_shockwave);
	trail_info_init(&tr_info);
	// The defaults are copied at this moment, so changing one later does not reach classes that
	// already exist.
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

// Heat seekers are left out, as they home without a lock.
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

// How many targets one launch may lock. Swarm is tested before corkscrew, so a class with both
// flags uses its swarm count.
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

// Based on age, not on lifeleft, so changes to the remaining life do not move it. It goes above 1
// for a weapon that outlives its class's figure, and a class without a lifetime counts as
// finished.
float weapon_get_lifetime_pct(const weapon* wp)
{
	if (wp->weapon_info_index < 0) {
		return 0.0f;
	}
	const float life = Weapon_info[static_cast<size_t>(wp->weapon_info_index)].lifetime;
	return life > 0.0f ? weapon_get_age(wp) / life : 1.0f;
}

// A cosine: 1 when the nose points at the eye, 0 from the side, -1 from behind. A slot without an
// object counts as facing the eye.
float weapon_get_viewing_angle(const weapon* wp)
{
	if (wp->objnum < 0) {
		return 1.0f;
	}
	const object& obj = Objects[wp->objnum];
	vec3d to_eye;
	vm_vec_normalized_dir(&to_eye, &Eye_position, &obj.pos);
	return vm_vec_dot(&to_eye, &obj.orient.vec.fvec);
}

// Radius over distance, so radius 5 at distance 100 gives 0.05. It passes 1 once the eye is inside
// the radius, and exactly at the centre 1 stands in for the division by zero.
float weapon_get_apparent_size(const weapon* wp)
{
	if (wp->objnum < 0) {
		return 0.0f;
	}
	const object& obj = Objects[wp->objnum];
	const float dist = vm_vec_dist(&Eye_position, &obj.pos);
	return dist > 0.0f ? obj.radius / dist : 1.0f;
}

// A cosine: 1 when the nose points straight at the homing object. A weapon with nothing to home on
// also reports 1, as if perfectly on course.
float weapon_get_target_dot(const weapon* wp)
{
	if (wp->objnum < 0 || !weapon_has_homing_object(wp)) {
		return 1.0f;
	}
	const object& obj = Objects[wp->objnum];
	vec3d to_target;
	vm_vec_normalized_dir(&to_target, &wp->homing_object->pos, &obj.pos);
	return vm_vec_dot(&to_target, &obj.orient.vec.fvec);
}
