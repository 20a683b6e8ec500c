// Packets a client takes from the server about its ships: a destroyed subsystem and the hit on
// its own ship. Both come from a peer, so the sender, every index and every float is checked
// before anything reaches the game.

#include <cmath>
#include <cstring>

#include "hud/hud.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "network/multimsgs_io.h"
#include "network/multiutil.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

namespace {

// The damage gauge pops up when the local ship loses a subsystem, as it does on a hit.
constexpr int Damage_gauge = 26;
constexpr int Damage_gauge_popup_ms = 5000;

bool finite(const vec3d& v)
{
	return std::isfinite(v.xyz.x) && std::isfinite(v.xyz.y) && std::isfinite(v.xyz.z);
}

// A client takes these packets from the server alone: any other peer could destroy subsystems
// or shake the player's ship at will.
bool from_server(const header* hinfo)
{
	if (!MULTIPLAYER_CLIENT) {
		return false;
	}
	const int index = find_player_index(hinfo->id);
	return index >= 0 && &Net_players[index] != Net_player && (Net_players[index].flags & NETINFO_FLAG_AM_MASTER);
}

} // namespace

void process_subsystem_destroyed_packet(ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const ushort signature = in.u16();
	const int index = in.u8();
	const vec3d local_hitpos = in.vec();
	hinfo->bytes_processed = in.consumed();
	if (!in.ok()) {
		nprintf(("Network", "Subsystem destroyed packet cut short, ignoring the rest of the datagram\n"));
		return;
	}
	if (!from_server(hinfo)) {
		nprintf(("Network", "Ignoring a subsystem destroyed packet that did not come from the server\n"));
		return;
	}

	object* objp = multi_get_network_object(signature);
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS ||
	    objp->flags[Object::Object_Flags::Should_be_dead]) {
		return;
	}
	ship* shipp = &Ships[objp->instance];
	const int count = ship_get_num_subsys(shipp);
	ship_subsys* subsys = index < count ? multi_get_indexed_subsys(shipp, index) : nullptr;
	if (subsys == nullptr) {
		const bool known_class =
		    shipp->ship_info_index >= 0 && shipp->ship_info_index < static_cast<int>(Ship_info.size());
		nprintf(("Network", "Could not find subsystem %d of %d on ship %s (%s) to destroy\n", index, count,
		         shipp->ship_name, known_class ? Ship_info[static_cast<size_t>(shipp->ship_info_index)].name : "?"));
		return;
	}

	subsys->current_hits = 0.0f;
	// A position that is not a number would spread into every effect at the spot; the
	// subsystem's own position stands in for it.
	vec3d world_hitpos;
	const vec3d* hitpos = nullptr;
	if (finite(local_hitpos)) {
		vm_vec_unrotate(&world_hitpos, &local_hitpos, &objp->orient);
		vm_vec_add2(&world_hitpos, &objp->pos);
		hitpos = &world_hitpos;
	}
	do_subobj_destroyed_stuff(shipp, subsys, hitpos, false);
	if (objp == Player_obj) {
		hud_gauge_popup_start(Damage_gauge, Damage_gauge_popup_ms);
	}
}

void process_player_pain_packet(const ubyte* data, header* hinfo)
{
	packet_reader in(data, hinfo);
	const int windex = in.i16();
	const int udamage = in.u16();
	const vec3d force = in.vec();
	const vec3d hitpos = in.vec();
	const int quadrant = in.i32();
	hinfo->bytes_processed = in.consumed();
	if (!in.ok()) {
		nprintf(("Network", "Player pain packet cut short, ignoring the rest of the datagram\n"));
		return;
	}
	if (!from_server(hinfo)) {
		nprintf(("Network", "Ignoring a player pain packet that did not come from the server\n"));
		return;
	}
	if (windex < 0 || windex >= weapon_info_size() || Weapon_info[static_cast<size_t>(windex)].subtype != WP_LASER) {
		return;
	}
	if (Player_obj == nullptr || Player_obj->type != OBJ_SHIP) {
		return;
	}
	// The quadrant indexes the ship's shield; -1 is a hull hit.
	if (quadrant < -1 || quadrant >= static_cast<int>(Player_obj->shield_quadrant.size())) {
		nprintf(("Network", "Player pain packet names shield quadrant %d of %d, ignoring it\n", quadrant,
		         static_cast<int>(Player_obj->shield_quadrant.size())));
		return;
	}
	if (!finite(force) || !finite(hitpos)) {
		nprintf(("Network", "Player pain packet carries a push that is not a number, ignoring it\n"));
		return;
	}

	const weapon_info* wip = &Weapon_info[static_cast<size_t>(windex)];
	weapon_hit_do_sound(Player_obj, wip, &Player_obj->pos, true, quadrant);
	ship_hit_pain(static_cast<float>(udamage), quadrant);
	ship_apply_whack(&force, &hitpos, Player_obj);
}
