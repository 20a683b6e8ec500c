#pragma once

// A particle effect record: one sub-effect of a registered effect list, with its settings, its
// two curve sets and the spawning operations a source calls. Records do not change once
// registered; only the random ranges' engines advance while spawning.

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>

#include "nebula/noise.h"
#include "particle/particle_curve_inputs.h"
#include "utils/RandomRange.h"

namespace particle {

class ParticleVolume;

class ParticleEffect {
  public:
	enum class Duration : uint8_t { ONETIME, RANGE, ALWAYS };
	enum class RotationType : uint8_t { DEFAULT, RANDOM, SCREEN_ALIGNED };
	enum class ShapeDirection : uint8_t { ALIGNED, HIT_NORMAL, REFLECTED, REVERSE };
	enum class VelocityScaling : uint8_t { NONE, DOT, DOT_INVERSE };
	enum class DecalOrientationMode : uint8_t { TOWARDS_CENTER };

	struct LightInformation {
		enum class LightSourceMode : uint8_t { POINT, AS_PARTICLE, TO_LAST_POS, CONE };
		float light_radius = 0.0f;
		float source_radius = 0.0f;
		float intensity = 0.0f;
		float r = 0.0f, g = 0.0f, b = 0.0f;
		float cone_angle = 0.0f;
		float cone_inner_angle = 0.0f;
		LightSourceMode light_source_mode = LightSourceMode::POINT;
	};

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

	TQX_string m_name;
	ParticleSubeffectHandle m_self;
	Duration m_duration = Duration::ONETIME;
	RotationType m_rotation_type = RotationType::DEFAULT;
	ShapeDirection m_direction = ShapeDirection::ALIGNED;
	VelocityScaling m_velocity_directional_scaling = VelocityScaling::NONE;
	DecalOrientationMode m_decalOrientationMode = DecalOrientationMode::TOWARDS_CENTER;
	bool m_affectedByDetail = false;
	bool m_parentLifetime = false;
	bool m_parentScale = false;
	bool m_hasLifetime = false;
	bool m_parent_local = false;
	bool m_keep_anim_length_if_available = false;
	bool m_vel_inherit_absolute = false;
	bool m_vel_inherit_from_position_absolute = false;
	bool m_reverseAnimation = false;
	bool m_ignore_velocity_inherit_if_has_parent = false;
	bool m_renderAsDecal = false;
	bool m_decalEmissive = false;
	bool m_parent_is_transitive = true;
	TQX_vector<int> m_bitmap_list;
	::util::UniformRange<size_t> m_bitmap_range = ::util::UniformRange<size_t>(0);
	::util::ParsedRandomFloatRange m_delayRange = ::util::UniformFloatRange(0.0f);
	::util::ParsedRandomFloatRange m_durationRange = ::util::UniformFloatRange(0.0f);
	::util::ParsedRandomFloatRange m_particlesPerSecond = ::util::UniformFloatRange(-1.0f);
	::util::ParsedRandomFloatRange m_particleNum = ::util::UniformFloatRange(1.0f);
	::util::ParsedRandomFloatRange m_radius = ::util::UniformFloatRange(0.0f, 1.0f);
	::util::ParsedRandomFloatRange m_lifetime = ::util::UniformFloatRange(0.0f);
	::util::ParsedRandomFloatRange m_length = ::util::UniformFloatRange(0.0f);
	::util::ParsedRandomFloatRange m_vel_inherit = ::util::UniformFloatRange(0.0f);
	::util::ParsedRandomFloatRange m_velocity_scaling = ::util::UniformFloatRange(1.0f);
	::util::ParsedRandomFloatRange m_velocity_noise_scaling = ::util::UniformFloatRange(1.0f);
	::util::ParsedRandomFloatRange m_position_noise_scaling = ::util::UniformFloatRange(1.0f);
	std::optional<::util::ParsedRandomFloatRange> m_vel_inherit_from_orientation;
	std::optional<::util::ParsedRandomFloatRange> m_vel_inherit_from_position;
	std::optional<::util::ParsedRandomFloatRange> m_local_position_scaling;
	std::shared_ptr<ParticleVolume> m_velocityVolume;
	std::shared_ptr<ParticleVolume> m_spawnVolume;
	std::shared_ptr<const noise::NoiseProgram> m_velocityNoise;
	std::shared_ptr<const noise::NoiseProgram> m_spawnNoise;
	std::optional<vec3d> m_manual_offset;
	std::optional<vec3d> m_manual_velocity_offset;
	std::optional<LightInformation> m_light_source;
	ParticleEffectHandle m_particleTrail;
	ParticleEffectHandle m_deathEffect;
	float m_particleChance = 1.0f;
	float m_distanceCulled = -1.0f;
	modular_curves_set_for<decltype(modular_curves_definition)> m_modular_curves =
	    modular_curves_definition.make_modular_curve_set();
	modular_curves_set_for<decltype(modular_curves_lifetime_definition)> m_lifetime_curves =
	    modular_curves_lifetime_definition.make_modular_curve_set();

	explicit ParticleEffect(TQX_string name = {});
	ParticleEffect(TQX_string name, ::util::ParsedRandomFloatRange particleNum, Duration duration,
	               ::util::ParsedRandomFloatRange durationRange, ::util::ParsedRandomFloatRange particlesPerSecond,
	               ShapeDirection direction, ::util::ParsedRandomFloatRange vel_inherit, bool vel_inherit_absolute,
	               std::shared_ptr<ParticleVolume> velocityVolume, ::util::ParsedRandomFloatRange velocity_scaling,
	               VelocityScaling velocity_directional_scaling,
	               std::optional<::util::ParsedRandomFloatRange> vel_inherit_from_orientation,
	               std::optional<::util::ParsedRandomFloatRange> vel_inherit_from_position,
	               std::shared_ptr<ParticleVolume> spawnVolume, ParticleEffectHandle particleTrail,
	               float particleChance, bool affectedByDetail, float distanceCulled, bool disregardAnimationLength,
	               bool reverseAnimation, bool parentLocal, bool ignoreVelocityInheritIfParented,
	               bool velInheritFromPositionAbsolute, std::optional<vec3d> velocityOffsetLocal,
	               std::optional<vec3d> offsetLocal, ::util::ParsedRandomFloatRange lifetime,
	               ::util::ParsedRandomFloatRange radius, int bitmap);

	// Spawns one due event; returns "Particle Frequency Mult".
	float processSource(float interp, const ParticleSource& source, size_t effectNumber, const vec3d& velParent,
	                    const effects::EffectAttachment& attachment, float parentLifetime, float parentRadius,
	                    float particle_percent) const;
	// The same event with persistent particles, returned in creation order.
	TQX_vector<WeakParticlePtr> processSourcePersistent(float interp, const ParticleSource& source,
	                                                      size_t effectNumber, const vec3d& velParent,
	                                                      const effects::EffectAttachment& attachment,
	                                                      float parentLifetime, float parentRadius,
	                                                      float particle_percent) const;

	// (first spawn, end of spawning)
	std::pair<TIMESTAMP, TIMESTAMP> getEffectDuration(float interp, const ParticleSource& source,
	                                                  size_t effectNumber) const;
	// Seconds; -1 when no rate was given.
	float getNextSpawnDelay() const;
	bool isOnetime() const { return m_duration == Duration::ONETIME; }
	float getCurrentFrequencyMult(const source_host& input) const;
	float getApproximatePixelSize(const vec3d& pos) const;
	void pageIn() const;
	const TQX_string& getName() const { return m_name; }

	// Reads the two curve-binding blocks at the current position.
	void parseCurves();

  private:
	template <bool Persistent>
	auto spawn(float interp, const ParticleSource& source, size_t effectNumber, const vec3d& velParent,
	           const effects::EffectAttachment& attachment, float parentLifetime, float parentRadius,
	           float particle_percent) const;
	matrix getNewDirection(const matrix& hostOrientation, const std::optional<vec3d>& normal) const;
	vec3d sampleNoise(const matrix& orientation, const noise::NoiseProgram& noise, const source_host& source,
	                  ParticleCurvesOutput noiseMult, ParticleCurvesOutput noiseTimeMult,
	                  ParticleCurvesOutput noiseSeed) const;
	vec3d adaptPosition(const vec3d& pos, const effects::EffectAttachment& attachment) const;
};

} // namespace particle
