/*
 * Ties the names that tables use for curves to the values that spawning and ageing particles ask
 * for, and stores an effect's plain settings. Two static definitions are shared by all effects:
 * one is evaluated for a source, the other for a living particle and a float. Each effect makes
 * its own curve sets from them, which parseCurves then fills.
 */
#pragma once

// Least version of the particle effect: its two curve definitions and sets, read from its table
// entry, and the settings class tables hand over when they build an effect from older keys. The
// particle subsystem fills in the rest in place.

#include <cstdint>
#include <memory>
#include <tuple>

#include "particle/ParticleVolume.h"
#include "particle/particle_curve_inputs.h"
#include "utils/RandomRange.h"

namespace particle {

// The defaults describe a single burst of one particle with radius 1, no inherited velocity and no
// distance thinning, so a builder needs to set only what differs.
class ParticleEffect {
  public:
	// Values a source's curves can change. NUM_VALUES sizes the definition below and so has to
	// stay last.
	enum class ParticleCurvesOutput : uint8_t {
		PARTICLE_NUM_MULT,
		PARTICLE_FREQ_MULT,
		RADIUS_MULT,
		LENGTH_MULT,
		LIFETIME_MULT,
		SOURCE_DURATION_MULT,
		VOLUME_VELOCITY_MULT,
		INHERIT_VELOCITY_MULT,
		POSITION_INHERIT_VELOCITY_MULT,
		ORIENTATION_INHERIT_VELOCITY_MULT,
		VELOCITY_NOISE_MULT,
		VELOCITY_NOISE_TIME_MULT,
		VELOCITY_NOISE_SEED,
		SPAWN_POSITION_NOISE_MULT,
		SPAWN_POSITION_NOISE_TIME_MULT,
		SPAWN_POSITION_NOISE_SEED,
		NUM_VALUES
	};

	// Values that vary over a particle's life; here too NUM_VALUES must remain the final entry.
	enum class ParticleLifetimeCurvesOutput : uint8_t {
		VELOCITY_MULT,
		RADIUS_MULT,
		LENGTH_MULT,
		ANIM_STATE,
		LIGHT_RADIUS_MULT,
		LIGHT_SOURCE_RADIUS_MULT,
		LIGHT_INTENSITY_MULT,
		LIGHT_R_MULT,
		LIGHT_G_MULT,
		LIGHT_B_MULT,
		LIGHT_CONE_ANGLE_MULT,
		LIGHT_CONE_INNER_ANGLE_MULT,
		NUM_VALUES
	};

	using source_host = std::tuple<const ParticleSource&, size_t, const vec3d&>;
	using lifetime_host = std::tuple<const particle&, float>;

	// Pairs each table keyword with its output. The strings are what table files contain, so
	// changing one breaks existing tables, while the order of the pairs is free. A new output
	// needs an enum value, a pair and a larger array size. The input tuple holds references, so it
	// must not outlive the source or position it was made from.
	static inline const auto modular_curves_definition =
	    make_modular_curves_definition<source_host, ParticleCurvesOutput,
	                                   static_cast<size_t>(ParticleCurvesOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, ParticleCurvesOutput>, 16>{{
	            {"Particle Number Mult", ParticleCurvesOutput::PARTICLE_NUM_MULT},
	            {"Particle Frequency Mult", ParticleCurvesOutput::PARTICLE_FREQ_MULT},
	            {"Radius Mult", ParticleCurvesOutput::RADIUS_MULT},
	            {"Length Mult", ParticleCurvesOutput::LENGTH_MULT},
	            {"Lifetime Mult", ParticleCurvesOutput::LIFETIME_MULT},
	            {"Source Duration Mult", ParticleCurvesOutput::SOURCE_DURATION_MULT},
	            {"Velocity Volume Mult", ParticleCurvesOutput::VOLUME_VELOCITY_MULT},
	            {"Velocity Inherit Mult", ParticleCurvesOutput::INHERIT_VELOCITY_MULT},
	            {"Velocity Position Inherit Mult", ParticleCurvesOutput::POSITION_INHERIT_VELOCITY_MULT},
	            {"Velocity Orientation Inherit Mult", ParticleCurvesOutput::ORIENTATION_INHERIT_VELOCITY_MULT},
	            {"Velocity Noise Mult", ParticleCurvesOutput::VELOCITY_NOISE_MULT},
	            {"Velocity Noise Time Mult", ParticleCurvesOutput::VELOCITY_NOISE_TIME_MULT},
	            {"Velocity Noise Seed", ParticleCurvesOutput::VELOCITY_NOISE_SEED},
	            {"Spawn Position Noise Mult", ParticleCurvesOutput::SPAWN_POSITION_NOISE_MULT},
	            {"Spawn Position Noise Time Mult", ParticleCurvesOutput::SPAWN_POSITION_NOISE_TIME_MULT},
	            {"Spawn Position Noise Seed", ParticleCurvesOutput::SPAWN_POSITION_NOISE_SEED},
	        }},
	        curve_inputs::source_inputs());

	// Fourteen names lead to twelve outputs, because "Radius" and "Radius Mult" select the same
	// one, as do "Velocity" and "Velocity Mult". Both spellings have to stay for tables that use
	// either.
	static inline const auto modular_curves_lifetime_definition =
	    make_modular_curves_definition<lifetime_host, ParticleLifetimeCurvesOutput,
	                                   static_cast<size_t>(ParticleLifetimeCurvesOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, ParticleLifetimeCurvesOutput>, 14>{{
	            {"Radius", ParticleLifetimeCurvesOutput::RADIUS_MULT},
	            {"Velocity", ParticleLifetimeCurvesOutput::VELOCITY_MULT},
	            {"Radius Mult", ParticleLifetimeCurvesOutput::RADIUS_MULT},
	            {"Velocity Mult", ParticleLifetimeCurvesOutput::VELOCITY_MULT},
	            {"Length Mult", ParticleLifetimeCurvesOutput::LENGTH_MULT},
	            {"Anim State", ParticleLifetimeCurvesOutput::ANIM_STATE},
	            {"Light Radius Mult", ParticleLifetimeCurvesOutput::LIGHT_RADIUS_MULT},
	            {"Light Source Radius Mult", ParticleLifetimeCurvesOutput::LIGHT_SOURCE_RADIUS_MULT},
	            {"Light Intensity Mult", ParticleLifetimeCurvesOutput::LIGHT_INTENSITY_MULT},
	            {"Light R Mult", ParticleLifetimeCurvesOutput::LIGHT_R_MULT},
	            {"Light G Mult", ParticleLifetimeCurvesOutput::LIGHT_G_MULT},
	            {"Light B Mult", ParticleLifetimeCurvesOutput::LIGHT_B_MULT},
	            {"Light Cone Angle Mult", ParticleLifetimeCurvesOutput::LIGHT_CONE_ANGLE_MULT},
	            {"Light Cone Inner Angle Mult", ParticleLifetimeCurvesOutput::LIGHT_CONE_INNER_ANGLE_MULT},
	        }},
	        curve_inputs::lifetime_inputs());

	// The type is derived from the definition, so a change to its outputs or inputs carries over
	// here without edits.
	modular_curves_set_for<decltype(modular_curves_definition)> m_modular_curves =
	    modular_curves_definition.make_modular_curve_set();
	modular_curves_set_for<decltype(modular_curves_lifetime_definition)> m_lifetime_curves =
	    modular_curves_lifetime_definition.make_modular_curve_set();

	// ALWAYS gives the source an end time that never comes; getEffectDuration treats the other two
	// alike and computes an end.
	enum class Duration : uint8_t { ONETIME, RANGE, ALWAYS };
	// HIT_NORMAL and REFLECTED need a normal from the source and act like ALIGNED without one.
	enum class ShapeDirection : uint8_t { ALIGNED, HIT_NORMAL, REFLECTED, REVERSE };

	// May be empty: such an effect skips the duplicate check in addEffect and can't be found by
	// name.
	TQX_string m_name;
	::util::UniformFloatRange m_particleNum{1.0f};
	Duration m_duration = Duration::ONETIME;
	// In particles per second; -1 means no rate, and getNextSpawnDelay returns it as it is instead
	// of dividing.
	float m_particlesPerSecond = -1.0f;
	ShapeDirection m_direction = ShapeDirection::ALIGNED;
	// Share of the parent's velocity passed on, where 0 passes on none.
	float m_vel_inherit = 0.0f;
	// Null adds no random velocity. Copies of an effect share the same volume, so changing it
	// through one affects the others.
	std::shared_ptr<LegacyAACuboidVolume> m_velocityVolume;
	::util::UniformFloatRange m_velocity_scaling{1.0f};
	// Multiplies the particle number, so a value of 0.5 with one particle per spawn gives a
	// particle about half the time.
	float m_particleChance = 1.0f;
	bool m_affectedByDetail = true;
	// Larger values keep the full count out to a greater distance, and anything not above zero
	// disables the thinning.
	float m_distanceCulled = -1.0f;
	bool m_parentLocal = false;
	::util::UniformFloatRange m_lifetime{0.0f};
	::util::UniformFloatRange m_radius{1.0f};
	// A negative value is no bitmap handle, so it has to be replaced before the effect can be
	// drawn.
	int m_bitmap = -1;

	// Reads the curve keys of the effect's table entry at the current position.
	void parseCurves();
};

} // namespace particle
