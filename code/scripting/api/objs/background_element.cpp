// The "background_element" script type. Every read and write fetches the element's values,
// changes the named ones and stores the whole entry back, so one store rebuilds a bitmap once.

#include "scripting/api/objs/background_element.h"

#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "starfield/starfield.h"

#include <lua.hpp>

namespace scripting {
namespace api {

// Validity is worked out anew at each call, against the current length of the list that the type
// selects. With three suns, ids 0, 1 and 2 pass for a Sun handle and 3 fails. A default handle
// fails on its type before the id is looked at, and a handle that was valid can stop being so when
// its list gets shorter.
bool background_el_h::isValid() const
{
	if (type != BackgroundType::Bitmap && type != BackgroundType::Sun) {
		return false;
	}
	return id >= 0 && id < stars_get_num_entries(type == BackgroundType::Sun, false);
}

namespace {

const ade_obj<background_el_h>& bg_type()
{
	return *get_l_BackgroundElement();
}

// Reads the current entry from the sun list or the bitmap list. It does no checking of its own:
// callers test isValid first, because id is passed on as it stands and any type but Sun is treated
// as a bitmap.
starfield_list_entry fetch(const background_el_h& h)
{
	starfield_list_entry sle;
	stars_get_data(h.type == BackgroundType::Sun, h.id, sle);
	return sle;
}

// Counterpart of fetch, with the same precondition. It hands over a complete entry, so sle should
// come from fetch on the same handle; an entry built from defaults would overwrite the fields the
// caller did not mean to touch.
void store(const background_el_h& h, const starfield_list_entry& sle)
{
	stars_set_data(h.type == BackgroundType::Sun, h.id, sle);
}

// Serves both the read and the write of the property. A write replaces just the angles of the
// entry and needs a matrix argument; when m stayed null nothing is stored and the call acts as a
// read.
int bg_Orientation(lua_State* L)
{
	background_el_h* h = nullptr;
	matrix_h* m = nullptr;
	// The || matters here: h is dereferenced by isValid only after the arguments were read.
	if (!ade_get_args(L, "o|o", bg_type().GetPtr(&h), get_l_Matrix()->GetPtr(&m)) || !h->isValid()) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	starfield_list_entry sle = fetch(*h);
	if (is_assignment(L) && m != nullptr) {
		sle.ang = *m->GetAngles();
		store(*h, sle);
	}
	// The result is built from the local entry, so after a write the script gets back the angles
	// just stored, without a second fetch.
	return ade_set_args(L, "o", get_l_Matrix()->Set(matrix_h(&sle.ang)));
}
const ade_virtvar l_BackgroundElement_Orientation("Orientation", bg_Orientation, bg_type(), "orientation",
                                                  "Background orientation (treating the angles as correctly "
                                                  "calculated)",
                                                  "orientation", "Orientation, or null orientation if handle is invalid");

// The field is a template argument, so each instantiation is a separate plain function that can be
// registered with Lua, and DivX and DivY share one body. A read skips the store, so looking at a
// value does not rebuild anything.
template <int starfield_list_entry::*Field>
int bg_int(lua_State* L)
{
	background_el_h* h = nullptr;
	int value = 0;
	if (!ade_get_args(L, "o|i", bg_type().GetPtr(&h), &value) || !h->isValid()) {
		return ade_set_error(L, "i", value);
	}
	starfield_list_entry sle = fetch(*h);
	if (is_assignment(L)) {
		sle.*Field = value;
		store(*h, sle);
	}
	return ade_set_args(L, "i", sle.*Field);
}
// Same scheme as bg_int for the float fields. The two are separate because both the "f" format
// letter and the type of the local must match the field.
template <float starfield_list_entry::*Field>
int bg_float(lua_State* L)
{
	background_el_h* h = nullptr;
	float value = 0.0f;
	if (!ade_get_args(L, "o|f", bg_type().GetPtr(&h), &value) || !h->isValid()) {
		return ade_set_error(L, "f", value);
	}
	starfield_list_entry sle = fetch(*h);
	if (is_assignment(L)) {
		sle.*Field = value;
		store(*h, sle);
	}
	return ade_set_args(L, "f", sle.*Field);
}
const ade_virtvar l_BackgroundElement_DivX("DivX", bg_int<&starfield_list_entry::div_x>, bg_type(), "number",
                                           "Division X", "number", "Division X, or 0 if handle is invalid");
const ade_virtvar l_BackgroundElement_DivY("DivY", bg_int<&starfield_list_entry::div_y>, bg_type(), "number",
                                           "Division Y", "number", "Division Y, or 0 if handle is invalid");
const ade_virtvar l_BackgroundElement_ScaleX("ScaleX", bg_float<&starfield_list_entry::scale_x>, bg_type(), "number",
                                             "Scale X", "number", "Scale X, or 0 if handle is invalid");
const ade_virtvar l_BackgroundElement_ScaleY("ScaleY", bg_float<&starfield_list_entry::scale_y>, bg_type(), "number",
                                             "Scale Y", "number", "Scale Y, or 0 if handle is invalid");

// Needs both numbers, as the format has no optional part. Assigning DivX and then DivY runs fetch
// and store twice; here both fields change between one fetch and one store.
int bg_setDiv(lua_State* L)
{
	background_el_h* h = nullptr;
	int x = 0;
	int y = 0;
	if (!ade_get_args(L, "oii", bg_type().GetPtr(&h), &x, &y) || !h->isValid()) {
		return ade_set_error(L, "b", false);
	}
	starfield_list_entry sle = fetch(*h);
	sle.div_x = x;
	sle.div_y = y;
	store(*h, sle);
	return ade_set_args(L, "b", true);
}
const ade_func l_BackgroundElement_setDiv("setDiv", bg_setDiv, bg_type(), "number, number",
                                          "Sets Division X and Division Y at the same time. For Bitmaps this avoids "
                                          "a double recalculation of the vertex buffer, if both values need to be "
                                          "set.",
                                          "boolean", "True if the operation was successful");

int bg_setScale(lua_State* L)
{
	background_el_h* h = nullptr;
	float x = 0.0f;
	float y = 0.0f;
	if (!ade_get_args(L, "off", bg_type().GetPtr(&h), &x, &y) || !h->isValid()) {
		return ade_set_error(L, "b", false);
	}
	// Starting from the fetched entry keeps the angles and divisions as they were while the two
	// scales change.
	starfield_list_entry sle = fetch(*h);
	sle.scale_x = x;
	sle.scale_y = y;
	store(*h, sle);
	return ade_set_args(L, "b", true);
}
const ade_func l_BackgroundElement_setScale("setScale", bg_setScale, bg_type(), "number, number",
                                            "Sets Scale X and Scale Y at the same time. For Bitmaps this avoids a "
                                            "double recalculation of the vertex buffer, if both values need to be "
                                            "set.",
                                            "boolean", "True if the operation was successful");

// The scales come first and the divisions second, and the output pointers must follow the "offii"
// format in that order. A call with 1.5, 2.0, 4, 3 sets scale_x to 1.5, scale_y to 2.0, div_x to 4
// and div_y to 3, with a single store.
int bg_setScaleAndDiv(lua_State* L)
{
	background_el_h* h = nullptr;
	float sx = 0.0f;
	float sy = 0.0f;
	int dx = 0;
	int dy = 0;
	if (!ade_get_args(L, "offii", bg_type().GetPtr(&h), &sx, &sy, &dx, &dy) || !h->isValid()) {
		return ade_set_error(L, "b", false);
	}
	starfield_list_entry sle = fetch(*h);
	sle.scale_x = sx;
	sle.scale_y = sy;
	sle.div_x = dx;
	sle.div_y = dy;
	store(*h, sle);
	return ade_set_args(L, "b", true);
}
const ade_func l_BackgroundElement_setScaleAndDiv("setScaleAndDiv", bg_setScaleAndDiv, bg_type(),
                                                  "number, number, number, number",
                                                  "Sets Scale X, Scale Y, Division X and Division Y at the same time. "
                                                  "For Bitmaps this avoids a multiple recalculations of the vertex "
                                                  "buffer, if more than one values need to be set.",
                                                  "boolean", "True if the operation was successful");

} // namespace

} // namespace api
} // namespace scripting
