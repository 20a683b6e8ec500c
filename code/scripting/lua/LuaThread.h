#pragma once

#include "scripting/lua/LuaFunction.h"

#include <functional>

namespace luacpp {

// A Lua coroutine run from native code; its registry references are disarmed by a sentinel's
// finaliser when the state closes first.
class LuaThread : public LuaValue {
  public:
	using ErrorCallback = std::function<bool(lua_State* mainThread, lua_State* thread)>;

	struct ResumeState {
		bool completed = false;
		LuaValueList returnVals;
	};

	LuaThread() = default;
	~LuaThread() override;
	LuaThread(const LuaThread&) = delete;
	LuaThread& operator=(const LuaThread&) = delete;
	LuaThread(LuaThread&&) noexcept = default;
	LuaThread& operator=(LuaThread&&) noexcept = default;

	static LuaThread create(lua_State* L, const LuaFunction& body);

	void setReference(const LuaReferencePtr& ref) override;
	void setErrorCallback(ErrorCallback callback) { _errorCallback = std::move(callback); }
	ResumeState resume(const LuaValueList& args) const;
	lua_State* getThreadHandle() const { return _thread; }

  private:
	LuaThread(lua_State* L, lua_State* thread) : LuaValue(L), _thread(thread) {}

	LuaReferencePtr deleterUserdata;
	LuaTable deleterTable;
	LuaFunction deleterFunc;
	lua_State* _thread = nullptr;
	ErrorCallback _errorCallback;
};

namespace convert {
bool popValue(lua_State* L, LuaThread& target, int stackposition = -1, bool remove = true);
} // namespace convert

} // namespace luacpp
