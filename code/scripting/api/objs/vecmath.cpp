/*
 * Gives scripts their vector and orientation values: component access, operators, geometry methods
 * and the byte forms used in network packets. An orientation holds a matrix and a set of angles,
 * and its status tells which of them is current; GetMatrix and GetAngles bring the wanted form up
 * to date on demand, so code here goes through them before touching either. The script functions
 * read their arguments from the Lua stack, mostly as pointers to the script's own values, compute
 * into locals and push a new value. Only the two index functions write a script's value in place.
 */
#include "scripting/api/objs/member_args.h"
#include "scripting/api/objs/vecmath.h"

#include "osapi/dialogs.h"
#include "render/3d.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"

#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace scripting {
namespace api {

// Takes the matrix as it stands and leaves the angles to be extracted when first asked for. The
// pointer is dereferenced at once, so it must not be null.
matrix_h::matrix_h(const matrix* in) : status(MatrixState::AnglesOutOfDate), mtx(*in) {}

// The mirror case: the angles are authoritative and the matrix is built on the first GetMatrix. As
// above, the pointer must not be null.
matrix_h::matrix_h(const angles* in) : status(MatrixState::MatrixOutOfDate), ang(*in) {}

// The up and right vectors may be null: vector_getOrientation passes them on that way when the
// script leaves them out.
matrix_h::matrix_h(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec) : status(MatrixState::AnglesOutOfDate)
{
	vm_vector_2_matrix(&mtx, fvec, uvec, rvec);
}

// Makes the matrix usable from whatever state the value is in. Fine and AnglesOutOfDate need no
// work, because in both the matrix is already current.
void matrix_h::ValidateMatrix()
{
	if (status == MatrixState::MatrixOutOfDate) {
		vm_angles_2_matrix(&mtx, &ang);
		// Both forms now describe the same rotation, so neither needs rebuilding until the next
		// edit.
		status = MatrixState::Fine;
	} else if (status == MatrixState::NeedsOrthonormalize) {
		vm_orthogonalize_matrix(&mtx);
		// Orthogonalizing changes the matrix, so angles extracted earlier no longer match it.
		// Marking the value Fine here would let GetAngles return old numbers.
		status = MatrixState::AnglesOutOfDate;
	}
}

// The two tests are separate ifs on purpose, so that one call can pass through both:
// NeedsOrthonormalize becomes AnglesOutOfDate in the first and Fine in the second. With
// MatrixOutOfDate neither applies, as the angles are then the current form.
void matrix_h::ValidateAngles()
{
	// This must come before the extraction, which would otherwise read angles from axes that are
	// not perpendicular unit vectors.
	if (status == MatrixState::NeedsOrthonormalize) {
		vm_orthogonalize_matrix(&mtx);
		status = MatrixState::AnglesOutOfDate;
	}
	if (status == MatrixState::AnglesOutOfDate) {
		vm_extract_angles_matrix(&ang, &mtx);
		status = MatrixState::Fine;
	}
}

// The pointer leads into this object and lives no longer than it does. Whoever writes through it
// must also call SetStatus, or the angles will go on describing the old matrix.
matrix* matrix_h::GetMatrix()
{
	ValidateMatrix();
	return &mtx;
}

// Asking for angles can also modify the stored matrix, since a pending orthogonalization is
// carried out first. After writing through the pointer, set the status to MatrixOutOfDate.
angles* matrix_h::GetAngles()
{
	ValidateAngles();
	return &ang;
}

// ---- Network forms --------------------------------------------------------------------------------

namespace {

// Appends three floats as 12 raw bytes and moves the size past them: starting at 100, they fill
// bytes 100 to 111 and the size becomes 112. Both serializers use it, and read_floats is its
// counterpart.
void write_floats(lua_State* L, const float (&values)[3], ubyte* data, int& packet_size)
{
	(void)L;
	// The check comes before the copy, so an overfull packet throws with the buffer and its size
	// unchanged. The comparison is strict: the new end must stay below MAX_PACKET_SIZE, not merely
	// reach it.
	if (packet_size < 0 || packet_size + 12 >= MAX_PACKET_SIZE) {
		throw lua_net_exception("Tried to add too much data to a lua packet.");
	}
	// Native floats are little-endian on every machine the engine runs on.
	memcpy(data + packet_size, values, 12);
	packet_size += 12;
}

void read_floats(float (&values)[3], const ubyte* data, int& offset)
{
	// Must run before the copy, with the offset where reading starts and the 12 bytes wanted. The
	// offset advances only once the bytes have been taken, ready for the next value in the packet.
	net_require(offset, 12);
	// memcpy is used because a float may start at any byte of the packet, and reading it through a
	// float pointer would require alignment.
	memcpy(values, data + offset, 12);
	offset += 12;
}

} // namespace

void vector_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                      int& packet_size)
{
	// Starting from zero means defined numbers are sent even if getValue stores nothing.
	vec3d v = vmd_zero_vector;
	value.getValue(get_l_Vector()->Get(&v));
	// The order x, y, z is part of the packet form; vector_deserialize must read it back the same
	// way.
	const float xyz[3] = {v.xyz.x, v.xyz.y, v.xyz.z};
	write_floats(L, xyz, data, packet_size);
}

void vector_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	float xyz[3];
	read_floats(xyz, data, offset);
	vec3d v;
	v.xyz.x = xyz[0];
	v.xyz.y = xyz[1];
	v.xyz.z = xyz[2];
	// Constructs the vector in storage the caller provides, without allocating. That storage must
	// be large enough and suitably aligned for a vec3d.
	new (data_ptr) vec3d(v);
}

// Sends an orientation as three angles, 12 bytes, instead of the nine matrix elements, which would
// take 36.
void orientation_serialize(lua_State* L, const ade_table_entry&, const luacpp::LuaValue& value, ubyte* data,
                           int& packet_size)
{
	// A copy: sending must not change the sender's value.
	matrix_h m;
	value.getValue(get_l_Matrix()->Get(&m));
	const angles* a = m.GetAngles();
	// The order pitch, bank, heading must match the brace list in orientation_deserialize, which
	// fills the fields of angles in their declared order.
	const float pbh[3] = {a->p, a->b, a->h};
	write_floats(L, pbh, data, packet_size);
}

void orientation_deserialize(lua_State*, const ade_table_entry&, char* data_ptr, ubyte* data, int& offset)
{
	float pbh[3];
	read_floats(pbh, data, offset);
	const angles a = {pbh[0], pbh[1], pbh[2]};
	// The received value starts with current angles and a matrix out of date, so the matrix is not
	// computed until something on this side asks for it.
	new (data_ptr) matrix_h(&a);
}

// ---- Orientation ----------------------------------------------------------------------------------

namespace {

int set_vector(lua_State* L, const vec3d& v)
{
	return ade_set_args(L, "o", get_l_Vector()->Set(v));
}

int set_orientation(lua_State* L, const matrix_h& m)
{
	return ade_set_args(L, "o", get_l_Matrix()->Set(m));
}

// Reads or assigns one component by a one-character key. The letters p, b and h go to the angles
// and the digits 1 to 9 to the matrix, and either way the component's resulting value is returned.
int orientation_index(lua_State* L)
{
	matrix_h* mh = nullptr;
	const char* key = nullptr;
	float value = 0.0f;
	if (!ade_get_args(L, "os|f", get_l_Matrix()->GetPtr(&mh), &key, &value)) {
		return ade_set_error(L, "f", 0.0f);
	}
	// Accepts exactly one character, so "" and "10" both give the error value 0. The first
	// character is tested before the second, which keeps the read inside an empty string.
	if (key == nullptr || key[0] == '\0' || key[1] != '\0') {
		return ade_set_error(L, "f", 0.0f);
	}
	const bool assign = is_assignment(L);
	float* field = nullptr;
	MatrixState edited = MatrixState::Fine;
	const char c = key[0];
	if (c == 'p' || c == 'b' || c == 'h') {
		// Fetching the angles through the getter also refreshes the two that are not being
		// assigned. Otherwise, setting p on an orientation built from a matrix would make stale b
		// and h authoritative along with it.
		angles* a = mh->GetAngles();
		field = c == 'p' ? &a->p : c == 'b' ? &a->b : &a->h;
		edited = MatrixState::MatrixOutOfDate;
	} else if (c >= '1' && c <= '9') {
		// Maps the digit to a zero-based element: '1' is element 0, '5' is element 4 in the middle
		// of the matrix, and '9' is element 8.
		field = &mh->GetMatrix()->a1d[c - '1'];
		// One changed element generally breaks the perpendicular unit axes, so the matrix has to
		// be repaired before its next use. A script that sets several elements in turn triggers
		// that repair between them, because each access calls GetMatrix.
		edited = MatrixState::NeedsOrthonormalize;
	} else {
		return ade_set_error(L, "f", 0.0f);
	}
	// NaN differs from everything, so assigning it always counts as an edit.
	if (assign && !(*field == value)) {
		// Tells the getters which form is now the authority. An assignment of an equal value skips
		// this and so causes no rebuild or repair.
		mh->SetStatus(edited);
		*field = value;
	}
	// For a matrix element this is the number just stored; a later read may differ, once the
	// matrix has been orthogonalized.
	return ade_set_args(L, "f", *field);
}
const ade_indexer l_Matrix_indexer(orientation_index, *get_l_Matrix(),
                                   {"string axis /* p, b, h */", "number element /* 1-9 */"},
                                   "Orientation component - pitch, bank, heading, or index into 3x3 matrix (1-9)",
                                   "number", "Number at the specified index, or 0 if index is invalid.");

// The left operand goes in first, and matrix products depend on order, so a * b and b * a
// generally differ. Computing into a local keeps the operands intact, also when a script
// multiplies a value by itself.
int orientation_mul(lua_State* L)
{
	matrix_h* a = nullptr;
	matrix_h* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Matrix()->GetPtr(&a), get_l_Matrix()->GetPtr(&b))) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	matrix out;
	vm_matrix_x_matrix(&out, a->GetMatrix(), b->GetMatrix());
	return set_orientation(L, matrix_h(&out));
}
const ade_func l_Matrix_mul("__mul", orientation_mul, *get_l_Matrix(), "orientation",
                            "Multiplies two matrix objects", "orientation", "The product, or the null orientation");

int orientation_tostring(lua_State* L)
{
	matrix_h* mh = nullptr;
	if (!ade_get_args(L, "o", get_l_Matrix()->GetPtr(&mh))) {
		return ade_set_error(L, "s", "<NULL>");
	}
	// Going through GetMatrix makes earlier edits to the angles show up in the text.
	const float* m = mh->GetMatrix()->a1d;
	// Large enough for extreme values: a float printed with %f takes at most 47 characters, so
	// nine of them plus 14 for brackets and separators come to 437.
	char buf[512];
	snprintf(buf, sizeof(buf), "[%f %f %f | %f %f %f | %f %f %f]", m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7],
	         m[8]);
	return ade_set_args(L, "s", buf);
}
const ade_func l_Matrix_tostring("__tostring", orientation_tostring, *get_l_Matrix(), nullptr,
                                 "Converts a matrix to a string with format \"[r1c1 r1c2 r1c3 | r2c1 ... | r3c3]\"",
                                 "string", "Formatted string or \"<NULL>\"");

int orientation_copy(lua_State* L)
{
	matrix_h* mh = nullptr;
	if (!ade_get_args(L, "o", get_l_Matrix()->GetPtr(&mh))) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	// Passes the whole matrix_h, status included, so the copy carries on from the same state and
	// no form is computed just for copying.
	return set_orientation(L, *mh);
}
const ade_func l_Matrix_copy("copy", orientation_copy, *get_l_Matrix(), nullptr, "Returns a copy of the orientation",
                             "orientation", "The copy, or the null orientation");

// Blends the two matrices element by element: going from 1 to 0 with factor 0.25 gives 0.75. The
// factor is not clamped, so values outside 0 to 1 extrapolate.
int orientation_getInterpolated(lua_State* L)
{
	matrix_h* self = nullptr;
	matrix_h* final_m = nullptr;
	float factor = 0.0f;
	if (!ade_get_args(L, "oof", get_l_Matrix()->GetPtr(&self), get_l_Matrix()->GetPtr(&final_m), &factor)) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	const matrix* s = self->GetMatrix();
	const matrix* f = final_m->GetMatrix();
	matrix out;
	for (int i = 0; i < 9; ++i) {
		out.a1d[i] = s->a1d[i] + (f->a1d[i] - s->a1d[i]) * factor;
	}
	matrix_h result(&out);
	// The constructor marks a matrix as a proper rotation with angles pending, which a blend of
	// two rotations generally is not. Overriding the status makes the first getter orthogonalize
	// it before anything uses it.
	result.SetStatus(MatrixState::NeedsOrthonormalize);
	return set_orientation(L, result);
}
const ade_func l_Matrix_getInterpolated(
	"getInterpolated", orientation_getInterpolated, *get_l_Matrix(), "orientation Final, number Factor",
	"Returns orientation that has been interpolated to Final by Factor (0.0-1.0). This is a pure linear "
	"interpolation with no consideration given to matrix validity or normalization. You may want "
	"'rotationalInterpolate' instead.",
	"orientation", "Interpolated orientation, or null orientation on failure", gameversion::version(26, 0, 0, 0),
	"Use rotationalInterpolate instead.  Pure linear interpolation does not preserve matrix orthonormality.");

// Turns about a single axis instead of blending elements, so the result needs no status override.
// On unreadable arguments the script gets nil, where getInterpolated returns the null orientation.
int orientation_rotationalInterpolate(lua_State* L)
{
	matrix_h* self = nullptr;
	matrix_h* final_m = nullptr;
	float t = 0.0f;
	if (!ade_get_args(L, "oof", get_l_Matrix()->GetPtr(&self), get_l_Matrix()->GetPtr(&final_m), &t)) {
		return 0;
	}
	matrix out;
	vm_interpolate_matrices(&out, self->GetMatrix(), final_m->GetMatrix(), t);
	return set_orientation(L, matrix_h(&out));
}
const ade_func l_Matrix_rotationalInterpolate(
	"rotationalInterpolate", orientation_rotationalInterpolate, *get_l_Matrix(), "orientation final, number t",
	"Interpolates between this (initial) orientation and a second one (final) by t; 0 gives the initial, 1 the "
	"final orientation, other values rotate proportionally about the single axis joining them.",
	"orientation", "The interpolated orientation");

int orientation_getTranspose(lua_State* L)
{
	matrix_h* mh = nullptr;
	if (!ade_get_args(L, "o", get_l_Matrix()->GetPtr(&mh))) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	// vm_transpose works in place, so it is given a copy; otherwise the script's own orientation
	// would be flipped. For a pure rotation the transpose is also the inverse.
	matrix out = *mh->GetMatrix();
	vm_transpose(&out);
	return set_orientation(L, matrix_h(&out));
}
const ade_func l_Matrix_getTranspose("getTranspose", orientation_getTranspose, *get_l_Matrix(), nullptr,
                                     "Returns a transpose version of the specified orientation", "orientation",
                                     "Transpose matrix, or null orientation on failure");

// Expresses a vector in this orientation's own axes: rotating the orientation's up vector gives
// (0,1,0). unrotateVector goes the other way, so applying one after the other restores the input
// up to rounding.
int orientation_rotateVector(lua_State* L)
{
	matrix_h* mh = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "oo", get_l_Matrix()->GetPtr(&mh), get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	vec3d out;
	vm_vec_rotate(&out, v, mh->GetMatrix());
	return set_vector(L, out);
}
const ade_func l_Matrix_rotateVector("rotateVector", orientation_rotateVector, *get_l_Matrix(), "vector Input",
                                     "Returns rotated version of given vector", "vector",
                                     "Rotated vector, or empty vector on error");

// Goes from the orientation's own axes back out: unrotating (0,0,1) gives its forward vector, the
// same one getFvec returns.
int orientation_unrotateVector(lua_State* L)
{
	matrix_h* mh = nullptr;
	vec3d* v = nullptr;
	if (!ade_get_args(L, "oo", get_l_Matrix()->GetPtr(&mh), get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	vec3d out;
	vm_vec_unrotate(&out, v, mh->GetMatrix());
	return set_vector(L, out);
}
const ade_func l_Matrix_unrotateVector("unrotateVector", orientation_unrotateVector, *get_l_Matrix(), "vector Input",
                                       "Returns unrotated version of given vector", "vector",
                                       "Unrotated vector, or empty vector on error");

// Row 0 is the right vector, 1 the up vector and 2 the forward vector. The row is pushed as a
// vector of its own, so a script that changes it does not alter the orientation.
template <int Row>
int orientation_row(lua_State* L)
{
	matrix_h* mh = nullptr;
	if (!ade_get_args(L, "o", get_l_Matrix()->GetPtr(&mh))) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	const matrix* m = mh->GetMatrix();
	return set_vector(L, Row == 0 ? m->vec.rvec : Row == 1 ? m->vec.uvec : m->vec.fvec);
}
const ade_func l_Matrix_getUvec("getUvec", orientation_row<1>, *get_l_Matrix(), nullptr,
                                "Returns the vector that points up (0,1,0 unrotated by this matrix)", "vector",
                                "Vector or null vector on error");
const ade_func l_Matrix_getFvec("getFvec", orientation_row<2>, *get_l_Matrix(), nullptr,
                                "Returns the vector that points to the front (0,0,1 unrotated by this matrix)",
                                "vector", "Vector or null vector on error");
const ade_func l_Matrix_getRvec("getRvec", orientation_row<0>, *get_l_Matrix(), nullptr,
                                "Returns the vector that points to the right (1,0,0 unrotated by this matrix)",
                                "vector", "Vector or null vector on error");

int orientation_perturb(lua_State* L)
{
	matrix_h* mh = nullptr;
	float angle1 = 0.0f;
	float angle2 = 0.0f;
	// The count of arguments read selects the form: 2 means one angle, the cone's outer limit, and
	// 3 means a minimum and a maximum. A second angle of 0 is thus still told apart from one left
	// out.
	const int n = ade_get_args(L, "of|f", get_l_Matrix()->GetPtr(&mh), &angle1, &angle2);
	if (n < 2) {
		return 0;
	}
	vec3d out;
	if (n == 2) {
		// No axis vector is given because the matrix supplies the direction through its forward
		// vector.
		vm_vec_random_cone(&out, nullptr, angle1, mh->GetMatrix());
	} else {
		vm_vec_random_cone(&out, nullptr, angle1, angle2, mh->GetMatrix());
	}
	return set_vector(L, out);
}
const ade_func l_Matrix_perturb(
	"perturb", orientation_perturb, *get_l_Matrix(), "number angle1, [number angle2]",
	"Create a new normalized vector, randomly perturbed around a cone along the forward vector of this "
	"orientation. Angles are in degrees; with two, the first is the minimum and the second the maximum.",
	"vector", "A random unit vector");

// ---- Vector ---------------------------------------------------------------------------------------

int vector_index(lua_State* L)
{
	vec3d* v = nullptr;
	const char* key = nullptr;
	float value = 0.0f;
	// The pointer refers to the script's own vector, so an assignment below changes that value and
	// not a copy.
	if (!ade_get_args(L, "os|f", get_l_Vector()->GetPtr(&v), &key, &value)) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (key == nullptr || key[0] == '\0' || key[1] != '\0') {
		return ade_set_error(L, "f", 0.0f);
	}
	int i = -1;
	// Letters and digits are two names for the same component: 'y' and '2' both select index 1.
	// Any other key gives the error value 0 and writes nothing.
	switch (key[0]) {
	case 'x':
	case '1':
		i = 0;
		break;
	case 'y':
	case '2':
		i = 1;
		break;
	case 'z':
	case '3':
		i = 2;
		break;
	default:
		return ade_set_error(L, "f", 0.0f);
	}
	// A vector has a single form, so unlike an orientation it needs no status update after a
	// write.
	if (is_assignment(L)) {
		v->a1d[i] = value;
	}
	return ade_set_args(L, "f", v->a1d[i]);
}
const ade_indexer l_Vector_indexer(vector_index, *get_l_Vector(),
                                   {"string axis /* x,y,z */", "number element /* 1-3 */"}, "Vector component",
                                   "number", "Value at index, or 0 if vector handle is invalid");

// Chosen as a template argument, so each operator becomes its own function and the switch below
// runs on a constant.
enum class vector_op { add, sub, mul, div };

// Lua hands the operands in source order; a number on either side applies to every axis, and
// stands on its own side: n - v is (n - x, n - y, n - z) and n / v is (n / x, n / y, n / z).
template <vector_op Op>
int vector_arith(lua_State* L)
{
	// If the operands cannot be read in full, this variable is still what gets returned, without
	// an error value.
	vec3d result = vmd_zero_vector;
	// lua_isnumber also accepts strings that convert to numbers, so vector + "2" takes this
	// branch.
	if (lua_isnumber(L, 1) || lua_isnumber(L, 2)) {
		float n = 0.0f;
		bool number_first = false;
		bool read = false;
		// Tries the number on the left first and, if that fails, the number on the right.
		// Remembering which reading succeeded is what keeps n - v apart from v - n.
		if (lua_isnumber(L, 1)) {
			read = ade_get_args(L, "fo", &n, get_l_Vector()->Get(&result)) == 2;
			number_first = read;
		}
		if (!read && lua_isnumber(L, 2)) {
			read = ade_get_args(L, "of", get_l_Vector()->Get(&result), &n) == 2;
		}
		if (read) {
			// The result already holds the vector operand and is changed in place. 10 - (1,2,3)
			// gives (9,8,7), while (1,2,3) - 10 gives (-9,-8,-7).
			for (float& c : result.a1d) {
				switch (Op) {
				case vector_op::add:
					c += n;
					break;
				case vector_op::sub:
					c = number_first ? n - c : c - n;
					break;
				case vector_op::mul:
					c *= n;
					break;
				case vector_op::div:
					// Division by a number multiplies by its reciprocal. Zero divisors are not
					// filtered out and follow floating-point rules: 1 / 0 gives infinity.
					c = number_first ? n / c : c * (1.0f / n);
					break;
				}
			}
		}
		return ade_set_args(L, "o", get_l_Vector()->Set(result));
	}
	// Add and subtract read copies and let the helper update the first one. Multiply and divide
	// read pointers and write each axis into the zeroed result.
	if constexpr (Op == vector_op::add || Op == vector_op::sub) {
		vec3d other = vmd_zero_vector;
		if (ade_get_args(L, "oo", get_l_Vector()->Get(&result), get_l_Vector()->Get(&other)) == 2) {
			if (Op == vector_op::add) {
				vm_vec_add2(&result, &other);
			} else {
				vm_vec_sub2(&result, &other);
			}
		}
	} else {
		vec3d* a = nullptr;
		vec3d* b = nullptr;
		if (ade_get_args(L, "oo", get_l_Vector()->GetPtr(&a), get_l_Vector()->GetPtr(&b)) == 2) {
			for (int i = 0; i < 3; ++i) {
				// Works axis by axis, so (2,3,4) * (5,6,7) is (10,18,28); this is neither the dot
				// nor the cross product, which have methods of their own.
				result.a1d[i] = Op == vector_op::mul ? a->a1d[i] * b->a1d[i] : a->a1d[i] / b->a1d[i];
			}
		}
	}
	return ade_set_args(L, "o", get_l_Vector()->Set(result));
}
const ade_func l_Vector_add("__add", vector_arith<vector_op::add>, *get_l_Vector(), "number/vector",
                            "Adds vector by another vector, or adds all axes by value", "vector", "Final vector");
const ade_func l_Vector_sub("__sub", vector_arith<vector_op::sub>, *get_l_Vector(), "number/vector",
                            "Subtracts vector from another vector, or a value from all axes (a number on the left "
                            "is the minuend of every axis)",
                            "vector", "Final vector");
const ade_func l_Vector_mul("__mul", vector_arith<vector_op::mul>, *get_l_Vector(), "number/vector",
                            "Scales vector object (Multiplies all axes by number), or multiplies each axes by the "
                            "other vector's axes.",
                            "vector", "Final vector");
const ade_func l_Vector_div("__div", vector_arith<vector_op::div>, *get_l_Vector(), "number/vector",
                            "Scales vector object (Divide all axes by number), or divides each axes by the dividing "
                            "vector's axes (a number on the left is the dividend of every axis)",
                            "vector", "Final vector");

int vector_tostring(lua_State* L)
{
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o", get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "s", "");
	}
	// Three floats of at most 47 characters each plus four for punctuation need 145, well within
	// the buffer.
	char buf[256];
	snprintf(buf, sizeof(buf), "(%f,%f,%f)", v->xyz.x, v->xyz.y, v->xyz.z);
	return ade_set_args(L, "s", buf);
}
const ade_func l_Vector_tostring("__tostring", vector_tostring, *get_l_Vector(), nullptr,
                                 "Converts a vector to string with format \"(x,y,z)\"", "string",
                                 "Vector as string, or empty string if handle is invalid");

// In Lua, assigning a vector to another variable shares the same value, so a script needs this to
// get one it can change independently.
int vector_copy(lua_State* L)
{
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o", get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	return set_vector(L, *v);
}
const ade_func l_Vector_copy("copy", vector_copy, *get_l_Vector(), nullptr, "Returns a copy of the vector", "vector",
                             "The copy, or null vector on failure");

int vector_getInterpolated(lua_State* L)
{
	vec3d* self = nullptr;
	vec3d* final_v = nullptr;
	float factor = 0.0f;
	if (!ade_get_args(L, "oof", get_l_Vector()->GetPtr(&self), get_l_Vector()->GetPtr(&final_v), &factor)) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	vec3d out;
	for (int i = 0; i < 3; ++i) {
		out.a1d[i] = self->a1d[i] + (final_v->a1d[i] - self->a1d[i]) * factor;
	}
	return set_vector(L, out);
}
const ade_func l_Vector_getInterpolated("getInterpolated", vector_getInterpolated, *get_l_Vector(),
                                        "vector Final, number Factor",
                                        "Returns vector that has been interpolated to Final by Factor (0.0-1.0)",
                                        "vector", "Interpolated vector, or null vector on failure");

// Follows the angle between the two directions, where getInterpolated follows the straight line.
// Unreadable arguments give nil rather than a null vector.
int vector_rotationalInterpolate(lua_State* L)
{
	vec3d* self = nullptr;
	vec3d* final_v = nullptr;
	float t = 0.0f;
	if (!ade_get_args(L, "oof", get_l_Vector()->GetPtr(&self), get_l_Vector()->GetPtr(&final_v), &t)) {
		return 0;
	}
	vec3d out;
	vm_vec_interp_constant(&out, self, final_v, t);
	return set_vector(L, out);
}
const ade_func l_Vector_rotationalInterpolate(
	"rotationalInterpolate", vector_rotationalInterpolate, *get_l_Vector(), "vector final, number t",
	"Rotates this vector about the origin towards final by t times the angle between them", "vector",
	"The interpolated vector");

int vector_getOrientation(lua_State* L)
{
	vec3d* self = nullptr;
	vec3d* uvec = nullptr;
	vec3d* rvec = nullptr;
	// The up and right vectors are optional, and the pointers stay null when they are omitted.
	// Null then tells the matrix_h constructor that the script gave no such vector.
	if (!ade_get_args(L, "o|oo", get_l_Vector()->GetPtr(&self), get_l_Vector()->GetPtr(&uvec),
	                  get_l_Vector()->GetPtr(&rvec))) {
		return ade_set_error(L, "o", get_l_Matrix()->Set(matrix_h()));
	}
	return set_orientation(L, matrix_h(self, uvec, rvec));
}
const ade_func l_Vector_getOrientation("getOrientation", vector_getOrientation, *get_l_Vector(), nullptr,
                                       "Returns orientation object representing the direction of the vector. Does "
                                       "not require vector to be normalized.  Note: the orientation is constructed "
                                       "with the vector as the forward vector (fvec).",
                                       "orientation", "Orientation object, or null orientation object if handle is "
                                                      "invalid");

int vector_getMagnitude(lua_State* L)
{
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o", get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", vm_vec_mag(v));
}
const ade_func l_Vector_getMagnitude("getMagnitude", vector_getMagnitude, *get_l_Vector(), nullptr,
                                     "Returns the magnitude of a vector (Total regardless of direction)", "number",
                                     "Magnitude of vector, or 0 if handle is invalid");

// Skips the square root, which suits comparisons of lengths: (3,4,0) gives 25 here and 5 from
// getMagnitude.
int vector_getMagnitudeSquared(lua_State* L)
{
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o", get_l_Vector()->GetPtr(&v))) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", vm_vec_mag_squared(v));
}
const ade_func l_Vector_getMagnitudeSquared("getMagnitudeSquared", vector_getMagnitudeSquared, *get_l_Vector(),
                                            nullptr, "Returns the magnitude of a vector squared", "number",
                                            "Magnitude of vector squared, or 0 if handle is invalid");

// The flag picks the variant at compile time. Between (1,2,3) and (4,6,3) the distance is 5 and
// the squared distance 25.
template <bool Squared>
int vector_getDistance(lua_State* L)
{
	vec3d* a = nullptr;
	vec3d* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Vector()->GetPtr(&a), get_l_Vector()->GetPtr(&b))) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", Squared ? vm_vec_dist_squared(a, b) : vm_vec_dist(a, b));
}
const ade_func l_Vector_getDistance("getDistance", vector_getDistance<false>, *get_l_Vector(), "vector otherPos",
                                    "Distance", "number", "Returns distance from another vector");
const ade_func l_Vector_getDistanceSquared("getDistanceSquared", vector_getDistance<true>, *get_l_Vector(),
                                           "vector otherPos", "Distance squared", "number",
                                           "Returns distance squared from another vector");

// Multiplies matching axes and adds them up: (1,2,3) with (4,5,6) gives 4 + 10 + 18 = 32. The
// result is 0 for perpendicular vectors, the same number a failed read returns.
int vector_getDotProduct(lua_State* L)
{
	vec3d* a = nullptr;
	vec3d* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Vector()->GetPtr(&a), get_l_Vector()->GetPtr(&b))) {
		return ade_set_error(L, "f", 0.0f);
	}
	return ade_set_args(L, "f", vm_vec_dot(a, b));
}
const ade_func l_Vector_getDotProduct("getDotProduct", vector_getDotProduct, *get_l_Vector(), "vector OtherVector",
                                      "Returns dot product of vector object with vector argument", "number",
                                      "Dot product, or 0 if a handle is invalid");

// The order of operands matters: swapping them reverses the direction of the result. Parallel
// vectors give the zero vector, which is also the failure value.
int vector_getCrossProduct(lua_State* L)
{
	vec3d* a = nullptr;
	vec3d* b = nullptr;
	if (!ade_get_args(L, "oo", get_l_Vector()->GetPtr(&a), get_l_Vector()->GetPtr(&b))) {
		return ade_set_error(L, "o", get_l_Vector()->Set(vmd_zero_vector));
	}
	vec3d out;
	vm_vec_cross(&out, a, b);
	return set_vector(L, out);
}
const ade_func l_Vector_getCrossProduct("getCrossProduct", vector_getCrossProduct, *get_l_Vector(),
                                        "vector OtherVector",
                                        "Returns cross product of vector object with vector argument", "vector",
                                        "Cross product, or null vector if a handle is invalid");

int vector_getScreenCoords(lua_State* L)
{
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o", get_l_Vector()->GetPtr(&v))) {
		return 0;
	}
	// Projection needs an open 3D frame. One is started only if none is active, so a call made
	// during rendering uses the view already set up and leaves that frame open.
	const bool own_frame = G3_count <= 0;
	if (own_frame) {
		g3_start_frame(1);
	}
	vertex vtx;
	g3_rotate_vertex(&vtx, v);
	g3_project_vertex(&vtx);
	// Closes the frame before the result is examined, so both returns below leave the frame count
	// as it was. The vertex is a local and stays readable afterwards.
	if (own_frame) {
		g3_end_frame();
	}
	// A failed projection returns one boolean and success returns two numbers, so a script must
	// test the first value before using it. The coordinates are not compared with the screen's
	// edges here.
	if (vtx.flags & PF_PROJECT_INVALID) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "ff", vtx.screen.x, vtx.screen.y);
}
const ade_func l_Vector_getScreenCoords("getScreenCoords", vector_getScreenCoords, *get_l_Vector(), nullptr,
                                        "Gets screen cordinates of a world vector", "number, number",
                                        "X (number), Y (number), or false if off-screen");

int vector_getNormalized(lua_State* L)
{
	vec3d* v = nullptr;
	if (!ade_get_args(L, "o", get_l_Vector()->GetPtr(&v))) {
		return 0;
	}
	// Normalizes a copy, so the script's vector keeps its length.
	vec3d out = *v;
	vm_vec_normalize(&out);
	return set_vector(L, out);
}
const ade_func l_Vector_getNormalized("getNormalized", vector_getNormalized, *get_l_Vector(), nullptr,
                                      "Returns a normalized version of the vector", "vector",
                                      "Normalized Vector, or NIL if invalid");

int vector_projectParallel(lua_State* L)
{
	vec3d* self = nullptr;
	vec3d* unit = nullptr;
	if (!ade_get_args(L, "oo", get_l_Vector()->GetPtr(&self), get_l_Vector()->GetPtr(&unit))) {
		return 0;
	}
	// The formula below leaves out the division by the squared length, which is right only for
	// length 1. Projecting (3,4,0) onto (2,0,0) would give (12,0,0) instead of (3,0,0), so such
	// input is reported and yields nil.
	if (!vm_vec_is_normalized(unit)) {
		os::dialogs::LuaError(L, "The unit vector MUST be normalized!");
		return 0;
	}
	vec3d out = *unit;
	// Scales the unit vector by the length of self along it: for (3,4,0) and (1,0,0) the dot
	// product is 3, giving (3,0,0).
	vm_vec_scale(&out, vm_vec_dot(self, unit));
	return set_vector(L, out);
}
const ade_func l_Vector_projectParallel("projectParallel", vector_projectParallel, *get_l_Vector(),
                                        "vector unitVector",
                                        "Returns a projection of the vector along a unit vector.  The unit vector "
                                        "MUST be normalized.",
                                        "vector", "The projected vector, or NIL if a handle is invalid");

// Subtracts the part of the vector that lies along the normal and keeps the rest. For (3,4,0) and
// normal (0,1,0), that part is (0,4,0) and the result is (3,0,0).
int vector_projectOntoPlane(lua_State* L)
{
	vec3d* self = nullptr;
	vec3d* normal = nullptr;
	if (!ade_get_args(L, "oo", get_l_Vector()->GetPtr(&self), get_l_Vector()->GetPtr(&normal))) {
		return 0;
	}
	// The same rule as in projectParallel: with a normal of another length the wrong amount would
	// be subtracted and the result would not lie in the plane.
	if (!vm_vec_is_normalized(normal)) {
		os::dialogs::LuaError(L, "The surface normal MUST be normalized!");
		return 0;
	}
	vec3d along = *normal;
	vm_vec_scale(&along, vm_vec_dot(self, normal));
	vec3d out = *self;
	vm_vec_sub2(&out, &along);
	return set_vector(L, out);
}
const ade_func l_Vector_projectOntoPlane("projectOntoPlane", vector_projectOntoPlane, *get_l_Vector(),
                                         "vector surfaceNormal",
                                         "Returns a projection of the vector onto a plane defined by a surface "
                                         "normal.  The surface normal MUST be normalized.",
                                         "vector", "The projected vector, or NIL if a handle is invalid");

int vector_findNearestPointOnLine(lua_State* L)
{
	vec3d* self = nullptr;
	vec3d* p1 = nullptr;
	vec3d* p2 = nullptr;
	if (!ade_get_args(L, "ooo", get_l_Vector()->GetPtr(&self), get_l_Vector()->GetPtr(&p1),
	                  get_l_Vector()->GetPtr(&p2))) {
		return 0;
	}
	vec3d dir;
	vm_vec_sub(&dir, p2, p1);
	const bool degenerate = std::fabs(dir.xyz.x) < FLT_EPSILON && std::fabs(dir.xyz.y) < FLT_EPSILON &&
	                        std::fabs(dir.xyz.z) < FLT_EPSILON;
	const float len_sq = vm_vec_mag_squared(&dir);
	// Points closer together than 0.01 define no usable direction, and identical points would mean
	// dividing by zero below. The script then gets its own point back with 9999.9 as a marker,
	// which it should check before using the second value as a position on the line.
	if (degenerate || len_sq < 0.01f * 0.01f) {
		return ade_set_args(L, "of", get_l_Vector()->Set(*self), 9999.9f);
	}
	vec3d to_self;
	vm_vec_sub(&to_self, self, p1);
	// Dividing by the squared length measures t in units of the segment from point1 to point2.
	// With points (0,0,0) and (10,0,0) and self (5,3,0), the dot product is 50, t is 50 / 100 =
	// 0.5 and the nearest point is (5,0,0).
	const float t = vm_vec_dot(&to_self, &dir) / len_sq;
	vec3d nearest = *p1;
	vm_vec_scale_add2(&nearest, &dir, t);
	return ade_set_args(L, "of", get_l_Vector()->Set(nearest), t);
}
const ade_func l_Vector_findNearestPointOnLine(
	"findNearestPointOnLine", vector_findNearestPointOnLine, *get_l_Vector(), "vector point1, vector point2",
	"Finds the point on the line defined by point1 and point2 that is closest to this point.  (The line is "
	"assumed to extend infinitely in both directions; the closest point will not necessarily be between the "
	"two points.)",
	"vector, number",
	"Returns two arguments.  The first is the nearest point, and the second is a value indicating where on the "
	"line the point lies.  From the code: '0.0 means nearest_point is p1; 1.0 means it's p2; 2.0 means it's "
	"beyond p2 by 2x; -1.0 means it's \"before\" p1 by 1x'.");

int vector_perturb(lua_State* L)
{
	vec3d* self = nullptr;
	float angle1 = 0.0f;
	float angle2 = 0.0f;
	// As in the orientation's perturb, the number of arguments read decides between a single outer
	// angle and a minimum with a maximum.
	const int n = ade_get_args(L, "of|f", get_l_Vector()->GetPtr(&self), &angle1, &angle2);
	if (n < 2) {
		return 0;
	}
	// The cone routine takes only a unit axis; a longer or shorter self names the same direction.
	vec3d axis = *self;
	// Works on the copy, so the script's vector keeps its length, and an axis that already has
	// unit length is left exactly as it is.
	if (!vm_vec_is_normalized(&axis)) {
		vm_vec_normalize(&axis);
	}
	vec3d out;
	if (n == 2) {
		vm_vec_random_cone(&out, &axis, angle1);
	} else {
		vm_vec_random_cone(&out, &axis, angle1, angle2);
	}
	return set_vector(L, out);
}
const ade_func l_Vector_perturb("perturb", vector_perturb, *get_l_Vector(), "number angle1, [number angle2]",
                                "Create a new normalized vector, randomly perturbed around a cone in the given "
                                "direction. Angles are in degrees; with two, the first is the minimum and the "
                                "second the maximum.",
                                "vector", "A random unit vector");

int vector_randomInCircle(lua_State* L)
{
	vec3d* self = nullptr;
	matrix_h* orient = nullptr;
	float radius = 0.0f;
	bool on_edge = false;
	bool bias = true;
	// The edge flag is required and just the bias is optional; left out, it stays true. The
	// orientation fixes the plane in which the circle lies, and self is its centre.
	if (!ade_get_args(L, "oofb|b", get_l_Vector()->GetPtr(&self), get_l_Matrix()->GetPtr(&orient), &radius, &on_edge,
	                  &bias)) {
		return 0;
	}
	vec3d out;
	vm_vec_random_in_circle(&out, self, orient->GetMatrix(), radius, on_edge, bias);
	return set_vector(L, out);
}
const ade_func l_Vector_randomInCircle(
	"randomInCircle", vector_randomInCircle, *get_l_Vector(),
	"orientation orient, number radius, boolean on_edge, [boolean bias_towards_center = true]",
	"Given this vector (the origin point), an orientation, and a radius, generate a point on the plane of the "
	"circle. If on_edge is true, the point will be on the edge of the circle.",
	"vector", "A point within the circle");

// A sphere looks the same from every direction, so unlike randomInCircle this takes no
// orientation. The bias defaults to true here as well.
int vector_randomInSphere(lua_State* L)
{
	vec3d* self = nullptr;
	float radius = 0.0f;
	bool on_surface = false;
	bool bias = true;
	if (!ade_get_args(L, "ofb|b", get_l_Vector()->GetPtr(&self), &radius, &on_surface, &bias)) {
		return 0;
	}
	vec3d out;
	vm_vec_random_in_sphere(&out, self, radius, on_surface, bias);
	return set_vector(L, out);
}
const ade_func l_Vector_randomInSphere("randomInSphere", vector_randomInSphere, *get_l_Vector(),
                                       "number radius, boolean on_surface, [boolean bias_towards_center = true]",
                                       "Given this vector (the origin point) and a radius, generate a point in the "
                                       "volume of the sphere. If on_surface is true, the point will be on the "
                                       "surface of the sphere.",
                                       "vector", "A point within the sphere");

} // namespace

} // namespace api
} // namespace scripting
