#pragma once

// Contact between an object and another taken as two spheres. Stands in for the model geometry
// test of debris and asteroid pieces until models can be hit-tested.

struct collision_info_struct;
struct vec3d;
class object;

// Non-zero when the spheres overlap; fills the hit point on self's surface, the normal and, when
// given, the collision record of the pair.
int sphere_contact_least(object* self, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                         vec3d* hitnormal);
