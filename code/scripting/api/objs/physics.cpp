// The "physics" script type: a live object's flight-physics record.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/physics.h"

#include "mod_table/mod_table.h"
#include "physics/physics.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Lets scripts read and change an object's flight physics in place. A script value holds an object
// handle together with a pointer to that object's phys_info, so a store through a property reaches
// the live record at once. Property bodies read the arguments, check the handle, store a value if
// the call is an assignment, and then return what the record holds. Templates over a field or an
// axis supply most of these bodies, and the constants at the end register them on the type. The
// pointer cannot tell that its object is gone, so the handle must be checked before the record is
// touched.
physics_info_h::physics_info_h(object* objp) : objh(objp != nullptr ? object_h(objp) : object_h())
{
	// The address is taken only once the handle has proved valid; a null object leaves pi null,
	// which isValid reports as an invalid handle.
	pi = objh.isValid() ? &objh.objp()->phys_info : nullptr;
}

// Both tests are needed: pi is null in a default handle, while objh notices an object that went
// away after pi was taken.
bool physics_info_h::isValid() const
{
	return pi != nullptr && objh.isValid();
}

namespace {

// Null stands for both failures, unreadable arguments and a dead object, so it suits callers that
// answer both in the same way.
physics_info* physics_args(lua_State* L, physics_info_h** h)
{
	// The order matters: *h may be dereferenced only after ade_get_args has filled it in.
	if (!ade_get_args(L, "o", l_Physics.GetPtr(h)) || !(*h)->isValid()) {
		return nullptr;
	}
	return (*h)->pi;
}

// Number properties: one body over a field of the record.
template <float physics_info::*Field>
int physics_number(lua_State* L)
{
	physics_info_h* h = nullptr;
	float value = 0.0f;
	// The value is optional because the same function serves reads, which pass only the handle,
	// and assignments, which pass both.
	const int n = ade_get_args(L, "o|f", l_Physics.GetPtr(&h), &value);
	if (n == 0 || !h->isValid()) {
		return ade_set_error(L, "f", 0.0f);
	}
	// With n below 2 no number was read and value is still its initial 0, so storing it would wipe
	// the field. Assigning 50 to Mass gives n = 2 and stores 50.
	if (is_assignment(L) && n >= 2) {
		h->pi->*Field = value;
	}
	return ade_set_args(L, "f", h->pi->*Field);
}

// Same scheme as physics_number, but a null v takes the place of the argument count as the sign
// that no vector was given.
template <vec3d physics_info::*Field>
int physics_vector(lua_State* L)
{
	physics_info_h* h = nullptr;
	vec3d* v = nullptr;
	const int n = ade_get_args(L, "o|o", l_Physics.GetPtr(&h), l_Vector.GetPtr(&v));
	if (n == 0 || !h->isValid()) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L) && v != nullptr) {
		// Copies the components, so later changes to the script's vector do not reach the record.
		h->pi->*Field = *v;
	}
	return ade_set_args(L, "o", l_Vector.Set(h->pi->*Field));
}

// The components of the linear thrust, which only the thruster graphics read: not clamped.
template <int Axis>
int physics_thrust(lua_State* L)
{
	physics_info_h* h = nullptr;
	float value = 0.0f;
	const int n = ade_get_args(L, "o|f", l_Physics.GetPtr(&h), &value);
	if (n == 0 || !h->isValid()) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L) && n >= 2) {
		// Axis indexes the vector as an array: the registrations below use 0 for side, 1 for
		// vertical and 2 for forward thrust.
		h->pi->linear_thrust.a1d[Axis] = value;
	}
	return ade_set_args(L, "f", h->pi->linear_thrust.a1d[Axis]);
}

// Both speed readings follow a scripted velocity at once; with the game setting on, the next
// physics step also moves the object by exactly that velocity.
int physics_Velocity(lua_State* L)
{
	physics_info_h* h = nullptr;
	vec3d* v = nullptr;
	const int n = ade_get_args(L, "o|o", l_Physics.GetPtr(&h), l_Vector.GetPtr(&v));
	if (n == 0 || !h->isValid()) {
		return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
	}
	if (is_assignment(L) && v != nullptr) {
		physics_info* pi = h->pi;
		pi->vel = *v;
		pi->speed = vm_vec_mag(v);
		// The dot product with the facing direction gives the signed forward part. A velocity of
		// (3, 0, 4) on an object facing (0, 0, 1) has speed 5 and forward speed 4; facing (0, 0,
		// -1) the forward speed is -4.
		pi->fspeed = vm_vec_dot(v, &h->objh.objp()->orient.vec.fvec);
		if (Fix_scripted_velocity) {
			pi->flags |= PHYS_VEL_SET_BY_SCRIPT;
		}
	}
	return ade_set_args(L, "o", l_Vector.Set(h->pi->vel));
}

// Reads and writes the same flag bit that isAfterburnerActive tests, so the property and the
// function agree.
int physics_AfterburnerActive(lua_State* L)
{
	physics_info_h* h = nullptr;
	bool on = false;
	const int n = ade_get_args(L, "o|b", l_Physics.GetPtr(&h), &on);
	if (n == 0 || !h->isValid()) {
		return ade_set_error(L, "b", false);
	}
	if (is_assignment(L) && n >= 2) {
		// Only this bit is set or cleared; the record's other flags, gliding among them, keep
		// their state.
		h->pi->flags = on ? (h->pi->flags | PHYS_AFTERBURNER_ON) : (h->pi->flags & ~PHYS_AFTERBURNER_ON);
	}
	return ade_set_args(L, "b", (h->pi->flags & PHYS_AFTERBURNER_ON) != 0);
}

// The mask may hold several bits, and one of them being set is enough for true.
int physics_flag_test(lua_State* L, uint mask)
{
	physics_info_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Physics.GetPtr(&h))) {
		// Without a readable handle the function returns no results, which a script sees as nil; a
		// stale handle takes the error path below instead.
		return 0;
	}
	if (!h->isValid()) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", (h->pi->flags & mask) != 0);
}
int physics_isAfterburnerActive(lua_State* L)
{
	return physics_flag_test(L, PHYS_AFTERBURNER_ON);
}
int physics_isGliding(lua_State* L)
{
	// Two separate flags can put an object into a glide, so either one counts.
	return physics_flag_test(L, PHYS_GLIDING | PHYS_FORCE_GLIDE);
}

// Returns the stored speeds and computes nothing from vel. Code that writes vel must therefore
// update speed and fspeed too, as physics_Velocity does.
int physics_speed(lua_State* L, bool forward)
{
	physics_info_h* h = nullptr;
	if (physics_args(L, &h) == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", forward ? h->pi->fspeed : h->pi->speed);
}
int physics_getSpeed(lua_State* L)
{
	return physics_speed(L, false);
}
int physics_getForwardSpeed(lua_State* L)
{
	return physics_speed(L, true);
}

// The whack's position is computed into a vector of its own: the script's vector keeps its value.
int physics_whack(lua_State* L, bool world)
{
	physics_info_h* h = nullptr;
	vec3d* impulse = nullptr;
	vec3d* at = nullptr;
	// The impulse is required and the position optional; at stays null when it is left out.
	if (!ade_get_args(L, "oo|o", l_Physics.GetPtr(&h), l_Vector.GetPtr(&impulse), l_Vector.GetPtr(&at))) {
		return 0;
	}
	// The whack needs the object itself and not its physics record, so the handle is resolved to
	// the object here and a null result means it is gone.
	object* objp = object_of(h->objh);
	if (objp == nullptr) {
		return ade_set_args(L, "b", false);
	}
	vec3d pos = objp->pos;
	if (at != nullptr) {
		pos = *at;
		if (!world) {
			// The offset is added without being rotated by the object's orientation. For an object
			// at (100, 0, 0), a position of (0, 0, 5) becomes (100, 0, 5) in applyWhack, but stays
			// (0, 0, 5) in applyWhackWorld.
			vm_vec_add2(&pos, &objp->pos);
		}
	}
	ship_apply_whack(impulse, &pos, objp);
	return ade_set_args(L, "b", true);
}
int physics_applyWhack(lua_State* L)
{
	return physics_whack(L, false);
}
int physics_applyWhackWorld(lua_State* L)
{
	return physics_whack(L, true);
}

// The field is a template argument, so each property gets a plain function of its own. The name
// becomes both the constant's suffix and the name scripts use, and desc must be a string literal
// because more text is joined to it.
#define VT2_PHYS_NUMBER(name, field, desc)                                                                             \
	const ade_virtvar l_Physics_##name(#name, physics_number<&physics_info::field>, *get_l_Physics(), "number", desc,           \
	                                   "number", desc ", or 0 if handle is invalid");
#define VT2_PHYS_VECTOR(name, field, desc)                                                                             \
	const ade_virtvar l_Physics_##name(#name, physics_vector<&physics_info::field>, *get_l_Physics(), "vector", desc,           \
	                                   "vector", desc ", or null vector if handle is invalid");
// Takes an axis because a member pointer cannot name one element of an array inside a member.
#define VT2_PHYS_THRUST(name, axis, desc)                                                                              \
	const ade_virtvar l_Physics_##name(#name, physics_thrust<axis>, *get_l_Physics(), "number", desc, "number",                \
	                                   desc ", or 0 if handle is invalid");

// These constants are built during static initialization, whose order across source files is not
// fixed, so they reach the type by calling get_l_Physics(). Scripts depend on the first macro
// argument; the second is the field behind it and may be named quite differently.
VT2_PHYS_NUMBER(AfterburnerAccelerationTime, afterburner_forward_accel_time_const, "Afterburner acceleration time")
VT2_PHYS_VECTOR(AfterburnerVelocityMax, afterburner_max_vel, "Afterburner max velocity (Local vector)")
VT2_PHYS_NUMBER(BankingConstant, delta_bank_const, "Banking constant")
VT2_PHYS_NUMBER(ForwardAccelerationTime, forward_accel_time_const, "Forward acceleration time")
VT2_PHYS_NUMBER(ForwardDecelerationTime, forward_decel_time_const, "Forward deceleration time")
VT2_PHYS_THRUST(ForwardThrust, 2,
                "Forward thrust amount (-1 - 1), used primarily for thruster graphics and does not affect any "
                "physical behavior")
VT2_PHYS_NUMBER(Mass, mass, "Object mass")
VT2_PHYS_VECTOR(RotationalVelocity, rotvel, "Rotational velocity (Local vector)")
VT2_PHYS_NUMBER(RotationalVelocityDamping, rotdamp, "Rotational damping, ie derivative of rotational speed")
VT2_PHYS_VECTOR(RotationalVelocityDesired, desired_rotvel, "Desired rotational velocity")
VT2_PHYS_VECTOR(RotationalVelocityMax, max_rotvel, "Maximum rotational velocity (Local vector)")
VT2_PHYS_NUMBER(ShockwaveShakeAmplitude, shockwave_shake_amp, "How much shaking from shockwaves is applied to object")
VT2_PHYS_THRUST(SideThrust, 0,
                "Side thrust amount (-1 - 1), used primarily for thruster graphics and does not affect any physical "
                "behavior")
VT2_PHYS_NUMBER(SlideAccelerationTime, slide_accel_time_const, "Time to accelerate to maximum slide velocity")
VT2_PHYS_NUMBER(SlideDecelerationTime, slide_decel_time_const, "Time to decelerate from maximum slide speed")
const ade_virtvar l_Physics_Velocity("Velocity", physics_Velocity, *get_l_Physics(), "vector",
                                     "Object world velocity (World vector). Setting this value may have minimal "
                                     "effect unless the $Fix scripted velocity game settings flag is used.",
                                     "vector", "Object velocity, or null vector if handle is invalid");
VT2_PHYS_NUMBER(VelocityDamping, side_slip_time_const,
                "Damping, the natural period (1 / omega) of the dampening effects on top of the acceleration model.")
VT2_PHYS_VECTOR(VelocityDesired, desired_vel, "Desired velocity (World vector)")
VT2_PHYS_VECTOR(VelocityMax, max_vel, "Object max local velocity (Local vector)")
VT2_PHYS_THRUST(VerticalThrust, 1,
                "Vertical thrust amount (-1 - 1), used primarily for thruster graphics and does not affect any "
                "physical behavior")
const ade_virtvar l_Physics_AfterburnerActive("AfterburnerActive", physics_AfterburnerActive, *get_l_Physics(), "boolean",
                                              "Specifies if the afterburner is active or not", "boolean",
                                              "true if afterburner is active false otherwise");
VT2_PHYS_NUMBER(GravityConst, gravity_const, "Multiplier for the effect of gravity on this object")
const ade_func l_Physics_getSpeed("getSpeed", physics_getSpeed, *get_l_Physics(), nullptr, "Gets total speed as of last frame",
                                  "number", "Total speed, or 0 if handle is invalid");
const ade_func l_Physics_getForwardSpeed("getForwardSpeed", physics_getForwardSpeed, *get_l_Physics(), nullptr,
                                         "Gets total speed in the ship's 'forward' direction as of last frame",
                                         "number", "Total forward speed, or 0 if handle is invalid");
const ade_func l_Physics_isAfterburnerActive("isAfterburnerActive", physics_isAfterburnerActive, *get_l_Physics(), nullptr,
                                             "True if Afterburners are on, false or nil if not", "boolean",
                                             "Detects whether afterburner is active");
const ade_func l_Physics_isGliding("isGliding", physics_isGliding, *get_l_Physics(), nullptr,
                                   "True if glide mode is on, false or nil if not", "boolean",
                                   "Detects if ship is gliding");
// The argument text only describes what physics_whack reads with "oo|o", so the two have to be
// changed together.
const ade_func l_Physics_applyWhack("applyWhack", physics_applyWhack, *get_l_Physics(), "vector Impulse, [ vector Position]",
                                    "Applies a whack to an object based on an impulse vector, indicating the "
                                    "direction and strength of whack and optionally at a position relative to the "
                                    "ship in world orientation, the ship's center being default.",
                                    "boolean", "true if it succeeded, false otherwise");
const ade_func l_Physics_applyWhackWorld("applyWhackWorld", physics_applyWhackWorld, *get_l_Physics(),
                                         "vector Impulse, [ vector Position]",
                                         "Applies a whack to an object based on an impulse vector, indicating the "
                                         "direction and strength of whack and optionally at a world position, the "
                                         "ship's center being default.",
                                         "boolean", "true if it succeeded, false otherwise");

#undef VT2_PHYS_NUMBER
#undef VT2_PHYS_VECTOR
#undef VT2_PHYS_THRUST

} // namespace
} // namespace api
} // namespace scripting
