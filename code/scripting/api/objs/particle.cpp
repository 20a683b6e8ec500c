// The "particle" script type: one persistent particle, read and changed through a weak reference.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/particle.h"

#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Vector properties: an assignment without a value stores the null vector.
template <vec3d particle::particle::*Field>
int particle_vector(lua_State* L)
{
	particle_h* ph = nullptr;
	vec3d value = vmd_zero_vector;
	// The bar makes the value optional, so one function serves both the plain read, which passes
	// the handle alone, and the assignment. When a script gives no value, the zero vector set
	// above stays in place.
	if (!ade_get_args(L, "o|o", l_Particle.GetPtr(&ph), l_Vector.Get(&value))) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	// Locking yields an owning pointer that lasts until the function returns, so the particle
	// cannot disappear between the null test and the accesses below.
	const auto part = ph->Get();
	if (part == nullptr) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	// The value alone cannot tell a read from a write, since it is zero both when it was left out
	// and when a script really assigns the zero vector.
	if (is_assignment(L)) {
		(*part).*Field = value;
	}
	// The field is read after the store, so an assignment returns the new vector.
	return ade_set_args(L, "o", l_Vector.Set((*part).*Field));
}

// Number properties: negative numbers (and a missing value) leave the field as it is.
template <float particle::particle::*Field>
int particle_number(lua_State* L)
{
	particle_h* ph = nullptr;
	// The start value doubles as the mark for a missing number, because it fails the test for zero
	// or more below. Assigning 2.5 stores 2.5 and assigning 0 stores 0, while -3 or no value
	// changes nothing.
	float value = -1.0f;
	if (!ade_get_args(L, "o|f", l_Particle.GetPtr(&ph), &value)) {
		return ade_set_error(L, "f", -1.0f);
	}
	const auto part = ph->Get();
	if (part == nullptr) {
		return ade_set_error(L, "f", -1.0f);
	}
	if (is_assignment(L) && value >= 0.0f) {
		(*part).*Field = value;
	}
	// This returns what the field holds now, not what was passed: with 1.5 stored, an assignment
	// of -3 returns 1.5.
	return ade_set_args(L, "f", (*part).*Field);
}

// The field is a template argument, so each property gets its own function. Another property of
// the same kind needs only a registration: particle_vector for a vec3d field, particle_number for
// a float.
const ade_virtvar l_Particle_Position("Position", particle_vector<&particle::particle::pos>, l_Particle, "vector",
                                      "The current position of the particle (world vector)", "vector",
                                      "The current position");
const ade_virtvar l_Particle_Velocity("Velocity", particle_vector<&particle::particle::velocity>, l_Particle, "vector",
                                      "The current velocity of the particle (world vector)", "vector",
                                      "The current velocity");
const ade_virtvar l_Particle_Age("Age", particle_number<&particle::particle::age>, l_Particle, "number",
                                 "The time this particle already lives", "number", "The current age or -1 on error");
const ade_virtvar l_Particle_MaximumLife("MaximumLife", particle_number<&particle::particle::max_life>, l_Particle,
                                         "number", "The max time this particle can live", "number",
                                         "The max life or -1 on error");

int particle_Looping(lua_State* L)
{
	particle_h* ph = nullptr;
	bool value = false;
	// An assignment without a value stores false, as that is what the variable starts with.
	if (!ade_get_args(L, "o|b", l_Particle.GetPtr(&ph), &value)) {
		return ade_set_args(L, "b", false);
	}
	const auto part = ph->Get();
	if (part == nullptr) {
		// False also comes back for a particle that exists but does not loop, so a script that
		// must tell the two apart has to test the handle itself.
		return ade_set_args(L, "b", false);
	}
	if (is_assignment(L)) {
		part->looping = value;
	}
	return ade_set_args(L, "b", part->looping);
}
const ade_virtvar l_Particle_Looping(
    "Looping", particle_Looping, l_Particle, "boolean",
    "The looping status of the particle. If a particle loops then it will not be removed when its max_life value has "
    "been reached. Instead its animation will be reset to the start. When the particle should finally be removed then "
    "set this to false and set MaxLife to 0.",
    "boolean", "The looping status");

const ade_virtvar l_Particle_Radius("Radius", particle_number<&particle::particle::radius>, l_Particle, "number",
                                    "The radius of the particle", "number", "The radius or -1 on error");

// Particles no longer draw tracers: the value is fixed.
int particle_TracerLength(lua_State* L)
{
	particle_h* ph = nullptr;
	float value = -1.0f;
	// The optional number is accepted so that an assignment still parses, but it is stored
	// nowhere.
	if (!ade_get_args(L, "o|f", l_Particle.GetPtr(&ph), &value)) {
		return ade_set_error(L, "f", -1.0f);
	}
	if (!ph->isValid()) {
		return ade_set_error(L, "f", -1.0f);
	}
	return ade_set_args(L, "f", -1.0f);
}
const ade_virtvar l_Particle_TracerLength("TracerLength", particle_TracerLength, l_Particle, "number",
                                          "The tracer length of the particle", "number",
                                          "The tracer length or -1 on error");

int particle_AttachedObject(lua_State* L)
{
	particle_h* ph = nullptr;
	object_h* newObj = nullptr;
	// newObj stays null on a read and on an assignment without a value.
	if (!ade_get_args(L, "o|o", l_Particle.GetPtr(&ph), l_Object.GetPtr(&newObj))) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	const auto part = ph->Get();
	if (part == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	// A null or invalid object leaves the attachment as it was, so this property can move a
	// particle to another object but cannot detach it. Number and signature are stored together
	// because the lookup below needs both.
	if (is_assignment(L) && newObj != nullptr && newObj->isValid()) {
		part->attachment = effects::EffectAttachment(effects::attachment_object{newObj->objnum, newObj->sig});
	}
	// The slot's signature is compared too: a reused slot is another object, not the one attached.
	const auto att = part->attachment.extract_object();
	// The order of the tests matters: an empty result must be ruled out before it is dereferenced,
	// and the number must lie between 0 and MAX_OBJECTS - 1 before it indexes Objects. If slot 12
	// was attached with signature 340 and now holds signature 355, the script gets an invalid
	// handle.
	if (!att || att->objnum < 0 || att->objnum >= MAX_OBJECTS || Objects[att->objnum].signature != att->sig) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	return ade_set_object_with_breed(L, att->objnum);
}
const ade_virtvar l_Particle_AttachedObject(
    "AttachedObject", particle_AttachedObject, l_Particle, "object",
    "The object this particle is attached to. If valid the position will be relative to this object and the velocity "
    "will be ignored.",
    "object", "Attached object or invalid object handle on error");

// Neither the handle nor the colour numbers are read. The call reports the error and returns no
// values to Lua, so no particle changes.
int particle_setColor(lua_State* L)
{
	os::dialogs::LuaError(L, "Debug particles are deprecated as of VNO 25.0.0!");
	return 0;
}
const ade_func l_Particle_setColor("setColor", particle_setColor, l_Particle, "number r, number g, number b",
                                   "Sets the color for a particle.  If the particle does not support color then this "
                                   "function has no effect.",
                                   nullptr, nullptr,
                                   gameversion::version(25, 0, 0, 0),
                                   "Debug particles are deprecated as of VNO 25.0.0! Use particles with a "
                                   "solid-color bitmap instead!");

} // namespace

} // namespace api
} // namespace scripting
