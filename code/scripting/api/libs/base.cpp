/*
 * Builds the "ba" script library: small C functions that read their arguments from the Lua stack
 * with ade_get_args, call into the engine, and push results with ade_set_args or ade_set_error. A
 * namespace-scope object beside a function binds it to its script name, its library and its help
 * text, so registration happens during static initialisation, from top to bottom. Two
 * sub-libraries, GameEvents and GameStates, hang below the main one and share one lookup routine.
 * Little state is kept here: the functions read and change engine globals such as Game_mode,
 * lua_game_control and lua_game_control_buttons, so their effects outlast the call.
 */
#include "scripting/api/libs/base.h"

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"
#include "io/keycontrol.h"
#include "libs/discord/discord.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "osapi/osapi.h"
#include "parse/sexp.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "playerman/playercontrol.h"
#include "playerman/players.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/util/LuaValueSerializer.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace scripting {
namespace api {

// Creates the library object on the first call and returns that same object afterwards. Going
// through a function rather than a plain global lets code that runs during static initialisation
// ask for it before l_Base below has been set up. The object is never deleted, so references to it
// stay valid during shutdown as well.
const ade_lib* get_l_Base()
{
	static const ade_lib* lib = new ade_lib("Base", nullptr, "ba", "Base Vantor 2 functions");
	return lib;
}
// Has to stay above the ade_func, ade_virtvar and ade_lib objects that name it: within one source
// file such objects are initialised in order of definition, and those constructors receive this
// reference.
const ade_lib& l_Base = *get_l_Base();

namespace {

// Only the value on top of the stack is written: ba.print("a", "b") prints b.
TQX_string top_as_text(lua_State* L)
{
	// With an empty stack, index -1 would refer to no value, so a call such as ba.print() gets
	// this fixed text instead.
	if (lua_gettop(L) <= 0) {
		return "Unknown Lua type";
	}
	return ade_tostring(L, -1, false);
}

int base_print(lua_State* L)
{
	// The script's text is passed as an argument to "%s" and not as the format itself, so a
	// percent sign in it is printed literally. The temporary string lives until the end of the
	// statement, which keeps the c_str() pointer valid for the whole call.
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

// Has two outlets chosen by Cmdline_lua_devmode: with the flag set the text goes to the scripting
// log and the function returns early, otherwise it goes to Warning. The text is fetched once up
// front because both branches use it.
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

// Follows the same split as base_warning, but the two branches convert the text differently. The
// log branch uses top_as_text; the Error branch asks Lua directly and needs its own fallback.
int base_error(lua_State* L)
{
	if (Cmdline_lua_devmode) {
		nprintf(("scripting", "ERROR: %s\n", top_as_text(L).c_str()));
		return 0;
	}
	// lua_tostring yields null for values that are neither strings nor numbers, such as a table or
	// nil, and a null pointer must not reach "%s". The stack size is tested first so that index -1
	// refers to a real value.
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
	// The number of arguments read picks the form of the call, not their values: rand32(0) is a
	// bad modulus and is reported, while rand32() is a plain draw.
	const int n = ade_get_args(L, "|ii", &a, &b);
	int result = 0;
	if (n >= 2) {
		// Both operands are widened before the subtraction, since a 32-bit difference could
		// overflow. For a = 5 and b = 8 the span is 3 and the draw covers 5 to 8; for a =
		// -2000000000 and b = 2000000000 it is 4000000000, which is over the limit and gets
		// refused. Equal bounds give a span of 0 and are accepted.
		const int64_t span = static_cast<int64_t>(b) - static_cast<int64_t>(a);
		if (span < 0 || span > ::util::Random::MAX_VALUE - 1) {
			os::dialogs::LuaError(L, "rand32() script function was passed an invalid range (%d ... %d)!", a, b);
			// Gives the script a defined number after the error report: the lower bound as passed,
			// even when it is the larger of the two.
			result = a;
		} else {
			result = ::util::Random::next(a, b);
		}
	} else if (n == 1) {
		// A modulus has to be positive, because the range [0, a) holds no integer when a is zero
		// or negative. The smallest accepted value is 1, for which 0 is the only member of the
		// range.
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
	// Scaling depends on whether an argument was given, not on its value, so rand32f(0) yields 0
	// and is not mistaken for a call without a maximum. With max = 8, a fraction of 0.25 becomes
	// 2.0.
	if (n > 0) {
		result *= max;
	}
	return ade_set_args(L, "f", result);
}
const ade_func l_Base_rand32f("rand32f", base_rand32f, l_Base, "[number max]",
                              "A random float in [0, 1), or in [0, max) when max is given", "number",
                              "A random float");

// Reads up to nine numbers into one buffer and then lets the count decide what they mean: none for
// the identity, three for angles, nine for a full matrix. Any other count, for instance 4, takes
// the error return with an identity orientation.
int base_createOrientation(lua_State* L)
{
	matrix m = vmd_identity_matrix;
	// Views the matrix as a flat array of nine floats, so nine arguments land in it directly in
	// row-major order and need no copying. In the three-argument form the same slots merely hold
	// the angles for a moment, and m itself is not used as a matrix.
	float* e = m.a1d;
	const int n = ade_get_args(L, "|fffffffff", &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7], &e[8]);
	if (n == 0) {
		return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	if (n == 3) {
		// The initialiser is positional, so the script's order of pitch, bank, heading has to
		// match the member order of angles. The call (0, 0, 1.57) therefore sets only the third
		// member, the heading, to about a quarter turn.
		const angles a = {e[0], e[1], e[2]};
		return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&a)));
	}
	if (n == 9) {
		// The nine numbers are passed on as given. Nothing here checks that the rows are
		// perpendicular or of unit length, so that is up to the calling script.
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

// The vectors are read as pointers that start out null, so a missing up or right vector is passed
// to matrix_h as null. The forward vector is the one that must be present whenever arguments are
// given.
int base_createOrientationFromVectors(lua_State* L)
{
	vec3d* fvec = nullptr;
	vec3d* uvec = nullptr;
	vec3d* rvec = nullptr;
	const int n = ade_get_args(L, "|ooo", get_l_Vector()->GetPtr(&fvec), get_l_Vector()->GetPtr(&uvec),
	                           get_l_Vector()->GetPtr(&rvec));
	// Has to come before the null test on fvec: with no arguments fvec is null too, but that call
	// is valid and yields the identity instead of an error.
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
	// Starting from the zero vector supplies the default for components left out: createVector(5)
	// gives (5, 0, 0), and a call without arguments gives the zero vector. That is also why the
	// count returned by ade_get_args can be ignored.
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

// Works in two draws. The first picks the forward direction; the second picks an up direction in
// the plane across it, which supplies the roll. With the forward vector alone, the roll would
// follow from whatever vm_vector_2_matrix_norm fills in for a missing up vector and would not be
// random.
int base_createRandomOrientation(lua_State* L)
{
	vec3d fvec;
	vm_vec_random_in_sphere(&fvec, &vmd_zero_vector, 1.0f, true, false);
	// An intermediate frame, needed only to tell vm_vec_random_in_circle which plane to draw the
	// up vector in. It is discarded once uvec is known.
	matrix first;
	vm_vector_2_matrix_norm(&first, &fvec, nullptr, nullptr);
	vec3d uvec;
	vm_vec_random_in_circle(&uvec, &vmd_zero_vector, &first, 1.0f, true, false);
	matrix m;
	// The final matrix is built from the same forward vector as the intermediate one, now joined
	// by the random up vector. The right vector is left null for the function to derive.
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
	// All three points are required. Returning 0 tells Lua that there are no results, which a
	// script sees as nil; other functions here that return 0 rely on the same convention.
	if (!ade_get_args(L, "ooo", get_l_Vector()->GetPtr(&p1), get_l_Vector()->GetPtr(&p2),
	                  get_l_Vector()->GetPtr(&p3))) {
		return 0;
	}
	vec3d out;
	// The order of the points matters, as usual for a surface normal: exchanging two of them makes
	// it point to the opposite side of the plane.
	vm_vec_normal(&out, p1, p2, p3);
	return ade_set_args(L, "o", get_l_Vector()->Set(out));
}
const ade_func l_Base_createSurfaceNormal("createSurfaceNormal", base_createSurfaceNormal, l_Base,
                                          "vector point1, vector point2, vector point3",
                                          "Determines the surface normal of the plane defined by three points.  "
                                          "Returns a normalized vector.",
                                          "vector", "The surface normal, or NIL if a handle is invalid");

// Turns the four point arguments shared by the two line functions into point and direction form: a
// and u describe the first line, b and w the second. The outputs are written only on success, so
// callers must not use them after a false return.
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
	// The points are copied by value, so the callers work on their own vectors and cannot alter
	// the script's objects behind the pointers.
	a = *l1p1;
	b = *l2p1;
	// The direction is second point minus first and is not normalised, so a parameter along the
	// line counts in units of that distance. From (1, 0, 0) to (3, 0, 0) the direction is (2, 0,
	// 0), and a parameter of 1.0 is the second point.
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
	// Takes both points first and then both directions, unlike
	// find_point_on_line_nearest_skew_line further down, which takes point and direction line by
	// line. All four have the same type, so the compiler would not notice a mix-up.
	const int result = find_intersection(&s, &a, &b, &u, &w);
	if (result != 0) {
		// The star skips the first return value, leaving it nil, so that the code still arrives as
		// the second one. Scripts can thus unpack two values in either case.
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
	// The result lies on the first line passed, so exchanging the two lines in the script gives a
	// point on the other one. The argument order here is point, direction, point, direction.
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
	// The overall time is a fixed-point count with 65536 units to the second, so 98304 becomes
	// 1.5. The cast comes before the division; the result is a float, whose steps grow coarser as
	// the running time increases.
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
	// The default of false selects flFrametime, so a call without an argument matches
	// getMissionFrametime, and passing true matches getRealFrametime.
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

// ---- Game state, player, controls, text and environment ------------------------------------------

int base_getCurrentGameState(lua_State* L)
{
	// Depth counts downwards from the top of the state stack, and the default of 0 means the
	// current state.
	int depth = 0;
	ade_get_args(L, "|i", &depth);
	// Below the bottom of the stack (a negative depth) is as empty as above its top.
	if (depth < 0 || depth > gameseq_get_depth()) {
		return ade_set_error(L, "o", get_l_GameState()->Set(gamestate_h()));
	}
	return ade_set_args(L, "o", get_l_GameState()->Set(gamestate_h(gameseq_get_state(depth))));
}
const ade_func l_Base_getCurrentGameState("getCurrentGameState", base_getCurrentGameState, l_Base, "[number depth]",
                                          "Gets current game state, or the state that many levels below the top of "
                                          "the state stack",
                                          "gamestate", "Current game state at specified depth, or invalid handle if "
                                                       "the depth is beyond the stack");

// The tests run from the most specific role to the least. A machine with both the master and the
// host flag reports MULTIPLAYER_MASTER, and one with neither flag, or without a Net_player yet,
// reports MULTIPLAYER_CLIENT.
int base_getCurrentMPStatus(lua_State* L)
{
	if (Game_mode & GM_MULTIPLAYER) {
		if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER)) {
			return ade_set_args(L, "s", "MULTIPLAYER_MASTER");
		}
		if (Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
			return ade_set_args(L, "s", "MULTIPLAYER_HOST");
		}
		return ade_set_args(L, "s", "MULTIPLAYER_CLIENT");
	}
	return ade_set_args(L, "s", "SINGLEPLAYER");
}
const ade_func l_Base_getCurrentMPStatus("getCurrentMPStatus", base_getCurrentMPStatus, l_Base, nullptr,
                                         "Gets this computer's current MP status", "string",
                                         "Current MP status: MULTIPLAYER_MASTER, MULTIPLAYER_HOST, "
                                         "MULTIPLAYER_CLIENT or SINGLEPLAYER");

int base_getCurrentPlayer(lua_State* L)
{
	// Player_num is checked against both ends of the Players array before it is used as an index.
	// Outside that range the handle is built from a null pointer.
	return ade_set_args(L, "o", get_l_Player()->Set(
	    player_h(Player_num >= 0 && Player_num < MAX_PILOT_RECORDS ? &Players[Player_num] : nullptr)));
}
const ade_func l_Base_getCurrentPlayer("getCurrentPlayer", base_getCurrentPlayer, l_Base, nullptr,
                                       "Gets a handle of the currently used player.<br><b>Note:</b> If there is no "
                                       "current player then the first player will be returned, check if the player "
                                       "is valid before using it!",
                                       "player", "Player handle");

// Loads a pilot into a fresh record of its own, so neither the Players array nor the current
// Player is assigned here. A missing callsign and a failed load give the same result, a default
// player handle.
int base_loadPlayer(lua_State* L)
{
	const char* callsign = nullptr;
	if (!ade_get_args(L, "s", &callsign)) {
		return ade_set_error(L, "o", get_l_Player()->Set(player_h()));
	}
	auto record = std::make_shared<player>();
	// Brings the new record to its reset state before loading, so that nothing depends on what the
	// constructor alone leaves behind.
	record->reset();
	if (!Pilot.load_player(callsign, record.get(), false)) {
		return ade_set_error(L, "o", get_l_Player()->Set(player_h()));
	}
	// Ownership of the record moves into the handle through the shared pointer. On the failure
	// path above, the record is released when the function returns.
	return ade_set_args(L, "o", get_l_Player()->Set(player_h(std::move(record))));
}
const ade_func l_Base_loadPlayer("loadPlayer", base_loadPlayer, l_Base, "string callsign",
                                 "Loads the player with the specified callsign.", "player",
                                 "Player loaded from disk, or invalid handle if it could not be loaded");

int base_savePlayer(lua_State* L)
{
	player_h* plr = nullptr;
	if (!ade_get_args(L, "o", get_l_Player()->GetPtr(&plr))) {
		return ade_set_args(L, "b", false);
	}
	// The boolean comes straight from save_player, so a failed write reaches the script as false,
	// the same value as for a missing player argument.
	return ade_set_args(L, "b", Pilot.save_player(plr->get()));
}
const ade_func l_Base_savePlayer("savePlayer", base_savePlayer, l_Base, "player plr",
                                 "Saves the specified player.", "boolean",
                                 "true if successful, false if not or plr is nil");

// An enumeration argument, read in place: null when absent or not an enumeration.
enum_h* optional_enum(lua_State* L, int* read)
{
	enum_h* e = nullptr;
	*read = ade_get_args(L, "|o", get_l_Enum()->GetPtr(&e));
	return e;
}

// Serves as both getter and setter. Called with no arguments it reports the current mode; with an
// enumeration it switches the mode and returns the name of the new one. The two paths use
// different strings, "NORMAL" when asked and "NORMAL CONTROLS" when set, so a script cannot
// compare one with the other directly.
int base_setControlMode(lua_State* L)
{
	int read = 0;
	const enum_h* e = optional_enum(L, &read);
	// The stack size separates a call without arguments from one whose argument could not be read
	// as an enumeration. The latter has a non-empty stack and goes on to the null check below, so
	// a wrong type is not answered as if it were a query.
	if (read == 0 && lua_gettop(L) == 0) {
		if (lua_game_control & NORMAL_CONTROLS) {
			return ade_set_args(L, "s", "NORMAL");
		}
		if (lua_game_control & LUA_STEERING_CONTROLS) {
			return ade_set_args(L, "s", "STEERING");
		}
		if (lua_game_control & LUA_FULL_CONTROLS) {
			return ade_set_args(L, "s", "FULL");
		}
		return ade_set_error(L, "s", "");
	}
	if (e == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// Groups the three flight modes, which exclude one another. Each valid case clears the whole
	// group and then sets one bit, so exactly one mode remains, while other bits in
	// lua_game_control keep their value. A new flight mode would have to be added to this mask
	// too.
	const int flight = NORMAL_CONTROLS | LUA_STEERING_CONTROLS | LUA_FULL_CONTROLS;
	switch (e->index) {
	case LE_NORMAL_CONTROLS:
		lua_game_control = (lua_game_control & ~flight) | NORMAL_CONTROLS;
		return ade_set_args(L, "s", "NORMAL CONTROLS");
	case LE_LUA_STEERING_CONTROLS:
		lua_game_control = (lua_game_control & ~flight) | LUA_STEERING_CONTROLS;
		return ade_set_args(L, "s", "LUA STEERING CONTROLS");
	case LE_LUA_FULL_CONTROLS:
		lua_game_control = (lua_game_control & ~flight) | LUA_FULL_CONTROLS;
		return ade_set_args(L, "s", "LUA FULL CONTROLS");
	default:
		return ade_set_error(L, "s", "");
	}
}
const ade_func l_Base_setControlMode("setControlMode", base_setControlMode, l_Base,
                                     "nil|enumeration mode /* FLIGHT_CONTROL_* */",
                                     "Sets the current control mode for the game.", "string",
                                     "Current control mode, or nil if the mode is not valid");

// The button modes keep the key processor's own word: normal is neither override nor additive.
int base_setButtonControlMode(lua_State* L)
{
	int read = 0;
	const enum_h* e = optional_enum(L, &read);
	// Mask of the two mode bits. The cases below clear both before setting at most one, which
	// keeps override and additive from being active together and leaves other bits of the word
	// alone.
	const int modes = LUA_BUTTON_OVERRIDE | LUA_BUTTON_ADDITIVE;
	if (read == 0 && lua_gettop(L) == 0) {
		// Normal mode has no bit of its own and is recognised by the absence of both others. For
		// that reason the last return of this block needs no test: once normal and override are
		// ruled out, additive is what remains.
		if ((lua_game_control_buttons & modes) == 0) {
			return ade_set_args(L, "s", "NORMAL");
		}
		if (lua_game_control_buttons & LUA_BUTTON_OVERRIDE) {
			return ade_set_args(L, "s", "OVERRIDE");
		}
		return ade_set_args(L, "s", "ADDITIVE");
	}
	if (e == nullptr) {
		return ade_set_error(L, "s", "");
	}
	switch (e->index) {
	case LE_NORMAL_BUTTON_CONTROLS:
		lua_game_control_buttons &= ~modes;
		return ade_set_args(L, "s", "NORMAL BUTTON CONTROL");
	case LE_LUA_ADDITIVE_BUTTON_CONTROL:
		lua_game_control_buttons = (lua_game_control_buttons & ~modes) | LUA_BUTTON_ADDITIVE;
		return ade_set_args(L, "s", "LUA ADDITIVE BUTTON CONTROL");
	case LE_LUA_OVERRIDE_BUTTON_CONTROL:
		lua_game_control_buttons = (lua_game_control_buttons & ~modes) | LUA_BUTTON_OVERRIDE;
		return ade_set_args(L, "s", "LUA OVERRIDE BUTTON CONTROL");
	default:
		return ade_set_error(L, "s", "");
	}
}
const ade_func l_Base_setButtonControlMode("setButtonControlMode", base_setButtonControlMode, l_Base,
                                           "nil|enumeration mode /* BUTTON_CONTROL_* */",
                                           "Sets the current control mode for the game.", "string",
                                           "Current control mode, or nil if the mode is not valid");

int base_getControlInfo(lua_State* L)
{
	return ade_set_args(L, "o", get_l_Control_Info()->Set(1));
}
const ade_func l_Base_getControlInfo("getControlInfo", base_getControlInfo, l_Base, nullptr,
                                     "Gets the control info handle.", "control_info", "control info handle");

int base_setTips(lua_State* L)
{
	// Tested before the argument is read, since there is no pilot record to store the setting in.
	// The call then does nothing and reports no error.
	if (Player == nullptr) {
		return 0;
	}
	bool tips = false;
	if (!ade_get_args(L, "b", &tips)) {
		return 0;
	}
	Player->tips = tips ? 1 : 0;
	return 0;
}
const ade_func l_Base_setTips("setTips", base_setTips, l_Base, "boolean",
                              "Sets whether to display tips of the day the next time the current pilot enters the "
                              "mainhall.",
                              nullptr, nullptr);

int base_getGameDifficulty(lua_State* L)
{
	// The engine's skill level counts from 0 while scripts see it from 1, so a stored 0 is
	// reported as 1 and a stored 4 as 5.
	return ade_set_args(L, "i", Game_skill_level + 1);
}
const ade_func l_Base_getGameDifficulty("getGameDifficulty", base_getGameDifficulty, l_Base, nullptr,
                                        "Returns the difficulty level from 1-5, 1 being the lowest, (Very Easy) and "
                                        "5 being the highest (Insane)",
                                        "number", "Difficulty level as integer");

int base_postGameEvent(lua_State* L)
{
	gameevent_h* ev = nullptr;
	// The order of the two tests matters: ev is dereferenced only after ade_get_args has succeeded
	// and filled the pointer.
	if (!ade_get_args(L, "o", get_l_GameEvent()->GetPtr(&ev)) || !ev->isValid()) {
		return ade_set_error(L, "b", false);
	}
	// Posts the event and returns true straight away; the result says that the event was handed
	// over, not that a state change has taken place.
	gameseq_post_event(ev->Get());
	return ade_set_args(L, "b", true);
}
const ade_func l_Base_postGameEvent("postGameEvent", base_postGameEvent, l_Base, "gameevent Event",
                                    "Sets current game event. Note that you can crash the game by posting an event "
                                    "in an improper state.",
                                    "boolean", "True if event was posted, false if passed event was invalid");

// Chooses between two translation tables. By default the text and id are wrapped into the XSTR
// notation that lcl_ext_localize parses; with tstrings set to false they go to the engine's own
// XSTR lookup as separate values.
int base_XSTR(lua_State* L)
{
	const char* text = nullptr;
	int id = -1;
	bool tstrings = true;
	if (!ade_get_args(L, "si|b", &text, &id, &tstrings)) {
		return 0;
	}
	if (tstrings) {
		char buf[64];
		snprintf(buf, sizeof(buf), "%d", id);
		// Rebuilds the notation as it would stand in a table file: text Hello with id 12 becomes
		// XSTR("Hello", 12). The number is formatted into a local buffer first, and 64 bytes are
		// ample for a decimal int with its sign.
		const TQX_string request = TQX_string("XSTR(\"") + text + "\", " + buf + ")";
		TQX_string out;
		lcl_ext_localize(request, out);
		return ade_set_args(L, "s", out);
	}
	return ade_set_args(L, "s", XSTR(text, id, false));
}
const ade_func l_Base_XSTR("XSTR", base_XSTR, l_Base, "string text, number id, boolean tstrings=true",
                           "Gets the translated version of text with the given id. The uses the tstrings.tbl for "
                           "performing the translation by default. Set tstrings to false to use strings.tbl instead. "
                           "Passing -1 as the id will always return the given text.",
                           "string", "The translated text");

// One body for three script functions that differ only in the replacement they run. The
// replacement is a template argument because Lua needs a plain function pointer: each
// instantiation is a separate function with the required signature, so no extra data has to be
// carried along.
template <bool (*Replace)(TQX_string&)>
int base_replace(lua_State* L)
{
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text)) {
		return 0;
	}
	// Copies the script's text, since the replacements edit their argument in place and a string
	// owned by Lua must not be modified.
	TQX_string out = text;
	// The boolean result is not consulted. If nothing was replaced, the script gets its text back
	// unchanged rather than nil.
	Replace(out);
	return ade_set_args(L, "s", out);
}
// Adapts message_translate_tokens to the signature that base_replace expects. The constant true
// carries no information, as base_replace ignores the value.
bool translate_tokens(TQX_string& text)
{
	message_translate_tokens(text);
	return true;
}
const ade_func l_Base_replaceTokens("replaceTokens", base_replace<translate_tokens>, l_Base, "string text",
                                    "Returns a string that replaces any default control binding to current binding "
                                    "(same as Directive Text). Default binding must be encapsulated by '$$' for "
                                    "replacement to work.",
                                    "string", "Updated string or nil if invalid");
const ade_func l_Base_replaceVariables("replaceVariables", base_replace<sexp_replace_variable_names_with_values>,
                                       l_Base, "string text",
                                       "Returns a string that replaces any variable name with the variable value "
                                       "(same as text in Briefings, Debriefings, or Messages). Variable name must be "
                                       "preceded by '$' for replacement to work.",
                                       "string", "Updated string or nil if invalid");
const ade_func l_Base_replaceContainers("replaceContainers", base_replace<sexp_container_replace_refs_with_values>,
                                        l_Base, "string text",
                                        "Returns a string that replaces any container reference with the "
                                        "container's value. Container references must be surrounded by '&'.",
                                        "string", "Updated string or nil if invalid");

int base_inMissionEditor(lua_State* L)
{
	return ade_set_args(L, "b", Quim_running != 0);
}
const ade_func l_Base_inMissionEditor("inMissionEditor", base_inMissionEditor, l_Base, nullptr,
                                      "Determine if the current script is running in the mission editor", "boolean",
                                      "true if in the mission editor, false otherwise");

// The answer is fixed when the engine is built: NDEBUG, the macro that also turns off the standard
// assert, selects which of the two returns exists.
int base_inDebug(lua_State* L)
{
#ifdef NDEBUG
	return ade_set_args(L, "b", false);
#else
	return ade_set_args(L, "b", true);
#endif
}
const ade_func l_Base_inDebug("inDebug", base_inDebug, l_Base, nullptr,
                              "Determines if VNO is running in debug mode", "boolean",
                              "true if debug, false if release");

int base_inStandalone(lua_State* L)
{
	return ade_set_args(L, "b", Is_standalone != 0);
}
const ade_func l_Base_inStandalone("inStandalone", base_inStandalone, l_Base, nullptr,
                                   "Determines if VNO is running as a standalone server", "boolean",
                                   "true if standalone, false otherwise");

int base_isEngineVersionAtLeast(lua_State* L)
{
	int major = 0;
	int minor = 0;
	int build = 0;
	// The revision is optional and stays 0 when left out, so a request for 20, 2, 0 is compared as
	// 20.2.0.0.
	int revision = 0;
	if (!ade_get_args(L, "iii|i", &major, &minor, &build, &revision)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", gameversion::check_at_least(gameversion::version(major, minor, build, revision)));
}
const ade_func l_Base_isEngineVersionAtLeast("isEngineVersionAtLeast", base_isEngineVersionAtLeast, l_Base,
                                             "number major, number minor, number build, [number revision = 0]",
                                             "Checks if the current version of the engine is at least the specified "
                                             "version. This can be used to check if a feature introduced in a later "
                                             "version of the engine is available.",
                                             "boolean", "true if the version is at least the specified version. false "
                                                        "otherwise.");

int base_usesInvalidInsteadOfNil(lua_State* L)
{
	return ade_set_args(L, "b", Lua_API_returns_nil_instead_of_invalid_object);
}
const ade_func l_Base_usesInvalidInsteadOfNil("usesInvalidInsteadOfNil", base_usesInvalidInsteadOfNil, l_Base,
                                              nullptr,
                                              "Checks if the '$Lua API returns nil instead of invalid object:' "
                                              "option is set in game_settings.tbl.",
                                              "boolean", "true if the option is set, false otherwise");

int base_getCurrentLanguage(lua_State* L)
{
	// These two settings are answered with fixed names before the language index is consulted, so
	// they never reach the Lcl_languages lookup.
	if (Lcl_current_lang == LCL_UNTRANSLATED) {
		return ade_set_args(L, "s", "UNTRANSLATED");
	}
	if (Lcl_current_lang == LCL_RETAIL_HYBRID) {
		return ade_set_args(L, "s", "RETAIL HYBRID");
	}
	const int i = lcl_get_current_lang_index();
	// The negative test comes first because the cast to size_t would turn -1 into a huge number.
	// An index outside the list gives an empty string rather than a read past its end.
	if (i < 0 || static_cast<size_t>(i) >= Lcl_languages.size()) {
		return ade_set_args(L, "s", "");
	}
	return ade_set_args(L, "s", Lcl_languages[i].lang_name);
}
const ade_func l_Base_getCurrentLanguage("getCurrentLanguage", base_getCurrentLanguage, l_Base, nullptr,
                                         "Determines the language that is being used by the engine. This returns "
                                         "the full name of the language (e.g. \"English\").",
                                         "string", "The current game language");

int base_getCurrentLanguageExtension(lua_State* L)
{
	const int i = lcl_get_current_lang_index();
	// Applies the same bounds rule as the language name: an index outside Lcl_languages yields an
	// empty extension, which is also what the help text describes for the default language.
	if (i < 0 || static_cast<size_t>(i) >= Lcl_languages.size()) {
		return ade_set_args(L, "s", "");
	}
	return ade_set_args(L, "s", Lcl_languages[i].lang_ext);
}
const ade_func l_Base_getCurrentLanguageExtension("getCurrentLanguageExtension", base_getCurrentLanguageExtension,
                                                  l_Base, nullptr,
                                                  "Determines the file extension of the language that is being used "
                                                  "by the engine. This returns a short code for the current "
                                                  "language that can be used for creating language specific file "
                                                  "names (e.g. \"gr\" when the current language is German). This "
                                                  "will return an empty string for the default language.",
                                                  "string", "The current game language");

int base_getVersionString(lua_State* L)
{
	return ade_set_args(L, "s", gameversion::get_version_string());
}
const ade_func l_Base_getVersionString("getVersionString", base_getVersionString, l_Base, nullptr,
                                       "Returns a string describing the version of the build that is currently "
                                       "running. This is mostly intended to be displayed to the user and not "
                                       "processed by a script so don't rely on the exact format of the string.",
                                       "string", "The version information");

// Keeps only the part of the mod path before the first slash, so "mymod/extra" gives "mymod" and
// "mymod" is returned whole. A null or empty Cmdline_mod is handled first, because a string must
// not be constructed from a null pointer.
int base_getModRootName(lua_State* L)
{
	if (Cmdline_mod == nullptr || Cmdline_mod[0] == '\0') {
		return ade_set_args(L, "s", "");
	}
	TQX_string root = Cmdline_mod;
	const size_t slash = root.find('/');
	if (slash != TQX_string::npos) {
		root.resize(slash);
	}
	return ade_set_args(L, "s", root);
}
const ade_func l_Base_getModRootName("getModRootName", base_getModRootName, l_Base, nullptr,
                                     "Returns the name of the current mod's root folder.", "string",
                                     "The mod root or empty string if the mod runs without a -mod line");

int base_getModTitle(lua_State* L)
{
	return ade_set_args(L, "s", Mod_title);
}
const ade_func l_Base_getModTitle("getModTitle", base_getModTitle, l_Base, nullptr,
                                  "Returns the name of the current mod's title.", "string",
                                  "The mod title or empty string if the mod title is not set");

int base_getModVersion(lua_State* L)
{
	// The second constructor argument is the -1 that the help text names for numbers that are not
	// set. The raw string is returned along with the parsed parts, so a script can still show a
	// version that does not follow the numeric scheme.
	const gameversion::version v(Mod_version, -1);
	return ade_set_args(L, "siii", Mod_version, v.major, v.minor, v.build);
}
const ade_func l_Base_getModVersion("getModVersion", base_getModVersion, l_Base, nullptr,
                                    "Returns the version of the current mod as defined in game_settings.tbl. If the "
                                    "version is semantic versioning then the returned numbers will reflect that. "
                                    "Otherwise the numbers are -1.",
                                    "string, number, number, number",
                                    "The mod version string; the major, minor, patch version numbers, -1 if they "
                                    "are not set");

// Handles both reading and assigning the variable. An assignment first changes Game_mode and then
// falls through to the reading part, so the script gets back the mode now in force.
int base_MultiplayerMode(lua_State* L)
{
	bool multi = false;
	// The second upvalue tells an assignment from a read. The star skips the library object at the
	// front of the stack, and a count below 2 means that no new value was read, in which case
	// Game_mode stays untouched.
	if (lua_toboolean(L, lua_upvalueindex(2)) != 0 && ade_get_args(L, "*|b", &multi) >= 2) {
		if (multi) {
			// Sets one mode bit and clears its counterpart in a single expression, so the two are
			// never both set after an assignment. The other bits of Game_mode, such as
			// GM_IN_MISSION, are kept.
			Game_mode = (Game_mode | GM_MULTIPLAYER) & ~GM_NORMAL;
		} else {
			Game_mode = (Game_mode | GM_NORMAL) & ~GM_MULTIPLAYER;
		}
	}
	if (Game_mode & GM_MULTIPLAYER) {
		return ade_set_args(L, "b", true);
	}
	if (Game_mode & GM_NORMAL) {
		return ade_set_args(L, "b", false);
	}
	// Neither bit is set, so there is no answer to give. Zero results reach the script as nil,
	// which it can tell apart from false for single-player.
	return 0;
}
const ade_virtvar l_Base_MultiplayerMode("MultiplayerMode", base_MultiplayerMode, l_Base, "boolean",
                                         "Determines if the game is currently in single- or multiplayer mode",
                                         "boolean",
                                         "true if in multiplayer mode, false if in singleplayer. If neither is the "
                                         "case (e.g. on game init) nil will be returned");

int base_serializeValue(lua_State* L)
{
	luacpp::LuaValue value;
	if (!ade_get_args(L, "a", &value)) {
		return 0;
	}
	// Serialising may throw, for instance on a value it cannot represent. The exception has to be
	// caught here, because this function is called from Lua's C code, which is not made for C++
	// exceptions passing through it. The script gets an error report and nil instead.
	try {
		auto bytes = util::LuaValueSerializer(value).serialize();
		// The byte buffer is moved into the handle, so large values are not copied a second time
		// on their way to the script.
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
	// Input that cannot be decoded ends up as an exception, which is turned into a script error
	// and a nil result for the same reason as in base_serializeValue.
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

int base_setDiscordPresence(lua_State* L)
{
	const char* text = nullptr;
	bool gameplay = false;
	if (!ade_get_args(L, "s|b", &text, &gameplay)) {
		return 0;
	}
	// The gameplay flag decides which presence is set. With it set, the text is ignored but must
	// still be passed, since it is a required argument; outside a mission such a call changes
	// nothing.
	if (!gameplay) {
		libs::discord::set_presence_string(text);
	} else if (Game_mode & GM_IN_MISSION) {
		libs::discord::set_presence_gameplay();
	}
	return 0;
}
const ade_func l_Base_setDiscordPresence("setDiscordPresence", base_setDiscordPresence, l_Base,
                                         "string DisplayText, [boolean Gameplay]",
                                         "Sets the Discord presence to a specific string. If Gameplay is true then "
                                         "the string is ignored and the in-mission presence is shown instead.",
                                         nullptr, nullptr);

int base_hasFocus(lua_State* L)
{
	return ade_set_args(L, "b", os_foreground());
}
const ade_func l_Base_hasFocus("hasFocus", base_hasFocus, l_Base, nullptr,
                               "Returns if the game engine has focus or not", "boolean",
                               "True if the game has focus, false if it has been lost");

// ---- GameEvents and GameStates ----------------------------------------------------------------------

// A name of the table first, then a 1-based number ("3" is the third entry).
int lookup_index(const char* key, int count, int (*by_name)(const char*))
{
	// Returns a 0-based index, or -1 for anything that matches neither a name nor a number in
	// range. Names are tried first, so an entry whose name looks like a number would win over the
	// position.
	if (key == nullptr) {
		return -1;
	}
	const int named = by_name(key);
	if (named >= 0) {
		return named;
	}
	char* end = nullptr;
	const long n = strtol(key, &end, 10);
	// When strtol reads no digits it leaves end at the start of the key, which separates "abc"
	// from a real number. With a count of 10, "1" and "10" are accepted as indices 0 and 9, while
	// "0" and "11" are refused. Numbers too large for a long are clamped by strtol to its limits
	// and fail the range test as well.
	if (end == key || n < 1 || n > count) {
		return -1;
	}
	return static_cast<int>(n - 1);
}

// Gives the state lookup the exact signature that lookup_index takes as its by_name argument. The
// event lookup is passed directly and needs no such wrapper.
int gameseq_state_by_name(const char* name)
{
	return gameseq_get_state_idx(name);
}

const ade_lib l_Base_Events("GameEvents", &l_Base, nullptr, "Vantor 2 game events");

// Runs when a script indexes GameEvents. The key is read as a string even for numeric access, as
// Lua converts numbers to strings on request: GameEvents[3] arrives as "3" and selects index 2.
// The star in the format skips the table itself, which Lua passes as the first argument.
int base_events_index(lua_State* L)
{
	const char* key = nullptr;
	if (!ade_get_args(L, "*s", &key)) {
		return ade_set_error(L, "o", get_l_GameEvent()->Set(gameevent_h()));
	}
	const int i = lookup_index(key, Num_gs_event_text, gameseq_get_event_idx);
	// Checks the upper bound again because lookup_index limits only the numeric path; an index
	// found by name is returned without being compared to the count.
	if (i < 0 || i >= Num_gs_event_text) {
		return ade_set_error(L, "o", get_l_GameEvent()->Set(gameevent_h()));
	}
	return ade_set_args(L, "o", get_l_GameEvent()->Set(gameevent_h(i)));
}
const ade_indexer l_Base_Events_indexer(base_events_index, l_Base_Events, "number/string IndexOrName",
                                        "Array of game events", "gameevent",
                                        "Game event, or invalid gameevent handle if index is invalid");

// Matches the 1-based numbers that the indexer accepts, so a script can loop from 1 to #GameEvents
// and reach every entry.
int base_events_len(lua_State* L)
{
	return ade_set_args(L, "i", Num_gs_event_text);
}
const ade_func l_Base_Events_len("__len", base_events_len, l_Base_Events, nullptr, "Number of events", "number",
                                 "Number of events");

const ade_lib l_Base_States("GameStates", &l_Base, nullptr, "Vantor 2 states");

// The counterpart of base_events_index for states, with the same key rules: a name first, then a
// 1-based number. The two must stay in step with their own tables, so the count and the name
// function passed to lookup_index always belong together.
int base_states_index(lua_State* L)
{
	const char* key = nullptr;
	if (!ade_get_args(L, "*s", &key)) {
		return ade_set_error(L, "o", get_l_GameState()->Set(gamestate_h()));
	}
	const int i = lookup_index(key, Num_gs_state_text, gameseq_state_by_name);
	if (i < 0 || i >= Num_gs_state_text) {
		return ade_set_error(L, "o", get_l_GameState()->Set(gamestate_h()));
	}
	return ade_set_args(L, "o", get_l_GameState()->Set(gamestate_h(i)));
}
const ade_indexer l_Base_States_indexer(base_states_index, l_Base_States, "number/string IndexOrName",
                                        "Array of game states", "gamestate",
                                        "Game state, or invalid gamestate handle if index is invalid");

// Reports the same count that base_states_index uses as its upper limit, so the last valid number
// equals the length.
int base_states_len(lua_State* L)
{
	return ade_set_args(L, "i", Num_gs_state_text);
}
const ade_func l_Base_States_len("__len", base_states_len, l_Base_States, nullptr, "Number of states", "number",
                                 "Number of states");

} // namespace

} // namespace api
} // namespace scripting
