/*
 * Works out how well a ship's sensors see an object and keeps, for each team, a bit set of the
 * ships it sees. At most once a second, awacs_process rebuilds the list of AWACS subsystems and
 * then uses it to refill the bits. awacs_get_level computes a fresh level for one viewer from
 * range, tags, stealth, nebula and that list, while ship_is_visible_by_team looks up the stored
 * bits, which can lag behind the current positions.
 */
#include "ship/awacs.h"

#include "hud/hud.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

#include <bitset>

namespace {
struct awacs_entry {
	int team = -1;
	ship_subsys* subsys = nullptr;
	object* objp = nullptr;
};

awacs_entry Awacs[MAX_AWACS];
// Entries of Awacs from this index on are left over from earlier rebuilds and must not be read.
int Awacs_count = 0;
TIMESTAMP Awacs_stamp = TIMESTAMP::immediate();
TQX_vector<std::bitset<MAX_SHIPS>> Ship_visibility_by_team;

bool present(const object* objp)
{
	if (objp->flags[Object::Object_Flags::Should_be_dead] || objp->type != OBJ_SHIP || objp->instance < 0) {
		return false;
	}
	const ship* shipp = &Ships[objp->instance];
	return !shipp->is_dying_or_departing() && !shipp->is_arriving();
}

// The best level this viewer can reach: with primitive sensors that is partial inside their range
// and none from the range outward.
float full_level(const object* target, const ship* viewer, float dist)
{
	if (!viewer->flags[Ship::Ship_Flags::Primitive_sensors]) {
		return AWACS_FULL;
	}
	(void)target;
	return dist < static_cast<float>(viewer->primitive_sensor_range) ? AWACS_PARTIAL : AWACS_NONE;
}

const polymodel* model_of(const object* objp)
{
	const ship_info* sip = ship_info_of(objp);
	return sip != nullptr ? ship_class_model(sip) : nullptr;
}
} // namespace

void awacs_level_init()
{
	// Makes the next awacs_process run at once instead of waiting out the old interval.
	Awacs_stamp = TIMESTAMP::immediate();
	if (Ship_visibility_by_team.empty()) {
		Ship_visibility_by_team.resize(std::max<size_t>(Iff_info.size(), 1));
	}
}

// Rebuilds the list from nothing. Once MAX_AWACS entries are stored, further subsystems are left
// out.
void awacs_update_all_levels()
{
	Awacs_count = 0;
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		object* objp = &Objects[so->objnum];
		if (!present(objp)) {
			continue;
		}
		ship* shipp = &Ships[objp->instance];
		if (!Ship_info[static_cast<size_t>(shipp->ship_info_index)].flags[Ship::Info_Flags::Has_awacs]) {
			continue;
		}
		for (ship_subsys& ss : shipp->subsys_list) {
			// A subsystem counts as AWACS exactly when its class gives it an intensity.
			if (ss.system_info != nullptr && ss.system_info->awacs_intensity > 0.0f && Awacs_count < MAX_AWACS) {
				Awacs[Awacs_count++] = {shipp->team, &ss, objp};
			}
		}
	}
}

bool check_world_pt_in_expanded_ship_bbox(const vec3d* pnt, const object* objp, float delta_box)
{
	Assertion(objp->type == OBJ_SHIP, "objp->type == OBJ_SHIP");
	const polymodel* pm = model_of(objp);
	if (pm == nullptr) {
		return false;
	}
	vec3d rel;
	vec3d local;
	vm_vec_sub(&rel, pnt, &objp->pos);
	// Turns the offset into the ship's own axes, where the sides of the box line up with the
	// coordinates.
	vm_vec_rotate(&local, &rel, &objp->orient);
	for (int i = 0; i < 3; ++i) {
		// The widened bounds are exclusive: with a maximum of 50 and a delta of 20, 69 is inside
		// and 70 is outside.
		if (!(pm->mins.a1d[i] - delta_box < local.a1d[i] && local.a1d[i] < pm->maxs.a1d[i] + delta_box)) {
			return false;
		}
	}
	return true;
}

// The rules run in order of precedence and the first that applies decides, so moving one changes
// results: a ship without targeting limits, for example, must be recognised before the range test.
float awacs_get_level(const object* target, const ship* viewer, bool use_awacs)
{
	Assertion(target != nullptr, "target");
	Assertion(viewer != nullptr, "viewer");
	const object* vobj = &Objects[viewer->objnum];
	// The distance is cut to whole units, so 1499.9 counts as 1499.
	const float dist = static_cast<float>(static_cast<int>(vm_vec_dist(&target->pos, &vobj->pos)));
	const float full = full_level(target, viewer, dist);
	const ship* tship = nullptr;
	if (target->type == OBJ_SHIP) {
		if (target->instance < 0) {
			return AWACS_NONE;
		}
		tship = &Ships[target->instance];
		if (tship->flags[Ship::Ship_Flags::No_targeting_limits]) {
			return full;
		}
	}
	if (Hud_max_targeting_range > 0 && dist > static_cast<float>(Hud_max_targeting_range)) {
		return AWACS_NONE;
	}
	if (tship != nullptr) {
		// A teammate is seen in full unless it is both stealthy and hidden from friends; such a
		// ship goes on to the tests an enemy gets.
		if (tship->team == viewer->team && !(tship->flags[Ship::Ship_Flags::Stealth] &&
		                                     tship->flags[Ship::Ship_Flags::Friendly_stealth_invis])) {
			return full;
		}
		if (tship->tag_left > 0.0f || tship->level2_tag_left > 0.0f) {
			return full;
		}
	}
	const bool stealthy = tship != nullptr && tship->flags[Ship::Ship_Flags::Stealth];
	const bool nebula = The_mission.flags[Mission::Mission_Flags::Fullneb];
	const ship_info* tsip = tship != nullptr ? &Ship_info[static_cast<size_t>(tship->ship_info_index)] : nullptr;
	const bool huge = tsip != nullptr && tsip->is_huge_ship();
	bool covered = false;
	// Without stealth or nebula the result is full either way, so the list need not be searched.
	if (use_awacs && (stealthy || nebula)) {
		for (int i = 0; i < Awacs_count && !covered; ++i) {
			const awacs_entry& e = Awacs[i];
			if (e.team != viewer->team || e.objp->type != OBJ_SHIP) {
				continue;
			}
			vec3d pos;
			get_subsystem_pos(&pos, e.objp, e.subsys);
			const float radius = e.subsys->system_info->awacs_radius;
			// A huge ship is covered when the AWACS lies within the radius of its box, since its
			// centre may be far from a hull part close by.
			covered = huge ? check_world_pt_in_expanded_ship_bbox(&pos, target, radius)
			               : vm_vec_dist(&pos, &target->pos) <= radius;
		}
	}
	if (stealthy) {
		return covered ? (nebula ? AWACS_PARTIAL : full) : AWACS_NONE;
	}
	if (!nebula || covered) {
		return full;
	}
	const ship_info& vsi = Ship_info[static_cast<size_t>(viewer->ship_info_index)];
	const float multiplier = vsi.species >= 0 && vsi.species < static_cast<int>(Species_info.size())
	                             ? Species_info[static_cast<size_t>(vsi.species)].awacs_multiplier
	                             : 1.0f;
	// With a product of 3000, a target at 1400 is seen in full, one at 2000 partially and one at
	// 3000 not at all.
	const float r = Neb2_awacs * multiplier;
	if (huge) {
		if (check_world_pt_in_expanded_ship_bbox(&vobj->pos, target, r / 2.0f)) {
			return full;
		}
		return check_world_pt_in_expanded_ship_bbox(&vobj->pos, target, r) ? AWACS_PARTIAL : AWACS_NONE;
	}
	if (dist < r / 2.0f) {
		return full;
	}
	return dist < r ? AWACS_PARTIAL : AWACS_NONE;
}

void team_visibility_update()
{
	// At least one team is assumed, so the upper bound of the clamp below cannot fall under 0.
	size_t teams = std::max<size_t>(Iff_info.size(), 1);
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* objp = &Objects[so->objnum];
		if (objp->instance >= 0 && Ships[objp->instance].team >= 0) {
			teams = std::max(teams, static_cast<size_t>(Ships[objp->instance].team) + 1);
		}
	}
	if (Ship_visibility_by_team.size() < teams) {
		Ship_visibility_by_team.resize(teams);
	}
	for (auto& bits : Ship_visibility_by_team) {
		bits.reset();
	}
	TQX_vector<TQX_vector<int>> by_team(teams);
	for (ship_obj* so = Ship_obj_list.next; so != nullptr && so != &Ship_obj_list; so = so->next) {
		const object* objp = &Objects[so->objnum];
		if (!present(objp)) {
			continue;
		}
		const ship* shipp = &Ships[objp->instance];
		// These ships enter neither the bits nor the lists, so they are not tested as targets and
		// do not act as viewers for their team.
		if (shipp->flags[Ship::Ship_Flags::Hidden_from_sensors] ||
		    (shipp->flags[Ship::Ship_Flags::Stealth] && shipp->flags[Ship::Ship_Flags::Friendly_stealth_invis])) {
			continue;
		}
		const size_t team = static_cast<size_t>(std::clamp(shipp->team, 0, static_cast<int>(teams) - 1));
		Ship_visibility_by_team[team].set(static_cast<size_t>(objp->instance));
		by_team[team].push_back(objp->instance);
	}
	for (size_t t = 0; t < teams; ++t) {
		const auto& viewers = by_team[t];
		if (viewers.empty()) {
			continue;
		}
		for (size_t e = 0; e < teams; ++e) {
			for (const int s : by_team[e]) {
				const object* sobj = &Objects[Ships[s].objnum];
				for (size_t v = 0; v < viewers.size(); ++v) {
					const ship* viewer = &Ships[viewers[v]];
					const ship_info& vsi = Ship_info[static_cast<size_t>(viewer->ship_info_index)];
					if (vsi.flags[Ship::Info_Flags::Cargo] || vsi.flags[Ship::Info_Flags::Navbuoy]) {
						continue;
					}
					if (awacs_get_level(sobj, viewer, v == 0) > 1.0f) {
						Ship_visibility_by_team[t].set(static_cast<size_t>(s));
						// One viewer that sees the ship is enough for the whole team.
						break;
					}
				}
			}
		}
	}
}

void awacs_process()
{
	if (!timestamp_elapsed(Awacs_stamp)) {
		return;
	}
	Awacs_stamp = _timestamp(1000);
	// The list must come first, because the visibility pass reads it through awacs_get_level.
	awacs_update_all_levels();
	team_visibility_update();
}

bool ship_is_visible_by_team(const object* target, const ship* viewer)
{
	Assertion(target != nullptr && viewer != nullptr && target->type == OBJ_SHIP, "target->type == OBJ_SHIP");
	if (viewer->flags[Ship::Ship_Flags::Primitive_sensors]) {
		return false;
	}
	if (Hud_max_targeting_range > 0 &&
	    vm_vec_dist(&target->pos, &Objects[viewer->objnum].pos) > static_cast<float>(Hud_max_targeting_range)) {
		return false;
	}
	// The first query after a level starts would otherwise read bits that have not been refreshed.
	if (Awacs_stamp == TIMESTAMP::immediate()) {
		awacs_process();
	}
	// A negative team turns into a huge unsigned number, which the size test below rejects.
	const size_t team = static_cast<size_t>(viewer->team);
	return team < Ship_visibility_by_team.size() && Ship_visibility_by_team[team][static_cast<size_t>(target->instance)];
}
