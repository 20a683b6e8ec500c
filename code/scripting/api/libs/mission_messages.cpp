// The Mission library's messages: adding mission messages, sending them from ships, named
// sources or nobody, training and plain HUD messages, built-in messages and scrollback lines.

#include "scripting/api/libs/mission_messages.h"

#include "hud/hudmessage.h"
#include "io/timer.h"
#include "mission/missionmessage.h"
#include "mission/missiontraining.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/libs/mission.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/object.h"
#include "scripting/lua/LuaConvert.h"
#include "ship/ship.h"

#include <cstring>

namespace scripting {
namespace api {

// Gives scripts their ways of putting text before the player: mission messages from a ship, a name
// or nobody, training messages, plain HUD lines, built-in messages and scrollback entries. A
// handler parses the Lua arguments, turns handles into table indices or ship pointers, refuses bad
// ones with false or an invalid handle, and passes the rest to the message or HUD code. For
// mission_sendMessage, which settles only source and sender, script_send_mission_message checks
// the index, delay and priority. A message has to be in the global Messages table before its index
// can be sent.
bool script_send_mission_message(lua_State* L, int source, const void* sender, int message, float delay,
                                 const enum_h* priority)
{
	// A handle without a message holds -1, as the failures of mission_addMessage do, and ends here
	// quietly. The upper bound keeps Messages[message] below within the table.
	if (message < 0 || message >= Num_messages) {
		return false;
	}
	// The built-in messages take the first Num_builtin_messages entries. With 40 of them in a
	// table of 45, indices 0 to 39 raise the error, 40 to 44 go on, and 45 has already been turned
	// away above.
	if (message < Num_builtin_messages) {
		os::dialogs::LuaError(L, "Cannot send built-in messages!");
		return false;
	}
	if (delay < 0.0f) {
		os::dialogs::LuaError(L, "Invalid negative delay of %f!", delay);
		return false;
	}
	int level = MESSAGE_PRIORITY_NORMAL;
	// A null priority means that the script left it out, and the normal level stands. Script
	// enumerations and message levels are separate numberings, so the values are mapped case by
	// case.
	if (priority != nullptr) {
		switch (priority->index) {
		case LE_MESSAGE_PRIORITY_LOW:
			level = MESSAGE_PRIORITY_LOW;
			break;
		case LE_MESSAGE_PRIORITY_NORMAL:
			level = MESSAGE_PRIORITY_NORMAL;
			break;
		case LE_MESSAGE_PRIORITY_HIGH:
			level = MESSAGE_PRIORITY_HIGH;
			break;
		default:
			os::dialogs::LuaError(L, "Invalid enumeration used! Must be one of MESSAGE_PRIORITY_*.");
			return false;
		}
	}
	// The delay turns from seconds into whole milliseconds with the fraction cut: 2.5 becomes 2500
	// and 0.0019 becomes 1. True afterwards means that the request was handed on.
	message_send_unique(Messages[message].name, sender, source, level, 0, static_cast<int>(delay * 1000.0f), -1);
	return true;
}

namespace {

// Resolves a handle to its ship, or null when the handle is missing, names no object or names
// something other than a ship. The type is tested because instance is an index into Ships only for
// ships; for another type it could pick an unrelated ship.
ship* live_ship(const object_h* h)
{
	const object* objp = h != nullptr ? object_of(*h) : nullptr;
	return objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 ? &Ships[objp->instance] : nullptr;
}

// Appends a message to the mission's table and returns a handle to it. Each failure returns a
// handle of -1, which the range checks of the send functions refuse, so a script that ignores the
// error sends nothing.
int mission_addMessage(lua_State* L)
{
	const char* name = nullptr;
	const char* text = nullptr;
	int persona = -1;
	if (!ade_get_args(L, "ss|o", &name, &text, l_Persona.Get(&persona)) || name == nullptr || text == nullptr) {
		return ade_set_error(L, "o", l_Message.Set(-1));
	}
	// The record's fields are fixed; a longer name or text would be cut without a word.
	if (strlen(name) >= NAME_LENGTH) {
		os::dialogs::LuaError(L, "Message name '%s' is too long, maximum is %d!", name, NAME_LENGTH - 1);
		return ade_set_error(L, "o", l_Message.Set(-1));
	}
	// Taken from the field itself, so the limit follows if the record's size changes.
	constexpr size_t text_room = sizeof(MissionMessage::message);
	if (strlen(text) >= text_room) {
		os::dialogs::LuaError(L, "New message text is too long, maximum is %zu!", text_room);
		return ade_set_error(L, "o", l_Message.Set(-1));
	}
	// A missing or unknown persona is not an error; the message is added without one. With 8
	// personas, 0 to 7 are kept and 8 becomes -1.
	if (persona < 0 || persona >= static_cast<int>(Personas.size())) {
		persona = -1;
	}
	add_message(name, text, persona, 0);
	// The new record is the last in the table, so its index is read from the count after the call.
	// Worked out before the call, it would name the previous message.
	return ade_set_args(L, "o", l_Message.Set(Num_messages - 1));
}
// This argument list is only text for scripters, while the format string inside the function does
// the parsing, so a change to one has to be made in the other.
const ade_func l_Mission_addMessage("addMessage", mission_addMessage, l_Mission,
                                    "string name, string text, [persona persona]", "Adds a message", "message",
                                    "The new message or invalid handle on error");

// Chooses among three argument layouts by the first argument: nil for no sender, a string for a
// named source, otherwise a ship handle. The chosen branch parses the whole list and leaves source
// and sender for the shared send at the end.
int mission_sendMessage(lua_State* L)
{
	int message = -1;
	float delay = 0.0f;
	enum_h* priority = nullptr;
	bool from_command = false;
	int source = MESSAGE_SOURCE_NONE;
	const void* sender = nullptr;
	// The star in the format steps over the nil, so the message is read from the second position.
	// A call without arguments does not come here, as lua_isnil is false for an absent argument;
	// it fails in the ship branch.
	if (lua_isnil(L, 1)) {
		if (!ade_get_args(L, "*o|fob", l_Message.Get(&message), &delay, l_Enum.GetPtr(&priority), &from_command)) {
			return ade_set_args(L, "b", false);
		}
	} else if (lua_isstring(L, 1)) {
		// lua_isstring is also true for numbers, so a number as sender comes to this branch too.
		const char* name = nullptr;
		if (!ade_get_args(L, "so|fob", &name, l_Message.Get(&message), &delay, l_Enum.GetPtr(&priority),
		                  &from_command) ||
		    name == nullptr) {
			return ade_set_args(L, "b", false);
		}
		// The queue keeps the sender's name in a fixed field.
		if (strlen(name) >= NAME_LENGTH) {
			os::dialogs::LuaError(L, "Message sender name '%s' is too long, maximum is %d!", name, NAME_LENGTH - 1);
			return ade_set_args(L, "b", false);
		}
		source = MESSAGE_SOURCE_SPECIAL;
		sender = name;
	} else {
		object_h* h = nullptr;
		if (!ade_get_args(L, "oo|fob", l_Ship.GetPtr(&h), l_Message.Get(&message), &delay, l_Enum.GetPtr(&priority),
		                  &from_command)) {
			return ade_set_args(L, "b", false);
		}
		ship* sp = live_ship(h);
		// A ship that no longer exists makes the call fail; it does not turn into a message
		// without a sender.
		if (sp == nullptr) {
			return ade_set_args(L, "b", false);
		}
		source = MESSAGE_SOURCE_SHIP;
		sender = sp;
	}
	if (from_command) {
		source = MESSAGE_SOURCE_COMMAND;
	}
	return ade_set_args(L, "b", script_send_mission_message(L, source, sender, message, delay, priority));
}
const ade_func l_Mission_sendMessage(
    "sendMessage", mission_sendMessage, l_Mission,
    "string|ship sender, message message, [number delay=0.0, enumeration priority = MESSAGE_PRIORITY_NORMAL /* "
    "MESSAGE_PRIORITY_* */, boolean fromCommand = false]",
    "Sends a message from the given source or ship with the given priority, or optionally sends it from the "
    "mission's command source.<br>If delay is specified, the message will be delayed by the specified time in "
    "seconds.<br>If sender is nil the message will not have a sender. If sender is a ship object the message will "
    "be sent from the ship; if sender is a string the message will have a non-ship source even if the string is a "
    "ship name.",
    "boolean", "true if successful, false otherwise");

// Queues a message for the training display with checks of its own, apart from
// script_send_mission_message. Built-in messages are not refused here, and a delay or display time
// of zero passes.
int mission_sendTrainingMessage(lua_State* L)
{
	int message = -1;
	int time = -1;
	float delay = 0.0f;
	if (!ade_get_args(L, "oi|f", l_Message.Get(&message), &time, &delay)) {
		return ade_set_args(L, "b", false);
	}
	if (message < 0 || message >= Num_messages) {
		return ade_set_args(L, "b", false);
	}
	if (delay < 0.0f) {
		os::dialogs::LuaError(L, "Got invalid delay of %f seconds!", delay);
		return ade_set_args(L, "b", false);
	}
	if (time < 0) {
		os::dialogs::LuaError(L, "Got invalid time of %d seconds!", time);
		return ade_set_args(L, "b", false);
	}
	// The two times go in different units: the delay becomes a timestamp made from milliseconds,
	// 1.5 seconds giving 1500, while time stays a count of whole seconds.
	message_training_queue(Messages[message].name, _timestamp(static_cast<int>(delay * 1000.0f)), time);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_sendTrainingMessage("sendTrainingMessage", mission_sendTrainingMessage, l_Mission,
                                             "message message, number time, [number delay=0.0]",
                                             "Sends a training message to the player. <i>time</i> is the amount in "
                                             "seconds to display the message, only whole seconds are used!",
                                             "boolean", "true if successful, false otherwise");

int mission_sendPlainMessage(lua_State* L)
{
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text) || text == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The text is an argument and not the format, so a percent sign in a script's text is shown as
	// it is and does not ask for a further argument.
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", text);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_sendPlainMessage("sendPlainMessage", mission_sendPlainMessage, l_Mission, "string message",
                                          "Sends a plain text message without it being present in the mission "
                                          "message list",
                                          "boolean", "true if successful false otherwise");

// The BUILTIN_MESSAGE_* enumerations in the order of the table's built-in types.
int getBuiltinMessageType(int enum_index)
{
	// Depends on the enumerations being numbered without gaps in the order of the types: the first
	// gives 0, the next 1. Inserting one on one side only would shift the types after it.
	if (enum_index >= LE_BUILTIN_MESSAGE_ATTACK_TARGET && enum_index <= LE_BUILTIN_MESSAGE_STRAY) {
		return enum_index - LE_BUILTIN_MESSAGE_ATTACK_TARGET;
	}
	return -1;
}

// Sends a built-in message with an optional subject. The third argument gives the type by name or
// by enumeration, and both forms meet in one range check before the send.
int mission_sendBuiltinMessage(lua_State* L)
{
	object_h* sender_h = nullptr;
	object_h* subject_h = nullptr;
	int type = -1;
	if (lua_isstring(L, 3)) {
		const char* name = nullptr;
		if (!ade_get_args(L, "oos", l_Ship.GetPtr(&sender_h), l_Ship.GetPtr(&subject_h), &name)) {
			return ade_set_args(L, "b", false);
		}
		type = get_builtin_message_type(name);
	} else {
		enum_h* e = nullptr;
		if (!ade_get_args(L, "ooo", l_Ship.GetPtr(&sender_h), l_Ship.GetPtr(&subject_h), l_Enum.GetPtr(&e))) {
			return ade_set_args(L, "b", false);
		}
		type = e != nullptr ? getBuiltinMessageType(e->index) : -1;
		if (type < 0) {
			Warning(LOCATION, "Invalid message type %d passed to sendBuiltinMessage!\n",
			        e != nullptr ? static_cast<int>(e->index) : -1);
			return ade_set_args(L, "b", false);
		}
	}
	ship* sender = live_ship(sender_h);
	if (sender == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// Unlike the sender, the subject may be null; an invalid handle here means a message without a
	// subject.
	ship* subject = live_ship(subject_h);
	// The bound is the table's size and not the last enumeration, because a name can pick a custom
	// type. A type found by name has had no check until here.
	if (type < 0 || type >= static_cast<int>(Builtin_messages.size())) {
		os::dialogs::LuaError(L, "Message type is invalid!");
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", message_send_builtin(type, sender, subject, -1, -1));
}
const ade_func l_Mission_sendBuiltinMessage(
    "sendBuiltinMessage", mission_sendBuiltinMessage, l_Mission,
    "ship sender, ship subject, enumeration|string type_or_type_name /* BUILTIN_MESSAGE_* */",
    "Sends one of the builtin messages from the given source (and optionally about the given subject). Accepts a "
    "BUILTIN_MESSAGE_* enumeration or the name of a builtin message type, including custom ones of "
    "messages.tbl.",
    "boolean", "true if successful, false otherwise");

// The second argument may be a team or an enumeration, so its type is probed first and the list is
// then parsed once with the matching handle type.
int mission_addMessageToScrollback(lua_State* L)
{
	const char* text = nullptr;
	int source = HUD_SOURCE_COMPUTER;
	const int top = lua_gettop(L);
	const bool team_given = top >= 2 && luacpp::convert::ade_odata_is_userdata_type(L, 2, l_Team.GetIdx(), false);
	// Drops whatever the probe may have left on the stack, so the parsing below sees the script's
	// arguments alone.
	lua_settop(L, top);
	if (team_given) {
		int team = -1;
		if (!ade_get_args(L, "s|o", &text, l_Team.Get(&team))) {
			return ade_set_args(L, "b", false);
		}
		source = HUD_team_get_source(team);
		// Team sources start at this offset, so a lower value does not stand for a team and is
		// refused.
		if (source < HUD_SOURCE_TEAM_OFFSET) {
			os::dialogs::LuaError(L, "Got team index %i. Team source may be invalid!", team);
			return ade_set_args(L, "b", false);
		}
	} else {
		enum_h* e = nullptr;
		if (!ade_get_args(L, "s|o", &text, l_Enum.GetPtr(&e))) {
			return ade_set_args(L, "b", false);
		}
		// Without a second argument e stays null and the source remains the computer's.
		if (e != nullptr) {
			if (e->index < LE_SCROLLBACK_SOURCE_COMPUTER || e->index > LE_SCROLLBACK_SOURCE_NETPLAYER) {
				os::dialogs::LuaError(L, "Invalid enumeration used! Must be one of SCROLLBACK_SOURCE_*.");
				return ade_set_args(L, "b", false);
			}
			// Subtracting the first enumeration gives the HUD source, so
			// SCROLLBACK_SOURCE_COMPUTER gives 0. Both numberings have to keep the same order.
			source = e->index - LE_SCROLLBACK_SOURCE_COMPUTER;
		}
	}
	if (text == nullptr) {
		return ade_set_args(L, "b", false);
	}
	HUD_add_to_scrollback(text, source);
	return ade_set_args(L, "b", true);
}
const ade_func l_Mission_addMessageToScrollback(
    "addMessageToScrollback", mission_addMessageToScrollback, l_Mission,
    "string message, [team|enumeration source = SCROLLBACK_SOURCE_COMPUTER /* SCROLLBACK_* */]",
    "Adds a string to the message log scrollback without sending it as a message first. Source should be either "
    "the team handle or one of the SCROLLBACK_SOURCE enumerations.",
    "boolean", "true if successful, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
