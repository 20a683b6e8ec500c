/*
 * Declares the flight physics interface, whose parts cooperate through one mutable record,
 * physics_info. Each frame, physics_read_flying_controls turns a control_info into desired_vel and
 * desired_rotvel, and the sim functions take the same record with a time step. The push functions
 * instead change vel and rotvel at once, then rewrite prev_ramp_vel so that the control ramp goes
 * on from the new velocity. Linear velocities are kept in world space, while ramped and rotational
 * velocities are kept in the object's own frame.
 */
#pragma once

// Flight physics: the per-object physics record, the integrator that damps the real motion
// toward the desired one, the control ramps that set the desired motion, and the impulses that
// push objects.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// ---- Physics flags -----------------------------------------------------------------------------

#define PHYS_CONTROLLED (1 << 0)
// Lets a push change the velocity by any amount, because physics_maybe_reset_speed_after_whack
// returns early when this is set.
#define PHYS_NO_WHACK_LIMIT (1 << 1)
// Selects the afterburner limits and ramp times. It also forces full forward input unless
// afterburner_max_reverse_vel is above zero.
#define PHYS_AFTERBURNER_ON (1 << 2)
// Without this flag, the ramped path zeroes the sideways and vertical parts of prev_ramp_vel each
// frame.
#define PHYS_SLIDE_ENABLED (1 << 3)
// Set by each push. Ramp time constants are stretched while reduced_damp_decay is still running,
// so the flag alone, with an expired timestamp, changes nothing in the ramps.
#define PHYS_REDUCED_DAMP (1 << 4)
#define PHYS_SHOCK_SHAKE (1 << 5)
#define PHYS_DEAD_DAMP (1 << 6)
#define PHYS_AFTERBURNER_WAIT (1 << 7)
#define PHYS_CONST_VEL (1 << 8)
#define PHYS_WARP_IN (1 << 9)
#define PHYS_SPECIAL_WARP_IN (1 << 10)
#define PHYS_WARP_OUT (1 << 11)
#define PHYS_SPECIAL_WARP_OUT (1 << 12)
// Selects the booster limits, but the afterburner wins when both flags are set.
#define PHYS_BOOSTER_ON (1 << 13)
// Either this or PHYS_FORCE_GLIDE sends the controls down the glide path, where thrust adds to the
// current velocity instead of replacing it.
#define PHYS_GLIDING (1 << 14)
#define PHYS_FORCE_GLIDE (1 << 15)
// Scales the forward glide gain by side_slip_time_const / sim_time, as the two side axes do
// without any flag.
#define PHYS_NEWTONIAN_DAMP (1 << 16)
#define PHYS_NO_DAMP (1 << 17)
#define PHYS_BALLISTIC (1 << 18)
#define PHYS_VEL_SET_BY_SCRIPT (1 << 19)

constexpr float SUPERCAP_WARP_T_CONST = 0.651f;
constexpr float SUPERCAP_WARP_EXCESS_SPD_THRESHOLD = 5.0f;

// A push that changes the velocity by more than the first value is cut back to the second: a
// change of 600 becomes 440, while one of 480 is left alone.
constexpr float MAX_SHIP_WHACK_DELTA = 500.0f;
constexpr float RESET_SHIP_WHACK_DELTA = 440.0f;

// ---- Records -----------------------------------------------------------------------------------

struct physics_info {
	uint flags;
	// Divides impulses to give velocity changes, so it must not be zero when a push is applied.
	float mass;
	vec3d center_of_mass;
	matrix I_body_inv;
	float rotdamp;
	float side_slip_time_const;
	// Share of the heading turn rate that becomes an opposite bank. With heading input 0.5, a
	// heading limit of 2 and a constant of 0.5, the added bank rate is -0.5.
	float delta_bank_const;
	vec3d max_vel;
	vec3d afterburner_max_vel;
	vec3d booster_max_vel;
	vec3d max_rotvel;
	// A positive magnitude: the forward goal is held at or above its negative.
	float max_rear_vel;
	float forward_accel_time_const;
	float afterburner_forward_accel_time_const;
	float booster_forward_accel_time_const;
	float forward_decel_time_const;
	float slide_accel_time_const;
	float slide_decel_time_const;
	float shockwave_shake_amp;
	// Last output of the velocity ramps, in the object's frame: x sideways, y vertical, z forward.
	// It must follow outside changes to vel, or the next ramp starts from a stale speed.
	vec3d prev_ramp_vel;
	vec3d desired_vel;
	vec3d desired_rotvel;
	vec3d linear_thrust;
	vec3d rotational_thrust;
	vec3d vel;
	vec3d rotvel;
	float speed;
	float fspeed;
	float heading;
	matrix last_rotmat;
	// Timestamp. A push moves it to at least 500 ms ahead.
	int afterburner_decay;
	int shockwave_decay;
	// Timestamp kept at most 2000 ms ahead by update_reduced_damp_timestamp.
	int reduced_damp_decay;
	// Overrides cur_glide_cap when it is not zero. A negative value turns the glide speed cap off.
	float glide_cap;
	// Ramped in the controlled path even when not gliding, so a glide begins with a current limit.
	float cur_glide_cap;
	// Zero or more adds a fixed fraction of the goal per step. A negative value makes the gain
	// depend on the gap between speed and goal.
	float glide_accel_mult;
	float afterburner_max_reverse_vel;
	// Used as a ramp time constant, so a larger value means a slower gain in reverse speed.
	float afterburner_reverse_accel;
	// Counts as set when any element differs from zero. With Framerate_independent_turning on, the
	// control code then leaves desired_rotvel alone.
	matrix ai_desired_orient;
	vec3d acceleration;
	float gravity_const;
};

// Control flags of control_info.
#define CIF_DONT_BANK_WHEN_TURNING (1 << 0)
// Lets axis inputs go beyond -1..1 and also lifts the max_rear_vel limit.
#define CIF_DONT_CLAMP_MAX_VELOCITY (1 << 1)
// Skips the ramps and takes effect even without PHYS_CONTROLLED.
#define CIF_INSTANTANEOUS_ACCELERATION (1 << 2)

// One frame of flight control input, -1..1 per axis.
struct control_info {
	float pitch = 0.0f;
	float vertical = 0.0f;
	float heading = 0.0f;
	float sideways = 0.0f;
	float bank = 0.0f;
	float forward = 0.0f;
	// In percent: 30 adds 0.3 to forward, except when forward is exactly -1.
	float forward_cruise_percent = 0.0f;
	int control_flags = 0;
	int fire_primary_count = 0;
	int fire_secondary_count = 0;
	int fire_countermeasure_count = 0;
	int fire_debug_count = 0;
	int afterburner_start = 0;
	int afterburner_stop = 0;
};

// ---- Globals -----------------------------------------------------------------------------------

extern physics_info* Viewer_physics_info;
extern int Physics_viewer_direction;
extern float Physics_viewer_bank;

// ---- Integrator --------------------------------------------------------------------------------

void physics_init(physics_info* pi);
void physics_sim(vec3d* position, matrix* orient, physics_info* pi, const vec3d* gravity, float sim_time);
void physics_sim_vel(vec3d* position, physics_info* pi, matrix* orient, const vec3d* gravity, float sim_time);
void physics_sim_rot(matrix* orient, physics_info* pi, float sim_time);
void physics_sim_editor(vec3d* position, matrix* orient, physics_info* pi, float sim_time);
void physics_sim_rot_editor(matrix* orient, physics_info* pi, float sim_time);
void apply_physics(float damping, float desired_vel, float initial_vel, float t, float* new_vel, float* delta_pos);
int check_rotvel_limit(physics_info* pi);
void physics_add_point_mass_moi(matrix* moi, float mass, vec3d* pos);
void physics_set_viewer(physics_info* pi, int dir);
bool physics_lead_ballistic_trajectory(const vec3d* start, const vec3d* end_pos, const vec3d* target_vel,
                                       float weapon_speed, const vec3d* gravity, vec3d* out_direction);

// ---- Control input and ramps -------------------------------------------------------------------

void physics_read_flying_controls(matrix* orient, physics_info* pi, control_info* ci, float sim_time,
                                  vec3d* wash_rot = nullptr);
float velocity_ramp(float v_in, float v_goal, float ramp_time_const, float t);
float glide_ramp(float v_in, float v_goal, float ramp_time_const, float accel_mult, float t);

// ---- Impulses ----------------------------------------------------------------------------------

bool whack_below_limit(const vec3d* impulse);
bool whack_below_limit(float impulse);
void physics_calculate_and_apply_whack(const vec3d* impulse, const vec3d* pos, physics_info* pi,
                                       const matrix* orient, const matrix* inv_moi);
void physics_apply_whack(float orig_impulse, physics_info* pi, const vec3d* delta_rotvel, const vec3d* delta_vel,
                         const matrix* orient);
void physics_apply_shock(vec3d* direction_vec, float pressure, physics_info* pi, matrix* orient, vec3d* min,
                         vec3d* max, float radius);
void physics_collide_whack(vec3d* impulse, vec3d* world_delta_rotvel, physics_info* pi, matrix* orient,
                           bool is_landing, float max_rotvel);
void update_reduced_damp_timestamp(physics_info* pi, float impulse);
void physics_maybe_reset_speed_after_whack(physics_info* pi, const vec3d* previous_vel, const char* source);

// ---- Snapshots ---------------------------------------------------------------------------------

struct physics_snapshot {
	vec3d position;
	matrix orientation;
	vec3d velocity;
	vec3d desired_velocity;
	vec3d rotational_velocity;
	vec3d desired_rotational_velocity;
};

void physics_populate_snapshot_manual(physics_snapshot& destination, const vec3d& position, const matrix& orient,
                                      const vec3d& velocity, const vec3d& desired_velocity,
                                      const vec3d& rotational_velocity, const vec3d& desired_rotational_velocity);
void physics_apply_snapshot_manual(vec3d& position, matrix& orient, vec3d& velocity, vec3d& desired_velocity,
                                   const physics_snapshot& source);
void physics_apply_snapshot_manual(vec3d& position, matrix& orient, vec3d& velocity, vec3d& desired_velocity,
                                   vec3d& rotational_velocity, vec3d& desired_rotational_velocity,
                                   const physics_snapshot& source);
void physics_interpolate_snapshots(physics_snapshot& result, const physics_snapshot& before,
                                   const physics_snapshot& after, float percent);

// ---- Timed movement curve ----------------------------------------------------------------------

// One scalar moved to a target over a set time: accelerate to a cruising velocity, cruise, then
// accelerate to the final velocity. Anchored to the game clock at the moment it starts.
class avd_movement {
  public:
	avd_movement();

	void clear();
	void set(float position);
	void setAVD(float final_position, float total_movement_time, float starting_accleration_time,
	            float ending_acceleration_time, float final_velocity);
	// Takes no target position. Pf is worked out from the current velocity and the timing.
	void setVD(float total_movement_time, float ending_acceleration_time, float final_velocity);

	void update(float Time);
	void update();
	void get(float Time, float* Position, float* Velocity);
	void get(float* Position, float* Velocity);

	// Pc and Vc hold the result of the latest update, and the fields after them describe the
	// curve.
	float Pc;
	float Vc;
	int TSi;
	float Pi;
	float Vi;
	float Pf;
	// Times are in seconds, while TSi is in milliseconds. Zero or less here means that there is no
	// curve to follow.
	float Tf;
	float Tai;
	float Taf;
	float Vf;
	float Vm;
	float Ai;
	float Af;
};

// Which way the viewer looks, for physics_set_viewer.
#define PHYSICS_VIEWER_FRONT 0
#define PHYSICS_VIEWER_LEFT 1
#define PHYSICS_VIEWER_RIGHT 2
#define PHYSICS_VIEWER_REAR 3
#define PHYSICS_VIEWER_UP 4
