// The "intel_entry" script type: an index into the tech room's intel entries.

#include "menuui/techmenu.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

namespace {

// Lets scripts read and edit the tech room's intel entries through a handle that holds only a
// zero-based position in Intel_info. The member functions take their handle through ie_args, apart
// from the equality check, which reads two. ie_args turns the position into a pointer, or null
// when the handle cannot be read or is out of range, and each function then picks its own fallback
// value. The virtual variables serve both reading and assigning: they store the new value first
// where assignment is supported, then return what the entry now holds. Edits go straight into the
// shared list, so other readers of Intel_info see them.
bool intelentry_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < Intel_info.size();
}
// Hands the type the same range test that ie_args applies, so both agree on which handles are
// valid.
const ade_validator l_Intelentry_validator(*get_l_Intelentry(), &intelentry_valid);

const ade_obj<int>& ie_type()
{
	return *get_l_Intelentry();
}

// The format must start with "o" for the handle; the remaining letters match the extra pointers in
// order. Optional values that are absent leave the caller's variables untouched, so callers
// initialise them first. The result points into Intel_info and must not be kept across a change to
// the list's size.
template <typename... Args>
intel_data* ie_args(lua_State* L, const char* fmt, Args&&... args)
{
	int idx = -1;
	if (!ade_get_args(L, fmt, ie_type().Get(&idx), std::forward<Args>(args)...) || !intelentry_valid(&idx)) {
		return nullptr;
	}
	return &Intel_info[static_cast<size_t>(idx)];
}

int ie_tostring(lua_State* L)
{
	intel_data* ip = ie_args(L, "o");
	return ip == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", ip->name);
}
const ade_func l_Intelentry_tostring("__tostring", ie_tostring, ie_type(), nullptr, "Intel entry name", "string",
                                     "Intel entry name, or an empty string if handle is invalid");

// Both handles must be valid before they are compared, so two invalid handles are unequal even if
// both hold -1.
int ie_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	if (!ade_get_args(L, "oo", ie_type().Get(&a), ie_type().Get(&b)) || !intelentry_valid(&a) ||
	    !intelentry_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_Intelentry_eq("__eq", ie_eq, ie_type(), "intel_entry, intel_entry",
                               "Checks if the two entries are equal", "boolean", "true if equal, false otherwise");

int ie_Name(lua_State* L)
{
	const char* s = nullptr;
	intel_data* ip = ie_args(L, "o|s", &s);
	if (ip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// A value that was not read as a string leaves s null and the name unchanged, unlike
	// Description and AnimFilename, which become empty.
	if (class_member_assigning(L) && s != nullptr) {
		// sizeof gives the capacity only because name is an array inside the entry; with a pointer
		// member it would give the pointer's size.
		class_copy_fixed(ip->name, sizeof(ip->name), s);
	}
	return ade_set_args(L, "s", ip->name);
}
const ade_virtvar l_Intelentry_Name("Name", ie_Name, ie_type(), "string", "Intel entry name", "string",
                                    "Intel entry name, or an empty string if handle is invalid");

int ie_Description(lua_State* L)
{
	const char* s = nullptr;
	intel_data* ip = ie_args(L, "o|s", &s);
	if (ip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L)) {
		// The null test is needed because building a string from a null pointer is undefined.
		ip->desc = s != nullptr ? s : "";
	}
	return ade_set_args(L, "s", ip->desc.c_str());
}
const ade_virtvar l_Intelentry_Description("Description", ie_Description, ie_type(), "string",
                                           "Intel entry description", "string",
                                           "Description, or empty string if handle is invalid");

int ie_AnimFilename(lua_State* L)
{
	const char* s = nullptr;
	intel_data* ip = ie_args(L, "o|s", &s);
	if (ip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L)) {
		class_copy_fixed(ip->anim_filename, sizeof(ip->anim_filename), s != nullptr ? s : "");
	}
	return ade_set_args(L, "s", ip->anim_filename);
}
const ade_virtvar l_Intelentry_AnimFilename("AnimFilename", ie_AnimFilename, ie_type(), "string",
                                            "Intel entry animation filename", "string",
                                            "Filename, or empty string if handle is invalid");

// Bit 0 of the flags shows the entry in the tech room; a value that is no boolean leaves it.
int ie_InTechDatabase(lua_State* L)
{
	bool b = false;
	intel_data* ip = ie_args(L, "o|b", &b);
	if (ip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (class_member_assigning(L) && lua_gettop(L) >= 2 && lua_isboolean(L, 2)) {
		// Only bit 0 changes: flags 6 become 7 for true, and 7 become 6 for false. As b starts out
		// false, dropping the boolean test above would let an unread value hide the entry.
		ip->flags = b ? (ip->flags | 1) : (ip->flags & ~1);
	}
	return ade_set_args(L, "b", (ip->flags & 1) != 0);
}
const ade_virtvar l_Intelentry_InTechDatabase("InTechDatabase", ie_InTechDatabase, ie_type(), "boolean",
                                              "Gets or sets whether this intel entry is visible in the tech room",
                                              "boolean", "True or false");

int ie_CustomData(lua_State* L)
{
	intel_data* ip = ie_args(L, "o");
	if (ip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// The handle is checked first, so an invalid one gets the empty string and no read-only
	// message.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return class_push_custom_data(L, ip->custom_data);
}
const ade_virtvar l_Intelentry_CustomData("CustomData", ie_CustomData, ie_type(), nullptr,
                                          "Gets the custom data table for this entry", "table",
                                          "The entry's custom data table");

int ie_hasCustomData(lua_State* L)
{
	intel_data* ip = ie_args(L, "o");
	return ip == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "b", !ip->custom_data.empty());
}
const ade_func l_Intelentry_hasCustomData("hasCustomData", ie_hasCustomData, ie_type(), {},
                                          "Detects whether the entry has any custom data", "boolean",
                                          "true if the entry's custom_data is not empty, false otherwise");

int ie_getIntelEntryIndex(lua_State* L)
{
	intel_data* ip = ie_args(L, "o");
	// Subtracting the start of the list recovers the zero-based position, and adding 1 gives the
	// script's numbering: the third entry is at offset 2 and returns 3. An invalid handle returns
	// -1, which no entry can have.
	return ade_set_args(L, "i", ip == nullptr ? -1 : static_cast<int>(ip - Intel_info.data()) + 1);
}
const ade_func l_Intelentry_getIntelEntryIndex("getIntelEntryIndex", ie_getIntelEntryIndex, ie_type(), {},
                                               "Gets the index value of the intel entry", "number",
                                               "index value of the intel entry");

} // namespace

} // namespace api
} // namespace scripting
