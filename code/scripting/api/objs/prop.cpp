// The "prop" script type: one live prop, its name, class and texture replacements.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/prop.h"

#include "model/model.h"
#include "model/modelrender.h"
#include "prop/prop.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/object.h"
#include "scripting/lua/LuaValue.h"

#include <lua.hpp>

#include <cstring>
#include <memory>

namespace scripting {

// A null objp still gives a "prop" value, built on a default object_h, so a script gets an invalid
// handle rather than nil.
luacpp::LuaValue prop_handle_value(lua_State* L, const object* objp)
{
	ade_set_args(L, "o", api::l_Prop.Set(objp != nullptr ? object_h(objp) : object_h()));
	// The value must be taken while it is still on top of the stack; the pop then leaves the stack
	// as the caller had it.
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

namespace api {

namespace {

// An instance number only has meaning together with the object's type, so the type is checked
// before the lookup. Null objects and other types give null.
prop* prop_of(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_PROP ? prop_id_lookup(objp->instance) : nullptr;
}

// Reads the arguments and resolves the prop in one step. The handle is dereferenced only when
// something was read, so null covers a failed read as well as a handle with no live prop, and
// callers need a single test.
template <typename... Rest>
prop* prop_args(lua_State* L, const char* fmt, int* n, object_h** h, Rest&&... rest)
{
	*n = ade_get_args(L, fmt, l_Prop.GetPtr(h), std::forward<Rest>(rest)...);
	return *n > 0 ? prop_of(object_of(**h)) : nullptr;
}

int prop_Name(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const char* name = nullptr;
	prop* p = prop_args(L, "o|s", &n, &h, &name);
	if (p == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (is_assignment(L) && name != nullptr) {
		strncpy(p->prop_name, name, PROP_NAME_MAX);
		// strncpy writes no terminator when the name has PROP_NAME_MAX characters or more, so it
		// is set by hand and longer names are cut.
		p->prop_name[PROP_NAME_MAX] = '\0';
	}
	return ade_set_args(L, "s", p->prop_name);
}
const ade_virtvar l_Prop_Name("Name", prop_Name, *get_l_Prop(), "string",
                              "Prop name. This is the actual name of the prop.", "string",
                              "Prop name, or empty string if handle is invalid");

int prop_Class(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int cls = -1;
	prop* p = prop_args(L, "o|o", &n, &h, l_Propclass.Get(&cls));
	if (p == nullptr) {
		return ade_set_error(L, "o", l_Propclass.Set(-1));
	}
	// Out-of-range classes and the class the prop already has are ignored; the current class is
	// returned either way.
	if (is_assignment(L) && cls >= 0 && cls < prop_info_size() && cls != p->prop_info_index) {
		change_prop_type(h->objp()->instance, cls);
	}
	if (p->prop_info_index < 0) {
		return ade_set_error(L, "o", l_Propclass.Set(-1));
	}
	return ade_set_args(L, "o", l_Propclass.Set(p->prop_info_index));
}
const ade_virtvar l_Prop_Class("Class", prop_Class, *get_l_Prop(), "propclass", "Prop class", "propclass",
                               "Prop class, or invalid propclass handle if prop handle is invalid");

// The two instances then hold one set, so a change through either shows on both; a source
// without replacements gets an empty set first so that there is one to share.
int prop_Textures(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* source = nullptr;
	prop* p = prop_args(L, "o|o", &n, &h, l_Prop.GetPtr(&source));
	if (p == nullptr) {
		return ade_set_error(L, "o", l_ModelInstanceTextures.Set(modelinstance_h()));
	}
	if (is_assignment(L) && source != nullptr) {
		const prop* other = prop_of(object_of(*source));
		polymodel_instance* mine = model_get_instance(p->model_instance_num);
		polymodel_instance* theirs = other != nullptr ? model_get_instance(other->model_instance_num) : nullptr;
		// Both props need a model instance, and assigning a prop's textures to itself changes
		// nothing.
		if (mine != nullptr && theirs != nullptr && mine != theirs) {
			if (theirs->texture_replace == nullptr) {
				theirs->texture_replace = std::make_shared<model_texture_replace>();
			}
			// Copies the shared pointer, not the set behind it.
			mine->texture_replace = theirs->texture_replace;
		}
	}
	return ade_set_args(L, "o", l_ModelInstanceTextures.Set(modelinstance_h(p->model_instance_num)));
}
const ade_virtvar l_Prop_Textures("Textures", prop_Textures, *get_l_Prop(), "modelinstancetextures",
                                  "Gets prop textures", "modelinstancetextures",
                                  "Prop textures, or invalid proptextures handle if prop handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
