// Byte formats of a submodel's BSP geometry block and of the shield collision tree: alignment of
// old blocks, conversion of old shield trees, validation and the polygon counter.
//
// Every walk here is over bytes from a model file, so each node is checked to lie inside its
// block before a field is read, child offsets must point forward (so walks end), and a node may
// be reached only once (so a crafted block cannot make the walk exponential).

#include <cmath>
#include <vector>

#include "model/model.h"
#include "model/modelread_internal.h"

using modelread::read_float;
using modelread::read_int;

namespace {

// Deep enough for any tree a modelling tool writes; bounds the recursion of the collision walk.
constexpr int Max_tree_depth = 4096;

// memcpy lets p sit at any byte offset; a store through an int pointer would need p to be aligned.
void put_int(ubyte* p, int v)
{
	std::memcpy(p, &v, sizeof(v));
}

} // namespace

// Walks the node sequence once, copying nodes and padding vertex lists whose size is not a
// multiple of 4. With a null bsp_out nothing is written and the result is the size needed, so a
// caller can measure before allocating. The output can exceed bsp_size by up to 3 bytes for each
// padded list. On corrupt data the result is the number of bytes produced before the bad node.
uint align_bsp_data(const ubyte* bsp_in, ubyte* bsp_out, uint bsp_size, bool* corrupt)
{
	if (corrupt != nullptr) {
		*corrupt = false;
	}
	uint in_pos = 0;
	uint out_pos = 0;
	while (in_pos < bsp_size) {
		const uint left = bsp_size - in_pos;
		if (left < 4) {
			break;
		}
		const int kind = read_int(bsp_in + in_pos);
		// An end marker is 4 bytes without a size field. The walk goes on behind it, because a
		// block holds several node lists one after the other.
		if (kind == OP_EOF) {
			if (bsp_out != nullptr) {
				std::memcpy(bsp_out + out_pos, bsp_in + in_pos, 4);
			}
			in_pos += 4;
			out_pos += 4;
			continue;
		}
		if (left < 8) {
			break;
		}
		int size = read_int(bsp_in + in_pos + 4);
		// An oversized node is cut to the bytes left, which keeps the copies below inside the
		// input; corrupt is not set for this. A negative size passes this test and is caught by
		// the next one.
		if (size > static_cast<int>(left)) {
			Warning(LOCATION,
			        "Invalid BSP Chunk size detected during BSP data align: Chunk Type: %d, Chunk Size: %d, Max Size: %d",
			        kind, size, static_cast<int>(left));
			size = static_cast<int>(left);
		} else if (size < 8 || (kind != OP_DEFPOINTS && size % 4 != 0)) {
			// A size that does not move the walk forward, or that breaks the alignment of every
			// later node, is corrupt; treating it as the rest of the block would hide that.
			Warning(LOCATION, "Invalid BSP Chunk size detected during BSP data align: Chunk Type: %d, Chunk Size: %d",
			        kind, size);
			if (corrupt != nullptr) {
				*corrupt = true;
			}
			return out_pos;
		}
		uint new_size = static_cast<uint>(size);
		// The padding goes in front of the vertex data. A list of 45 bytes with its data at 21
		// gets growth 3: bytes 0 to 20 are copied, three zeros follow, the last 24 bytes land at
		// 24, and the header is rewritten to size 48 and data offset 24.
		if (kind == OP_DEFPOINTS && size % 4 != 0) {
			const uint growth = 4 - static_cast<uint>(size) % 4;
			new_size += growth;
			// A list too short to hold the offset field at byte 16 gets -1, which the range test
			// rejects.
			const int data_off = size >= 20 ? read_int(bsp_in + in_pos + 16) : -1;
			if (data_off < 20 || data_off > size) {
				Warning(LOCATION, "Invalid BSP vertex data offset %d in a block of %d bytes during BSP data align",
				        data_off, size);
				if (corrupt != nullptr) {
					*corrupt = true;
				}
				return out_pos;
			}
			if (bsp_out != nullptr) {
				ubyte* dst = bsp_out + out_pos;
				std::memcpy(dst, bsp_in + in_pos, static_cast<size_t>(data_off));
				std::memset(dst + data_off, 0, growth);
				std::memcpy(dst + data_off + growth, bsp_in + in_pos + data_off, static_cast<size_t>(size - data_off));
				put_int(dst + 4, static_cast<int>(new_size));
				put_int(dst + 16, data_off + static_cast<int>(growth));
			}
		} else if (bsp_out != nullptr) {
			std::memcpy(bsp_out + out_pos, bsp_in + in_pos, static_cast<size_t>(size));
		}
		// The two positions drift apart once a list has been padded. Child offsets count from
		// their own node, so padding in front of that node leaves them valid.
		in_pos += static_cast<uint>(size);
		out_pos += new_size;
	}
	if (in_pos < bsp_size && bsp_out != nullptr) {
		// A tail too short to be a node is carried over as it is.
		std::memcpy(bsp_out + out_pos, bsp_in + in_pos, bsp_size - in_pos);
	}
	return out_pos + (bsp_size - in_pos);
}

// Old nodes have a one-byte type; widening it to four bytes makes each node 3 bytes longer. Nodes
// are at least 29 bytes, so in_size + 3 * (in_size / 29) bytes are enough for slc2. Returns the
// new size, or 0 for malformed input, when slc2 may already be partly written; empty input gives 0
// too.
uint convert_sldc_to_slc2(const ubyte* sldc, ubyte* slc2, uint in_size)
{
	constexpr uint Old_header = 29;
	uint in_pos = 0;
	uint out_pos = 0;
	auto node_size = [&](uint at) -> uint {
		uint size;
		std::memcpy(&size, sldc + at + 1, sizeof(size));
		return size;
	};
	while (in_pos < in_size) {
		if (in_size - in_pos < Old_header) {
			return 0;
		}
		const auto type = static_cast<sbyte>(sldc[in_pos]);
		const uint size = node_size(in_pos);
		if (size < Old_header || size > in_size - in_pos) {
			return 0;
		}
		put_int(slc2 + out_pos, type);
		put_int(slc2 + out_pos + 4, static_cast<int>(size + 3));
		std::memcpy(slc2 + out_pos + 8, sldc + in_pos + 5, 24);
		if (type == 0) {
			if (size < Old_header + 8) {
				return 0;
			}
			uint back;
			std::memcpy(&back, sldc + in_pos + 33, sizeof(back));
			// The back child follows the front subtree; count the growth of every node before it.
			uint walk = in_pos;
			// A 37-byte split node followed by a 41-byte front leaf has a back offset of 78. The
			// walk adds 40 and 44, so the new back offset is 84.
			uint new_back = 0;
			while (walk < in_pos + back) {
				if (walk + Old_header > in_size) {
					return 0;
				}
				const uint s = node_size(walk);
				if (s < Old_header) {
					return 0;
				}
				new_back += s + 3;
				walk += s;
			}
			// The walk must land exactly on the back child; an offset into the middle of a node
			// has no counterpart in the new layout.
			if (walk != in_pos + back) {
				return 0;
			}
			// The front child is taken to follow its parent directly, so its offset is the
			// parent's new size and the old front offset is not read.
			put_int(slc2 + out_pos + 32, static_cast<int>(size + 3));
			put_int(slc2 + out_pos + 36, static_cast<int>(new_back));
			// Bytes past the two offsets are not part of the newer split node's layout.
			if (size > Old_header + 8) {
				std::memcpy(slc2 + out_pos + 40, sldc + in_pos + 37, size - 37);
			}
		} else {
			std::memcpy(slc2 + out_pos + 32, sldc + in_pos + Old_header, size - Old_header);
		}
		in_pos += size;
		out_pos += size + 3;
	}
	return out_pos;
}

namespace {

// Checks one geometry block. run() reads the vertex list first, since n_verts and n_norms are the
// limits for the polygon corners, then works through a stack of node lists. The first check that
// returns false ends the run. n_norms is added to without a reset, so each block needs a new
// object.
struct bsp_checker {
	const ubyte* data;
	int size;
	int version;
	const char* filename;
	const char* subname;
	int n_verts = 0;
	int n_norms = 0;
	std::vector<bool> seen;

	bool fail(const char* what, int offset)
	{
		Warning(LOCATION, "Model %s: submodel '%s' has corrupt BSP data (%s at byte %d).", filename, subname, what,
		        offset);
		return false;
	}

	static bool numbers(const ubyte* p, int64 n)
	{
		for (int64 i = 0; i < n; ++i) {
			if (std::isnan(read_float(p + 4 * i))) {
				return false;
			}
		}
		return true;
	}

	// A corner is a vertex index and a normal index, 16 bits each or 32 when wide, followed by two
	// texture coordinates if has_normal is set. Without has_normal the normal index is not
	// checked. The caller must already have made sure that n * stride bytes lie inside the node.
	bool corners(int at, int n, int stride, bool wide, bool has_normal)
	{
		for (int i = 0; i < n; ++i) {
			const ubyte* c = data + at + i * stride;
			uint vert, norm;
			if (wide) {
				std::memcpy(&vert, c, 4);
				std::memcpy(&norm, c + 4, 4);
			} else {
				ushort v16, n16;
				std::memcpy(&v16, c, 2);
				std::memcpy(&n16, c + 2, 2);
				vert = v16;
				norm = n16;
			}
			if (vert >= static_cast<uint>(n_verts) || (has_normal && norm >= static_cast<uint>(n_norms))) {
				return fail("a corner outside the vertex list", at);
			}
			// The buffer builder sorts corners by their coordinates; a NaN breaks that order.
			if (has_normal && !numbers(c + (wide ? 8 : 4), 2)) {
				return fail("a texture coordinate that is not a number", at);
			}
		}
		return true;
	}

	bool polygon(int off, int kind, int nsize)
	{
		// The defaults fit OP_TMAPPOLY. OP_FLATPOLY differs in its 4-byte corners, and
		// OP_TMAP2POLY puts the texture before the count and has 16-byte corners. An OP_TMAPPOLY
		// triangle thus needs 44 + 3 * 12 = 80 bytes.
		int count_at = 36, tex_at = 40, corners_at = 44, stride = 12;
		if (kind == OP_TMAP2POLY) {
			count_at = 48;
			tex_at = 44;
			corners_at = 52;
			stride = 16;
		} else if (kind == OP_FLATPOLY) {
			stride = 4;
		}
		if (nsize < corners_at) {
			return fail("a polygon node too small", off);
		}
		const int n = read_int(data + off + count_at);
		if (n < 3 || n > TMAP_MAX_VERTS) {
			Warning(LOCATION, "Model %s: submodel '%s' has a polygon with %d corners; polygons have 3 to %d.", filename,
			        subname, n, TMAP_MAX_VERTS);
			return false;
		}
		if (corners_at + n * stride > nsize) {
			return fail("polygon corners past the node", off);
		}
		if (kind != OP_FLATPOLY) {
			const int tex = read_int(data + off + tex_at);
			if (tex < 0 || tex >= MAX_MODEL_TEXTURES) {
				Warning(LOCATION, "Model %s: submodel '%s' has a polygon with invalid texture id (%d)!", filename, subname,
				        tex);
				return false;
			}
		}
		return corners(off + corners_at, n, stride, kind == OP_TMAP2POLY, kind != OP_FLATPOLY);
	}

	// Checks the node list at off and queues the lists it links to.
	bool list(int off, int depth, std::vector<std::pair<int, int>>& pending)
	{
		if (depth > Max_tree_depth) {
			return fail("a tree nested too deep", off);
		}
		while (true) {
			if (off < 0 || off > size - 4) {
				return fail("a node past the end of the block", off);
			}
			if (seen[static_cast<size_t>(off)]) {
				return fail("a node reached twice", off);
			}
			seen[static_cast<size_t>(off)] = true;
			const int kind = read_int(data + off);
			if (kind == OP_EOF) {
				return true;
			}
			if (off > size - 8) {
				return fail("a node header past the end of the block", off);
			}
			const int nsize = read_int(data + off + 4);
			if (nsize < 8 || nsize > size - off) {
				return fail("a node size outside the block", off);
			}
			// Zero means no child. Other offsets count from the start of this node. The child is
			// queued instead of recursed into, so a deep tree does not use up the call stack.
			auto child = [&](int rel) {
				if (rel == 0) {
					return true;
				}
				if (rel < 0 || rel >= size - off) {
					return fail("a child offset outside the block", off);
				}
				pending.emplace_back(off + rel, depth + 1);
				return true;
			};
			switch (kind) {
			case OP_FLATPOLY:
			case OP_TMAPPOLY:
				if (!polygon(off, kind, nsize)) {
					return false;
				}
				break;
			case OP_TMAP2POLY:
				// This kind ends its list, as OP_SORTNORM2 does below: the bytes behind it are not
				// read as the next node. submodel_get_num_polys_sub follows the same rule.
				return polygon(off, kind, nsize);
			case OP_BOUNDBOX:
				if (nsize < 32) {
					return fail("a bounding box node too small", off);
				}
				break;
			case OP_SORTNORM:
				if (nsize < (version >= 2000 ? 80 : 56)) {
					return fail("a sort node too small", off);
				}
				for (int at = 36; at <= 52; at += 4) {
					if (!child(read_int(data + off + at))) {
						return false;
					}
				}
				break;
			case OP_SORTNORM2:
				if (nsize < 40) {
					return fail("a sort node too small", off);
				}
				return child(read_int(data + off + 8)) && child(read_int(data + off + 12));
			default: return fail("an unknown node kind", off);
			}
			off += nsize;
		}
	}

	bool run()
	{
		if (size == 0) {
			return true;
		}
		if (size < 20 || read_int(data) != OP_DEFPOINTS) {
			return fail("a block not starting with its vertex list", 0);
		}
		const int dsize = read_int(data + 4);
		n_verts = read_int(data + 8);
		const int data_off = read_int(data + 16);
		if (dsize < 20 || dsize > size || n_verts < 0 || n_verts > dsize || 20 + n_verts > dsize ||
		    data_off < 20 + n_verts || data_off > dsize) {
			return fail("a vertex list outside its node", 0);
		}
		int64 need = data_off;
		for (int i = 0; i < n_verts; ++i) {
			const int normals = data[20 + i];
			// A vertex takes 12 bytes for its point and 12 for each of its normals. Two vertices
			// with 1 and 3 normals give n_norms 4 and 12 * (2 + 4) = 72 bytes; with data_off 24,
			// need ends at 96.
			n_norms += normals;
			need += 12 * (1 + normals);
		}
		if (need > dsize) {
			return fail("vertex data past its node", 0);
		}
		if (!numbers(data + data_off, (need - data_off) / 4)) {
			return fail("a vertex coordinate that is not a number", data_off);
		}
		if (n_verts == 0 || dsize >= size) {
			return true;
		}
		seen.assign(static_cast<size_t>(size), false);
		// The first node list starts right behind the vertex list.
		std::vector<std::pair<int, int>> pending{{dsize, 0}};
		while (!pending.empty()) {
			const auto [off, depth] = pending.back();
			pending.pop_back();
			if (!list(off, depth, pending)) {
				return false;
			}
		}
		return true;
	}
};

} // namespace

bool model_validate_bsp_data(const ubyte* data, int size, int version, const char* filename, const char* subname)
{
	bsp_checker check{data, size, version, filename, subname, 0, 0, {}};
	return check.run();
}

// Expects the layout convert_sldc_to_slc2 writes: the type at 0, then either two child offsets at
// 32 and 36, or a triangle count at 32 with the indices from 36 on. The walk starts at byte 0 and
// uses a stack and a seen list as bsp_checker does. An empty tree is valid.
bool model_validate_shield_tree(const ubyte* tree, int size, int ntris, const char* filename)
{
	if (size == 0) {
		return true;
	}
	auto fail = [&](const char* what, int off) {
		Warning(LOCATION, "Model %s has a corrupt shield collision tree (%s at byte %d).", filename, what, off);
		return false;
	};
	std::vector<bool> seen(static_cast<size_t>(size), false);
	std::vector<std::pair<int, int>> pending{{0, 0}};
	while (!pending.empty()) {
		const auto [off, depth] = pending.back();
		pending.pop_back();
		if (depth > Max_tree_depth) {
			return fail("a tree nested too deep", off);
		}
		if (off < 0 || off > size - 36) {
			return fail("a node past the end of the tree", off);
		}
		if (seen[static_cast<size_t>(off)]) {
			return fail("a node reached twice", off);
		}
		seen[static_cast<size_t>(off)] = true;
		const int type = read_int(tree + off);
		if (type == 0) {
			if (off > size - 40) {
				return fail("a split node past the end of the tree", off);
			}
			for (int at : {32, 36}) {
				const int rel = read_int(tree + off + at);
				// Unlike in the geometry block, zero is not accepted as "no child": a split node
				// must have both.
				if (rel <= 0 || rel >= size - off) {
					return fail("a child offset outside the tree", off);
				}
				pending.emplace_back(off + rel, depth + 1);
			}
		} else if (type == 1) {
			const int n = read_int(tree + off + 32);
			// Dividing the space left avoids an overflow in 4 * n. A leaf at byte 40 of an 84-byte
			// tree has room for (84 - 40 - 36) / 4 = 2 indices.
			if (n < 0 || n > (size - off - 36) / 4) {
				return fail("a leaf larger than the tree", off);
			}
			for (int i = 0; i < n; ++i) {
				uint tri;
				std::memcpy(&tri, tree + off + 36 + 4 * i, sizeof(tri));
				if (tri >= static_cast<uint>(ntris)) {
					return fail("a triangle outside the shield", off);
				}
			}
		} else {
			return fail("an unknown node type", off);
		}
	}
	return true;
}

// Counts the polygons of the list at p and, by recursion, of the lists it links to. Running out of
// bytes returns the count so far. A bad node makes its own list count as 0, while the callers
// further up keep what they have. A null p gives 0.
int submodel_get_num_polys_sub(const ubyte* p, const ubyte* end)
{
	int n = 0;
	while (p != nullptr && end - p >= 4) {
		const int kind = read_int(p);
		if (kind == OP_EOF) {
			return n;
		}
		if (end - p < 8) {
			return n;
		}
		const int size = read_int(p + 4);
		if (kind < 1 || kind > 7 || size < 8 || size > end - p) {
			mprintf(("Bad chunk type %d, len=%d in submodel_get_num_polys\n", kind, size));
			return 0;
		}
		switch (kind) {
		case OP_FLATPOLY:
		case OP_TMAPPOLY: ++n; break;
		case OP_SORTNORM:
			if (size >= 56) {
				for (int at = 36; at <= 52; at += 4) {
					const int rel = read_int(p + at);
					// Following forward offsets only moves each call closer to end, so the
					// recursion stops.
					if (rel > 0 && rel < end - p) {
						n += submodel_get_num_polys_sub(p + rel, end);
					}
				}
			}
			break;
		case OP_TMAP2POLY: return n + 1;
		case OP_SORTNORM2:
			if (size >= 16) {
				for (int at : {8, 12}) {
					const int rel = read_int(p + at);
					if (rel > 0 && rel < end - p) {
						n += submodel_get_num_polys_sub(p + rel, end);
					}
				}
			}
			return n;
		default: break;
		}
		p += size;
	}
	return n;
}
