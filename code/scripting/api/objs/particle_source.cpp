// The "particle_effect" and "particle_source" script types: a tabled effect, and a source of it
// that a script configures and places once.

#include "scripting/api/objs/particle_source.h"

#include "object/object.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// The plain pointer cannot show whether its source still exists, so the handle also keeps the
// manager's counter from the moment it was made. A handle stamped 4 stops being valid once the
// counter reads 5, and this is decided without touching the source. The test for an initialized
// manager has to come before get().
bool particle_source_h::isValid() const
{
	return source != nullptr && particle::ParticleManager::initialized() &&
	       particle::ParticleManager::get()->getSourceValidityCounter() == sourceValidityCounter;
}

// The functions below reach the source through this method and not through the stored pointer, so
// a stale handle gives them null instead of a dangling address. New functions should do the same.
particle::ParticleSource* particle_source_h::Get() const
{
	return isValid() ? source : nullptr;
}

namespace {

// ---- particle_effect ------------------------------------------------------------------------------

bool effect_usable(const ParticleEffectHandle& h)
{
	// Callers go straight on to ParticleManager::get() after this test, so it covers the manager
	// as well as the handle.
	return h.isValid() && particle::ParticleManager::initialized();
}

int particle_effect_getName(lua_State* L)
{
	ParticleEffectHandle* h = nullptr;
	// The argument test comes first because h is still null when parsing fails; only after it
	// succeeds may h be dereferenced.
	if (!ade_get_args(L, "o", l_ParticleEffect.GetPtr(&h)) || !effect_usable(*h)) {
		return ade_set_args(L, "s", "");
	}
	// One effect handle can stand for a list of effects. The name is taken from the first, and an
	// empty list gives the same empty string as an invalid handle.
	const auto& list = particle::ParticleManager::get()->getEffect(*h);
	return ade_set_args(L, "s", list.empty() ? "" : list.front().getName().c_str());
}
const ade_func l_ParticleEffect_getName("getName", particle_effect_getName, l_ParticleEffect, nullptr,
                                        "Gets the name of the particle effect", "string",
                                        "the name of the particle effect, or an empty string for an invalid handle");

int particle_effect_createSource(lua_State* L)
{
	ParticleEffectHandle* h = nullptr;
	if (!ade_get_args(L, "o", l_ParticleEffect.GetPtr(&h)) || !effect_usable(*h)) {
		// Returning no values makes the result nil in the script, unlike getName, which answers
		// with an empty string.
		return 0;
	}
	auto* manager = particle::ParticleManager::get();
	// The new source has no host yet. A script may set its normal and trigger values first, and
	// then one of the createOn functions below supplies the host and completes it.
	particle::ParticleSource* source = manager->createSource(*h);
	// The counter is read after createSource has returned. Keep this order: should creating a
	// source change the counter, a value read earlier would make the new handle invalid from the
	// start.
	return ade_set_args(L, "o", l_ParticleSource.Set(particle_source_h(source, manager->getSourceValidityCounter())));
}
const ade_func l_ParticleEffect_createSource("createSource", particle_effect_createSource, l_ParticleEffect, nullptr,
                                             "Creates a new particle source of this effect", "particle_source",
                                             "the particle source, or nil for an invalid handle");

// ---- particle_source settings ------------------------------------------------------------------

int particle_source_setNormal(lua_State* L)
{
	particle_source_h* h = nullptr;
	vec3d normal = vmd_zero_vector;
	if (!ade_get_args(L, "oo", l_ParticleSource.GetPtr(&h), l_Vector.Get(&normal))) {
		return 0;
	}
	// An invalid handle is passed over without an error, and the script gets no result in either
	// case.
	if (auto* source = h->Get()) {
		// Only the direction of the script's vector counts: (0, 3, 4) reaches the source as (0,
		// 0.6, 0.8). The scaling is done on the local copy.
		vm_vec_normalize_safe(&normal);
		source->setNormal(normal);
	}
	return 0;
}
const ade_func l_ParticleSource_setNormal("setNormal", particle_source_setNormal, l_ParticleSource, "vector normal",
                                          "Sets the normal of this particle source", nullptr, nullptr);

// The setter is a template argument, so the two trigger properties share the parsing and the
// handle test. Another setter that takes a single float needs only a registration.
template <void (particle::ParticleSource::*Setter)(float)>
int particle_source_setNumber(lua_State* L)
{
	particle_source_h* h = nullptr;
	float value = 0.0f;
	// The number is required here. Without it parsing fails and the source keeps its setting, so
	// the 0 above is never passed on as a default.
	if (!ade_get_args(L, "of", l_ParticleSource.GetPtr(&h), &value)) {
		return 0;
	}
	if (auto* source = h->Get()) {
		(source->*Setter)(value);
	}
	return 0;
}
const ade_func l_ParticleSource_setTriggerRadius("setTriggerRadius",
                                                 particle_source_setNumber<&particle::ParticleSource::setTriggerRadius>,
                                                 l_ParticleSource, "number triggerRadius",
                                                 "Sets the trigger radius of this particle source", nullptr, nullptr);
const ade_func l_ParticleSource_setTriggerVelocity(
    "setTriggerVelocity", particle_source_setNumber<&particle::ParticleSource::setTriggerVelocity>, l_ParticleSource,
    "number triggerVelocity", "Sets the trigger velocity of this particle source", nullptr, nullptr);

// ---- Placing -------------------------------------------------------------------------------------

// Gives a still-valid source its host and completes it.
int place(lua_State* L, const particle_source_h& h, std::unique_ptr<EffectHost> host)
{
	// Each createOn function ends here, which makes this the one place where they check the source
	// handle. If it is invalid, the host built by the caller is destroyed together with its
	// unique_ptr.
	particle::ParticleSource* source = h.Get();
	if (source == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// Ownership of the host moves to the source. This has to come before finishCreation, so that
	// the source is completed with its host in place.
	source->setHost(std::move(host));
	source->finishCreation();
	return ade_set_args(L, "b", true);
}

// The orientation override of the optional arguments: identity when absent.
struct override_args {
	// Both members are passed to the argument parser as optional targets, so these defaults remain
	// when a script leaves the arguments out. They must match the defaults named in the registered
	// argument lists.
	matrix_h orientation = matrix_h(&vmd_identity_matrix);
	bool relative = true;
	const matrix& get() { return *orientation.GetMatrix(); }
};

const char* const Placed_result = "returns true if the source was successfully created, false otherwise";

int particle_source_createOnCoordinates(lua_State* L)
{
	particle_source_h* h = nullptr;
	vec3d pos = vmd_zero_vector;
	matrix_h orient;
	vec3d velocity = vmd_zero_vector;
	override_args o;
	// Source, position and orientation are required; the rest is optional but positional. A script
	// that wants an orientation override must therefore pass a velocity too, and one that wants
	// the final flag must pass both before it.
	if (!ade_get_args(L, "ooo|oob", l_ParticleSource.GetPtr(&h), l_Vector.Get(&pos), l_Matrix.Get(&orient),
	                  l_Vector.Get(&velocity), l_Matrix.Get(&o.orientation), &o.relative)) {
		return ade_set_args(L, "b", false);
	}
	// The host is built before place() tests the source handle, so with a stale source it is made
	// and then discarded, and the script gets false.
	return place(L, *h,
	             std::make_unique<EffectHostVector>(pos, *orient.GetMatrix(), velocity, o.get(), o.relative));
}
const ade_func l_ParticleSource_createOnCoordinates(
    "createOnCoordinates", particle_source_createOnCoordinates, l_ParticleSource,
    "vector position, orientation orientation, [vector velocity = zero_vector, orientation orientationOverride = "
    "identity, boolean orientationOverrideIsRelative = true]",
    "Actually spawns this particle source at the specified position.", "boolean", Placed_result);

int particle_source_createOnObject(lua_State* L)
{
	particle_source_h* h = nullptr;
	object_h* objh = nullptr;
	vec3d offset = vmd_zero_vector;
	override_args o;
	if (!ade_get_args(L, "ooo|ob", l_ParticleSource.GetPtr(&h), l_Object.GetPtr(&objh), l_Vector.Get(&offset),
	                  l_Matrix.Get(&o.orientation), &o.relative)) {
		return ade_set_args(L, "b", false);
	}
	// This must come before objp(), since the host is given the plain object pointer and not the
	// handle with its signature.
	if (!objh->isValid()) {
		return ade_set_args(L, "b", false);
	}
	return place(L, *h, std::make_unique<EffectHostObject>(objh->objp(), offset, o.get(), o.relative));
}
const ade_func l_ParticleSource_createOnObject(
    "createOnObject", particle_source_createOnObject, l_ParticleSource,
    "object object, vector offset, [orientation orientationOverride = identity, boolean orientationOverrideIsRelative "
    "= true]",
    "Actually spawns this particle source on the specified object.", "boolean", Placed_result);

// A submodel handle refers to a model, not to a particular object using it, so the script passes
// both. They are tied together by comparing model numbers: a submodel of model 7 with an object
// that uses model 9 gives false. Both handles are tested first, because the comparison reads
// through them.
int particle_source_createOnSubmodel(lua_State* L)
{
	particle_source_h* h = nullptr;
	object_h* objh = nullptr;
	submodel_h* sm = nullptr;
	vec3d offset = vmd_zero_vector;
	override_args o;
	if (!ade_get_args(L, "oooo|ob", l_ParticleSource.GetPtr(&h), l_Object.GetPtr(&objh), l_Submodel.GetPtr(&sm),
	                  l_Vector.Get(&offset), l_Matrix.Get(&o.orientation), &o.relative)) {
		return ade_set_args(L, "b", false);
	}
	// The host indexes the object's own model by the submodel's number.
	if (!sm->isValid() || !objh->isValid() || sm->GetModelID() != object_get_model_num(objh->objp())) {
		return ade_set_args(L, "b", false);
	}
	return place(L, *h,
	             std::make_unique<EffectHostSubmodel>(objh->objp(), sm->GetSubmodelIndex(), offset, o.get(),
	                                                  o.relative));
}
const ade_func l_ParticleSource_createOnSubmodel(
    "createOnSubmodel", particle_source_createOnSubmodel, l_ParticleSource,
    "object object, submodel submodel, vector offset, [orientation orientationOverride = identity, boolean "
    "orientationOverrideIsRelative = true]",
    "Actually spawns this particle source on the specified submodel of the object.", "boolean", Placed_result);

// The placement is refused unless the object is a ship, the submodel belongs to that ship's model,
// the firing point is not negative and the submodel carries a turret. The tests build on each
// other, so their order matters.
int particle_source_createOnTurret(lua_State* L)
{
	particle_source_h* h = nullptr;
	object_h* objh = nullptr;
	submodel_h* sm = nullptr;
	int firepoint = 0;
	override_args o;
	if (!ade_get_args(L, "oooi|ob", l_ParticleSource.GetPtr(&h), l_Object.GetPtr(&objh), l_Submodel.GetPtr(&sm),
	                  &firepoint, l_Matrix.Get(&o.orientation), &o.relative)) {
		return ade_set_args(L, "b", false);
	}
	// The ship type is required because instance is used below as an index into Ships, which is
	// right only for objects of that type.
	if (!sm->isValid() || !objh->isValid() || objh->objp()->type != OBJ_SHIP) {
		return ade_set_args(L, "b", false);
	}
	// A submodel of some other model would name an unrelated subsystem of this ship, and the host
	// takes the firing point modulo the turret's count, which a negative number escapes.
	const object* objp = objh->objp();
	// With four firing points, number 6 wraps round to 6 % 4 = 2, but -1 % 4 is still -1 in C++
	// and would index before the first point. Large numbers are therefore let through and negative
	// ones refused.
	if (sm->GetModelID() != object_get_model_num(objp) || firepoint < 0) {
		return ade_set_args(L, "b", false);
	}
	const ship_subsys* ss = ship_get_subsys_for_submodel(&Ships[objp->instance], sm->GetSubmodelIndex());
	// A submodel without a subsystem gives null here, and one whose subsystem is not a turret
	// fails the type test. Both pointers must be checked before the type is read.
	if (ss == nullptr || ss->system_info == nullptr || ss->system_info->type != SUBSYSTEM_TURRET) {
		return ade_set_args(L, "b", false);
	}
	return place(L, *h,
	             std::make_unique<EffectHostTurret>(objp, sm->GetSubmodelIndex(), firepoint, false, o.get(),
	                                                o.relative));
}
const ade_func l_ParticleSource_createOnTurret(
    "createOnTurret", particle_source_createOnTurret, l_ParticleSource,
    "object object, submodel submodel, number firepoint, [orientation orientationOverride = identity, boolean "
    "orientationOverrideIsRelative = true]",
    "Actually spawns this particle source on the specified firing point of a turret.", "boolean", Placed_result);

int particle_source_createOnBeam(lua_State* L)
{
	particle_source_h* h = nullptr;
	object_h* objh = nullptr;
	override_args o;
	if (!ade_get_args(L, "oo|ob", l_ParticleSource.GetPtr(&h), l_Object.GetPtr(&objh), l_Matrix.Get(&o.orientation),
	                  &o.relative)) {
		return ade_set_args(L, "b", false);
	}
	// The argument is parsed as a general object, so a handle to a ship or weapon gets this far as
	// well. The type test is what limits the function to beams.
	if (!objh->isValid() || objh->objp()->type != OBJ_BEAM) {
		return ade_set_args(L, "b", false);
	}
	return place(L, *h, std::make_unique<EffectHostBeam>(objh->objp(), o.get(), o.relative));
}
const ade_func l_ParticleSource_createOnBeam(
    "createOnBeam", particle_source_createOnBeam, l_ParticleSource,
    "beam beam, [orientation orientationOverride = identity, boolean orientationOverrideIsRelative = true]",
    "Actually spawns this particle source along the length of the beam.", "boolean", Placed_result);

int particle_source_createOnParticle(lua_State* L)
{
	particle_source_h* h = nullptr;
	particle_h* ph = nullptr;
	override_args o;
	if (!ade_get_args(L, "oo|ob", l_ParticleSource.GetPtr(&h), l_Particle.GetPtr(&ph), l_Matrix.Get(&o.orientation),
	                  &o.relative)) {
		return ade_set_args(L, "b", false);
	}
	// Only the particle is tested here; place() tests the source. Either one being gone gives
	// false, so the result does not tell the script which it was.
	if (!ph->isValid()) {
		return ade_set_args(L, "b", false);
	}
	// The weak reference itself is handed on, not a locked pointer, so this function does nothing
	// to keep the particle alive after the call.
	return place(L, *h, std::make_unique<EffectHostParticle>(ph->part, o.get(), o.relative));
}
const ade_func l_ParticleSource_createOnParticle(
    "createOnParticle", particle_source_createOnParticle, l_ParticleSource,
    "particle particle, [orientation orientationOverride = identity, boolean orientationOverrideIsRelative = true]",
    "Actually spawns this particle source on the specified particle.", "boolean", Placed_result);

} // namespace

} // namespace api
} // namespace scripting
