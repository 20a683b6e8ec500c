// The per-frame pass over a ship's subsystems: turrets run their behaviour, and a fighter whose
// engines are all gone keeps fighting where it drifts.

#include "ai/ai.h"

#include "ai/aidebug.h"
#include "ai/aiturret.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "render/3ddraw.h"
#include "ship/ship.h"

namespace {

// The chase submode of a fighter that can no longer manoeuvre.

void wind_back_firing_animations(ship* shipp, ship_subsys* pss)
{
	// Rewinds only a turret whose firing animation has reached ready and whose done time has
	// passed; in any other state the function does nothing this pass.
	if (pss->turret_animation_position != MA_POS_READY || !timestamp_elapsed(pss->turret_animation_done_time)) {
		return;
	}
	polymodel_instance* pmi = object_get_model_instance(&Objects[shipp->objnum]);
	if (pmi == nullptr) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	const model_subsystem* psub = pss->system_info;
	auto anims = sip->animations.getAll(pmi, animation::ModelAnimationTriggerType::TurretFiring, psub->subobj_num);
	anims += sip->animations.get(pmi, animation::ModelAnimationTriggerType::TurretFiring,
	                             animation::anim_name_from_subsys(psub));
	// The position is forgotten only when the reverse animation really starts. Otherwise it stays
	// at ready and the next pass tries again.
	if (anims.start(animation::ModelAnimationDirection::RWD, false, false)) {
		pss->turret_animation_position = MA_POS_NOT_SET;
	}
}

// Passes the turret's base, and its gun where that is a separate submodel, to the model code for
// replication. It runs last in process_turret, after the behaviour has had its turn.
void replicate_turret(const ship* shipp, const ship_subsys* pss)
{
	if (Framerate_independent_turning) {
		return;
	}
	const object* objp = &Objects[shipp->objnum];
	polymodel_instance* pmi = object_get_model_instance(objp);
	const int model_num = object_get_model_num(objp);
	if (pmi == nullptr || model_num < 0) {
		return;
	}
	const polymodel* pm = model_get(model_num);
	const model_subsystem* psub = pss->system_info;
	flagset<replicate_flag> flags;
	flags.set(replicate_flag::No_replace, psub->flags[Model::Subsystem_Flags::No_replace]);
	flags.set(replicate_flag::No_disappear, psub->flags[Model::Subsystem_Flags::No_disappear]);
	if (psub->subobj_num >= 0) {
		model_replicate_submodel_instance(pm, pmi, psub->subobj_num, flags);
	}
	// A one-piece turret can name the same submodel as base and gun; the second test keeps it from
	// being replicated twice.
	if (psub->turret_gun_sobj >= 0 && psub->turret_gun_sobj != psub->subobj_num) {
		model_replicate_submodel_instance(pm, pmi, psub->turret_gun_sobj, flags);
	}
}

void process_turret(object* objp, ship* shipp, ship_subsys* pss, bool in_lab)
{
	const model_subsystem* psub = pss->system_info;
	// Locked movement stops only turrets with a separate gun submodel; one-piece turrets carry on
	// below.
	if (psub->turret_gun_sobj >= 0 && psub->turret_gun_sobj != psub->subobj_num &&
	    shipp->flags[Ship::Ship_Flags::Subsystem_movement_locked]) {
		return;
	}
	const ai_info* aip = &Ai_info[shipp->ai_index];
	if (!MULTIPLAYER_CLIENT &&
	    (aip->ai_flags[AI::AI_Flags::Awaiting_repair] || aip->ai_flags[AI::AI_Flags::Being_repaired]) &&
	    aip->support_ship_objnum >= 0 && aip->support_ship_objnum < MAX_OBJECTS) {
		const object* support = &Objects[aip->support_ship_objnum];
		// A turret holds still while its ship's support ship is close. With radii of 10 and 30 the
		// limit is 1.25 * 40 = 50 units.
		if (vm_vec_dist(&objp->pos, &support->pos) < 1.25f * (objp->radius + support->radius)) {
			return;
		}
	}
	wind_back_firing_animations(shipp, pss);
	if (psub->turret_num_firing_points <= 0) {
		Warning(LOCATION, "Turret %s on ship %s has no firing points assigned to it.\nThis needs to be fixed in the model.\n",
		        psub->name, shipp->ship_name);
	} else if (!in_lab) {
		ai_turret_execute_behavior(shipp, pss);
	}
	replicate_turret(shipp, pss);
}

} // namespace

// Runs each working turret through process_turret, then settles the chase submode from the state
// of the engines. The turret loop comes first, so the early return after it still leaves
// multiplayer clients and the lab with turret processing.
void ai_process_subobjects(int objnum)
{
	object* objp = &Objects[objnum];
	ship* shipp = &Ships[objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	const bool in_lab = gameseq_get_state() == GS_STATE_LAB;
	if (!in_lab && aip->mode == AIM_PLAY_DEAD && !(objp == Player_obj && !Player_use_ai)) {
		return;
	}
	for (ship_subsys& ss : shipp->subsys_list) {
		// A subsystem with max_hits of zero or less counts as intact whatever its current_hits;
		// otherwise it needs hits left.
		if (ss.system_info == nullptr || !(ss.max_hits <= 0.0f || ss.current_hits > 0.0f)) {
			continue;
		}
		const int type = ss.system_info->type;
		if (type == SUBSYSTEM_TURRET) {
			process_turret(objp, shipp, &ss, in_lab);
		} else if (type == SUBSYSTEM_ENGINE || (type >= SUBSYSTEM_RADAR && type <= SUBSYSTEM_UNKNOWN)) {
			continue;
		} else {
			Error(LOCATION, "Illegal subsystem type %d.\n", type);
		}
	}
	if (in_lab || MULTIPLAYER_CLIENT) {
		return;
	}
	const ship_info* sip = &Ship_info[shipp->ship_info_index];
	if (ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE) && objp != Player_obj && sip->is_fighter_bomber() &&
	    !shipp->flags[Ship::Ship_Flags::Dying] && !object_is_docked(objp) && aip->mode != AIM_BAY_DEPART) {
		// A null target makes ai_attack_object choose one itself. That call sets the submode to
		// SM_ATTACK, so SM_ATTACK_FOREVER has to be written after it. This repeats on each pass
		// while the engines are gone.
		ai_attack_object(objp, nullptr, -1, -1);
		aip->submode = SM_ATTACK_FOREVER;
		aip->submode_start_time = Missiontime;
	} else if (The_mission.ai_profile()->flags[AI::Profile_Flags::Fix_small_ai_recover_after_engines_repaired] &&
	           aip->mode == AIM_CHASE && aip->submode == SM_ATTACK_FOREVER) {
		// Puts the ship back into the normal attack submode. Reached when any test of the first
		// branch fails, so a repaired engine is one cause, but docking is another.
		aip->submode = SM_ATTACK;
		aip->submode_start_time = Missiontime;
	}
}

ai_render_stuff AI_debug_render_stuff[MAX_AI_DEBUG_RENDER_STUFF];
int Num_AI_debug_render_stuff = 0;

// Draws a blue sphere at each queued turret and a line to a magenta one 20 units along its aim.
// The count is then zeroed, so entries must be queued again to be drawn next time.
void ai_debug_render_stuff()
{
	for (int i = 0; i < Num_AI_debug_render_stuff; ++i) {
		const ai_render_stuff& entry = AI_debug_render_stuff[i];
		vec3d gpos, gvec;
		ship_get_global_turret_info(&Objects[entry.parent_objnum], entry.ss->system_info, &gpos, &gvec);
		vec3d tip;
		vm_vec_scale_add(&tip, &gpos, &gvec, 20.0f);
		gr_set_color(0, 0, 255);
		g3_draw_sphere_ez(&gpos, 2.0f);
		gr_set_color(255, 0, 255);
		g3_draw_sphere_ez(&tip, 2.0f);
		g3_render_line_3d(true, &gpos, &tip);
	}
	Num_AI_debug_render_stuff = 0;
}
