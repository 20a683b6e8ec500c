#pragma once

// The binding registry: every library, object type, function, property and indexer offered to
// scripts, filled by descriptors during static initialisation and exposed to each Lua state.

#include "globalincs/pstypes.h"
#include "globalincs/version.h"

#include <functional>
#include <initializer_list>
#include <memory>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace luacpp {
class LuaValue;
}

namespace scripting {

// "No index": the largest unsigned 32-bit value; indexes travel in 2-byte network records.
constexpr size_t ADE_NO_INDEX = 4294967295u;
constexpr size_t ADE_MAX_SUBENTRIES = 256;

struct ade_table_entry;
struct DocumentationElement;
using DocumentationErrorReporter = std::function<void(const TQX_string&)>;

using ade_serialize_func = void (*)(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value,
                                    ubyte* data, int& packet_size);
using ade_deserialize_func = void (*)(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data,
                                      int& offset);
using ade_validator_func = bool (*)(const void* value);

// The argument texts of one entry, one per overload; never holds a null text.
class ade_overload_list {
  public:
	ade_overload_list();
	ade_overload_list(const char* arg_list);
	ade_overload_list(std::initializer_list<const char*> overloads);

	const TQX_vector<const char*>& overloads() const { return _arg_lists; }

  private:
	void fixNullPointers();
	TQX_vector<const char*> _arg_lists;
};

struct ade_table_entry {
	const char* Name = nullptr;
	const char* ShortName = nullptr;
	size_t Idx = ADE_NO_INDEX;
	size_t ParentIdx = ADE_NO_INDEX;
	size_t DerivatorIdx = ADE_NO_INDEX;
	bool Instanced = false;
	char Type = '\0';
	lua_CFunction Function = nullptr;
	void* Obj_upvalue = nullptr;
	ade_validator_func Validator = nullptr;
	lua_CFunction Destructor = nullptr;
	size_t Size = 0;
	ade_serialize_func Serializer = nullptr;
	ade_deserialize_func Deserializer = nullptr;
	ade_overload_list Arguments;
	const char* Description = nullptr;
	const char* ReturnType = nullptr;
	const char* ReturnDescription = nullptr;
	gameversion::version DeprecationVersion;
	const char* DeprecationMessage = nullptr;
	size_t Num_subentries = 0;
	size_t Subentries[ADE_MAX_SUBENTRIES] = {};

	size_t AddSubentry(ade_table_entry& n_ate);
	const char* GetName() const { return Name != nullptr ? Name : ShortName; }
	TQX_string GetFullPath() const;
	// Exposes the entry into the table at p_amt_ldx (members) and p_mtb_ldx (metamethods); 0 when
	// its metatable could not be made.
	int SetTable(lua_State* L, int p_amt_ldx, int p_mtb_ldx);
	// The documentation of the entry and its sub-entries; null for an entry without any name.
	// Texts that do not parse go to the reporter (when set) and are documented by their raw text.
	std::unique_ptr<DocumentationElement> ToDocumentationElement(const DocumentationErrorReporter& reporter) const;
};

class ade_manager {
  public:
	static ade_manager* getInstance();

	ade_manager(const ade_manager&) = delete;
	ade_manager& operator=(const ade_manager&) = delete;

	size_t addTableEntry(const ade_table_entry& entry);
	ade_table_entry& getEntry(size_t idx);
	const ade_table_entry& getEntry(size_t idx) const;
	size_t getNumEntries() const { return _table_entries.size(); }
	const TQX_vector<TQX_string>& getTypeNames() const { return _type_names; }

  private:
	ade_manager();
	TQX_vector<ade_table_entry> _table_entries;
	TQX_vector<TQX_string> _type_names;
};

// "nil" ... "void": the eleven base type names, the first nine by Lua type code.
extern const char* const Lua_type_names[];
constexpr int Lua_type_names_num = 11;

class ade_lib_handle {
  public:
	size_t GetIdx() const { return LibIdx; }

  protected:
	size_t LibIdx = ADE_NO_INDEX;
};

class ade_lib : public ade_lib_handle {
  public:
	ade_lib(const char* in_name, const ade_lib_handle* parent = nullptr, const char* in_shortname = nullptr,
	        const char* in_desc = nullptr);
	const char* GetName() const;
};

class ade_func : public ade_lib_handle {
  public:
	ade_func(const char* name, lua_CFunction func, const ade_lib_handle& parent, ade_overload_list args = {},
	         const char* desc = nullptr, const char* ret_type = nullptr, const char* ret_desc = nullptr,
	         const gameversion::version& deprecation_version = {}, const char* deprecation_message = nullptr);
};

class ade_virtvar : public ade_lib_handle {
  public:
	ade_virtvar(const char* name, lua_CFunction func, const ade_lib_handle& parent, const char* args = nullptr,
	            const char* desc = nullptr, const char* ret_type = nullptr, const char* ret_desc = nullptr,
	            const gameversion::version& deprecation_version = {}, const char* deprecation_message = nullptr);
};

class ade_indexer : public ade_lib_handle {
  public:
	ade_indexer(lua_CFunction func, const ade_lib_handle& parent, ade_overload_list overloads = {},
	            const char* desc = nullptr, const char* ret_type = nullptr, const char* ret_desc = nullptr);
};

namespace internal {
ade_table_entry& getTableEntry(size_t idx);
} // namespace internal

struct ade_operator {
	const char* name;
	const char* symbol;
};
// The operator-table row of a metamethod name, or null.
const ade_operator* ade_get_operator(const char* funcname);

TQX_string ade_tostring(lua_State* L, int argnum, bool add_typeinfo);
// Appends "\r\n%d: " and each stack slot's text; never writes past size bytes (terminator included).
void ade_stackdump(lua_State* L, char* stackdump, size_t size);
int ade_friendly_error(lua_State* L);
const char* ade_get_type_string(lua_State* L, int argnum);
bool ade_is_internal_type(const char* typeName);

// Runs a built-in script ("forwarders.lua", ...) in the state.
void load_default_script(lua_State* L, const char* name);

// Turns a C++ exception escaping a native function into a Lua error, so that no exception
// crosses Lua's frames with its error record stale.
int ade_call_guarded(lua_State* L, lua_CFunction func);

} // namespace scripting
