/*
 * Turns an effect's settings and curves into particles. Both process methods forward to one spawn
 * template, which asks the source's host for a frame, works out how many particles to make, then
 * builds each one's position, velocity, size and life before handing it to the particle system.
 * Curve values and noise are read once per call and shared by its particles, while most random
 * ranges are drawn per particle. The remaining methods supply timing, an on-screen size estimate
 * and texture loading.
 */
#include "particle/ParticleEffect.h"

#include <cmath>

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "particle/hosts/EffectHosts.h"
#include "render/3d.h"

namespace particle {

using PO = ParticleEffect::ParticleCurvesOutput;

ParticleEffect::ParticleEffect(TQX_string name) : m_name(std::move(name)) {}

// Builds an effect from explicit settings with a single bitmap and a lifetime that is always
// present. Note that disregardAnimationLength is stored inverted, and members not named in the
// list keep their defaults.
ParticleEffect::ParticleEffect(
    TQX_string name, ::util::ParsedRandomFloatRange particleNum, Duration duration,
    ::util::ParsedRandomFloatRange durationRange, ::util::ParsedRandomFloatRange particlesPerSecond,
    ShapeDirection direction, ::util::ParsedRandomFloatRange vel_inherit, bool vel_inherit_absolute,
    std::shared_ptr<ParticleVolume> velocityVolume, ::util::ParsedRandomFloatRange velocity_scaling,
    VelocityScaling velocity_directional_scaling,
    std::optional<::util::ParsedRandomFloatRange> vel_inherit_from_orientation,
    std::optional<::util::ParsedRandomFloatRange> vel_inherit_from_position,
    std::shared_ptr<ParticleVolume> spawnVolume, ParticleEffectHandle particleTrail, float particleChance,
    bool affectedByDetail, float distanceCulled, bool disregardAnimationLength, bool reverseAnimation,
    bool parentLocal, bool ignoreVelocityInheritIfParented, bool velInheritFromPositionAbsolute,
    std::optional<vec3d> velocityOffsetLocal, std::optional<vec3d> offsetLocal,
    ::util::ParsedRandomFloatRange lifetime, ::util::ParsedRandomFloatRange radius, int bitmap)
    : m_name(std::move(name)), m_duration(duration), m_direction(direction),
      m_velocity_directional_scaling(velocity_directional_scaling), m_affectedByDetail(affectedByDetail),
      m_hasLifetime(true), m_parent_local(parentLocal), m_keep_anim_length_if_available(!disregardAnimationLength),
      m_vel_inherit_absolute(vel_inherit_absolute), m_vel_inherit_from_position_absolute(velInheritFromPositionAbsolute),
      m_reverseAnimation(reverseAnimation), m_ignore_velocity_inherit_if_has_parent(ignoreVelocityInheritIfParented),
      m_bitmap_list{bitmap}, m_durationRange(std::move(durationRange)),
      m_particlesPerSecond(std::move(particlesPerSecond)), m_particleNum(std::move(particleNum)),
      m_radius(std::move(radius)), m_lifetime(std::move(lifetime)), m_vel_inherit(std::move(vel_inherit)),
      m_velocity_scaling(std::move(velocity_scaling)),
      m_vel_inherit_from_orientation(std::move(vel_inherit_from_orientation)),
      m_vel_inherit_from_position(std::move(vel_inherit_from_position)), m_velocityVolume(std::move(velocityVolume)),
      m_spawnVolume(std::move(spawnVolume)), m_manual_offset(offsetLocal), m_manual_velocity_offset(velocityOffsetLocal),
      m_particleTrail(particleTrail), m_particleChance(particleChance), m_distanceCulled(distanceCulled)
{
}

// Both calls consume text from the current parse position, source curves first, so swapping them
// changes the order in which keys are looked for.
void ParticleEffect::parseCurves()
{
	m_modular_curves.parse("$Particle Source Curve:");
	m_lifetime_curves.parse("$Particle Lifetime Curve:");
}

// Picks the frame particles are shaped in. The two modes that need a surface normal fall back to
// the host orientation when the source has none.
matrix ParticleEffect::getNewDirection(const matrix& hostOrientation, const std::optional<vec3d>& normal) const
{
	switch (m_direction) {
	case ShapeDirection::ALIGNED:
		return hostOrientation;
	case ShapeDirection::HIT_NORMAL: {
		if (!normal) {
			return hostOrientation;
		}
		matrix m;
		// This variant expects a normal that already has unit length.
		vm_vector_2_matrix_norm(&m, &*normal);
		return m;
	}
	case ShapeDirection::REFLECTED: {
		if (!normal) {
			return hostOrientation;
		}
		// Mirrors each axis with v - 2(v·n)n, which holds only for a unit normal. With n = (0, 1,
		// 0) the axis (0.6, -0.8, 0) has dot -0.8 and becomes (0.6, 0.8, 0).
		matrix m = hostOrientation;
		for (vec3d* axis : {&m.vec.rvec, &m.vec.uvec, &m.vec.fvec}) {
			*axis -= *normal * (2.0f * vm_vec_dot(axis, &*normal));
		}
		return m;
	}
	case ShapeDirection::REVERSE: {
		// Negates all three axes, which mirrors the frame through its origin rather than turning
		// it around one axis.
		matrix m = hostOrientation;
		m.vec.rvec *= -1.0f;
		m.vec.uvec *= -1.0f;
		m.vec.fvec *= -1.0f;
		return m;
	}
	}
	// Reached only by a value outside the enum, since each named direction returns above.
	Error(LOCATION, "Unhandled direction value!");
	return vmd_identity_matrix;
}

// Evaluates noise at the sub-effect's running time, stretched by one curve and offset by a seed
// from another. The three channels become x, y and z in the given orientation, are scaled by a
// third curve and then turned out of that orientation, so the result can be added directly to a
// position or velocity.
vec3d ParticleEffect::sampleNoise(const matrix& orientation, const noise::NoiseProgram& noise,
                                  const source_host& source, ParticleCurvesOutput noiseMult,
                                  ParticleCurvesOutput noiseTimeMult, ParticleCurvesOutput noiseSeed) const
{
	const float time = ParticleSource::getEffectRunningTime(std::get<0>(source), std::get<1>(source)) *
	                   m_modular_curves.get_output(noiseTimeMult, source);
	const float seed = m_modular_curves.get_output(noiseSeed, source);
	const auto rgb = noise.evaluate(time, seed);
	vec3d local;
	local.xyz.x = rgb[0];
	local.xyz.y = rgb[1];
	local.xyz.z = rgb[2];
	local *= m_modular_curves.get_output(noiseMult, source);
	vec3d out;
	vm_vec_unrotate(&out, &local, &orientation);
	return out;
}

// Scales the distance between a spawn position and its parent by a random factor. With a parent at
// x 100, a position at x 110 and a factor of 2 the result is x 120. Unattached effects, and
// effects without the scaling, keep the position as given.
vec3d ParticleEffect::adaptPosition(const vec3d& pos, const effects::EffectAttachment& attachment) const
{
	if (attachment.is_not_attached() || !m_local_position_scaling) {
		return pos;
	}
	const auto [parentPos, parentOrient] = attachment.get_frame(0.0f);
	// With m_parent_local the position is already an offset in the parent's frame, so it needs no
	// conversion either before or after the scaling.
	vec3d local = pos;
	if (!m_parent_local) {
		const vec3d rel = pos - parentPos;
		vm_vec_rotate(&local, &rel, &parentOrient);
	}
	local *= m_local_position_scaling->next();
	if (m_parent_local) {
		return local;
	}
	vec3d out;
	vm_vec_unrotate(&out, &local, &parentOrient);
	return out + parentPos;
}

// Does the work for both process methods. The persistent version returns weak pointers to its
// particles and the other returns the source's frequency multiplier. The branches use if constexpr
// because the two return types differ and each instantiation may deduce only one.
template <bool Persistent>
auto ParticleEffect::spawn(float interp, const ParticleSource& source, size_t effectNumber, const vec3d& velParent,
                           const effects::EffectAttachment& attachment, float parentLifetime, float parentRadius,
                           float particle_percent) const
{
	TQX_vector<WeakParticlePtr> created;
	const EffectHost& host = *source.getHost();

	const auto [hostPos, hostOrient] = host.getPositionAndOrientation(m_parent_local, interp, m_manual_offset);
	if (m_affectedByDetail) {
		// Particles are switched off at this detail level, but the caller still gets a frequency
		// multiplier, so the source's timing doesn't depend on the setting.
		if (Detail.num_particles <= 0) {
			if constexpr (Persistent) {
				return created;
			} else {
				const vec3d world = m_parent_local ? attachment.local_pos_to_global(hostPos, interp) : hostPos;
				return getCurrentFrequencyMult(source_host(source, effectNumber, world));
			}
		}
		// Detail 1 gives a factor of 0.5, detail 3 gives 1.0 and detail 4 gives 1.25.
		particle_percent *= static_cast<float>(Detail.num_particles - 1) * 0.25f + 0.5f;
	}

	const vec3d pos = adaptPosition(hostPos, attachment);
	// Curve inputs take a world position even when the particle is kept in its parent's frame. The
	// tuple below stores a reference, so this variable must outlive each use of input.
	const vec3d curvePos = m_parent_local ? attachment.local_pos_to_global(pos, interp) : pos;
	const source_host input(source, effectNumber, curvePos);
	const matrix orientation = getNewDirection(hostOrient, source.getNormal());

	// Thins out distant effects, with zero or a negative setting turning this off. For a setting
	// of 2 and a distance of 500, d is 250 and the count is halved; up to a d of 125 nothing
	// changes.
	if (m_distanceCulled > 0.0f) {
		const float d = vm_vec_dist(&pos, &Eye_position) / m_distanceCulled;
		if (d > 125.0f) {
			particle_percent *= 125.0f / d;
		}
	}
	particle_percent *= m_particleChance * m_modular_curves.get_output(PO::PARTICLE_NUM_MULT, input);
	const float radiusMult = m_modular_curves.get_output(PO::RADIUS_MULT, input);
	const float lengthMult = m_modular_curves.get_output(PO::LENGTH_MULT, input);
	const float lifetimeMult = m_modular_curves.get_output(PO::LIFETIME_MULT, input);
	const float volumeVelocityMult = m_modular_curves.get_output(PO::VOLUME_VELOCITY_MULT, input);
	const float inheritMult = m_modular_curves.get_output(PO::INHERIT_VELOCITY_MULT, input);
	const float positionInheritMult = m_modular_curves.get_output(PO::POSITION_INHERIT_VELOCITY_MULT, input);
	const float orientationInheritMult = m_modular_curves.get_output(PO::ORIENTATION_INHERIT_VELOCITY_MULT, input);

	// Sampled before the loop, so the particles of one call share the same noise and scaling draw
	// and move together.
	vec3d velNoise = vmd_zero_vector;
	if (m_velocityNoise) {
		velNoise = sampleNoise(orientation, *m_velocityNoise, input, PO::VELOCITY_NOISE_MULT,
		                       PO::VELOCITY_NOISE_TIME_MULT, PO::VELOCITY_NOISE_SEED);
		velNoise *= m_velocity_noise_scaling.next();
	}
	vec3d posNoise = vmd_zero_vector;
	if (m_spawnNoise) {
		posNoise = sampleNoise(orientation, *m_spawnNoise, input, PO::SPAWN_POSITION_NOISE_MULT,
		                       PO::SPAWN_POSITION_NOISE_TIME_MULT, PO::SPAWN_POSITION_NOISE_SEED);
		posNoise *= m_position_noise_scaling.next();
	}

	// From 1 upwards the fraction is dropped, so 2.7 makes two particles. Below 1 the number acts
	// as a probability, so 0.3 makes one particle in roughly three calls out of ten.
	const float num = m_particleNum.next() * particle_percent;
	size_t count = 0;
	if (num >= 1.0f) {
		count = static_cast<size_t>(num);
	} else if (num >= frand()) {
		count = 1;
	}

	// Frametime is fixed point with 65536 to the second, so 3277 becomes about 0.05.
	const float frametime = static_cast<float>(Frametime) / 65536.0f;
	for (size_t i = 0; i < count; ++i) {
		// Runs from 0 up to but not including 1: four particles get 0, 0.25, 0.5 and 0.75.
		const float fraction = static_cast<float>(i) / static_cast<float>(count);
		particle part;
		part.reverse = m_reverseAnimation;
		part.pos = pos;
		part.velocity = velParent;
		if (m_parent_local) {
			part.attachment = attachment;
		}
		// With absolute inheritance only the parent's direction counts, and the factor drawn below
		// becomes the speed itself. For a parent speed of 200 and a factor of 0.5 the result is
		// 0.5 instead of 100.
		if (m_vel_inherit_absolute) {
			vm_vec_normalize_safe(&part.velocity, true);
		}
		// Tests for an attachment of any kind, not for m_parent_local, so particles kept in world
		// space lose the inherited part as well.
		if (m_ignore_velocity_inherit_if_has_parent && !attachment.is_not_attached()) {
			part.velocity *= 0.0f;
		} else {
			part.velocity *= m_vel_inherit.next() * inheritMult;
		}

		// The noise has already been turned out of the orientation, so both vectors are offsets in
		// the same space as pos.
		vec3d localVelocity = velNoise;
		vec3d localPosition = posNoise;
		if (m_spawnVolume) {
			localPosition += m_spawnVolume->sampleRandomPoint(orientation, input, fraction, host);
		}
		if (m_velocityVolume) {
			localVelocity += m_velocityVolume->sampleRandomPoint(orientation, input, fraction, host) *
			                 (m_velocity_scaling.next() * volumeVelocityMult);
		}
		if (m_manual_velocity_offset) {
			localVelocity += *m_manual_velocity_offset;
		}
		if (m_vel_inherit_from_orientation) {
			localVelocity += orientation.vec.fvec * (m_vel_inherit_from_orientation->next() * orientationInheritMult);
		}
		// Must follow the spawn volume, because the push is along the particle's offset from the
		// spawn centre. Without the absolute flag, particles further out also move faster.
		if (m_vel_inherit_from_position) {
			vec3d dir = localPosition;
			if (m_vel_inherit_from_position_absolute) {
				vm_vec_normalize_safe(&dir);
			}
			localVelocity += dir * (m_vel_inherit_from_position->next() * positionInheritMult);
		}
		// Scales by the cosine between the velocity and the forward axis. A dot of 0.5 halves the
		// speed in DOT mode and doubles it in the other; the floor of 0.001 limits that to a
		// factor of 1000. Inherited velocity is added afterwards and stays unscaled.
		if (m_velocity_directional_scaling != VelocityScaling::NONE) {
			vec3d dir = localVelocity;
			vm_vec_normalize_safe(&dir);
			const float dot = vm_vec_dot(&dir, &orientation.vec.fvec);
			localVelocity *= m_velocity_directional_scaling == VelocityScaling::DOT ? dot
			                                                                        : 1.0f / std::max(0.001f, dot);
		}

		part.velocity += localVelocity;
		// The particle counts as born interp of a frame ago, so it is moved along its complete
		// velocity for that time. At speed 100, interp 0.5 and a 0.04 second frame it starts 2
		// units ahead. The age set below must match this.
		part.pos += localPosition + part.velocity * (interp * frametime);

		// The range must yield indexes inside the list, which is why addEffect turns away an
		// effect with an empty one.
		part.bitmap = m_bitmap_list[m_bitmap_range.next()];
		part.radius = m_radius.next() * radiusMult * (m_parentScale ? parentRadius : 1.0f);
		part.length = m_length.next() * lengthMult;

		int fps = 0;
		bm_get_info(part.bitmap, nullptr, nullptr, nullptr, &part.nframes, &fps);
		// Takes the life from the animation when there is no lifetime or a real animation should
		// play out once. Fifteen frames at 30 per second last 0.5 seconds, and the lifetime curve
		// and parent lifetime don't apply.
		if (!m_hasLifetime || (m_keep_anim_length_if_available && part.nframes > 1)) {
			// A still image has no animation length; it lives one frame rather than forever.
			part.max_life = fps > 0 ? static_cast<float>(part.nframes) / static_cast<float>(fps) : 0.0f;
		} else {
			part.max_life = m_lifetime.next() * lifetimeMult * (m_parentLifetime ? parentLifetime : 1.0f);
		}
		part.age = interp * frametime;
		part.looping = false;
		part.angle = frand_range(0.0f, 6.2831855f);
		// Lets a later attachment to this particle look up its effect; addEffect fills in m_self
		// on registration.
		part.parent_effect = m_self;
		switch (m_rotation_type) {
		case RotationType::DEFAULT:
			part.use_angle = Randomize_particle_rotation;
			break;
		case RotationType::RANDOM:
			part.use_angle = true;
			break;
		case RotationType::SCREEN_ALIGNED:
			part.use_angle = false;
			break;
		}

		// A trail needs a host that can follow this particle, so the particle is made persistent
		// even in the non-persistent version. The host must be set before finishCreation, and no
		// trail starts if creation gave an expired pointer.
		if (m_particleTrail.isValid()) {
			auto weak = createPersistent(std::move(part));
			if (!weak.expired()) {
				auto* trail = ParticleManager::get()->createSource(m_particleTrail);
				trail->setHost(std::make_unique<EffectHostParticle>(weak));
				trail->finishCreation();
			}
			if constexpr (Persistent) {
				created.push_back(std::move(weak));
			}
		} else if constexpr (Persistent) {
			created.push_back(createPersistent(std::move(part)));
		} else {
			create(std::move(part));
		}
	}

	if constexpr (Persistent) {
		return created;
	} else {
		// Reads the frequency curve with the same input as the spawn, so both reflect the same
		// position and sub-effect.
		return getCurrentFrequencyMult(input);
	}
}

float ParticleEffect::processSource(float interp, const ParticleSource& source, size_t effectNumber,
                                    const vec3d& velParent, const effects::EffectAttachment& attachment,
                                    float parentLifetime, float parentRadius, float particle_percent) const
{
	return spawn<false>(interp, source, effectNumber, velParent, attachment, parentLifetime, parentRadius,
	                    particle_percent);
}

// The list has one entry per attempted particle. Entries are added without an expiry check, so
// callers must lock each one before use.
TQX_vector<WeakParticlePtr> ParticleEffect::processSourcePersistent(
    float interp, const ParticleSource& source, size_t effectNumber, const vec3d& velParent,
    const effects::EffectAttachment& attachment, float parentLifetime, float parentRadius,
    float particle_percent) const
{
	return spawn<true>(interp, source, effectNumber, velParent, attachment, parentLifetime, parentRadius,
	                   particle_percent);
}

// Returns the start and end of a sub-effect, with the end counted from the delayed start. Delay
// and length are drawn anew on each call, so asking twice can give different times.
std::pair<TIMESTAMP, TIMESTAMP> ParticleEffect::getEffectDuration(float interp, const ParticleSource& source,
                                                                  size_t effectNumber) const
{
	const TIMESTAMP begin = _timestamp(static_cast<int>(m_delayRange.next() * 1000.0f));
	if (m_duration == Duration::ALWAYS) {
		return {begin, TIMESTAMP::never()};
	}
	const auto [hostPos, hostOrient] =
	    source.getHost()->getPositionAndOrientation(m_parent_local, interp, m_manual_offset);
	const float mult = m_modular_curves.get_output(PO::SOURCE_DURATION_MULT, source_host(source, effectNumber, hostPos));
	// A range value of 2.5 seconds with a multiplier of 0.5 gives 1250 ms. The upper bound keeps
	// the cast below the largest 32-bit int.
	const float ms = std::clamp(m_durationRange.next() * 1000.0f * mult, 0.0f, 2.0e9f);
	return {begin, timestamp_delta(begin, static_cast<int>(ms))};
}

// A rate of 20 gives 0.05 seconds. The marker -1 passes through unchanged, so it must be tested
// before dividing.
float ParticleEffect::getNextSpawnDelay() const
{
	const float rate = m_particlesPerSecond.next();
	return rate == -1.0f ? -1.0f : 1.0f / rate;
}

float ParticleEffect::getCurrentFrequencyMult(const source_host& input) const
{
	return m_modular_curves.get_output(PO::PARTICLE_FREQ_MULT, input);
}

// Uses the average radius doubled to a diameter, without curves or parent scaling, so the result
// is only an estimate.
float ParticleEffect::getApproximatePixelSize(const vec3d& pos) const
{
	return convert_distance_and_diameter_to_pixel_size(vm_vec_dist(&Eye_position, &pos), 2.0f * m_radius.avg(),
	                                                   g3_get_hfov(Eye_fov), gr_screen.max_w);
}

// Loads the whole list, since spawning may pick any entry.
void ParticleEffect::pageIn() const
{
	for (const int bitmap : m_bitmap_list) {
		bm_page_in_texture(bitmap);
	}
}

} // namespace particle
