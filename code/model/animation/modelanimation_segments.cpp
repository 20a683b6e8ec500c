#include <algorithm>
#include <cmath>

#include "globalincs/pstypes.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"

namespace animation {

namespace {

void apply_change(ModelAnimationSubmodelBuffer& buffer, const std::shared_ptr<ModelAnimationSubmodel>& sm,
                  const ModelAnimationData<true>& change)
{
	auto& entry = buffer[sm];
	entry.data.applyDelta(change);
	entry.modified = true;
}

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
	vm_copy_transpose(&from_t, &from);
	vm_matrix_x_matrix(&out, &target, &from_t);
	return out;
}

float signed_as(float magnitude, float sign_of)
{
	return std::signbit(sign_of) ? -std::fabs(magnitude) : std::fabs(magnitude);
}

} // namespace

// ---- Groups ----

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSerial::copy() const
{
	auto c = std::make_shared<ModelAnimationSegmentSerial>();
	for (const auto& s : m_segments) {
		c->addSegment(s->copy());
	}
	return c;
}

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
		s->calculateAnimation(currentAnimDelta, d, pmi->id);
	}
	m_duration[pmi->id] = total;
}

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
		ModelAnimationSubmodelBuffer own = base;
		s->recalculate(own, currentAnimDelta, pmi);
		longest = std::max(longest, s->getDuration(pmi->id));
	}
	m_duration[pmi->id] = longest;
}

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
	m_rot = vmd_identity_matrix;
	if (m_submodel == nullptr) {
		return;
	}
	const auto [smi, sm] = m_submodel->findSubmodel(pmi);
	if (sm == nullptr) {
		return;
	}
	angles a{0.0f, 0.0f, 0.0f};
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
			w = std::signbit(accel) ? std::min(w, 0.0f) : std::max(w, 0.0f);
			x += w;
		}
	} else {
		x = velocity * t;
	}
	return target >= 0.0f ? std::min(x, target) : std::max(x, target);
}

float motion_profiles_compute(const std::vector<MotionInputs>& in, std::optional<float> time,
                              std::vector<MotionProfile>& out, const char* name, bool rotation)
{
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
				p.accel = signed_as(a, v);
				p.accelTime = std::min(v / p.accel, t / 2.0f);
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
		p.velocity = signed_as(p.velocity, d);
		if (a != 0.0f) {
			p.accel = signed_as(a, d);
			const float va = p.velocity / p.accel;
			const float dv = d / p.velocity;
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

std::optional<float> part(const std::optional<angles>& a, float angles::*m)
{
	return a ? std::optional<float>((*a).*m) : std::nullopt;
}

std::optional<float> part(const std::optional<vec3d>& v, int i)
{
	return v ? std::optional<float>(v->a1d[i]) : std::nullopt;
}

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
	if (defined_count(m_targetAngle.has_value(), m_velocity.has_value(), m_time.has_value()) != 2) {
		Assertion(false, "Tried to run over- or underdefined rotation. Define exactly two out of 'time', 'velocity', "
		                 "and 'angle'!");
		return;
	}
	auto& profiles = m_instances[pmi->id];
	profiles.clear();
	if (m_submodel == nullptr || m_submodel->findSubmodel(pmi).first == nullptr) {
		return;
	}
	std::optional<angles> target = m_targetAngle;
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
	m_instances.erase(pmi->id);
	if (m_submodel == nullptr || m_submodel->findSubmodel(pmi).first == nullptr) {
		return;
	}
	std::vector<MotionProfile> out;
	m_duration[pmi->id] = motion_profiles_compute({{m_targetAngle, m_velocity, m_acceleration}}, m_time, out,
	                                              m_submodel->name().c_str(), true);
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
		target = *target - reference_pose(base, currentAnimDelta, m_submodel, m_relationType).position;
	}
	std::vector<MotionInputs> in(3);
	for (int i = 0; i < 3; ++i) {
		in[i] = {part(target, i), part(m_velocity, i), part(m_acceleration, i)};
	}
	m_duration[pmi->id] = motion_profiles_compute(in, m_time, data.components, m_submodel->name().c_str(), false);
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
