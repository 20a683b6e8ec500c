#pragma once

// Decals: the least the start-up and shutdown sequences call until the scene pipeline lands.

#include "math/vecmat.h"

class object;

namespace decals {
// What a weapon leaves on a hull: the decal definition (-1 none) and whether each decal is turned
// by a random bank.
struct creation_info {
	int definition_handle = -1;
	bool random_rotation = false;
};

// Places a decal on a submodel of the host at a position and orientation of the submodel's frame.
// Least version until the decal renderer lands: the decal is noted and not kept.
void addDecal(const creation_info& info, const object* host, int submodel, const vec3d& local_pos,
              const matrix& local_orient);

void initialize();
void shutdown();
// Prepares decals for the mission.
void initializeMission();
// Draws the frame's decals into the deferred buffers.
void renderAll();
} // namespace decals
