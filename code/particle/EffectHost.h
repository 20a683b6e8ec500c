#pragma once

// What particles move with (attachments) and where particle sources emit from (hosts). The six
// concrete hosts are in particle/hosts/EffectHosts.h.

#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "math/vecmat.h"

namespace particle {
struct particle;
}

namespace effects {

struct attachment_object {
	int objnum = -1;
	int sig = 0;
};

struct attachment_particle {
	std::weak_ptr<particle::particle> particle;
};

// Nothing, an object, or a persistent particle. Positions and velocities of an attached particle
// are kept in this frame; conversions of a vanished parent return their input.
class EffectAttachment {
  public:
	EffectAttachment() = default;
	explicit EffectAttachment(attachment_object obj) : m_attachment(obj) {}
	explicit EffectAttachment(attachment_particle part) : m_attachment(std::move(part)) {}

	vec3d local_pos_to_global(const vec3d& pos, float interp) const;
	vec3d global_pos_to_local(const vec3d& pos) const;
	vec3d local_vel_to_global(const vec3d& vel) const;
	vec3d global_vel_to_local(const vec3d& vel) const;
	vec3d local_last_pos_to_global(const vec3d& pos) const;

	bool is_valid() const;
	bool is_not_attached() const { return std::holds_alternative<std::monostate>(m_attachment); }
	std::pair<vec3d, matrix> get_frame(float interp) const;
	std::optional<attachment_object> extract_object() const;
	EffectAttachment resolve_true_parent() const;

  private:
	std::variant<std::monostate, attachment_object, attachment_particle> m_attachment;
};

} // namespace effects

// The position provider of a particle source. With the relative flag the orientation override
// lies within the host's natural frame; without it, it is a fixed world orientation.
class EffectHost {
  public:
	explicit EffectHost(const matrix& orientationOverride = vmd_identity_matrix, bool orientationOverrideRelative = true)
	    : m_orientationOverride(orientationOverride), m_orientationOverrideRelative(orientationOverrideRelative)
	{
	}
	virtual ~EffectHost() = default;

	// World space, or with relativeToParent the frame of getParentAttachment.
	virtual std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
	                                                           const std::optional<vec3d>& tabled_offset) const = 0;
	virtual vec3d getVelocity() const = 0;
	virtual float getVelocityMagnitude() const;
	virtual effects::EffectAttachment getParentAttachment() const { return {}; }
	virtual int getParentSubmodel() const { return -1; }
	virtual float getLifetime() const { return -1.0f; }
	virtual float getScale() const { return 1.0f; }
	virtual float getParticleMultiplier() const { return 1.0f; }
	virtual float getHostRadius() const { return 0.0f; }
	virtual bool isValid() const { return true; }
	virtual void setupProcessing() {}

  protected:
	matrix m_orientationOverride;
	bool m_orientationOverrideRelative;
};

// A·B of the host frame rules: the orientation A given in B's frame, expressed in B's parent.
matrix effect_orient_in(const matrix& a, const matrix& b);
// A·Bᵀ: the reverse.
matrix effect_orient_out(const matrix& a, const matrix& b);
