#pragma once

// Vectors, orientations and angles: the value types of 3D math and the vm_ free functions over
// them. x points right, y up, z forward. Every function takes its operands by pointer, writes
// its result through the first pointer, allocates nothing and keeps no state, except the random
// point generators, which draw from shared generators and belong to the game thread.

#include <ostream>

#include "globalincs/pstypes.h"
#include "math/floating.h"

// ---- Types -----------------------------------------------------------------------------------

typedef struct vec3d {
	union {
		struct {
			float x, y, z;
		} xyz;
		float a1d[3];
	};
} vec3d;

typedef struct vec2d {
	float x, y;
} vec2d;

typedef struct vec4 {
	union {
		struct {
			float x, y, z, w;
		} xyzw;
		float a1d[4];
	};
} vec4;

typedef struct uv_pair {
	float u, v;
} uv_pair;

typedef struct ivec3 {
	int x, y, z;
} ivec3;

// A·x + B·y + C·z + D = 0; (A, B, C) need not be of unit length.
typedef struct plane {
	float A, B, C, D;
} plane;

// Rows are the frame's own axes in the parent frame: a2d[i][j] is component j of row i.
typedef struct matrix {
	union {
		struct {
			vec3d rvec, uvec, fvec;
		} vec;
		float a2d[3][3];
		float a1d[9];
	};
} matrix;

// Transforms row vectors; a rigid transform keeps the translation in pos with w = 1.
typedef struct matrix4 {
	union {
		struct {
			vec4 rvec, uvec, fvec, pos;
		} vec;
		float a2d[4][4];
		float a1d[16];
	};
} matrix4;

// Pitch, bank, heading in radians.
typedef struct angles {
	float p, b, h;
} angles;

bool operator==(const uv_pair& left, const uv_pair& right);
bool operator<(const ivec3& left, const ivec3& right);

constexpr float PI = 3.1415927f;
constexpr float PI2 = 6.2831855f;
constexpr float PI_2 = 1.5707964f;

extern const vec3d vmd_zero_vector;
extern const vec3d vmd_scale_identity_vector;
extern const vec3d vmd_x_vector;
extern const vec3d vmd_y_vector;
extern const vec3d vmd_z_vector;
extern const matrix vmd_zero_matrix;
extern const matrix vmd_identity_matrix;
extern const matrix4 vmd_zero_matrix4;
extern const angles vmd_zero_angles;

// ---- Vectors: construction and arithmetic ----------------------------------------------------

vec3d vm_vec_new(float x, float y, float z);
vec4 vm_vec4_new(float x, float y, float z, float w);
vec3d vm_vec4_to_vec3(const vec4& v);
vec4 vm_vec3_to_ve4(const vec3d& v, float w = 1.0f);

void vm_vec_add(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_add2(vec3d* dest, const vec3d* src);
void vm_vec_sub(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_sub2(vec3d* dest, const vec3d* src);
void vm_vec_cmult(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_cmult2(vec3d* dest, const vec3d* src);
void vm_vec_cdiv(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_cdiv2(vec3d* dest, const vec3d* src);
void vm_vec_scale(vec3d* dest, float s);
void vm_vec_scale(vec4* dest, float s);
void vm_vec_copy_scale(vec3d* dest, const vec3d* src, float s);
void vm_vec_scale_add(vec3d* dest, const vec3d* src1, const vec3d* src2, float k);
void vm_vec_scale_add2(vec3d* dest, const vec3d* src, float k);
void vm_vec_scale_sub(vec3d* dest, const vec3d* src1, const vec3d* src2, float k);
void vm_vec_scale_sub2(vec3d* dest, const vec3d* src, float k);
void vm_vec_scale2(vec3d* dest, float n, float d);
void vm_vec_linear_interpolate(vec3d* dest, const vec3d* src0, const vec3d* src1, float k);
void vm_vec_min(vec3d* dest, const vec3d* src0, const vec3d* src1);
void vm_vec_max(vec3d* dest, const vec3d* src0, const vec3d* src1);
vec3d* vm_vec_avg(vec3d* dest, const vec3d* src0, const vec3d* src1);
vec3d* vm_vec_avg3(vec3d* dest, const vec3d* src0, const vec3d* src1, const vec3d* src2);
vec3d* vm_vec_avg4(vec3d* dest, const vec3d* src0, const vec3d* src1, const vec3d* src2, const vec3d* src3);
// n <= 0 gives the zero vector.
vec3d* vm_vec_avg_n(vec3d* dest, int n, const vec3d src[]);

// ---- Vectors: products, lengths, normalisation -----------------------------------------------

float vm_vec_dot(const vec3d* v0, const vec3d* v1);
float vm_vec_dot3(float x, float y, float z, const vec3d* v);
// dest must not be an operand.
vec3d* vm_vec_cross(vec3d* dest, const vec3d* src0, const vec3d* src1);
float vm_vec_mag(const vec3d* v);
float vm_vec_mag_squared(const vec3d* v);
float vm_vec_dist(const vec3d* v0, const vec3d* v1);
float vm_vec_dist_squared(const vec3d* v0, const vec3d* v1);
float asqrt(float x);

// A null vector becomes (1, 0, 0) with length 1 and a "Network" log line.
float vm_vec_copy_normalize(vec3d* dest, const vec3d* src);
float vm_vec_normalize(vec3d* v);
// Silent fallback: the zero vector (length 0) or (1, 0, 0) (length 1).
float vm_vec_copy_normalize_safe(vec3d* dest, const vec3d* src, bool fallbackToZeroVec = false);
float vm_vec_normalize_safe(vec3d* v, bool fallbackToZeroVec = false);
float vm_vec_normalized_dir(vec3d* dest, const vec3d* end, const vec3d* start);
// Leaves dst alone and returns false when src is shorter than threshold.
bool vm_maybe_normalize(vec3d* dst, const vec3d* src, float threshold);
bool vm_vec_is_normalized(const vec3d* v);

// ---- Vectors: comparisons and geometry -------------------------------------------------------

bool vm_vec_equal(const vec2d& self, const vec2d& other);
bool vm_vec_equal(const vec3d& self, const vec3d& other);
bool vm_vec_equal(const vec4& self, const vec4& other);
int vm_vec_same(const vec3d* v1, const vec3d* v2);
// 1 when the points are more than 0.005 apart.
int vm_vec_cmp(const vec3d* a, const vec3d* b);
bool is_valid_vec(const vec3d* v);
int vm_test_parallel(const vec3d* src0, const vec3d* src1);

vec3d* vm_vec_perp(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2);
vec3d* vm_vec_normal(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2);
float vm_vec_delta_ang_norm(const vec3d* v0, const vec3d* v1, const vec3d* uvec);
float vm_vec_delta_ang(const vec3d* v0, const vec3d* v1, const vec3d* uvec);
float vm_vec_projection_parallel(vec3d* component, const vec3d* src, const vec3d* unit_vec);
void vm_vec_projection_onto_plane(vec3d* projection, const vec3d* src, const vec3d* unit_normal);
void vm_project_point_onto_plane(vec3d* new_point, const vec3d* point, const vec3d* plane_normal,
	const vec3d* plane_point);
float vm_dist_to_plane(const vec3d* checkp, const vec3d* norm, const vec3d* planep);
float vm_vec_dot_to_point(const vec3d* dir, const vec3d* p1, const vec3d* p2);
void compute_point_on_plane(vec3d* q, const plane* planep, const vec3d* p);
// (0, 0) is left unchanged.
void vm_vec_boxscale(vec2d* vec, float scale);

inline vec3d operator+(const vec3d& a, const vec3d& b)
{
	vec3d r;
	vm_vec_add(&r, &a, &b);
	return r;
}
inline vec3d operator-(const vec3d& a, const vec3d& b)
{
	vec3d r;
	vm_vec_sub(&r, &a, &b);
	return r;
}
inline vec3d operator*(const vec3d& v, float s)
{
	vec3d r;
	vm_vec_copy_scale(&r, &v, s);
	return r;
}
inline vec3d operator*(float s, const vec3d& v)
{
	return v * s;
}
inline vec3d operator/(const vec3d& v, float s)
{
	return v * (1.0f / s);
}
inline vec3d operator/(const vec3d& a, const vec3d& b)
{
	vec3d r;
	vm_vec_cdiv(&r, &a, &b);
	return r;
}
inline vec3d& operator+=(vec3d& a, const vec3d& b)
{
	vm_vec_add2(&a, &b);
	return a;
}
inline vec3d& operator-=(vec3d& a, const vec3d& b)
{
	vm_vec_sub2(&a, &b);
	return a;
}
inline vec3d& operator*=(vec3d& v, float s)
{
	vm_vec_scale(&v, s);
	return v;
}
inline vec3d& operator/=(vec3d& v, float s)
{
	vm_vec_scale(&v, 1.0f / s);
	return v;
}
inline vec3d& operator*=(vec3d& a, const vec3d& b)
{
	vm_vec_cmult2(&a, &b);
	return a;
}
inline bool operator==(const vec3d& a, const vec3d& b)
{
	return vm_vec_same(&a, &b) != 0;
}
inline bool operator!=(const vec3d& a, const vec3d& b)
{
	return !(a == b);
}

std::ostream& operator<<(std::ostream& os, const vec3d& v);

// ---- Matrices: construction, rotation of vectors, products -----------------------------------

void vm_set_identity(matrix* m);
matrix vm_matrix_new(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8);
matrix vm_matrix_new(vec3d rvec, vec3d uvec, vec3d fvec);
angles vm_angles_new(float p, float b, float h);

// Into the frame (m·src); dest may be src.
vec3d* vm_vec_rotate(vec3d* dest, const vec3d* src, const matrix* m);
// Out of the frame (mᵀ·src); dest may be src.
vec3d* vm_vec_unrotate(vec3d* dest, const vec3d* src, const matrix* m);
vec3d* vm_rotate_vec_to_world(vec3d* world_vec, const vec3d* body_vec, const matrix* orient);
vec3d* vm_rotate_vec_to_body(vec3d* body_vec, const vec3d* world_vec, const matrix* orient);

matrix* vm_copy_transpose(matrix* dest, const matrix* src);
matrix* vm_transpose(matrix* m);
// dest = src1·src0: src1, given in src0's frame, expressed in src0's parent frame. dest may alias.
matrix* vm_matrix_x_matrix(matrix* dest, const matrix* src0, const matrix* src1);
void vm_matrix_add(matrix* dest, const matrix* src0, const matrix* src1);
void vm_matrix_sub(matrix* dest, const matrix* src0, const matrix* src1);
void vm_matrix_add2(matrix* dest, const matrix* src);
void vm_matrix_sub2(matrix* dest, const matrix* src);
matrix vm_stretch_matrix(const vec3d* stretch_dir, float stretch);

inline vec3d operator*(const matrix& m, const vec3d& v)
{
	vec3d r;
	vm_vec_rotate(&r, &v, &m);
	return r;
}
matrix operator*(const matrix& a, const matrix& b);
matrix operator+(const matrix& a, const matrix& b);
matrix& operator+=(matrix& a, const matrix& b);

// ---- Matrices and angles ---------------------------------------------------------------------

matrix* vm_angles_2_matrix(matrix* m, const angles* a);
// angle_index 0 pitch, 1 bank, 2 heading; any other gives the identity.
matrix* vm_angle_2_matrix(matrix* m, float a, int angle_index);
matrix* vm_vec_ang_2_matrix(matrix* m, const vec3d* v, float a);
void vm_rotate_matrix_by_angles(matrix* orient, const angles* tangles);
angles* vm_extract_angles_matrix(angles* a, const matrix* m);
angles* vm_extract_angles_matrix_alternate(angles* a, const matrix* m);
angles* vm_extract_angles_vector(angles* a, const vec3d* v);
float atan2_safe(float y, float x);

matrix* vm_vector_2_matrix(matrix* m, const vec3d* fvec, const vec3d* uvec = nullptr, const vec3d* rvec = nullptr);
matrix* vm_vector_2_matrix_norm(matrix* m, const vec3d* fvec, const vec3d* uvec = nullptr,
	const vec3d* rvec = nullptr);
matrix* vm_vector_2_matrix_uvec(matrix* m, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec = nullptr);
matrix* vm_vector_2_matrix_uvec_norm(matrix* m, const vec3d* fvec, const vec3d* uvec,
	const vec3d* rvec = nullptr);
matrix* vm_vector_2_matrix_gen_vectors(matrix* m);
matrix* vm_vector_2_matrix_gen_vectors_uvec(matrix* m);

// ---- Matrices: repair, inversion, comparison -------------------------------------------------

void vm_orthogonalize_one_vec(vec3d* dst, const vec3d* unit_normal, const vec3d* preference);
void vm_orthogonalize_two_vec(vec3d* dst1, vec3d* dst2, const vec3d* src1, const vec3d* src2,
	const vec3d* preference);
void vm_orthogonalize_matrix(matrix* m_src);
void vm_fix_matrix(matrix* m);
// Singular input gives the zero matrix and false; dest may be m.
bool vm_inverse_matrix(matrix* dest, const matrix* m);
bool vm_inverse_matrix4(matrix4* dest, const matrix4* m);
bool vm_matrix_equal(const matrix& self, const matrix& other);
bool vm_matrix_equal(const matrix4& self, const matrix4& other);
int vm_matrix_same(const matrix* m1, const matrix* m2);
// 1 when the orientations differ.
int vm_matrix_cmp(const matrix* a, const matrix* b);
int vm_check_matrix_for_zeros(const matrix* m);
bool is_valid_matrix(const matrix* m);
// A drag of (0, 0) gives the identity.
void vm_trackball(int idx, int idy, matrix* RotMat);

// ---- 4×4 transforms --------------------------------------------------------------------------

void vm_matrix4_set_identity(matrix4* out);
void vm_matrix4_set_transform(matrix4* out, const matrix* m, const vec3d* v);
void vm_matrix4_set_inverse_transform(matrix4* out, const matrix* m, const vec3d* v);
void vm_matrix4_set_orthographic(matrix4* out, const vec3d* max, const vec3d* min);
void vm_matrix4_get_orientation(matrix* out, const matrix4* m);
void vm_matrix4_get_offset(vec3d* out, const matrix4* m);
// dest must differ from both inputs.
void vm_matrix4_x_matrix4(matrix4* dest, const matrix4* src0, const matrix4* src1);
float vm_vec4_dot4(float x, float y, float z, float w, const vec4* v);
// dest must differ from src.
void vm_vec_transform(vec4* dest, const vec4* src, const matrix4* m);
// src as a point (pos true) or a direction; dest may be src.
void vm_vec_transform(vec3d* dest, const vec3d* src, const matrix4* m, bool pos = true);

// ---- Axis-angle rotations and interpolation --------------------------------------------------

void vm_quaternion_to_matrix(matrix* M, float a, float b, float c, float s);
void vm_quaternion_rotate(matrix* M, float theta, const vec3d* u);
void vm_matrix_to_rot_axis_and_angle(const matrix* m, float* theta, vec3d* rot_axis);
void vm_interpolate_matrices(matrix* out_orient, const matrix* curr_orient, const matrix* goal_orient, float t);
float vm_closest_angle_to_matrix(const matrix* mat, const vec3d* rot_axis, float* angle);
void vm_rot_point_around_line(vec3d* out, const vec3d* in, float angle, const vec3d* line_point,
	const vec3d* line_dir);
void vm_vec_interp_constant(vec3d* out, const vec3d* v0, const vec3d* v1, float t);
float vm_interp_angle(float* h, float desired_angle, float step_size, bool force_front = false);
float vm_delta_from_interp_angle(float current_angle, float desired_angle);
void vm_match_bank(vec3d* out_rvec, const vec3d* goal_fvec, const matrix* match_orient);
void vm_estimate_next_orientation(const matrix* last_orient, const matrix* current_orient, matrix* next_orient);

// ---- Turning under rate and acceleration limits ----------------------------------------------
// Rates, limits and rotation vectors are in the body frame: x pitch, y heading, z bank.

void vm_angular_move_matrix(const matrix* goal_orient, const matrix* curr_orient, const vec3d* w_in,
	float delta_t, matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit,
	bool no_directional_bias, bool force_no_overshoot = false);
void vm_angular_move_forward_vec(const vec3d* goal_f, const matrix* orient, const vec3d* w_in, float delta_t,
	float bank_vel, matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit,
	bool no_directional_bias);
vec3d vm_angular_move(const vec3d* goal, float delta_t, vec3d* vel, const vec3d* vel_limit,
	const vec3d* acc_limit, bool no_bank, bool force_no_overshoot, bool no_directional_bias);
float vm_angular_move_1dimension(float goal, float delta_t, float* vel, float vel_limit, float acc_limit,
	float slowdown_factor, bool force_no_overshoot);
void vm_angular_move_1dimension_calc(float goal, float* vel, float delta_t, float* dist, float vel_limit,
	float acc_limit);
float time_to_arrival(float goal, float vel, float vel_limit, float acc_limit);
float time_to_arrival_calc(float goal, float vel, float vel_limit, float acc_limit);
void get_camera_limits(const matrix* start_camera, const matrix* end_camera, float time, vec3d* acc_max,
	vec3d* w_max);

// ---- Line queries and bounding spheres -------------------------------------------------------

// Position along p0→p1 of the point nearest int_pnt; 9999.9 for a degenerate line.
float find_nearest_point_on_line(vec3d* nearest_point, const vec3d* p0, const vec3d* p1, const vec3d* int_pnt);
// 0 with *s set, −1 for parallel directions, −2 when the lines do not meet.
int find_intersection(float* s, const vec3d* p0, const vec3d* p1, const vec3d* dir0, const vec3d* dir1);
void find_point_on_line_nearest_skew_line(vec3d* dest, const vec3d* p1, const vec3d* d1, const vec3d* p2,
	const vec3d* d2);
// −1 before l0 (or a degenerate line), 0 within the segment, 1 beyond l1.
int vm_vec_dist_to_line(const vec3d* p, const vec3d* l0, const vec3d* l1, vec3d* nearest, float* dist);
void vm_vec_dist_squared_to_line(const vec3d* p, const vec3d* l0, const vec3d* l1, vec3d* nearest,
	float* dist_squared);
void vm_find_bounding_sphere(const vec3d* pnts, int num_pnts, vec3d* center, float* radius);

// ---- Random directions and points (game thread) ----------------------------------------------

void vm_vec_rand_vec(vec3d* rvec);
// Angles in degrees; orient, when given, replaces the axis in.
void vm_vec_random_cone(vec3d* out, const vec3d* in, float max_angle, const matrix* orient = nullptr);
void vm_vec_random_cone(vec3d* out, const vec3d* in, float min_angle, float max_angle,
	const matrix* orient = nullptr);
void vm_vec_random_in_circle(vec3d* out, const vec3d* in, const matrix* orient, float radius, bool on_edge,
	bool bias_towards_center = false);
void vm_vec_unit_sphere_point(vec3d* out, float z_scale, float phi_scale);
void vm_vec_random_in_sphere(vec3d* out, const vec3d* in, float radius, bool on_surface,
	bool bias_towards_center = false);
vec3d vm_well_distributed_rand_vec(int seed, const vec3d* offset = nullptr);
