/*
 * Puts the shared object pool, mission, ship and AI tables into a known state before a test and
 * empties the pool after it. The helpers create objects in that pool and return their index into
 * Objects.
 */
#pragma once

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "ship/ship.h"

namespace object_test {

// A fresh pool and neighbour records for each test.
class PoolTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		obj_init();
		The_mission = mission();
		for (auto& s : Ships) {
			s = ship();
		}
		for (auto& a : Ai_info) {
			a = ai_info();
		}
		Player_obj = nullptr;
		Waypoint_lists.clear();
	}
	void TearDown() override
	{
		obj_delete_all();
		Player_obj = nullptr;
		Waypoint_lists.clear();
	}

	static int make(ubyte type, const vec3d& pos = vmd_zero_vector,
	                flagset<Object::Object_Flags> flags = {Object::Object_Flags::Physics}, int instance = -1)
	{
		return obj_create(type, -1, instance, nullptr, &pos, 1.0f, flags, true);
	}

	static int make_ship(int slot, const vec3d& pos = vmd_zero_vector)
	{
		// Object and ship slot must point at each other: the slot goes in as the instance, and
		// objnum is the way back.
		const int objnum = make(OBJ_SHIP, pos, {Object::Object_Flags::Physics}, slot);
		Ships[slot].objnum = objnum;
		Objects[objnum].hull_strength = 100.0f;
		return objnum;
	}

	static bool on_list(const object& head, int objnum)
	{
		// The list is circular, so reaching the head again ends the walk.
		for (const object* o = head.next; o != &head; o = o->next) {
			if (o == &Objects[objnum]) {
				return true;
			}
		}
		return false;
	}
};

} // namespace object_test
