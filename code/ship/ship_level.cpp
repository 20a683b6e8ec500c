// Mission level start and end, the list of live ship objects and the record of exited ships.

#include "ship/ship.h"

#include "globalincs/systemvars.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/shipfx.h"

// Fixed pool of list nodes. The index of a slot is the handle that ship_obj_list_add returns and
// ship_obj_list_remove takes.
ship_obj Ship_objs[MAX_SHIP_OBJS];
// Head of a circular list and not a ship itself: next is the oldest node, prev the newest, and
// both point back here when the list is empty.
ship_obj Ship_obj_list;
TQX_vector<exited_ship> Ships_exited;

int Starting_wings[3];
int Squadron_wings[5];
int TVT_wings[2];
char Starting_wing_names[3][NAME_LENGTH];
char Squadron_wing_names[5][NAME_LENGTH];
char TVT_wing_names[2][NAME_LENGTH];

int Laser_energy_out_snd_timer = 1;
int Missile_out_snd_timer = 1;
int Ship_cargo_check_timer = 1;
int Man_thruster_reset_timestamp = 1;

namespace {
bool Ship_obj_list_inited = false;
// Marks a node that is on no list.
ship_obj* const FREE_NODE = reinterpret_cast<ship_obj*>(~static_cast<uintptr_t>(0));
} // namespace

// Marks the slot free without touching its neighbours, so a linked node must be unlinked first.
void ship_obj_list_reset_slot(int index)
{
	Ship_objs[index].flags = 0;
	Ship_objs[index].next = nullptr;
	Ship_objs[index].prev = FREE_NODE;
}

// Empties the list by pointing the head at itself and freeing every slot, so handles from before
// this call no longer stand for anything.
void ship_obj_list_init()
{
	Ship_obj_list.next = Ship_obj_list.prev = &Ship_obj_list;
	for (int i = 0; i < MAX_SHIP_OBJS; ++i) {
		ship_obj_list_reset_slot(i);
	}
	Ship_obj_list_inited = true;
}

// Takes the lowest free slot but links it at the tail, so list order is order of adding. With
// slots 0 and 2 in use, a new ship gets slot 1 and still comes last.
int ship_obj_list_add(int objnum)
{
	if (!Ship_obj_list_inited) {
		ship_obj_list_init();
	}
	for (int i = 0; i < MAX_SHIP_OBJS; ++i) {
		ship_obj& node = Ship_objs[i];
		if (node.flags & SHIP_OBJ_USED) {
			continue;
		}
		node.objnum = objnum;
		node.prev = Ship_obj_list.prev;
		node.next = &Ship_obj_list;
		// The old tail is reached through the head's prev, so this must run before the next line
		// overwrites it.
		Ship_obj_list.prev->next = &node;
		Ship_obj_list.prev = &node;
		node.flags |= SHIP_OBJ_USED;
		return i;
	}
	Error(LOCATION, "Fatal Error: Ran out of ship object nodes\n");
	return -1;
}

void ship_obj_list_remove(int index)
{
	Assertion(index >= 0 && index < MAX_SHIP_OBJS, "index >= 0 && index < MAX_SHIP_OBJS");
	// A free slot holds a null next and the FREE_NODE mark, which must not be followed. This test
	// makes a second removal of the same index do nothing.
	if (index < 0 || index >= MAX_SHIP_OBJS || !(Ship_objs[index].flags & SHIP_OBJ_USED)) {
		return;
	}
	ship_obj& node = Ship_objs[index];
	node.prev->next = node.next;
	node.next->prev = node.prev;
	ship_obj_list_reset_slot(index);
}

ship_obj* get_ship_obj_ptr_from_index(int index)
{
	Assertion(index >= 0 && index < MAX_SHIP_OBJS, "index >= 0 && index < MAX_SHIP_OBJS");
	return &Ship_objs[index];
}

// Walks the list rather than the pool, and leaves out ships still linked but already flagged
// Should_be_dead.
int ship_get_num_ships()
{
	if (!Ship_obj_list_inited) {
		return 0;
	}
	int count = 0;
	for (const ship_obj* so = Ship_obj_list.next; so != &Ship_obj_list; so = so->next) {
		if (!Objects[so->objnum].flags[Object::Object_Flags::Should_be_dead]) {
			++count;
		}
	}
	return count;
}

// Copies what must outlive the ship into a record. It has to run while the ship's fields, and its
// object if it has one, still hold their final values.
void ship_add_exited_ship(const ship* sp, Ship::Exit_Flags reason)
{
	exited_ship entry;
	strcpy_s(entry.ship_name, sp->ship_name);
	entry.display_name = sp->get_display_name();
	const object* objp = sp->objnum >= 0 ? &Objects[sp->objnum] : nullptr;
	entry.obj_signature = objp != nullptr ? objp->signature : 0;
	entry.ship_class = sp->ship_info_index;
	entry.team = sp->team;
	entry.wingnum = sp->wingnum;
	entry.flags.set(reason);
	if (sp->flags[Ship::Ship_Flags::Red_alert_store_status]) {
		entry.flags.set(Ship::Exit_Flags::Red_alert_carry);
	}
	if (sp->flags[Ship::Ship_Flags::From_player_wing]) {
		entry.flags.set(Ship::Exit_Flags::From_player_wing);
	}
	if (sp->flags[Ship::Ship_Flags::Cargo_revealed]) {
		entry.flags.set(Ship::Exit_Flags::Cargo_known);
		entry.time_cargo_revealed = sp->time_cargo_revealed;
	}
	if (sp->time_first_tagged > 0) {
		entry.flags.set(Ship::Exit_Flags::Been_tagged);
	}
	entry.time = Missiontime;
	// The cast drops the fraction, so a hull of 87.9 is stored as 87; a ship without an object
	// gets 0.
	entry.hull_strength = objp != nullptr ? static_cast<int>(objp->hull_strength) : 0;
	entry.cargo1 = sp->cargo1;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		entry.damage_ship[i] = sp->damage_ship[i];
		entry.damage_ship_id[i] = sp->damage_ship_id[i];
	}
	// The size is read before the push, so it equals the index the new record will get: with three
	// records present, exited_index becomes 3.
	const auto it = Ship_registry_map.find(sp->ship_name);
	if (it != Ship_registry_map.end()) {
		Ship_registry[static_cast<size_t>(it->second)].exited_index = static_cast<int>(Ships_exited.size());
	}
	Ships_exited.push_back(std::move(entry));
}

// Ignores case and returns the earliest match, so a name recorded twice finds its first exit.
int ship_find_exited_ship_by_name(const char* name)
{
	for (size_t i = 0; i < Ships_exited.size(); ++i) {
		if (!stricmp(name, Ships_exited[i].ship_name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int ship_find_exited_ship_by_signature(int signature)
{
	for (size_t i = 0; i < Ships_exited.size(); ++i) {
		if (Ships_exited[i].obj_signature == signature) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void ship_level_init()
{
	Ships_exited.clear();
	Ships_exited.reserve(100);
	for (auto& shipp : Ships) {
		shipp.ship_name[0] = '\0';
		shipp.objnum = -1;
		// The pool goes below, and every list in it with it.
		shipp.subsys_list.next = shipp.subsys_list.prev = nullptr;
	}
	Num_wings = 0;
	for (auto& w : Wings) {
		w.clear();
	}
	static const char* const starting[] = {"Alpha", "Beta", "Gamma"};
	static const char* const squadron[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
	static const char* const tvt[] = {"Alpha", "Zeta"};
	for (int i = 0; i < 3; ++i) {
		Starting_wings[i] = -1;
		strcpy_s(Starting_wing_names[i], starting[i]);
	}
	for (int i = 0; i < 5; ++i) {
		Squadron_wings[i] = -1;
		strcpy_s(Squadron_wing_names[i], squadron[i]);
	}
	for (int i = 0; i < 2; ++i) {
		TVT_wings[i] = -1;
		strcpy_s(TVT_wing_names[i], tvt[i]);
	}
	Ship_registry.clear();
	Ship_registry_map.clear();
	ship_clear_subsystems();
	Laser_energy_out_snd_timer = 1;
	Missile_out_snd_timer = 1;
	ship_obj_list_init();
	Ship_cargo_check_timer = 1;
	Man_thruster_reset_timestamp = timestamp(0);
	shipfx_large_blowup_level_init();
}

void ship_close_cockpit_displays(ship* shipp)
{
	if (shipp != nullptr && shipp->cockpit_model_instance >= 0) {
		model_delete_instance(shipp->cockpit_model_instance);
		shipp->cockpit_model_instance = -1;
	}
	ship_clear_cockpit_displays();
}

// Ships still present or in their death roll are closed out here; entries with another status keep
// the cleanup mode they have.
void ship_level_close()
{
	for (auto& entry : Ship_registry) {
		if (entry.status == ShipStatus::PRESENT || entry.status == ShipStatus::DEATH_ROLL) {
			// Reads the status, so it must come before the status is set to EXITED.
			entry.cleanup_mode =
			    entry.status == ShipStatus::DEATH_ROLL ? SHIP_DESTROYED : SHIP_PRESENT_AT_MISSION_END;
			entry.status = ShipStatus::EXITED;
			entry.objnum = -1;
			entry.shipnum = -1;
		}
	}
	ship_close_cockpit_displays(Player_ship);
}

void ship_close()
{
	ship_clear_subsystems();
}
