#pragma once

// Least declarations of two coordinate records until the math module defines them.

struct uv_pair {
	float u, v;
};

struct ivec3 {
	int x, y, z;
};

// Float equality per coordinate: NaN never matches, 0 matches -0.
inline bool operator==(const uv_pair& a, const uv_pair& b)
{
	return a.u == b.u && a.v == b.v;
}

inline bool operator<(const ivec3& a, const ivec3& b)
{
	if (a.x != b.x) {
		return a.x < b.x;
	}
	if (a.y != b.y) {
		return a.y < b.y;
	}
	return a.z < b.z;
}
