/*
 * Runs the engine's Lua state: opens and sandboxes it, compiles script text into functions, calls
 * them and hands them hook variables. GetLuaSession creates the state on first demand through
 * CreateLuaState, whose steps depend on their order. Text arrives through ParseChunk for table
 * files or eval for strings, and both attach the same error handler to what they compile. Hook
 * values sit in one stack per name, pushed by the SetHook methods, read by GetHookVar and popped
 * by RemHookVars. Clear drops the holders of Lua references before it closes the state.
 */
#include "scripting/scripting.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaUtil.h"

#include <lua.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

script_state Script_system("VT2_Open Scripting");

const scripting::HookVariableDocumentation GlobalVariables[] = {
	{"Player", "object",
	 "The player object in a mission. Does not need to be a ship (e.g. in multiplayer). Not present if not in a game "
	 "play state."},
};
// Derived from the array, so a new row needs no second edit.
const int Num_global_variables = static_cast<int>(sizeof(GlobalVariables) / sizeof(GlobalVariables[0]));

bool Output_scripting_meta = false;
bool Output_scripting_json = false;
bool Output_scripting_luastub = false;

namespace {

constexpr const char* ScriptStateReferenceName = "TQX_ScriptState";

// Lua allocates, resizes and frees through this one function. A new size of zero is its request to
// free, for which it expects null back.
void* vm_lua_alloc(void*, void* ptr, size_t, size_t nsize)
{
	if (nsize == 0) {
		vm_free(ptr);
		return nullptr;
	}
	return vm_realloc(ptr, nsize);
}

// The replacement io.open: named pipes only. The path is opened without following links and
// checked on the descriptor, so nothing can swap it between the check and the use.
int io_open_limited(lua_State* L)
{
	const char* path = luaL_checkstring(L, 1);
	const char* mode = luaL_optstring(L, 2, "r");

	const char* m = mode;
	// The mode must start with r, w or a and go on with + or b alone: "rb+" passes, while "rt"
	// returns no values, which a script sees as nil.
	if (*m != 'r' && *m != 'w' && *m != 'a') {
		return 0;
	}
	const bool plus = strchr(mode, '+') != nullptr;
	for (++m; *m != '\0'; ++m) {
		if (*m != '+' && *m != 'b') {
			return 0;
		}
	}
	int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
	// O_CREAT is absent, so a missing path fails instead of making a file. With O_NONBLOCK,
	// opening a pipe for writing alone also fails while it has no reader.
	flags |= plus ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
	const int fd = open(path, flags);
	if (fd < 0) {
		return 0;
	}
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
		close(fd);
		return 0;
	}
	// Reads block again as for any file handle; the open itself must not wait for a writer.
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

	auto* handle = static_cast<FILE**>(lua_newuserdata(L, sizeof(FILE*)));
	*handle = nullptr;
	// This is the io library's own metatable, which gives the handle the usual file methods. Its
	// collector skips a null FILE pointer, so the handle is set to null before the metatable is
	// attached.
	luaL_getmetatable(L, "FILE*");
	lua_setmetatable(L, -2);
	*handle = fdopen(fd, mode);
	if (*handle == nullptr) {
		close(fd);
		lua_pop(L, 1);
		return 0;
	}
	return 1;
}

// The table index must be absolute or a pseudo-index: the two pushes would shift a relative one.
// The raw set bypasses metamethods.
void set_nil(lua_State* L, int table, const char* key)
{
	lua_pushstring(L, key);
	lua_pushnil(L);
	lua_rawset(L, table);
}

// Mod and mission scripts come from downloaded content: nothing may reach processes, native
// libraries, the environment or files outside the virtual file system.
void apply_sandbox(lua_State* L)
{
	lua_pushstring(L, "os");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		const int os = lua_gettop(L);
		for (const char* key : {"execute", "remove", "rename", "exit", "getenv", "tmpname"}) {
			set_nil(L, os, key);
		}
	}
	lua_pop(L, 1);

	lua_pushstring(L, "io");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		const int io = lua_gettop(L);
		for (const char* key : {"popen", "lines", "input", "output"}) {
			set_nil(L, io, key);
		}
		lua_pushstring(L, "open");
		lua_rawget(L, io);
		lua_pushcclosure(L, io_open_limited, 0);
		// A userdata gets the environment of the C function that creates it, and Lua's io library
		// looks there for the function that closes a file. The new io.open therefore takes over
		// the environment of the old one; without it, closing its handles would fail.
		lua_getfenv(L, -2);
		lua_setfenv(L, -2);
		// Drops the old io.open, leaving the new one on top of the io table.
		lua_remove(L, -2);
		lua_pushstring(L, "open");
		lua_insert(L, -2);
		lua_rawset(L, io);
	}
	lua_pop(L, 1);

	lua_pushstring(L, "package");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		const int package = lua_gettop(L);
		set_nil(L, package, "loadlib");
		lua_pushstring(L, "cpath");
		lua_pushstring(L, "");
		lua_rawset(L, package);
		lua_pushstring(L, "path");
		lua_pushstring(L, "");
		lua_rawset(L, package);
		// Keep the preload and Lua-path loaders; the C loaders read native code from disk.
		lua_pushstring(L, "loaders");
		lua_rawget(L, package);
		if (lua_istable(L, -1)) {
			// Runs from the end so the list has no hole at any step: with four loaders, entry 4 is
			// cleared and then entry 3.
			for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 3; --i) {
				lua_pushnil(L);
				lua_rawseti(L, -2, i);
			}
		}
		lua_pop(L, 1);
	}
	lua_pop(L, 1);

	for (const char* key : {"dofile", "loadfile"}) {
		set_nil(L, LUA_GLOBALSINDEX, key);
	}

	// The error report shows a traceback; the rest of the debug library rewrites upvalues and
	// reaches the registry.
	lua_pushstring(L, "debug");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_istable(L, -1)) {
		lua_newtable(L);
		lua_pushstring(L, "traceback");
		lua_pushstring(L, "traceback");
		// The old debug table is at -4 here, below the new table and the two key strings; the
		// second string is replaced by the function it looks up.
		lua_rawget(L, -4);
		lua_rawset(L, -3);
		// require("debug") hands out package.loaded's copy: it must be the reduced one too.
		lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
		if (lua_istable(L, -1)) {
			lua_pushstring(L, "debug");
			lua_pushvalue(L, -3);
			lua_rawset(L, -3);
		}
		lua_pop(L, 1);
		lua_pushstring(L, "debug");
		lua_insert(L, -2);
		lua_rawset(L, LUA_GLOBALSINDEX);
	}
	lua_pop(L, 1);
}

// dofile and loadfile through the virtual file system only.
TQX_string read_vfs_file(const char* name, bool* ok)
{
	*ok = false;
	// An empty file and a failed open both give empty text, so callers must go by ok and not by
	// the length.
	TQX_string text;
	if (name == nullptr || !cf_is_confined_name(name)) {
		return text;
	}
	CFILE* cfp = cfopen(name, "rb", CF_TYPE_ANY);
	if (cfp == nullptr) {
		return text;
	}
	const int len = cfilelength(cfp);
	text.resize(len > 0 ? static_cast<size_t>(len) : 0);
	if (len > 0) {
		cfread(text.data(), 1, len, cfp);
	}
	cfclose(cfp);
	*ok = true;
	return text;
}

// Reports failure as nil plus a message, as Lua's own loadfile does, and leaves raising an error
// to the script.
int vfs_loadfile(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	bool ok = false;
	const TQX_string text = read_vfs_file(name, &ok);
	if (!ok) {
		lua_pushnil(L);
		lua_pushfstring(L, "cannot open %s", name);
		return 2;
	}
	if (luaL_loadbuffer(L, text.data(), text.size(), name) != 0) {
		lua_pushnil(L);
		// luaL_loadbuffer has left its message on top; the nil goes beneath it so the script
		// receives nil first.
		lua_insert(L, -2);
		return 2;
	}
	return 1;
}

// Unlike vfs_loadfile, this raises an error when the file cannot be opened or compiled, and it
// runs the chunk at once.
int vfs_dofile(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	bool ok = false;
	const TQX_string text = read_vfs_file(name, &ok);
	if (!ok) {
		return luaL_error(L, "cannot open %s", name);
	}
	// Taken before the chunk is pushed, so the difference at the end is the number of results.
	// With just the name on the stack, base is 1; a chunk returning two values leaves the top at
	// 3, and 2 is returned.
	const int base = lua_gettop(L);
	if (luaL_loadbuffer(L, text.data(), text.size(), name) != 0) {
		return lua_error(L);
	}
	lua_call(L, 0, LUA_MULTRET);
	return lua_gettop(L) - base;
}

void push_enumerations(lua_State* L)
{
	using namespace scripting::api;
	for (size_t i = 0; i < Num_enumerations; ++i) {
		const lua_enum_def_list& row = Enumerations[i];
		enum_h e(static_cast<lua_enum>(row.def));
		e.name = row.name;
		e.is_constant = true;
		if (row.has_value) {
			e.value = row.value;
		} else {
			// Marks the constant as having no value, which keeps it distinct from one whose value
			// is 0.
			e.value.reset();
		}
		scripting::ade_set_args(L, "o", l_Enum.Set(std::move(e)));
		// The name comes from the row because e has been moved from by now.
		lua_setglobal(L, row.name);
	}
}

luacpp::LuaFunction friendly_handler(lua_State* L)
{
	return luacpp::LuaFunction::createFromCFunction(L, scripting::ade_friendly_error);
}

} // namespace

// The main function alone decides; a hook that has just an override function counts as not valid.
bool script_hook_valid(const script_hook* hook)
{
	return hook != nullptr && hook->hook_function.function.isValid();
}

script_state::script_state(const char* name)
{
	// A null name becomes an empty one, and a name too long for the field is cut to fit.
	snprintf(StateName, sizeof(StateName), "%s", name != nullptr ? name : "");
}

script_state::~script_state()
{
	Clear();
}

// Returns false with the current session untouched if Lua cannot allocate a state. Otherwise the
// new state replaces the session, and any earlier one is closed by SetLuaSession.
bool script_state::CreateLuaState()
{
	mprintf(("LUA: Opening LUA state...\n"));
	lua_State* L = lua_newstate(vm_lua_alloc, nullptr);
	if (L == nullptr) {
		Warning(LOCATION, "Could not initialize Lua");
		return false;
	}
	mprintf(("LUA: Initializing base Lua libraries...\n"));
	luaL_openlibs(L);
	// The engine's BitOps library owns the global "bit": the LuaBitOp module is not opened here.
	luacpp::util::initializeLuaSupportLib(L);

	lua_pushstring(L, ScriptStateReferenceName);
	// GetScriptState reads this raw pointer back, so the object must stay at its address while the
	// state is open.
	lua_pushlightuserdata(L, this);
	lua_rawset(L, LUA_REGISTRYINDEX);

	apply_sandbox(L);
	// Must follow apply_sandbox, which removes the stock dofile and loadfile; in the other order
	// it would erase these replacements.
	lua_pushcfunction(L, vfs_dofile);
	lua_setglobal(L, "dofile");
	lua_pushcfunction(L, vfs_loadfile);
	lua_setglobal(L, "loadfile");

	mprintf(("LUA: Beginning ADE initialization\n"));
	auto* manager = scripting::ade_manager::getInstance();
	for (size_t i = 0; i < manager->getNumEntries(); ++i) {
		// Entries with a parent are passed over here; the top-level ones alone are set in the
		// globals table.
		if (manager->getEntry(i).ParentIdx == scripting::ADE_NO_INDEX) {
			manager->getEntry(i).SetTable(L, LUA_GLOBALSINDEX, LUA_GLOBALSINDEX);
		}
	}

	mprintf(("ADE: Initializing enumeration constants...\n"));
	push_enumerations(L);

	mprintf(("ADE: Assigning Lua session...\n"));
	// Comes before the default scripts, so that native code they call finds this state through
	// GetLuaSession. With LuaState still null, that call would start creating a second state.
	SetLuaSession(L);

	mprintf(("ADE: Loading default scripts...\n"));
	for (const char* name : {"forwarders.lua", "cfile_require.lua", "cfile_include.lua", "dkjson.lua"}) {
		scripting::load_default_script(L, name);
	}
	return true;
}

void script_state::SetLuaSession(lua_State* L)
{
	// Passing the current state again keeps it open; a different one closes the old state first.
	if (LuaState != nullptr && LuaState != L) {
		luacpp::util::closeLuaSupportLib(LuaState);
		lua_close(LuaState);
	}
	LuaState = L;
}

lua_State* script_state::GetLuaSession()
{
	// Start-up makes the state; code run without start-up (tools, tests) gets it on first use.
	if (LuaState == nullptr) {
		CreateLuaState();
	}
	// Still null when creation failed, so callers have to check.
	return LuaState;
}

// The registry is shared by a state's coroutines, so L may be one of them as well as the main
// thread.
script_state* script_state::GetScriptState(lua_State* L)
{
	lua_pushstring(L, ScriptStateReferenceName);
	lua_rawget(L, LUA_REGISTRYINDEX);
	Assertion(lua_islightuserdata(L, -1), "Function called for Lua state that is not properly set up!");
	auto* state = static_cast<script_state*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return state;
}

void script_state::AddGameInitFunction(script_function func)
{
	GameInitFunctions.push_back(std::move(func));
}

void script_state::RunInitFunctions()
{
	// Taken out first: a game-init function that adds another does not run it this time.
	TQX_vector<script_function> functions = std::move(GameInitFunctions);
	// A moved-from vector has no guaranteed contents, so it is emptied explicitly before functions
	// can add to it.
	GameInitFunctions.clear();
	for (const auto& func : functions) {
		if (!func.function.isValid() || LuaState == nullptr) {
			continue;
		}
		try {
			func.function.call(LuaState);
		} catch (const luacpp::LuaException&) {
			// The chunk's handler has reported it; the next function still runs.
		}
	}
	// Actions the init scripts added through the engine library must be live before any hook asks.
	ProcessAddedHooks();
}

void script_state::Clear()
{
	HookVariableValues.clear();
	// Every Lua holder goes before the close, or its release would touch a freed state.
	GameInitFunctions.clear();
	ConditionalHooks.clear();
	AddedHooks.clear();
	ActiveActions.clear();
	// The hook-active data is not a member of this object, so clearing some other script_state
	// must leave it alone.
	if (this == &Script_system) {
		scripting::internal::clear_lua_hook_active();
	}
	if (LuaState != nullptr) {
		lua_State* L = LuaState;
		// Called while the state is still open, so that whoever listens can still work with L.
		OnStateDestroy(L);
		luacpp::util::closeLuaSupportLib(L);
		lua_close(L);
	}
	// The name stays: it is the state's own, and a session opened again documents itself by it.
	LuaState = nullptr;
}

// Loads an image once per name and returns the cached handle on later calls. A failed load is not
// cached, so the next request for that name tries again.
int script_state::LoadBm(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (const auto& img : ScriptImages) {
		// Case is ignored: "Icon" and "icon" share one handle.
		if (stricmp(img.fname, name) == 0) {
			return img.handle;
		}
	}
	// Names come from scripts; one that does not fit the cache's field is refused, not fatal.
	if (strlen(name) >= sizeof(image_desc::fname)) {
		if (LuaState != nullptr) {
			os::dialogs::LuaError(LuaState, "Image name '%s' is longer than %d characters", name,
			                      static_cast<int>(sizeof(image_desc::fname) - 1));
		}
		return -1;
	}
	const int handle = bm_load(name);
	if (handle < 0) {
		return handle;
	}
	image_desc img{};
	snprintf(img.fname, sizeof(img.fname), "%s", name);
	img.handle = handle;
	ScriptImages.push_back(img);
	return handle;
}

// Handles that LoadBm gave out before this must not be used afterwards. The emptied cache makes
// the next request load the image again.
void script_state::UnloadImages()
{
	for (const auto& img : ScriptImages) {
		bm_release(img.handle);
	}
	ScriptImages.clear();
}

// Returns 0 when the call throws and 1 otherwise, so 1 also covers an invalid function or a state
// that is not open.
int script_state::RunBytecode(const script_function& func)
{
	if (!func.function.isValid() || LuaState == nullptr) {
		return 1;
	}
	try {
		func.function.call(LuaState);
	} catch (const luacpp::LuaException&) {
		return 0;
	}
	return 1;
}

// Works like the overload without data, then reads the first result into data. When the call
// returns nothing, data keeps its earlier value, so the caller should set a default.
int script_state::RunBytecode(const script_function& func, char format, bool* data)
{
	if (!func.function.isValid() || LuaState == nullptr) {
		return 1;
	}
	luacpp::LuaValueList results;
	try {
		results = func.function.call(LuaState);
	} catch (const luacpp::LuaException&) {
		return 0;
	}
	if (data != nullptr && !results.empty()) {
		// read_result wants a format string, so the single character gets a terminator.
		const char fmt[2] = {format, '\0'};
		read_result(results[0], fmt, data);
	}
	return 1;
}

// Compiles and runs a string, optionally in a reduced environment. False means that the text was
// refused, did not compile or failed while running; compile errors are shown from here, while
// run-time errors go to the attached handler.
bool script_state::eval(const char* string, bool want_result, const char* debug_str, bool restricted,
                        luacpp::LuaValueList& results)
{
	if (string == nullptr || string[0] == '{') {
		return false;
	}
	lua_State* L = GetLuaSession();
	if (L == nullptr) {
		return false;
	}
	TQX_string code = string;
	bool bracketed = false;
	// Brackets mark a block of statements and are stripped. With a result wanted, "a + 1" becomes
	// "return a + 1", but "[local b = 2 return b]" runs without a prefix and has to return by
	// itself. An opening bracket without a closing one is refused.
	if (!code.empty() && code[0] == '[') {
		if (code.back() != ']' || code.size() < 2) {
			return false;
		}
		code = code.substr(1, code.size() - 2);
		bracketed = true;
	}
	if (want_result && !bracketed) {
		code = "return " + code;
	}
	const TQX_string name = debug_str != nullptr ? TQX_string(debug_str) : "String: " + code;

	// Remembered so that later exits can restore the stack whatever was pushed in between.
	const int top = lua_gettop(L);
	luacpp::LuaFunction func;
	try {
		func = luacpp::LuaFunction::createFromCode(L, code, name);
	} catch (const luacpp::LuaException& e) {
		os::dialogs::LuaError(L, "%s", e.what());
		lua_settop(L, top);
		return false;
	}
	if (restricted) {
		// A fresh environment: the globals minus everything that reaches files, processes, native
		// code, other environments or the shared metatables; library tables are copied, so the
		// script cannot change what other scripts call. Writes stay in the environment.
		static const char* const denied[] = {"os", "io", "require", "package", "module", "dofile", "loadfile",
		                                     "load", "loadstring", "debug", "getfenv", "setfenv", "newproxy",
		                                     "getmetatable", "_G", "include", "cf", "CFile"};
		lua_newtable(L);
		const int env = lua_gettop(L);
		lua_pushnil(L);
		while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
			// The type test has to come first: lua_tostring would turn a number key into a string
			// in place, and lua_next would then lose its position.
			bool allowed = lua_type(L, -2) == LUA_TSTRING;
			for (const char* d : denied) {
				allowed = allowed && strcmp(lua_tostring(L, -2), d) != 0;
			}
			if (!allowed) {
				// Pops the value but leaves the key, which lua_next needs to continue.
				lua_pop(L, 1);
				continue;
			}
			if (lua_type(L, -1) == LUA_TTABLE) {
				lua_newtable(L);
				lua_pushnil(L);
				while (lua_next(L, -3) != 0) {
					// The key is duplicated because lua_settable consumes one copy and lua_next
					// needs the other. The source table is at -3 for lua_next; the copy is at -4
					// once two keys and the value lie above it.
					lua_pushvalue(L, -2);
					lua_insert(L, -2);
					lua_settable(L, -4);
				}
				lua_remove(L, -2);
			}
			lua_pushvalue(L, -2);
			lua_insert(L, -2);
			lua_settable(L, env);
		}
		// The real _G was left out by the list above; the script's _G is its own environment.
		lua_pushvalue(L, env);
		lua_setfield(L, env, "_G");
		luacpp::LuaTable table;
		luacpp::convert::popValue(L, table, env, true);
		// Set after compiling and before the call, so global names in the chunk resolve in the new
		// table from its first statement.
		func.setEnvironment(table);
	}
	func.setErrorFunction(friendly_handler(L));
	bool ok = true;
	try {
		results = func.call(L);
	} catch (const luacpp::LuaException&) {
		ok = false;
	}
	// The results hold references of their own, so they outlive the stack slots dropped here.
	lua_settop(L, top);
	return ok;
}

bool script_state::EvalString(const char* string, const char* debug_str)
{
	luacpp::LuaValueList results;
	return eval(string, false, debug_str, false, results);
}

bool script_state::EvalStringRestricted(const char* string, const char* debug_str)
{
	luacpp::LuaValueList results;
	return eval(string, false, debug_str, true, results);
}

template <typename T>
void script_state::read_value(const luacpp::LuaValue& value, const char* format, T* rtn)
{
	lua_State* L = LuaState;
	if (L == nullptr) {
		return;
	}
	const int top = lua_gettop(L);
	value.pushValue(L);
	// Makes the reader start at the pushed value: with three values already on the stack, it sits
	// in slot 4 and the first three are skipped.
	scripting::internal::Ade_get_args_skip = top;
	scripting::internal::Ade_get_args_lfunction = true;
	const T before = *rtn;
	scripting::ade_get_args(L, format, rtn);
	if constexpr (std::is_same_v<T, const char*>) {
		// Lua's text goes with the stack slot: keep a copy the caller can read.
		if (*rtn != before && *rtn != nullptr) {
			// The caller's pointer stays good until the next string result replaces this copy.
			m_lastStringResult = *rtn;
			*rtn = m_lastStringResult.c_str();
		}
	}
	lua_settop(L, top);
}

// These overloads fix the types a result can be read into; the template behind them is defined in
// this file.
void script_state::read_result(const luacpp::LuaValue& value, const char* format, bool* rtn)
{
	read_value(value, format, rtn);
}
void script_state::read_result(const luacpp::LuaValue& value, const char* format, int* rtn)
{
	read_value(value, format, rtn);
}
void script_state::read_result(const luacpp::LuaValue& value, const char* format, float* rtn)
{
	read_value(value, format, rtn);
}
void script_state::read_result(const luacpp::LuaValue& value, const char* format, const char** rtn)
{
	read_value(value, format, rtn);
}

void script_state::ParseChunk(script_hook* dest, const char* debug_str)
{
	static int total_parse_calls = 0;
	++total_parse_calls;
	char name[64];
	// Unnamed chunks get a name from the running call count, such as "script_parse() count 3", so
	// that their errors can be told apart. The buffer is local, so the name must not be kept as a
	// pointer.
	if (debug_str == nullptr) {
		snprintf(name, sizeof(name), "script_parse() count %d", total_parse_calls);
		debug_str = name;
	}
	ParseChunkSub(dest->hook_function, debug_str);
	// The override is optional; when it is absent, override_function is left as it was.
	if (optional_string("+Override:")) {
		const TQX_string override_name = TQX_string(debug_str) + " override";
		ParseChunkSub(dest->override_function, override_name.c_str());
	}
}

void script_state::ParseChunkSub(script_function& script_func, const char* debug_str)
{
	Assertion(debug_str != nullptr, "debug_str != nullptr");
	script_func.language = 1;
	ignore_white_space();
	TQX_string code;
	TQX_string name = debug_str != nullptr ? debug_str : "";
	// Three forms are accepted: [[file name]], [code] and a bare expression. The double bracket is
	// tested first because it also begins with a single one.
	if (strncmp(Mp, "[[", 2) == 0) {
		char* file = alloc_block("[[", "]]");
		const TQX_string filename = file;
		vm_free(file);
		// The name check comes first, and cfopen is not called for a name that fails it.
		CFILE* cfp = cf_is_confined_name(filename.c_str()) ? cfopen(filename.c_str(), "rb", CF_TYPE_SCRIPTS) : nullptr;
		if (cfp == nullptr) {
			Warning(LOCATION, "Could not load lua script file '%s'", filename.c_str());
			return;
		}
		const int len = cfilelength(cfp);
		code.resize(len > 0 ? static_cast<size_t>(len) : 0);
		if (len > 0) {
			cfread(code.data(), 1, len, cfp);
		}
		cfclose(cfp);
		// Errors in the chunk then name the script file instead of the table entry.
		name = filename;
	} else if (*Mp == '[') {
		// Leading newlines keep Lua's line numbers those of the table file.
		const int line = get_line_num();
		char* block = alloc_block("[", "]", 1);
		// The clamp matters because a negative line number cast to size_t would ask for an
		// enormous string.
		code.assign(static_cast<size_t>(std::max(line, 0)), '\n');
		code += block;
		code += "\n";
		vm_free(block);
	} else {
		TQX_string expr;
		stuff_string(expr, STRING_TYPE_RAW);
		// A bare "x > 3" becomes "return x > 3", so the hook yields the value of the expression.
		code = "return " + expr;
	}

	lua_State* L = GetLuaSession();
	if (L == nullptr) {
		return;
	}
	try {
		script_func.function = luacpp::LuaFunction::createFromCode(L, code, name);
	} catch (const luacpp::LuaException& e) {
		os::dialogs::LuaError(L, "%s", e.what());
		return;
	}
	script_func.function.setErrorFunction(friendly_handler(L));
}

scripting_memory_stats scripting_get_memory_stats()
{
	scripting_memory_stats stats;
	// Uses the accessor for an open session, because asking for statistics should not start Lua.
	// Without a state, the result keeps its default values.
	lua_State* L = Script_system.GetLuaSessionIfOpen();
	if (L == nullptr) {
		return stats;
	}
	stats.valid = true;
	// Lua reports whole kilobytes and the remaining bytes separately: 200 and 512 give 200 * 1024
	// + 512 = 205312 bytes.
	stats.lua_heap_bytes = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
	                       static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
	return stats;
}

// Moves the value on top of the Lua stack into the named variable's stack. An earlier value of the
// same name is hidden, not replaced, so nested hooks can both set "Self".
void script_state::push_hook_top(const char* name)
{
	HookVariableValues[name].push_back(luacpp::LuaReference::create(LuaState, -1));
	lua_pop(LuaState, 1);
}

void script_state::SetHookVar(const char* name, char format, object* objp)
{
	if (format == '\0' || LuaState == nullptr) {
		return;
	}
	// A null object is passed on as index -1.
	scripting::ade_set_object_with_breed(LuaState, objp != nullptr ? OBJ_INDEX(objp) : -1);
	push_hook_top(name);
}

// num counts name and object pairs, not arguments: two objects take num 2 and four further
// arguments. va_arg does no conversion, so they must be passed as const char* and object*.
void script_state::SetHookObjects(int num, ...)
{
	if (LuaState == nullptr) {
		return;
	}
	va_list vl;
	va_start(vl, num);
	for (int i = 0; i < num; ++i) {
		const char* name = va_arg(vl, const char*);
		object* objp = va_arg(vl, object*);
		SetHookVar(name, 'o', objp);
	}
	va_end(vl);
}

// The format letter must match the type held in var.value, since std::get throws
// std::bad_variant_access on a mismatch.
void script_state::SetHookVariable(const scripting::HookVariable& var)
{
	if (LuaState == nullptr) {
		return;
	}
	const char* name = var.name.c_str();
	switch (var.format) {
	case 'o':
		SetHookVar(name, 'o', std::get<object*>(var.value));
		return;
	case 'v':
		SetHookVar(name, 'o', scripting::api::l_Vector.Set(std::get<vec3d>(var.value)));
		return;
	case 'u':
		SetHookVar(name, 'o', scripting::api::l_Submodel.Set(std::get<scripting::api::submodel_h>(var.value)));
		return;
	case 'c':
		SetHookVar(name, 'o', scripting::api::l_Camera.Set(std::get<camid>(var.value)));
		return;
	case 'p':
		// The pusher must leave exactly one value on the stack, which push_hook_top then takes.
		std::get<scripting::HookValuePusher>(var.value)(LuaState);
		push_hook_top(name);
		return;
	case 't': {
		lua_newtable(LuaState);
		for (const auto& entry : std::get<scripting::HookTable>(var.value)) {
			lua_pushlstring(LuaState, entry.first.data(), entry.first.size());
			lua_pushnumber(LuaState, entry.second);
			// The table sits at -3, under the key and the number. A repeated key overwrites the
			// earlier entry.
			lua_rawset(LuaState, -3);
		}
		push_hook_top(name);
		return;
	}
	default:
		break;
	}
	// The other formats carry a plain int, double, bool or string. A variant holding something
	// else sets nothing and reports nothing.
	std::visit(
		[&](const auto& v) {
			using V = std::decay_t<decltype(v)>;
			if constexpr (std::is_same_v<V, int> || std::is_same_v<V, double> || std::is_same_v<V, bool> ||
			              std::is_same_v<V, TQX_string>) {
				SetHookVar(name, var.format, v);
			}
		},
		var.value);
}

void script_state::RemHookVar(const char* name)
{
	RemHookVars({name});
}

// Undoes one set per name. If an outer hook set "Self" to A and an inner one to B, one removal
// makes A visible again.
void script_state::RemHookVars(std::initializer_list<const char*> names)
{
	if (LuaState == nullptr) {
		return;
	}
	for (const char* name : names) {
		auto& stack = HookVariableValues[name];
		// operator[] creates an empty stack for an unknown name, and pop_back on an empty vector
		// is undefined.
		if (!stack.empty()) {
			stack.pop_back();
		}
	}
}

// Same removal for names held as strings, such as a list built at run time.
void script_state::RemHookVars(const TQX_vector<TQX_string>& names)
{
	if (LuaState == nullptr) {
		return;
	}
	for (const auto& name : names) {
		auto& stack = HookVariableValues[name];
		if (!stack.empty()) {
			stack.pop_back();
		}
	}
}

luacpp::LuaValue script_state::GetHookVar(const char* name) const
{
	// find leaves the map unchanged for an unknown name, as this const method requires; the caller
	// then gets an invalid value.
	const auto it = HookVariableValues.find(name);
	if (it == HookVariableValues.end() || it->second.empty() || LuaState == nullptr) {
		return {};
	}
	luacpp::LuaValue value(LuaState);
	// The reference is shared with the stack entry, so the returned value stays usable after the
	// variable is removed.
	value.setReference(it->second.back());
	return value;
}
