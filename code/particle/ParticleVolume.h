/*
 * Ties the table names of curve outputs to enumerators for each kind of spawn volume, and gives
 * each volume object its own curve bindings. The definition is static and shared by a class; every
 * object builds a set from it, then an instance from that set, so the order of these members
 * matters. Where a class has parse(), it fills the set from the table after construction. Whoever
 * evaluates an output supplies a volume_curve_host tuple, which holds references and so must not
 * outlive the source and position it was made from.
 */
#pragma once

// Least versions of the spawn volumes: each one's curve definition and set, with the random
// identity it takes when constructed. The particle subsystem fills in the rest in place.

#include <cstdint>
#include <tuple>

#include "particle/particle_curve_inputs.h"

namespace particle {

// (source, effect index, position, fraction of the particles spawned so far)
using volume_curve_host = std::tuple<const ParticleSource&, size_t, const vec3d&, float>;

// Two outputs shape the cone. The other two are named for turns about fvec, the kind of angle that
// ParticleVolume::pointCompensateForOffsetAndRotOffset takes for its offset and its aim.
class ConeVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		DEVIATION,
		LENGTH,
		OFFSET_ROT,
		POINT_TO_ROT,
		// Must stay last: the enumerators count up from 0, so this equals the number of real
		// outputs, 4 here, and sizes the definition below.
		NUM_VALUES
	};

	// A new output needs an enumerator, an entry here and a larger array count. If the count grows
	// without an entry, the code still compiles, but the spare slot holds a null name paired with
	// DEVIATION, the enumerator of value 0.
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

	// Must be declared before m_modular_curve_instance, whose initialiser calls it: members are
	// initialised in order of declaration.
	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	// Created on construction only. Copying a volume copies this member instead of running the
	// initialiser again, so the copy doesn't draw an identity of its own.
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	// Reads the volume's "$Volume Curve:" blocks at the current position.
	void parse() { m_modular_curves.parse("$Volume Curve:"); }
};

// Has a single output and no turns for an offset or an aim.
class LegacyAACuboidVolume {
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

	// With no parse() in this class, this and the next two fields keep their defaults until the
	// owner writes them.
	float normalVariance = 0.0f;
	float size = 1.0f;
	bool normalize = true;

	// No table key: the owner converts older settings into bindings with add_curve.
};

// Enumerators don't carry over between these classes: OFFSET_ROT is 1 here but 2 in ConeVolume and
// 0 in PointVolume, though the table name is the same. Pair a set only with its own class's enum.
class ModelSurfaceVolume {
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

	// Reads the volume's "$Volume Curve:" blocks at the current position.
	void parse() { m_modular_curves.parse("$Volume Curve:"); }
};

// Offers only the two turns, as a point has no extent for a curve to scale.
class PointVolume {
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

	// Reads the volume's "$Volume Curve:" blocks at the current position.
	void parse() { m_modular_curves.parse("$Volume Curve:"); }
};

class RingVolume {
  public:
	enum class VolumeModularCurveOutput : uint8_t {
		// SpheroidVolume uses the same table name, "Radius Mult", but there RADIUS has the value
		// 2, not 0.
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

	// Reads the volume's "$Volume Curve:" blocks at the current position.
	void parse() { m_modular_curves.parse("$Volume Curve:"); }
};

// The largest set: three outputs for the shape, with values 0 to 2, then the two turns as 3 and 4,
// which makes NUM_VALUES 5.
class SpheroidVolume {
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

	// Built per object from the shared definition, so curves parsed for one spheroid don't reach
	// another.
	modular_curves_set_for<decltype(modular_curve_definition)> m_modular_curves =
	    modular_curve_definition.make_modular_curve_set();
	modular_curves_entry_instance m_modular_curve_instance = m_modular_curves.create_instance();

	// Reads the volume's "$Volume Curve:" blocks at the current position.
	void parse() { m_modular_curves.parse("$Volume Curve:"); }
};

} // namespace particle
