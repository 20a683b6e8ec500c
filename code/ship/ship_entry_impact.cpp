// Ship entry key groups about what happens when a class is hit, collides or breaks up: impact
// damage type and spews, collision and landing physics, gravity and the debris it leaves.

#include <cmath>

#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "parse/parselo.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "ship/ship.h"

namespace {

constexpr float Pi = 3.14159265f;

// Angles are given from the vertical and stored as the cosine the collision code compares to.
float angle_cosine(float degrees)
{
	// This equals the sine of the given angle: 0 gives 0, 30 gives cos(60 degrees) = 0.5 and 90
	// gives 1. Between 0 and 90 a larger table angle gives a larger stored value, so minimum and
	// maximum angles keep their order after conversion.
	return std::cos((90.0f - degrees) * Pi / 180.0f);
}

// Without the key the field keeps what it holds, so an entry can change one value of a class and
// leave its neighbours alone.
void float_key(const char* key, float* field)
{
	if (optional_string(key)) {
		stuff_float(field);
	}
}

void cosine_key(const char* key, float* field)
{
	// The angle is read into a local so that the field receives just the converted value, and
	// stays untouched when the key is absent.
	if (optional_string(key)) {
		float degrees = 0.0f;
		stuff_float(&degrees);
		*field = angle_cosine(degrees);
	}
}

// The table gives a descent speed as a positive number, while the fields passed here are lower
// bounds on vertical velocity: 20 is stored as -20.
void negated_key(const char* key, float* field)
{
	if (optional_string(key)) {
		stuff_float(field);
		*field = -*field;
	}
}

void damage_type_key(const char* key, int* field)
{
	if (optional_string(key)) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		*field = damage_type_add(name);
	}
}

// A negative debris value means "not set" to the debris code, so it is kept after the warning.
void debris_float_key(const char* key, float* field, const char* warning, const ship_entry_context& ctx)
{
	if (!optional_string(key)) {
		return;
	}
	// The warning text must hold two %s, for the entry type and then the class name. It arrives as
	// a variable, so a mismatch is easy to miss when adding a key.
	stuff_float(field);
	if (*field < 0.0f) {
		table_warning(warning, ctx.info_type_name, ctx.sip->name);
	}
}

void parse_impact(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	if (optional_string("$Impact:")) {
		damage_type_key("+Damage Type:", &sip->collision_damage_type_idx);
	}
	// The two spew keys are alternatives: once the effect key is found, the older key is not
	// looked for. Both forms end in the same field, so code that reads it need not know which one
	// the table used.
	if (optional_string("$Impact Spew Effect:")) {
		sip->impact_spew = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Impact Spew:")) {
		sip->impact_spew = parse_ship_legacy_particle_effect(LegacyShipParticleType::OTHER, sip, "impact spew", 1.0f,
		                                                     particle::Anim_bitmap_id_fire, 0.7f, false);
	}
	if (optional_string("$Damage Spew Effect:")) {
		sip->damage_spew = particle::util::parseEffect(sip->name);
	} else if (optional_string("$Damage Spew:")) {
		sip->damage_spew = parse_ship_legacy_particle_effect(LegacyShipParticleType::DAMAGE_SPEW, sip, "damage spew",
		                                                     1.0f, particle::Anim_bitmap_id_smoke, 0.7f, false);
	}
}

void parse_collision_physics(ship_entry_context& ctx)
{
	if (!optional_string("$Collision Physics:")) {
		return;
	}
	// Each key below writes its own field alone, so a block that names a few keys leaves the other
	// physics values as they were.
	ship_collision_physics& cp = ctx.sip->collision_physics;
	float_key("+Bounce:", &cp.bounce);
	float_key("+Both Small Bounce:", &cp.both_small_bounce);
	float_key("+Friction:", &cp.friction);
	float_key("+Rotation Factor:", &cp.rotation_factor);
	if (optional_string("+Rotation Magnitude Maximum:")) {
		stuff_float(&cp.rotation_mag_max);
		// The table is in degrees and the field in radians: 180 is stored as about 3.14.
		cp.rotation_mag_max *= Pi / 180.0f;
	}
	float_key("+Landing Max Forward Vel:", &cp.landing_max_z);
	float_key("+Landing Min Forward Vel:", &cp.landing_min_z);
	negated_key("+Landing Max Descent Vel:", &cp.landing_min_y);
	float_key("+Landing Max Horizontal Vel:", &cp.landing_max_x);
	cosine_key("+Landing Max Angle:", &cp.landing_max_angle);
	cosine_key("+Landing Min Angle:", &cp.landing_min_angle);
	cosine_key("+Landing Max Rotate Angle:", &cp.landing_max_rot_angle);
	float_key("+Reorient Max Forward Vel:", &cp.reorient_max_z);
	float_key("+Reorient Min Forward Vel:", &cp.reorient_min_z);
	negated_key("+Reorient Max Descent Vel:", &cp.reorient_min_y);
	float_key("+Reorient Max Horizontal Vel:", &cp.reorient_max_x);
	cosine_key("+Reorient Max Angle:", &cp.reorient_max_angle);
	cosine_key("+Reorient Min Angle:", &cp.reorient_min_angle);
	cosine_key("+Reorient Max Rotate Angle:", &cp.reorient_max_rot_angle);
	float_key("+Reorient Speed Mult:", &cp.reorient_mult);
	cosine_key("+Landing Rest Angle:", &cp.landing_rest_angle);
	parse_game_sound("+Landing Sound:", &cp.landing_sound_idx);
	parse_game_sound("+Collision Sound Light:", &cp.collision_sound_light_idx);
	parse_game_sound("+Collision Sound Heavy:", &cp.collision_sound_heavy_idx);
	parse_game_sound("+Collision Sound Shielded:", &cp.collision_sound_shielded_idx);
}

// Runs once "$Debris:" has been read. It does not compare minimums with maximums; the caller does
// that afterwards, when both ends of each range are final.
void parse_debris_block(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	debris_float_key("+Min Lifetime:", &sip->debris_min_lifetime,
	                 "Debris min lifetime on %s '%s' is below 0 and will be ignored", ctx);
	debris_float_key("+Max Lifetime:", &sip->debris_max_lifetime,
	                 "Debris max lifetime on %s '%s' is below 0 and will be ignored", ctx);
	debris_float_key("+Min Speed:", &sip->debris_min_speed, "Debris min speed on %s '%s' is below 0 and will be ignored",
	                 ctx);
	debris_float_key("+Max Speed:", &sip->debris_max_speed, "Debris max speed on %s '%s' is below 0 and will be ignored",
	                 ctx);
	debris_float_key("+Min Rotation speed:", &sip->debris_min_rotspeed,
	                 "Debris min rotation speed on %s '%s' is below 0 and will be ignored", ctx);
	debris_float_key("+Max Rotation speed:", &sip->debris_max_rotspeed,
	                 "Debris max rotation speed on %s '%s' is below 0 and will be ignored", ctx);
	damage_type_key("+Damage Type:", &sip->debris_damage_type_idx);
	debris_float_key("+Min Hitpoints:", &sip->debris_min_hitpoints,
	                 "Debris min hitpoints on %s '%s' is below 0 and will be ignored", ctx);
	debris_float_key("+Max Hitpoints:", &sip->debris_max_hitpoints,
	                 "Debris max hitpoints on %s '%s' is below 0 and will be ignored", ctx);
	debris_float_key("+Hitpoints Radius Multiplier:", &sip->debris_hitpoints_radius_multi,
	                 "Hitpoints Radius Multiplier on %s '%s' is below 0 and will be ignored", ctx);
	debris_float_key("+Damage Multiplier:", &sip->debris_damage_mult,
	                 "Debris damage multiplier on %s '%s' is below 0 and will be ignored", ctx);
	if (optional_string("+Lightning Arc Percent:")) {
		stuff_float(&sip->debris_arc_percent);
		// The field briefly holds a percentage and ends as a fraction: 25 becomes 0.25. The
		// replacement for an out-of-range value is therefore written as a percentage too, because
		// the division below also applies to it: 150 becomes 50 and is stored as 0.5.
		if (sip->debris_arc_percent < 0.0f || sip->debris_arc_percent > 100.0f) {
			table_warning("Lightning Arc Percent on %s '%s' should be between 0 and 100.0 (read %f). Entry will be "
			              "ignored.",
			              ctx.info_type_name, sip->name, sip->debris_arc_percent);
			sip->debris_arc_percent = 50.0f;
		}
		sip->debris_arc_percent /= 100.0f;
	}
	if (optional_string("+Debris Gravity Const:")) {
		// This fallback reads dying_gravity_const, so the caller has to settle that value before
		// it enters the block. On a later entry without the key the earlier debris gravity stays.
		stuff_float(&sip->debris_gravity_const);
	} else if (ctx.first_time) {
		sip->debris_gravity_const = sip->dying_gravity_const;
	}
	// Both spellings are accepted. The one with the colon is listed first because the other is a
	// prefix of it and would leave the colon in front of the number.
	if (optional_string_either("+Debris Density:", "+Debris Density") >= 0) {
		stuff_float(&sip->debris_density);
	}
	parse_game_sound("+Ambient Sound:", &sip->debris_ambient_sound);
	parse_game_sound("+Collision Sound Light:", &sip->debris_collision_sound_light);
	parse_game_sound("+Collision Sound Heavy:", &sip->debris_collision_sound_heavy);
	parse_game_sound("+Explosion Sound:", &sip->debris_explosion_sound);
	if (optional_string("+Generic Debris QMF file:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, NAME_LENGTH);
		// Tells whether the class already has a real model name, as opposed to an empty one or a
		// "none" word in any letter case.
		const bool had_valid = sip->generic_debris_qmf_file[0] != '\0' &&
		                       stricmp(sip->generic_debris_qmf_file, "none") != 0 &&
		                       stricmp(sip->generic_debris_qmf_file, "<none>") != 0;
		// An entry that replaces earlier data may not swap a usable name for a model that cannot
		// be found; the earlier name then stays. In the other cases the name is stored without a
		// check for the file.
		if (ctx.replace && had_valid && !cf_exists_full(name, CF_TYPE_MODELS)) {
			WarningEx(LOCATION, "Ship %s\nGeneric Debris QMF file \"%s\" invalid!", sip->name, name);
		} else {
			strcpy_s(sip->generic_debris_qmf_file, name);
		}
	}
	if (optional_string("+Generic Debris Spew Num:")) {
		stuff_int(&sip->generic_debris_spew_num);
		if (sip->generic_debris_spew_num < 0) {
			table_warning("Generic Debris Spew Num for %s '%s' cannot be below 0.", ctx.info_type_name, sip->name);
			sip->generic_debris_spew_num = 0;
		}
	}
}

// A minimum above a set maximum takes the maximum; an unset (negative) maximum is no limit.
void clamp_debris_range(float* min, float max, const char* format, const ship_entry_context& ctx)
{
	// With a minimum of 50 and a maximum of 30 the minimum becomes 30; with a maximum of -1 it
	// stays 50. The format must take the minimum, the entry type, the class name and the maximum,
	// in that order.
	if (*min > max && max >= 0.0f) {
		table_warning(format, *min, ctx.info_type_name, ctx.sip->name, max);
		*min = max;
	}
}

} // namespace

// The gravity values form a chain, which fixes the order here: dying gravity falls back to
// gravity, and debris gravity to dying gravity. A first entry that sets just a gravity of 0.5 ends
// with 0.5 in all three. Later entries skip the fallbacks, so changing gravity alone does not
// alter the other two.
void parse_ship_impact_and_debris(ship_entry_context& ctx)
{
	ship_info* sip = ctx.sip;
	parse_impact(ctx);
	parse_collision_physics(ctx);

	if (optional_string("$Gravity Const:")) {
		stuff_float(&sip->gravity_const);
	}
	if (optional_string("$Dying Gravity Const:")) {
		stuff_float(&sip->dying_gravity_const);
	} else if (ctx.first_time) {
		sip->dying_gravity_const = sip->gravity_const;
	}
	if (optional_string("$Debris:")) {
		parse_debris_block(ctx);
	} else if (ctx.first_time) {
		// Repeats the fallback inside parse_debris_block for a first entry that has no debris
		// block at all.
		sip->debris_gravity_const = sip->dying_gravity_const;
	}

	// The range checks stand outside the debris branch, after both ends are read. An entry that
	// changes one end is thus compared with the other end kept from before.
	clamp_debris_range(&sip->debris_min_speed, sip->debris_max_speed,
	                   "Debris min speed (%f) on %s '%s' is greater than debris max speed (%f), and will be set to "
	                   "debris max speed.",
	                   ctx);
	clamp_debris_range(&sip->debris_min_rotspeed, sip->debris_max_rotspeed,
	                   "Debris min rotation speed (%f) on %s '%s' is greater than debris max rotation speed (%f), and "
	                   "will be set to debris max rotation speed.",
	                   ctx);
	clamp_debris_range(&sip->debris_min_lifetime, sip->debris_max_lifetime,
	                   "Debris min lifetime (%f) on %s '%s' is greater than debris max lifetime (%f), and will be set "
	                   "to debris max lifetime.",
	                   ctx);
	clamp_debris_range(&sip->debris_min_hitpoints, sip->debris_max_hitpoints,
	                   "Debris min hitpoints (%f) on %s '%s' is greater than debris max hitpoints (%f), and will be "
	                   "set to debris max hitpoints.",
	                   ctx);
}
