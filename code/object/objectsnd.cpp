/*
 * Plays sounds that stay attached to objects and move with them. obj_snd_assign claims a slot in
 * Objsnds, links it into a circular list and notes the slot number in the owner's objsnd_num,
 * without starting playback. obj_snd_do_frame then walks the list, starts sounds that come into
 * range, stops those that leave it, and updates volume and position. Num_obj_sounds_playing counts
 * the slots holding a valid instance, and quieter sounds are dropped to keep it within a limit.
 * obj_snd_level_init has to link the list before anything walks it.
 */
#include "object/objectsnd.h"

#include <algorithm>

#include "cmdline/cmdline.h"
#include "io/joy_ff.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "render/3d.h"
#include "sound/ds.h"
#include "ship/ship.h"

_obj_snd Objsnds[MAX_OBJ_SNDS];
int Obj_snd_enabled = 1;
int Obj_snd_level_inited = 0;
// Negative means not chosen yet: obj_snd_level_init then picks a limit, while a value already set
// is kept.
int MAX_OBJ_SOUNDS_PLAYING = -1;
int Num_obj_sounds_playing = 0;
UI_TIMESTAMP Obj_snd_last_update;
TIMESTAMP Flyby_next_sound = TIMESTAMP::immediate();
TIMESTAMP Flyby_next_repeat = TIMESTAMP::immediate();
const object* Flyby_last_objp = nullptr;
int Doppler_enabled = 1;

namespace {

// Sentinel of the circular list, not a table slot. An empty list points at itself, and a walk ends
// on coming back here.
_obj_snd obj_snd_list;

void snd_list_init()
{
	obj_snd_list.next = obj_snd_list.prev = &obj_snd_list;
}

} // namespace

// Wipes the slots without touching any object's objsnd_num, so attached sounds must be gone
// beforehand, as obj_snd_level_close sees to.
void obj_snd_level_init()
{
	if (MAX_OBJ_SOUNDS_PLAYING < 0) {
		MAX_OBJ_SOUNDS_PLAYING = Cmdline_no_enhanced_sound ? 5 : 12;
	}
	snd_list_init();
	for (auto& snd : Objsnds) {
		snd.flags = 0;
		snd.objnum = -1;
		snd.instance = sound_handle();
		snd.next = snd.prev = nullptr;
	}
	Num_obj_sounds_playing = 0;
	Flyby_next_sound = TIMESTAMP::immediate();
	Flyby_next_repeat = TIMESTAMP::immediate();
	Flyby_last_objp = nullptr;
	Obj_snd_last_update = ui_timestamp();
	if (snd_is_inited()) {
		Obj_snd_level_inited = 1;
	} else {
		Obj_snd_enabled = 0;
	}
}

void obj_snd_level_close()
{
	if (!Obj_snd_level_inited) {
		return;
	}
	obj_snd_delete_all();
	Obj_snd_level_inited = 0;
}

// Returns the index in the owner's objsnd_num, not the slot number, or -1 when nothing was
// attached. That index is what obj_snd_stop and obj_snd_delete take.
int obj_snd_assign(int objnum, gamesnd_id sound, const vec3d* offset, int flags, const ship_subsys* subsys)
{
	Assertion(offset != nullptr, "Sound position must not be null!");
	if (objnum < 0 || objnum >= MAX_OBJECTS || !sound.isValid() || !Obj_snd_enabled || offset == nullptr) {
		return -1;
	}
	if (!Obj_snd_level_inited) {
		obj_snd_level_init();
	}

	object* objp = &Objects[objnum];
	int entry = -1;
	// Reuses an entry blanked by obj_snd_delete before growing the vector, so indices handed out
	// earlier keep their meaning. With {4, -1, 9} the new sound takes entry 1.
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		if (objp->objsnd_num[i] == -1) {
			entry = static_cast<int>(i);
			break;
		}
	}
	if (entry == -1) {
		objp->objsnd_num.push_back(-1);
		entry = static_cast<int>(objp->objsnd_num.size()) - 1;
	}

	int slot = -1;
	for (int i = 0; i < MAX_OBJ_SNDS; ++i) {
		if (!(Objsnds[i].flags & OBJSND_USED)) {
			slot = i;
			break;
		}
	}
	// Nothing has been stored in the entry yet, so a full table leaves it at -1, free for the next
	// call.
	if (slot == -1) {
		nprintf(("Sound", "SOUND ==> No free object-linked sounds left\n"));
		return -1;
	}

	objp->objsnd_num[entry] = slot;
	_obj_snd* snd = &Objsnds[slot];
	snd->flags = OBJSND_USED | (flags > 0 ? flags : 0);
	snd->id = sound;
	snd->instance = sound_handle();
	snd->vol = 0.0f;
	snd->objnum = objnum;
	snd->next_update = 1;
	snd->offset = *offset;
	snd->ss = subsys;

	snd->prev = obj_snd_list.prev;
	snd->next = &obj_snd_list;
	obj_snd_list.prev->next = snd;
	obj_snd_list.prev = snd;
	return entry;
}

// Stops playback but leaves the sound attached, so obj_snd_do_frame may start it again while it is
// in range. Index -1 covers every entry of the object.
void obj_snd_stop(object* objp, int index)
{
	if (index >= static_cast<int>(objp->objsnd_num.size())) {
		Error(LOCATION, "Object sound index %d is bigger than the actual size %d!", index,
		      static_cast<int>(objp->objsnd_num.size()));
		return;
	}
	const int first = index == -1 ? 0 : index;
	const int last = index == -1 ? static_cast<int>(objp->objsnd_num.size()) : index + 1;
	for (int i = first; i < last; ++i) {
		const int slot = objp->objsnd_num[i];
		if (slot < 0 || !Objsnds[slot].instance.isValid()) {
			continue;
		}
		snd_stop(Objsnds[slot].instance);
		Objsnds[slot].instance = sound_handle();
		switch (objp->type) {
		case OBJ_SHIP:
		case OBJ_WEAPON:
		case OBJ_DEBRIS:
		case OBJ_GHOST:
		case OBJ_ASTEROID:
			--Num_obj_sounds_playing;
			Assertion(Num_obj_sounds_playing >= 0, "Num_obj_sounds_playing >= 0");
			break;
		default:
			Int3();
			break;
		}
	}
}

void obj_snd_stop_all()
{
	for (object* objp = obj_used_list.next; objp != &obj_used_list; objp = objp->next) {
		obj_snd_stop(objp, -1);
	}
}

// Detaches one sound and frees its slot. The vector is not shortened; the entry becomes -1, so the
// other indices stay valid, also in the middle of the loop in obj_snd_delete_type.
void obj_snd_delete(object* objp, int index)
{
	Assertion(index > -1 && index < (int)objp->objsnd_num.size(),
	          "index > -1 && index < (int) objp->objsnd_num.size()");
	if (index < 0 || index >= static_cast<int>(objp->objsnd_num.size())) {
		return;
	}
	const int slot = objp->objsnd_num[index];
	if (slot < 0) {
		return;
	}
	// Must come before the entry is cleared, since obj_snd_stop reaches the slot through
	// objsnd_num[index].
	obj_snd_stop(objp, index);

	_obj_snd* snd = &Objsnds[slot];
	if (snd->prev && snd->next) {
		snd->prev->next = snd->next;
		snd->next->prev = snd->prev;
	}
	snd->next = snd->prev = nullptr;
	snd->objnum = -1;
	snd->flags = 0;
	objp->objsnd_num[index] = -1;
}

// An invalid sound id matches every sound and a null subsys matches every subsystem, so the
// default arguments detach everything on the object.
void obj_snd_delete_type(int objnum, gamesnd_id sound, ship_subsys* subsys)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return;
	}
	object* objp = &Objects[objnum];
	for (int i = 0; i < static_cast<int>(objp->objsnd_num.size()); ++i) {
		const int slot = objp->objsnd_num[i];
		if (slot < 0) {
			continue;
		}
		if ((!sound.isValid() || Objsnds[slot].id.value == sound.value) &&
		    (subsys == nullptr || Objsnds[slot].ss == subsys)) {
			obj_snd_delete(objp, i);
		}
	}
}

void obj_snd_delete_all()
{
	// One call clears all sounds of that owner, so its later slots are found unused and skipped.
	for (auto& snd : Objsnds) {
		if (snd.flags & OBJSND_USED) {
			obj_snd_delete_type(snd.objnum);
		}
	}
}

namespace {

const ship_info* class_of(const ship* shipp)
{
	return shipp != nullptr && shipp->ship_info_index >= 0 &&
	               shipp->ship_info_index < static_cast<int>(Ship_info.size())
	           ? &Ship_info[shipp->ship_info_index]
	           : nullptr;
}

// The object's entry for a table slot, or -1.
int entry_of(const object* objp, const _obj_snd* snd)
{
	const int slot = static_cast<int>(snd - Objsnds);
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		if (objp->objsnd_num[i] == slot) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Frees a playing slot for a sound of new_volume by stopping the quietest, if that is quieter.
bool obj_snd_stop_lowest_vol(float new_volume)
{
	_obj_snd* lowest = nullptr;
	float lowest_vol = 1000.0f;
	for (_obj_snd* snd = obj_snd_list.next; snd != &obj_snd_list; snd = snd->next) {
		if (snd->instance.isValid() && snd->vol < lowest_vol) {
			lowest_vol = snd->vol;
			lowest = snd;
		}
	}
	// A tie goes to the sound already playing: a newcomer at 0.4 does not displace one at 0.4,
	// which keeps equally loud sounds from swapping at each update.
	if (lowest == nullptr || new_volume <= lowest_vol) {
		return false;
	}
	object* objp = &Objects[lowest->objnum];
	const int entry = entry_of(objp, lowest);
	if (entry == -1) {
		Int3();
		return true;
	}
	obj_snd_stop(objp, entry);
	return true;
}

// Plays a pass-by sound for the nearest small ship that obj_snd_do_frame found. Speed is taken
// relative to the listener, so a ship flying alongside at the same velocity makes no such sound,
// however fast both are.
void maybe_play_flyby_snd(float closest_dist, object* closest_objp, const object* listener)
{
	if (closest_objp == nullptr || closest_objp->type != OBJ_SHIP || closest_objp == listener ||
	    closest_dist >= FLYBY_MIN_DISTANCE) {
		return;
	}
	vec3d rel_vel;
	vm_vec_sub(&rel_vel, &listener->phys_info.vel, &closest_objp->phys_info.vel);
	if (vm_vec_mag(&rel_vel) <= FLYBY_MIN_RELATIVE_SPEED) {
		return;
	}
	if (!timestamp_elapsed(Flyby_next_sound)) {
		return;
	}
	if (closest_objp == Flyby_last_objp) {
		if (!timestamp_elapsed(Flyby_next_repeat)) {
			return;
		}
		Flyby_next_repeat = _timestamp(FLYBY_MIN_REPEAT_TIME);
	}

	const ship_info* sip = class_of(ship_of(closest_objp));
	// The species' fighter and bomber fly-bys stand in when the class has none; they arrive
	// with the species table.
	if (sip == nullptr || !sip->flyby_snd.isValid() || sip->flyby_snd.value >= static_cast<int>(Snds.size())) {
		return;
	}
	game_snd* gs = gamesnd_get_game_sound(sip->flyby_snd);
	if (gs == nullptr || gs->sound_entries.empty()) {
		return;
	}
	snd_play_3d(gs, &closest_objp->pos, &View_position, 0.0f, nullptr, false, 1.0f, 1, nullptr, 1.0f, false, false);
	// The force grows as the pass gets closer: at 45 of 90 units it is 100 - 50 = 50, and at
	// distance 0 it is 100.
	joy_ff_fly_by(100 - static_cast<int>(100.0f * closest_dist / FLYBY_MIN_DISTANCE));
	Flyby_next_sound = _timestamp(FLYBY_MIN_NEXT_TIME);
	Flyby_last_objp = closest_objp;
}

} // namespace

void obj_snd_do_frame()
{
	// Before the first level start the list of attached sounds is not even linked.
	if (!Obj_snd_enabled || !Obj_snd_level_inited) {
		return;
	}
	// A stamp taken in the clock's first millisecond reads as never; such a stamp is simply due.
	if (Obj_snd_last_update.isFinite() && ui_timestamp_since(Obj_snd_last_update) <= 20) {
		return;
	}
	Obj_snd_last_update = ui_timestamp();

	// The other-ship view's listener (the player's target) arrives with the camera modes.
	object* observer_obj = Viewer_obj != nullptr ? Viewer_obj : Player_obj;
	object* closest_objp = nullptr;
	float closest_dist = 1000000.0f;

	for (_obj_snd* osp = obj_snd_list.next; osp != &obj_snd_list; osp = osp->next) {
		object* objp = &Objects[osp->objnum];
		if (objp == Player_obj && observer_obj == Player_obj && !(osp->flags & OBJSND_ON_PLAYER_SHIP)) {
			continue;
		}
		game_snd* gs = osp->id.value < static_cast<int>(Snds.size()) ? gamesnd_get_game_sound(osp->id) : nullptr;
		if (gs == nullptr || (gs->flags & GAME_SND_NOT_VALID)) {
			continue;
		}

		vec3d source;
		vm_vec_unrotate(&source, &osp->offset, &objp->orient);
		source += objp->pos;
		float distance = vm_vec_dist(&source, &View_position);
		float radius = 0.0f;
		if (osp->flags & OBJSND_FROM_SURFACE) {
			radius = objp->radius;
			// Measured from the surface of the bounding sphere: 500 from the centre with radius
			// 300 counts as 200, and a viewer inside the sphere is at 0.
			distance = std::max(0.0f, distance - radius);
		}

		const ship* shipp = ship_of(objp);
		const ship_info* sip = class_of(shipp);
		if (shipp != nullptr && objp != observer_obj && sip != nullptr && sip->is_small_ship() &&
		    distance < closest_dist) {
			closest_dist = distance;
			closest_objp = objp;
		}

		float speed_vol_multiplier = 1.0f;
		float rot_vol_mult = 1.0f;
		float alive_vol_mult = 1.0f;
		if (shipp != nullptr) {
			if ((osp->flags & OBJSND_ENGINE) && sip != nullptr && (!sip->is_big_or_huge() || Unify_minimum_engine_sound)) {
				const float max_fwd = objp->phys_info.max_vel.xyz.z;
				const float percent_max = max_fwd > 0.0f ? objp->phys_info.fspeed / max_fwd : 0.0f;
				// A min_engine_vol of -1 means the class sets none. With 0.2 at half speed the
				// factor is 0.8 * 0.5 + 0.2 = 0.6. Without one, 30% speed gives 0.8, and half
				// speed or more gives 1.
				if (sip->min_engine_vol != -1.0f) {
					speed_vol_multiplier = (1.0f - sip->min_engine_vol) * percent_max + sip->min_engine_vol;
				} else {
					speed_vol_multiplier = percent_max >= 0.5f ? 1.0f : 0.5f + percent_max;
				}
			}
			if (osp->ss != nullptr) {
				const ship_subsys* ss = osp->ss;
				const model_subsystem* msp = ss->system_info;
				if ((osp->flags & OBJSND_TURRET_BASE_ROTATION) && msp != nullptr) {
					// Any movement starts from a quarter of the multiplier: a rate of 0.5 gives
					// 0.625 of it, while a rate of 0 is silent.
					rot_vol_mult = ss->base_rotation_rate_pct > 0.0f
					                   ? (ss->base_rotation_rate_pct * 0.75f + 0.25f) * msp->turret_base_rotation_snd_mult
					                   : 0.0f;
				}
				// This assigns rather than multiplies, so with several rotation flags set the last
				// matching test decides.
				if ((osp->flags & OBJSND_TURRET_GUN_ROTATION) && msp != nullptr) {
					rot_vol_mult = ss->gun_rotation_rate_pct > 0.0f
					                   ? (ss->gun_rotation_rate_pct * 0.75f + 0.25f) * msp->turret_gun_rotation_snd_mult
					                   : 0.0f;
				}
				if (osp->flags & OBJSND_SUBSYS_ROTATION) {
					rot_vol_mult = msp != nullptr && msp->flags[Model::Subsystem_Flags::Rotates] ? 1.0f : 0.0f;
				}
				if (osp->flags & OBJSND_WHILE_ALIVE) {
					alive_vol_mult = ss->current_hits > 0.0f ? 1.0f : 0.0f;
				}
				if (osp->flags & OBJSND_WHILE_DEAD) {
					alive_vol_mult = ss->current_hits <= 0.0f ? 1.0f : 0.0f;
				}
				if (osp->flags & OBJSND_BY_HEALTH) {
					alive_vol_mult = ss->max_hits > 0.0f ? std::clamp(ss->current_hits / ss->max_hits, 0.0f, 1.0f) : 0.0f;
				}
			}
		}

		if (osp->instance.isValid()) {
			if (osp->flags & OBJSND_PLAY_ONCE) {
				if (!snd_is_playing(osp->instance)) {
					// Deleting unlinks osp and nulls its links, so the loop goes back to the saved
					// predecessor, whose next is by then the sound after the deleted one.
					_obj_snd* prev = osp->prev;
					const int entry = entry_of(objp, osp);
					if (entry != -1) {
						obj_snd_delete(objp, entry);
						osp = prev;
						continue;
					}
				}
			} else if (distance > gs->max) {
				const int sound_index = entry_of(objp, osp);
				Assertion(sound_index != -1, "sound_index != -1");
				if (sound_index != -1) {
					obj_snd_stop(objp, sound_index);
				}
			}
		} else if (distance < gs->max) {
			float max_vol = gs->volume_range.max();
			if (distance > gs->min) {
				// Falls off linearly. The distance lies between min and max here, so the divisor
				// is above zero. With volume 1, min 100 and max 300, a distance of 200 gives 0.5.
				max_vol -= (distance - gs->min) * max_vol / static_cast<float>(gs->max - gs->min);
			}
			// Faint sounds are not started, though one already playing goes on until it is past
			// max. With the same numbers a start needs a distance of about 280 or less, a stop one
			// over 300.
			if (max_vol >= 0.1f) {
				switch (objp->type) {
				case OBJ_SHIP:
				case OBJ_WEAPON:
				case OBJ_DEBRIS:
				case OBJ_ASTEROID:
					break;
				default:
					Error(LOCATION, "Unhandled object type %d for persistent sound; get a coder!", objp->type);
					continue;
				}
				bool go_ahead = true;
				// At the limit a quieter sound has to give way first. If there is none, this sound
				// stays silent and is tried again at the next update.
				if (Num_obj_sounds_playing >= MAX_OBJ_SOUNDS_PLAYING) {
					go_ahead = obj_snd_stop_lowest_vol(max_vol);
				}
				if (go_ahead) {
					osp->instance = snd_play_3d(gs, &source, &View_position, radius, &objp->phys_info.vel,
					                            !(osp->flags & OBJSND_PLAY_ONCE), 1.0f, 3, nullptr, 1.0f, false, true);
					if (osp->instance.isValid()) {
						++Num_obj_sounds_playing;
					}
				}
				Assertion(Num_obj_sounds_playing <= MAX_OBJ_SOUNDS_PLAYING,
				          "Num_obj_sounds_playing <= MAX_OBJ_SOUNDS_PLAYING");
			}
		}

		// Tested again because the branch above may just have started or stopped the sound. A new
		// one thus gets its volume and position in the same pass.
		if (osp->instance.isValid()) {
			bool allowed = true;
			if ((osp->flags & OBJSND_ENGINE) && shipp != nullptr) {
				// A silenced engine keeps its instance and plays at volume 0, so it still holds
				// its place in the playing count.
				const bool silenced = Disabled_or_disrupted_engines_silent &&
				                      (shipp->flags[Ship::Ship_Flags::Disabled] ||
				                       ship_subsys_disrupted(shipp, SUBSYSTEM_ENGINE));
				allowed = shipp->flags[Ship::Ship_Flags::Engine_sound_on] && !silenced;
			}
			const float volume =
				allowed ? gs->volume_range.next() * speed_vol_multiplier * rot_vol_mult * alive_vol_mult : 0.0f;
			snd_set_volume(osp->instance, volume);

			const bool still = sip != nullptr && sip->is_big_or_huge();
			const vec3d vel = still ? vmd_zero_vector : objp->phys_info.vel;
			ds3d_update_buffer(ds_get_channel(osp->instance), static_cast<float>(gs->min), static_cast<float>(gs->max),
			                   &source, &vel);
			// The stored volume is what obj_snd_stop_lowest_vol ranks sounds by.
			snd_get_3d_vol_and_pan(gs, &source, &osp->vol, &osp->pan, radius, 1.0f);
		}
	}

	if (observer_obj != nullptr) {
		maybe_play_flyby_snd(closest_dist, closest_objp, observer_obj);
	}
}
