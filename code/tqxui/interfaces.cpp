/*
 * Lets the document library open files, read the clock, localize text, log and run Lua through the
 * engine. File paths are first split into a name and a path type, and the opened engine file then
 * travels through the library as an opaque handle. Log messages become dialogs or log lines
 * according to their severity. On the Lua side, a function prepared for an element gets the
 * environment table of that element's document, which is created on first use and found again
 * through a user value on the document.
 */
#include "tqxui/interfaces.h"

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/osapi.h"
#include "scripting/ade.h"

#include <SDL.h>
#include <algorithm>
#include <lua.hpp>

using namespace Rocket::Core;

namespace tqxui {

const char* const DOCUMENT_LUA_ENVIRONMENT = "document_lua_environment";

namespace {

// A library handle is the engine's file pointer in another type, so handle 0 and a null file are
// the same thing.
CFILE* file_of(FileHandle file)
{
	return reinterpret_cast<CFILE*>(file);
}

// The environment table of one document, kept in the registry while the document lives.
class LuaTableReference : public ValueReference {
  public:
	LuaTableReference(lua_State* L, int ref) : _L(L), _ref(ref) {}
	~LuaTableReference() override
	{
		// Documents may outlive the interpreter (the library shuts down after the scripting state).
		if (Lua::Interpreter::GetLuaState() == _L && _L != nullptr) {
			// Gives the registry slot back, so that the table can be collected once nothing else
			// refers to it.
			luaL_unref(_L, LUA_REGISTRYINDEX, _ref);
		}
	}
	// Leaves one more value on the Lua stack, which the caller has to remove.
	void push() const { lua_rawgeti(_L, LUA_REGISTRYINDEX, _ref); }

  private:
	lua_State* _L;
	int _ref;
};

} // namespace

// ---- Files ----------------------------------------------------------------------------------------

bool RocketFileInterface::getCFilePath(const String& path, TQX_string& name, int& dir_type)
{
	TQX_string p = path;
	if (p.find('\\') != TQX_string::npos) {
		Log::Message(Log::LT_WARNING,
		             "The path '%s' contains the invalid character '\\'. This is not allowed! You should use '/' "
		             "instead.",
		             p.c_str());
		std::replace(p.begin(), p.end(), '\\', '/');
	}
	if (!p.empty() && p.back() == '/') {
		Log::Message(Log::LT_WARNING,
		             "The path '%s' has trailing slashes. This is not allowed! The trailing slashes have been "
		             "removed.",
		             p.c_str());
		// A path made of slashes alone ends up empty here. It then passes as a bare, empty name,
		// which Open rejects.
		while (!p.empty() && p.back() == '/') {
			p.pop_back();
		}
	}
	const auto slash = p.rfind('/');
	if (slash == TQX_string::npos) {
		name = p;
		dir_type = CF_TYPE_ANY;
		return true;
	}
	// The text before the last slash must name a path type as a whole: "a/b/c.rml" looks up "a/b"
	// and leaves "c.rml" as the name.
	const int type = cfile_get_path_type(p.substr(0, slash));
	if (type == CF_TYPE_INVALID) {
		return false;
	}
	name = p.substr(slash + 1);
	dir_type = type;
	return true;
}

FileHandle RocketFileInterface::Open(const String& path)
{
	if (!Unicode_text_mode) {
		Error(LOCATION, "libRocket was used without Unicode text mode being enabled! The new UI system requires "
		                "Unicode text.");
	}
	TQX_string name;
	int dir_type = CF_TYPE_ANY;
	if (!getCFilePath(path, name, dir_type) || name.empty()) {
		return 0;
	}
	return reinterpret_cast<FileHandle>(_cfopen(LOCATION, name.c_str(), "rb", dir_type, false, CF_LOCATION_ALL));
}

void RocketFileInterface::Close(FileHandle file)
{
	cfclose(file_of(file));
}

size_t RocketFileInterface::Read(void* buffer, size_t size, FileHandle file)
{
	// A negative result is turned into 0, because as a size_t it would look like a huge byte
	// count.
	const int read = cfread(buffer, 1, static_cast<int>(size), file_of(file));
	return read > 0 ? static_cast<size_t>(read) : 0;
}

bool RocketFileInterface::Seek(FileHandle file, long offset, int origin)
{
	int mode = CF_SEEK_SET;
	// The origins 0, 1 and 2 are the usual C values of SEEK_SET, SEEK_CUR and SEEK_END.
	switch (origin) {
	case 0:
		mode = CF_SEEK_SET;
		break;
	case 1:
		mode = CF_SEEK_CUR;
		break;
	case 2:
		mode = CF_SEEK_END;
		break;
	default:
		Error(LOCATION, "Invalid seek mode %d encountered!", origin);
		return false;
	}
	return cfseek(file_of(file), static_cast<int>(offset), mode) == 0;
}

size_t RocketFileInterface::Tell(FileHandle file)
{
	return static_cast<size_t>(cftell(file_of(file)));
}

size_t RocketFileInterface::Length(FileHandle file)
{
	return static_cast<size_t>(cfilelength(file_of(file)));
}

// ---- System ---------------------------------------------------------------------------------------

float RocketSystemInterface::GetElapsedTime()
{
	// The division is done in double and narrowed last, to keep fractions of a second: 2500000
	// microseconds become 2.5.
	return static_cast<float>(static_cast<double>(timer_get_microseconds()) / 1000000.0);
}

int RocketSystemInterface::TranslateString(String& translated, const String& input)
{
	TQX_string out;
	lcl_ext_localize(input, out);
	translated = out;
	return 0;
}

void RocketSystemInterface::JoinPath(String& translated_path, const String& /*document_path*/, const String& path)
{
	translated_path = path;
}

bool RocketSystemInterface::LogMessage(Log::Type type, const String& message)
{
	// Errors, assertions and warnings open a dialog, while the informational types go only to the
	// log.
	switch (type) {
	case Log::LT_ERROR:
		os::dialogs::ReleaseWarning(LOCATION, "libRocket error: %s", message.c_str());
		break;
	case Log::LT_ASSERT:
		os::dialogs::AssertMessage("libRocket assertion", LOCATION, "%s", message.c_str());
		break;
	case Log::LT_WARNING:
		os::dialogs::Warning(LOCATION, "libRocket warning: %s", message.c_str());
		break;
	case Log::LT_ALWAYS:
	case Log::LT_INFO:
	case Log::LT_DEBUG:
		mprintf(("libRocket message: %s\n", message.c_str()));
		break;
	default:
		break;
	}
	return false;
}

void RocketSystemInterface::ActivateKeyboard()
{
	SDL_StartTextInput();
}

void RocketSystemInterface::DeactivateKeyboard()
{
	SDL_StopTextInput();
}

// ---- Lua ------------------------------------------------------------------------------------------

void RocketLuaSystemInterface::PrepareFunction(lua_State* L, int funcIndex, Element* element)
{
	if (element == nullptr) {
		return;
	}
	Element* document = element->GetOwnerDocument();
	// An element that belongs to no document serves as its own, so the environment is stored on
	// the element itself.
	if (document == nullptr) {
		document = element;
	}
	const int top = lua_gettop(L);
	// A relative index would point elsewhere once more values are pushed, so it is made absolute:
	// with 5 values on the stack, -1 becomes 5. Pseudo-indices, at or below LUA_REGISTRYINDEX, do
	// not depend on the stack and stay unchanged.
	const int func = (funcIndex < 0 && funcIndex > LUA_REGISTRYINDEX) ? top + funcIndex + 1 : funcIndex;

	auto env = dynamic_cast<LuaTableReference*>(document->GetUserValue(DOCUMENT_LUA_ENVIRONMENT));
	if (env == nullptr) {
		// The first table is the environment, the second its metatable, whose __index is the
		// global table. Reading an unknown name therefore falls through to the engine's globals,
		// while assigning a new global stays within the document. luaL_ref pops the environment
		// and keeps it alive in the registry.
		lua_newtable(L);
		lua_newtable(L);
		lua_pushvalue(L, LUA_GLOBALSINDEX);
		lua_setfield(L, -2, "__index");
		lua_setmetatable(L, -2);
		const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
		env = new LuaTableReference(L, ref);
		document->PutUserValue(DOCUMENT_LUA_ENVIRONMENT, env);
	}
	lua_pushvalue(L, func);
	env->push();
	// This pops the environment and leaves the function copy, which lua_settop removes so that the
	// caller finds its stack as it was.
	lua_setfenv(L, -2);
	lua_settop(L, top);
}

void RocketLuaSystemInterface::ReportError(lua_State* L, const char* location)
{
	if (location == nullptr || *location == '\0') {
		os::dialogs::LuaError(L);
	} else {
		os::dialogs::LuaError(L, "Location: %s", location);
	}
}

int RocketLuaSystemInterface::ErrorHandler(lua_State* L)
{
	return scripting::ade_friendly_error(L);
}

} // namespace tqxui
