// The live records: ship, subsystem, weapon bank and wing defaults, the subsystem pool and the
// flag keyword tables of the mission language.

#include "ship/ship.h"

#include "globalincs/pstypes.h"
#include "model/model.h"
#include "object/object.h"
#include "utils/Random.h"

#include <random>

// Holds the global ship and wing tables and the code that puts their records back into a default
// state. Subsystem records are allocated in blocks and move between one global free list and a
// circular list owned by each ship: ship_allocate_subsystems reserves and counts them,
// ship_subsys_take_free hands one out, and ship_subsystems_delete gives a ship's whole list back
// and lowers the count. Taking a record does not touch the count, so the reservation has to come
// first. A list head points at itself when the list is empty, while null links mean that the head
// has not been set up yet.
ship Ships[MAX_SHIPS];
ship* Player_ship = nullptr;
wing Wings[MAX_WINGS];
int Num_wings = 0;
TQX_vector<reinforcements> Reinforcements;

// Entries are found by position, so a new name has to go in at the place of its subsystem type.
// More than SUBSYSTEM_MAX strings fail to compile, while fewer leave null pointers at the end.
const char* const Subsystem_types[SUBSYSTEM_MAX] = {"None",    "Engines",      "Turrets",        "Radar",
                                                    "Navigation", "Communications", "Weapons",   "Sensors",
                                                    "Solar panels", "Gas collection", "Activation", "Unknown"};

namespace {
// Burst seeds only need to differ between banks and volleys; they follow the run's seed.
util::RandomBits& seed_source()
{
	// Built on the first call and then shared, so every bank draws from one running sequence and
	// two banks cleared in a row do not restart it.
	static util::RandomBits bits;
	return bits;
}
} // namespace

// Puts every bank back to its unarmed state field by field. It needs no earlier state, but it
// draws one random number per primary bank, so each call moves the shared seed sequence on.
void ship_weapon::clear()
{
	num_primary_banks = num_secondary_banks = num_tertiary_banks = 0;
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		primary_bank_weapons[i] = -1;
		primary_bank_external_weapon[i] = external_weapon_state();
		next_primary_fire_stamp[i] = timestamp(0);
		last_primary_fire_stamp[i] = -1;
		last_primary_fire_sound_stamp[i] = timestamp(0);
		primary_bank_ammo[i] = primary_bank_start_ammo[i] = primary_bank_capacity[i] = 0;
		primary_next_slot[i] = 0;
		primary_bank_rearm_time[i] = timestamp(0);
		primary_bank_fof_cooldown[i] = 0.0f;
		primary_bank_slot_count[i] = 1;
		firing_loop_sounds[i] = -1;
		primary_animation_position[i] = MA_POS_NOT_SET;
		primary_animation_done_time[i] = timestamp(0);
		primary_firepoint_indices[i].clear();
		primary_firepoint_next_to_fire_index[i] = 0;
		primary_bank_substitution_pattern_index[i] = 0;
		// Shifting right by one keeps a 32-bit draw inside the non-negative int range: 0xFFFFFFFF
		// becomes 0x7FFFFFFF.
		burst_seed[i] = static_cast<int>(seed_source()() >> 1);
	}
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		secondary_bank_weapons[i] = -1;
		secondary_bank_external_weapon[i] = external_weapon_state();
		next_secondary_fire_stamp[i] = timestamp(0);
		last_secondary_fire_stamp[i] = -1;
		secondary_bank_ammo[i] = secondary_bank_start_ammo[i] = secondary_bank_capacity[i] = 0;
		secondary_next_slot[i] = 0;
		secondary_bank_rearm_time[i] = timestamp(0);
		secondary_animation_position[i] = MA_POS_NOT_SET;
		secondary_animation_done_time[i] = timestamp(0);
		secondary_bank_substitution_pattern_index[i] = 0;
	}
	current_primary_bank = current_secondary_bank = current_tertiary_bank = 0;
	previous_primary_bank = previous_secondary_bank = 0;
	next_tertiary_fire_stamp = timestamp(0);
	tertiary_bank_ammo = tertiary_bank_start_ammo = tertiary_bank_capacity = 0;
	tertiary_bank_rearm_time = timestamp(0);
	remote_detonaters_active = 0;
	detonate_weapon_time = 0;
	ai_class = 0;
	flags.reset();
	for (int& c : burst_counter) {
		c = 0;
	}
	per_burst_rot = 0.0f;
}

// Resets the contents of a record without taking it out of the list it is in. The links are saved
// first because assigning a fresh record would overwrite them and cut the list at this point.
void ship_subsys::clear()
{
	ship_subsys* const keep_next = next;
	ship_subsys* const keep_prev = prev;
	*this = ship_subsys();
	next = keep_next;
	prev = keep_prev;
	// The stamps and priorities are set after the assignment, which would otherwise replace them
	// with the defaults of a new record.
	turret_next_enemy_check_stamp = timestamp(0);
	turret_next_fire_stamp = timestamp(0);
	turret_pick_big_attack_point_timestamp = timestamp(0);
	disruption_timestamp = timestamp(0);
	rotation_timestamp = timestamp(0);
	for (int& p : target_priority) {
		p = -1;
	}
}

// Moves a subsystem list from one head to another. The destination must be unset or empty, since
// its old links are simply overwritten and nothing returns those records to the pool.
// Self-assignment is skipped because take_links_from ends by emptying its source.
ship_subsys_sentinel& ship_subsys_sentinel::operator=(ship_subsys_sentinel&& other) noexcept
{
	if (this != &other) {
		Assertion(next == nullptr || next == this,
		          "Move-assigning over a sentinel whose subsystem list is not empty!  The destination's "
		          "subsystems would be orphaned.");
		take_links_from(other);
	}
	return *this;
}

// The links cannot just be copied, because the first and last records point back at the address of
// the old head. There are three cases: an unset source leaves this head unset, an empty source
// makes this head point at itself, and a filled source has its two end records redirected here.
void ship_subsys_sentinel::take_links_from(ship_subsys_sentinel& other)
{
	if (other.next == nullptr) {
		next = prev = nullptr;
	} else if (other.next == &other) {
		make_empty();
	} else {
		next = other.next;
		prev = other.prev;
		next->prev = this;
		prev->next = this;
	}
	// The source is left as a valid empty list even if its links were null before, so only one
	// head owns the records afterwards.
	other.make_empty();
}

// Adds at the tail, which keeps records in the order they were appended. The record must not be in
// another list, because its links are overwritten without unhooking its old neighbours.
void ship_subsys_sentinel::append(ship_subsys* rec)
{
	if (next == nullptr) {
		make_empty();
	}
	// The old tail is read here before prev is replaced below. On an empty list prev is the head
	// itself, so the first record A ends up with the head on both sides, and the head's next and
	// prev are both A.
	rec->prev = prev;
	rec->next = this;
	prev->next = rec;
	prev = rec;
}

// Needs a record that is linked on both sides, since both neighbours are dereferenced; the head
// counts as a neighbour, so the first and last records need no special case. The record is neither
// put on the free list nor taken off Num_ship_subsystems, which stays with the caller.
void list_remove(ship_subsys* rec)
{
	rec->prev->next = rec->next;
	rec->next->prev = rec->prev;
	rec->next = rec->prev = nullptr;
}

// Sizes one flat array for all banks and fills it with the given value. That value is also kept as
// the answer get returns for positions outside the array.
void reload_pct::init(int num_banks, int points_per_bank, float value)
{
	_points_per_bank = points_per_bank;
	// Emptied first because resize fills only the elements it adds; without this, a second init
	// would keep old percentages in the slots that already existed.
	_buffer.clear();
	_buffer.resize(static_cast<size_t>(std::max(0, num_banks * points_per_bank)), value);
	_value = value;
}

// Slots are stored bank after bank: with 4 points per bank, bank 2 and point 1 give 2 * 4 + 1 = 9.
// The check covers the flat index only, so point has to stay below the points per bank to remain
// in its own bank. Writes outside the array are dropped.
void reload_pct::set(int bank, int point, float value)
{
	const int index = bank * _points_per_bank + point;
	if (index >= 0 && index < static_cast<int>(_buffer.size())) {
		_buffer[static_cast<size_t>(index)] = value;
	}
}

// Uses the same index as set. After init(0, 0, 0.0f) the array is empty and every query returns
// the stored 0.0f.
float reload_pct::get(int bank, int point) const
{
	const int index = bank * _points_per_bank + point;
	if (index >= 0 && index < static_cast<int>(_buffer.size())) {
		return _buffer[static_cast<size_t>(index)];
	}
	return _value;
}

// Returns the slot to defaults and ends with the subsystem list unset. Records still linked here
// would lose their only head, so ship_subsystems_delete has to run first if the ship owns any.
void ship::clear()
{
	// Move-assigning a fresh record resets every field; the sentinel must not hold a list then.
	ship fresh;
	subsys_list.next = subsys_list.prev = nullptr;
	*this = std::move(fresh);
	// The move leaves the head in the state of the fresh record's head, so the links are set to
	// null again to give one known result.
	subsys_list.next = subsys_list.prev = nullptr;
	// These stamps, the -1 damage ids and the reload table follow the assignment, because it
	// overwrites every field.
	next_corkscrew_fire = timestamp(0);
	next_manage_ets = timestamp(0);
	cmeasure_fire_stamp = timestamp(0);
	wash_timestamp = timestamp(0);
	next_engine_stutter = timestamp(0);
	subsys_disrupted_check_timestamp = timestamp(0);
	base_texture_anim_timestamp = _timestamp();
	for (int& id : damage_ship_id) {
		id = -1;
	}
	fighter_beam_turret_data.clear();
	secondary_point_reload_pct.init(0, 0, 0.0f);
}

bool ship::is_departing() const
{
	return flags[Ship::Ship_Flags::Depart_warp] || flags[Ship::Ship_Flags::Depart_dockbay];
}

bool ship::is_dying_or_departing() const
{
	return is_departing() || flags[Ship::Ship_Flags::Dying];
}

bool ship::cannot_warp_flags() const
{
	return flags[Ship::Ship_Flags::Warp_broken] || flags[Ship::Ship_Flags::Warp_never] ||
	       flags[Ship::Ship_Flags::Disabled] || flags[Ship::Ship_Flags::No_subspace_drive];
}

bool ship::has_display_name() const
{
	return flags[Ship::Ship_Flags::Has_display_name];
}

// The flag decides, not whether the string is empty. The pointer refers to storage inside this
// ship, so it is good only until the name is changed or the record is cleared.
const char* ship::get_display_name() const
{
	return has_display_name() ? display_name.c_str() : ship_name;
}

// Tests the arrival flags for one stage or for either. Passing true for dock_leader_or_single
// masks out the follower flags: a ship with only Arriving_stage_1_dock_follower set gives false
// then, but true with false passed for STAGE1 and BOTH.
bool ship::is_arriving(warpstage stage, bool dock_leader_or_single) const
{
	using F = Ship::Ship_Flags;
	const bool s1 = flags[F::Arriving_stage_1];
	const bool s2 = flags[F::Arriving_stage_2];
	const bool f1 = !dock_leader_or_single && flags[F::Arriving_stage_1_dock_follower];
	const bool f2 = !dock_leader_or_single && flags[F::Arriving_stage_2_dock_follower];
	switch (stage) {
	case warpstage::STAGE1:
		return s1 || f1;
	case warpstage::STAGE2:
		return s2 || f2;
	case warpstage::BOTH:
		return s1 || s2 || f1 || f2;
	}
	// Reached only with a value outside the enum, as every listed stage returns above.
	Error(LOCATION, "ship::is_arriving didn't handle all possible states; get a coder!");
	return false;
}

// Translates the free-standing enum into the nested one. Anything other than STAGE1 and STAGE2
// falls through to BOTH, so a new enumerator would silently be treated as BOTH until it gets a
// branch here.
bool ship_is_arriving(const ship* shipp, ship_arrival_stage stage, bool dock_leader_or_single)
{
	const auto s = stage == ship_arrival_stage::STAGE1   ? ship::warpstage::STAGE1
	               : stage == ship_arrival_stage::STAGE2 ? ship::warpstage::STAGE2
	                                                     : ship::warpstage::BOTH;
	return shipp->is_arriving(s, dock_leader_or_single);
}

// ---- Subsystem pool ------------------------------------------------------------------------------

namespace {
constexpr int SUBSYS_BLOCK = 200;

// Only resets the head. Records that were linked are not freed, so this belongs either before the
// first append or after the blocks are deleted.
void free_list_make_empty()
{
	ship_subsys_free_list.next = &ship_subsys_free_list;
	ship_subsys_free_list.prev = &ship_subsys_free_list;
}

// Puts a record at the tail while ship_subsys_take_free takes from the head, so a released record
// is reused only after those already waiting. Its old links are overwritten, so a caller walking a
// list must read next beforehand.
void free_list_append(ship_subsys* rec)
{
	if (ship_subsys_free_list.next == nullptr) {
		free_list_make_empty();
	}
	rec->prev = ship_subsys_free_list.prev;
	rec->next = &ship_subsys_free_list;
	ship_subsys_free_list.prev->next = rec;
	ship_subsys_free_list.prev = rec;
}
} // namespace

// Holds one pointer per block, to its first record, not one per subsystem; these are the pointers
// that delete[] needs.
TQX_vector<ship_subsys*> Ship_subsystems;
ship_subsys ship_subsys_free_list;
// Counts reserved records, raised by ship_allocate_subsystems and lowered by
// ship_subsystems_delete.
int Num_ship_subsystems = 0;
int Num_ship_subsystems_allocated = 0;

// Reserves num_so records and grows the pool when needed. A return of 1 means the room exists, and
// 0 is given for a negative request. Existing records never move, because growth adds separate
// blocks.
int ship_allocate_subsystems(int num_so, bool page_in)
{
	if (num_so < 0) {
		Int3();
		return 0;
	}
	const int saved = Num_ship_subsystems;
	Num_ship_subsystems += num_so;
	// The comparison is strict, so a request that exactly uses up the pool also adds a block: with
	// 200 allocated and 150 in use, asking for 50 gives 200 < 200, which is false, and the pool
	// grows to 400.
	if (Num_ship_subsystems < Num_ship_subsystems_allocated) {
		// A page-in only reserves room; it must not count the records as in use.
		if (page_in) {
			Num_ship_subsystems = saved;
		}
		return 1;
	}
	mprintf(("Allocating space for at least %i new ship subsystems ... ", num_so));
	// Adds whole blocks until the count is covered. From an empty pool, a request for 300 leaves
	// 100 uncovered after the first block and stops after the second, at 400.
	do {
		auto* block = new ship_subsys[SUBSYS_BLOCK];
		Ship_subsystems.push_back(block);
		for (int i = 0; i < SUBSYS_BLOCK; ++i) {
			free_list_append(&block[i]);
		}
		Num_ship_subsystems_allocated += SUBSYS_BLOCK;
	} while (Num_ship_subsystems - Num_ship_subsystems_allocated > 0);
	if (page_in) {
		Num_ship_subsystems = saved;
	}
	// Growth drops the cache flag of each listed ship. The null test covers a ship list whose head
	// is not linked yet, and the instance range is checked before Ships is indexed.
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* objp = &Objects[so->objnum];
		if (objp->instance >= 0 && objp->instance < MAX_SHIPS) {
			Ships[objp->instance].flags.remove(Ship::Ship_Flags::Subsystem_cache_valid);
		}
	}
	mprintf((" a total of %i is now available (%i in-use).\n", Num_ship_subsystems_allocated, Num_ship_subsystems));
	return 1;
}

// Frees the storage of all records, including those still in a ship's list. Ships must have
// released their lists before this, or their heads keep pointing into deleted blocks.
void ship_clear_subsystems()
{
	for (ship_subsys* block : Ship_subsystems) {
		delete[] block;
	}
	Ship_subsystems.clear();
	Num_ship_subsystems = 0;
	Num_ship_subsystems_allocated = 0;
	// The free list ran through the deleted blocks, so its head must be reset before the next
	// append or take.
	free_list_make_empty();
}

// Gives all records of a ship back to the pool and lowers the in-use count by one for each.
// Calling it again on the same ship does nothing, as the list is then empty.
void ship_subsystems_delete(ship* shipp)
{
	if (shipp->subsys_list.empty()) {
		return;
	}
	ship_subsys* rec = shipp->subsys_list.next;
	while (rec != &shipp->subsys_list) {
		// Read before the append, which makes rec->next point at the free list head; following it
		// afterwards would leave the ship's list.
		ship_subsys* const following = rec->next;
		free_list_append(rec);
		--Num_ship_subsystems;
		rec = following;
	}
	shipp->subsys_list.make_empty();
	// The indexer and the cache flag describe the list just released, so both are reset with it.
	shipp->subsys_list_indexer.reset();
	shipp->flags.remove(Ship::Ship_Flags::Subsystem_cache_valid);
}

// The record at the head of the free list, unlinked; null when the pool is dry.
ship_subsys* ship_subsys_take_free()
{
	ship_subsys* rec = ship_subsys_free_list.next;
	if (rec == nullptr || rec == &ship_subsys_free_list) {
		return nullptr;
	}
	// Only the links are changed here. The other fields keep what the last user left in them, so a
	// reused record needs ship_subsys::clear before it is filled.
	rec->prev->next = rec->next;
	rec->next->prev = rec->prev;
	rec->next = rec->prev = nullptr;
	return rec;
}

// Only sets flags and never clears one, so whatever the caller already has in both sets stays.
// Most flags map one to one through the table; the turret lock is handled apart because it goes
// into the weapon flags.
void resolve_subsystem_flags(const model_subsystem* ms, flagset<Ship::Subsystem_Flags>& ss_flags,
                             flagset<Ship::Weapon_Flags>& weapon_flags)
{
	using M = Model::Subsystem_Flags;
	using S = Ship::Subsystem_Flags;
	static const std::pair<M, S> targets[] = {
	    {M::Untargetable, S::Untargetable},
	    {M::No_ss_targeting, S::No_SS_targeting},
	    {M::Fov_edge_check, S::FOV_edge_check},
	    {M::Fov_required, S::FOV_Required},
	    {M::No_replace, S::No_replace},
	    {M::No_live_debris, S::No_live_debris},
	    {M::Ignore_if_dead, S::Missiles_ignore_if_dead},
	    {M::Allow_vanishing, S::Vanished},
	    {M::Damage_as_hull, S::Damage_as_hull},
	    {M::No_aggregate, S::No_aggregate},
	    {M::Rotates, S::Rotates},
	    {M::Player_turret_sound, S::Play_sound_for_player},
	    {M::No_disappear, S::No_disappear},
	    {M::Autorepair_if_disabled, S::Autorepair_if_disabled},
	    {M::No_autorepair_if_disabled, S::No_autorepair_if_disabled},
	};
	for (const auto& [model_flag, ss_flag] : targets) {
		if (ms->flags[model_flag]) {
			ss_flags.set(ss_flag);
		}
	}
	if (ms->flags[M::Turret_locked]) {
		weapon_flags.set(Ship::Weapon_Flags::Turret_Lock);
	}
}

// ---- Wings ---------------------------------------------------------------------------------------

void wing::clear()
{
	*this = wing();
}

const char* wing::get_display_name() const
{
	return has_display_name() ? display_name.c_str() : name;
}

// False for a null wing and for a negative num_waves. One arrival is enough to make it false for
// good as long as total_arrived_count is not reset.
bool wing_has_yet_to_arrive(const wing* wingp)
{
	return wingp != nullptr && wingp->num_waves >= 0 && wingp->total_arrived_count == 0;
}

// A null name leaves the field at its default. strncpy adds no terminator when it stops at the
// limit, so the last byte of name must already be zero.
reinforcements::reinforcements(const char* in_name)
{
	if (in_name != nullptr) {
		strncpy(name, in_name, NAME_LENGTH - 1);
	}
}

// ---- Flag keywords -------------------------------------------------------------------------------

const ship_flag_name Ship_flag_names[] = {
    {Ship::Ship_Flags::Vaporize, "vaporize"},
    {Ship::Ship_Flags::Warp_broken, "break-warp"},
    {Ship::Ship_Flags::Warp_never, "never-warp"},
    {Ship::Ship_Flags::Scannable, "scannable"},
    {Ship::Ship_Flags::Cargo_revealed, "cargo-known"},
    {Ship::Ship_Flags::Hidden_from_sensors, "hidden-from-sensors"},
    {Ship::Ship_Flags::Stealth, "stealth"},
    {Ship::Ship_Flags::Friendly_stealth_invis, "friendly-stealth-invisible"},
    {Ship::Ship_Flags::Hide_ship_name, "hide-ship-name"},
    {Ship::Ship_Flags::Primitive_sensors, "primitive-sensors"},
    {Ship::Ship_Flags::Afterburner_locked, "afterburners-locked"},
    {Ship::Ship_Flags::Primaries_locked, "primaries-locked"},
    {Ship::Ship_Flags::Secondaries_locked, "secondaries-locked"},
    {Ship::Ship_Flags::No_subspace_drive, "no-subspace-drive"},
    {Ship::Ship_Flags::No_departure_warp, "no-departure-warp"},
    {Ship::Ship_Flags::Dont_collide_invis, "don't-collide-invisible"},
    {Ship::Ship_Flags::No_ets, "no-ets"},
    {Ship::Ship_Flags::Cloaked, "cloaked"},
    {Ship::Ship_Flags::Toggle_subsystem_scanning, "toggle-subsystem-scanning"},
    {Ship::Ship_Flags::No_secondary_lockon, "no-secondary-lock-on"},
    {Ship::Ship_Flags::No_disabled_self_destruct, "no-disabled-self-destruct"},
    {Ship::Ship_Flags::Hide_mission_log, "hide-in-mission-log"},
    {Ship::Ship_Flags::No_passive_lightning, "no-ship-passive-lightning"},
    {Ship::Ship_Flags::Glowmaps_disabled, "glowmaps-disabled"},
    {Ship::Ship_Flags::No_thrusters, "no-thrusters"},
    {Ship::Ship_Flags::Fail_sound_locked_primary, "fail-sound-locked-primary"},
    {Ship::Ship_Flags::Fail_sound_locked_secondary, "fail-sound-locked-secondary"},
    {Ship::Ship_Flags::Aspect_immune, "aspect-immune"},
    {Ship::Ship_Flags::Cannot_perform_scan_hide_cargo, "cannot-perform-scan-hide-cargo"},
    {Ship::Ship_Flags::Cannot_perform_scan_show_cargo, "cannot-perform-scan-show-cargo"},
    {Ship::Ship_Flags::No_targeting_limits, "no-targeting-limits"},
    {Ship::Ship_Flags::No_death_scream, "no-death-scream"},
    {Ship::Ship_Flags::Always_death_scream, "always-death-scream"},
    {Ship::Ship_Flags::No_builtin_messages, "no-builtin-messages"},
    {Ship::Ship_Flags::Scramble_messages, "scramble-messages"},
    {Ship::Ship_Flags::Maneuver_despite_engines, "maneuver-despite-engines"},
    {Ship::Ship_Flags::No_scanned_cargo, "no-scanned-cargo"},
    {Ship::Ship_Flags::Escort, "escort"},
    {Ship::Ship_Flags::EMP_doesnt_scramble_messages, "emp-doesn't-scramble-messages"},
};
// Computed from the array, so a new row is counted without further edits; the table has no end
// marker, and loops need this number.
const int Num_ship_flag_names = static_cast<int>(sizeof(Ship_flag_names) / sizeof(Ship_flag_names[0]));

const wing_flag_name Wing_flag_names[] = {
    {Ship::Wing_Flags::No_arrival_music, "no-arrival-music"},
    {Ship::Wing_Flags::No_arrival_message, "no-arrival-message"},
    {Ship::Wing_Flags::No_first_wave_message, "no-first-wave-message"},
    {Ship::Wing_Flags::No_arrival_warp, "no-arrival-warp"},
    {Ship::Wing_Flags::No_departure_warp, "no-departure-warp"},
    {Ship::Wing_Flags::Same_arrival_warp_when_docked, "same-arrival-warp-when-docked"},
    {Ship::Wing_Flags::Same_departure_warp_when_docked, "same-departure-warp-when-docked"},
    {Ship::Wing_Flags::Waypoints_no_formation, "waypoints-no-formation"},
};
const int Num_wing_flag_names = static_cast<int>(sizeof(Wing_flag_names) / sizeof(Wing_flag_names[0]));

// Gives null for a null object, for any type other than OBJ_SHIP and for an instance outside the
// table, so callers test one pointer instead of three conditions.
ship* ship_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

// Builds on ship_of and adds a range check of the class index, so a ship whose class is unset also
// gives null.
const ship_info* ship_info_of(const object* objp)
{
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[shipp->ship_info_index];
}
