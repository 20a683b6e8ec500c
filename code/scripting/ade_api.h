/*
 * Ties C++ value types to the script registry and carries their values across the Lua boundary.
 * Constructing an ade_obj adds a registry entry, and the index it gets back travels in the
 * carriers made by Set, Get and GetPtr. pushValue allocates storage under that index, and popValue
 * checks a slot against it before touching the value. The entry also holds the validator,
 * destructor and network functions, so a descriptor must be constructed before anything uses its
 * index.
 */
#pragma once

// Script object types: the descriptor template, the carriers of values to and from Lua, the
// validity walk and the network functions of plain-number types.

#include "scripting/ade.h"
#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

struct object_h;

class lua_net_exception : public std::runtime_error {
  public:
	explicit lua_net_exception(const char* message) : std::runtime_error(message) {}
	~lua_net_exception() override = default;
};

namespace scripting {

constexpr int MAX_PACKET_SIZE = 1221;

template <typename T>
struct ade_odata_setter {
	size_t idx;
	T value;
	ade_odata_setter(size_t idx_in, T value_in) : idx(idx_in), value(std::move(value_in)) {}
};

template <typename T>
struct ade_odata_getter {
	size_t idx;
	T* value_ptr;
	ade_odata_getter(size_t idx_in, T* ptr) : idx(idx_in), value_ptr(ptr) {}
};

// Yields the address of the value inside Lua's own storage instead of a copy, so writes through it
// change what the script sees.
template <typename T>
struct ade_odata_ptr_getter {
	size_t idx;
	T** value_ptr;
	ade_odata_ptr_getter(size_t idx_in, T** ptr) : idx(idx_in), value_ptr(ptr) {}
};

// Picks the second form when a const T has a callable isValid(). The comma expression then has
// type int, which matches the default second argument. Other types count as valid.
template <typename T, typename = int>
struct ade_is_valid : std::false_type {
	static bool get(const T&) { return true; }
};
template <typename T>
struct ade_is_valid<T, decltype((void)std::declval<const T&>().isValid(), 0)> : std::true_type {
	static bool get(const T& value) { return value.isValid(); }
};

// Walks from the type up through its parents, and the first validator found decides alone. Without
// one, T's own isValid() answers, or true if it has none. The validator receives an untyped
// pointer, so a type inheriting one must store a value the parent's validator can read.
template <typename T>
bool ade_object_is_valid(size_t idx, const T& val)
{
	for (size_t i = idx; i != ADE_NO_INDEX;) {
		const ade_table_entry& entry = internal::getTableEntry(i);
		if (entry.Validator != nullptr) {
			return entry.Validator(&val);
		}
		i = entry.DerivatorIdx;
	}
	return ade_is_valid<T, int>::get(val);
}

namespace internal {

void ade_multi_serialize_unsupported(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value,
                                     ubyte* data, int& packet_size);
void ade_multi_deserialize_unsupported(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data,
                                       int& offset);

template <typename T>
void ade_multi_serialize_fundamental(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                                     int& packet_size)
{
	T temp{};
	value.pushValue(L);
	memcpy(&temp, lua_touserdata(L, -1), sizeof(temp));
	lua_pop(L, 1);
	Assertion((static_cast<size_t>(packet_size) + sizeof(temp)) < MAX_PACKET_SIZE,
	          "(static_cast<size_t>(packet_size) + sizeof(temp)) < MAX_PACKET_SIZE");
	// Checked before the copy, so a refused value leaves the buffer and packet_size unchanged. The
	// total must stay below the limit: 8 bytes at packet_size 1212 reach 1220 and pass, while at
	// 1213 they reach 1221 and throw.
	if (static_cast<size_t>(packet_size) + sizeof(temp) >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	// Native bytes are least significant first on every machine the engine runs on.
	memcpy(data + packet_size, &temp, sizeof(temp));
	packet_size += static_cast<int>(sizeof(temp));
}

template <typename T>
void ade_multi_deserialize_fundamental(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	memcpy(data_ptr, data + offset, sizeof(T));
	offset += static_cast<int>(sizeof(T));
}

} // namespace internal

// Reads one userdata record of a received packet (index, size, value bytes) and pushes the
// value. Every field comes from a peer: anything that does not fit the registry, the packet or
// the type's validator throws lua_net_exception and pushes nothing.
void ade_net_read_userdata(lua_State* L, ubyte* data, int length, int& offset);

template <typename StoreType>
class ade_obj : public ade_lib_handle {
  public:
	using value_type = StoreType;

	// The size is compared with a single byte when a record is read from the network, so a type
	// larger than 255 bytes can never match there. The parent's index is read at once, so the
	// parent must be constructed first.
	ade_obj(const char* in_name, const char* in_desc, const ade_lib_handle* in_deriv = nullptr,
	        size_t size = sizeof(StoreType), ade_serialize_func serializer = &internal::ade_multi_serialize_unsupported,
	        ade_deserialize_func deserializer = &internal::ade_multi_deserialize_unsupported)
	{
		ade_table_entry ate;
		ate.Name = in_name;
		if (in_deriv != nullptr) {
			ate.DerivatorIdx = in_deriv->GetIdx();
		}
		ate.Type = 'o';
		ate.Description = in_desc;
		ate.Size = size;
		ate.Serializer = serializer;
		ate.Deserializer = deserializer;
		if constexpr (!std::is_trivially_destructible_v<StoreType>) {
			// The entry keeps this object's address, so the descriptor must stay in place for as
			// long as a Lua state can call its functions.
			ate.Obj_upvalue = const_cast<ade_obj*>(this);
			ate.Destructor = &ade_obj::lua_destructor;
		}
		LibIdx = ade_manager::getInstance()->addTableEntry(ate);
		if constexpr (ade_is_valid<StoreType, int>::value) {
			// A type with a parent gets no isValid entry here; setValidator adds one when it is
			// given its own validator.
			if (in_deriv == nullptr) {
				registerIsValid();
			}
		}
	}

	void setValidator(ade_validator_func fn) const
	{
		ade_manager::getInstance()->getEntry(LibIdx).Validator = fn;
		registerIsValid();
	}

	ade_odata_setter<StoreType> Set(StoreType&& value) const { return {LibIdx, std::move(value)}; }
	ade_odata_setter<StoreType> Set(const StoreType& value) const { return {LibIdx, value}; }
	ade_odata_getter<StoreType> Get(StoreType* ptr) const { return {LibIdx, ptr}; }
	ade_odata_ptr_getter<StoreType> GetPtr(StoreType** ptr) const { return {LibIdx, ptr}; }

  private:
	void registerIsValid() const
	{
		ade_table_entry ate;
		ate.Name = "isValid";
		ate.Instanced = true;
		ate.Type = 'u';
		ate.Function = &ade_obj::lua_isValid;
		ate.Obj_upvalue = const_cast<ade_obj*>(this);
		ate.Arguments = ade_overload_list(static_cast<const char*>(nullptr));
		ate.Description = "Detects whether handle is valid";
		ate.ReturnType = "boolean";
		ate.ReturnDescription = "true if valid, false if handle is invalid, nil if a syntax/type error occurs";
		ade_manager::getInstance()->getEntry(LibIdx).AddSubentry(ate);
	}

	static int lua_isValid(lua_State* L);
	static int lua_destructor(lua_State* L);
};

class ade_validator {
  public:
	template <typename StoreType>
	ade_validator(const ade_obj<StoreType>& obj, ade_validator_func fn)
	{
		obj.setValidator(fn);
	}
};

// The handle of a world object, typed by the object's kind; an index outside the pool gives an
// invalid "object" handle.
ade_odata_setter<object_h> ade_object_to_odata(int obj_idx);
int ade_set_object_with_breed(lua_State* L, int obj_idx);

} // namespace scripting

namespace luacpp {
namespace convert {

template <typename T>
void pushValue(lua_State* L, scripting::ade_odata_setter<T>&& value)
{
	void* mem = push_object_storage(L, value.idx, sizeof(T));
	new (mem) T(std::move(value.value));
}
template <typename T>
void pushValue(lua_State* L, const scripting::ade_odata_setter<T>& value)
{
	void* mem = push_object_storage(L, value.idx, sizeof(T));
	new (mem) T(value.value);
}

// Copy-assigns into an existing T. On a bad index or a type mismatch it returns false with the
// target untouched. The slot is removed only after the copy, because the source lives in it.
template <typename T>
bool popValue(lua_State* L, scripting::ade_odata_getter<T> od, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition) || !internal::ade_odata_helper(L, stackposition, od.idx)) {
		return false;
	}
	*od.value_ptr = *static_cast<T*>(object_storage(L, stackposition));
	if (remove) {
		remove_slot(L, stackposition);
	}
	return true;
}
// With remove set, the stack no longer keeps the value alive, so something else in Lua must refer
// to it while the pointer is in use.
template <typename T>
bool popValue(lua_State* L, scripting::ade_odata_ptr_getter<T> od, int stackposition, bool remove)
{
	if (!internal::isValidIndex(L, stackposition) || !internal::ade_odata_helper(L, stackposition, od.idx)) {
		return false;
	}
	*od.value_ptr = static_cast<T*>(object_storage(L, stackposition));
	if (remove) {
		remove_slot(L, stackposition);
	}
	return true;
}

} // namespace convert

} // namespace luacpp

#include "scripting/ade_args.h"

namespace scripting {

template <typename StoreType>
int ade_obj<StoreType>::lua_isValid(lua_State* L)
{
	// Several descriptors can share one StoreType, as ship and weapon handles do, so the
	// descriptor has to come from the closure and not from the template type.
	auto* self = static_cast<const ade_obj*>(lua_touserdata(L, lua_upvalueindex(3)));
	StoreType* value = nullptr;
	if (self == nullptr || !ade_get_args(L, "o", self->GetPtr(&value))) {
		return 0;
	}
	// The walk starts at the descriptor's type, not at the argument's own.
	return ade_set_args(L, "b", ade_object_is_valid(self->GetIdx(), *value));
}

// Works on the stored value through GetPtr, since destroying a copy would leave the original's
// resources held. Only the destructor runs; the memory itself belongs to Lua.
template <typename StoreType>
int ade_obj<StoreType>::lua_destructor(lua_State* L)
{
	auto* self = static_cast<const ade_obj*>(lua_touserdata(L, lua_upvalueindex(3)));
	StoreType* value = nullptr;
	if (self != nullptr && ade_get_args(L, "o", self->GetPtr(&value))) {
		value->~StoreType();
	}
	return 0;
}

} // namespace scripting
