/*
 * Reads the optional offset and aim of a spawn volume and applies them to a point: the aim turns
 * the point within the host's orientation, then the offset moves it.
 */
#include "particle/ParticleVolume.h"

#include "parse/parselo.h"

namespace particle {

void ParticleVolume::parseCommon()
{
	if (optional_string("+Volume Position Offset:")) {
		vec3d offset;
		stuff_vec3d(&offset);
		posOffset = offset;
	}
	if (optional_string("+Volume Point Towards:")) {
		vec3d towards;
		stuff_vec3d(&towards);
		rotOffset = towards;
	}
}

vec3d ParticleVolume::pointCompensateForOffsetAndRotOffset(const vec3d& point, const matrix& orientation,
                                                           float posOffsetRot, float rotOffsetRot) const
{
	vec3d p = point;
	if (rotOffset) {
		vec3d local;
		vm_vec_rotate(&local, &p, &orientation);
		vec3d dir;
		vm_rot_point_around_line(&dir, &*rotOffset, rotOffsetRot, &vmd_zero_vector, &vmd_z_vector);
		matrix aim;
		vm_vector_2_matrix(&aim, &dir);
		vec3d aimed;
		vm_vec_unrotate(&aimed, &local, &aim);
		vm_vec_unrotate(&p, &aimed, &orientation);
	}
	// Added after the aim, so the aim doesn't turn it; the offset takes only its own turn about z
	// and the host's orientation.
	if (posOffset) {
		vec3d turned;
		vm_rot_point_around_line(&turned, &*posOffset, posOffsetRot, &vmd_zero_vector, &vmd_z_vector);
		vec3d world;
		vm_vec_unrotate(&world, &turned, &orientation);
		p += world;
	}
	return p;
}

} // namespace particle
