// The "font" script type.

#include "graphics/software/font.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"

#include <lua.hpp>

#include <cstring>

namespace scripting {
namespace api {

// Lets scripts inspect loaded fonts and change their names and vertical offsets. A handle stores a
// font number and asks the font manager about it on every use, so its validity follows the
// manager's current state. Members fetch the font through the handle and return a fallback when
// there is none. Changes are made to the font itself, not to the handle, so other handles with the
// same number see them.
bool font_h::isValid() const
{
	return font::FontManager::isFontNumberValid(index);
}

// The validity test guards the lookup, so callers get null for a bad number and need no check of
// their own beyond that.
font::VTFont* font_h::Get() const
{
	return isValid() ? font::FontManager::getFont(index) : nullptr;
}

// Returns -1 for a number the manager no longer accepts, even though the handle still stores the
// old one.
int font_h::GetIndex() const
{
	return isValid() ? index : -1;
}

namespace {

// The second upvalue of the running C closure tells an assignment from a read. It must therefore
// be called with the L of the property function itself, as upvalues belong to the function being
// run.
bool setting(lua_State* L)
{
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

int font_tostring(lua_State* L)
{
	font_h* fh = nullptr;
	// The order matters: fh is null until the handle has been read, so the reader has to succeed
	// before Get is called.
	if (!ade_get_args(L, "o", get_l_Font()->GetPtr(&fh)) || fh->Get() == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", fh->Get()->getName());
}
const ade_func l_Font_tostring("__tostring", font_tostring, *get_l_Font(), nullptr, "Name of font", "string",
                               "Font filename, or an empty string if the handle is invalid");

// Fonts are told apart by name: two entries that bear one name are one font to scripts.
int font_eq(lua_State* L)
{
	font_h* a = nullptr;
	font_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Font()->GetPtr(&a), get_l_Font()->GetPtr(&b))) {
		return ade_set_error(L, "b", false);
	}
	const font::VTFont* fa = a->Get();
	const font::VTFont* fb = b->Get();
	// Both pointers are tested before the names are compared, so a handle without a font equals
	// nothing, itself included.
	return ade_set_args(L, "b", fa != nullptr && fb != nullptr && fa->getName() == fb->getName());
}
const ade_func l_Font_eq("__eq", font_eq, *get_l_Font(), "font, font", "Checks if the two fonts are equal", "boolean",
                         "true if equal, false otherwise");

// Serves both Filename and Name, so a write to one shows in the other. Renaming also affects
// font_eq, which compares names: a font given another's name becomes equal to it for scripts.
int font_name(lua_State* L)
{
	font_h* fh = nullptr;
	const char* name = nullptr;
	const int n = ade_get_args(L, "o|s", get_l_Font()->GetPtr(&fh), &name);
	if (n == 0 || fh->Get() == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// Stores only when a string was really read; otherwise the assignment returns the unchanged
	// name.
	if (setting(L) && n >= 2 && name != nullptr) {
		fh->Get()->setName(name);
	}
	return ade_set_args(L, "s", fh->Get()->getName());
}
const ade_virtvar l_Font_Filename("Filename", font_name, *get_l_Font(), "string",
                                  "Name of font (including extension)<br><b>Important:</b>This variable is "
                                  "deprecated. Use <i>Name</i> instead.",
                                  "string", nullptr);
const ade_virtvar l_Font_Name("Name", font_name, *get_l_Font(), "string", "Name of font (including extension)",
                              "string", nullptr);

int font_familyName(lua_State* L)
{
	font_h* fh = nullptr;
	const char* name = nullptr;
	const int n = ade_get_args(L, "o|s", get_l_Font()->GetPtr(&fh), &name);
	if (n == 0 || fh->Get() == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// The error appears only if a string was supplied. The family name is returned either way and
	// never changed.
	if (setting(L) && n >= 2) {
		os::dialogs::LuaError(L, "Setting font family name is not supported!");
	}
	return ade_set_args(L, "s", fh->Get()->getFamilyName());
}
const ade_virtvar l_Font_FamilyName("FamilyName", font_familyName, *get_l_Font(), "string",
                                    "Family Name of font. Bitmap fonts always return 'Quorvel Font'.", "string",
                                    nullptr);

int font_height(lua_State* L)
{
	font_h* fh = nullptr;
	int height = -1;
	if (!ade_get_args(L, "o|i", get_l_Font()->GetPtr(&fh), &height) || fh->Get() == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// height keeps -1 when no number was given, so only a positive value brings up the error.
	// Assigning 0 or less is treated as a read.
	if (setting(L) && height > 0) {
		os::dialogs::LuaError(L, "Height setting isn't available anymore!");
	}
	return ade_set_args(L, "f", fh->Get()->getHeight());
}
const ade_virtvar l_Font_Height("Height", font_height, *get_l_Font(), "number", "Height of font (in pixels)",
                                "number", "Font height, or 0 if the handle is invalid");

// One body for both offsets, with Top choosing the getter and setter at compile time. Both
// branches of each choice must compile in either instance.
template <bool Top>
int font_offset(lua_State* L)
{
	font_h* fh = nullptr;
	float value = -1.0f;
	if (!ade_get_args(L, "o|f", get_l_Font()->GetPtr(&fh), &value) || fh->Get() == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	font::VTFont* f = fh->Get();
	// The preset -1 marks a missing value, and the test also drops zero and negatives. Assigning
	// 4.5 stores 4.5, while 0 or -2 leaves the old offset, which is then returned.
	if (setting(L) && value > 0.0f) {
		if (Top) {
			f->setTopOffset(value);
		} else {
			f->setBottomOffset(value);
		}
	}
	return ade_set_args(L, "f", Top ? f->getTopOffset() : f->getBottomOffset());
}
const ade_virtvar l_Font_TopOffset("TopOffset", font_offset<true>, *get_l_Font(), "number",
                                   "The offset this font has from the baseline of textdrawing downwards. (in pixels)",
                                   "number", "Font top offset, or 0 if the handle is invalid");
const ade_virtvar l_Font_BottomOffset("BottomOffset", font_offset<false>, *get_l_Font(), "number",
                                      "The space (in pixels) this font skips downwards after drawing a line of text",
                                      "number", "Font bottom offset, or 0 if the handle is invalid");

// A handle to no loaded font answers false: there is no font to ask.
template <bool AutoSize>
int font_scaling(lua_State* L)
{
	font_h* fh = nullptr;
	if (!ade_get_args(L, "o", get_l_Font()->GetPtr(&fh))) {
		// No value is returned here, which Lua sees as nil. This is the nil case that the
		// descriptions below mention beside false.
		return 0;
	}
	const font::VTFont* f = fh->Get();
	if (f == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// AutoSize picks which of the font's two scaling flags is returned, so hasAutoSize and
	// hasCanScale share the same handling of bad handles.
	return ade_set_args(L, "b", AutoSize ? f->getAutoScaleBehavior() : f->getScaleBehavior());
}
const ade_func l_Font_hasAutoSize("hasAutoSize", font_scaling<true>, *get_l_Font(), nullptr,
                                  "True if VNO will auto size this font, false or nil if not", "boolean",
                                  "Detects whether the font has Auto Size activated");
const ade_func l_Font_hasCanScale("hasCanScale", font_scaling<false>, *get_l_Font(), nullptr,
                                  "True if this font is allowed to scale based on user settings, false or nil if not",
                                  "boolean", "Detects whether the font can scale");

} // namespace

} // namespace api
} // namespace scripting
