/*
 * Builds the tuples of named inputs that particle curves can read, for three kinds of host: a
 * source, a spawn volume and a live particle. A host is itself a tuple whose elements are picked
 * by position, so their order is a contract with the code that evaluates the curves. Building the
 * tuples reads no game state; the readers look at objects, ships and globals when a curve asks. A
 * reading that needs a missing host, object or ship comes back as nullopt instead of zero.
 */
#pragma once

// The inputs the particle curve definitions share: the readings of an attached object and its
// ship, and the 27 inputs of a particle source, which every spawn volume also offers.

#include <array>
#include <bit>
#include <tuple>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "particle/ParticleSource.h"
#include "particle/particle.h"
#include "ship/ship.h"
#include "utils/modular_curves_builders.h"

namespace particle::curve_inputs {

// Object numbers come from attachments: a negative one is no object; the signature is not compared.
inline const object* object_at(int objnum)
{
	return objnum < 0 ? nullptr : &Objects[objnum];
}

inline const object* attached_object(const effects::EffectAttachment& attachment)
{
	const auto attached = attachment.extract_object();
	return attached ? object_at(attached->objnum) : nullptr;
}

inline std::optional<float> divide_or_one(float a, float b)
{
	// A zero divisor counts as a full fraction: 30 of 120 gives 0.25, but a ship whose maximum
	// shield is 0 reads 1, and so does a particle whose max_life is 0.
	return b == 0.0f ? 1.0f : a / b;
}

// Twelve readings of the object that ObjectOf finds for a host (nullptr: none), named by names:
// hitpoints, hitpoints fraction, shield, shield fraction, then the ship's state. Those reading
// the ship are unavailable unless the object is a ship.
template <typename ObjectOf>
auto object_inputs(const std::array<const char*, 12>& names, ObjectOf object_of)
{
	// Wraps a reader so that it runs only when the host has an object. object_of and read are
	// captured by value, since the inputs outlive this call and references to its locals would
	// dangle. The host type stays open, which lets sources and particles share these readings.
	const auto on_object = [object_of](auto read) {
		return modular_curves_functional([object_of, read](const auto& host) -> std::optional<float> {
			const object* objp = object_of(host);
			if (objp == nullptr) {
				return std::nullopt;
			}
			return read(*objp);
		});
	};
	const auto on_ship = [object_of](auto read) {
		return modular_curves_functional([object_of, read](const auto& host) -> std::optional<float> {
			const object* objp = object_of(host);
			// The object is dereferenced below with no test of its own, so this relies on ship_of
			// giving nullptr when objp is nullptr.
			const ship* shipp = ship_of(objp);
			if (shipp == nullptr) {
				return std::nullopt;
			}
			return read(*shipp, *objp);
		});
	};
	// Names are matched by position alone: a list in another order would compile and attach
	// readings to the wrong names. Both callers below must keep the sequence used here, and a new
	// reading needs a larger array and a name in each of them.
	return std::make_tuple(
	    modular_input(names[0], on_object([](const object& o) -> std::optional<float> { return o.hull_strength; })),
	    modular_input(names[1], on_ship([](const ship& s, const object& o) {
		                  return divide_or_one(o.hull_strength, s.ship_max_hull_strength);
	                  })),
	    modular_input(names[2],
	                  on_object([](const object& o) -> std::optional<float> { return shield_get_strength(&o); })),
	    modular_input(names[3], on_ship([](const ship& s, const object& o) {
		                  return divide_or_one(shield_get_strength(&o), s.ship_max_shield_strength);
	                  })),
	    modular_input(names[4],
	                  on_ship([](const ship& s, const object&) -> std::optional<float> { return s.afterburner_fuel; })),
	    modular_input(names[5], on_ship([](const ship& s, const object&) -> std::optional<float> {
		                  return static_cast<float>(s.cmeasure_count);
	                  })),
	    modular_input(names[6],
	                  on_ship([](const ship& s, const object&) -> std::optional<float> { return s.weapon_energy; })),
	    modular_input(names[7], on_ship([](const ship& s, const object&) -> std::optional<float> {
		                  // The index becomes a share of its maximum. The cast avoids integer
		                  // division, which would turn an index below the maximum into 0.
		                  return s.engine_recharge_index / static_cast<float>(MAX_ENERGY_INDEX);
	                  })),
	    modular_input(names[8], on_ship([](const ship& s, const object&) -> std::optional<float> {
		                  return s.shield_recharge_index / static_cast<float>(MAX_ENERGY_INDEX);
	                  })),
	    modular_input(names[9], on_ship([](const ship& s, const object&) -> std::optional<float> {
		                  return s.weapon_recharge_index / static_cast<float>(MAX_ENERGY_INDEX);
	                  })),
	    modular_input(names[10],
	                  on_ship([](const ship& s, const object&) -> std::optional<float> { return s.emp_intensity; })),
	    // A ship that is not dying has a never stamp, which the timer refuses: nothing to count down.
	    modular_input(names[11], on_ship([](const ship& s, const object&) -> std::optional<float> {
		                  if (!s.final_death_time.isFinite()) {
			                  return std::nullopt;
		                  }
		                  // The count is in milliseconds, so an explosion 2.5 seconds away reads
		                  // 2500.
		                  return static_cast<float>(timestamp_until(s.final_death_time));
	                  })));
}

// The inputs of a particle source host: (source, effect index, position[, ...]).
inline auto source_inputs()
{
	using Op = ModularCurvesMathOperators;
	// The host is ignored here. The reader is kept in a variable because it serves both as an
	// input of its own and as the dividend of the two usage scores: 600 particles at detail 3 give
	// a particle usage score of 200.
	const auto particle_count = modular_curves_functional(
	    [](const auto&) -> std::optional<float> { return static_cast<float>(get_particle_count()); });
	const auto particle_detail = modular_curves_functional(
	    [](const auto&) -> std::optional<float> { return static_cast<float>(Detail.num_particles); });
	const auto nebula_detail = modular_curves_functional(
	    [](const auto&) -> std::optional<float> { return static_cast<float>(Detail.nebula_detail); });
	const auto pixel_size = modular_curves_functional([](const auto& host) -> std::optional<float> {
		// Needs the first three host elements: the source, the effect index and the position. A
		// host with fewer would not compile.
		return ParticleSource::getEffectPixelSize(std::get<0>(host), std::get<1>(host), std::get<2>(host));
	});
	const auto screen_width = modular_curves_functional(
	    [](const auto&) -> std::optional<float> { return static_cast<float>(gr_screen.max_w); });

	// Ten inputs of the source and the global state, twelve of the attached object and five of
	// timing and size make up the 27.
	return std::tuple_cat(
	    std::make_tuple(
	        modular_input("Trigger Radius", modular_curves_functional([](const auto& host) {
			                  return std::get<0>(host).m_triggerRadius;
		                  })),
	        modular_input("Trigger Velocity", modular_curves_functional([](const auto& host) {
			                  return std::get<0>(host).m_triggerVelocity;
		                  })),
	        modular_input("Host Radius", modular_curves_functional([](const auto& host) -> std::optional<float> {
			                  const auto& source = std::get<0>(host);
			                  if (!source.m_host) {
				                  // A source may have no host. The input is then unavailable
				                  // rather than 0, which a curve would take for a real radius.
				                  return std::nullopt;
			                  }
			                  return source.m_host->getHostRadius();
		                  })),
	        modular_input("Host Velocity", modular_curves_functional([](const auto& host) -> std::optional<float> {
			                  const auto& source = std::get<0>(host);
			                  if (!source.m_host) {
				                  return std::nullopt;
			                  }
			                  return source.m_host->getVelocityMagnitude();
		                  })),
	        modular_input("Effects Running", modular_curves_functional([](const auto& host) -> std::optional<float> {
			                  const auto& source = std::get<0>(host);
			                  // The share of the source's effects that are running: 2 of 3 gives
			                  // about 0.67, and an empty effect list reads 1.
			                  return divide_or_one(static_cast<float>(source.m_effect_is_running.count()),
			                                       static_cast<float>(source.getEffect().size()));
		                  })),
	        modular_input("Total Particle Count", particle_count),
	        modular_input("Particle Detail Level", particle_detail),
	        modular_input("Particle Usage Score", modular_curves_math<Op::division>(particle_count, particle_detail)),
	        modular_input("Nebula Detail Level", nebula_detail),
	        modular_input("Nebula Usage Score", modular_curves_math<Op::division>(particle_count, nebula_detail))),
	    object_inputs({"Host Object Hitpoints", "Host Ship Hitpoints Fraction", "Host Object Shield",
	                   "Host Ship Shield Fraction", "Host Ship AB Fuel Left", "Host Ship Countermeasures Left",
	                   "Host Ship Weapon Energy Left", "Host Ship ETS Engines", "Host Ship ETS Shields",
	                   "Host Ship ETS Weapons", "Host Ship EMP Intensity", "Host Ship Time Until Explosion"},
	                  [](const auto& host) -> const object* {
		                  const auto& source = std::get<0>(host);
		                  return source.m_host ? attached_object(source.m_host->getParentAttachment()) : nullptr;
	                  }),
	    std::make_tuple(
	        modular_input("Spawntime Left", modular_curves_functional([](const auto& host) {
			                  return ParticleSource::getEffectRemainingTime(std::get<0>(host), std::get<1>(host));
		                  })),
	        modular_input("Life Left", modular_curves_functional([](const auto& host) {
			                  return ParticleSource::getEffectRemainingLife(std::get<0>(host), std::get<1>(host));
		                  })),
	        modular_input("Time Running", modular_curves_functional([](const auto& host) {
			                  return ParticleSource::getEffectRunningTime(std::get<0>(host), std::get<1>(host));
		                  })),
	        modular_input("Pixel Size At Emitter", pixel_size),
	        modular_input("Apparent Size At Emitter", modular_curves_math<Op::division>(pixel_size, screen_width))));
}

// A spawn volume's inputs: the source's, then the spawned fraction the effect passes as element 3.
inline auto volume_inputs()
{
	// Element 3 comes after the source, the effect index and the position, so a three-element host
	// fits the source's inputs but not these. The extra input goes last, which leaves the order of
	// the shared 27 unchanged.
	return std::tuple_cat(source_inputs(),
	                      std::make_tuple(modular_input("Fraction Particles Spawned", modular_curves_self_input<3>{})));
}

// The inputs of a particle's lifetime host: (particle, velocity after the curves).
inline auto lifetime_inputs()
{
	// Five inputs of the particle, twelve of its object and one from the host tuple, 18 in all.
	// The particle is read as it stands, so Radius is the value before RADIUS_MULT.
	return std::tuple_cat(
	            std::make_tuple(
	                modular_input("Age", modular_curves_functional(
	                                         [](const auto& host) { return std::get<0>(host).age; })),
	                modular_input("Lifetime", modular_curves_functional([](const auto& host) {
		                              const auto& part = std::get<0>(host);
		                              // Nothing limits this to 1: age 0.5 of life 2 gives 0.25,
		                              // and a looping particle that has outlived max_life goes
		                              // above 1.
		                              return divide_or_one(part.age, part.max_life);
	                              })),
	                modular_input("Radius", modular_curves_functional(
	                                            [](const auto& host) { return std::get<0>(host).radius; })),
	                modular_input("Apparent Size", modular_curves_functional([](const auto& host) {
		                              return divide_or_one(getPixelSize(std::get<0>(host)),
		                                                                 static_cast<float>(gr_screen.max_w));
	                              })),
	                modular_input("Velocity", modular_curves_functional([](const auto& host) {
		                              // The stored speed, which the velocity curve does not
		                              // change. Post-Curves Velocity, by contrast, is whatever
		                              // speed the caller puts second in the host, and that is the
		                              // raw one while the velocity curve itself is being
		                              // evaluated.
		                              return vm_vec_mag(&std::get<0>(host).velocity);
	                              }))),
	            object_inputs(
	                {"Parent Object Hitpoints", "Parent Ship Hitpoints Fraction", "Parent Object Shield",
	                 "Parent Ship Shield Fraction", "Parent Ship AB Fuel Left", "Parent Ship Countermeasures Left",
	                 "Parent Ship Weapon Energy Left", "Parent Ship ETS Engines", "Parent Ship ETS Shields",
	                 "Parent Ship ETS Weapons", "Parent Ship EMP Intensity", "Parent Ship Time Until Explosion"},
	                [](const auto& host) { return attached_object(std::get<0>(host).attachment); }),
	            std::make_tuple(modular_input("Post-Curves Velocity", modular_curves_self_input<1>{})));
}

} // namespace particle::curve_inputs
