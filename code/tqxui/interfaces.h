#pragma once

// The document library's file, system and Lua hooks on the engine's services.

#include "globalincs/pstypes.h"
#include "libs/rocket/Rocket/Core.h"
#include "libs/rocket/Rocket/Lua.h"

namespace tqxui {

class RocketFileInterface : public Rocket::Core::FileInterface {
  public:
	Rocket::Core::FileHandle Open(const Rocket::Core::String& path) override;
	void Close(Rocket::Core::FileHandle file) override;
	size_t Read(void* buffer, size_t size, Rocket::Core::FileHandle file) override;
	bool Seek(Rocket::Core::FileHandle file, long offset, int origin) override;
	size_t Tell(Rocket::Core::FileHandle file) override;
	size_t Length(Rocket::Core::FileHandle file) override;

	// A library path as an engine file name and path type: a bare name is searched everywhere, a
	// folder must name a path type. Backslashes and trailing slashes are repaired with a warning.
	static bool getCFilePath(const Rocket::Core::String& path, TQX_string& name, int& dir_type);
};

class RocketSystemInterface : public Rocket::Core::SystemInterface {
  public:
	float GetElapsedTime() override;
	int TranslateString(Rocket::Core::String& translated, const Rocket::Core::String& input) override;
	// Paths stay as written: every document path is resolved from the data roots.
	void JoinPath(Rocket::Core::String& translated_path, const Rocket::Core::String& document_path,
	              const Rocket::Core::String& path) override;
	bool LogMessage(Rocket::Core::Log::Type type, const Rocket::Core::String& message) override;
	void ActivateKeyboard() override;
	void DeactivateKeyboard() override;
};

// Gives every document its own globals (falling back to the engine's) and reports Lua errors as
// script errors.
class RocketLuaSystemInterface : public Rocket::Core::Lua::LuaSystemInterface {
  public:
	void PrepareFunction(lua_State* L, int funcIndex, Rocket::Core::Element* element) override;
	void ReportError(lua_State* L, const char* location) override;
	int ErrorHandler(lua_State* L) override;
};

// The user value name under which a document keeps its environment table.
extern const char* const DOCUMENT_LUA_ENVIRONMENT;

} // namespace tqxui
