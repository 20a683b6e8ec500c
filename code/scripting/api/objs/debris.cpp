// The "debris" script type: one live piece of debris.

#include "debris/debris.h"
#include "model/model.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"
#include "ship/ship.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

using Debris_Flags::Debris_Flags;

// Maps an object to its entry in Debris, or to null if the object is missing, is of another type,
// or has an instance outside the container. With 5 entries, instance 4 gives &Debris[4], while 5
// and -1 give null. The pointer refers to the live entry, so the setters below change the piece
// itself through it.
debris* debris_of(const object* objp)
{
	return objp != nullptr && objp->type == OBJ_DEBRIS && objp->instance >= 0 &&
	               static_cast<size_t>(objp->instance) < Debris.size()
	           ? &Debris[static_cast<size_t>(objp->instance)]
	           : nullptr;
}

// Common start of most debris members: it parses the arguments and resolves the handle in one
// step. The format must begin with "o", since the handle is always the first destination, and rest
// must match the remaining letters in order. The count left in n lets a setter tell a value that
// was passed from one that was left out.
template <typename... Rest>
debris* debris_args(lua_State* L, const char* fmt, int* n, object_h** h, Rest&&... rest)
{
	*n = ade_get_args(L, fmt, l_Debris.GetPtr(h), std::forward<Rest>(rest)...);
	// The handle pointer may be dereferenced only after at least one argument was read; until then
	// the caller's h is still null.
	return *n > 0 ? debris_of(object_of(**h)) : nullptr;
}

int debris_IsHull(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	bool hull = false;
	debris* db = debris_args(L, "o|b", &n, &h, &hull);
	if (db == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// An assignment counts only if a second argument was read. Without the n >= 2 test, a missing
	// value would store the initial false of hull.
	if (is_assignment(L) && n >= 2) {
		db->is_hull = hull;
	}
	// Reads the field back instead of echoing the argument, so a plain read and an assignment
	// share this path and both report what is stored.
	return ade_set_args(L, "b", db->is_hull);
}
const ade_virtvar l_Debris_IsHull("IsHull", debris_IsHull, *get_l_Debris(), "boolean",
                                  "Whether or not debris is a piece of hull", "boolean",
                                  "Whether debris is a hull fragment, or false if handle is invalid");

int debris_OriginClass(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	// The -1 doubles as the mark for "no class given": if the optional argument is missing it
	// stays -1 and the range test on assignment refuses it, which is why that test needs no n >=
	// 2.
	int cls = -1;
	debris* db = debris_args(L, "o|o", &n, &h, l_Shipclass.Get(&cls));
	if (db == nullptr) {
		return ade_set_error(L, "o", l_Shipclass.Set(-1));
	}
	// Only an index that exists in Ship_info is stored. With 10 classes, 0 to 9 are accepted, and
	// anything else leaves the old class in place without a message.
	if (is_assignment(L) && cls >= 0 && static_cast<size_t>(cls) < Ship_info.size()) {
		db->ship_info_index = cls;
	}
	return ade_set_args(L, "o", l_Shipclass.Set(db->ship_info_index));
}
const ade_virtvar l_Debris_OriginClass("OriginClass", debris_OriginClass, *get_l_Debris(), "shipclass",
                                       "The shipclass of the ship this debris originates from", "shipclass",
                                       "The shipclass of the ship that created this debris");

// Setting this property does two jobs: it changes the flag and, for a hull piece, moves it off or
// onto the hull list to match. On a bad handle it pushes nothing, so the script sees nil and can
// tell an error from a flag that is false.
int debris_DoNotExpire(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	bool keep = false;
	debris* db = debris_args(L, "o|b", &n, &h, &keep);
	if (db == nullptr) {
		return 0;
	}
	if (is_assignment(L) && n >= 2) {
		db->flags.set(Debris_Flags::DoNotExpire, keep);
		// Hull list membership is touched only for hull pieces; for other debris the flag alone
		// changes.
		if (db->is_hull) {
			// Both act only when the list membership changes, keeping the hull count right.
			if (keep) {
				// A piece that is to be kept leaves the hull list, and clearing the flag puts it
				// back. Assigning the same value twice does no harm, since the second call finds
				// the membership already as wanted.
				debris_remove_from_hull_list(db);
			} else {
				debris_add_to_hull_list(db);
			}
		}
	}
	return ade_set_args(L, "b", db->flags[Debris_Flags::DoNotExpire]);
}
const ade_virtvar l_Debris_DoNotExpire("DoNotExpire", debris_DoNotExpire, *get_l_Debris(), "boolean",
                                       "Whether the debris should expire.  Normally, debris does not expire if it is "
                                       "from ships destroyed before mission or from ships that are more than 50 meters "
                                       "in radius.",
                                       "boolean", "True if flag is set, false if flag is not set and nil on error");

// A piece that expires must start its frame with a life of 0 or more: a negative (or NaN) life
// given to it becomes 0, which ends it in its next frame.
int debris_LifeLeft(lua_State* L)
{
	object_h* h = nullptr;
	float life = 0.0f;
	// Parses by hand what debris_args does for the other members, with the same rule: the handle
	// is dereferenced only when n is above 0.
	const int n = ade_get_args(L, "o|f", l_Debris.GetPtr(&h), &life);
	debris* db = n > 0 ? debris_of(object_of(*h)) : nullptr;
	if (db == nullptr) {
		return 0;
	}
	if (is_assignment(L) && n >= 2) {
		// Written as a negated >= because every comparison with NaN is false: life < 0 would let
		// NaN through, while this form catches it. So -3 and NaN become 0 and 2.5 stays. With
		// DoNotExpire set, the value is stored as given, negative or not.
		if (!db->flags[Debris_Flags::DoNotExpire] && !(life >= 0.0f)) {
			life = 0.0f;
		}
		db->lifeleft = life;
	}
	return ade_set_args(L, "f", db->lifeleft);
}
const ade_virtvar l_Debris_LifeLeft("LifeLeft", debris_LifeLeft, *get_l_Debris(), "number",
                                    "The time this debris piece will last.  When this is 0 (and DoNotExpire is false) "
                                    "the debris will explode.",
                                    "number", "The amount of time, in seconds, the debris will last");

int debris_getDebrisRadius(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const debris* db = debris_args(L, "o", &n, &h);
	// The model is looked up only for a resolved piece, so a non-null pm also proves that db is
	// non-null. The test that follows relies on this when it reads db->submodel_num.
	const polymodel* pm = db != nullptr ? model_get(db->model_num) : nullptr;
	// The submodel number is checked against both the model's own count and the real size of its
	// submodel container, because the container is what gets indexed. With n_models at 3, number 2
	// passes and number 3 gives the -1 result.
	if (pm == nullptr || db->submodel_num < 0 || db->submodel_num >= pm->n_models ||
	    static_cast<size_t>(db->submodel_num) >= pm->submodel.size()) {
		return ade_set_error(L, "f", -1.0f);
	}
	return ade_set_args(L, "f", pm->submodel[static_cast<size_t>(db->submodel_num)].rad);
}
const ade_func l_Debris_getDebrisRadius("getDebrisRadius", debris_getDebrisRadius, *get_l_Debris(), nullptr,
                                        "The radius of this debris piece", "number",
                                        "The radius of this debris piece or -1 if invalid");

// Builds one script function for each yes-or-no test on a piece. The test is a template argument,
// not a runtime one, so each instance keeps the plain int(lua_State*) signature that registration
// takes. A bad handle answers false without calling Test, which therefore never receives null.
template <bool (*Test)(const debris*)>
int debris_model_test(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const debris* db = debris_args(L, "o", &n, &h);
	if (db == nullptr) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", Test(db));
}
// To add another test of this kind, pass any function that takes a const debris* and returns bool;
// the handle checks come with the template.
const ade_func l_Debris_isGeneric("isGeneric", debris_model_test<&debris_is_generic>, *get_l_Debris(), nullptr,
                                  "Return if this debris is the generic debris model, not a model subobject",
                                  "boolean", "true if Debris_model");
const ade_func l_Debris_isVaporized("isVaporized", debris_model_test<&debris_is_vaporized>, *get_l_Debris(), nullptr,
                                    "Return if this debris is the vaporized debris model, not a model subobject",
                                    "boolean", "true if Debris_vaporize_model");

// Only marks the object for removal; nothing is deleted during the call. The true result therefore
// means the mark was set, not that the piece is already gone.
int debris_vanish(lua_State* L)
{
	object_h* h = nullptr;
	int n = 0;
	if (debris_args(L, "o", &n, &h) == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// The handle can be followed here without another test, because debris_args returned non-null
	// only after finding a debris object behind it.
	h->objp()->flags.set(Object::Object_Flags::Should_be_dead);
	return ade_set_args(L, "b", true);
}
const ade_func l_Debris_vanish("vanish", debris_vanish, *get_l_Debris(), nullptr,
                               "Vanishes this piece of debris from the mission.", "boolean",
                               "True if the deletion was successful, false otherwise.");

} // namespace

} // namespace api
} // namespace scripting
