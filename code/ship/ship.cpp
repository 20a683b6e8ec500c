/*
 * Keeps the fixed array of ship records and turns the object and slot numbers stored elsewhere
 * into pointers, with null for a number out of range. A slot counts as occupied while its objnum
 * is zero or more, which is the state that deletion and counting share. Class lookups go through
 * the ship lookup first, so they inherit its checks.
 */
#include "ship/ship.h"

#include "object/object.h"

ship Ships[MAX_SHIPS];
ship* Player_ship = nullptr;

// Only the range is checked, so the pointer may refer to a slot no longer in use.
object* ship_registry_entry::objp() const
{
	return objnum >= 0 && objnum < MAX_OBJECTS ? &Objects[objnum] : nullptr;
}

ship* ship_registry_entry::shipp() const
{
	return shipnum >= 0 && shipnum < MAX_SHIPS ? &Ships[shipnum] : nullptr;
}

// Frees the slot by resetting objnum alone; the record's other fields keep their old values.
void ship_delete(object* objp)
{
	if (objp->instance >= 0 && objp->instance < MAX_SHIPS) {
		Ships[objp->instance].objnum = -1;
	}
}

void ship_process_pre(object*, float) {}

void ship_process_post(object*, float) {}

bool ship_subsystems_blown(const ship*, int)
{
	return false;
}

bool ship_subsys_disrupted(const ship*, int)
{
	return false;
}

void object_get_eye(vec3d* eye_pos, matrix* eye_orient, object* obj, bool, bool, bool)
{
	*eye_pos = obj->pos;
	*eye_orient = obj->orient;
}

int ship_get_num_ships()
{
	int count = 0;
	for (const auto& shipp : Ships) {
		if (shipp.objnum >= 0) {
			++count;
		}
	}
	return count;
}

void ship_move_subsystems(object*) {}
void ship_model_replicate_submodels(object*) {}
void ship_update_artillery_lock() {}

void ship_fire_primary(object*, int, bool) {}
void ship_stop_fire_primary(object*) {}
bool ship_start_secondary_fire(object*)
{
	return false;
}
bool ship_stop_secondary_fire(object*)
{
	return false;
}
int ship_fire_secondary(object*, int, bool)
{
	return 0;
}
int ship_launch_countermeasure(object*, int)
{
	return 0;
}
void afterburners_start(object*) {}
void afterburners_stop(object*, int) {}

ship* ship_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

const ship_info* ship_info_of(const object* objp)
{
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[shipp->ship_info_index];
}
