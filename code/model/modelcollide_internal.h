#pragma once

// Collision trees of submodels; shared by the loader and the collision queries.

#include "model/model.h"

struct model_tmap_vert {
	uint vertnum = 0;
	uint normnum = 0;
	float u = 0.0f;
	float v = 0.0f;
};

struct bsp_collision_node {
	vec3d min = vmd_zero_vector;
	vec3d max = vmd_zero_vector;
	int back = -1;
	int front = -1;
	int leaf = -1;
};

struct bsp_collision_leaf {
	vec3d plane_norm = vmd_zero_vector;
	int vert_start = 0;
	ubyte num_verts = 0;
	ubyte tmap_num = 0;
	int next = -1;
};

struct bsp_collision_tree {
	std::vector<bsp_collision_node> node_list;
	int n_nodes = 0;
	std::vector<bsp_collision_leaf> leaf_list;
	int n_leaves = 0;
	std::vector<model_tmap_vert> vert_list;
	std::vector<vec3d> point_list;
	TQX_vector<vec3d> poly_centers;
	int n_verts = 0;
	bool used = false;
};

// Builds the tree from a block that passed model_validate_bsp_data; an empty block gives an
// empty tree.
void model_collide_parse_bsp(bsp_collision_tree* tree, const ubyte* bsp_data, int bsp_size, int version);

// Tests only: walks the collision trees with the scalar box test the fast walk must agree with.
void model_collide_use_plain_walk(bool plain);
