// The "UserInterface" script library core.

#include "scripting/api/libs/ui.h"

#include "cutscene/movie.h"
#include "globalincs/alphacolors.h"
#include "io/timer.h"
#include "libs/rocket/Rocket/Lua.h"
#include "localization/localize.h"
#include "menuui/mainhall.h"
#include "mission/missionbriefcommon.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"
#include "popup/popup.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/texture.h"
#include "tqxui/SoundPlugin.h"
#include "tqxui/tqxui.h"
#include "vantor2/vantor2.h"

#include <SDL.h>
#include <lua.hpp>

#include <cctype>

namespace scripting {
namespace api {

// Provides script functions for the TQXUI interface: rendering offset, input, colour tags, element
// sounds, cutscenes, web links and texture references. They read their arguments, call tqxui or
// the game, and push a result where there is one. Links go through ui_launch_url, which filters by
// scheme, limits the rate and then calls a replaceable launcher, with its state in three
// file-level variables. The library object is built on the first request and never freed, so
// static registration objects can use it whatever their initialisation order.
const ade_lib* get_l_UserInterface()
{
	static const ade_lib* lib =
	    new ade_lib("UserInterface", nullptr, "ui", "Functions for managing the \"TQXUI\" user interface system.");
	return lib;
}

namespace {

// While this is empty, links go to system_launch.
url_launcher Url_launcher;
uint64_t Last_url_launch_ms = 0;
// Tells whether Last_url_launch_ms holds a real time yet. Without it, the initial 0 would block
// links during the timer's first 750 ms.
bool Url_launched = false;

bool system_launch(const char* url)
{
	return SDL_OpenURL(url) == 0;
}

// The scheme before "://", lower case; empty when the text has none.
TQX_string url_scheme(const char* url)
{
	TQX_string scheme;
	for (const char* p = url; *p; ++p) {
		if (*p == ':') {
			// p[2] is read only when p[1] is a slash, so the test can't run past the terminating
			// zero.
			return (p[1] == '/' && p[2] == '/') ? scheme : TQX_string();
		}
		// The cast matters because isalnum and tolower are undefined for negative values other
		// than EOF, which a plain char can hold for bytes of non-ASCII text.
		if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '+' && *p != '-' && *p != '.') {
			return TQX_string();
		}
		scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
	}
	return TQX_string();
}

} // namespace

// Swapping the launcher also ends a running wait, so the next link goes out at once. Passing an
// empty launcher brings back system_launch.
void ui_set_url_launcher(url_launcher launcher)
{
	Url_launcher = std::move(launcher);
	Url_launched = false;
}

void ui_launch_url(const char* url)
{
	if (url == nullptr || *url == '\0') {
		return;
	}
	const TQX_string scheme = url_scheme(url);
	if (scheme != "http" && scheme != "https") {
		return;
	}
	const uint64_t now = timer_get_microseconds() / 1000;
	// After a successful launch at 10000 ms, a request at 10500 is dropped and one at 10750 goes
	// through. Dropped requests don't move the stored time, so repeated clicks can't extend the
	// wait.
	if (Url_launched && now - Last_url_launch_ms < 750) {
		return;
	}
	const bool ok = Url_launcher ? Url_launcher(url) : system_launch(url);
	// The time is stored only on success, so after a failure the user gets the popup and can try
	// again without waiting.
	if (ok) {
		Url_launched = true;
		Last_url_launch_ms = now;
	} else {
		popup(PF_TITLE_BIG | PF_TITLE_RED, 1, XSTR("&Ok", 503),
		      "%s", XSTR("Warning\nCould not locate/launch default Internet Browser", 943));
	}
}

namespace {

int ui_setOffset(lua_State* L)
{
	float x = 0.0f, y = 0.0f;
	if (!ade_get_args(L, "ff", &x, &y)) {
		return ade_set_args(L, "b", false);
	}
	tqxui::setOffset(x, y);
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_setOffset("setOffset", ui_setOffset, l_UserInterface, "number x, number y",
                                         "Sets the offset from the top left corner at which <b>all</b> contexts "
                                         "will be rendered",
                                         "boolean", "true if the operation was successful, false otherwise");

int ui_enableInput(lua_State* L)
{
	if (!ade_get_args(L, "*")) {
		return ade_set_args(L, "b", false);
	}
	// The context is a libRocket object, so ade_get_args only steps over it and libRocket's own
	// type check reads it from stack position 1.
	auto context = Rocket::Core::Lua::LuaType<Rocket::Core::Context>::check(L, 1);
	if (context == nullptr) {
		os::dialogs::LuaError(L, "Parameter 1 is not a valid context handle!");
		return ade_set_args(L, "b", false);
	}
	// Input goes to the context and the main hall's key polling is turned off. ui_disableInput
	// does the reverse, so a change to one function needs its counterpart in the other.
	tqxui::enableInput(context);
	game_flush();
	Main_hall_poll_key = false;
	return ade_set_args(L, "b", true);
}
const ade_func l_UserInterface_enableInput("enableInput", ui_enableInput, l_UserInterface,
                                           "any context /* A libRocket Context value */",
                                           "Enables input for the specified libRocket context", "boolean",
                                           "true if successful, false otherwise");

int ui_disableInput(lua_State*)
{
	tqxui::disableInput();
	game_flush();
	Main_hall_poll_key = true;
	return 0;
}
const ade_func l_UserInterface_disableInput("disableInput", ui_disableInput, l_UserInterface, nullptr,
                                            "Disables UI input", nullptr, nullptr);

int ui_ColorTags(lua_State* L)
{
	// A new table is built on each read, so what a script changes in it doesn't reach
	// Tagged_Colors.
	lua_newtable(L);
	for (const auto& [tag, colour] : Tagged_Colors) {
		// A tag without a colour is left out, because the pointer is dereferenced below.
		if (colour == nullptr) {
			continue;
		}
		const char key[2] = {tag, '\0'};
		lua_pushstring(L, key);
		// Called for the value it pushes. The stack then holds table, key and colour, which puts
		// the table at -3; lua_rawset pops the other two and leaves the table on top for the next
		// round and for the return.
		ade_set_args(L, "o", l_Color.Set(*colour));
		lua_rawset(L, -3);
	}
	return 1;
}
const ade_virtvar l_UserInterface_ColorTags("ColorTags", ui_ColorTags, l_UserInterface, nullptr,
                                            "The available tagged colors", "{ string => color ... }",
                                            "A mapping from tag string to color value");

int ui_DefaultTextColorTag(lua_State* L)
{
	int screen = 1;
	// A missing or unreadable argument counts as 1. That value and numbers outside 2 to 7 keep the
	// briefing colour, so 9 gives the same tag as 1.
	if (!ade_get_args(L, "i", &screen)) {
		screen = 1;
	}
	char tag = default_briefing_color;
	switch (screen) {
	case 2:
		tag = default_command_briefing_color;
		break;
	case 3:
		tag = default_debriefing_color;
		break;
	case 4:
		tag = default_fiction_viewer_color;
		break;
	case 5:
		tag = default_redalert_briefing_color;
		break;
	case 6:
		tag = default_loop_briefing_color;
		break;
	case 7:
		tag = default_recommendation_color;
		break;
	default:
		break;
	}
	// A tag that is unset or fails the briefing check is replaced by the first known tag, or by w
	// when there are none. Going through unsigned char keeps a char above 127 from being
	// sign-extended into a huge code point.
	if (tag == '\0' || !brief_verify_color_tag(static_cast<unicode::codepoint_t>(static_cast<unsigned char>(tag)))) {
		tag = Color_Tags.empty() ? 'w' : Color_Tags[0];
	}
	const char text[2] = {tag, '\0'};
	return ade_set_args(L, "s", text);
}
const ade_func l_UserInterface_DefaultTextColorTag(
    "DefaultTextColorTag", ui_DefaultTextColorTag, l_UserInterface, "number UiScreen",
    "Gets the default color tag string for the specified state. 1 for Briefing, 2 for CBriefing, 3 for Debriefing, "
    "4 for Fiction Viewer, 5 for Red Alert, 6 for Loop Briefing, and 7 for Recommendation text. Defaults to 1. "
    "Index into ColorTags.",
    "string", "The default color tag");

int ui_playElementSound(lua_State* L)
{
	const char* event = nullptr;
	const char* state = "";
	// The star steps over the element, which is read from position 1 below. The state after the
	// bar is optional and stays empty when left out.
	if (!ade_get_args(L, "*s|s", &event, &state)) {
		return ade_set_args(L, "b", false);
	}
	auto element = Rocket::Core::Lua::LuaType<Rocket::Core::Element>::check(L, 1);
	if (element == nullptr) {
		return ade_set_args(L, "b", false);
	}
	auto plugin = tqxui::SoundPlugin::instance();
	if (plugin == nullptr) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", plugin->PlayElementSound(element, event, state ? state : ""));
}
const ade_func l_UserInterface_playElementSound("playElementSound", ui_playElementSound, l_UserInterface,
                                                "any element /* A libRocket element */, string event, string state "
                                                "= \"\"",
                                                "Plays an element specific sound with an optional state for "
                                                "differentiating different UI states.",
                                                "boolean", "true if a sound was played, false otherwise");

int ui_maybePlayCutscene(lua_State* L)
{
	enum_h type;
	bool restart_music = false;
	int score_index = 0;
	if (!ade_get_args(L, "obi", l_Enum.Get(&type), &restart_music, &score_index)) {
		return 0;
	}
	// The subtraction turns the script constant into a movie type counted from 0, so
	// LE_MOVIE_PRE_FICTION gives 0. This relies on the constants being consecutive and in the same
	// order as the engine's movie types. Other values only raise a warning.
	if (type.isValid() && type.index >= LE_MOVIE_PRE_FICTION && type.index <= LE_MOVIE_END_CAMPAIGN) {
		common_maybe_play_cutscene(static_cast<int>(type.index) - LE_MOVIE_PRE_FICTION, restart_music, score_index);
	} else {
		Warning(LOCATION, "Invalid movie type index %d", static_cast<int>(type.index));
	}
	return 0;
}
const ade_func l_UserInterface_maybePlayCutscene(
    "maybePlayCutscene", ui_maybePlayCutscene, l_UserInterface,
    "enumeration MovieType /* MOVIE_* */, boolean RestartMusic, number ScoreIndex",
    "Plays a cutscene, if one exists, for the appropriate state transition. If RestartMusic is true, then the "
    "music score at ScoreIndex will be started after the cutscene plays.",
    nullptr, "Returns nothing");

int ui_playCutscene(lua_State* L)
{
	const char* file = nullptr;
	bool restart_music = false;
	int score_index = 0;
	if (!ade_get_args(L, "sbi", &file, &restart_music, &score_index)) {
		return 0;
	}
	// Plays the file the script names, whereas ui_maybePlayCutscene passes on a movie type.
	common_play_cutscene(file, restart_music, score_index);
	return 0;
}
const ade_func l_UserInterface_playCutscene("playCutscene", ui_playCutscene, l_UserInterface,
                                            "string Filename, boolean RestartMusic, number ScoreIndex",
                                            "Plays a cutscene. If RestartMusic is true, then the music score at "
                                            "ScoreIndex will be started after the cutscene plays.",
                                            nullptr, "Returns nothing");

int ui_isCutscenePlaying(lua_State* L)
{
	return ade_set_args(L, "b", Movie_active);
}
const ade_func l_UserInterface_isCutscenePlaying("isCutscenePlaying", ui_isCutscenePlaying, l_UserInterface,
                                                 nullptr, "Checks if a cutscene is playing.", "boolean",
                                                 "true if a cutscene is playing, false otherwise");

int ui_launchURL(lua_State* L)
{
	const char* url = nullptr;
	if (!ade_get_args(L, "s", &url)) {
		return 0;
	}
	// The scheme and rate checks apply to scripts too, and a script gets no sign that its URL was
	// dropped.
	ui_launch_url(url);
	return 0;
}
const ade_func l_UserInterface_launchURL("launchURL", ui_launchURL, l_UserInterface, "string url",
                                         "Launches the given URL in a web browser", nullptr, "Returns nothing");

int ui_linkTexture(lua_State* L)
{
	texture_h* texture = nullptr;
	// The order matters: the pointer is tested for null before isValid is called through it.
	if (!ade_get_args(L, "o", l_Texture.GetPtr(&texture)) || texture == nullptr || !texture->isValid()) {
		return ade_set_error(L, "s", "");
	}
	// The text carries the bitmap handle, not the image: handle 42 gives "data:image/bmpman,42".
	// It is therefore of use only as long as that handle stays valid.
	const TQX_string source = "data:image/bmpman," + std::to_string(texture->handle);
	return ade_set_args(L, "s", source.c_str());
}
const ade_func l_UserInterface_linkTexture("linkTexture", ui_linkTexture, l_UserInterface, "texture texture",
                                           "Links a texture directly to librocket.", "string",
                                           "The name of the texture that can be used in the libRocket \"src\" "
                                           "attribute, or an empty string");

} // namespace

} // namespace api
} // namespace scripting
