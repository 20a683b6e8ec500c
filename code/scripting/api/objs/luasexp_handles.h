#pragma once

// Script handles on the mission language's run-time parts: a script-defined enumeration by its
// place in the shared list, and the script-defined operators and AI orders whose functions
// scripts fill in. Enumerations are never removed and operators live for the whole run, so a
// handle that was valid once stays valid.

namespace sexp {
class LuaSEXP;
class LuaAISEXP;
} // namespace sexp

namespace scripting {
namespace api {

struct lua_enum_h {
	int index = -1;
	lua_enum_h() = default;
	explicit lua_enum_h(int i) : index(i) {}
	bool isValid() const;
};

struct lua_sexp_h {
	sexp::LuaSEXP* sexp = nullptr;
	lua_sexp_h() = default;
	explicit lua_sexp_h(sexp::LuaSEXP* s) : sexp(s) {}
	bool isValid() const { return sexp != nullptr; }
};

struct lua_ai_sexp_h {
	sexp::LuaAISEXP* sexp = nullptr;
	lua_ai_sexp_h() = default;
	explicit lua_ai_sexp_h(sexp::LuaAISEXP* s) : sexp(s) {}
	bool isValid() const { return sexp != nullptr; }
};

} // namespace api
} // namespace scripting
