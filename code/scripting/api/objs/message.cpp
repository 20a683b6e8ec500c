// The "message", "persona" and "comm_item" script types: index handles into Messages, Personas
// and the comm menu page shown now.

#include "hud/hudsquadmsg.h"
#include "mission/missionmessage.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "sound/sound.h"

#include <cstring>

namespace scripting {
namespace api {

namespace {

// The pointer must lead to an int, as the handles of all three types hold a bare index. A table of
// 5 entries accepts 0 to 4; -1 and 5 fail. Any table with a size() will do.
template <typename Table>
bool index_in(const void* v, const Table& table)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && static_cast<size_t>(i) < table.size();
}

// The three wrappers give index_in the plain signature a validator takes, each with its own table.
// The size is read anew at each call, so a handle turns invalid when its table shrinks below it.
bool message_valid(const void* v)
{
	return index_in(v, Messages);
}
bool persona_valid(const void* v)
{
	return index_in(v, Personas);
}
// Tells only that the page shown now has an item at this position. An index kept from an earlier
// page passes if the new page is long enough, and then means the item found there.
bool comm_item_valid(const void* v)
{
	return index_in(v, MsgItems);
}
// These handles are plain ints with no isValid of their own, so the validity test is attached to
// each script type here.
const ade_validator l_Message_validator(l_Message, &message_valid);
const ade_validator l_Persona_validator(l_Persona, &persona_valid);
const ade_validator l_Comm_Item_validator(l_Comm_Item, &comm_item_valid);

// ---- persona ----------------------------------------------------------------------------------------

Persona* persona_args(lua_State* L, const char* fmt)
{
	// The index is checked by hand after the read, and both failures give null, so callers cannot
	// tell a wrong argument from a stale handle.
	int idx = -1;
	if (!ade_get_args(L, fmt, l_Persona.Get(&idx)) || !persona_valid(&idx)) {
		return nullptr;
	}
	return &Personas[static_cast<size_t>(idx)];
}

int persona_Name(lua_State* L)
{
	const Persona* p = persona_args(L, "o");
	if (p == nullptr) {
		// The handle failed to read or lies outside Personas; the script gets an empty string in
		// both cases.
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", p->name);
}
const ade_virtvar l_Persona_Name("Name", persona_Name, l_Persona, "string", "The name of the persona", "string",
                                 "The name or empty string on error");

int persona_Index(lua_State* L)
{
	const Persona* p = persona_args(L, "o");
	if (p == nullptr) {
		// This member answers -1 as an ordinary value, which cannot be mistaken for a position
		// since those start at 1.
		return ade_set_args(L, "i", -1);
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "Setting index is not supported");
	}
	// The position comes from the distance between the entry and the start of the table, so the
	// pointer must be one into Personas itself, not to a copy. The third persona lies at distance
	// 2 and gives 3.
	return ade_set_args(L, "i", static_cast<int>(p - Personas.data()) + 1);
}
const ade_virtvar l_Persona_Index("Index", persona_Index, l_Persona, nullptr, nullptr, "number",
                                  "The index of the persona, counted from 1, or -1 if the handle is invalid");

int persona_CustomData(lua_State* L)
{
	const Persona* p = persona_args(L, "o");
	if (p == nullptr) {
		// A bad handle gives nil, so scripts should be ready for that before they index the
		// result.
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return class_push_custom_data(L, p->custom_data);
}
const ade_virtvar l_Persona_CustomData("CustomData", persona_CustomData, l_Persona, nullptr,
                                       "Gets the custom data table for this persona", "table",
                                       "The persona's custom data table");

int persona_hasCustomData(lua_State* L)
{
	const Persona* p = persona_args(L, "o");
	if (p == nullptr) {
		return 0;
	}
	// Tells an empty table from a filled one without building it for the script, as CustomData
	// would.
	return ade_set_args(L, "b", !p->custom_data.empty());
}
const ade_func l_Persona_hasCustomData("hasCustomData", persona_hasCustomData, l_Persona, nullptr,
                                       "Detects whether the persona has any custom data", "boolean",
                                       "true if the persona's custom_data is not empty, false otherwise");

// ---- message ----------------------------------------------------------------------------------------

MissionMessage* message_of(int idx)
{
	// The test runs before the subscript, so callers may pass the -1 they start from and need only
	// compare the result with null.
	return message_valid(&idx) ? &Messages[static_cast<size_t>(idx)] : nullptr;
}

int message_Name(lua_State* L)
{
	int idx = -1;
	const char* ignored = nullptr;
	// The optional string takes up the value an assignment passes. It is not used, so the name
	// stays as it was and is returned.
	const MissionMessage* m = ade_get_args(L, "o|s", l_Message.Get(&idx), &ignored) ? message_of(idx) : nullptr;
	if (m == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", m->name);
}
const ade_virtvar l_Message_Name("Name", message_Name, l_Message, "string", "The name of the message as specified "
                                                                            "in the mission file",
                                 "string", "The name or an empty string if handle is invalid");

int message_Message(lua_State* L)
{
	int idx = -1;
	const char* text = nullptr;
	// The text stays null when no string was given, which the assignment below relies on.
	MissionMessage* m = ade_get_args(L, "o|s", l_Message.Get(&idx), &text) ? message_of(idx) : nullptr;
	if (m == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && text != nullptr) {
		// The strict comparison leaves room for the closing zero: a buffer of 16 bytes would take
		// 15 characters. A longer text is not cut but reported, and the copy is skipped.
		if (strlen(text) < sizeof(m->message)) {
			strcpy_s(m->message, text);
		} else {
			os::dialogs::LuaError(L, "New message text is too long, maximum is %d!", static_cast<int>(sizeof(m->message)));
		}
	}
	// Reads the buffer after any assignment, so a successful write returns the new text.
	return ade_set_args(L, "s", m->message);
}
const ade_virtvar l_Message_Message("Message", message_Message, l_Message, "string",
                                    "The unaltered text of the message, see getMessage() for options to replace "
                                    "variables<br><b>NOTE:</b> Changing the text will also change the text for "
                                    "messages not yet played but already in the message queue!",
                                    "string", "The message or an empty string if handle is invalid");

int message_VoiceFile(lua_State* L)
{
	int idx = -1;
	soundfile_h* sf = nullptr;
	// The count tells how much was read: 0 for no message, 1 for the message alone, 2 with a sound
	// handle. The sound pointer may be used only in the last case.
	const int n = ade_get_args(L, "o|o", l_Message.Get(&idx), l_Soundfile.GetPtr(&sf));
	MissionMessage* m = n > 0 ? message_of(idx) : nullptr;
	if (m == nullptr) {
		return ade_set_error(L, "o", l_Soundfile.Set(soundfile_h()));
	}
	if (class_member_assigning(L) && n > 1) {
		// Assigning an invalid sound handle is the way to take the voice away: no file name is
		// found, and the message gets wave index -1.
		const char* file = sf->isValid() ? snd_get_filename(sf->idx) : nullptr;
		m->wave_index = file != nullptr ? add_wave(file) : -1;
	}
	// Covers a message without a voice, whose index is -1, as well as an index past the end of the
	// list. Both give an invalid sound handle.
	if (m->wave_index < 0 || static_cast<size_t>(m->wave_index) >= Message_waves.size()) {
		return ade_set_args(L, "o", l_Soundfile.Set(soundfile_h()));
	}
	message_extra& wave = Message_waves[static_cast<size_t>(m->wave_index)];
	// A negative number marks a wave not loaded yet, so even a plain read of this member may load
	// a sound. The entry is held by reference so that the line below sees the number after the
	// load, not the one from before.
	if (wave.num < 0) {
		message_load_wave(m->wave_index, wave.name);
	}
	// The entry's number is not handed out directly: sound_load_id turns it into the index a sound
	// handle holds.
	return ade_set_args(L, "o", l_Soundfile.Set(soundfile_h(sound_load_id(wave.num))));
}
const ade_virtvar l_Message_VoiceFile("VoiceFile", message_VoiceFile, l_Message, "soundfile",
                                      "The voice file of the message", "soundfile",
                                      "The voice file handle or invalid handle when not present");

int message_Persona(lua_State* L)
{
	int idx = -1;
	int persona = -1;
	// As in message_VoiceFile, a count above 1 means that a persona came with the call.
	const int n = ade_get_args(L, "o|o", l_Message.Get(&idx), l_Persona.Get(&persona));
	MissionMessage* m = n > 0 ? message_of(idx) : nullptr;
	if (m == nullptr) {
		return ade_set_error(L, "o", l_Persona.Set(-1));
	}
	// An invalid persona handle changes nothing here, while an invalid sound handle given to
	// VoiceFile clears the voice.
	if (class_member_assigning(L) && n > 1 && persona_valid(&persona)) {
		m->persona_index = persona;
	}
	// The index is passed on unchecked; one outside Personas makes a handle that persona_valid
	// refuses at its next use.
	return ade_set_args(L, "o", l_Persona.Set(m->persona_index));
}
const ade_virtvar l_Message_Persona("Persona", message_Persona, l_Message, "persona", "The persona of the message",
                                    "persona", "The persona handle or invalid handle if not present");

int message_getMessage(lua_State* L)
{
	int idx = -1;
	// Stays true when the script leaves the argument out, so replacing is the default.
	bool replace = true;
	const int n = ade_get_args(L, "o|b", l_Message.Get(&idx), &replace);
	const MissionMessage* m = n > 0 ? message_of(idx) : nullptr;
	if (m == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (!replace) {
		return ade_set_args(L, "s", m->message);
	}
	// The replacing is done on a copy of the same size. The stored text must keep its variable
	// names, since a later call may find other values for them.
	char text[sizeof(m->message)];
	strcpy_s(text, m->message);
	// Both limits are one below the buffer size to leave room for the closing zero. Variables go
	// first, so the container pass works on text that already holds their values.
	sexp_replace_variable_names_with_values(text, static_cast<int>(sizeof(text)) - 1);
	sexp_container_replace_refs_with_values(text, sizeof(text) - 1);
	return ade_set_args(L, "s", text);
}
const ade_func l_Message_getMessage("getMessage", message_getMessage, l_Message, "[boolean replaceStuff = true]",
                                    "Gets the text of the message and optionally replaces SEXP variables with their "
                                    "respective values.",
                                    "string", "The message or an empty string if handle is invalid");

// ---- comm_item --------------------------------------------------------------------------------------

int comm_item_Name(lua_State* L)
{
	int idx = -1;
	// Validity is not tested yet: only an unreadable argument gives nil, while a stale index is
	// answered further down.
	if (!ade_get_args(L, "o", l_Comm_Item.Get(&idx))) {
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	if (!comm_item_valid(&idx)) {
		// A stale index gives this visible text and not an empty string, so scripts cannot test
		// for emptiness to find it.
		return ade_set_args(L, "s", "Invalid comm item!");
	}
	return ade_set_args(L, "s", MsgItems[static_cast<size_t>(idx)].text.c_str());
}
const ade_virtvar l_Comm_Item_Name("Name", comm_item_Name, l_Comm_Item, nullptr, "The name of the comm item",
                                   "string", "The name");

int comm_item_Active(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", l_Comm_Item.Get(&idx))) {
		return 0;
	}
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	// The validity test stands first and stops the subscript for a stale index, which thus reads
	// as inactive. Zero and negative values of the field count as inactive too.
	return ade_set_args(L, "b", comm_item_valid(&idx) && MsgItems[static_cast<size_t>(idx)].active > 0);
}
const ade_virtvar l_Comm_Item_Active("Active", comm_item_Active, l_Comm_Item, nullptr,
                                     "Whether the comm item is active", "boolean", "true if active, false otherwise");

// The title belongs to the page and not to the item, so the index is read but never checked or
// used. Even a stale handle returns the title of the page shown now.
int comm_item_getMenuTitle(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", l_Comm_Item.Get(&idx))) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "s", Squad_msg_title);
}
const ade_func l_Comm_Item_getMenuTitle("getMenuTitle", comm_item_getMenuTitle, l_Comm_Item, nullptr,
                                        "Gets the title of the comm menu page this item is on", "string",
                                        "The menu title");

int comm_item_selectItem(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", l_Comm_Item.Get(&idx))) {
		return ade_set_args(L, "b", false);
	}
	// A stale index is stopped here with a report, so Hud_set_lua_key receives only positions on
	// the current page.
	if (!comm_item_valid(&idx)) {
		os::dialogs::LuaError(L, "Lua tried to select squad message that is not valid!");
		return ade_set_args(L, "b", false);
	}
	Hud_set_lua_key(idx);
	return ade_set_args(L, "b", true);
}
const ade_func l_Comm_Item_selectItem("selectItem", comm_item_selectItem, l_Comm_Item, nullptr,
                                      "Selects the comm item as if the player had chosen it", "boolean",
                                      "true if the item was selected, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
