#include "render/3d.h"

vec3d View_position = vmd_zero_vector;
matrix Eye_matrix = vmd_identity_matrix;
