// The "MissionHotkeys", "GameHelp" and "MissionLog" sub-libraries of "ui": the lines of the hotkey
// assignment list, the key help sections and the mission and message logs for documents that
// draw those screens themselves.

#include "gamehelp/gameplayhelp.h"
#include "hud/hudmessage.h"
#include "mission/missionhotkey.h"
#include "mission/missionlog.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/declared_types.h"

namespace scripting {
namespace api {

// These getters stand outside the unnamed namespace, so other files can link to them. A getter
// asks for its parent through the parent's own getter, which means the parent is built first
// whichever file's static objects are initialised first.
const ade_lib* get_l_UserInterface_Hotkeys()
{
	static const ade_lib* lib =
	    new ade_lib("MissionHotkeys", get_l_UserInterface(), nullptr, "Data of the mission hotkeys screen");
	return lib;
}
// The list is a library of its own below MissionHotkeys, so that it can carry an indexer and a
// length and be used from a script like an array. The help sections and both logs are built the
// same way.
const ade_lib* get_l_Hotkeys()
{
	static const ade_lib* lib = new ade_lib("Hotkeys_List", get_l_UserInterface_Hotkeys());
	return lib;
}
const ade_lib* get_l_UserInterface_GameHelp()
{
	static const ade_lib* lib =
	    new ade_lib("GameHelp", get_l_UserInterface(), nullptr, "Data of the game help screen");
	return lib;
}
const ade_lib* get_l_Help_Sections()
{
	static const ade_lib* lib = new ade_lib("Help_Sections", get_l_UserInterface_GameHelp());
	return lib;
}
// Parent of two separate lists, the log lines and the messages, which draw on different data and
// differ in whether they need initMissionLog.
const ade_lib* get_l_UserInterface_MissionLog()
{
	static const ade_lib* lib =
	    new ade_lib("MissionLog", get_l_UserInterface(), nullptr, "Data of the mission log screen");
	return lib;
}
const ade_lib* get_l_Log_Entries()
{
	static const ade_lib* lib = new ade_lib("Log_Entries", get_l_UserInterface_MissionLog());
	return lib;
}
const ade_lib* get_l_Log_Messages()
{
	static const ade_lib* lib = new ade_lib("Log_Messages", get_l_UserInterface_MissionLog());
	return lib;
}

namespace {

// The references are bound once at start-up and must stand above the function and indexer objects
// below, which take them as parents while they are being constructed.
const ade_lib& l_UserInterface_Hotkeys = *get_l_UserInterface_Hotkeys();
const ade_lib& l_Hotkeys = *get_l_Hotkeys();
const ade_lib& l_UserInterface_GameHelp = *get_l_UserInterface_GameHelp();
const ade_lib& l_Help_Sections = *get_l_Help_Sections();
const ade_lib& l_UserInterface_MissionLog = *get_l_UserInterface_MissionLog();
const ade_lib& l_Log_Entries = *get_l_Log_Entries();
const ade_lib& l_Log_Messages = *get_l_Log_Messages();

// A handle on position index - 1 when it passes the list's check, else the error return.
template <typename Handle>
int list_index(lua_State* L, const ade_obj<Handle>& type)
{
	// Starts at 0, which is not a valid position for a script.
	int index = 0;
	// The "*" skips the first argument, which is the library being indexed, so the number read is
	// the one in brackets.
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "o", type.Set(Handle()));
	}
	// Scripts count from 1 and the lists from 0: 1 becomes 0 and 500 becomes 499. Zero and
	// negative numbers all become -1, which also avoids subtracting from the smallest int.
	const Handle h(index > 0 ? index - 1 : -1);
	// The upper bound is left to the handle type, which knows its own list, so one template serves
	// all four lists. A failed check returns a default handle, and the script can test that
	// instead of getting nil.
	if (!h.isValid()) {
		return ade_set_error(L, "o", type.Set(Handle()));
	}
	return ade_set_args(L, "o", type.Set(h));
}

// ---- MissionHotkeys -------------------------------------------------------------------------------

int l_UserInterface_Hotkeys_initHotkeysList_f(lua_State*)
{
	// Goes first so that the listing is built from the pilot's saved sets. Assignments changed but
	// not saved are lost here, so saveHotkeys has to come before a rebuild if they are to be kept.
	reset_hotkeys();
	hotkey_set_selected_line(1);
	// Old lines are cleared before the new ones are written; otherwise the rest of a longer
	// earlier list could remain behind a shorter one.
	hotkey_lines_reset_all();
	hotkey_build_listing();
	// An expansion puts the wing's ships after it; the walk meets them as it goes on.
	for (int line = 0; line < MAX_LINES; ++line) {
		if (Hotkey_lines[line].type == HotkeyLineType::WING) {
			expand_wing(line, true);
		}
	}
	hotkey_set_selected_line(1);
	return 0;
}
const ade_func l_UserInterface_Hotkeys_initHotkeysList("initHotkeysList", l_UserInterface_Hotkeys_initHotkeysList_f,
                                                       l_UserInterface_Hotkeys, nullptr,
                                                       "Builds the hotkey list with every wing expanded. Call it "
                                                       "before reading the list.",
                                                       nullptr, nullptr);

// Makes the same call with which initHotkeysList begins, but does not build the listing again.
int l_UserInterface_Hotkeys_resetHotkeys_f(lua_State*)
{
	reset_hotkeys();
	return 0;
}
const ade_func l_UserInterface_Hotkeys_resetHotkeys("resetHotkeys", l_UserInterface_Hotkeys_resetHotkeys_f,
                                                    l_UserInterface_Hotkeys, nullptr,
                                                    "Drops the changes not saved: the hotkeys are those of the "
                                                    "pilot's hotkey sets again.",
                                                    nullptr, nullptr);

// The counterpart of resetHotkeys: it carries the current assignments into the saved sets, from
// which a later reset restores them.
int l_UserInterface_Hotkeys_saveHotkeys_f(lua_State*)
{
	save_hotkeys();
	return 0;
}
const ade_func l_UserInterface_Hotkeys_saveHotkeys("saveHotkeys", l_UserInterface_Hotkeys_saveHotkeys_f,
                                                   l_UserInterface_Hotkeys, nullptr,
                                                   "Puts the hotkeys into the pilot's hotkey sets.", nullptr, nullptr);

// Changes the pilot's sets themselves and not the assignments in use, so what was saved there
// before gives way to the defaults.
int l_UserInterface_Hotkeys_resetHotkeysDefault_f(lua_State*)
{
	mission_hotkey_set_defaults(false);
	return 0;
}
const ade_func l_UserInterface_Hotkeys_resetHotkeysDefault("resetHotkeysDefault",
                                                           l_UserInterface_Hotkeys_resetHotkeysDefault_f,
                                                           l_UserInterface_Hotkeys, nullptr,
                                                           "Gives the pilot's hotkey sets the mission's default "
                                                           "assignments; resetHotkeys then shows them.",
                                                           nullptr, nullptr);

// Reads lines that initHotkeysList has built; the handle type l_Hotkey decides which positions are
// valid.
int l_Hotkeys___indexer_f(lua_State* L)
{
	return list_index(L, l_Hotkey);
}
const ade_indexer l_Hotkeys___indexer(l_Hotkeys___indexer_f, l_Hotkeys, {"number Index"},
                                      "A line of the hotkey list, 1 to 500", "hotkey_ship",
                                      "The line, or an invalid handle if the index is invalid");

int l_Hotkeys___len_f(lua_State* L)
{
	int n = 0;
	// Used lines stand together at the front, so the first NONE ends the count: a wing, two ships
	// and then NONE give 3. The bound is tested first, since a full list has no NONE and the array
	// would otherwise be read past its end.
	while (n < MAX_LINES && Hotkey_lines[n].type != HotkeyLineType::NONE) {
		++n;
	}
	return ade_set_args(L, "i", n);
}
const ade_func l_Hotkeys___len("__len", l_Hotkeys___len_f, l_Hotkeys, nullptr, "The number of lines in use",
                               "number", "The number of lines");

// ---- GameHelp -------------------------------------------------------------------------------------

int l_UserInterface_GameHelp_initGameHelp_f(lua_State*)
{
	// Fills the global that both the section indexer and its length read. It is a snapshot, so
	// after a key binding changes this has to be called again.
	Help_text = gameplay_help_init_text();
	return 0;
}
const ade_func l_UserInterface_GameHelp_initGameHelp("initGameHelp", l_UserInterface_GameHelp_initGameHelp_f,
                                                     l_UserInterface_GameHelp, nullptr,
                                                     "Builds the help sections from the bindings in force. Call it "
                                                     "before reading the sections.",
                                                     nullptr, nullptr);

int l_UserInterface_GameHelp_closeGameHelp_f(lua_State*)
{
	// Afterwards the length is 0 until initGameHelp is called again.
	Help_text.clear();
	return 0;
}
const ade_func l_UserInterface_GameHelp_closeGameHelp("closeGameHelp", l_UserInterface_GameHelp_closeGameHelp_f,
                                                      l_UserInterface_GameHelp, nullptr, "Frees the help sections.",
                                                      nullptr, nullptr);

int l_Help_Sections___indexer_f(lua_State* L)
{
	return list_index(L, l_Help_Section);
}
const ade_indexer l_Help_Sections___indexer(l_Help_Sections___indexer_f, l_Help_Sections, {"number Index"},
                                            "A section of the help", "help_section",
                                            "The section, or an invalid handle if the index is invalid");

int l_Help_Sections___len_f(lua_State* L)
{
	// The cast matches the "i" format, which expects an int and not a size_t.
	return ade_set_args(L, "i", static_cast<int>(Help_text.size()));
}
const ade_func l_Help_Sections___len("__len", l_Help_Sections___len_f, l_Help_Sections, nullptr,
                                     "The number of help sections", "number", "The number of sections");

// ---- MissionLog -----------------------------------------------------------------------------------

int l_UserInterface_MissionLog_initMissionLog_f(lua_State*)
{
	// Builds the lines that Log_Entries counts and hands out. It is paired with closeMissionLog,
	// which releases them.
	mission_log_init_scrollback(0, false);
	return 0;
}
const ade_func l_UserInterface_MissionLog_initMissionLog("initMissionLog", l_UserInterface_MissionLog_initMissionLog_f,
                                                         l_UserInterface_MissionLog, nullptr,
                                                         "Builds the mission log lines. Call it before reading them.",
                                                         nullptr, nullptr);

int l_UserInterface_MissionLog_closeMissionLog_f(lua_State*)
{
	// Releases the log lines alone; the message list is separate data and is not touched here.
	mission_log_shutdown_scrollback();
	return 0;
}
const ade_func l_UserInterface_MissionLog_closeMissionLog("closeMissionLog",
                                                          l_UserInterface_MissionLog_closeMissionLog_f,
                                                          l_UserInterface_MissionLog, nullptr,
                                                          "Frees the mission log lines.", nullptr, nullptr);

int l_Log_Entries___indexer_f(lua_State* L)
{
	return list_index(L, l_Log_Entry);
}
const ade_indexer l_Log_Entries___indexer(l_Log_Entries___indexer_f, l_Log_Entries, {"number Index"},
                                          "A line of the mission log", "log_entry",
                                          "The line, or an invalid handle if the index is invalid");

int l_Log_Entries___len_f(lua_State* L)
{
	// The count comes from the scrollback built by initMissionLog and not from the raw log, so it
	// matches the lines a script can index.
	return ade_set_args(L, "i", mission_log_scrollback_num_lines());
}
const ade_func l_Log_Entries___len("__len", l_Log_Entries___len_f, l_Log_Entries, nullptr,
                                   "The number of mission log lines", "number", "The number of lines");

int l_Log_Messages___indexer_f(lua_State* L)
{
	// Messages come from Msg_scrollback_vec, which no function of this library fills or empties,
	// so they can be read without initMissionLog.
	return list_index(L, l_Message_Entry);
}
const ade_indexer l_Log_Messages___indexer(l_Log_Messages___indexer_f, l_Log_Messages, {"number Index"},
                                           "A message of the message log", "message_entry",
                                           "The message, or an invalid handle if the index is invalid");

int l_Log_Messages___len_f(lua_State* L)
{
	// Read from the vector on each call, so the length follows messages added in the meantime.
	return ade_set_args(L, "i", static_cast<int>(Msg_scrollback_vec.size()));
}
const ade_func l_Log_Messages___len("__len", l_Log_Messages___len_f, l_Log_Messages, nullptr,
                                    "The number of message log lines", "number", "The number of messages");

} // namespace

} // namespace api
} // namespace scripting
