// The "shields" script type: the shield segments of one live object.

#include "object/objectshield.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"

#include <lua.hpp>

#include <cstdlib>

namespace scripting {
namespace api {

namespace {

// Arguments that do not parse and a handle whose object is gone both give -1, which keeps these
// failures apart from a live object with 0 segments.
int shields_len(lua_State* L)
{
	object_h* h = nullptr;
	if (!ade_get_args(L, "o", l_Shields.GetPtr(&h))) {
		return ade_set_error(L, "i", -1);
	}
	const object* objp = object_of(*h);
	if (objp == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	return ade_set_args(L, "i", static_cast<int>(objp->shield_quadrant.size()));
}
const ade_func l_Shields_len("__len", shields_len, *get_l_Shields(), nullptr, "Number of shield segments", "number",
                             "Number of shield segments or -1 if handle is invalid");

// The segment an enumeration names, counted from 0; -1 the whole shield, -2 none.
int segment_of_enum(const enum_h& e)
{
	// The results are positions in shield_quadrant, the same ones shields_index hands to
	// shield_set_quad and shield_get_quad. LE_SHIELD_FRONT gives 1, which a script also reaches
	// with the number 2, because numeric keys count from 1.
	switch (e.index) {
	case LE_SHIELD_FRONT:
		return 1;
	case LE_SHIELD_BACK:
		return 2;
	case LE_SHIELD_LEFT:
		return 3;
	case LE_SHIELD_RIGHT:
		return 0;
	case LE_NONE:
		return -1;
	default:
		return -2;
	}
}

int shields_index(lua_State* L)
{
	object_h* h = nullptr;
	float value = -1.0f;
	int segment = -2;
	object* objp = nullptr;
	// lua_isstring is also true for numbers, so the keys 2 and "2" both take this branch;
	// enumerations go to the else branch.
	if (lua_isstring(L, 2)) {
		const char* key = nullptr;
		// The object is looked up only after the arguments were read, since h is null until then.
		if (!ade_get_args(L, "os|f", l_Shields.GetPtr(&h), &key, &value) || (objp = object_of(*h)) == nullptr) {
			return ade_set_error(L, "f", 0.0f);
		}
		// atoi gives 0 for text that does not start with a number, so such a key fails the n < 1
		// test. That test must also come before the cast, which would turn a negative n into a
		// huge size.
		const int n = atoi(key);
		if (n < 1 || static_cast<size_t>(n) > objp->shield_quadrant.size()) {
			return ade_set_error(L, "f", 0.0f);
		}
		segment = n - 1;
	} else {
		enum_h* e = nullptr;
		if (!ade_get_args(L, "oo|f", l_Shields.GetPtr(&h), l_Enum.GetPtr(&e), &value)) {
			return 0;
		}
		if ((objp = object_of(*h)) == nullptr) {
			return ade_set_error(L, "f", 0.0f);
		}
		segment = segment_of_enum(*e);
		if (segment == -2) {
			return ade_set_error(L, "f", 0.0f);
		}
	}
	// A negative assigned value is dropped and the call then acts as a plain read, while 0 is
	// stored.
	const bool store = is_assignment(L) && value >= 0.0f;
	// The whole-shield case has to leave before the range check below, where -1 cast to size_t
	// would exceed the size and give 0.
	if (segment == -1) {
		if (store) {
			shield_set_strength(objp, value);
		}
		return ade_set_args(L, "f", shield_get_strength(objp));
	}
	// An enumeration may name a segment the object does not have.
	if (static_cast<size_t>(segment) >= objp->shield_quadrant.size()) {
		// With two segments, for example, LE_SHIELD_LEFT maps to 3, which is not below 2, so
		// nothing is stored.
		return ade_set_args(L, "f", 0.0f);
	}
	if (store) {
		shield_set_quad(objp, segment, value);
	}
	// The strength is read back after the store, so the script sees what the object holds and not
	// the number it passed.
	return ade_set_args(L, "f", shield_get_quad(objp, segment));
}
const ade_indexer l_Shields_indexer(shields_index, *get_l_Shields(), {"enumeration/number"},
                                    "Gets or sets shield segment strength. Use \"SHIELD_*\" enumerations (for "
                                    "standard 4-quadrant shields) or index of a specific segment, or SHIELD_NONE for "
                                    "the entire shield",
                                    "number", "Segment/shield strength, or 0 if handle is invalid");

int shields_CombinedLeft(lua_State* L)
{
	object_h* h = nullptr;
	float value = -1.0f;
	if (!ade_get_args(L, "o|f", l_Shields.GetPtr(&h), &value)) {
		return ade_set_error(L, "f", 0.0f);
	}
	object* objp = object_of(*h);
	if (objp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	// This does the same as shields_index does for LE_NONE, so the two paths should change
	// together.
	if (is_assignment(L) && value >= 0.0f) {
		shield_set_strength(objp, value);
	}
	return ade_set_args(L, "f", shield_get_strength(objp));
}
const ade_virtvar l_Shields_CombinedLeft("CombinedLeft", shields_CombinedLeft, *get_l_Shields(), "number",
                                         "Total shield hitpoints left (for all segments combined)", "number",
                                         "Combined shield strength, or 0 if handle is invalid");

int shields_CombinedMax(lua_State* L)
{
	object_h* h = nullptr;
	float value = -1.0f;
	if (!ade_get_args(L, "o|f", l_Shields.GetPtr(&h), &value)) {
		return 0;
	}
	object* objp = object_of(*h);
	if (objp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (is_assignment(L) && value >= 0.0f) {
		shield_set_max_strength(objp, value);
	}
	return ade_set_args(L, "f", shield_get_max_strength(objp));
}
const ade_virtvar l_Shields_CombinedMax("CombinedMax", shields_CombinedMax, *get_l_Shields(), "number",
                                        "Maximum shield hitpoints (for all segments combined)", "number",
                                        "Combined maximum shield strength, or 0 if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
