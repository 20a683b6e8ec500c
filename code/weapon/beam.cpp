// The beam pool, firing and the stage machine, and the per-frame passes around the collision pass.

#include "weapon/beam.h"

#include <algorithm>
#include <cmath>

#include "ai/ai.h"
#include "ai/aiturret.h"
#include "ai/ai_profiles.h"
#include "cmdline/cmdline.h"
#include "debugconsole/console.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "playerman/player.h"
#include "render/3d.h"
#include "scripting/beam_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

// Beams live in a fixed pool whose slots beam_level_init links into a circular free list; firing
// moves a slot to the used list and beam_delete moves it back, with Beam_count tracking the
// difference. A shot enters through beam_fire or beam_fire_targeting, which fill the slot and pair
// it with a game object. Its stage is read from two stamps: warmup_stamp other than -1 means
// warm-up, otherwise warmdown_stamp other than -1 means warm-down, and both at -1 means firing. In
// each frame beam_move_all_pre must run before the collision pass and beam_move_all_post after it,
// since the first clears per-frame state and moves the beams while the second handles the hits,
// ages beams and changes stages.
beam Beams[MAX_BEAMS];
beam Beam_free_list;
beam Beam_used_list;
int Beam_count = 0;

float beam_accuracy = 1.0f;

namespace {
// The lists are walked before the first level too (closing a level that never started).
const bool Beam_lists_linked = [] {
	// Runs after both sentinels are constructed, because dynamic initialisation inside one source
	// file follows definition order. Moving this above their definitions would link lists that do
	// not exist yet.
	beam_init();
	return true;
}();
} // namespace

namespace {

// Returns nullptr for an index outside the weapon table, so callers have to test the result before
// reading class data.
const weapon_info* beam_class(const beam* b)
{
	if (b->weapon_info_index < 0 || b->weapon_info_index >= weapon_info_size()) {
		return nullptr;
	}
	return &Weapon_info[b->weapon_info_index];
}

// An empty list is a sentinel pointing at itself, which is also the end condition of the loops
// over the used list.
void list_init(beam* sentinel)
{
	sentinel->next = sentinel;
	sentinel->prev = sentinel;
}

// Leaves the node linked to itself, so removing it a second time changes nothing.
void list_remove(beam* b)
{
	b->prev->next = b->next;
	b->next->prev = b->prev;
	b->next = b->prev = b;
}

// Adds at the tail, just before the sentinel. The node must already be out of its former list, or
// its old neighbours would go on pointing at it.
void list_append(beam* sentinel, beam* b)
{
	b->prev = sentinel->prev;
	b->next = sentinel;
	sentinel->prev->next = b;
	sentinel->prev = b;
}

// The fraction of a stage of duration_ms that has passed, from the stamp at which it ends.
float beam_phase_pct(int end_stamp, int duration_ms)
{
	// A stage without length counts as finished, which also keeps the division below away from
	// zero.
	if (duration_ms <= 0) {
		return 1.0f;
	}
	// An unset stamp (-1) means the stage has not begun. With a set stamp, a 2000 ms stage that
	// ends in 500 ms gives (2000 - 500) / 2000 = 0.75, and a stamp already passed is clamped to 1.
	if (end_stamp <= 0) {
		return 0.0f;
	}
	return std::clamp((duration_ms - timestamp_until(end_stamp)) / static_cast<float>(duration_ms), 0.0f, 1.0f);
}

// Guards the uses of objp->instance as an index into Ships; a beam without a shooter, or with one
// that is not a ship, gives false.
bool beam_is_shooter_ship(const beam* b)
{
	return b->objp != nullptr && b->objp->type == OBJ_SHIP && b->objp->instance >= 0 && b->objp->instance < MAX_SHIPS;
}

void run_use_hook(const std::shared_ptr<scripting::Hook<scripting::hooks::WeaponUsedConditions>>& hook,
                  const beam* b)
{
	// The hook passes the beam's own object to scripts, so it cannot run before objnum is
	// assigned. A beam with no ship behind it still runs the hook, with a null user.
	if (!hook->isActive() || b->objnum < 0) {
		return;
	}
	const ship* user = beam_is_shooter_ship(b) ? &Ships[b->objp->instance] : nullptr;
	hook->run(scripting::hooks::WeaponUsedConditions{user, b->target, {b->weapon_info_index}, true},
	          scripting::hook_param_list(scripting::hook_param("User", 'o', b->objp),
	                                     scripting::hook_param("Beam", 'o', &Objects[b->objnum]),
	                                     scripting::hook_param("Target", 'o', b->target)));
}

void play_3d_once(gamesnd_id snd, const vec3d* pos)
{
	if (snd.isValid()) {
		snd_play_3d(gamesnd_get_game_sound(snd), pos, &View_position, 0.0f, nullptr, false, 1.0f);
	}
}

void stop_loop_sound(beam* b)
{
	if (b->beam_sound_loop.isValid()) {
		snd_stop(b->beam_sound_loop);
		// Clearing the handle makes a second call harmless and lets beam_start_firing see that no
		// loop is playing.
		b->beam_sound_loop = sound_handle::invalid();
	}
}

// Takes the head of the free list into the used list.
beam* beam_take_slot()
{
	beam* b = Beam_free_list.next;
	Assertion(b != &Beam_free_list, "new_item != &Beam_free_list");
	// Repeats the assertion as a real test, so builds without assertions get nullptr instead of
	// handing out the sentinel as a beam.
	if (b == &Beam_free_list) {
		return nullptr;
	}
	list_remove(b);
	list_append(&Beam_used_list, b);
	++Beam_count;
	return b;
}

void beam_set_widths(beam* b, const weapon_info* wip)
{
	// An explicit beam_width settles both widths and overrides collision_radius_override. Without
	// it the light uses the widest value from beam_get_widest, and collisions use the override if
	// it is positive. For example, a widest value of 20 with an override of 5 lights at 20 but
	// collides at 5.
	if (wip->b_info.beam_width > 0.0f) {
		b->beam_collide_width = b->beam_light_width = wip->b_info.beam_width;
		return;
	}
	const float widest = beam_get_widest(b);
	b->beam_light_width = widest;
	b->beam_collide_width = wip->collision_radius_override > 0.0f ? wip->collision_radius_override : widest;
}

flagset<Object::Object_Flags> beam_object_flags(const weapon_info* wip, bool with_parent)
{
	flagset<Object::Object_Flags> flags;
	if (!wip->wi_flags[Weapon::Info_Flags::No_collide]) {
		flags.set(Object::Object_Flags::Collides);
	}
	// Only beam_fire_once passes with_parent as true, so a beam from beam_fire_targeting does not
	// get the parent flag even when its class can damage the shooter.
	if (with_parent && wip->wi_flags[Weapon::Info_Flags::Can_damage_shooter]) {
		flags.set(Object::Object_Flags::Collides_with_parent);
	}
	return flags;
}

void beam_start_muzzle_effect(beam* b, const weapon_info* wip)
{
	if (!wip->b_info.beam_muzzle_effect.isValid()) {
		return;
	}
	auto* source = particle::ParticleManager::get()->createSource(wip->b_info.beam_muzzle_effect);
	if (source == nullptr) {
		return;
	}
	vec3d dir;
	// Points from the muzzle towards the end of the beam. beam_fire_once calls beam_aim before
	// this, because it first sets both points to starting_pos, and two equal points give no
	// direction.
	vm_vec_normalized_dir(&dir, &b->last_shot, &b->last_start);
	matrix dir_orient;
	vm_vector_2_matrix_norm(&dir_orient, &dir);
	if (b->objp != nullptr) {
		vec3d offset, local;
		// The effect is attached to the shooter, so its position and orientation are converted
		// from world space into the shooter's frame. They then follow the ship as it moves and
		// turns.
		vm_vec_sub(&offset, &b->last_start, &b->objp->pos);
		vm_vec_rotate(&local, &offset, &b->objp->orient);
		matrix local_orient;
		// vm_transpose works in place, so it gets a copy; transposing the shooter's own
		// orientation would turn the ship itself.
		matrix obj_t = b->objp->orient;
		vm_transpose(&obj_t);
		vm_matrix_x_matrix(&local_orient, &dir_orient, &obj_t);
		source->setHost(std::make_unique<EffectHostObject>(b->objp, local, local_orient));
	} else {
		// With no shooter to follow, the effect stays at the world position of the muzzle.
		source->setHost(std::make_unique<EffectHostVector>(b->last_start, dir_orient, vmd_zero_vector));
	}
	source->setTriggerRadius(wip->b_info.beam_muzzle_radius);
	source->finishCreation();
}

} // namespace

// ---- Pool ---------------------------------------------------------------------------------------

void beam_init()
{
	list_init(&Beam_free_list);
	list_init(&Beam_used_list);
}

void beam_level_init()
{
	// Rebuilds the pool from nothing: the lists are emptied before each slot is reset and
	// appended, so links left from an earlier level do not matter. Setting objnum to -1 marks the
	// slot as having no object, which beam_delete relies on.
	Beam_count = 0;
	list_init(&Beam_free_list);
	list_init(&Beam_used_list);
	for (int i = 0; i < MAX_BEAMS; ++i) {
		Beams[i] = beam{};
		Beams[i].objnum = -1;
		list_append(&Beam_free_list, &Beams[i]);
	}
	Beam_light_count = 0;
}

void beam_level_close()
{
	// Loops would outlive the level otherwise: nothing else stops them.
	for (beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
		stop_loop_sound(b);
	}
	// Only the sentinels are reset, which leaves the slots in neither list. beam_level_init has to
	// run before another beam can be taken.
	list_init(&Beam_free_list);
	list_init(&Beam_used_list);
}

void beam_delete(beam* b)
{
	// Scripts are told first, while the beam's object still exists and objnum still refers to it.
	if (scripting::hooks::OnBeamDeath->isActive() && b->objnum >= 0) {
		scripting::hooks::OnBeamDeath->run(
		    scripting::hook_param_list(scripting::hook_param("Beam", 'o', &Objects[b->objnum])));
	}
	// Moves the slot to the tail of the free list, so it is reused only after the slots already
	// waiting there. From here b->next belongs to the free list, and a caller looping over the
	// used list must have saved the next beam beforehand.
	list_remove(b);
	list_append(&Beam_free_list, b);
	// A beam whose object could not be created still has objnum at -1, so the same routine can
	// return its slot without touching Objects.
	if (b->objnum >= 0) {
		obj_delete(b->objnum);
	}
	b->objnum = -1;
	stop_loop_sound(b);
	if (b->subsys != nullptr && b->subsys->turret_animation_position == MA_POS_READY) {
		b->subsys->turret_animation_done_time = timestamp(50);
	}
	--Beam_count;
	Assertion(Beam_count >= 0, "Beam_count >= 0");
	Beam_count = std::max(Beam_count, 0);
	nprintf(("Beam", "Recycled beam (%d beams remaining)\n", Beam_count));
}

void beam_delete_all()
{
	for (beam* b = Beam_used_list.next; b != &Beam_used_list;) {
		// Saved before the delete, since following b->next afterwards would walk the free list and
		// miss the sentinel of the used list.
		beam* next = b->next;
		beam_delete(b);
		b = next;
	}
}

// ---- Queries ------------------------------------------------------------------------------------

int beam_get_parent(const object* bm)
{
	Assertion(bm->type == OBJ_BEAM, "bm->type == OBJ_BEAM");
	Assertion(bm->instance >= 0, "bm->instance >= 0");
	if (bm->type != OBJ_BEAM || bm->instance < 0 || bm->instance >= MAX_BEAMS) {
		return -1;
	}
	const beam& b = Beams[bm->instance];
	// The object slot behind objp may have been given to something else since the shot. The
	// signature recorded at firing detects that, and the beam then reports no parent.
	if (b.objp == nullptr || b.objp->signature != b.sig) {
		return -1;
	}
	return OBJ_INDEX(b.objp);
}

int beam_get_weapon_info_index(const object* bm)
{
	Assertion(bm->type == OBJ_BEAM, "bm->type == OBJ_BEAM");
	Assertion(bm->instance >= 0 && bm->instance < MAX_BEAMS, "bm->instance >= 0 && bm->instance < MAX_BEAMS");
	if (bm->type != OBJ_BEAM || bm->instance < 0 || bm->instance >= MAX_BEAMS) {
		return -1;
	}
	return Beams[bm->instance].weapon_info_index;
}

namespace {
beam* beam_of_objnum(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const int inst = Objects[objnum].instance;
	// Checks the link in both directions. If object 12 is a ship with instance 3, then Beams[3]
	// holds the number of its own object, not 12, and the lookup fails, so the object type need
	// not be tested.
	if (inst < 0 || inst >= MAX_BEAMS || Beams[inst].objnum != objnum) {
		return nullptr;
	}
	return &Beams[inst];
}
} // namespace

int beam_get_num_collisions(int objnum)
{
	const beam* b = beam_of_objnum(objnum);
	if (b == nullptr) {
		UNREACHABLE("beam_get_num_collisions: object %d is not a live beam", objnum);
		return -1;
	}
	return b->r_collision_count;
}

int beam_get_collision(int objnum, int num, int* collision_objnum, mc_info** cinfo)
{
	beam* b = beam_of_objnum(objnum);
	// Valid indices run from 0 to r_collision_count - 1. On failure the output arguments are left
	// unwritten, so the caller has to test for 0 before using them.
	if (b == nullptr || num < 0 || num >= b->r_collision_count) {
		UNREACHABLE("beam_get_collision: no collision %d of object %d", num, objnum);
		return 0;
	}
	*cinfo = &b->r_collisions[num].cinfo;
	*collision_objnum = b->r_collisions[num].c_objnum;
	return 1;
}

// ---- Sounds -------------------------------------------------------------------------------------

void beam_pause_sounds()
{
	for (beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
		if (b->beam_sound_loop.isValid()) {
			// The loop is muted and not stopped, so its handle stays valid and beam_unpause_sounds
			// can bring it back.
			snd_set_volume(b->beam_sound_loop, 0.0f);
		}
	}
}

void beam_unpause_sounds()
{
	for (beam* b = Beam_used_list.next; b != &Beam_used_list; b = b->next) {
		if (Cmdline_no_3d_sound) {
			beam_recalc_sounds(b);
		} else if (b->beam_sound_loop.isValid()) {
			snd_set_volume(b->beam_sound_loop, 1.0f);
		}
	}
}

void beam_recalc_sounds(beam* b)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr || !b->beam_sound_loop.isValid() || !wip->b_info.beam_loop_sound.isValid()) {
		return;
	}
	vec3d nearest;
	// Places the sound at the point of the beam closest to the listener. The line is treated as
	// endless, so a result of 1 (beyond the end) or -1 (before the start) is pulled back to
	// last_shot or last_start. A listener level with the middle of a long beam hears it there and
	// not at the distant muzzle.
	const int where = vm_vec_dist_to_line(&View_position, &b->last_start, &b->last_shot, &nearest, nullptr);
	if (where == 1) {
		nearest = b->last_shot;
	} else if (where == -1) {
		nearest = b->last_start;
	}
	snd_update_3d_pos(b->beam_sound_loop, gamesnd_get_game_sound(wip->b_info.beam_loop_sound), &nearest, 0.0f, 1.0f);
}

// ---- Curve inputs -------------------------------------------------------------------------------

float beam_get_warmup_lifetime_pct(const beam* b)
{
	const weapon_info* wip = beam_class(b);
	return wip == nullptr ? 0.0f : beam_phase_pct(b->warmup_stamp, wip->b_info.beam_warmup);
}

float beam_get_warmdown_lifetime_pct(const beam* b)
{
	const weapon_info* wip = beam_class(b);
	return wip == nullptr ? 0.0f : beam_phase_pct(b->warmdown_stamp, wip->b_info.beam_warmdown);
}

float beam_get_warmdown_age(const beam* b)
{
	if (b->warmdown_stamp <= 0) {
		return 0.0f;
	}
	return timestamp_since(b->warmdown_stamp) / 1000.0f;
}

float beam_get_lifetime_pct(const beam* b)
{
	// Guards the division; a beam with no lifetime counts as fully spent. Otherwise a total of 10
	// with 2.5 left gives 0.75. There is no clamp, so the result rises above 1 once life_left
	// drops below zero.
	if (b->life_total <= 0.0f) {
		return 1.0f;
	}
	return (b->life_total - b->life_left) / b->life_total;
}

// ---- Firing -------------------------------------------------------------------------------------

bool beam_has_valid_params(const beam_fire_info* fire_info)
{
	// Each fire method has its own minimum. Turret shots need a shooter and a turret, and only the
	// ordered kind accepts coordinates in place of a target. Fighter shots may go without any
	// target, and the remaining methods require the floating flag.
	const bool has_target = fire_info->target != nullptr;
	const bool at_coords = (fire_info->bfi_flags & BFI_FLAG_AT_COORDS) != 0;
	const bool floating = (fire_info->bfi_flags & BFI_FLAG_FLOATING) != 0;
	bool ok = false;
	switch (fire_info->fire_method) {
	case BEAM_FIRE_TURRET:
		ok = fire_info->shooter != nullptr && fire_info->turret != nullptr && has_target;
		break;
	case BEAM_FIRE_TURRET_ORDERED:
		ok = fire_info->shooter != nullptr && fire_info->turret != nullptr && (has_target || at_coords);
		break;
	case BEAM_FIRE_FIGHTER:
		ok = fire_info->shooter != nullptr && fire_info->turret != nullptr;
		break;
	case BEAM_FIRE_SPAWNED:
	case BEAM_FIRE_FLOATING:
		ok = floating && (has_target || at_coords);
		break;
	case BEAM_FIRE_STRIKE:
		ok = floating && has_target;
		break;
	default:
		Error(LOCATION, "Unrecognized beam fire method %d in beam_has_valid_params", fire_info->fire_method);
		return false;
	}
	// Any target that is given must be a ship, asteroid, debris or weapon, even for a method where
	// the target is optional.
	if (ok && has_target) {
		const int t = fire_info->target->type;
		ok = t == OBJ_SHIP || t == OBJ_ASTEROID || t == OBJ_DEBRIS || t == OBJ_WEAPON;
	}
	return ok;
}

namespace {

bool valid_beam_class(int index)
{
	return index >= 0 && index < weapon_info_size() && Weapon_info[index].wi_flags[Weapon::Info_Flags::Beam];
}

int beam_fire_once(beam_fire_info* fire_info, bool may_substitute);

// Substitution is taken at most once per request: a pattern that names another patterned beam
// must not send the request round in circles.
int beam_fire_substituted(beam_fire_info* fire_info)
{
	const weapon_info* wip = &Weapon_info[fire_info->beam_info_index];
	// Substitution is skipped without a shooter, whose weapon state it needs, and when
	// beam_info_override is set, so that the supplied aim stays with the class it came with.
	if (wip->num_substitution_patterns == 0 || fire_info->shooter == nullptr ||
	    fire_info->beam_info_override != nullptr) {
		return beam_fire_once(fire_info, false);
	}
	ship_weapon* swp = nullptr;
	ship* shipp = nullptr;
	if ((fire_info->fire_method == BEAM_FIRE_TURRET || fire_info->fire_method == BEAM_FIRE_TURRET_ORDERED) &&
	    fire_info->turret != nullptr) {
		swp = &fire_info->turret->weapons;
	} else if (fire_info->fire_method == BEAM_FIRE_FIGHTER && fire_info->shooter->type == OBJ_SHIP) {
		shipp = &Ships[fire_info->shooter->instance];
		swp = &shipp->weapons;
	}
	if (swp == nullptr) {
		return beam_fire_once(fire_info, false);
	}
	const auto [replaced, new_class] =
	    get_weapon_substitution_tuple(fire_info->beam_info_index, swp, fire_info->bank, -1, shipp);
	// The replacement is written into the caller's request, so later steps, including the network
	// packet, see the new class. A negative class means this shot fires nothing, and a replacement
	// that is not a beam is refused.
	if (replaced) {
		if (new_class < 0) {
			return -1;
		}
		fire_info->beam_info_index = new_class;
		if (!valid_beam_class(new_class)) {
			return -1;
		}
	}
	return beam_fire_once(fire_info, false);
}

int beam_fire_once(beam_fire_info* fire_info, bool)
{
	const weapon_info* wip = &Weapon_info[fire_info->beam_info_index];
	// Checked before a slot is taken, so a refused request has nothing to give back. Failures
	// after beam_take_slot must go through beam_delete, or the slot stays in use.
	if (!beam_has_valid_params(fire_info)) {
		return -1;
	}
	beam* b = beam_take_slot();
	if (b == nullptr) {
		return -1;
	}
	if (!weapon_is_used(fire_info->beam_info_index)) {
		weapon_load_bitmaps(fire_info->beam_info_index);
	}

	b->warmup_stamp = -1;
	b->warmdown_stamp = -1;
	b->weapon_info_index = fire_info->beam_info_index;
	b->objp = fire_info->shooter;
	// Recorded next to the pointer so that a reused object slot can later be told from the real
	// shooter; beam_ok_to_fire and beam_get_parent compare it.
	b->sig = fire_info->shooter != nullptr ? fire_info->shooter->signature : 0;
	b->subsys = fire_info->turret;
	b->life_left = b->life_total = wip->b_info.beam_life;
	b->r_collision_count = 0;
	b->f_collision_count = 0;
	b->target = fire_info->target;
	b->target_subsys = fire_info->target_subsys;
	b->target_sig = fire_info->target != nullptr ? fire_info->target->signature : 0;
	b->beam_sound_loop = sound_handle::invalid();
	b->type = wip->b_info.beam_type;
	b->local_fire_postion = fire_info->local_fire_postion;
	b->framecount = 0;
	b->flags = 0;
	b->shot_index = 0;
	// The factor starts no lower than 0.1, the same floor that shrinking uses in
	// beam_move_all_post.
	b->current_width_factor = std::max(wip->b_info.beam_initial_width, 0.1f);
	if (fire_info->shooter != nullptr && fire_info->shooter->type == OBJ_SHIP && fire_info->shooter->instance >= 0) {
		b->team = static_cast<char>(Ships[fire_info->shooter->instance].team);
	} else {
		b->team = fire_info->team;
	}
	b->range = wip->b_info.range;
	b->damage_threshold = wip->b_info.damage_threshold;
	b->bank = fire_info->bank;
	b->beam_glow_frame = 0.0f;
	// Remembers which firing point the shot came from. The turret may move on to its next one
	// while this beam lives, and beam_move_all_pre puts this value back while the beam is moved.
	b->firingpoint = (fire_info->bfi_flags & BFI_FLAG_FLOATING) != 0 || fire_info->turret == nullptr
	                     ? -1
	                     : fire_info->turret->turret_next_fire_pos;
	b->last_start = fire_info->starting_pos;
	b->last_shot = fire_info->starting_pos;
	b->type5_rot_speed = wip->b_info.t5info.continuous_rot;
	b->rotates = wip->b_info.beam_type == BeamType::OMNI &&
	             wip->b_info.t5info.continuous_rot_axis != weapon_info::Type5BeamRotAxis::UNSPECIFIED;
	b->modular_curves_instance = wip->beam_curves.create_instance();
	// Starts outside the real stages, so the first beam_set_state counts as a change and can start
	// its effect.
	b->weapon_state = WeaponState::INVALID;
	b->binfo = beam_info{};

	if (fire_info->bfi_flags & BFI_FLAG_FORCE_FIRE) {
		b->flags |= BEAM_FLAG_FORCE_FIRE;
	}
	if (fire_info->bfi_flags & BFI_FLAG_FIGHTER) {
		b->flags |= BEAM_FLAG_FIGHTER;
	}
	if (fire_info->bfi_flags & BFI_FLAG_FLOATING) {
		b->flags |= BEAM_FLAG_FLOATING;
	}
	if (fire_info->bfi_flags & BFI_FLAG_AT_COORDS) {
		b->flags |= BEAM_FLAG_AT_COORDS;
		b->target_pos1 = fire_info->target_pos1;
		b->target_pos2 = fire_info->target_pos2;
	} else {
		b->target_pos1 = b->target_pos2 = vmd_zero_vector;
	}
	std::fill(std::begin(b->beam_section_frame), std::end(b->beam_section_frame), 0.0f);
	beam_set_widths(b, wip);

	// From here b->type may differ from the class's type. Fighter beams become TARGETING unless
	// they are OMNI, and a subsystem target turns the other types into DIRECT_FIRE. This has to
	// come before the aim is worked out, because the burst rotation below depends on the final
	// type.
	if ((b->flags & BEAM_FLAG_FIGHTER) && b->type != BeamType::OMNI) {
		b->type = BeamType::TARGETING;
	}
	if (b->target_subsys != nullptr && b->type != BeamType::TARGETING && b->type != BeamType::OMNI) {
		b->type = BeamType::DIRECT_FIRE;
	}
	// Against ship types flagged as easily hit, an antifighter beam fires as a direct one.
	if (b->type == BeamType::ANTIFIGHTER && b->target != nullptr && b->target->type == OBJ_SHIP &&
	    b->target->instance >= 0) {
		const int sclass = Ships[b->target->instance].ship_info_index;
		if (sclass >= 0) {
			const int stype = Ship_info[sclass].class_type;
			if (stype >= 0 && stype < static_cast<int>(Ship_types.size()) &&
			    Ship_types[stype].flags[Ship::Type_Info_Flags::Beams_easily_hit]) {
				b->type = BeamType::DIRECT_FIRE;
			}
		}
	}

	// A supplied aim is taken as it stands and replaces the computed one, so accuracy, burst seed
	// and rotation pattern have no effect on it.
	if (fire_info->beam_info_override != nullptr) {
		b->binfo = *fire_info->beam_info_override;
	} else {
		float burst_rot = 0.0f;
		const auto& pattern = wip->b_info.t5info.burst_rot_pattern;
		if (b->type == BeamType::OMNI && !pattern.empty()) {
			// The pattern repeats: with three entries, burst index 5 uses entry 2 and index 3
			// starts again at entry 0. Negative indices count as 0, and the emptiness test above
			// keeps the modulo from dividing by zero.
			burst_rot = pattern[static_cast<size_t>(std::max(fire_info->burst_index, 0)) % pattern.size()];
		}
		beam_get_binfo(b, fire_info->accuracy, wip->b_info.beam_shots, fire_info->burst_seed, burst_rot,
		               fire_info->per_burst_rotation);
	}

	const int parent = fire_info->shooter != nullptr ? OBJ_INDEX(fire_info->shooter) : -1;
	// The slot's position in Beams becomes the object's instance, which is how beam_of_objnum and
	// beam_get_parent find the way back.
	const int objnum = obj_create(OBJ_BEAM, parent, static_cast<int>(b - Beams), &vmd_identity_matrix,
	                              &vmd_zero_vector, 1.0f, beam_object_flags(wip, true), true);
	if (objnum < 0) {
		beam_delete(b);
		mprintf(("obj_create() failed for a beam weapon because you are running out of object slots!\n"));
		return -1;
	}
	b->objnum = objnum;
	if (fire_info->shooter != nullptr && Weapons_inherit_parent_collision_group) {
		Objects[objnum].collision_group_id = fire_info->shooter->collision_group_id;
	}

	// Aiming comes before the check because beam_ok_to_fire tests the line from last_start to
	// last_shot. Here a result of 0 also kills the beam; it has not started, so there is nothing
	// to power down.
	beam_aim(b);
	if (beam_ok_to_fire(b) != 1) {
		beam_delete(b);
		mprintf(("Killing beam at initial fire because of illegal targeting!!!\n"));
		return -1;
	}
	// Sent only once the shot has passed its checks, so clients are not told of a refused beam,
	// and binfo is already final.
	if (MULTIPLAYER_MASTER) {
		send_beam_fired_packet(fire_info, &b->binfo);
	}
	beam_start_warmup(b);
	beam_start_muzzle_effect(b, wip);
	return objnum;
}

} // namespace

int beam_fire(beam_fire_info* fire_info)
{
	if (fire_info == nullptr) {
		UNREACHABLE("beam_fire without a request");
		return -1;
	}
	// Stops a full pool here, before beam_take_slot would trip its assertion on an empty free
	// list.
	if (Beam_count >= MAX_BEAMS) {
		return -1;
	}
	const bool valid = valid_beam_class(fire_info->beam_info_index);
	Assertion(valid,
	          "(fire_info->beam_info_index >= 0) && (fire_info->beam_info_index < weapon_info_size()) && "
	          "(Weapon_info[fire_info->beam_info_index].wi_flags[Weapon::Info_Flags::Beam])");
	if (!valid) {
		return -1;
	}
	return beam_fire_substituted(fire_info);
}

int beam_fire_targeting(fighter_beam_fire_info* fire_info)
{
	if (fire_info == nullptr) {
		UNREACHABLE("beam_fire_targeting without a request");
		return -1;
	}
	if (Beam_count >= MAX_BEAMS || !valid_beam_class(fire_info->beam_info_index)) {
		return -1;
	}
	const object* shooter = fire_info->shooter;
	if (shooter == nullptr || shooter->type != OBJ_SHIP || shooter->instance < 0 || shooter->instance >= MAX_SHIPS) {
		return -1;
	}
	const weapon_info* wip = &Weapon_info[fire_info->beam_info_index];
	if (wip->b_info.beam_type != BeamType::TARGETING) {
		// Refused before a slot is taken, so the table never loses one.
		return -1;
	}
	beam* b = beam_take_slot();
	if (b == nullptr) {
		return -1;
	}
	// Both stamps and the lifetime come from the request, and beam_start_warmup is not called.
	// With both stamps at -1 the next beam_move_all_post treats the beam as already firing.
	b->warmup_stamp = fire_info->warmup_stamp;
	b->warmdown_stamp = fire_info->warmdown_stamp;
	b->life_left = fire_info->life_left;
	b->life_total = fire_info->life_total;
	b->weapon_info_index = fire_info->beam_info_index;
	b->objp = fire_info->shooter;
	b->sig = shooter->signature;
	b->subsys = nullptr;
	b->target = nullptr;
	b->target_subsys = nullptr;
	b->target_sig = 0;
	b->r_collision_count = b->f_collision_count = 0;
	b->beam_sound_loop = sound_handle::invalid();
	b->type = BeamType::TARGETING;
	b->local_fire_postion = fire_info->local_fire_postion;
	b->framecount = 0;
	b->flags = 0;
	b->shot_index = 0;
	b->current_width_factor = std::max(wip->b_info.beam_initial_width, 0.1f);
	b->team = static_cast<char>(Ships[shooter->instance].team);
	b->range = wip->b_info.range;
	b->damage_threshold = wip->b_info.damage_threshold;
	b->firingpoint = -1;
	b->modular_curves_instance = wip->beam_curves.create_instance();
	beam_set_widths(b, wip);

	const int objnum = obj_create(OBJ_BEAM, OBJ_INDEX(shooter), static_cast<int>(b - Beams), &vmd_identity_matrix,
	                              &vmd_zero_vector, 1.0f, beam_object_flags(wip, false), true);
	if (objnum < 0) {
		beam_delete(b);
		nprintf(("General", "obj_create() failed for beam weapon! bah!\n"));
		return -1;
	}
	b->objnum = objnum;
	beam_aim(b);
	return objnum;
}

int beam_ok_to_fire(const beam* b)
{
	// Three answers: 1 lets the beam go on, 0 asks for it to power down through warm-down, and -1
	// asks for immediate deletion. A beam without a shooter has nothing to check and passes.
	if (b->objp == nullptr) {
		return 1;
	}
	// Must come before type and instance are trusted, because the object slot may by now hold
	// something else.
	if (b->objp->signature != b->sig) {
		mprintf(("BEAM : killing beam because of invalid parent object SIGNATURE!\n"));
		return -1;
	}
	if (b->objp->type != OBJ_SHIP) {
		mprintf(("BEAM : killing beam because of invalid parent object TYPE!\n"));
		return -1;
	}
	const ship* shipp = &Ships[b->objp->instance];
	// Targeting beams depend only on the ship's weapon energy and skip the turret tests below.
	if (b->type == BeamType::TARGETING) {
		if (shipp->weapon_energy <= 0.0f) {
			if (b->objp == Player_obj && b->life_left <= 0.0f) {
				ship_maybe_do_primary_fail_sound_hud(true);
			}
			return 0;
		}
		return 1;
	}
	// Force-fired beams skip the turret's damage, disruption, field of view and hull tests, but
	// not the shooter checks above.
	if (b->subsys == nullptr || (b->flags & BEAM_FLAG_FORCE_FIRE)) {
		return 1;
	}
	if (b->subsys->current_hits <= 0.0f) {
		mprintf(("BEAM : killing beam because turret has been destroyed!\n"));
		return -1;
	}
	if (ship_subsys_disrupted(b->subsys)) {
		return -1;
	}
	if (!(b->flags & BEAM_FLAG_FIGHTER) && b->subsys->system_info != nullptr) {
		vec3d dir;
		vm_vec_normalized_dir(&dir, &b->last_shot, &b->last_start);
		bool in_fov;
		if (The_mission.ai_profile()->flags[AI::Profile_Flags::Force_beam_turret_fov]) {
			vec3d turret_norm;
			model_instance_local_to_global_dir(&turret_norm, &b->subsys->system_info->turret_norm,
			                                   shipp->model_instance_num, b->subsys->system_info->subobj_num,
			                                   &b->objp->orient, true);
			in_fov = turret_fov_test(b->subsys, &turret_norm, &dir, 0.0f);
		} else {
			vec3d gpos, gvec;
			beam_get_global_turret_gun_info(b->objp, b->subsys, &gpos, false, &gvec, true, nullptr, false);
			// For unit vectors the dot product is the cosine of the angle between them, so
			// turret_fov acts as the lowest cosine allowed. A value of 0.5 accepts directions up
			// to 60 degrees off the gun's axis.
			in_fov = vm_vec_dot(&dir, &gvec) >= b->subsys->system_info->turret_fov;
		}
		if (!in_fov) {
			nprintf(("BEAM", "BEAM : powering beam down because of FOV condition!\n"));
			return 0;
		}
		// Traces the beam's own line against the shooter's model; a hit means the beam would pass
		// through its own ship, so it powers down.
		if (b->subsys->system_info->flags[Model::Subsystem_Flags::Turret_hull_check]) {
			mc_info hull_check;
			hull_check.model_instance_num = shipp->model_instance_num;
			hull_check.model_num = Ship_info[shipp->ship_info_index].model_num;
			hull_check.orient = &b->objp->orient;
			hull_check.pos = &b->objp->pos;
			hull_check.p0 = &b->last_start;
			hull_check.p1 = &b->last_shot;
			hull_check.flags = MC_TEST_MODEL;
			if (model_collide(&hull_check)) {
				nprintf(("BEAM", "BEAM : powering beam down because of hull check condition!\n"));
				return 0;
			}
		}
	}
	return 1;
}

void beam_get_global_turret_gun_info(const object* objp, ship_subsys* ssp, vec3d* gpos, bool avg_origin, vec3d* gvec,
                                     bool use_angles, const vec3d* targetp, bool fighter_beam)
{
	ship_get_global_turret_gun_info(objp, ssp, gpos, avg_origin, gvec, use_angles, targetp);
	// A fighter beam fires along the ship's nose, so the turret's direction is replaced while the
	// computed position is kept.
	if (fighter_beam && gvec != nullptr) {
		*gvec = objp->orient.vec.fvec;
	}
}

// ---- Stages -------------------------------------------------------------------------------------

void beam_set_state(const weapon_info* wip, beam* b, WeaponState state)
{
	// Repeated calls for the same stage do nothing, so the stage's effect starts once per change.
	// The new state is recorded even if no effect can be shown.
	if (state == b->weapon_state) {
		return;
	}
	b->weapon_state = state;
	if (wip == nullptr || b->objnum < 0) {
		return;
	}
	const auto it = wip->state_effects.find(static_cast<int>(state));
	if (it == wip->state_effects.end() || !it->second.isValid()) {
		return;
	}
	auto* source = particle::ParticleManager::get()->createSource(it->second);
	if (source != nullptr) {
		source->setHost(std::make_unique<EffectHostObject>(&Objects[b->objnum], vmd_zero_vector));
		source->finishCreation();
	}
}

void beam_start_warmup(beam* b)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		return;
	}
	b->warmup_stamp = timestamp(wip->b_info.beam_warmup);
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		play_3d_once(wip->b_info.beam_warmup_sound, &b->last_start);
	}
	beam_set_state(wip, b, WeaponState::WARMUP);
	run_use_hook(scripting::hooks::OnBeamWarmup, b);
}

// Returns 0 when the caller must delete the beam and 1 when it lives on, either firing or already
// in warm-down.
int beam_start_firing(beam* b)
{
	const weapon_info* wip = beam_class(b);
	if (wip == nullptr) {
		return 0;
	}
	// Ends warm-up. beam_move_all_post tests this stamp first, so if it stayed set the beam would
	// never reach the firing or warm-down branch.
	b->warmup_stamp = -1;
	// The target may have moved during warm-up, so these types aim again, unless the class leads
	// its target. The check that follows then judges the new line.
	if ((b->type == BeamType::DIRECT_FIRE || b->type == BeamType::ANTIFIGHTER) &&
	    !wip->b_info.flags[Weapon::Beam_Info_Flags::Direct_fire_lead_target]) {
		beam_aim(b);
	}
	const int status = beam_ok_to_fire(b);
	if (status < 0) {
		return 0;
	}
	if (status == 0) {
		beam_start_warmdown(b);
		return 1;
	}
	// Starting a second loop would overwrite the only handle to the first, leaving it with nothing
	// to stop it.
	if (!b->beam_sound_loop.isValid() && wip->b_info.beam_loop_sound.isValid()) {
		b->beam_sound_loop = snd_play_3d(gamesnd_get_game_sound(wip->b_info.beam_loop_sound), &b->last_start,
		                                 &View_position, 0.0f, nullptr, true, 1.0f, 0, nullptr, 1.0f, true);
	}
	if ((b->flags & BEAM_FLAG_FIGHTER) && b->objp == Player_obj && wip->cockpit_launch_snd.isValid()) {
		snd_play(gamesnd_get_game_sound(wip->cockpit_launch_snd), 0.0f, 1.0f);
	} else {
		play_3d_once(wip->launch_snd, &b->last_start);
	}
	// Costs one round per shot, not per frame, and stops at zero. The bank is range-checked
	// because it indexes the ammo array.
	if ((b->flags & BEAM_FLAG_FIGHTER) && wip->wi_flags[Weapon::Info_Flags::Ballistic] && beam_is_shooter_ship(b) &&
	    b->bank >= 0 && b->bank < MAX_SHIP_PRIMARY_BANKS) {
		int& ammo = Ships[b->objp->instance].weapons.primary_bank_ammo[b->bank];
		ammo = std::max(ammo - 1, 0);
	}
	beam_set_state(wip, b, WeaponState::FIRING);
	run_use_hook(scripting::hooks::OnBeamFired, b);
	return 1;
}

void beam_start_warmdown(beam* b)
{
	const weapon_info* wip = beam_class(b);
	// Setting this stamp is what moves the beam into warm-down. A missing class gives a zero
	// duration.
	b->warmdown_stamp = timestamp(wip != nullptr ? wip->b_info.beam_warmdown : 0);
	if (wip != nullptr) {
		play_3d_once(wip->b_info.beam_warmdown_sound, &b->last_start);
	}
	stop_loop_sound(b);
	if (b->subsys != nullptr && b->subsys->system_info != nullptr && b->objp != nullptr) {
		b->subsys->system_info->beam_warmdown_program.start(b->objp, &vmd_zero_vector, &vmd_identity_matrix,
		                                                    b->subsys->system_info->subobj_num);
	}
	beam_set_state(wip, b, WeaponState::WARMDOWN);
	run_use_hook(scripting::hooks::OnBeamWarmdown, b);
}

// ---- Per-frame passes ---------------------------------------------------------------------------

namespace {
void beam_run_mover(beam* b)
{
	switch (b->type) {
	case BeamType::DIRECT_FIRE:
		beam_type_direct_fire_move(b);
		break;
	case BeamType::SLASHING:
		beam_type_slashing_move(b);
		break;
	case BeamType::TARGETING:
		beam_type_targeting_move(b);
		break;
	case BeamType::ANTIFIGHTER:
		beam_type_antifighter_move(b);
		break;
	case BeamType::NORMAL_FIRE:
		beam_type_normal_move(b);
		break;
	case BeamType::OMNI:
		beam_type_omni_move(b);
		break;
	default:
		UNREACHABLE("Impossible beam type (%d)", static_cast<int>(b->type));
	}
}
} // namespace

void beam_move_all_pre()
{
	Beam_light_count = 0;
	for (beam* b = Beam_used_list.next; b != &Beam_used_list;) {
		beam* next = b->next;
		// The shooter's object slot has been freed, so the beam is removed before its mover can
		// read from it.
		if (b->objp != nullptr && b->objp->type == OBJ_NONE) {
			beam_delete(b);
			b = next;
			continue;
		}
		// Cleared before the collision pass, so the count holds this frame's hits only.
		b->f_collision_count = 0;
		if (!physics_paused) {
			int saved_fire_pos = 0;
			if (b->subsys != nullptr) {
				saved_fire_pos = b->subsys->turret_next_fire_pos;
				if (!(b->flags & BEAM_FLAG_FIGHTER)) {
					// The turret is set to this beam's own firing point while the mover runs, then
					// restored below. Without the swap, a beam would jump to another muzzle
					// whenever the turret advanced; without the restore, moving a beam would
					// disturb the turret's firing order.
					b->subsys->turret_next_fire_pos = b->firingpoint;
				}
			}
			beam_run_mover(b);
			if (b->subsys != nullptr) {
				b->subsys->turret_next_fire_pos = saved_fire_pos;
			}
		}
		b = next;
	}
}

void beam_move_all_post()
{
	for (beam* b = Beam_used_list.next; b != &Beam_used_list;) {
		beam* next = b->next;
		const weapon_info* wip = beam_class(b);
		// Taken once, before this frame's energy drain, so a fighter beam that empties the ship's
		// energy now is powered down on the next frame.
		const int status = beam_ok_to_fire(b);
		if (wip == nullptr) {
			beam_delete(b);
		} else if (b->warmup_stamp != -1) {
			// Only a negative status matters during warm-up. A result of 0, such as a target
			// outside the field of view, is judged when beam_start_firing checks again, so the
			// target has until then to come back.
			if (status < 0) {
				beam_delete(b);
			} else {
				if (b->objp != nullptr) {
					beam_add_light(b, OBJ_INDEX(b->objp), 0, nullptr);
				}
				if (timestamp_elapsed(b->warmup_stamp) && beam_start_firing(b) == 0) {
					beam_delete(b);
				}
			}
		} else if (b->warmdown_stamp != -1) {
			if (status < 0) {
				beam_delete(b);
			} else {
				if (b->objp != nullptr) {
					beam_add_light(b, OBJ_INDEX(b->objp), 0, nullptr);
				}
				if (timestamp_elapsed(b->warmdown_stamp)) {
					beam_delete(b);
				}
			}
		} else {
			if (b->objp != nullptr) {
				beam_add_light(b, OBJ_INDEX(b->objp), 0, nullptr);
			}
			if (!physics_paused) {
				b->life_left -= flFrametime;
			}
			const auto& bi = wip->b_info;
			// Shrinking covers the last part of the life: with a total of 4 seconds and a factor
			// of 0.25 it starts when 1 second is left. A beam_shrink_pct of 0.5 then takes 0.05
			// off the width factor in a 0.1 second frame, down to 0.1.
			if (b->life_left <= b->life_total * bi.beam_shrink_factor) {
				b->flags |= BEAM_FLAG_SHRINKING;
			}
			if (b->flags & BEAM_FLAG_SHRINKING) {
				b->current_width_factor = std::max(b->current_width_factor - bi.beam_shrink_pct * flFrametime, 0.1f);
			}
			// A grow factor of 1 starts growth at once, and lower values delay it. GROWN keeps
			// growth from starting again after full width, and shrinking takes over from growth
			// that is still under way.
			if (b->life_left <= b->life_total * bi.beam_grow_factor && !(b->flags & BEAM_FLAG_GROWN)) {
				b->flags |= BEAM_FLAG_GROWING;
			}
			if ((b->flags & BEAM_FLAG_GROWING) && !(b->flags & BEAM_FLAG_SHRINKING)) {
				b->current_width_factor += bi.beam_grow_pct * flFrametime;
				if (b->current_width_factor > 1.0f) {
					b->current_width_factor = 1.0f;
					b->flags &= ~BEAM_FLAG_GROWING;
					b->flags |= BEAM_FLAG_GROWN;
				}
			}
			if (b->objp != nullptr && !(b->type == BeamType::ANTIFIGHTER && (b->flags & BEAM_FLAG_PAUSED))) {
				beam_add_light(b, OBJ_INDEX(b->objp), 1, nullptr);
			}
			if ((b->flags & BEAM_FLAG_FIGHTER) && beam_is_shooter_ship(b)) {
				// A client leaves the energy of other ships alone and drains only its own
				// player's.
				const bool remote = MULTIPLAYER_CLIENT && b->objp != Player_obj;
				const bool cheat = b->objp == Player_obj && Weapon_energy_cheat;
				if (!remote && !cheat) {
					float& energy = Ships[b->objp->instance].weapon_energy;
					energy = std::max(energy - wip->energy_consumed * flFrametime, 0.0f);
				}
			}
			if (status > 0) {
				++b->framecount;
				// The framecount test gives even a very short beam one round of collisions. With
				// 0.01 seconds of life and a 0.05 second frame, life_left is negative at once, but
				// the first frame still handles hits and the second starts warm-down.
				if (b->life_left <= 0.0f && b->framecount > 1) {
					beam_start_warmdown(b);
				} else {
					beam_handle_collisions(b);
					beam_recalc_sounds(b);
				}
			} else if (status < 0) {
				beam_delete(b);
			} else {
				beam_start_warmdown(b);
			}
		}
		b = next;
	}
	// Runs after the loop, when the beams still alive have registered their lights for this frame.
	beam_apply_lighting();
}

// ---- Console ------------------------------------------------------------------------------------

DCF(blight, "Sets the beam light scale factor (Default is 25.5f)")
{
	extern float blight;
	dc_stuff_float(&blight);
}

DCF(b_aim, "Adjusts the beam accuracy factor (Default is 1.0f)")
{
	dc_stuff_float(&beam_accuracy);
}

DCF(beam_list, "Lists all beams")
{
	// Numbers the beam classes from 1 in table order; these are not weapon table indices, because
	// other weapons are skipped.
	int count = 1;
	for (const auto& wi : Weapon_info) {
		if (wi.wi_flags[Weapon::Info_Flags::Beam]) {
			dc_printf("Beam %d : %s\n", count++, wi.name);
		}
	}
}
