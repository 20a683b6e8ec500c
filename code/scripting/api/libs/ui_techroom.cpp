// The tech room's sub-libraries of "UserInterface": the simulator's mission lists, the cutscene
// table, the credits and the tech room's speech.

#include "scripting/api/libs/ui.h"

#include "cutscene/cutscenes.h"
#include "menuui/credits.h"
#include "menuui/readyroom.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "sound/speech.h"
#include "utils/Random.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

// The library is made on the first call and kept in a function-local static, so static
// initializers can ask for it in whatever order they run. The parent is fetched as a constructor
// argument and therefore exists before the child. The object is held by a plain pointer and is not
// destroyed at exit.
const ade_lib* get_l_UserInterface_TechRoom()
{
	static const ade_lib* lib =
	    new ade_lib("TechRoom", get_l_UserInterface(), nullptr, "Data of the tech room screen");
	return lib;
}
// Asking for this library first also creates TechRoom, and through it UserInterface, because each
// getter calls its parent's getter while constructing. The three getters below work the same way.
const ade_lib* get_l_UserInterface_SingleMissions()
{
	static const ade_lib* lib = new ade_lib("SingleMissions", get_l_UserInterface_TechRoom(), nullptr, nullptr);
	return lib;
}
const ade_lib* get_l_UserInterface_CampaignMissions()
{
	static const ade_lib* lib = new ade_lib("CampaignMissions", get_l_UserInterface_TechRoom(), nullptr, nullptr);
	return lib;
}
const ade_lib* get_l_UserInterface_Cutscenes()
{
	static const ade_lib* lib = new ade_lib("Cutscenes", get_l_UserInterface_TechRoom(), nullptr, nullptr);
	return lib;
}
const ade_lib* get_l_UserInterface_Credits()
{
	static const ade_lib* lib = new ade_lib("Credits", get_l_UserInterface_TechRoom(), nullptr, nullptr);
	return lib;
}

namespace {

// These references are initialized in the order written, and the entries below pass them to their
// constructors. They have to stay above every entry that uses them, since statics of one file are
// set up from top to bottom.
const ade_lib& l_UserInterface_TechRoom = *get_l_UserInterface_TechRoom();
const ade_lib& l_UserInterface_SingleMissions = *get_l_UserInterface_SingleMissions();
const ade_lib& l_UserInterface_CampaignMissions = *get_l_UserInterface_CampaignMissions();
const ade_lib& l_UserInterface_Cutscenes = *get_l_UserInterface_Cutscenes();
const ade_lib& l_UserInterface_Credits = *get_l_UserInterface_Credits();

// ---- TechRoom ------------------------------------------------------------------------------------

int l_UserInterface_TechRoom_playTextToSpeech_f(lua_State* L)
{
	const char* text = nullptr;
	// Without a readable string nothing is spoken and the script gets no return value; text is
	// still null at that point and must not reach the speech call.
	if (!ade_get_args(L, "s", &text)) {
		return 0;
	}
	// This is the same source that isTextToSpeechEnabled asks about, so the two have to be changed
	// together.
	vtspeech_play(SPEECH_TECHROOM, text);
	return 0;
}
// Nothing refers to this object by name. Constructing it is what ties the function to the library
// under its script name, and the same holds for the other entries in this file.
const ade_func l_UserInterface_TechRoom_playTextToSpeech("playTextToSpeech",
                                                         l_UserInterface_TechRoom_playTextToSpeech_f,
                                                         l_UserInterface_TechRoom, "string text",
                                                         "Plays text to speech", nullptr, nullptr);

int l_UserInterface_TechRoom_stopTextToSpeech_f(lua_State*)
{
	vtspeech_stop();
	return 0;
}
const ade_func l_UserInterface_TechRoom_stopTextToSpeech("stopTextToSpeech",
                                                         l_UserInterface_TechRoom_stopTextToSpeech_f,
                                                         l_UserInterface_TechRoom, nullptr, "Stops text to speech",
                                                         nullptr, nullptr);

int l_UserInterface_TechRoom_pauseTextToSpeech_f(lua_State* L)
{
	bool pause = false;
	if (!ade_get_args(L, "b", &pause)) {
		return 0;
	}
	// The flag is passed on as given, so one entry serves both ways: true pauses and false
	// resumes. A call without a readable boolean changes nothing.
	vtspeech_pause(pause);
	return 0;
}
const ade_func l_UserInterface_TechRoom_pauseTextToSpeech("pauseTextToSpeech",
                                                          l_UserInterface_TechRoom_pauseTextToSpeech_f,
                                                          l_UserInterface_TechRoom, "boolean pause",
                                                          "Pauses text to speech", nullptr, nullptr);

int l_UserInterface_TechRoom_isTextToSpeechPlaying_f(lua_State* L)
{
	return ade_set_args(L, "b", vtspeech_playing());
}
const ade_func l_UserInterface_TechRoom_isTextToSpeechPlaying("isTextToSpeechPlaying",
                                                              l_UserInterface_TechRoom_isTextToSpeechPlaying_f,
                                                              l_UserInterface_TechRoom, nullptr,
                                                              "Checks if text to speech is playing", "boolean",
                                                              "true if playing, false otherwise");

int l_UserInterface_TechRoom_isTextToSpeechEnabled_f(lua_State* L)
{
	return ade_set_args(L, "b", vtspeech_play_from(SPEECH_TECHROOM));
}
const ade_func l_UserInterface_TechRoom_isTextToSpeechEnabled("isTextToSpeechEnabled",
                                                              l_UserInterface_TechRoom_isTextToSpeechEnabled_f,
                                                              l_UserInterface_TechRoom, nullptr,
                                                              "Checks if text to speech is enabled for the tech room",
                                                              "boolean", "true if enabled, false otherwise");

int l_UserInterface_TechRoom_buildMissionList_f(lua_State* L)
{
	// Both lists are emptied before the build, so a repeated call does not start from the entries
	// of the previous one. Until a build has filled them, the indexers give invalid handles and
	// the lengths are whatever the lists hold, 0 when empty.
	Sim_Missions.clear();
	Sim_CMissions.clear();
	api_sim_room_build_mission_list(true);
	mprintf(("Building mission lists for scripting API is complete!\n"));
	// The 1 is a constant and says only that the call came back. A script that wants to know
	// whether missions were found has to look at the lengths of the two lists.
	return ade_set_args(L, "i", 1);
}
const ade_func l_UserInterface_TechRoom_buildMissionList("buildMissionList",
                                                         l_UserInterface_TechRoom_buildMissionList_f,
                                                         l_UserInterface_TechRoom, nullptr,
                                                         "Builds the mission list for display. Must be called before "
                                                         "the sim_mission handles will have data",
                                                         "number", "Returns 1 when completed");

int l_UserInterface_TechRoom_buildCredits_f(lua_State* L)
{
	credits_scripting_text();
	mprintf(("Building credits for scripting API is complete!\n"));
	// As with the mission list, this value is fixed and carries no information about how much text
	// was built.
	return ade_set_args(L, "i", 1);
}
const ade_func l_UserInterface_TechRoom_buildCredits("buildCredits", l_UserInterface_TechRoom_buildCredits_f,
                                                     l_UserInterface_TechRoom, nullptr,
                                                     "Builds the credits for display. Must be called before the "
                                                     "credits data will be available",
                                                     "number", "Returns 1 when completed");

// ---- SingleMissions and CampaignMissions -----------------------------------------------------------

// Counted from 0, unlike the engine's other script lists.
int mission_at(lua_State* L, bool campaign)
{
	int index = -1;
	// Lua hands an index call the library itself as its first argument; the star skips it, so only
	// the index is read.
	if (!ade_get_args(L, "*i", &index)) {
		return ade_set_error(L, "s", "");
	}
	// A reference is taken, not a copy, so the bounds check below sees the list as it is at this
	// moment.
	const auto& list = campaign ? Sim_CMissions : Sim_Missions;
	// The negative test has to come first, because a negative index cast to size_t would become a
	// huge number. With three missions, 0, 1 and 2 are accepted, while 3 and -1 give the default
	// handle. A script loop therefore runs from 0 to the length minus one.
	if (index < 0 || static_cast<size_t>(index) >= list.size()) {
		return ade_set_args(L, "o", l_TechRoomMission.Set(sim_mission_h()));
	}
	// The campaign flag goes into the handle along with the index, since the same index can exist
	// in both lists and would be ambiguous alone.
	return ade_set_args(L, "o", l_TechRoomMission.Set(sim_mission_h(index, campaign)));
}

int l_UserInterface_SingleMissions___indexer_f(lua_State* L)
{
	return mission_at(L, false);
}
const ade_indexer l_UserInterface_SingleMissions___indexer(l_UserInterface_SingleMissions___indexer_f,
                                                           l_UserInterface_SingleMissions, "number Index",
                                                           "Array of simulator missions", "sim_mission",
                                                           "Mission handle, or invalid handle if index is invalid");

int l_UserInterface_SingleMissions___len_f(lua_State* L)
{
	// This is a count, so the last usable index is one less: a length of 3 goes with indices 0 to
	// 2.
	return ade_set_args(L, "i", static_cast<int>(Sim_Missions.size()));
}
const ade_func l_UserInterface_SingleMissions___len("__len", l_UserInterface_SingleMissions___len_f,
                                                    l_UserInterface_SingleMissions, nullptr,
                                                    "The number of simulator missions", "number",
                                                    "The number of missions");

int l_UserInterface_CampaignMissions___indexer_f(lua_State* L)
{
	// Only the flag differs from the SingleMissions indexer; the bounds rule and the invalid
	// handle come from mission_at for both.
	return mission_at(L, true);
}
const ade_indexer l_UserInterface_CampaignMissions___indexer(l_UserInterface_CampaignMissions___indexer_f,
                                                             l_UserInterface_CampaignMissions, "number Index",
                                                             "Array of campaign missions", "sim_mission",
                                                             "Mission handle, or invalid handle if index is invalid");

int l_UserInterface_CampaignMissions___len_f(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Sim_CMissions.size()));
}
const ade_func l_UserInterface_CampaignMissions___len("__len", l_UserInterface_CampaignMissions___len_f,
                                                      l_UserInterface_CampaignMissions, nullptr,
                                                      "The number of campaign missions", "number",
                                                      "The number of missions");

// ---- Cutscenes -----------------------------------------------------------------------------------

// By name first, then by a 1-based number at the start of the text.
int l_UserInterface_Cutscenes___indexer_f(lua_State* L)
{
	const char* key = nullptr;
	// The key is read as text even when the script indexes with a number, because Lua converts
	// numbers to strings. That lets one read serve both kinds of key.
	if (!ade_get_args(L, "*s", &key)) {
		return ade_set_error(L, "o", l_TechRoomCutscene.Set(cutscene_info_h()));
	}
	// Names are tried before numbers so that a cutscene whose name starts with digits can still be
	// reached by that name. If one were named 2, the key 2 would find it and not the second entry.
	const int by_name = get_cutscene_index_by_name(key);
	// Index 0 is a real hit, the first cutscene, so the test is for not negative rather than for
	// nonzero.
	if (by_name >= 0) {
		return ade_set_args(L, "o", l_TechRoomCutscene.Set(cutscene_info_h(by_name)));
	}
	int number = 0;
	// The order of these tests matters: class_key_number fills in number, then the lower bound is
	// checked, and only then is the cast to size_t made. With four cutscenes, key 4 passes and
	// becomes index 3, while 0 and 5 end in the error with an invalid handle.
	if (!class_key_number(key, number) || number < 1 || static_cast<size_t>(number) > Cutscenes.size()) {
		return ade_set_error(L, "o", l_TechRoomCutscene.Set(cutscene_info_h()));
	}
	return ade_set_args(L, "o", l_TechRoomCutscene.Set(cutscene_info_h(number - 1)));
}
const ade_indexer l_UserInterface_Cutscenes___indexer(l_UserInterface_Cutscenes___indexer_f,
                                                      l_UserInterface_Cutscenes, "number/string IndexOrName",
                                                      "Array of cutscenes", "cutscene_info",
                                                      "Cutscene handle, or invalid handle if index is invalid");

int l_UserInterface_Cutscenes___len_f(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(Cutscenes.size()));
}
const ade_func l_UserInterface_Cutscenes___len("__len", l_UserInterface_Cutscenes___len_f, l_UserInterface_Cutscenes,
                                               nullptr, "The number of cutscenes", "number",
                                               "The number of cutscenes");

// ---- Credits -------------------------------------------------------------------------------------

void credits_read_only(lua_State* L)
{
	// Called first by every Credits property. The properties never read an assigned value, so an
	// attempt to write is reported and the engine's credits data stays as it was.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
}

// The substitute when it names music that exists, else the credits' own; null without either.
const char* credits_music()
{
	if (Credits_substitute_music_name[0] != '\0') {
		// A substitute whose lookup gives null does not end the search; control falls through to
		// the credits' own name. Returning the null here would silence credits that still have
		// usable music of their own.
		if (const char* file = credits_get_music_filename(Credits_substitute_music_name)) {
			return file;
		}
	}
	return Credits_music_name[0] != '\0' ? credits_get_music_filename(Credits_music_name) : nullptr;
}

int l_UserInterface_Credits_Music_f(lua_State* L)
{
	credits_read_only(L);
	const char* file = credits_music();
	// Returning 0 means no value is pushed, which a script sees as nil. A null pointer must not be
	// passed on as a string.
	return file != nullptr ? ade_set_args(L, "s", file) : 0;
}
const ade_virtvar l_UserInterface_Credits_Music("Music", l_UserInterface_Credits_Music_f, l_UserInterface_Credits,
                                                nullptr, "The credits music filename", "string",
                                                "The music filename");

int credits_num_images()
{
	// The count is never below 1, even when no images are set. StartIndex relies on this: with a
	// raw count of 0 its random range would run from 0 to -1, whereas now it is 0 to 0.
	return std::max(1, Credits_num_images);
}

int l_UserInterface_Credits_NumImages_f(lua_State* L)
{
	credits_read_only(L);
	return ade_set_args(L, "i", credits_num_images());
}
const ade_virtvar l_UserInterface_Credits_NumImages("NumImages", l_UserInterface_Credits_NumImages_f,
                                                    l_UserInterface_Credits, nullptr,
                                                    "The total number of credits images", "number",
                                                    "The number of images");

int l_UserInterface_Credits_StartIndex_f(lua_State* L)
{
	credits_read_only(L);
	const int n = credits_num_images();
	// A negative artwork index stands for a random choice. With five images the draw is from 0 to
	// 4, and it is made again on each read, so a script should read the property once and keep the
	// result. An index of 0 or more is returned unchanged.
	const int start = Credits_artwork_index >= 0 ? Credits_artwork_index : util::Random::next(0, n - 1);
	return ade_set_args(L, "i", start);
}
const ade_virtvar l_UserInterface_Credits_StartIndex("StartIndex", l_UserInterface_Credits_StartIndex_f,
                                                     l_UserInterface_Credits, nullptr,
                                                     "The image index to begin with", "number", "The index");

template <float* Value>
int credits_float(lua_State* L)
{
	credits_read_only(L);
	// The global's address is a template argument, so each instance is a plain function of the
	// type the entries need, with no data to carry along. The value is fetched at call time, so
	// later changes to the global are seen by scripts.
	return ade_set_args(L, "f", *Value);
}

const ade_virtvar l_UserInterface_Credits_DisplayTime("DisplayTime", credits_float<&Credits_artwork_display_time>,
                                                      l_UserInterface_Credits, nullptr,
                                                      "The display time for each image", "number",
                                                      "The display time");
const ade_virtvar l_UserInterface_Credits_FadeTime("FadeTime", credits_float<&Credits_artwork_fade_time>,
                                                   l_UserInterface_Credits, nullptr,
                                                   "The crossfade time for each image", "number", "The fade time");
const ade_virtvar l_UserInterface_Credits_ScrollRate("ScrollRate", credits_float<&Credits_scroll_rate>,
                                                     l_UserInterface_Credits, nullptr, "The scroll rate of the text",
                                                     "number", "The scroll rate");

int l_UserInterface_Credits_Complete_f(lua_State* L)
{
	credits_read_only(L);
	// The pointer is valid only while the string is unchanged, which is enough here because Lua
	// makes its own copy of strings pushed to it.
	return ade_set_args(L, "s", credits_complete.c_str());
}
const ade_virtvar l_UserInterface_Credits_Complete("Complete", l_UserInterface_Credits_Complete_f,
                                                   l_UserInterface_Credits, nullptr, "The complete credits string",
                                                   "string", "The credits");

} // namespace

} // namespace api
} // namespace scripting
