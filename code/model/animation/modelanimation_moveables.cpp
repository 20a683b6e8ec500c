/*
 * Runs the moveables: named submodel motions that receive new targets during play. Initialising
 * one for a model instance builds a private animation, in most kinds a setter segment followed by
 * a motion segment, and keeps shared pointers to the segments under the instance's id. An update
 * then writes the pose reached so far into the setter, gives the motion its new target and
 * restarts, so the part carries on from where it is. The plain orientation kind has only a setter.
 * The set looks moveables up by lower-case name, and an instance must be initialised before
 * updates affect it.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "globalincs/pstypes.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"

namespace animation {

namespace {

// Radians per degree: an argument of 90 becomes PI / 2.
constexpr float Deg = PI / 180.0f;
using Relation = ModelAnimationCoordinateRelation;

// The values as ints; a fatal report names the failed conversion.
bool int_args(const std::vector<std::any>& args, size_t needed, const char* kind, const char* kindWord, int* out)
{
	// The count is checked before any element is read. Surplus arguments are ignored, and the
	// caller's array must have room for the needed number.
	if (args.size() < needed) {
		Error(LOCATION, "Tried updating moveable %s with too few (%d of %d) arguments!", kind,
		      static_cast<int>(args.size()), static_cast<int>(needed));
		return false;
	}
	try {
		for (size_t i = 0; i < needed; ++i) {
			// any_cast wants the exact type, so a float or a short throws here even if its value
			// is whole. Entries before the bad one are already written, so callers must not use
			// the array after a false return.
			out[i] = std::any_cast<int>(args[i]);
		}
	} catch (const std::bad_any_cast& e) {
		Error(LOCATION, "Argument error trying to update %s moveable: %s", kindWord, e.what());
		return false;
	}
	return true;
}

std::shared_ptr<ModelAnimation> new_private_animation(ModelAnimationSet* set)
{
	return std::make_shared<ModelAnimation>(false, false, true, set);
}

// The change the animation has made to the submodel so far, from an identity entry.
ModelAnimationData<false> progress(const ModelAnimation& anim, const std::shared_ptr<ModelAnimationSubmodel>& sm,
                                   int pmi_id)
{
	ModelAnimationSubmodelBuffer buffer;
	// Starting from identity leaves only what the animation itself contributes, without the
	// submodel's pose from other sources.
	buffer[sm] = {ModelAnimationSubmodel::identity, false};
	anim.m_animation->calculateAnimation(buffer, anim.getTime(pmi_id), pmi_id);
	return buffer[sm].data;
}

// Restarts the animation from where it is; one that was stopped registers anew on its start.
void restart(ModelAnimation& anim, polymodel_instance* pmi)
{
	// Updates call this last, once the segments hold their new targets.
	if (anim.instanceData(pmi->id).state != ModelAnimationState::UNTRIGGERED) {
		anim.forceRecalculate(pmi);
	}
	anim.start(pmi, ModelAnimationDirection::FWD);
}

// Gives null for a null instance and for one that was never initialised, and looks up without
// inserting. The pointer leads into the map, where it stays valid as other instances are added,
// until its own entry is erased.
template <class Parts>
Parts* parts_of(std::unordered_map<int, Parts>& parts, const polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return nullptr;
	}
	const auto it = parts.find(pmi->id);
	return it == parts.end() ? nullptr : &it->second;
}

} // namespace

void ModelAnimationMoveable::advanceToFinalState(polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	const auto it = m_instances.find(pmi->id);
	if (it != m_instances.end() && it->second.animation) {
		// The flags are force, instant and no pause: the animation jumps to its end even if it is
		// already under way.
		it->second.animation->start(pmi, ModelAnimationDirection::FWD, true, true, false);
	}
}

ModelAnimationMoveableOrientation::ModelAnimationMoveableOrientation(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                                                     const angles& defaultOrient)
    : m_submodel(std::move(submodel)), m_defaultPosOrient(defaultOrient)
{
}

void ModelAnimationMoveableOrientation::initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi)
{
	auto anim = new_private_animation(parentSet);
	// The setter is shared between the animation and m_setters, so that an update can change the
	// target inside the animation already built.
	auto setter = std::make_shared<ModelAnimationSegmentSetOrientation>(parentSet->getSubmodel(m_submodel),
	                                                                    m_defaultPosOrient, Relation::RELATIVE_COORDS);
	anim->setAnimation(setter);
	m_instances[pmi->id].animation = anim;
	m_setters[pmi->id] = setter;
	anim->start(pmi, ModelAnimationDirection::FWD);
}

void ModelAnimationMoveableOrientation::update(polymodel_instance* pmi, const std::vector<std::any>& args)
{
	int v[3];
	auto* setter = parts_of(m_setters, pmi);
	// Arguments are checked first, so bad ones are reported even when the instance is unknown. An
	// unknown instance on its own is passed over silently.
	if (!int_args(args, 3, "orientation", "orientation", v) || setter == nullptr) {
		return;
	}
	// The entry exists because initialize fills m_instances and m_setters together. The last two
	// arguments trade places in the angles initialiser: 10, 20, 30 goes in as 10, 30, 20 degrees.
	ModelAnimation& anim = *m_instances[pmi->id].animation;
	(*setter)->setTargetAngle(angles{v[0] * Deg, v[2] * Deg, v[1] * Deg});
	restart(anim, pmi);
}

ModelAnimationMoveableRotation::ModelAnimationMoveableRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                                               const angles& defaultOrient, const angles& velocity,
                                                               std::optional<angles> acceleration)
    : m_submodel(std::move(submodel)), m_defaultPosOrient(defaultOrient), m_velocity(velocity),
      m_acceleration(acceleration)
{
}

void ModelAnimationMoveableRotation::initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi)
{
	auto sm = parentSet->getSubmodel(m_submodel);
	auto anim = new_private_animation(parentSet);
	matrix start;
	vm_angles_2_matrix(&start, &m_defaultPosOrient);
	// The setter needs a matrix here, since updates will feed it the orientation matrix reached so
	// far.
	auto setter = std::make_shared<ModelAnimationSegmentSetOrientation>(sm, start, Relation::RELATIVE_COORDS);
	auto motion = std::make_shared<ModelAnimationSegmentRotation>(sm, m_defaultPosOrient, m_velocity, std::nullopt,
	                                                              m_acceleration, Relation::ABSOLUTE_COORDS);
	// Serial order matters: the setter first puts the submodel in its starting pose, and the
	// motion then turns it from there. Both begin with the default orientation, so the first run
	// settles in the default pose.
	auto root = std::make_shared<ModelAnimationSegmentSerial>();
	root->addSegment(setter);
	root->addSegment(motion);
	anim->setAnimation(root);
	m_instances[pmi->id].animation = anim;
	m_parts[pmi->id] = {sm, setter, motion};
	anim->start(pmi, ModelAnimationDirection::FWD);
}

void ModelAnimationMoveableRotation::update(polymodel_instance* pmi, const std::vector<std::any>& args)
{
	int v[3];
	parts* parts = parts_of(m_parts, pmi);
	if (!int_args(args, 3, "rotation", "rotation", v) || parts == nullptr) {
		return;
	}
	ModelAnimation& anim = *m_instances[pmi->id].animation;
	// Must come before the targets change, as the pose is computed from the very segments that are
	// about to be altered.
	const ModelAnimationData<false> now = progress(anim, parts->handle, pmi->id);
	// The restart begins again at the setter, so it must hold the pose reached so far, or the part
	// would snap back to its old starting point before turning.
	parts->setter->setTargetOrientation(now.orientation);
	parts->motion->setTargetAngle(angles{v[0] * Deg, v[2] * Deg, v[1] * Deg});
	restart(anim, pmi);
}

ModelAnimationMoveableTranslation::ModelAnimationMoveableTranslation(
    std::shared_ptr<ModelAnimationSubmodel> submodel, const vec3d& defaultOffset, const vec3d& velocity,
    std::optional<vec3d> acceleration)
    : m_submodel(std::move(submodel)), m_defaultOffset(defaultOffset), m_velocity(velocity),
      m_acceleration(acceleration)
{
}

void ModelAnimationMoveableTranslation::initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi)
{
	auto sm = parentSet->getSubmodel(m_submodel);
	auto anim = new_private_animation(parentSet);
	auto setter = std::make_shared<ModelAnimationSegmentSetOffset>(sm, m_defaultOffset, Relation::RELATIVE_COORDS);
	// The target is absolute and in the parent's axes, so an update states where the submodel
	// should end up, not how far it should go from its present place.
	auto motion = std::make_shared<ModelAnimationSegmentTranslation>(
	    sm, m_defaultOffset, m_velocity, std::nullopt, m_acceleration,
	    ModelAnimationSegmentTranslation::CoordinateSystem::COORDS_PARENT, Relation::ABSOLUTE_COORDS);
	auto root = std::make_shared<ModelAnimationSegmentSerial>();
	root->addSegment(setter);
	root->addSegment(motion);
	anim->setAnimation(root);
	m_instances[pmi->id].animation = anim;
	m_parts[pmi->id] = {sm, setter, motion};
	anim->start(pmi, ModelAnimationDirection::FWD);
}

void ModelAnimationMoveableTranslation::update(polymodel_instance* pmi, const std::vector<std::any>& args)
{
	int v[3];
	parts* parts = parts_of(m_parts, pmi);
	if (!int_args(args, 3, "translation", "translation", v) || parts == nullptr) {
		return;
	}
	ModelAnimation& anim = *m_instances[pmi->id].animation;
	// Taken while the segments still hold the old targets. The offset reached so far becomes the
	// new starting point, and the motion covers the remaining way. An argument of 250 asks for 2.5
	// metres.
	const ModelAnimationData<false> now = progress(anim, parts->handle, pmi->id);
	parts->setter->setTarget(now.position);
	// Hundredths of a metre, so scripts can pass whole numbers.
	parts->motion->setTarget(vec3d{{{v[0] * 0.01f, v[1] * 0.01f, v[2] * 0.01f}}});
	restart(anim, pmi);
}

ModelAnimationMoveableAxisRotation::ModelAnimationMoveableAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
                                                                       float velocity,
                                                                       std::optional<float> acceleration,
                                                                       const vec3d& axis)
    : m_submodel(std::move(submodel)), m_velocity(velocity), m_acceleration(acceleration), m_axis(axis)
{
}

void ModelAnimationMoveableAxisRotation::initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi)
{
	auto sm = parentSet->getSubmodel(m_submodel);
	auto anim = new_private_animation(parentSet);
	auto setter = std::make_shared<ModelAnimationSegmentSetOrientation>(sm, vmd_identity_matrix,
	                                                                    Relation::RELATIVE_COORDS);
	auto motion = std::make_shared<ModelAnimationSegmentAxisRotation>(sm, 0.0f, m_velocity, std::nullopt,
	                                                                  m_acceleration, m_axis);
	auto root = std::make_shared<ModelAnimationSegmentSerial>();
	root->addSegment(setter);
	root->addSegment(motion);
	anim->setAnimation(root);
	m_instances[pmi->id].animation = anim;
	// setterOrientation mirrors the orientation given to the setter. Updates build on it, so the
	// two must change together.
	m_parts[pmi->id] = {sm, setter, vmd_identity_matrix, motion};
	anim->start(pmi, ModelAnimationDirection::FWD);
}

void ModelAnimationMoveableAxisRotation::update(polymodel_instance* pmi, const std::vector<std::any>& args)
{
	int v[1];
	parts* parts = parts_of(m_parts, pmi);
	if (!int_args(args, 1, "axis rotation", "axis rotation", v) || parts == nullptr) {
		return;
	}
	ModelAnimation& anim = *m_instances[pmi->id].animation;
	// Only this moveable's own turning counts: its motion segment alone, on top of its setter.
	ModelAnimationSubmodelBuffer buffer;
	buffer[parts->handle] = {ModelAnimationSubmodel::identity, false};
	// Reads the motion at the animation's present time, before its target is replaced below.
	parts->motion->calculateAnimation(buffer, anim.getTime(pmi->id), pmi->id);
	matrix turned;
	// Adds the turn made since the last restart to the orientation the setter started from, which
	// gives the whole turn since initialisation.
	vm_matrix_x_matrix(&turned, &parts->setterOrientation, &buffer[parts->handle].data.orientation);
	parts->setterOrientation = turned;
	parts->setter->setTargetOrientation(turned);

	float current = 0.0f;
	// Reduces the whole turn to a single angle about the motion's axis, because the motion's
	// target is an angle to add to the setter's pose.
	vm_closest_angle_to_matrix(&turned, &parts->motion->axis(), &current);
	// Brings the angle into the range above -PI up to and including PI: 270 degrees becomes -90,
	// and -200 first becomes 160 and stays there. If the part stands at 10 degrees and 350 is
	// asked for, the motion is told to turn 340 onward, not 20 back.
	current = std::fmod(current, PI2);
	if (current < 0.0f) {
		current += PI2;
	}
	if (current > PI) {
		current -= PI2;
	}
	// Not wrapped: a request far round the circle turns the long way, as asked.
	parts->motion->setTargetAngle(v[0] * Deg - current);
	restart(anim, pmi);
}

ModelAnimationMoveableIK::ModelAnimationMoveableIK(std::vector<moveable_chainlink> chain, float time)
    : m_time(time), m_chain(std::move(chain))
{
}

void ModelAnimationMoveableIK::initialize(ModelAnimationSet* parentSet, polymodel_instance* pmi)
{
	parts p;
	// The setters run in parallel so that the whole chain takes its starting pose together, before
	// the motion that follows them in the serial root.
	auto setters = std::make_shared<ModelAnimationSegmentParallel>();
	// The chain at rest: its end sits at the sum of the links' offsets after the root.
	vec3d rest = vmd_zero_vector;
	for (size_t i = 0; i < m_chain.size(); ++i) {
		// A link may have no submodel. It still gets an entry in handles and setters, so that one
		// index means the same link in both lists and in m_chain.
		auto sm = m_chain[i].submodel ? parentSet->getSubmodel(m_chain[i].submodel) : nullptr;
		p.handles.push_back(sm);
		auto setter = std::make_shared<ModelAnimationSegmentSetOrientation>(sm, vmd_identity_matrix,
		                                                                    Relation::RELATIVE_COORDS);
		p.setters.push_back(setter);
		setters->addSegment(setter);
		const bsp_info* record = sm ? sm->findSubmodel(pmi).second : nullptr;
		// With offsets of 5, 2 and 1 along one axis, the rest position is 3: the first link's own
		// offset places the chain as a whole and is left out.
		if (i > 0 && record != nullptr) {
			vm_vec_add2(&rest, &record->offset);
		}
	}
	// The rest position is the first target, so the chain is asked for nothing but its resting
	// place until an update arrives.
	p.motion = std::make_shared<ModelAnimationSegmentIK>(rest, std::nullopt);
	// A second loop is needed because the motion is built from the rest position, which is
	// complete only after the first.
	for (size_t i = 0; i < m_chain.size(); ++i) {
		p.motion->addLink(p.handles[i], m_chain[i].constraint, m_time, m_chain[i].acceleration);
	}
	auto root = std::make_shared<ModelAnimationSegmentSerial>();
	root->addSegment(setters);
	root->addSegment(p.motion);
	auto anim = new_private_animation(parentSet);
	anim->setAnimation(root);
	m_instances[pmi->id].animation = anim;
	m_parts[pmi->id] = std::move(p);
	anim->start(pmi, ModelAnimationDirection::FWD);
}

void ModelAnimationMoveableIK::update(polymodel_instance* pmi, const std::vector<std::any>& args)
{
	int v[6];
	parts* parts = parts_of(m_parts, pmi);
	if (!int_args(args, 3, "IK", "IK", v) || parts == nullptr) {
		return;
	}
	// A target orientation needs all three angles, the first of them an int.
	const bool oriented = args.size() > 5 && args[3].type() == typeid(int);
	// Converts all six again, this time reporting a bad fifth or sixth argument. When there are
	// only four or five, or the fourth is not an int, the extras are ignored and just the position
	// is used.
	if (oriented && !int_args(args, 6, "IK", "IK", v)) {
		return;
	}
	ModelAnimation& anim = *m_instances[pmi->id].animation;
	ModelAnimationSubmodelBuffer buffer;
	// Each link's submodel needs its own identity entry, because a single calculation below yields
	// the pose of the whole chain.
	for (const auto& handle : parts->handles) {
		if (handle) {
			buffer[handle] = {ModelAnimationSubmodel::identity, false};
		}
	}
	anim.m_animation->calculateAnimation(buffer, anim.getTime(pmi->id), pmi->id);
	// Runs after the calculation, so that no setter changes while the chain's present pose is
	// still being worked out.
	for (size_t i = 0; i < parts->handles.size(); ++i) {
		if (parts->handles[i]) {
			parts->setters[i]->setTargetOrientation(buffer[parts->handles[i]].data.orientation);
		}
	}
	parts->motion->m_targetPosition = vec3d{{{v[0] * 0.01f, v[1] * 0.01f, v[2] * 0.01f}}};
	// Clears the orientation left by an earlier update, which would otherwise still bind a request
	// that gives a position alone.
	parts->motion->m_targetRotation.reset();
	if (oriented) {
		const angles a{v[3] * Deg, v[5] * Deg, v[4] * Deg};
		matrix m;
		vm_angles_2_matrix(&m, &a);
		parts->motion->m_targetRotation = m;
	}
	restart(anim, pmi);
}

// ---- The set's moveables ----

void ModelAnimationSet::addMoveable(const std::string& name, std::shared_ptr<ModelAnimationMoveable> moveable)
{
	std::string key = name;
	// Names are stored in lower case, so lookups must fold theirs the same way. The unsigned char
	// parameter matters because tolower is undefined for negative values other than EOF.
	std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	// emplace does not overwrite: if two names differ only in case, the one added first stays.
	m_moveableSet.emplace(key, std::move(moveable));
}

bool ModelAnimationSet::updateMoveable(polymodel_instance* pmi, const std::string& name,
                                       const std::vector<std::any>& args) const
{
	std::string key = name;
	std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	const auto it = m_moveableSet.find(key);
	if (it == m_moveableSet.end()) {
		return false;
	}
	// The result says only that the name was found. The moveable may still turn down the arguments
	// or the instance without the caller being told.
	it->second->update(pmi, args);
	return true;
}

bool ModelAnimationSet::advanceMoveableToFinal(polymodel_instance* pmi, const std::string& name) const
{
	std::string key = name;
	std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	const auto it = m_moveableSet.find(key);
	if (it == m_moveableSet.end()) {
		return false;
	}
	it->second->advanceToFinalState(pmi);
	return true;
}

void ModelAnimationSet::initializeMoveables(polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	// Every moveable gets fresh segments for this instance. Running it again replaces the earlier
	// ones, and targets set by updates go with them.
	for (auto& [name, moveable] : m_moveableSet) {
		moveable->initialize(this, pmi);
	}
}

std::vector<std::string> ModelAnimationSet::getRegisteredMoveables() const
{
	std::vector<std::string> out;
	// These are the lower-case keys, not the spelling given to addMoveable.
	for (const auto& [name, moveable] : m_moveableSet) {
		out.push_back(name);
	}
	return out;
}

} // namespace animation
