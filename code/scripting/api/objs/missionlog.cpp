// The "log_entry" and "message_entry" script types: the lines of the mission log display and the
// HUD's message history, with their times as "h:mm:ss" texts and their colours.

#include "scripting/api/objs/missionlog.h"

#include "globalincs/alphacolors.h"
#include "hud/hudmessage.h"
#include "iff_defs/iff_defs.h"
#include "math/fix.h"
#include "mission/missionlog.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "ship/ship.h"

#include <cstdio>

namespace scripting {
namespace api {

// The number of lines is asked anew each time, so a handle kept while the log display changes is
// judged by the lines it has now.
bool log_entry_h::isValid() const
{
	return section >= 0 && section < mission_log_scrollback_num_lines();
}

// Needs the lower bound first, as the cast would turn a negative position into a huge one.
bool message_entry_h::isValid() const
{
	return section >= 0 && static_cast<size_t>(section) < Msg_scrollback_vec.size();
}

namespace {

// One digit of hours: a clock of ten hours or more shows only their last digit.
TQX_string time_text(fix time, int padding)
{
	// The time is turned into whole seconds before the padding is added, so the padding must be in
	// seconds, not in the fixed-point form of the time.
	const int seconds = f2i(time) + padding;
	char text[32];
	// 3725 seconds give 1:02:05, with minutes and seconds filled up to two digits. At 36000
	// seconds the hours wrap, and the text is 0:00:00.
	snprintf(text, sizeof(text), "%.1d:%.2d:%.2d", (seconds / 3600) % 10, (seconds / 60) % 60, seconds % 60);
	return text;
}

// Shared by members of both types, which call it once their handle has proved valid.
void read_only(lua_State* L)
{
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

// Table members answer a bad handle with an empty table, so a script can loop over the result
// without testing it.
int empty_table_error(lua_State* L)
{
	return ade_set_error(L, "t", luacpp::LuaTable::create(L));
}

// ---- log_entry ------------------------------------------------------------------------------------

const log_line_complete* log_args(lua_State* L)
{
	log_entry_h h;
	if (!ade_get_args(L, "o", l_Log_Entry.Get(&h)) || !h.isValid()) {
		return nullptr;
	}
	// The result goes back as it is, so a null from here is treated by the members like a bad
	// handle.
	return mission_log_scrollback_get_line(h.section);
}

int log_Timestamp(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	// Zero padding gives the plain mission time; paddedTimestamp differs only in this argument.
	return ade_set_args(L, "s", time_text(line->timestamp, 0).c_str());
}
const ade_virtvar l_Log_Entry_Timestamp("Timestamp", log_Timestamp, l_Log_Entry, nullptr,
                                        "The timestamp of the log entry", "string", "The timestamp");

int log_paddedTimestamp(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	// With a padding of 60, an entry made at 30 seconds reads 0:01:30 here and 0:00:30 in
	// Timestamp.
	return ade_set_args(L, "s", time_text(line->timestamp, line->timer_padding).c_str());
}
const ade_virtvar l_Log_Entry_paddedTimestamp("paddedTimestamp", log_paddedTimestamp, l_Log_Entry, nullptr,
                                              "The timestamp of the log entry that accounts for timer padding",
                                              "string", "The timestamp");

int log_Flags(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	read_only(L);
	// The segment's flag bits become a small number for scripts. Failure is tested last and
	// overwrites, so an entry with both bits set gives 2.
	int flags = 0;
	if (line->objective.flags & LOG_SEG_GOAL_SATISFIED) {
		flags = 1;
	}
	if (line->objective.flags & LOG_SEG_GOAL_FAILED) {
		flags = 2;
	}
	return ade_set_args(L, "i", flags);
}
const ade_virtvar l_Log_Entry_Flags("Flags", log_Flags, l_Log_Entry, nullptr,
                                    "The flag of the log entry. 1 for Goal True, 2 for Goal Failed, 0 otherwise.",
                                    "number", "The flag");

int log_ObjectiveText(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	// A valid entry without an objective gives nil, while an invalid handle gives an empty string.
	// Scripts can tell the two apart by this.
	if (line->objective.text.empty()) {
		return 0;
	}
	return ade_set_args(L, "s", line->objective.text.c_str());
}
const ade_virtvar l_Log_Entry_ObjectiveText("ObjectiveText", log_ObjectiveText, l_Log_Entry, nullptr,
                                            "The objective text of the log entry", "string", "The objective text");

int log_ObjectiveColor(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		// The normal text colour stands in for an error, so a script can draw with the result in
		// either case.
		return ade_set_error(L, "o", l_Color.Set(Color_text_normal));
	}
	read_only(L);
	// The line stores a colour code, not a colour; the lookup turns it into the colour the script
	// receives.
	return ade_set_args(L, "o", l_Color.Set(*log_line_get_color(line->objective.color)));
}
const ade_virtvar l_Log_Entry_ObjectiveColor("ObjectiveColor", log_ObjectiveColor, l_Log_Entry, nullptr,
                                             "The objective color of the log entry.", "color",
                                             "The objective color");

int log_SegmentTexts(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		return empty_table_error(L);
	}
	lua_newtable(L);
	// Raised before each store, so the first segment gets key 1, as Lua lists expect.
	int key = 0;
	for (const auto& seg : line->segments) {
		lua_pushstring(L, seg.text.c_str());
		// The new string is on top and the table just below it. The store pops the string, so the
		// table is back on top for the next round.
		lua_rawseti(L, -2, ++key);
	}
	return 1;
}
const ade_virtvar l_Log_Entry_SegmentTexts("SegmentTexts", log_SegmentTexts, l_Log_Entry, nullptr,
                                           "Gets a table of segment texts in the log entry",
                                           "{ number => string ... }", "The segment texts table");

// Walks the segments in the same order as log_SegmentTexts, so entry n here is the colour of text
// n there. A change to the order or a filter in one must be made in the other.
int log_SegmentColors(lua_State* L)
{
	const log_line_complete* line = log_args(L);
	if (line == nullptr) {
		return empty_table_error(L);
	}
	lua_newtable(L);
	int key = 0;
	for (const auto& seg : line->segments) {
		// Used here for what it leaves on the stack, not for its count: the colour it pushes is
		// what the next line stores in the table.
		ade_set_args(L, "o", l_Color.Set(*log_line_get_color(seg.color)));
		lua_rawseti(L, -2, ++key);
	}
	return 1;
}
const ade_virtvar l_Log_Entry_SegmentColors("SegmentColors", log_SegmentColors, l_Log_Entry, nullptr,
                                            "Gets a table of segment colors in the log entry.",
                                            "{ number => color ... }", "The segment colors table");

// ---- message_entry --------------------------------------------------------------------------------

const line_node* message_args(lua_State* L)
{
	message_entry_h h;
	if (!ade_get_args(L, "o", l_Message_Entry.Get(&h)) || !h.isValid()) {
		return nullptr;
	}
	// Points into the history itself, so it holds only until the list changes. Members use it
	// within one call and do not keep it.
	return &Msg_scrollback_vec[static_cast<size_t>(h.section)];
}

int message_Timestamp(lua_State* L)
{
	const line_node* m = message_args(L);
	if (m == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	// Formats the time as log entries do, through the same time_text and without padding.
	return ade_set_args(L, "s", time_text(m->time, 0).c_str());
}
const ade_virtvar l_Message_Entry_Timestamp("Timestamp", message_Timestamp, l_Message_Entry, nullptr,
                                            "The timestamp of the message entry", "string", "The timestamp");

int message_paddedTimestamp(lua_State* L)
{
	const line_node* m = message_args(L);
	if (m == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	// The padding was stored with the message, so each entry is shifted by its own amount and not
	// by one shared value.
	return ade_set_args(L, "s", time_text(m->time, m->timer_padding).c_str());
}
const ade_virtvar l_Message_Entry_paddedTimestamp("paddedTimestamp", message_paddedTimestamp, l_Message_Entry,
                                                  nullptr,
                                                  "The timestamp of the message entry that accounts for mission "
                                                  "timer padding",
                                                  "string", "The timestamp");

// Picks the colour from the source of the message: first by team, then by the special sources, and
// else the normal text colour. It returns a reference, so nothing built locally may be returned
// here.
const color& message_color(int source)
{
	const int team = HUD_source_get_team(source);
	// A source that stands for a team takes that team's colour and never reaches the switch below.
	if (team >= 0) {
		// Without a player ship there is no team to look from, and -1 is passed in its place.
		const int seen_from = Player_ship != nullptr ? Player_ship->team : -1;
		return *iff_get_color_by_team(team, seen_from, 0);
	}
	switch (source) {
	case HUD_SOURCE_TRAINING:
		return Color_bright_blue;
	// These four share one colour, so a script cannot tell a failed goal from a satisfied one by
	// it.
	case HUD_SOURCE_IMPORTANT:
	case HUD_SOURCE_FAILED:
	case HUD_SOURCE_SATISFIED:
	case HUD_SOURCE_TERRAN_CMD:
		return Color_bright_white;
	default:
		return Color_text_normal;
	}
}

int message_Color(lua_State* L)
{
	const line_node* m = message_args(L);
	if (m == nullptr) {
		// The same fallback as for log entries, and also the colour of a message with no special
		// source.
		return ade_set_error(L, "o", l_Color.Set(Color_text_normal));
	}
	read_only(L);
	return ade_set_args(L, "o", l_Color.Set(message_color(m->source)));
}
const ade_virtvar l_Message_Entry_Color("Color", message_Color, l_Message_Entry, nullptr,
                                        "The color of the message entry.", "color", "The color");

int message_Text(lua_State* L)
{
	const line_node* m = message_args(L);
	if (m == nullptr) {
		return ade_set_error(L, "s", "");
	}
	read_only(L);
	// Gives the text as the history holds it, with no variables replaced here.
	return ade_set_args(L, "s", m->text.c_str());
}
const ade_virtvar l_Message_Entry_Text("Text", message_Text, l_Message_Entry, nullptr,
                                       "The text of the message entry", "string", "The text");

} // namespace

} // namespace api
} // namespace scripting
