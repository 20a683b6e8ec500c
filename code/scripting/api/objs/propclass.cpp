// The "propclass" script type: an index into the prop class table.

#include "math/vecmat.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "prop/prop.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

#include <algorithm>

namespace scripting {
namespace api {

namespace {

// Takes an untyped pointer because the validator below needs that signature; the members here call
// it directly with the address of their int.
bool propclass_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Prop_info.size();
}
const ade_validator l_Propclass_validator(*get_l_Propclass(), &propclass_valid);

const ade_obj<int>& pc_type()
{
	return *get_l_Propclass();
}

// Reads the handle plus any extra arguments and turns the index into a table entry. Null means
// that the read failed or that the index lies outside Prop_info, so a non-null result can be used
// without another range check. The pointer goes into Prop_info's own storage and is meant for use
// within the call.
template <typename... Args>
prop_info* pc_args(lua_State* L, const char* fmt, Args&&... args)
{
	int idx = -1;
	if (!ade_get_args(L, fmt, pc_type().Get(&idx), std::forward<Args>(args)...) || !propclass_valid(&idx)) {
		return nullptr;
	}
	return &Prop_info[static_cast<size_t>(idx)];
}
// Recovers the index by pointer subtraction, so pip must point into Prop_info, as the results of
// pc_args do. An entry two places after the first gives 2.
int pc_index(const prop_info* pip)
{
	return static_cast<int>(pip - Prop_info.data());
}

int pc_tostring(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	return pip == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", pip->name.c_str());
}
const ade_func l_Propclass_tostring("__tostring", pc_tostring, pc_type(), nullptr, "Prop class name", "string",
                                    "Prop class name, or an empty string if handle is invalid");

// Two handles are equal when they hold the same index. An invalid one on either side gives false,
// so two invalid handles do not compare equal.
int pc_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", pc_type().Get(&a), pc_type().Get(&b)) || !propclass_valid(&a) ||
	    !propclass_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_Propclass_eq("__eq", pc_eq, pc_type(), "propclass, propclass", "Checks if the two classes are equal",
                              "boolean", "true if equal, false otherwise");

int pc_Name(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	if (pip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// An assignment is reported but does not end the call: the stored name is left alone and
	// returned as for a plain read.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting prop class name is not supported");
	}
	return ade_set_args(L, "s", pip->name.c_str());
}
const ade_virtvar l_Propclass_Name("Name", pc_Name, pc_type(), "string", "Prop class name", "string",
                                   "Prop class name, or an empty string if handle is invalid");

int pc_Model(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	if (pip == nullptr) {
		// A default model_h stands for "no model", so the script still receives a model handle it
		// can test.
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting prop class model is not supported");
	}
	// The number is passed on as stored, without loading anything; isModelLoaded is the member
	// that can load the model.
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(pip->model_num)));
}
const ade_virtvar l_Propclass_Model("Model", pc_Model, pc_type(), "model", "Model", "model",
                                    "Prop class model, or invalid model handle if propclass handle is invalid");

int pc_CustomData(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	// Returning 0 pushes no result, which a script sees as nil, unlike the name members, which
	// answer an invalid handle with an empty string.
	return pip == nullptr ? 0 : class_push_custom_data(L, pip->custom_data);
}
const ade_virtvar l_Propclass_CustomData("CustomData", pc_CustomData, pc_type(), nullptr,
                                         "Gets the custom data table for this prop class", "table",
                                         "The prop class's custom data table");
int pc_hasCustomData(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	// An invalid handle gives nil rather than false; both count as false in a Lua condition.
	return pip == nullptr ? 0 : ade_set_args(L, "b", !pip->custom_data.empty());
}
const ade_func l_Propclass_hasCustomData("hasCustomData", pc_hasCustomData, pc_type(), {},
                                         "Detects whether the prop class has any custom data", "boolean",
                                         "true if the propclass's custom_data is not empty, false otherwise");
int pc_CustomStrings(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	if (pip == nullptr) {
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting Custom Data is not supported");
	}
	// Reached after a reported assignment too; the table is built from the class's own strings,
	// not from the assigned value.
	return class_push_custom_strings(L, pip->custom_strings);
}
const ade_virtvar l_Propclass_CustomStrings("CustomStrings", pc_CustomStrings, pc_type(), nullptr,
                                            "Gets the indexed custom string table for this prop. Each item in the "
                                            "table is a table with the following values: Name - the name of the "
                                            "custom string, Value - the value associated with the custom string, "
                                            "String - the custom string itself.",
                                            "table", "The prop's custom data table");
int pc_hasCustomStrings(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	return pip == nullptr ? 0 : ade_set_args(L, "b", !pip->custom_strings.empty());
}
const ade_func l_Propclass_hasCustomStrings("hasCustomStrings", pc_hasCustomStrings, pc_type(), {},
                                            "Detects whether the prop has any custom strings", "boolean",
                                            "true if the prop's custom_strings is not empty, false otherwise");

// Common last step of both render methods, which differ only in how they obtain the orientation
// and lighting. It does no checks itself, so idx and the rectangle must have been checked by the
// caller.
bool draw_prop(int idx, int x1, int y1, int x2, int y2, float zoom, bool lighting, const matrix& orient)
{
	const vec3d close_pos = vmd_zero_vector;
	return render_tech_model(TECH_PROP, x1, y1, x2, y2, zoom, lighting, idx, &orient, "", 0.0f, &close_pos, "", {});
}

int pc_renderTechModel(lua_State* L)
{
	int idx = -1;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	// These starting values stay in force for optional arguments the script leaves out. An omitted
	// heading of 40 becomes 0.4 of a turn, which is 144 degrees.
	float heading = 40.0f;
	float pitch = 0.0f;
	float bank = 0.0f;
	float zoom = 1.3f;
	bool lighting = true;
	if (!ade_get_args(L, "oiiii|ffffb", pc_type().Get(&idx), &x1, &y1, &x2, &y2, &heading, &pitch, &bank, &zoom,
	                  &lighting)) {
		return ade_set_error(L, "b", false);
	}
	// Only reversed rectangles are turned away: x1 = 100 with x2 = 100 passes, x2 = 99 does not.
	// The class index is checked here because this method reads its arguments without pc_args.
	if (!propclass_valid(&idx) || x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	// The angles are percentages of a full turn. Values outside 0 to 100 are held at the nearest
	// end instead of wrapping, so 150 becomes 100, a whole turn, which looks the same as 0.
	heading = std::clamp(heading, 0.0f, 100.0f);
	pitch = std::clamp(pitch, 0.0f, 100.0f);
	bank = std::clamp(bank, 0.0f, 100.0f);
	constexpr float Full_turn = 6.2831855f;
	// A fixed tilt of -0.6 radians, about -34 degrees of pitch, which the script's angles are then
	// added to.
	angles start = {-0.6f, 0.0f, 0.0f};
	matrix orient;
	vm_angles_2_matrix(&orient, &start);
	// The fields are in the order pitch, bank, heading, while the script passes heading first. A
	// pitch of 25 gives 0.25 of a turn, about 1.571 radians.
	angles turn = {pitch * 0.01f * Full_turn, bank * 0.01f * Full_turn, heading * 0.01f * Full_turn};
	// Turns the already tilted matrix. Rotations do not commute, so swapping the two steps would
	// show the model from a different side.
	vm_rotate_matrix_by_angles(&orient, &turn);
	return ade_set_args(L, "b", draw_prop(idx, x1, y1, x2, y2, zoom, lighting, orient));
}
const ade_func l_Propclass_renderTechModel("renderTechModel", pc_renderTechModel, pc_type(),
                                           "number X1, number Y1, number X2, number Y2, [number RotationPercent =0, "
                                           "number PitchPercent =0, number BankPercent=40, number Zoom=1.3, boolean "
                                           "Lighting=true]",
                                           "Draws prop model as if in techroom. True for regular lighting, false for "
                                           "flat lighting.",
                                           "boolean", "Whether prop was rendered");

int pc_renderTechModel2(lua_State* L)
{
	int idx = -1;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	matrix_h* orient = nullptr;
	float zoom = 1.3f;
	// The matrix is a required argument in this format, so orient has been filled in once the read
	// succeeds and can be dereferenced below. Only the zoom may be left out.
	if (!ade_get_args(L, "oiiiio|f", pc_type().Get(&idx), &x1, &y1, &x2, &y2, get_l_Matrix()->GetPtr(&orient),
	                  &zoom)) {
		return ade_set_error(L, "b", false);
	}
	if (!propclass_valid(&idx) || x2 < x1 || y2 < y1) {
		return ade_set_args(L, "b", false);
	}
	// The script's matrix is used as it is, with no starting tilt, and lighting is fixed to true.
	return ade_set_args(L, "b", draw_prop(idx, x1, y1, x2, y2, zoom, true, *orient->GetMatrix()));
}
const ade_func l_Propclass_renderTechModel2("renderTechModel2", pc_renderTechModel2, pc_type(),
                                            "number X1, number Y1, number X2, number Y2, [orientation "
                                            "Orientation=nil, number Zoom=1.3]",
                                            "Draws prop model as if in techroom", "boolean",
                                            "Whether prop was rendered");

// A missing model file is a warning, not the end of the game: the query comes from a script.
int pc_isModelLoaded(lua_State* L)
{
	bool load = false;
	prop_info* pip = pc_args(L, "o|b", &load);
	if (pip == nullptr) {
		return ade_set_args(L, "b", false);
	}
	if (load) {
		// The result is stored in the class table, so a successful load is seen by every handle of
		// this class, and a negative result makes the test below report false.
		pip->model_num = model_load(pip->qmf_file.c_str(), nullptr, ErrorType::WARNING, false);
	}
	return ade_set_args(L, "b", pip->model_num >= 0);
}
const ade_func l_Propclass_isModelLoaded("isModelLoaded", pc_isModelLoaded, pc_type(), "[boolean Load = false]",
                                         "Checks if the model used for this propclass is loaded or not and optionally "
                                         "loads the model, which might be a slow operation.",
                                         "boolean", "If the model is loaded or not");

int pc_getPropClassIndex(lua_State* L)
{
	prop_info* pip = pc_args(L, "o");
	// Scripts count from 1, so the first class, at offset 0, gives 1. An invalid handle gives -1,
	// which no class can have.
	return ade_set_args(L, "i", pip == nullptr ? -1 : pc_index(pip) + 1);
}
const ade_func l_Propclass_getPropClassIndex("getPropClassIndex", pc_getPropClassIndex, pc_type(), {},
                                             "Gets the index value of the prop class", "number",
                                             "index value of the prop class");

} // namespace

} // namespace api
} // namespace scripting
