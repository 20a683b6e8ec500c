/*
 * Handles an animation trigger that arrives over the network. The message passes a chain of checks
 * on who sent it, its flags, the animation, the object and the start time, and the first failure
 * logs a reason and ends the call before anything is started. A message that passes starts the
 * animation on the object's model instance, and the master then sends the trigger on.
 */
#include <cstring>

#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace animation {

namespace {

bool drop(const AnimationTriggerMessage& msg, const char* why)
{
	mprintf(("Dropped animation trigger %u for object signature %u: %s\n", msg.animationId,
	         static_cast<unsigned>(msg.objectSignature), why));
	// The fixed false lets a check log and leave in a single return statement.
	return false;
}

int find_object_by_signature(unsigned short signature)
{
	// Zero counts as no signature, so it must not match an object that carries zero.
	if (signature == 0) {
		return -1;
	}
	for (int i = 0; i < MAX_OBJECTS; ++i) {
		// Empty slots are skipped, since a signature left in one could otherwise match.
		if (Objects[i].type != OBJ_NONE && Objects[i].net_signature == signature) {
			return i;
		}
	}
	return -1;
}

// The length of the animation on the instance, worked out without disturbing a running one.
float duration_on(ModelAnimation& anim, polymodel_instance* pmi)
{
	auto& data = anim.instanceData(pmi->id);
	if (data.state != ModelAnimationState::UNTRIGGERED || anim.m_animation == nullptr) {
		return data.duration;
	}
	// Scratch buffers: the recalculation needs a base pose to work from, and only the resulting
	// duration is kept.
	ModelAnimationSubmodelBuffer base, delta;
	if (anim.m_set != nullptr) {
		anim.m_set->initializeSubmodelBuffer(pmi, base);
		anim.m_set->initializeSubmodelBuffer(pmi, delta);
	}
	anim.m_animation->recalculate(base, delta, pmi);
	return anim.m_animation->getDuration(pmi->id);
}

} // namespace

bool anim_process_remote_trigger(const AnimationTriggerMessage& msg, const net_player* sender)
{
	if (!(Game_mode & GM_MULTIPLAYER) || sender == nullptr) {
		return drop(msg, "not in a network game or no sender");
	}
	const bool from_master = (sender->flags & NETINFO_FLAG_AM_MASTER) != 0;
	// The master hears from clients and from a master, while a client accepts a master's word
	// alone.
	if (!MULTIPLAYER_MASTER && !from_master) {
		return drop(msg, "a client takes triggers only from the server");
	}
	// A message with any unknown bit is refused whole, not started with the bits it shares.
	if ((msg.flags & ~AnimationTriggerMessage::KNOWN_FLAGS) != 0) {
		return drop(msg, "unknown flag bits");
	}
	const auto found = ModelAnimationSet::s_animationById.find(msg.animationId);
	if (found == ModelAnimationSet::s_animationById.end() || found->second == nullptr) {
		return drop(msg, "unknown animation id");
	}
	const int objnum = find_object_by_signature(msg.objectSignature);
	if (objnum < 0) {
		return drop(msg, "unknown object signature");
	}
	object* objp = &Objects[objnum];
	polymodel_instance* pmi = object_get_model_instance(objp);
	if (pmi == nullptr) {
		return drop(msg, "object has no model instance");
	}
	ModelAnimation& anim = *found->second;

	if (!from_master) {
		// A client may only move its own ship, and only with that ship's animations.
		if (sender->m_player == nullptr || sender->m_player->objnum != objnum || objp->type != OBJ_SHIP ||
		    objp->instance < 0 || objp->instance >= MAX_SHIPS) {
			return drop(msg, "sender does not control the object");
		}
		const int sip = Ships[objp->instance].ship_info_index;
		// The set's owner must match the ship's class name, so a known animation id belonging to
		// another class is refused even on the sender's own ship.
		if (sip < 0 || sip >= static_cast<int>(Ship_info.size()) || anim.m_set == nullptr ||
		    anim.m_set->owner() != Ship_info[static_cast<size_t>(sip)].name) {
			return drop(msg, "animation is not in the object's set");
		}
	}
	// Milliseconds to seconds: 1500 becomes 1.5.
	const float time = static_cast<float>(msg.timeMs) * 0.001f;
	// Written as a negated comparison so that NaN would fail as well. A time equal to the duration
	// is accepted.
	if (!(time >= 0.0f) || time > duration_on(anim, pmi)) {
		return drop(msg, "time outside the animation");
	}

	const auto direction = (msg.flags & AnimationTriggerMessage::REVERSE) != 0 ? ModelAnimationDirection::RWD
	                                                                          : ModelAnimationDirection::FWD;
	const bool force = (msg.flags & AnimationTriggerMessage::FORCE) != 0;
	const bool instant = (msg.flags & AnimationTriggerMessage::INSTANT) != 0;
	const bool pause = (msg.flags & AnimationTriggerMessage::PAUSE) != 0;
	anim.start(pmi, direction, force, instant, pause, &time);
	// Reached only after every check and the local start, so refused triggers are not passed on.
	if (MULTIPLAYER_MASTER) {
		send_animation_triggered_packet(msg.animationId, objnum, msg.specialMode, static_cast<int>(direction), force,
		                                instant, pause, &time);
	}
	return true;
}

} // namespace animation
