/*
 * Plays table-defined motions on the submodels of a model instance. A ModelAnimationSet owns
 * submodel handles and the animations filed by trigger, subtype and name; its lookups return an
 * AnimationList, whose start() passes the instance on to ModelAnimation::start(). After that
 * stepAnimations() fills a buffer with base poses, lets the listed animations advance and add
 * their deltas, and has apply() write the result to the model. State is kept per instance id in
 * the animations and handles, while s_runningAnimations and s_animationById are shared by all
 * sets. For a new ship anim_set_initial_states() has to clear old state and bake the Initial poses
 * before it starts OnSpawn.
 */
#include "model/animation/modelanimation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "ship/ship.h"
#include "parse/string_utils.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

namespace animation {

// The keywords anim_match_type() looks for at the start of a text. None of them is the beginning
// of another, so the order of the map does not affect the match; a new keyword "dock" would break
// that, since it also begins "docked" and "docking-stage-1". None has no entry, so at() would
// throw for it.
const std::map<ModelAnimationTriggerType, std::pair<const char*, bool>> Animation_types = {
    {ModelAnimationTriggerType::Initial, {"initial", false}},
    {ModelAnimationTriggerType::OnSpawn, {"on-spawn", false}},
    {ModelAnimationTriggerType::Docking_Stage1, {"docking-stage-1", false}},
    {ModelAnimationTriggerType::Docking_Stage2, {"docking-stage-2", false}},
    {ModelAnimationTriggerType::Docking_Stage3, {"docking-stage-3", false}},
    {ModelAnimationTriggerType::Docked, {"docked", false}},
    {ModelAnimationTriggerType::PrimaryBank, {"primary-bank", false}},
    {ModelAnimationTriggerType::SecondaryBank, {"secondary-bank", false}},
    {ModelAnimationTriggerType::DockBayDoor, {"fighterbay", false}},
    {ModelAnimationTriggerType::Afterburner, {"afterburner", false}},
    {ModelAnimationTriggerType::TurretFiring, {"turret-firing", false}},
    {ModelAnimationTriggerType::Scripted, {"scripted", false}},
    {ModelAnimationTriggerType::TurretFired, {"turret-fired", true}},
    {ModelAnimationTriggerType::PrimaryFired, {"primary-fired", true}},
    {ModelAnimationTriggerType::SecondaryFired, {"secondary-fired", true}},
};

// Filled by emplace() and changeShipName(). It holds shared pointers, so an animation stays alive
// through its entry here, and when an id is used twice the later animation replaces the earlier
// one.
std::unordered_map<unsigned int, std::shared_ptr<ModelAnimation>> ModelAnimationSet::s_animationById;
// Keyed by polymodel instance id. An entry holds the animations to be stepped and the set that
// supplies their base poses; the order of the list is the order in which the deltas are applied.
std::unordered_map<int, ModelAnimationSet::RunningAnimationList> ModelAnimationSet::s_runningAnimations;

// Handed out by getInitialData() when there is no instance or the submodel cannot be found, so its
// callers need no separate failure path.
const ModelAnimationData<false> ModelAnimationSubmodel::identity{};
// Raised by stop() and clearShipData(), lowered by cleanRunning(). It marks that the running lists
// may hold entries which are no longer triggered.
bool ModelAnimation::s_stoppedSincePrune = false;

// Brings t back into lo..hi and reports whether the direction of play has turned round. With lo 0
// and hi 2, a time of 2.5 becomes 1.5 and flipped under BOUNCE and BOUNCE_ONCE, 0.5 under WRAP,
// and 2 under TRUNC.
std::pair<float, bool> animationTimeWrap(float t, float lo, float hi, AnimationTimeWrapMode mode)
{
	bool flipped = false;
	switch (mode) {
	case AnimationTimeWrapMode::BOUNCE: {
		// An empty range would reflect forever; a huge overshoot would take as long.
		if (!(hi > lo) || !std::isfinite(t)) {
			return {lo, false};
		}
		const float span = hi - lo;
		// Twice the span is one full trip up and back. With lo 0 and hi 2, t 5 gives r 1, which
		// lies on the way up and stays 1; t 3 gives r 3, which lies on the way back and is
		// mirrored to 1.
		float r = std::fmod(t - lo, 2.0f * span);
		// std::fmod keeps the sign of its first argument, so a time below lo needs one full trip
		// added: with 0..2, t -0.5 gives r 3.5 and a result of 0.5.
		if (r < 0.0f) {
			r += 2.0f * span;
		}
		// The number of reflections is odd exactly when the folded time lies in the mirrored half.
		const double reflections = t > hi ? std::ceil((t - hi) / span) : (t < lo ? std::ceil((lo - t) / span) : 0.0);
		// With 0..2, t 5 counts ceil(3 / 2) = 2 reflections and keeps its direction, while t 3
		// counts ceil(1 / 2) = 1 and turns round.
		flipped = std::fmod(reflections, 2.0) != 0.0;
		t = r <= span ? lo + r : hi - (r - span);
		return {t, flipped};
	}
	case AnimationTimeWrapMode::BOUNCE_ONCE:
		if (t > hi) {
			flipped = true;
			t = 2.0f * hi - t;
		} else if (t < lo) {
			flipped = true;
			t = 2.0f * lo - t;
		}
		// A single reflection can overshoot the other end: with 0..2, t 5 is mirrored to -1 and
		// the clamp raises it to 0. std::clamp requires ordered bounds, and std::max provides them
		// when hi is below lo.
		return {std::clamp(t, lo, std::max(lo, hi)), flipped};
	case AnimationTimeWrapMode::TRUNC:
		return {std::clamp(t, lo, std::max(lo, hi)), false};
	case AnimationTimeWrapMode::WRAP: {
		if (!(hi > lo) || !std::isfinite(t)) {
			return {lo, false};
		}
		// r has the sign of t - lo, so a time below lo is counted back from hi. With 1..4, t 5
		// gives r 1 and a result of 2; t 0.5 gives r -0.5 and a result of 3.5. A time of exactly
		// hi becomes lo.
		const float r = std::fmod(t - lo, hi - lo);
		return {r < 0.0f ? hi + r : lo + r, false};
	}
	}
	return {t, false};
}

// Adds a delta to an absolute pose; a part the delta does not hold is left as it is. The old
// orientation is the second operand, and rotations do not commute, so swapping the operands or the
// order of the animations changes the resulting pose.
void ModelAnimationData<false>::applyDelta(const ModelAnimationData<true>& delta)
{
	if (delta.orientation) {
		// Copied because orientation is both an operand and the destination of the product.
		const matrix old = orientation;
		vm_matrix_x_matrix(&orientation, &*delta.orientation, &old);
	}
	if (delta.position) {
		position = *delta.position + position;
	}
}

float ModelAnimationSegment::getDuration(int pmi_id) const
{
	return m_duration[pmi_id];
}

// ---- Submodel handles ----

ModelAnimationSubmodel::ModelAnimationSubmodel(std::string name) : m_name(std::move(name))
{
	// With names stored in lower case, getSubmodel() can compare handles by plain equality. The
	// lambda takes an unsigned char because std::tolower is undefined for negative char values.
	std::transform(m_name.begin(), m_name.end(), m_name.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSubmodel::copy() const
{
	auto c = std::make_shared<ModelAnimationSubmodel>(*this);
	// The copy starts with the same name but without the cached indices, so its first
	// findSubmodel() searches again.
	c->m_submodel.clear();
	return c;
}

// Turns the stored name into the live submodel and its model data. The index is searched once per
// model id and then cached, a miss included as -1, so a name not found the first time is not
// looked for again by this handle. The two pointers are either both null or both set, which is why
// callers may test just the first.
std::pair<submodel_instance*, bsp_info*> ModelAnimationSubmodel::findSubmodel(polymodel_instance* pmi)
{
	if (pmi == nullptr || pmi->id < 0) {
		return {nullptr, nullptr};
	}
	polymodel* pm = model_get(pmi->model_num);
	if (pm == nullptr) {
		return {nullptr, nullptr};
	}
	int num;
	const auto cached = m_submodel.find(pm->id);
	if (cached != m_submodel.end()) {
		num = cached->second;
	} else {
		num = -1;
		for (int i = 0; i < pm->n_models; ++i) {
			if (subsystem_stricmp(pm->submodel[i].name, m_name.c_str()) == 0) {
				num = i;
				break;
			}
		}
		m_submodel.emplace(pm->id, num);
	}
	// Found and cached indices pass the same test, against the model and against the instance,
	// because the result points into both arrays.
	if (num < 0 || num >= pm->n_models || num >= static_cast<int>(pmi->submodel.size())) {
		return {nullptr, nullptr};
	}
	return {&pmi->submodel[num], &pm->submodel[num]};
}

// Supplies the pose the deltas are added to. It is captured from the submodel on the first
// request, so that request has to come before something moves the submodel; otherwise the moved
// pose becomes the base.
ModelAnimationData<false> ModelAnimationSubmodel::getInitialData(polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return identity;
	}
	auto it = m_initialData.find(pmi->id);
	if (it == m_initialData.end()) {
		if (!saveCurrentAsBase(pmi, false)) {
			return identity;
		}
		it = m_initialData.find(pmi->id);
	}
	return it->second;
}

// Makes the current pose the base for later buffers. With isInitialType the previous pose is set
// to the same values, so the jump into an Initial pose does not look like motion when
// copyToSubmodel() works out its rates.
bool ModelAnimationSubmodel::saveCurrentAsBase(polymodel_instance* pmi, bool isInitialType)
{
	auto [smi, sm] = findSubmodel(pmi);
	if (smi == nullptr || sm == nullptr) {
		return false;
	}
	// The flag and the movement types belong to the model, not to this instance, so the change
	// reaches other instances of the same model. Only a type of NONE is replaced; a type that is
	// already set stays.
	if (!sm->flags[Model::Submodel_flags::Can_move]) {
		const polymodel* pm = model_get(pmi->model_num);
		mprintf(("Submodel %s of model %s is animated and has movement enabled.\n", sm->name, pm->filename));
		sm->flags.set(Model::Submodel_flags::Can_move);
		if (sm->rotation_type == MOVEMENT_TYPE_NONE) {
			sm->rotation_type = MOVEMENT_TYPE_TRIGGERED;
		}
		if (sm->translation_type == MOVEMENT_TYPE_NONE) {
			sm->translation_type = MOVEMENT_TYPE_TRIGGERED;
		}
	}
	m_initialData[pmi->id] = {smi->canonical_offset, smi->canonical_orient};
	if (isInitialType) {
		smi->canonical_prev_orient = smi->canonical_orient;
		smi->canonical_prev_offset = smi->canonical_offset;
	}
	return true;
}

// Writes the finished pose and derives the turn and shift rates from the difference to the
// previous pose, which is read here but not updated. A turn of 0.1 in a frame of 0.02 seconds
// gives a rate of 5.
void ModelAnimationSubmodel::copyToSubmodel(const ModelAnimationData<false>& data, polymodel_instance* pmi)
{
	auto [smi, sm] = findSubmodel(pmi);
	if (smi == nullptr) {
		return;
	}
	smi->canonical_orient = data.orientation;
	matrix prev_t;
	// The transpose of a rotation matrix is its inverse, so the new orientation times the
	// transposed old one is the rotation that lies between them.
	vm_copy_transpose(&prev_t, &smi->canonical_prev_orient);
	matrix diff;
	vm_matrix_x_matrix(&diff, &smi->canonical_orient, &prev_t);
	float angle = 0.0f;
	vec3d axis = vmd_zero_vector;
	vm_matrix_to_rot_axis_and_angle(&diff, &angle, &axis);
	smi->rotation_axis = axis;
	// A zero frame time (paused game, first frame) gives no meaningful rate.
	smi->current_turn_rate = flFrametime > 0.0f ? angle / flFrametime : 0.0f;

	smi->canonical_offset = data.position;
	const vec3d v = smi->canonical_offset - smi->canonical_prev_offset;
	// A magnitude has no sign, so the side is taken from the translation axis: moving 0.5 against
	// the axis in 0.1 seconds gives a rate of -5.
	const float sign = vm_vec_dot(&v, &smi->translation_axis) < 0.0f ? -1.0f : 1.0f;
	smi->current_shift_rate = flFrametime > 0.0f ? sign * vm_vec_mag(&v) / flFrametime : 0.0f;
}

ModelAnimationSubmodelTurret::ModelAnimationSubmodelTurret(std::string subsystemName, bool findBarrel,
                                                           std::string SIPname)
    : ModelAnimationSubmodel(std::move(subsystemName)), m_SIPname(std::move(SIPname)), m_findBarrel(findBarrel)
{
	// getSubmodel() relies on this flag before its static casts to the turret type, so no other
	// handle type may set it.
	is_turret = true;
}

std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSubmodelTurret::copy() const
{
	// The derived type has to be built here; the copy() of the base class would lose the barrel
	// choice and the class name.
	auto c = std::make_shared<ModelAnimationSubmodelTurret>(*this);
	c->m_submodel.clear();
	return c;
}

// Resolves the name through the subsystems of the ship class, not the model's submodel names,
// because the handle may stand for the barrel of the named turret. If the class cannot be
// determined, nothing is cached and the next call tries again; a subsystem that is missing from a
// known class is cached as -1.
std::pair<submodel_instance*, bsp_info*> ModelAnimationSubmodelTurret::findSubmodel(polymodel_instance* pmi)
{
	if (pmi == nullptr || pmi->id < 0) {
		return {nullptr, nullptr};
	}
	polymodel* pm = model_get(pmi->model_num);
	if (pm == nullptr) {
		return {nullptr, nullptr};
	}
	int num;
	const auto cached = m_submodel.find(pm->id);
	if (cached != m_submodel.end()) {
		num = cached->second;
	} else {
		// The class of the ship the instance belongs to; an instance without an object uses the
		// class named for the handle. Any other object has no turrets to search.
		int classIndex = -1;
		if (pmi->objnum >= 0 && pmi->objnum < MAX_OBJECTS) {
			const object& obj = Objects[pmi->objnum];
			if (obj.type == OBJ_SHIP && obj.instance >= 0 && obj.instance < MAX_SHIPS) {
				classIndex = Ships[obj.instance].ship_info_index;
			}
		} else {
			classIndex = ship_info_lookup(m_SIPname.c_str());
		}
		if (classIndex < 0 || classIndex >= static_cast<int>(Ship_info.size())) {
			return {nullptr, nullptr};
		}
		num = -1;
		for (const model_subsystem& ss : Ship_info[static_cast<size_t>(classIndex)].subsystems) {
			if (subsystem_stricmp(ss.subobj_name, m_name.c_str()) == 0) {
				if (m_findBarrel) {
					// Where the gun submodel is the turret base itself there is no separate
					// barrel. The -1 keeps a barrel handle from moving the base.
					num = ss.turret_gun_sobj == ss.subobj_num ? -1 : ss.turret_gun_sobj;
				} else {
					num = ss.subobj_num;
				}
				break;
			}
		}
		m_submodel.emplace(pm->id, num);
	}
	if (num < 0 || num >= pm->n_models || num >= static_cast<int>(pmi->submodel.size())) {
		return {nullptr, nullptr};
	}
	return {&pmi->submodel[num], &pm->submodel[num]};
}

void ModelAnimationSubmodelTurret::copyToSubmodel(const ModelAnimationData<false>& data, polymodel_instance* pmi)
{
	auto [smi, sm] = findSubmodel(pmi);
	if (smi == nullptr) {
		return;
	}
	// Turrets keep their pose as angles for their aiming; rates are theirs to set.
	smi->canonical_orient = data.orientation;
	smi->rotation_axis = sm->rotation_axis;
	float angle = 0.0f;
	// Reduces the orientation matrix to one angle about the rotation axis. The current and the
	// idle angle both take it, so the two agree with the animated pose.
	vm_closest_angle_to_matrix(&smi->canonical_orient, &smi->rotation_axis, &angle);
	smi->cur_angle = angle;
	smi->turret_idle_angle = angle;
	smi->canonical_offset = data.position;
	smi->translation_axis = sm->translation_axis;
	const float sign = vm_vec_dot(&smi->canonical_offset, &smi->translation_axis) < 0.0f ? -1.0f : 1.0f;
	// The length of the offset, signed by the side of the axis it points to: an offset of length 3
	// against the axis is stored as -3.
	smi->cur_offset = sign * vm_vec_mag(&smi->canonical_offset);
}

// apply() calls this for submodels no animation has changed in the step, so a turn rate from an
// earlier step does not linger.
void ModelAnimationSubmodel::resetPhysicsData(polymodel_instance* pmi)
{
	auto [smi, sm] = findSubmodel(pmi);
	if (smi != nullptr) {
		smi->current_turn_rate = 0.0f;
	}
}

// Puts back the captured base pose. Unlike getInitialData() it does not capture one when none is
// stored; the submodel then stays where it is.
void ModelAnimationSubmodel::reset(polymodel_instance* pmi)
{
	auto [smi, sm] = findSubmodel(pmi);
	if (smi == nullptr) {
		return;
	}
	const auto it = m_initialData.find(pmi->id);
	if (it != m_initialData.end()) {
		smi->canonical_orient = it->second.orientation;
		smi->canonical_offset = it->second.position;
	}
}

// ---- Animations ----

ModelAnimation::ModelAnimation(bool isInitialType, bool isMultiCompatible, bool canChangeState,
                               ModelAnimationSet* set)
    : m_set(set), m_isInitialType(isInitialType), m_isMultiCompatible(isMultiCompatible),
      m_canChangeState(canChangeState)
{
}

float ModelAnimation::getTime(int pmi_id) const
{
	// find() is used so that asking about an unknown instance does not create state for it.
	const auto it = m_instances.find(pmi_id);
	return it == m_instances.end() ? 0.0f : it->second.time;
}

// Sends the next play() through the NEED_RECALC case, which calculates the segments again and
// restarts the time at zero. That case does not add the animation to the running list, so it
// should already be listed when this is called.
void ModelAnimation::forceRecalculate(polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	if (!m_canChangeState) {
		Assertion(false, "Attempted to force recalculation of an animation that is not allowed to state-change!");
		return;
	}
	m_instances[pmi->id].state = ModelAnimationState::NEED_RECALC;
}

// Puts the instance back to untriggered, with time zero and no flags; its speed is kept. With
// cleanup the running lists are pruned at once, which erases from the lists and the map, so a
// caller that is walking s_runningAnimations must pass false.
void ModelAnimation::stop(polymodel_instance* pmi, bool cleanup, bool forceStop)
{
	if (pmi == nullptr) {
		return;
	}
	if (forceStop && m_animation) {
		m_animation->forceStopAnimation(pmi->id);
	}
	instance_data& d = m_instances[pmi->id];
	d.time = 0.0f;
	d.state = ModelAnimationState::UNTRIGGERED;
	d.instance_flags.reset();
	s_stoppedSincePrune = true;
	if (cleanup) {
		ModelAnimationSet::cleanRunning();
	}
}

// Advances the time of one instance and decides what happens at either end of 0..duration. The
// order of the tests is the precedence of the flags: going forwards, Auto_Reverse comes before the
// loop forms, and Reset_at_completion before Seamless_with_startup. In a seamless loop 0..L is the
// lead-in and L..duration is the part that repeats.
void ModelAnimation::driverTime(ModelAnimation& anim, instance_data& data, polymodel_instance* pmi, float frametime)
{
	using F = Animation_Flags;
	using I = Animation_Instance_Flags;
	using W = AnimationTimeWrapMode;
	const auto& f = anim.m_flags;
	auto& inst = data.instance_flags;
	const float d = data.duration;
	const float L = anim.m_flagData.loopsFrom;
	// No cleanup here, because stepAnimations() may be walking the running list at this moment; it
	// prunes after its loop.
	auto stop = [&] { anim.stop(pmi, false); };

	if (data.canonicalDirection == ModelAnimationDirection::FWD) {
		data.time += frametime;
		if (f[F::Seamless_with_startup] && !inst[I::Seamless_fully_started] && data.time > L) {
			inst.set(I::Seamless_fully_started);
		}
		// Reaching exactly the duration does not count as the end. start() relies on this when it
		// sets an Initial animation to its full duration and plays a step of zero time: the end
		// pose is still there to be baked.
		if (data.time <= d) {
			return;
		}
		if (f[F::Auto_Reverse]) {
			data.canonicalDirection = ModelAnimationDirection::RWD;
			// The overshoot is spent on the way back: with a duration of 2, a time of 2.3 becomes
			// 1.7 and moves backwards from there.
			data.time = animationTimeWrap(data.time, 0, d, W::BOUNCE_ONCE).first;
		} else if (f[F::Loop] && f[F::Reset_at_completion]) {
			data.time = animationTimeWrap(data.time, 0, d, W::WRAP).first;
			if (inst[I::Stop_after_next_loop]) {
				stop();
			}
		} else if (f[F::Loop] && f[F::Seamless_with_startup]) {
			if (inst[I::Stop_after_next_loop]) {
				data.time = animationTimeWrap(data.time - d, 0, L, W::BOUNCE_ONCE).first;
				data.canonicalDirection = ModelAnimationDirection::RWD;
				inst.set(I::Seamless_loop_shutdown);
			} else {
				// The loop is entered again at L, so the lead-in is not repeated: with L 1 and a
				// duration of 4, a time of 4.5 becomes 1.5.
				data.time = animationTimeWrap(data.time, L, d, W::WRAP).first;
			}
		} else if (f[F::Loop]) {
			// A long step may pass both ends, so the direction follows the number of reflections:
			// with a duration of 2, a time of 4.5 is reflected twice and goes on forwards at 0.5.
			const auto [t, flipped] = animationTimeWrap(data.time, 0, d, W::BOUNCE);
			data.time = t;
			data.canonicalDirection = flipped ? ModelAnimationDirection::RWD : ModelAnimationDirection::FWD;
		} else if (f[F::Reset_at_completion]) {
			stop();
		} else {
			data.time = animationTimeWrap(data.time, 0, d, W::TRUNC).first;
			// Holds the end pose: stepAnimations() keeps adding a paused animation's pose without
			// advancing it. The stored direction is turned round, so resuming runs from the end
			// back towards zero.
			data.state = ModelAnimationState::PAUSED;
			data.canonicalDirection = ModelAnimationDirection::RWD;
		}
		return;
	}

	data.time -= frametime;
	if (data.time < 0.0f) {
		// Passing zero ends an animation that does not loop. This is also where the return half of
		// a single Auto_Reverse run finishes.
		if (!f[F::Loop]) {
			stop();
			return;
		}
		if (f[F::Reset_at_completion]) {
			data.time = animationTimeWrap(data.time, 0, d, W::WRAP).first;
		} else if (f[F::Seamless_with_startup]) {
			// The lead-in has run out backwards, either as the shutdown or because the repeated
			// part was never reached, so the instance is marked to stop at the check below and
			// does not wrap.
			if (inst[I::Seamless_loop_shutdown] || !inst[I::Seamless_fully_started]) {
				inst.set(I::Stop_after_next_loop);
			} else {
				data.time = animationTimeWrap(data.time, L, d, W::WRAP).first;
			}
		} else {
			const auto [t, flipped] = animationTimeWrap(data.time, 0, d, W::BOUNCE);
			data.time = t;
			// After an even number of reflections the animation is still moving backwards, so the
			// direction is left alone.
			if (flipped) {
				data.canonicalDirection = ModelAnimationDirection::FWD;
			}
		}
		if (inst[I::Stop_after_next_loop]) {
			stop();
		}
	} else if (f[F::Seamless_with_startup] && !inst[I::Seamless_loop_shutdown] && data.time < L) {
		// Going backwards, the repeated part ends at L. A requested stop lets the time run on
		// through the lead-in to zero; otherwise it wraps, so with L 1 and a duration of 4 a time
		// of 0.8 becomes 3.8.
		if (inst[I::Stop_after_next_loop]) {
			inst.set(I::Seamless_loop_shutdown);
		} else {
			data.time = animationTimeWrap(data.time, L, d, W::WRAP).first;
		}
	}
}

// Carries one instance through one step and adds its pose to buffer. The cases fall through on
// purpose: an untriggered animation is listed, then calculated, then advanced, while NEED_RECALC
// skips the listing. With applyOnly the time stands still and the current pose is just added,
// which is how paused animations hold their place.
ModelAnimationState ModelAnimation::play(float frametime, polymodel_instance* pmi,
                                         ModelAnimationSubmodelBuffer& buffer, bool applyOnly)
{
	instance_data& data = m_instances[pmi->id];
	if (applyOnly) {
		if (m_animation) {
			m_animation->calculateAnimation(buffer, data.time, pmi->id);
		}
		return data.state;
	}
	float prev = data.time;
	switch (data.state) {
	case ModelAnimationState::UNTRIGGERED:
		// Initial animations stay out of the running list. start() bakes their pose into the base,
		// and stepping them as well would add it a second time.
		if (!m_isInitialType) {
			auto& entry = ModelAnimationSet::s_runningAnimations[pmi->id];
			entry.parentSet = m_set;
			entry.animationList.push_back(shared_from_this());
		}
		[[fallthrough]];
	case ModelAnimationState::NEED_RECALC: {
		// recalculate() receives both views: buffer with what other animations have added so far,
		// and fresh with the untouched base poses.
		ModelAnimationSubmodelBuffer fresh;
		if (m_set != nullptr) {
			m_set->initializeSubmodelBuffer(pmi, fresh);
		}
		if (m_animation) {
			m_animation->recalculate(buffer, fresh, pmi);
			data.duration = m_animation->getDuration(pmi->id);
		} else {
			data.duration = 0.0f;
		}
		data.canonicalDirection = ModelAnimationDirection::FWD;
		data.state = ModelAnimationState::RUNNING;
		data.time = 0.0f;
		prev = 0.0f;
		// Startup drivers come after the reset of time and direction, so their changes are not
		// overwritten by it. With Random_starting_phase the time is replaced once more below.
		for (const auto& driver : m_startupDrivers) {
			driver(*this, data, pmi);
		}
		if (m_flags[Animation_Flags::Random_starting_phase]) {
			data.time = static_cast<float>(util::Random::next()) * util::Random::INV_F_MAX_VALUE * data.duration;
			prev = data.time;
			// A backward start is offered only to animations that travel both ways; one with
			// Reset_at_completion jumps back to its start instead.
			if ((m_flags[Animation_Flags::Loop] || m_flags[Animation_Flags::Auto_Reverse]) &&
			    !m_flags[Animation_Flags::Reset_at_completion] && util::Random::flip_coin()) {
				prev = data.duration;
				data.canonicalDirection = ModelAnimationDirection::RWD;
			}
		}
		[[fallthrough]];
	}
	case ModelAnimationState::RUNNING: {
		m_driver(*this, data, pmi, frametime);
		// Property drivers come after the time driver and so see the time of this step, and before
		// the pose is calculated, so their changes count in it.
		for (const auto& driver : m_propertyDrivers) {
			driver(*this, data, pmi);
		}
		if (m_animation) {
			m_animation->calculateAnimation(buffer, data.time, pmi->id);
			const auto dir = data.canonicalDirection;
			// If the time has moved against the direction of play, the step went across an end,
			// and the range is executed in two pieces. With a duration of 4, going forwards from
			// 3.8 to 0.3 covers 0..0.3 and 3.8..4, not the 0.3..3.8 in between.
			const bool wrapped = (dir == ModelAnimationDirection::FWD && prev > data.time) ||
			                     (dir == ModelAnimationDirection::RWD && prev < data.time);
			if (wrapped) {
				m_animation->executeAnimation(buffer, 0.0f, std::min(prev, data.time), dir, pmi->id);
				m_animation->executeAnimation(buffer, std::max(prev, data.time), data.duration, dir, pmi->id);
			} else {
				m_animation->executeAnimation(buffer, std::min(prev, data.time), std::max(prev, data.time), dir,
				                              pmi->id);
			}
		}
		break;
	}
	case ModelAnimationState::PAUSED:
		Error(LOCATION, "Tried to play a paused animation without starting it. Get a coder.");
		break;
	}
	return data.state;
}

// Starts, resumes, pauses or turns round one instance. In multiplayer a compatible animation with
// an id is sent out first, and only the master goes on to play it from this call. An override time
// bypasses the sending, so such a call acts locally and uses the value as an offset into the
// animation.
void ModelAnimation::start(polymodel_instance* pmi, ModelAnimationDirection direction, bool force, bool instant,
                           bool pause, const float* multiOverrideTime)
{
	if (pmi == nullptr) {
		return;
	}
	if (multiOverrideTime == nullptr && m_isMultiCompatible && (Game_mode & GM_MULTIPLAYER) && id != 0) {
		if (pmi->objnum >= 0) {
			send_animation_triggered_packet(id, pmi->objnum, 0, static_cast<int>(direction), force, instant, pause,
			                                nullptr);
		}
		if (!MULTIPLAYER_MASTER) {
			return; // the master's echo starts it here
		}
	}

	instance_data& data = m_instances[pmi->id];
	// Pausing does nothing to an animation that has not been triggered. Marking it PAUSED would
	// let a later start take the resume path below, which neither lists nor calculates it.
	if (pause || (direction == ModelAnimationDirection::RWD && m_flags[Animation_Flags::Pause_on_reverse])) {
		if (data.state == ModelAnimationState::RUNNING || data.state == ModelAnimationState::PAUSED) {
			data.state = ModelAnimationState::PAUSED;
		}
		return;
	}
	// A paused animation still has its time, its calculated segments and its place in the running
	// list, so changing the state is enough to go on.
	if (data.state == ModelAnimationState::PAUSED) {
		data.state = ModelAnimationState::RUNNING;
		return;
	}
	const float offset = multiOverrideTime != nullptr ? *multiOverrideTime : 0.0f;

	// Collects what the other running animations contribute at this moment, so that the
	// recalculation in play() can refer to the model as it stands and not just to its base pose.
	ModelAnimationSubmodelBuffer buffer;
	if (m_set != nullptr) {
		m_set->initializeSubmodelBuffer(pmi, buffer);
	}
	const auto running = ModelAnimationSet::s_runningAnimations.find(pmi->id);
	if (running != ModelAnimationSet::s_runningAnimations.end()) {
		// Copied: playing may not add to the list, but it must not be walked while it could.
		const auto list = running->second.animationList;
		for (const auto& anim : list) {
			// The reference is what the others produce; its own old pose would be counted twice.
			if (anim.get() != this) {
				anim->play(0.0f, pmi, buffer, true);
			}
		}
	}
	// A step of zero time lists and calculates an untriggered animation, so the duration used
	// below is known.
	play(0.0f, pmi, buffer, false);

	instance_data& d = m_instances[pmi->id];
	d.state = ModelAnimationState::RUNNING;
	// Without force the time is kept, so a running animation turns round where it is. With force
	// it goes to the end it plays from: for a duration of 4 and an offset of 0.5 that is 3.5
	// backwards and 0.5 forwards. Adding instant puts it at the end it plays towards, 0 or 4.
	if (direction == ModelAnimationDirection::RWD) {
		d.time -= offset;
		d.canonicalDirection = ModelAnimationDirection::RWD;
		if (force) {
			d.time = instant ? 0.0f : d.duration - offset;
		}
	} else {
		d.time += offset;
		d.canonicalDirection = ModelAnimationDirection::FWD;
		if (force) {
			d.time = instant ? d.duration : offset;
		}
	}

	if (m_isInitialType) {
		// Bakes the pose into the base. The buffer is filled again because the first play() has
		// already added this animation's delta to it. The second play() finds the state RUNNING,
		// so it uses the time set above and does not calculate from zero again.
		buffer.clear();
		if (m_set != nullptr) {
			m_set->initializeSubmodelBuffer(pmi, buffer);
		}
		play(0.0f, pmi, buffer, false);
		ModelAnimationSet::apply(pmi, buffer);
		for (const auto& [submodel, entry] : buffer) {
			if (entry.modified) {
				submodel->saveCurrentAsBase(pmi, true);
			}
		}
	}
}

// Handles one frame of one instance: base poses first, then the listed animations in order, then a
// single write to the model. Starting from the base in each frame keeps deltas from piling up on
// the result of the last one.
void ModelAnimation::stepAnimations(float frametime, polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	const auto it = ModelAnimationSet::s_runningAnimations.find(pmi->id);
	if (it == ModelAnimationSet::s_runningAnimations.end()) {
		return;
	}
	// The buffer belongs to the set, or is static without one, and is reused from call to call and
	// instance to instance. Calls that share a buffer must therefore not overlap.
	static ModelAnimationSubmodelBuffer no_set_buffer;
	const ModelAnimationSet* parent = it->second.parentSet;
	ModelAnimationSubmodelBuffer& buffer = parent != nullptr ? parent->m_stepBuffer : no_set_buffer;
	if (parent != nullptr) {
		parent->initializeSubmodelBuffer(pmi, buffer);
	} else {
		buffer.clear();
	}
	auto& list = it->second.animationList;
	// Walked by index, with the size read again in each round and the pointer copied, so an
	// animation appended during play() neither upsets the walk nor is missed.
	for (size_t i = 0; i < list.size(); ++i) {
		const std::shared_ptr<ModelAnimation> anim = list[i];
		switch (anim->instanceData(pmi->id).state) {
		case ModelAnimationState::UNTRIGGERED:
			Error(LOCATION, "An untriggered animation should not be in the runningAnimations buffer");
			break;
		case ModelAnimationState::PAUSED:
			anim->play(frametime, pmi, buffer, true);
			break;
		case ModelAnimationState::RUNNING:
		case ModelAnimationState::NEED_RECALC:
			// Speed scales the frame time before the drivers see it: at speed 2 a frame of 0.02
			// seconds advances the animation by 0.04.
			anim->play(frametime * anim->instanceData(pmi->id).speed, pmi, buffer, false);
			break;
		}
	}
	ModelAnimationSet::apply(pmi, buffer);
	// Pruning walks every instance, so it runs only after something stopped.
	if (s_stoppedSincePrune) {
		ModelAnimationSet::cleanRunning();
	}
}

void ModelAnimation::stopAnimations()
{
	ModelAnimationSet::stopAnimations(nullptr);
}

// ---- Sets ----

ModelAnimationSet::ModelAnimationSet(std::string SIPname) : m_SIPname(std::move(SIPname)) {}

ModelAnimationSet::ModelAnimationSet(const ModelAnimationSet& other)
{
	appendCopiesOf(other);
}

// Begins as an empty set and then swaps, so other is left empty.
ModelAnimationSet::ModelAnimationSet(ModelAnimationSet&& other) noexcept
{
	*this = std::move(other);
}

ModelAnimationSet& ModelAnimationSet::operator=(const ModelAnimationSet& other)
{
	if (this != &other) {
		appendCopiesOf(other);
	}
	return *this;
}

// Exchanges the contents, so other ends up with what this set held. Both sides are then repointed,
// because animations hold a raw pointer to their set and segments hold submodel handles, and after
// the swap these would still refer to the former owner.
ModelAnimationSet& ModelAnimationSet::operator=(ModelAnimationSet&& other) noexcept
{
	if (this == &other) {
		return *this;
	}
	// The step buffers are keyed by the handles that are about to change sets.
	m_stepBuffer.clear();
	other.m_stepBuffer.clear();
	std::swap(m_submodels, other.m_submodels);
	std::swap(m_animationSet, other.m_animationSet);
	std::swap(m_SIPname, other.m_SIPname);
	std::swap(m_moveableSet, other.m_moveableSet);
	repointAnimations();
	other.repointAnimations();
	return *this;
}

// Adds deep copies of the handles and animations of other to this set. The class name and the
// handles come first, so that exchangeSubmodelPointers() can resolve the copied segments against
// them. The copies keep their ids and are not entered in s_animationById here; changeShipName()
// gives them new ids and enters them.
void ModelAnimationSet::appendCopiesOf(const ModelAnimationSet& other)
{
	m_SIPname = other.m_SIPname;
	m_moveableSet.insert(other.m_moveableSet.begin(), other.m_moveableSet.end());
	for (const auto& sm : other.m_submodels) {
		m_submodels.push_back(sm->copy());
	}
	for (const auto& [trigger, names] : other.m_animationSet) {
		for (const auto& [name, anims] : names) {
			auto& into = m_animationSet[trigger][name];
			for (const auto& anim : anims) {
				auto copy = std::make_shared<ModelAnimation>(*anim);
				// Up to here the copied animation shares its segment with the source. The segment
				// has to be copied before its submodel pointers are exchanged, or the source would
				// be redirected to this set as well.
				if (copy->m_animation) {
					copy->m_animation = copy->m_animation->copy();
					copy->m_animation->exchangeSubmodelPointers(*this);
				}
				copy->m_set = this;
				into.push_back(std::move(copy));
			}
		}
	}
}

void ModelAnimationSet::repointAnimations()
{
	for (auto& [trigger, names] : m_animationSet) {
		for (auto& [name, anims] : names) {
			for (auto& anim : anims) {
				if (anim->m_animation) {
					anim->m_animation->exchangeSubmodelPointers(*this);
				}
				anim->m_set = this;
			}
		}
	}
}

// Files a private copy, so the animation passed in can be used again for other triggers or sets.
// name is the lookup key, requestName is what getRegisteredAnimNames() reports. Animations under
// the same key are kept side by side, but a repeated uniqueId takes over the entry in
// s_animationById.
std::shared_ptr<ModelAnimation> ModelAnimationSet::emplace(const std::shared_ptr<ModelAnimation>& animation,
                                                           const std::string& requestName, const std::string& name,
                                                           ModelAnimationTriggerType type, int subtype,
                                                           unsigned int uniqueId)
{
	auto anim = std::make_shared<ModelAnimation>(*animation);
	anim->m_set = this;
	if (anim->m_animation) {
		anim->m_animation = anim->m_animation->copy();
		anim->m_animation->exchangeSubmodelPointers(*this);
	}
	anim->id = uniqueId;
	anim->request = requestName;
	s_animationById[uniqueId] = anim;
	m_animationSet[{type, subtype}][name].push_back(anim);
	return anim;
}

// Reads at most 32 characters, so a name without a terminator in that range does not run on. Lower
// case matches the way parseScripted() prepares the names it looks up.
std::string anim_name_from_subsys(const model_subsystem* psub)
{
	std::string name(psub->subobj_name, strnlen(psub->subobj_name, 32));
	std::transform(name.begin(), name.end(), name.begin(),
	               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return name;
}

// The order matters. State left under the same instance id goes first; then the Initial animations
// jump to their end and become the base pose; the moveables and the OnSpawn animations build on
// that base. A bad class index or a missing model instance ends the call without any change.
void anim_set_initial_states(ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return;
	}
	polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pmi == nullptr) {
		return;
	}
	ModelAnimationSet& set = Ship_info[static_cast<size_t>(shipp->ship_info_index)].animations;
	set.clearShipData(pmi);
	set.getAll(pmi, ModelAnimationTriggerType::Initial, ModelAnimationSet::SUBTYPE_DEFAULT, false)
	    .start(ModelAnimationDirection::FWD, true, true, false);
	set.initializeMoveables(pmi);
	set.getAll(pmi, ModelAnimationTriggerType::OnSpawn, ModelAnimationSet::SUBTYPE_DEFAULT, false)
	    .start(ModelAnimationDirection::FWD);
}

// 32-bit FNV-1a. The multiplication relies on the defined wrap-around of unsigned numbers, and an
// empty text gives the starting value. The hash enters the ids that start() sends to other
// players, so all of them have to compute it in the same way.
unsigned int anim_fnv1a(const std::string& text)
{
	unsigned int h = 2166136261u;
	for (const unsigned char c : text) {
		h ^= c;
		h *= 16777619u;
	}
	return h;
}

// Moves the ids to the new name by XOR with the hashes of both names: renaming to the same name
// changes no id, and renaming back restores the former ones. The entry under the old id is left
// alone, because after a set has been copied it may belong to the animation in the source set.
void ModelAnimationSet::changeShipName(const std::string& name)
{
	const unsigned int h = anim_fnv1a(m_SIPname) ^ anim_fnv1a(name);
	m_SIPname = name;
	for (auto& sm : m_submodels) {
		// getSubmodel() tells turret handles apart by their class name, so the handles have to
		// follow the rename.
		sm->renameSIP(name);
	}
	for (auto& [trigger, names] : m_animationSet) {
		for (auto& [n, anims] : names) {
			for (auto& anim : anims) {
				anim->id ^= h;
				s_animationById[anim->id] = anim;
			}
		}
	}
}

// Keeps the id instead of the pointer. start() looks the instance up again, so a list that
// outlives its model does not touch freed memory; without an instance the id is -1 and the list
// methods do nothing.
ModelAnimationSet::AnimationList::AnimationList(const polymodel_instance* pmi)
    : pmi_id(pmi != nullptr ? pmi->id : -1)
{
}

// Collects the animations filed under exactly this name, first those for the subtype, then those
// for SUBTYPE_DEFAULT, which apply to any subtype. The name is compared as given, so the caller
// has to bring it into lower case where the key is.
ModelAnimationSet::AnimationList ModelAnimationSet::get(polymodel_instance* pmi, ModelAnimationTriggerType type,
                                                        const std::string& name, int subtype) const
{
	if (pmi == nullptr || pmi->id < 0) {
		return {};
	}
	AnimationList list(pmi);
	auto add = [&](int st) {
		const auto t = m_animationSet.find({type, st});
		if (t == m_animationSet.end()) {
			return;
		}
		const auto n = t->second.find(name);
		if (n != t->second.end()) {
			list.animations.insert(list.animations.end(), n->second.begin(), n->second.end());
		}
	};
	add(subtype);
	// Without this test a request for the default subtype would list its animations twice and
	// start() would start them twice.
	if (subtype != SUBTYPE_DEFAULT) {
		add(SUBTYPE_DEFAULT);
	}
	return list;
}

// Like get(), but takes in all names. strict limits the result to the subtype itself and leaves
// the default animations out.
ModelAnimationSet::AnimationList ModelAnimationSet::getAll(polymodel_instance* pmi, ModelAnimationTriggerType type,
                                                           int subtype, bool strict) const
{
	if (pmi == nullptr || pmi->id < 0) {
		return {};
	}
	AnimationList list(pmi);
	auto add = [&](int st) {
		const auto t = m_animationSet.find({type, st});
		if (t == m_animationSet.end()) {
			return;
		}
		for (const auto& [name, anims] : t->second) {
			list.animations.insert(list.animations.end(), anims.begin(), anims.end());
		}
	};
	add(subtype);
	if (!strict && subtype != SUBTYPE_DEFAULT) {
		add(SUBTYPE_DEFAULT);
	}
	return list;
}

// Compares the trigger type alone, so the animations of all its subtypes come back in one list.
ModelAnimationSet::AnimationList ModelAnimationSet::getBlanket(polymodel_instance* pmi,
                                                               ModelAnimationTriggerType type) const
{
	if (pmi == nullptr || pmi->id < 0) {
		return {};
	}
	AnimationList list(pmi);
	for (const auto& [trigger, names] : m_animationSet) {
		if (trigger.type != type) {
			continue;
		}
		for (const auto& [name, anims] : names) {
			list.animations.insert(list.animations.end(), anims.begin(), anims.end());
		}
	}
	return list;
}

// The subtype holds the bay number counted from one, which leaves zero free for "all bays" and the
// sign for "all but this one". For bayIndex 1, b is 2: the subtypes 0, 2, -1 and -3 match, while 1
// and -2 do not.
ModelAnimationSet::AnimationList ModelAnimationSet::getDockBayDoors(polymodel_instance* pmi, int bayIndex) const
{
	if (pmi == nullptr || pmi->id < 0) {
		return {};
	}
	AnimationList list(pmi);
	const int b = bayIndex + 1;
	for (const auto& [trigger, names] : m_animationSet) {
		if (trigger.type != ModelAnimationTriggerType::DockBayDoor) {
			continue;
		}
		const int s = trigger.subtype;
		// A negative code names the one bay left out; -INT_MIN cannot occur, the codes come from bay numbers.
		if (s == SUBTYPE_DEFAULT || s == 0 || (s > 0 && s == b) || (s < 0 && -s != b)) {
			for (const auto& [name, anims] : names) {
				list.animations.insert(list.animations.end(), anims.begin(), anims.end());
			}
		}
	}
	return list;
}

// Turns the text from a script into a list, reading it by type: it is ignored for OnSpawn and
// Afterburner and otherwise taken as a dock number or name, a bank or bay number, or an animation
// name. A type without a case here gives a warning and an empty list.
ModelAnimationSet::AnimationList ModelAnimationSet::parseScripted(polymodel_instance* pmi,
                                                                  ModelAnimationTriggerType type,
                                                                  const std::string& triggeredBy) const
{
	using T = ModelAnimationTriggerType;
	// Only a plain integer names a dock by number; anything else is a dock name.
	auto as_int = [&triggeredBy](int& out) {
		// A sign alone or an empty text does not count as a number. std::strtol by itself would
		// return 0 for these and for dock names, and so pick dock 0.
		size_t i = (!triggeredBy.empty() && (triggeredBy[0] == '+' || triggeredBy[0] == '-')) ? 1 : 0;
		if (i == triggeredBy.size()) {
			return false;
		}
		for (; i < triggeredBy.size(); ++i) {
			if (!std::isdigit(static_cast<unsigned char>(triggeredBy[i]))) {
				return false;
			}
		}
		out = static_cast<int>(std::strtol(triggeredBy.c_str(), nullptr, 10));
		return true;
	};
	switch (type) {
	case T::OnSpawn:
	case T::Afterburner:
		return getAll(pmi, type, SUBTYPE_DEFAULT, false);
	case T::Docking_Stage1:
	case T::Docking_Stage2:
	case T::Docking_Stage3:
	case T::Docked: {
		if (pmi == nullptr || pmi->id < 0) {
			return {};
		}
		int dock = -1;
		if (!as_int(dock)) {
			dock = model_find_dock_name_index(pmi->model_num, triggeredBy.c_str());
		}
		const polymodel* pm = model_get(pmi->model_num);
		std::string dockName;
		// A name that was not found or a number out of range must not index docking_bays; dockName
		// then stays empty.
		if (pm != nullptr && dock >= 0 && dock < pm->n_docks) {
			dockName = pm->docking_bays[dock].name;
			std::transform(dockName.begin(), dockName.end(), dockName.begin(),
			               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		}
		// Joins the animations for the dock's name, those without a name, and those filed under
		// the dock's index whatever their name. The last lookup is strict because the default
		// subtype may also hold animations named for other docks.
		return get(pmi, type, dockName) + get(pmi, type, "") + getAll(pmi, type, dock, true);
	}
	case T::PrimaryBank:
	case T::SecondaryBank:
	case T::PrimaryFired:
	case T::SecondaryFired: {
		// std::atoi returns 0 for text that does not begin with a number, so such text selects
		// bank 0 and the default animations.
		return getAll(pmi, type, std::atoi(triggeredBy.c_str()), false);
	}
	case T::DockBayDoor: {
		return getDockBayDoors(pmi, std::atoi(triggeredBy.c_str()));
	}
	case T::TurretFiring:
	case T::Scripted:
	case T::TurretFired: {
		std::string name = triggeredBy;
		std::transform(name.begin(), name.end(), name.begin(),
		               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
		return get(pmi, type, name);
	}
	default:
		Warning(LOCATION, "Initial-type animations cannot be triggered by script/SEXP!");
		return {};
	}
}

// Reports the request names given to emplace(), not the lookup keys. The set sorts them and drops
// repeats.
std::set<std::string> ModelAnimationSet::getRegisteredAnimNames() const
{
	std::set<std::string> out;
	for (const auto& [trigger, names] : m_animationSet) {
		for (const auto& [name, anims] : names) {
			for (const auto& anim : anims) {
				out.insert(anim->request);
			}
		}
	}
	return out;
}

// Gives one entry for each pair of trigger and name, however many animations are filed under it.
std::vector<ModelAnimationSet::RegisteredTrigger> ModelAnimationSet::getRegisteredTriggers() const
{
	std::vector<RegisteredTrigger> out;
	for (const auto& [trigger, names] : m_animationSet) {
		for (const auto& [name, anims] : names) {
			out.push_back({trigger.type, trigger.subtype, name});
		}
	}
	return out;
}

// Looks inside the triggers, because one whose name map is empty does not count as content.
bool ModelAnimationSet::isEmpty() const
{
	for (const auto& [trigger, names] : m_animationSet) {
		if (!names.empty()) {
			return false;
		}
	}
	return true;
}

// Finds or creates the plain handle for a name. Animations that move the same submodel thereby
// share one handle, and with it one buffer entry in which their deltas combine. The probe runs the
// name through the same lower-casing as the stored ones. Turret handles are passed over even if
// the name is equal.
std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSet::getSubmodel(const std::string& name)
{
	ModelAnimationSubmodel probe(name);
	for (const auto& sm : m_submodels) {
		if (!sm->is_turret && sm->m_name == probe.m_name) {
			return sm;
		}
	}
	m_submodels.push_back(std::make_shared<ModelAnimationSubmodel>(name));
	return m_submodels.back();
}

// The turret form also compares the class name, with case, and the barrel choice, so the base and
// the barrel of one turret get separate handles.
std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSet::getSubmodel(const std::string& name,
                                                                      const std::string& SIPname, bool findBarrel)
{
	ModelAnimationSubmodel probe(name);
	for (const auto& sm : m_submodels) {
		if (!sm->is_turret || sm->m_name != probe.m_name) {
			continue;
		}
		const auto* turret = static_cast<const ModelAnimationSubmodelTurret*>(sm.get());
		if (turret->shipClass() == SIPname && turret->findsBarrel() == findBarrel) {
			return sm;
		}
	}
	m_submodels.push_back(std::make_shared<ModelAnimationSubmodelTurret>(name, findBarrel, SIPname));
	return m_submodels.back();
}

// Maps a handle from another set to the matching one of this set and creates it if there is none.
// The kind of handle is preserved.
std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSet::getSubmodel(
    const std::shared_ptr<ModelAnimationSubmodel>& other)
{
	if (other == nullptr) {
		return nullptr;
	}
	if (other->is_turret) {
		// A turret of this set belongs to this set's class.
		const auto* turret = static_cast<const ModelAnimationSubmodelTurret*>(other.get());
		return getSubmodel(other->m_name, m_SIPname, turret->findsBarrel());
	}
	return getSubmodel(other->m_name);
}

// Sets the entries of this set back to their base poses in place. Entries for handles that are not
// in this set stay in the buffer, so it has to be cleared when handles change owner. The first
// call for an instance may also capture the base poses, through getInitialData().
void ModelAnimationSet::initializeSubmodelBuffer(polymodel_instance* pmi, ModelAnimationSubmodelBuffer& buffer) const
{
	for (const auto& sm : m_submodels) {
		auto& entry = buffer[sm];
		entry.data = sm->getInitialData(pmi);
		entry.modified = false;
	}
}

// Submodels that were not modified keep the pose they have and only lose their turn rate; writing
// the base pose over them would undo movement that comes from elsewhere.
void ModelAnimationSet::apply(polymodel_instance* pmi, const ModelAnimationSubmodelBuffer& buffer)
{
	for (const auto& [sm, entry] : buffer) {
		if (entry.modified) {
			sm->copyToSubmodel(entry.data, pmi);
		} else {
			sm->resetPhysicsData(pmi);
		}
	}
}

// Drops animations that were stopped or have no state for the instance, then the instance's entry
// once its list is empty. This invalidates references and iterators into s_runningAnimations, so
// it has to wait until a walk over them is finished.
void ModelAnimationSet::cleanRunning()
{
	ModelAnimation::s_stoppedSincePrune = false;
	for (auto it = s_runningAnimations.begin(); it != s_runningAnimations.end();) {
		const int pmi_id = it->first;
		auto& list = it->second.animationList;
		list.erase(std::remove_if(list.begin(), list.end(),
		                          [pmi_id](const std::shared_ptr<ModelAnimation>& a) {
			                          const auto s = a->m_instances.find(pmi_id);
			                          return s == a->m_instances.end() ||
			                                 s->second.state == ModelAnimationState::UNTRIGGERED;
		                          }),
		           list.end());
		// erase() returns the following iterator; the erased one can no longer be advanced.
		it = list.empty() ? s_runningAnimations.erase(it) : std::next(it);
	}
}

// Stops one instance, or all of them when pmi is null, and removes the entries itself. stop() is
// told not to clean up, because pruning would erase from the map that the second loop is walking.
void ModelAnimationSet::stopAnimations(polymodel_instance* pmi)
{
	if (pmi != nullptr) {
		const auto list = s_runningAnimations[pmi->id].animationList;
		for (const auto& anim : list) {
			anim->stop(pmi, false, true);
		}
		s_runningAnimations.erase(pmi->id);
		return;
	}
	for (auto& [id, entry] : s_runningAnimations) {
		polymodel_instance* inst = model_get_instance(id);
		for (const auto& anim : entry.animationList) {
			if (inst != nullptr) {
				anim->stop(inst, false, true);
			} else {
				// The instance is gone; its state is reset all the same so nothing resumes from it.
				auto& d = anim->instanceData(id);
				if (anim->m_animation) {
					anim->m_animation->forceStopAnimation(id);
				}
				d.time = 0.0f;
				d.state = ModelAnimationState::UNTRIGGERED;
				d.instance_flags.reset();
			}
		}
	}
	s_runningAnimations.clear();
}

// Forgets the base poses and the animation states this set holds for one instance, so the next use
// captures and calculates them anew.
void ModelAnimationSet::clearShipData(polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	for (auto& sm : m_submodels) {
		sm->forgetInstance(pmi->id);
	}
	// A forgotten state counts as untriggered.
	ModelAnimation::s_stoppedSincePrune = true;
	for (auto& [trigger, names] : m_animationSet) {
		for (auto& [name, anims] : names) {
			for (auto& anim : anims) {
				anim->forgetInstance(pmi->id);
			}
		}
	}
}

// False means that the instance is gone or the list is empty. True does not promise that something
// is playing yet: a multiplayer client waits for the master, and a pause request starts nothing.
bool ModelAnimationSet::AnimationList::start(ModelAnimationDirection direction, bool forced, bool instant,
                                             bool pause) const
{
	polymodel_instance* pmi = pmi_id >= 0 ? model_get_instance(pmi_id) : nullptr;
	if (pmi == nullptr) {
		return false;
	}
	for (const auto& anim : animations) {
		anim->start(pmi, direction, forced, instant, pause);
	}
	return !animations.empty();
}

// Returns the longest full duration in milliseconds, not the time left: 1.5 and 2.25 seconds give
// 2250. Untriggered animations are left out, because their stored duration may be from an earlier
// run or not calculated yet.
int ModelAnimationSet::AnimationList::getTime() const
{
	if (pmi_id < 0) {
		return 0;
	}
	float longest = 0.0f;
	for (const auto& anim : animations) {
		const auto it = anim->m_instances.find(pmi_id);
		if (it != anim->m_instances.end() && it->second.state != ModelAnimationState::UNTRIGGERED) {
			longest = std::max(longest, it->second.duration);
		}
	}
	return static_cast<int>(1000.0f * longest);
}

// stop() clears these flags, so a flag meant for the next run has to be set again after the
// animation has stopped.
void ModelAnimationSet::AnimationList::setFlag(Animation_Instance_Flags flag, bool set) const
{
	if (pmi_id < 0) {
		return;
	}
	for (const auto& anim : animations) {
		anim->instanceData(pmi_id).instance_flags.set(flag, set);
	}
}

// Read by stepAnimations() in each frame, so a change takes effect at the next step. Unlike the
// flags it outlasts stop().
void ModelAnimationSet::AnimationList::setSpeed(float speed) const
{
	if (pmi_id < 0) {
		return;
	}
	for (const auto& anim : animations) {
		anim->instanceData(pmi_id).speed = speed;
	}
}

// One id serves the whole list, so both sides must be for the same instance. Repeats are not
// removed: an animation that is in both lists is started twice.
ModelAnimationSet::AnimationList& ModelAnimationSet::AnimationList::operator+=(const AnimationList& other)
{
	Assertion(pmi_id == other.pmi_id, "Tried to concatenate two AnimationLists of different model instances!");
	animations.insert(animations.end(), other.animations.begin(), other.animations.end());
	return *this;
}

ModelAnimationSet::AnimationList ModelAnimationSet::AnimationList::operator+(const AnimationList& other) const
{
	AnimationList out = *this;
	out += other;
	return out;
}

// Recognises a keyword at the start of the text, in upper or lower case, and ignores what follows
// it. The current keywords are tried first because an old one overlaps with them: "docking" begins
// "docking-stage-1", and testing it earlier would turn that into stage 2.
ModelAnimationTriggerType anim_match_type(const char* text)
{
	if (text == nullptr) {
		return ModelAnimationTriggerType::None;
	}
	auto begins = [text](const std::string& prefix) {
		return strnicmp(text, prefix.c_str(), prefix.size()) == 0;
	};
	for (const auto& [type, entry] : Animation_types) {
		if (begins(entry.first)) {
			return type;
		}
	}
	struct Deprecated {
		const char* old;
		ModelAnimationTriggerType type;
	};
	static const Deprecated deprecated[] = {
	    {"inital", ModelAnimationTriggerType::Initial},
	    {"docking", ModelAnimationTriggerType::Docking_Stage2},
	    {"primary_bank", ModelAnimationTriggerType::PrimaryBank},
	    {"secondary_bank", ModelAnimationTriggerType::SecondaryBank},
	    {"door", ModelAnimationTriggerType::DockBayDoor},
	    {"turret firing", ModelAnimationTriggerType::TurretFiring},
	};
	for (const auto& d : deprecated) {
		// The old names are accepted in quotes as well. The closing quote is part of the
		// comparison, so a quoted "docking-stage-1" does not match the quoted "docking" and goes
		// on to the last loop.
		if (begins(d.old) || begins(std::string("\"") + d.old + "\"")) {
			if (d.type == ModelAnimationTriggerType::Initial) {
				Warning(LOCATION, "Spelling error in table file.  Please change \"inital\" to \"initial\".");
			} else {
				mprintf(("The \"%s\" animation type name is deprecated.  Specify \"%s\" instead.\n", d.old,
				         Animation_types.at(d.type).first));
			}
			return d.type;
		}
	}
	for (const auto& [type, entry] : Animation_types) {
		const std::string quoted = std::string("\"") + entry.first + "\"";
		if (begins(quoted)) {
			mprintf(("Old usage warning: Please remove quotes from animation type %s.\n", quoted.c_str()));
			return type;
		}
	}
	return ModelAnimationTriggerType::None;
}

} // namespace animation
