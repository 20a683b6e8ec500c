#pragma once

// Least version of the effect hosts: what a particle source is attached to, as far as the curve
// inputs read it. The particle subsystem fills in the rest in place.

#include <optional>

namespace effects {

struct attachment_object {
	int objnum = -1;
	int sig = 0;
};

// What an effect or a particle is attached to; empty, or an object.
class EffectAttachment {
  public:
	EffectAttachment() = default;
	explicit EffectAttachment(attachment_object obj) : m_object(obj) {}

	std::optional<attachment_object> extract_object() const { return m_object; }

  private:
	std::optional<attachment_object> m_object;
};

} // namespace effects

class EffectHost {
  public:
	virtual ~EffectHost() = default;

	virtual float getHostRadius() const { return 0.0f; }
	virtual float getVelocityMagnitude() const = 0;
	virtual effects::EffectAttachment getParentAttachment() const { return {}; }
};
