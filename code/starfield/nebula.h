#pragma once

// The old background nebula mesh of older missions: points on a sphere with a light value each,
// joined by triangles, read from a ".neb" file. Kept in memory; nothing draws it.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "render/3d.h"

constexpr int MAX_POINTS = 300;
constexpr int MAX_TRIS = 200;

extern int Nebula_loaded;
extern int num_pts;
extern int num_tris;
extern vec3d nebula_vecs[MAX_POINTS];
// Only the blue byte carries the point's light value (0..255).
extern vertex nebula_verts[MAX_POINTS];
extern int tri[MAX_TRIS][3];
extern angles Nebula_pbh;
extern matrix Nebula_orient;
// Radius of the projection before the mesh is scaled to 10.
extern float scale_factor;

// Drops the loaded mesh, then loads `filename` (".neb" added when missing); with pbh the mesh
// takes those angles, else none. A null name only drops the mesh.
void nebula_init(const char* filename, const angles* pbh = nullptr);
bool load_nebula_sub(const char* filename);
void project_2d_onto_sphere(vec3d* pnt, float u, float v);
