// The "fireball" script type: one live explosion or warp effect.

#include "fireball/fireballs.h"
#include "scripting/api/objs/beam.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Gives scripts access to a live fireball through its object handle: class and render type can be
// changed, the times and the warp test only read, and the effect can be removed. A handle leads to
// an object, and the object's instance number to a slot in Fireballs. Most members take that path
// through one shared argument reader and return an error value when it ends in null. Removal works
// on the object itself and so stops one step earlier.
fireball* fireball_of(const object* objp)
{
	// The type is tested before instance is used, because instance is an index into Fireballs only
	// for an object of type OBJ_FIREBALL.
	return objp != nullptr && objp->type == OBJ_FIREBALL && objp->instance >= 0 &&
	               static_cast<size_t>(objp->instance) < Fireballs.size()
	           ? &Fireballs[static_cast<size_t>(objp->instance)]
	           : nullptr;
}

// Reads the handle plus whatever optional arguments the format names, so rest must match the part
// of fmt after the first "o". Callers preset those variables, since an argument that is not given
// leaves them as they were.
template <typename... Rest>
fireball* fireball_args(lua_State* L, const char* fmt, object_h** h, Rest&&... rest)
{
	const int n = ade_get_args(L, fmt, l_Fireball.GetPtr(h), std::forward<Rest>(rest)...);
	// The count must be checked first: with no handle read, *h is still null and must not be
	// dereferenced.
	return n > 0 ? fireball_of(object_of(**h)) : nullptr;
}

int fireball_Class(lua_State* L)
{
	object_h* h = nullptr;
	int cls = -1;
	fireball* fb = fireball_args(L, "o|o", &h, l_Fireballclass.Get(&cls));
	if (fb == nullptr) {
		return ade_set_error(L, "o", l_Fireballclass.Set(-1));
	}
	// cls stays -1 when no class was given. That value or one beyond the table leaves the class
	// unchanged, and the current class is returned without an error.
	if (is_assignment(L) && cls >= 0 && static_cast<size_t>(cls) < Fireball_info.size()) {
		fb->fireball_info_index = cls;
	}
	return ade_set_args(L, "o", l_Fireballclass.Set(fb->fireball_info_index));
}
const ade_virtvar l_Fireball_Class("Class", fireball_Class, *get_l_Fireball(), "fireballclass", "Fireball's class",
                                   "fireballclass",
                                   "Fireball class, or invalid fireballclass handle if fireball handle is invalid");

// One row ties a script enumeration to the engine's render type. The table is searched in both
// directions, so a new render type needs just one row to be readable and assignable.
struct render_type_name {
	lua_enum name;
	int type;
};
constexpr render_type_name Render_types[] = {
	{LE_FIREBALL_MEDIUM_EXPLOSION, FIREBALL_MEDIUM_EXPLOSION},
	{LE_FIREBALL_LARGE_EXPLOSION, FIREBALL_LARGE_EXPLOSION},
	{LE_FIREBALL_WARP_EFFECT, FIREBALL_WARP_EFFECT},
};

int fireball_RenderType(lua_State* L)
{
	object_h* h = nullptr;
	enum_h* e = nullptr;
	fireball* fb = fireball_args(L, "o|o", &h, l_Enum.GetPtr(&e));
	if (fb == nullptr) {
		return ade_set_error(L, "o", l_Enum.Set(enum_h()));
	}
	// Without a valid enumeration the assignment is skipped, and the current render type is
	// returned as for a read.
	if (is_assignment(L) && e != nullptr && e->isValid()) {
		const render_type_name* found = nullptr;
		for (const auto& r : Render_types) {
			if (r.name == e->index) {
				found = &r;
			}
		}
		// A valid enumeration that has no row, one meant for something else, stores nothing and
		// returns an invalid enumeration.
		if (found == nullptr) {
			return ade_set_error(L, "o", l_Enum.Set(enum_h()));
		}
		fb->fireball_render_type = found->type;
	}
	// The reverse search, from the engine's value to the script's name. It runs after a store too,
	// so an assignment returns what was set.
	for (const auto& r : Render_types) {
		if (r.type == fb->fireball_render_type) {
			return ade_set_args(L, "o", l_Enum.Set(enum_h(r.name)));
		}
	}
	return ade_set_error(L, "o", l_Enum.Set(enum_h()));
}
const ade_virtvar l_Fireball_RenderType("RenderType", fireball_RenderType, *get_l_Fireball(), "enumeration",
                                        "Fireball's render type; uses FIREBALL_* enumerations.", "enumeration",
                                        "Fireball render type as a FIREBALL_* enumeration, or handle to invalid enum "
                                        "if fireball handle is invalid or a bad enum was given");

// Serves both time properties, with the float member as template argument. The format takes the
// handle alone, so an assigned value is never read and the fireball keeps its time.
template <float fireball::*Field>
int fireball_time(lua_State* L)
{
	object_h* h = nullptr;
	const fireball* fb = fireball_args(L, "o", &h);
	if (fb == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", fb->*Field);
}
const ade_virtvar l_Fireball_TimeElapsed("TimeElapsed", fireball_time<&fireball::time_elapsed>, *get_l_Fireball(),
                                         nullptr, "Time this fireball exists in seconds", "number",
                                         "Time this fireball exists or 0 if fireball handle is invalid");
const ade_virtvar l_Fireball_TotalTime("TotalTime", fireball_time<&fireball::total_time>, *get_l_Fireball(), nullptr,
                                       "Total lifetime of the fireball's animation in seconds", "number",
                                       "Total lifetime of the fireball's animation or 0 if fireball handle is invalid");

int fireball_isWarp(lua_State* L)
{
	object_h* h = nullptr;
	if (fireball_args(L, "o", &h) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// fireball_is_warp takes the object, not the fireball, so the handle is asked for it once
	// fireball_args has shown that it leads to a fireball.
	return ade_set_args(L, "b", fireball_is_warp(h->objp()));
}
const ade_func l_Fireball_isWarp("isWarp", fireball_isWarp, *get_l_Fireball(), nullptr,
                                 "Checks if the fireball is a warp effect.", "boolean",
                                 "boolean value of the fireball warp status or false if the handle is invalid");

// Inside a walk of the object list the fireball is only marked; the next move of all objects
// frees it.
int fireball_vanish(lua_State* L)
{
	object_h* h = nullptr;
	const int n = ade_get_args(L, "o", l_Fireball.GetPtr(&h));
	// Uses object_of directly because deletion needs the object. The type test below keeps a
	// handle to any other kind of object from being deleted here.
	object* objp = n > 0 ? object_of(*h) : nullptr;
	if (objp == nullptr || objp->type != OBJ_FIREBALL) {
		return ade_set_error(L, "b", false);
	}
	if (object_removal_deferred()) {
		objp->flags.set(Object::Object_Flags::Should_be_dead);
	} else {
		// obj_delete takes the object's index, not a pointer. After this call objp must not be
		// used.
		obj_delete(OBJ_INDEX(objp));
	}
	// True also covers the deferred case, where the object is marked but still exists when the
	// script continues.
	return ade_set_args(L, "b", true);
}
const ade_func l_Fireball_vanish("vanish", fireball_vanish, *get_l_Fireball(), nullptr,
                                 "Vanishes this fireball from the mission.", "boolean",
                                 "True if the deletion was successful, false otherwise.");

} // namespace

} // namespace api
} // namespace scripting
