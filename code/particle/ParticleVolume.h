#pragma once

// Spawn volumes: where, relative to the emitter, a new particle goes or which way it flies. Five
// are read from the particle tables; the axis-aligned cuboid is built by code for legacy effects.
// Each volume owns its curves, drawn once when it is made, so their random scale stays fixed.

#include <cstdint>
#include <optional>
#include <tuple>

#include "particle/particle_curve_inputs.h"
#include "utils/RandomRange.h"

class EffectHost;

namespace particle {

// (source, effect index, position, fraction of the particles spawned so far)
using volume_curve_host = std::tuple<const ParticleSource&, size_t, const vec3d&, float>;

class ParticleVolume {
  public:
	// (source, sub-effect index, emitter position)
	using source_host = std::tuple<const ParticleSource&, size_t, const vec3d&>;

	virtual ~ParticleVolume() = default;

	// An offset in the frame of orientation's parent (world), unless a volume says otherwise.
	virtual vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                                const EffectHost& host) const = 0;
	virtual void parse() = 0;

	std::optional<vec3d> posOffset;
	std::optional<vec3d> rotOffset;

  protected:
	// "+Volume Position Offset:" and "+Volume Point Towards:".
	void parseCommon();
	vec3d pointCompensateForOffsetAndRotOffset(const vec3d& point, const matrix& orientation, float posOffsetRot,
	                                           float rotOffsetRot) const;
};

class ConeVolume : public ParticleVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		DEVIATION,
		LENGTH,
		OFFSET_ROT,
		POINT_TO_ROT,
		NUM_VALUES
	};

	static inline const auto modular_curve_definition =
	    make_modular_curves_definition<volume_curve_host, VolumeModularCurveOutput,
	                                   static_cast<size_t>(VolumeModularCurveOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, VolumeModularCurveOutput>, 4>{{
	            {"Deviation Mult", VolumeModularCurveOutput::DEVIATION},
	            {"Length Mult", VolumeModularCurveOutput::LENGTH},
	            {"Offset Rotate Around Fvec", VolumeModularCurveOutput::OFFSET_ROT},
	            {"Point To Rotate Around Fvec", VolumeModularCurveOutput::POINT_TO_ROT},
	        }},
	        curve_inputs::volume_inputs());

	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	ConeVolume() = default;
	ConeVolume(::util::ParsedRandomFloatRange deviation, float length);
	ConeVolume(::util::ParsedRandomFloatRange deviation, ::util::ParsedRandomFloatRange length);

	vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                        const EffectHost& host) const override;
	void parse() override;

	::util::ParsedRandomFloatRange m_deviation = ::util::UniformFloatRange(0.0f);
	::util::ParsedRandomFloatRange m_length = ::util::UniformFloatRange(1.0f);
};

class LegacyAACuboidVolume : public ParticleVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		VARIANCE,
		NUM_VALUES
	};

	static inline const auto modular_curve_definition =
	    make_modular_curves_definition<volume_curve_host, VolumeModularCurveOutput,
	                                   static_cast<size_t>(VolumeModularCurveOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, VolumeModularCurveOutput>, 1>{{
	            {"Variance", VolumeModularCurveOutput::VARIANCE},
	        }},
	        curve_inputs::volume_inputs());

	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	LegacyAACuboidVolume(float normalVariance, float size, bool normalize);

	vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                        const EffectHost& host) const override;
	// Built by code only.
	void parse() override;

	float m_normalVariance;
	float m_size;
	bool m_normalize;
};

class ModelSurfaceVolume : public ParticleVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		SCALE_MULT,
		OFFSET_ROT,
		POINT_TO_ROT,
		NUM_VALUES
	};

	static inline const auto modular_curve_definition =
	    make_modular_curves_definition<volume_curve_host, VolumeModularCurveOutput,
	                                   static_cast<size_t>(VolumeModularCurveOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, VolumeModularCurveOutput>, 3>{{
	            {"Scale Mult", VolumeModularCurveOutput::SCALE_MULT},
	            {"Offset Rotate Around Fvec", VolumeModularCurveOutput::OFFSET_ROT},
	            {"Point To Rotate Around Fvec", VolumeModularCurveOutput::POINT_TO_ROT},
	        }},
	        curve_inputs::volume_inputs());

	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	ModelSurfaceVolume();

	vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                        const EffectHost& host) const override;
	void parse() override;

	::util::ParsedRandomFloatRange m_modelScale = ::util::UniformFloatRange(1.0f);
};

class PointVolume : public ParticleVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		OFFSET_ROT,
		POINT_TO_ROT,
		NUM_VALUES
	};

	static inline const auto modular_curve_definition =
	    make_modular_curves_definition<volume_curve_host, VolumeModularCurveOutput,
	                                   static_cast<size_t>(VolumeModularCurveOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, VolumeModularCurveOutput>, 2>{{
	            {"Offset Rotate Around Fvec", VolumeModularCurveOutput::OFFSET_ROT},
	            {"Point To Rotate Around Fvec", VolumeModularCurveOutput::POINT_TO_ROT},
	        }},
	        curve_inputs::volume_inputs());

	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                        const EffectHost& host) const override;
	void parse() override;
};

class RingVolume : public ParticleVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		RADIUS,
		OFFSET_ROT,
		POINT_TO_ROT,
		NUM_VALUES
	};

	static inline const auto modular_curve_definition =
	    make_modular_curves_definition<volume_curve_host, VolumeModularCurveOutput,
	                                   static_cast<size_t>(VolumeModularCurveOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, VolumeModularCurveOutput>, 3>{{
	            {"Radius Mult", VolumeModularCurveOutput::RADIUS},
	            {"Offset Rotate Around Fvec", VolumeModularCurveOutput::OFFSET_ROT},
	            {"Point To Rotate Around Fvec", VolumeModularCurveOutput::POINT_TO_ROT},
	        }},
	        curve_inputs::volume_inputs());

	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	RingVolume() = default;
	RingVolume(float radius, bool onEdge);

	vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                        const EffectHost& host) const override;
	void parse() override;

	float m_radius = 1.0f;
	bool m_onEdge = false;
};

class SpheroidVolume : public ParticleVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		BIAS,
		STRETCH,
		RADIUS,
		OFFSET_ROT,
		POINT_TO_ROT,
		NUM_VALUES
	};

	static inline const auto modular_curve_definition =
	    make_modular_curves_definition<volume_curve_host, VolumeModularCurveOutput,
	                                   static_cast<size_t>(VolumeModularCurveOutput::NUM_VALUES)>(
	        std::array<std::pair<const char*, VolumeModularCurveOutput>, 5>{{
	            {"Bias Mult", VolumeModularCurveOutput::BIAS},
	            {"Stretch Mult", VolumeModularCurveOutput::STRETCH},
	            {"Radius Mult", VolumeModularCurveOutput::RADIUS},
	            {"Offset Rotate Around Fvec", VolumeModularCurveOutput::OFFSET_ROT},
	            {"Point To Rotate Around Fvec", VolumeModularCurveOutput::POINT_TO_ROT},
	        }},
	        curve_inputs::volume_inputs());

	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	SpheroidVolume() = default;
	SpheroidVolume(float bias, float stretch, float radius);

	vec3d sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
	                        const EffectHost& host) const override;
	void parse() override;

	float m_bias = 1.0f;
	float m_stretch = 1.0f;
	float m_radius = 1.0f;
};

} // namespace particle
