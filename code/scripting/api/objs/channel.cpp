/*
 * Gives Lua scripts read access to the entries of Multi_kvn_channels and lets them ask to join
 * one. A handle holds only an index, so channel_arg checks it against the list on each call and
 * hands the member a pointer to the record, or null. The properties then refuse assignment and
 * push a field of that record, while isCurrent compares names and joinChannel passes the record on
 * to the lobby. Nothing ties an index to a particular channel: a handle kept while the list
 * changes names whatever entry then stands at that place.
 */
#include "scripting/api/objs/channel.h"

#include "network/multi_kvn_lobby.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

bool channel_h::refers() const
{
	// The sign test must come first: cast to size_t, the default index of -1 would become a huge
	// number.
	return index >= 0 && static_cast<size_t>(index) < Multi_kvn_channels.size();
}

namespace {

// The channel record of the handle given first, or null (nothing pushed) when the handle could
// not be read or refers to no channel now.
kvn_channel* channel_arg(lua_State* L)
{
	channel_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Channel.GetPtr(&h)) || !h->refers()) {
		return nullptr;
	}
	// Points into the list itself, so use it at once and do not keep it across a change of the
	// list.
	return &Multi_kvn_channels[static_cast<size_t>(h->index)];
}

// One function serves both reading and assigning a property, so each property body calls this once
// its handle has passed. Assigning through a handle that refers to no channel is therefore not
// reported.
void refuse_assignment(lua_State* L)
{
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

int channel_Name(lua_State* L)
{
	const kvn_channel* c = channel_arg(L);
	if (c == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L);
	return ade_set_args(L, "s", c->name);
}

int channel_Description(lua_State* L)
{
	const kvn_channel* c = channel_arg(L);
	if (c == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L);
	return ade_set_args(L, "s", c->desc);
}

int channel_NumPlayers(lua_State* L)
{
	const kvn_channel* c = channel_arg(L);
	if (c == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L);
	return ade_set_args(L, "i", static_cast<int>(c->num_users));
}

int channel_NumGames(lua_State* L)
{
	const kvn_channel* c = channel_arg(L);
	if (c == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_assignment(L);
	return ade_set_args(L, "i", static_cast<int>(c->num_servers));
}

int channel_isCurrent(lua_State* L)
{
	const kvn_channel* c = channel_arg(L);
	if (c == nullptr) {
		return 0;
	}
	// The current channel is known by its name, compared without regard to case, not by its place
	// in the list.
	return ade_set_args(L, "b", stricmp(c->name, Multi_kvn_channel_current.name) == 0);
}

int channel_joinChannel(lua_State* L)
{
	kvn_channel* c = channel_arg(L);
	if (c != nullptr) {
		multi_kvn_maybe_join_channel(c);
	}
	return 0;
}

} // namespace

const ade_virtvar l_Channel_Name("Name", channel_Name, l_Channel, nullptr, "The name of the channel", "string",
                                 "The name");
const ade_virtvar l_Channel_Description("Description", channel_Description, l_Channel, nullptr,
                                        "The description of the channel", "string", "The description");
const ade_virtvar l_Channel_NumPlayers("NumPlayers", channel_NumPlayers, l_Channel, nullptr,
                                       "The number of players in the channel", "number", "The number of players");
const ade_virtvar l_Channel_NumGames("NumGames", channel_NumGames, l_Channel, nullptr,
                                     "The number of games the channel has", "number", "The number of games");
const ade_func l_Channel_isCurrent("isCurrent", channel_isCurrent, l_Channel, nullptr,
                                   "Returns whether this is the current channel", "boolean",
                                   "true for current, false otherwise. Nil if invalid.");
const ade_func l_Channel_joinChannel("joinChannel", channel_joinChannel, l_Channel, nullptr,
                                     "Joins the specified channel", nullptr, nullptr);

} // namespace api
} // namespace scripting
