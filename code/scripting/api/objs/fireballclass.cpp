// The "fireballclass" script type: an index into the fireball class table. All members read.

#include "fireball/fireballs.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

namespace {

// Exposes the rows of the fireball class table to scripts as read-only handles that hold an index.
// Each member turns its handle into a row pointer, or null if the handle is unreadable or out of
// range, and answers null with its own error value. Properties then report any attempted
// assignment and return the table's value regardless. Equality works on the indices instead of the
// rows.
bool fireballclass_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Fireball_info.size();
}
const ade_validator l_Fireballclass_validator(*get_l_Fireballclass(), &fireballclass_valid);

const ade_obj<int>& fc_type()
{
	return *get_l_Fireballclass();
}

// Folds both failures, an unreadable handle and an index outside the table, into null, so callers
// need one test before they touch the row.
fireball_info* fc_arg(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", fc_type().Get(&idx)) || !fireballclass_valid(&idx)) {
		return nullptr;
	}
	return &Fireball_info[static_cast<size_t>(idx)];
}

// Only reports; it does not stop the caller, which still returns the current value. The properties
// call it after their null test, so assigning through an invalid handle returns the error value
// without this message.
void refuse_write(lua_State* L)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read-only");
	}
}

int fc_tostring(lua_State* L)
{
	fireball_info* fip = fc_arg(L);
	return fip == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", fip->unique_id);
}
const ade_func l_Fireballclass_tostring("__tostring", fc_tostring, fc_type(), nullptr, "Fireball class name",
                                        "string", "Fireball class unique id, or an empty string if handle is invalid");

// Two handles are equal when they hold the same index. An invalid handle equals nothing, not even
// another invalid one: -1 against -1 gives false.
int fc_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	// Each index is tested only after both handles were read, as || stops at the first failure.
	if (!ade_get_args(L, "oo", fc_type().Get(&a), fc_type().Get(&b)) || !fireballclass_valid(&a) ||
	    !fireballclass_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_Fireballclass_eq("__eq", fc_eq, fc_type(), "fireballclass, fireballclass",
                                  "Checks if the two classes are equal", "boolean", "true if equal, false otherwise");

int fc_UniqueID(lua_State* L)
{
	fireball_info* fip = fc_arg(L);
	if (fip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_write(L);
	return ade_set_args(L, "s", fip->unique_id);
}
const ade_virtvar l_Fireballclass_UniqueID("UniqueID", fc_UniqueID, fc_type(), "string", "Fireball class name",
                                           "string", "Fireball class unique id, or empty string if handle is invalid");

int fc_Filename(lua_State* L)
{
	fireball_info* fip = fc_arg(L);
	if (fip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_write(L);
	// Filename, frame count and FPS all come from lod[0], so they describe the same level of
	// detail. Other levels are not reachable through this type.
	return ade_set_args(L, "s", fip->lod[0].filename);
}
const ade_virtvar l_Fireballclass_Filename("Filename", fc_Filename, fc_type(), nullptr,
                                           "Fireball class animation filename (LOD 0)", "string",
                                           "Filename, or empty string if handle is invalid");

int fc_NumberFrames(lua_State* L)
{
	fireball_info* fip = fc_arg(L);
	if (fip == nullptr) {
		// The error value is -1, not 0, so that it cannot be mistaken for a count of zero frames.
		return ade_set_error(L, "i", -1);
	}
	refuse_write(L);
	return ade_set_args(L, "i", fip->lod[0].num_frames);
}
const ade_virtvar l_Fireballclass_NumberFrames("NumberFrames", fc_NumberFrames, fc_type(), nullptr,
                                               "Amount of frames the animation has (LOD 0)", "number",
                                               "Amount of frames, or -1 if handle is invalid");

int fc_FPS(lua_State* L)
{
	fireball_info* fip = fc_arg(L);
	if (fip == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	refuse_write(L);
	return ade_set_args(L, "i", fip->lod[0].fps);
}
const ade_virtvar l_Fireballclass_FPS("FPS", fc_FPS, fc_type(), nullptr,
                                      "The FPS with which this fireball's animation is played (LOD 0)", "number",
                                      "FPS, or -1 if handle is invalid");

int fc_getTableIndex(lua_State* L)
{
	fireball_info* fip = fc_arg(L);
	// The row's distance from the start of the table is its index from 0, and 1 is added because
	// Lua counts from 1: the first class gives 1, the third 3. The addition belongs to the second
	// branch alone, so an invalid handle gives -1, not 0.
	return ade_set_args(L, "i", fip == nullptr ? -1 : static_cast<int>(fip - Fireball_info.data()) + 1);
}
const ade_func l_Fireballclass_getTableIndex("getTableIndex", fc_getTableIndex, fc_type(), {},
                                             "Gets the index value of the fireball class", "number",
                                             "index value of the fireball class");

} // namespace

} // namespace api
} // namespace scripting
