/*
 * Interface to the shield sections of an object, addressed by the object pointer together with a
 * section number. The forward declarations of object and ship are enough because the functions
 * take both by pointer only.
 */
#pragma once

// Shield sections of ships: reading, damage with overflow, healing, recharge, equalising and
// transfer between sections.

class object;
struct ship;

float shield_get_quad(const object* objp, int quadrant_num);
void shield_set_quad(object* objp, int quadrant_num, float strength);
void shield_add_quad(object* objp, int quadrant_num, float delta);
float shield_get_strength(const object* objp);
void shield_set_strength(object* objp, float strength);
// Overloaded on object and ship, so a bare nullptr argument is ambiguous and has to be cast to one
// of the two.
float shield_get_max_strength(const object* objp, bool no_msr = false);
float shield_get_max_strength(const ship* shipp, bool no_msr = false);
void shield_set_max_strength(object* objp, float newmax);
float shield_get_max_quad(const object* objp);
float shield_get_quad_percent(const object* objp, int quadrant_num);
float shield_apply_damage(object* objp, int quadrant_num, float damage);
void shield_apply_healing(object* objp, float healing);
void shield_add_strength(object* objp, float delta);
void shield_balance(object* objp, float rate, float penalty);
void shield_transfer(object* objp, int quadrant, float rate);
float scale_quad(float generator_fraction, float quad_strength);
