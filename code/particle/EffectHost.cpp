/*
 * Converts positions, velocities and orientations between world space and the frame of whatever a
 * particle is attached to: nothing, an object slot or another particle. Each conversion tests the
 * attachment's kind in turn, and particle parents recurse through their own attachment until an
 * object or an unattached particle ends the chain. The frame of a particle parent takes its origin
 * from the particle and its axes from that particle's own attachment. An interp of 0 means the
 * current frame's state and 1 the previous one.
 */
#include "particle/EffectHost.h"

#include "object/object.h"
#include "particle/ParticleEffect.h"
#include "particle/particle.h"
#include "vantor2/vantor2.h"

// Unrotating treats each axis of a as a vector in b's frame and rebuilds it from b's axes.
matrix effect_orient_in(const matrix& a, const matrix& b)
{
	matrix out;
	vm_vec_unrotate(&out.vec.rvec, &a.vec.rvec, &b);
	vm_vec_unrotate(&out.vec.uvec, &a.vec.uvec, &b);
	vm_vec_unrotate(&out.vec.fvec, &a.vec.fvec, &b);
	return out;
}

// Rotating takes dot products with b's axes, so for an orthonormal b this undoes effect_orient_in
// with the same b.
matrix effect_orient_out(const matrix& a, const matrix& b)
{
	matrix out;
	vm_vec_rotate(&out.vec.rvec, &a.vec.rvec, &b);
	vm_vec_rotate(&out.vec.uvec, &a.vec.uvec, &b);
	vm_vec_rotate(&out.vec.fvec, &a.vec.fvec, &b);
	return out;
}

float EffectHost::getVelocityMagnitude() const
{
	const vec3d vel = getVelocity();
	return vm_vec_mag(&vel);
}

namespace effects {

namespace {

// Checks only the slot range. Whether the slot still holds the same object is answered by
// is_valid, which compares signatures.
const object* object_of(const attachment_object& att)
{
	return att.objnum >= 0 && att.objnum < MAX_OBJECTS ? &Objects[att.objnum] : nullptr;
}

// Blends from the current position back towards the last one: with pos.x 10, last_pos.x 4 and
// interp 0.25 the result is 8.5.
vec3d object_pos_at(const object& obj, float interp)
{
	vec3d pos;
	vm_vec_linear_interpolate(&pos, &obj.pos, &obj.last_pos, interp);
	return pos;
}

// A live parent particle; attachments never point at one whose effect passes its parent on.
particle::ParticlePtr live_parent(const attachment_particle& att)
{
	auto parent = att.particle.lock();
	if (parent) {
		Assertion(!parent->parent_effect.getParticleEffect().m_parent_is_transitive,
		          "Encountered live transitive parent in effect attachment.");
	}
	return parent;
}

// The parent particle's velocity, carried by its own attachment into the frame it moves in.
vec3d carried_velocity(const particle::particle& parent)
{
	return parent.attachment.local_vel_to_global(parent.velocity);
}

} // namespace

std::pair<vec3d, matrix> EffectAttachment::get_frame(float interp) const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		const object* obj = object_of(*att);
		if (obj == nullptr) {
			return {vmd_zero_vector, vmd_identity_matrix};
		}
		return {object_pos_at(*obj, interp), obj->orient};
	}
	// The parent's position and velocity are stored in its own attachment's frame, so that frame
	// is fetched first and both are turned into world axes.
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		const auto parent = live_parent(*att);
		if (!parent) {
			return {vmd_zero_vector, vmd_identity_matrix};
		}
		const auto [hp, ho] = parent->attachment.get_frame(interp);
		vec3d pos, vel;
		vm_vec_unrotate(&pos, &parent->pos, &ho);
		vm_vec_unrotate(&vel, &parent->velocity, &ho);
		pos += hp;
		// Steps the parent back along its own motion only, since hp already holds the interpolated
		// movement of its attachment. With velocity 10, flFrametime 0.1, interp 0.5 and factor 1
		// it moves back 0.5.
		pos -= vel * (flFrametime * interp * particle::getVelocityFactor(*parent));
		return {pos, ho};
	}
	return {vmd_zero_vector, vmd_identity_matrix};
}

vec3d EffectAttachment::local_pos_to_global(const vec3d& pos, float interp) const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		const object* obj = object_of(*att);
		if (obj == nullptr) {
			return pos;
		}
		vec3d out;
		vm_vec_unrotate(&out, &pos, &obj->orient);
		return out + object_pos_at(*obj, interp);
	}
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		if (!live_parent(*att)) {
			return pos;
		}
		const auto [fp, fo] = get_frame(interp);
		vec3d out;
		vm_vec_unrotate(&out, &pos, &fo);
		return out + fp;
	}
	return pos;
}

// Inverse of local_pos_to_global at interp 0. The origin must be subtracted before rotating,
// because the offset is still in world axes.
vec3d EffectAttachment::global_pos_to_local(const vec3d& pos) const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		const object* obj = object_of(*att);
		if (obj == nullptr) {
			return pos;
		}
		const vec3d rel = pos - obj->pos;
		vec3d out;
		vm_vec_rotate(&out, &rel, &obj->orient);
		return out;
	}
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		if (!live_parent(*att)) {
			return pos;
		}
		const auto [fp, fo] = get_frame(0.0f);
		const vec3d rel = pos - fp;
		vec3d out;
		vm_vec_rotate(&out, &rel, &fo);
		return out;
	}
	return pos;
}

// An object parent only turns the vector and its own velocity is not added, while a particle
// parent also adds the velocity it carries. Callers that need the object's motion must add it
// themselves.
vec3d EffectAttachment::local_vel_to_global(const vec3d& vel) const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		const object* obj = object_of(*att);
		if (obj == nullptr) {
			return vel;
		}
		vec3d out;
		vm_vec_unrotate(&out, &vel, &obj->orient);
		return out;
	}
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		const auto parent = live_parent(*att);
		if (!parent) {
			return vel;
		}
		const auto [fp, fo] = get_frame(0.0f);
		vec3d out;
		vm_vec_unrotate(&out, &vel, &fo);
		return out + carried_velocity(*parent);
	}
	return vel;
}

vec3d EffectAttachment::global_vel_to_local(const vec3d& vel) const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		const object* obj = object_of(*att);
		if (obj == nullptr) {
			return vel;
		}
		vec3d out;
		vm_vec_rotate(&out, &vel, &obj->orient);
		return out;
	}
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		const auto parent = live_parent(*att);
		if (!parent) {
			return vel;
		}
		const auto [fp, fo] = get_frame(0.0f);
		// Undoes local_vel_to_global in reverse order: the carried velocity is in world axes, so
		// it comes off before the rotation.
		const vec3d rel = vel - carried_velocity(*parent);
		vec3d out;
		vm_vec_rotate(&out, &rel, &fo);
		return out;
	}
	return vel;
}

vec3d EffectAttachment::local_last_pos_to_global(const vec3d& pos) const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		const object* obj = object_of(*att);
		if (obj == nullptr) {
			return pos;
		}
		vec3d out;
		// Uses last_orient with last_pos, so an offset on a turning object lands where it was in
		// the previous frame.
		vm_vec_unrotate(&out, &pos, &obj->last_orient);
		return out + obj->last_pos;
	}
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		const auto parent = live_parent(*att);
		if (!parent) {
			return pos;
		}
		const auto [fp, fo] = get_frame(0.0f);
		vec3d out;
		vm_vec_unrotate(&out, &pos, &fo);
		// A particle keeps no earlier position here, so the previous one is estimated by stepping
		// back one frame. A carried velocity of 20 with flFrametime 0.05 and factor 1 gives 1
		// unit.
		return out + fp - carried_velocity(*parent) * (flFrametime * particle::getVelocityFactor(*parent));
	}
	return pos;
}

// Slots are reused, so a matching signature is what proves the object is still the one attached
// to. Being unattached counts as valid.
bool EffectAttachment::is_valid() const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		return att->objnum >= 0 && att->objnum < MAX_OBJECTS && Objects[att->objnum].signature == att->sig;
	}
	if (const auto* att = std::get_if<attachment_particle>(&m_attachment)) {
		return !att->particle.expired();
	}
	return true;
}

std::optional<attachment_object> EffectAttachment::extract_object() const
{
	if (const auto* att = std::get_if<attachment_object>(&m_attachment)) {
		return *att;
	}
	return std::nullopt;
}

// Skips particles whose effect is transitive and returns what they are attached to, repeating
// until it reaches an object, nothing or a non-transitive particle. This keeps the assertion in
// live_parent true for attachments built from the result. A broken link in the chain gives an
// empty attachment.
EffectAttachment EffectAttachment::resolve_true_parent() const
{
	const auto* att = std::get_if<attachment_particle>(&m_attachment);
	if (att == nullptr) {
		return *this;
	}
	const auto part = att->particle.lock();
	Assertion(part != nullptr, "Tried to resolve the true parent of an invalid particle.");
	if (!part) {
		return {};
	}
	if (part->parent_effect.getParticleEffect().m_parent_is_transitive) {
		return part->attachment.is_valid() ? part->attachment.resolve_true_parent() : EffectAttachment();
	}
	return *this;
}

} // namespace effects
