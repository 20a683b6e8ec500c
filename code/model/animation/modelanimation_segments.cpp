/*
 * Turns animation building blocks into submodel poses, sounds and particle effects over time.
 * Playing a segment takes two stages: recalculate fixes its duration and works out its changes
 * from a reference pose, then calculateAnimation evaluates them for a moment and applies them on
 * top of a pose buffer. Results are kept by model instance id in nearly all cases, so one segment
 * can serve several instances. Effects are fired separately by executeAnimation, which receives a
 * window of time instead of a moment. Group and wrapper segments pass these calls on to their
 * children, adjusting times where needed, and the timed motions share one solver for duration,
 * speed and acceleration.
 */
#include <algorithm>
#include <cmath>

#include "globalincs/pstypes.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleSource.h"
#include "particle/hosts/EffectHosts.h"
#include "render/3d.h"
#include "sound/sound.h"

namespace animation {

namespace {

// The change goes on top of whatever the entry already holds, so segments working on the same
// submodel add up instead of replacing each other. Setting modified marks the entry as touched by
// the animation.
void apply_change(ModelAnimationSubmodelBuffer& buffer, const std::shared_ptr<ModelAnimationSubmodel>& sm,
                  const ModelAnimationData<true>& change)
{
	auto& entry = buffer[sm];
	entry.data.applyDelta(change);
	entry.modified = true;
}

// LOCAL_ABSOLUTE measures against what the running animation has accumulated, and the other
// relations against the full pose in base. Callers handle RELATIVE_COORDS before coming here,
// since a relative target needs no reference. The result refers into the buffer and is read at
// once.
const ModelAnimationData<false>& reference_pose(ModelAnimationSubmodelBuffer& base,
                                                ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                const std::shared_ptr<ModelAnimationSubmodel>& sm,
                                                ModelAnimationCoordinateRelation relation)
{
	return relation == ModelAnimationCoordinateRelation::LOCAL_ABSOLUTE ? currentAnimDelta[sm].data : base[sm].data;
}

// The change that brings orientation `from` to `target`.
matrix orientation_change(const matrix& target, const matrix& from)
{
	matrix from_t, out;
	// The transpose of a rotation matrix is its inverse, so multiplying by it takes `from` out of
	// the target. If both orientations are equal, the result is the identity and nothing turns.
	vm_copy_transpose(&from_t, &from);
	vm_matrix_x_matrix(&out, &target, &from_t);
	return out;
}

// The sign of the first argument is dropped: signed_as(-3, 2) gives 3 and signed_as(3, -2) gives
// -3. Zero counts as positive, but signbit also sees negative zero, which gives a negative result.
float signed_as(float magnitude, float sign_of)
{
	return std::signbit(sign_of) ? -std::fabs(magnitude) : std::fabs(magnitude);
}

} // namespace

// ---- Groups ----

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSerial::copy() const
{
	// Children are copied too, so the new group shares no segment with the old one. Durations are
	// not carried over, so the copy needs its own recalculate before it is played.
	auto c = std::make_shared<ModelAnimationSegmentSerial>();
	for (const auto& s : m_segments) {
		c->addSegment(s->copy());
	}
	return c;
}

// Both buffers serve as a running pose and are changed on the way. With children of 2 and 3
// seconds, the first is resolved from the incoming pose, the buffers are moved to its state at 2
// seconds, the second is resolved from there, and the total becomes 5.
void ModelAnimationSegmentSerial::recalculate(ModelAnimationSubmodelBuffer& base,
                                              ModelAnimationSubmodelBuffer& currentAnimDelta, polymodel_instance* pmi)
{
	float total = 0.0f;
	for (const auto& s : m_segments) {
		s->recalculate(base, currentAnimDelta, pmi);
		const float d = s->getDuration(pmi->id);
		total += d;
		// Later children take the pose this one leaves behind as their reference.
		s->calculateAnimation(base, d, pmi->id);
		// The accumulated delta has to advance along with base, because a LOCAL_ABSOLUTE child
		// reads its reference from this buffer and would otherwise ignore the children before it.
		s->calculateAnimation(currentAnimDelta, d, pmi->id);
	}
	m_duration[pmi->id] = total;
}

// Finished children are applied at their full duration, so their end poses remain under the
// current one. With children of 2 and 3 seconds and time 4, both are evaluated at 2. The loop
// stops only once the remaining time is negative: at exactly 0 the next child still runs, which
// lets a zero-length pose setter take effect as soon as its turn comes.
void ModelAnimationSegmentSerial::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const
{
	float t = time;
	for (const auto& s : m_segments) {
		if (t < 0.0f) {
			break;
		}
		const float d = s->getDuration(pmi_id);
		s->calculateAnimation(base, std::min(t, d), pmi_id);
		t -= d;
	}
}

// The window is shifted into each child's own time and clipped to its length. With children of 2
// and 3 seconds, the window 1.5 to 2.5 reaches the first as 1.5 to 2 and the second as 0 to 0.5.
void ModelAnimationSegmentSerial::executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower, float upper,
                                                   ModelAnimationDirection direction, int pmi_id)
{
	for (const auto& s : m_segments) {
		const float d = s->getDuration(pmi_id);
		if (lower < d) {
			s->executeAnimation(state, std::max(lower, 0.0f), std::min(d, upper), direction, pmi_id);
		}
		lower -= d;
		upper -= d;
		// A window ending exactly where a child ends leaves upper at 0, so the next child gets the
		// window 0 to 0. The following window starts at that same point again, which is why effect
		// segments remember where their last window ended.
		if (upper < 0.0f) {
			break;
		}
	}
}

void ModelAnimationSegmentSerial::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	for (const auto& s : m_segments) {
		s->exchangeSubmodelPointers(replaceWith);
	}
}

void ModelAnimationSegmentSerial::forceStopAnimation(int pmi_id)
{
	for (const auto& s : m_segments) {
		s->forceStopAnimation(pmi_id);
	}
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentParallel::copy() const
{
	auto c = std::make_shared<ModelAnimationSegmentParallel>();
	for (const auto& s : m_segments) {
		c->addSegment(s->copy());
	}
	return c;
}

void ModelAnimationSegmentParallel::recalculate(ModelAnimationSubmodelBuffer& base,
                                                ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                polymodel_instance* pmi)
{
	float longest = 0.0f;
	for (const auto& s : m_segments) {
		// Each child works on its own copy of the starting pose. A serial child advances base
		// while it recalculates, and without the copy its siblings would measure their targets
		// from that moved pose.
		ModelAnimationSubmodelBuffer own = base;
		s->recalculate(own, currentAnimDelta, pmi);
		longest = std::max(longest, s->getDuration(pmi->id));
	}
	m_duration[pmi->id] = longest;
}

// Children that are shorter than the group are held at their end. With durations 1 and 3 and time
// 2, the first is evaluated at 1 and the second at 2. All write into the same buffer in list
// order, so changes to a shared submodel stack.
void ModelAnimationSegmentParallel::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time,
                                                       int pmi_id) const
{
	for (const auto& s : m_segments) {
		s->calculateAnimation(base, std::min(time, s->getDuration(pmi_id)), pmi_id);
	}
}

void ModelAnimationSegmentParallel::executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower,
                                                     float upper, ModelAnimationDirection direction, int pmi_id)
{
	for (const auto& s : m_segments) {
		const float d = s->getDuration(pmi_id);
		// Children start together, so the window needs no shift, only clipping to the child's end.
		// With durations 1 and 3, the window 0.5 to 2 becomes 0.5 to 1 for the first and stays 0.5
		// to 2 for the second.
		if (d > lower) {
			s->executeAnimation(state, lower, std::min(d, upper), direction, pmi_id);
		}
	}
}

void ModelAnimationSegmentParallel::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	for (const auto& s : m_segments) {
		s->exchangeSubmodelPointers(replaceWith);
	}
}

void ModelAnimationSegmentParallel::forceStopAnimation(int pmi_id)
{
	for (const auto& s : m_segments) {
		s->forceStopAnimation(pmi_id);
	}
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentWait::copy() const
{
	return std::make_shared<ModelAnimationSegmentWait>(*this);
}

// A wait needs no reference pose. It only occupies time, which in a serial group delays the
// children after it.
void ModelAnimationSegmentWait::recalculate(ModelAnimationSubmodelBuffer&, ModelAnimationSubmodelBuffer&,
                                            polymodel_instance* pmi)
{
	m_duration[pmi->id] = m_time;
}

// ---- Pose setters ----

ModelAnimationSegmentSetOrientation::ModelAnimationSegmentSetOrientation(
    std::shared_ptr<ModelAnimationSubmodel> submodel, const angles& angle, ModelAnimationCoordinateRelation relation)
    : m_submodel(std::move(submodel)), m_targetAngle(angle), m_relationType(relation)
{
}

// The target is stored either as angles or as a matrix, depending on the constructor. If both were
// present, recalculate would take the angles.
ModelAnimationSegmentSetOrientation::ModelAnimationSegmentSetOrientation(
    std::shared_ptr<ModelAnimationSubmodel> submodel, const matrix& orientation,
    ModelAnimationCoordinateRelation relation)
    : m_submodel(std::move(submodel)), m_targetOrientation(orientation), m_relationType(relation)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSetOrientation::copy() const
{
	return std::make_shared<ModelAnimationSegmentSetOrientation>(*this);
}

void ModelAnimationSegmentSetOrientation::recalculate(ModelAnimationSubmodelBuffer& base,
                                                      ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                      polymodel_instance* pmi)
{
	// A setter takes no time. The duration is stored before the null check so that a group asking
	// for it finds a value for this instance even when there is no submodel to turn.
	m_duration[pmi->id] = 0.0f;
	if (m_submodel == nullptr) {
		return;
	}
	matrix target = vmd_identity_matrix;
	if (m_targetAngle) {
		vm_angles_2_matrix(&target, &*m_targetAngle);
	} else if (m_targetOrientation) {
		target = *m_targetOrientation;
	}
	// A relative target is already a change and is stored as it is. An absolute one is reduced to
	// what is missing from the reference: a heading of 90 degrees wanted on a submodel already at
	// 30 is stored as a turn of 60.
	if (m_relationType == ModelAnimationCoordinateRelation::RELATIVE_COORDS) {
		m_instances[pmi->id] = target;
	} else {
		m_instances[pmi->id] =
		    orientation_change(target, reference_pose(base, currentAnimDelta, m_submodel, m_relationType).orientation);
	}
}

void ModelAnimationSegmentSetOrientation::calculateAnimation(ModelAnimationSubmodelBuffer& base, float,
                                                             int pmi_id) const
{
	// An instance that has not been recalculated has no stored change, and its pose is left alone.
	// The lookup uses find because this method is const and must not create an entry.
	const auto it = m_instances.find(pmi_id);
	if (m_submodel == nullptr || it == m_instances.end()) {
		return;
	}
	ModelAnimationData<true> change;
	change.orientation = it->second;
	apply_change(base, m_submodel, change);
}

void ModelAnimationSegmentSetOrientation::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	// Only the handle is exchanged. The stored changes still belong to the last recalculate, so
	// they have to be worked out again before they fit a different submodel.
	m_submodel = replaceWith.getSubmodel(m_submodel);
}

ModelAnimationSegmentSetOffset::ModelAnimationSegmentSetOffset(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                                               const vec3d& target,
                                                               ModelAnimationCoordinateRelation relation)
    : m_submodel(std::move(submodel)), m_target(target), m_relationType(relation)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSetOffset::copy() const
{
	return std::make_shared<ModelAnimationSegmentSetOffset>(*this);
}

void ModelAnimationSegmentSetOffset::recalculate(ModelAnimationSubmodelBuffer& base,
                                                 ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                 polymodel_instance* pmi)
{
	m_duration[pmi->id] = 0.0f;
	if (m_submodel == nullptr) {
		return;
	}
	if (m_relationType == ModelAnimationCoordinateRelation::RELATIVE_COORDS) {
		m_instances[pmi->id] = m_target;
	} else {
		// The stored value is the distance still to go: a target of 5 on an axis where the
		// reference stands at 2 gives 3, which calculateAnimation then adds.
		m_instances[pmi->id] =
		    m_target - reference_pose(base, currentAnimDelta, m_submodel, m_relationType).position;
	}
}

void ModelAnimationSegmentSetOffset::calculateAnimation(ModelAnimationSubmodelBuffer& base, float, int pmi_id) const
{
	const auto it = m_instances.find(pmi_id);
	if (m_submodel == nullptr || it == m_instances.end()) {
		return;
	}
	ModelAnimationData<true> change;
	change.position = it->second;
	apply_change(base, m_submodel, change);
}

void ModelAnimationSegmentSetOffset::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	m_submodel = replaceWith.getSubmodel(m_submodel);
}

ModelAnimationSegmentSetAngle::ModelAnimationSegmentSetAngle(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                                             float angle)
    : m_submodel(std::move(submodel)), m_angle(angle)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSetAngle::copy() const
{
	return std::make_shared<ModelAnimationSegmentSetAngle>(*this);
}

void ModelAnimationSegmentSetAngle::recalculate(ModelAnimationSubmodelBuffer&, ModelAnimationSubmodelBuffer&,
                                                polymodel_instance* pmi)
{
	m_duration[pmi->id] = 0.0f;
	// The matrix is held once for the segment, not per instance, and each recalculate overwrites
	// it. Starting from the identity means that the early returns below leave a turn of nothing
	// for calculateAnimation to apply.
	m_rot = vmd_identity_matrix;
	if (m_submodel == nullptr) {
		return;
	}
	const auto [smi, sm] = m_submodel->findSubmodel(pmi);
	if (sm == nullptr) {
		return;
	}
	angles a{0.0f, 0.0f, 0.0f};
	// The angle goes into the component that turns about the submodel's own axis: X is pitch, Z is
	// bank and Y is heading. The relation to a reference pose plays no part here, so the angle
	// acts as a relative turn.
	switch (sm->rotation_axis_id) {
	case MOVEMENT_AXIS_X:
		a.p = m_angle;
		break;
	case MOVEMENT_AXIS_Z:
		a.b = m_angle;
		break;
	case MOVEMENT_AXIS_Y:
		a.h = m_angle;
		break;
	default:
		vm_quaternion_rotate(&m_rot, m_angle, &sm->rotation_axis);
		// For other axes the matrix is already complete. Going on would overwrite it with one
		// built from three zero angles.
		return;
	}
	vm_angles_2_matrix(&m_rot, &a);
}

void ModelAnimationSegmentSetAngle::calculateAnimation(ModelAnimationSubmodelBuffer& base, float, int) const
{
	if (m_submodel == nullptr) {
		return;
	}
	ModelAnimationData<true> change;
	change.orientation = m_rot;
	apply_change(base, m_submodel, change);
}

void ModelAnimationSegmentSetAngle::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	m_submodel = replaceWith.getSubmodel(m_submodel);
}

// ---- Timed motions ----

float MotionProfile::at(float t) const
{
	float x;
	// With acceleration, the motion speeds up for accelTime, cruises, then brakes for accelTime.
	// Take accel 2, accelTime 1, velocity 2, time 4 and target 6: at 3.5 seconds the ramp gives 1,
	// the cruise 4 and half a second of braking 0.75, together 5.75.
	if (accel != 0.0f) {
		const float c1 = std::min(t, accelTime);
		x = 0.5f * accel * c1 * c1;
		const float c2 = std::min(t - accelTime, time - 2.0f * accelTime);
		if (c2 > 0.0f) {
			x += velocity * c2;
		}
		const float c3 = std::min(t - (time - accelTime), accelTime);
		if (c3 > 0.0f) {
			float w = accelTime * accel * c3 - 0.5f * accel * c3 * c3;
			// Braking still moves forward, so its share must have the sign of the acceleration.
			// The clamp keeps rounding from turning a tiny share into a step backwards.
			w = std::signbit(accel) ? std::min(w, 0.0f) : std::max(w, 0.0f);
			x += w;
		}
	} else {
		x = velocity * t;
	}
	// The value must not pass the target, whichever side of zero that lies on. This also holds an
	// axis that arrives early: with velocity 1 and target 2, it stays at 2 while a longer axis
	// goes on moving.
	return target >= 0.0f ? std::min(x, target) : std::max(x, target);
}

// Solves each axis for the quantity not given. Exactly two of target, velocity and time must be
// set, the same two for every input, because the missing one is derived by reading the other two
// unchecked. Returns the given time, or the time of the slowest axis if none was given.
float motion_profiles_compute(const std::vector<MotionInputs>& in, std::optional<float> time,
                              std::vector<MotionProfile>& out, const char* name, bool rotation)
{
	// The output gets one profile per input before anything can fail, so a caller may index it
	// even after a time that is zero or negative.
	out.assign(in.size(), MotionProfile{});
	if (time && *time <= 0.0f) {
		if (rotation) {
			Error(LOCATION, "Tried to rotate submodel %s in %.2f seconds. Rotation time must be positive and nonzero!",
			      name, *time);
		} else {
			Error(LOCATION,
			      "Tried to translate submodel %s in %.2f seconds. Translation time must be positive and nonzero!",
			      name, *time);
		}
		return 0.0f;
	}
	float duration = time ? *time : 0.0f;
	for (size_t i = 0; i < in.size(); ++i) {
		MotionProfile& p = out[i];
		// A zero acceleration would make the times infinite or the motion vanish; it means none.
		const float a = in[i].acceleration ? *in[i].acceleration : 0.0f;

		if (in[i].target) {
			p.target = *in[i].target;
		} else {
			const float v = *in[i].velocity;
			const float t = *time;
			if (a != 0.0f && v != 0.0f) {
				// Giving the acceleration the sign of the velocity makes their quotient a positive
				// ramp time, so the formulas work in both directions.
				p.accel = signed_as(a, v);
				p.accelTime = std::min(v / p.accel, t / 2.0f);
				// The distance depends on whether full speed is reached. With velocity 4 and
				// acceleration 2, the two ramps need 4 seconds: in 5 seconds the motion covers 4 +
				// 4 + 4 = 12. In 2 seconds there is no cruise, accelTime is 1 and the distance is
				// 2 * 2 * 2 / 4 = 2.
				p.target = t >= 2.0f * v / p.accel ? v * (p.accel * t - v) / p.accel : p.accel * t * t / 4.0f;
			} else {
				p.target = v * t;
			}
		}

		if (in[i].velocity) {
			p.velocity = *in[i].velocity;
		} else {
			const float t = *time;
			const float d = p.target;
			if (a != 0.0f) {
				const float am = std::fabs(a);
				p.accel = signed_as(am, d);
				// This is the discriminant of the equation for the cruise speed. With acceleration
				// 2, time 5 and distance 12 it is 50 - 48 = 2, giving velocity 4 and accelTime 2.
				// A negative value means the acceleration is too small to cover the distance in
				// that time, so the profile speeds up for the first half and brakes for the
				// second.
				const float r = am * t * t - 4.0f * std::fabs(d);
				if (r >= 0.0f) {
					p.velocity = signed_as(0.5f * (am * t - std::sqrt(am) * std::sqrt(r)), d);
					p.accelTime = 0.5f * (t - std::sqrt(r) / std::sqrt(am));
				} else {
					p.velocity = p.accel * t / 2.0f;
					p.accelTime = t / 2.0f;
				}
			} else {
				p.velocity = d / t;
			}
		}

		// With a given time all axes run equally long and the profile is complete. What follows
		// handles target and velocity given together, where each axis gets its own time.
		if (time) {
			p.time = *time;
			continue;
		}
		const float d = p.target;
		if (d == 0.0f) {
			p.time = 0.0f;
			p.accel = 0.0f;
			p.accelTime = 0.0f;
			continue;
		}
		// The times below are found by dividing by the velocity, so zero has to be replaced before
		// going on.
		if (p.velocity == 0.0f) {
			if (rotation) {
				Warning(LOCATION, "Tried to rotate submodel %s by %.2f, but velocity was 0! Rotating with velocity 1...",
				        name, d);
			} else {
				Warning(LOCATION,
				        "Tried to translate submodel %s by %.2f, but velocity was 0! Translating with velocity 1...",
				        name, d);
			}
			p.velocity = 1.0f;
		}
		// The direction comes from the target alone, and a contrary sign on the given velocity is
		// ignored. A target of -6 with velocity 2 runs at -2 and takes 3 seconds without
		// acceleration.
		p.velocity = signed_as(p.velocity, d);
		if (a != 0.0f) {
			p.accel = signed_as(a, d);
			const float va = p.velocity / p.accel;
			const float dv = d / p.velocity;
			// Compares the ramp time with the time the distance would take at full speed. For
			// distance 12, velocity 4 and acceleration 2 these are 2 and 3, so the motion lasts 5
			// seconds with ramps of 2. For distance 2 they are 2 and 0.5: full speed is never
			// reached, and the motion takes 2 seconds, half speeding up and half braking.
			if (va <= dv) {
				p.time = va + dv;
				p.accelTime = va;
			} else {
				p.time = 2.0f * std::sqrt(d / p.accel);
				p.accelTime = p.time / 2.0f;
			}
		} else {
			p.accel = 0.0f;
			p.accelTime = 0.0f;
			p.time = d / p.velocity;
		}
		duration = std::max(duration, p.time);
	}
	return duration;
}

namespace {

int defined_count(bool a, bool b, bool c)
{
	return static_cast<int>(a) + static_cast<int>(b) + static_cast<int>(c);
}

// An absent triple gives an absent component, not zero. The solver needs that difference to know
// which quantity it has to derive.
std::optional<float> part(const std::optional<angles>& a, float angles::*m)
{
	return a ? std::optional<float>((*a).*m) : std::nullopt;
}

std::optional<float> part(const std::optional<vec3d>& v, int i)
{
	return v ? std::optional<float>(v->a1d[i]) : std::nullopt;
}

// Fixes the order of the three profiles as pitch, bank, heading.
// ModelAnimationSegmentRotation::calculateAnimation reads them back by index in this same order.
constexpr float angles::*pbh[3] = {&angles::p, &angles::b, &angles::h};

} // namespace

ModelAnimationSegmentRotation::ModelAnimationSegmentRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                                             std::optional<angles> targetAngle,
                                                             std::optional<angles> velocity, std::optional<float> time,
                                                             std::optional<angles> acceleration,
                                                             ModelAnimationCoordinateRelation relation)
    : m_submodel(std::move(submodel)), m_targetAngle(targetAngle), m_velocity(velocity), m_time(time),
      m_acceleration(acceleration), m_relationType(relation)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentRotation::copy() const
{
	return std::make_shared<ModelAnimationSegmentRotation>(*this);
}

void ModelAnimationSegmentRotation::recalculate(ModelAnimationSubmodelBuffer& base,
                                                ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                polymodel_instance* pmi)
{
	m_duration[pmi->id] = 0.0f;
	// The third quantity follows from the other two. With fewer the motion is undetermined, and
	// with all three they could contradict each other.
	if (defined_count(m_targetAngle.has_value(), m_velocity.has_value(), m_time.has_value()) != 2) {
		Assertion(false, "Tried to run over- or underdefined rotation. Define exactly two out of 'time', 'velocity', "
		                 "and 'angle'!");
		return;
	}
	auto& profiles = m_instances[pmi->id];
	// Cleared before the submodel is looked up, so profiles from an earlier run do not survive
	// when the lookup fails. calculateAnimation takes anything but three profiles as nothing to
	// do.
	profiles.clear();
	if (m_submodel == nullptr || m_submodel->findSubmodel(pmi).first == nullptr) {
		return;
	}
	std::optional<angles> target = m_targetAngle;
	// An absolute target becomes the turn from the reference pose, split into angles that can each
	// run their own profile. Passing through a matrix loses whole turns, while a relative target
	// keeps its angles as given and can go round more than once.
	if (target && m_relationType != ModelAnimationCoordinateRelation::RELATIVE_COORDS) {
		matrix wanted;
		vm_angles_2_matrix(&wanted, &*target);
		const matrix change = orientation_change(
		    wanted, reference_pose(base, currentAnimDelta, m_submodel, m_relationType).orientation);
		angles a;
		vm_extract_angles_matrix_alternate(&a, &change);
		target = a;
	}
	std::vector<MotionInputs> in(3);
	for (int i = 0; i < 3; ++i) {
		in[i] = {part(target, pbh[i]), part(m_velocity, pbh[i]), part(m_acceleration, pbh[i])};
	}
	m_duration[pmi->id] = motion_profiles_compute(in, m_time, profiles, m_submodel->name().c_str(), true);
}

void ModelAnimationSegmentRotation::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time,
                                                       int pmi_id) const
{
	const auto it = m_instances.find(pmi_id);
	if (it == m_instances.end() || it->second.size() != 3) {
		return;
	}
	// The three angles are evaluated separately and only then combined into one matrix, so each
	// may speed up, cruise and stop at its own time.
	angles a;
	a.p = it->second[0].at(time);
	a.b = it->second[1].at(time);
	a.h = it->second[2].at(time);
	matrix m;
	vm_angles_2_matrix(&m, &a);
	ModelAnimationData<true> change;
	change.orientation = m;
	apply_change(base, m_submodel, change);
}

void ModelAnimationSegmentRotation::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	m_submodel = replaceWith.getSubmodel(m_submodel);
}

ModelAnimationSegmentAxisRotation::ModelAnimationSegmentAxisRotation(
    std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<float> targetAngle, std::optional<float> velocity,
    std::optional<float> time, std::optional<float> acceleration, const vec3d& axis)
    : m_submodel(std::move(submodel)), m_targetAngle(targetAngle), m_velocity(velocity), m_time(time),
      m_acceleration(acceleration)
{
	// Only the direction of the given axis matters. Its length is removed because the rotation is
	// built about a unit vector.
	vm_vec_copy_normalize(&m_axis, &axis);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentAxisRotation::copy() const
{
	return std::make_shared<ModelAnimationSegmentAxisRotation>(*this);
}

void ModelAnimationSegmentAxisRotation::recalculate(ModelAnimationSubmodelBuffer&, ModelAnimationSubmodelBuffer&,
                                                    polymodel_instance* pmi)
{
	m_duration[pmi->id] = 0.0f;
	if (defined_count(m_targetAngle.has_value(), m_velocity.has_value(), m_time.has_value()) != 2) {
		Assertion(false, "Tried to run over- or underdefined rotation. Define exactly two out of 'time', 'velocity', "
		                 "and 'angle'!");
		return;
	}
	// Removing the old record makes calculateAnimation skip this instance if the submodel is not
	// found below.
	m_instances.erase(pmi->id);
	if (m_submodel == nullptr || m_submodel->findSubmodel(pmi).first == nullptr) {
		return;
	}
	std::vector<MotionProfile> out;
	m_duration[pmi->id] = motion_profiles_compute({{m_targetAngle, m_velocity, m_acceleration}}, m_time, out,
	                                              m_submodel->name().c_str(), true);
	// The single input yields a single profile, and it exists even if the solver rejected the
	// time.
	m_instances[pmi->id] = out[0];
}

void ModelAnimationSegmentAxisRotation::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time,
                                                           int pmi_id) const
{
	const auto it = m_instances.find(pmi_id);
	if (it == m_instances.end()) {
		return;
	}
	matrix m;
	vm_quaternion_rotate(&m, it->second.at(time), &m_axis);
	ModelAnimationData<true> change;
	change.orientation = m;
	apply_change(base, m_submodel, change);
}

void ModelAnimationSegmentAxisRotation::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	m_submodel = replaceWith.getSubmodel(m_submodel);
}

ModelAnimationSegmentTranslation::ModelAnimationSegmentTranslation(
    std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<vec3d> target, std::optional<vec3d> velocity,
    std::optional<float> time, std::optional<vec3d> acceleration, CoordinateSystem coordType,
    ModelAnimationCoordinateRelation relation)
    : m_submodel(std::move(submodel)), m_target(target), m_velocity(velocity), m_time(time),
      m_acceleration(acceleration), m_coordType(coordType), m_relationType(relation)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentTranslation::copy() const
{
	return std::make_shared<ModelAnimationSegmentTranslation>(*this);
}

void ModelAnimationSegmentTranslation::recalculate(ModelAnimationSubmodelBuffer& base,
                                                   ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                   polymodel_instance* pmi)
{
	m_duration[pmi->id] = 0.0f;
	if (defined_count(m_target.has_value(), m_velocity.has_value(), m_time.has_value()) != 2) {
		Assertion(false, "Tried to run over- or underdefined translation. Define exactly two out of 'time', "
		                 "'velocity', and 'vector'!");
		return;
	}
	auto& data = m_instances[pmi->id];
	data.components.clear();
	if (m_submodel == nullptr || m_submodel->findSubmodel(pmi).first == nullptr) {
		return;
	}
	std::optional<vec3d> target = m_target;
	if (target && m_relationType != ModelAnimationCoordinateRelation::RELATIVE_COORDS) {
		// As in the offset setter, an absolute position becomes the distance from the reference,
		// which is then spread over time axis by axis.
		target = *target - reference_pose(base, currentAnimDelta, m_submodel, m_relationType).position;
	}
	std::vector<MotionInputs> in(3);
	for (int i = 0; i < 3; ++i) {
		in[i] = {part(target, i), part(m_velocity, i), part(m_acceleration, i)};
	}
	m_duration[pmi->id] = motion_profiles_compute(in, m_time, data.components, m_submodel->name().c_str(), false);
	// Keeps the orientation the submodel has when the motion is resolved. Later turns of the
	// submodel then do not bend the path.
	if (m_coordType == CoordinateSystem::COORDS_LOCAL_AT_START) {
		data.rotationAtStart = base[m_submodel].data.orientation;
	}
}

void ModelAnimationSegmentTranslation::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time,
                                                          int pmi_id) const
{
	const auto it = m_instances.find(pmi_id);
	if (it == m_instances.end() || it->second.components.size() != 3) {
		return;
	}
	const auto& c = it->second.components;
	vec3d v{{{c[0].at(time), c[1].at(time), c[2].at(time)}}};
	vec3d out = v;
	// The entry is fetched before the change is built because COORDS_LOCAL_CURRENT needs the
	// orientation it holds now. That orientation includes turns applied earlier in the same pass,
	// so the order of the segments affects the path. With other coordinate types than the two
	// local ones, the vector is used without any rotation.
	auto& entry = base[m_submodel];
	if (m_coordType == CoordinateSystem::COORDS_LOCAL_AT_START) {
		vm_vec_rotate(&out, &v, &it->second.rotationAtStart);
	} else if (m_coordType == CoordinateSystem::COORDS_LOCAL_CURRENT) {
		vm_vec_rotate(&out, &v, &entry.data.orientation);
	}
	ModelAnimationData<true> change;
	change.position = out;
	entry.data.applyDelta(change);
	entry.modified = true;
}

void ModelAnimationSegmentTranslation::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	m_submodel = replaceWith.getSubmodel(m_submodel);
}

} // namespace animation

// ---- Sound, particle and inverse-kinematics segments ----

namespace animation {

namespace {

// The object of an instance, or null: effects attach to submodels only on instances in the world.
object* instance_object(const polymodel_instance* pmi)
{
	if (pmi == nullptr || pmi->objnum < 0 || pmi->objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	return &Objects[pmi->objnum];
}

// The submodel number a handle finds on the instance, or -1.
int found_submodel(const std::shared_ptr<ModelAnimationSubmodel>& handle, polymodel_instance* pmi)
{
	if (handle == nullptr) {
		return -1;
	}
	submodel_instance* smi = handle->findSubmodel(pmi).first;
	// Submodel instances lie in one array, so the distance from its first element is the submodel
	// number.
	return smi != nullptr ? static_cast<int>(smi - &pmi->submodel[0]) : -1;
}

// Consecutive windows share their bounds, and starting an animation executes the zero-length
// window at its start before the first frame's window begins there again: a point the last window
// of this run ended on has been reached already.
bool reached(float t, float lower, float upper, const std::optional<float>& lastUpper)
{
	// For a point at 0, the opening window 0 to 0 counts as reaching it. The next window, 0 to
	// 0.1, starts where the last one ended and does not count again. Without a remembered end, a
	// point on the lower bound counts.
	return lower <= t && t <= upper && !(t == lower && lastUpper && *lastUpper == lower);
}

} // namespace

ModelAnimationSegmentSoundDuring::ModelAnimationSegmentSoundDuring(
    std::shared_ptr<ModelAnimationSegment> segment, gamesnd_id start, gamesnd_id end, gamesnd_id loop,
    bool flipIfReversed, bool abortSoundIfRunning, float radius, std::shared_ptr<ModelAnimationSubmodel> submodel,
    std::optional<vec3d> position)
    : m_segment(std::move(segment)), m_submodel(std::move(submodel)), m_position(position), m_radius(radius),
      m_start(start), m_end(end), m_during(loop), m_flipIfReversed(flipIfReversed),
      m_abortSoundIfRunning(abortSoundIfRunning)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSoundDuring::copy() const
{
	auto c = std::make_shared<ModelAnimationSegmentSoundDuring>(*this);
	// The member-wise copy also takes the playback records, with handles to sounds that the
	// original is playing. They are dropped so that the copy cannot stop those sounds, and the
	// child is duplicated below because the copied pointer still refers to the shared one.
	c->m_instances.clear();
	c->m_duration.clear();
	if (m_segment) {
		c->m_segment = m_segment->copy();
	}
	return c;
}

void ModelAnimationSegmentSoundDuring::recalculate(ModelAnimationSubmodelBuffer& base,
                                                   ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                   polymodel_instance* pmi)
{
	if (m_segment) {
		m_segment->recalculate(base, currentAnimDelta, pmi);
	}
	m_duration[pmi->id] = m_segment ? m_segment->getDuration(pmi->id) : 0.0f;
	// Forgetting the last window lets the start sound fire again in the new run. The rest of the
	// record stays, so a sound still playing from before can be found and stopped.
	m_instances[pmi->id].lastUpper.reset();
}

void ModelAnimationSegmentSoundDuring::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time,
                                                          int pmi_id) const
{
	if (m_segment) {
		m_segment->calculateAnimation(base, time, pmi_id);
	}
}

void ModelAnimationSegmentSoundDuring::executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower,
                                                        float upper, ModelAnimationDirection direction, int pmi_id)
{
	polymodel_instance* pmi = model_get_instance(pmi_id);
	const float d = getDuration(pmi_id);
	// Played backwards with flipping on, the two sounds change places: the animation then begins
	// at its end, so that point gets the start sound and point 0 gets the end sound.
	const bool flipped = m_flipIfReversed && direction == ModelAnimationDirection::RWD;
	if (pmi != nullptr) {
		const std::optional<float> last = m_instances[pmi_id].lastUpper;
		if (reached(0.0f, lower, upper, last)) {
			flipped ? playEndSnd(pmi) : playStartSnd(pmi);
		}
		// The loop runs only in windows that touch neither end, which leaves both ends to the
		// start and end sounds.
		if (lower > 0.0f && upper < d) {
			playLoopSnd(pmi);
		}
		if (reached(d, lower, upper, last)) {
			flipped ? playStartSnd(pmi) : playEndSnd(pmi);
		}
		// Stored after both checks, since each compares against the end of the previous window.
		m_instances[pmi_id].lastUpper = upper;
	}
	if (m_segment) {
		m_segment->executeAnimation(state, lower, upper, direction, pmi_id);
	}
}

void ModelAnimationSegmentSoundDuring::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	// The own handle stays: it is resolved against each instance when a sound plays.
	if (m_segment) {
		m_segment->exchangeSubmodelPointers(replaceWith);
	}
}

void ModelAnimationSegmentSoundDuring::forceStopAnimation(int pmi_id)
{
	const auto it = m_instances.find(pmi_id);
	if (it != m_instances.end()) {
		instance_data& rec = it->second;
		// A loop is always cut off here because it would not end by itself. A start or end sound
		// is allowed to finish unless the segment was set up to abort running sounds.
		if ((m_abortSoundIfRunning || rec.interruptableSound) && rec.currentlyPlaying.isValid() &&
		    snd_is_playing(rec.currentlyPlaying)) {
			snd_stop(rec.currentlyPlaying);
			rec.interruptableSound = false;
			rec.currentlyPlaying = sound_handle::invalid();
		}
	}
	if (m_segment) {
		m_segment->forceStopAnimation(pmi_id);
	}
}

void ModelAnimationSegmentSoundDuring::playOnce(polymodel_instance* pmi, gamesnd_id sound)
{
	instance_data& rec = m_instances[pmi->id];
	// Stopping comes before the check for a valid new sound, so reaching an end with no sound of
	// its own still silences the loop. A one-shot sound that may not be aborted plays on, but its
	// handle is replaced by the new one and can no longer be stopped through this record.
	if ((m_abortSoundIfRunning || rec.interruptableSound) && rec.currentlyPlaying.isValid() &&
	    snd_is_playing(rec.currentlyPlaying)) {
		snd_stop(rec.currentlyPlaying);
	}
	if (sound.isValid()) {
		rec.currentlyPlaying = playSnd(pmi, sound, false);
		rec.interruptableSound = false;
	}
}

void ModelAnimationSegmentSoundDuring::playStartSnd(polymodel_instance* pmi)
{
	playOnce(pmi, m_start);
}

void ModelAnimationSegmentSoundDuring::playEndSnd(polymodel_instance* pmi)
{
	playOnce(pmi, m_end);
}

void ModelAnimationSegmentSoundDuring::playLoopSnd(polymodel_instance* pmi)
{
	if (!m_during.isValid()) {
		return;
	}
	instance_data& rec = m_instances[pmi->id];
	// This is called for each window inside the segment, so a running loop must not be started
	// again. Start sound and loop share one handle, which also makes the loop wait until the start
	// sound has finished.
	if (rec.currentlyPlaying.isValid() && snd_is_playing(rec.currentlyPlaying)) {
		return;
	}
	rec.currentlyPlaying = playSnd(pmi, m_during, true);
	rec.interruptableSound = true;
}

sound_handle ModelAnimationSegmentSoundDuring::playSnd(polymodel_instance* pmi, gamesnd_id sound, bool loop)
{
	game_snd* gs = gamesnd_get_game_sound(sound);
	if (gs == nullptr) {
		return sound_handle::invalid();
	}
	const object* objp = instance_object(pmi);
	const int submodel = objp != nullptr ? found_submodel(m_submodel, pmi) : -1;
	// With a submodel found on an object, the sound is placed in the world at the given offset, or
	// at the submodel's origin if there is none. Otherwise it plays without a position.
	if (submodel >= 0) {
		const vec3d local = m_position.value_or(vmd_zero_vector);
		vec3d world;
		model_instance_local_to_global_point(&world, &local, model_get(pmi->model_num), pmi, submodel, &objp->orient,
		                                     &objp->pos);
		return snd_play_3d(gs, &world, &View_position, m_radius, nullptr, loop, 1.0f, 1, nullptr, 1.0f, false, false);
	}
	if (loop) {
		return snd_play_looping(gs, 0.0f, -1, -1, 1.0f, 1);
	}
	return snd_play(gs, 0.0f, 1.0f, 1, false);
}

ModelAnimationSegmentParticlesDuring::ModelAnimationSegmentParticlesDuring(
    std::shared_ptr<ModelAnimationSegment> segment, ParticleEffectHandle effect, float atTime,
    std::shared_ptr<ModelAnimationSubmodel> submodel, std::optional<vec3d> position, std::optional<matrix> orientation,
    std::optional<ModelAnimationDirection> limitDirection)
    : m_segment(std::move(segment)), m_submodel(std::move(submodel)), m_position(position),
      m_orientation(orientation), m_limitDirection(limitDirection), m_effect(effect), m_atTime(atTime)
{
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentParticlesDuring::copy() const
{
	auto c = std::make_shared<ModelAnimationSegmentParticlesDuring>(*this);
	c->m_duration.clear();
	c->m_lastUpper.clear();
	if (m_segment) {
		c->m_segment = m_segment->copy();
	}
	return c;
}

void ModelAnimationSegmentParticlesDuring::recalculate(ModelAnimationSubmodelBuffer& base,
                                                       ModelAnimationSubmodelBuffer& currentAnimDelta,
                                                       polymodel_instance* pmi)
{
	if (m_segment) {
		m_segment->recalculate(base, currentAnimDelta, pmi);
	}
	m_duration[pmi->id] = m_segment ? m_segment->getDuration(pmi->id) : 0.0f;
	// A new run starts without a remembered window, so the effect can appear again even if the run
	// begins at the point where the last one stopped.
	m_lastUpper.erase(pmi->id);
}

void ModelAnimationSegmentParticlesDuring::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time,
                                                              int pmi_id) const
{
	if (m_segment) {
		m_segment->calculateAnimation(base, time, pmi_id);
	}
}

void ModelAnimationSegmentParticlesDuring::executeAnimation(const ModelAnimationSubmodelBuffer& state, float lower,
                                                            float upper, ModelAnimationDirection direction,
                                                            int pmi_id)
{
	// A time outside the segment is moved to its nearest end: an effect set for 5 seconds on a
	// segment of 3 appears at 3. The inner max keeps the upper bound from falling below the lower
	// one, which std::clamp does not allow.
	const float at = std::clamp(m_atTime, 0.0f, std::max(0.0f, getDuration(pmi_id)));
	const auto last = m_lastUpper.find(pmi_id);
	const std::optional<float> lastUpper =
	    last != m_lastUpper.end() ? std::optional<float>(last->second) : std::nullopt;
	if (reached(at, lower, upper, lastUpper) && (!m_limitDirection || *m_limitDirection == direction)) {
		createParticleSource(model_get_instance(pmi_id));
	}
	m_lastUpper[pmi_id] = upper;
	if (m_segment) {
		m_segment->executeAnimation(state, lower, upper, direction, pmi_id);
	}
}

void ModelAnimationSegmentParticlesDuring::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	if (m_segment) {
		m_segment->exchangeSubmodelPointers(replaceWith);
	}
}

// Particle sources already created are not tracked here, so a stop reaches only the wrapped
// segment.
void ModelAnimationSegmentParticlesDuring::forceStopAnimation(int pmi_id)
{
	if (m_segment) {
		m_segment->forceStopAnimation(pmi_id);
	}
}

void ModelAnimationSegmentParticlesDuring::createParticleSource(polymodel_instance* pmi)
{
	if (pmi == nullptr || !m_effect.isValid() || !particle::ParticleManager::initialized()) {
		return;
	}
	particle::ParticleSource* source = particle::ParticleManager::get()->createSource(m_effect);
	if (source == nullptr) {
		return;
	}
	const matrix orient = m_orientation.value_or(vmd_identity_matrix);
	const vec3d pos = m_position.value_or(vmd_zero_vector);
	const object* objp = instance_object(pmi);
	const int submodel = objp != nullptr ? found_submodel(m_submodel, pmi) : -1;
	// The effect is tied to the most specific thing available: the submodel, else the whole
	// object, else a fixed point. In the last case the offset itself serves as the position.
	std::unique_ptr<EffectHost> host;
	if (submodel >= 0) {
		host = std::make_unique<EffectHostSubmodel>(objp, submodel, pos, orient);
	} else if (objp != nullptr) {
		host = std::make_unique<EffectHostObject>(objp, pos, orient);
	} else {
		host = std::make_unique<EffectHostVector>(pos, orient, vmd_zero_vector);
	}
	source->setHost(std::move(host));
	source->finishCreation();
}

ModelAnimationSegmentIK::ModelAnimationSegmentIK(const vec3d& targetPosition, const std::optional<matrix>& targetRotation)
    : m_targetPosition(targetPosition), m_targetRotation(targetRotation),
      m_segment(std::make_shared<ModelAnimationSegmentParallel>())
{
}

void ModelAnimationSegmentIK::addLink(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                      std::shared_ptr<ik_constraint> constraint, float time,
                                      std::optional<angles> acceleration)
{
	// The zero angle only fills the place of the target so that the rotation has its two required
	// quantities. recalculate puts in the solver's result, taken as an absolute orientation. The
	// same rotation object goes into both the parallel group and the chain, so a target set
	// through the chain reaches the segment that is played.
	auto rotation = std::make_shared<ModelAnimationSegmentRotation>(submodel, angles{0.0f, 0.0f, 0.0f}, std::nullopt,
	                                                                time, acceleration,
	                                                                ModelAnimationCoordinateRelation::ABSOLUTE_COORDS);
	m_segment->addSegment(rotation);
	m_chain.push_back({std::move(submodel), constraint ? std::move(constraint) : std::make_shared<ik_constraint>(),
	                   std::move(rotation)});
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentIK::copy() const
{
	auto c = std::make_shared<ModelAnimationSegmentIK>(m_targetPosition, m_targetRotation);
	for (const chainlink_data& link : m_chain) {
		// Each copied rotation is entered in both the new group and the new chain. Copying the
		// group on its own would leave the chain setting targets on rotations that are not played.
		// The constraints stay shared between the copies.
		auto rotation = std::static_pointer_cast<ModelAnimationSegmentRotation>(link.animSegment->copy());
		c->m_segment->addSegment(rotation);
		c->m_chain.push_back({link.submodel, link.constraint, std::move(rotation)});
	}
	return c;
}

void ModelAnimationSegmentIK::recalculate(ModelAnimationSubmodelBuffer& base,
                                          ModelAnimationSubmodelBuffer& currentAnimDelta, polymodel_instance* pmi)
{
	m_duration[pmi->id] = 0.0f;
	const polymodel* pm = model_get(pmi->model_num);
	// The solver needs two joints, and every link a submodel to turn.
	if (pm == nullptr || m_chain.size() < 2) {
		return;
	}
	ik_solver_fabrik solver(15, 0.01f, 0.05f);
	const bsp_info* previous = nullptr;
	for (const chainlink_data& link : m_chain) {
		const bsp_info* sm = link.submodel ? link.submodel->findSubmodel(pmi).second : nullptr;
		if (sm == nullptr) {
			return;
		}
		if (previous != nullptr) {
			// Links have to be listed from the parent down without gaps: the parent of each
			// submodel must be the very submodel of the link before it. Leaving out a joint in
			// between ends the setup with an error.
			const bool child = sm->parent >= 0 && sm->parent < pm->n_models && &pm->submodel[sm->parent] == previous;
			if (!child) {
				Error(LOCATION,
				      "Tried to perform IK on a non-continuous chain. Submodel %s must be an immediate child of the "
				      "previous chain-link's submodel %s.",
				      sm->name, previous->name);
				return;
			}
		}
		solver.addNode(sm, link.constraint.get());
		previous = sm;
	}
	solver.solve(m_targetPosition, m_targetRotation ? &*m_targetRotation : nullptr);
	// Nodes were added in chain order, so walking both lists side by side pairs each link with its
	// solved rotation.
	auto node = solver.begin();
	for (const chainlink_data& link : m_chain) {
		angles a;
		vm_extract_angles_matrix_alternate(&a, &node->calculatedRot);
		link.animSegment->setTargetAngle(a);
		++node;
	}
	// The rotations derive their motion from the target angle, so this has to follow the loop that
	// sets it. The slowest link then decides the duration.
	m_segment->recalculate(base, currentAnimDelta, pmi);
	m_duration[pmi->id] = m_segment->getDuration(pmi->id);
}

void ModelAnimationSegmentIK::calculateAnimation(ModelAnimationSubmodelBuffer& base, float time, int pmi_id) const
{
	m_segment->calculateAnimation(base, time, pmi_id);
}

void ModelAnimationSegmentIK::exchangeSubmodelPointers(ModelAnimationSet& replaceWith)
{
	// The rotations and the chain hold separate handles to the submodels. Both need exchanging, or
	// the solver would look up different submodels from those the rotations turn.
	m_segment->exchangeSubmodelPointers(replaceWith);
	for (chainlink_data& link : m_chain) {
		if (link.submodel) {
			link.submodel = replaceWith.getSubmodel(link.submodel);
		}
	}
}

} // namespace animation
