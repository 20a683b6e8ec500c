/*
 * Flies missiles on a spiral by keeping, for each one, the offset from the visible missile to an
 * unseen centre. Each step runs in a fixed order: cscrew_process_pre moves the object onto the
 * centre, movement acts on it there, and cscrew_process_post swings it back out at a new angle.
 * Records live in a fixed pool and are reached through the weapon's cscrew_index. Separately, a
 * ship's pending volley is fired one missile at a time by cscrew_maybe_fire_missile.
 */
#include "weapon/corkscrew.h"

#include <algorithm>

#include "debugconsole/console.h"
#include "io/timer.h"
#include "math/floating.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/trails.h"
#include "weapon/weapon.h"

cscrew_info Corkscrew_missiles[MAX_CORKSCREW_MISSILES];

int Corkscrew_missile_delay = 30;
int Corkscrew_num_missiles_fired = 4;
float Corkscrew_radius = 1.25f;
float Corkscrew_twist = 5.0f;
int Corkscrew_helix = 1;
int Corkscrew_counterrotate = 1;
int Corkscrew_shrink = 0;
float Corkscrew_shrink_val = 0.3f;
int Corkscrew_down_first = 1;

namespace {

// Checks the object's type, the weapon index, the record index and the in-use flag before
// returning a record. A failure asserts and then yields null, so both step functions leave the
// object alone.
cscrew_info* record_of(const object* objp)
{
	const bool weapon_ok = objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS;
	const int index = weapon_ok ? Weapons[objp->instance].cscrew_index : -1;
	const bool ok = index >= 0 && index < MAX_CORKSCREW_MISSILES && (Corkscrew_missiles[index].flags & CS_FLAG_USED);
	Assertion(ok, "corkscrew step for a weapon without a corkscrew record");
	return ok ? &Corkscrew_missiles[index] : nullptr;
}

void print_settings()
{
	dc_printf("Corkscrew settings\n\n");
	dc_printf("Delay (cscrew_delay) : %d\n", Corkscrew_missile_delay);
	dc_printf("Count (cscrew_count) : %d\n", Corkscrew_num_missiles_fired);
	dc_printf("Radius (cscrew_radius) :\t%f\n", Corkscrew_radius);
	dc_printf("Twist (cscrew_twist) : %f\n", Corkscrew_twist);
	dc_printf(Corkscrew_helix ? "Helix (cscrew_helix): ON\n" : "Helix (cscrew_helix): OFF\n");
	dc_printf(Corkscrew_counterrotate ? "Counterrotate (cscrew_counter): ON\n" : "Counterrotate (cscrew_counter): OFF\n");
	dc_printf(Corkscrew_shrink ? "Shrink (cscrew_shrink): ON\n" : "Shrink (cscrew_shrink): OFF\n");
	dc_printf("Corkscrew shrink (cscrew_shrinkval): %f\n", Corkscrew_shrink_val);
	dc_printf(Corkscrew_down_first ? "Corkscrew down first : ON\n" : "Corkscrew down first : OFF\n");
}

} // namespace

// Frees the whole pool. A weapon still holding an index from before would then fail the in-use
// check in record_of.
void cscrew_level_init()
{
	std::fill(std::begin(Corkscrew_missiles), std::end(Corkscrew_missiles), cscrew_info{});
}

// Claims the first free record and returns its index, or -1 when the pool is full. It doesn't
// write the weapon's cscrew_index, which the step functions rely on, so the caller has to store
// the result. The object must already be a weapon with a valid class.
int cscrew_create(object* objp)
{
	int index = -1;
	for (int i = 0; i < MAX_CORKSCREW_MISSILES; ++i) {
		if (!(Corkscrew_missiles[i].flags & CS_FLAG_USED)) {
			index = i;
			break;
		}
	}
	if (index < 0) {
		nprintf(("Warning", "No more corkscrew missiles are available\n"));
		return -1;
	}
	const weapon_info& wip = Weapon_info[Weapons[objp->instance].weapon_info_index];
	cscrew_info& cs = Corkscrew_missiles[index];
	// Clears whatever the slot's previous user left before marking it used.
	cs = cscrew_info{};
	cs.flags = CS_FLAG_USED;
	// Classes with cs_crotate spin about half their missiles the other way.
	if (wip.cs_crotate && frand_range(0.0f, 1.0f) < 0.5f) {
		cs.flags |= CS_FLAG_COUNTER;
	}
	vec3d up;
	const float angle = wip.cs_random_angle ? frand_range(0.0f, PI2) : wip.cs_angle;
	// Rotates the missile's up vector about its nose to choose which side the centre lies on.
	vm_rot_point_around_line(&up, &objp->orient.vec.uvec, angle, &vmd_zero_vector, &objp->orient.vec.fvec);
	// The offset points from missile to centre, so negating it puts the centre below the launch
	// point and the missile curves downward first.
	if (Corkscrew_down_first) {
		vm_vec_scale(&up, -1.0f);
	}
	vm_vec_copy_scale(&cs.cen_p, &up, wip.cs_radius);
	cs.real_orient = objp->orient;
	cs.last_corkscrew_pos = objp->pos;
	return index;
}

void cscrew_delete(int index)
{
	// An index of -1, as returned by a failed create, is ignored here.
	if (index < 0 || index >= MAX_CORKSCREW_MISSILES) {
		return;
	}
	if (!(Corkscrew_missiles[index].flags & CS_FLAG_USED)) {
		UNREACHABLE("Deleting a corkscrew record that is not in use");
	}
	Corkscrew_missiles[index] = cscrew_info{};
}

void cscrew_process_pre(object* objp)
{
	cscrew_info* cs = record_of(objp);
	if (cs == nullptr) {
		return;
	}
	// Restores the heading saved by the last post step, because the visible one points along the
	// spiral and would send the movement off course.
	if (Corkscrew_helix) {
		objp->orient = cs->real_orient;
	}
	vm_vec_add2(&objp->pos, &cs->cen_p);
}

void cscrew_process_post(object* objp)
{
	cscrew_info* cs = record_of(objp);
	if (cs == nullptr) {
		return;
	}
	weapon& wp = Weapons[objp->instance];
	const weapon_info& wip = Weapon_info[wp.weapon_info_index];
	// Movement has just updated the centre, so it is kept as the pivot before the object is moved
	// back out to the visible position.
	const vec3d centre = objp->pos;
	vm_vec_sub2(&objp->pos, &cs->cen_p);
	// The twist is in radians per second: 5 over a 0.02 second frame turns the missile 0.1 radians
	// round the centre.
	const float twist = (cs->flags & CS_FLAG_COUNTER) ? -wip.cs_twist : wip.cs_twist;
	vec3d turned;
	vm_rot_point_around_line(&turned, &objp->pos, twist * flFrametime, &centre, &objp->orient.vec.fvec);
	objp->pos = turned;
	if (Corkscrew_helix) {
		// The flight heading must be saved before the visible one replaces it, or the next pre
		// step would restore the spiral's direction.
		cs->real_orient = objp->orient;
		vec3d dir;
		vm_vec_sub(&dir, &objp->pos, &cs->last_corkscrew_pos);
		// Without any movement there is no direction to face, so the orientation stays as it is.
		if (vm_vec_mag_squared(&dir) > 0.0f) {
			vm_vec_normalize(&dir);
			vm_vector_2_matrix_norm(&objp->orient, &dir);
		}
		cs->last_corkscrew_pos = objp->pos;
	}
	// Recomputed from the rotated position, so the next pre step lands on the same centre.
	vm_vec_sub(&cs->cen_p, &centre, &objp->pos);
	if (wp.trail_ptr != nullptr && wp.lssm_stage != 3) {
		if (trail_stamp_elapsed(wp.trail_ptr)) {
			trail_add_segment(wp.trail_ptr, &objp->pos, &cs->real_orient, nullptr);
			trail_set_stamp(wp.trail_ptr);
		} else {
			trail_set_segment(wp.trail_ptr, &objp->pos);
		}
	}
}

void cscrew_queue_volley(ship* shipp, int bank, int count)
{
	// The pending count is a byte: repeated pulls must saturate, not wrap and lose the volley.
	const int total = static_cast<int>(shipp->num_corkscrew_to_fire) + std::max(count, 0);
	shipp->num_corkscrew_to_fire = static_cast<ubyte>(std::min(total, 255));
	// The bank applies to the whole pending count, so missiles left from an earlier volley switch
	// to the new bank too.
	shipp->corkscrew_missile_bank = bank;
}

void cscrew_maybe_fire_missile(int shipnum)
{
	Assertion(shipnum >= 0 && shipnum < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
	if (shipnum < 0 || shipnum >= MAX_SHIPS) {
		return;
	}
	ship* sp = &Ships[shipnum];
	if (sp->num_corkscrew_to_fire == 0) {
		sp->corkscrew_missile_bank = -1;
		return;
	}
	// A pending count without a bank can't be fired, so it is dropped.
	if (sp->corkscrew_missile_bank == -1) {
		sp->num_corkscrew_to_fire = 0;
		return;
	}
	const int bank = sp->corkscrew_missile_bank;
	const int cls = bank >= 0 && bank < MAX_SHIP_SECONDARY_BANKS ? sp->weapons.secondary_bank_weapons[bank] : -1;
	// The bank may have changed since the volley was queued; if it no longer holds a corkscrew
	// weapon, the rest of the volley is cancelled.
	if (cls < 0 || cls >= weapon_info_size() || !Weapon_info[cls].wi_flags[Weapon::Info_Flags::Corkscrew]) {
		sp->num_corkscrew_to_fire = 0;
		sp->corkscrew_missile_bank = -1;
		return;
	}
	// At most one missile leaves per call. A count of 4 therefore takes four calls, each at least
	// the class's cs_delay after the last, and the count falls whatever the fire call returns.
	if (timestamp_elapsed(sp->next_corkscrew_fire)) {
		sp->next_corkscrew_fire = timestamp(Weapon_info[cls].cs_delay);
		ship_fire_secondary(&Objects[sp->objnum], 1, false);
		--sp->num_corkscrew_to_fire;
	}
}

DCF(cscrew, "Listing of corkscrew missile debug console functions")
{
	print_settings();
}
DCF(cscrew_delay, "Change the delay between corkscrew firing")
{
	dc_stuff_int(&Corkscrew_missile_delay);
	print_settings();
}
DCF(cscrew_count, "Change the # of corkscrew missiles fired")
{
	dc_stuff_int(&Corkscrew_num_missiles_fired);
	print_settings();
}
DCF(cscrew_radius, "Change the radius of corkscrew missiles")
{
	dc_stuff_float(&Corkscrew_radius);
	print_settings();
}
DCF(cscrew_twist, "Change the rate of the corkscrew twist")
{
	dc_stuff_float(&Corkscrew_twist);
	print_settings();
}
// Both step functions read this flag, so a toggle also affects missiles already in flight.
DCF(cscrew_helix, "Attempt to orient missile nicely along the corkscrew")
{
	Corkscrew_helix = !Corkscrew_helix;
	print_settings();
}
DCF(cscrew_counter, "Counterrotate every other missile")
{
	Corkscrew_counterrotate = !Corkscrew_counterrotate;
	print_settings();
}
DCF(cscrew_shrink, "Shrink the radius of every other missile")
{
	Corkscrew_shrink = !Corkscrew_shrink;
	print_settings();
}
DCF(cscrew_shrinkval, "Change the rate at which the radii shrink")
{
	dc_stuff_float(&Corkscrew_shrink_val);
	print_settings();
}
// Read only in cscrew_create, so missiles already flying keep their path.
DCF(cscrew_down, "Cause the missile to spiral down first")
{
	Corkscrew_down_first = !Corkscrew_down_first;
	print_settings();
}
