// The "object" script type, the base of every handle to a live world object.

#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/object.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "hud/hud.h"
#include "jumpnode/jumpnode.h"
#include "network/multiutil.h"
#include "object/objcollide.h"
#include "object/objectshield.h"
#include "object/objectsnd.h"
#include "model/model.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "prop/prop.h"
#include "scripting/api/LuaEventCallback.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <lua.hpp>

#include <cstring>
#include <string>

namespace scripting {
namespace api {

// Every member function resolves its handle through here, so a null test on the result is all that
// a caller needs before it touches the object. Nothing is kept between calls; a handle that was
// good on one call is tested again on the next.
object* object_of(const object_h& h)
{
	return h.isValid() ? h.objp() : nullptr;
}

// Writes an object argument as its two-byte network signature, the form object_h_deserialize reads
// back. The value is pushed only to get at the handle inside its userdata, then popped, so the Lua
// stack is left as it was found. lua_touserdata gives null for a value that is not userdata, and
// that case is sent as no object.
void object_h_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                        int& packet_size)
{
	value.pushValue(L);
	const auto* h = static_cast<const object_h*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	// Many handles in one call must not write past the buffer, whatever the build's assertions.
	if (packet_size < 0 || packet_size + 2 >= MAX_PACKET_SIZE) {
		// The throw comes before any byte is stored, so data and packet_size are unchanged on
		// failure. The test also keeps one byte in hand: the two writes go to packet_size and
		// packet_size + 1, while packet_size + 2 must still be below MAX_PACKET_SIZE.
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	const object* objp = h != nullptr ? object_of(*h) : nullptr;
	// Zero is the wire form of "no object". A stale handle is sent as zero, and a live object
	// whose net_signature is 0 reaches the other side as an empty handle too.
	const ushort sig = objp != nullptr ? objp->net_signature : 0;
	// The low byte goes first, whatever the machine's own byte order. A signature of 0x1234 is
	// stored as 0x34, 0x12, and the reader rebuilds it as 0x34 | (0x12 << 8). Both functions must
	// change together.
	data[packet_size] = static_cast<ubyte>(sig & 0xff);
	data[packet_size + 1] = static_cast<ubyte>(sig >> 8);
	packet_size += 2;
}

// Reads the two bytes object_h_serialize wrote and builds a handle from them in data_ptr. A
// signature that matches no object on this machine is not an error: the script receives an empty
// handle and can test it.
void object_h_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	// This has to come before the two reads below, since offset moves through a received packet.
	net_require(offset, 2);
	const ushort sig = static_cast<ushort>(data[offset] | (data[offset + 1] << 8));
	// The offset advances by two even when the signature is zero or unknown; otherwise the next
	// argument in the packet would be read from the wrong place.
	offset += 2;
	const object* objp = sig != 0 ? multi_get_network_object(sig) : nullptr;
	// Placement new, because data_ptr is storage supplied by the caller and not yet a handle. The
	// caller must provide room and alignment for an object_h.
	new (data_ptr) object_h(objp != nullptr ? object_h(objp) : object_h());
}

namespace {

// The object a member was called on, or null when the arguments could not be read (n is then
// 0) or the handle is stale.
template <typename... Rest>
object* object_args(lua_State* L, const char* fmt, int* n, object_h** h, Rest&&... rest)
{
	*n = ade_get_args(L, fmt, l_Object.GetPtr(h), std::forward<Rest>(rest)...);
	// The count is tested first because h is filled only by a successful read. Callers start it at
	// null, so dereferencing it after a failed read would crash. A non-null result therefore also
	// tells the caller that its required arguments were read.
	return *n > 0 ? object_of(**h) : nullptr;
}

int set_vector(lua_State* L, const vec3d& v)
{
	return ade_set_args(L, "o", l_Vector.Set(v));
}
// The result of the vector members for a stale handle: a zero vector, so that a script can go on
// computing with it. The axis getters differ and return nothing, which Lua sees as nil.
int vector_error(lua_State* L)
{
	return ade_set_error(L, "o", l_Vector.Set(vmd_zero_vector));
}
int set_orientation(lua_State* L, const matrix& m)
{
	return ade_set_args(L, "o", l_Matrix.Set(matrix_h(&m)));
}
int orientation_error(lua_State* L)
{
	return ade_set_error(L, "o", l_Matrix.Set(matrix_h()));
}

// ---- Identity ----------------------------------------------------------------------------------

int object_eq(lua_State* L)
{
	object_h* a = nullptr;
	object_h* b = nullptr;
	// Arguments that cannot both be read as objects compare as unequal instead of raising an
	// error.
	if (!ade_get_args(L, "oo", l_Object.GetPtr(&a), l_Object.GetPtr(&b))) {
		return ade_set_args(L, "b", false);
	}
	// Signatures are compared, not slots, because a slot can be reused by a later object. Both
	// handles must be live as well, so two separate handles to the same deleted object are not
	// equal.
	return ade_set_args(L, "b", a->isValid() && b->isValid() && a->sig == b->sig);
}
// Lua calls __eq for the == and ~= operators when both operands are userdata and are not the very
// same value; scripts do not call it by name.
const ade_func l_Object_eq("__eq", object_eq, *get_l_Object(), "object, object",
                           "Checks whether two object handles are for the same object", "boolean",
                           "True if equal, false if not or a handle is invalid");

// Builds the readable text for a live object. The instance number means something different for
// each object type, so each case looks it up in the array that belongs to its type. A case that
// finds no usable name breaks out to the general line at the bottom. The caller must pass the
// object that h resolves to.
std::string object_text(const object_h& h, const object* objp)
{
	char buf[256];
	switch (objp->type) {
	case OBJ_SHIP:
		return Ships[objp->instance].ship_name;
	case OBJ_WEAPON: {
		const int cls = Weapons[objp->instance].weapon_info_index;
		if (cls >= 0 && static_cast<size_t>(cls) < Weapon_info.size()) {
			return std::string(Weapon_info[cls].name) + " projectile";
		}
		break;
	}
	case OBJ_FIREBALL: {
		// The instance is checked before Fireballs is indexed, and the entry it yields is checked
		// again before Fireball_info is; -1 carries a failure of the first test into the second.
		const int entry = objp->instance >= 0 && static_cast<size_t>(objp->instance) < Fireballs.size()
		                      ? Fireballs[objp->instance].fireball_info_index
		                      : -1;
		if (entry >= 0 && static_cast<size_t>(entry) < Fireball_info.size()) {
			return std::string(Fireball_info[entry].unique_id) + " fireball";
		}
		break;
	}
	case OBJ_WAYPOINT: {
		// Both start at -1, so if the lookup leaves them alone the range test below fails and the
		// general text is used.
		int list = -1;
		int index = -1;
		calc_waypoint_indexes(objp->instance, list, index);
		if (list >= 0 && static_cast<size_t>(list) < Waypoint_lists.size()) {
			// The index counts from 0 but the text counts from 1: index 2 reads as "waypoint 3 of
			// list ...". snprintf cuts an overlong list name to fit the buffer.
			snprintf(buf, sizeof(buf), "waypoint %d of list %s", index + 1, Waypoint_lists[list].get_name());
			return buf;
		}
		break;
	}
	case OBJ_DEBRIS: {
		const int cls = Debris[objp->instance].ship_info_index;
		// Debris without a known ship class has a text of its own and does not fall through to the
		// general line.
		return cls < 0 || static_cast<size_t>(cls) >= Ship_info.size() ? std::string("debris fragment")
		                                                             : std::string("debris from ") + Ship_info[cls].name;
	}
	case OBJ_ASTEROID:
		snprintf(buf, sizeof(buf), "asteroid type=%d subtype=%d", Asteroids[objp->instance].asteroid_type,
		         Asteroids[objp->instance].asteroid_subtype);
		return buf;
	case OBJ_JUMP_NODE: {
		// Jump nodes are looked up by object number, not by instance as the other types are.
		const CJumpNode* jnp = jumpnode_get_by_objnum(OBJ_INDEX(objp));
		if (jnp != nullptr) {
			return std::string(jnp->GetName()) + " jump node";
		}
		break;
	}
	case OBJ_BEAM: {
		const int cls = Beams[objp->instance].weapon_info_index;
		if (cls >= 0 && static_cast<size_t>(cls) < Weapon_info.size()) {
			return std::string(Weapon_info[cls].name) + " beam";
		}
		break;
	}
	case OBJ_PROP:
		// A slot of Props can be empty, so being in range is not enough; the entry itself is
		// tested before it is dereferenced.
		if (objp->instance >= 0 && static_cast<size_t>(objp->instance) < Props.size() && Props[objp->instance]) {
			return std::string(Props[objp->instance]->prop_name) + " prop";
		}
		break;
	default:
		break;
	}
	// Reached by types without a case and by cases that found no name. The number and signature
	// come from the handle, the type and instance from the object.
	snprintf(buf, sizeof(buf), "object num=%d sig=%d type=%d instance=%d", h.objnum, h.sig, objp->type,
	         objp->instance);
	return buf;
}

int object_tostring(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const object* objp = object_args(L, "o", &n, &h);
	if (objp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", object_text(*h, objp));
}
// Lua's tostring and print call this, so a handle can be written straight into a log line.
const ade_func l_Object_tostring("__tostring", object_tostring, *get_l_Object(), nullptr, "Returns name of object (if any)",
                                 "string", "Object name, or empty string if handle is invalid");

// A parent whose slot was freed and reused is not this object's parent: kill credit and
// friend-or-foe tests must not pick up the stranger now in the slot.
int object_Parent(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* parent = nullptr;
	object* objp = object_args(L, "o|o", &n, &h, l_Object.GetPtr(&parent));
	if (objp == nullptr) {
		return ade_set_error(L, "o", l_Object.Set(object_h()));
	}
	// The same function serves reading and assignment, and an assignment falls through to the read
	// below, so the result is always the parent as it now stands. The other settable members
	// follow the same pattern.
	if (is_assignment(L)) {
		const object* p = parent != nullptr ? object_of(*parent) : nullptr;
		// Index and signature are written as a pair, because the test below trusts the index only
		// when the signature agrees. Assigning nil or a stale handle clears the parent to -1 and
		// 0.
		objp->parent = p != nullptr ? OBJ_INDEX(p) : -1;
		objp->parent_sig = p != nullptr ? p->signature : 0;
	}
	// The range tests must come first, since -1 is the normal value for no parent and would index
	// before the array. Example: an object stores parent 40 with signature 512; once slot 40 is
	// reused by an object with signature 530, the two differ and an invalid handle is returned.
	if (objp->parent < 0 || objp->parent >= MAX_OBJECTS || Objects[objp->parent].signature != objp->parent_sig) {
		return ade_set_args(L, "o", l_Object.Set(object_h()));
	}
	return ade_set_object_with_breed(L, objp->parent);
}
const ade_virtvar l_Object_Parent("Parent", object_Parent, *get_l_Object(), "object",
                                  "Parent of the object. Value may also be a deriviative of the 'object' class, such "
                                  "as 'ship'.",
                                  "object", "Parent handle, or invalid handle if object is invalid");

// A number member of the object, read and written as it stands; 0 for an invalid handle.
template <float object::*Field>
int object_number(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	float value = 0.0f;
	object* objp = object_args(L, "o|f", &n, &h, &value);
	if (objp == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	// n counts the arguments read, so n >= 2 means that a number came with the assignment. Without
	// this test the initial 0.0f could be stored, which for the hitpoints would wipe out the hull.
	if (is_assignment(L) && n >= 2) {
		objp->*Field = value;
	}
	return ade_set_args(L, "f", objp->*Field);
}

// The field is chosen at compile time through a pointer to member, so this member and the two
// hitpoint members share one body. Another float field of object needs only one more definition
// like this.
const ade_virtvar l_Object_Radius("Radius", object_number<&object::radius>, *get_l_Object(), "number",
                                  "Radius of an object", "number", "Radius, or 0 if handle is invalid");

// ---- Place and attitude -------------------------------------------------------------------------

int object_Position(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* v = nullptr;
	object* objp = object_args(L, "o|o", &n, &h, l_Vector.GetPtr(&v));
	if (objp == nullptr) {
		return vector_error(L);
	}
	if (is_assignment(L) && v != nullptr) {
		// A waypoint object is moved through its waypoint's set_pos, not by writing the object's
		// position here. If no waypoint is found for the instance, the position is written
		// directly as for other types.
		waypoint* wpt = objp->type == OBJ_WAYPOINT ? find_waypoint_with_instance(objp->instance) : nullptr;
		if (wpt != nullptr) {
			wpt->set_pos(v);
		} else {
			objp->pos = *v;
		}
		// Collision data cached for a colliding object was worked out for its old place. A script
		// can move the object any distance at once, so the cache is marked stale after the new
		// position is in.
		if (objp->flags[Object::Object_Flags::Collides]) {
			obj_collide_obj_cache_stale(objp);
		}
	}
	return set_vector(L, objp->pos);
}
const ade_virtvar l_Object_Position("Position", object_Position, *get_l_Object(), "vector",
                                    "Object world position (World vector)", "vector",
                                    "World position, or null vector if handle is invalid");

int object_LastPosition(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* v = nullptr;
	object* objp = object_args(L, "o|o", &n, &h, l_Vector.GetPtr(&v));
	if (objp == nullptr) {
		return vector_error(L);
	}
	// Changes only the record of the previous position. The object does not move, so unlike in
	// object_Position the collision cache is left alone.
	if (is_assignment(L) && v != nullptr) {
		objp->last_pos = *v;
	}
	return set_vector(L, objp->last_pos);
}
const ade_virtvar l_Object_LastPosition("LastPosition", object_LastPosition, *get_l_Object(), "vector",
                                        "Object world position as of last frame (World vector)", "vector",
                                        "World position, or null vector if handle is invalid");

int object_Orientation(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	matrix_h* m = nullptr;
	object* objp = object_args(L, "o|o", &n, &h, l_Matrix.GetPtr(&m));
	if (objp == nullptr) {
		return orientation_error(L);
	}
	if (is_assignment(L) && m != nullptr) {
		objp->orient = *m->GetMatrix();
		// Turning an object moves its hull through space just as a change of position does, so the
		// cached collision data has to be dropped here too.
		if (objp->flags[Object::Object_Flags::Collides]) {
			obj_collide_obj_cache_stale(objp);
		}
	}
	return set_orientation(L, objp->orient);
}
const ade_virtvar l_Object_Orientation("Orientation", object_Orientation, *get_l_Object(), "orientation",
                                       "Object world orientation (World orientation)", "orientation",
                                       "Orientation, or null orientation if handle is invalid");

int object_LastOrientation(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	matrix_h* m = nullptr;
	object* objp = object_args(L, "o|o", &n, &h, l_Matrix.GetPtr(&m));
	if (objp == nullptr) {
		return orientation_error(L);
	}
	// As with LastPosition, only the previous frame's record changes and the present attitude
	// stays.
	if (is_assignment(L) && m != nullptr) {
		objp->last_orient = *m->GetMatrix();
	}
	return set_orientation(L, objp->last_orient);
}
const ade_virtvar l_Object_LastOrientation("LastOrientation", object_LastOrientation, *get_l_Object(), "orientation",
                                           "Object world orientation as of last frame (World orientation)",
                                           "orientation", "Orientation, or null orientation if handle is invalid");

int object_ModelInstance(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const object* objp = object_args(L, "o", &n, &h);
	if (objp == nullptr) {
		return ade_set_error(L, "o", l_ModelInstance.Set(modelinstance_h()));
	}
	if (is_assignment(L)) {
		// The report does not end the member: if LuaError returns, the lines below still give the
		// script the current model instance, and nothing has been changed.
		os::dialogs::LuaError(L, "Assigning model instances is not implemented");
	}
	const int num = object_get_model_instance_num(objp);
	// An object can be live and yet have no model instance. Returning no values gives the script
	// nil, which it can tell apart from the invalid handle returned for a stale object.
	if (num < 0) {
		return 0;
	}
	return ade_set_args(L, "o", l_ModelInstance.Set(modelinstance_h(num)));
}
const ade_virtvar l_Object_ModelInstance("ModelInstance", object_ModelInstance, *get_l_Object(), nullptr,
                                         "model instance used by this object", "model_instance",
                                         "model instance, nil if this object does not have one, or invalid model "
                                         "instance handle if object handle is invalid");

// ---- Physics, hull and shields ------------------------------------------------------------------

int object_Physics(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	physics_info_h* ph = nullptr;
	object* objp = object_args(L, "o|o", &n, &h, l_Physics.GetPtr(&ph));
	if (objp == nullptr) {
		return ade_set_error(L, "o", l_Physics.Set(physics_info_h()));
	}
	// A nil or invalid physics handle leaves the object as it is and the call becomes a plain
	// read. Otherwise the whole physics_info is overwritten, not just selected fields.
	if (is_assignment(L) && ph != nullptr && ph->isValid()) {
		objp->phys_info = *ph->pi;
	}
	// The handle is built on this object, not on the one assigned from, so further writes through
	// it affect this object.
	return ade_set_args(L, "o", l_Physics.Set(physics_info_h(objp)));
}
const ade_virtvar l_Object_Physics("Physics", object_Physics, *get_l_Object(), "physics",
                                   "Physics data used to move ship between frames", "physics",
                                   "Physics data, or invalid physics handle if object handle is invalid");

const ade_virtvar l_Object_HitpointsLeft("HitpointsLeft", object_number<&object::hull_strength>, *get_l_Object(),
                                         "number", "Hitpoints an object has left", "number",
                                         "Hitpoints left, or 0 if handle is invalid");

const ade_virtvar l_Object_SimHitpointsLeft("SimHitpointsLeft", object_number<&object::sim_hull_strength>,
                                            *get_l_Object(), "number", "Simulated hitpoints an object has left",
                                            "number",
                                            "Simulated hitpoints left, or 0 if handle is invalid");

int object_Shields(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	object_h* from = nullptr;
	// A shields handle is an object_h under another script type. It therefore goes stale with its
	// object and is resolved with the same object_of.
	object* objp = object_args(L, "o|o", &n, &h, l_Shields.GetPtr(&from));
	if (objp == nullptr) {
		return ade_set_error(L, "o", l_Shields.Set(object_h()));
	}
	// Null on a plain read, on assignment of nil and on assignment of a stale handle; in all three
	// cases the shields stay untouched.
	const object* src = is_assignment(L) && from != nullptr ? object_of(*from) : nullptr;
	if (src != nullptr && src != objp) {
		// The copy would otherwise give this object a different number of quadrants from the one
		// it was set up with. Copying four quadrants onto four works; six onto four is reported
		// and changes nothing.
		if (src->shield_quadrant.size() != objp->shield_quadrant.size()) {
			os::dialogs::LuaError(L, "Both objects' shields must have the same number of quadrants!");
		} else {
			objp->shield_quadrant = src->shield_quadrant;
		}
	}
	return ade_set_args(L, "o", l_Shields.Set(object_h(objp)));
}
const ade_virtvar l_Object_Shields("Shields", object_Shields, *get_l_Object(), "shields", "Shields", "shields",
                                   "Shields handle, or invalid shields handle if object handle is invalid");

// ---- Identity queries ----------------------------------------------------------------------------

int object_getSignature(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	// The object pointer is needed only to prove the handle live. The signature is then taken from
	// the handle itself.
	if (object_args(L, "o", &n, &h) == nullptr) {
		return ade_set_error(L, "i", -1);
	}
	return ade_set_args(L, "i", h->sig);
}
const ade_func l_Object_getSignature("getSignature", object_getSignature, *get_l_Object(), nullptr,
                                     "Gets the object's unique signature", "number",
                                     "Returns the object's unique numeric signature, or -1 if invalid.  Useful for "
                                     "creating a metadata system");

int object_isExpiring(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const object* objp = object_args(L, "o", &n, &h);
	if (objp == nullptr) {
		return 0;
	}
	// An object marked for deletion still has a valid handle until it is really removed, so a
	// script can see true here. Afterwards the handle is stale and the result is nil, not false.
	return ade_set_args(L, "b", objp->flags[Object::Object_Flags::Should_be_dead]);
}
const ade_func l_Object_isExpiring("isExpiring", object_isExpiring, *get_l_Object(), nullptr,
                                   "Checks whether the object has the should-be-dead flag set, which will cause it "
                                   "to be deleted within one frame",
                                   "boolean", "true or false according to the flag, or nil if a syntax/type error "
                                              "occurs");

int object_getBreedName(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const object* objp = object_args(L, "o", &n, &h);
	// The type is used as an index into Object_type_names, so a live object with a type outside
	// the table gets the empty string as well.
	if (objp == nullptr || objp->type < 0 || objp->type >= MAX_OBJECT_TYPES) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", Object_type_names[static_cast<int>(objp->type)]);
}
const ade_func l_Object_getBreedName("getBreedName", object_getBreedName, *get_l_Object(), nullptr,
                                     "Gets the name of the object's type", "string",
                                     "Type name (such as \"Ship\"), or empty string if handle is invalid");

// ---- Collision groups ---------------------------------------------------------------------------

int object_CollisionGroups(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int value = 0;
	object* objp = object_args(L, "o|i", &n, &h, &value);
	if (objp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	// The value replaces the whole set of groups. Assigning 5, binary 101, leaves the object in
	// groups 0 and 2 only. Without the count test a missing value could store 0 and take the
	// object out of every group.
	if (is_assignment(L) && n >= 2) {
		objp->collision_group_id = value;
	}
	return ade_set_args(L, "i", objp->collision_group_id);
}
const ade_virtvar l_Object_CollisionGroups("CollisionGroups", object_CollisionGroups, *get_l_Object(), "number",
                                           "Collision group data", "number",
                                           "Current set of collision groups. NOTE: This is a bitfield, NOT a normal "
                                           "number.");

// Sets or clears one group bit and leaves the others alone. With groups 0 and 2 set the field is
// 5; adding group 3 gives 5 | 8 = 13, and removing group 0 then gives 13 & ~1 = 12. Adding a group
// twice or removing one that is not set changes nothing.
int collision_group_change(lua_State* L, bool add)
{
	int n = 0;
	object_h* h = nullptr;
	int group = 0;
	object* objp = object_args(L, "oi", &n, &h, &group);
	if (objp == nullptr) {
		return 0;
	}
	// Shifting a 32-bit value by a negative amount or by 32 and more is undefined in C++, so the
	// group is refused before the shift, with a warning and no change.
	if (group < 0 || group > 31) {
		Warning(LOCATION, "In %s, group %d must be between 0 and 31, inclusive",
		        add ? "addToCollisionGroup" : "removeFromCollisionGroup", group);
		return 0;
	}
	// The work is done on unsigned values because group 31 is the sign bit of an int. With that
	// group set, CollisionGroups reads as a negative number, though the bits are right.
	const uint32_t bit = 1u << group;
	auto bits = static_cast<uint32_t>(objp->collision_group_id);
	bits = add ? bits | bit : bits & ~bit;
	objp->collision_group_id = static_cast<int>(bits);
	return 0;
}
int object_addToCollisionGroup(lua_State* L)
{
	return collision_group_change(L, true);
}
int object_removeFromCollisionGroup(lua_State* L)
{
	return collision_group_change(L, false);
}
const ade_func l_Object_addToCollisionGroup("addToCollisionGroup", object_addToCollisionGroup, *get_l_Object(),
                                            "number group",
                                            "Adds this object to the specified collision group.  The group must be "
                                            "between 0 and 31, inclusive.",
                                            nullptr, "Returns nothing");
const ade_func l_Object_removeFromCollisionGroup("removeFromCollisionGroup", object_removeFromCollisionGroup,
                                                 *get_l_Object(), "number group",
                                                 "Removes this object from the specified collision group.  The group "
                                                 "must be between 0 and 31, inclusive.",
                                                 nullptr, "Returns nothing");

// ---- Axes ---------------------------------------------------------------------------------------

int object_axis(lua_State* L, int row)
{
	int n = 0;
	object_h* h = nullptr;
	bool normalize = false;
	const object* objp = object_args(L, "o|b", &n, &h, &normalize);
	if (objp == nullptr) {
		return 0;
	}
	vec3d v = objp->orient.vec.fvec;
	if (row == 1) {
		v = objp->orient.vec.uvec;
	} else if (row == 0) {
		v = objp->orient.vec.rvec;
	}
	// Normalizing works on the local copy, so the object's orientation is not altered. It matters
	// only when the stored axis is not exactly of unit length.
	if (normalize) {
		vm_vec_normalize(&v);
	}
	return set_vector(L, v);
}
int object_getfvec(lua_State* L)
{
	return object_axis(L, 2);
}
int object_getuvec(lua_State* L)
{
	return object_axis(L, 1);
}
int object_getrvec(lua_State* L)
{
	return object_axis(L, 0);
}
const ade_func l_Object_getfvec("getfvec", object_getfvec, *get_l_Object(), "[boolean normalize]",
                                "Returns the objects' current fvec.", "vector",
                                "Objects' forward vector, or nil if invalid. If called with a true argument, vector "
                                "will be normalized.");
const ade_func l_Object_getuvec("getuvec", object_getuvec, *get_l_Object(), "[boolean normalize]",
                                "Returns the objects' current uvec.", "vector",
                                "Objects' up vector, or nil if invalid. If called with a true argument, vector will "
                                "be normalized.");
const ade_func l_Object_getrvec("getrvec", object_getrvec, *get_l_Object(), "[boolean normalize]",
                                "Returns the objects' current rvec.", "vector",
                                "Objects' rvec, or nil if invalid. If called with a true argument, vector will be "
                                "normalized.");

// ---- Ray test ------------------------------------------------------------------------------------

// The model and model instance a ray is tested against, by the object's kind; false for kinds
// without a model. A debris piece is tested in its rest pose, on its own submodel.
bool ray_model_of(const object* objp, int* model, int* instance, int* submodel)
{
	*submodel = -1;
	switch (objp->type) {
	case OBJ_SHIP: {
		// The model belongs to the ship's class while the instance belongs to this one ship, so
		// the test sees the ship's own state of its moving parts.
		const ship& sp = Ships[objp->instance];
		*model = Ship_info[sp.ship_info_index].model_num;
		*instance = sp.model_instance_num;
		return true;
	}
	case OBJ_WEAPON: {
		const weapon& wp = Weapons[objp->instance];
		*model = Weapon_info[wp.weapon_info_index].model_num;
		*instance = wp.model_instance_num;
		// True does not promise a usable model: the class's model number is passed on as it
		// stands, and object_checkRayCollision turns down a negative one.
		return true;
	}
	case OBJ_DEBRIS: {
		const debris& db = Debris[objp->instance];
		*model = db.model_num;
		*instance = -1;
		*submodel = db.submodel_num;
		return true;
	}
	case OBJ_ASTEROID: {
		const asteroid& ast = Asteroids[objp->instance];
		// Type and subtype index two nested tables, so the type has to be checked before its info
		// entry can be used to check the subtype.
		if (ast.asteroid_type < 0 || static_cast<size_t>(ast.asteroid_type) >= Asteroid_info.size()) {
			return false;
		}
		const asteroid_info& info = Asteroid_info[ast.asteroid_type];
		if (ast.asteroid_subtype < 0 || static_cast<size_t>(ast.asteroid_subtype) >= info.subtypes.size()) {
			return false;
		}
		*model = info.subtypes[ast.asteroid_subtype].model_number;
		*instance = ast.model_instance_num;
		return true;
	}
	case OBJ_PROP: {
		// The same test as in object_text: the instance must be in range and its slot filled
		// before the prop is dereferenced.
		if (objp->instance < 0 || static_cast<size_t>(objp->instance) >= Props.size() || !Props[objp->instance]) {
			return false;
		}
		const prop& pp = *Props[objp->instance];
		*model = Prop_info[pp.prop_info_index].model_num;
		*instance = pp.model_instance_num;
		return true;
	}
	default:
		return false;
	}
}

// The second result waits for the collision result type: until it lands it is an empty handle.
int object_checkRayCollision(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* from = nullptr;
	vec3d* to = nullptr;
	bool local = false;
	submodel_h* sub = nullptr;
	bool children = false;
	const object* objp = object_args(L, "ooo|bob", &n, &h, l_Vector.GetPtr(&from), l_Vector.GetPtr(&to), &local,
	                                 l_Submodel.GetPtr(&sub), &children);
	int model = -1;
	int instance = -1;
	int submodel = -1;
	// The order matters: ray_model_of reads through objp, so the null test stands before it, and
	// model has a meaning only once ray_model_of has returned true.
	if (objp == nullptr || !ray_model_of(objp, &model, &instance, &submodel) || model < 0) {
		return 0;
	}
	int flags = MC_TEST_MODEL | MC_RAY;
	if (sub != nullptr) {
		// A submodel index has meaning only within its own model, so a submodel of another model
		// is refused rather than applied to an unrelated part of this one.
		if (!sub->isValid() || sub->GetModelID() != model) {
			return 0;
		}
		// A submodel given by the script replaces the one ray_model_of chose, which for debris
		// means the piece's own submodel.
		submodel = sub->GetSubmodelIndex();
		flags |= children ? MC_SUBMODEL_TREE : MC_ONE_SUBMODEL;
	} else if (submodel >= 0) {
		flags |= MC_ONE_SUBMODEL;
	}
	mc_info mc;
	mc.model_num = model;
	mc.model_instance_num = instance;
	mc.submodel_num = submodel;
	// Orientation and position are passed as pointers into the object, so it must not be moved or
	// freed before model_collide returns.
	mc.orient = &objp->orient;
	mc.pos = &objp->pos;
	mc.p0 = from;
	mc.p1 = to;
	mc.flags = flags;
	// A zero result is a miss; the script then gets nil and the hit fields of mc are not read.
	if (model_collide(&mc) == 0) {
		return 0;
	}
	return ade_set_args(L, "oo", l_Vector.Set(local ? mc.hit_point : mc.hit_point_world), l_ColInfo.Set(mc_info_h(mc)));
}
const ade_func l_Object_checkRayCollision("checkRayCollision", object_checkRayCollision, *get_l_Object(),
                                          "vector StartPoint, vector EndPoint, [boolean Local=false, submodel "
                                          "submodel=nil, boolean checkSubmodelChildren=false]",
                                          "Checks the collisions between the polygons of the current object and a "
                                          "ray.  Start and end vectors are in world coordinates.  If a submodel is "
                                          "specified, collision is restricted to that submodel if "
                                          "checkSubmodelChildren is false, or to that submodel and its children if it "
                                          "is true.",
                                          "vector, collision_info",
                                          "World collision point (local if boolean is set to true) and the specific "
                                          "collision info, nil if no collisions");

// ---- Movement callbacks -------------------------------------------------------------------------

// One script's fault must not stop the move of every object after it: the failure is reported
// and the pass goes on with the next callback.
std::function<void(object*)> guarded_move_callback(const luacpp::LuaFunction& fn)
{
	auto call = make_lua_callback<void, object*>(fn);
	// The state is captured along with the function because the callback runs later, during the
	// object's move, when no Lua call is there to supply it.
	lua_State* L = fn.getLuaState();
	return [call, L](object* objp) {
		try {
			call(objp);
		} catch (const os::dialogs::DialogException&) {
			throw;
		} catch (const std::exception& e) {
			os::dialogs::LuaError(L, "Lua Error: %s", e.what());
		}
	};
}

// A callback holds a reference into the Lua state: none may outlive it.
void clear_move_callbacks(lua_State*)
{
	// Goes through every slot, not just those in use, so no callback can be left behind in a slot
	// that is free at the moment. Both events are emptied completely, whoever added to them.
	for (object& o : Objects) {
		o.pre_move_event.clear();
		o.post_move_event.clear();
	}
}

int move_hook(lua_State* L, bool pre)
{
	// The cleanup is subscribed on the first call, before any callback is stored, and just once
	// for the whole run. The flag is never reset, so this relies on the subscription staying in
	// place from one Lua state to the next.
	static bool subscribed = false;
	if (!subscribed) {
		subscribed = true;
		Script_system.OnStateDestroy.add(clear_move_callbacks);
	}
	int n = 0;
	object_h* h = nullptr;
	luacpp::LuaFunction fn;
	object* objp = object_args(L, "ou", &n, &h, &fn);
	// A value that is not a usable function is ignored without a message. A valid one is added to
	// those already there and does not replace them.
	if (objp == nullptr || !fn.isValid()) {
		return 0;
	}
	(pre ? objp->pre_move_event : objp->post_move_event).add(guarded_move_callback(fn));
	return 0;
}
int object_addPreMoveHook(lua_State* L)
{
	return move_hook(L, true);
}
int object_addPostMoveHook(lua_State* L)
{
	return move_hook(L, false);
}
const ade_func l_Object_addPreMoveHook("addPreMoveHook", object_addPreMoveHook, *get_l_Object(),
                                       "function(object object) => void callback",
                                       "Registers a callback on this object which is called every time <i>before</i> "
                                       "the physics rules are applied to the object. The callback is attached to this "
                                       "specific object and will not be called anymore once the object is deleted. "
                                       "The parameter of the function is the object that is being moved.",
                                       nullptr, nullptr);
const ade_func l_Object_addPostMoveHook("addPostMoveHook", object_addPostMoveHook, *get_l_Object(),
                                        "function(object object) => void callback",
                                        "Registers a callback on this object which is called every time <i>after</i> "
                                        "the physics rules are applied to the object. The callback is attached to "
                                        "this specific object and will not be called anymore once the object is "
                                        "deleted. The parameter of the function is the object that is being moved.",
                                        nullptr, nullptr);

// ---- Sounds -------------------------------------------------------------------------------------

int object_assignSound(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	sound_entry_h* snd = nullptr;
	vec3d* offset = nullptr;
	enum_h* flags = nullptr;
	ship_subsys_h* sub = nullptr;
	const object* objp = object_args(L, "oo|ooo", &n, &h, l_SoundEntry.GetPtr(&snd), l_Vector.GetPtr(&offset),
	                                 l_Enum.GetPtr(&flags), l_Subsystem.GetPtr(&sub));
	// The sound entry is a required argument, so a live objp means snd was filled in. A subsystem
	// that was given but is no longer valid fails the whole call, instead of being treated as if
	// none had been given.
	if (objp == nullptr || !snd->isValid() || (sub != nullptr && !sub->isValid())) {
		return ade_set_args(L, "i", -1);
	}
	// Both a missing enumeration and one that carries no value mean no flags.
	const int bits = flags != nullptr && flags->value ? *flags->value : 0;
	const int slot = obj_snd_assign(OBJ_INDEX(objp), snd->idx,
	                                offset != nullptr ? offset : &vmd_zero_vector, bits,
	                                sub != nullptr ? sub->ss : nullptr);
	return ade_set_args(L, "i", slot);
}
const ade_func l_Object_assignSound("assignSound", object_assignSound, *get_l_Object(),
                                    "soundentry GameSnd, [vector Offset=nil, enumeration Flags=OS_NONE, subsystem "
                                    "Subsys=nil]",
                                    "Assigns a sound to this object, with optional offset, sound flags (OS_*), and "
                                    "associated subsystem.",
                                    "number",
                                    "Returns the index of the sound on this object, or -1 if a sound could not be "
                                    "assigned.");

int object_removeSoundByIndex(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	int index = 0;
	object* objp = object_args(L, "oi", &n, &h, &index);
	if (objp == nullptr) {
		return 0;
	}
	// Scripts count from 1 and the slots from 0. With three slots, 1 to 3 are accepted as slots 0
	// to 2, while 0 and 4 are reported as out of range.
	const int slot = index - 1;
	if (slot < 0 || static_cast<size_t>(slot) >= objp->objsnd_num.size()) {
		os::dialogs::LuaError(L, "Sound index is out of range for object %d!", OBJ_INDEX(objp));
		return 0;
	}
	// A negative entry means that the slot holds no sound, so removing it again quietly does
	// nothing.
	if (objp->objsnd_num[slot] >= 0) {
		obj_snd_delete(objp, slot);
	}
	return 0;
}
const ade_func l_Object_removeSoundByIndex("removeSoundByIndex", object_removeSoundByIndex, *get_l_Object(),
                                           "number index", "Removes an assigned sound from this object.", nullptr,
                                           "Returns nothing.");

int object_getNumAssignedSounds(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	const object* objp = object_args(L, "o", &n, &h);
	if (objp == nullptr) {
		return 0;
	}
	// This is the size of the slot list, and so also the highest index that removeSoundByIndex
	// accepts.
	return ade_set_args(L, "i", static_cast<int>(objp->objsnd_num.size()));
}
const ade_func l_Object_getNumAssignedSounds("getNumAssignedSounds", object_getNumAssignedSounds, *get_l_Object(), nullptr,
                                             "Returns the current number of sounds assigned to this object", "number",
                                             "the number of sounds");

int object_removeSound(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	sound_entry_h* snd = nullptr;
	ship_subsys_h* sub = nullptr;
	const object* objp = object_args(L, "oo|o", &n, &h, l_SoundEntry.GetPtr(&snd), l_Subsystem.GetPtr(&sub));
	// The same checks as in object_assignSound. A stale subsystem stops the call, so it cannot
	// turn into a removal with no subsystem named.
	if (objp == nullptr || !snd->isValid() || (sub != nullptr && !sub->isValid())) {
		return 0;
	}
	// Removal here goes by sound entry, not by slot, so the script does not need to remember an
	// index.
	obj_snd_delete_type(OBJ_INDEX(objp), snd->idx, sub != nullptr ? sub->ss : nullptr);
	return 0;
}
const ade_func l_Object_removeSound("removeSound", object_removeSound, *get_l_Object(),
                                    "soundentry GameSnd, [subsystem Subsys=nil]",
                                    "Removes all sounds of the given type from the object or object's subsystem",
                                    nullptr, "Returns nothing.");

// ---- Colour and frames --------------------------------------------------------------------------

int object_getIFFColor(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	bool as_color = false;
	const object* objp = object_args(L, "o|b", &n, &h, &as_color);
	if (objp == nullptr) {
		return 0;
	}
	const color* c = hud_get_iff_color(objp, 0);
	if (as_color) {
		return ade_set_args(L, "o", l_Color.Set(*c));
	}
	// Without the color flag the script receives four separate results, in the order red, green,
	// blue, alpha, each widened to int for the "i" format.
	return ade_set_args(L, "iiii", static_cast<int>(c->red), static_cast<int>(c->green), static_cast<int>(c->blue),
	                    static_cast<int>(c->alpha));
}
const ade_func l_Object_getIFFColor("getIFFColor", object_getIFFColor, *get_l_Object(), "boolean ReturnType",
                                    "Gets the IFF color of the object. False to return raw rgb, true to return color "
                                    "object. Defaults to false.",
                                    "number, number, number, number | color", "IFF rgba -or- color object");

int object_findWorldPoint(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* v = nullptr;
	const object* objp = object_args(L, "oo", &n, &h, l_Vector.GetPtr(&v));
	if (objp == nullptr) {
		return vector_error(L);
	}
	vec3d out;
	// The point is turned into world axes first and moved second. Example: an object at (100,0,0)
	// has its forward vector along world x. Its local point (0,0,10) unrotates to (10,0,0), and
	// adding the position gives (110,0,0). Adding first would rotate the position as well.
	vm_vec_unrotate(&out, v, &objp->orient);
	vm_vec_add2(&out, &objp->pos);
	return set_vector(L, out);
}
const ade_func l_Object_findWorldPoint("findWorldPoint", object_findWorldPoint, *get_l_Object(), "vector",
                                       "Calculates the world coordinates of a point in the object's frame of "
                                       "reference",
                                       "vector", "Point, or empty vector if handle is not valid");

int object_findObjectPoint(lua_State* L)
{
	int n = 0;
	object_h* h = nullptr;
	vec3d* v = nullptr;
	const object* objp = object_args(L, "oo", &n, &h, l_Vector.GetPtr(&v));
	if (objp == nullptr) {
		return vector_error(L);
	}
	vec3d rel;
	// The exact reverse of object_findWorldPoint, so the steps run in the opposite order. With the
	// same object, world point (110,0,0) becomes (10,0,0) after the subtraction, and the rotation
	// brings it back to (0,0,10) in the object's frame.
	vm_vec_sub(&rel, v, &objp->pos);
	vec3d out;
	vm_vec_rotate(&out, &rel, &objp->orient);
	return set_vector(L, out);
}
const ade_func l_Object_findObjectPoint("findObjectPoint", object_findObjectPoint, *get_l_Object(), "vector",
                                        "Calculates the coordinates in an object's frame of reference, of a point in "
                                        "world coordinates",
                                        "vector", "Point, or empty vector if handle is not valid");

} // namespace

} // namespace api

// Wraps an object as a Lua value for callers in C++. The kind "waypoint" always yields a waypoint
// handle, empty when objp is null. For any other kind a live object gets the handle type of its
// breed, and null gets an empty plain object handle. The caller therefore always has a handle to
// pass on, never nil.
luacpp::LuaValue object_handle_value(lua_State* L, const char* kind, const object* objp)
{
	const object_h h = objp != nullptr ? object_h(objp) : object_h();
	if (strcmp(kind, "waypoint") == 0) {
		ade_set_args(L, "o", api::l_Waypoint.Set(h));
	} else if (objp != nullptr) {
		// This form takes an object number, so objp must point into the Objects array.
		ade_set_object_with_breed(L, OBJ_INDEX(objp));
	} else {
		ade_set_args(L, "o", api::l_Object.Set(h));
	}
	// The value is taken from the top of the stack before the pop, which then leaves the stack at
	// the height the caller had.
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

// Like object_handle_value, but the type is fixed as ship even for null. The object's own type is
// not checked here, so the caller must pass a ship or null.
luacpp::LuaValue ship_handle_value(lua_State* L, const object* objp)
{
	ade_set_args(L, "o", api::l_Ship.Set(objp != nullptr ? object_h(objp) : object_h()));
	luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	return v;
}

} // namespace scripting
