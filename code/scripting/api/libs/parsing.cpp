// The "Parsing" script library ("parse"): the engine's table parser, driven by a script.

#include "cfile/cfile.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Drives the engine's table parser from a script: a file is loaded, tokens and values are read one
// after another, and stop ends the work. The functions share the parser's global state, so a read
// goes on from where the one before it left the parser. Reading and showing messages demand a
// loaded text, while loading and stopping demand that no bookmarks are held. A
// parse::ParseException thrown while loading, reading or showing a message is logged and turned
// into false or into no value.
const ade_lib l_Parsing("Parsing", nullptr, "parse", "Engine parsing library");

namespace {

// Takes a null Parse_text as the sign that nothing is loaded. Callers ask this before they touch
// the parser, and the script gets an error message besides the failed result.
bool parsing_active(lua_State* L)
{
	if (Parse_text == nullptr) {
		os::dialogs::LuaError(L, "Parsing system is currently not active!");
		return false;
	}
	return true;
}

// While the engine reads one of its own files with a paused parser, a script must not load over
// or free its buffers.
bool parser_is_free(lua_State* L)
{
	if (!Bookmarks.empty()) {
		os::dialogs::LuaError(L, "Parsing system is currently busy");
		return false;
	}
	return true;
}

void log_parse_error(const std::exception& e)
{
	mprintf(("PARSE: Error while parsing: %s\n", e.what()));
}

int parse_readFileText(lua_State* L)
{
	const char* file = nullptr;
	const char* dir = nullptr;
	if (!ade_get_args(L, "s|s", &file, &dir)) {
		return ade_set_args(L, "b", false);
	}
	// Without a directory the file is searched for everywhere, an empty name means the root, and
	// any other name must be one that cfile knows. An unknown name gives false before the parser
	// is touched, so a text loaded earlier stays.
	int type = CF_TYPE_ANY;
	if (dir != nullptr) {
		type = dir[0] == '\0' ? CF_TYPE_ROOT : cfile_get_path_type(dir);
		if (!CF_TYPE_SPECIFIED(type)) {
			return ade_set_args(L, "b", false);
		}
	}
	if (!parser_is_free(L)) {
		return ade_set_args(L, "b", false);
	}
	// The exception must not leave this function: its caller is the Lua interpreter, and a C++
	// exception passing through that would skip Lua's own error handling.
	try {
		// The order matters: reset_parse readies the parser for the text just loaded. If loading
		// throws, the reset is skipped.
		read_file_text(file, type);
		reset_parse();
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_Parsing_readFileText("readFileText", parse_readFileText, l_Parsing,
                                      "string file, [string directory /* by default searches everywhere */]",
                                      "Reads the text of the given file into the parsing system. If a directory is "
                                      "given then the file is read from that location.",
                                      "boolean", "true if the operation was successful, false otherwise");

// Asks whether the parser is free but not whether a text is loaded, so a script that stops with
// nothing loaded gets no error dialog from here.
int parse_stop(lua_State* L)
{
	if (!parser_is_free(L)) {
		return ade_set_args(L, "b", false);
	}
	stop_parse();
	return ade_set_args(L, "b", true);
}
const ade_func l_Parsing_stop("stop", parse_stop, l_Parsing, nullptr,
                              "Stops parsing and frees any allocated resources.", "boolean",
                              "true if the operation was successful, false otherwise");

int parse_displayMessage(lua_State* L)
{
	if (!parsing_active(L)) {
		return ade_set_args(L, "b", false);
	}
	const char* message = nullptr;
	bool error = false;
	if (!ade_get_args(L, "s|b", &message, &error)) {
		return ade_set_args(L, "b", false);
	}
	try {
		// The message goes through "%s" so that percent signs in the script's text are shown and
		// not read as format directives: 50%d stays 50%d.
		error_display(error ? 1 : 0, "%s", message);
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", true);
}
const ade_func l_Parsing_displayMessage("displayMessage", parse_displayMessage, l_Parsing,
                                        "string message, boolean error = false",
                                        "Displays a message dialog which includes the current file name and line "
                                        "number. If error is set the message will be displayed as an error.",
                                        "boolean", "true if the operation was successful, false otherwise");

// Token is fixed at compile time, which gives each parser function a Lua entry point of its own
// with the same checks around it. A false result has several causes: no loaded text, a missing
// argument, a token not found or a parse exception.
template <int (*Token)(const char*)>
int parse_token(lua_State* L)
{
	if (!parsing_active(L)) {
		return ade_set_args(L, "b", false);
	}
	const char* token = nullptr;
	if (!ade_get_args(L, "s", &token)) {
		return ade_set_args(L, "b", false);
	}
	try {
		// Any result other than 0 counts as found.
		return ade_set_args(L, "b", Token(token) != 0);
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return ade_set_args(L, "b", false);
	}
}
// Gives skip_to_string the exact shape that the template parameter asks for: an int from a single
// const char*.
int skip_to(const char* token)
{
	return skip_to_string(token);
}
const ade_func l_Parsing_skipToString("skipToString", parse_token<skip_to>, l_Parsing, "string token",
                                      "Search for specified string, skipping everything up to that point.", "boolean",
                                      "true if the string was found, false otherwise");
const ade_func l_Parsing_requiredString("requiredString", parse_token<required_string>, l_Parsing, "string token",
                                        "Require that a string appears at the current position.", "boolean",
                                        "true if the string was present, false otherwise");
const ade_func l_Parsing_optionalString("optionalString", parse_token<optional_string>, l_Parsing, "string token",
                                        "Check if the string appears at the current position in the file.",
                                        "boolean", "true if the token was present, false otherwise");

// On failure no value is returned, which the script sees as nil, so an empty text can be told from
// an error.
int parse_getString(lua_State* L)
{
	if (!parsing_active(L)) {
		return 0;
	}
	try {
		TQX_string text;
		stuff_string(text, STRING_TYPE_NAME);
		return ade_set_args(L, "s", text);
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return 0;
	}
}
const ade_func l_Parsing_getString("getString", parse_getString, l_Parsing, nullptr,
                                   "Gets a single line of text from the file", "string",
                                   "Text or nil on error");

int parse_getFloat(lua_State* L)
{
	if (!parsing_active(L)) {
		return 0;
	}
	try {
		float f = 0.0f;
		stuff_float(&f, false);
		return ade_set_args(L, "f", f);
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return 0;
	}
}
const ade_func l_Parsing_getFloat("getFloat", parse_getFloat, l_Parsing, nullptr,
                                  "Gets a floating point number from the file", "number", "number or nil on error");

// As with getFloat, a 0 that was read and a failed read stay distinct, because the failure returns
// no value.
int parse_getInt(lua_State* L)
{
	if (!parsing_active(L)) {
		return 0;
	}
	try {
		int i = 0;
		stuff_int(&i, false);
		return ade_set_args(L, "i", i);
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return 0;
	}
}
const ade_func l_Parsing_getInt("getInt", parse_getInt, l_Parsing, nullptr, "Gets an integer number from the file",
                                "number", "number or nil on error");

// The script can get true, false or nil. It must compare with nil to notice an error, since in a
// Lua condition nil and false both count as false.
int parse_getBoolean(lua_State* L)
{
	if (!parsing_active(L)) {
		return 0;
	}
	try {
		bool b = false;
		stuff_boolean(&b, true);
		return ade_set_args(L, "b", b);
	} catch (const parse::ParseException& e) {
		log_parse_error(e);
		return 0;
	}
}
const ade_func l_Parsing_getBoolean("getBoolean", parse_getBoolean, l_Parsing, nullptr,
                                    "Gets a boolean value from the file", "boolean", "boolean value or nil on error");

} // namespace

} // namespace api
} // namespace scripting
