/*
 * Carries out the actions of a program. Each execute evaluates its expression against
 * locals.variables and keeps whatever must outlast the call in the ProgramLocals, so the action
 * objects stay unchanged. Actions influence one another through that state: a new position or
 * submodel shifts later effects and sounds, and the direction orients later effects. Errored
 * reports a missing host, submodel or effect, while Wait means the action has not finished yet.
 */
#include "actions/types/BuiltinActions.h"

#include "gamesnd/gamesnd.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "render/3d.h"
#include "sound/sound.h"

namespace actions {
namespace types {

namespace {

// The action's point in the host object's frame: the start point carried out of the host
// submodel, plus locals.position.
vec3d host_frame_position(const ProgramLocals& locals, const object* host)
{
	vec3d pos = locals.localPosition;
	if (locals.hostSubobject != -1) {
		const polymodel_instance* pmi = object_get_model_instance(host);
		Assertion(pmi != nullptr, "Model instances are required if a host subobject is specified.");
		if (pmi != nullptr) {
			matrix orient;
			model_instance_local_to_global_point_orient(&pos, &orient, &locals.localPosition, &locals.localOrient,
			                                            model_get(pmi->model_num), pmi, locals.hostSubobject);
		}
	}
	// The position variable is added after the submodel transform, so it runs along the host's
	// axes, not the submodel's. With no submodel, a start point of (1,0,0) and a position of
	// (0,0,5) give (1,0,5).
	return pos + locals.variables.getValue({"locals", "position"}).getVector();
}

} // namespace

ActionResult MoveToSubmodel::execute(ProgramLocals& locals) const
{
	object* host = locals.host.objp_or_null();
	const polymodel_instance* pmi = host != nullptr ? object_get_model_instance(host) : nullptr;
	// Without a host submodel (a context the table reader warned about) there is nothing to move.
	if (locals.hostSubobject < 0 || pmi == nullptr) {
		return ActionResult::Errored;
	}
	const polymodel* pm = model_get(pmi->model_num);
	if (pm == nullptr || locals.hostSubobject >= static_cast<int>(pm->submodel.size())) {
		return ActionResult::Errored;
	}

	const TQX_string name = m_subObjectExpression.execute(locals.variables);
	if (name == "<parent>") {
		const int parent = pm->submodel[locals.hostSubobject].parent;
		if (parent < 0) {
			Warning(LOCATION, "Current program subobject %s on model %s has no parent!",
			        pm->submodel[locals.hostSubobject].name, pm->filename);
			return ActionResult::Errored;
		}
		locals.hostSubobject = parent;
		return ActionResult::Finished;
	}
	for (size_t i = 0; i < pm->submodel.size(); ++i) {
		if (!subsystem_stricmp(pm->submodel[i].name, name.c_str())) {
			// Only the index changes; localPosition stays as it is and is from now on read in the
			// new submodel's frame.
			locals.hostSubobject = static_cast<int>(i);
			return ActionResult::Finished;
		}
	}
	Warning(LOCATION, "Could not find subobject %s in model %s!", name.c_str(), pm->filename);
	return ActionResult::Errored;
}

ActionResult ParticleEffectAction::execute(ProgramLocals& locals) const
{
	const object* host = locals.host.objp_or_null();
	if (host == nullptr) {
		return ActionResult::Errored;
	}
	auto* manager = particle::ParticleManager::get();
	const auto effect = manager->getEffectByName(m_effectExpression.execute(locals.variables));
	if (!effect.isValid()) {
		return ActionResult::Errored;
	}

	const vec3d pos = host_frame_position(locals, host);
	const vec3d direction = locals.variables.getValue({"locals", "direction"}).getVector();
	matrix orient;
	// This variant expects a unit vector; SetDirectionAction normalizes the direction before
	// storing it.
	vm_vector_2_matrix_norm(&orient, &direction);

	auto* source = manager->createSource(effect);
	source->setHost(std::make_unique<EffectHostObject>(host, pos, orient, true));
	source->finishCreation();
	return ActionResult::Finished;
}

ActionResult PlaySoundAction::execute(ProgramLocals& locals) const
{
	const object* host = locals.host.objp_or_null();
	if (host == nullptr) {
		return ActionResult::Errored;
	}
	const vec3d local = host_frame_position(locals, host);
	vec3d world;
	// The particle source takes a host-relative point, but the sound needs a world one: rotate out
	// of the host's frame, then add its position. An unrotated host at (100,0,0) turns (0,0,5)
	// into (100,0,5).
	vm_vec_unrotate(&world, &local, &host->orient);
	world += host->pos;

	const TQX_string name = m_soundIdExpression.execute(locals.variables);
	const gamesnd_id id = gamesnd_get_by_name(name.c_str());
	// An unknown name would index the sound table with the invalid id.
	if (!id.isValid()) {
		return ActionResult::Finished;
	}
	if (game_snd* gs = gamesnd_get_game_sound(id)) {
		snd_play_3d(gs, &world, &Eye_position, 0.0f, nullptr, false, 1.0f, 1, nullptr, 1.0f, false, false);
	}
	return ActionResult::Finished;
}

ActionResult SetDirectionAction::execute(ProgramLocals& locals) const
{
	vec3d dir = m_newDirExpression.execute(locals.variables);
	vm_vec_normalize_safe(&dir);
	locals.variables.setValue({"locals", "direction"}, expression::Value(dir));
	return ActionResult::Finished;
}

ActionResult SetPositionAction::execute(ProgramLocals& locals) const
{
	// The expression is evaluated before setValue runs, so one that reads the position still sees
	// the old value.
	locals.variables.setValue({"locals", "position"}, expression::Value(m_newPosExpression.execute(locals.variables)));
	return ActionResult::Finished;
}

ActionResult WaitAction::execute(ProgramLocals& locals) const
{
	// An invalid stamp means that no wait is running. The expression is evaluated once per wait,
	// so a random duration is not redrawn on later calls.
	if (!locals.waitTimestamp.isValid()) {
		float seconds = _waitTimeExpression.execute(locals.variables);
		// The negated comparison raises NaN to the minimum too, along with zero and negative
		// times.
		if (!(seconds >= 0.001f)) {
			seconds = 0.001f;
		}
		// Waits beyond the stamp range end at the latest representable time.
		const float ms = std::min(seconds * 1000.0f, 2.0e9f);
		// 1.5 seconds becomes 1500 ms and the minimum becomes 1 ms; the cap keeps the cast within
		// int.
		locals.waitTimestamp = _timestamp(static_cast<int>(ms));
	}
	if (timestamp_elapsed(locals.waitTimestamp)) {
		// Without this reset, the next wait of the program would find the old stamp elapsed and
		// end at once.
		locals.waitTimestamp = TIMESTAMP::invalid();
		return ActionResult::Finished;
	}
	return ActionResult::Wait;
}

} // namespace types
} // namespace actions
