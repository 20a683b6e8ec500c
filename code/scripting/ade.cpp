/*
 * Keeps a registry of script API entries and turns it into Lua tables, metatables and closures.
 * Descriptor constructors add entries under a parent; SetTable later walks an entry and its
 * sub-entries and builds what scripts see. Closures carry an entry's index, so a call goes through
 * the registry to the native function, inside a guard that turns C++ exceptions into Lua errors.
 * Field access on typed objects goes through one index handler with a direct way and a general
 * way. The rest formats Lua values for reports and runs default scripts.
 */
#include "scripting/ade.h"

#include "def_files/def_files.h"
#include "cfile/cfile.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "scripting/ade_args.h"
#include "scripting/lua/LuaFunction.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace scripting {

// The first nine follow the numbering of Lua's own type constants, because ade_get_type_string
// indexes by lua_type: 4 is LUA_TSTRING and gives "string". Further names may only go at the end.
const char* const Lua_type_names[] = {"nil",      "boolean", "light userdata", "number", "string", "table",
                                      "function", "userdata", "thread",        "any",    "void"};

namespace {

constexpr const char* Unnamed_function = "<UNNAMED FUNCTION>";
constexpr const char* No_string = "<UNABLE TO CONVERT TO STRING>";

const ade_operator ade_Operators[] = {
	{"__add", "+"},     {"__sub", "-"},       {"__mul", "*"},  {"__div", "/"},      {"__mod", "%"},
	{"__pow", "^"},     {"__unm", "~"},       {"__concat", ".."}, {"__len", "#"},   {"__eq", "=="},
	{"__lt", "<"},      {"__le", "<="},       {"__newindex", "="}, {"__call", ""},  {"__gc", "__gc"},
	{"__tostring", "(string)"}, {"__indexer", "[]"},
};

ade_table_entry& getTableEntry(size_t idx)
{
	return ade_manager::getInstance()->getEntry(idx);
}

// lua_tolstring turns a number into a string in its own stack slot, so the value at index may
// change type; a key that lua_next still needs must not be passed here. Using the length keeps
// text with embedded zeros whole.
TQX_string string_form(lua_State* L, int index)
{
	size_t len = 0;
	const char* s = lua_tolstring(L, index, &len);
	return s != nullptr ? TQX_string(s, len) : TQX_string(No_string);
}

// The registry entry whose index a metatable keeps under "__adeid", or null.
const char* adeid_name(lua_State* L, int index)
{
	const char* name = nullptr;
	if (lua_getmetatable(L, index) != 0) {
		lua_pushstring(L, "__adeid");
		lua_rawget(L, -2);
		// A metatable without a numeric id, or with one outside the registry, gives null instead
		// of tripping the assertion in getEntry.
		if (lua_type(L, -1) == LUA_TNUMBER) {
			const double id = lua_tonumber(L, -1);
			if (id >= 0 && id < static_cast<double>(ade_manager::getInstance()->getNumEntries())) {
				name = getTableEntry(static_cast<size_t>(id)).Name;
			}
		}
		lua_pop(L, 2);
	}
	return name;
}

int deprecatedFunctionHandler(lua_State* L)
{
	const char* name = lua_tostring(L, lua_upvalueindex(1));
	os::dialogs::LuaError(L,
	                      "Deprecated function '%s' has been called that is not available in the targeted engine "
	                      "version. Check the documentation for a possible replacement.",
	                      name != nullptr ? name : No_string);
	return 0;
}

int guarded_deprecated(lua_State* L)
{
	return ade_call_guarded(L, deprecatedFunctionHandler);
}

// Every registry closure runs through here: upvalue 4 is the entry index whose Function to call.
int entry_trampoline(lua_State* L)
{
	// Only the index is stored in the closure and Function is looked up at each call, so an entry
	// replaced through AddSubentry takes effect in closures that scripts already hold.
	const auto idx = static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(4)));
	return ade_call_guarded(L, getTableEntry(idx).Function);
}

int destructor_trampoline(lua_State* L)
{
	const auto idx = static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(4)));
	return ade_call_guarded(L, getTableEntry(idx).Destructor);
}

int index_handler_body(lua_State* L);

int ade_index_handler(lua_State* L)
{
	return ade_call_guarded(L, index_handler_body);
}

bool is_deprecated(const ade_table_entry& e)
{
	return e.DeprecationVersion.isValid() && mod_supports_version(e.DeprecationVersion.major, e.DeprecationVersion.minor,
	                                                               e.DeprecationVersion.build);
}

bool is_metamethod_name(const char* name)
{
	return name != nullptr && name[0] == '_' && name[1] == '_';
}

// Sets upvalue 2 (the set-mode flag) of the function at the top; false when it has none.
bool set_mode_flag(lua_State* L, bool set)
{
	lua_pushboolean(L, set ? 1 : 0);
	if (lua_setupvalue(L, -2, 2) == nullptr) {
		// A failed lua_setupvalue leaves the value on the stack, while a successful one pops it.
		lua_pop(L, 1);
		return false;
	}
	return true;
}

// Upvalues of the "__index" and "__newindex" closures: 1 the closure's name, 2 the set-mode flag
// (which the bodies run in the handler's frame read), 3 the error handler, 4 to 6 the metatable
// keys "__ademembers", "__virtvars" and "__indexer", 7 the metatable the closure was made for, 8
// and 9 its members and properties tables, 10 its dispatch table, 11 its indexer's token or nil.
//
// The dispatch table maps each property closure the type was exposed with to its token (a light
// userdata holding the entry index and the type's). An access to an object of that metatable
// looks the name up in the live members and properties tables, as the general way does, and
// runs a property body, or the indexer the type was exposed with, directly in the handler's
// frame: every read of a script value's field comes through here, and nothing on that way
// allocates, interns a text, copies the arguments or opens a protected call. Everything else
// (tables, other metatables, properties that scripts replaced, entries without a native body)
// takes the general way below, which reads the metatable itself.
constexpr int Index_upvalues = 11;

// A dispatch token: the entry to run and the type whose metatable holds it, never null.
constexpr int Token_type_shift = 24;
// The index is stored plus one so that a token is never null, which is how a missing token reads.
// Entry 5 of type 2 becomes (2 << 24) | 6 = 0x2000006; token_entry masks out the 6 and takes one
// off, and token_type shifts down to 2. An index too large for the low 24 bits would spill into
// the type.
void* entry_token(size_t idx, size_t type)
{
	Assertion(idx + 1 < (size_t(1) << Token_type_shift), "Too many registry entries for a dispatch token!");
	const uintptr_t bits = (static_cast<uintptr_t>(type) << Token_type_shift) | (static_cast<uintptr_t>(idx) + 1);
	return reinterpret_cast<void*>(bits);
}

size_t token_entry(const void* token)
{
	return static_cast<size_t>(reinterpret_cast<uintptr_t>(token) & ((uintptr_t(1) << Token_type_shift) - 1)) - 1;
}

size_t token_type(const void* token)
{
	return static_cast<size_t>(reinterpret_cast<uintptr_t>(token) >> Token_type_shift);
}

// The entry behind a registry closure, or ADE_NO_INDEX for any other function (a deprecation
// stub, a script's own function).
size_t registry_entry(lua_State* L, int fn)
{
	if (lua_tocfunction(L, fn) != entry_trampoline || lua_getupvalue(L, fn, 4) == nullptr) {
		return ADE_NO_INDEX;
	}
	const lua_Number idx = lua_tonumber(L, -1);
	lua_pop(L, 1);
	// Written as a negated test so that a NaN also counts as no entry.
	if (!(idx >= 0) || idx >= static_cast<lua_Number>(ade_manager::getInstance()->getNumEntries())) {
		return ADE_NO_INDEX;
	}
	return static_cast<size_t>(idx);
}

// Runs the body of an entry in the handler's frame, which holds exactly the body's arguments, as
// a protected call of the entry's own closure would: reports name the entry, and a native
// exception is handed to the error handler, whose answer is the value.
int call_in_frame(lua_State* L, const void* token)
{
	const ade_table_entry& entry = getTableEntry(token_entry(token));
	const ade_table_entry& type = getTableEntry(token_type(token));
	TQX_string message;
	try {
		const internal::ade_dispatched_entry named(L, entry.GetName(), lua_touserdata(L, 1), type.Idx,
		                                           type.DerivatorIdx);
		return entry.Function(L);
	} catch (const std::exception& e) {
		message = e.what();
	}
	// A failed body may have left anything on the stack, so it is emptied first. The error handler
	// is called after the catch block, when the exception object is already gone, and its one
	// result stands in for the field's value.
	lua_settop(L, 0);
	lua_pushvalue(L, lua_upvalueindex(3));
	lua_pushlstring(L, message.data(), message.size());
	lua_call(L, 1, 1);
	return 1;
}

// The stack holds the object, the key and, for a write, the value. Members are tried first, then
// properties, then the type's indexer; a table is read raw before all that, and written raw after
// it. The first part is the direct way for objects of the metatable this closure was made for.
// Whatever it can't settle must leave the stack at nargs, because the general part starts again
// from the bare arguments.
int index_handler_body(lua_State* L)
{
	Assertion(L != nullptr, "L != NULL");
	const int nargs = lua_gettop(L);

	if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1) != 0) {
		const bool own = lua_rawequal(L, -1, lua_upvalueindex(7)) != 0;
		lua_pop(L, 1);
		if (own) {
			lua_pushvalue(L, 2);
			lua_rawget(L, lua_upvalueindex(8));
			if (!lua_isnil(L, -1)) {
				return 1;
			}
			lua_pop(L, 1);
			lua_pushvalue(L, 2);
			lua_rawget(L, lua_upvalueindex(9));
			const int kind = lua_type(L, -1);
			if (kind == LUA_TFUNCTION) {
				// The property closure on top is itself the key here, so a function that a script
				// has put in its place finds no token and takes the general way.
				lua_rawget(L, lua_upvalueindex(10));
				const void* token = lua_touserdata(L, -1);
				lua_settop(L, nargs);
				if (token != nullptr) {
					// A property body expects the object and, for a write, the value, so the key
					// is taken out; the indexer below gets the key as well.
					lua_remove(L, 2);
					return call_in_frame(L, token);
				}
			} else {
				lua_pop(L, 1);
				if (const void* indexer = lua_touserdata(L, lua_upvalueindex(11))) {
					return call_in_frame(L, indexer);
				}
			}
		}
	}

	const bool set = lua_toboolean(L, lua_upvalueindex(2)) != 0;

	if (lua_istable(L, 1) && !set) {
		lua_pushvalue(L, 2);
		lua_rawget(L, 1);
		if (!lua_isnil(L, -1)) {
			return 1;
		}
		lua_pop(L, 1);
	}

	bool typed = false;
	if (lua_getmetatable(L, 1) != 0) {
		typed = true;
		const int mtb = lua_gettop(L);
		lua_pushvalue(L, lua_upvalueindex(3));
		const int err = lua_gettop(L);

		lua_pushvalue(L, lua_upvalueindex(4));
		lua_rawget(L, mtb);
		if (lua_istable(L, -1)) {
			lua_pushvalue(L, 2);
			lua_rawget(L, -2);
			if (!lua_isnil(L, -1)) {
				return 1;
			}
			lua_pop(L, 1);
		}
		lua_pop(L, 1);

		lua_pushvalue(L, lua_upvalueindex(5));
		lua_rawget(L, mtb);
		if (lua_istable(L, -1)) {
			lua_pushvalue(L, 2);
			lua_rawget(L, -2);
			if (lua_isfunction(L, -1)) {
				// One closure serves both reads and writes, so the flag has to be set before each
				// call.
				if (!set_mode_flag(L, set)) {
					os::dialogs::LuaError(L, "Unable to set upvalue for virtual variable");
				}
				// base is the stack height below the function, which the results replace, so the
				// difference after the call is their number. For obj.x = 5 nargs is 3, and the two
				// arguments passed are the object and 5. If the call fails, the error handler's
				// single message is returned as the value.
				const int base = lua_gettop(L) - 1;
				lua_pushvalue(L, 1);
				for (int i = 3; i <= nargs; ++i) {
					lua_pushvalue(L, i);
				}
				lua_pcall(L, nargs - 1, LUA_MULTRET, err);
				return lua_gettop(L) - base;
			}
			lua_pop(L, 1);
		}
		lua_pop(L, 1);

		lua_pushvalue(L, lua_upvalueindex(6));
		lua_rawget(L, mtb);
		if (lua_isfunction(L, -1)) {
			if (!set_mode_flag(L, set)) {
				os::dialogs::LuaError(L, "Unable to set upvalue for indexer");
			}
			const int base = lua_gettop(L) - 1;
			for (int i = 1; i <= nargs; ++i) {
				lua_pushvalue(L, i);
			}
			lua_pcall(L, nargs, LUA_MULTRET, err);
			return lua_gettop(L) - base;
		}
		lua_settop(L, nargs);
	}

	if (set && lua_istable(L, 1)) {
		lua_pushvalue(L, 2);
		lua_pushvalue(L, 3);
		// The store is raw because an ordinary one would call this handler again for a missing
		// key.
		lua_rawset(L, 1);
		lua_pushvalue(L, 2);
		lua_rawget(L, 1);
		return 1;
	}

	const char* type_name = typed ? adeid_name(L, 1) : nullptr;
	const TQX_string key = string_form(L, 2);
	if (type_name != nullptr) {
		os::dialogs::LuaError(L, "Could not find index '%s' in type '%s'", key.c_str(), type_name);
	} else {
		os::dialogs::LuaError(L, "Could not find index '%s'", key.c_str());
	}
	return 0;
}

// Pushes the dispatch table of a properties table (see Index_upvalues).
void push_dispatch_table(lua_State* L, size_t type, int virtvars)
{
	// This is a snapshot, so the properties have to be exposed before it is made. A closure stored
	// under both a name and a short name gives a single key, as the closure itself is the key.
	// Deprecation stubs get no token.
	lua_newtable(L);
	const int table = lua_gettop(L);
	lua_pushnil(L);
	while (lua_next(L, virtvars) != 0) {
		const int fn = lua_gettop(L);
		const size_t idx = lua_isfunction(L, fn) ? registry_entry(L, fn) : ADE_NO_INDEX;
		if (idx != ADE_NO_INDEX && getTableEntry(idx).Function != nullptr) {
			lua_pushvalue(L, fn);
			lua_pushlightuserdata(L, entry_token(idx, type));
			lua_rawset(L, table);
		}
		lua_pop(L, 1);
	}
}

// Pushes the "__index" or "__newindex" closure of the metatable at mtb.
void push_index_handler(lua_State* L, size_t type, int mtb, int members, int virtvars, const char* name, bool set)
{
	// The pushes follow the upvalue numbers listed above Index_upvalues, and another order would
	// break the handler. The indexes passed in have to be absolute, as the stack grows with each
	// push. The indexer read from the metatable is only examined, and is popped before the
	// eleventh value goes on.
	lua_pushstring(L, name);
	lua_pushboolean(L, set ? 1 : 0);
	lua_pushcfunction(L, ade_friendly_error);
	lua_pushliteral(L, "__ademembers");
	lua_pushliteral(L, "__virtvars");
	lua_pushliteral(L, "__indexer");
	lua_pushvalue(L, mtb);
	lua_pushvalue(L, members);
	lua_pushvalue(L, virtvars);
	push_dispatch_table(L, type, virtvars);
	lua_pushliteral(L, "__indexer");
	lua_rawget(L, mtb);
	const size_t indexer = lua_isfunction(L, -1) ? registry_entry(L, lua_gettop(L)) : ADE_NO_INDEX;
	lua_pop(L, 1);
	if (indexer != ADE_NO_INDEX && getTableEntry(indexer).Function != nullptr) {
		lua_pushlightuserdata(L, entry_token(indexer, type));
	} else {
		lua_pushnil(L);
	}
	lua_pushcclosure(L, ade_index_handler, Index_upvalues);
}

} // namespace

// ---- Overload lists -----------------------------------------------------------------------------

ade_overload_list::ade_overload_list() : _arg_lists{""} {}
ade_overload_list::ade_overload_list(const char* arg_list) : _arg_lists{arg_list}
{
	fixNullPointers();
}
ade_overload_list::ade_overload_list(std::initializer_list<const char*> overloads) : _arg_lists(overloads)
{
	fixNullPointers();
}

void ade_overload_list::fixNullPointers()
{
	for (auto& text : _arg_lists) {
		if (text == nullptr) {
			text = "";
		}
	}
}

// ---- Registry -----------------------------------------------------------------------------------

ade_manager::ade_manager()
{
	for (int i = 0; i < Lua_type_names_num; ++i) {
		_type_names.emplace_back(Lua_type_names[i]);
	}
}

// Built on first use, so a descriptor constructed during static initialisation finds the registry
// ready whatever the order of the source files.
ade_manager* ade_manager::getInstance()
{
	static std::unique_ptr<ade_manager> instance(new ade_manager());
	return instance.get();
}

// The position in the list is the entry's lasting index, and it is what parents, closures and
// tokens store; a reference from getEntry should not be kept across this call. Object types add
// their name to the type list, while libraries, which are Instanced, do not.
size_t ade_manager::addTableEntry(const ade_table_entry& entry)
{
	_table_entries.push_back(entry);
	const size_t idx = _table_entries.size() - 1;
	_table_entries.back().Idx = idx;
	if (entry.Type == 'o' && !entry.Instanced) {
		_type_names.emplace_back(entry.Name != nullptr ? entry.Name : "");
	}
	return idx;
}

ade_table_entry& ade_manager::getEntry(size_t idx)
{
	Assertion(idx < _table_entries.size(), "Invalid index %zu specified!", idx);
	return _table_entries[idx];
}

const ade_table_entry& ade_manager::getEntry(size_t idx) const
{
	Assertion(idx < _table_entries.size(), "Invalid index %zu specified!", idx);
	return _table_entries[idx];
}

namespace internal {
ade_table_entry& getTableEntry(size_t idx)
{
	return scripting::getTableEntry(idx);
}
} // namespace internal

// A sub-entry with the same name is overwritten in place and keeps its index, so the later
// registration wins and stored indexes stay good. The overwrite covers the whole entry, its own
// list of sub-entries included. Unnamed entries are added without this check.
size_t ade_table_entry::AddSubentry(ade_table_entry& n_ate)
{
	ade_table_entry copy = n_ate;
	copy.ParentIdx = Idx;
	if (copy.Name != nullptr) {
		for (size_t i = 0; i < Num_subentries; ++i) {
			ade_table_entry& sub = getTableEntry(Subentries[i]);
			if (sub.Name != nullptr && strcmp(sub.Name, copy.Name) == 0) {
				copy.Idx = sub.Idx;
				sub = copy;
				return copy.Idx;
			}
		}
	}
	// A full parent is a programming error; writing past the fixed slots would corrupt the entry.
	Assertion(Num_subentries < ADE_MAX_SUBENTRIES, "Too many sub-entries under '%s'!",
	          GetName() != nullptr ? GetName() : "");
	if (Num_subentries >= ADE_MAX_SUBENTRIES) {
		return ADE_NO_INDEX;
	}
	const size_t parent = copy.ParentIdx;
	const size_t idx = ade_manager::getInstance()->addTableEntry(copy);
	// The append may have moved every entry, this one included.
	ade_table_entry& p = getTableEntry(parent);
	p.Subentries[p.Num_subentries++] = idx;
	return idx;
}

// Walks up the parents and puts each name in front: an entry c under b under a gives a.b.c. A
// missing name leaves an empty part between the dots.
TQX_string ade_table_entry::GetFullPath() const
{
	TQX_string path = GetName() != nullptr ? GetName() : "";
	for (size_t p = ParentIdx; p != ADE_NO_INDEX;) {
		const ade_table_entry& parent = getTableEntry(p);
		path = TQX_string(parent.GetName() != nullptr ? parent.GetName() : "") + "." + path;
		p = parent.ParentIdx;
	}
	return path;
}

// ---- Descriptors --------------------------------------------------------------------------------

ade_lib::ade_lib(const char* in_name, const ade_lib_handle* parent, const char* in_shortname, const char* in_desc)
{
	ade_table_entry ate;
	ate.Name = in_name;
	ate.ShortName = in_shortname;
	ate.Description = in_desc;
	ate.Instanced = true;
	ate.Type = 'o';
	if (parent != nullptr) {
		LibIdx = getTableEntry(parent->GetIdx()).AddSubentry(ate);
	} else {
		LibIdx = ade_manager::getInstance()->addTableEntry(ate);
	}
}

const char* ade_lib::GetName() const
{
	if (LibIdx == ADE_NO_INDEX) {
		return "<Invalid>";
	}
	return getTableEntry(LibIdx).GetName();
}

namespace {
ade_table_entry function_entry(const char* name, lua_CFunction func, char type, ade_overload_list args,
                               const char* desc, const char* ret_type, const char* ret_desc,
                               const gameversion::version& deprecation_version, const char* deprecation_message)
{
	// SetTable stores a type's Destructor under __gc before it exposes the sub-entries, so an
	// entry of that name would replace it.
	Assertion(name == nullptr || strcmp(name, "__gc") != 0,
	          "__gc is a reserved function name! An API function may not use it!");
	ade_table_entry ate;
	ate.Name = name;
	ate.Function = func;
	ate.Arguments = std::move(args);
	ate.Description = desc;
	ate.ReturnType = ret_type;
	ate.ReturnDescription = ret_desc;
	ate.DeprecationVersion = deprecation_version;
	ate.DeprecationMessage = deprecation_message;
	ate.Instanced = true;
	ate.Type = type;
	return ate;
}
} // namespace

ade_func::ade_func(const char* name, lua_CFunction func, const ade_lib_handle& parent, ade_overload_list args,
                   const char* desc, const char* ret_type, const char* ret_desc,
                   const gameversion::version& deprecation_version, const char* deprecation_message)
{
	ade_table_entry ate = function_entry(name, func, 'u', std::move(args), desc, ret_type, ret_desc,
	                                     deprecation_version, deprecation_message);
	LibIdx = getTableEntry(parent.GetIdx()).AddSubentry(ate);
}

ade_virtvar::ade_virtvar(const char* name, lua_CFunction func, const ade_lib_handle& parent, const char* args,
                         const char* desc, const char* ret_type, const char* ret_desc,
                         const gameversion::version& deprecation_version, const char* deprecation_message)
{
	ade_table_entry ate = function_entry(name, func, 'v', ade_overload_list(args), desc, ret_type, ret_desc,
	                                     deprecation_version, deprecation_message);
	LibIdx = getTableEntry(parent.GetIdx()).AddSubentry(ate);
}

ade_indexer::ade_indexer(lua_CFunction func, const ade_lib_handle& parent, ade_overload_list overloads,
                         const char* desc, const char* ret_type, const char* ret_desc)
{
	ade_table_entry ate;
	// The leading underscores make SetTable put the closure in the metatable, where the index
	// handler looks it up by this name.
	ate.Name = "__indexer";
	ate.Instanced = true;
	ate.Type = 'u';
	ate.Function = func;
	ate.Arguments = std::move(overloads);
	ate.Description = desc;
	ate.ReturnType = ret_type;
	ate.ReturnDescription = ret_desc;
	LibIdx = getTableEntry(parent.GetIdx()).AddSubentry(ate);
}

// ---- Exposure -----------------------------------------------------------------------------------

int ade_table_entry::SetTable(lua_State* L, int p_amt_ldx, int p_mtb_ldx)
{
	// Works in two steps: first the entry's own value is made and stored in the parent's tables,
	// then, if the entry has members, a metatable is built and the sub-entries are exposed into it
	// by recursion. The stack height is restored on both ways out, and 0 comes back only when the
	// metatable's name is already taken.
	const int top = lua_gettop(L);
	// Relative indexes would move as this function pushes.
	if (p_amt_ldx < 0 && p_amt_ldx > LUA_REGISTRYINDEX) {
		p_amt_ldx = top + p_amt_ldx + 1;
	}
	if (p_mtb_ldx < 0 && p_mtb_ldx > LUA_REGISTRYINDEX) {
		p_mtb_ldx = top + p_mtb_ldx + 1;
	}
	const char* name = GetName() != nullptr ? GetName() : Unnamed_function;
	bool made = false;

	if (Instanced) {
		made = true;
		if (Type == 'o') {
			lua_newuserdata(L, 0);
			lua_getfield(L, LUA_REGISTRYINDEX, Name != nullptr ? Name : "");
			lua_setmetatable(L, -2);
		} else if ((Type == 'u' || Type == 'v') && is_deprecated(*this)) {
			lua_pushstring(L, name);
			lua_pushcclosure(L, guarded_deprecated, 1);
		} else if (Type == 'u' || Type == 'v') {
			// The four upvalues of a registry closure are the name for reports, the set-mode flag,
			// Obj_upvalue and the entry index. The placeholder name is replaced further down, once
			// the value has a table to go into.
			lua_pushstring(L, Unnamed_function);
			lua_pushboolean(L, 0);
			lua_pushlightuserdata(L, Obj_upvalue);
			lua_pushnumber(L, static_cast<lua_Number>(Idx));
			lua_pushcclosure(L, entry_trampoline, 4);
		} else {
			Assertion(false, "Unhandled value type '%c'!", Type);
			made = false;
			os::dialogs::LuaError(L, "ade_table_entry::SetTable - Could not set data for '%s' (%zu)", name, Idx);
		}
	}

	if (made) {
		const int value = lua_gettop(L);
		int dest = 0;
		// A property goes into the parent's __virtvars table, so that the index handler calls it
		// instead of returning it. Names with two leading underscores go into the metatable, where
		// Lua looks for metamethods. Other values go into the members table, or into the metatable
		// when there is no such table.
		if (Type == 'v') {
			if (lua_istable(L, p_mtb_ldx)) {
				lua_pushstring(L, "__virtvars");
				lua_rawget(L, p_mtb_ldx);
				if (lua_istable(L, -1)) {
					dest = lua_gettop(L);
				} else {
					lua_pop(L, 1);
				}
			}
		} else if (!is_metamethod_name(name) && lua_istable(L, p_amt_ldx)) {
			dest = p_amt_ldx;
		} else if (lua_istable(L, p_mtb_ldx)) {
			dest = p_mtb_ldx;
		}
		if (dest == 0) {
			os::dialogs::LuaError(L, "ade_table_entry::SetTable - Could not instance '%s' (%zu)", name, Idx);
		} else {
			if (lua_isfunction(L, value)) {
				lua_pushstring(L, name);
				if (lua_setupvalue(L, value, 1) == nullptr) {
					lua_pop(L, 1);
					os::dialogs::LuaError(L, "ade_table_entry::SetTable - Could not set upvalue for '%s' (%zu)",
					                      name, Idx);
				}
			}
			if (Name != nullptr) {
				lua_pushstring(L, Name);
				lua_pushvalue(L, value);
				lua_rawset(L, dest);
			}
			if (ShortName != nullptr) {
				lua_pushstring(L, ShortName);
				lua_pushvalue(L, value);
				lua_rawset(L, dest);
			}
		}
		lua_settop(L, value);
	}

	const bool has_members = Num_subentries > 0 ||
	                         (DerivatorIdx != ADE_NO_INDEX && getTableEntry(DerivatorIdx).Num_subentries > 0);
	if (has_members) {
		// Metatables are registered under the entry's bare name, not its full path, so two entries
		// with members can't share a name within one Lua state.
		if (luaL_newmetatable(L, Name != nullptr ? Name : "") == 0) {
			os::dialogs::LuaError(L,
			                      "ade_table_entry::SetTable - Couldn't create metatable for table entry '%s' - does a "
			                      "Lua object already exist with this name?",
			                      Name != nullptr ? Name : "");
			lua_settop(L, top);
			return 0;
		}
		const int mtb = lua_gettop(L);
		if (made) {
			// The value made above sits right below the new metatable. The parent's table already
			// refers to the same object, so the metatable shows there too.
			lua_pushvalue(L, mtb);
			lua_setmetatable(L, mtb - 1);
		}

		if (Destructor != nullptr) {
			lua_pushstring(L, "__gc");
			lua_pushfstring(L, "%s Destructor", name);
			lua_pushboolean(L, 0);
			lua_pushlightuserdata(L, Obj_upvalue);
			lua_pushnumber(L, static_cast<lua_Number>(Idx));
			lua_pushcclosure(L, destructor_trampoline, 4);
			lua_rawset(L, mtb);
		}
		// This table has to exist before the sub-entries are exposed, as a property finds its
		// place through it.
		lua_pushstring(L, "__virtvars");
		lua_newtable(L);
		lua_rawset(L, mtb);
		lua_createtable(L, 0, static_cast<int>(Num_subentries));
		const int members = lua_gettop(L);
		lua_pushstring(L, "__ademembers");
		lua_pushvalue(L, members);
		lua_rawset(L, mtb);
		lua_pushstring(L, "__adeid");
		lua_pushnumber(L, static_cast<lua_Number>(Idx));
		lua_rawset(L, mtb);
		// The base type's entries are exposed again into this type's tables, and before its own,
		// so that an own entry of the same name and kind replaces the inherited one. Only the
		// direct base is read.
		if (DerivatorIdx != ADE_NO_INDEX) {
			lua_pushstring(L, "__adederivid");
			lua_pushinteger(L, static_cast<lua_Integer>(DerivatorIdx));
			lua_rawset(L, mtb);
			const ade_table_entry& base = getTableEntry(DerivatorIdx);
			for (size_t i = 0; i < base.Num_subentries; ++i) {
				getTableEntry(getTableEntry(DerivatorIdx).Subentries[i]).SetTable(L, members, mtb);
			}
		}
		for (size_t i = 0; i < Num_subentries; ++i) {
			getTableEntry(getTableEntry(Idx).Subentries[i]).SetTable(L, members, mtb);
		}
		// Made last, so that their dispatch tables hold what the entries above exposed; a type's
		// own "__index" or "__newindex" metamethod stays in place.
		lua_pushstring(L, "__virtvars");
		lua_rawget(L, mtb);
		const int virtvars = lua_gettop(L);
		const char* const handlers[] = {"__index", "__newindex"};
		for (const char* handler : handlers) {
			lua_pushstring(L, handler);
			lua_rawget(L, mtb);
			const bool own = !lua_isnil(L, -1);
			lua_pop(L, 1);
			if (!own) {
				const bool set = handler == handlers[1];
				lua_pushstring(L, handler);
				push_index_handler(L, Idx, mtb, members, virtvars,
				                   set ? "ade_index_handler(set)" : "ade_index_handler(get)", set);
				lua_rawset(L, mtb);
			}
		}
	}

	lua_settop(L, top);
	return 1;
}

// ---- Helpers ------------------------------------------------------------------------------------

const ade_operator* ade_get_operator(const char* funcname)
{
	if (funcname == nullptr) {
		return nullptr;
	}
	for (const auto& op : ade_Operators) {
		if (strcmp(op.name, funcname) == 0) {
			return &op;
		}
	}
	return nullptr;
}

TQX_string ade_tostring(lua_State* L, int argnum, bool add_typeinfo)
{
	// Wide enough for %f, which writes a double such as 1e308 out in full, with 309 digits before
	// the point.
	char buf[512];
	switch (lua_type(L, argnum)) {
	case LUA_TNIL:
		return "nil";
	case LUA_TBOOLEAN:
		if (add_typeinfo) {
			snprintf(buf, sizeof(buf), "Boolean [%d]", lua_toboolean(L, argnum) ? 1 : 0);
			return buf;
		}
		return lua_toboolean(L, argnum) ? "true" : "false";
	case LUA_TLIGHTUSERDATA:
		return "Light userdata";
	case LUA_TNUMBER:
		snprintf(buf, sizeof(buf), add_typeinfo ? "Number [%f]" : "%f", lua_tonumber(L, argnum));
		return buf;
	case LUA_TSTRING:
		return add_typeinfo ? "String [" + string_form(L, argnum) + "]" : string_form(L, argnum);
	case LUA_TTABLE: {
		TQX_string text;
		if (lua_getmetatable(L, argnum) != 0) {
			lua_pop(L, 1);
			const char* name = adeid_name(L, argnum);
			text = name != nullptr ? TQX_string("Table [") + name + "]" : TQX_string("non-default Table");
		} else {
			text = "Table w/ no metatable";
		}
		if (add_typeinfo) {
			// A relative index has to be fixed before lua_pushnil moves it: with three values on
			// the stack, -1 becomes 3.
			const int t = argnum < 0 && argnum > LUA_REGISTRYINDEX ? lua_gettop(L) + argnum + 1 : argnum;
			lua_pushnil(L);
			if (lua_next(L, t) != 0) {
				// Only the first pair is read. string_form may turn the key into a string in
				// place, which would upset a further lua_next.
				lua_pop(L, 1);
				text += ", First key: [" + string_form(L, -1) + "]";
				lua_pop(L, 1);
			}
		}
		return text;
	}
	case LUA_TFUNCTION: {
		TQX_string text = "Function";
		// For registry closures upvalue 1 is the name that SetTable stored; for other functions it
		// is whatever comes first.
		if (lua_getupvalue(L, argnum, 1) != nullptr) {
			text += " " + string_form(L, -1) + "()";
			lua_pop(L, 1);
		}
		return text;
	}
	case LUA_TUSERDATA: {
		if (lua_getmetatable(L, argnum) == 0) {
			return "Userdata w/ no metatable";
		}
		lua_pop(L, 1);
		const char* name = adeid_name(L, argnum);
		return name != nullptr ? TQX_string("Userdata [") + name + "]" : TQX_string("non-default Userdata");
	}
	case LUA_TTHREAD:
		return "Thread";
	default:
		return "Unknown Lua type";
	}
}

// Appends to the text already in the buffer, so a fresh buffer must start with a zero byte. size
// counts the terminator: with size 10 and 4 characters present, at most 5 more are copied and the
// final zero lands at position 9. Text that does not fit is cut off.
void ade_stackdump(lua_State* L, char* stackdump, size_t size)
{
	if (stackdump == nullptr || size == 0) {
		return;
	}
	size_t used = strnlen(stackdump, size - 1);
	stackdump[used] = '\0';
	const int top = lua_gettop(L);
	for (int i = 1; i <= top && used + 1 < size; ++i) {
		const TQX_string text = "\r\n" + std::to_string(i) + ": " + ade_tostring(L, i, true);
		const size_t n = std::min(text.size(), size - 1 - used);
		memcpy(stackdump + used, text.data(), n);
		used += n;
		stackdump[used] = '\0';
	}
}

// Serves as the error handler for script calls. The report is made here, and the caller gets back
// a fixed text, or the exception's text if the report itself throws, so it need not report again.
int ade_friendly_error(lua_State* L)
{
	try {
		os::dialogs::LuaError(L);
	} catch (const std::exception& e) {
		// The report itself throws in some runs; the handler must still hand back a message.
		lua_settop(L, 0);
		lua_pushstring(L, e.what());
		return 1;
	}
	lua_pushstring(L, "Lua error (reported)");
	return 1;
}

const char* ade_get_type_string(lua_State* L, int argnum)
{
	const int type = lua_type(L, argnum);
	// A stack index with no value has type -1 and ends up as "Unknown".
	if (type >= 0 && type < Lua_type_names_num) {
		return Lua_type_names[type];
	}
	return "Unknown";
}

bool ade_is_internal_type(const char* typeName)
{
	if (typeName == nullptr) {
		return false;
	}
	for (int i = 0; i < Lua_type_names_num; ++i) {
		if (stricmp(typeName, Lua_type_names[i]) == 0) {
			return true;
		}
	}
	return false;
}

// Keeps a native exception from passing through Lua's own frames: its text is raised as a Lua
// error instead, which a protected call can catch. lua_error does not come back.
int ade_call_guarded(lua_State* L, lua_CFunction func)
{
	TQX_string message;
	// Lua's own errors are no std::exception (the C++ build throws its jump record) and pass on.
	try {
		return func(L);
	} catch (const std::exception& e) {
		message = e.what();
	}
	// Raised outside the handler, so the caught exception is gone before Lua unwinds.
	lua_pushlstring(L, message.data(), message.size());
	return lua_error(L);
}

// A script file of that name wins when external defaults are enabled; otherwise the built-in text
// is used. The chunk name tells the two apart in error messages. A script that fails to compile is
// reported here and not run, while an error at run time is reported by ade_friendly_error.
void load_default_script(lua_State* L, const char* name)
{
	TQX_string text;
	TQX_string chunk_name;
	bool loaded = false;
	if (Enable_external_default_scripts && cf_exists(name, CF_TYPE_SCRIPTS)) {
		CFILE* cfp = cfopen(name, "rb", CF_TYPE_SCRIPTS);
		Assertion(cfp != nullptr, "Failed to open default file!");
		if (cfp != nullptr) {
			const int len = cfilelength(cfp);
			text.resize(len > 0 ? static_cast<size_t>(len) : 0);
			if (len > 0) {
				cfread(text.data(), 1, len, cfp);
			}
			cfclose(cfp);
			chunk_name = name;
			loaded = true;
		}
	}
	if (!loaded) {
		const default_file df = defaults_get_file(name);
		text.assign(static_cast<const char*>(df.data), df.size);
		chunk_name = TQX_string("default ") + name;
	}

	luacpp::LuaFunction func;
	try {
		func = luacpp::LuaFunction::createFromCode(L, text, chunk_name);
	} catch (const luacpp::LuaException& e) {
		os::dialogs::LuaError(L, "Error while loading default script: %s", e.what());
		return;
	}
	func.setErrorFunction(luacpp::LuaFunction::createFromCFunction(L, ade_friendly_error));
	try {
		func.call(L);
	} catch (const luacpp::LuaException&) {
		// The handler has reported it.
	}
}

} // namespace scripting
