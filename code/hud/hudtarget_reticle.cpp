/*
 * Picks the object or subsystem the player is looking at and cycles through the candidates on
 * repeated use. Searches fill Reticle_cur_list, best first, and hud_reticle_pick_target takes the
 * first entry not yet in Reticle_save_list, which remembers what was handed out. Both lists draw
 * entries from one fixed pool, Reticle_list. The line-of-sight search must run before the angle
 * search, which also does the picking, because the sort order relies on model hits being inserted
 * first. hud_check_reticle_list prunes dead candidates and ends the memory once its time is up.
 */
#include "hud/hudtarget.h"

#include <cstring>
#include <iterator>

#include "ai/ai.h"
#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/linklist.h"
#include "hud/hud.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "jumpnode/jumpnode.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "object/object.h"
#include "playerman/player.h"
#include "playerman/player_services.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

namespace {

// How long the candidates already handed out are remembered after a full search.
constexpr int Reticle_cycle_ms = 750;
// How far ahead the line of sight reaches.
constexpr float Reticle_ray_length = 10000.0f;
// Cone of the angle search, and the narrower one for objects without a model.
constexpr float Reticle_cone_dot = 0.9726f;
// As cosines, 0.99 is about 8 degrees off the nose and 0.9726 about 13, so a larger value means a
// narrower cone.
constexpr float Reticle_no_model_dot = 0.99f;
// The distance stored for candidates measured by angle, so they sort after every model hit.
constexpr float Reticle_angle_dist = 100000.0f;

// An entry without RL_USED is free for reuse, so clearing the flags is what returns it to the
// pool. RL_USE_DOT tells which of the two measures the entry was ranked by.
constexpr int RL_USED = 1 << 0;
constexpr int RL_USE_DOT = 1 << 1;

// The links are part of the entry, so one entry can be in only one list at a time; remembering a
// candidate therefore takes a second entry for the same object. List heads are entries too, whose
// other fields go unused.
struct _reticle_list {
	_reticle_list* next = nullptr;
	_reticle_list* prev = nullptr;
	object* objp = nullptr;
	float dist = 0.0f;
	float dot = 0.0f;
	int flags = 0;
};

_reticle_list Reticle_list[RETICLE_LIST_SIZE];
_reticle_list Reticle_cur_list;
_reticle_list Reticle_save_list;
TIMESTAMP Reticle_save_timestamp = TIMESTAMP::immediate();

void play_fail_sound()
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::TARGET_FAIL)), 0.0f, 1.0f, 1);
}

// A head that was never set up reads as an empty list.
void list_init(_reticle_list* head)
{
	head->next = head->prev = head;
}

// Both lists are circular, so a head that points to itself is empty.
bool list_empty(const _reticle_list* head)
{
	return head->next == nullptr || head->next == head;
}

// Clears the links of the removed entry, so a loop must read the next entry before calling this.
// The entry stays out of the pool until its flags are cleared as well.
void list_unlink(_reticle_list* rl)
{
	rl->prev->next = rl->next;
	rl->next->prev = rl->prev;
	rl->next = rl->prev = nullptr;
}

// Passing the head as the position adds at the end, because the list is circular.
void list_insert_before(_reticle_list* at, _reticle_list* rl)
{
	rl->next = at;
	rl->prev = at->prev;
	at->prev->next = rl;
	at->prev = rl;
}

void list_append(_reticle_list* head, _reticle_list* rl)
{
	if (head->next == nullptr) {
		list_init(head);
	}
	list_insert_before(head, rl);
}

// Compares object pointers rather than entries, as the two lists hold separate entries for the
// same object.
bool list_has_object(const _reticle_list* head, const object* objp)
{
	if (list_empty(head)) {
		return false;
	}
	for (const _reticle_list* rl = head->next; rl != head; rl = rl->next) {
		if (rl->objp == objp) {
			return true;
		}
	}
	return false;
}

// Frees the entries by their flags alone and leaves their links untouched, which the loop needs to
// move on. Stale links do no harm, since insertion overwrites both.
void hud_reticle_clear_list(_reticle_list* rlist)
{
	if (!list_empty(rlist)) {
		for (_reticle_list* rl = rlist->next; rl != rlist; rl = rl->next) {
			rl->flags = 0;
		}
	}
	list_init(rlist);
}

int hud_reticle_list_find_free()
{
	for (int i = 0; i < RETICLE_LIST_SIZE; ++i) {
		if (!(Reticle_list[i].flags & RL_USED)) {
			return i;
		}
	}
	return -1;
}

// Adds RL_USE_DOT to the flags without resetting them, so the caller must first set them to
// RL_USED; that also removes what the entry's last use left behind.
void hud_stuff_reticle_list(_reticle_list* rl, object* objp, float measure, int dot_flag)
{
	if (dot_flag) {
		rl->dot = measure;
		rl->dist = Reticle_angle_dist;
		rl->flags |= RL_USE_DOT;
	} else {
		rl->dist = measure;
		// A hit gets the highest possible cosine, so an angle candidate, whose cosine is at most
		// 1, is never placed in front of it.
		rl->dot = 1.0f;
	}
	rl->objp = objp;
}

bool jump_node_pickable(const object* objp)
{
	const CJumpNode* jnp = jumpnode_get_by_objp(objp);
	return jnp != nullptr && !jnp->IsHidden();
}

// The first measure of an object stands: one that was hit by the line of sight keeps its distance
// when the angle search meets it again. When the pool is full the candidate is dropped.
void hud_reticle_list_update(object* objp, float measure, int dot_flag)
{
	if (objp->type == OBJ_JUMP_NODE && !jump_node_pickable(objp)) {
		return;
	}
	if (list_has_object(&Reticle_cur_list, objp)) {
		return;
	}
	const int i = hud_reticle_list_find_free();
	if (i < 0) {
		return;
	}
	_reticle_list* new_rl = &Reticle_list[i];
	new_rl->flags = RL_USED;
	hud_stuff_reticle_list(new_rl, objp, measure, dot_flag);

	if (Reticle_cur_list.next == nullptr) {
		list_init(&Reticle_cur_list);
	}
	_reticle_list* rl = Reticle_cur_list.next;
	// Walks to the first entry the new one beats. With cosines 0.99 and 0.98 in the list, 0.985
	// goes between them; if it beats none, the loop stops at the head and the entry goes last.
	for (; rl != &Reticle_cur_list; rl = rl->next) {
		// Strict comparisons keep the order of insertion among equal measures.
		if (dot_flag ? measure > rl->dot : measure < rl->dist) {
			break;
		}
	}
	list_insert_before(rl, new_rl);
}

bool is_clutter(const object* objp)
{
	return objp->type == OBJ_DEBRIS || objp->type == OBJ_ASTEROID;
}

// Jump nodes rank with ships here, while a weapon counts only if its subtype is missile.
bool is_ship_like(const object* objp)
{
	if (objp->type == OBJ_SHIP || objp->type == OBJ_JUMP_NODE) {
		return true;
	}
	return objp->type == OBJ_WEAPON &&
	       Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)].subtype == WP_MISSILE;
}

// Copies the entry into a free one at the end of the save list; null when none is free.
_reticle_list* save_copy(const _reticle_list* rl)
{
	const int i = hud_reticle_list_find_free();
	if (i < 0) {
		return nullptr;
	}
	_reticle_list* copy = &Reticle_list[i];
	copy->flags = RL_USED;
	// Passes on whichever measure the entry was ranked by, so the copy has the same kind and
	// value.
	hud_stuff_reticle_list(copy, rl->objp, (rl->flags & RL_USE_DOT) ? rl->dot : rl->dist, rl->flags & RL_USE_DOT);
	list_append(&Reticle_save_list, copy);
	return copy;
}

// Looking at A and B, the first call returns A and remembers it, the next returns B, and a third
// starts over with A, provided the memory has not run out in between.
object* hud_reticle_pick_target()
{
	if (list_empty(&Reticle_cur_list)) {
		return nullptr;
	}
	bool ship_like = false;
	bool clutter = false;
	// Both kinds must be present before anything is removed, so debris or an asteroid alone can
	// still be targeted.
	for (_reticle_list* rl = Reticle_cur_list.next; rl != &Reticle_cur_list; rl = rl->next) {
		ship_like = ship_like || is_ship_like(rl->objp);
		clutter = clutter || is_clutter(rl->objp);
	}
	// Ships and missiles win over debris and rocks drifting in front of them.
	if (ship_like && clutter) {
		for (_reticle_list* rl = Reticle_cur_list.next; rl != &Reticle_cur_list;) {
			_reticle_list* next = rl->next;
			if (is_clutter(rl->objp)) {
				list_unlink(rl);
				rl->flags = 0;
			}
			rl = next;
		}
	}
	for (_reticle_list* rl = Reticle_cur_list.next; rl != &Reticle_cur_list; rl = rl->next) {
		if (!list_has_object(&Reticle_save_list, rl->objp)) {
			// A full pool only costs the memory of this pick; it is still targeted.
			save_copy(rl);
			return rl->objp;
		}
	}
	// Everything was handed out: start over with the best candidate.
	if (hud_reticle_list_find_free() < 0) {
		return nullptr;
	}
	_reticle_list* first = Reticle_cur_list.next;
	hud_reticle_clear_list(&Reticle_save_list);
	save_copy(first);
	return first->objp;
}

// Applies only to Local_ssm weapons, and only while their stage is 3; in other stages they remain
// candidates.
bool subspace_missile_in_subspace(const object* objp)
{
	const weapon& wp = Weapons[objp->instance];
	return Weapon_info[static_cast<size_t>(wp.weapon_info_index)].wi_flags[Weapon::Info_Flags::Local_ssm] &&
	       wp.lssm_stage == 3;
}

// The exclusions shared by both searches.
bool reticle_candidate(object* objp)
{
	if (objp->flags[Object::Object_Flags::Should_be_dead] || !object_targetable_in_reticle(objp)) {
		return false;
	}
	// The type is tested first because instance indexes a different table for each type of object.
	if (objp->type == OBJ_WEAPON && (!weapon_is_targetable_from(Player_obj, objp) || subspace_missile_in_subspace(objp))) {
		return false;
	}
	if (objp->type == OBJ_SHIP && should_be_ignored(&Ships[objp->instance])) {
		return false;
	}
	return !hud_target_invalid_awacs(objp);
}

// The model the line of sight is tested against; -1 for none. False for a kind without one.
bool reticle_model_of(const object* objp, int* model_num)
{
	switch (objp->type) {
	case OBJ_SHIP:
		*model_num = Ship_info[static_cast<size_t>(Ships[objp->instance].ship_info_index)].model_num;
		return true;
	case OBJ_WEAPON:
		*model_num = Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)].model_num;
		return true;
	case OBJ_DEBRIS:
		*model_num = Debris[static_cast<size_t>(objp->instance)].model_num;
		return true;
	case OBJ_ASTEROID: {
		// An asteroid with a type or subtype outside the tables keeps -1, which sends it to the
		// cone test instead of dropping it.
		const asteroid& ap = Asteroids[objp->instance];
		*model_num = -1;
		if (ap.asteroid_type >= 0 && ap.asteroid_type < static_cast<int>(Asteroid_info.size())) {
			const asteroid_info& aip = Asteroid_info[static_cast<size_t>(ap.asteroid_type)];
			if (ap.asteroid_subtype >= 0 && ap.asteroid_subtype < static_cast<int>(aip.subtypes.size())) {
				*model_num = aip.subtypes[static_cast<size_t>(ap.asteroid_subtype)].model_number;
			}
		}
		return true;
	}
	case OBJ_JUMP_NODE: {
		const CJumpNode* jnp = jumpnode_get_by_objp(objp);
		if (jnp == nullptr) {
			return false;
		}
		*model_num = jnp->GetModelNumber();
		return true;
	}
	default:
		Int3();
		return false;
	}
}

// Player_num indexes a per-player array in the ship, so it is checked against the size of that
// array.
bool player_slot_ok(const ship* shipp)
{
	return Player_num >= 0 && Player_num < static_cast<int>(std::size(shipp->last_targeted_subobject));
}

bool player_ready()
{
	return Player_obj != nullptr && Player_ai != nullptr;
}

} // namespace

void hud_reticle_list_init()
{
	for (auto& rl : Reticle_list) {
		rl = _reticle_list();
	}
	list_init(&Reticle_cur_list);
	list_init(&Reticle_save_list);
	Reticle_save_timestamp = TIMESTAMP::immediate();
}

// The player's own object is refused first, or it could become a candidate in its own reticle.
int object_targetable_in_reticle(object* objp)
{
	if (objp == Player_obj) {
		return 0;
	}
	switch (objp->type) {
	case OBJ_SHIP:
	case OBJ_WEAPON:
	case OBJ_DEBRIS:
	case OBJ_ASTEROID:
		return 1;
	case OBJ_JUMP_NODE:
		return jump_node_pickable(objp) ? 1 : 0;
	default:
		return 0;
	}
}

// Entries keep plain object pointers, so dead objects have to leave the current list before a pick
// returns one. The save list needs no such sweep, as its pointers are only compared.
void hud_check_reticle_list()
{
	if (!list_empty(&Reticle_cur_list)) {
		for (_reticle_list* rl = Reticle_cur_list.next; rl != &Reticle_cur_list;) {
			_reticle_list* next = rl->next;
			// A deleted object's slot may already hold another object.
			if (rl->objp->type == OBJ_NONE || rl->objp->flags[Object::Object_Flags::Should_be_dead]) {
				list_unlink(rl);
				rl->flags = 0;
			}
			rl = next;
		}
	}
	// Each full search pushes this time forward, so presses less than 750 ms apart keep cycling,
	// while a longer pause lets the best candidate be picked again.
	if (timestamp_elapsed(Reticle_save_timestamp)) {
		hud_reticle_clear_list(&Reticle_save_list);
		Reticle_save_timestamp = _timestamp(Reticle_cycle_ms);
	}
}

void hud_target_in_reticle_new()
{
	if (!player_ready()) {
		return;
	}
	// Only the current list is emptied. The save list must survive, or every press would pick the
	// same object.
	hud_reticle_clear_list(&Reticle_cur_list);
	Reticle_save_timestamp = _timestamp(Reticle_cycle_ms);

	vec3d terminus;
	// The ray starts at the eye but follows the nose of the player's ship, not the direction of
	// the view.
	vm_vec_scale_add(&terminus, &Eye_position, &Player_obj->orient.vec.fvec, Reticle_ray_length);

	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (!reticle_candidate(objp)) {
			continue;
		}
		int model_num = -1;
		if (!reticle_model_of(objp, &model_num)) {
			continue;
		}
		// Without a model there is nothing to hit, so an object close to the line of sight counts
		// as a hit at its centre. Its squared distance is comparable with those of real hits.
		if (model_num < 0 || model_get(model_num) == nullptr) {
			vec3d to_obj;
			vm_vec_normalized_dir(&to_obj, &objp->pos, &Eye_position);
			if (vm_vec_dot(&Player_obj->orient.vec.fvec, &to_obj) > Reticle_no_model_dot) {
				hud_reticle_list_update(objp, vm_vec_dist_squared(&objp->pos, &Eye_position), 0);
			}
			continue;
		}
		mc_info mc;
		mc.model_instance_num = -1;
		mc.model_num = model_num;
		mc.orient = &objp->orient;
		mc.pos = &objp->pos;
		mc.p0 = &Eye_position;
		mc.p1 = &terminus;
		mc.flags = MC_TEST_MODEL;
		if (model_collide(&mc)) {
			hud_reticle_list_update(objp, vm_vec_dist_squared(&mc.hit_point_world, &Eye_position), 0);
		}
	}

	// Runs even when models were hit: it adds the near misses behind the hits and then picks and
	// sets the target.
	hud_target_in_reticle_old();
}

// Leaves the current list as it is, so that hits found by hud_target_in_reticle_new stay ahead of
// the angle candidates added here.
void hud_target_in_reticle_old()
{
	if (!player_ready()) {
		return;
	}
	const vec3d& fvec = Player_obj->orient.vec.fvec;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		// An object exactly at the eye has no direction to normalize, so it is left out
		// beforehand.
		if (!reticle_candidate(objp) || vm_vec_same(&objp->pos, &Eye_position)) {
			continue;
		}
		vec3d to_obj;
		vm_vec_normalized_dir(&to_obj, &objp->pos, &Eye_position);
		const float dot = vm_vec_dot(&fvec, &to_obj);
		if (dot > Reticle_cone_dot) {
			hud_reticle_list_update(objp, dot, 1);
		}
	}

	object* target = hud_reticle_pick_target();
	if (target == nullptr) {
		play_fail_sound();
		return;
	}
	// Read before the new target is set, because the test below needs to know whether the same
	// ship was picked again.
	const int previous = Player_ai->target_objnum;
	const int objnum = OBJ_INDEX(target);
	set_target_objnum(Player_ai, objnum);
	if (target->type != OBJ_SHIP) {
		return;
	}
	ship* shipp = &Ships[target->instance];
	// Picking the same big ship twice moves on to the subsystem under the reticle, if the mod
	// setting allows it. In other cases the ship's earlier subsystem choice is restored.
	if (Automatically_select_subsystem_under_reticle_when_targeting_same_ship &&
	    Ship_info[static_cast<size_t>(shipp->ship_info_index)].is_big_or_huge() && previous == objnum) {
		hud_target_subsystem_in_reticle();
		return;
	}
	hud_maybe_set_sorted_turret_subsys(shipp);
	hud_restore_subsystem_target(shipp);
}

// Works on the current target and runs the angle search only when there is none. A target that is
// not a ship ends it without a sound.
void hud_target_subsystem_in_reticle()
{
	if (!player_ready()) {
		return;
	}
	if (Player_ai->target_objnum < 0) {
		hud_target_in_reticle_old();
	}
	if (Player_ai->target_objnum < 0 || Player_ai->target_objnum >= MAX_OBJECTS) {
		play_fail_sound();
		return;
	}
	object* targetp = &Objects[Player_ai->target_objnum];
	if (targetp->type != OBJ_SHIP) {
		return;
	}
	ship* shipp = &Ships[targetp->instance];
	if (should_be_ignored(shipp)) {
		return;
	}

	const vec3d& fvec = Player_obj->orient.vec.fvec;
	ship_subsys* best = nullptr;
	// Starting at the cone's cosine rejects subsystems more than about 13 degrees off the nose;
	// after that only a strictly better aligned one replaces the best.
	float best_dot = Reticle_cone_dot;
	for (ship_subsys* ss = GET_FIRST(&shipp->subsys_list); ss != END_OF_LIST(&shipp->subsys_list);
	     ss = GET_NEXT(ss)) {
		if (ss->flags[Ship::Subsystem_Flags::Untargetable]) {
			continue;
		}
		vec3d pos, to_ss;
		get_subsystem_world_pos(targetp, ss, &pos);
		vm_vec_normalized_dir(&to_ss, &pos, &Eye_position);
		const float dot = vm_vec_dot(&fvec, &to_ss);
		if (dot > best_dot) {
			best_dot = dot;
			best = ss;
		}
	}
	if (best == nullptr) {
		play_fail_sound();
		return;
	}

	set_targeted_subsys(Player_ai, best, Player_ai->target_objnum);
	char name[32];
	strncpy(name, ship_subsys_get_name(best), sizeof(name) - 1);
	// strncpy writes no terminator when the name fills the space it is given, so one is set here;
	// names longer than 31 characters are cut.
	name[sizeof(name) - 1] = '\0';
	for (char* c = name; *c != '\0'; ++c) {
		if (*c == '|') {
			*c = ' ';
		}
	}
	HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Targeting subsystem %s.", 323), name);
	// The choice is stored on the target ship for each player slot; an invalid slot skips only
	// this step, as the subsystem is already targeted.
	if (player_slot_ok(shipp)) {
		shipp->last_targeted_subobject[Player_num] = best;
	}
}
