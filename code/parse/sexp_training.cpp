// Training operators: the numbered special checks, how long a missile lock is held, the speed
// range and waypoint path the flight frame checks the player against (the training context), and
// scrambled communications.

#include <algorithm>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "mission/missiongoals.h"
#include "mission/missionparse.h"
#include "mission/missiontraining_directives.h"
#include "model/model.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "object/waypoint.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "parse/string_utils.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// The training mission's target freighter and the weak interceptor missile it is trained on.
constexpr const char* Training_freighter_name = "Freighter 1";
constexpr const char* Training_interceptor_class = "Interceptor";

// These are indices into shield_quadrant, and the same numbers are passed to the damage and HUD
// calls.
constexpr int Front_quadrant = 1;
constexpr int Rear_quadrant = 2;

// The object number is checked before Objects is indexed, and type and instance before Ships is. A
// true result also tells the caller that Player_ai is not null.
bool player_holds_aspect_lock_on_freighter()
{
	if (Player_ai == nullptr || Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		return false;
	}
	const object& target = Objects[Player_ai->target_objnum];
	return target.type == OBJ_SHIP && target.instance >= 0 &&
	       !stricmp(Ships[target.instance].ship_name, Training_freighter_name) &&
	       Player_ai->current_target_is_locked != 0;
}

// One matching missile is enough. Missiles already marked Should_be_dead are passed over although
// they are still in the list, and an unknown weapon class gives false without a search.
bool interceptor_homing_on_freighter()
{
	const int wclass = weapon_info_lookup(Training_interceptor_class);
	if (wclass < 0) {
		return false;
	}
	for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list); mo = GET_NEXT(mo)) {
		if (mo->objnum < 0 || mo->objnum >= MAX_OBJECTS) {
			continue;
		}
		const object& o = Objects[mo->objnum];
		if (o.type != OBJ_WEAPON || o.instance < 0 || o.flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		const weapon& w = Weapons[o.instance];
		const object* homing = w.homing_object;
		if (w.weapon_info_index == wclass && homing != nullptr && homing->type == OBJ_SHIP && homing->instance >= 0 &&
		    !stricmp(Ships[homing->instance].ship_name, Training_freighter_name)) {
			return true;
		}
	}
	return false;
}

int shield_quadrant_count(const object* objp)
{
	return static_cast<int>(objp->shield_quadrant.size());
}

// A quadrant the object does not have reads as 0, and set_quad ignores writes to it, so the checks
// can use fixed quadrant numbers.
float quad(const object* objp, int q)
{
	return q >= 0 && q < shield_quadrant_count(objp) ? objp->shield_quadrant[static_cast<size_t>(q)] : 0.0f;
}

void set_quad(object* objp, int q, float value)
{
	if (q >= 0 && q < shield_quadrant_count(objp)) {
		objp->shield_quadrant[static_cast<size_t>(q)] = value;
	}
}

bool shield_quad_near_max(const object* objp, int quadrant)
{
	if (quadrant < 0 || quadrant >= shield_quadrant_count(objp)) {
		return false;
	}
	float others = 0.0f;
	for (int i = 0; i < shield_quadrant_count(objp); ++i) {
		if (i != quadrant) {
			others += quad(objp, i);
		}
	}
	// When the other quadrants together hold less than 2.0, the answer is true however low this
	// one is. Otherwise it must be within 5 of the maximum: with a maximum of 100, 96 passes and
	// 95 does not.
	if (others < 2.0f) {
		return true;
	}
	return quad(objp, quadrant) > shield_get_max_quad(objp) - 5.0f;
}

int secondary_ammo_of_first_two_banks()
{
	return Player_ship->weapons.secondary_bank_ammo[0] + Player_ship->weapons.secondary_bank_ammo[1];
}

// Asking is not always passive: checks 3, 4, 5, 6, 9 and 13 act on the player's shields each time
// they are evaluated, so evaluating one more often changes the outcome.
bool process_special_sexps(int index)
{
	if (Player_obj == nullptr || Player_ship == nullptr) {
		return false;
	}
	// Checks 3 to 9 and 13 work on shield_quadrant. On a ship with model point shields they are
	// refused here, before any quadrant is touched.
	const bool shield_check = (index >= 3 && index <= 9) || index == 13;
	if (shield_check && Player_ship->ship_info_index >= 0 &&
	    Ship_info[static_cast<size_t>(Player_ship->ship_info_index)].flags[Ship::Info_Flags::Model_point_shields]) {
		nprintf(("Warning", "Shield-related Special-check SEXPs do not work on ship %s because it uses model point shields.\n",
		         Player_ship->ship_name));
		return false;
	}
	object* objp = Player_obj;
	switch (index) {
	case 0:
		return player_holds_aspect_lock_on_freighter();
	case 1:
		return interceptor_homing_on_freighter();
	case 2:
		// The lock test must stay first, because it establishes that Player_ai is not null for the
		// operands after it.
		return player_holds_aspect_lock_on_freighter() && Player_ai->targeted_subsys != nullptr &&
		       Player_ai->targeted_subsys->system_info != nullptr &&
		       !subsystem_stricmp(Player_ai->targeted_subsys->system_info->subobj_name, "Weapons");
	case 3:
		shield_apply_damage(objp, Front_quadrant, 10.0f);
		hud_shield_quadrant_hit(objp, Front_quadrant);
		return true;
	// Applies damage on each evaluation and turns true once the front quadrant reads below 2.0.
	case 4:
		nprintf(("AI", "Frame %i\n", Framecount));
		shield_apply_damage(objp, Front_quadrant, 10.0f);
		hud_shield_quadrant_hit(objp, Front_quadrant);
		return quad(objp, Front_quadrant) < 2.0f;
	// Recharges by 200 units per second, capped at the quadrant maximum. With a frame of 0.02
	// seconds one evaluation adds 4, so a front of 77 becomes 81 and passes against a rear of 80,
	// as 81 > 78.
	case 5:
		nprintf(("AI", "Frame %i, recharged to %7.3f\n", Framecount, quad(objp, Front_quadrant)));
		set_quad(objp, Front_quadrant,
		         std::min(quad(objp, Front_quadrant) + 200.0f * flFrametime, shield_get_max_quad(objp)));
		return quad(objp, Front_quadrant) > quad(objp, Rear_quadrant) - 2.0f;
	// Quadrant 0 keeps its strength; only 1 to 3 are lowered.
	case 6:
		for (int q = 1; q <= 3; ++q) {
			set_quad(objp, q, 1.0f);
		}
		hud_shield_quadrant_hit(objp, Front_quadrant);
		return true;
	case 7:
		return shield_quad_near_max(objp, Front_quadrant);
	case 8:
		return shield_quad_near_max(objp, Rear_quadrant);
	case 9:
		set_quad(objp, 3, 0.0f);
		set_quad(objp, 0, 0.0f);
		hud_shield_quadrant_hit(objp, 3);
		return true;
	// Checks 10 and 11 are exact opposites on the sum of both banks: 5 and 3 make 8, so 11 is true
	// and 10 is false.
	case 10:
		return secondary_ammo_of_first_two_banks() <= 7;
	case 11:
		return secondary_ammo_of_first_two_banks() >= 8;
	case 12:
		return secondary_ammo_of_first_two_banks() <= 3;
	case 13:
		set_quad(objp, Front_quadrant, 0.0f);
		hud_shield_quadrant_hit(objp, Front_quadrant);
		return true;
	case 100:
		return Player_ship->cmeasure_count <= 0;
	default:
		Warning(LOCATION, "special-check SEXP was given an unsupported check number (%d)!", index);
		return false;
	}
}

int op_special_check(int node, int, int)
{
	bool nan = false, forever = false;
	const int index = eval_num(node, nan, forever);
	// A number that is NaN for good makes the answer permanently false, while a plain NaN below is
	// false for this evaluation only.
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan || node < 0) {
		return SEXP_FALSE;
	}
	// Answered here, so it depends only on Training_failure and works without a player object or
	// ship.
	if (index == 2000) {
		return Training_failure ? SEXP_TRUE : SEXP_FALSE;
	}
	return process_special_sexps(index) ? SEXP_TRUE : SEXP_FALSE;
}

int op_missile_locked(int node, int, int)
{
	// The target pointer can hold a marker value instead of an address. Both that and null must be
	// ruled out before Players_target is dereferenced below.
	const bool has_target = Players_target != nullptr &&
	                        Players_target != reinterpret_cast<object*>(TRAINING_CONTEXT_UNINITIALIZED);
	const bool locked = Players_mlocked != 0 && Players_mlocked != TRAINING_CONTEXT_UNINITIALIZED;
	if (!has_target || !locked || node < 0) {
		return SEXP_FALSE;
	}
	const int ship_node = CDR_or_none(node);
	// The ship and the subsystem are optional and narrow the test in turn; a subsystem is looked
	// at only after the ship name has matched.
	if (ship_node >= 0) {
		if (Players_target->type != OBJ_SHIP || Players_target->instance < 0 ||
		    stricmp(Ships[Players_target->instance].ship_name, CTEXT(ship_node)) != 0) {
			return SEXP_FALSE;
		}
		const int subsys_node = CDR_or_none(ship_node);
		if (subsys_node >= 0) {
			const ship_subsys* ss = Player_ai != nullptr ? Player_ai->targeted_subsys : nullptr;
			if (ss == nullptr || ss->system_info == nullptr ||
			    subsystem_stricmp(ss->system_info->subobj_name, CTEXT(subsys_node)) != 0) {
				return SEXP_FALSE;
			}
		}
	}
	bool nan = false, forever = false;
	const int seconds = eval_num(node, nan, forever);
	if (forever) {
		return SEXP_KNOWN_FALSE;
	}
	if (nan) {
		return SEXP_FALSE;
	}
	// The argument is in seconds and the elapsed time in milliseconds, so 3 requires at least
	// 3000.
	return Players_mlocked_timestamp.isValid() && timestamp_since(Players_mlocked_timestamp) >= seconds * 1000
	           ? SEXP_TRUE
	           : SEXP_FALSE;
}

int op_set_training_context_fly_path(int node, int, int)
{
	const int path = find_matching_waypoint_list_index(CTEXT(node));
	bool nan = false, forever = false;
	const int distance = eval_num(CDR_or_none(node), nan, forever);
	// An unknown path or an unusable distance leaves the whole context as it was; the operator
	// still reports true.
	if (path < 0 || nan || forever) {
		return SEXP_TRUE;
	}
	// The flag is added with OR, so a speed check set earlier stays active. The fields below
	// restart progress at the first waypoint, with none reached yet.
	Training_context |= TRAINING_CONTEXT_FLY_PATH;
	Training_context_waypoint_path = path;
	Training_context_distance = static_cast<float>(distance);
	Training_context_goal_waypoint = 0;
	Training_context_at_waypoint = -1;
	return SEXP_TRUE;
}

int op_set_training_context_speed(int node, int, int)
{
	int low = 0, high = 0;
	bool nan = false, forever = false;
	eval_nums(node, nan, forever, low, high);
	// Both limits are replaced together or not at all, so the context cannot end up with one old
	// and one new bound.
	if (nan || forever) {
		return SEXP_TRUE;
	}
	Training_context |= TRAINING_CONTEXT_SPEED;
	Training_context_speed_min = low;
	Training_context_speed_max = high;
	Training_context_speed_set = 0;
	return SEXP_TRUE;
}

// Serves both the scramble and the unscramble operator; op_node tells which one is being
// evaluated.
int op_scramble_messages(int node, int op_node, int)
{
	const bool scramble = get_operator_const(op_node) == OP_SCRAMBLE_MESSAGES;
	// Without arguments the flag is set or cleared on the player's ship alone.
	if (node < 0) {
		if (Player_ship != nullptr) {
			Player_ship->flags.set(Ship::Ship_Flags::Scramble_messages, scramble);
		}
		return SEXP_TRUE;
	}
	sexp_deal_with_ship_flag(node, true, Object::Object_Flags::NUM_VALUES, Ship::Ship_Flags::Scramble_messages,
	                         Mission::Parse_Object_Flags::SF_Scramble_messages, scramble, false);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
constexpr row Rows[] = {
	{OP_SPECIAL_CHECK, op_special_check},
	{OP_MISSILE_LOCKED, op_missile_locked},
	{OP_SET_TRAINING_CONTEXT_FLY_PATH, op_set_training_context_fly_path},
	{OP_SET_TRAINING_CONTEXT_SPEED, op_set_training_context_speed},
	{OP_SCRAMBLE_MESSAGES, op_scramble_messages},
	{OP_UNSCRAMBLE_MESSAGES, op_scramble_messages},
};

// The constant exists for its initialiser, which installs the rows during static initialisation;
// nothing in this namespace reads it.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
