// The "subsystem" script type: turret control and firing. Members that write the class subsystem
// change that turret on every ship of the class.

#include "ai/aiturret.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "parse/sexp_scene.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/api/objs/shipbank.h"
#include "scripting/api/objs/subsystem.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

namespace {

// Gives Lua scripts control of a ship's turrets through members registered on the "subsystem"
// type. Each callback resolves its first argument with turret_args and, when the handle is dead,
// hands back an error value or nothing. Writes land in one of two places: the live ship_subsys,
// which belongs to one turret of one ship, or system_info, the record its whole class shares.
// Virtual variables handle reading and writing in one callback, told apart by is_assignment, and
// finish by returning the value now in force. Setting Target also switches on
// scripting_target_override, which targetingOverride can switch off again.
constexpr int Turret_bank_count = MAX_SHIP_PRIMARY_BANKS + MAX_SHIP_SECONDARY_BANKS;
// Upper limit for a delay handed to timestamp(): 536,870,911 milliseconds, a little over 149
// hours.
constexpr int Max_delay_ms = 0x1fffffff;

// Parses the arguments and checks the handle in one step. The format must begin with "o", because
// the handle is placed ahead of the caller's own outputs. Optional values that the script leaves
// out keep what the caller preset, so every such variable needs its default before the call.
template <typename... Rest>
ship_subsys_h* turret_args(lua_State* L, const char* fmt, Rest&&... rest)
{
	ship_subsys_h* h = nullptr;
	// A null result covers both arguments that did not parse and a handle whose ship or subsystem
	// is gone, and callers cannot tell the two apart. The caller's outputs may already have been
	// filled by then.
	if (!ade_get_args(L, fmt, l_Subsystem.GetPtr(&h), std::forward<Rest>(rest)...)) {
		return nullptr;
	}
	// This test is what lets the callbacks dereference ss without checking it again. It has to run
	// on every call, since a script can keep a handle long after the ship has died or changed
	// class.
	return h->isValid() ? h : nullptr;
}

// Reads the type from the class record, so the handle must already have passed isValid. Many
// members here skip this test and also answer for subsystems that are not turrets; the field of
// view queries insist on it.
bool is_turret(const ship_subsys_h& h)
{
	return h.ss->system_info->type == SUBSYSTEM_TURRET;
}

// ---- Fire points, fire rate and banks -----------------------------------------------------------

int turret_NumFirePoints(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// The count is read-only: an assignment is reported and nothing is stored.
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the number of fire points for subsystems is not allowed!");
	}
	return ade_set_args(L, "i", h->ss->system_info->turret_num_firing_points);
}
const ade_virtvar l_Subsystem_NumFirePoints("NumFirePoints", turret_NumFirePoints, *get_l_Subsystem(), "number",
                                            "Number of firepoints", "number",
                                            "Number of fire points, or 0 if handle is invalid");

// With no value given there is nothing to store: the multiplier stays.
int turret_FireRateMultiplier(lua_State* L)
{
	float value = 0.0f;
	// The stack height is taken before parsing so that the test below can tell a real value from a
	// missing or nil one. Without that test the preset 0.0 could be stored as the multiplier,
	// although the script gave no number.
	const int top = lua_gettop(L);
	const ship_subsys_h* h = turret_args(L, "o|f", &value);
	if (h == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L) && top >= 2 && !lua_isnil(L, 2)) {
		// Zero counts as a real multiplier and is stored. Assigning 2.0 stores 2.0, while -1.0
		// brings back turret_rof_scaler from the class record. NaN fails the comparison too and so
		// also ends up at the class default.
		h->ss->rof_scaler = value >= 0.0f ? value : h->ss->system_info->turret_rof_scaler;
	}
	return ade_set_args(L, "f", h->ss->rof_scaler);
}
const ade_virtvar l_Subsystem_FireRateMultiplier(
	"FireRateMultiplier", turret_FireRateMultiplier, *get_l_Subsystem(), "number",
	"Factor by which turret's rate of fire is multiplied.  As with the SEXP, assigning a negative value will cause "
	"this to be reset to default.",
	"number", "Firing rate multiplier, or 0 if handle is invalid");

// Copies field by field rather than assigning the whole ship_weapon, because that struct also
// holds the secondary banks and the lock and beam flags, which must stay as the receiving turret
// has them. A new per-bank primary field has to be added here by hand.
void copy_primary_banks(const ship_weapon& from, ship_weapon& to)
{
	to.current_primary_bank = from.current_primary_bank;
	to.num_primary_banks = from.num_primary_banks;
	// Runs over the full array size, not num_primary_banks, so slots beyond the source's count are
	// overwritten too and nothing from the receiver's former banks lingers.
	for (int i = 0; i < MAX_SHIP_PRIMARY_BANKS; ++i) {
		to.next_primary_fire_stamp[i] = from.next_primary_fire_stamp[i];
		to.primary_animation_done_time[i] = from.primary_animation_done_time[i];
		to.primary_animation_position[i] = from.primary_animation_position[i];
		to.primary_bank_ammo[i] = from.primary_bank_ammo[i];
		to.primary_bank_capacity[i] = from.primary_bank_capacity[i];
		to.primary_bank_rearm_time[i] = from.primary_bank_rearm_time[i];
		to.primary_bank_start_ammo[i] = from.primary_bank_start_ammo[i];
		to.primary_bank_weapons[i] = from.primary_bank_weapons[i];
	}
}

// Counterpart of copy_primary_banks under the same rules: secondary fields only, and all slots
// whatever the bank count. It carries one extra array, secondary_next_slot, so that the position
// within each bank moves along with its weapon and ammunition.
void copy_secondary_banks(const ship_weapon& from, ship_weapon& to)
{
	to.current_secondary_bank = from.current_secondary_bank;
	to.num_secondary_banks = from.num_secondary_banks;
	for (int i = 0; i < MAX_SHIP_SECONDARY_BANKS; ++i) {
		to.next_secondary_fire_stamp[i] = from.next_secondary_fire_stamp[i];
		to.secondary_animation_done_time[i] = from.secondary_animation_done_time[i];
		to.secondary_animation_position[i] = from.secondary_animation_position[i];
		to.secondary_bank_ammo[i] = from.secondary_bank_ammo[i];
		to.secondary_bank_capacity[i] = from.secondary_bank_capacity[i];
		to.secondary_bank_rearm_time[i] = from.secondary_bank_rearm_time[i];
		to.secondary_bank_start_ammo[i] = from.secondary_bank_start_ammo[i];
		to.secondary_bank_weapons[i] = from.secondary_bank_weapons[i];
		to.secondary_next_slot[i] = from.secondary_next_slot[i];
	}
}

// One body serves both bank properties. Kind is 1 for primary and 2 for secondary; it selects the
// copy routine and is also passed on to the returned bank handle, so the two uses must agree.
template <int Kind>
int turret_banks(lua_State* L)
{
	ship_subsys_h* source = nullptr;
	const ship_subsys_h* h = turret_args(L, "o|o", l_Subsystem.GetPtr(&source));
	if (h == nullptr) {
		return ade_set_error(L, "o", l_WeaponBankType.Set(ship_banktype_h()));
	}
	// An assignment copies the banks of another subsystem, which may sit on a different ship. A
	// missing or dead source, or the same subsystem, changes nothing, and the call still returns
	// the current banks.
	if (is_assignment(L) && source != nullptr && source->isValid() && source->ss != h->ss) {
		if (Kind == 1) {
			copy_primary_banks(source->ss->weapons, h->ss->weapons);
		} else {
			copy_secondary_banks(source->ss->weapons, h->ss->weapons);
		}
	}
	// The handle is given the address of the subsystem's live weapons, not of a copy made here.
	return ade_set_args(L, "o", l_WeaponBankType.Set(ship_banktype_h(h->objh.objp(), &h->ss->weapons, Kind)));
}
const ade_virtvar l_Subsystem_PrimaryBanks("PrimaryBanks", turret_banks<1>, *get_l_Subsystem(), "weaponbanktype",
                                           "Array of primary weapon banks", "weaponbanktype",
                                           "Primary banks, or invalid weaponbanktype handle if subsystem handle is "
                                           "invalid");
const ade_virtvar l_Subsystem_SecondaryBanks("SecondaryBanks", turret_banks<2>, *get_l_Subsystem(), "weaponbanktype",
                                             "Array of secondary weapon banks", "weaponbanktype",
                                             "Secondary banks, or invalid weaponbanktype handle if subsystem handle "
                                             "is invalid");

// ---- Target -------------------------------------------------------------------------------------

int turret_Target(lua_State* L)
{
	object_h* target = nullptr;
	const ship_subsys_h* h = turret_args(L, "o|o", l_Object.GetPtr(&target));
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	ship_subsys* ss = h->ss;
	if (is_assignment(L)) {
		if (target != nullptr && target->isValid()) {
			// Number and signature are stored as a pair: the number finds the slot in Objects, and
			// the signature later shows whether that slot still holds the same object.
			ss->turret_enemy_objnum = target->objnum;
			ss->turret_enemy_sig = target->sig;
			// A subsystem picked earlier belonged to the previous target, so it is dropped
			// together with it.
			ss->targeted_subsys = nullptr;
			ss->scripting_target_override = true;
		} else if (target == nullptr && lua_isnil(L, 2)) {
			// Only an explicit nil clears the target. A handle to a dead object, or no second
			// argument at all, matches neither branch and leaves both target and override as they
			// were. Clearing also sets the override, since otherwise the AI would be free to
			// choose a new target.
			ss->turret_enemy_objnum = -1;
			ss->turret_enemy_sig = -1;
			ss->targeted_subsys = nullptr;
			ss->scripting_target_override = true;
		}
	}
	// A target that died since leaves its number behind; the slot may hold another object by now.
	const int objnum = ss->turret_enemy_objnum;
	// The range test comes first because -1 means no target and must not index Objects. If 40 was
	// stored with signature 900 and slot 40 now holds signature 950, the comparison fails and -1
	// is passed on instead.
	const bool alive = objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].signature == ss->turret_enemy_sig;
	return ade_set_object_with_breed(L, alive ? objnum : -1);
}
const ade_virtvar l_Subsystem_Target("Target", turret_Target, *get_l_Subsystem(), "object",
                                     "Object targeted by this subsystem. If used to set a new target or clear it, AI "
                                     "targeting will be switched off.",
                                     "object", "Targeted object, or invalid object handle if subsystem handle is invalid");

// ---- Resets, turn rate, locks -------------------------------------------------------------------

int turret_TurretResets(lua_State* L)
{
	bool value = false;
	const ship_subsys_h* h = turret_args(L, "o|b", &value);
	if (h == nullptr) {
		return ade_set_args(L, "b", false);
	}
	model_subsystem* info = h->ss->system_info;
	if (is_assignment(L)) {
		// Besides switching the behaviour, this flag gates TurretResetDelay, which answers -1 and
		// ignores assignments while the flag is off.
		info->flags.set(Model::Subsystem_Flags::Turret_reset_idle, value);
	}
	return ade_set_args(L, "b", info->flags[Model::Subsystem_Flags::Turret_reset_idle]);
}
const ade_virtvar l_Subsystem_TurretResets("TurretResets", turret_TurretResets, *get_l_Subsystem(), "boolean",
                                           "Specifies whether this turrets resets after a certain time of inactivity",
                                           "boolean", "true if turret resets, false otherwise");

// Usable only while the reset flag is on, so a script has to set TurretResets to true before it
// assigns a delay. With the flag off, the assignment is dropped and -1 comes back, the same result
// as for a dead handle.
int turret_TurretResetDelay(lua_State* L)
{
	int value = -1;
	const ship_subsys_h* h = turret_args(L, "o|i", &value);
	if (h == nullptr || !h->ss->system_info->flags[Model::Subsystem_Flags::Turret_reset_idle]) {
		return ade_set_error(L, "i", -1);
	}
	model_subsystem* info = h->ss->system_info;
	if (is_assignment(L)) {
		info->turret_reset_delay = value;
	}
	return ade_set_args(L, "i", info->turret_reset_delay);
}
const ade_virtvar l_Subsystem_TurretResetDelay("TurretResetDelay", turret_TurretResetDelay, *get_l_Subsystem(),
                                               "number", "The time (in milliseconds) after that the turret resets itself",
                                               "number", "Reset delay, or -1 if the turret does not reset");

// Passes the class record's rate through in both directions without converting it, so a script
// sees and sets the number exactly as the record holds it.
int turret_TurnRate(lua_State* L)
{
	float value = -1.0f;
	const ship_subsys_h* h = turret_args(L, "o|f", &value);
	if (h == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	model_subsystem* info = h->ss->system_info;
	if (is_assignment(L)) {
		info->turret_turning_rate = value;
	}
	return ade_set_args(L, "f", info->turret_turning_rate);
}
const ade_virtvar l_Subsystem_TurnRate("TurnRate", turret_TurnRate, *get_l_Subsystem(), "number",
                                       "The turn rate", "number", "Turnrate or -1 on error");

// Shared by TurretLocked and BeamFree, which differ only in the flag. The flag is written straight
// to this turret's weapons and the next fire stamp is left alone, which is the difference from the
// timed variant below.
template <Ship::Weapon_Flags Flag>
int turret_weapon_flag(lua_State* L)
{
	bool value = false;
	const ship_subsys_h* h = turret_args(L, "o|b", &value);
	if (h == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		h->ss->weapons.flags.set(Flag, value);
	}
	return ade_set_args(L, "b", h->ss->weapons.flags[Flag]);
}

// Goes through the mission's free and lock switch, so a freed turret waits a moment before firing.
template <Ship::Weapon_Flags Flag>
int turret_weapon_flag_timed(lua_State* L)
{
	bool value = false;
	const ship_subsys_h* h = turret_args(L, "o|b", &value);
	if (h == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L)) {
		// The two flags have opposite senses while the switch function takes "free" as its
		// argument: Beam_Free set means free, Turret_Lock set means not free. Assigning false to
		// TurretLockedWithTimestamp therefore passes true, and assigning true to
		// BeamFreeWithTimestamp passes true as well.
		const bool beam = Flag == Ship::Weapon_Flags::Beam_Free;
		sexp_beam_or_turret_free_one(h->ss, beam, beam ? value : !value);
	}
	// Reads the flag back rather than echoing value, so the script sees what the switch function
	// left in place.
	return ade_set_args(L, "b", h->ss->weapons.flags[Flag]);
}

const ade_virtvar l_Subsystem_TurretLocked("TurretLocked", turret_weapon_flag<Ship::Weapon_Flags::Turret_Lock>,
                                           *get_l_Subsystem(), "boolean",
                                           "Whether the turret is locked. Setting to true locks the turret, setting "
                                           "to false frees it.",
                                           "boolean", "True if turret is locked, false otherwise");
const ade_virtvar l_Subsystem_TurretLockedWithTimestamp(
	"TurretLockedWithTimestamp", turret_weapon_flag_timed<Ship::Weapon_Flags::Turret_Lock>, *get_l_Subsystem(),
	"boolean",
	"Behaves like TurretLocked, but when the turret is freed, there will be a short random delay (between 50 and "
	"4000 milliseconds) before firing, to be consistent with SEXP behavior.",
	"boolean", "True if turret is locked, false otherwise");
const ade_virtvar l_Subsystem_BeamFree("BeamFree", turret_weapon_flag<Ship::Weapon_Flags::Beam_Free>,
                                       *get_l_Subsystem(), "boolean",
                                       "Whether the turret is beam-freed. Setting to true beam-frees the turret, "
                                       "setting to false beam-locks it.",
                                       "boolean", "True if turret is beam-freed, false otherwise");
const ade_virtvar l_Subsystem_BeamFreeWithTimestamp(
	"BeamFreeWithTimestamp", turret_weapon_flag_timed<Ship::Weapon_Flags::Beam_Free>, *get_l_Subsystem(), "boolean",
	"Behaves like BeamFree, but when the turret is freed, there will be a short random delay (between 50 and 4000 "
	"milliseconds) before firing, to be consistent with SEXP behavior.",
	"boolean", "True if turret is beam-freed, false otherwise");

// ---- Next fire time -----------------------------------------------------------------------------

int turret_NextFireTimestamp(lua_State* L)
{
	float value = -1.0f;
	const ship_subsys_h* h = turret_args(L, "o|f", &value);
	if (h == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	// Missiontime counts 65536 units to the second, so 98304 becomes 1.5 seconds.
	const float now = static_cast<float>(Missiontime) / 65536.0f;
	if (is_assignment(L)) {
		// Scripts speak in mission time, but the fire stamp belongs to the timestamp clock. Only
		// the distance from now carries over between the two, hence the difference.
		float delta = value - now;
		// Written as a negated comparison so that NaN is caught along with negative values; it
		// would otherwise reach the conversion to int below. An assignment without a number keeps
		// the preset -1.0 and normally lands here too.
		if (!(delta >= 0.0f)) {
			mprintf(("NextFireTimestamp: Specified value is in the past; setting to the current time\n"));
			delta = 0.0f;
		}
		// Far futures stop well short of where the millisecond clock wraps.
		const float ms = std::min(delta * 1000.0f, static_cast<float>(Max_delay_ms));
		// At mission time 10.0, assigning 12.5 gives a delta of 2.5 and a stamp 2500 milliseconds
		// ahead.
		h->ss->turret_next_fire_stamp = timestamp(static_cast<int>(ms));
	}
	// Reverses the conversion: 2500 milliseconds left at mission time 10.0 reads as 12.5. The
	// fraction of a millisecond cut off when storing does not come back.
	return ade_set_args(L, "f", now + static_cast<float>(timestamp_until(h->ss->turret_next_fire_stamp)) / 1000.0f);
}
const ade_virtvar l_Subsystem_NextFireTimestamp("NextFireTimestamp", turret_NextFireTimestamp, *get_l_Subsystem(),
                                                "number", "The next time the turret may attempt to fire", "number",
                                                "Mission time (seconds) or -1 on error");

// ---- Targeting override and state queries -------------------------------------------------------

int turret_targetingOverride(lua_State* L)
{
	// The boolean is mandatory here, as the format has no optional part.
	bool value = false;
	const ship_subsys_h* h = turret_args(L, "ob", &value);
	if (h == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Changes only who chooses targets. The enemy number and signature stay, so a target set by
	// script is not cleared by handing control back.
	h->ss->scripting_target_override = value;
	// The result reports success, not the new state, so it is true even when the override was just
	// switched off.
	return ade_set_args(L, "b", true);
}
const ade_func l_Subsystem_targetingOverride("targetingOverride", turret_targetingOverride, *get_l_Subsystem(),
                                             "boolean",
                                             "If set to true, AI targeting for this turret is switched off. If set to "
                                             "false, the AI will take over again.",
                                             "boolean", "Returns true if successful, false otherwise");

// Reading consumes the flag: after a shot the first call returns true and the next returns false
// unless the subsystem has fired again. Two scripts polling the same subsystem therefore take the
// result from each other.
int turret_hasFired(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		return 0;
	}
	// The flag must be saved before it is removed, or the answer would always be false.
	const bool fired = h->ss->flags[Ship::Subsystem_Flags::Has_fired];
	h->ss->flags.remove(Ship::Subsystem_Flags::Has_fired);
	return ade_set_args(L, "b", fired);
}
const ade_func l_Subsystem_hasFired("hasFired", turret_hasFired, *get_l_Subsystem(), nullptr,
                                    "Determine if a subsystem has fired", "boolean",
                                    "true if if fired, false if not fired, or nil if invalid. resets fired flag when "
                                    "called.");

int turret_isTurret(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		// Returning no values gives the script nil, which keeps a dead handle distinct from a
		// plain false.
		return 0;
	}
	return ade_set_args(L, "b", is_turret(*h));
}
const ade_func l_Subsystem_isTurret("isTurret", turret_isTurret, *get_l_Subsystem(), nullptr,
                                    "Determines if this subsystem is a turret", "boolean",
                                    "true if subsystem is turret, false otherwise or nil on error");

int turret_isMultipartTurret(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		return 0;
	}
	const model_subsystem* info = h->ss->system_info;
	// A turret has several parts when its gun is a different submodel from its base. With base 5
	// and gun 6 the answer is true; with 5 for both it is false. The type is tested as well
	// because the submodel numbers alone say nothing about being a turret.
	return ade_set_args(L, "b", is_turret(*h) && info->turret_gun_sobj != info->subobj_num);
}
const ade_func l_Subsystem_isMultipartTurret("isMultipartTurret", turret_isMultipartTurret, *get_l_Subsystem(),
                                             nullptr, "Determines if this subsystem is a multi-part turret", "boolean",
                                             "true if subsystem is multi-part turret, false otherwise or nil on "
                                             "error");

// ---- Field of view ------------------------------------------------------------------------------

int turret_isTargetInFOV(lua_State* L)
{
	object_h* target = nullptr;
	const ship_subsys_h* h = turret_args(L, "o|o", l_Object.GetPtr(&target));
	// The format lets the target be left out, so the null test is needed before isValid is called
	// on it. All these failures give nil, leaving false to mean outside the field of view.
	if (h == nullptr || target == nullptr || !target->isValid() || !is_turret(*h)) {
		return 0;
	}
	vec3d pos;
	vec3d normal;
	// Yields the turret's position and normal in world space, the space the target's position is
	// in, so the distance below can be taken directly.
	ship_get_global_turret_info(h->objh.objp(), h->ss->system_info, &pos, &normal);
	const object* tobj = target->objp();
	// Measured to the object's centre; its radius is not taken off here.
	const float dist = vm_vec_dist(&pos, &tobj->pos);
	return ade_set_args(L, "b", object_in_turret_fov(tobj, h->ss, &normal, &pos, dist));
}
const ade_func l_Subsystem_isTargetInFOV("isTargetInFOV", turret_isTargetInFOV, *get_l_Subsystem(), "object Target",
                                         "Determines if the object is in the turrets FOV", "boolean",
                                         "true if in FOV, false if not, nil on error or if subsystem is not a turret ");

int turret_isPositionInFOV(lua_State* L)
{
	// If the script leaves the vector out, the world origin is the point tested.
	vec3d point = vmd_zero_vector;
	const ship_subsys_h* h = turret_args(L, "o|o", l_Vector.Get(&point));
	if (h == nullptr || !is_turret(*h)) {
		return 0;
	}
	vec3d pos;
	vec3d normal;
	ship_get_global_turret_info(h->objh.objp(), h->ss->system_info, &pos, &normal);
	vec3d dir;
	// The direction has to run from the turret out to the point. Swapping the last two arguments
	// would test the opposite side of the turret.
	vm_vec_normalized_dir(&dir, &point, &pos);
	return ade_set_args(L, "b", turret_fov_test(h->ss, &normal, &dir, 0.0f));
}
const ade_func l_Subsystem_isPositionInFOV("isPositionInFOV", turret_isPositionInFOV, *get_l_Subsystem(),
                                           "vector Target", "Determines if a position is in the turrets FOV",
                                           "boolean",
                                           "true if in FOV, false if not, nil on error or if subsystem is not a "
                                           "turret ");

// ---- Firing and aiming --------------------------------------------------------------------------

int turret_fireWeapon(lua_State* L)
{
	int index = 1;
	float flak_range = 100.0f;
	vec3d* override_dir = nullptr;
	const ship_subsys_h* h = turret_args(L, "o|ifo", &index, &flak_range, l_Vector.GetPtr(&override_dir));
	// Nil means the request made no sense: dead handle, no fire points or a bad index. False means
	// the turret exists but did not fire.
	if (h == nullptr || h->ss->system_info->turret_num_firing_points <= 0) {
		return 0;
	}
	ship_subsys* ss = h->ss;
	if (ss->current_hits <= 0.0f) {
		return ade_set_args(L, "b", false);
	}
	// Scripts count from 1 and number primary and secondary banks in one sequence, so the highest
	// index is the sum of both bank limits, whether or not those banks are filled.
	if (index < 1 || index > Turret_bank_count) {
		os::dialogs::LuaError(L, "TurretWeaponIndex (%i) is invalid! Minimum is 1, maximum is %i", index,
		                      Turret_bank_count);
		return 0;
	}
	object* objp = h->objh.objp();
	vec3d pos;
	vec3d dir;
	ship_get_global_turret_gun_info(objp, ss, &pos, false, &dir, true, nullptr);
	// The override replaces the direction only; the shot still leaves from the turret's own fire
	// point. It is normalised, so the script may pass a vector that is not of unit length.
	if (override_dir != nullptr) {
		vm_vec_copy_normalize(&dir, override_dir);
	}
	WeaponLaunchCurveData launch;
	launch.num_firepoints = ss->system_info->turret_num_firing_points;
	// The one-based script index becomes zero-based here: 1 fires weapon 0.
	const bool fired = turret_fire_weapon(index - 1, ss, h->objh.objnum, launch, &pos, &dir, nullptr, flak_range, true);
	// Advances even when no shot went off. It is a running count that is not wrapped here, so it
	// must not be taken for an index below turret_num_firing_points.
	ss->turret_next_fire_pos++;
	return ade_set_args(L, "b", fired);
}
const ade_func l_Subsystem_fireWeapon("fireWeapon", turret_fireWeapon, *get_l_Subsystem(),
                                      "[number TurretWeaponIndex = 1, number FlakRange = 100, vector "
                                      "OverrideFiringVec]",
                                      "Fires weapon on turret", nullptr, nullptr);

int turret_rotateTurret(lua_State* L)
{
	vec3d target = vmd_zero_vector;
	bool reset = false;
	const ship_subsys_h* h = turret_args(L, "oo|b", l_Vector.Get(&target), &reset);
	// The rotation works on submodel instances, so a subsystem lacking either one gives nil
	// instead of being turned.
	if (h == nullptr || h->ss->submodel_instance_1 == nullptr || h->ss->submodel_instance_2 == nullptr) {
		return 0;
	}
	object* objp = h->objh.objp();
	const ship* sp = h->shipp();
	// The model is looked up from the class record, whereas the instance belongs to this ship and
	// holds its current pose. Both are needed to rotate this turret without moving others.
	const polymodel* pm = model_get(h->ss->system_info->model_num);
	polymodel_instance* pmi = model_get_instance(sp->model_instance_num);
	if (pm == nullptr || pmi == nullptr) {
		return 0;
	}
	// A null target asks for the original position. The format still requires the vector when
	// reset is true, but its value is then ignored.
	return ade_set_args(L, "b", model_rotate_gun(objp, pm, pmi, h->ss, reset ? nullptr : &target));
}
const ade_func l_Subsystem_rotateTurret("rotateTurret", turret_rotateTurret, *get_l_Subsystem(),
                                        "vector Pos, boolean reset=false",
                                        "Rotates the turret to face Pos or resets the turret to its original state",
                                        "boolean", "true on success false otherwise");

int turret_getTurretHeading(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	const object* objp = h->objh.objp();
	const model_subsystem* info = h->ss->system_info;
	vec3d world;
	// Takes the turret normal through the gun submodel's current pose and the ship's orientation
	// into world space.
	model_instance_local_to_global_dir(&world, &info->turret_norm, h->shipp()->model_instance_num,
	                                   info->turret_gun_sobj, &objp->orient);
	vec3d local;
	// Takes the ship's orientation out again. What remains is the gun's own rotation, so a turret
	// at rest gives the same vector whichever way its ship faces.
	vm_vec_rotate(&local, &world, &objp->orient);
	return ade_set_args(L, "o", l_Vector.Set(local));
}
const ade_func l_Subsystem_getTurretHeading("getTurretHeading", turret_getTurretHeading, *get_l_Subsystem(), nullptr,
                                            "Returns the turrets forward vector", "vector",
                                            "Returns a normalized version of the forward vector in the ship's "
                                            "reference frame or null vector on error");

int turret_getFOVs(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		return 0;
	}
	const model_subsystem* info = h->ss->system_info;
	// Returns the three values as the class record stores them, unconverted and independent of
	// where the turret now points.
	return ade_set_args(L, "fff", info->turret_fov, info->turret_max_fov, info->turret_base_fov);
}
const ade_func l_Subsystem_getFOVs("getFOVs", turret_getFOVs, *get_l_Subsystem(), nullptr,
                                   "Returns current turrets FOVs", "number, number, number",
                                   "Standard FOV, maximum barrel elevation, turret base fov.");

int turret_getNextFiringPosition(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	// Without fire points there is no position to compute, so both results are null vectors.
	if (h == nullptr || h->ss->system_info->turret_num_firing_points <= 0) {
		return ade_set_error(L, "oo", l_Vector.Set(vmd_zero_vector), l_Vector.Set(vmd_zero_vector));
	}
	vec3d pos;
	vec3d dir;
	// The same query that fireWeapon makes, but turret_next_fire_pos is left alone, so asking
	// repeatedly does not move the turret on to another fire point.
	ship_get_global_turret_gun_info(h->objh.objp(), h->ss, &pos, false, &dir, true, nullptr);
	return ade_set_args(L, "oo", l_Vector.Set(pos), l_Vector.Set(dir));
}
const ade_func l_Subsystem_getNextFiringPosition("getNextFiringPosition", turret_getNextFiringPosition,
                                                 *get_l_Subsystem(), nullptr,
                                                 "Retrieves the next position and firing normal this turret will fire "
                                                 "from. This function returns a world position",
                                                 "vector, vector",
                                                 "vector or null vector on error");

int turret_getTurretMatrix(lua_State* L)
{
	const ship_subsys_h* h = turret_args(L, "o");
	if (h == nullptr) {
		return 0;
	}
	matrix m;
	// Built from the class record's normal alone, so it describes the turret's mounting and does
	// not follow its rotation. No up or right vector is supplied, which leaves the roll about the
	// normal to the helper, and the helper expects a unit vector.
	vm_vector_2_matrix_norm(&m, &h->ss->system_info->turret_norm, nullptr, nullptr);
	return ade_set_args(L, "o", l_Matrix.Set(matrix_h(&m)));
}
const ade_func l_Subsystem_getTurretMatrix("getTurretMatrix", turret_getTurretMatrix, *get_l_Subsystem(), nullptr,
                                           "Returns current subsystems turret matrix", "orientation",
                                           "Turret matrix.");

} // namespace

} // namespace api
} // namespace scripting
