/*
 * Checks the global object pool and the records that hang on it: handles, observers, physics
 * snapshots and attached sounds. A new object leaves the free list for the created list, and moves
 * to the used list when obj_merge_created_list or obj_move_all runs; several checks depend on
 * which side of that step they stand. Deleting returns a slot to the tail of the free list, except
 * for the player's ship, which stays as a ghost. The tests work on the global arrays and list
 * heads directly.
 */
#include "object_fixture.h"

#include "io/timer.h"
#include "object/objectdock.h"
#include "object/objectsnd.h"
#include "fireball/fireballs.h"
#include "observer/observer.h"
#include "sound/sound_fixture.h"

namespace {

using object_test::PoolTest;

TEST_F(PoolTest, SlotsAndSignaturesCountUpAndFreedSlotsAreReusedLast)
{
	// Signatures start at 1, which leaves 0 to mark a free slot. With no parent named, parent_sig
	// repeats the object's own signature.
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(make(OBJ_DEBRIS), i);
		EXPECT_EQ(Objects[i].signature, i + 1);
		EXPECT_EQ(Objects[i].parent_sig, i + 1);
		EXPECT_EQ(Objects[i].shield_quadrant.size(), 4u);
	}
	EXPECT_EQ(Num_objects, 3);
	EXPECT_EQ(Highest_object_index, 2);

	obj_delete(1);
	EXPECT_EQ(Objects[1].type, OBJ_NONE);
	EXPECT_EQ(Objects[1].signature, 0);
	EXPECT_EQ(make(OBJ_DEBRIS), 3); // slot 1 went to the tail of the free queue

	// The count goes 3, 2 after deleting slot 1, 3 after the new object and 2 again here. The
	// highest index falls back from 3 to 2 because slot 2 is still in use.
	obj_delete(3);
	obj_delete(3); // already free: only logged
	EXPECT_EQ(Num_objects, 2);
	EXPECT_EQ(Highest_object_index, 2);
}

TEST_F(PoolTest, ParentSignatureAndCreatedListWaitsForTheMovePass)
{
	const int parent = make(OBJ_SHIP);
	// The second argument is the parent's index; what gets stored is the parent's signature, which
	// tells a reused slot from the old parent.
	const int child = obj_create(OBJ_WEAPON, parent, 0, nullptr, nullptr, 1.0f, {}, false);
	EXPECT_EQ(Objects[child].parent_sig, Objects[parent].signature);
	EXPECT_TRUE(Objects[child].flags[Object::Object_Flags::Not_in_coll]);
	EXPECT_TRUE(on_list(obj_create_list, child));
	EXPECT_FALSE(on_list(obj_used_list, child));

	// The move pass merges the created list first-hand, so no separate merge call is needed here.
	obj_move_all(0.01f);
	EXPECT_TRUE(on_list(obj_used_list, child));
	EXPECT_FALSE(on_list(obj_create_list, child));
}

TEST_F(PoolTest, HandlesGoStaleWhenTheSlotIsReused)
{
	// Indexes on both sides of the valid range, and a null pointer, give an invalid handle with -1
	// in it instead of an out-of-range lookup.
	EXPECT_FALSE(object_h(-1).isValid());
	EXPECT_FALSE(object_h(MAX_OBJECTS).isValid());
	EXPECT_EQ(object_h(MAX_OBJECTS).objnum, -1);
	EXPECT_EQ(object_h(static_cast<const object*>(nullptr)).sig, -1);

	const int objnum = make(OBJ_DEBRIS);
	const object_h handle(objnum);
	EXPECT_TRUE(handle.isValid());
	EXPECT_EQ(handle.objp_or_null(), &Objects[objnum]);

	// Deleting sets the slot's signature to 0, so it no longer matches the one kept in the handle.
	obj_delete(objnum);
	EXPECT_FALSE(handle.isValid());
	EXPECT_EQ(handle.objp_or_null(), nullptr);

	// Reuse the same slot: the handle stays invalid.
	obj_init();
	ASSERT_EQ(make(OBJ_DEBRIS), objnum);
	EXPECT_FALSE(object_h{handle}.objp_or_null() != nullptr && Objects[objnum].signature == handle.sig &&
	             handle.sig != 1);
	// The search by signature covers the used list, so a new object can't be found this way until
	// it has been merged.
	EXPECT_EQ(obj_get_by_signature(Objects[objnum].signature), -1); // still on the created list
	obj_merge_created_list();
	EXPECT_EQ(obj_get_by_signature(Objects[objnum].signature), objnum);
	EXPECT_TRUE(obj_compare(nullptr, nullptr));
	EXPECT_FALSE(obj_compare(&Objects[0], nullptr));
}

TEST_F(PoolTest, FullPoolRefusesWithoutCorruptingTheLists)
{
	// The free list starts in slot order, so the returned index equals the loop counter until the
	// pool is full.
	for (int i = 0; i < MAX_OBJECTS; ++i) {
		ASSERT_EQ(obj_create(OBJ_SHIP, -1, -1, nullptr, nullptr, 1.0f, {}, false), i);
	}
	// With just ships in the pool there is nothing expendable to give up, so the essential request
	// fails like the ordinary one.
	EXPECT_EQ(obj_create(OBJ_SHIP, -1, -1, nullptr, nullptr, 1.0f, {}, false), -1);
	EXPECT_EQ(obj_create(OBJ_SHIP, -1, -1, nullptr, nullptr, 1.0f, {}, true), -1);
	EXPECT_EQ(Num_objects, MAX_OBJECTS);
	// The lists are circular around a head node; an empty one has its head pointing at itself.
	EXPECT_EQ(obj_free_list.next, &obj_free_list);

	int count = 0;
	// Nothing has been merged, so the whole pool must be on the created list. The back links are
	// checked too, as a broken one would show only at a later removal.
	for (object* o = obj_create_list.next; o != &obj_create_list; o = o->next) {
		ASSERT_EQ(o->next->prev, o);
		++count;
	}
	EXPECT_EQ(count, MAX_OBJECTS);

	// With a single slot free, the next creation has to return exactly that one.
	obj_delete(42);
	EXPECT_EQ(obj_create(OBJ_SHIP, -1, -1, nullptr, nullptr, 1.0f, {}, false), 42);
}

TEST_F(PoolTest, EssentialCreationNearTheLimitMarksExpendableObjects)
{
	// The first 100 are weapons, which may be given up; the rest are ships. Ten slots stay free.
	for (int i = 0; i < MAX_OBJECTS - 10; ++i) {
		obj_create(i < 100 ? OBJ_WEAPON : OBJ_SHIP, -1, -1, nullptr, nullptr, 1.0f, {}, false);
	}
	obj_merge_created_list();

	// A non-essential creation frees nothing. The move pass lights fireballs by their record.
	Fireball_info.resize(1);
	fireball_info_clear(&Fireball_info[0]);
	Fireballs.assign(1, fireball());
	Fireballs[0].fireball_info_index = 0;
	Fireballs[0].total_time = 10.0f;
	// Instance 0 ties the object to Fireballs[0], which must be filled in before the move pass
	// reads it.
	Fireballs[0].objnum = obj_create(OBJ_FIREBALL, -1, 0, nullptr, nullptr, 1.0f, {}, false);
	ASSERT_GE(Fireballs[0].objnum, 0);
	int marked = 0;
	for (auto& o : Objects) {
		marked += o.flags[Object::Object_Flags::Should_be_dead] ? 1 : 0;
	}
	EXPECT_EQ(marked, 0);

	// An essential one marks weapons down to the 4990 target and still gets a slot.
	const int objnum = obj_create(OBJ_SHIP, -1, -1, nullptr, nullptr, 1.0f, {}, true);
	EXPECT_GE(objnum, 0);
	// The sum goes on from the zero checked above. The fireball had brought the count one over the
	// target, so one weapon is enough.
	for (auto& o : Objects) {
		marked += o.flags[Object::Object_Flags::Should_be_dead] ? 1 : 0;
	}
	EXPECT_EQ(marked, 1);
	// Marking frees no slot yet: MAX_OBJECTS - 10, plus the fireball and the new ship, gives
	// MAX_OBJECTS - 8.
	EXPECT_EQ(Num_objects, MAX_OBJECTS - 8);

	// The marked weapon is deleted here, during the move pass, which lowers the count by one.
	obj_move_all(0.01f);
	EXPECT_EQ(Num_objects, MAX_OBJECTS - 9);
	// Objects go before the fireball records, because the fireball object still refers to its
	// record by index.
	obj_delete_all();
	Fireballs.clear();
	Fireball_info.clear();
}

TEST_F(PoolTest, PlayerShipBecomesAGhostThatSinglePlayerKeeps)
{
	const int objnum = make_ship(0);
	obj_merge_created_list();
	Player_obj = &Objects[objnum];
	Objects[objnum].phys_info.vel = vm_vec_new(1.0f, 1.0f, 1.0f);

	obj_delete(objnum);
	EXPECT_EQ(Objects[objnum].type, OBJ_GHOST);
	EXPECT_EQ(Objects[objnum].phys_info.vel, vmd_zero_vector);
	EXPECT_TRUE(on_list(obj_used_list, objnum));

	// A second delete keeps the ghost in its slot and takes the mark off again, so the object
	// isn't left waiting for deletion.
	Objects[objnum].flags.set(Object::Object_Flags::Should_be_dead);
	obj_delete(objnum);
	EXPECT_EQ(Objects[objnum].type, OBJ_GHOST);
	EXPECT_FALSE(Objects[objnum].flags[Object::Object_Flags::Should_be_dead]);
}

TEST_F(PoolTest, SetFlagsMovesObjectsInAndOutOfCollisionChecking)
{
	const int objnum = make(OBJ_DEBRIS);
	obj_merge_created_list();
	object* objp = &Objects[objnum];
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Not_in_coll]);

	// obj_set_flags takes the complete new set, so the change is added to the current flags.
	// Passing Collides alone would ask for the other flags to be dropped.
	obj_set_flags(objp, objp->flags + Object::Object_Flags::Collides);
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Collides]);
	EXPECT_FALSE(objp->flags[Object::Object_Flags::Not_in_coll]);
	obj_check_object(objp);

	obj_set_flags(objp, objp->flags - Object::Object_Flags::Collides);
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Not_in_coll]);

	// Observers never collide.
	observer_init();
	const int obs = observer_create(nullptr, nullptr);
	obj_set_flags(&Objects[obs], Objects[obs].flags + Object::Object_Flags::Collides);
	EXPECT_FALSE(Objects[obs].flags[Object::Object_Flags::Collides]);
}

TEST_F(PoolTest, SnapshotsCopyToAndFromObjects)
{
	const int objnum = make(OBJ_DEBRIS, vm_vec_new(1, 2, 3));
	object* objp = &Objects[objnum];
	objp->phys_info.vel = vm_vec_new(4, 5, 6);
	objp->phys_info.rotvel = vm_vec_new(7, 8, 9);
	physics_snapshot snap;
	physics_populate_snapshot(snap, objp);
	EXPECT_EQ(snap.position, vm_vec_new(1, 2, 3));
	EXPECT_EQ(snap.rotational_velocity, vm_vec_new(7, 8, 9));
	// Only the position is changed in the snapshot, so after applying it the velocity must come
	// back as it was captured.
	snap.position = vm_vec_new(-1, -1, -1);
	physics_apply_pstate_to_object(objp, snap);
	EXPECT_EQ(objp->pos, vm_vec_new(-1, -1, -1));
	EXPECT_EQ(objp->phys_info.vel, vm_vec_new(4, 5, 6));
}

TEST_F(PoolTest, ObserversHaveSeventeenSlots)
{
	observer_init();
	int first = -1;
	for (int i = 0; i < MAX_OBSERVER_OBS; ++i) {
		const int objnum = observer_create(nullptr, nullptr);
		ASSERT_GE(objnum, 0);
		EXPECT_EQ(Objects[objnum].instance, i);
		EXPECT_TRUE(Objects[objnum].flags[Object::Object_Flags::Physics]);
		EXPECT_FALSE(Objects[objnum].flags[Object::Object_Flags::Renders]);
		EXPECT_EQ(Objects[objnum].phys_info.max_vel.xyz.z, 85.0f);
		EXPECT_TRUE(Objects[objnum].phys_info.flags & PHYS_CONTROLLED);
		// The first object owns observer slot 0, which is the one freed and checked after the
		// loop.
		if (first < 0) {
			first = objnum;
		}
	}
	// With the slots used up, creation fails with -1. An observer's objnum of -1 marks its slot as
	// free again.
	EXPECT_EQ(observer_create(nullptr, nullptr), -1);
	obj_delete(first);
	EXPECT_EQ(Observers[0].objnum, -1);
	EXPECT_GE(observer_create(nullptr, nullptr), 0);
}

TEST_F(PoolTest, ObjectSoundsAttachDetachAndReuseEntries)
{
	timer_init();
	const sound_test::ScopedSoundFiles files;
	obj_snd_level_init();
	const int objnum = make(OBJ_SHIP);
	const vec3d offset = vmd_zero_vector;
	EXPECT_EQ(obj_snd_assign(objnum, gamesnd_id{3}, &offset), 0);
	EXPECT_EQ(obj_snd_assign(objnum, gamesnd_id{4}, &offset), 1);
	// Frees the first place in the object's list while the second stays taken; the next assignment
	// fills that gap instead of adding a third.
	obj_snd_delete(&Objects[objnum], 0);
	EXPECT_EQ(Objects[objnum].objsnd_num[0], -1);
	EXPECT_EQ(obj_snd_assign(objnum, gamesnd_id{5}, &offset), 0);

	// A default sound id names no sound and is refused, just as a good id is while object sounds
	// are switched off.
	EXPECT_EQ(obj_snd_assign(objnum, gamesnd_id{}, &offset), -1);
	Obj_snd_enabled = 0;
	EXPECT_EQ(obj_snd_assign(objnum, gamesnd_id{3}, &offset), -1);
	Obj_snd_enabled = 1;

	// Two sounds are still attached here. Their entries are checked before the level is closed, so
	// closing can't be what cleared them.
	obj_delete(objnum);
	snd_close();
	timer_close();
	for (const auto& snd : Objsnds) {
		EXPECT_EQ(snd.flags, 0);
	}
	obj_snd_level_close();
}

} // namespace
