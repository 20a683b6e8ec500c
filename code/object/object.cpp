/*
 * Keeps a fixed array of world records and moves each slot round three circular lists.
 * obj_allocate takes a slot from the head of the free list and puts it on the created list,
 * obj_create fills it in, obj_merge_created_list moves it to the used list and registers its
 * collider, and obj_delete tears it down and hands it to obj_free. obj_init has to run first,
 * since it links the lists. A signature given at creation and zeroed on deletion lets object_h
 * tell a live object from a reused slot. obj_set_flags keeps collider registration and
 * CheckObjects in step when flags change.
 */
#include "object/object.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "globalincs/systemvars.h"
#include "jumpnode/jumpnode.h"
#include "object/objcollide.h"
#include "object/objectdock.h"
#include "object/objectsnd.h"
#include "observer/observer.h"
#include "prop/prop.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

// Indexed by the OBJ_ type value, so the order must match those defines: entry 8 is "Ghost"
// because OBJ_GHOST is 8.
const char* Object_type_names[MAX_OBJECT_TYPES] = {
	"None",  "Ship",      "Weapon", "Fireball", "Start",    "Waypoint",  "Debris", "Countermeasure", "Ghost",
	"Point", "Shockwave", "Wing",   "Observer", "Asteroid", "Jump Node", "Beam",   "Raw Qmf",        "Prop",
};

const obj_flag_name Object_flag_names[MAX_OBJECT_FLAG_NAMES] = {
	{Object::Object_Flags::Invulnerable, "invulnerable"},
	{Object::Object_Flags::Protected, "protect-ship"},
	{Object::Object_Flags::Beam_protected, "beam-protect-ship"},
	{Object::Object_Flags::No_shields, "no-shields"},
	{Object::Object_Flags::Targetable_as_bomb, "targetable-as-bomb"},
	{Object::Object_Flags::Flak_protected, "flak-protect-ship"},
	{Object::Object_Flags::Laser_protected, "laser-protect-ship"},
	{Object::Object_Flags::Missile_protected, "missile-protect-ship"},
	{Object::Object_Flags::Immobile, "immobile"},
	{Object::Object_Flags::Dont_change_position, "don't-change-position"},
	{Object::Object_Flags::Dont_change_orientation, "don't-change-orientation"},
	{Object::Object_Flags::Collides, "collides"},
	{Object::Object_Flags::Attackable_if_no_collide, "ai-attackable-if-no-collide"},
};

// The first 13 rows follow the order of Object_flag_names. The last two, Player_ship and
// Special_warpin, have a description but no row in that table.
const obj_flag_description Object_flag_descriptions[15] = {
	{Object::Object_Flags::Invulnerable, "Stops this object from taking any damage."},
	{Object::Object_Flags::Protected, "Ship and Turret AI will ignore and not attack this object."},
	{Object::Object_Flags::Beam_protected, "Turrets with beam weapons will ignore and not attack this object."},
	{Object::Object_Flags::No_shields,
	 "This object will have no shields.  (If this object can otherwise have shields, its shield energy will be "
	 "fully reallocated to other ETS systems.)"},
	{Object::Object_Flags::Targetable_as_bomb, "Allows this object to be targeted with the bomb targeting key."},
	{Object::Object_Flags::Flak_protected, "Turrets with flak weapons will ignore and not attack this object."},
	{Object::Object_Flags::Laser_protected, "Turrets with laser weapons will ignore and not attack this object."},
	{Object::Object_Flags::Missile_protected, "Turrets with missile weapons will ignore and not attack this object."},
	{Object::Object_Flags::Immobile,
	 "Will not let an object change position or orientation.  Upon destruction it will still do the death roll "
	 "and explosion."},
	{Object::Object_Flags::Dont_change_position,
	 "Will not let an object change position.  Upon destruction it will still do the death roll and explosion."},
	{Object::Object_Flags::Dont_change_orientation,
	 "Will not let an object change orientation.  Upon destruction it will still do the death roll and "
	 "explosion."},
	{Object::Object_Flags::Collides, "This object will collide with other objects."},
	{Object::Object_Flags::Attackable_if_no_collide,
	 "Allows the AI to attack this object, even if no-collide is set.  (Normally an object that does not collide "
	 "is also not attacked.)"},
	{Object::Object_Flags::Player_ship, "Ship is a player ship."},
	{Object::Object_Flags::Special_warpin, "Ship uses the special Orvath warp-in animation."},
};

object Objects[MAX_OBJECTS];
// These three are list heads, not pool slots: next is the first entry, prev the last, and an empty
// list points back at its own head.
object obj_free_list;
object obj_used_list;
object obj_create_list;
// Counts the slots on the used and created lists together; it stays at -1 until obj_init sets it
// to 0.
int Num_objects = -1;
unsigned Obj_liveness_epoch = 0;
int Highest_object_index = -1;
// obj_init resets Highest_object_index but not this one, so it spans pool restarts.
int Highest_ever_object_index = 0;
int Object_next_signature = 1;
int Object_inited = 0;
object* Player_obj = nullptr;
object* Viewer_obj = nullptr;
std::map<int, raw_qmf_obj> Qmf_objects;
int next_raw_qmf_id = 0;
checkobject CheckObjects[MAX_OBJECTS];

namespace {

// High-water mark of Num_objects, raised in obj_allocate and left alone by obj_init.
int Objects_peak = 0;

// With the head linked to itself, append and remove need no special case for an empty list.
void list_init(object* head)
{
	head->next = head;
	head->prev = head;
}

// The object must be on a list, because both neighbours are written through. The head is not
// needed, so the same call serves a used and a just-created object.
void list_remove(object* objp)
{
	objp->prev->next = objp->next;
	objp->next->prev = objp->prev;
	objp->next = objp->prev = nullptr;
}

// Inserts just before the head, which is the tail of the circle. The object must be off any other
// list first, or that list keeps links to it.
void list_append(object* head, object* objp)
{
	objp->prev = head->prev;
	objp->next = head;
	head->prev->next = objp;
	head->prev = objp;
}

void ensure_inited()
{
	if (!Object_inited) {
		mprintf(("Why hasn't obj_init() been called yet?\n"));
		obj_init();
	}
}

// Marks non-essential objects for deletion so an essential creation finds room; returns how
// many slots it freed or marked. Every candidate is examined in each pass, and the count is of
// what was actually marked.
int free_object_slots(int target)
{
	// Free slots and objects already marked dead both count towards the room wanted, so repeated
	// calls before the next deletion sweep do not mark more and more objects.
	int free_count = 0;
	for (object* objp = obj_free_list.next; objp != &obj_free_list; objp = objp->next) {
		++free_count;
	}
	// There is room enough when fewer than target slots are taken: with target 4990, that means 11
	// free slots, as 5000 - 11 = 4989.
	if (MAX_OBJECTS - free_count < target) {
		return 0;
	}

	TQX_vector<int> candidates;
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			++free_count;
			if (MAX_OBJECTS - free_count < target) {
				return free_count;
			}
			continue;
		}
		switch (objp->type) {
		case OBJ_NONE:
			++free_count;
			if (MAX_OBJECTS - free_count < target) {
				return 0;
			}
			break;
		case OBJ_WEAPON:
		case OBJ_FIREBALL:
		case OBJ_DEBRIS:
			// Only weapons, fireballs and debris may be given up. Their indices are collected
			// first so that the passes below can go over them in order of preference.
			candidates.push_back(OBJ_INDEX(objp));
			break;
		case OBJ_SHIP:
		case OBJ_START:
		case OBJ_WAYPOINT:
		case OBJ_GHOST:
		case OBJ_POINT:
		case OBJ_SHOCKWAVE:
		case OBJ_WING:
		case OBJ_OBSERVER:
		case OBJ_ASTEROID:
		case OBJ_JUMP_NODE:
		case OBJ_BEAM:
		case OBJ_RAW_QMF:
		case OBJ_PROP:
			break;
		default:
			Int3();
			break;
		}
	}

	// With target 4990 and 4 slots free or already marked, 5000 - 4990 - 4 leaves 6 to mark. The
	// early returns above keep this from going negative.
	const int wanted = MAX_OBJECTS - target - free_count;
	int num_to_free = wanted;
	if (num_to_free > static_cast<int>(candidates.size())) {
		mprintf(("Warning: Asked to free %i objects, but can only free %i.\n", num_to_free,
		         static_cast<int>(candidates.size())));
		num_to_free = static_cast<int>(candidates.size());
	}

	// Debris goes first, then perishable fireballs, then weapons, and each pass stops once the
	// quota is met.
	int freed = 0;
	for (int objnum : candidates) {
		if (freed >= num_to_free) {
			break;
		}
		object* objp = &Objects[objnum];
		if (objp->type == OBJ_DEBRIS) {
			// The instance is range-checked before it indexes Debris; a record whose instance is
			// out of range is not kept and may be marked.
			const bool keep = objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size()) &&
			                  Debris[objp->instance].flags[Debris_Flags::Debris_Flags::DoNotExpire];
			if (!keep) {
				nprintf(("Objects", "Freeing   DEBRIS object %3i\n", objnum));
				objp->flags.set(Object::Object_Flags::Should_be_dead);
				++freed;
			}
		}
	}
	for (int objnum : candidates) {
		if (freed >= num_to_free) {
			break;
		}
		object* objp = &Objects[objnum];
		if (objp->type == OBJ_FIREBALL && fireball_is_perishable(objp)) {
			nprintf(("Objects", "Freeing FIREBALL object %3i\n", objnum));
			objp->flags.set(Object::Object_Flags::Should_be_dead);
			++freed;
		}
	}
	if (freed < num_to_free) {
		freed += collide_remove_weapons();
	}
	for (int objnum : candidates) {
		if (freed >= num_to_free) {
			break;
		}
		object* objp = &Objects[objnum];
		// Weapons that already carry the mark are skipped, so one marked by an earlier step is not
		// counted again.
		if (objp->type == OBJ_WEAPON && !objp->flags[Object::Object_Flags::Should_be_dead]) {
			objp->flags.set(Object::Object_Flags::Should_be_dead);
			++freed;
		}
	}
	return freed;
}

} // namespace

// ---- The record --------------------------------------------------------------------------------

object::object()
{
	std::memset(&phys_info, 0, sizeof(phys_info));
}

object::~object()
{
	dock_free_dock_list(this);
	dock_free_dead_dock_list(this);
}

// Returns a record to its blank state and releases both dock lists. It leaves next and prev alone,
// so list membership is the caller's business.
void object::clear()
{
	collision_group_id = 0;
	num_pairs = 0;
	signature = 0;
	instance = parent_sig = parent = -1;
	type = OBJ_NONE;
	flags.reset();
	pos = last_pos = vmd_zero_vector;
	last_orient = orient = vmd_identity_matrix;
	hull_strength = sim_hull_strength = radius = 0.0f;
	physics_init(&phys_info);
	shield_quadrant.clear();
	objsnd_num.clear();
	net_signature = 0;
	pre_move_event.clear();
	post_move_event.clear();
	dock_free_dock_list(this);
	dock_free_dead_dock_list(this);
}

// An index outside the pool leaves both fields at -1, which isValid() rejects. A deleted slot
// gives signature 0, which is rejected too.
object_h::object_h(int in_objnum)
{
	if (in_objnum >= 0 && in_objnum < MAX_OBJECTS) {
		objnum = in_objnum;
		sig = Objects[in_objnum].signature;
	}
}

// The pointer must point into Objects, because the index comes from pointer subtraction; null
// gives an invalid handle.
object_h::object_h(const object* in_objp)
{
	if (in_objp != nullptr) {
		objnum = OBJ_INDEX(in_objp);
		sig = in_objp->signature;
	}
}

// A handle with objnum 12 and sig 40 goes stale when slot 12 is deleted, as the slot's signature
// becomes 0, and stays stale when the slot is reused under, say, 41. The range test comes first so
// that Objects is not indexed with -1.
bool object_h::isValid() const
{
	return objnum >= 0 && objnum < MAX_OBJECTS && sig > 0 && Objects[objnum].signature == sig;
}

// Does no check: a default handle would index slot -1, and a stale one yields whatever now lives
// in the slot. Use objp_or_null() unless isValid() has just been tested.
object* object_h::objp() const
{
	return &Objects[objnum];
}

object* object_h::objp_or_null() const
{
	return isValid() ? &Objects[objnum] : nullptr;
}

// ---- Pool life cycle ---------------------------------------------------------------------------

void obj_init()
{
	Object_inited = 1;
	++Obj_liveness_epoch;
	for (auto& objp : Objects) {
		objp.clear();
	}
	Viewer_obj = nullptr;

	// The heads must be linked to themselves before the first append, which reads head->prev.
	list_init(&obj_free_list);
	list_init(&obj_used_list);
	list_init(&obj_create_list);
	for (auto& objp : Objects) {
		objp.next = objp.prev = nullptr;
		// Appending in index order makes slot 0 the first one handed out.
		list_append(&obj_free_list, &objp);
	}

	// Signatures begin at 1 because 0 marks a deleted slot and object_h accepts only positive
	// ones.
	Object_next_signature = 1;
	Num_objects = 0;
	Highest_object_index = 0;

	obj_reset_colliders();
}

// Blanks the records but leaves the list links, Num_objects and Object_inited as they are, so
// obj_init has to run again before the pool is reused.
void obj_shutdown()
{
	for (auto& objp : Objects) {
		objp.clear();
	}
}

// The peak covers the whole run, while the used counts are those of the moment.
object_memory_stats obj_get_memory_stats()
{
	object_memory_stats stats{};
	stats.objects_used = Num_objects;
	stats.objects_max = MAX_OBJECTS;
	stats.objects_peak = Objects_peak;
	stats.ships_used = ship_get_num_ships();
	stats.ships_max = MAX_SHIPS;
	stats.weapons_used = Num_weapons;
	stats.weapons_max = MAX_WEAPONS;
	return stats;
}

// ---- Creation and deletion ---------------------------------------------------------------------

int obj_allocate(bool essential)
{
	ensure_inited();

	// Only an essential request triggers clean-up, from 4990 taken slots upwards. The clean-up
	// marks objects and Num_objects drops only when they are deleted, so with all 5000 slots taken
	// this call still ends in -1 below.
	if (essential && Num_objects >= MAX_OBJECTS - 10) {
		const int num_freed = free_object_slots(MAX_OBJECTS - 10);
		nprintf(("warning", " *** Freed %i objects\n", num_freed));
	}

	if (Num_objects >= MAX_OBJECTS) {
		mprintf(("Object creation failed - too many objects!\n"));
		return -1;
	}

	// The free list is a queue: a freed slot is reused as late as possible.
	object* objp = obj_free_list.next;
	Assertion(objp != &obj_free_list, "objp != &obj_free_list");
	// Reaching the head means the list is empty; the head is not a pool slot and must not be
	// handed out.
	if (objp == &obj_free_list) {
		return -1;
	}
	list_remove(objp);
	// The slot waits on the created list, so a walk over the used list does not run into objects
	// made during that walk.
	list_append(&obj_create_list, objp);

	++Num_objects;
	if (Num_objects > Objects_peak) {
		Objects_peak = Num_objects;
	}

	const int objnum = OBJ_INDEX(objp);
	// The highest index only grows here; obj_free brings it back down.
	if (objnum > Highest_object_index) {
		Highest_object_index = objnum;
		if (Highest_object_index > Highest_ever_object_index) {
			Highest_ever_object_index = Highest_object_index;
		}
	}
	return objnum;
}

int obj_create(ubyte type, int parent_obj, int instance, const matrix* orient, const vec3d* pos, float radius,
               const flagset<Object::Object_Flags>& flags, bool essential)
{
	const int objnum = obj_allocate(essential);
	if (objnum == -1) {
		return -1;
	}
	// Bumped only once a slot has been obtained, so a failed creation does not invalidate caches.
	++Obj_liveness_epoch;

	object* obj = &Objects[objnum];
	Assertion(obj->type == OBJ_NONE, "obj->type == OBJ_NONE");
	// clear() would drop the links the allocation just made.
	object* next = obj->next;
	object* prev = obj->prev;
	obj->clear();
	obj->next = next;
	obj->prev = prev;

	Assertion(Object_next_signature > 0, "Object_next_signature > 0");
	// Each creation takes the next number, so a reused slot never repeats its former occupant's
	// signature until obj_init starts the count again.
	obj->signature = Object_next_signature++;

	obj->type = static_cast<char>(type);
	obj->instance = instance;
	obj->parent = parent_obj;
	// A child records its parent's signature as well as its index, so a reused parent slot can be
	// recognised. With no valid parent, such as -1, the object's own signature stands in.
	if (parent_obj >= 0 && parent_obj < MAX_OBJECTS) {
		obj->parent_sig = Objects[parent_obj].signature;
	} else {
		obj->parent_sig = obj->signature;
	}

	// The object starts outside the collision set; obj_merge_created_list hands it to
	// obj_add_collider later.
	obj->flags = flags + Object::Object_Flags::Not_in_coll;
	// Setting last_pos as well keeps a new object from seeming to have moved from the origin. A
	// null pos leaves the zero vector from clear(), and a null orient leaves the identity matrix.
	if (pos) {
		obj->pos = obj->last_pos = *pos;
	}
	if (orient) {
		obj->orient = obj->last_orient = *orient;
	}
	obj->radius = radius;
	obj->shield_quadrant.resize(4);

	return objnum;
}

// Only relinks the slot and corrects the counters. The type-specific teardown and the zeroing of
// the signature are done by obj_delete, which calls this last.
void obj_free(int objnum)
{
	ensure_inited();
	Assert(objnum >= 0);
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}

	object* objp = &Objects[objnum];
	list_remove(objp);
	list_append(&obj_free_list, objp);

	--Num_objects;
	Assertion(Num_objects >= 0, "Num_objects >= 0");

	// Must be set before the scan below, which recognises empty slots by their type.
	objp->type = OBJ_NONE;

	// Steps down over empty slots: if 7 was the highest and 5 and 6 are already empty, freeing 7
	// makes it 4. With nothing left it ends at -1.
	if (objnum == Highest_object_index) {
		while (Highest_object_index >= 0 && Objects[Highest_object_index].type == OBJ_NONE) {
			--Highest_object_index;
		}
	}
}

// Takes the object out of collision, runs the delete routine for its type, then does the teardown
// common to all types. Some paths return early and keep the slot occupied, so a caller cannot
// assume the slot is free afterwards.
void obj_delete(int objnum)
{
	Assertion(objnum >= 0 && objnum < MAX_OBJECTS, "objnum >= 0 && objnum < MAX_OBJECTS");
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}

	++Obj_liveness_epoch;
	object* objp = &Objects[objnum];
	if (objp->type == OBJ_NONE) {
		mprintf(("obj_delete() called for already deleted object %d.\n", objnum));
		return;
	}

	// Done before the switch, so even an object that stays behind as a ghost has left the
	// collision set.
	obj_remove_collider(objnum);

	switch (objp->type) {
	case OBJ_SHIP:
		if (objp == Player_obj && !Quim_running) {
			// The player's ship stays behind as a ghost so views and records that point at it
			// keep a valid object.
			objp->type = OBJ_GHOST;
			// Without this, the next deletion sweep would pick up the new ghost again.
			objp->flags.remove(Object::Object_Flags::Should_be_dead);
			physics_init(&objp->phys_info);
			obj_snd_delete_type(OBJ_INDEX(objp));
			return;
		}
		ship_delete(objp);
		break;
	case OBJ_WEAPON:
		weapon_delete(objp);
		break;
	case OBJ_FIREBALL:
		fireball_delete(objp);
		break;
	case OBJ_DEBRIS:
		debris_delete(objp);
		break;
	case OBJ_SHOCKWAVE:
		shockwave_delete(objp);
		break;
	case OBJ_OBSERVER:
		observer_delete(objp);
		break;
	case OBJ_ASTEROID:
		asteroid_delete(objp);
		break;
	case OBJ_JUMP_NODE:
		jumpnode_delete(objp);
		break;
	case OBJ_PROP:
		prop_delete(objp);
		break;
	case OBJ_RAW_QMF:
		// For this type, instance is the key into Qmf_objects.
		Qmf_objects.erase(objp->instance);
		break;
	case OBJ_START:
	case OBJ_WAYPOINT:
	case OBJ_POINT:
	case OBJ_BEAM:
		break;
	case OBJ_GHOST:
		// Outside multiplayer a ghost keeps its slot, and its mark is cleared so that sweeps stop
		// coming back to it.
		if (!(Game_mode & GM_MULTIPLAYER)) {
			mprintf(("Warning: Tried to delete a ghost!\n"));
			objp->flags.remove(Object::Object_Flags::Should_be_dead);
			return;
		}
		nprintf(("Network", "Deleting GHOST object\n"));
		objp->net_signature = 0;
		break;
	case OBJ_NONE:
		Int3();
		break;
	// Types with no case above, such as OBJ_WING, are reported and keep their slot.
	default:
		Error(LOCATION, "Unhandled object type %d in obj_delete_all_that_should_be_dead", objp->type);
		return;
	}

	// The delete routines above ran while type, instance and signature were still set; only now is
	// the record taken apart.
	dock_free_dock_list(objp);
	dock_free_dead_dock_list(objp);
	obj_snd_delete_type(OBJ_INDEX(objp));
	objp->type = OBJ_NONE;
	// Makes every object_h to this object stale at once, even before the slot is reused.
	objp->signature = 0;
	obj_free(objnum);
}

// Goes through the array rather than the used list, so objects still waiting on the created list
// are deleted too. The logged count includes objects that obj_delete left behind as ghosts.
void obj_delete_all()
{
	int deleted = 0;
	for (int i = 0; i < MAX_OBJECTS; ++i) {
		if (Objects[i].type == OBJ_NONE) {
			continue;
		}
		++deleted;
		obj_delete(i);
	}
	mprintf(("Cleanup: Deleted %i objects\n", deleted));
}

// Walks only the used list; an object marked in the frame it was created is dealt with after it
// has been merged.
void obj_delete_all_that_should_be_dead()
{
	ensure_inited();
	object* objp = obj_used_list.next;
	while (objp != &obj_used_list) {
		// Read before the deletion, because obj_free relinks objp into the free list and its next
		// would then lead there.
		object* next = objp->next;
		// Cleared on each used object, dead or not, so the mark lasts no longer than until the
		// next sweep.
		objp->flags.remove(Object::Object_Flags::Docked_already_handled);
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			obj_delete(OBJ_INDEX(objp));
		}
		objp = next;
	}
}

void obj_merge_created_list()
{
	// Takes the head each time until the list is empty, which keeps creation order in the used
	// list. The next pointer cannot be followed instead, as list_remove clears it and list_append
	// points it into the other list.
	while (obj_create_list.next != &obj_create_list) {
		object* objp = obj_create_list.next;
		list_remove(objp);
		list_append(&obj_used_list, objp);
		obj_add_collider(OBJ_INDEX(objp));
	}
}

int obj_raw_qmf_create(const char* filename, const matrix* orient, const vec3d* pos)
{
	if (next_raw_qmf_id == INT_MAX || next_raw_qmf_id < 0) {
		Error(LOCATION, "Too many RAW_QMF objects created!");
		return -1;
	}
	if (filename == nullptr || filename[0] == '\0' || std::strlen(filename) >= MAX_PATH_LEN) {
		Warning(LOCATION, "Invalid tech model QMF: %s", filename ? filename : "");
		return -1;
	}
	// Loading models belongs to the model subsystem, which has not landed yet.
	Warning(LOCATION, "Failed to load tech model: %s", filename);
	(void)orient;
	(void)pos;
	return -1;
}

// ---- Flags -------------------------------------------------------------------------------------

void obj_set_flags(object* objp, const flagset<Object::Object_Flags>& new_flags)
{
	// new_flags replaces the whole set, so start from a copy of objp->flags to change a single
	// bit. Turning Collides on or off also adds or removes the collider, and each accepted change
	// is copied to CheckObjects so that obj_check_object does not report it.
	const int objnum = OBJ_INDEX(objp);
	const bool collides_now = objp->flags[Object::Object_Flags::Collides];
	const bool collides_new = new_flags[Object::Object_Flags::Collides];

	if (collides_now && !collides_new) {
		obj_remove_collider(objnum);
		// Not_in_coll is forced on whatever new_flags says, since the collider has just been
		// removed.
		objp->flags = new_flags + Object::Object_Flags::Not_in_coll;
		CheckObjects[objnum].flags = objp->flags;
		return;
	}

	if (!collides_now && collides_new) {
		// An observer may not collide, and the refusal drops the entire new set, not just
		// Collides.
		if (objp->type == OBJ_OBSERVER) {
			mprintf(("Illegal to set collision bit for OBJ_OBSERVER!!\n"));
			Int3();
			return;
		}
		// The bit is set before obj_add_collider so that the object already counts as colliding
		// during that call; the rest of new_flags follows after it.
		objp->flags.set(Object::Object_Flags::Collides);
		obj_add_collider(objnum);
		objp->flags = new_flags - Object::Object_Flags::Not_in_coll;
		CheckObjects[objnum].flags = objp->flags;
		return;
	}

	// A multiplayer server accepts a could-be-player mark only for ships it can seat a player in;
	// the multiplayer layer is not here yet, so that case is refused.
	if ((Game_mode & GM_MULTIPLAYER) && !objp->flags[Object::Object_Flags::Could_be_player] &&
	    new_flags[Object::Object_Flags::Could_be_player]) {
		// The whole new set is dropped here, not only the could-be-player mark.
		return;
	}

	// Collides is unchanged on this path, so the collider needs no work.
	objp->flags = new_flags;
	CheckObjects[objnum].flags = new_flags;
}

// Rebuilds collision registration from nothing. Objects on the created list are left out here,
// since obj_merge_created_list registers them.
void obj_reset_all_collisions()
{
	for (auto& check : CheckObjects) {
		check = checkobject();
	}
	obj_reset_colliders();
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		// The reset has just emptied the registration, so the flag is brought into line before the
		// object is added again.
		objp->flags.set(Object::Object_Flags::Not_in_coll);
		obj_add_collider(OBJ_INDEX(objp));
	}
}

// ---- Lookups and handles -----------------------------------------------------------------------

int obj_get_by_signature(int sig)
{
	// A linear search of the used list: an object created but not yet merged is not found and
	// gives -1.
	Assert(sig > 0);
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		if (objp->signature == sig) {
			return OBJ_INDEX(objp);
		}
	}
	return -1;
}

// Two nulls compare equal, and a null never equals an object. Otherwise both must point into
// Objects.
bool obj_compare(object* a, object* b)
{
	if (a == nullptr || b == nullptr) {
		return a == b;
	}
	return OBJ_INDEX(a) == OBJ_INDEX(b);
}

// Compares a record with its CheckObjects copy to catch changes that did not go through the proper
// calls. It reports them and leaves the object itself as it is.
void obj_check_object(object* objp)
{
	const int objnum = OBJ_INDEX(objp);
	checkobject& check = CheckObjects[objnum];

	if (check.type != objp->type) {
		// A ship turning into a ghost is legitimate: obj_delete does that to the player's ship.
		if (!(objp->type == OBJ_GHOST && check.type == OBJ_SHIP)) {
			if (objp->type == OBJ_WAYPOINT && check.type == OBJ_SHIP) {
				check.type = OBJ_WAYPOINT;
			}
			mprintf(("Object type changed! Old: %i, Current: %i\n", check.type, objp->type));
			Int3();
		}
	}
	if (check.signature != objp->signature) {
		mprintf(("Object signature changed!\n"));
		Int3();
	}
	// Only the Collides bit is compared, so other flags may differ from the copy without a report.
	if (check.flags[Object::Object_Flags::Collides] != objp->flags[Object::Object_Flags::Collides]) {
		mprintf(("Object flags changed!\n"));
		Int3();
	}
	if (check.parent_sig != objp->parent_sig) {
		mprintf(("Object parent sig changed!\n"));
		Int3();
	}
}

// ---- Physics snapshots -------------------------------------------------------------------------

void physics_populate_snapshot(physics_snapshot& snapshot, const object* objp)
{
	// A null object leaves the snapshot as the caller passed it.
	Assert(objp != nullptr);
	if (objp == nullptr) {
		return;
	}
	physics_populate_snapshot_manual(snapshot, objp->pos, objp->orient, objp->phys_info.vel,
	                                 objp->phys_info.desired_vel, objp->phys_info.rotvel,
	                                 objp->phys_info.desired_rotvel);
}

// last_pos and last_orient are not handed over, so they keep their values from before the snapshot
// was applied.
void physics_apply_pstate_to_object(object* objp, const physics_snapshot& snapshot)
{
	Assert(objp != nullptr);
	if (objp == nullptr) {
		return;
	}
	physics_apply_snapshot_manual(objp->pos, objp->orient, objp->phys_info.vel, objp->phys_info.desired_vel,
	                              objp->phys_info.rotvel, objp->phys_info.desired_rotvel, snapshot);
}
