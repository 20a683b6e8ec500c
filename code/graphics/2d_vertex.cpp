// Vertex layouts and the compaction of model triangle lists into unique vertices.

#include <algorithm>
#include <cstring>

#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "graphics/2d.h"

namespace {

// Boost's hash_combine, so layout hashes stay stable across builds.
void hash_combine(size_t& seed, size_t value)
{
	// The shifts of the running seed make the result depend on order: mixing a then b gives
	// another hash than b then a.
	seed ^= value + 0x9e3779b9 + (seed << 6) + (seed >> 2);
}

// The module's scratch list for merging identical vertices; it keeps its allocation between uses.
poly_list buffer_list_internal;

bool normal_mapping()
{
	return Cmdline_normal != 0;
}

} // namespace

// Compares the same three fields that hash() mixes, so equal components have equal hashes.
bool vertex_format_data::operator==(const vertex_format_data& other) const
{
	return format_type == other.format_type && stride == other.stride && offset == other.offset;
}

size_t vertex_format_data::hash() const
{
	size_t seed = 0;
	hash_combine(seed, std::hash<int>()(static_cast<int>(format_type)));
	hash_combine(seed, std::hash<size_t>()(offset));
	hash_combine(seed, std::hash<size_t>()(stride));
	return seed;
}

bool vertex_layout::resident_vertex_format(vertex_format_data::vertex_format format_type) const
{
	return (Vertex_mask & vertex_format_data::mask(format_type)) != 0;
}

// The first component of a format wins: a repeat returns before anything is recorded. Components
// that share a buffer number must agree on the stride, because it is stored once per buffer.
void vertex_layout::add_vertex_component(vertex_format_data::vertex_format format_type, size_t stride, size_t offset,
                                         size_t divisor, size_t buffer_number)
{
	Assertion(stride > 0, "The stride of a vertex component may not be zero!");
	if (resident_vertex_format(format_type)) {
		return;
	}
	const auto it = Vertex_stride.find(buffer_number);
	if (it == Vertex_stride.end()) {
		Vertex_stride.emplace(buffer_number, stride);
	} else {
		Assertion(it->second == stride, "The strides of all elements must be the same in a vertex layout!");
	}
	Vertex_mask |= vertex_format_data::mask(format_type);
	Vertex_components.emplace_back(format_type, stride, offset, divisor, buffer_number);
}

size_t vertex_layout::get_vertex_stride(size_t buffer_number) const
{
	const auto it = Vertex_stride.find(buffer_number);
	return it == Vertex_stride.end() ? 0 : it->second;
}

// Components are compared in the order they were added, and hash() mixes them in that order too,
// so the same set added in another order is a different layout.
bool vertex_layout::operator==(const vertex_layout& other) const
{
	return Vertex_mask == other.Vertex_mask && Vertex_components == other.Vertex_components;
}

size_t vertex_layout::hash() const
{
	size_t seed = 0;
	hash_combine(seed, std::hash<std::uint32_t>()(Vertex_mask));
	for (const auto& component : Vertex_components) {
		hash_combine(seed, component.hash());
	}
	return seed;
}

// ---- poly_list ---------------------------------------------------------------------------------

poly_list::~poly_list()
{
	vm_free(vert);
	vm_free(norm);
	vm_free(tsb);
	vm_free(submodels);
	vm_free(sorted_indices);
}

// Growing frees the old arrays without copying, so the contents are lost and n_verts falls to 0.
// With enough room nothing changes, n_verts included: with space for 300, allocate(200) returns at
// once.
void poly_list::allocate(int size)
{
	if (size <= currently_allocated) {
		return;
	}
	vm_free(vert);
	vm_free(norm);
	vm_free(tsb);
	vm_free(submodels);
	vm_free(sorted_indices);
	vert = reinterpret_cast<vertex*>(vm_malloc(sizeof(vertex) * size));
	norm = reinterpret_cast<vec3d*>(vm_malloc(sizeof(vec3d) * size));
	tsb = normal_mapping() ? reinterpret_cast<tsb_t*>(vm_malloc(sizeof(tsb_t) * size)) : nullptr;
	submodels = reinterpret_cast<int*>(vm_malloc(sizeof(int) * size));
	sorted_indices = reinterpret_cast<std::uint32_t*>(vm_malloc(sizeof(std::uint32_t) * size));
	n_verts = 0;
	currently_allocated = size;
}

poly_list& poly_list::operator=(const poly_list& other)
{
	if (this == &other) {
		return *this;
	}
	allocate(other.n_verts);
	const size_t n = static_cast<size_t>(other.n_verts);
	std::memcpy(norm, other.norm, sizeof(vec3d) * n);
	std::memcpy(vert, other.vert, sizeof(vertex) * n);
	if (tsb != nullptr && other.tsb != nullptr) {
		std::memcpy(tsb, other.tsb, sizeof(tsb_t) * n);
	}
	std::memcpy(submodels, other.submodels, sizeof(int) * n);
	std::memcpy(sorted_indices, other.sorted_indices, sizeof(std::uint32_t) * n);
	n_verts = other.n_verts;
	return *this;
}

// Orders two vertices by normal, position and texture coordinates. The index n_verts, one past the
// last, stands for the outside vertex being searched for. No key may be NaN, which would break the
// strict ordering that std::sort and std::lower_bound need.
bool poly_list::finder::operator()(std::uint32_t a, std::uint32_t b) const
{
	const auto n = static_cast<std::uint32_t>(search_list->n_verts);
	Assertion(!(a == n && b == n), "a != b");
	const vertex& va = a == n ? *vert_to_find : search_list->vert[a];
	const vertex& vb = b == n ? *vert_to_find : search_list->vert[b];
	const vec3d& na = a == n ? *norm_to_find : search_list->norm[a];
	const vec3d& nb = b == n ? *norm_to_find : search_list->norm[b];
	// Key by key without copying them into arrays: a large model's sort makes millions of these
	// comparisons, and the sanitizers guard every local array.
	if (na.xyz.x != nb.xyz.x) {
		return na.xyz.x < nb.xyz.x;
	}
	if (na.xyz.y != nb.xyz.y) {
		return na.xyz.y < nb.xyz.y;
	}
	if (na.xyz.z != nb.xyz.z) {
		return na.xyz.z < nb.xyz.z;
	}
	if (va.world.xyz.x != vb.world.xyz.x) {
		return va.world.xyz.x < vb.world.xyz.x;
	}
	if (va.world.xyz.y != vb.world.xyz.y) {
		return va.world.xyz.y < vb.world.xyz.y;
	}
	if (va.world.xyz.z != vb.world.xyz.z) {
		return va.world.xyz.z < vb.world.xyz.z;
	}
	if (va.texture_position.u != vb.texture_position.u) {
		return va.texture_position.u < vb.texture_position.u;
	}
	if (va.texture_position.v != vb.texture_position.v) {
		return va.texture_position.v < vb.texture_position.v;
	}
	// With compare_indices set, identical vertices sort by index, so the lowest comes first. A
	// search needs it unset: the outside vertex has an index above every other, and the tie-break
	// would carry the search past the whole group.
	return compare_indices && a < b;
}

// Sorts the indices and leaves the vertices in place. The fast lookups hold only until vert, norm
// or n_verts change; then this must run again.
void poly_list::generate_sorted_index_list()
{
	for (int i = 0; i < n_verts; ++i) {
		sorted_indices[i] = static_cast<std::uint32_t>(i);
	}
	std::sort(sorted_indices, sorted_indices + n_verts, finder(this));
}

namespace {

// Tests the eight values that finder orders by, exactly and without tolerance. Tangents and
// submodel numbers take no part, so vertices that differ only there count as the same.
bool same_vertex(const vertex& a, const vec3d& na, const vertex& b, const vec3d& nb)
{
	return na.xyz.x == nb.xyz.x && na.xyz.y == nb.xyz.y && na.xyz.z == nb.xyz.z &&
	       a.world.xyz.x == b.world.xyz.x && a.world.xyz.y == b.world.xyz.y && a.world.xyz.z == b.world.xyz.z &&
	       a.texture_position.u == b.texture_position.u && a.texture_position.v == b.texture_position.v;
}

} // namespace

int poly_list::find_first_vertex(int idx)
{
	for (int i = 0; i < idx; ++i) {
		if (same_vertex(vert[i], norm[i], vert[idx], norm[idx])) {
			return i;
		}
	}
	return idx;
}

// If vertices 2 and 5 are identical, they stand side by side in the sorted list as 2, 5, and a
// call with idx 5 returns 2.
int poly_list::find_first_vertex_fast(int idx)
{
	const auto n = static_cast<std::uint32_t>(n_verts);
	// Searching for a copy of vertex idx as the outside value finds the first of its group.
	const finder order(this, &vert[idx], &norm[idx]);
	const std::uint32_t* found = std::lower_bound(sorted_indices, sorted_indices + n, n, order);
	// Vertex idx is itself in the list, so the end is reached only when the sorted list is out of
	// step with the vertices.
	if (found == sorted_indices + n) {
		mprintf(("Sorted index list missing index %d!\n", idx));
		Int3();
		return idx;
	}
	return static_cast<int>(*found);
}

int poly_list::find_index(poly_list* plist, int idx)
{
	for (int i = 0; i < n_verts; ++i) {
		if (same_vertex(vert[i], norm[i], plist->vert[idx], plist->norm[idx])) {
			return i;
		}
	}
	return -1;
}

int poly_list::find_index_fast(poly_list* plist, int idx)
{
	const auto n = static_cast<std::uint32_t>(n_verts);
	const finder order(this, &plist->vert[idx], &plist->norm[idx]);
	const std::uint32_t* found = std::lower_bound(sorted_indices, sorted_indices + n, n, order);
	if (found == sorted_indices + n) {
		return -1;
	}
	const int i = static_cast<int>(*found);
	// lower_bound gives the first vertex not ordered before the wanted one, which may be a
	// different vertex, so the match is still checked.
	return same_vertex(vert[i], norm[i], plist->vert[idx], plist->norm[idx]) ? i : -1;
}

// Works on whole triangles of three consecutive vertices, so it must run before duplicates are
// merged.
void poly_list::calculate_tangent()
{
	if (tsb == nullptr) {
		return;
	}
	Assertion(!(n_verts % 3), "!(n_verts % 3)");
	for (int i = 0; i + 2 < n_verts; i += 3) {
		const vertex* c[3] = {&vert[i], &vert[i + 1], &vert[i + 2]};
		const float du1 = c[1]->texture_position.u - c[0]->texture_position.u;
		const float dv1 = c[1]->texture_position.v - c[0]->texture_position.v;
		const float du2 = c[2]->texture_position.u - c[0]->texture_position.u;
		const float dv2 = c[2]->texture_position.v - c[0]->texture_position.v;
		// Twice the triangle's signed area in texture space; at 0 the default axes stay. For
		// coordinates (0,0), (1,0), (0,1), r is 1, the tangent is the first edge and the binormal
		// the second edge negated.
		const float r = du1 * dv2 - du2 * dv1;
		vec3d tangent = {{{1.0f, 0.0f, 0.0f}}};
		vec3d binormal = {{{0.0f, 1.0f, 0.0f}}};
		if (r != 0.0f) {
			vec3d s0, s1;
			vm_vec_sub(&s0, &c[1]->world, &c[0]->world);
			vm_vec_sub(&s1, &c[2]->world, &c[0]->world);
			for (int k = 0; k < 3; ++k) {
				tangent.a1d[k] = (s0.a1d[k] * dv2 - s1.a1d[k] * dv1) / r;
				binormal.a1d[k] = (s0.a1d[k] * du2 - s1.a1d[k] * du1) / r;
			}
		}
		for (int k = 0; k < 3; ++k) {
			const vec3d& n = norm[i + k];
			vec3d t = tangent;
			// Takes out the part of the tangent along the normal, which presumes a unit normal. If
			// almost nothing is left there is no direction to normalize, so a fixed axis is used.
			vm_vec_scale_add2(&t, &n, -vm_vec_dot(&n, &tangent));
			if (vm_vec_mag(&t) < 1e-6f) {
				t = {{{1.0f, 0.0f, 0.0f}}};
			} else {
				vm_vec_normalize(&t);
			}
			vec3d cross;
			vm_vec_cross(&cross, &n, &tangent);
			tsb[i + k].tangent = t;
			tsb[i + k].scaler = vm_vec_dot(&cross, &binormal) < 0.0f ? -1.0f : 1.0f;
		}
	}
}

// Reduces the list to its unique vertices and appends their old indices to vertex_list. With six
// vertices where 3 copies 0 and 4 copies 2, vertex_list gets 0, 1, 2, 5 and the list shrinks to
// four.
void poly_list::make_index_buffer(TQX_vector<int>& vertex_list)
{
	calculate_tangent();
	TQX_vector<ubyte> nverts_good(static_cast<size_t>(n_verts), 0);
	vertex_list.reserve(static_cast<size_t>(n_verts));
	generate_sorted_index_list();

	int nverts = 0;
	for (int j = 0; j < n_verts; ++j) {
		if (find_first_vertex_fast(j) == j) {
			nverts_good[static_cast<size_t>(j)] = 1;
			++nverts;
			vertex_list.push_back(j);
		}
	}
	if (nverts == n_verts) {
		return;
	}

	// allocate keeps the old count when the scratch list is large enough, so it is zeroed here.
	// All poly_lists share the scratch list, so two calls must not run at once.
	buffer_list_internal.n_verts = 0;
	buffer_list_internal.allocate(nverts);
	for (int j = 0; j < n_verts; ++j) {
		if (!nverts_good[static_cast<size_t>(j)]) {
			continue;
		}
		const int z = buffer_list_internal.n_verts++;
		buffer_list_internal.vert[z] = vert[j];
		buffer_list_internal.norm[z] = norm[j];
		if (tsb != nullptr && buffer_list_internal.tsb != nullptr) {
			buffer_list_internal.tsb[z] = tsb[j];
		}
		buffer_list_internal.submodels[z] = submodels[j];
	}
	Assertion(nverts == buffer_list_internal.n_verts, "nverts == buffer_list_internal.n_verts");
	// Sorted before the copy, so this list receives an index order that fits its new numbering.
	buffer_list_internal.generate_sorted_index_list();
	*this = buffer_list_internal;
}
