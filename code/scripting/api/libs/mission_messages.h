#pragma once

// Sending mission messages from scripts: the one path that the Mission library's entries and the
// ship handle's sendMessage share.

struct lua_State;

namespace scripting {
namespace api {

struct enum_h;

// Queues the mission message at that index; sender is what message_send_unique takes for the
// source (a ship for a ship source, a name for a named one). Built-in messages, negative delays
// and priorities that are not MESSAGE_PRIORITY_* are script errors; each failure gives false.
bool script_send_mission_message(lua_State* L, int source, const void* sender, int message, float delay,
                                 const enum_h* priority);

} // namespace api
} // namespace scripting
