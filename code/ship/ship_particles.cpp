// Older ship particle blocks turned into registered particle effects with the same look, and the
// five effects every class starts with.

#include <cfloat>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "math/curve.h"
#include "parse/parselo.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "ship/ship.h"

namespace {

// Shared scaling curves, added to the curve table once and found by name afterwards.
int legacy_curve(const char* name, std::initializer_list<curve_keyframe> keys)
{
	// A known name returns the stored curve and ignores the keys passed in, so one name must
	// always go with the same keys.
	const int existing = curve_get_by_name(name);
	if (existing >= 0) {
		return existing;
	}
	Curve curve(name);
	curve.keyframes.assign(keys);
	Curves.push_back(std::move(curve));
	return static_cast<int>(Curves.size()) - 1;
}

curve_keyframe key(float x, float y, CurveInterpFunction f)
{
	curve_keyframe k;
	k.pos = {x, y};
	k.interp_func = f;
	return k;
}

// Multiplier over the host radius: 1.0 up to 20, then a straight climb to 1.2 at 40, where it
// stays. A radius of 30 gives 1.1.
int damage_spew_curve()
{
	return legacy_curve(";ShipParticleDamageSpew",
	                    {key(0.0f, 1.0f, CurveInterpFunction::Constant), key(20.0f, 1.0f, CurveInterpFunction::Linear),
	                     key(40.0f, 1.2f, CurveInterpFunction::Constant)});
}

// A straight line from 0 to 100000. The lifetime curve starts at 1 so that small hosts keep the
// base value; the other two start at 0 and grow in proportion. With an end of 1000, the radius
// multiplier is 0.01 per unit, so a host of radius 50 gives 0.5.
int split_curve(const char* name, float y_end)
{
	const float y0 = (strcmp(name, ";ShipParticleSplitLifetime") == 0) ? 1.0f : 0.0f;
	return legacy_curve(
	    name, {key(0.0f, y0, CurveInterpFunction::Linear), key(100000.0f, y_end, CurveInterpFunction::Linear)});
}

modular_curves_entry curve_entry(int curve_idx)
{
	modular_curves_entry entry;
	entry.curve_idx = curve_idx;
	return entry;
}

// An integer or float key pair into a range; the maximum key comes first in the table.
template <typename T>
::util::UniformFloatRange parse_range(const char* min_name, const char* max_name, const char* id_string,
                                      const char* error_name, const char* shipname, bool min_can_be_0)
{
	const T unset = min_can_be_0 ? T(0) : (std::is_integral_v<T> ? T(1) : static_cast<T>(FLT_MIN));
	T max_value = unset;
	T min_value = unset;
	// Reads one optional key. A missing key leaves the value as it was, and a bad one is reported
	// and put back to unset, so parsing goes on either way.
	auto read = [&](const char* key, T& value, const char* which) {
		if (!optional_string(key)) {
			return;
		}
		if constexpr (std::is_integral_v<T>) {
			stuff_int(&value);
		} else {
			stuff_float(&value);
		}
		if (value < T(0) || (value == T(0) && !min_can_be_0)) {
			if constexpr (std::is_integral_v<T>) {
				table_warning(
				    min_can_be_0
				        ? "Bad value %i, defined as %s particle %s (%s) in ship '%s'.\nValue should be non-negative.\n"
				        : "Bad value %i, defined as %s particle %s (%s) in ship '%s'.\nValue should be positive.\n",
				    value, id_string, error_name, which, shipname);
			} else {
				table_warning(
				    min_can_be_0
				        ? "Bad value %f, defined as %s particle %s (%s) in ship '%s'.\nValue should be non-negative.\n"
				        : "Bad value %f, defined as %s particle %s (%s) in ship '%s'.\nValue should be positive.\n",
				    static_cast<double>(value), id_string, error_name, which, shipname);
			}
			value = unset;
		}
	};
	read(max_name, max_value, "max");
	read(min_name, min_value, "min");
	// Only a minimum below the maximum makes a real range; otherwise the maximum alone counts. A
	// minimum of 2 and maximum of 5 gives 2 to 5, while a minimum of 5 and maximum of 3 gives a
	// fixed 3.
	if (min_value < max_value) {
		return ::util::UniformFloatRange(static_cast<float>(min_value), static_cast<float>(max_value));
	}
	return ::util::UniformFloatRange(static_cast<float>(max_value));
}

// Takes each pair with the high value first and turns it round for the range, which wants the low
// one first: 30, 25 becomes 25 to 30.
ParticleEffectHandle default_effect(LegacyShipParticleType type, int n_high, int n_low, float max_rad, float min_rad,
                                    float max_life, float min_life, float max_vel, float min_vel, float variance,
                                    float range, int bitmap, float velocity_inherit, bool use_normal)
{
	return create_ship_legacy_particle_effect(
	    type, range, bitmap, ::util::UniformFloatRange(static_cast<float>(n_low), static_cast<float>(n_high)),
	    ::util::UniformFloatRange(min_rad, max_rad), ::util::UniformFloatRange(min_life, max_life),
	    ::util::UniformFloatRange(min_vel, max_vel), variance, use_normal, velocity_inherit);
}

} // namespace

// Builds one effect from plain ranges. The type decides which values count as unset and get a
// default, and which outputs scale with the host or the trigger; OTHER uses the ranges as given.
// The manager takes over the finished effect and the caller keeps only the handle.
ParticleEffectHandle create_ship_legacy_particle_effect(LegacyShipParticleType type, float range, int bitmap,
                                                        const ::util::UniformFloatRange& particle_num,
                                                        const ::util::UniformFloatRange& radius,
                                                        const ::util::UniformFloatRange& lifetime,
                                                        const ::util::UniformFloatRange& velocity,
                                                        float normal_variance, bool use_normal, float velocity_inherit)
{
	// A standalone server registers no effect, so callers must accept an invalid handle there.
	if (Is_standalone) {
		return ParticleEffectHandle::invalid();
	}
	using Output = particle::ParticleEffect::ParticleCurvesOutput;
	particle::ParticleEffect effect;
	effect.m_particleNum = particle_num;
	effect.m_lifetime = lifetime;
	effect.m_radius = radius;
	effect.m_velocity_scaling = velocity;

	std::optional<modular_curves_entry> count_curve, lifetime_curve, radius_curve, velocity_curve, variance_curve;
	switch (type) {
	case LegacyShipParticleType::DAMAGE_SPEW: {
		const int curve = damage_spew_curve();
		// Tests the upper end, so a range of 0 to 1 also counts as unset and becomes 20 to 50.
		if (effect.m_particleNum.max() <= 1.0f) {
			effect.m_particleNum = ::util::UniformFloatRange(20.0f, 50.0f);
		}
		count_curve = curve_entry(curve);
		// Must be settled before the velocity volume is built below, because the volume takes the
		// variance in its constructor.
		if (normal_variance <= 0.0f) {
			normal_variance = 0.2f;
		}
		variance_curve = curve_entry(curve);
		if (effect.m_lifetime.max() <= 0.0f) {
			effect.m_lifetime = ::util::UniformFloatRange(0.7f, 1.5f);
		}
		// The same curve scales particle count, variance and lifetime, so all three grow together
		// by up to a fifth on large hosts.
		lifetime_curve = curve_entry(curve);
		break;
	}
	case LegacyShipParticleType::SPLIT_PARTICLES:
		if (effect.m_lifetime.max() <= 0.0f) {
			effect.m_lifetime = ::util::UniformFloatRange(0.5f, 6.0f);
		}
		// The lifetime end point is one float step above 201, as older tables were tuned for.
		lifetime_curve = curve_entry(split_curve(";ShipParticleSplitLifetime", 201.000015f));
		if (effect.m_radius.max() <= 0.0f) {
			effect.m_radius = ::util::UniformFloatRange(0.5f, 1.5f);
		}
		radius_curve = curve_entry(split_curve(";ShipParticleSplitRadius", 1000.0f));
		if (effect.m_velocity_scaling.max() <= 0.0f) {
			effect.m_velocity_scaling = ::util::UniformFloatRange(0.0f, 1.0f);
		}
		// The end value equals the end of the input range, so the multiplier is the trigger
		// velocity itself: 30 gives 30.
		velocity_curve = curve_entry(split_curve(";ShipParticleSplitVelocity", 100000.0f));
		break;
	case LegacyShipParticleType::OTHER: break;
	}

	auto volume = std::make_shared<particle::LegacyAACuboidVolume>(normal_variance, 1.0f, true);
	// Curves are added only if the switch chose one, so an effect of type OTHER keeps a fixed
	// variance and has no scaling at all.
	if (variance_curve) {
		volume->m_modular_curves.add_curve(
		    "Host Radius", particle::LegacyAACuboidVolume::VolumeModularCurveOutput::VARIANCE, *variance_curve);
	}
	effect.m_velocityVolume = std::move(volume);
	effect.m_direction = use_normal ? particle::ParticleEffect::ShapeDirection::HIT_NORMAL
	                                : particle::ParticleEffect::ShapeDirection::ALIGNED;
	effect.m_vel_inherit = ::util::UniformFloatRange(velocity_inherit);
	effect.m_distanceCulled = range;
	effect.m_bitmap_list = {bitmap};

	if (count_curve) {
		effect.m_modular_curves.add_curve("Host Radius", Output::PARTICLE_NUM_MULT, *count_curve);
	}
	if (lifetime_curve) {
		effect.m_modular_curves.add_curve("Host Radius", Output::LIFETIME_MULT, *lifetime_curve);
	}
	if (radius_curve) {
		effect.m_modular_curves.add_curve("Host Radius", Output::RADIUS_MULT, *radius_curve);
	}
	if (velocity_curve) {
		// Takes the trigger's velocity as input, unlike the curves above, which follow the host's
		// radius.
		effect.m_modular_curves.add_curve("Trigger Velocity", Output::VOLUME_VELOCITY_MULT, *velocity_curve);
	}
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}

// Reads the optional keys in a fixed order: count, radius, lifetime, velocity, then normal
// variance. Warnings name the ship, or an empty name when no class is given.
ParticleEffectHandle parse_ship_legacy_particle_effect(LegacyShipParticleType type, const ship_info* sip,
                                                       const char* id_string, float range, int bitmap,
                                                       float velocity_inherit, bool use_normal)
{
	const char* shipname = sip != nullptr ? sip->name : "";
	// Zero is allowed here because it also means not given: a damage spew without count keys
	// yields 0, which the builder then replaces with 20 to 50.
	const auto count = parse_range<int>("+Min particles:", "+Max particles:", id_string, "number", shipname, true);
	const auto radius = parse_range<float>("+Min Radius:", "+Max Radius:", id_string, "radius", shipname, true);
	const auto lifetime = parse_range<float>("+Min Lifetime:", "+Max Lifetime:", id_string, "lifetime", shipname, true);
	const auto velocity =
	    parse_range<float>("+Min Velocity:", "+Max Velocity:", id_string, "velocity", shipname, false);
	float variance = 0.0f;
	if (optional_string("+Normal Variance:")) {
		stuff_float(&variance);
		// A variance outside 0 to 2 is reported and becomes 0, which for a damage spew ends up as
		// the builder's 0.2.
		if (variance < 0.0f || variance > 2.0f) {
			table_warning(
			    "Bad value %f, defined as %s particle normal variance in ship '%s'.\nValue should be a float from "
			    "0.0 to 2.0.\n",
			    variance, id_string, shipname);
			variance = 0.0f;
		}
	}
	return create_ship_legacy_particle_effect(type, range, bitmap, count, radius, lifetime, velocity, variance,
	                                          use_normal, velocity_inherit);
}

// The set is built once, on the first call, and shared afterwards. The bitmap ids are read at that
// moment, so they must be set before anyone asks for the defaults.
const ship_default_particle_effects& ship_get_default_particle_effects()
{
	static const ship_default_particle_effects defaults = [] {
		using T = LegacyShipParticleType;
		ship_default_particle_effects d;
		d.impact_spew = default_effect(T::OTHER, 30, 25, 0.5f, 0.2f, 0.55f, 0.05f, 12.0f, 2.0f, 1.0f, 1.0f,
		                               particle::Anim_bitmap_id_fire, 0.7f, false);
		// The count of 0 to 1 and the variance of 0 fall under the builder's limits, so this
		// effect really runs with 20 to 50 particles and a variance of 0.2. The lifetime of 1 is
		// kept.
		d.damage_spew = default_effect(T::DAMAGE_SPEW, 1, 0, 1.3f, 0.7f, 1.0f, 1.0f, 12.0f, 3.0f, 0.0f, 1.0f,
		                               particle::Anim_bitmap_id_smoke, 0.7f, false);
		// Radius and velocity of 0 are replaced by 0.5 to 1.5 and 0 to 1 in the builder, while the
		// lifetime stays at 1 and is then scaled by host radius.
		d.split_particles = default_effect(T::SPLIT_PARTICLES, 80, 40, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 2.0f, 1.0f,
		                                   particle::Anim_bitmap_id_smoke2, 1.0f, false);
		d.orvath_end_particles = default_effect(T::OTHER, 30, 15, 100.0f, 30.0f, 12.0f, 2.0f, 350.0f, 50.0f, 2.0f,
		                                        50.0f, particle::Anim_bitmap_id_smoke2, 1.0f, false);
		// The only one of the five that sends its particles along the hit normal.
		d.regular_end_particles = default_effect(T::OTHER, 100, 50, 1.5f, 0.1f, 4.0f, 0.5f, 20.0f, 0.0f, 2.0f, 1.0f,
		                                         particle::Anim_bitmap_id_smoke2, 1.0f, true);
		return d;
	}();
	return defaults;
}

// Makes an effect of a single particle that stays local to its parent and faces along the hit
// normal. Its size comes entirely from the trigger.
ParticleEffectHandle ship_shield_impact_effect_from_anim(const char* anim_name)
{
	particle::ParticleEffect effect;
	effect.m_particleNum = ::util::UniformFloatRange(1.0f);
	effect.m_direction = particle::ParticleEffect::ShapeDirection::HIT_NORMAL;
	effect.m_vel_inherit = ::util::UniformFloatRange(0.0f);
	effect.m_affectedByDetail = false;
	effect.m_distanceCulled = -1.0f;
	effect.m_parent_local = true;
	effect.m_lifetime = ::util::UniformFloatRange(0.0f);
	effect.m_radius = ::util::UniformFloatRange(1.0f);
	effect.m_bitmap_list = {bm_load_animation(anim_name)};
	// A line with slope 1, so the multiplier equals the trigger radius. As the base radius is 1, a
	// trigger radius of 12 gives a particle of radius 12.
	const int identity = legacy_curve(";ShipShieldParticles", {key(0.0f, 0.0f, CurveInterpFunction::Linear),
	                                                           key(100000.0f, 100000.0f, CurveInterpFunction::Linear)});
	effect.m_modular_curves.add_curve("Trigger Radius", particle::ParticleEffect::ParticleCurvesOutput::RADIUS_MULT,
	                                  curve_entry(identity));
	return particle::ParticleManager::get()->addEffect(std::move(effect));
}
