// Things formulas blow up and light up: the explosion a ship will die with, lightning bolts, free
// explosions with damage, blast, shockwave and pulse, free warp holes, and the mission's gravity
// (replayed on clients).

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "asteroid/asteroid.h"
#include "fireball/fireballs.h"
#include "io/timer.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "nebula/neblightning.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "parse/sexp_scene.h"
#include "parse/string_utils.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/emp.h"
#include "weapon/shockwave.h"

namespace {

// Implements the scene-effect operators listed in Rows, which the formula evaluator reaches once
// sexp_install_rows has taken the table. Each operator walks its argument chain from the node it
// is given and returns SEXP_TRUE even when a bad argument makes it give up. Explosions and warps
// share fireball_entry_of to turn a type argument into a table index, and explosions without a
// moving shockwave deal their damage through blast_at. Gravity is the one effect here put into the
// network packet: the operator and multi_sexp_set_gravity_accel both end in set_gravity, so the
// two sides change the same state.
bool is_zero(const vec3d& v)
{
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

// Replaces the whole gravity vector, so x and z become zero whatever they held before.
void set_gravity(float y)
{
	// This has to be read before the next line overwrites the vector, or a start or stop of
	// gravity could not be noticed.
	const bool was_zero = is_zero(The_mission.gravity);
	The_mission.gravity = vm_vec_new(0.0f, y, 0.0f);
	// Weapons learn whether gravity pulls them only when it starts or stops.
	if (was_zero != is_zero(The_mission.gravity)) {
		collide_apply_gravity_flags_weapons();
	}
}

// A NaN or forever argument leaves gravity as it was and sends nothing.
int op_set_gravity_accel(int node, int, int)
{
	bool nan = false, forever = false;
	const int value = eval_num(node, nan, forever);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	// The argument is in hundredths and positive means down, so 981 becomes -9.81 on the y axis.
	const float y = -static_cast<float>(value) / 100.0f;
	set_gravity(y);
	// The packet carries the converted value, so the receiver must apply it without dividing or
	// negating again.
	Current_sexp_network_packet.start_callback();
	Current_sexp_network_packet.send_float(y);
	Current_sexp_network_packet.end_callback();
	return SEXP_TRUE;
}

// Gives null both for a missing argument and for a ship eval_ship can't supply as an index, so
// callers need just one test before using the pointer.
ship* present_ship(int node)
{
	const int shipnum = node >= 0 ? eval_ship(node) : -1;
	return shipnum >= 0 ? &Ships[shipnum] : nullptr;
}

// Option positions of "set-explosion-option", as sexp_explosion_option_lookup gives them.
enum explosion_option { Damage = 0, Blast, Inner_radius, Outer_radius, Shockwave_speed, Death_roll_time };

// Works in three steps: fill the ship's special explosion from its class if it has none yet,
// overwrite single values from the name and value pairs, then drop the special explosion if
// nothing differs from the class.
int op_set_explosion_option(int node, int, int)
{
	ship* shipp = present_ship(node);
	if (shipp == nullptr) {
		return SEXP_TRUE;
	}
	const shockwave_create_info& sw = Ship_info[static_cast<size_t>(shipp->ship_info_index)].shockwave;
	// The class values are copied only the first time. A later call finds use_special_explosion
	// set and so keeps what earlier calls changed.
	if (!shipp->use_special_explosion) {
		shipp->special_exp_damage = static_cast<int>(sw.damage);
		shipp->special_exp_blast = static_cast<int>(sw.blast);
		shipp->special_exp_inner = static_cast<int>(sw.inner_rad);
		shipp->special_exp_outer = static_cast<int>(sw.outer_rad);
		shipp->special_exp_shockwave_speed = static_cast<int>(sw.speed);
		shipp->special_exp_deathroll_time = 0;
		shipp->use_special_explosion = true;
		shipp->use_shockwave = sw.speed > 0.0f;
	}
	// The chain is read two nodes at a time, option name then value; a name without a value ends
	// the loop.
	for (int n = CDR_or_none(node); n >= 0;) {
		const int option = sexp_explosion_option_lookup(CTEXT(n));
		const int value_node = CDR_or_none(n);
		if (value_node < 0) {
			break;
		}
		// Moving on to the next pair before the value is judged lets the continue below skip a
		// pair without looping on it forever.
		n = CDR_or_none(value_node);
		bool nan = false, forever = false;
		const int value = eval_num(value_node, nan, forever);
		// A negative value is ignored and the option keeps its current setting; zero is accepted.
		if (nan || forever || value < 0) {
			continue;
		}
		switch (option) {
		case Damage:
			shipp->special_exp_damage = value;
			break;
		case Blast:
			shipp->special_exp_blast = value;
			break;
		case Inner_radius:
			shipp->special_exp_inner = value;
			break;
		case Outer_radius:
			shipp->special_exp_outer = value;
			break;
		case Shockwave_speed:
			shipp->special_exp_shockwave_speed = value;
			// The flag follows the speed, so a speed of 0 turns the shockwave off while the other
			// values stay.
			shipp->use_shockwave = value > 0;
			break;
		case Death_roll_time:
			shipp->special_exp_deathroll_time = value;
			// A ship already in its death roll gets a new end time counted from now. For 0 or 1
			// the value is stored but the running time is left alone.
			if (shipp->flags[Ship::Ship_Flags::Dying] && value >= 2) {
				shipp->final_death_time = _timestamp(value);
			}
			break;
		default:
			break;
		}
	}
	// Values that all match the class again mean the class's own explosion.
	const auto same = [](int v, float class_value) { return static_cast<float>(v) == class_value; };
	// The roll time has no class value to compare with here, so it must be 0. With a class damage
	// of 100, setting 150 and later 100 again passes this test if the other values match too.
	if (same(shipp->special_exp_damage, sw.damage) && same(shipp->special_exp_blast, sw.blast) &&
	    same(shipp->special_exp_inner, sw.inner_rad) && same(shipp->special_exp_outer, sw.outer_rad) &&
	    same(shipp->special_exp_shockwave_speed, sw.speed) && shipp->special_exp_deathroll_time == 0) {
		// With the flag cleared, the next call of this operator copies the class values afresh.
		shipp->use_special_explosion = false;
		shipp->use_shockwave = false;
		shipp->special_exp_damage = shipp->special_exp_blast = -1;
		shipp->special_exp_inner = shipp->special_exp_outer = -1;
		shipp->special_exp_shockwave_speed = -1;
		shipp->special_exp_deathroll_time = 0;
	}
	return SEXP_TRUE;
}

// Takes a bolt type, six coordinates and an optional sound flag. An unknown type or an incomplete
// set of coordinates means no bolt.
int op_create_bolt(int node, int, int)
{
	const int type = get_bolt_type_by_name(CTEXT(node));
	if (type < 0) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	int coords[6];
	bool nan = false, forever = false;
	// eval_array also moves node past the numbers it reads, so afterwards node stands at the sound
	// flag or is negative.
	if (eval_array(coords, node, nan, forever) < 6 || nan || forever) {
		return SEXP_TRUE;
	}
	// Leaving the flag out means the sound plays.
	const bool play_sound = node < 0 || is_sexp_true(node);
	const vec3d origin = vm_vec_new(static_cast<float>(coords[0]), static_cast<float>(coords[1]),
	                                static_cast<float>(coords[2]));
	const vec3d strike = vm_vec_new(static_cast<float>(coords[3]), static_cast<float>(coords[4]),
	                                static_cast<float>(coords[5]));
	nebl_bolt(type, &origin, &strike, play_sound);
	return SEXP_TRUE;
}

// The fireball entry a fireball type argument names; -1 after the warning when there is none.
// Small numbers are the old built-in kinds: first, second and third in `kinds`.
int fireball_entry_of(int node, const int (&kinds)[3], const char* range_warning, const char* id_warning)
{
	int number = -1;
	// A string may be a table entry's name or a number written as text. Only text that is not an
	// integer is looked up by name; the rest joins the numeric path below.
	if (Sexp_nodes[node].subtype == SEXP_ATOM_STRING) {
		const char* text = CTEXT(node);
		if (!can_construe_as_integer(text)) {
			const int entry = fireball_info_lookup(text);
			if (entry < 0) {
				Warning(LOCATION, id_warning, text);
			}
			return entry;
		}
		number = atoi(text);
	} else {
		bool nan = false, forever = false;
		number = eval_num(node, nan, forever);
		// This case returns -1 without a warning.
		if (nan || forever) {
			return -1;
		}
	}
	// Only 0 to 2 are translated. With the explosion kinds {0, 4, 5}, a 1 becomes entry 4, while a
	// 3 is used directly as entry 3.
	if (number >= 0 && number <= 2) {
		number = kinds[number];
	}
	// The check comes after the translation because a translated number can also lie beyond the
	// end of a short table.
	if (number < 0 || static_cast<size_t>(number) >= Fireball_info.size()) {
		Warning(LOCATION, "%s", range_warning);
		return -1;
	}
	return number;
}

// Applies the explosion at once to the colliding ships and asteroids in range, with navigation
// buoys left out. Other object types are passed over.
void blast_at(const vec3d& origin, float inner, float outer, float damage, float blast)
{
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (objp->flags[Object::Object_Flags::Should_be_dead] || !objp->flags[Object::Object_Flags::Collides]) {
			continue;
		}
		if (objp->type == OBJ_SHIP) {
			if (Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)].flags[Ship::Info_Flags::Navbuoy]) {
				continue;
			}
		} else if (objp->type != OBJ_ASTEROID) {
			continue;
		}
		float hit_damage = 0.0f, hit_blast = 0.0f;
		if (ship_explode_area_calc_damage(&origin, &objp->pos, inner, outer, damage, blast, &hit_damage, &hit_blast) ==
		    -1) {
			continue; // outside the outer radius
		}
		vec3d force = vmd_zero_vector;
		const bool at_origin = vm_vec_same(&origin, &objp->pos);
		// An object exactly at the origin has no direction to be pushed in, and normalizing a zero
		// vector has no meaning. Its force stays zero: a ship then takes damage without a whack,
		// an asteroid gets the zero force.
		if (!at_origin) {
			vm_vec_sub(&force, &objp->pos, &origin);
			vm_vec_normalize(&force);
			vm_vec_scale(&force, blast);
		}
		if (objp->type == OBJ_SHIP) {
			ship_apply_global_damage(objp, nullptr, &origin, hit_damage, -1, DamageSource::Inferred);
			if (!at_origin) {
				ship_apply_whack(&force, &origin, objp);
			}
		} else {
			asteroid_hit(objp, nullptr, &origin, hit_damage, &force);
		}
	}
}

// Reads and checks all its arguments before the first effect starts, so a bad one can't leave a
// sound or fireball without the rest.
int op_explosion_effect(int node, int, int)
{
	// x, y, z, damage, blast, size, inner radius, outer radius, shockwave speed
	int v[9];
	bool nan = false, forever = false;
	// A negative node after the nine numbers means the required fireball type is missing.
	if (eval_array(v, node, nan, forever) < 9 || nan || forever || node < 0) {
		return SEXP_TRUE;
	}
	const vec3d origin = vm_vec_new(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
	const float damage = static_cast<float>(v[3]), blast = static_cast<float>(v[4]), size = static_cast<float>(v[5]);
	const float inner = static_cast<float>(v[6]), outer = static_cast<float>(v[7]), speed = static_cast<float>(v[8]);
	static constexpr int Explosion_kinds[3] = {0, 4, 5};
	const int entry =
	    fireball_entry_of(node, Explosion_kinds, "explosion-effect fireball type is out of range; quitting the explosion...\n",
	                      "unrecognized fireball entry '%s'; quitting the explosion...\n");
	if (entry < 0) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	const gamesnd_id sound = node >= 0 ? sexp_get_sound_index(node) : gamesnd_id();
	node = CDR_or_none(node);
	int emp_intensity = 0, emp_time = 0;
	// Like eval_array, this moves node on, here to the turret flag that follows the two EMP
	// numbers.
	eval_nums(node, nan, forever, emp_intensity, emp_time);
	if (nan || forever) {
		return SEXP_TRUE;
	}
	const bool capship_turrets = node >= 0 && is_sexp_true(node);

	if (sound.isValid()) {
		snd_play_3d(gamesnd_get_game_sound(sound), &origin, &View_position);
	}
	// A zero size or radius suppresses only the visible fireball; sound, damage and EMP are
	// decided separately.
	if (size != 0.0f && inner != 0.0f && outer != 0.0f) {
		fireball_create(&origin, entry, entry == 0 ? FIREBALL_MEDIUM_EXPLOSION : FIREBALL_LARGE_EXPLOSION, -1, size);
	}
	if (damage != 0.0f || blast != 0.0f) {
		// The speed chooses how damage arrives: above 0 an expanding shockwave carries it,
		// otherwise blast_at applies it in this same call.
		if (speed > 0.0f) {
			shockwave_create_info sci;
			shockwave_create_info_init(&sci);
			sci.inner_rad = inner;
			sci.outer_rad = outer;
			sci.damage = damage;
			sci.blast = blast;
			sci.speed = speed;
			// The old range, a little short of a full turn, kept so shockwaves look as they did.
			sci.rot_angles.p = frand_range(0.0f, 6.2517695f);
			sci.rot_angles.b = frand_range(0.0f, 6.2517695f);
			sci.rot_angles.h = frand_range(0.0f, 6.2517695f);
			shockwave_create(-1, &origin, &sci, 4, TIMESTAMP::invalid());
		} else {
			blast_at(origin, inner, outer, damage, blast);
		}
	}
	// The pulse needs both an intensity and a time, and it reuses the inner and outer radius of
	// the explosion.
	if (emp_intensity != 0 && emp_time != 0) {
		emp_apply(&origin, inner, outer, static_cast<float>(emp_intensity), static_cast<float>(emp_time),
		          capship_turrets);
	}
	return SEXP_TRUE;
}

// Opens a warp hole at the origin facing the location. The numbers, first sound argument and
// fireball type are required; the shape and the two timings after them are optional.
int op_warp_effect(int node, int, int)
{
	// origin x, y, z, location x, y, z, radius, duration
	float v[8];
	bool nan = false, forever = false;
	if (eval_array(v, node, nan, forever) < 8 || nan || forever || node < 0) {
		return SEXP_TRUE;
	}
	const vec3d origin = vm_vec_new(v[0], v[1], v[2]);
	const vec3d location = vm_vec_new(v[3], v[4], v[5]);
	const float radius = v[6];
	// Lifetime is in seconds and is raised to at least 4, so a request for 2 lasts 4.
	const float duration = std::max(v[7], 4.0f);
	const gamesnd_id open_sound = sexp_get_sound_index(node);
	node = CDR_or_none(node);
	const gamesnd_id close_sound = node >= 0 ? sexp_get_sound_index(node) : gamesnd_id();
	node = CDR_or_none(node);
	if (node < 0) {
		return SEXP_TRUE;
	}
	// 0 and 1 are the old built-in warps; higher numbers are entries of the table.
	static constexpr int Warp_kinds[3] = {1, 2, 2};
	const int entry = fireball_entry_of(node, Warp_kinds, "warp-effect fireball type is out of range; quitting the warp...\n",
	                                    "unrecognized fireball entry '%s'; quitting the warp...\n");
	if (entry < 0) {
		return SEXP_TRUE;
	}
	node = CDR_or_none(node);
	int shape = 0;
	if (node >= 0) {
		shape = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		node = CDR_or_none(node);
	}
	int extra_flags = 16;
	if (shape == 1) {
		extra_flags |= 8;
	} else if (shape != 0) {
		Warning(LOCATION, "%s", "warp-effect shape is out of range; quitting the warp...\n");
		return SEXP_TRUE;
	}
	// Without timing arguments both stay at -1 and go to fireball_create like that. Their sum of
	// -2 also can't trip the duration check below.
	float opening = -1.0f, closing = -1.0f;
	if (node >= 0) {
		const int ms = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		// A single timing serves for both ends: 2500 gives 2.5 seconds of opening and closing. A
		// further argument of 1000 then changes just the closing to 1.
		opening = closing = static_cast<float>(ms) / 1000.0f;
		node = CDR_or_none(node);
	}
	if (node >= 0) {
		const int ms = eval_num(node, nan, forever);
		if (nan || forever) {
			return SEXP_TRUE;
		}
		closing = static_cast<float>(ms) / 1000.0f;
	}
	// With a duration of 4, an opening of 3 and a closing of 2, the sum of 5 doesn't fit and both
	// become 2.
	if (duration < opening + closing) {
		Warning(LOCATION, "Both warp opening and warp closing must occur within the duration of the warp effect.  "
		                  "Adjusting opening and closing durations to fit.");
		opening = closing = duration / 2.0f;
	}
	vec3d direction;
	vm_vec_sub(&direction, &location, &origin);
	// Equal points give no direction to build an orientation from, so this must be tested before
	// vm_vector_2_matrix.
	if (std::fabs(direction.xyz.x) < FLT_EPSILON && std::fabs(direction.xyz.y) < FLT_EPSILON &&
	    std::fabs(direction.xyz.z) < FLT_EPSILON) {
		Warning(LOCATION, "%s", "error in warp-effect: warp can't point to itself; quitting the warp...\n");
		return SEXP_TRUE;
	}
	matrix orient;
	vm_vector_2_matrix(&orient, &direction);
	fireball_create(&origin, entry, FIREBALL_WARP_EFFECT, -1, radius, false, nullptr, duration, -1, &orient, 0,
	                extra_flags, open_sound, close_sound, opening, closing);
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// An operator implemented above is reachable only through its row here.
constexpr row Rows[] = {
	{OP_SET_EXPLOSION_OPTION, op_set_explosion_option},
	{OP_CREATE_BOLT, op_create_bolt},
	{OP_EXPLOSION_EFFECT, op_explosion_effect},
	{OP_WARP_EFFECT, op_warp_effect},
	{OP_SET_GRAVITY_ACCEL, op_set_gravity_accel},
};

// The initializer is there for its side effect of installing the table at program start. Rows is
// constexpr and therefore ready before this runs.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);
} // namespace

// Reads the single float that op_set_gravity_accel sends, already scaled and signed. It calls
// set_gravity directly, so applying it sends nothing further.
void multi_sexp_set_gravity_accel()
{
	float y = 0.0f;
	// NaN and infinity are refused here, before they can enter the mission's gravity vector.
	if (!Current_sexp_network_packet.get_float(y) || !std::isfinite(y)) {
		Warning(LOCATION, "Received an invalid gravity in multi_sexp_set_gravity_accel(); skipping the entry.");
		Current_sexp_network_packet.discard_remaining_callback_data();
		return;
	}
	set_gravity(y);
}
