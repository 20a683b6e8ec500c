#include "scripting/api/libs/base.h"

#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/util/LuaValueSerializer.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <cstdint>

namespace scripting {
namespace api {

const ade_lib* get_l_Base()
{
	static const ade_lib* lib = new ade_lib("Base", nullptr, "ba", "Base Vantor 2 functions");
	return lib;
}
const ade_lib& l_Base = *get_l_Base();

namespace {

// Only the value on top of the stack is written: ba.print("a", "b") prints b.
TQX_string top_as_text(lua_State* L)
{
	if (lua_gettop(L) <= 0) {
		return "Unknown Lua type";
	}
	return ade_tostring(L, -1, false);
}

int base_print(lua_State* L)
{
	nprintf(("scripting", "%s", top_as_text(L).c_str()));
	return 0;
}
const ade_func l_Base_print("print", base_print, l_Base, "string Message", "Prints a string", nullptr, nullptr);

int base_println(lua_State* L)
{
	nprintf(("scripting", "%s\n", top_as_text(L).c_str()));
	return 0;
}
const ade_func l_Base_println("println", base_println, l_Base, "string Message", "Prints a string with a newline",
                              nullptr, nullptr);

int base_warning(lua_State* L)
{
	const TQX_string text = top_as_text(L);
	if (Cmdline_lua_devmode) {
		nprintf(("scripting", "WARNING: %s\n", text.c_str()));
		return 0;
	}
	Warning(LOCATION, "%s", text.c_str());
	return 0;
}
const ade_func l_Base_warning("warning", base_warning, l_Base, "string Message",
                              "Displays a Vantor 2 warning message with the message provided", nullptr, nullptr);

int base_error(lua_State* L)
{
	if (Cmdline_lua_devmode) {
		nprintf(("scripting", "ERROR: %s\n", top_as_text(L).c_str()));
		return 0;
	}
	const char* text = lua_gettop(L) > 0 ? lua_tostring(L, -1) : nullptr;
	Error(LOCATION, "%s", text != nullptr ? text : "<UNABLE TO CONVERT TO STRING>");
	return 0;
}
const ade_func l_Base_error("error", base_error, l_Base, "string Message",
                            "Displays a Vantor 2 error message with the message provided", nullptr, nullptr);

// Spans are taken in 64 bits: a range wider than the generator's 31 bits is refused like a
// reversed one instead of wrapping into a modulus of zero.
int base_rand32(lua_State* L)
{
	int a = 0;
	int b = 0;
	const int n = ade_get_args(L, "|ii", &a, &b);
	int result = 0;
	if (n >= 2) {
		const int64_t span = static_cast<int64_t>(b) - static_cast<int64_t>(a);
		if (span < 0 || span > ::util::Random::MAX_VALUE - 1) {
			os::dialogs::LuaError(L, "rand32() script function was passed an invalid range (%d ... %d)!", a, b);
			result = a;
		} else {
			result = ::util::Random::next(a, b);
		}
	} else if (n == 1) {
		if (a <= 0) {
			os::dialogs::LuaError(L, "rand32() script function was passed an invalid modulus (%d)!", a);
			result = 0;
		} else {
			result = ::util::Random::next(a);
		}
	} else {
		result = ::util::Random::next();
	}
	return ade_set_args(L, "i", result);
}
const ade_func l_Base_rand32("rand32", base_rand32, l_Base, "[number a, number b]",
                             "Calls the Mersenne Twister. With two arguments, returns an integer in [a, b]; with "
                             "one, in [0, a); with none, in [0, 2147483647].",
                             "number", "A random integer");

int base_rand32f(lua_State* L)
{
	float max = 0.0f;
	const int n = ade_get_args(L, "|f", &max);
	int raw = 0;
	do {
		raw = ::util::Random::next();
	} while (raw == ::util::Random::MAX_VALUE);
	float result = static_cast<float>(raw) * ::util::Random::INV_F_MAX_VALUE;
	if (n > 0) {
		result *= max;
	}
	return ade_set_args(L, "f", result);
}
const ade_func l_Base_rand32f("rand32f", base_rand32f, l_Base, "[number max]",
                              "A random float in [0, 1), or in [0, max) when max is given", "number",
                              "A random float");

int base_createOrientation(lua_State* L)
{
	matrix m = vmd_identity_matrix;
	float* e = m.a1d;
	const int n = ade_get_args(L, "|fffffffff", &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7], &e[8]);
	if (n == 0) {
		return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	if (n == 3) {
		const angles a = {e[0], e[1], e[2]};
		return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&a)));
	}
	if (n == 9) {
		return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&m)));
	}
	return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
}
const ade_func l_Base_createOrientation(
	"createOrientation", base_createOrientation, l_Base,
	{"", "number p, number b, number h",
     "number r1c1, number r1c2, number r1c3, number r2c1, number r2c2, number r2c3, number r3c1, number r3c2, "
     "number r3c3"},
	"Given 0 arguments, creates an identity orientation; 3 arguments, creates an orientation from pitch/bank/heading "
	"(in radians); 9 arguments, creates an orientation from a 3x3 row-major order matrix.",
	"orientation", "New orientation object, or the identity orientation if the function fails");

int base_createOrientationFromVectors(lua_State* L)
{
	vec3d* fvec = nullptr;
	vec3d* uvec = nullptr;
	vec3d* rvec = nullptr;
	const int n = ade_get_args(L, "|ooo", get_l_Vector()->GetPtr(&fvec), get_l_Vector()->GetPtr(&uvec),
	                           get_l_Vector()->GetPtr(&rvec));
	if (n == 0) {
		return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	if (fvec == nullptr) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(fvec, uvec, rvec)));
}
const ade_func l_Base_createOrientationFromVectors(
	"createOrientationFromVectors", base_createOrientationFromVectors, l_Base,
	"[vector fvec, vector uvec, vector rvec]",
	"Given 0 to 3 arguments, creates an orientation object from 0 to 3 vectors.  (This is essentially a wrapper for "
	"the vm_vector_2_matrix function.)  If supplied 0 arguments, this will return the identity orientation.  The "
	"first vector, if supplied, must be non-null.",
	"orientation", "New orientation object, or the identity orientation if the function fails");

int base_createVector(lua_State* L)
{
	vec3d v = vmd_zero_vector;
	ade_get_args(L, "|fff", &v.xyz.x, &v.xyz.y, &v.xyz.z);
	return ade_set_args(L, "o", get_l_Vector()->Set(v));
}
const ade_func l_Base_createVector("createVector", base_createVector, l_Base, "[number x, number y, number z]",
                                   "Creates a vector object", "vector", "Vector object");

int base_createRandomVector(lua_State* L)
{
	vec3d v;
	vm_vec_random_in_sphere(&v, &vmd_zero_vector, 1.0f, true, false);
	return ade_set_args(L, "o", get_l_Vector()->Set(v));
}
const ade_func l_Base_createRandomVector("createRandomVector", base_createRandomVector, l_Base, nullptr,
                                         "Creates a random normalized vector object.", "vector", "Vector object");

int base_createRandomOrientation(lua_State* L)
{
	vec3d fvec;
	vm_vec_random_in_sphere(&fvec, &vmd_zero_vector, 1.0f, true, false);
	matrix first;
	vm_vector_2_matrix_norm(&first, &fvec, nullptr, nullptr);
	vec3d uvec;
	vm_vec_random_in_circle(&uvec, &vmd_zero_vector, &first, 1.0f, true, false);
	matrix m;
	vm_vector_2_matrix_norm(&m, &fvec, &uvec, nullptr);
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&m)));
}
const ade_func l_Base_createRandomOrientation("createRandomOrientation", base_createRandomOrientation, l_Base,
                                              nullptr, "Creates a random orientation object.", "orientation",
                                              "Orientation object");

int base_createSurfaceNormal(lua_State* L)
{
	vec3d* p1 = nullptr;
	vec3d* p2 = nullptr;
	vec3d* p3 = nullptr;
	if (!ade_get_args(L, "ooo", get_l_Vector()->GetPtr(&p1), get_l_Vector()->GetPtr(&p2),
	                  get_l_Vector()->GetPtr(&p3))) {
		return 0;
	}
	vec3d out;
	vm_vec_normal(&out, p1, p2, p3);
	return ade_set_args(L, "o", get_l_Vector()->Set(out));
}
const ade_func l_Base_createSurfaceNormal("createSurfaceNormal", base_createSurfaceNormal, l_Base,
                                          "vector point1, vector point2, vector point3",
                                          "Determines the surface normal of the plane defined by three points.  "
                                          "Returns a normalized vector.",
                                          "vector", "The surface normal, or NIL if a handle is invalid");

bool read_two_lines(lua_State* L, vec3d& a, vec3d& u, vec3d& b, vec3d& w)
{
	vec3d* l1p1 = nullptr;
	vec3d* l1p2 = nullptr;
	vec3d* l2p1 = nullptr;
	vec3d* l2p2 = nullptr;
	if (!ade_get_args(L, "oooo", get_l_Vector()->GetPtr(&l1p1), get_l_Vector()->GetPtr(&l1p2),
	                  get_l_Vector()->GetPtr(&l2p1), get_l_Vector()->GetPtr(&l2p2))) {
		return false;
	}
	a = *l1p1;
	b = *l2p1;
	vm_vec_sub(&u, l1p2, l1p1);
	vm_vec_sub(&w, l2p2, l2p1);
	return true;
}

// The scalar stays the unsigned length ratio that existing scripts were written against: a
// crossing behind line1_point1 comes back mirrored to the far side.
int base_findIntersection(lua_State* L)
{
	vec3d a, u, b, w;
	if (!read_two_lines(L, a, u, b, w)) {
		return 0;
	}
	float s = 0.0f;
	const int result = find_intersection(&s, &a, &b, &u, &w);
	if (result != 0) {
		return ade_set_args(L, "*i", result);
	}
	vec3d point = a;
	vm_vec_scale_add2(&point, &u, s);
	return ade_set_args(L, "oi", get_l_Vector()->Set(point), result);
}
const ade_func l_Base_findIntersection(
	"findIntersection", base_findIntersection, l_Base,
	"vector line1_point1, vector line1_point2, vector line2_point1, vector line2_point2",
	"Determines the point at which two lines intersect.  (The lines are assumed to extend infinitely in both "
	"directions; the intersection will not necessarily be between the points.)",
	"vector, number",
	"Returns two arguments.  The first is the point of intersection, if it exists and is unique (otherwise it "
	"will be NIL).  The second is the find_intersection return value: 0 for a unique intersection, -1 if the "
	"lines are colinear, and -2 if the lines do not intersect.");

int base_findPointOnLineNearestSkewLine(lua_State* L)
{
	vec3d a, u, b, w;
	if (!read_two_lines(L, a, u, b, w)) {
		return 0;
	}
	vec3d out;
	find_point_on_line_nearest_skew_line(&out, &a, &u, &b, &w);
	return ade_set_args(L, "o", get_l_Vector()->Set(out));
}
const ade_func l_Base_findPointOnLineNearestSkewLine(
	"findPointOnLineNearestSkewLine", base_findPointOnLineNearestSkewLine, l_Base,
	"vector line1_point1, vector line1_point2, vector line2_point1, vector line2_point2",
	"Determines the point on line 1 closest to line 2 when the lines are skew (non-intersecting in 3D space).  "
	"(The lines are assumed to extend infinitely in both directions.)",
	"vector", "The closest point, or NIL if a handle is invalid");

int base_getFrametimeOverall(lua_State* L)
{
	return ade_set_args(L, "x", game_get_overall_frametime());
}
const ade_func l_Base_getFrametimeOverall("getFrametimeOverall", base_getFrametimeOverall, l_Base, nullptr,
                                          "The overall frame time in seconds since the engine has started", "number",
                                          "Overall time (seconds)");

int base_getSecondsOverall(lua_State* L)
{
	return ade_set_args(L, "f", static_cast<float>(game_get_overall_frametime()) / 65536.0f);
}
const ade_func l_Base_getSecondsOverall("getSecondsOverall", base_getSecondsOverall, l_Base, nullptr,
                                        "The overall time in seconds since the engine has started", "number",
                                        "Overall time (seconds)");

int base_getMissionFrametime(lua_State* L)
{
	return ade_set_args(L, "f", flFrametime);
}
const ade_func l_Base_getMissionFrametime("getMissionFrametime", base_getMissionFrametime, l_Base, nullptr,
                                          "Gets how long this frame is calculated to take. Use it to for animations, "
                                          "physics, etc to make incremental changes. Increased or decreased based on "
                                          "current time compression",
                                          "number", "Frame time (seconds)");

int base_getRealFrametime(lua_State* L)
{
	return ade_set_args(L, "f", flRealframetime);
}
const ade_func l_Base_getRealFrametime("getRealFrametime", base_getRealFrametime, l_Base, nullptr,
                                       "Gets how long this frame is calculated to take in real time. Not affected by "
                                       "time compression.",
                                       "number", "Frame time (seconds)");

int base_getFrametime(lua_State* L)
{
	bool real = false;
	ade_get_args(L, "|b", &real);
	return ade_set_args(L, "f", real ? flRealframetime : flFrametime);
}
const ade_func l_Base_getFrametime(
	"getFrametime", base_getFrametime, l_Base, "[boolean adjustForTimeCompression]",
	"Gets how long this frame is calculated to take. Use it to for animations, physics, etc to make incremental "
	"changes.",
	"number", "Frame time (seconds)", gameversion::version(20, 2, 0, 0),
	"The parameter of this function is inverted from the naming (passing true returns non-adjusted time). Please "
	"use either getMissionFrametime() or getRealFrametime().");

// The second half of the library attaches its entries between these and the serialisers.

int base_serializeValue(lua_State* L)
{
	luacpp::LuaValue value;
	if (!ade_get_args(L, "a", &value)) {
		return 0;
	}
	try {
		auto bytes = util::LuaValueSerializer(value).serialize();
		return ade_set_args(L, "o", get_l_Bytearray()->Set(bytearray_h(std::move(bytes))));
	} catch (const std::exception& e) {
		os::dialogs::LuaError(L, "Failed to serialize value: %s", e.what());
		return 0;
	}
}
const ade_func l_Base_serializeValue(
	"serializeValue", base_serializeValue, l_Base, "any value",
	"Serializes the specified value so that it can be stored and restored consistently later. The actual format of "
	"the returned data is implementation specific but will be deserializable by at least this engine version and "
	"following versions.",
	"bytearray", "The serialized representation of the value or nil if an error occurred.");

int base_deserializeValue(lua_State* L)
{
	bytearray_h* bytes = nullptr;
	if (!ade_get_args(L, "o", get_l_Bytearray()->GetPtr(&bytes))) {
		return ade_set_args(L, "o", get_l_Bytearray()->Set(bytearray_h()));
	}
	try {
		const luacpp::LuaValue value = util::LuaValueDeserializer(L).deserialize(bytes->data());
		return ade_set_args(L, "a", value);
	} catch (const std::exception& e) {
		os::dialogs::LuaError(L, "Failed to deserialize value: %s", e.what());
		return 0;
	}
}
const ade_func l_Base_deserializeValue("deserializeValue", base_deserializeValue, l_Base, "bytearray serialized",
                                       "Deserializes a previously serialized Lua value.", "any",
                                       "The deserialized Lua value.");

} // namespace

} // namespace api
} // namespace scripting
