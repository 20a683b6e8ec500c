// The cockpit display script types "display_info", "display", "cockpitdisplays" and
// "displays". Display names are matched with their case, unlike most names scripts give.

#include "scripting/api/objs/cockpit_display.h"

#include "graphics/2d.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

namespace {

// Bounds are checked before the record is touched. A class whose hud_enabled is off counts as
// having no displays to offer, so class handles on it are invalid even if its list has entries.
bool class_with_hud(int idx)
{
	return idx >= 0 && static_cast<size_t>(idx) < Ship_info.size() && Ship_info[static_cast<size_t>(idx)].hud_enabled;
}

// Only the object that Player_obj points to passes. When the player moves to another object,
// handles made for the earlier one stop being valid without anyone having to clear them.
// Player_obj is tested for null before OBJ_INDEX uses it.
bool is_player_ship(int obj_num)
{
	return obj_num >= 0 && obj_num < MAX_OBJECTS && Player_obj != nullptr && OBJ_INDEX(Player_obj) == obj_num;
}

} // namespace

bool cockpit_disp_info_h::isValid() const
{
	// The class test must stay first, since it proves that the Ship_info index used for the size
	// is in range. Display numbers start at 0, so a class with 3 displays accepts 0 to 2.
	return class_with_hud(m_ship_info_idx) && m_display_num != INVALID_DISPLAY_NUM &&
	       m_display_num < Ship_info[static_cast<size_t>(m_ship_info_idx)].displays.size();
}

bool cockpit_display_h::isValid() const
{
	// is_player_ship also proves that m_obj_num lies within Objects, so it has to come before the
	// type is read. The display number is held against the live Player_displays, not against the
	// class table.
	return is_player_ship(m_obj_num) && Objects[m_obj_num].type == OBJ_SHIP && m_display_num != INVALID_DISPLAY_NUM &&
	       m_display_num < Player_displays.size();
}

bool cockpit_displays_info_h::isValid() const
{
	return class_with_hud(m_ship_info_idx);
}

bool cockpit_displays_h::isValid() const
{
	// Player_ship is tested as well as the object, because the class is reached through it and
	// both the pointer and its class index must be good before Ship_info is read.
	if (!is_player_ship(m_obj_num) || Player_ship == nullptr || Player_ship->ship_info_index < 0 ||
	    static_cast<size_t>(Player_ship->ship_info_index) >= Ship_info.size()) {
		return false;
	}
	// The list exists only while the player's class has a cockpit model and the cockpit textures
	// are present. A single cockpit_display_h tests neither of these itself.
	return Ship_info[static_cast<size_t>(Player_ship->ship_info_index)].cockpit_model_num >= 0 &&
	       Player_cockpit_textures != nullptr;
}

namespace {

// ---- display_info -------------------------------------------------------------------------------

const cockpit_display_info* info_args(lua_State* L)
{
	cockpit_disp_info_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_DisplayInfo()->GetPtr(&h)) || !h->isValid()) {
		return nullptr;
	}
	// Points into the class record, so the display_info members read the class's table settings
	// and not the state of a display in flight.
	return &Ship_info[static_cast<size_t>(h->m_ship_info_idx)].displays[h->m_display_num];
}

int info_getName(lua_State* L)
{
	const cockpit_display_info* info = info_args(L);
	// A bad handle yields an empty string here, whereas the foreground and background names below
	// yield nil.
	return info != nullptr ? ade_set_args(L, "s", info->name) : ade_set_error(L, "s", "");
}
const ade_func l_DisplayInfo_getName("getName", info_getName, *get_l_DisplayInfo(), nullptr,
                                     "Gets the name of this cockpit display as defined in ships.tbl", "string",
                                     "The name string or empty if handle is invalid");

int info_getFileName(lua_State* L)
{
	const cockpit_display_info* info = info_args(L);
	return info != nullptr ? ade_set_args(L, "s", info->filename) : ade_set_error(L, "s", "");
}
const ade_func l_DisplayInfo_getFileName("getFileName", info_getFileName, *get_l_DisplayInfo(), nullptr,
                                         "Gets the file name of the target texture of this cockpit display", "string",
                                         "The file name string or empty if handle is invalid");

// An unset name and an empty one are treated alike: nothing is returned, and the script sees nil.
// Callers with a bad handle return 0 too, so a script cannot tell the two cases apart.
int optional_name(lua_State* L, const char* name)
{
	return name != nullptr && name[0] != '\0' ? ade_set_args(L, "s", name) : 0;
}

int info_getForegroundFileName(lua_State* L)
{
	const cockpit_display_info* info = info_args(L);
	return info != nullptr ? optional_name(L, info->fg_filename) : 0;
}
const ade_func l_DisplayInfo_getForegroundFileName("getForegroundFileName", info_getForegroundFileName,
                                                   *get_l_DisplayInfo(), nullptr,
                                                   "Gets the file name of the foreground texture of this cockpit "
                                                   "display",
                                                   "string", "The foreground file name string or nil if texture is "
                                                             "not set or on error");

int info_getBackgroundFileName(lua_State* L)
{
	const cockpit_display_info* info = info_args(L);
	return info != nullptr ? optional_name(L, info->bg_filename) : 0;
}
const ade_func l_DisplayInfo_getBackgroundFileName("getBackgroundFileName", info_getBackgroundFileName,
                                                   *get_l_DisplayInfo(), nullptr,
                                                   "Gets the file name of the background texture of this cockpit "
                                                   "display",
                                                   "string", "The background file name string or nil if texture is "
                                                             "not set or on error");

// Null is the callers' sign for a bad handle and gives -1, -1. Otherwise xy must point to at least
// two ints, as the size and offset arrays of both the class record and the live display do.
int pair_or_error(lua_State* L, const int* xy)
{
	return xy != nullptr ? ade_set_args(L, "ii", xy[0], xy[1]) : ade_set_error(L, "ii", -1, -1);
}

int info_getSize(lua_State* L)
{
	const cockpit_display_info* info = info_args(L);
	// The array turns into a pointer to its first element, so the argument is null only when info
	// is.
	return pair_or_error(L, info != nullptr ? info->size : nullptr);
}
const ade_func l_DisplayInfo_getSize("getSize", info_getSize, *get_l_DisplayInfo(), nullptr,
                                     "Gets the size of this cockpit display", "number, number",
                                     "Width and height of the display or -1, -1 on error");

int info_getOffset(lua_State* L)
{
	const cockpit_display_info* info = info_args(L);
	return pair_or_error(L, info != nullptr ? info->offset : nullptr);
}
const ade_func l_DisplayInfo_getOffset("getOffset", info_getOffset, *get_l_DisplayInfo(), nullptr,
                                       "Gets the offset of this cockpit display", "number, number",
                                       "x and y offset of the display or -1, -1 on error");

// ---- display ------------------------------------------------------------------------------------

cockpit_display_h* display_args(lua_State* L, const char* fmt, bool* set_clip = nullptr)
{
	cockpit_display_h* h = nullptr;
	// The format must fit the arguments: "o|b" when set_clip is given and "o" when it is null.
	// With the optional boolean left out, set_clip keeps the value the caller gave it beforehand.
	const bool read = set_clip != nullptr ? ade_get_args(L, fmt, get_l_CockpitDisplay()->GetPtr(&h), set_clip) != 0
	                                      : ade_get_args(L, fmt, get_l_CockpitDisplay()->GetPtr(&h)) != 0;
	return read && h->isValid() ? h : nullptr;
}

// The handle decides between error and success, not the bitmap. A good display with a negative
// bitmap still goes through the success path, with that number wrapped in the texture handle as it
// stands.
int texture_or_error(lua_State* L, cockpit_display_h* h, int bitmap)
{
	if (h == nullptr) {
		return ade_set_error(L, "o", get_l_Texture()->Set(texture_h()));
	}
	return ade_set_args(L, "o", get_l_Texture()->Set(texture_h(bitmap)));
}

int display_startRendering(lua_State* L)
{
	// This is the default for a script that passes no argument, so it must be set before the
	// arguments are read.
	bool set_clip = true;
	cockpit_display_h* h = display_args(L, "o|b", &set_clip);
	if (h == nullptr) {
		return texture_or_error(L, nullptr, -1);
	}
	const int num = static_cast<int>(h->m_display_num);
	const int target = ship_start_render_cockpit_display(num);
	// Clipping is set only once a render target was obtained. Without the target test, a failed
	// start would leave the display's region clipping whatever is being drawn to at that time.
	if (target >= 0 && set_clip) {
		const cockpit_display& d = Player_displays[h->m_display_num];
		// Offset and size are used as they stand, with GR_RESIZE_NONE asking for no scaling. With
		// offset 10, 20 and size 100, 50, drawing is held to x from 10 up to 110 and y from 20 up
		// to 70.
		gr_set_clip(d.offset[0], d.offset[1], d.size[0], d.size[1], GR_RESIZE_NONE);
	}
	return texture_or_error(L, h, target);
}
const ade_func l_CockpitDisplay_startRendering("startRendering", display_startRendering, *get_l_CockpitDisplay(),
                                               "[boolean setClip = true]",
                                               "Starts rendering to this cockpit display. That means if you get a "
                                               "valid texture handle from this function then the rendering system "
                                               "is ready to do a render to texture. If setClip is true then the "
                                               "clipping region will be set to the region of the cockpit display."
                                               "<br><b>Important:</b> You have to call stopRendering after you're "
                                               "done or this render target will never be released!",
                                               "texture", "texture handle that is being drawn to or invalid handle "
                                                          "on error");

int display_stopRendering(lua_State* L)
{
	cockpit_display_h* h = display_args(L, "o");
	if (h == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// The display's rendering is ended before the clip is reset. The reset happens whether or not
	// startRendering was asked to set a clip, so a clip region the script set by itself is lost as
	// well.
	ship_end_render_cockpit_display(static_cast<int>(h->m_display_num));
	gr_reset_clip();
	return ade_set_args(L, "b", true);
}
const ade_func l_CockpitDisplay_stopRendering("stopRendering", display_stopRendering, *get_l_CockpitDisplay(),
                                              nullptr, "Stops rendering to this cockpit display", "boolean",
                                              "true if successfull, false otherwise");

int display_getBackgroundTexture(lua_State* L)
{
	cockpit_display_h* h = display_args(L, "o");
	// The null test guards the indexing: display_args has already held m_display_num against
	// Player_displays, so a non-null handle may index it directly. The other display getters rely
	// on the same check.
	return texture_or_error(L, h, h != nullptr ? Player_displays[h->m_display_num].background : -1);
}
const ade_func l_CockpitDisplay_getBackgroundTexture("getBackgroundTexture", display_getBackgroundTexture,
                                                     *get_l_CockpitDisplay(), nullptr,
                                                     "Gets the background texture handle of this cockpit display",
                                                     "texture", "texture handle or invalid handle if no background "
                                                                "texture or an error happened");

int display_getForegroundTexture(lua_State* L)
{
	cockpit_display_h* h = display_args(L, "o");
	return texture_or_error(L, h, h != nullptr ? Player_displays[h->m_display_num].foreground : -1);
}
const ade_func l_CockpitDisplay_getForegroundTexture("getForegroundTexture", display_getForegroundTexture,
                                                     *get_l_CockpitDisplay(), nullptr,
                                                     "Gets the foreground texture handle of this cockpit display<br>"
                                                     "<b>Important:</b> If you want to do render to texture then you "
                                                     "have to use startRendering/stopRendering",
                                                     "texture", "texture handle or invalid handle if no foreground "
                                                                "texture or an error happened");

int display_getSize(lua_State* L)
{
	cockpit_display_h* h = display_args(L, "o");
	return pair_or_error(L, h != nullptr ? Player_displays[h->m_display_num].size : nullptr);
}
const ade_func l_CockpitDisplay_getSize("getSize", display_getSize, *get_l_CockpitDisplay(), nullptr,
                                        "Gets the size of this cockpit display", "number, number",
                                        "Width and height of the display or -1, -1 on error");

int display_getOffset(lua_State* L)
{
	cockpit_display_h* h = display_args(L, "o");
	return pair_or_error(L, h != nullptr ? Player_displays[h->m_display_num].offset : nullptr);
}
const ade_func l_CockpitDisplay_getOffset("getOffset", display_getOffset, *get_l_CockpitDisplay(), nullptr,
                                          "Gets the offset of this cockpit display", "number, number",
                                          "x and y offset of the display or -1, -1 on error");

// ---- The lists ----------------------------------------------------------------------------------

constexpr const char* Display_not_found = "Couldn't find cockpit display info with name \"%s\"";

// The 1-based number at the index place, or false when a name stands there.
bool index_number(lua_State* L, int& n)
{
	// lua_isnumber also accepts a string that reads as a number. The key "2" therefore picks the
	// second display, and a display whose name is "2" cannot be found by that name.
	if (lua_isnumber(L, 2) == 0) {
		return false;
	}
	n = static_cast<int>(lua_tointeger(L, 2));
	return true;
}

int infos_len(lua_State* L)
{
	cockpit_displays_info_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_CockpitDisplayInfos()->GetPtr(&h)) || !h->isValid()) {
		// The error value is -1, so that a script can tell a bad handle from a class that has 0
		// displays.
		return ade_set_error(L, "i", -1);
	}
	return ade_set_args(L, "i", static_cast<int>(Ship_info[static_cast<size_t>(h->m_ship_info_idx)].displays.size()));
}
const ade_func l_CockpitDisplayInfos_len("__len", infos_len, *get_l_CockpitDisplayInfos(), nullptr,
                                         "Number of cockpit displays for this ship class", "number",
                                         "number of cockpit displays or -1 on error");

int infos_index(lua_State* L)
{
	cockpit_displays_info_h* h = nullptr;
	int n = 0;
	if (index_number(L, n)) {
		// A number that is out of range raises no script error. Negative ones are turned away
		// here; one that is too high gives a handle that fails its own isValid, so 5 on a class
		// with 3 displays stores number 4, which is not below 3.
		if (!ade_get_args(L, "oi", get_l_CockpitDisplayInfos()->GetPtr(&h), &n) || n < 0) {
			return ade_set_error(L, "o", get_l_DisplayInfo()->Set(cockpit_disp_info_h()));
		}
		// An invalid list passes on class -1, which makes the resulting handle invalid whatever
		// its display number.
		const int cls = h->isValid() ? h->m_ship_info_idx : -1;
		// 0 becomes the invalid number: the handle tests itself on use.
		return ade_set_args(L, "o",
		                    get_l_DisplayInfo()->Set(cockpit_disp_info_h(cls, static_cast<size_t>(n) - 1)));
	}
	const char* name = nullptr;
	if (!ade_get_args(L, "os", get_l_CockpitDisplayInfos()->GetPtr(&h), &name) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_DisplayInfo()->Set(cockpit_disp_info_h()));
	}
	// Names are searched in table order and the first match wins, so a later display with the same
	// name can be reached only by number. The handle takes the 0-based position i directly, with
	// no shift as in the number path.
	const auto& displays = Ship_info[static_cast<size_t>(h->m_ship_info_idx)].displays;
	for (size_t i = 0; i < displays.size(); ++i) {
		if (strcmp(displays[i].name, name) == 0) {
			return ade_set_args(L, "o", get_l_DisplayInfo()->Set(cockpit_disp_info_h(h->m_ship_info_idx, i)));
		}
	}
	// Unlike a bad number, an unknown name is reported to the script's author before the invalid
	// handle is returned.
	os::dialogs::LuaError(L, Display_not_found, name);
	return ade_set_error(L, "o", get_l_DisplayInfo()->Set(cockpit_disp_info_h()));
}
const ade_indexer l_CockpitDisplayInfos_index(infos_index, *get_l_CockpitDisplayInfos(), "number/string",
                                              "Returns the specified cockpit display", "display_info",
                                              "Display handle or invalid handle on error");

int displays_len(lua_State* L)
{
	cockpit_displays_h* h = nullptr;
	if (!ade_get_args(L, "o", get_l_CockpitDisplays()->GetPtr(&h)) || !h->isValid()) {
		return ade_set_error(L, "i", -1);
	}
	// Counts the displays the player ship has now, not those its class record lists.
	return ade_set_args(L, "i", static_cast<int>(Player_displays.size()));
}
const ade_func l_CockpitDisplays_len("__len", displays_len, *get_l_CockpitDisplays(), nullptr,
                                     "Gets the number of cockpit displays for the player ship", "number",
                                     "number of displays or -1 on error");

int displays_index(lua_State* L)
{
	cockpit_displays_h* h = nullptr;
	int n = 0;
	if (index_number(L, n)) {
		if (!ade_get_args(L, "oi", get_l_CockpitDisplays()->GetPtr(&h), &n) || n < 0) {
			return ade_set_error(L, "o", get_l_CockpitDisplay()->Set(cockpit_display_h()));
		}
		// The list's own validity is not tested on this path. Its object number is copied into the
		// new handle, which checks the object and the display number each time it is used. As
		// above, 1 becomes 0, and 0 wraps round to the invalid number.
		return ade_set_args(L, "o",
		                    get_l_CockpitDisplay()->Set(cockpit_display_h(h->m_obj_num, static_cast<size_t>(n) - 1)));
	}
	const char* name = nullptr;
	if (!ade_get_args(L, "os", get_l_CockpitDisplays()->GetPtr(&h), &name) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_CockpitDisplay()->Set(cockpit_display_h()));
	}
	// Searches the live displays, so the position found fits Player_displays at this moment. If
	// that list is rebuilt, a handle kept by a script may name a different display.
	for (size_t i = 0; i < Player_displays.size(); ++i) {
		if (strcmp(Player_displays[i].name, name) == 0) {
			return ade_set_args(L, "o", get_l_CockpitDisplay()->Set(cockpit_display_h(h->m_obj_num, i)));
		}
	}
	os::dialogs::LuaError(L, Display_not_found, name);
	return ade_set_error(L, "o", get_l_CockpitDisplay()->Set(cockpit_display_h()));
}
const ade_indexer l_CockpitDisplays_index(displays_index, *get_l_CockpitDisplays(), "number/string",
                                          "Gets a cockpit display from the present player displays by either the "
                                          "index or the name of the display",
                                          "display", "Display handle or invalid handle on error");

} // namespace

} // namespace api
} // namespace scripting
