// The screens before a mission as sub-libraries of "ui": pilot select, main hall, barracks and
// options. Each entry runs the engine's own screen code; the document draws and reads input.

#include "cmdline/cmdline.h"
#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "menuui/barracks.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "menuui/optionsmenu.h"
#include "menuui/playermenu.h"
#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"
#include "pilotfile/pilotfile.h"
#include "playerman/managepilot.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "scripting/api/libs/ui.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <memory>

namespace scripting {
namespace api {

// Exposes the pilot select, main hall, barracks and options screens to Lua as four sub-libraries.
// Each library object is built on the first call of its getter, and the registrations further down
// reach it through small reference helpers, so it exists before its first entry is attached. The
// entries read their arguments from the Lua stack, call the engine's screen code and return the
// number of values they pushed; returning zero gives the script nil. They share the engine's
// globals for the current pilot, campaign and main hall, and creating a pilot takes care to put
// the current one back.
const ade_lib* get_l_UserInterface_PilotSelect()
{
	// A function-local static is constructed on first use, so the parent library and this one come
	// up in the right order whichever file's static objects are initialised first. The object is
	// never deleted, which keeps it valid for entries that refer to it until the program ends.
	static const ade_lib* lib = new ade_lib("PilotSelect", get_l_UserInterface(), nullptr,
	                                        "API for accessing values specific to the Pilot Select UI.");
	return lib;
}
const ade_lib* get_l_UserInterface_MainHall()
{
	static const ade_lib* lib =
		new ade_lib("MainHall", get_l_UserInterface(), nullptr, "API for accessing values specific to the Main Hall UI.");
	return lib;
}
const ade_lib* get_l_UserInterface_Barracks()
{
	static const ade_lib* lib =
		new ade_lib("Barracks", get_l_UserInterface(), nullptr, "API for accessing values specific to the Barracks UI.");
	return lib;
}
const ade_lib* get_l_UserInterface_Options()
{
	static const ade_lib* lib = new ade_lib("OptionsMenu", get_l_UserInterface(), nullptr,
	                                        "API for accessing values specific to the Options UI.");
	return lib;
}

namespace {

// Leaves exactly one new table on top of the Lua stack, so the caller must return 1. Keys start at
// 1 as Lua lists do: the names "A" and "B" become t[1] = "A" and t[2] = "B". An empty list gives
// an empty table, not nil.
void push_names(lua_State* L, const TQX_vector<TQX_string>& names)
{
	lua_newtable(L);
	int key = 0;
	for (const auto& n : names) {
		lua_pushstring(L, n.c_str());
		// Pops the string just pushed and stores it in the table, which sits below it at -2. The
		// stack is therefore back to the table alone after each round.
		lua_rawseti(L, -2, ++key);
	}
}

// Whether a pilot file of that callsign exists; file systems may fold case, so compare without it.
bool pilot_file_exists(const TQX_string& callsign)
{
	TQX_vector<TQX_string> names;
	// Looks in both the user and the game root, so a pilot kept in either place counts as
	// existing. The comparison below relies on the listed names coming without the .json
	// extension, because the callsign has none.
	cf_get_file_list(names, CF_TYPE_PLAYERS, "*.json", CF_SORT_NONE, nullptr,
	                 CF_LOCATION_ROOT_USER | CF_LOCATION_ROOT_GAME | CF_LOCATION_TYPE_ROOT);
	for (const auto& n : names) {
		// With a file for "Alpha" present, "ALPHA" is reported as existing too. createPilot
		// depends on this to refuse a name that differs only in case.
		if (!stricmp(n.c_str(), callsign.c_str())) {
			return true;
		}
	}
	return false;
}

// ---- PilotSelect --------------------------------------------------------------------------------

const ade_lib& pilot_lib()
{
	// Turns the getter's pointer into the reference that the registrations take as their parent.
	// The first registration to call it also creates the library.
	return *get_l_UserInterface_PilotSelect();
}

int l_UserInterface_PilotSelect_MAX_PILOTS_f(lua_State* L)
{
	// Answers with the engine's constant. The registration also carries a version and a note that
	// tells scripts where the value has moved.
	return ade_set_args(L, "i", MAX_PILOTS);
}
const ade_virtvar l_UserInterface_PilotSelect_MAX_PILOTS("MAX_PILOTS", l_UserInterface_PilotSelect_MAX_PILOTS_f,
                                                         pilot_lib(), nullptr, "Gets the maximum number of possible pilots.",
                                                         "number", "The maximum number of pilots",
                                                         gameversion::version(25, 0, 0, 0),
                                                         "This variable has moved to the GlobalVariabls library.");

int l_UserInterface_PilotSelect_WarningCount_f(lua_State* L)
{
	// Reads the engine's running counter on each access, so a script that wants a fixed number
	// must keep its own copy.
	return ade_set_args(L, "i", Global_warning_count);
}
const ade_virtvar l_UserInterface_PilotSelect_WarningCount("WarningCount", l_UserInterface_PilotSelect_WarningCount_f,
                                                           pilot_lib(), nullptr,
                                                           "The amount of warnings caused by the mod while loading.",
                                                           "number", "The warning count");

int l_UserInterface_PilotSelect_ErrorCount_f(lua_State* L)
{
	return ade_set_args(L, "i", Error_count);
}
const ade_virtvar l_UserInterface_PilotSelect_ErrorCount("ErrorCount", l_UserInterface_PilotSelect_ErrorCount_f,
                                                         pilot_lib(), nullptr,
                                                         "The amount of errors caused by the mod while loading.",
                                                         "number", "The error count");

int l_UserInterface_PilotSelect_enumeratePilots_f(lua_State* L)
{
	// The helper has already pushed the table, hence the plain return of 1. With no pilots the
	// script gets an empty table, so it should test the length and not for nil.
	push_names(L, player_select_enumerate_pilots());
	return 1;
}
const ade_func l_UserInterface_PilotSelect_enumeratePilots("enumeratePilots",
                                                           l_UserInterface_PilotSelect_enumeratePilots_f, pilot_lib(),
                                                           nullptr, "Lists all pilots available for the pilot selection",
                                                           "table",
                                                           "A table containing the pilots (without a file extension) "
                                                           "or nil on error");

int l_UserInterface_PilotSelect_getLastPilot_f(lua_State* L)
{
	const char* value = os_config_read_string(nullptr, "LastPlayer", "");
	// A missing entry and an empty one both mean there is no last pilot. Returning no values lets
	// the script see nil instead of an empty callsign. Only the name is returned, without the
	// single or multiplayer mode.
	if (value == nullptr || value[0] == '\0') {
		return 0;
	}
	return ade_set_args(L, "s", value);
}
const ade_func l_UserInterface_PilotSelect_getLastPilot("getLastPilot", l_UserInterface_PilotSelect_getLastPilot_f,
                                                        pilot_lib(), nullptr,
                                                        "Reads the last active pilot from the config file and returns "
                                                        "some information about it. callsign is the name of the "
                                                        "player and is_multi indicates whether the pilot was last "
                                                        "active as a multiplayer pilot.",
                                                        "string", "The pilot name or nil if there was no last pilot");

int l_UserInterface_PilotSelect_checkPilotLanguage_f(lua_State* L)
{
	const char* callsign = nullptr;
	if (!ade_get_args(L, "s", &callsign)) {
		// Unreadable arguments count as a pilot that is not valid, so the script always gets a
		// boolean back.
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", valid_pilot(callsign, true));
}
const ade_func l_UserInterface_PilotSelect_checkPilotLanguage("checkPilotLanguage",
                                                              l_UserInterface_PilotSelect_checkPilotLanguage_f,
                                                              pilot_lib(), "string callsign",
                                                              "Checks if the pilot with the specified callsign has "
                                                              "the right language.",
                                                              "boolean", "true if pilot is valid, false otherwise");

int l_UserInterface_PilotSelect_selectPilot_f(lua_State* L)
{
	const char* callsign = nullptr;
	bool is_multi = false;
	// Both arguments are required, as the mode has no default that could be assumed. If either
	// cannot be read, no pilot is selected and the game stays where it is.
	if (!ade_get_args(L, "sb", &callsign, &is_multi)) {
		return 0;
	}
	player_finish_select(callsign, is_multi);
	return 0;
}
const ade_func l_UserInterface_PilotSelect_selectPilot("selectPilot", l_UserInterface_PilotSelect_selectPilot_f,
                                                       pilot_lib(), "string callsign, boolean is_multi",
                                                       "Selects the pilot with the specified callsign and advances "
                                                       "the game to the main menu.",
                                                       nullptr, "nothing");

// Has three outcomes: nil when no callsign could be read, false when the name is refused or the
// deletion fails, and true when the engine reports the files deleted. A script that tests only for
// true handles all of them.
int l_UserInterface_PilotSelect_deletePilot_f(lua_State* L)
{
	const char* callsign = nullptr;
	if (!ade_get_args(L, "s", &callsign)) {
		return 0;
	}
	// The name becomes file names: only a callsign a pilot file could carry may reach them.
	if (!player_callsign_is_valid(callsign)) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", delete_pilot_file(callsign));
}
const ade_func l_UserInterface_PilotSelect_deletePilot("deletePilot", l_UserInterface_PilotSelect_deletePilot_f,
                                                       pilot_lib(), "string callsign",
                                                       "Deletes the pilot with the specified callsign. This is not "
                                                       "reversible!",
                                                       "boolean", "true on success, false otherwise");

// Checks the name first, then saves the current pilot, lets the engine create the new one and
// restores what was saved. Every refusal happens before the engine's state is touched. The new
// pilot does not become the current one if another was active; a script has to call selectPilot
// for that.
int l_UserInterface_PilotSelect_createPilot_f(lua_State* L)
{
	const char* callsign = nullptr;
	bool is_multi = false;
	// Stays null when the third argument is left out, which means that no settings are copied from
	// another pilot.
	const char* copy_from = nullptr;
	if (!ade_get_args(L, "sb|s", &callsign, &is_multi, &copy_from)) {
		return 0;
	}
	// Saving over an existing pilot would lose its records.
	const TQX_string name = player_callsign_strip(callsign);
	// Validity, existence and creation all use the stripped name, not the script's raw text.
	// Otherwise a callsign could pass the existence test in one spelling and be saved in another.
	// If "Alpha" exists, a request for "alpha" ends here with false.
	if (!player_callsign_is_valid(name.c_str()) || pilot_file_exists(name)) {
		return ade_set_args(L, "b", false);
	}
	// The engine builds the new pilot in the current pilot's record; a pilot that is current (a
	// document outside pilot select creating one) must come back as it was, not be wiped.
	player* current = Player;
	// The record's contents, the pointer, the index and the campaign file name together make up
	// the current pilot. All four have to be saved and restored, or later code would combine one
	// pilot's record with another's campaign.
	const int current_num = Player_num;
	std::unique_ptr<player> kept;
	TQX_string kept_campaign;
	// Without a current pilot, as on the first pilot select or after unloadPilot, there is nothing
	// to save. The restore below is then skipped too, and the globals stay as the engine left
	// them.
	if (current != nullptr) {
		kept = std::make_unique<player>();
		kept->assign(current);
		// Taken as a copy of the text, because the engine may overwrite the campaign's own buffer
		// while it builds the new pilot.
		kept_campaign = Campaign.filename;
	}
	const bool created = player_create_new_pilot(name.c_str(), is_multi, copy_from);
	// Runs whether or not creation succeeded, since a failed attempt may already have changed the
	// record.
	if (kept != nullptr) {
		// Copies the contents back into the same record instead of pointing Player at the saved
		// copy. That copy is freed when this function returns, and other code may still hold the
		// old address.
		current->assign(kept.get());
		Player = current;
		Player_num = current_num;
		// The text came out of this same buffer, so it is sure to fit.
		strcpy_s(Campaign.filename, kept_campaign.c_str());
	}
	return ade_set_args(L, "b", created);
}
const ade_func l_UserInterface_PilotSelect_createPilot("createPilot", l_UserInterface_PilotSelect_createPilot_f,
                                                       pilot_lib(),
                                                       "string callsign, boolean is_multi, [string copy_from]",
                                                       "Creates a new pilot in either single or multiplayer mode and "
                                                       "optionally copies settings from an existing pilot.",
                                                       "boolean", "true on success, false otherwise");

int l_UserInterface_PilotSelect_unloadPilot_f(lua_State* L)
{
	// Elsewhere the screens and the mission may be using the current pilot, so the request is
	// refused with false and nothing changes.
	if (gameseq_get_state() != GS_STATE_INITIAL_PLAYER_SELECT) {
		return ade_set_args(L, "b", false);
	}
	// Only the pointer and the campaign name are cleared; nothing is saved, so unsaved changes
	// have to be written earlier. Afterwards savePlayerData does nothing, and createPilot has no
	// pilot to restore, until a player is set again.
	Player = nullptr;
	Campaign.filename[0] = '\0';
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_PilotSelect_unloadPilot("unloadPilot", l_UserInterface_PilotSelect_unloadPilot_f,
                                                       pilot_lib(), nullptr,
                                                       "Unloads a player file & associated campaign file. Can not be "
                                                       "used outside of pilot select!",
                                                       "boolean", "Returns true if successful, false otherwise");

int l_UserInterface_PilotSelect_isAutoselect_f(lua_State* L)
{
	// Benchmark mode selects automatically even without a pilot on the command line. A document
	// can therefore see true here while CmdlinePilot is nil, and must then pick a pilot some other
	// way, for example with getLastPilot.
	if (Cmdline_benchmark_mode) {
		return ade_set_args(L, "b", true);
	}
	return ade_set_args(L, "b", Cmdline_pilot != nullptr);
}
const ade_func l_UserInterface_PilotSelect_isAutoselect("isAutoselect", l_UserInterface_PilotSelect_isAutoselect_f,
                                                        pilot_lib(), nullptr,
                                                        "Determines if the pilot selection screen should "
                                                        "automatically select the default user.",
                                                        "boolean", "true if autoselect is enabled, false otherwise");

int l_UserInterface_PilotSelect_CmdlinePilot_f(lua_State* L)
{
	// The null test comes first because there is no string to push without the option; the script
	// then sees nil.
	if (Cmdline_pilot == nullptr) {
		return 0;
	}
	return ade_set_args(L, "s", Cmdline_pilot);
}
const ade_virtvar l_UserInterface_PilotSelect_CmdlinePilot("CmdlinePilot", l_UserInterface_PilotSelect_CmdlinePilot_f,
                                                           pilot_lib(), nullptr,
                                                           "The pilot chosen from commandline, if any.", "string",
                                                           "The name if specified, nil otherwise");

// ---- MainHall -----------------------------------------------------------------------------------

const ade_lib& hall_lib()
{
	// Gives the main hall entries their parent in the same way as pilot_lib does for pilot select.
	return *get_l_UserInterface_MainHall();
}

int l_UserInterface_MainHall_startAmbientSound_f(lua_State*)
{
	main_hall_start_ambient();
	return 0;
}
const ade_func l_UserInterface_MainHall_startAmbientSound("startAmbientSound",
                                                          l_UserInterface_MainHall_startAmbientSound_f, hall_lib(),
                                                          nullptr, "Starts the ambient mainhall sound.", nullptr,
                                                          "nothing");

int l_UserInterface_MainHall_stopAmbientSound_f(lua_State*)
{
	main_hall_stop_ambient();
	return 0;
}
const ade_func l_UserInterface_MainHall_stopAmbientSound("stopAmbientSound",
                                                         l_UserInterface_MainHall_stopAmbientSound_f, hall_lib(),
                                                         nullptr, "Stops the ambient mainhall sound.", nullptr,
                                                         "nothing");

int l_UserInterface_MainHall_startMusic_f(lua_State*)
{
	main_hall_start_music();
	return 0;
}
const ade_func l_UserInterface_MainHall_startMusic("startMusic", l_UserInterface_MainHall_startMusic_f, hall_lib(),
                                                   nullptr, "Starts the mainhall music.", nullptr, "nothing");

int l_UserInterface_MainHall_stopMusic_f(lua_State* L)
{
	bool fade = false;
	// The flag is optional and the result is deliberately unused: without an argument fade keeps
	// its false and the music stops without fading.
	ade_get_args(L, "|b", &fade);
	main_hall_stop_music(fade);
	return 0;
}
const ade_func l_UserInterface_MainHall_stopMusic("stopMusic", l_UserInterface_MainHall_stopMusic_f, hall_lib(),
                                                  "boolean Fade=false", "Stops the mainhall music.", nullptr,
                                                  "nothing");

int l_UserInterface_MainHall_toggleHelp_f(lua_State* L)
{
	bool show = false;
	// The argument states the wanted condition, true for shown and false for hidden, and does not
	// flip the present one. Without it there is nothing to set, so the overlay is left alone.
	if (!ade_get_args(L, "b", &show)) {
		return 0;
	}
	main_hall_toggle_help(show);
	return 0;
}
const ade_func l_UserInterface_MainHall_toggleHelp("toggleHelp", l_UserInterface_MainHall_toggleHelp_f, hall_lib(),
                                                   "boolean", "Sets the mainhall F1 help overlay to display", nullptr,
                                                   "nothing");

// Does two separate things: it updates the enforced hall in every game state, and it swaps the
// visible hall only in the main menu. Called from the barracks with a name and true, it just
// records the name; called there with the name alone, it only clears an earlier enforcement.
int l_UserInterface_MainHall_setMainhall_f(lua_State* L)
{
	const char* name = nullptr;
	bool enforce = false;
	if (!ade_get_args(L, "s|b", &name, &enforce)) {
		return 0;
	}
	if (enforce) {
		Enforced_main_hall = name;
	} else {
		// Leaving out enforce also ends up here, so an ordinary change of hall lifts an
		// enforcement made before.
		Enforced_main_hall.clear();
	}
	// Outside the main menu no hall is on screen to replace, and an empty name gives none to load.
	// In both cases only the enforcement above has taken effect.
	if (gameseq_get_state() == GS_STATE_MAIN_MENU && name[0] != '\0') {
		// The old hall must be closed before the new one is set up, since both work on the
		// engine's one main hall state.
		main_hall_close();
		main_hall_init(name);
	}
	return 0;
}
const ade_func l_UserInterface_MainHall_setMainhall("setMainhall", l_UserInterface_MainHall_setMainhall_f, hall_lib(),
                                                    "string mainhall, boolean enforce",
                                                    "Sets the mainhall to use. Forces an immediate main hall change "
                                                    "when in the main menu; enforce keeps it across later changes.",
                                                    nullptr, "nothing");

// ---- Barracks -----------------------------------------------------------------------------------

const ade_lib& barracks_lib()
{
	return *get_l_UserInterface_Barracks();
}

// Does the same as push_names for the engine's plain array of C strings. The count must not exceed
// the filled entries of the array; index 0 goes to key 1, and a count of zero gives an empty
// table.
void push_image_names(lua_State* L, char* const* names, int count)
{
	lua_newtable(L);
	for (int i = 0; i < count; ++i) {
		lua_pushstring(L, names[i]);
		lua_rawseti(L, -2, i + 1);
	}
}

int l_UserInterface_Barracks_listPilotImages_f(lua_State* L)
{
	// Has to run before the next line, which reads the name array and the count that this call
	// fills.
	pilot_load_pic_list();
	push_image_names(L, Pilot_image_names, Num_pilot_images);
	return 1;
}
const ade_func l_UserInterface_Barracks_listPilotImages("listPilotImages", l_UserInterface_Barracks_listPilotImages_f,
                                                        barracks_lib(), nullptr,
                                                        "Lists the names of the available pilot images.", "table",
                                                        "A list of pilot filenames or nil on error");

int l_UserInterface_Barracks_listSquadImages_f(lua_State* L)
{
	// Squad images have their own array and count, so the loader and both globals must be changed
	// together.
	pilot_load_squad_pic_list();
	push_image_names(L, Pilot_squad_image_names, Num_pilot_squad_images);
	return 1;
}
const ade_func l_UserInterface_Barracks_listSquadImages("listSquadImages", l_UserInterface_Barracks_listSquadImages_f,
                                                        barracks_lib(), nullptr,
                                                        "Lists the names of the available squad images.", "table",
                                                        "A list of squad filenames or nil on error");

int l_UserInterface_Barracks_acceptPilot_f(lua_State* L)
{
	player_h* ph = nullptr;
	// Returning to the main hall is the default; a script must pass false to stay on its screen.
	bool change_state = true;
	// The order of the tests matters: ph is set only when the arguments were read, so isValid is
	// reached only with a handle to ask. A handle whose player no longer exists gives false, like
	// a missing argument.
	if (!ade_get_args(L, "o|b", get_l_Player()->GetPtr(&ph), &change_state) || !ph->isValid()) {
		return ade_set_args(L, "b", false);
	}
	// The screen refuses a record whose callsign could not name a pilot file; so does the answer.
	if (!player_callsign_is_valid(ph->get()->callsign)) {
		return ade_set_args(L, "b", false);
	}
	barracks_accept_pilot(ph->get(), change_state);
	// Reports that the record passed the checks and was handed over; the engine call itself gives
	// no result that is looked at here.
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_Barracks_acceptPilot("acceptPilot", l_UserInterface_Barracks_acceptPilot_f,
                                                    barracks_lib(), "player selection, [boolean changeState]",
                                                    "Accept the given player as the current player. Set second "
                                                    "argument to false to prevent returning to the mainhall",
                                                    "boolean", "true on success, false otherwise");

// ---- OptionsMenu --------------------------------------------------------------------------------

const ade_lib& options_lib()
{
	return *get_l_UserInterface_Options();
}

int l_UserInterface_Options_playVoiceClip_f(lua_State* L)
{
	options_play_voice_clip();
	// The answer is a constant true and says nothing about whether the clip could be heard.
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_Options_playVoiceClip("playVoiceClip", l_UserInterface_Options_playVoiceClip_f,
                                                     options_lib(), nullptr,
                                                     "Plays the example voice clip used for checking the voice "
                                                     "volume",
                                                     "boolean", "true if successful");

int l_UserInterface_Options_savePlayerData_f(lua_State*)
{
	// Without a current pilot there is nothing to write, and the call ends quietly. The script
	// gets no value either way, so it cannot tell the two cases apart.
	if (Player != nullptr) {
		// The player file and the campaign savefile are written by separate calls, and both are
		// needed to keep settings and campaign progress together.
		Pilot.save_player(Player);
		Pilot.save_savefile();
	}
	return 0;
}
const ade_func l_UserInterface_Options_savePlayerData("savePlayerData", l_UserInterface_Options_savePlayerData_f,
                                                      options_lib(), nullptr,
                                                      "Saves all player data. This includes the player file and "
                                                      "campaign file.",
                                                      nullptr, "nothing");

} // namespace
} // namespace api
} // namespace scripting
