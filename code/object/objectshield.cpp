/*
 * Stores shield strength as one float per section in an object's shield_quadrant, while the
 * maximum and the recharge multiplier sit on the ship record reached through objp->instance. Two
 * ceilings apply: a section may hold the plain maximum divided by the section count, and
 * recharging stops at the total maximum times the multiplier. Damage, healing, recharge, balancing
 * and transfer move strength in, out or between the sections. An object without a valid ship
 * record has a maximum of zero.
 */
#include "object/objectshield.h"

#include <cmath>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

const float shield_scale_factor = 1.0f / (logf(50.0f) - logf(1.0f));

// Also guards the index: callers use objp->instance on Ships once this returns true.
bool is_shielded_type(const object* objp)
{
	return (objp->type == OBJ_SHIP || objp->type == OBJ_START) && objp->instance >= 0 &&
	       objp->instance < MAX_SHIPS;
}

bool quadrant_in_bounds(const object* objp, int quadrant_num, const char* text)
{
	if (quadrant_num < 0 || quadrant_num >= static_cast<int>(objp->shield_quadrant.size())) {
		Assertion(false, "%s", text);
		return false;
	}
	return true;
}

// Shield changes are the server's decision; clients wait for its updates.
bool shield_changes_refused()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// With a maximum of 400, four sections and a multiplier of 0.5 this is 200, while a section may
// hold 100; two sections can be full and the others empty.
float recharge_limit(const object* objp)
{
	return shield_get_max_strength(objp, false);
}

int num_sections(const object* objp)
{
	return static_cast<int>(objp->shield_quadrant.size());
}

// Strength that does not fit is dropped, not passed to another section.
void add_clamped(object* objp, int i, float delta)
{
	const float max_quad = shield_get_max_quad(objp);
	objp->shield_quadrant[i] = std::clamp(objp->shield_quadrant[i] + delta, 0.0f, max_quad);
}

// Ties go to the lowest index. An empty vector also gives 0, so callers check for sections first.
int weakest_section(const object* objp)
{
	int weakest = 0;
	for (int i = 1; i < num_sections(objp); ++i) {
		if (objp->shield_quadrant[i] < objp->shield_quadrant[weakest]) {
			weakest = i;
		}
	}
	return weakest;
}

} // namespace

float shield_get_quad(const object* objp, int quadrant_num)
{
	if (!quadrant_in_bounds(objp, quadrant_num, "TQX_vector_inbounds(objp->shield_quadrant, quadrant_num)")) {
		return 0.0f;
	}
	if (objp->flags[Object::Object_Flags::No_shields]) {
		return 0.0f;
	}
	return objp->shield_quadrant[quadrant_num];
}

void shield_set_quad(object* objp, int quadrant_num, float strength)
{
	if (!quadrant_in_bounds(objp, quadrant_num, "TQX_vector_inbounds(objp->shield_quadrant, quadrant_num)")) {
		return;
	}
	// std::clamp needs an upper bound no lower than its lower one, so a negative maximum is raised
	// to zero.
	objp->shield_quadrant[quadrant_num] = std::clamp(strength, 0.0f, std::max(0.0f, shield_get_max_quad(objp)));
}

void shield_add_quad(object* objp, int quadrant_num, float delta)
{
	if (!quadrant_in_bounds(objp, quadrant_num, "TQX_vector_inbounds(objp->shield_quadrant, quadrant_num)")) {
		return;
	}
	if (delta == 0.0f) {
		return;
	}
	// Starts from the stored value, since shield_get_quad reads zero under No_shields and would
	// lose what the section holds.
	shield_set_quad(objp, quadrant_num, objp->shield_quadrant[quadrant_num] + delta);
}

float shield_get_strength(const object* objp)
{
	if (objp->flags[Object::Object_Flags::No_shields]) {
		return 0.0f;
	}
	float strength = 0.0f;
	for (float section : objp->shield_quadrant) {
		strength += section;
	}
	return strength;
}

void shield_set_strength(object* objp, float strength)
{
	const int n = num_sections(objp);
	for (int i = 0; i < n; ++i) {
		shield_set_quad(objp, i, strength / static_cast<float>(n));
	}
}

float shield_get_max_strength(const ship* shipp, bool no_msr)
{
	if (no_msr) {
		return shipp->ship_max_shield_strength;
	}
	return shipp->ship_max_shield_strength * shipp->max_shield_recharge;
}

float shield_get_max_strength(const object* objp, bool no_msr)
{
	if (!is_shielded_type(objp)) {
		return 0.0f;
	}
	return shield_get_max_strength(&Ships[objp->instance], no_msr);
}

void shield_set_max_strength(object* objp, float newmax)
{
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return;
	}
	Ships[objp->instance].ship_max_shield_strength = newmax;
}

// Leaves out the recharge multiplier: 400 over four sections gives 100.
float shield_get_max_quad(const object* objp)
{
	const int n = num_sections(objp);
	if (n == 0) {
		return 0.0f;
	}
	return shield_get_max_strength(objp, true) / static_cast<float>(n);
}

float shield_get_quad_percent(const object* objp, int quadrant_num)
{
	const float max_quad = shield_get_max_quad(objp);
	if (max_quad <= 0.0f) {
		return 0.0f;
	}
	return shield_get_quad(objp, quadrant_num) / max_quad;
}

// Returns the damage the section could not absorb: 50 against a section of 30 empties it and
// returns 20. In multiplayer, or without a ship record, the whole damage comes back and nothing
// changes.
float shield_apply_damage(object* objp, int quadrant_num, float damage)
{
	if (shield_changes_refused()) {
		return damage;
	}
	if (!quadrant_in_bounds(objp, quadrant_num, "TQX_vector_inbounds(objp->shield_quadrant, quadrant_num)") ||
	    !is_shielded_type(objp)) {
		return damage;
	}

	const int ai_index = Ships[objp->instance].ai_index;
	// Noted before the section is reduced, so a fully absorbed hit is recorded too.
	if (ai_index >= 0 && ai_index < MAX_AI_INFO) {
		Ai_info[ai_index].danger_shield_quadrant = quadrant_num;
	}

	float& section = objp->shield_quadrant[quadrant_num];
	if (damage > section) {
		const float remaining = damage - section;
		section = 0.0f;
		return remaining;
	}
	section -= damage;
	return 0.0f;
}

void shield_apply_healing(object* objp, float healing)
{
	if (shield_changes_refused() || num_sections(objp) == 0) {
		return;
	}

	const int weakest = weakest_section(objp);
	int strongest = 0;
	for (int i = 1; i < num_sections(objp); ++i) {
		if (objp->shield_quadrant[i] > objp->shield_quadrant[strongest]) {
			strongest = i;
		}
	}

	// With a limit of 400 and a factor of 0.1, sections within 40 of each other share the healing
	// evenly. A wider gap sends all of it to the weakest.
	if (objp->shield_quadrant[strongest] - objp->shield_quadrant[weakest] <
	    recharge_limit(objp) * Shield_percent_skips_damage) {
		for (int i = 0; i < num_sections(objp); ++i) {
			add_clamped(objp, i, healing / static_cast<float>(num_sections(objp)));
		}
	} else {
		add_clamped(objp, weakest, healing);
	}
}

void shield_add_strength(object* objp, float delta)
{
	if (delta == 0.0f || num_sections(objp) == 0) {
		return;
	}

	const float strength = shield_get_strength(objp);
	const float limit = recharge_limit(objp);
	// A negative delta passes, so shields above the limit can still be drained.
	if (delta > 0.0f && strength >= limit) {
		return;
	}

	bool smart = false;
	if (objp->type == OBJ_SHIP && is_shielded_type(objp) && delta > 0.0f) {
		const int ai_index = Ships[objp->instance].ai_index;
		smart = ai_index >= 0 && ai_index < MAX_AI_INFO &&
		        Ai_info[ai_index].ai_profile_flags[AI::Profile_Flags::Smart_shield_management];
	}

	if (!smart) {
		// Trims the gain to the limit, then splits it evenly. A full section wastes its share, so
		// the total may rise by less than delta.
		if (delta > 0.0f && strength + delta > limit) {
			delta = limit - strength;
		}
		for (int i = 0; i < num_sections(objp); ++i) {
			add_clamped(objp, i, delta / static_cast<float>(num_sections(objp)));
		}
		return;
	}

	// Fill the weakest section to its maximum before the next one.
	const float max_quad = shield_get_max_quad(objp);
	while (delta > 0.0f) {
		const int weakest = weakest_section(objp);
		const float weakest_strength = objp->shield_quadrant[weakest];
		if (weakest_strength >= max_quad) {
			break;
		}
		// strength is the total from before the loop, so the cut takes effect in the first pass;
		// after that delta only shrinks.
		if (strength + delta > limit) {
			delta = limit - strength;
		}
		// With a section maximum of 100 and sections 90, 95, 40 and 100, a delta of 70 first lifts
		// 40 to 100, and the remaining 10 lifts 90 to 100.
		const float amount = weakest_strength + delta > max_quad ? max_quad - weakest_strength : delta;
		objp->shield_quadrant[weakest] += amount;
		delta -= amount;
	}
}

void shield_balance(object* objp, float rate, float penalty)
{
	if (objp->flags[Object::Object_Flags::No_shields] || num_sections(objp) == 0) {
		return;
	}
	const float total = shield_get_strength(objp);
	// At exactly full strength there is nothing to even out, and a penalty would only cost
	// shields.
	if (total == 0.0f || total == shield_get_max_strength(objp, true)) {
		return;
	}
	bool all_equal = true;
	for (float section : objp->shield_quadrant) {
		if (section != objp->shield_quadrant[0]) {
			all_equal = false;
		}
	}
	if (all_equal) {
		return;
	}

	Assertion((rate > 0.0f) && (rate <= 1.0f), "(rate > 0.0f) && (rate <= 1.0f)");
	Assertion((penalty >= 0.0f) && (penalty <= 1.0f), "(penalty >= 0.0f) && (penalty <= 1.0f)");

	// Sections 100, 60, 80, 80 with a penalty of 0.1 aim for 72; at rate 0.5 they become 86, 66,
	// 76, 76.
	const float target = (1.0f - penalty) * total / static_cast<float>(num_sections(objp));
	for (float& section : objp->shield_quadrant) {
		// Moving by a fraction of the gap only creeps closer, so the last 0.01 is closed in one
		// step.
		if (fabsf(section - target) < 0.01f) {
			section = target;
		} else {
			section += rate * (target - section);
		}
	}
}

void shield_transfer(object* objp, int quadrant, float rate)
{
	if (!quadrant_in_bounds(objp, quadrant, "TQX_vector_inbounds(objp->shield_quadrant, quadrant)")) {
		return;
	}
	Assertion((0.0f < rate) && (rate <= 1.0f), "(0.0f < rate) && (rate <= 1.0f)");

	const float max_quad = shield_get_max_quad(objp);
	float amount = recharge_limit(objp) * rate;
	if (objp->shield_quadrant[quadrant] + amount > max_quad) {
		// Asks for no more than the section can take: a limit of 400 at rate 0.1 is 40, but a
		// section at 80 of 100 gets 20.
		amount = max_quad - objp->shield_quadrant[quadrant];
	}
	Assertion(amount >= 0, "xfer_amount >= 0");
	if (amount <= 0.0f) {
		return;
	}
	// The transfer confirmation sound for the player arrives with the sound system.

	float available = 0.0f;
	for (int i = 0; i < num_sections(objp); ++i) {
		if (i != quadrant) {
			available += objp->shield_quadrant[i];
		}
	}
	if (available <= 0.0f) {
		return;
	}
	// Each donor gives the same fraction. To move 20 from sections of 50, 30 and 20, the fraction
	// is 0.2 and they give 10, 6 and 4.
	const float fraction = std::min(amount / available, 1.0f);

	for (int i = 0; i < num_sections(objp); ++i) {
		if (i == quadrant) {
			continue;
		}
		const float take = fraction * objp->shield_quadrant[i];
		objp->shield_quadrant[i] -= take;
		Assertion(objp->shield_quadrant[i] >= 0, "objp->shield_quadrant[i] >= 0");
		objp->shield_quadrant[quadrant] += take;
		// Rounding can push the sum slightly over the maximum.
		if (objp->shield_quadrant[quadrant] > max_quad) {
			objp->shield_quadrant[quadrant] = max_quad;
			break;
		}
	}
}

// Logarithmic scale: a fraction of 50 returns the full quad_strength, 1 returns 0, and lower
// values go negative and are cut to 0. Keeping 0.0f as the first argument of std::max also turns a
// NaN product into 0.
float scale_quad(float generator_fraction, float quad_strength)
{
	return std::max(0.0f, quad_strength * logf(generator_fraction) * shield_scale_factor);
}
