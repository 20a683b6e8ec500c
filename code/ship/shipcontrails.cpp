// Contrails and afterburner trails. The trails themselves live with the ships and the trail code;
// a level holds no contrail state of its own.

#include "ship/shipcontrails.h"

#include "math/vecmat.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "physics/physics.h"
#include "ship/ship.h"
#include "weapon/trails.h"

namespace {

// The ship must already have its object: objnum is used as an index without a check.
const object& ship_object(const ship* shipp)
{
	return Objects[shipp->objnum];
}

// The world position of a point given in the ship's frame.
vec3d world_point(const object& obj, const vec3d& local)
{
	vec3d out;
	// Rotation comes first, then the ship's position. For an unrotated ship at (100, 0, 0), the
	// local point (0, 0, -5) becomes (100, 0, -5).
	vm_vec_unrotate(&out, &local, &obj.orient);
	vm_vec_add2(&out, &obj.pos);
	return out;
}

bool afterburner_on(const object& obj)
{
	return (obj.phys_info.flags & PHYS_AFTERBURNER_ON) != 0;
}

// Hands every live trail of the table to the trail code to fade out.
void let_die(trail* (&trails)[MAX_SHIP_CONTRAILS])
{
	for (trail*& t : trails) {
		if (t != nullptr) {
			trail_object_died(t);
			// The slot is emptied because the trail now belongs to the trail code. It also makes a
			// repeated call harmless, which ct_ship_process() relies on when it calls this every
			// time the ship is slow.
			t = nullptr;
		}
	}
}

bool any_live(trail* const (&trails)[MAX_SHIP_CONTRAILS])
{
	for (const trail* t : trails) {
		if (t != nullptr) {
			return true;
		}
	}
	return false;
}

// One point per trail interval; in between the newest point follows the emitter.
void feed(trail* t, const vec3d& pos, const object& obj)
{
	if (trail_stamp_elapsed(t)) {
		trail_add_segment(t, &pos, &obj.orient, nullptr);
		// Restarting the stamp begins the next interval, during which calls move the newest point
		// instead of adding more.
		trail_set_stamp(t);
	} else {
		trail_set_segment(t, &pos);
	}
}

} // namespace

void ct_level_init() {}
void ct_level_close() {}

// Collects the ship's afterburner trail points from the backward-facing thruster points of its
// model. The count is reset first, so each early return leaves the ship with no points.
void ship_init_afterburners(ship* shipp)
{
	Assertion(shipp != nullptr, "shipp");
	shipp->ab_count = 0;
	if (shipp->ship_info_index < 0) {
		return;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (!sip->flags[Ship::Info_Flags::Afterburner] || sip->afterburner_trail.bitmap_id < 0) {
		return;
	}
	Assertion(sip->model_num >= 0, "sip->model_num >= 0");
	const polymodel* pm = model_get(sip->model_num);
	Assertion(pm != nullptr, "pm != NULL");
	if (pm == nullptr) {
		return;
	}
	for (int bank = 0; bank < pm->n_thrusters; ++bank) {
		const thruster_bank& tb = pm->thrusters[bank];
		// The limit spans all banks together, because ab_count later indexes the ship's fixed
		// ABtrail_ptr slots. Points beyond it are ignored.
		for (int p = 0; p < tb.num_points && shipp->ab_count < MAX_SHIP_CONTRAILS; ++p) {
			const glow_point& gp = tb.points[p];
			// A normal with z of -1 points straight back and is kept, as is exactly -0.5; one with
			// z of -0.4 is skipped.
			if (gp.norm.xyz.z > -0.5f) {
				continue; // not facing backwards
			}
			trail_info& ci = shipp->ab_info[shipp->ab_count];
			// Resets the whole record so that no field survives from an earlier use of the slot.
			ci = trail_info{};
			ci.pt = gp.pnt;
			// A glow point of radius 2 with a width factor of 1.5 starts its trail 3 wide.
			ci.w_start = gp.radius * sip->afterburner_trail_width_factor;
			ci.w_end = 0.05f;
			ci.a_start = sip->afterburner_trail_alpha_factor;
			ci.a_end = sip->afterburner_trail_alpha_end_factor;
			ci.a_decay_exponent = sip->afterburner_trail_alpha_decay_exponent;
			ci.max_life = sip->afterburner_trail_life;
			ci.spew_duration = 60;
			ci.spread = sip->afterburner_trail_spread;
			ci.n_fade_out_sections = sip->afterburner_trail_faded_out_sections;
			ci.texture = sip->afterburner_trail;
			ci.texture_stretch = sip->afterburner_trail_tex_stretch;
			nprintf(("AB TRAIL", "AB trail point #%d made for '%s'\n", shipp->ab_count, shipp->ship_name));
			++shipp->ab_count;
		}
	}
}

// Empties the slots without handing anything to the trail code, so it must run before the ship has
// trails. On a ship with live trails the pointers would be lost.
void ct_ship_create(ship* shipp)
{
	Assertion(shipp != nullptr, "ct_ship_create without a ship");
	for (int i = 0; i < MAX_SHIP_CONTRAILS; ++i) {
		shipp->trail_ptr[i] = nullptr;
		shipp->ABtrail_ptr[i] = nullptr;
	}
}

// Trails may outlast their ship, so they are released to fade out rather than cut off.
void ct_ship_delete(ship* shipp)
{
	Assertion(shipp != nullptr, "ct_ship_delete without a ship");
	let_die(shipp->trail_ptr);
	let_die(shipp->ABtrail_ptr);
}

// True when exactly one of the two flags is set: a full nebula shows contrails unless toggled off,
// and other missions show them only when toggled on.
bool ct_display_contrails()
{
	return The_mission.flags[Mission::Mission_Flags::Fullneb] !=
	       The_mission.flags[Mission::Mission_Flags::Toggle_ship_trails];
}

bool ct_below_limit(const object* objp)
{
	const float threshold = static_cast<float>(The_mission.contrail_threshold);
	const float speed = Contrails_use_absolute_speed ? objp->phys_info.speed : objp->phys_info.fspeed;
	// The comparison is strict, so a ship moving at exactly the threshold still gets contrails.
	return speed < threshold;
}

bool ct_has_contrails(const ship* shipp)
{
	return any_live(shipp->trail_ptr);
}

bool ct_has_ABtrails(const ship* shipp)
{
	return any_live(shipp->ABtrail_ptr);
}

// Starts one trail per contrail point of the ship's class. A failed creation leaves its slot null,
// which the update skips.
void ct_create_contrails(ship* shipp)
{
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const object& obj = ship_object(shipp);
	for (int i = 0; i < si.ct_count && i < MAX_SHIP_CONTRAILS; ++i) {
		trail* t = trail_create(&si.ct_info[i], false);
		shipp->trail_ptr[i] = t;
		if (t == nullptr) {
			continue;
		}
		const vec3d pos = world_point(obj, si.ct_info[i].pt);
		trail_add_segment(t, &pos, &obj.orient, nullptr);
		// The second point starts at the same place as the first. feed() then moves only this
		// newest one, while the first stays as the trail's fixed start.
		trail_add_segment(t, &pos, &obj.orient, nullptr);
	}
}

void ct_update_contrails(ship* shipp)
{
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const object& obj = ship_object(shipp);
	for (int i = 0; i < si.ct_count && i < MAX_SHIP_CONTRAILS; ++i) {
		if (shipp->trail_ptr[i] != nullptr) {
			feed(shipp->trail_ptr[i], world_point(obj, si.ct_info[i].pt), obj);
		}
	}
}

// Runs only when no afterburner trail is live. A slot whose creation fails stays empty until the
// others have been let go and the afterburner is lit again.
void ct_create_ABtrails(ship* shipp)
{
	const object& obj = ship_object(shipp);
	if (!afterburner_on(obj)) {
		return;
	}
	for (int i = 0; i < shipp->ab_count; ++i) {
		trail* t = trail_create(&shipp->ab_info[i], false);
		shipp->ABtrail_ptr[i] = t;
		if (t != nullptr) {
			feed(t, world_point(obj, shipp->ab_info[i].pt), obj);
		}
	}
}

void ct_update_ABtrails(ship* shipp)
{
	const object& obj = ship_object(shipp);
	if (!afterburner_on(obj)) {
		return;
	}
	for (int i = 0; i < shipp->ab_count; ++i) {
		if (shipp->ABtrail_ptr[i] != nullptr) {
			feed(shipp->ABtrail_ptr[i], world_point(obj, shipp->ab_info[i].pt), obj);
		}
	}
}

// Chooses among three cases: afterburner on with live trails feeds them, on without any creates
// them, and off lets them fade.
void ct_ship_process_ABtrails(ship* shipp)
{
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (shipp->ab_count <= 0 || si.afterburner_trail.bitmap_id < 0) {
		return;
	}
	if (afterburner_on(ship_object(shipp))) {
		if (ct_has_ABtrails(shipp)) {
			ct_update_ABtrails(shipp);
		} else {
			ct_create_ABtrails(shipp);
		}
	} else {
		let_die(shipp->ABtrail_ptr);
	}
}

void ct_ship_process(ship* shipp)
{
	Assertion(shipp != nullptr && shipp->objnum >= 0, "ct_ship_process without a live ship");
	// Afterburner trails are handled first because the return below, for missions or classes
	// without contrails, would otherwise skip them.
	if (shipp->ab_info[0].texture.bitmap_id >= 0) {
		ct_ship_process_ABtrails(shipp);
	}
	const ship_info& si = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	if (!ct_display_contrails() || si.ct_count <= 0) {
		return;
	}
	// Dropping below the threshold releases the trails, so speeding up again starts new ones
	// instead of bridging the gap.
	if (ct_below_limit(&ship_object(shipp))) {
		let_die(shipp->trail_ptr);
	} else if (ct_has_contrails(shipp)) {
		ct_update_contrails(shipp);
	} else {
		ct_create_contrails(shipp);
	}
}
