#pragma once

// Shared by the model reader's files; not part of the model module's interface.

#include <string>
#include <vector>

#include "model/model.h"

namespace modelread {

void copy_prop_value(const char* pos, char* dest, size_t size, const char* filename, const char* what);
void determine_submodel_movement(bool rotation, const char* filename, bsp_info* sm, const char* props,
                                 std::vector<std::string>& look_at_names);
void read_submodel_properties(const char* filename, polymodel* pm, int n, const char* props,
                              model_read_deferred_tasks& deferred);
void do_movement_sanity_checks(polymodel* pm, int n, bool rotation, bool turret_gun);
void resolve_submodel_index(const polymodel* pm, const char* requester, const char* field, int* index,
                            const std::vector<std::string>& names);

// Little-endian field reads inside a checked block.
inline int read_int(const ubyte* p)
{
	int v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}
inline float read_float(const ubyte* p)
{
	float v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}
inline vec3d read_vec(const ubyte* p)
{
	vec3d v;
	std::memcpy(&v, p, sizeof(v));
	return v;
}

} // namespace modelread
