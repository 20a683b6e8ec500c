// The "HudGauge" and "HudGaugeDrawFunctions" script types. Drawing calls take points relative to
// the gauge's position in its base resolution and go through the gauge's own helpers, so a
// scripted gauge scales, slews and renders into cockpit displays like the built-in ones.

#include "scripting/api/objs/hudgauge.h"

#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudgauge.h"
#include "hud/hudparse.h"
#include "hud/hudscripting.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"

#include <lua.hpp>

#include <algorithm>

namespace scripting {
namespace api {

// Offers HUD gauges to Lua through two handle types, one for reading and changing a gauge's
// settings and one for drawing in its place on the screen. Both yield a HudGauge pointer, and the
// gauge itself holds all the state, so changes show at once to other users of that gauge. Settings
// callbacks return no value, which Lua sees as nil, when they get no gauge; drawing callbacks
// return false instead. Drawing coordinates pass through at(), which adds the gauge's position,
// before they reach the gauge's render methods.
int hud_gauge_level_alpha()
{
	// Each step of the HUD setting is worth 16: a setting of 7 gives 128. A setting of 15 would
	// give 256, which the cap brings down to 255, the largest alpha.
	return std::min((HUD_color_alpha + 1) * 16, 255);
}

namespace {

// Receives the address of the stored value, and that value is itself a HudGauge pointer, hence the
// cast to a pointer to a pointer. It tests for null only and can't tell whether the gauge still
// exists, so a handle must not be used after its gauge is destroyed.
bool hudgauge_validator(const void* v)
{
	return *static_cast<HudGauge* const*>(v) != nullptr;
}
const ade_validator l_HudGauge_validator_registrar(l_HudGauge, &hudgauge_validator);

constexpr int Object_type_custom = 0;
// HudGauge_RenderFunction_f compares this with getObjectType(). It has to agree with the number
// that scripted gauges report, or the property yields nothing for them.
constexpr int Object_type_scripting = 56;

// Folds a failed read and a null pointer into one null result, so callers need a single test. It
// suits callbacks whose only argument is the handle; those with more arguments read the whole list
// in one ade_get_args call.
HudGauge* gauge_arg(lua_State* L)
{
	HudGauge* gauge = nullptr;
	if (!ade_get_args(L, "o", l_HudGauge.Get(&gauge))) {
		return nullptr;
	}
	return gauge;
}

// Returns one Lua value for an object but four for components, in the order red, green, blue,
// alpha. The return value tells Lua how many were pushed, so it must be passed on unchanged by the
// caller.
int color_result(lua_State* L, const color& c, bool as_object)
{
	if (as_object) {
		return ade_set_args(L, "o", l_Color.Set(c));
	}
	return ade_set_args(L, "iiii", c.red, c.green, c.blue, c.alpha);
}

// ---- HudGauge -----------------------------------------------------------------------------------

int HudGauge_isCustom_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	return ade_set_args(L, "b", gauge->isCustom());
}

int HudGauge_Name_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	// Gives the optional string of an assignment somewhere to go; its value is never used, because
	// the name can't be changed.
	const char* ignored = nullptr;
	if (!ade_get_args(L, "o|s", l_HudGauge.Get(&gauge), &ignored) || gauge == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the hud gauge name is not supported");
	}
	// Only custom gauges get past this point, so for a built-in gauge the property is nil and not
	// an empty string.
	if (gauge->getObjectType() != Object_type_custom) {
		return 0;
	}
	return ade_set_args(L, "s", gauge->getCustomGaugeName());
}

int HudGauge_Text_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	const char* text = nullptr;
	if (!ade_get_args(L, "o|s", l_HudGauge.Get(&gauge), &text) || gauge == nullptr) {
		return 0;
	}
	if (gauge->getObjectType() != Object_type_custom) {
		return 0;
	}
	// When no string was read the pointer is still null and the old text stays. An empty string is
	// not null, so assigning one does replace the text.
	if (is_assignment(L) && text != nullptr) {
		gauge->updateCustomGaugeText(text);
	}
	// Fetched after the update, so an assignment and a later read report the same text.
	return ade_set_args(L, "s", gauge->getCustomGaugeText().c_str());
}

int HudGauge_ConfigType_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	const char* ignored = nullptr;
	if (!ade_get_args(L, "o|s", l_HudGauge.Get(&gauge), &ignored) || gauge == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the hud gauge config type is not supported");
	}
	const int type = gauge->getConfigType();
	// The type is used as an index into Legacy_HUD_gauges, so both ends of the range are checked
	// first. A gauge whose type lies outside it has no name there and the script gets nil.
	if (type < 0 || type >= NUM_HUD_GAUGES) {
		return 0;
	}
	return ade_set_args(L, "s", Legacy_HUD_gauges[type].name);
}

int HudGauge_ObjectType_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	const char* ignored = nullptr;
	if (!ade_get_args(L, "o|s", l_HudGauge.Get(&gauge), &ignored) || gauge == nullptr) {
		return 0;
	}
	if (is_assignment(L)) {
		os::dialogs::LuaError(L, "Setting the hud gauge object type is not supported");
	}
	const int type = gauge->getObjectType();
	// Answered before the search, so the custom type doesn't rely on having an entry in
	// Hud_gauge_types.
	if (type == Object_type_custom) {
		return ade_set_args(L, "s", "Custom");
	}
	// The type number is matched against each entry's type field and is not used as an index, so
	// the table's order is free. The first match wins, and a number without an entry gives nil.
	for (int i = 0; i < Num_hud_gauge_types; ++i) {
		if (Hud_gauge_types[i].type == type) {
			return ade_set_args(L, "s", Hud_gauge_types[i].name);
		}
	}
	return 0;
}

int HudGauge_getBaseResolution_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	return ade_set_args(L, "ii", gauge->getBaseWidth(), gauge->getBaseHeight());
}

int HudGauge_getAspectQuotient_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	return ade_set_args(L, "f", gauge->getAspectQuotient());
}

int HudGauge_getPosition_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	// Points to the gauge's own coordinates, x at 0 and y at 1; at() uses the same axis numbers.
	const int* pos = gauge->getPosition();
	return ade_set_args(L, "ii", pos[0], pos[1]);
}

int HudGauge_setPosition_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	int x = 0;
	int y = 0;
	// Both coordinates are required: a call with only x fails here and leaves the gauge where it
	// was.
	if (!ade_get_args(L, "oii", l_HudGauge.Get(&gauge), &x, &y) || gauge == nullptr) {
		return 0;
	}
	gauge->setGaugeCoords(x, y);
	return 0;
}

int HudGauge_getFont_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	const int font = gauge->getFont();
	// The gauge's font number is checked against the fonts loaded now. Outside that range the
	// script still gets a font object, but one holding -1, so its own validity check fails and no
	// wrong index is passed on.
	if (font < 0 || static_cast<size_t>(font) >= font::FontManager::numberOfFonts()) {
		return ade_set_error(L, "o", l_Font.Set(font_h()));
	}
	return ade_set_args(L, "o", l_Font.Set(font_h(font)));
}

int HudGauge_getOriginAndOffset_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	float ox = 0.0f;
	float oy = 0.0f;
	int dx = 0;
	int dy = 0;
	// Origin and offset come back through four separate outputs and are pushed in that order: two
	// floats, then two integers.
	gauge->getOriginAndOffset(&ox, &oy, &dx, &dy);
	return ade_set_args(L, "ffii", ox, oy, dx, dy);
}

int HudGauge_getCoords_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	bool use = false;
	int x = 0;
	int y = 0;
	gauge->getCoords(&use, &x, &y);
	// The coordinates are pushed even when the first result is false, so a script has to look at
	// that flag before it relies on the other two values.
	return ade_set_args(L, "bii", use, x, y);
}

int HudGauge_isHiRes_f(lua_State* L)
{
	HudGauge* gauge = gauge_arg(L);
	if (gauge == nullptr) {
		return 0;
	}
	return ade_set_args(L, "b", gauge->isHiRes());
}

int HudGauge_getColor_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	bool as_object = false;
	if (!ade_get_args(L, "o|b", l_HudGauge.Get(&gauge), &as_object) || gauge == nullptr) {
		return 0;
	}
	return color_result(L, gauge->getColor(), as_object);
}

// Accepts two call forms, told apart by the second stack entry: separate numbers, or one colour
// object. lua_isnumber also accepts a string that converts to a number, so "255" selects the
// number form.
int HudGauge_setColor_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	int r = 0;
	int g = 0;
	int b = 0;
	int a = 255;
	if (lua_isnumber(L, 2)) {
		// -1 stands for an alpha that was not given. It can't clash with a real one, and a
		// negative alpha from the script is treated the same way: both take the opacity that
		// follows the HUD setting.
		int alpha = -1;
		if (!ade_get_args(L, "oiii|i", l_HudGauge.Get(&gauge), &r, &g, &b, &alpha)) {
			return 0;
		}
		a = alpha < 0 ? hud_gauge_level_alpha() : alpha;
	} else {
		color c{};
		// Gives the colour a defined starting value, opaque black, before ade_get_args fills it
		// from the script's object.
		gr_init_alphacolor(&c, 0, 0, 0, 255);
		ade_get_args(L, "oo", l_HudGauge.Get(&gauge), l_Color.Get(&c));
		r = c.red;
		g = c.green;
		b = c.blue;
		a = c.alpha;
	}
	// Covers both call forms. It must come after the branches, since either of them may leave the
	// pointer null.
	if (gauge == nullptr) {
		return 0;
	}
	// Brings script values into the range of a colour component: 300 becomes 255 and -5 becomes 0.
	const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
	// The lock has to be lifted first so that the update can replace a colour that was locked
	// before. It is then set whatever its earlier state, so a gauge that was unlocked on entry is
	// locked on return.
	gauge->sexpLockConfigColor(false);
	gauge->updateColor(clamp(r), clamp(g), clamp(b), clamp(a));
	gauge->sexpLockConfigColor(true);
	return 0;
}

int HudGauge_setRenderOverride_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	bool override_draw = false;
	// The flag is optional and starts as false, so a call without it switches the override off.
	if (!ade_get_args(L, "o|b", l_HudGauge.Get(&gauge), &override_draw) || gauge == nullptr) {
		return 0;
	}
	gauge->updateScriptingOverride(override_draw);
	return ade_set_args(L, "b", gauge->getScriptingOverride());
}

int HudGauge_RenderFunction_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	luacpp::LuaFunction fn;
	if (!ade_get_args(L, "o|u", l_HudGauge.Get(&gauge), &fn) || gauge == nullptr ||
	    gauge->getObjectType() != Object_type_scripting) {
		return 0;
	}
	// The number alone doesn't prove the C++ class. dynamic_cast gives null for a gauge of another
	// class, where a static_cast would lead to undefined behaviour in the calls below.
	auto* scripted = dynamic_cast<HudGaugeScripting*>(gauge);
	if (scripted == nullptr) {
		return 0;
	}
	// A missing or invalid function is ignored, so an assignment can replace the render function
	// but can't remove it.
	if (is_assignment(L) && fn.isValid()) {
		scripted->setRenderFunction(fn);
	}
	return ade_set_args(L, "u", scripted->getRenderFunction());
}

const ade_func l_HudGauge_isCustom("isCustom", HudGauge_isCustom_f, l_HudGauge, {},
                                   "Custom HUD Gauge status", "boolean", "If HUD gauge is custom or not");
const ade_virtvar l_HudGauge_Name("Name", HudGauge_Name_f, l_HudGauge, "string", "Custom HUD Gauge name", "string",
                                  "Custom HUD Gauge name, or nil if HUD gauge is invalid");
const ade_virtvar l_HudGauge_Text("Text", HudGauge_Text_f, l_HudGauge, "string", "Custom HUD Gauge text", "string",
                                  "Custom HUD Gauge text, or nil if HUD gauge is invalid");
const ade_virtvar l_HudGauge_ConfigType("ConfigType", HudGauge_ConfigType_f, l_HudGauge, "string",
                                        "The config type of a built-in HUD gauge", "string",
                                        "The config type, or nil if the gauge has none or is invalid");
const ade_virtvar l_HudGauge_ObjectType("ObjectType", HudGauge_ObjectType_f, l_HudGauge, "string",
                                        "The object type of the HUD gauge, \"Custom\" for custom gauges", "string",
                                        "The object type, or nil if the gauge is invalid");
const ade_func l_HudGauge_getBaseResolution("getBaseResolution", HudGauge_getBaseResolution_f, l_HudGauge, {},
                                            "Returns the base width and base height (which may be different from the "
                                            "screen width and height) used by the specified HUD gauge.",
                                            "number, number", "Base width and height");
const ade_func l_HudGauge_getAspectQuotient("getAspectQuotient", HudGauge_getAspectQuotient_f, l_HudGauge, {},
                                            "Returns the aspect quotient (ratio between the current aspect ratio and "
                                            "the HUD's native aspect ratio) used by the specified HUD gauge.",
                                            "number", "Aspect quotient");
const ade_func l_HudGauge_getPosition("getPosition", HudGauge_getPosition_f, l_HudGauge, {},
                                      "Returns the position of the specified HUD gauge.", "number, number",
                                      "X and Y coordinates");
const ade_func l_HudGauge_setPosition("setPosition", HudGauge_setPosition_f, l_HudGauge, "number, number",
                                      "Sets the position of the specified HUD gauge.", nullptr, nullptr);
const ade_func l_HudGauge_getFont("getFont", HudGauge_getFont_f, l_HudGauge, {},
                                  "Returns the font used by the specified HUD gauge.", "font", "The font handle");
const ade_func l_HudGauge_getOriginAndOffset("getOriginAndOffset", HudGauge_getOriginAndOffset_f, l_HudGauge, {},
                                             "Returns the origin and offset of the specified HUD gauge as specified "
                                             "in the table.",
                                             "number, number, number, number", "Origin X, Origin Y, Offset X, Offset Y");
const ade_func l_HudGauge_getCoords("getCoords", HudGauge_getCoords_f, l_HudGauge, {},
                                    "Returns the coordinates of the specified HUD gauge as specified in the table.",
                                    "boolean, number, number",
                                    "Whether the coordinates are used, and the X and Y coordinates");
const ade_func l_HudGauge_isHiRes("isHiRes", HudGauge_isHiRes_f, l_HudGauge, {},
                                  "Returns whether this is a hi-res HUD gauge, determined by whether the +Filename "
                                  "property is prefaced with \"2_\".",
                                  "boolean", "Whether the gauge is hi-res");
const ade_func l_HudGauge_getColor("getColor", HudGauge_getColor_f, l_HudGauge, "[boolean ReturnType]",
                                   "Gets the current color of the gauge. If ReturnType is false or omitted, returns "
                                   "the red, green, blue and alpha values; if true, a color object.",
                                   "number, number, number, number | color", "The gauge's colour");
const ade_func l_HudGauge_setColor("setColor", HudGauge_setColor_f, l_HudGauge,
                                   "number|color /* red value or color object */, [number Green, number Blue, number "
                                   "Alpha]",
                                   "Sets the current color of the gauge, overriding a colour locked by the mission.",
                                   nullptr, nullptr);
const ade_func l_HudGauge_setRenderOverride("setRenderOverride", HudGauge_setRenderOverride_f, l_HudGauge, "boolean",
                                            "Sets whether the gauge is kept from drawing, whatever its other "
                                            "switches say.",
                                            "boolean", "The override now in force");
const ade_virtvar l_HudGauge_RenderFunction("RenderFunction", HudGauge_RenderFunction_f, l_HudGauge,
                                            "function (HudGaugeDrawFunctions gauge_handle) => void",
                                            "For scripted HUD gauges, the function that will be called for rendering "
                                            "the HUD gauge",
                                            "function (HudGaugeDrawFunctions gauge_handle) => void",
                                            "Render function or nil if no action is set or handle is invalid");

// ---- HudGaugeDrawFunctions ----------------------------------------------------------------------

// The gauge's position plus a relative point, in floating point, truncated.
int at(const HudGauge* gauge, int axis, float v)
{
	// The sum is formed before the cast, and the cast cuts towards zero. With the gauge at 100, an
	// offset of 2.7 gives 102 and one of -0.5 gives 99; cutting the offset first would give 100 in
	// the second case.
	return static_cast<int>(static_cast<float>(gauge->getPosition()[axis]) + v);
}

// Like the other drawing callbacks, it takes the separate drawing handle type, so a script can't
// draw with an ordinary gauge handle. True means that the arguments were accepted and the render
// call was made, not that something became visible.
int HudGaugeDrawFuncs_drawString_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	const char* text = nullptr;
	float x = 0.0f;
	float y = 0.0f;
	if (!ade_get_args(L, "osff", l_HudGaugeDrawFuncs.Get(&gauge), &text, &x, &y) || gauge == nullptr) {
		return ade_set_args(L, "b", false);
	}
	gauge->renderString(at(gauge, 0, x), at(gauge, 1, y), text, 1.0f, false);
	return ade_set_args(L, "b", true);
}

int HudGaugeDrawFuncs_drawLine_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	float x1 = 0.0f;
	float y1 = 0.0f;
	float x2 = 0.0f;
	float y2 = 0.0f;
	if (!ade_get_args(L, "offff", l_HudGaugeDrawFuncs.Get(&gauge), &x1, &y1, &x2, &y2) || gauge == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// Each end is moved by the gauge's position and cut to whole units by itself, so the length
	// can differ by a unit from that of the line the script asked for.
	gauge->renderLine(at(gauge, 0, x1), at(gauge, 1, y1), at(gauge, 0, x2), at(gauge, 1, y2), false);
	return ade_set_args(L, "b", true);
}

int HudGaugeDrawFuncs_drawCircle_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	float radius = 0.0f;
	float x = 0.0f;
	float y = 0.0f;
	bool filled = true;
	// The radius comes before the point in the argument list. The circle is filled unless the
	// script passes false.
	if (!ade_get_args(L, "offf|b", l_HudGaugeDrawFuncs.Get(&gauge), &radius, &x, &y, &filled) || gauge == nullptr) {
		return ade_set_args(L, "b", false);
	}
	// The gauge method is given a diameter. Doubling before the cast keeps half units: a radius of
	// 2.6 gives 5, where cutting first would give 4.
	gauge->renderCircle(at(gauge, 0, x), at(gauge, 1, y), static_cast<int>(radius * 2.0f), filled, false);
	return ade_set_args(L, "b", true);
}

// Takes two corners, but the filled and outlined forms hand them on differently: a position with a
// size for the first, absolute end points for the second.
int HudGaugeDrawFuncs_drawRectangle_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	float x1 = 0.0f;
	float y1 = 0.0f;
	float x2 = 0.0f;
	float y2 = 0.0f;
	bool filled = true;
	if (!ade_get_args(L, "offff|b", l_HudGaugeDrawFuncs.Get(&gauge), &x1, &y1, &x2, &y2, &filled) ||
	    gauge == nullptr) {
		return ade_set_args(L, "b", false);
	}
	if (filled) {
		// Width and height are differences, so the gauge's position must not be added to them:
		// corners at x 10 and 30 give a width of 20 wherever the gauge is. If the second corner
		// lies left of or above the first, the size passed on is negative.
		gauge->renderRect(at(gauge, 0, x1), at(gauge, 1, y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1),
		                  false);
	} else {
		// The outline is drawn as top, bottom, left and right edges. Neighbouring edges share a
		// corner point, so swapping the two corners still gives the same four sides.
		gauge->renderLine(at(gauge, 0, x1), at(gauge, 1, y1), at(gauge, 0, x2), at(gauge, 1, y1), false);
		gauge->renderLine(at(gauge, 0, x1), at(gauge, 1, y2), at(gauge, 0, x2), at(gauge, 1, y2), false);
		gauge->renderLine(at(gauge, 0, x1), at(gauge, 1, y1), at(gauge, 0, x1), at(gauge, 1, y2), false);
		gauge->renderLine(at(gauge, 0, x2), at(gauge, 1, y1), at(gauge, 0, x2), at(gauge, 1, y2), false);
	}
	return ade_set_args(L, "b", true);
}

int HudGaugeDrawFuncs_drawImage_f(lua_State* L)
{
	HudGauge* gauge = nullptr;
	texture_h* tex = nullptr;
	float x = 0.0f;
	float y = 0.0f;
	// The image is required but the point is not; without one the offsets stay 0 and the image
	// lands at the gauge's own position.
	if (!ade_get_args(L, "oo|ff", l_HudGaugeDrawFuncs.Get(&gauge), l_Texture.GetPtr(&tex), &x, &y) ||
	    gauge == nullptr || tex == nullptr || !tex->isValid()) {
		return ade_set_args(L, "b", false);
	}
	gauge->renderBitmapColor(tex->handle, at(gauge, 0, x), at(gauge, 1, y), 1.0f, false);
	return ade_set_args(L, "b", true);
}

const ade_func l_HudGaugeDrawFuncs_drawString("drawString", HudGaugeDrawFuncs_drawString_f, l_HudGaugeDrawFuncs,
                                              "string text, number x, number y",
                                              "Draws a string in the context of the HUD gauge.", "boolean",
                                              "true on success, false otherwise");
const ade_func l_HudGaugeDrawFuncs_drawLine("drawLine", HudGaugeDrawFuncs_drawLine_f, l_HudGaugeDrawFuncs,
                                            "number X1, number Y1, number X2, number Y2",
                                            "Draws a line in the context of the HUD gauge.", "boolean",
                                            "true on success, false otherwise");
const ade_func l_HudGaugeDrawFuncs_drawCircle("drawCircle", HudGaugeDrawFuncs_drawCircle_f, l_HudGaugeDrawFuncs,
                                              "number radius, number X, number Y, [boolean filled=true]",
                                              "Draws a circle in the context of the HUD gauge.", "boolean",
                                              "true on success, false otherwise");
const ade_func l_HudGaugeDrawFuncs_drawRectangle("drawRectangle", HudGaugeDrawFuncs_drawRectangle_f,
                                                 l_HudGaugeDrawFuncs,
                                                 "number X1, number Y1, number X2, number Y2, [boolean Filled=true]",
                                                 "Draws a rectangle in the context of the HUD gauge.", "boolean",
                                                 "true on success, false otherwise");
const ade_func l_HudGaugeDrawFuncs_drawImage("drawImage", HudGaugeDrawFuncs_drawImage_f, l_HudGaugeDrawFuncs,
                                             "texture Texture, [number X=0, number Y=0]",
                                             "Draws an image in the context of the HUD gauge.", "boolean",
                                             "true on success, false otherwise");

} // namespace

} // namespace api
} // namespace scripting
