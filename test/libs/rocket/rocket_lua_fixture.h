#pragma once
// The document library with its script binding and controls on a bare Lua state restricted the
// way the engine restricts its script state, and a hook that gives each document its own
// environment (reads fall back to the globals) and records what it is asked.

#include <lua.hpp>

#include "libs/rocket/Rocket/Controls.h"
#include "libs/rocket/Rocket/Lua.h"
#include "libs/rocket/rocket_fixture.h"

namespace rocket_test {

namespace RL = Rocket::Core::Lua;

// What the engine's script state takes away from scripts: processes, native libraries, the
// environment, files outside the virtual file system and the debug library beyond tracebacks.
inline void RestrictLikeEngineScripts(lua_State* L)
{
	const char* const os_keys[] = {"execute", "remove", "rename", "exit", "getenv", "tmpname"};
	const char* const io_keys[] = {"popen", "lines", "input", "output", "open"};
	lua_getglobal(L, "os");
	for (const char* k : os_keys) {
		lua_pushnil(L);
		lua_setfield(L, -2, k);
	}
	lua_pop(L, 1);
	lua_getglobal(L, "io");
	for (const char* k : io_keys) {
		lua_pushnil(L);
		lua_setfield(L, -2, k);
	}
	lua_pop(L, 1);
	lua_getglobal(L, "package");
	lua_pushnil(L);
	lua_setfield(L, -2, "loadlib");
	lua_pushstring(L, "");
	lua_setfield(L, -2, "cpath");
	lua_pushstring(L, "");
	lua_setfield(L, -2, "path");
	lua_pop(L, 1);
	for (const char* k : {"dofile", "loadfile"}) {
		lua_pushnil(L);
		lua_setglobal(L, k);
	}
	lua_getglobal(L, "debug");
	lua_newtable(L);
	lua_getfield(L, -2, "traceback");
	lua_setfield(L, -2, "traceback");
	lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
	lua_pushvalue(L, -2);
	lua_setfield(L, -2, "debug");
	lua_pop(L, 1);
	lua_setglobal(L, "debug");
	lua_pop(L, 1);
}

struct RecordingLuaHook : RL::LuaSystemInterface {
	struct Report {
		std::string location;
		std::string message;
	};
	std::vector<RC::Element*> prepared;
	std::vector<Report> reports;
	int handled = 0;

	struct Environment : RC::ValueReference {
		lua_State* L;
		int ref;
		Environment(lua_State* L_, int ref_) : L(L_), ref(ref_) {}
		~Environment() override
		{
			if (RL::Interpreter::GetLuaState() == L)
				luaL_unref(L, LUA_REGISTRYINDEX, ref);
		}
	};

	void PrepareFunction(lua_State* L, int index, RC::Element* element) override
	{
		prepared.push_back(element);
		if (!element)
			return;
		int top = lua_gettop(L);
		lua_pushvalue(L, index);
		RC::ElementDocument* doc = element->GetOwnerDocument();
		auto* env = doc ? static_cast<Environment*>(doc->GetUserValue("document_lua_environment")) : nullptr;
		if (!env && doc) {
			lua_newtable(L);
			lua_newtable(L);
			lua_pushvalue(L, LUA_GLOBALSINDEX);
			lua_setfield(L, -2, "__index");
			lua_setmetatable(L, -2);
			env = new Environment(L, luaL_ref(L, LUA_REGISTRYINDEX));
			doc->PutUserValue("document_lua_environment", env);
		}
		if (env) {
			lua_rawgeti(L, LUA_REGISTRYINDEX, env->ref);
			lua_setfenv(L, -2);
		}
		lua_settop(L, top);
	}
	void ReportError(lua_State* L, const char* location) override
	{
		const char* m = lua_tostring(L, -1);
		reports.push_back({location ? location : "", m ? m : "(no message)"});
	}
	int ErrorHandler(lua_State*) override
	{
		++handled;
		return 1;
	}
};

class RocketLuaTest : public RocketTest {
  protected:
	lua_State* L = nullptr;
	RecordingLuaHook* hook = nullptr; // owned by the interpreter

	void SetUp() override
	{
		RocketTest::SetUp();
		L = luaL_newstate();
		luaL_openlibs(L);
		RestrictLikeEngineScripts(L);
		hook = new RecordingLuaHook;
		RL::Interpreter::Initialise(L, hook);
		Rocket::Controls::Initialise();
		Rocket::Controls::Lua::RegisterTypes(L);
	}

	void TearDown() override
	{
		RocketTest::TearDown();
		RL::Interpreter::Shutdown(false);
		lua_close(L);
	}

	// Runs code in the globals; any error fails the test.
	void Run(const std::string& code)
	{
		size_t before = hook->reports.size();
		EXPECT_TRUE(RL::Interpreter::DoString(code, "test")) << code;
		for (size_t i = before; i < hook->reports.size(); ++i)
			ADD_FAILURE() << hook->reports[i].location << ": " << hook->reports[i].message;
	}

	std::string Global(const std::string& name)
	{
		lua_getglobal(L, name.c_str());
		const char* s = lua_tostring(L, -1);
		std::string out = s ? s : (lua_isnil(L, -1) ? "nil" : lua_typename(L, lua_type(L, -1)));
		lua_pop(L, 1);
		return out;
	}

	std::string AllReports() const
	{
		std::string out;
		for (auto& r : hook->reports)
			out += r.location + ": " + r.message + "\n";
		return out;
	}
};

} // namespace rocket_test
