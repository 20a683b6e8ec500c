// The "Mission" script library: mission-language formulas run from scripts, objects found by
// signature, and the mission variables by index or name.

#include "scripting/api/libs/mission.h"

#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/ade_api.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace scripting {
namespace api {

// Runs mission formulas given as text by scripts, finds objects by signature and exposes the
// mission variables as an indexable sub-library. Formula text is read from Lua, checked by
// formula_fits, passed to run_sexp, and its result turned into a boolean or a number. The
// variables are not copied here: the indexer finds or creates an entry in the engine's table and
// returns a handle that holds its index. The one piece of state kept between calls is the flag
// that limits the warning about missing parentheses.
const ade_lib* get_l_Mission()
{
	static const ade_lib* lib = new ade_lib("Mission", nullptr, "mn", "Mission library");
	return lib;
}
const ade_lib& l_Mission = *get_l_Mission();

namespace {

// Set at the first warning and not cleared afterwards, so a script that calls runSEXP each frame
// without parentheses brings up the message once.
bool Warned_about_runSEXP_parentheses = false;

// Formula text must fit the evaluator's buffer with its terminator; a longer one is the script's
// mistake, reported to it, and is not run.
bool formula_fits(lua_State* L, const char* text)
{
	const size_t length = strlen(text);
	// strlen leaves out the terminator, so text of exactly RUN_SEXP_MAX_LENGTH characters is
	// already refused and the longest accepted is one shorter, as the message says.
	if (length >= RUN_SEXP_MAX_LENGTH) {
		os::dialogs::LuaError(L, "SEXP text is %zu characters long; the maximum is %d.", length,
		                      RUN_SEXP_MAX_LENGTH - 1);
		return false;
	}
	return true;
}

int mission_getObjectFromSignature(lua_State* L)
{
	int sig = -1;
	// A missing signature and -1 are reported as errors, while 0 and other negative numbers just
	// give an invalid handle below.
	if (!ade_get_args(L, "i", &sig) || sig == -1) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	if (sig < 1) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	const int objnum = obj_get_by_signature(sig);
	if (objnum < 0) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	return ade_set_object_with_breed(L, objnum);
}
const ade_func l_Mission_getObjectFromSignature("getObjectFromSignature", mission_getObjectFromSignature, l_Mission,
                                                "number Signature", "Gets a handle of an object from its signature",
                                                "object", "Handle of the object with this signature, or an invalid "
                                                          "handle if no object has it");

int mission_evaluateSEXP(lua_State* L)
{
	const char* text = nullptr;
	// The order matters: `text` is still null when the read fails, and the `||` then keeps
	// formula_fits from measuring it.
	if (!ade_get_args(L, "s", &text) || !formula_fits(L, text)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", run_sexp(text) == SEXP_TRUE);
}
const ade_func l_Mission_evaluateSEXP("evaluateSEXP", mission_evaluateSEXP, l_Mission, "string",
                                      "Runs the defined SEXP script, and returns the result as a boolean",
                                      "boolean",
                                      "true if the SEXP returned SEXP_TRUE or SEXP_KNOWN_TRUE; false if the SEXP "
                                      "returned anything else (even a number)");

int mission_evaluateNumericSEXP(lua_State* L)
{
	const char* text = nullptr;
	// A missing argument gives the number 0, while text that is too long gives NaN.
	if (!ade_get_args(L, "s", &text)) {
		return ade_set_args(L, "i", 0);
	}
	if (!formula_fits(L, text)) {
		return ade_set_args(L, "f", std::numeric_limits<float>::quiet_NaN());
	}
	// The result is an int, which cannot hold NaN, so the evaluator reports that case through this
	// separate flag. A script can detect the NaN because it is not equal to itself.
	bool nan = false;
	const int value = run_sexp(text, true, &nan);
	// Text that held no formula has no number either.
	if (nan || value == SEXP_UNINITIALIZED) {
		return ade_set_args(L, "f", std::numeric_limits<float>::quiet_NaN());
	}
	return ade_set_args(L, "i", value);
}
const ade_func l_Mission_evaluateNumericSEXP("evaluateNumericSEXP", mission_evaluateNumericSEXP, l_Mission, "string",
                                             "Runs the defined SEXP script, and returns the result as a number",
                                             "number",
                                             "the value of the SEXP result, or NaN if the SEXP returned SEXP_NAN or "
                                             "SEXP_NAN_FOREVER");

int mission_runSEXP(lua_State* L)
{
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text)) {
		return ade_set_args(L, "b", false);
	}
	// Leading white space is skipped so that the test for an opening parenthesis sees the first
	// real character. Only the pointer moves; the string itself belongs to Lua and is not changed.
	while (*text != '\0' && is_white_space(*text)) {
		++text;
	}
	TQX_string formula;
	if (*text == '(') {
		// The text becomes the action of a `when` whose condition is true: "(a)" turns into "(
		// when ( true ) (a) )", and a bare "a" takes the other branch and becomes "( when ( true )
		// ( a ) )".
		formula = TQX_string("( when ( true ) ") + text + " )";
	} else {
		if (!Warned_about_runSEXP_parentheses) {
			Warned_about_runSEXP_parentheses = true;
			Warning(LOCATION,
			        "Invalid SEXP syntax: SEXPs must be surrounded by parentheses.  For backwards compatibility, the "
			        "string has been enclosed in parentheses.  This may not be correct in all use cases.\n\nrunSEXP "
			        "string:\n%s\n",
			        text);
		}
		formula = TQX_string("( when ( true ) ( ") + text + " ) )";
	}
	// The wrapped formula is what gets measured, since that is what the evaluator receives. The
	// wrapping adds 18 characters to text with parentheses and 22 to text without, so the script's
	// own text must be shorter than the limit by that much more.
	if (!formula_fits(L, formula.c_str())) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", run_sexp(formula.c_str()) == SEXP_TRUE);
}
const ade_func l_Mission_runSEXP("runSEXP", mission_runSEXP, l_Mission, "string",
                                 "Runs the defined SEXP script within a `when` operator", "boolean",
                                 "if the operation was successful");

// ---- Mission variables ----------------------------------------------------------------------------

const ade_lib l_Mission_SEXPVariables("SEXPVariables", &l_Mission, nullptr, "SEXP Variables");

int sexpvariables_index(lua_State* L)
{
	// Read before the string reader turns a number key into text.
	const bool number_key = lua_type(L, 2) == LUA_TNUMBER;
	const char* name = nullptr;
	const char* value = nullptr;
	if (!ade_get_args(L, "*s|s", &name, &value)) {
		return ade_set_error(L, "o", l_SEXPVariable.Set(sexpvar_h()));
	}
	// Assigning nil leaves `value` null and is treated as a plain read, so it neither creates nor
	// changes a variable.
	const bool assigning = class_member_assigning(L) && value != nullptr;
	// The key is tried as a name first, so a variable that is named "3" is found before the third
	// entry of the table.
	int index = get_index_sexp_variable_name(name);
	if (index < 0) {
		int number = 0;
		// Scripts count from 1 and the table from 0: key 3 becomes index 2, and key 0 becomes -1,
		// which counts as not found.
		index = class_key_number(name, number) ? number - 1 : -1;
	}
	if (index < 0 || index >= MAX_SEXP_VARIABLES) {
		index = -1;
		if (assigning) {
			// The variable's fields hold 31 characters; a longer text is refused, not cut.
			if (strlen(name) >= TOKEN_LENGTH || strlen(value) >= TOKEN_LENGTH) {
				os::dialogs::LuaError(L, "SEXP variable names and values can be at most %d characters long.",
				                      TOKEN_LENGTH - 1);
				return ade_set_error(L, "o", l_SEXPVariable.Set(sexpvar_h()));
			}
			// The type of the key, not of the value, decides the type of a new variable: a text
			// key makes a string variable even when the value assigned is "5".
			const int type = number_key ? SEXP_VARIABLE_NUMBER : SEXP_VARIABLE_STRING;
			index = sexp_add_variable(value, name, type, -1);
		}
		// Catches both a read of an unknown variable and a creation that failed.
		if (index < 0) {
			return ade_set_error(L, "o", l_SEXPVariable.Set(sexpvar_h()));
		}
	} else if (assigning && (Sexp_variables[index].type & SEXP_VARIABLE_SET) && !MULTIPLAYER_CLIENT) {
		// Reached only for an entry that is in use, and not on a multiplayer client. In the other
		// cases the assignment is dropped without a message and the handle is still returned.
		sexp_modify_variable(value, index, false);
	}
	return ade_set_args(L, "o", l_SEXPVariable.Set(sexpvar_h(index)));
}
const ade_indexer l_Mission_SEXPVariables_index(sexpvariables_index, l_Mission_SEXPVariables,
                                                {"number/string IndexOrName"},
                                                "Array of SEXP variables. Note that you can set a sexp variable "
                                                "using the array, eg 'SEXPVariables[\"newvariable\"] = \"newvalue\"'",
                                                "sexpvariable", "Handle to SEXP variable, or invalid sexpvariable "
                                                                "handle if index was invalid");

int sexpvariables_len(lua_State* L)
{
	return ade_set_args(L, "i", sexp_variable_count());
}
// `__len` is the metamethod behind Lua's `#` operator, so a script gets this count by writing
// `#mn.SEXPVariables`.
const ade_func l_Mission_SEXPVariables_len("__len", sexpvariables_len, l_Mission_SEXPVariables, nullptr,
                                           "Current number of SEXP variables (may be slow)", "number",
                                           "Counts number of loaded SEXP Variables. May be slow.");

} // namespace

} // namespace api
} // namespace scripting
