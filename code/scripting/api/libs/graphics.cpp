// The "Graphics" script library ("gr"): its frame and drawing context, colours, 2D shapes,
// clearing, clipping, screen scale, text and fonts. Entries are registered in the library's order.

#include "scripting/api/libs/graphics.h"

#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "scripting/api/objs/declared_types.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

// Set by graphics start-up and shutdown.
extern bool Gr_inited;

namespace scripting {
namespace api {

// Carries out the drawing calls of scripts. A typical drawing entry checks Gr_inited, reads its
// arguments, opens a LuaScreenContext for the rest of the call and passes the coordinates with
// lua_ResizeMode to a gr_ function. The resize mode, the opacity type and the next text position
// live in variables here, so one script call can affect later ones. The library objects are
// created on first use by accessor functions, so static registrations can refer to them whatever
// order the source files are initialised in.
const ade_lib* get_l_Graphics()
{
	// Built by the first call and not deleted here, so the pointer stays usable while other static
	// objects are being destroyed.
	static const ade_lib* lib = new ade_lib("Graphics", nullptr, "gr", "Graphics Library");
	return lib;
}
const ade_lib* get_l_Graphics_Cameras()
{
	// Asking for the parent through its accessor makes sure it exists before the child is built.
	// The other sub-libraries do the same.
	static const ade_lib* lib = new ade_lib("Cameras", get_l_Graphics(), nullptr, "Cameras");
	return lib;
}
const ade_lib* get_l_Graphics_Fonts()
{
	static const ade_lib* lib = new ade_lib("Fonts", get_l_Graphics(), nullptr, "Font library");
	return lib;
}
const ade_lib* get_l_Graphics_Posteffects()
{
	static const ade_lib* lib = new ade_lib("PostEffects", get_l_Graphics(), nullptr, "Post-processing effects");
	return lib;
}

LuaScreenContext::LuaScreenContext()
{
	// Lua's drawing state counts as active for as long as this object lives. It must be a named
	// local, because an unnamed temporary would end with its own statement.
	gr_lua_screen.active = true;
}
LuaScreenContext::~LuaScreenContext()
{
	// Clears the flag instead of restoring an earlier value, so these objects must not be nested:
	// the inner one would end the outer one's context early. A function that opens one should not
	// call another that does.
	gr_lua_screen.active = false;
}

// Read by the drawing functions below at each call and written by CurrentResizeMode. It is an
// engine mode, not a script enumeration value.
int lua_ResizeMode = GR_RESIZE_NONE;
int lua_Opacity_type = GR_ALPHABLEND_FILTER;
float lua_Opacity = 1.0f;

int get_resize_mode()
{
	return lua_ResizeMode;
}

namespace {

bool setting(lua_State* L)
{
	// The second upvalue of the running C closure tells an assignment from a read, so one function
	// can serve both directions of a script variable.
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// The engine resize mode of a GR_RESIZE_* enumeration, or -1.
int resize_mode_of(const enum_h& e)
{
	// The range test relies on the resize enumerations being consecutive, with these two as first
	// and last. One added outside that range would be refused.
	if (e.index < LE_GR_RESIZE_NONE || e.index > LE_GR_RESIZE_MENU_NO_OFFSET) {
		return -1;
	}
	// Engine modes and script enumerations must be in the same order, since only the offset is
	// removed: the entry two places after LE_GR_RESIZE_NONE becomes mode 2.
	return static_cast<int>(e.index) - LE_GR_RESIZE_NONE;
}

// Registration runs in the library's order: sub-libraries first, each followed by its own entries.
const ade_lib& l_Graphics_Cameras = *get_l_Graphics_Cameras();
// Static objects in one file are initialised in the order they are written, so moving these lines
// changes the order of registration.
const ade_lib& l_Graphics_Fonts = *get_l_Graphics_Fonts();

// ---- Fonts ----------------------------------------------------------------------------------------

int invalid_font(lua_State* L)
{
	// A failed lookup still gives the script a font object, default-made, so code that goes on to
	// use the result has an object to ask.
	return ade_set_error(L, "o", get_l_Font()->Set(font_h()));
}

int fonts_index(lua_State* L)
{
	// lua_isnumber also accepts a string that reads as a number, so a font name such as "12" is
	// taken as an index, not as a name.
	if (lua_isnumber(L, 2)) {
		int n = 0;
		if (!ade_get_args(L, "*i", &n)) {
			return invalid_font(L);
		}
		// Scripts count fonts from 1, the font manager from 0: with two fonts, 1 and 2 become 0
		// and 1, and 3 is refused. Testing n < 1 first keeps a negative number from turning into a
		// huge size_t.
		if (n < 1 || static_cast<size_t>(n) > font::FontManager::numberOfFonts()) {
			return invalid_font(L);
		}
		return ade_set_args(L, "o", get_l_Font()->Set(font_h(n - 1)));
	}
	const char* name = nullptr;
	if (!ade_get_args(L, "*s", &name)) {
		return invalid_font(L);
	}
	return ade_set_args(L, "o", get_l_Font()->Set(font_h(font::FontManager::getFontIndex(name))));
}
const ade_indexer l_Graphics_Fonts_indexer(fonts_index, l_Graphics_Fonts, "number/string IndexOrFilename",
                                           "Array of loaded fonts", "font", nullptr);

int fonts_len(lua_State* L)
{
	return ade_set_args(L, "i", static_cast<int>(font::FontManager::numberOfFonts()));
}
const ade_func l_Graphics_Fonts_len("__len", fonts_len, l_Graphics_Fonts, nullptr, "Number of loaded fonts",
                                    "number", nullptr);

int graphics_CurrentFont(lua_State* L)
{
	font_h* fh = nullptr;
	if (!ade_get_args(L, "*|o", get_l_Font()->GetPtr(&fh))) {
		return invalid_font(L);
	}
	// Opened before both the change and the read-back, so the two concern the same context.
	LuaScreenContext ctx;
	// A missing or invalid font leaves the current one in place; the script then gets back the
	// font that is really in force.
	if (setting(L) && fh != nullptr && fh->isValid()) {
		font::FontManager::setCurrentFontIndex(fh->GetIndex());
	}
	return ade_set_args(L, "o", get_l_Font()->Set(font_h(font::FontManager::getCurrentFontIndex())));
}
const ade_virtvar l_Graphics_CurrentFont("CurrentFont", graphics_CurrentFont, l_Graphics, "font", "Current font",
                                         "font", nullptr);

// Placed after the font entries because its position here decides when it is registered.
const ade_lib& l_Graphics_Posteffects = *get_l_Graphics_Posteffects();

// ---- Library-wide settings ----------------------------------------------------------------------

int graphics_CurrentOpacityType(lua_State* L)
{
	enum_h* e = nullptr;
	if (!ade_get_args(L, "*|o", get_l_Enum()->GetPtr(&e))) {
		return 0;
	}
	if (setting(L)) {
		// Anything but the filter enumeration, a missing value included, switches blending off.
		// There is no error for an unsuitable enumeration.
		lua_Opacity_type = e != nullptr && e->index == LE_ALPHABLEND_FILTER ? GR_ALPHABLEND_FILTER : GR_ALPHABLEND_NONE;
	}
	return ade_set_args(L, "o", get_l_Enum()->Set(enum_h(lua_Opacity_type == GR_ALPHABLEND_FILTER
	                                                         ? LE_ALPHABLEND_FILTER
	                                                         : LE_ALPHABLEND_NONE)));
}
const ade_virtvar l_Graphics_CurrentOpacityType("CurrentOpacityType", graphics_CurrentOpacityType, l_Graphics,
                                                "enumeration",
                                                "Current alpha blending type; uses ALPHABLEND_* enumerations",
                                                "enumeration", nullptr);

int graphics_CurrentResizeMode(lua_State* L)
{
	enum_h* e = nullptr;
	if (!ade_get_args(L, "*|o", get_l_Enum()->GetPtr(&e))) {
		return 0;
	}
	if (setting(L)) {
		// Stands in for a missing value, so that the test and the warning below have an
		// enumeration to work on.
		const enum_h none;
		const enum_h& value = e != nullptr ? *e : none;
		const int mode = resize_mode_of(value);
		// Checked before the variable is written, so a bad assignment keeps the old mode and
		// returns nothing.
		if (mode < 0) {
			Warning(LOCATION, "Invalid resize mode index %d", static_cast<int>(value.index));
			return 0;
		}
		lua_ResizeMode = mode;
	}
	// The reverse of resize_mode_of: the offset taken off there is added back here.
	return ade_set_args(L, "o", get_l_Enum()->Set(enum_h(static_cast<lua_enum>(lua_ResizeMode + LE_GR_RESIZE_NONE))));
}
const ade_virtvar l_Graphics_CurrentResizeMode("CurrentResizeMode", graphics_CurrentResizeMode, l_Graphics,
                                               "enumeration /* GR_RESIZE_* */",
                                               "Current resize mode; uses GR_RESIZE_* enumerations.  This resize "
                                               "mode will be used by the gr.* drawing methods.",
                                               "enumeration", nullptr);

// ---- Clearing -------------------------------------------------------------------------------------

int graphics_clear(lua_State*)
{
	gr_clear();
	return 0;
}
const ade_func l_Graphics_clear("clear", graphics_clear, l_Graphics, nullptr,
                                "Calls gr_clear(), which fills the entire screen with the currently active color.  "
                                "Useful if you want to have a fresh start for drawing things.  (Call this between "
                                "setClip and resetClip if you only want to clear part of the screen.)",
                                nullptr, nullptr);

void set_clear_color(int r, int g, int b)
{
	// An unset function pointer makes this do nothing instead of calling through null.
	if (gr_screen.gf_set_clear_color) {
		gr_screen.gf_set_clear_color(r, g, b);
	}
}

int graphics_clearScreen(lua_State* L)
{
	// The defaults are opaque black. A call without arguments is valid, so the results of the
	// reads below are not tested.
	int r = 0, g = 0, b = 0, a = 255;
	// The first argument decides the form. The test is for a real number type, so a numeric string
	// goes to the colour branch.
	if (lua_type(L, 1) == LUA_TNUMBER) {
		ade_get_args(L, "|iiii", &r, &g, &b, &a);
	} else {
		color c;
		gr_init_alphacolor(&c, 0, 0, 0, 255);
		ade_get_args(L, "|o", get_l_Color()->Get(&c));
		r = c.red, g = c.green, b = c.blue, a = c.alpha;
	}
	// This shortcut relies on the clear colour being black between calls, which the longer path
	// below restores before it returns.
	if (r == 0 && g == 0 && b == 0 && a == 255) {
		gr_clear();
		return 0;
	}
	// Values outside the range are pulled to its ends: 300 becomes 255 and -5 becomes 0.
	set_clear_color(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
	// The clear colour function takes three components, so alpha is written to the screen state
	// directly. It has to be in place before gr_clear().
	gr_screen.current_clear_color.alpha = static_cast<ubyte>(std::clamp(a, 0, 255));
	gr_clear();
	// Back to black, or later clears that set no colour of their own would use the script's
	// colour.
	set_clear_color(0, 0, 0);
	return 0;
}
const ade_func l_Graphics_clearScreen("clearScreen", graphics_clearScreen, l_Graphics,
                                      "[number|color /* red value or color object */, number green, number blue, "
                                      "number alpha]",
                                      "Clears the screen to black, or the color specified.", nullptr, nullptr);

// ---- Colour and line width ------------------------------------------------------------------------

int graphics_setColor(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	color c;
	// With numbers, green and blue are required and alpha defaults to 255. A failed read returns
	// before any colour is set, unlike in the object form below.
	if (lua_type(L, 1) == LUA_TNUMBER) {
		int r = 0, g = 0, b = 0, a = 255;
		if (!ade_get_args(L, "iii|i", &r, &g, &b, &a)) {
			return 0;
		}
		gr_init_alphacolor(&c, r, g, b, a);
	} else {
		// A failed read leaves the black, and it is applied.
		gr_init_alphacolor(&c, 0, 0, 0, 255);
		ade_get_args(L, "o", get_l_Color()->Get(&c));
	}
	// Must be open before the colour is set, so that the colour goes to the state Lua draws with.
	LuaScreenContext ctx;
	gr_set_color_fast(&c);
	return 0;
}
const ade_func l_Graphics_setColor("setColor", graphics_setColor, l_Graphics,
                                   "number|color /* red value or color object */, [number Green, number Blue, "
                                   "number Alpha]",
                                   "Sets 2D drawing color for the active context; each color number should be from 0 "
                                   "(darkest) to 255 (brightest)",
                                   nullptr, nullptr);

int graphics_getColor(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	bool as_object = false;
	ade_get_args(L, "|b", &as_object);
	LuaScreenContext ctx;
	// Asked after the context is opened, since the answer depends on it. Which of the two colours
	// is read follows gr_lua_context_active(), and the colour is copied.
	const color c = gr_lua_context_active() ? gr_lua_screen.current_color : gr_screen.current_color;
	if (as_object) {
		return ade_set_args(L, "o", get_l_Color()->Set(c));
	}
	// The channels are widened because the format letter i stands for an int.
	return ade_set_args(L, "iiii", static_cast<int>(c.red), static_cast<int>(c.green), static_cast<int>(c.blue),
	                    static_cast<int>(c.alpha));
}
const ade_func l_Graphics_getColor("getColor", graphics_getColor, l_Graphics, "[boolean]",
                                   "Gets the active 2D drawing color from the active context. False to return raw "
                                   "rgb, true to return a color object. Defaults to false.",
                                   "number, number, number, number | color", nullptr);

int graphics_setLineWidth(lua_State* L)
{
	if (!Gr_inited) {
		return ade_set_args(L, "b", false);
	}
	float width = 1.0f;
	ade_get_args(L, "|f", &width);
	// Zero and negative widths are refused before the context is touched. Without an argument the
	// width goes back to 1.0.
	if (width <= 0.0f) {
		return ade_set_args(L, "b", false);
	}
	LuaScreenContext ctx;
	gr_set_line_width(width);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_setLineWidth("setLineWidth", graphics_setLineWidth, l_Graphics, "[number width=1.0]",
                                       "Sets the line width for lines for the active context. This call might fail "
                                       "if the specified width is not supported by the graphics implementation. Then "
                                       "the width will be the nearest supported value.",
                                       "boolean", nullptr);

// ---- 2D shapes ------------------------------------------------------------------------------------

int graphics_drawCircle(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	int radius = 0, x = 0, y = 0;
	bool filled = true;
	if (!ade_get_args(L, "iii|b", &radius, &x, &y, &filled)) {
		return 0;
	}
	LuaScreenContext ctx;
	if (filled) {
		// gr_circle is given a diameter, so the radius is doubled: 10 from the script becomes 20.
		gr_circle(x, y, radius * 2, lua_ResizeMode);
	} else {
		gr_unfilled_circle(x, y, radius * 2, lua_ResizeMode);
	}
	return 0;
}
const ade_func l_Graphics_drawCircle("drawCircle", graphics_drawCircle, l_Graphics,
                                     "number Radius, number X, number Y, [boolean Filled=true]",
                                     "Draws a circle using active context values (like color or width).", nullptr,
                                     nullptr);

int graphics_drawArc(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	float radius = 0.0f, start = 0.0f, end = 0.0f;
	int x = 0, y = 0;
	bool filled = true;
	if (!ade_get_args(L, "fiiff|b", &radius, &x, &y, &start, &end, &filled)) {
		return 0;
	}
	LuaScreenContext ctx;
	gr_arc(x, y, radius, start, end, filled, lua_ResizeMode);
	return 0;
}
const ade_func l_Graphics_drawArc("drawArc", graphics_drawArc, l_Graphics,
                                  "number Radius, number X, number Y, number StartAngle, number EndAngle, [boolean "
                                  "Filled=true]",
                                  "Draws an arc using active context values (like color or width).", nullptr, nullptr);

int graphics_drawCurve(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	int x = 0, y = 0, radius = 0, quarter = 0;
	// The fourth number may be left out and is then 0; it goes to gr_curve unchanged.
	if (!ade_get_args(L, "iii|i", &x, &y, &radius, &quarter)) {
		return 0;
	}
	LuaScreenContext ctx;
	gr_curve(x, y, radius, quarter, lua_ResizeMode);
	return 0;
}
const ade_func l_Graphics_drawCurve("drawCurve", graphics_drawCurve, l_Graphics, "number X, number Y, number Radius",
                                    "Draws a curve using active context values (like color or width).", nullptr,
                                    nullptr);

// Shared body for shapes given by two end points. The drawing function is a template argument, so
// a new one must have exactly this signature of five ints, the last being the resize mode.
template <void (*Draw)(int, int, int, int, int)>
int draw_segment(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
	if (!ade_get_args(L, "iiii", &x1, &y1, &x2, &y2)) {
		return 0;
	}
	LuaScreenContext ctx;
	Draw(x1, y1, x2, y2, lua_ResizeMode);
	return 0;
}
// Gives gr_line the exact five-int form that draw_segment needs for its template argument.
void int_line(int x1, int y1, int x2, int y2, int resize_mode)
{
	gr_line(x1, y1, x2, y2, resize_mode);
}
const ade_func l_Graphics_drawGradientLine("drawGradientLine", draw_segment<&gr_gradient>, l_Graphics,
                                           "number X1, number Y1, number X2, number Y2",
                                           "Draws a line from (x1,y1) to (x2,y2) that steadily fades out using active "
                                           "context values (like color or width).",
                                           nullptr, nullptr);
const ade_func l_Graphics_drawLine("drawLine", draw_segment<&int_line>, l_Graphics,
                                   "number X1, number Y1, number X2, number Y2",
                                   "Draws a line from (x1,y1) to (x2,y2) using active context values (like color or "
                                   "width).",
                                   nullptr, nullptr);

int graphics_drawPixel(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	int x = 0, y = 0;
	if (!ade_get_args(L, "ii", &x, &y)) {
		return 0;
	}
	LuaScreenContext ctx;
	gr_pixel(x, y, lua_ResizeMode);
	return 0;
}
const ade_func l_Graphics_drawPixel("drawPixel", graphics_drawPixel, l_Graphics, "number X, number Y",
                                    "Draws a pixel using active context values (like color or width).", nullptr,
                                    nullptr);

// Takes two opposite corners, and angle in radians. It opens the Lua context itself, so callers
// must not hold one. A filled shape goes to gr_rect in a single call, while outlines are put
// together from four lines.
void draw_rectangle(int x1, int y1, int x2, int y2, bool filled, float angle)
{
	LuaScreenContext ctx;
	if (filled) {
		gr_set_bitmap(0, GR_ALPHABLEND_NONE, GR_BITBLT_MODE_NORMAL, 1.0f);
		// gr_rect wants a size instead of a second corner: (10,20) to (50,45) gives width 40 and
		// height 25.
		gr_rect(x1, y1, x2 - x1, y2 - y1, lua_ResizeMode, angle);
	} else if (angle != 0.0f) {
		// The outline turns about its middle. The centre is kept as a float, since the sum of two
		// coordinates may be odd.
		const float cx = (x1 + x2) * 0.5f;
		const float cy = (y1 + y2) * 0.5f;
		const float c = std::cos(angle);
		const float s = std::sin(angle);
		const auto turn = [&](int px, int py) {
			const float dx = static_cast<float>(px) - cx;
			const float dy = static_cast<float>(py) - cy;
			// The usual rotation, relative to the centre. For corners (0,0) and (10,10) the centre
			// is (5,5), and a quarter turn takes (0,0), at offset (-5,-5), to (10,0). The
			// conversion to int cuts off the fraction.
			return std::pair<int, int>(static_cast<int>(c * dx - s * dy + cx), static_cast<int>(s * dx + c * dy + cy));
		};
		// The corners are listed in order around the edge, so joining neighbours gives the sides.
		// Another order would draw the diagonals.
		const std::pair<int, int> p[4] = {turn(x1, y1), turn(x2, y1), turn(x2, y2), turn(x1, y2)};
		for (int i = 0; i < 4; ++i) {
			const auto& a = p[i];
			// The remainder takes the last corner back to the first and closes the outline.
			const auto& b = p[(i + 1) % 4];
			gr_line(a.first, a.second, b.first, b.second, lua_ResizeMode);
		}
	} else {
		// Without rotation the given integers are used directly, with no rounding through floats.
		gr_line(x1, y1, x2, y1, lua_ResizeMode);
		gr_line(x1, y2, x2, y2, lua_ResizeMode);
		gr_line(x1, y1, x1, y2, lua_ResizeMode);
		gr_line(x2, y1, x2, y2, lua_ResizeMode);
	}
}

template <bool Centered>
int graphics_drawRectangle(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	int a = 0, b = 0, c = 0, d = 0;
	bool filled = true;
	float angle = 0.0f;
	// The angle comes after the filled flag, so a script that wants rotation has to pass the flag
	// too.
	if (!ade_get_args(L, "iiii|bf", &a, &b, &c, &d, &filled, &angle)) {
		return 0;
	}
	if (Centered) {
		// Turns a centre and a size into two corners. X 100 with width 10 gives 95 and 105.
		// Halving is integer division, so width 5 at X 10 runs from 8 to 12.
		draw_rectangle(a - c / 2, b - d / 2, a + c / 2, b + d / 2, filled, angle);
	} else {
		draw_rectangle(a, b, c, d, filled, angle);
	}
	return 0;
}
const ade_func l_Graphics_drawRectangle("drawRectangle", graphics_drawRectangle<false>, l_Graphics,
                                        "number X1, number Y1, number X2, number Y2, [boolean Filled=true, number "
                                        "angle=0.0]",
                                        "Draws a rectangle using active context values (like color or width). May be "
                                        "rotated by passing the angle parameter in radians.",
                                        nullptr, nullptr);
const ade_func l_Graphics_drawRectangleCentered("drawRectangleCentered", graphics_drawRectangle<true>, l_Graphics,
                                                "number X, number Y, number Width, number Height, [boolean "
                                                "Filled=true, number angle=0.0]",
                                                "Draws a rectangle centered at X,Y using active context values (like "
                                                "color or width). May be rotated by passing the angle parameter in "
                                                "radians.",
                                                nullptr, nullptr);

// ---- Text -----------------------------------------------------------------------------------------

// Where a drawString without coordinates draws; back to the top left on the first call of a frame.
int NextDrawStringPos[2] = {0, 0};
// The frame time seen by the last drawString; a different value marks a new frame.
fix PreviousFrametimeOverall = 0;
// These flags limit each warning to one report, because a script drawing every frame would
// otherwise repeat it endlessly. They are not reset here.
bool Warned_drawString_x_x2 = false;
bool Warned_drawString_y_y2 = false;

// Common body of drawString and drawStringResized; the latter has a resize enumeration in front of
// the message. Without x2 the text is drawn in one piece, with x2 it is wrapped into a box. Both
// ways leave the position for the next call in NextDrawStringPos and return the number of lines.
int draw_string(lua_State* L, bool resized)
{
	if (!Gr_inited) {
		return ade_set_error(L, "i", 0);
	}
	int resize_mode = lua_ResizeMode;
	LuaScreenContext ctx;

	// Has to run before the position is read below, or the first text of a frame would continue
	// where the last frame stopped.
	if (game_get_overall_frametime() != PreviousFrametimeOverall) {
		PreviousFrametimeOverall = game_get_overall_frametime();
		NextDrawStringPos[0] = NextDrawStringPos[1] = 0;
	}

	// Optional arguments that are left out keep these values, so a call with just a message goes
	// on below the previous text.
	int x = NextDrawStringPos[0];
	int y = NextDrawStringPos[1];
	const char* text = "(null)";
	int x2 = -1;
	int y2 = -1;
	int lines = 0;

	int skip = 0;
	if (resized) {
		enum_h mode;
		if (!ade_get_args(L, "o", get_l_Enum()->Get(&mode))) {
			return ade_set_error(L, "i", 0);
		}
		resize_mode = resize_mode_of(mode);
		// Nothing has been drawn and the next position has not moved, so a bad mode leaves later
		// calls unaffected.
		if (resize_mode < 0) {
			Warning(LOCATION, "Invalid resize mode index %d", static_cast<int>(mode.index));
			return ade_set_error(L, "i", 0);
		}
		skip = 1;
	}

	// The type is looked up by absolute stack position, so the leading enumeration has to be
	// counted in by hand.
	const int message_type = lua_type(L, 1 + skip);
	// Makes the next ade_get_args start behind the enumeration. It is a global, so it is set for
	// the plain form as well, with 0, and directly before the read.
	internal::Ade_get_args_skip = skip;
	if (message_type == LUA_TBOOLEAN) {
		bool b = false;
		if (!ade_get_args(L, "b|iiii", &b, &x, &y, &x2, &y2)) {
			return ade_set_error(L, "i", 0);
		}
		text = b ? "True" : "False";
	} else if (message_type == LUA_TSTRING || message_type == LUA_TNUMBER) {
		if (!ade_get_args(L, "s|iiii", &text, &x, &y, &x2, &y2)) {
			return ade_set_error(L, "i", 0);
		}
	} else {
		// Any other type, nil for example, is passed over and "(null)" is drawn in its place. The
		// coordinates after it still count.
		ade_get_args(L, "|*iiii", &x, &y, &x2, &y2);
	}

	// The next text without coordinates starts at the same x.
	NextDrawStringPos[0] = x;

	// No right edge means no wrapping, and a y2 has no effect. The next position is found from the
	// measured height of the text, not from the font height as in the wrapped case.
	if (x2 < 0) {
		gr_string(x, y, text, resize_mode, 1.0f);
		int height = 0;
		gr_get_string_size(nullptr, &height, text, 1.0f);
		NextDrawStringPos[1] = y + height;
		lines = 1;
		return ade_set_error(L, "i", lines);
	}

	// Reversed or equal edges are reported once and swapped, so the width passed to the wrapping
	// below is not negative.
	if (x >= x2) {
		if (!Warned_drawString_x_x2) {
			Warning(LOCATION, "Illegal values passed to gr.drawString: x2 (%d) must be greater than x (%d).", x2, x);
			Warned_drawString_x_x2 = true;
		}
		std::swap(x, x2);
	}
	// The test for y2 >= 0 leaves out the -1 that stands for an omitted bottom edge.
	if (y2 >= 0 && y >= y2) {
		if (!Warned_drawString_y_y2) {
			Warning(LOCATION, "Illegal y2 value passed to gr.drawString: y2 (%d) must be greater than y (%d).", y2, y);
			Warned_drawString_y_y2 = true;
		}
		std::swap(y, y2);
	}

	// Each range is a start offset and a length inside text, so no line is copied; text must stay
	// valid until the loop below is done.
	auto ranges = str_wrap_to_width(text, x2 - x, false);
	// A font without height would give no line room at all and an endless division.
	const int line_height = std::max(gr_get_font_height(), 1);
	// Without a bottom edge the box is one line high, so just the first wrapped line is drawn.
	if (y2 < 0) {
		y2 = y + line_height;
	}
	// Only whole lines count: from y 10 to y2 50 with a line height of 12, 40 / 12 gives 3 lines.
	// Further ranges are dropped, not drawn beyond the box.
	const size_t fit = static_cast<size_t>(std::max((y2 - y) / line_height, 0));
	if (ranges.size() > fit) {
		ranges.resize(fit);
	}
	for (const auto& range : ranges) {
		// The length is passed along because the line does not end with a zero byte inside the
		// text.
		gr_string(x, y, text + range.first, resize_mode, 1.0f, range.second);
		y += line_height;
		++lines;
	}
	// With no line drawn, because the text was empty or the box too low, the position still moves
	// down one line, so the next string does not land on the same spot.
	if (ranges.empty()) {
		y += line_height;
	}
	NextDrawStringPos[1] = y;
	return ade_set_error(L, "i", lines);
}

int graphics_drawString(lua_State* L)
{
	return draw_string(L, false);
}
int graphics_drawStringResized(lua_State* L)
{
	return draw_string(L, true);
}

#define VT2_DRAWSTRING_TEXT                                                                                            \
	"Use x1/y1 to control position, x2/y2 to limit textbox size.Text will automatically move onto new lines, if "    \
	"x2/y2 is specified.Additionally, calling drawString with only a string argument will automaticallydraw that "   \
	"string below the previously drawn string (or 0,0 if no stringshave been drawn yet. Uses active context values " \
	"(like color and font)."
const ade_func l_Graphics_drawString("drawString", graphics_drawString, l_Graphics,
                                     "string|boolean Message, [number X1, number Y1, number X2, number Y2]",
                                     "Draws a string. " VT2_DRAWSTRING_TEXT, "number", "The number of lines drawn");
const ade_func l_Graphics_drawStringResized("drawStringResized", graphics_drawStringResized, l_Graphics,
                                            "enumeration ResizeMode /* GR_RESIZE_* */, string|boolean Message, "
                                            "[number X1, number Y1, number X2, number Y2]",
                                            "Draws a string, scaled according to the GR_RESIZE_* parameter. "
                                            VT2_DRAWSTRING_TEXT " Wrapped lines are spaced by the font height, "
                                            "which is not scaled.",
                                            "number", "The number of lines drawn");
#undef VT2_DRAWSTRING_TEXT

// ---- Screen scale ---------------------------------------------------------------------------------

int graphics_setScreenScale(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	int w = 0, h = 0, zoom_x = -1, zoom_y = -1;
	// Omitted limits and centre come from the current screen state, read before the call changes
	// the scale.
	int max_x = gr_screen.max_w, max_y = gr_screen.max_h;
	int center_x = gr_screen.center_w, center_y = gr_screen.center_h;
	bool force_stretch = false;
	if (!ade_get_args(L, "ii|iiiiiib", &w, &h, &zoom_x, &zoom_y, &max_x, &max_y, &center_x, &center_y,
	                  &force_stretch)) {
		return 0;
	}
	// Reached only when width and height were read. A failed read leaves the scale alone and
	// returns nothing instead of false.
	gr_set_screen_scale(w, h, zoom_x, zoom_y, max_x, max_y, center_x, center_y, force_stretch);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_setScreenScale("setScreenScale", graphics_setScreenScale, l_Graphics,
                                         "number width, number height, [number zoom_x, number zoom_y, number max_x, "
                                         "number max_y, number center_x, number center_y, boolean force_stretch]",
                                         "Calls gr_set_screen_scale with the specified parameters.  This is useful for "
                                         "adjusting the drawing of graphics or text to be the same apparent size "
                                         "regardless of resolution.",
                                         nullptr, nullptr);

int graphics_resetScreenScale(lua_State* L)
{
	if (!Gr_inited) {
		return 0;
	}
	gr_reset_screen_scale();
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_resetScreenScale("resetScreenScale", graphics_resetScreenScale, l_Graphics, nullptr,
                                           "Rolls back the most recent call to setScreenScale.", nullptr, nullptr);

// ---- Text measuring -------------------------------------------------------------------------------

enum class measure { width, height, both };

template <measure What>
int graphics_stringSize(lua_State* L)
{
	// A failure must return as many values as a success, two for getStringSize and one for the
	// others, so that multiple assignment in a script gets numbers.
	const auto error = [L] {
		return What == measure::both ? ade_set_error(L, "ii", 0, 0) : ade_set_error(L, "i", 0);
	};
	if (!Gr_inited) {
		return error();
	}
	const char* text = nullptr;
	if (!ade_get_args(L, "s", &text)) {
		return error();
	}
	// The size depends on the font, so the measurement is taken in the context in which drawString
	// will draw.
	LuaScreenContext ctx;
	int w = 0, h = 0;
	gr_get_string_size(&w, &h, text, 1.0f);
	// What is fixed at compile time, so each registered function always takes the same branch;
	// width and height are measured in any case.
	switch (What) {
	case measure::width:
		return ade_set_args(L, "i", w);
	case measure::height:
		return ade_set_args(L, "i", h);
	default:
		return ade_set_args(L, "ii", w, h);
	}
}
const ade_func l_Graphics_getStringWidth("getStringWidth", graphics_stringSize<measure::width>, l_Graphics,
                                         "string String", "Gets string width", "number", nullptr);
const ade_func l_Graphics_getStringHeight("getStringHeight", graphics_stringSize<measure::height>, l_Graphics,
                                          "string String", "Gets string height", "number", nullptr);
const ade_func l_Graphics_getStringSize("getStringSize", graphics_stringSize<measure::both>, l_Graphics,
                                        "string String", "Gets string width and height", "number, number", nullptr);

// ---- Clipping -------------------------------------------------------------------------------------

int graphics_setClip(lua_State* L)
{
	int x = 0, y = 0, w = 0, h = 0;
	enum_h* e = nullptr;
	if (!ade_get_args(L, "iiii|o", &x, &y, &w, &h, get_l_Enum()->GetPtr(&e))) {
		return ade_set_args(L, "b", false);
	}
	int mode = lua_ResizeMode;
	// An unsuitable enumeration is ignored without a warning and the library-wide resize mode
	// applies, unlike an assignment to CurrentResizeMode, which warns.
	if (e != nullptr && resize_mode_of(*e) >= 0) {
		mode = resize_mode_of(*e);
	}
	gr_set_clip(x, y, w, h, mode);
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_setClip("setClip", graphics_setClip, l_Graphics,
                                  "number x, number y, number width, number height, [enumeration /* GR_RESIZE_* */]",
                                  "Sets the clipping region to the specified rectangle using GR_RESIZE_* "
                                  "enumerations. Most drawing functions are able to handle the offset.",
                                  "boolean", nullptr);

int graphics_resetClip(lua_State* L)
{
	gr_reset_clip();
	return ade_set_args(L, "b", true);
}
const ade_func l_Graphics_resetClip("resetClip", graphics_resetClip, l_Graphics, nullptr,
                                    "Resets the clipping region that might have been set", "boolean", nullptr);

// ---- Colour values --------------------------------------------------------------------------------

int graphics_createColor(lua_State* L)
{
	int r = 0, g = 0, b = 0;
	float alpha = 255.0f;
	if (!ade_get_args(L, "iii|f", &r, &g, &b, &alpha)) {
		return 0;
	}
	// Only values strictly between 0 and 1 are fractions: 0.5 gives 0.5 * 255 + 0.5 = 128. Exactly
	// 1.0 is taken from the 0-255 scale and gives 1, which is almost transparent. The added half
	// rounds to the nearest step.
	const int a = alpha > 0.0f && alpha < 1.0f ? static_cast<int>(alpha * 255.0f + 0.5f) : static_cast<int>(alpha);
	color c;
	// Clamping comes after the alpha scaling, so both ways of giving alpha end within 0 to 255.
	gr_init_alphacolor(&c, std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255),
	                   std::clamp(a, 0, 255));
	return ade_set_args(L, "o", get_l_Color()->Set(c));
}
const ade_func l_Graphics_createColor("createColor", graphics_createColor, l_Graphics,
                                      "number Red, number Green, number Blue, [number Alpha]",
                                      "Creates a color object. Values are capped 0-255. Alpha may be given either as "
                                      "0-255 or as a 0-1 fraction (a value strictly between 0 and 1 is treated as a "
                                      "fraction and scaled up); it defaults to 255.",
                                      "color", nullptr);

// ---- Drawing context ------------------------------------------------------------------------------

int graphics_VnoContextOverride(lua_State* L)
{
	// Starts as the present setting, so an omitted value cannot change it by accident.
	bool value = gr_lua_screen.force_vno_context;
	const int n = ade_get_args(L, "*|b", &value);
	if (n == 0) {
		return ade_set_error(L, "b", gr_lua_screen.force_vno_context);
	}
	// The count includes the library object skipped by the star, so a given value makes it 2. The
	// type test keeps nil or another type from being taken as a boolean; such an assignment
	// changes nothing, and the present setting is returned.
	if (setting(L) && n >= 2 && lua_isboolean(L, 2)) {
		gr_lua_screen.force_vno_context = value;
		mprintf(("Lua graphics is now using %s context\n", value ? "VNO's" : "Lua's"));
	}
	return ade_set_args(L, "b", gr_lua_screen.force_vno_context);
}
const ade_virtvar l_Graphics_VnoContextOverride("VnoContextOverride", graphics_VnoContextOverride, l_Graphics,
                                                "boolean",
                                                "Whether or not the lua graphics system uses VNO's context or its own. "
                                                "This affects things like the current color, line width, and font. "
                                                "Use with caution.",
                                                "boolean", nullptr);

} // namespace

} // namespace api
} // namespace scripting
