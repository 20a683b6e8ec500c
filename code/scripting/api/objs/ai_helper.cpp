// The "ai_helper" script type: what a script-defined AI mode gets to steer its ship for one AI frame.
// The inputs are the AI module's one control record, which it clears before each ship's AI runs
// and applies to that ship afterwards; outside such a call a value written is never applied.

#include "ai/ai.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "scripting/scripting.h"

#include <lua.hpp>

namespace scripting {

luacpp::LuaValue ai_helper_handle_value(lua_State* L, const object* objp)
{
	// A null object gives a default handle, so the caller always receives a helper value, one
	// whose members then report failure or do nothing.
	ade_set_args(L, "o", api::l_AI_Helper.Set(objp != nullptr ? object_h(objp) : object_h()));
	// The value has to be captured from the top of the stack before the pop removes it. Push and
	// pop cancel out, leaving the caller's Lua stack at the height it had.
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

namespace api {

namespace {

int ai_helper_Ship(lua_State* L)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, "o", l_AI_Helper.GetPtr(&h))) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	// The handle is passed on without a validity check. If the ship has gone, the script gets a
	// ship handle that is just as invalid, which it can test for itself.
	return ade_set_args(L, "o", l_Ship.Set(*h));
}
const ade_virtvar l_AI_Helper_Ship("Ship", ai_helper_Ship, *get_l_AI_Helper(), nullptr, "The ship this AI runs for",
                                   "ship", "The ship, or invalid ship if the handle is invalid");

// Values are stored as given: -1 to 1 is the convention, not a limit the AI enforces here.
template <float control_info::*Field>
int ai_helper_input(lua_State* L)
{
	object_h* h = nullptr;
	float value = 0.0f;
	// The value is optional because a read supplies only the handle. Validity is checked before
	// the control record is touched, so a stale handle neither reads nor changes it.
	if (!ade_get_args(L, "o|f", l_AI_Helper.GetPtr(&h), &value) || !h->isValid()) {
		return ade_set_error(L, "f", 0.0f);
	}
	// The handle only decides whether access is allowed; it does not select a record. The write
	// comes before the return, so an assignment gives back the new value.
	if (is_assignment(L)) {
		AI_ci.*Field = value;
	}
	return ade_set_args(L, "f", AI_ci.*Field);
}
const ade_virtvar l_AI_Helper_Pitch("Pitch", ai_helper_input<&control_info::pitch>, *get_l_AI_Helper(), "number",
                                    "The pitch thrust rate for the ship this frame, -1 to 1", "number",
                                    "The pitch rate, or 0 if the handle is invalid");
const ade_virtvar l_AI_Helper_Bank("Bank", ai_helper_input<&control_info::bank>, *get_l_AI_Helper(), "number",
                                   "The bank thrust rate for the ship this frame, -1 to 1", "number",
                                   "The bank rate, or 0 if the handle is invalid");
const ade_virtvar l_AI_Helper_Heading("Heading", ai_helper_input<&control_info::heading>, *get_l_AI_Helper(),
                                      "number", "The heading thrust rate for the ship this frame, -1 to 1", "number",
                                      "The heading rate, or 0 if the handle is invalid");
const ade_virtvar l_AI_Helper_ForwardThrust("ForwardThrust", ai_helper_input<&control_info::forward>,
                                            *get_l_AI_Helper(), "number",
                                            "The forward thrust rate for the ship this frame, -1 to 1", "number",
                                            "The forward thrust rate, or 0 if the handle is invalid");
const ade_virtvar l_AI_Helper_VerticalThrust("VerticalThrust", ai_helper_input<&control_info::vertical>,
                                             *get_l_AI_Helper(), "number",
                                             "The vertical thrust rate for the ship this frame, -1 to 1", "number",
                                             "The vertical thrust rate, or 0 if the handle is invalid");
const ade_virtvar l_AI_Helper_SidewaysThrust("SidewaysThrust", ai_helper_input<&control_info::sideways>,
                                             *get_l_AI_Helper(), "number",
                                             "The sideways thrust rate for the ship this frame, -1 to 1", "number",
                                             "The sideways thrust rate, or 0 if the handle is invalid");

int ai_helper_turnTowardsPoint(lua_State* L)
{
	object_h* h = nullptr;
	vec3d target = vmd_zero_vector;
	bool respect_difficulty = true;
	vec3d* modifier = nullptr;
	float bank = 0.0f;
	// The count of arguments read is kept, not just tested for zero, because it is the only sign
	// that a bank was given. A bank of 0 from the script and the default of 0 look the same.
	const int given = ade_get_args(L, "oo|bof", l_AI_Helper.GetPtr(&h), l_Vector.Get(&target), &respect_difficulty,
	                               l_Vector.GetPtr(&modifier), &bank);
	if (given == 0 || !h->isValid()) {
		return 0;
	}
	int flags = respect_difficulty ? 0 : TURN_NO_SKILL_SCALE;
	// Bank is the fifth argument, so a count of 5 means it was supplied. With four or fewer the
	// flag stays off and the ship banks in its native way, whatever the variable holds.
	if (given == 5) {
		flags |= TURN_SET_BANK;
	}
	// An omitted modifier is still null here, which stands for the unmodified turn rates.
	ai_turn_towards_vector(&target, h->objp(), nullptr, nullptr, bank, flags, nullptr, modifier);
	return 0;
}
const ade_func l_AI_Helper_turnTowardsPoint(
	"turnTowardsPoint", ai_helper_turnTowardsPoint, *get_l_AI_Helper(),
	"vector target, [boolean respectDifficulty = true, vector turnrateModifier /* 100% of tabled values in all "
	"rotation axes by default */, number bank /* native bank-on-heading by default */ ]",
	"turns the ship towards the specified point during this frame", nullptr, nullptr);

int ai_helper_turnTowardsOrientation(lua_State* L)
{
	object_h* h = nullptr;
	matrix_h* target = nullptr;
	bool respect_difficulty = true;
	vec3d* modifier = nullptr;
	if (!ade_get_args(L, "oo|bo", l_AI_Helper.GetPtr(&h), l_Matrix.GetPtr(&target), &respect_difficulty,
	                  l_Vector.GetPtr(&modifier)) ||
	    !h->isValid()) {
		return 0;
	}
	object* objp = h->objp();
	const matrix* m = target->GetMatrix();
	vec3d goal;
	// The turn routine wants a point, so one is made a unit ahead of the ship along the target's
	// forward vector. A ship at (10, 0, 0) with a target forward of (0, 0, 1) gets the goal (10,
	// 0, 1). The position must be added, or the ship would turn towards a spot near the world
	// origin.
	vm_vec_add(&goal, &objp->pos, &m->vec.fvec);
	// A point fixes only where the nose goes and leaves the roll open, so the target's right
	// vector is passed as well. No bank value or bank flag is used here.
	ai_turn_towards_vector(&goal, objp, nullptr, nullptr, 0.0f, respect_difficulty ? 0 : TURN_NO_SKILL_SCALE,
	                       &m->vec.rvec, modifier);
	return 0;
}
const ade_func l_AI_Helper_turnTowardsOrientation(
	"turnTowardsOrientation", ai_helper_turnTowardsOrientation, *get_l_AI_Helper(),
	"orientation target, [boolean respectDifficulty = true, vector turnrateModifier /* 100% of tabled values in all "
	"rotation axes by default */]",
	"turns the ship towards the specified orientation during this frame", nullptr, nullptr);

} // namespace

} // namespace api
} // namespace scripting
