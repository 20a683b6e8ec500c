// The briefing map's grid, its camera flights between stages, and the icons that glide, fade out
// and fade in when the stage changes.

#include "mission/missionbriefcommon.h"

#include <cfloat>
#include <cmath>

#include "anim/animplay.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "localization/localize.h"
#include "math/fvi.h"
#include "math/floating.h"
#include "render/3d.h"
#include "sound/sound.h"

// ---- Grid ----------------------------------------------------------------------------------

grid Global_grid;
// Null until brief_init_map has run; brief_render_map skips the grid until then.
grid* The_grid = nullptr;
// Both the building and the drawing of the grid read this. After a change the grid must be rebuilt
// before it is drawn, or the renderer would walk a different number of points than were filled.
bool double_fine_gridlines = false;

// Fills a grid record from two directions in its plane and a centre. A null gridp makes it
// allocate a record that the caller then owns. With unusable dimensions it returns gridp
// untouched, which may be null.
grid* brief_create_grid(grid* gridp, const vec3d* forward, const vec3d* right, const vec3d* center, int nrows,
                        int ncols, float square_size)
{
	const int d = double_fine_gridlines ? 2 : 1;
	Assertion(ncols < MAX_GRIDLINE_POINTS && nrows < MAX_GRIDLINE_POINTS,
	          "ncols < MAX_GRIDLINE_POINTS && nrows < MAX_GRIDLINE_POINTS");
	Assertion(square_size > 0.0f && forward != nullptr && right != nullptr, "Bad grid dimensions");
	// A fine lattice past the point arrays would write outside the record.
	if (ncols * d >= MAX_GRIDLINE_POINTS || nrows * d >= MAX_GRIDLINE_POINTS || ncols < 0 || nrows < 0 ||
	    !(square_size > 0.0f)) {
		return gridp;
	}
	if (gridp == nullptr) {
		gridp = new grid;
	}
	gridp->center = *center;
	gridp->square_size = square_size;
	vec3d f = *forward, r = *right;
	vm_vec_normalize_safe(&f);
	vm_vec_normalize_safe(&r);
	gridp->gmatrix.vec.fvec = f;
	gridp->gmatrix.vec.rvec = r;
	// The normal is forward cross right, and planeD makes dot(p, normal) + planeD zero for points
	// on the plane. The default grid has normal (0, 1, 0) and centre (0, -10, 0), so planeD is 10.
	vm_vec_cross(&gridp->gmatrix.vec.uvec, &f, &r);
	gridp->planeD = -vm_vec_dot(center, &gridp->gmatrix.vec.uvec);

	// From here f and r are steps of one square, no longer unit vectors.
	vm_vec_scale(&f, square_size);
	vm_vec_scale(&r, square_size);
	// s and q are the starting corners of the fine and the coarse lattice. For 100 rows and d at
	// 1, s lies 50 squares back from the centre and q lies 250 back.
	vec3d s = *center, q = *center;
	vm_vec_scale_add2(&s, &f, -nrows * d / 2.0f);
	vm_vec_scale_add2(&s, &r, -ncols * d / 2.0f);
	vm_vec_scale_add2(&q, &f, -nrows * 5.0f / 2.0f);
	vm_vec_scale_add2(&q, &r, -ncols * 5.0f / 2.0f);
	gridp->nrows = nrows;
	gridp->ncols = ncols;
	const int ncols2 = ncols / 2, nrows2 = nrows / 2;

	// Both ends of each line that runs along forward. A span of n squares needs n + 1 lines, hence
	// the <= and the requirement that the count be below MAX_GRIDLINE_POINTS.
	for (int i = 0; i <= ncols * d; ++i) {
		vm_vec_scale_add(&gridp->gpoints1[i], &s, &r, static_cast<float>(i));
		vm_vec_scale_add(&gridp->gpoints2[i], &gridp->gpoints1[i], &f, static_cast<float>(nrows * d));
	}
	// Coarse lines are 10 squares apart and half as many. For 100 columns they run from 0 to 500
	// squares, which centres on the 250 used for q.
	for (int i = 0; i <= ncols2; ++i) {
		vm_vec_scale_add(&gridp->gpoints5[i], &q, &r, static_cast<float>(i * 10));
		vm_vec_scale_add(&gridp->gpoints6[i], &gridp->gpoints5[i], &f, static_cast<float>(nrows2 * 10));
	}
	for (int i = 0; i <= nrows * d; ++i) {
		vm_vec_scale_add(&gridp->gpoints3[i], &s, &f, static_cast<float>(i));
		vm_vec_scale_add(&gridp->gpoints4[i], &gridp->gpoints3[i], &r, static_cast<float>(ncols * d));
	}
	for (int i = 0; i <= nrows2; ++i) {
		vm_vec_scale_add(&gridp->gpoints7[i], &q, &f, static_cast<float>(i * 10));
		vm_vec_scale_add(&gridp->gpoints8[i], &gridp->gpoints7[i], &r, static_cast<float>(ncols2 * 10));
	}
	return gridp;
}

// Rebuilds the points after the centre or square size has changed. The inputs are copied out first
// because brief_create_grid writes to the same record.
void brief_modify_grid(grid* gridp)
{
	const vec3d f = gridp->gmatrix.vec.fvec, r = gridp->gmatrix.vec.rvec, c = gridp->center;
	brief_create_grid(gridp, &f, &r, &c, gridp->nrows, gridp->ncols, gridp->square_size);
}

grid* brief_create_default_grid()
{
	const vec3d fvec = {{{0.0f, 0.0f, 1.0f}}};
	const vec3d rvec = {{{1.0f, 0.0f, 0.0f}}};
	const vec3d cvec = {{{0.0f, -10.0f, 0.0f}}};
	return brief_create_grid(&Global_grid, &fvec, &rvec, &cvec, 100, 100, 5.0f);
}

// Fits the grid to the camera: larger squares from farther away, and a centre near the point
// looked at. Returns true if the grid was rebuilt, which happens when size or centre changed or
// force is set.
bool brief_maybe_create_new_grid(grid* gridp, const vec3d* pos, const matrix* orient, int force)
{
	const vec3d& normal = gridp->gmatrix.vec.uvec;
	const float signed_dist = vm_vec_dot(pos, &normal) + gridp->planeD;
	vec3d c = *pos;
	vm_vec_scale_add2(&c, &normal, -signed_dist);
	float h = std::fabs(signed_dist);

	float size = 1.0f;
	// Squares grow by powers of ten with the height above the plane. A height of 24 keeps size 1,
	// 30 gives 10, and 250 gives 100, because 25 still passes the test.
	while (h >= 25.0f) {
		size *= 10.0f;
		h /= 10.0f;
	}

	vec3d g;
	const float t = fvi_ray_plane(&g, &gridp->center, &normal, pos, &orient->vec.fvec, 0.0f);
	// If the camera does not look towards the plane, a point 100 units ahead is dropped onto it,
	// so there is still a centre to use.
	if (t < 0.0f) {
		vec3d ahead = *pos;
		vm_vec_scale_add2(&ahead, &orient->vec.fvec, 100.0f);
		const float d = vm_vec_dot(&ahead, &normal) + gridp->planeD;
		g = ahead;
		vm_vec_scale_add2(&g, &normal, -d);
	}
	vec3d off;
	vm_vec_sub(&off, &g, &c);
	const float off_len = vm_vec_mag(&off);
	// A nearly level view meets the plane very far away, so the centre is kept within 50 squares
	// of the point below the camera.
	if (off_len > 50.0f * size) {
		vm_vec_scale_add(&g, &c, &off, 50.0f * size / off_len);
	}

	const int m = static_cast<int>(size) * 10;
	for (int axis = 0; axis < 3; ++axis) {
		// Snapping to steps of ten squares keeps the grid still while the camera drifts; at size
		// 10, an x of 237 becomes 200. Axes with a part in the normal are left alone, since
		// rounding them would move the centre off the plane.
		if (normal.a1d[axis] == 0.0f) {
			g.a1d[axis] = fl_roundoff(g.a1d[axis], m);
		}
	}

	if (size != gridp->square_size || g.xyz.x != gridp->center.xyz.x || g.xyz.y != gridp->center.xyz.y ||
	    g.xyz.z != gridp->center.xyz.z || force) {
		gridp->square_size = size;
		gridp->center = g;
		brief_modify_grid(gridp);
		return true;
	}
	return false;
}

void brief_rpd_line(const vec3d* from, const vec3d* to, const color* clr)
{
	vertex v0, v1;
	g3_rotate_vertex(&v0, from);
	g3_rotate_vertex(&v1, to);
	gr_set_color_fast(clr);
	g3_draw_line(&v0, &v1);
}

void brief_render_grid(const grid* gridp, const color* clr)
{
	const int d = double_fine_gridlines ? 2 : 1;
	for (int i = 0; i <= gridp->ncols * d; ++i) {
		brief_rpd_line(&gridp->gpoints1[i], &gridp->gpoints2[i], clr);
	}
	for (int i = 0; i <= gridp->nrows * d; ++i) {
		brief_rpd_line(&gridp->gpoints3[i], &gridp->gpoints4[i], clr);
	}
}

// ---- Camera and stages ---------------------------------------------------------------------

vec3d Current_cam_pos = vmd_zero_vector;
matrix Current_cam_orient = vmd_identity_matrix;
// Set when both the flight and its time are over; lines and highlights on the map wait for it.
// Cam_movement_done covers the position alone.
int Cam_target_reached = 0;
int Cam_movement_done = 0;
int Play_highlight_flag = 0;
// Seconds since the last camera target was set. Gliding icons read it too, so camera and icons
// share one clock.
float Elapsed_time = 0.0f;
// Head of a circular list whose nodes are entries of Icon_movers. An empty list points at itself,
// and the list owns no memory.
icon_move_info Icon_move_list;
icon_fade_info Fading_icons[MAX_FADE_ICONS];
int Num_fade_icons = 0;

namespace {

vec3d Start_cam_pos = vmd_zero_vector, Target_cam_pos = vmd_zero_vector;
matrix Start_cam_orient = vmd_identity_matrix, Target_cam_orient = vmd_identity_matrix;
float Total_move_time = 0.0f;
// A unit direction from start to target, or zero when they coincide; the distance comes from
// brief_camera_get_dist_moved.
vec3d Cam_vel = vmd_zero_vector;
float Total_dist = 0.0f;
float Peak_speed = 0.0f;
float Cam_accel = 0.0f;
float Last_dist = 0.0f;
// Turning speed carried from one frame's vm_angular_move_matrix call to the next, so the rotation
// continues smoothly.
vec3d W_init = vmd_zero_vector;
vec3d Acc_limit = vmd_zero_vector, Vel_limit = vmd_zero_vector;
// Stage set last, or -1 for none, in which case the next stage has no icons to glide from.
int Last_new_stage = -1;
icon_move_info Icon_movers[MAX_MOVE_ICONS];
sound_handle Brief_stage_highlight_sound_handle = sound_handle::invalid();

constexpr float Point_epsilon = 0.005f;

// Half accelerating, half braking; a move of no time is already over.
float dist_moved(float elapsed, float total_dist, float total_time, float peak_speed, float accel)
{
	if (total_time <= 0.0f) {
		return total_dist;
	}
	// For 100 units in 4 seconds the peak speed is 50 and the acceleration 25: halfway gives 25 *
	// 4 / 2 = 50, the end 50 + 100 - 50 = 100. Past the end the result falls, to 87.5 at 5
	// seconds, and callers take that fall as the sign of arrival.
	const float half = total_time / 2.0f;
	if (elapsed < half) {
		return accel * elapsed * elapsed / 2.0f;
	}
	const float t = elapsed - half;
	return total_dist / 2.0f + peak_speed * t - accel * t * t / 2.0f;
}

bool points_apart(const vec3d* a, const vec3d* b)
{
	return vm_vec_dist(a, b) > Point_epsilon;
}

void move_list_clear()
{
	Icon_move_list.next = Icon_move_list.prev = &Icon_move_list;
}

void move_list_append(icon_move_info* mi)
{
	mi->prev = Icon_move_list.prev;
	mi->next = &Icon_move_list;
	Icon_move_list.prev->next = mi;
	Icon_move_list.prev = mi;
}

void stop_highlight_sound()
{
	if (Brief_stage_highlight_sound_handle.isValid()) {
		snd_stop(Brief_stage_highlight_sound_handle);
	}
	Brief_stage_highlight_sound_handle = sound_handle::invalid();
}

} // namespace

sound_handle& brief_highlight_sound_handle()
{
	return Brief_stage_highlight_sound_handle;
}

float brief_camera_get_dist_moved(float elapsed)
{
	return dist_moved(elapsed, Total_dist, Total_move_time, Peak_speed, Cam_accel);
}

float brief_icon_get_dist_moved(const icon_move_info* mi, float elapsed)
{
	return dist_moved(elapsed, mi->total_dist, mi->total_move_time, mi->peak_speed, mi->accel);
}

// Marks the slot as used before returning it. Slots are given back all together when a stage is
// set or the movers are reset; -1 means that all are taken.
int brief_get_free_move_icon()
{
	for (int i = 0; i < MAX_MOVE_ICONS; ++i) {
		if (!Icon_movers[i].used) {
			Icon_movers[i].used = 1;
			return i;
		}
	}
	return -1;
}

// The list is emptied together with the slots, as its nodes are those slots and a reused one would
// otherwise be linked twice.
void brief_move_icon_reset()
{
	move_list_clear();
	for (auto& mi : Icon_movers) {
		mi.used = 0;
	}
}

void brief_clear_fade_out_icons()
{
	Num_fade_icons = 0;
}

// Prepares the map for a newly opened briefing. Animations are loaded here, ahead of the first
// stage change, so that the fades copied by brief_set_move_list already have their frames.
void brief_init_map()
{
	Assertion(Briefing != nullptr, "No briefing to show the map of");
	The_grid = brief_create_default_grid();
	if (Briefing != nullptr) {
		// Forced, so that the grid is built for the first camera even if the computed size and
		// centre equal the defaults.
		brief_maybe_create_new_grid(The_grid, &Briefing->stages[0].camera_pos, &Briefing->stages[0].camera_orient,
		                            1);
	}
	brief_move_icon_reset();
	brief_preload_anims();
	stop_highlight_sound();
	Last_new_stage = -1;
	Num_fade_icons = 0;
}

// Compares two stages by icon id. An icon in both that changed place glides, one found only in the
// old stage fades out, and one found only in the new stage fades in. An id of 0 matches nothing.
// The time is in seconds, and the movers must have been cleared beforehand.
int brief_set_move_list(int new_stage, int current_stage, float time)
{
	Assertion(new_stage != current_stage, "A stage cannot move to itself");
	if (Briefing == nullptr || new_stage == current_stage || new_stage < 0 || current_stage < 0 ||
	    new_stage >= MAX_BRIEF_STAGES || current_stage >= MAX_BRIEF_STAGES) {
		return 0;
	}
	brief_stage& now = Briefing->stages[current_stage];
	brief_stage& next = Briefing->stages[new_stage];
	int movers = 0;

	for (int i = 0; i < now.num_icons; ++i) {
		const brief_icon& old_icon = now.icons[static_cast<size_t>(i)];
		bool matched = false;
		for (int j = 0; j < next.num_icons; ++j) {
			const brief_icon& new_icon = next.icons[static_cast<size_t>(j)];
			if (old_icon.id == 0 || old_icon.id != new_icon.id) {
				continue;
			}
			matched = true;
			// Still a match, so an icon that stays in place neither glides nor fades.
			if (!points_apart(&old_icon.pos, &new_icon.pos)) {
				continue;
			}
			const int slot = brief_get_free_move_icon();
			if (slot < 0) {
				Warning(LOCATION, "Too many briefing icons are moving simultaneously!");
				return 0;
			}
			icon_move_info& mi = Icon_movers[slot];
			mi.id = old_icon.id;
			mi.start = old_icon.pos;
			mi.finish = new_icon.pos;
			mi.current = mi.start;
			mi.total_dist = vm_vec_dist(&mi.start, &mi.finish);
			mi.total_move_time = time;
			// A move of no time (a scene cut) lands at once; the profile would divide by zero.
			if (time > 0.0f) {
				mi.peak_speed = 2.0f * mi.total_dist / time;
				mi.accel = 4.0f * mi.total_dist / (time * time);
				mi.reached_dest = 0;
			} else {
				mi.peak_speed = mi.accel = 0.0f;
				mi.reached_dest = 1;
				mi.current = mi.finish;
			}
			mi.last_dist = 0.0f;
			vm_vec_sub(&mi.direction, &mi.finish, &mi.start);
			// Normalizing a zero vector has no meaning, so a move without a direction gets a zero
			// one.
			if (std::fabs(mi.direction.xyz.x) > FLT_EPSILON || std::fabs(mi.direction.xyz.y) > FLT_EPSILON ||
			    std::fabs(mi.direction.xyz.z) > FLT_EPSILON) {
				vm_vec_normalize(&mi.direction);
			} else {
				mi.direction = vmd_zero_vector;
			}
			move_list_append(&mi);
			++movers;
		}
		if (!matched) {
			const briefing_icon_info* bii = brief_get_icon_info(&old_icon);
			if (bii == nullptr) {
				return 0;
			}
			if (Num_fade_icons >= MAX_FADE_ICONS) {
				Num_fade_icons = 0;
			}
			icon_fade_info& fi = Fading_icons[Num_fade_icons++];
			fi.fade_anim = bii->fade;
			fi.pos = old_icon.pos;
			fi.scale_factor = old_icon.scale_factor;
			fi.mirror = (old_icon.flags & BI_MIRROR_ICON) != 0;
			fi.team = old_icon.team;
		}
	}

	for (int j = 0; j < next.num_icons; ++j) {
		brief_icon& new_icon = next.icons[static_cast<size_t>(j)];
		// A stage can be shown again, so a fade-in left over from an earlier visit is cleared
		// before deciding anew.
		new_icon.flags &= ~BI_FADEIN;
		bool matched = false;
		for (int i = 0; i < now.num_icons && new_icon.id != 0; ++i) {
			if (now.icons[static_cast<size_t>(i)].id == new_icon.id) {
				matched = true;
				break;
			}
		}
		if (!matched) {
			const briefing_icon_info* bii = brief_get_icon_info(&new_icon);
			if (bii == nullptr) {
				return 0;
			}
			new_icon.flags |= BI_FADEIN;
			new_icon.fade_anim = bii->fade;
			new_icon.fade_anim.time_elapsed = 0.0f;
		}
	}
	return movers;
}

// Starts a flight from wherever the camera is now. The time is in milliseconds: 2000 over 100
// units gives 2 seconds, a peak speed of 100 and an acceleration of 100. A time of 0 jumps at
// once, and the next brief_camera_move marks the target as reached.
void brief_set_camera_target(const vec3d* pos, const matrix* orient, int time)
{
	if (time == 0) {
		Current_cam_pos = *pos;
		Current_cam_orient = *orient;
	}
	Target_cam_pos = *pos;
	Target_cam_orient = *orient;
	// Read after the possible jump above, so that a cut starts and ends at the same point.
	Start_cam_pos = Current_cam_pos;
	Start_cam_orient = Current_cam_orient;
	Total_move_time = static_cast<float>(time) / 1000.0f;
	Elapsed_time = 0.0f;
	Play_highlight_flag = 1;
	Cam_target_reached = 0;
	Cam_movement_done = 0;
	anim_release_all_instances(1);

	vm_vec_sub(&Cam_vel, pos, &Current_cam_pos);
	if (std::fabs(Cam_vel.xyz.x) > FLT_EPSILON || std::fabs(Cam_vel.xyz.y) > FLT_EPSILON ||
	    std::fabs(Cam_vel.xyz.z) > FLT_EPSILON) {
		vm_vec_normalize(&Cam_vel);
	} else {
		Cam_vel = vmd_zero_vector;
	}
	Total_dist = vm_vec_dist(&Start_cam_pos, &Target_cam_pos);
	if (Total_move_time > 0.0f) {
		Peak_speed = 2.0f * Total_dist / Total_move_time;
		Cam_accel = 4.0f * Total_dist / (Total_move_time * Total_move_time);
	} else {
		Peak_speed = Cam_accel = 0.0f;
	}
	Last_dist = 0.0f;
	W_init = vmd_zero_vector;
	// Limits for the turn are worked out only for a real duration; a cut needs none.
	if (Total_move_time > 0.00001f) {
		get_camera_limits(&Start_cam_orient, &Target_cam_orient, Total_move_time, &Acc_limit, &Vel_limit);
	} else {
		Acc_limit = Vel_limit = vmd_zero_vector;
	}
}

void brief_camera_move(float frametime, int /*stage_num*/)
{
	// Advanced even after the camera has arrived, because brief_icon_draw_pos places gliding icons
	// by this clock.
	Elapsed_time += frametime;
	if (Cam_target_reached) {
		return;
	}
	if (Elapsed_time < Total_move_time) {
		matrix next;
		vec3d w_out;
		vm_angular_move_matrix(&Target_cam_orient, &Current_cam_orient, &W_init, frametime, &next, &w_out,
		                       &Vel_limit, &Acc_limit, false, false);
		Current_cam_orient = next;
		W_init = w_out;
	}
	if (points_apart(&Current_cam_pos, &Target_cam_pos)) {
		const float d = brief_camera_get_dist_moved(Elapsed_time);
		// A distance smaller than the last one means the end of the curve has been passed. The
		// camera is then set exactly on the target, which removes rounding drift.
		if (d < Last_dist || Total_move_time <= 0.0f) {
			Cam_movement_done = 1;
		}
		Last_dist = d;
		if (Cam_movement_done) {
			Current_cam_pos = Target_cam_pos;
		} else {
			vm_vec_scale_add(&Current_cam_pos, &Start_cam_pos, &Cam_vel, d);
		}
	} else {
		Cam_movement_done = 1;
	}
	// Both conditions are needed, as a flight that only turns has its position finished at the
	// first step but still needs its full time.
	if (Cam_movement_done && Elapsed_time >= Total_move_time) {
		Cam_target_reached = 1;
	}
}

// Switches the map and text to another stage. Setting the same stage again does nothing until
// brief_reset_last_new_stage has been called. A stage_num at or past num_stages shows the
// objectives text and leaves the camera alone.
void brief_set_new_stage(const vec3d* pos, const matrix* orient, int time, int stage_num)
{
	if (stage_num == Last_new_stage) {
		return;
	}
	move_list_clear();
	for (auto& mi : Icon_movers) {
		mi.used = 0;
	}
	Num_fade_icons = 0;

	const bool objectives = Briefing == nullptr || stage_num >= Briefing->num_stages;
	int num_movers = 0;
	if (objectives) {
		time = 0;
	} else if (Last_new_stage != -1) {
		num_movers = brief_set_move_list(stage_num, Last_new_stage, static_cast<float>(time) / 1000.0f);
	}
	// With nothing gliding and the same camera place and direction there is nothing to wait for,
	// so the move becomes a cut.
	if (Last_new_stage != -1 && num_movers == 0 && !objectives && Last_new_stage < MAX_BRIEF_STAGES) {
		const brief_stage& last = Briefing->stages[Last_new_stage];
		if (!points_apart(&last.camera_pos, pos) &&
		    !points_apart(&last.camera_orient.vec.fvec, &orient->vec.fvec)) {
			time = 0;
		}
	}

	const char* text = objectives ? XSTR("Please review your objectives for this mission.", 395)
	                              : Briefing->stages[stage_num].text.c_str();
	const int width = gr_screen.res == GR_640 ? 375 : 600;
	Num_brief_text_lines[0] = brief_color_text_init(text, width, default_briefing_color, 0, 70);
	Top_brief_text_line = 0;

	if (!objectives) {
		brief_set_camera_target(pos, orient, time);
	}
	stop_highlight_sound();
	Voice_started_time = 0;
	Voice_ended_time = 0;
	// Stored last, since the code above still needs the previous stage to compare with.
	Last_new_stage = stage_num;
}

void brief_reset_icons(int stage_num)
{
	if (Briefing == nullptr || stage_num < 0 || stage_num >= Briefing->num_stages) {
		return;
	}
	for (auto& icon : Briefing->stages[stage_num].icons) {
		icon.flags &= ~BI_SHOWHIGHLIGHT;
	}
}

void brief_reset_last_new_stage()
{
	Last_new_stage = -1;
}

vec3d brief_get_current_cam_pos()
{
	return Current_cam_pos;
}

matrix brief_get_current_cam_orient()
{
	return Current_cam_orient;
}

// Drops highlights that are waiting to start; those already showing are turned off by
// brief_reset_icons.
void brief_cancel_pending_highlight_anims()
{
	Play_highlight_flag = 0;
}

// Gives the point where an icon is drawn now, and moves its glide forward on the way. Icons
// without a mover stay at their own position; one that has arrived stays on its finish point.
vec3d brief_icon_draw_pos(const brief_icon* bi)
{
	// Drawing may come before any stage has been set, when the list head is still unlinked; the
	// loop below needs it to point at itself.
	if (Icon_move_list.next == nullptr) {
		move_list_clear();
	}
	for (icon_move_info* mi = Icon_move_list.next; mi != &Icon_move_list; mi = mi->next) {
		if (mi->id == 0 || mi->id != bi->id) {
			continue;
		}
		if (!mi->reached_dest) {
			const float d = brief_icon_get_dist_moved(mi, Elapsed_time);
			if (d < mi->last_dist) {
				mi->reached_dest = 1;
			}
			mi->last_dist = d;
			if (mi->reached_dest) {
				mi->current = mi->finish;
			} else {
				vm_vec_scale_add(&mi->current, &mi->start, &mi->direction, d);
			}
		}
		return mi->current;
	}
	return bi->pos;
}
