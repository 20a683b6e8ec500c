/*
 * Chooses, steps through and clears the player's target, both whole objects and the subsystems of
 * a targeted ship. Selection functions walk the object, ship, missile or subsystem lists, drop
 * candidates that are dead, ignored or not visible on sensors, and hand the winner to
 * set_target_objnum or set_targeted_subsys. A subsystem choice is also stored on the ship itself,
 * so it can be restored when that ship is targeted again. Timestamps decide whether a repeated
 * request steps onward or starts afresh. hud_target_change_check runs separately: it compares the
 * target with the one it last recorded and does the resets, sounds and flashes a change needs.
 */
#include "hud/hudtarget.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "asteroid/asteroid.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudlock.h"
#include "hud/hudmessage.h"
#include "hud/hudshield.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "ship/awacs.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"
#include "ship/ship_sounds.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"
#include "weapon/weapon.h"

// Each of these holds the end of a repeat window, in milliseconds from the last request. While it
// is pending, a new request steps on from the current target; once it has elapsed, the search
// starts over. Starting as immediate makes the first request of a session start over.
TIMESTAMP Tl_hostile_reset_timestamp = TIMESTAMP::immediate();
TIMESTAMP Tl_friendly_reset_timestamp = TIMESTAMP::immediate();
TIMESTAMP Target_next_uninspected_object_timestamp = TIMESTAMP::immediate();
TIMESTAMP Target_newest_ship_timestamp = TIMESTAMP::immediate();
TIMESTAMP Target_next_turret_timestamp = TIMESTAMP::immediate();

namespace {

// The "target hull/shield icon" in the built-in gauge order.
constexpr int Hud_target_mini_icon = 23;
constexpr int Max_live_turrets = MAX_MODEL_SUBSYSTEMS;
// A turret under the reticle: within about 3 degrees of the player's forward vector.
constexpr float Reticle_turret_dot = 0.9986f;

void target_fail_sound()
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::TARGET_FAIL)), 0.0f, 1.0f, 1);
}

const ship_info& info_of(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)];
}

bool is_dead(const object* objp)
{
	return objp->flags[Object::Object_Flags::Should_be_dead];
}

bool visible(object* objp)
{
	return !hud_target_invalid_awacs(objp);
}

// Gives -1 when there is no player object, so the result may be compared with other object numbers
// but must not index Objects unchecked.
int player_objnum()
{
	return Player_obj != nullptr ? OBJ_INDEX(Player_obj) : -1;
}

int player_team()
{
	return Player_ship != nullptr ? Player_ship->team : 0;
}

// Returns a reference into the ship's own array, so callers assign through it to remember or
// forget a subsystem. The slot depends on the player number, clamped to 0 through 11: a Player_num
// of -1 uses slot 0. Null means nothing is remembered.
ship_subsys*& remembered_subsys(ship* shipp)
{
	const int n = std::clamp(Player_num, 0, 11);
	return shipp->last_targeted_subobject[n];
}

// Null stands for no target, an index out of range and a slot whose object is gone, so callers
// need only one test. Player_ai itself must be set before this is called.
object* current_target()
{
	const int t = Player_ai->target_objnum;
	if (t < 0 || t >= MAX_OBJECTS || Objects[t].type == OBJ_NONE) {
		return nullptr;
	}
	return &Objects[t];
}

ship* current_target_ship()
{
	object* t = current_target();
	return t != nullptr && t->type == OBJ_SHIP ? &Ships[t->instance] : nullptr;
}

// The instance is range checked here because callers go on to index Ships with it.
bool ship_object_ok(const object* objp)
{
	return objp->type == OBJ_SHIP && objp->instance >= 0 && objp->instance < MAX_SHIPS;
}

// The object must already be known to be a weapon, since its instance indexes Weapons directly.
// The stage counts only for weapon classes flagged Local_ssm.
bool in_subspace(const object* objp)
{
	const weapon& w = Weapons[objp->instance];
	return Weapon_info[static_cast<size_t>(w.weapon_info_index)].wi_flags[Weapon::Info_Flags::Local_ssm] &&
	       w.lssm_stage == 3;
}

bool is_live_turret(const ship_subsys* ss)
{
	return ss->system_info != nullptr && ss->system_info->type == SUBSYSTEM_TURRET &&
	       !ss->flags[Ship::Subsystem_Flags::Untargetable] && ss->current_hits > 0.0f;
}

bool has_banks(const ship_subsys* ss)
{
	return ss->weapons.num_primary_banks > 0 || ss->weapons.num_secondary_banks > 0;
}

// The selected subsystem when it belongs to the ship; a stale pointer must not seed a list walk.
ship_subsys* selected_subsys_of(ship* shipp)
{
	ship_subsys* sel = Player_ai->targeted_subsys;
	// The stored pointer is only compared with the ship's own subsystems and not followed before a
	// match, so one left over from another ship yields null instead of being read.
	if (sel == nullptr || shipp->subsys_list.empty()) {
		return nullptr;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		if (&ss == sel) {
			return sel;
		}
	}
	return nullptr;
}

void set_target(object* objp)
{
	set_target_objnum(Player_ai, OBJ_INDEX(objp));
	hud_shield_hit_reset(objp, 0);
}

// The object must be a ship. The order matters: the turret preselection works on whatever
// Player_ai has targeted, so the target is set first, and the restore comes last so that it picks
// up a turret the preselection has just remembered.
void choose_ship(object* objp, bool preselect_turret = true)
{
	set_target(objp);
	ship* shipp = &Ships[objp->instance];
	if (preselect_turret) {
		hud_maybe_set_sorted_turret_subsys(shipp);
	}
	hud_restore_subsystem_target(shipp);
}

// Steps through candidates by distance from a reference: the next farther one (forward) or the
// next nearer, wrapping to the closest or the farthest.
class distance_cycle {
  public:
	// The starting m_nearest is the worst value for the direction, so the first candidate on the
	// right side replaces it. With a reference of 500 and offers of 300, 700 and 900, forward
	// gives 700 and backward 300. With a reference of 900, forward finds nothing farther and wraps
	// to 300.
	distance_cycle(bool forward, float reference)
	    : m_forward(forward), m_reference(reference), m_nearest(forward ? 1e20f : 0.0f)
	{
	}
	void offer(int objnum, float d)
	{
		// The extremes are kept for wrapping and accept ties, so the later of two equal distances
		// wins. The nearest step below uses strict tests: the earlier of two equals stays, and a
		// candidate at exactly the reference distance is no step at all, though it can still be
		// the wrap result.
		if (d <= m_min) {
			m_min = d;
			m_min_obj = objnum;
		}
		if (d >= m_max) {
			m_max = d;
			m_max_obj = objnum;
		}
		if (m_forward) {
			if (d > m_reference && d - m_reference < m_nearest - m_reference) {
				m_nearest = d;
				m_nearest_obj = objnum;
			}
		} else if (d < m_reference && m_reference - d < m_reference - m_nearest) {
			m_nearest = d;
			m_nearest_obj = objnum;
		}
	}
	// Stays at -1 when nothing was offered, which callers treat as no target found.
	int result() const
	{
		if (m_nearest_obj >= 0) {
			return m_nearest_obj;
		}
		return m_forward ? m_min_obj : m_max_obj;
	}

  private:
	bool m_forward;
	float m_reference;
	float m_nearest;
	float m_min = 1e20f;
	float m_max = 0.0f;
	int m_nearest_obj = -1;
	int m_min_obj = -1;
	int m_max_obj = -1;
};

// Without a target the reference is 0, so a forward cycle begins at the closest candidate beyond 0
// and a backward one, finding nothing nearer, wraps to the farthest.
float reference_distance(const object* from)
{
	const object* t = current_target();
	return t != nullptr ? hud_find_target_distance(t, from) : 0.0f;
}

// Works in two ways. With attacked_object_number at -1, ships are ranked by distance to their hull
// after the class filter. Otherwise only ships attacking that object count, and the distance comes
// from evaluate_ship_as_closest_target, which may measure to a turret. The current target is left
// out in both, since it only supplies the reference distance. Returns an object number or -1.
int select_next_target_by_distance(bool targeting_from_closest_to_farthest, int valid_team_mask,
                                   int attacked_object_number, const flagset<Ship::Info_Flags>* target_filters)
{
	flagset<Ship::Info_Flags> filter;
	if (target_filters != nullptr) {
		filter = *target_filters;
	} else {
		// The flags here exclude: a ship whose class has even one of them is skipped, so by
		// default cargo and navigation buoys are passed over.
		filter.set(Ship::Info_Flags::Cargo).set(Ship::Info_Flags::Navbuoy);
	}
	distance_cycle cycle(targeting_from_closest_to_farthest, reference_distance(Player_obj));
	const int me = player_objnum();
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (!ship_object_ok(A) || is_dead(A) || A == Player_obj || so->objnum == Player_ai->target_objnum) {
			continue;
		}
		ship* shipp = &Ships[A->instance];
		if (should_be_ignored(shipp) || !iff_matches_mask(shipp->team, valid_team_mask)) {
			continue;
		}
		float d;
		if (attacked_object_number == -1) {
			bool filtered = false;
			for (size_t f = 0; f < static_cast<size_t>(Ship::Info_Flags::NUM_VALUES); ++f) {
				const auto flag = static_cast<Ship::Info_Flags>(f);
				filtered = filtered || (filter[flag] && info_of(shipp).flags[flag]);
			}
			if (filtered || !visible(A)) {
				continue;
			}
			d = hud_find_target_distance(A, Player_obj);
		} else {
			// When the player is the one attacked, the ship's own AI must be targeting him.
			// evaluate_ship_as_closest_target does not test that for the player, so it has to
			// happen here.
			if (attacked_object_number == me &&
			    (shipp->ai_index < 0 || Ai_info[shipp->ai_index].target_objnum != me)) {
				continue;
			}
			esct e;
			e.team_mask = valid_team_mask;
			e.filter = 0;
			e.shipp = shipp;
			e.attacked_objnum = attacked_object_number;
			e.check_all_turrets = attacked_object_number == me;
			e.turret_attacking_target = 1;
			// The evaluation can succeed without measuring a distance, when a big ship has live
			// turrets but none aims at the attacked object. min_distance is then still FLT_MAX and
			// the ship must not enter the cycle.
			if (!evaluate_ship_as_closest_target(&e) || e.min_distance == FLT_MAX) {
				continue;
			}
			d = e.min_distance;
		}
		cycle.offer(so->objnum, d);
	}
	return cycle.result();
}

bool scannable_candidate(object* A)
{
	if (!ship_object_ok(A) || is_dead(A) || A == Player_obj) {
		return false;
	}
	ship* shipp = &Ships[A->instance];
	return !should_be_ignored(shipp) && visible(A) && hud_target_ship_can_be_scanned(shipp);
}

// The closest ship that can still be scanned; ties go to the later ship.
int closest_uninspected()
{
	int best = -1;
	float best_d = FLT_MAX;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (!scannable_candidate(A)) {
			continue;
		}
		const float d = hud_find_target_distance(A, Player_obj);
		if (d <= best_d) {
			best_d = d;
			best = so->objnum;
		}
	}
	return best;
}

// A negative number means the search came up empty: the fail sound plays and the present target is
// kept. Unlike choose_ship, this does not preselect a turret, but only restores what was
// remembered.
void target_uninspected(int objnum)
{
	if (objnum < 0) {
		target_fail_sound();
		return;
	}
	set_target(&Objects[objnum]);
	hud_restore_subsystem_target(&Ships[Objects[objnum].instance]);
}

// Kinds of the live-turret list, in the order turrets are offered.
enum turret_kind { TYPE_NONE = 0, TYPE_BEAM, TYPE_FLAK, TYPE_MISSILE, TYPE_LASER, TYPE_NOT_IN_SIGHT_OFFSET = 4 };

struct eval_next_turret {
	ship_subsys* ss = nullptr;
	int type = TYPE_NONE;
	float dist = 0.0f;
};

// The first match decides, so a turret carrying both a beam and missiles counts as a beam turret.
// TYPE_NONE tells the caller to leave the turret out, which turret_compare_func relies on.
int turret_kind_of(ship_subsys* ss)
{
	if (turret_weapon_has_flags(&ss->weapons, Weapon::Info_Flags::Beam)) {
		return TYPE_BEAM;
	}
	if (turret_weapon_has_flags(&ss->weapons, Weapon::Info_Flags::Flak)) {
		return TYPE_FLAK;
	}
	if (turret_weapon_has_subtype(&ss->weapons, WP_MISSILE)) {
		return TYPE_MISSILE;
	}
	if (turret_weapon_has_subtype(&ss->weapons, WP_LASER)) {
		return TYPE_LASER;
	}
	return TYPE_NONE;
}

// Orders by kind first and by distance only within the same kind, so a far beam turret still comes
// before a near laser turret. Negative means a goes first.
int turret_compare_func(const eval_next_turret* a, const eval_next_turret* b)
{
	Assertion(a->type != TYPE_NONE && b->type != TYPE_NONE, "a->type != TYPE_NONE && b->type != TYPE_NONE");
	if (a->type != b->type) {
		return a->type - b->type;
	}
	if (a->dist < b->dist) {
		return -1;
	}
	return a->dist > b->dist ? 1 : 0;
}

// Stable, so equal kinds at equal distances keep the subsystem list's order.
void insertion_sort(eval_next_turret* ent, int n)
{
	for (int i = 1; i < n; ++i) {
		const eval_next_turret key = ent[i];
		int j = i - 1;
		while (j >= 0 && turret_compare_func(&ent[j], &key) > 0) {
			ent[j + 1] = ent[j];
			--j;
		}
		ent[j + 1] = key;
	}
}

float current_speed()
{
	const int t = Player_ai->target_objnum;
	if (t < 0 || t >= MAX_OBJECTS) {
		return 0.0f;
	}
	return Objects[t].phys_info.speed;
}

// Returns 1 when the value fell, 0 when it rose and 2 when it held steady within 0.01. From 500 to
// 499.5 gives 1, while 500 to 500.005 gives 2, so tiny jitter does not flip the result.
int trend(double now, double last)
{
	if (last - 0.01 > now) {
		return 1;
	}
	if (now > last + 0.01) {
		return 0;
	}
	return 2;
}

// Each set is a circular list whose head sits in the player's array and holds no target itself. A
// null next means the list has not been set up, and walking it would follow that null, so it
// counts as empty. A negative objnum belongs to no set.
bool in_hotkey_set(int set, int objnum)
{
	if (set < 0 || set >= MAX_KEYED_TARGETS || objnum < 0) {
		return false;
	}
	const htarget_list* head = &Player->keyed_targets[set];
	if (head->next == nullptr) {
		return false;
	}
	for (const htarget_list* e = head->next; e != head; e = e->next) {
		if (e->objp == &Objects[objnum]) {
			return true;
		}
	}
	return false;
}

} // namespace

// ---- Queries -------------------------------------------------------------------------------------

float hud_find_target_distance(const object* targetp, const vec3d* from)
{
	// Ships with a loaded model are measured to the closest point of the model, which matters for
	// long hulls whose centre may be far away. Everything else uses the centre distance less the
	// radius, held at 0: at 100 units with a radius of 30 the result is 70, and at 20 units it is
	// 0.
	if (targetp->type == OBJ_SHIP) {
		const int model_num = Ship_info[static_cast<size_t>(Ships[targetp->instance].ship_info_index)].model_num;
		if (model_get(model_num) != nullptr) {
			vec3d closest;
			return model_find_closest_point(&closest, model_num, -1, &targetp->orient, &targetp->pos, from);
		}
	}
	return std::max(vm_vec_dist(&targetp->pos, from) - targetp->radius, 0.0f);
}

float hud_find_target_distance(const object* targetp, const object* targeter)
{
	return hud_find_target_distance(targetp, &targeter->pos);
}

vec3d* get_subsystem_world_pos(const object* parent_obj, const ship_subsys* subsys, vec3d* world_pos)
{
	get_subsystem_pos(world_pos, parent_obj, subsys);
	return world_pos;
}

bool hud_sensors_ok(ship* sp, bool show_message)
{
	// The order of the tests sets their priority. The lowest skill level, a dead player and a
	// multiplayer observer pass before EMP or damage is looked at, and an active EMP fails without
	// a message even when show_message is set.
	if (Game_skill_level == 0 || (Game_mode & GM_DEAD)) {
		return true;
	}
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER)) {
		return true;
	}
	if (emp_active_local()) {
		return false;
	}
	if (sp == nullptr) {
		return true;
	}
	const float strength = ship_get_subsystem_strength(sp, SUBSYSTEM_SENSORS);
	// Targeting needs at least a fifth of sensor strength, and a disruption blocks it at full
	// strength too. The message and sound belong to this case alone.
	if (strength < 0.2f || ship_subsys_disrupted(sp, SUBSYSTEM_SENSORS)) {
		if (show_message) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Targeting is disabled due to sensors damage", 330));
			target_fail_sound();
		}
		return false;
	}
	return true;
}

// The object must be a weapon. A mine depends on the distance between its centre and the source,
// with the limit itself included; other weapons depend on their class flags alone and ignore the
// source, so only mines need one.
bool weapon_is_targetable_from(const object* source_objp, const object* objp)
{
	const weapon_info* wip = &Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)];
	if (wip->is_mine()) {
		Assertion(source_objp != nullptr, "weapon_is_targetable_from called with null source_objp");
		if (source_objp == nullptr) {
			return false;
		}
		return vm_vec_dist(&source_objp->pos, &objp->pos) <= wip->mine_targetable_range;
	}
	return wip->wi_flags[Weapon::Info_Flags::Can_be_targeted] || wip->wi_flags[Weapon::Info_Flags::Bomb];
}

// True means the player may not target the object. Without a player ship nothing is ruled out. A
// ship the player's team can see passes at once; everything else needs an AWACS level of at least
// 1.0.
bool hud_target_invalid_awacs(object* objp)
{
	if (Player_ship == nullptr) {
		return false;
	}
	if (objp->type == OBJ_SHIP && ship_is_visible_by_team(objp, Player_ship)) {
		return false;
	}
	return awacs_get_level(objp, Player_ship, true) < 1.0f;
}

// Revealed cargo rules a ship out even if it is flagged Scannable. The flag on the ship comes
// next, and the ship type is consulted only as a fallback, which Use_new_scanning_behavior
// switches off.
bool hud_target_ship_can_be_scanned(const ship* shipp)
{
	if (shipp->flags[Ship::Ship_Flags::Cargo_revealed]) {
		return false;
	}
	if (shipp->flags[Ship::Ship_Flags::Scannable]) {
		return true;
	}
	const int type = info_of(shipp).class_type;
	if (Use_new_scanning_behavior || type < 0 || type >= static_cast<int>(Ship_types.size())) {
		return false;
	}
	return Ship_types[static_cast<size_t>(type)].flags[Ship::Type_Info_Flags::Targetable_as_unscanned];
}

// ---- Whole objects -------------------------------------------------------------------------------

void hud_target_common(int team_mask, int next_flag)
{
	object* start = current_target();
	if (start == nullptr) {
		start = &obj_used_list;
	}
	const auto step = [next_flag](object* o) { return next_flag ? GET_NEXT(o) : GET_PREV(o); };
	// The used-object list is circular and its head is not a real object. Starting at the current
	// target, the walk must pass over the head to reach the rest, and it ends on returning to the
	// start, so the current target is not picked again. Without a target the head is the start.
	for (object* A = step(start); A != start; A = step(A)) {
		if (A == &obj_used_list) {
			continue;
		}
		if (is_dead(A) || A == Player_obj) {
			continue;
		}
		if (A->type != OBJ_SHIP && A->type != OBJ_WEAPON && A->type != OBJ_JUMP_NODE) {
			continue;
		}
		if (!visible(A)) {
			continue;
		}
		if (A->type == OBJ_WEAPON && (!weapon_is_targetable_from(Player_obj, A) || in_subspace(A))) {
			continue;
		}
		if (A->type == OBJ_SHIP && should_be_ignored(&Ships[A->instance])) {
			continue;
		}
		if (A->type == OBJ_JUMP_NODE) {
			const CJumpNode* jnp = jumpnode_get_by_objp(A);
			Assertion(jnp != nullptr, "Failed to find jump node with object index %d; trace out and fix!\n",
			          OBJ_INDEX(A));
			if (jnp == nullptr || jnp->IsHidden()) {
				continue;
			}
		}
		// An object at exactly the eye position has no direction from the viewer, so it is passed
		// over.
		if (A->pos.xyz.x == Eye_position.xyz.x && A->pos.xyz.y == Eye_position.xyz.y &&
		    A->pos.xyz.z == Eye_position.xyz.z) {
			continue;
		}
		// team_mask applies to ships only: a weapon or jump node that got this far is taken
		// whatever its team.
		if (A->type != OBJ_SHIP) {
			set_target(A);
			return;
		}
		if (iff_matches_mask(Ships[A->instance].team, team_mask)) {
			choose_ship(A);
			return;
		}
	}
	target_fail_sound();
}

void hud_target_next(int team_mask)
{
	hud_target_common(team_mask, 1);
}

void hud_target_prev(int team_mask)
{
	hud_target_common(team_mask, 0);
}

// Reads its request from esct_p and writes min_distance and check_nearest_turret back, resetting
// both first so that one struct can serve a whole loop. Callers must test min_distance as well as
// the result, because true may come with FLT_MAX. Distances here run from the player to the ship's
// centre or a turret, not to the nearest hull point.
bool evaluate_ship_as_closest_target(esct* esct_p)
{
	esct_p->min_distance = FLT_MAX;
	esct_p->check_nearest_turret = 0;
	ship* shipp = esct_p->shipp;
	object* objp = &Objects[shipp->objnum];
	if (!iff_matches_mask(shipp->team, esct_p->team_mask) || shipp == Player_ship || should_be_ignored(shipp)) {
		return false;
	}
	const ship_info& sip = info_of(shipp);
	if (sip.class_type < 0 || sip.class_type >= static_cast<int>(Ship_types.size()) ||
	    !Ship_types[static_cast<size_t>(sip.class_type)].flags[Ship::Type_Info_Flags::Target_as_threat]) {
		return false;
	}
	if (!visible(objp) || (esct_p->filter && !sip.is_fighter_bomber())) {
		return false;
	}

	// Turrets are examined on big and huge ships only. With check_all_turrets every live turret
	// qualifies the ship, otherwise only one aiming at attacked_objnum does. If
	// turret_attacking_target is set, just the aiming turrets are measured; if not, each
	// qualifying one is, and the nearest wins.
	bool found_by_turret = false;
	if (sip.is_big_or_huge()) {
		for (ship_subsys& ss : shipp->subsys_list) {
			if (!is_live_turret(&ss)) {
				continue;
			}
			const bool aimed_at = ss.turret_enemy_objnum == esct_p->attacked_objnum;
			if (!esct_p->check_all_turrets && !aimed_at) {
				continue;
			}
			found_by_turret = true;
			esct_p->check_nearest_turret = 1;
			if (esct_p->turret_attacking_target == 0 || aimed_at) {
				vec3d turret_pos;
				// The turret's point is relative to the ship, so it is turned by the ship's
				// orientation and then moved by its position to be comparable with the player's
				// position.
				vm_vec_unrotate(&turret_pos, &ss.system_info->pnt, &objp->orient);
				vm_vec_add2(&turret_pos, &objp->pos);
				const float d = vm_vec_dist(&Player_obj->pos, &turret_pos);
				if (d <= esct_p->min_distance) {
					esct_p->min_distance = d;
				}
			}
		}
	}

	// With no turret to show for it, the ship's AI must be targeting the attacked object, and
	// outside multiplayer it must also be in one of the listed combat modes. Neither is tested
	// when the attacked object is the player; callers that need it compare the AI target
	// themselves.
	if (esct_p->attacked_objnum != player_objnum() && !found_by_turret) {
		const ai_info* aip = shipp->ai_index >= 0 ? &Ai_info[shipp->ai_index] : nullptr;
		if (aip == nullptr || aip->target_objnum != esct_p->attacked_objnum) {
			return false;
		}
		if (!(Game_mode & GM_MULTIPLAYER)) {
			const int m = aip->mode;
			if (m != AIM_CHASE && m != AIM_EVADE && m != AIM_AVOID && m != AIM_EVADE_WEAPON && m != AIM_STRAFE) {
				return false;
			}
		}
	}

	if (!found_by_turret) {
		const float d = vm_vec_dist(&objp->pos, &Player_obj->pos);
		if (d <= esct_p->min_distance) {
			esct_p->min_distance = d;
		}
		esct_p->check_nearest_turret = 0;
	}
	return true;
}

// Returns 1 after setting a target and 0 when none qualified, leaving the old target in place. An
// attacked_objnum of -1 asks for the closest ship of any behaviour, the player's own number for
// ships attacking him, and another number for ships attacking that ship, which must be a valid
// one.
int hud_target_closest(int team_mask, int attacked_objnum, int play_fail_snd, int filter,
                       int get_closest_turret_attacking_player)
{
	const int me = player_objnum();
	const bool gave_player = attacked_objnum == me;
	bool give_up = false;
	if (attacked_objnum >= 0 && attacked_objnum != me) {
		give_up = Player_ai->target_objnum == -1 || attacked_objnum >= MAX_OBJECTS ||
		          !ship_object_ok(&Objects[attacked_objnum]) ||
		          should_be_ignored(&Ships[Objects[attacked_objnum].instance]);
	}
	// Must come after gave_player is worked out. Swapping in the player's number makes the
	// evaluation skip its attacker tests, while gave_player stays false and the loop below skips
	// its own, so ships attacking nobody qualify too.
	if (attacked_objnum == -1) {
		attacked_objnum = me;
	}

	int best = -1;
	float best_d = FLT_MAX;
	int best_by_turret = 0;
	if (!give_up) {
		esct e;
		e.team_mask = team_mask;
		e.filter = filter;
		e.attacked_objnum = attacked_objnum;
		e.check_all_turrets = attacked_objnum == me;
		e.turret_attacking_target = get_closest_turret_attacking_player;
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			object* A = &Objects[so->objnum];
			if (!ship_object_ok(A) || is_dead(A)) {
				continue;
			}
			ship* shipp = &Ships[A->instance];
			if (gave_player && (shipp->ai_index < 0 || Ai_info[shipp->ai_index].target_objnum != me)) {
				continue;
			}
			e.shipp = shipp;
			if (evaluate_ship_as_closest_target(&e) && e.min_distance < best_d) {
				best_d = e.min_distance;
				best = so->objnum;
				best_by_turret = e.check_nearest_turret;
			}
		}
	}

	if (best < 0) {
		if (play_fail_snd == 1) {
			target_fail_sound();
		}
		return 0;
	}
	object* objp = &Objects[best];
	ship* shipp = &Ships[objp->instance];
	set_target(objp);
	if (best_by_turret) {
		// The best distance came from a turret, so one is selected as well, unless the ship
		// already remembers a subsystem. Asking for turrets attacking the player overrides what
		// was remembered.
		if (remembered_subsys(shipp) == nullptr || get_closest_turret_attacking_player) {
			hud_target_live_turret(1, 1, get_closest_turret_attacking_player);
			remembered_subsys(shipp) = Player_ai->targeted_subsys;
		}
	} else {
		hud_restore_subsystem_target(shipp);
	}
	return 1;
}

int hud_target_next_list(int hostile, int next_flag, int team_mask, int attacked_objnum, int play_fail_sound,
                         int filter, int get_closest_turret_attacking_player)
{
	TIMESTAMP before;
	int mask;
	if (hostile) {
		before = Tl_hostile_reset_timestamp;
		Tl_hostile_reset_timestamp = _timestamp(1500);
		mask = team_mask == -1 ? iff_get_attackee_mask(player_team()) : team_mask;
	} else {
		// A traitor has no friendly ships to step through, so the request fails before the window
		// is touched.
		if (player_team() == Iff_traitor) {
			target_fail_sound();
			return 0;
		}
		before = Tl_friendly_reset_timestamp;
		Tl_friendly_reset_timestamp = _timestamp(1500);
		mask = iff_get_mask(player_team());
	}

	if (Player_ai->target_objnum == -1 || timestamp_elapsed(before)) {
		return hud_target_closest(mask, attacked_objnum, play_fail_sound, filter,
		                          get_closest_turret_attacking_player);
	}
	const int objnum = select_next_target_by_distance(next_flag != 0, mask, attacked_objnum, nullptr);
	if (objnum < 0) {
		target_fail_sound();
		return 0;
	}
	choose_ship(&Objects[objnum]);
	return 1;
}

// Works on the AI of source_obj and not on Player_ai, so the source need not be the player, but it
// must be a ship with an AI. Candidates are missiles and ships its team attacks, cycled by
// distance or, without use_distance_sort, in list order with bombs before bombers.
void hud_target_hostile_bomb_or_bomber(object* source_obj, int next_flag, bool target_bombs, bool target_bombers,
                                       bool use_distance_sort)
{
	if (source_obj == nullptr || !ship_object_ok(source_obj)) {
		return;
	}
	const ship* source_ship = &Ships[source_obj->instance];
	if (source_ship->ai_index < 0) {
		return;
	}
	ai_info* aip = &Ai_info[source_ship->ai_index];
	const int current = aip->target_objnum;
	const float reference =
	    current >= 0 && current < MAX_OBJECTS ? hud_find_target_distance(&Objects[current], source_obj) : 0.0f;
	const int team = source_ship->team;

	distance_cycle cycle(next_flag > 0, reference);
	std::vector<int> offered;
	int current_index = -1;
	// The two modes treat the current target differently. A distance cycle must not be offered it,
	// since it is the reference, while list order needs it among the candidates to know where to
	// step from.
	const auto offer = [&](int objnum) {
		if (use_distance_sort) {
			if (objnum != current) {
				cycle.offer(objnum, hud_find_target_distance(&Objects[objnum], source_obj));
			}
			return;
		}
		if (objnum == current) {
			current_index = static_cast<int>(offered.size());
		}
		offered.push_back(objnum);
	};

	if (target_bombs) {
		for (missile_obj* mo = GET_FIRST(&Missile_obj_list); mo != END_OF_LIST(&Missile_obj_list);
		     mo = GET_NEXT(mo)) {
			object* A = &Objects[mo->objnum];
			if (A->type != OBJ_WEAPON || is_dead(A) || !weapon_is_targetable_from(source_obj, A) || in_subspace(A)) {
				continue;
			}
			if (iff_x_attacks_y(team, obj_team(A)) && visible(A)) {
				offer(mo->objnum);
			}
		}
	}
	if (target_bombers) {
		for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
			object* A = &Objects[so->objnum];
			if (!ship_object_ok(A) || is_dead(A)) {
				continue;
			}
			ship* shipp = &Ships[A->instance];
			if (!iff_x_attacks_y(team, shipp->team) || !visible(A)) {
				continue;
			}
			if (!info_of(shipp).flags[Ship::Info_Flags::Bomber] &&
			    !A->flags[Object::Object_Flags::Targetable_as_bomb]) {
				continue;
			}
			if (!should_be_ignored(shipp)) {
				offer(so->objnum);
			}
		}
	}

	int result = -1;
	if (use_distance_sort) {
		result = cycle.result();
	} else if (!offered.empty()) {
		const int n = static_cast<int>(offered.size());
		if (current_index < 0) {
			result = offered[0];
		} else {
			// Adding n before taking the remainder keeps a backward step from going negative: at
			// index 0 of 4, (0 + 4 - 1) % 4 gives 3, the last one.
			result = offered[static_cast<size_t>(next_flag > 0 ? (current_index + 1) % n : (current_index + n - 1) % n)];
		}
	}
	if (result < 0) {
		target_fail_sound();
		return;
	}
	set_target_objnum(aip, result);
	hud_shield_hit_reset(&Objects[result], 0);
}

// Steps back through creation times. With ships created at 10, 20 and 30, the first request takes
// 30; another within 1.5 seconds allows nothing newer than the current target, which is itself
// skipped, and so takes 20. After the window, or without a targeted ship, the newest is taken
// again.
void hud_target_newest_ship()
{
	const ship* target_ship = current_target_ship();
	const bool limited = target_ship != nullptr && !timestamp_elapsed(Target_newest_ship_timestamp);
	const uint limit = limited ? target_ship->create_time : 0;
	Target_newest_ship_timestamp = _timestamp(1500);

	int best = -1;
	uint best_time = 0;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (!ship_object_ok(A) || is_dead(A) || A == Player_obj || so->objnum == Player_ai->target_objnum) {
			continue;
		}
		ship* shipp = &Ships[A->instance];
		if (should_be_ignored(shipp) || info_of(shipp).flags[Ship::Info_Flags::Navbuoy] || !visible(A)) {
			continue;
		}
		if (limited && shipp->create_time > limit) {
			continue;
		}
		if (best < 0 || shipp->create_time >= best_time) {
			best = so->objnum;
			best_time = shipp->create_time;
		}
	}
	if (best < 0) {
		target_fail_sound();
		return;
	}
	choose_ship(&Objects[best]);
}

void hud_target_targets_target()
{
	const ship* target_ship = current_target_ship();
	if (target_ship != nullptr && target_ship->ai_index >= 0) {
		const int t = Ai_info[target_ship->ai_index].target_objnum;
		// Only a visible ship other than the player is accepted here; a weapon, an asteroid or no
		// target at all ends in the fail sound.
		if (t >= 0 && t < MAX_OBJECTS && t != player_objnum()) {
			object* objp = &Objects[t];
			if (ship_object_ok(objp) && visible(objp) && !should_be_ignored(&Ships[objp->instance])) {
				choose_ship(objp);
				return;
			}
		}
	}
	target_fail_sound();
}

void hud_target_random_ship()
{
	const int shipnum = ship_get_random_targetable_ship();
	if (shipnum < 0) {
		return;
	}
	object* objp = &Objects[Ships[shipnum].objnum];
	if (!visible(objp)) {
		return;
	}
	// The random pick can be the player's own ship, which cannot be his target, so the target is
	// cleared instead.
	if (objp == Player_obj) {
		set_target_objnum(Player_ai, -1);
	} else {
		set_target(objp);
	}
}

void hud_target_uninspected_object(int next_flag)
{
	// Must be read before the next line restarts the window, or the window would always look open.
	const bool afresh = Player_ai->target_objnum == -1 || timestamp_elapsed(Target_next_uninspected_object_timestamp);
	Target_next_uninspected_object_timestamp = _timestamp(1500);
	if (afresh) {
		target_uninspected(closest_uninspected());
		return;
	}
	distance_cycle cycle(next_flag != 0, reference_distance(Player_obj));
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (so->objnum != Player_ai->target_objnum && scannable_candidate(A)) {
			cycle.offer(so->objnum, hud_find_target_distance(A, Player_obj));
		}
	}
	target_uninspected(cycle.result());
}

void hud_target_closest_uninspected_object()
{
	target_uninspected(closest_uninspected());
}

// A goal_objnum of 0 or more narrows the search to support ships whose AI has that object as its
// goal. With -1 any support ship of the player's team will do, and only then is the player told
// that none was found.
int hud_target_closest_repair_ship(int goal_objnum)
{
	int best = -1;
	float best_d = FLT_MAX;
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* A = &Objects[so->objnum];
		if (!ship_object_ok(A) || is_dead(A) || A == Player_obj) {
			continue;
		}
		ship* shipp = &Ships[A->instance];
		if (!info_of(shipp).flags[Ship::Info_Flags::Support] || should_be_ignored(shipp) ||
		    shipp->team != player_team() || !visible(A)) {
			continue;
		}
		if (goal_objnum >= 0 && (shipp->ai_index < 0 || Ai_info[shipp->ai_index].goal_objnum != goal_objnum)) {
			continue;
		}
		const float d = hud_find_target_distance(A, Player_obj);
		if (d <= best_d) {
			best_d = d;
			best = so->objnum;
		}
	}
	if (best < 0) {
		if (goal_objnum == -1) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s",
			                   XSTR("No support ships in area.  Use messaging to call one in.", 332));
		}
		return 0;
	}
	set_target(&Objects[best]);
	hud_restore_subsystem_target(&Ships[Objects[best].instance]);
	return 1;
}

void hud_target_auto_target_next()
{
	if (Framecount < 2 || (Game_mode & GM_DEAD) || Player == nullptr || Player_ai == nullptr) {
		return;
	}
	// A current hotkey set is selected first, even when a target exists. Each later step runs only
	// if there is still no target: the closest hostile fighter or bomber, then any hostile ship,
	// then a dangerous asteroid. The searches pass 0 for the fail sound, so an automatic attempt
	// that finds nothing stays quiet.
	if (Player->current_hotkey_set != -1) {
		hud_target_hotkey_select(Player->current_hotkey_set);
	}
	const int attackees = iff_get_attackee_mask(player_team());
	if (Player_ai->target_objnum == -1) {
		hud_target_closest(attackees, -1, 0, 1, 0);
	}
	if (Player_ai->target_objnum == -1) {
		hud_target_closest(attackees, -1, 0, 0, 0);
	}
	if (Player_ai->target_objnum == -1) {
		asteroid_target_closest_danger();
	}
}

// ---- Subsystems ----------------------------------------------------------------------------------

void hud_target_subobject_common(int next_flag)
{
	if (Player_ai->target_objnum == -1) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("No target selected.", 322));
		target_fail_sound();
		return;
	}
	ship* shipp = current_target_ship();
	if (shipp == nullptr || shipp->subsys_list.empty()) {
		target_fail_sound();
		return;
	}
	ship_subsys* head = &shipp->subsys_list;
	ship_subsys* start = selected_subsys_of(shipp);
	if (start == nullptr) {
		start = head;
	}
	const auto step = [next_flag](ship_subsys* s) { return next_flag ? GET_NEXT(s) : GET_PREV(s); };
	// The list is circular with a head that is no subsystem, so the head is skipped when the walk
	// starts elsewhere. Turrets are left to hud_target_live_turret. If the selected subsystem is
	// the only one eligible, the walk returns to it and ends in the fail sound.
	for (ship_subsys* A = step(start); A != start; A = step(A)) {
		if (A == head || A->system_info == nullptr || A->system_info->type == SUBSYSTEM_TURRET ||
		    A->flags[Ship::Subsystem_Flags::Untargetable]) {
			continue;
		}
		set_targeted_subsys(Player_ai, A, Player_ai->target_objnum);
		remembered_subsys(shipp) = A;
		return;
	}
	target_fail_sound();
}

void hud_target_next_subobject()
{
	hud_target_subobject_common(1);
}

void hud_target_prev_subobject()
{
	hud_target_subobject_common(0);
}

// Works on the currently targeted ship. auto_advance marks a call made by other code: it takes the
// best turret, makes no sound and leaves the repeat window alone. Otherwise a repeat within one
// second steps through the sorted list. only_player_target keeps just the turrets aiming at the
// player.
void hud_target_live_turret(int next_flag, int auto_advance, int only_player_target)
{
	ship* shipp = current_target_ship();
	if (shipp == nullptr) {
		if (!auto_advance) {
			target_fail_sound();
		}
		return;
	}
	object* objp = &Objects[shipp->objnum];

	bool window_over = true;
	if (!auto_advance) {
		window_over = timestamp_elapsed(Target_next_turret_timestamp);
		Target_next_turret_timestamp = _timestamp(1000);
	}
	ship_subsys* selected = selected_subsys_of(shipp);
	const bool selected_is_turret = selected != nullptr && selected->system_info != nullptr &&
	                                selected->system_info->type == SUBSYSTEM_TURRET && has_banks(selected);
	const bool afresh = auto_advance || !selected_is_turret || window_over;

	eval_next_turret ent[Max_live_turrets];
	int n = 0;
	ship_subsys* straight_ahead = nullptr;
	for (ship_subsys& ss : shipp->subsys_list) {
		if (!is_live_turret(&ss) || !has_banks(&ss)) {
			continue;
		}
		if (only_player_target && ss.turret_enemy_objnum != player_objnum()) {
			continue;
		}
		vec3d pos;
		vec3d dir;
		get_subsystem_world_pos(objp, &ss, &pos);
		const float dist = vm_vec_normalized_dir(&dir, &pos, &View_position);
		const bool in_sight = ship_subsystem_in_sight(objp, &ss, &View_position, &pos, false);
		// On a fresh manual request, a turret in sight under the reticle beats the sorted order,
		// and the first one found ends the walk. The test comes before the kind is worked out, so
		// even a turret of no listed kind can be chosen this way.
		if (!auto_advance && afresh && !only_player_target && in_sight && Player_obj != nullptr &&
		    vm_vec_dot(&dir, &Player_obj->orient.vec.fvec) > Reticle_turret_dot) {
			straight_ahead = &ss;
			break;
		}
		int kind = turret_kind_of(&ss);
		// Also guards the fixed-size array: turrets beyond its capacity are left out.
		if (kind == TYPE_NONE || n >= Max_live_turrets) {
			continue;
		}
		if (!in_sight) {
			// Moves a hidden turret behind every visible one: a visible laser turret is 4, while a
			// hidden beam turret becomes 1 + 4 = 5.
			kind += TYPE_NOT_IN_SIGHT_OFFSET;
		}
		ent[n].ss = &ss;
		ent[n].type = kind;
		ent[n].dist = dist;
		++n;
	}

	ship_subsys* choice = straight_ahead;
	if (choice == nullptr && n > 0) {
		insertion_sort(ent, n);
		// The first entry is the best kind at the closest range. With a single entry there is
		// nothing to step to, so it is chosen again.
		if (afresh || n == 1) {
			choice = ent[0].ss;
		} else {
			int at = 0;
			for (int i = 0; i < n; ++i) {
				if (ent[i].ss == selected) {
					at = i;
					break;
				}
			}
			choice = ent[next_flag ? (at + 1) % n : (at + n - 1) % n].ss;
		}
	}
	if (choice == nullptr) {
		if (!auto_advance) {
			target_fail_sound();
		}
		return;
	}
	set_targeted_subsys(Player_ai, choice, Player_ai->target_objnum);
	remembered_subsys(shipp) = choice;
}

void hud_update_closest_turret()
{
	hud_target_live_turret(1, 1, 0);
}

// shipp should be the ship already targeted, because hud_target_live_turret looks at the current
// target and not at this argument. A remembered subsystem is left alone, so the player's earlier
// choice survives.
void hud_maybe_set_sorted_turret_subsys(ship* shipp)
{
	if (Dont_automatically_select_turret_when_targeting_ship) {
		return;
	}
	const ship* target_ship = current_target_ship();
	Assertion(target_ship != nullptr, "Player_ai->target_objnum is a ship");
	if (target_ship == nullptr) {
		return;
	}
	if (info_of(shipp).is_big_or_huge() && remembered_subsys(shipp) == nullptr) {
		hud_target_live_turret(1, 1, 0);
	}
}

// Copies the remembered subsystem into the player's AI. When none is remembered this clears the
// selection, with -1 as its parent.
void hud_restore_subsystem_target(ship* shipp)
{
	ship_subsys* ss = remembered_subsys(shipp);
	set_targeted_subsys(Player_ai, ss, ss != nullptr ? Player_ai->target_objnum : -1);
}

void hud_cease_subsystem_targeting(bool print_message)
{
	if (Player_ai == nullptr) {
		return;
	}
	if (Player_ai->target_objnum == -1) {
		if (print_message) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("No target selected.", 322));
			target_fail_sound();
		}
		return;
	}
	ship* shipp = current_target_ship();
	if (shipp == nullptr) {
		if (print_message) {
			target_fail_sound();
		}
		return;
	}
	// The remembered slot has to be cleared along with the selection, or the next
	// hud_restore_subsystem_target would bring the subsystem back.
	remembered_subsys(shipp) = nullptr;
	Player_ai->targeted_subsys = nullptr;
	Player_ai->targeted_subsys_parent = -1;
	if (print_message) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Deactivating sub-system targeting", 324));
	}
	hud_stop_looped_locking_sounds();
	hud_lock_reset(1.0f);
}

void hud_cease_targeting(bool deliberate)
{
	// Mission formulas may drop the target while no player flies.
	if (Player_ai == nullptr) {
		return;
	}
	// Must run while target_objnum is still set, because it finds the ship whose remembered
	// subsystem it clears through the current target.
	hud_cease_subsystem_targeting(false);
	set_target_objnum(Player_ai, -1);
	if (deliberate && Player != nullptr) {
		// Automatic targeting goes off with a deliberate request only, so a target dropped by
		// other code does not change the player's setting.
		Player->flags &= ~PLAYER_FLAGS_AUTO_TARGETING;
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Deactivating targeting system", 325));
	}
}

void hud_target_toggle_hidden_from_sensors()
{
	if (Ignore_List[Ship::Ship_Flags::Hidden_from_sensors]) {
		Ignore_List.remove(Ship::Ship_Flags::Hidden_from_sensors);
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Target hiding from sensors disabled");
	} else {
		Ignore_List.set(Ship::Ship_Flags::Hidden_from_sensors);
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", "Target hiding from sensors enabled");
	}
}

// ---- Per frame -----------------------------------------------------------------------------------

void hud_target_change_check()
{
	// Meant to be called each frame. The last_ fields hold what the previous call saw: comparing
	// with them detects a change of target, whichever function made it, and gives the trends while
	// the target stays the same.
	if (Player_ai == nullptr || Player == nullptr) {
		return;
	}
	float speed = current_speed();
	if (Player_ai->last_target == Player_ai->target_objnum) {
		Player_ai->current_target_dist_trend = trend(Player_ai->current_target_distance, Player_ai->last_dist);
		Player_ai->current_target_speed_trend = trend(speed, Player_ai->last_speed);
		if ((Player->flags & PLAYER_FLAGS_AUTO_MATCH) && !(Player->flags & PLAYER_FLAGS_MATCHING_SPEED)) {
			player_match_target_speed();
		}
	} else {
		object* target = current_target();
		if (target != nullptr) {
			if (Player_obj != nullptr) {
				snd_play(gamesnd_get_game_sound(ship_get_sound(Player_obj, GameSounds::TARGET_ACQUIRE)), 0.0f);
			}
		} else if (Target_static_looping.isValid()) {
			snd_stop(Target_static_looping);
		}
		// Picking a target outside the current hotkey set leaves that set. Clearing the target
		// does so too, since -1 is in no set.
		if (Player->current_hotkey_set != -1 && !in_hotkey_set(Player->current_hotkey_set, Player_ai->target_objnum)) {
			Player->current_hotkey_set = -1;
		}
		player_stop_cargo_scan_sound();
		hud_shield_hit_reset(target, 0);
		hud_targetbox_init_flash();
		hud_targetbox_start_flash(0, 1400);
		hud_gauge_popup_start(Hud_target_mini_icon, 4000);
		Player->cargo_inspect_time = 0;
		// The stored distance and speed belong to the old target, so both trends start as steady
		// instead of comparing two different objects.
		Player_ai->current_target_dist_trend = 2;
		Player_ai->current_target_speed_trend = 2;
		// The matching flag is dropped either way, because it referred to the old target. With
		// auto match on, matching is then requested anew for the new one.
		if (Player->flags & PLAYER_FLAGS_AUTO_MATCH) {
			Player->flags &= ~PLAYER_FLAGS_MATCHING_SPEED;
			player_match_target_speed();
		} else {
			Player->flags &= ~PLAYER_FLAGS_MATCHING_SPEED;
		}
		hud_lock_reset(1.0f);
		if (target != nullptr && target->type == OBJ_SHIP) {
			hud_restore_subsystem_target(&Ships[target->instance]);
		}
		// When viewing another ship from outside, the camera distance is set to suit the new
		// target's size: a radius of 50 gives 100.
		if (target != nullptr && (Viewer_mode & VM_EXTERNAL) && (Viewer_mode & VM_OTHER_SHIP)) {
			Viewer_external_info.current_distance = 2.0f * target->radius;
		}
		speed = 0.0f;
	}
	// These must be written last, after the comparisons above. Recording last_target is what makes
	// the next call take the unchanged path; otherwise the sound, flash and lock reset would
	// repeat on every call.
	Player_ai->last_dist = Player_ai->current_target_distance;
	Player_ai->last_speed = speed;
	Player_ai->last_target = Player_ai->target_objnum;
	Player_ai->last_subsys_target = Player_ai->targeted_subsys;
}
