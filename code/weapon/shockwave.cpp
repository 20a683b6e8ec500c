/*
 * Runs expanding blasts from creation to expiry. shockwave_level_init loads the default look and
 * resets the slots; shockwave_create then claims a slot in Shockwaves, ties it to an object
 * through the object's instance, and links it into a circular list. shockwave_move_all walks that
 * list to grow each blast and hurt what it reaches, while shockwave_render draws the current frame
 * or model. An expired blast only has its object marked dead; the slot is freed when
 * shockwave_delete is called for that object. Looks are cached by filename in Shockwave_info and
 * trimmed back to the defaults by shockwave_level_close.
 */
#include "weapon/shockwave.h"

#include <algorithm>
#include <cmath>

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "math/curve.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "options/OptionBuilder.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"
#include "localization/localize.h"
#include "utils/checks.h"
#include "vantor2/vantor2.h"
#include "weapon/shockwave.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

// The index of a slot is the instance of its object. SHOCKWAVE_ACTIVE in flags marks a slot as
// taken.
shockwave Shockwaves[MAX_SHOCKWAVES];
// Slots refer to looks by index, so entries must not be reordered while shockwaves live. Entry 0
// is the fallback for a blast whose own look cannot be loaded.
TQX_vector<shockwave_info> Shockwave_info;
// -1 when no default animation is loaded. It is 1 when the animation was loaded behind the default
// model, which makes shockwave_level_close keep two entries.
int Default_2D_shockwave_index = -1;
const char* const Default_shockwave_2D_filename = "shockwave01";
const char* const Default_shockwave_3D_filename = "shockwave.qmf";

namespace {

// Sentinel of the circular list of live shockwaves: an empty list points to itself. Its links are
// null until the first level init or creation, so walkers check for that first.
shockwave Shockwave_list;
bool Shockwave_inited = false;
// Stays set across levels so that the default look is searched for once, even if that search
// failed.
bool Default_shockwave_loaded = false;

const auto Shockwave3DMode =
    options::OptionBuilder<bool>("Graphics.3DShockwaves", options::LocalizedText{"Shockwaves", 1722},
                                 options::LocalizedText{"The way shockwaves are displayed. Changes will be reflected "
                                                        "in the next loaded mission.",
                                                        1723})
        .category(std::make_pair("Graphics", 1825))
        .display([](bool on) -> TQX_string { return on ? XSTR("3D", 1691) : XSTR("2D", 1692); })
        .default_val(Use_3D_shockwaves)
        .level(options::ExpertLevel::Advanced)
        .importance(66)
        .flags(flagset<options::OptionFlags>{options::OptionFlags::ForceMultiValueSelection})
        .change_listener([](bool on, bool) {
	        Use_3D_shockwaves = on;
	        // Clearing this makes the next shockwave_level_init choose the default look again,
	        // which is why the change shows only in the next mission.
	        Default_shockwave_loaded = false;
	        return true;
        })
        .finish();

// Returns the result besides asserting, so that the queries can fall back to a neutral value where
// the assertion does not stop the program.
bool valid_slot(int index)
{
	Assertion(index >= 0 && index < MAX_SHOCKWAVES, "(index >= 0) && (index < MAX_SHOCKWAVES)");
	return index >= 0 && index < MAX_SHOCKWAVES;
}

// Checks type and range only; the slot it returns may be inactive.
shockwave* shockwave_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHOCKWAVE || objp->instance < 0 || objp->instance >= MAX_SHOCKWAVES) {
		return nullptr;
	}
	return &Shockwaves[objp->instance];
}

void list_unlink(shockwave* sw)
{
	// A slot that was never linked, or is already unlinked, has null links and is left alone.
	if (sw->next != nullptr && sw->prev != nullptr) {
		sw->prev->next = sw->next;
		sw->next->prev = sw->prev;
	}
	sw->next = sw->prev = nullptr;
}

// Tells whether a blast can affect this object at all, before any distance is measured. Ships
// count except nav buoys. A weapon needs hitpoints and one of three permissions: the global
// setting, its own flag, or a blast from a Ciws weapon. With a null wip the last cannot apply.
bool shockwave_hits(const object* objp, const weapon_info* wip)
{
	if (objp->flags[Object::Object_Flags::Should_be_dead] || !objp->flags[Object::Object_Flags::Collides]) {
		return false;
	}
	switch (objp->type) {
	case OBJ_SHIP: {
		const ship_info* sip = ship_info_of(objp);
		return sip == nullptr || !sip->flags[Ship::Info_Flags::Navbuoy];
	}
	case OBJ_ASTEROID:
		return true;
	case OBJ_WEAPON: {
		const weapon_info& twip = Weapon_info[static_cast<size_t>(Weapons[objp->instance].weapon_info_index)];
		return twip.weapon_hitpoints > 0 &&
		       (Shockwaves_always_damage_bombs || twip.wi_flags[Weapon::Info_Flags::Takes_shockwave_damage] ||
		        (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ciws]));
	}
	default:
		return false;
	}
}

int skill()
{
	// The caps are arrays indexed by skill level, so an out-of-range level must not reach them.
	return std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
}

// A parent ship of the same team caps what a friendly blast may take.
float friendly_cap(const object* parent, const object* target, int target_team, float damage)
{
	const ai_profile_t* prof = The_mission.ai_profile();
	const ship* pship = ship_of(parent);
	if (pship == nullptr || pship->team != target_team) {
		return damage;
	}
	// A negative cap means no cap. The self cap comes first, but a negative one falls through to
	// the friendly cap: with damage 200, a self cap of -1 and a friendly cap of 30, a ship takes
	// 30 from its own blast.
	if (parent == target && prof->weapon_self_damage_cap[skill()] >= 0.0f) {
		return std::min(damage, prof->weapon_self_damage_cap[skill()]);
	}
	if (prof->weapon_friendly_damage_cap[skill()] >= 0.0f) {
		return std::min(damage, prof->weapon_friendly_damage_cap[skill()]);
	}
	return damage;
}

void damage_bomb(object* objp, float damage, int damage_type_idx)
{
	weapon& twp = Weapons[objp->instance];
	const weapon_info& twip = Weapon_info[static_cast<size_t>(twp.weapon_info_index)];
	if (twip.armor_type_idx >= 0 && twip.armor_type_idx < static_cast<int>(Armor_types.size())) {
		damage = Armor_types[static_cast<size_t>(twip.armor_type_idx)].GetDamage(damage, damage_type_idx, 1.0f, false);
	}
	objp->hull_strength -= damage;
	// Only a hull below zero destroys the bomb: hull 10 less damage 10 leaves it flying at 0. A
	// destroyed one is not removed here but left a sliver of life, so that it ends through its own
	// expiry.
	if (objp->hull_strength < 0.0f) {
		twp.lifeleft = 0.001f;
		twp.weapon_flags.set(Weapon::Weapon_Flags::Begun_detonation);
		twp.weapon_flags.set(Weapon::Weapon_Flags::Destroyed_by_weapon);
	}
}

// A blast without speed would never expire: it hits everything in reach at once instead.
void blast_at_once(int parent_objnum, const vec3d* pos, const shockwave_create_info* sci)
{
	object* parent = parent_objnum >= 0 && parent_objnum < MAX_OBJECTS ? &Objects[parent_objnum] : nullptr;
	// A weapon parent has its own area-effect routine; the loop below serves blasts from other
	// parents or from none.
	if (parent != nullptr && parent->type == OBJ_WEAPON) {
		weapon_do_area_effect(parent, sci, pos, nullptr);
		return;
	}
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (!shockwave_hits(objp, nullptr)) {
			continue;
		}
		float damage = 0.0f, blast = 0.0f;
		// Passing the outer radius as the current radius as well treats the blast as fully grown.
		if (weapon_area_calc_damage(objp, pos, sci->inner_rad, sci->outer_rad, sci->blast, sci->damage, &blast,
		                            &damage, sci->outer_rad) != 0) {
			continue;
		}
		if (objp->type == OBJ_SHIP) {
			ship_apply_global_damage(objp, parent, pos, damage, sci->damage_type_idx, DamageSource::Explosion);
			weapon_area_apply_blast(objp, pos, blast, true);
		} else if (objp->type == OBJ_WEAPON) {
			damage_bomb(objp, damage, sci->damage_type_idx);
		} else if (objp->type == OBJ_ASTEROID) {
			weapon_area_apply_blast(objp, pos, blast, true);
			asteroid_hit(objp, nullptr, nullptr, damage, nullptr);
		}
	}
}

} // namespace

// ---- Looks --------------------------------------------------------------------------------------

int shockwave_load(const char* s_name, bool shock_3D)
{
	// Returns the index of the look, loading it if needed, or -1. Names match without regard to
	// case, and an entry that is already loaded is returned whatever shock_3D asks for. Adding an
	// entry can move the vector's storage, so hold no reference into Shockwave_info across this
	// call.
	if (!VALID_FNAME(s_name)) {
		return -1;
	}
	size_t i = 0;
	while (i < Shockwave_info.size() && stricmp(Shockwave_info[i].filename, s_name) != 0) {
		++i;
	}
	const bool added = i == Shockwave_info.size();
	if (added) {
		Shockwave_info.emplace_back();
		strcpy_s(Shockwave_info.back().filename, s_name);
	}
	shockwave_info& si = Shockwave_info[i];
	if (si.bitmap_id < 0 && si.model_id < 0) {
		if (shock_3D) {
			si.model_id = model_load(si.filename, nullptr, ErrorType::WARNING);
		} else {
			si.bitmap_id = bm_load_animation(si.filename, &si.num_frames, &si.fps, nullptr, nullptr, true);
		}
		if (si.bitmap_id < 0 && si.model_id < 0) {
			// Only an entry added by this call is dropped again; removing an older one would shift
			// the indices behind it.
			if (added) {
				Shockwave_info.pop_back();
			}
			return -1;
		}
	}
	return static_cast<int>(i);
}

// Loads a blast's look ahead of time. The animation is preferred and the model tried only if that
// fails, the same order as in shockwave_create, which then finds the look already cached.
void shockwave_create_info_load(shockwave_create_info* sci)
{
	int idx = -1;
	if (VALID_FNAME(sci->name)) {
		idx = shockwave_load(sci->name, false);
	}
	if (idx < 0 && VALID_FNAME(sci->qmf_name)) {
		shockwave_load(sci->qmf_name, true);
	}
}

// Must run before a level's own looks are loaded, so that on an empty table the default lands at
// entry 0. The default is tried as a model if 3D is chosen, then as an animation, and last as a
// model even though 2D was chosen.
void shockwave_level_init()
{
	if (!Default_shockwave_loaded) {
		int loaded = -1;
		const bool model_exists = cf_exists_full(Default_shockwave_3D_filename, CF_TYPE_MODELS) != 0;
		if (Use_3D_shockwaves && model_exists) {
			mprintf(("SHOCKWAVE =>  Loading default shockwave model... \n"));
			loaded = shockwave_load(Default_shockwave_3D_filename, true);
			mprintf((loaded == 0 ? "SHOCKWAVE =>  Default model load: SUCCEEDED!!\n"
			                     : "SHOCKWAVE =>  Default model load: FAILED!!  Falling back to 2D effect...\n"));
		}
		// The framebuffer effect needs the animation even when the model loaded. In that case
		// loaded keeps the model's index and the animation takes the next entry.
		if (loaded < 0 || Gr_framebuffer_effects[FramebufferEffects::Shockwaves]) {
			mprintf(("SHOCKWAVE =>  Loading default shockwave animation... \n"));
			Default_2D_shockwave_index = shockwave_load(Default_shockwave_2D_filename, false);
			mprintf((Default_2D_shockwave_index >= 0
			             ? "SHOCKWAVE =>  Default animation load: SUCCEEDED!!\n"
			             : "SHOCKWAVE =>  Default animation load: FAILED!!  Checking if 3d effect was already tried...\n"));
			if (loaded < 0) {
				loaded = Default_2D_shockwave_index;
			}
		}
		if (loaded < 0 && !Use_3D_shockwaves && model_exists) {
			mprintf(("SHOCKWAVE =>  Loading default shockwave model as last resort... \n"));
			loaded = shockwave_load(Default_shockwave_3D_filename, true);
			mprintf((loaded == 0 ? "SHOCKWAVE =>  Default model load: SUCCEEDED!!\n"
			                     : "SHOCKWAVE =>  Default model load: FAILED!!  No effect loaded...\n"));
		}
		// Without a default look shockwaves still grow and hurt; they are only not drawn.
		if (loaded < 0) {
			mprintf(("ERROR:  Unable to open neither 3D nor 2D default shockwaves!!\n"));
		}
		Default_shockwave_loaded = true;
	} else if (!Shockwave_info.empty() && Shockwave_info[0].model_id >= 0) {
		// Later levels skip the search above but load the model again, to refresh the id that new
		// shockwaves copy.
		Shockwave_info[0].model_id = model_load(Shockwave_info[0].filename, nullptr, ErrorType::WARNING);
	}
	// This empties the list and the slots without touching any objects, so shockwave objects of an
	// earlier level must be gone by now.
	Shockwave_list.next = Shockwave_list.prev = &Shockwave_list;
	for (auto& sw : Shockwaves) {
		sw.flags = 0;
		sw.objnum = -1;
		sw.model_id = -1;
		sw.next = sw.prev = nullptr;
	}
	Shockwave_inited = true;
}

void shockwave_level_close()
{
	if (!Shockwave_inited) {
		return;
	}
	shockwave_delete_all();
	// Default entries keep their ids and give up only their pixel data or textures. Everything
	// behind them belongs to the level and is released fully.
	const size_t keep = Default_2D_shockwave_index == 1 ? 2 : 1;
	for (size_t i = 0; i < Shockwave_info.size(); ++i) {
		shockwave_info& si = Shockwave_info[i];
		if (i < keep) {
			if (si.bitmap_id >= 0) {
				bm_unload(si.bitmap_id);
			} else if (si.model_id >= 0) {
				model_page_out_textures(si.model_id);
			}
		} else {
			if (si.bitmap_id >= 0) {
				bm_release(si.bitmap_id);
			}
			if (si.model_id >= 0) {
				model_unload(si.model_id);
			}
		}
	}
	// The check stops resize from growing an empty table, which would add a blank entry 0.
	if (Shockwave_info.size() > keep) {
		Shockwave_info.resize(keep);
	}
	Shockwave_inited = false;
}

void shockwave_page_in()
{
	for (size_t i = 0; i < Shockwave_info.size(); ++i) {
		shockwave_info& si = Shockwave_info[i];
		if (si.bitmap_id >= 0) {
			bm_page_in_texture(si.bitmap_id, si.num_frames);
		} else if (si.model_id >= 0) {
			// Loading a model again is expected to yield the id it already has; live slots hold
			// copies of that id.
			const int id = model_load(si.filename, nullptr, ErrorType::WARNING);
			Assertion(id == si.model_id,
			          "Shockwave_info[%zu] got two different model_ids: %d and %d. Filename is \"%s\". Get a coder!\n", i,
			          si.model_id, id, si.filename);
			model_page_in_textures(si.model_id);
		}
	}
}

// ---- Live shockwaves ----------------------------------------------------------------------------

int shockwave_create(int parent_objnum, const vec3d* pos, const shockwave_create_info* sci, int flag,
                     TIMESTAMP delay)
{
	// A zero speed would also divide by zero in total_time below. The -1 here means that no object
	// exists, not that nothing was hit.
	if (sci->speed <= 0.0f) {
		blast_at_once(parent_objnum, pos, sci);
		return -1;
	}
	int slot = 0;
	while (slot < MAX_SHOCKWAVES && (Shockwaves[slot].flags & SHOCKWAVE_ACTIVE)) {
		++slot;
	}
	// With every slot taken the blast is dropped, and it does no damage either.
	if (slot == MAX_SHOCKWAVES) {
		return -1;
	}
	int look = -1;
	if (VALID_FNAME(sci->name)) {
		look = shockwave_load(sci->name, false);
	}
	if (look < 0 && VALID_FNAME(sci->qmf_name)) {
		look = shockwave_load(sci->qmf_name, true);
	}
	// If even this fails, look stays -1 and the shockwave runs without being drawn.
	if (look < 0 && !Shockwave_info.empty() &&
	    (Shockwave_info[0].bitmap_id >= 0 || Shockwave_info[0].model_id >= 0)) {
		look = 0;
	}
	const object* parent = parent_objnum >= 0 && parent_objnum < MAX_OBJECTS ? &Objects[parent_objnum] : nullptr;
	int real_parent = parent_objnum;
	// The object's parent becomes whatever fired the weapon, so that team and damage caps are
	// judged by the shooter. The weapon's class is kept separately in weapon_info_index.
	if (parent != nullptr && parent->type == OBJ_WEAPON) {
		real_parent = parent->parent;
	}
	shockwave& sw = Shockwaves[slot];
	sw.model_id = look >= 0 ? Shockwave_info[static_cast<size_t>(look)].model_id : -1;
	sw.flags = flag | SHOCKWAVE_ACTIVE;
	sw.speed = sci->speed;
	sw.inner_radius = sci->inner_rad;
	sw.outer_radius = sci->outer_rad;
	sw.damage = sci->damage;
	sw.radius_curve_idx = sci->radius_curve_idx;
	sw.blast = sci->blast;
	sw.damage_type_idx = sci->damage_type_idx;
	sw.blast_sound_id = sci->blast_sound_id;
	sw.radius = 1.0f;
	sw.pos = *pos;
	sw.obj_sig_hitlist.clear();
	sw.shockwave_info_index = look;
	// Until the first move picks a frame, an animated shockwave has no bitmap and shockwave_render
	// skips it.
	sw.current_bitmap = -1;
	sw.time_elapsed = 0.0f;
	sw.delay_stamp = delay;
	// Outer radius 500 at speed 100 lives 5 seconds. A radius curve changes the size over that
	// time, not its length.
	sw.total_time = sw.outer_radius / sw.speed;
	if (sci->rot_defined) {
		sw.rot_angles = sci->rot_angles;
	} else {
		sw.rot_angles.p = frand_range(0.0f, PI2);
		sw.rot_angles.b = frand_range(0.0f, PI2);
		sw.rot_angles.h = frand_range(0.0f, PI2);
	}
	sw.weapon_info_index = parent != nullptr && parent->type == OBJ_WEAPON
	                           ? Weapons[parent->instance].weapon_info_index
	                           : -1;
	matrix orient;
	vm_angles_2_matrix(&orient, &sw.rot_angles);
	if (sci->rot_parent_relative && parent != nullptr) {
		// The copy keeps the source apart from the matrix being written.
		matrix rel = orient;
		vm_matrix_x_matrix(&orient, &rel, &parent->orient);
	}
	flagset<Object::Object_Flags> oflags;
	oflags.set(Object::Object_Flags::Renders);
	// The object gets the full outer radius from the start, while the growing radius is kept in
	// the slot.
	const int objnum = obj_create(OBJ_SHOCKWAVE, real_parent, slot, &orient, pos, sw.outer_radius, oflags, false);
	if (objnum < 0) {
		mprintf(("Couldn't create shockwave object -- out of object slots\n"));
		// The slot was claimed before the object existed, so it has to be given back. It is not in
		// the list yet.
		sw.flags = 0;
		return -1;
	}
	sw.objnum = objnum;
	if (Shockwave_list.next == nullptr) {
		Shockwave_list.next = Shockwave_list.prev = &Shockwave_list;
	}
	// New shockwaves go to the tail, so shockwave_move_all handles them in order of creation.
	sw.prev = Shockwave_list.prev;
	sw.next = &Shockwave_list;
	Shockwave_list.prev->next = &sw;
	Shockwave_list.prev = &sw;
	return objnum;
}

// Frees the slot of a shockwave object but leaves the object itself alone. To end a blast early,
// mark its object Should_be_dead instead, as shockwave_delete_all does.
void shockwave_delete(const object* objp)
{
	Assertion(objp->type == OBJ_SHOCKWAVE,
	          "shockwave_delete() called on an object with a type of %d instead of OBJ_SHOCKWAVE (%d); get a coder!\n",
	          objp->type, OBJ_SHOCKWAVE);
	shockwave* sw = shockwave_of(objp);
	if (sw == nullptr) {
		return;
	}
	sw->flags = 0;
	sw->objnum = -1;
	list_unlink(sw);
}

void shockwave_delete_all()
{
	if (Shockwave_list.next == nullptr) {
		return;
	}
	// Marking objects leaves the links intact, so the walk can go on through sw->next. The slots
	// stay active until shockwave_delete runs for them.
	for (shockwave* sw = Shockwave_list.next; sw != &Shockwave_list; sw = sw->next) {
		if (sw->objnum >= 0) {
			Objects[sw->objnum].flags.set(Object::Object_Flags::Should_be_dead);
		}
	}
}

void shockwave_move(object* shockwave_objp, float frametime)
{
	Assertion(shockwave_objp->instance >= 0 && shockwave_objp->instance < MAX_SHOCKWAVES,
	          "shockwave_move() called on an object with an instance of %d (should be 0-%d); get a coder!\n",
	          shockwave_objp->instance, MAX_SHOCKWAVES - 1);
	shockwave* sw = shockwave_of(shockwave_objp);
	if (sw == nullptr) {
		return;
	}
	// A delayed blast neither ages, grows nor hurts. Invalidating the stamp once it elapses also
	// lets shockwave_render start drawing.
	if (sw->delay_stamp.isValid()) {
		if (!timestamp_elapsed(sw->delay_stamp)) {
			return;
		}
		sw->delay_stamp = TIMESTAMP::invalid();
	}
	// Time advances first because both the frame and a curve-driven radius are derived from it.
	sw->time_elapsed += frametime;
	shockwave_set_framenum(static_cast<int>(sw - Shockwaves));
	const weapon_info* wip =
	    sw->weapon_info_index >= 0 ? &Weapon_info[static_cast<size_t>(sw->weapon_info_index)] : nullptr;
	if (sw->radius_curve_idx >= 0 && sw->radius_curve_idx < static_cast<int>(Curves.size())) {
		const float t = sw->total_time > 0.0f ? sw->time_elapsed / sw->total_time : 1.0f;
		// The curve gives the share of the outer radius: 2 of 4 seconds gives t = 0.5, and a curve
		// value of 0.8 there with outer radius 300 gives 240. Unlike the linear growth below, this
		// can shrink or pass the outer radius.
		sw->radius = std::max(0.0f, Curves[static_cast<size_t>(sw->radius_curve_idx)].GetValue(t) * sw->outer_radius);
	} else {
		sw->radius = std::clamp(sw->radius + frametime * sw->speed, 0.0f, sw->outer_radius);
	}
	const bool expired = sw->time_elapsed > sw->total_time;
	// Without this profile flag the expiring frame does no damage. A blast of radius 100 at speed
	// 1000 lives 0.1 seconds, so a first frame of 0.15 seconds would end it before it hit
	// anything.
	const bool damage_on_last_frame =
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_shockwave_expire_before_do_damage];
	if (expired && !damage_on_last_frame) {
		shockwave_objp->flags.set(Object::Object_Flags::Should_be_dead);
		return;
	}
	const object* parent = shockwave_objp->parent >= 0 ? &Objects[shockwave_objp->parent] : nullptr;
	for (object* objp = GET_FIRST(&obj_used_list); objp != END_OF_LIST(&obj_used_list); objp = GET_NEXT(objp)) {
		if (!shockwave_hits(objp, wip)) {
			continue;
		}
		const std::pair<int, int> key{objp->signature, objp->type};
		if (std::find(sw->obj_sig_hitlist.begin(), sw->obj_sig_hitlist.end(), key) != sw->obj_sig_hitlist.end()) {
			continue;
		}
		float damage = 0.0f, blast = 0.0f;
		// A nonzero result means no effect on this object now. It is not recorded, so the blast
		// can still reach it in a later frame.
		if (weapon_area_calc_damage(objp, &sw->pos, sw->inner_radius, sw->outer_radius, sw->blast, sw->damage, &blast,
		                            &damage, sw->radius) != 0) {
			continue;
		}
		// Ships are hit once per shockwave. Asteroids and bombs are hit again in each frame within
		// reach unless the setting limits them too.
		if (objp->type == OBJ_SHIP || Shockwaves_damage_all_obj_types_once) {
			sw->obj_sig_hitlist.push_back(key);
		}
		switch (objp->type) {
		case OBJ_SHIP: {
			if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Aoe_Electronics] &&
			    !objp->flags[Object::Object_Flags::Invulnerable]) {
				weapon_do_electronics_effect(objp, &sw->pos, sw->weapon_info_index);
			}
			// Caps need both a parent object and a weapon class, so blasts not made by a weapon go
			// uncapped.
			if (parent != nullptr && wip != nullptr) {
				damage = friendly_cap(parent, objp, ship_of(objp)->team, damage);
			}
			ship_apply_global_damage(objp, shockwave_objp, &sw->pos, damage, sw->damage_type_idx,
			                         DamageSource::Inferred);
			weapon_area_apply_blast(objp, &sw->pos, blast, true);
			break;
		}
		case OBJ_WEAPON: {
			if (parent != nullptr && wip != nullptr) {
				const ship* pship = ship_of(parent);
				// For bombs only the friendly cap applies, and a negative value again means none.
				const float cap = The_mission.ai_profile()->weapon_friendly_damage_cap[skill()];
				if (pship != nullptr && pship->team == Weapons[objp->instance].team && cap >= 0.0f) {
					damage = std::min(damage, cap);
				}
			}
			damage_bomb(objp, damage, sw->damage_type_idx);
			break;
		}
		case OBJ_ASTEROID:
			weapon_area_apply_blast(objp, &sw->pos, blast, true);
			asteroid_hit(objp, nullptr, nullptr, damage, nullptr);
			break;
		default:
			break;
		}
		if (objp == Player_obj && sw->blast_sound_id.isValid()) {
			// Volume follows the damage after capping, with a floor of 0.4: 80 of 100 plays at
			// 0.8, while 20 of 100 plays at 0.4. A blast of zero damage plays at full volume.
			const float full = wip != nullptr ? wip->damage : sw->damage;
			const float vol = full != 0.0f ? std::max(0.4f, damage / full) : 1.0f;
			snd_play(gamesnd_get_game_sound(sw->blast_sound_id), 0.0f, vol, 1);
		}
	}
	if (expired) {
		shockwave_objp->flags.set(Object::Object_Flags::Should_be_dead);
	}
}

void shockwave_move_all(float frametime)
{
	if (Shockwave_list.next == nullptr) {
		return;
	}
	for (shockwave* sw = Shockwave_list.next; sw != &Shockwave_list;) {
		// The successor is read before the move, so the walk survives if the current entry gets
		// unlinked.
		shockwave* next = sw->next;
		if (sw->objnum >= 0) {
			shockwave_move(&Objects[sw->objnum], frametime);
		}
		sw = next;
	}
}

// Counts taken slots, which includes delayed shockwaves and those whose object is marked dead but
// not yet deleted.
int shockwave_count()
{
	return static_cast<int>(
	    std::count_if(std::begin(Shockwaves), std::end(Shockwaves), [](const shockwave& s) { return s.flags & SHOCKWAVE_ACTIVE; }));
}

// ---- Queries ------------------------------------------------------------------------------------

int shockwave_get_weapon_index(int index)
{
	// These queries take a slot index, which is the instance of the shockwave object. -1 here also
	// means that the blast did not come from a weapon.
	return valid_slot(index) ? Shockwaves[index].weapon_info_index : -1;
}
float shockwave_get_max_radius(int index)
{
	return valid_slot(index) ? Shockwaves[index].outer_radius : 0.0f;
}
float shockwave_get_min_radius(int index)
{
	return valid_slot(index) ? Shockwaves[index].inner_radius : 0.0f;
}
float shockwave_get_damage(int index)
{
	return valid_slot(index) ? Shockwaves[index].damage : 0.0f;
}
int shockwave_get_flags(int index)
{
	return valid_slot(index) ? Shockwaves[index].flags : 0;
}
int shockwave_get_damage_type_idx(int index)
{
	return valid_slot(index) ? Shockwaves[index].damage_type_idx : -1;
}

int shockwave_get_framenum(int index, int num_frames)
{
	if (!valid_slot(index)) {
		return 0;
	}
	const shockwave& sw = Shockwaves[index];
	if (sw.shockwave_info_index < 0 || num_frames <= 0) {
		return 0;
	}
	const shockwave_info& si = Shockwave_info[static_cast<size_t>(sw.shockwave_info_index)];
	if (si.bitmap_id < 0) {
		return 0;
	}
	// The frame comes from the elapsed time and the blast's whole life, not from the animation's
	// own frame rate, so slow and fast blasts both play it through.
	const int frame = bm_get_anim_frame(si.bitmap_id, sw.time_elapsed, sw.total_time, false);
	return std::clamp(frame, 0, num_frames - 1);
}

void shockwave_set_framenum(int index)
{
	if (!valid_slot(index)) {
		return;
	}
	shockwave& sw = Shockwaves[index];
	if (sw.shockwave_info_index < 0) {
		return;
	}
	const shockwave_info& si = Shockwave_info[static_cast<size_t>(sw.shockwave_info_index)];
	if (si.bitmap_id >= 0) {
		// The frames of an animation have consecutive bitmap ids, so the frame number is added to
		// the first. Model looks leave current_bitmap at -1.
		sw.current_bitmap = si.bitmap_id + shockwave_get_framenum(index, si.num_frames);
	}
}

// ---- Drawing ------------------------------------------------------------------------------------

void shockwave_render(const object* objp, model_draw_list* scene)
{
	const shockwave* sw = shockwave_of(objp);
	if (sw == nullptr || sw->delay_stamp.isValid() || (sw->current_bitmap < 0 && sw->model_id < 0)) {
		return;
	}
	// The model takes precedence; without one, the current frame is drawn as a bitmap rotated by
	// the pitch angle.
	if (sw->model_id < 0) {
		vertex p{};
		g3_transfer_vertex(&p, &sw->pos);
		batching_add_volume_bitmap_rotated(sw->current_bitmap, &p, sw->rot_angles.p, sw->radius, 1.0f, 0.0f, nullptr);
		return;
	}
	// The model grows in step with the radius: radius 200 gives scale 4.
	const float scale_f = sw->radius / 50.0f;
	const vec3d scale = vm_vec_new(scale_f, scale_f, scale_f);
	// Fades from nearly 1 to 0 as the blast reaches its outer radius; 200 of 500 gives 0.6.
	const float warp_alpha = sw->outer_radius > 0.0f ? 1.0f - sw->radius / sw->outer_radius : 1.0f;
	model_render_params params;
	params.set_warp_params(-1, warp_alpha, scale);
	const float dist = vm_vec_dist(&Eye_position, &sw->pos);
	// Detail drops with distance measured in blast sizes: 3000 away at radius 100 gives level 3. A
	// curve can bring the radius to 0, hence the guard against dividing by it.
	params.set_detail_level_lock(sw->radius > 0.0f ? static_cast<int>(dist / (sw->radius * 10.0f)) : 0);
	params.set_flags(0x3500100);
	params.set_object_number(OBJ_INDEX(objp));
	model_render_queue(&params, scene, sw->model_id, &objp->orient, &sw->pos);
}
