/*
 * Provides a supernova that does not begin: the stage is 0, so the camera cut, which needs HIT, is
 * false.
 */
#include "starfield/supernova.h"

#include "globalincs/least_calls.h"

void supernova_process() {}
int supernova_stage()
{
	return 0;
}
void supernova_level_init() { LEAST_CALL(); }

bool supernova_camera_cut()
{
	return supernova_stage() >= static_cast<int>(SUPERNOVA_STAGE::HIT);
}

void supernova_get_eye(vec3d* eye_pos, matrix* eye_orient)
{
	*eye_pos = vmd_zero_vector;
	*eye_orient = vmd_identity_matrix;
}
