#pragma once

// Decals: the least the start-up and shutdown sequences call until the scene pipeline lands.

#include <tuple>
#include <variant>

#include "math/vecmat.h"
#include "object/object.h"

class object;

namespace decals {
// What a weapon leaves on a hull: the decal definition (-1 none) and whether each decal is turned
// by a random bank.
struct creation_info {
	int definition_handle = -1;
	bool random_rotation = false;
};

// Reads a decal reference at the parse position: the definition name, "+Radius:" and "+Lifetime:"
// (required for a new entry) and "+Use Random Rotation:".
void parseDecalReference(creation_info& info, bool is_new_entry);

// Places a decal on a submodel of the host at a position and orientation of the submodel's frame.
// Least version until the decal renderer lands: the decal is noted and not kept.
void addDecal(const creation_info& info, const object* host, int submodel, const vec3d& local_pos,
              const matrix& local_orient);

// A decal drawn for the current frame only; positions in the object's frame.
struct Decal {
	// A definition index, or the bitmap triple (diffuse, glow, normal); -1 for none.
	std::variant<int, std::tuple<int, int, int>> definition_handle = -1;
	object_h object;
	int orig_obj_type = 0;
	int submodel = -1;
	float creation_time = 0.0f;
	float lifetime = 0.0f;
	vec3d position = vmd_zero_vector;
	vec3d scale = vmd_zero_vector;
	matrix orientation = vmd_identity_matrix;
};

// Least version until the decal renderer lands: decals are off and single-frame decals are
// counted for the frame only.
void addSingleFrameDecal(Decal&& decal);
bool decalSystemActive();

void initialize();
void shutdown();
// Prepares decals for the mission.
void initializeMission();
// Draws the frame's decals into the deferred buffers.
void renderAll();
} // namespace decals
