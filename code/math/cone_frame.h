#pragma once

// Shared by the random-point and keyed-random cone functions: the frame whose forward vector is
// the cone's axis, either the orientation given or one built from the axis.

#include "math/vecmat.h"

namespace math_detail {

inline const matrix* cone_frame(matrix* storage, const vec3d* in, const matrix* orient)
{
	if (orient != nullptr) {
		return orient;
	}
	Assertion(in != nullptr && vm_vec_is_normalized(in), "input vector must be normalized!");
	vm_vector_2_matrix_norm(storage, in, nullptr, nullptr);
	return storage;
}

} // namespace math_detail
