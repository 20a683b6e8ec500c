/*
 * Lets particle sources ask different emission places the same questions through EffectHost:
 * frame, velocity, radius and whether the place still exists. Hosts read live game data on each
 * call instead of copying it, except the free point, which holds its own values. For the
 * object-based and particle hosts, isValid() must be true before the frame is requested. Each
 * constructor takes an orientation override, by default an identity combined with the host's
 * natural orientation; with the flag false, it is a world orientation instead.
 */
#pragma once

// The six places a particle source can emit from: a point fixed to an object, a point on a
// submodel, a turret's firing point, a random point along a beam, a persistent particle, and a
// free point in space. Object-based hosts keep slot and signature, so they notice reuse.

#include "particle/EffectHost.h"
#include "particle/particle.h"

class object;

// Accepts a null object: slot and signature become -1 and isValid() returns false.
class EffectHostObject : public EffectHost {
  public:
	EffectHostObject(const object* objp, const vec3d& offset, const matrix& orientationOverride = vmd_identity_matrix,
	                 bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                   const std::optional<vec3d>& tabled_offset) const override;
	vec3d getVelocity() const override;
	effects::EffectAttachment getParentAttachment() const override;
	float getHostRadius() const override;
	bool isValid() const override;
	void setupProcessing() override;

  private:
	// In the object's frame. setupProcessing() replaces a near-zero offset on a missile with its
	// first thruster point.
	vec3d m_offset;
	int m_objnum;
	int m_objsig;
	// State at construction; isValid() fails once the weapon's state differs, unless this is
	// INVALID.
	int m_weaponState;
};

class EffectHostSubmodel : public EffectHost {
  public:
	EffectHostSubmodel(const object* objp, int submodel, const vec3d& offset,
	                   const matrix& orientationOverride = vmd_identity_matrix, bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                   const std::optional<vec3d>& tabled_offset) const override;
	vec3d getVelocity() const override;
	effects::EffectAttachment getParentAttachment() const override;
	int getParentSubmodel() const override { return m_submodel; }
	float getHostRadius() const override;
	bool isValid() const override;

  private:
	// In the submodel's frame, not the object's, so it turns with the submodel.
	vec3d m_offset;
	int m_objnum;
	int m_objsig;
	int m_submodel;
	// Recorded at construction to notice a change of model, which ends the host.
	int m_modelnum;
};

class EffectHostTurret : public EffectHost {
  public:
	EffectHostTurret(const object* objp, int submodel, int fire_pnt, bool is_fighterbeam = false,
	                 const matrix& orientationOverride = vmd_identity_matrix, bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                   const std::optional<vec3d>& tabled_offset) const override;
	vec3d getVelocity() const override;
	effects::EffectAttachment getParentAttachment() const override;
	int getParentSubmodel() const override { return m_submodel; }
	float getHostRadius() const override;
	bool isValid() const override;

	// The firing point used, for a turret with n of them.
	int firingPointIndex(int n) const { return n > 0 ? m_fire_pnt % n : -1; }

  private:
	int m_objnum;
	int m_objsig;
	int m_submodel;
	// May exceed the number of points, as it is wrapped when used: 5 on a turret with 3 points
	// picks point 2. It must not be negative, because % keeps the sign.
	int m_fire_pnt;
	// Selects the ship's own beam data instead of a subsystem; m_submodel must still be 0 or more
	// for isValid().
	bool m_is_fighterbeam;
};

// Doesn't override getParentAttachment(), and its positions are in world space even when relative
// ones are requested.
class EffectHostBeam : public EffectHost {
  public:
	explicit EffectHostBeam(const object* objp, const matrix& orientationOverride = vmd_identity_matrix,
	                        bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                   const std::optional<vec3d>& tabled_offset) const override;
	vec3d getVelocity() const override;
	float getParticleMultiplier() const override;
	float getHostRadius() const override;
	bool isValid() const override;

  private:
	int m_objnum;
	int m_objsig;
	// INVALID here turns off the state comparison in isValid().
	int m_weaponState;
};

class EffectHostParticle : public EffectHost {
  public:
	explicit EffectHostParticle(particle::WeakParticlePtr particle,
	                            const matrix& orientationOverride = vmd_identity_matrix,
	                            bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                   const std::optional<vec3d>& tabled_offset) const override;
	vec3d getVelocity() const override;
	effects::EffectAttachment getParentAttachment() const override;
	float getLifetime() const override;
	float getScale() const override;
	float getHostRadius() const override { return getScale(); }
	bool isValid() const override { return !m_particle.expired(); }

  private:
	// Weak, so the host doesn't keep the particle alive; the host becomes invalid when the
	// particle goes.
	particle::WeakParticlePtr m_particle;
};

// Depends on no game object, so it has no validity check of its own.
class EffectHostVector : public EffectHost {
  public:
	EffectHostVector(const vec3d& position, const matrix& orientation, const vec3d& velocity,
	                 const matrix& orientationOverride = vmd_identity_matrix, bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                   const std::optional<vec3d>& tabled_offset) const override;
	vec3d getVelocity() const override { return m_velocity; }
	float getVelocityMagnitude() const override;
	float getHostRadius() const override { return m_radius.value_or(0.0f); }

	void setVelocityMagnitudeOverride(float magnitude) { m_velocityMagnitudeOverride = magnitude; }
	void setRadius(float radius) { m_radius = radius; }

  private:
	vec3d m_position;
	matrix m_orientation;
	vec3d m_velocity;
	// When set, getVelocityMagnitude() returns it in place of the length of m_velocity.
	std::optional<float> m_velocityMagnitudeOverride;
	// Until it is set, getHostRadius() returns 0.
	std::optional<float> m_radius;
};
