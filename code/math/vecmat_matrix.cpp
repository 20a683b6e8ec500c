/*
 * Builds, combines, repairs and inverts 3×3 orientations and 4×4 transforms. Angles become
 * matrices through one shared sine and cosine routine, while direction vectors are first
 * normalised by a wrapper and then completed into a frame by cross products in its _norm
 * counterpart. Products rest on vm_vec_unrotate for 3×3 matrices and on the vec4 form of
 * vm_vec_transform for 4×4 ones, both treating rows as axes. Accumulated rotations are squared up
 * again by the orthogonalising helpers. The only shared data are constants, so results depend on
 * the arguments alone.
 */
#include "math/vecmat.h"

#include <cmath>

const matrix vmd_zero_matrix = {{{{{{0.0f, 0.0f, 0.0f}}}, {{{0.0f, 0.0f, 0.0f}}}, {{{0.0f, 0.0f, 0.0f}}}}}};
const matrix vmd_identity_matrix = {{{{{{1.0f, 0.0f, 0.0f}}}, {{{0.0f, 1.0f, 0.0f}}}, {{{0.0f, 0.0f, 1.0f}}}}}};
const matrix4 vmd_zero_matrix4 = {};
const angles vmd_zero_angles = {0.0f, 0.0f, 0.0f};

namespace {

// Repair threshold: ten machine epsilons.
constexpr float ORTHO_THRESHOLD = 10.0f * FLT_EPSILON;

// Takes sines and cosines rather than angles, so callers that already have them, or need a fixed 0
// and 1 for an unused angle, skip the trigonometry. Bank turns about the forward axis, which is
// why fvec depends on pitch and heading only. Each pair must satisfy sin² + cos² = 1 or the rows
// are not orthonormal.
matrix* sincos_2_matrix(matrix* m, float sinp, float cosp, float sinb, float cosb, float sinh, float cosh)
{
	const float sbsh = sinb * sinh;
	const float cbch = cosb * cosh;
	const float cbsh = cosb * sinh;
	const float sbch = sinb * cosh;

	m->vec.rvec.xyz.x = cbch + sinp * sbsh;
	m->vec.uvec.xyz.z = sbsh + sinp * cbch;
	m->vec.uvec.xyz.x = sinp * cbsh - sbch;
	m->vec.rvec.xyz.z = sinp * sbch - cbsh;
	m->vec.fvec.xyz.x = sinh * cosp;
	m->vec.rvec.xyz.y = sinb * cosp;
	m->vec.uvec.xyz.y = cosb * cosp;
	m->vec.fvec.xyz.z = cosh * cosp;
	m->vec.fvec.xyz.y = -sinp;
	return m;
}

void vm_vec_outer_product(matrix* mat, const vec3d* v)
{
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			mat->a2d[i][j] = v->a1d[i] * v->a1d[j];
		}
	}
}

} // namespace

void vm_set_identity(matrix* m)
{
	*m = vmd_identity_matrix;
}

matrix vm_matrix_new(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
{
	matrix m;
	m.a1d[0] = a0;
	m.a1d[1] = a1;
	m.a1d[2] = a2;
	m.a1d[3] = a3;
	m.a1d[4] = a4;
	m.a1d[5] = a5;
	m.a1d[6] = a6;
	m.a1d[7] = a7;
	m.a1d[8] = a8;
	return m;
}

matrix vm_matrix_new(vec3d rvec, vec3d uvec, vec3d fvec)
{
	matrix m;
	m.vec.rvec = rvec;
	m.vec.uvec = uvec;
	m.vec.fvec = fvec;
	return m;
}

angles vm_angles_new(float p, float b, float h)
{
	return angles{p, b, h};
}

vec3d* vm_vec_rotate(vec3d* dest, const vec3d* src, const matrix* m)
{
	// The copy lets dest alias src: without it, the new x would feed into the y and z dot
	// products.
	const vec3d s = *src;
	dest->xyz.x = vm_vec_dot(&s, &m->vec.rvec);
	dest->xyz.y = vm_vec_dot(&s, &m->vec.uvec);
	dest->xyz.z = vm_vec_dot(&s, &m->vec.fvec);
	return dest;
}

// Sums the rows weighted by the components of src, which is multiplication by the transpose. For
// an orthonormal matrix this undoes vm_vec_rotate: with a heading of 90 degrees fvec is (1, 0, 0),
// so (0, 0, 1) becomes (1, 0, 0), and vm_vec_rotate takes it back.
vec3d* vm_vec_unrotate(vec3d* dest, const vec3d* src, const matrix* m)
{
	const vec3d s = *src;
	dest->xyz.x = s.xyz.x * m->vec.rvec.xyz.x + s.xyz.y * m->vec.uvec.xyz.x + s.xyz.z * m->vec.fvec.xyz.x;
	dest->xyz.y = s.xyz.x * m->vec.rvec.xyz.y + s.xyz.y * m->vec.uvec.xyz.y + s.xyz.z * m->vec.fvec.xyz.y;
	dest->xyz.z = s.xyz.x * m->vec.rvec.xyz.z + s.xyz.y * m->vec.uvec.xyz.z + s.xyz.z * m->vec.fvec.xyz.z;
	return dest;
}

vec3d* vm_rotate_vec_to_world(vec3d* world_vec, const vec3d* body_vec, const matrix* orient)
{
	return vm_vec_rotate(world_vec, body_vec, orient);
}

vec3d* vm_rotate_vec_to_body(vec3d* body_vec, const vec3d* world_vec, const matrix* orient)
{
	return vm_vec_unrotate(body_vec, world_vec, orient);
}

matrix* vm_copy_transpose(matrix* dest, const matrix* src)
{
	// In place, the first swaps would overwrite elements still to be read; vm_transpose takes a
	// copy for that case.
	Assert(dest != src);
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			dest->a2d[i][j] = src->a2d[j][i];
		}
	}
	return dest;
}

matrix* vm_transpose(matrix* m)
{
	const matrix t = *m;
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			m->a2d[i][j] = t.a2d[j][i];
		}
	}
	return m;
}

matrix* vm_matrix_x_matrix(matrix* dest, const matrix* src0, const matrix* src1)
{
	// Each row of src1 is an axis written in src0's frame, so unrotating it by src0 gives that
	// axis in the parent frame. The rows collect in t because dest may be either input.
	matrix t;
	vm_vec_unrotate(&t.vec.rvec, &src1->vec.rvec, src0);
	vm_vec_unrotate(&t.vec.uvec, &src1->vec.uvec, src0);
	vm_vec_unrotate(&t.vec.fvec, &src1->vec.fvec, src0);
	*dest = t;
	return dest;
}

matrix operator*(const matrix& a, const matrix& b)
{
	matrix r;
	// The operands are swapped because the function computes src1·src0. This gives the usual
	// product a·b, so (a * b) * v equals a * (b * v) apart from rounding.
	vm_matrix_x_matrix(&r, &b, &a);
	return r;
}

void vm_matrix_add(matrix* dest, const matrix* src0, const matrix* src1)
{
	vm_vec_add(&dest->vec.rvec, &src0->vec.rvec, &src1->vec.rvec);
	vm_vec_add(&dest->vec.uvec, &src0->vec.uvec, &src1->vec.uvec);
	vm_vec_add(&dest->vec.fvec, &src0->vec.fvec, &src1->vec.fvec);
}

void vm_matrix_sub(matrix* dest, const matrix* src0, const matrix* src1)
{
	vm_vec_sub(&dest->vec.rvec, &src0->vec.rvec, &src1->vec.rvec);
	vm_vec_sub(&dest->vec.uvec, &src0->vec.uvec, &src1->vec.uvec);
	vm_vec_sub(&dest->vec.fvec, &src0->vec.fvec, &src1->vec.fvec);
}

void vm_matrix_add2(matrix* dest, const matrix* src)
{
	vm_matrix_add(dest, dest, src);
}

void vm_matrix_sub2(matrix* dest, const matrix* src)
{
	vm_matrix_sub(dest, dest, src);
}

matrix operator+(const matrix& a, const matrix& b)
{
	matrix r;
	vm_matrix_add(&r, &a, &b);
	return r;
}

matrix& operator+=(matrix& a, const matrix& b)
{
	vm_matrix_add2(&a, &b);
	return a;
}

// Computes I + (stretch − 1)·d·dᵀ, which scales along d and leaves perpendicular directions alone.
// stretch_dir must be of unit length, or its squared length enters the factor. For d (1, 0, 0) and
// stretch 2, only the first diagonal element changes, from 1 to 2; stretch 1 gives the identity.
matrix vm_stretch_matrix(const vec3d* stretch_dir, float stretch)
{
	matrix outer;
	vm_vec_outer_product(&outer, stretch_dir);
	for (float& e : outer.a1d) {
		e *= stretch - 1.0f;
	}
	matrix r = vmd_identity_matrix;
	vm_matrix_add2(&r, &outer);
	return r;
}

matrix* vm_angles_2_matrix(matrix* m, const angles* a)
{
	return sincos_2_matrix(m, sinf(a->p), cosf(a->p), sinf(a->b), cosf(a->b), sinf(a->h), cosf(a->h));
}

matrix* vm_angle_2_matrix(matrix* m, float a, int angle_index)
{
	const float s = sinf(a);
	const float c = cosf(a);
	// An angle that is not used passes sine 0 and cosine 1, the values for zero rotation.
	switch (angle_index) {
	case 0:
		return sincos_2_matrix(m, s, c, 0.0f, 1.0f, 0.0f, 1.0f);
	case 1:
		return sincos_2_matrix(m, 0.0f, 1.0f, s, c, 0.0f, 1.0f);
	case 2:
		return sincos_2_matrix(m, 0.0f, 1.0f, 0.0f, 1.0f, s, c);
	default:
		vm_set_identity(m);
		return m;
	}
}

matrix* vm_vec_ang_2_matrix(matrix* m, const vec3d* v, float a)
{
	// Reads the sines and cosines back out of the forward vector, whose y is −sin(pitch) and whose
	// x and z are the heading's sine and cosine times cos(pitch). v must be of unit length. For
	// (0.6, 0, 0.8) the pitch is 0 and the heading has sine 0.6 and cosine 0.8.
	const float sinp = -v->xyz.y;
	const float cosp = sqrtf(1.0f - sinp * sinp);
	if (cosp == 0.0f) {
		// A vertical forward vector has no heading; keep the bank alone.
		return sincos_2_matrix(m, sinp, 0.0f, sinf(a), cosf(a), 0.0f, 1.0f);
	}
	return sincos_2_matrix(m, sinp, cosp, sinf(a), cosf(a), v->xyz.x / cosp, v->xyz.z / cosp);
}

void vm_rotate_matrix_by_angles(matrix* orient, const angles* tangles)
{
	matrix r;
	vm_angles_2_matrix(&r, tangles);
	// The turn is taken in orient's own frame, since r is the second operand. Repeated products
	// drift away from orthonormal through rounding, so the result is squared up at once.
	vm_matrix_x_matrix(orient, orient, &r);
	vm_orthogonalize_matrix(orient);
}

float atan2_safe(float y, float x)
{
	// The C standard lets atan2 report a domain error when both arguments are zero; here a missing
	// direction counts as angle 0.
	if (x == 0.0f && y == 0.0f) {
		return 0.0f;
	}
	return atan2f(y, x);
}

angles* vm_extract_angles_matrix(angles* a, const matrix* m)
{
	const vec3d& f = m->vec.fvec;
	// The forward row is (sinh·cosp, −sinp, cosh·cosp), so the common factor cosp drops out of the
	// heading.
	a->h = atan2_safe(f.xyz.x, f.xyz.z);
	const float sinh = sinf(a->h);
	const float cosh = cosf(a->h);
	// This is cos(pitch) times the square of the larger of the heading's sine and cosine, not
	// cos(pitch) itself. Choosing the larger keeps that square at one half or more, so the value
	// does not vanish merely because the heading lies on an axis.
	const float cosp = (std::fabs(sinh) > std::fabs(cosh)) ? f.xyz.x * sinh : f.xyz.z * cosh;
	// Pitch needs the true horizontal length, so it does not use the scaled cosp.
	a->p = atan2_safe(-f.xyz.y, sqrtf(f.xyz.x * f.xyz.x + f.xyz.z * f.xyz.z));
	// Looking straight up or down, bank and heading turn about the same axis and cannot be told
	// apart; bank is set to 0. Otherwise the scale in cosp divides out of both arguments.
	if (cosp == 0.0f) {
		a->b = 0.0f;
	} else {
		a->b = atan2_safe(m->vec.rvec.xyz.y / cosp, m->vec.uvec.xyz.y / cosp);
	}
	return a;
}

angles* vm_extract_angles_matrix_alternate(angles* a, const matrix* m)
{
	Assert(a != NULL);
	Assert(m != NULL);
	a->p = asinf_safe(-m->vec.fvec.xyz.y);
	// Beyond 0.9999 cos(pitch) is under about 0.0142, too small to split bank from heading
	// reliably. The whole turn goes into the heading, read from the right vector, which is (cosh,
	// 0, −sinh) when bank and pitch are zero and keeps those x and z values at any pitch while
	// bank is zero.
	if (std::fabs(m->vec.fvec.xyz.y) > 0.9999f) {
		a->b = 0.0f;
		a->h = atan2f(-m->vec.rvec.xyz.z, m->vec.rvec.xyz.x);
	} else {
		a->h = atan2f(m->vec.fvec.xyz.x, m->vec.fvec.xyz.z);
		a->b = atan2f(m->vec.rvec.xyz.y, m->vec.uvec.xyz.y);
	}
	return a;
}

angles* vm_extract_angles_vector(angles* a, const vec3d* v)
{
	vec3d t;
	vm_vec_copy_normalize(&t, v);
	a->b = 0.0f;
	a->p = asinf_safe(-t.xyz.y);
	a->h = atan2_safe(t.xyz.z, t.xyz.x);
	return a;
}

// Fills the right and up rows from a unit forward row already in place, with no bank: the right
// vector always lies in the horizontal plane.
matrix* vm_vector_2_matrix_gen_vectors(matrix* m)
{
	vec3d* xvec = &m->vec.rvec;
	vec3d* yvec = &m->vec.uvec;
	const vec3d* zvec = &m->vec.fvec;

	// A vertical forward vector has no horizontal part to build from, so x is taken as right. The
	// sign keeps up equal to forward × right: forward (0, 1, 0) gives up (0, 0, −1).
	if (zvec->xyz.x == 0.0f && zvec->xyz.z == 0.0f) {
		*xvec = vmd_x_vector;
		*yvec = vm_vec_new(0.0f, 0.0f, zvec->xyz.y < 0.0f ? 1.0f : -1.0f);
	} else {
		*xvec = vm_vec_new(zvec->xyz.z, 0.0f, -zvec->xyz.x);
		// (z, 0, −x) is as long as the horizontal part of the forward vector, hence shorter than 1
		// on a slope. The cross product after it needs no normalising, as both operands are then
		// perpendicular unit vectors.
		vm_vec_normalize(xvec);
		vm_vec_cross(yvec, zvec, xvec);
	}
	return m;
}

// The counterpart that starts from a unit up row and derives right and forward, again with a
// horizontal right vector. An up vector of (0, 1, 0) yields the identity.
matrix* vm_vector_2_matrix_gen_vectors_uvec(matrix* m)
{
	vec3d* xvec = &m->vec.rvec;
	const vec3d* yvec = &m->vec.uvec;
	vec3d* zvec = &m->vec.fvec;

	if (yvec->xyz.x == 0.0f && yvec->xyz.z == 0.0f) {
		*xvec = vmd_x_vector;
		*zvec = vm_vec_new(0.0f, 0.0f, yvec->xyz.y > 0.0f ? 1.0f : -1.0f);
	} else {
		*xvec = vm_vec_new(yvec->xyz.z, 0.0f, -yvec->xyz.x);
		vm_vec_normalize(xvec);
		vm_vec_cross(zvec, xvec, yvec);
	}
	return m;
}

// The forward vector is kept exactly and the other hints bend to fit it. uvec takes precedence,
// and rvec is ignored whenever uvec is given, even if uvec turns out to be parallel to fvec.
matrix* vm_vector_2_matrix_norm(matrix* m, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	Assertion(fvec == nullptr || vm_vec_is_normalized(fvec), "if fvec is provided, it must be normalized!");
	Assertion(uvec == nullptr || vm_vec_is_normalized(uvec), "if uvec is provided, it must be normalized!");
	Assertion(rvec == nullptr || vm_vec_is_normalized(rvec), "if rvec is provided, it must be normalized!");
	Assert(fvec != NULL);

	// Building in a temporary lets the input vectors be rows of m itself.
	matrix temp = vmd_identity_matrix;
	vec3d* xvec = &temp.vec.rvec;
	vec3d* yvec = &temp.vec.uvec;
	vec3d* zvec = &temp.vec.fvec;

	*zvec = *fvec;

	if (uvec != nullptr) {
		*yvec = *uvec;
		vm_vec_cross(xvec, yvec, zvec);
		if (vm_vec_equal(*xvec, vmd_zero_vector)) {
			// The up hint is parallel to the forward vector: it says nothing.
			vm_vector_2_matrix_gen_vectors(&temp);
		} else {
			// The cross product of two unit vectors is as long as the sine of the angle between
			// them, so it is shorter than 1 unless they were perpendicular. Up is then recomputed,
			// which tilts the hint into the plane perpendicular to forward.
			vm_vec_normalize(xvec);
			vm_vec_cross(yvec, zvec, xvec);
		}
	} else if (rvec != nullptr) {
		*xvec = *rvec;
		vm_vec_cross(yvec, zvec, xvec);
		vm_vec_normalize(yvec);
		// The given right vector need not be perpendicular to forward, so it is replaced by the
		// one that is.
		vm_vec_cross(xvec, yvec, zvec);
	} else {
		vm_vector_2_matrix_gen_vectors(&temp);
	}

	*m = temp;
	return m;
}

matrix* vm_vector_2_matrix(matrix* m, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	// Normalised copies leave the caller's vectors untouched. fvec is required, while absent hints
	// stay null so that the _norm version can tell them from given ones.
	vec3d fvec_norm;
	vm_vec_copy_normalize(&fvec_norm, fvec);
	vec3d uvec_norm;
	if (uvec != nullptr) {
		vm_vec_copy_normalize(&uvec_norm, uvec);
	}
	vec3d rvec_norm;
	if (rvec != nullptr) {
		vm_vec_copy_normalize(&rvec_norm, rvec);
	}
	return vm_vector_2_matrix_norm(m, &fvec_norm, uvec != nullptr ? &uvec_norm : nullptr,
		rvec != nullptr ? &rvec_norm : nullptr);
}

// Here the up vector is the one kept exactly when given, and forward is tilted to fit it. Only
// when uvec is null does forward lead, as in vm_vector_2_matrix_norm. Either of the two may be
// missing, but not both.
matrix* vm_vector_2_matrix_uvec_norm(matrix* m, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	Assertion(fvec == nullptr || vm_vec_is_normalized(fvec), "if fvec is provided, it must be normalized!");
	Assertion(uvec == nullptr || vm_vec_is_normalized(uvec), "if uvec is provided, it must be normalized!");
	Assertion(rvec == nullptr || vm_vec_is_normalized(rvec), "if rvec is provided, it must be normalized!");
	Assertion(fvec != nullptr || uvec != nullptr, "vm_vector_2_matrix_uvec_norm requires one of fvec or uvec!");

	matrix temp = vmd_identity_matrix;
	vec3d* xvec = &temp.vec.rvec;
	vec3d* yvec = &temp.vec.uvec;
	vec3d* zvec = &temp.vec.fvec;

	if (uvec != nullptr) {
		*yvec = *uvec;
		if (fvec != nullptr) {
			*zvec = *fvec;
			vm_vec_cross(xvec, yvec, zvec);
			vm_vec_normalize(xvec);
			// Forward is rebuilt from right and up, so the given fvec decides only which way the
			// frame turns about the up axis.
			vm_vec_cross(zvec, xvec, yvec);
		} else if (rvec != nullptr) {
			*xvec = *rvec;
			vm_vec_cross(zvec, xvec, yvec);
			vm_vec_normalize(zvec);
			vm_vec_cross(xvec, yvec, zvec);
		} else {
			vm_vector_2_matrix_gen_vectors_uvec(&temp);
		}
	} else if (fvec != nullptr) {
		*zvec = *fvec;
		if (rvec != nullptr) {
			*xvec = *rvec;
			vm_vec_cross(yvec, zvec, xvec);
			vm_vec_normalize(yvec);
			vm_vec_cross(xvec, yvec, zvec);
		} else {
			vm_vector_2_matrix_gen_vectors(&temp);
		}
	}

	*m = temp;
	return m;
}

matrix* vm_vector_2_matrix_uvec(matrix* m, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	vec3d fvec_norm, uvec_norm, rvec_norm;
	if (fvec != nullptr) {
		vm_vec_copy_normalize(&fvec_norm, fvec);
	}
	if (uvec != nullptr) {
		vm_vec_copy_normalize(&uvec_norm, uvec);
	}
	if (rvec != nullptr) {
		vm_vec_copy_normalize(&rvec_norm, rvec);
	}
	return vm_vector_2_matrix_uvec_norm(m, fvec != nullptr ? &fvec_norm : nullptr,
		uvec != nullptr ? &uvec_norm : nullptr, rvec != nullptr ? &rvec_norm : nullptr);
}

// Produces a unit vector perpendicular to unit_normal, as close to preference as possible. The
// projection removes the part along the normal; a preference that is null, tiny or nearly parallel
// to the normal leaves too little to use, and a fixed axis replaces it.
void vm_orthogonalize_one_vec(vec3d* dst, const vec3d* unit_normal, const vec3d* preference)
{
	if (preference != nullptr) {
		vm_vec_projection_onto_plane(dst, preference, unit_normal);
		if (vm_maybe_normalize(dst, dst, ORTHO_THRESHOLD)) {
			// If the preference was almost parallel to the normal, little of it survived the
			// projection, and normalising magnified the rounding error with it. A second
			// projection removes that error.
			if (std::fabs(vm_vec_dot(dst, unit_normal)) > 1e-4f) {
				vm_vec_projection_onto_plane(dst, dst, unit_normal);
				vm_vec_normalize(dst);
			}
			return;
		}
	}
	vm_vec_projection_onto_plane(dst, &vmd_z_vector, unit_normal);
	if (vm_maybe_normalize(dst, dst, ORTHO_THRESHOLD)) {
		return;
	}
	// Reached only when the normal lies almost along z. The y axis is then already perpendicular
	// to it and keeps its unit length to within rounding: normal (0, 0, 1) gives (0, 1, 0).
	vm_vec_projection_onto_plane(dst, &vmd_y_vector, unit_normal);
}

void vm_orthogonalize_two_vec(vec3d* dst1, vec3d* dst2, const vec3d* src1, const vec3d* src2,
	const vec3d* preference)
{
	// The first usable source keeps its direction and the other is bent to fit it, so src1 has
	// priority. dst1 is written before src2 is read; the two must not be the same vector.
	if (vm_maybe_normalize(dst1, src1, ORTHO_THRESHOLD)) {
		vm_orthogonalize_one_vec(dst2, dst1, src2);
	} else if (vm_maybe_normalize(dst2, src2, ORTHO_THRESHOLD)) {
		vm_orthogonalize_one_vec(dst1, dst2, src1);
	} else {
		if (preference == nullptr || !vm_maybe_normalize(dst1, preference, ORTHO_THRESHOLD)) {
			*dst1 = vmd_x_vector;
		}
		vm_orthogonalize_one_vec(dst2, dst1, src2);
	}
}

void vm_orthogonalize_matrix(matrix* m_src)
{
	// Results go to locals because all three old rows serve as inputs. Right is rebuilt last as up
	// × forward, which makes the frame right-angled with x, y and z in their standard order.
	vec3d f, u;
	vm_orthogonalize_two_vec(&f, &u, &m_src->vec.fvec, &m_src->vec.uvec, &m_src->vec.rvec);
	vm_vec_cross(&m_src->vec.rvec, &u, &f);
	m_src->vec.fvec = f;
	m_src->vec.uvec = u;
}

void vm_fix_matrix(matrix* m)
{
	vec3d& f = m->vec.fvec;
	vec3d& u = m->vec.uvec;
	vec3d& r = m->vec.rvec;
	const float fmag = vm_vec_mag(&f);
	const float umag = vm_vec_mag(&u);
	const float rmag = vm_vec_mag(&r);

	if (fmag <= 0.0f) {
		if (umag > 0.0f && rmag > 0.0f && !vm_test_parallel(&u, &r)) {
			vm_vec_cross(&f, &u, &r);
			vm_vec_normalize(&f);
		} else if (umag > 0.0f) {
			const bool on_z = u.xyz.x == 0.0f && u.xyz.y == 0.0f && u.xyz.z != 0.0f;
			f = on_z ? vmd_x_vector : vmd_z_vector;
		}
	} else {
		// A usable forward row keeps its direction; the remaining steps adjust up and right around
		// it.
		vm_vec_normalize(&f);
	}

	// Up is used if it is non-zero and not parallel to forward. Failing that it is derived from
	// the right row, and failing that from a fixed axis.
	if (umag > 0.0f && !vm_test_parallel(&f, &u)) {
		vm_vec_normalize(&u);
	} else if (rmag <= 0.0f || vm_test_parallel(&f, &r)) {
		// The y axis serves as up unless forward itself is vertical, where it would be parallel
		// and the cross product below would vanish.
		const bool on_y = f.xyz.x == 0.0f && f.xyz.z == 0.0f && f.xyz.y != 0.0f;
		u = on_y ? vm_vec_new(0.0f, 0.0f, -1.0f) : vmd_y_vector;
	} else {
		vm_vec_cross(&u, &f, &r);
		vm_vec_normalize(&u);
	}

	// Up may still lean towards forward here. The first cross product gives a right vector
	// perpendicular to both, and the last one replaces up with its perpendicular version.
	vm_vec_cross(&r, &u, &f);
	vm_vec_normalize(&r);
	vm_vec_cross(&u, &f, &r);
}

bool vm_inverse_matrix(matrix* dest, const matrix* m)
{
	// Reading every element into doubles first allows dest to be m, and keeps more precision in
	// the differences of products below.
	const double m00 = m->a2d[0][0], m01 = m->a2d[0][1], m02 = m->a2d[0][2];
	const double m10 = m->a2d[1][0], m11 = m->a2d[1][1], m12 = m->a2d[1][2];
	const double m20 = m->a2d[2][0], m21 = m->a2d[2][1], m22 = m->a2d[2][2];

	// The transposed cofactors; dividing them by the determinant gives the inverse.
	double adj[3][3];
	adj[0][0] = m11 * m22 - m12 * m21;
	adj[0][1] = m02 * m21 - m01 * m22;
	adj[0][2] = m01 * m12 - m02 * m11;
	adj[1][0] = m12 * m20 - m10 * m22;
	adj[1][1] = m00 * m22 - m02 * m20;
	adj[1][2] = m02 * m10 - m00 * m12;
	adj[2][0] = m10 * m21 - m11 * m20;
	adj[2][1] = m01 * m20 - m00 * m21;
	adj[2][2] = m00 * m11 - m01 * m10;

	// Only a determinant of exactly zero counts as singular. A nearly singular matrix passes and
	// yields very large elements.
	const double det = m00 * adj[0][0] + m01 * adj[1][0] + m02 * adj[2][0];
	if (det == 0.0) {
		*dest = vmd_zero_matrix;
		return false;
	}
	const double inv_det = 1.0 / det;
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			dest->a2d[i][j] = static_cast<float>(adj[i][j] * inv_det);
		}
	}
	return true;
}

bool vm_inverse_matrix4(matrix4* dest, const matrix4* src)
{
	const float* m = src->a1d;
	// The transposed cofactors are gathered here before dest is written, so dest may be the
	// source. Unlike the 3×3 version, this one works in single precision.
	float inv[16];

	inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
			 m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
	inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
			 m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
	inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
			 m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
	inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
			  m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
	inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
			 m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
	inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
			 m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
	inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
			 m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
	inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
			  m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
	inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
			 m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
	inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
			 m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
	inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
			  m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
	inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
			  m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
	inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
			 m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
	inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
			 m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
	inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
			  m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
	inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
			  m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

	// Expands along the first row, reusing the four cofactors that sit in the first column of inv.
	const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
	if (det == 0.0f) {
		*dest = vmd_zero_matrix4;
		return false;
	}
	const float inv_det = 1.0f / det;
	for (int i = 0; i < 16; ++i) {
		dest->a1d[i] = inv[i] * inv_det;
	}
	return true;
}

bool vm_matrix_equal(const matrix& self, const matrix& other)
{
	return vm_vec_equal(self.vec.fvec, other.vec.fvec) && vm_vec_equal(self.vec.uvec, other.vec.uvec) &&
		   vm_vec_equal(self.vec.rvec, other.vec.rvec);
}

bool vm_matrix_equal(const matrix4& self, const matrix4& other)
{
	return vm_vec_equal(self.vec.fvec, other.vec.fvec) && vm_vec_equal(self.vec.uvec, other.vec.uvec) &&
		   vm_vec_equal(self.vec.rvec, other.vec.rvec) && vm_vec_equal(self.vec.pos, other.vec.pos);
}

// Exact comparison without tolerance: one rounding step makes two matrices differ, and a matrix
// holding a NaN is not even the same as itself.
int vm_matrix_same(const matrix* m1, const matrix* m2)
{
	for (int i = 0; i < 9; ++i) {
		if (m1->a1d[i] != m2->a1d[i]) {
			return 0;
		}
	}
	return 1;
}

int vm_matrix_cmp(const matrix* a, const matrix* b)
{
	// For unit rows the dot product is the cosine of the angle between them, about 1 − θ²/2, so
	// this tolerance corresponds to a turn of roughly 0.001 radians.
	constexpr float tolerance = 5e-7f;
	const float tu = std::fabs(vm_vec_dot(&a->vec.uvec, &b->vec.uvec) - 1.0f);
	const float tf = std::fabs(vm_vec_dot(&a->vec.fvec, &b->vec.fvec) - 1.0f);
	const float tr = std::fabs(vm_vec_dot(&a->vec.rvec, &b->vec.rvec) - 1.0f);
	return (tu > tolerance || tf > tolerance || tr > tolerance) ? 1 : 0;
}

int vm_check_matrix_for_zeros(const matrix* m)
{
	const auto zero_row = [](const vec3d& v) {
		return v.xyz.x == 0.0f && v.xyz.y == 0.0f && v.xyz.z == 0.0f;
	};
	if (zero_row(m->vec.fvec) || zero_row(m->vec.rvec) || zero_row(m->vec.uvec)) {
		return 1;
	}
	// A zero column makes a matrix singular just as a zero row does, even when each row has some
	// non-zero element.
	for (int j = 0; j < 3; ++j) {
		if (m->a2d[0][j] == 0.0f && m->a2d[1][j] == 0.0f && m->a2d[2][j] == 0.0f) {
			return 1;
		}
	}
	return 0;
}

bool is_valid_matrix(const matrix* m)
{
	return is_valid_vec(&m->vec.fvec) && is_valid_vec(&m->vec.uvec) && is_valid_vec(&m->vec.rvec);
}

// Turns the view by an angle whose tangent is the drag length over Radius, about the axis in the
// screen plane perpendicular to the drag. Screen y is negated first. A drag of (100, 0) gives dr =
// 100, hence 45 degrees and a forward row of about (0.707, 0, 0.707).
void vm_trackball(int idx, int idy, matrix* RotMat)
{
	constexpr float Radius = 100.0f;
	const float dx = static_cast<float>(idx);
	const float dy = -static_cast<float>(idy);
	const float dr = sqrtf(dx * dx + dy * dy);
	// Without a drag there is no direction, and the divisions by dr would fail.
	if (dr == 0.0f) {
		vm_set_identity(RotMat);
		return;
	}
	const float denom = sqrtf(Radius * Radius + dr * dr);
	const float cos_theta = Radius / denom;
	const float sin_theta = dr / denom;
	const float k = 1.0f - cos_theta;
	const float ex = dx / dr;
	const float ey = dy / dr;

	RotMat->vec.rvec = vm_vec_new(ey * ey * k + cos_theta, -ex * ey * k, -ex * sin_theta);
	RotMat->vec.uvec = vm_vec_new(-ex * ey * k, ex * ex * k + cos_theta, -ey * sin_theta);
	RotMat->vec.fvec = vm_vec_new(ex * sin_theta, ey * sin_theta, cos_theta);
}

void vm_matrix4_set_identity(matrix4* out)
{
	*out = vmd_zero_matrix4;
	out->a2d[0][0] = out->a2d[1][1] = out->a2d[2][2] = out->a2d[3][3] = 1.0f;
}

void vm_matrix4_set_transform(matrix4* out, const matrix* m, const vec3d* v)
{
	// Starting from the identity supplies the fourth column (0, 0, 0, 1), which the loop and the
	// translation below do not write.
	vm_matrix4_set_identity(out);
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			out->a2d[i][j] = m->a2d[i][j];
		}
	}
	out->vec.pos.xyzw.x = v->xyz.x;
	out->vec.pos.xyzw.y = v->xyz.y;
	out->vec.pos.xyzw.z = v->xyz.z;
}

// Uses the transpose as the inverse, so m must be orthonormal; scaling or shear needs
// vm_inverse_matrix4. The translation is −v rotated into the frame, because the inverse must
// subtract v before it rotates. With m the identity and v (1, 2, 3) the new offset is (−1, −2,
// −3).
void vm_matrix4_set_inverse_transform(matrix4* out, const matrix* m, const vec3d* v)
{
	matrix inverse;
	vm_copy_transpose(&inverse, m);
	vec3d neg = *v;
	vm_vec_scale(&neg, -1.0f);
	vec3d pos;
	vm_vec_rotate(&pos, &neg, m);
	vm_matrix4_set_transform(out, &inverse, &pos);
}

// Maps the box linearly onto −1 to 1 on each axis, so max and min must differ in every component.
// With x from 0 to 10 the scale is 0.2 and the offset −1: 0 goes to −1 and 10 to 1. The z scale is
// negative, so z = −min.z maps to −1 and z = −max.z to 1.
void vm_matrix4_set_orthographic(matrix4* out, const vec3d* max, const vec3d* min)
{
	*out = vmd_zero_matrix4;
	out->vec.rvec.xyzw.x = 2.0f / (max->xyz.x - min->xyz.x);
	out->vec.uvec.xyzw.y = 2.0f / (max->xyz.y - min->xyz.y);
	out->vec.fvec.xyzw.z = -2.0f / (max->xyz.z - min->xyz.z);
	out->vec.pos.xyzw.x = -(max->xyz.x + min->xyz.x) / (max->xyz.x - min->xyz.x);
	out->vec.pos.xyzw.y = -(max->xyz.y + min->xyz.y) / (max->xyz.y - min->xyz.y);
	out->vec.pos.xyzw.z = -(max->xyz.z + min->xyz.z) / (max->xyz.z - min->xyz.z);
	out->vec.pos.xyzw.w = 1.0f;
}

void vm_matrix4_get_orientation(matrix* out, const matrix4* m)
{
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			out->a2d[i][j] = m->a2d[i][j];
		}
	}
}

void vm_matrix4_get_offset(vec3d* out, const matrix4* m)
{
	*out = vm_vec4_to_vec3(m->vec.pos);
}

void vm_vec_transform(vec4* dest, const vec4* src, const matrix4* m)
{
	for (int j = 0; j < 4; ++j) {
		// Every component of src is read again for each output component, so writing into src
		// would corrupt the later ones.
		dest->a1d[j] = src->xyzw.x * m->a2d[0][j] + src->xyzw.y * m->a2d[1][j] + src->xyzw.z * m->a2d[2][j] +
					   src->xyzw.w * m->a2d[3][j];
	}
}

void vm_vec_transform(vec3d* dest, const vec3d* src, const matrix4* m, bool pos)
{
	// With w = 0 the translation row is multiplied by zero, so directions are turned but not
	// moved.
	const vec4 in = vm_vec3_to_ve4(*src, pos ? 1.0f : 0.0f);
	vec4 out;
	vm_vec_transform(&out, &in, m);
	*dest = vm_vec4_to_vec3(out);
}

// Transforms each row of src1 by src0, giving src1·src0. With row vectors, the product applies
// src1 first and src0 second.
void vm_matrix4_x_matrix4(matrix4* dest, const matrix4* src0, const matrix4* src1)
{
	vm_vec_transform(&dest->vec.rvec, &src1->vec.rvec, src0);
	vm_vec_transform(&dest->vec.uvec, &src1->vec.uvec, src0);
	vm_vec_transform(&dest->vec.fvec, &src1->vec.fvec, src0);
	vm_vec_transform(&dest->vec.pos, &src1->vec.pos, src0);
}

float vm_vec4_dot4(float x, float y, float z, float w, const vec4* v)
{
	return x * v->xyzw.x + y * v->xyzw.y + z * v->xyzw.z + w * v->xyzw.w;
}
