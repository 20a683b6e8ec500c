// Armour and damage types changed by formulas, locking and steering the moving parts of ship
// models, and the triggers of model animations.

#include <any>
#include <cfloat>
#include <cmath>
#include <vector>

#include "asteroid/asteroid.h"
#include "io/timer.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectsnd.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// Object sound flag that ties a rotation sound to its subsystem.
constexpr int Rotation_sound_flag = 256;

// Turns a ship argument into a pointer into Ships, or null when the node is negative or eval_ship
// gives a negative index. The handlers below rely on that null to end or skip quietly.
ship* present_ship(int node)
{
	const int shipnum = node >= 0 ? eval_ship(node) : -1;
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

// The damage type a name stands for: -1 for "<none>", -2 when it names nothing.
int damage_type_of(const char* name)
{
	if (!stricmp(name, "<none>")) {
		return -1;
	}
	// The search ignores case and the first match wins. Since -1 is a real answer meaning no
	// damage type, a failed search needs its own value.
	for (size_t i = 0; i < Damage_types.size(); ++i) {
		if (!stricmp(Damage_types[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -2;
}

// Arguments are the ship, whether to set or restore, the armour name, then the parts to change.
// When restoring, the armour name is still read to keep the argument positions, but its index is
// not used.
int op_set_armor_type(int node, int, int)
{
	ship* shipp = present_ship(node);
	const ship_registry_entry* e = shipp != nullptr ? ship_registry_get(CTEXT(node)) : nullptr;
	// One test covers both failures, because the entry is also null when the ship is.
	if (e == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const bool set = is_sexp_true(node);
	node = CDR_or_none(node);
	const char* armour_name = CTEXT(node);
	const int armour = stricmp(armour_name, "<none>") ? armor_type_get_idx(armour_name) : -1;
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	// process_ship_subsystems walks the remaining arguments and calls back for a part with its
	// kind. The lambda captures by reference, so it works on the ship and values found above.
	process_ship_subsystems(e, true, CDR_or_none(node), true, "set-armor-type",
	                        [&](ProcessSubsystemType type, ship_subsys* ss) {
		                        switch (type) {
		                        // Both hull kinds write the same field. Restoring takes the index
		                        // from the ship class.
		                        case ProcessSubsystemType::HULL:
		                        case ProcessSubsystemType::SIM_HULL:
			                        shipp->armor_type_idx = set ? armour : sip.armor_type_idx;
			                        break;
		                        case ProcessSubsystemType::SHIELDS:
			                        shipp->shield_armor_type_idx = set ? armour : sip.shield_armor_type_idx;
			                        break;
		                        case ProcessSubsystemType::SUBSYSTEM:
			                        // A subsystem's original armour comes from its system_info, so
			                        // one without it cannot be restored and is left alone.
			                        if (ss != nullptr && ss->system_info != nullptr) {
				                        ss->armor_type_idx = set ? armour : ss->system_info->armor_type_idx;
			                        }
			                        break;
		                        }
	                        });
	return SEXP_TRUE;
}

// Reads "damage type, set" from node on; false when the name matches nothing.
bool read_damage_type(int& node, int& damage_type, bool& set)
{
	// On success node has moved past both arguments and stands on the first target, or is negative
	// when there is none. On failure node and set keep their values and the callers give up
	// without changing anything.
	damage_type = damage_type_of(CTEXT(node));
	if (damage_type == -2) {
		return false;
	}
	node = CDR_or_none(node);
	set = is_sexp_true(node);
	node = CDR_or_none(node);
	return true;
}

// The first argument chooses between the weapon's own damage type and that of its shockwave. The
// change is made to the weapon class, not to a single weapon, so the original has to come from the
// saved copy beside the field. Unknown weapon names are skipped.
int op_weapon_set_damage_type(int node, int, int)
{
	const bool weapon_itself = is_sexp_true(node);
	node = CDR_or_none(node);
	int type = -1;
	bool set = false;
	if (!read_damage_type(node, type, set)) {
		return SEXP_TRUE;
	}
	for (; node >= 0; node = CDR_or_none(node)) {
		const int wclass = weapon_info_lookup(CTEXT(node));
		if (wclass < 0) {
			continue;
		}
		weapon_info& wi = Weapon_info[static_cast<size_t>(wclass)];
		if (weapon_itself) {
			wi.damage_type_idx = set ? type : wi.damage_type_idx_sav;
		} else {
			wi.shockwave.damage_type_idx = set ? type : wi.shockwave.damage_type_idx_sav;
		}
	}
	return SEXP_TRUE;
}

// The first argument chooses between collision and debris damage. Here the ship holds its own
// index, so restoring copies the value from its class and other ships of the class are unaffected.
int op_ship_set_damage_type(int node, int, int)
{
	const bool collision = is_sexp_true(node);
	node = CDR_or_none(node);
	int type = -1;
	bool set = false;
	if (!read_damage_type(node, type, set)) {
		return SEXP_TRUE;
	}
	for (; node >= 0; node = CDR_or_none(node)) {
		ship* shipp = present_ship(node);
		if (shipp == nullptr) {
			continue;
		}
		const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
		if (collision) {
			shipp->collision_damage_type_idx = set ? type : sip.collision_damage_type_idx;
		} else {
			shipp->debris_damage_type_idx = set ? type : sip.debris_damage_type_idx;
		}
	}
	return SEXP_TRUE;
}

// The targets are ship classes, not ships: the shockwave data belongs to the class and is shared
// by its ships. Restoring uses the saved copy in the same structure.
int op_ship_shockwave_set_damage_type(int node, int, int)
{
	int type = -1;
	bool set = false;
	if (!read_damage_type(node, type, set)) {
		return SEXP_TRUE;
	}
	for (; node >= 0; node = CDR_or_none(node)) {
		const int sclass = ship_info_lookup(CTEXT(node));
		if (sclass < 0) {
			continue;
		}
		shockwave_create_info& sw = Ship_info[static_cast<size_t>(sclass)].shockwave;
		sw.damage_type_idx = set ? type : sw.damage_type_idx_sav;
	}
	return SEXP_TRUE;
}

// Takes no target names; the change goes to every entry of Asteroid_info, and restoring gives each
// its own saved type back.
int op_field_set_damage_type(int node, int, int)
{
	int type = -1;
	bool set = false;
	if (!read_damage_type(node, type, set)) {
		return SEXP_TRUE;
	}
	for (auto& ai : Asteroid_info) {
		ai.damage_type_idx = set ? type : ai.damage_type_idx_sav;
	}
	return SEXP_TRUE;
}

// Reads the subsystem's instance pointer, which callers test for null before using it.
submodel_instance* instance_of(const ship_subsys* ss)
{
	return ss->submodel_instance_1;
}

// Stops or resumes the rotation or translation of one subsystem. The flag says that the part
// moves, so it is the opposite of lock. The caller must make sure that ss and its system_info are
// not null, because the sound steps read them.
void lock_or_free(ship* shipp, ship_subsys* ss, bool rotation, bool lock)
{
	const auto flag = rotation ? Ship::Subsystem_Flags::Rotates : Ship::Subsystem_Flags::Translates;
	// A moving part has the flag set, so when asked to free it (lock false) the two differ and
	// nothing is left to do. Without this return, a second lock would turn the stored elapsed time
	// into a meaningless one.
	if (ss->flags[flag] != lock) {
		return; // already in the asked state
	}
	ss->flags.set(flag, !lock);
	submodel_instance* smi = instance_of(ss);
	// Picks the start time of the stepped motion that matches the flag, or null when the subsystem
	// has no submodel instance.
	int* stepped = smi == nullptr ? nullptr
	                              : (rotation ? &smi->stepped_rotation_started : &smi->stepped_translation_started);
	if (lock) {
		// The sound flag is removed together with the sound, so that it keeps telling whether a
		// rotation sound is attached.
		if (rotation && ss->subsys_snd_flags[Ship::Subsys_Sound_Flags::Rotate]) {
			obj_snd_delete_type(shipp->objnum, ss->system_info->rotation_snd, ss);
			ss->subsys_snd_flags.remove(Ship::Subsys_Sound_Flags::Rotate);
		}
		// Keep how far the step had gone, so that freeing resumes it there.
		if (stepped != nullptr && timestamp_valid(*stepped)) {
			*stepped = timestamp_since(*stepped);
		}
		return;
	}
	if (rotation && ss->system_info->rotation_snd.isValid()) {
		obj_snd_assign(shipp->objnum, ss->system_info->rotation_snd, &ss->system_info->pnt, Rotation_sound_flag, ss);
		ss->subsys_snd_flags.set(Ship::Subsys_Sound_Flags::Rotate);
	}
	if (stepped != nullptr && timestamp_valid(*stepped)) {
		// While locked, the field holds elapsed time instead of a start time. A step begun at 7000
		// and locked at 10000 stores 3000; freed at 50000 it gets 47000, so 3000 ms have again
		// passed. The result is kept at 1 or more.
		const int resumed = timestamp() - *stepped;
		*stepped = resumed > 0 ? resumed : 1;
	}
}

// Four operators share this handler, and two booleans are drawn from the code: what kind of
// motion, and whether to lock. Freeing a translating subsystem, for example, gives false for both.
// A name that matches no subsystem is skipped and the rest are still handled.
int op_lock_free(int node, int op_node, int)
{
	const int op = get_operator_const(op_node);
	const bool rotation = op == OP_LOCK_ROTATING_SUBSYSTEM || op == OP_FREE_ROTATING_SUBSYSTEM;
	const bool lock = op == OP_LOCK_ROTATING_SUBSYSTEM || op == OP_LOCK_TRANSLATING_SUBSYSTEM;
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n));
		if (ss != nullptr && ss->system_info != nullptr) {
			lock_or_free(shipp, ss, rotation, lock);
		}
	}
	return SEXP_TRUE;
}

// Reverses the listed subsystems of one ship, choosing turn or shift rates by operator.
int op_reverse(int node, int op_node, int)
{
	const bool rotation = get_operator_const(op_node) == OP_REVERSE_ROTATING_SUBSYSTEM;
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		ship_subsys* ss = ship_get_subsys(shipp, CTEXT(n));
		submodel_instance* smi = ss != nullptr ? instance_of(ss) : nullptr;
		if (smi == nullptr) {
			continue;
		}
		if (rotation) {
			// Current and desired rates are negated together; with the current one alone reversed,
			// the part would be driven back towards its old direction.
			smi->current_turn_rate = -smi->current_turn_rate;
			smi->desired_turn_rate = -smi->desired_turn_rate;
		} else {
			smi->current_shift_rate = -smi->current_shift_rate;
			smi->desired_shift_rate = -smi->desired_shift_rate;
		}
	}
	return SEXP_TRUE;
}

// A time or speed argument in thousandths, as a float; false when not a number.
bool read_thousandths(int node, float& out)
{
	// 2500 gives 2.5. On failure out is not written, so the caller's value stands.
	bool nan = false, forever = false;
	const int v = eval_num(node, nan, forever);
	if (nan || forever) {
		return false;
	}
	out = static_cast<float>(v) / 1000.0f;
	return true;
}

// Arguments are the ship, the subsystem, a turn time or speed, and an optional acceleration. The
// numbers are read and checked before the first write, so a bad acceleration leaves the motion as
// it was.
int op_set_turn_time_or_speed(int node, int op_node, int)
{
	const bool rotation = get_operator_const(op_node) == OP_ROTATING_SUBSYS_SET_TURN_TIME;
	const char* op_name = rotation ? "rotating-subsys-set-turn-time" : "translating-subsys-set-speed";
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	ship_subsys* ss = ship_get_subsys(shipp, CTEXT(node));
	submodel_instance* smi = ss != nullptr ? instance_of(ss) : nullptr;
	if (smi == nullptr) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	float value = 0.0f;
	if (!read_thousandths(node, value)) {
		return SEXP_TRUE;
	}
	// The comparison uses a small tolerance since the value is a float. A turn time of zero would
	// otherwise be a divisor in the next step.
	if (std::fabs(value) < FLT_EPSILON) {
		Warning(LOCATION, "In %s, %s cannot be zero!", op_name, rotation ? "turn time" : "speed");
		return SEXP_TRUE;
	}
	// A turn time becomes an angular rate: 4000 is 4 seconds, and a full circle of PI2 over 4 is
	// about 1.57 radians per second. A speed is used as it is.
	const float rate = rotation ? PI2 / value : value;
	node = CDR_or_none(node);
	float accel = 0.0f;
	if (node >= 0) {
		if (!read_thousandths(node, accel)) {
			return SEXP_TRUE;
		}
		if (std::fabs(accel) < FLT_EPSILON) {
			Warning(LOCATION, "In %s, acceleration cannot be zero!", op_name);
			return SEXP_TRUE;
		}
	}
	// Without an acceleration the current rate jumps to the new one as well. With one, the current
	// rate is left alone and the acceleration is stored, a rotation's being converted through PI2
	// like its turn time.
	float& desired = rotation ? smi->desired_turn_rate : smi->desired_shift_rate;
	desired = rate;
	if (node < 0) {
		(rotation ? smi->current_turn_rate : smi->current_shift_rate) = rate;
	} else {
		(rotation ? smi->turn_accel : smi->shift_accel) = rotation ? PI2 / accel : accel;
	}
	return SEXP_TRUE;
}

// This overload finds the model instance of a whole ship, which the animation calls need to know
// which ship's model to move.
polymodel_instance* instance_of(const ship* shipp)
{
	return model_get_instance(shipp->model_instance_num);
}

// The animation type a name stands for; warns and answers None when it names none.
animation::ModelAnimationTriggerType animation_type_of(int node)
{
	const auto type = animation::anim_match_type(CTEXT(node));
	if (type == animation::ModelAnimationTriggerType::None) {
		Warning(LOCATION, "Unable to match animation type \"%s\"!", CTEXT(node));
	}
	return type;
}

// Arguments are the ship, the animation type, a subtype, a direction, and optionally an instant
// flag and a subsystem. The ship's node is kept because node moves on and the warning about a
// missing subsystem still needs the name.
int op_trigger_submodel_animation(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	const int ship_node = node;
	node = CDR_or_none(node);
	const auto type = animation_type_of(node);
	if (type == animation::ModelAnimationTriggerType::None) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	bool nan = false, forever = false;
	int subtype = 0, direction = 0;
	// Reading the two numbers also moves node past them, so it then stands on the optional instant
	// flag.
	eval_nums(node, nan, forever, subtype, direction);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	if (direction != 1 && direction != -1) {
		Warning(LOCATION, "Direction is %d; it must be 1 or -1!", direction);
		return SEXP_TRUE;
	}
	bool instant = false;
	if (node >= 0) {
		instant = is_sexp_true(node);
		node = CDR_or_none(node);
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	polymodel_instance* pmi = instance_of(shipp);
	animation::ModelAnimationSet::AnimationList list;
	// With no subsystem named, the animations are gathered for the whole ship by type and subtype;
	// otherwise the subsystem supplies the animation name that narrows the search.
	if (node < 0) {
		list = sip.animations.getAll(pmi, type, subtype, false);
	} else {
		const ship_subsys* ss = ship_get_subsys(shipp, CTEXT(node));
		if (ss == nullptr || ss->system_info == nullptr) {
			Warning(LOCATION, "Subsystem \"%s\" not found on ship \"%s\"!", CTEXT(node), CTEXT(ship_node));
			return SEXP_TRUE;
		}
		list = sip.animations.get(pmi, type, animation::anim_name_from_subsys(ss->system_info), subtype);
	}
	// The instant flag is passed twice: an instant start also forces a reset, as it does in
	// op_trigger_ship_animation.
	list.start(direction == -1 ? animation::ModelAnimationDirection::RWD : animation::ModelAnimationDirection::FWD,
	           instant, instant, false);
	return SEXP_TRUE;
}

// The scripted animations of a ship named by type and trigger, for the two operators that share
// the layout; false when the ship or the type is not to be had.
bool scripted_animations(int& node, ship*& shipp, animation::ModelAnimationSet::AnimationList& list)
{
	shipp = present_ship(node);
	if (shipp == nullptr) {
		return false;
	}
	node = CDR_or_none(node);
	const auto type = animation_type_of(node);
	if (type == animation::ModelAnimationTriggerType::None) {
		return false;
	}
	// The trigger is handed on as text for parseScripted to interpret. Afterwards node stands on
	// the first argument that the shared layout does not cover.
	node = CDR_or_none(node);
	const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	list = sip.animations.parseScripted(instance_of(shipp), type, CTEXT(node));
	node = CDR_or_none(node);
	return true;
}

// Reads one optional argument and steps past it. Once the list has run out node stays negative, so
// later calls give their defaults too: with two flags supplied, the third and fourth take the
// missing value.
bool optional_bool(int& node, bool missing)
{
	if (node < 0) {
		return missing;
	}
	const bool v = is_sexp_true(node);
	node = CDR_or_none(node);
	return v;
}

int op_trigger_ship_animation(int node, int, int)
{
	ship* shipp = nullptr;
	animation::ModelAnimationSet::AnimationList list;
	if (!scripted_animations(node, shipp, list)) {
		return SEXP_TRUE;
	}
	// The four reads must keep this order, because each moves node to the next argument.
	const bool forwards = optional_bool(node, true);
	const bool reset = optional_bool(node, false);
	const bool instant = optional_bool(node, false);
	const bool pause = optional_bool(node, false);
	list.start(forwards ? animation::ModelAnimationDirection::FWD : animation::ModelAnimationDirection::RWD,
	           reset || instant, instant, pause);
	return SEXP_TRUE;
}

// The animations are not cut off here; they are flagged to stop after their next loop.
int op_stop_looping_animation(int node, int, int)
{
	ship* shipp = nullptr;
	animation::ModelAnimationSet::AnimationList list;
	if (scripted_animations(node, shipp, list)) {
		list.setFlag(animation::Animation_Instance_Flags::Stop_after_next_loop);
	}
	return SEXP_TRUE;
}

// Arguments are the ship, the name of the moveable, then its values, which are passed on together
// in one list.
int op_update_moveable_animation(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	const int ship_node = node;
	node = CDR_or_none(node);
	const char* moveable = CTEXT(node);
	std::vector<std::any> values;
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		bool nan = false, forever = false;
		int v = eval_num(n, nan, forever);
		if (nan || forever) {
			Warning(LOCATION, "Value for moveable %s on ship %s was NaN!", moveable, CTEXT(ship_node));
			// A value that is not a number is replaced by 0 and not dropped, so later values keep
			// their positions: 10, NaN, 30 becomes 10, 0, 30.
			v = 0;
		}
		// The std::any holds an int, so whoever takes the value out must ask for an int.
		values.emplace_back(v);
	}
	Ship_info[static_cast<size_t>(shipp->ship_info_index)].animations.updateMoveable(instance_of(shipp), moveable, values);
	return SEXP_TRUE;
}

// Changes no target values; it asks the ship class's animation set to bring the named moveable on
// this ship's model to its final position.
int op_advance_moveable_animation(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	Ship_info[static_cast<size_t>(shipp->ship_info_index)].animations.advanceMoveableToFinal(instance_of(shipp),
	                                                                                          CTEXT(CDR_or_none(node)));
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// The shared handlers read the operator code to tell their rows apart. Adding a code to
// op_lock_free or the other shared ones therefore also means extending the comparisons inside
// them.
constexpr row Rows[] = {
	{OP_SET_ARMOR_TYPE, op_set_armor_type},
	{OP_WEAPON_SET_DAMAGE_TYPE, op_weapon_set_damage_type},
	{OP_SHIP_SET_DAMAGE_TYPE, op_ship_set_damage_type},
	{OP_SHIP_SET_SHOCKWAVE_DAMAGE_TYPE, op_ship_shockwave_set_damage_type},
	{OP_FIELD_SET_DAMAGE_TYPE, op_field_set_damage_type},
	{OP_LOCK_ROTATING_SUBSYSTEM, op_lock_free},
	{OP_FREE_ROTATING_SUBSYSTEM, op_lock_free},
	{OP_LOCK_TRANSLATING_SUBSYSTEM, op_lock_free},
	{OP_FREE_TRANSLATING_SUBSYSTEM, op_lock_free},
	{OP_REVERSE_ROTATING_SUBSYSTEM, op_reverse},
	{OP_REVERSE_TRANSLATING_SUBSYSTEM, op_reverse},
	{OP_ROTATING_SUBSYS_SET_TURN_TIME, op_set_turn_time_or_speed},
	{OP_TRANSLATING_SUBSYS_SET_SPEED, op_set_turn_time_or_speed},
	{OP_TRIGGER_SUBMODEL_ANIMATION, op_trigger_submodel_animation},
	{OP_TRIGGER_SHIP_ANIMATION, op_trigger_ship_animation},
	{OP_STOP_LOOPING_ANIMATION, op_stop_looping_animation},
	{OP_UPDATE_MOVEABLE_ANIMATION, op_update_moveable_animation},
	{OP_ADVANCE_MOVEABLE_ANIMATION, op_advance_moveable_animation},
};

// Filling the operator table is the purpose of this static; its value is not used.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
