// The warp styles other than the warp hole: flash and shockwave, sweeping gate, and hyperspace streak.

#include "ship/shipfx.h"

#include "bmpman/bmpman.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "physics/physics.h"
#include "render/3d.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

using Ship::Ship_Flags;

// Gives null when model_num is negative; the two constructors that call this then size the effect
// from the object's radius instead.
const polymodel* effect_model(int ship_info_index)
{
	const ship_info* sip = &Ship_info[static_cast<size_t>(ship_info_index)];
	return sip->model_num >= 0 ? ship_class_model(sip) : nullptr;
}

// Frames over fps as milliseconds; a still image (no rate) has no running time.
int anim_time_ms(int nframes, int fps)
{
	// Both counts become floats before the division, so part seconds survive: 45 frames at 30 fps
	// give 1500 ms, where integer division would give 1000.
	return fps > 0 ? static_cast<int>(static_cast<float>(nframes) / static_cast<float>(fps) * 1000.0f) : 0;
}

// Callback that arrival_stage runs over the docked group, with the leader in objp_value and the
// stage in int_value. The leader is skipped because arrival_stage has already set its own flags,
// and docked objects that are not ships carry no such flags.
void follower_stage(object* objp, dock_function_info* infop)
{
	if (objp->type != OBJ_SHIP || objp == infop->parameter_variables.objp_value) {
		return;
	}
	ship& s = Ships[objp->instance];
	if (infop->parameter_variables.int_value == 1) {
		s.flags.set(Ship_Flags::Arriving_stage_1_dock_follower);
	} else {
		s.flags.remove(Ship_Flags::Arriving_stage_1_dock_follower);
		s.flags.set(Ship_Flags::Arriving_stage_2_dock_follower);
	}
}

// Puts the arriving ship into its stage and passes that stage on to the ships docked to it. A
// value other than 1 counts as stage 2, which clears the stage 1 flag so that the two are not held
// together.
void arrival_stage(object* objp, int stage)
{
	ship& s = Ships[objp->instance];
	if (stage == 1) {
		s.flags.set(Ship_Flags::Arriving_stage_1);
	} else {
		s.flags.remove(Ship_Flags::Arriving_stage_1);
		s.flags.set(Ship_Flags::Arriving_stage_2);
	}
	if (object_is_docked(objp)) {
		Assertion(s.flags[Ship_Flags::Dock_leader], "The ship warping in (%s) must be the dock leader at this point!\n",
		          s.ship_name);
		dock_function_info dfi;
		dfi.parameter_variables.objp_value = objp;
		dfi.parameter_variables.int_value = stage;
		dock_evaluate_all_docked_objects(objp, &dfi, follower_stage);
	}
}

// Starts a positional sound and returns its handle, or an invalid handle when the id or its entry
// is missing. In that case entry is left untouched, so callers test the handle before they use the
// stored game_snd.
sound_handle play_at(gamesnd_id id, const vec3d* pos, float range_factor, game_snd** entry)
{
	if (!gamesnd_game_sound_valid(id)) {
		return sound_handle::invalid();
	}
	game_snd* gs = gamesnd_get_game_sound(id);
	if (gs == nullptr) {
		return sound_handle::invalid();
	}
	if (entry != nullptr) {
		*entry = gs;
	}
	return snd_play_3d(gs, pos, &View_position, 0.0f, nullptr, false, 1.0f, 1, nullptr, range_factor);
}

// The handle is invalidated after the stop, so a second call finds nothing to stop.
void stop(sound_handle* h)
{
	if (h->isValid()) {
		snd_stop(*h);
		*h = sound_handle::invalid();
	}
}

// Milliseconds since a timestamp taken with timestamp().
int since(int start)
{
	return timestamp() - start;
}

} // namespace

// ---- Flash and shockwave ------------------------------------------------------------------------

WE_BSG::WE_BSG(int objnum, WarpDirection direction) : WarpEffect(objnum, direction)
{
	if (!isValid()) {
		return;
	}
	const WarpParams& wp = params();
	char name[NAME_LENGTH] = {};
	// The name is lowered in a local copy, which leaves the shared parameters alone. The shockwave
	// name is built from the lowered form, so "Flash" looks for "flash" and "flash-shockwave".
	snprintf(name, sizeof(name), "%s", wp.anim);
	for (char* c = name; *c != '\0'; ++c) {
		*c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
	}
	if (name[0] != '\0') {
		anim = bm_load_either(name, &anim_nframes, &anim_fps, nullptr, true);
		if (anim >= 0) {
			anim_total_time = anim_time_ms(anim_nframes, anim_fps);
		}
		char shock_name[NAME_LENGTH + 16] = {};
		snprintf(shock_name, sizeof(shock_name), "%s-shockwave", name);
		shockwave = bm_load_either(shock_name, &shockwave_nframes, &shockwave_fps, nullptr, true);
		if (shockwave >= 0) {
			shockwave_total_time = anim_time_ms(shockwave_nframes, shockwave_fps);
		}
	}
	tube_radius = 0.0f;
	// A radius above zero from the parameters wins here; otherwise the model's length, or without
	// a model the object's radius, takes its place below.
	shockwave_radius = wp.radius;
	const object* obj = objp();
	if (const polymodel* pm = effect_model(m_ship_info_index)) {
		if (tube_radius <= 0.0f) {
			tube_radius = std::max(pm->maxs.xyz.x - pm->mins.xyz.x, pm->maxs.xyz.y - pm->mins.xyz.y) / 2.0f;
		}
		autocenter = pm->autocenter;
		// Both ends are measured from the autocenter because warpFrame puts pos there. A model
		// reaching from -40 to 60 with its autocenter at 10 gives 50 and -50.
		z_offset_max = pm->maxs.xyz.z - autocenter.xyz.z;
		z_offset_min = pm->mins.xyz.z - autocenter.xyz.z;
		if (shockwave_radius <= 0.0f) {
			shockwave_radius = z_offset_max - z_offset_min;
		}
	} else {
		autocenter = vmd_zero_vector;
		z_offset_max = obj->radius;
		z_offset_min = -obj->radius;
		tube_radius = obj->radius;
		if (shockwave_radius <= 0.0f) {
			shockwave_radius = obj->radius;
		}
	}
	// Stage -1 means not yet started. If warpFrame ran before warpStart, its first step would
	// reach stage 0 rather than 1 and end the effect.
	stage = -1;
	stage_duration[0] = wp.time;
	// The second stage covers the longer of what is left of the flash and the whole shockwave.
	// With a time of 500, a 2000 ms flash and a 1200 ms shockwave it lasts max(1500, 1200) = 1500
	// ms.
	stage_duration[1] = std::max(anim_total_time - wp.time, shockwave_total_time);
	total_time_start = total_time_end = stage_time_start = stage_time_end = timestamp();
}

WE_BSG::~WE_BSG()
{
	if (anim >= 0) {
		bm_unload(anim);
	}
	if (shockwave >= 0) {
		bm_unload(shockwave);
	}
}

void WE_BSG::pageIn()
{
	if (anim >= 0) {
		bm_page_in_texture(anim);
	}
	if (shockwave >= 0) {
		bm_page_in_texture(shockwave);
	}
}

int WE_BSG::warpStart()
{
	if (!isValid()) {
		return 0;
	}
	// One loaded animation is enough to run; with neither there is nothing to draw, so the effect
	// ends at once.
	if (anim < 0 && shockwave < 0) {
		warpEnd();
		return 0;
	}
	object* obj = objp();
	if (object_is_docked(obj)) {
		// A docked group is measured as one body: its extent along Z serves both ends with
		// opposite signs, about the group's centre. The shockwave radius becomes that full span,
		// even where the parameters gave one.
		z_offset_max = dock_calc_max_semilatus_rectum_parallel_to_axis(obj, Z_AXIS);
		z_offset_min = -z_offset_max;
		if (tube_radius <= 0.0f) {
			tube_radius = std::max(dock_calc_max_semilatus_rectum_parallel_to_axis(obj, X_AXIS),
			                       dock_calc_max_semilatus_rectum_parallel_to_axis(obj, Y_AXIS));
		}
		shockwave_radius = z_offset_max - z_offset_min;
		dock_calc_docked_actual_center(&autocenter, obj);
	}
	if (m_direction == WarpDirection::WARP_IN) {
		arrival_stage(obj, 1);
	} else {
		shipp()->flags.set(Ship_Flags::Depart_warp);
	}
	const WarpParams& wp = params();
	snd_start = play_at(wp.snd_start, &obj->pos, snd_range_factor, &snd_start_gs);
	// The end sound is looked up now but played in warpEnd.
	if (gamesnd_game_sound_valid(wp.snd_end)) {
		snd_end_gs = gamesnd_get_game_sound(wp.snd_end);
	}
	stage = 0;
	total_time_start = timestamp();
	total_time_end = timestamp(stage_duration[0] + stage_duration[1]);
	stage_time_start = timestamp();
	stage_time_end = timestamp(stage_duration[0]);
	return 1;
}

int WE_BSG::warpFrame(float)
{
	if (!isValid()) {
		return 0;
	}
	object* obj = objp();
	// A loop, so that a stage whose end has already passed is left within the same frame. Going
	// from 0 to 1 carries on; going on to 2 ends the effect.
	while (timestamp_elapsed(stage_time_end)) {
		++stage;
		if (stage < 2) {
			stage_time_start = timestamp();
			stage_time_end = timestamp(stage_duration[stage]);
		}
		if (stage != 1) {
			warpEnd();
			return 0;
		}
		if (m_direction == WarpDirection::WARP_IN) {
			arrival_stage(obj, 2);
		}
	}
	if (stage == 0 || stage == 1) {
		vec3d c;
		// The autocenter is stored in the ship's own frame, so it is turned into world space again
		// each frame for the effect to follow a moving, turning ship.
		vm_vec_unrotate(&c, &autocenter, &obj->orient);
		vm_vec_add(&pos, &obj->pos, &c);
		if (snd_start.isValid()) {
			snd_update_3d_pos(snd_start, snd_start_gs, &obj->pos, 0.0f, snd_range_factor);
		}
		return 1;
	}
	warpEnd();
	return 0;
}

int WE_BSG::warpShipClip(model_render_params* render_info)
{
	if (!isValid()) {
		return 0;
	}
	// Arrivals, and departures still in stage 0, get no clip plane, yet the call returns 1 for
	// them too.
	if (m_direction == WarpDirection::WARP_OUT && stage >= 1) {
		const object* obj = objp();
		vec3d nose = obj->pos;
		vm_vec_scale_add2(&nose, &obj->orient.vec.fvec, obj->radius);
		render_info->set_clip_plane(nose, obj->orient.vec.fvec);
	}
	return 1;
}

int WE_BSG::warpShipRender()
{
	if (!isValid() || (anim < 0 && shockwave < 0)) {
		return 0;
	}
	const object* obj = objp();
	if (anim >= 0) {
		// The flash counts from the start of the whole effect and so runs on across the stage
		// change, while the shockwave below counts from the start of stage 1. At 15 fps, 400 ms
		// gives frame 6. A frame past the end draws nothing instead of looping.
		const int frame = static_cast<int>(static_cast<float>(since(total_time_start)) / 1000.0f * anim_fps);
		if (frame >= 0 && frame < anim_nframes) {
			vec3d start = pos;
			vec3d end = pos;
			vm_vec_scale_add2(&start, &obj->orient.vec.fvec, z_offset_min);
			vm_vec_scale_add2(&end, &obj->orient.vec.fvec, z_offset_max);
			batching_add_beam(anim + frame, &start, &end, 2.0f * tube_radius, 1.0f);
		}
	}
	if (stage == 1 && shockwave >= 0) {
		const int frame = static_cast<int>(static_cast<float>(since(stage_time_start)) / 1000.0f * shockwave_fps);
		if (frame >= 0 && frame < shockwave_nframes) {
			vertex p;
			g3_transfer_vertex(&p, &pos);
			batching_add_volume_bitmap(shockwave + frame, &p, 0, shockwave_radius, 1.0f, 0.0f, nullptr);
		}
	}
	return 1;
}

// The end sound takes its position from the object, so it is played only while the effect is still
// valid, and before the base class finishes the effect.
int WE_BSG::warpEnd()
{
	stop(&snd_start);
	if (snd_end_gs != nullptr && isValid()) {
		snd_end = snd_play_3d(snd_end_gs, &objp()->pos, &View_position, 0.0f, nullptr, false, 1.0f, 1, nullptr,
		                      snd_range_factor);
	}
	return WarpEffect::warpEnd();
}

// Reports a point one object radius ahead of the ship's centre, not the pos that the drawing uses.
int WE_BSG::getWarpPosition(vec3d* output) const
{
	if (!isValid()) {
		return 0;
	}
	const object& obj = Objects[m_objnum];
	*output = obj.pos;
	vm_vec_scale_add2(output, &obj.orient.vec.fvec, obj.radius);
	return 1;
}

int WE_BSG::getWarpOrientation(matrix* output) const
{
	if (!isValid()) {
		return 0;
	}
	vm_vector_2_matrix_norm(output, &Objects[m_objnum].orient.vec.fvec);
	return 1;
}

// ---- Sweeping gate ------------------------------------------------------------------------------

namespace {
// Keeps the gate a thin line, 0.2 percent of its full height, while its width grows in stage 1 and
// shrinks in stage 5.
constexpr float GATE_MIN_HEIGHT_SHARE = 0.002f;
}

WE_Homeworld::WE_Homeworld(int objnum, WarpDirection direction) : WarpEffect(objnum, direction)
{
	if (!isValid()) {
		return;
	}
	const WarpParams& wp = params();
	stage = 0;
	stage_time_start = stage_time_end = total_time_start = timestamp();
	// The four fixed stages add up to 5600 ms and the sweep gets the rest: a time of 9000 leaves
	// 3400. A time of 5600 or less leaves nothing, so the sweep falls back to 3400. Slot 0 is a
	// placeholder, as the running stages are 1 to 5.
	const int sweep = wp.time - 5600;
	const int durations[6] = {0, 1200, 1600, sweep < 1 ? 3400 : sweep, 1600, 1200};
	std::copy(std::begin(durations), std::end(durations), stage_duration);
	if (wp.anim[0] != '\0') {
		anim = bm_load_either(wp.anim, &anim_nframes, &anim_fps, nullptr, true);
	}

	const object* obj = objp();
	width_full = wp.radius;
	if (const polymodel* pm = effect_model(m_ship_info_index)) {
		// A table radius sets the width only; the rest still comes from the model.
		if (width_full <= 0.0f) {
			width_full = pm->maxs.xyz.x - pm->mins.xyz.x;
		}
		height_full = pm->maxs.xyz.y - pm->mins.xyz.y;
		z_offset_max = pm->maxs.xyz.z;
		z_offset_min = pm->mins.xyz.z;
	} else {
		if (width_full <= 0.0f) {
			width_full = 2.0f * obj->radius;
		}
		height_full = width_full;
		z_offset_max = obj->radius;
		z_offset_min = -obj->radius;
	}
	// The gate's diagonal relative to that of a 100 by 100 square, so a gate of that size gets a
	// factor of 1.
	snd_range_factor = std::sqrt(width_full * width_full + height_full * height_full) / 141.42136f;
	if (width_full <= 0.0f) {
		width_full = 1.0f;
	}
	if (height_full <= 0.0f) {
		height_full = 1.0f;
	}
	width = width_full;
	height = 0.0f;
}

WE_Homeworld::~WE_Homeworld()
{
	if (anim >= 0) {
		bm_unload(anim);
	}
}

int WE_Homeworld::warpStart()
{
	if (!isValid()) {
		return 0;
	}
	if (anim < 0) {
		warpEnd();
		return 0;
	}
	object* obj = objp();
	stage = 1;
	total_time_start = timestamp();
	total_time_end = 0;
	for (const int d : stage_duration) {
		total_time_end += d;
	}
	stage_time_start = timestamp();
	stage_time_end = timestamp(stage_duration[1]);
	// The gate opens at the nose, the same offset that warpFrame uses in stages 1 and 2.
	pos = obj->pos;
	vm_vec_scale_add2(&pos, &obj->orient.vec.fvec, z_offset_max);
	fvec = obj->orient.vec.fvec;
	// The clip normal is reversed for a departure, so the opposite side of the gate plane is cut
	// away compared with an arrival.
	if (m_direction == WarpDirection::WARP_OUT) {
		vm_vec_scale(&fvec, -1.0f);
	}
	width = 0.0f;
	height = GATE_MIN_HEIGHT_SHARE * height_full;
	if (m_direction == WarpDirection::WARP_IN) {
		arrival_stage(obj, 1);
	} else if (m_direction == WarpDirection::WARP_OUT) {
		shipp()->flags.set(Ship_Flags::Depart_warp);
	} else {
		warpEnd();
		return 0;
	}
	snd = play_at(params().snd_start, &pos, snd_range_factor, &snd_gs);
	return 1;
}

int WE_Homeworld::warpFrame(float)
{
	if (!isValid()) {
		return 0;
	}
	object* obj = objp();
	while (timestamp_elapsed(stage_time_end)) {
		++stage;
		if (stage < 6) {
			stage_time_start = timestamp();
			stage_time_end = timestamp(stage_duration[stage]);
		}
		if (stage < 2 || stage > 5) {
			warpEnd();
			return 0;
		}
		// The gate starts its sweep along the hull in stage 3, so this is where an arriving ship
		// moves to its second arrival stage.
		if (stage == 3 && m_direction == WarpDirection::WARP_IN) {
			obj->phys_info.flags |= PHYS_WARP_IN;
			arrival_stage(obj, 2);
		}
	}
	const int span = stage_time_end - stage_time_start;
	const float t = span > 0 ? static_cast<float>(since(stage_time_start)) / static_cast<float>(span) : 1.0f;
	// Stretches the stage's progress so that it rests at both ends: up to about t = 0.083 it is 0
	// and from about 0.917 it is 1. The rest at the end lets a late frame still leave the gate at
	// full size for the next stage.
	const float l = std::clamp(1.2f * t - 0.1f, 0.0f, 1.0f);
	// Smooths the growth with a slow start and finish: l = 0.25 gives 2.5 * 0.0625, about 0.156.
	const float s = (3.0f - 2.0f * l) * l * l;
	float offset = 0.0f;
	switch (stage) {
	case 1:
		offset = z_offset_max;
		width = width_full * s;
		break;
	case 2:
		offset = z_offset_max;
		height = height_full * s + GATE_MIN_HEIGHT_SHARE * height_full;
		break;
	case 3:
		// Uses l rather than the smoothed s, so the gate moves at an even speed from nose to tail.
		// With ends at 60 and -40, l = 0.5 puts it at 10.
		offset = z_offset_max - l * (z_offset_max - z_offset_min);
		break;
	case 4:
		offset = z_offset_min;
		height = height_full * (1.0f - s) + GATE_MIN_HEIGHT_SHARE * height_full;
		break;
	case 5:
		offset = z_offset_min;
		width = width_full * (1.0f - s);
		break;
	default:
		warpEnd();
		return 0;
	}
	// The gate position is rebuilt from the ship's current place, and warpShipClip cuts at this
	// same pos, so the cut and the drawn gate stay together.
	pos = obj->pos;
	vm_vec_scale_add2(&pos, &obj->orient.vec.fvec, offset);
	if (snd.isValid()) {
		snd_update_3d_pos(snd, snd_gs, &pos, 0.0f, snd_range_factor);
	}
	return 1;
}

int WE_Homeworld::warpShipClip(model_render_params* render_info)
{
	if (!isValid()) {
		return 0;
	}
	render_info->set_clip_plane(pos, fvec);
	return 1;
}

int WE_Homeworld::warpShipRender()
{
	if (!isValid() || anim < 0) {
		return 0;
	}
	int frame = 0;
	if (anim_fps > 0 && anim_nframes > 0) {
		// The animation loops for as long as the gate lasts: 60 frames at 30 fps after 2500 ms
		// give 75 % 60, frame 15.
		frame = static_cast<int>(static_cast<float>(since(total_time_start)) / 1000.0f * anim_fps) % anim_nframes;
	}
	batching_add_polygon(anim + frame, &pos, &objp()->orient, width, height, 1.0f);
	return 1;
}

int WE_Homeworld::warpEnd()
{
	stop(&snd);
	return WarpEffect::warpEnd();
}

int WE_Homeworld::getWarpPosition(vec3d* output) const
{
	if (!isValid()) {
		return 0;
	}
	*output = pos;
	return 1;
}

// A departure faces the gate backwards along the ship, keeping the ship's up vector; an arrival
// uses the ship's orientation as it is.
int WE_Homeworld::getWarpOrientation(matrix* output) const
{
	if (!isValid()) {
		return 0;
	}
	const object& obj = Objects[m_objnum];
	if (m_direction == WarpDirection::WARP_OUT) {
		vec3d back = obj.orient.vec.fvec;
		vm_vec_scale(&back, -1.0f);
		vm_vector_2_matrix_norm(output, &back, &obj.orient.vec.uvec);
	} else {
		*output = obj.orient;
	}
	return 1;
}

// ---- Hyperspace streak --------------------------------------------------------------------------

WE_Hyperspace::WE_Hyperspace(int objnum, WarpDirection direction) : WarpEffect(objnum, direction)
{
	if (!isValid()) {
		return;
	}
	const WarpParams& wp = params();
	// A time below 1 becomes one second, which also keeps the divisions by total_duration away
	// from zero.
	total_duration = wp.time < 1 ? 1000 : wp.time;
	accel_or_decel_exp = wp.accel_exp;
	total_time_start = total_time_end = timestamp();
	// The distance covered by the streak is 750 radii: a ship of radius 20 crosses 15000 units.
	scale_factor = 750.0f * objp()->radius;
	snd_range_factor = objp()->radius;
}

int WE_Hyperspace::warpStart()
{
	if (!isValid()) {
		return 0;
	}
	object* obj = objp();
	total_time_start = timestamp();
	total_time_end = timestamp(total_duration);
	if (m_direction == WarpDirection::WARP_IN) {
		const ship_registry_entry* entry = ship_registry_get(shipp()->ship_name);
		if (entry != nullptr && entry->has_p_objp() && static_cast<size_t>(entry->pobj_num) < Parse_objects.size()) {
			// The mission's initial velocity is a percentage of the class's top speed: 50 on a top
			// speed of 80 gives 40.
			initial_velocity = static_cast<float>(Parse_objects[static_cast<size_t>(entry->pobj_num)].initial_velocity) *
			                   Ship_info[static_cast<size_t>(shipp()->ship_info_index)].max_speed / 100.0f;
		}
		arrival_stage(obj, 1);
		if (object_is_docked(obj)) {
			obj->phys_info.speed = scale_factor / (static_cast<float>(total_duration) / 1000.0f);
		}
		obj->phys_info.flags |= PHYS_WARP_IN;
		// Physics is switched off for the arrival because warpFrame writes the position itself; it
		// is switched on again when the time is up.
		obj->flags.remove(Object::Object_Flags::Physics);
	} else if (m_direction == WarpDirection::WARP_OUT) {
		initial_velocity = obj->phys_info.fspeed;
		shipp()->flags.set(Ship_Flags::Depart_warp);
	} else {
		warpEnd();
		return 0;
	}
	// Must be stored before the arriving ship is moved back below, since warpFrame measures its
	// offsets from this point.
	pos_final = obj->pos;
	if (m_direction == WarpDirection::WARP_IN) {
		vm_vec_scale_add2(&obj->pos, &obj->orient.vec.fvec, -scale_factor);
	}
	const WarpParams& wp = params();
	snd_start = play_at(wp.snd_start, &pos_final, snd_range_factor, &snd_start_gs);
	if (gamesnd_game_sound_valid(wp.snd_end)) {
		snd_end_gs = gamesnd_get_game_sound(wp.snd_end);
	}
	return 1;
}

int WE_Hyperspace::warpFrame(float)
{
	if (!isValid()) {
		return 0;
	}
	object* obj = objp();
	if (timestamp_elapsed(total_time_end)) {
		obj->pos = pos_final;
		obj->flags.set(Object::Object_Flags::Physics);
		warpEnd();
		return 1;
	}
	const float p = static_cast<float>(since(total_time_start)) / static_cast<float>(total_duration);
	// Whole seconds on purpose: the speed term grows in steps of the effect's full seconds.
	const float whole_seconds = static_cast<float>(total_duration / 1000);
	float offset = 0.0f;
	if (m_direction == WarpDirection::WARP_IN) {
		// The first term reduces to -scale_factor * (1 - p)^exp, running from the full distance
		// behind to 0; with an exponent of 2, p = 0.5 leaves a quarter of it. Taking the smaller
		// value picks the point farther back, so the last stretch follows the straight line of the
		// entry speed once the curve has come closer than that.
		offset = std::min(scale_factor * (1.0f - std::pow(1.0f - p, accel_or_decel_exp)) - scale_factor,
		                  -initial_velocity * whole_seconds * (1.0f - p));
	} else {
		// Starts at 0, so the departing ship leaves smoothly from where it stood, and adds its own
		// forward speed to the curve.
		offset = scale_factor * std::pow(p, accel_or_decel_exp) + initial_velocity * whole_seconds * p;
	}
	obj->pos = pos_final;
	vm_vec_scale_add2(&obj->pos, &obj->orient.vec.fvec, offset);
	if (snd_start.isValid()) {
		snd_update_3d_pos(snd_start, snd_start_gs, &pos_final, 0.0f, snd_range_factor);
	}
	return 1;
}

int WE_Hyperspace::warpEnd()
{
	stop(&snd_start);
	if (snd_end_gs != nullptr && isValid()) {
		snd_end = snd_play_3d(snd_end_gs, &objp()->pos, &View_position, 0.0f, nullptr, false, 1.0f, 1, nullptr,
		                      snd_range_factor);
	}
	return WarpEffect::warpEnd();
}
