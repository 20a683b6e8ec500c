// Geometry buffers of loaded models: per submodel its unique vertices and one index range per
// texture slot, its transparent triangles and its outline; per detail level the ranges of its
// whole submodel tree; all packed into one vertex list and one index list per model and uploaded
// into the renderer's model heaps, plus the shield mesh's own vertex buffer.

#include <array>
#include <chrono>
#include <climits>
#include <cstddef>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "model/model.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

// Turns the parsed geometry of a model into vertex and index data for the renderer.
// create_vertex_buffer drives it in two phases: first ranges are laid out by adding to the size
// counters in vert_source, then the lists are allocated at those sizes, filled and uploaded.
// Layout must therefore be finished before the first pack. Submodels own the vertices, while
// transparency and detail buffers add only indices that refer to them, so they are built after the
// submodels have their offsets. The scratch array polygon_list is shared between calls, and the
// shield mesh gets a separate buffer.
static_assert(sizeof(interp_vertex) == 52, "The model vertex layout is shared with the shaders");
// The offsets follow from the sizes without padding: 8 bytes of uv, 12 of normal, 16 of tangent, 4
// of modelId and 12 of pos add up to 52. Reordering or widening a field has to be matched in
// model_interp_set_buffer_layout and in the shaders.
static_assert(offsetof(interp_vertex, uv) == 0 && offsetof(interp_vertex, normal) == 8 &&
                  offsetof(interp_vertex, tangent) == 20 && offsetof(interp_vertex, modelId) == 36 &&
                  offsetof(interp_vertex, pos) == 40,
              "The model vertex layout is shared with the shaders");

namespace {

// Vertex counts are held in int, so this is the largest count one submodel can have.
constexpr int Max_vertices = INT_MAX;

// The triangles of one texture slot of the submodel being built; kept for the whole run so their
// arrays only grow.
std::array<poly_list, MAX_MODEL_TEXTURES> polygon_list;

// Depends on the flag alone, so mark_wide has to run before a range is laid out. Setting the flag
// later would make the range larger than the space reserved for it.
size_t index_size(const buffer_data& range)
{
	return (range.flags & VB_FLAG_WIDE_INDICES) ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
}

void mark_wide(buffer_data& range)
{
	if (range.needs_wide_indices()) {
		range.flags |= VB_FLAG_WIDE_INDICES;
	}
}

} // namespace

// The attributes are interleaved in one record, which is why they share a stride and differ only
// in offset.
void model_interp_set_buffer_layout(vertex_layout* layout)
{
	Assertion(layout != nullptr, "layout != NULL");
	constexpr size_t stride = sizeof(interp_vertex);
	layout->add_vertex_component(vertex_format_data::TEX_COORD2, stride, offsetof(interp_vertex, uv));
	layout->add_vertex_component(vertex_format_data::NORMAL, stride, offsetof(interp_vertex, normal));
	layout->add_vertex_component(vertex_format_data::TANGENT, stride, offsetof(interp_vertex, tangent));
	layout->add_vertex_component(vertex_format_data::MODEL_ID, stride, offsetof(interp_vertex, modelId));
	layout->add_vertex_component(vertex_format_data::POSITION3, stride, offsetof(interp_vertex, pos));
}

// Reserves space for vb in the shared lists without writing any data. With update_ibuffer_only
// set, no vertices are counted and the vertex offsets already in vb are kept; that is how
// transparency and detail buffers borrow the vertices of submodels.
bool model_interp_config_buffer(indexed_vertex_source* vert_src, vertex_buffer* vb, bool update_ibuffer_only)
{
	if (vb == nullptr || vert_src == nullptr) {
		return false;
	}
	if (!(vb->flags & VB_FLAG_POSITIONS)) {
		mprintf(("Vertex buffer without positions refused\n"));
		Int3();
		return false;
	}
	vb->stride = sizeof(interp_vertex);
	model_interp_set_buffer_layout(&vb->layout);

	// Sizes are 32-bit bytes: a list that would pass 4 GiB is refused rather than wrapped.
	std::uint64_t vertex_size = vert_src->Vertex_list_size;
	std::uint64_t index_size_total = vert_src->Index_list_size;
	if (!update_ibuffer_only) {
		vertex_size += static_cast<std::uint64_t>(vb->stride) * (vb->model_list ? vb->model_list->n_verts : 0);
	}
	// A dry run of the layout loop below, in 64 bits. The two must apply the same sizes and
	// padding, and since it runs first, a refusal leaves the counters in vert_src unchanged.
	for (const buffer_data& range : vb->tex_buf) {
		index_size_total += range.n_verts * index_size(range);
		index_size_total += index_size_total % 4;
	}
	if (vertex_size > UINT32_MAX || index_size_total > UINT32_MAX) {
		return false;
	}

	if (!update_ibuffer_only) {
		vb->vertex_offset = vert_src->Vertex_list_size;
		// The same position counted in vertices rather than bytes: byte offset 5200 with a stride
		// of 52 is vertex 100. Detail buffers add this number to their indices.
		vb->vertex_num_offset = vert_src->Vertex_list_size / vb->stride;
		vert_src->Vertex_list_size = static_cast<std::uint32_t>(vertex_size);
	}
	for (buffer_data& range : vb->tex_buf) {
		range.index_offset = vert_src->Index_list_size;
		vert_src->Index_list_size += static_cast<std::uint32_t>(range.n_verts * index_size(range));
		// The next range starts on a 4-byte boundary.
		vert_src->Index_list_size += vert_src->Index_list_size % 4;
	}
	return true;
}

// Collects the triangles of one submodel by texture slot, merges them into one list, reduces that
// to an indexed list and then looks up the index of each original corner. A submodel without
// triangles returns early with its buffer untouched, so it has no model_list and packing skips it.
void interp_configure_vertex_buffers(polymodel* pm, int mn, const model_read_deferred_tasks& deferredTasks)
{
	tracing::complete::ScopedCompleteEvent scope(tracing::ModelConfigureVertexBuffers);
	Assertion((mn >= 0) && (mn < pm->n_models), "(mn >= 0) && (mn < pm->n_models)");
	bsp_info* model = &pm->submodel[static_cast<size_t>(mn)];
	// The arrays still hold the previous submodel's data. Resetting the counts is what keeps old
	// triangles out of this one, since later loops skip slots with a count of 0.
	for (poly_list& list : polygon_list) {
		list.n_verts = 0;
	}
	const auto start = std::chrono::steady_clock::now();

	// 64 bits wide so that a sum past INT_MAX can be detected by the check below instead of
	// overflowing.
	std::int64_t total_verts = 0;
	{
		bsp_polygon_data gathered(model->bsp_data.data(), model->bsp_data_size);
		const auto replacements = deferredTasks.texture_replacements.find(mn);
		// Replacements have to be applied before the loop below, which reads the triangles by
		// texture slot.
		if (replacements != deferredTasks.texture_replacements.end()) {
			gathered.replace_textures_used(replacements->second.replacementIds);
		}

		for (int slot = 0; slot < MAX_MODEL_TEXTURES; ++slot) {
			const int n = 3 * gathered.get_num_triangles(slot);
			poly_list& list = polygon_list[static_cast<size_t>(slot)];
			if (n == 0) {
				continue;
			}
			list.allocate(n);
			gathered.generate_triangles(slot, list.vert, list.norm);
			list.n_verts = n;
			for (int i = 0; i < n; ++i) {
				// Records the owning submodel for each vertex; packing writes it out as modelId.
				list.submodels[i] = mn;
			}
			total_verts += n;
			if (total_verts > Max_vertices) {
				Error(LOCATION,
				      "Unable to generate vertex buffer data because model '%s' with %i verts is over the maximum of %i "
				      "verts!\n",
				      pm->filename, static_cast<int>(std::min<std::int64_t>(total_verts, INT_MAX)), Max_vertices);
				return;
			}
		}

		const int outline_lines = gathered.get_num_lines(-1);
		// Done before the early return for missing triangles, so a submodel that has only lines
		// still gets its outline. Each line takes two vertices.
		if (outline_lines > 0) {
			model->n_verts_outline = 2 * outline_lines;
			model->outline_buffer = std::shared_ptr<vertex[]>(new vertex[static_cast<size_t>(model->n_verts_outline)]);
			gathered.generate_lines(-1, model->outline_buffer.get());
		}
	}
	nprintf(("Model", "BSP Parse took %d milliseconds.\n",
	         static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
	                              std::chrono::steady_clock::now() - start)
	                              .count())));

	if (total_verts == 0) {
		return;
	}

	auto list = std::make_shared<poly_list>();
	list->allocate(static_cast<int>(total_verts));
	for (const poly_list& slot_list : polygon_list) {
		if (slot_list.n_verts <= 0) {
			continue;
		}
		// The running count is the write position: after slots with 6 and 3 vertices, the next
		// slot is copied to position 9.
		const size_t at = static_cast<size_t>(list->n_verts);
		const size_t n = static_cast<size_t>(slot_list.n_verts);
		std::memcpy(list->vert + at, slot_list.vert, sizeof(vertex) * n);
		std::memcpy(list->norm + at, slot_list.norm, sizeof(vec3d) * n);
		std::memcpy(list->submodels + at, slot_list.submodels, sizeof(int) * n);
		list->n_verts += slot_list.n_verts;
	}
	TQX_vector<int> unique_vertices;
	// Has to follow the merge, so that a vertex shared by several slots is found in one common
	// list. From here on n_verts of the list is the number of vertices that will be stored, which
	// the size check below relies on.
	list->make_index_buffer(unique_vertices);
	// The model's vertex list is measured in 32-bit bytes; a list that would not fit fails the load
	// rather than wrapping and being packed past its end.
	const std::uint64_t list_bytes =
	    pm->vert_source.Vertex_list_size + static_cast<std::uint64_t>(sizeof(interp_vertex)) * list->n_verts;
	if (list_bytes > UINT32_MAX) {
		Error(LOCATION,
		      "Unable to generate vertex buffer data because model '%s' with %i verts is over the maximum of %i "
		      "verts!\n",
		      pm->filename,
		      static_cast<int>(std::min<std::uint64_t>(list_bytes / sizeof(interp_vertex), INT_MAX)),
		      static_cast<int>(UINT32_MAX / sizeof(interp_vertex)));
		return;
	}

	model->buffer = vertex_buffer();
	model->buffer.model_list = list;
	// These flags decide which attributes packing reads from the list and which get a fixed
	// default. Positions are mandatory, as model_interp_config_buffer refuses a buffer without
	// them.
	model->buffer.flags = VB_FLAG_POSITIONS | VB_FLAG_NORMALS | VB_FLAG_TEXCOORDS;
	if (list->tsb != nullptr) {
		Assertion(Cmdline_normal, "Cmdline_normal");
		model->buffer.flags |= VB_FLAG_TANGENTS;
	}
	if (list->submodels != nullptr) {
		model->buffer.flags |= VB_FLAG_BATCHED;
	}

	for (int slot = 0; slot < MAX_MODEL_TEXTURES; ++slot) {
		poly_list& slot_list = polygon_list[static_cast<size_t>(slot)];
		if (slot_list.n_verts <= 0) {
			continue;
		}
		buffer_data range(static_cast<size_t>(slot_list.n_verts));
		for (int j = 0; j < slot_list.n_verts; ++j) {
			// Maps a corner of the slot's own triangle list to its place in the merged list. The
			// slot lists must stay intact until this loop ends, because they are the keys of the
			// lookup.
			const int first_index = list->find_index_fast(&slot_list, j);
			Assertion(first_index != -1, "first_index != -1");
			range.assign(static_cast<size_t>(j), static_cast<std::uint32_t>(first_index));
		}
		range.texture = slot;
		// Only possible once the indices are assigned, and needed before the range is laid out at
		// the end of this function.
		mark_wide(range);
		model->buffer.tex_buf.push_back(std::move(range));
	}

	if (!model_interp_config_buffer(&pm->vert_source, &model->buffer, false)) {
		Error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
	}
}

// Gathers the triangles that need blending into index ranges of their own, using the vertices of
// the submodel's buffer. It needs that buffer configured and the base textures loaded. The
// triangles stay in the ordinary ranges as well.
void interp_create_transparency_index_buffer(polymodel* pm, int mn)
{
	tracing::complete::ScopedCompleteEvent scope(tracing::ModelCreateTransparencyIndexBuffer);
	Assertion((mn >= 0) && (mn < pm->n_models), "(mn >= 0) && (mn < pm->n_models)");
	bsp_info* sm = &pm->submodel[static_cast<size_t>(mn)];
	vertex_buffer& trans = sm->trans_buffer;
	trans = vertex_buffer();
	// An empty list: packing this buffer then writes indices but no vertices.
	trans.model_list = std::make_shared<poly_list>();
	// Copied so that the indices, which are relative to the submodel's first vertex, can be used
	// here without shifting.
	trans.vertex_offset = sm->buffer.vertex_offset;
	trans.vertex_num_offset = sm->buffer.vertex_num_offset;
	trans.stride = sm->buffer.stride;
	trans.flags = sm->buffer.flags;

	const poly_list* verts = sm->buffer.model_list.get();
	if (verts == nullptr || verts->n_verts <= 0) {
		return;
	}
	TQX_vector<std::uint32_t> collected;
	for (const buffer_data& range : sm->buffer.tex_buf) {
		if (range.n_verts == 0 || range.texture < 0 || range.texture >= MAX_MODEL_TEXTURES) {
			continue;
		}
		const int bitmap = pm->maps[range.texture].textures[TM_BASE].GetTexture();
		// Slots whose bitmap is absent or has no alpha channel cannot yield transparent triangles,
		// which saves the lookup per corner.
		if (bitmap < 0 || !bm_has_alpha_channel(bitmap)) {
			continue;
		}
		const bitmap_lookup lookup(bitmap);
		if (!lookup.valid()) {
			continue;
		}
		collected.clear();
		const std::uint32_t* index = range.get_index();
		// Indices come in threes, and the bound i + 2 leaves out an incomplete triangle at the
		// end.
		for (size_t i = 0; i + 2 < range.n_verts; i += 3) {
			bool transparent = false;
			for (size_t k = 0; k < 3 && !transparent; ++k) {
				const uv_pair& uv = verts->vert[index[i + k]].texture_position;
				// Only the three corners are sampled, and one below 0.95 is enough. Alphas of 1.0,
				// 0.9 and 1.0 select the triangle; 0.96 at each corner does not.
				transparent = lookup.get_channel_alpha(uv.u, uv.v) < 0.95f;
			}
			if (transparent) {
				collected.insert(collected.end(), index + i, index + i + 3);
			}
		}
		if (collected.empty()) {
			continue;
		}
		pm->flags |= PM_FLAG_HAS_TRANSPARENCY;
		trans.flags |= VB_FLAG_TRANSPARENT;
		buffer_data out(collected.size());
		for (size_t i = 0; i < collected.size(); ++i) {
			out.assign(i, collected[i]);
		}
		out.texture = range.texture;
		mark_wide(out);
		trans.tex_buf.push_back(std::move(out));
	}
	// Without the flag nothing was collected and the buffer takes no space. Only indices are
	// added, hence the true.
	if ((trans.flags & VB_FLAG_TRANSPARENT) && !model_interp_config_buffer(&pm->vert_source, &trans, true)) {
		Error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
	}
}

namespace {

void interp_copy_index_buffer(const vertex_buffer* src, vertex_buffer* dest, const size_t* index_counts)
{
	// Submodel indices start at 0 for their own first vertex, but a detail buffer counts from the
	// start of the model's list. With an offset of 100, index 5 becomes 105.
	const std::uint32_t shift = static_cast<std::uint32_t>(src->vertex_num_offset);
	for (buffer_data& dest_range : dest->tex_buf) {
		for (const buffer_data& src_range : src->tex_buf) {
			if (src_range.texture != dest_range.texture) {
				continue;
			}
			const std::uint32_t* index = src_range.get_index();
			for (size_t i = 0; i < src_range.n_verts; ++i) {
				Assertion(dest_range.n_verts < index_counts[dest_range.texture],
				          "dest_buffer->n_verts <= index_counts[dest_buffer->texture]");
				// n_verts starts at 0 and serves as write cursor, so submodels are appended one
				// after another. At the end it equals the count that the range was created with.
				dest_range.assign(dest_range.n_verts++, index[i] + shift);
			}
		}
	}
}

// Works in two passes over the same submodels: the first counts indices per texture slot so that
// each range can be created at full size, the second copies them in. Vertex offsets are 0 because
// the copied indices already count from the start of the model's list.
void interp_fill_detail_index_buffer(const TQX_vector<int>& submodels, polymodel* pm, vertex_buffer* buffer)
{
	size_t index_counts[MAX_MODEL_TEXTURES] = {};
	buffer->vertex_offset = 0;
	buffer->vertex_num_offset = 0;
	buffer->model_list = std::make_shared<poly_list>();

	// Both passes must use this same test. If only the count left thrusters out, the copy would
	// run past the size of a range.
	auto drawn = [pm](int submodel) {
		return !pm->submodel[static_cast<size_t>(submodel)].flags[Model::Submodel_flags::Is_thruster];
	};
	for (const int submodel : submodels) {
		if (!drawn(submodel)) {
			continue;
		}
		const vertex_buffer& own = pm->submodel[static_cast<size_t>(submodel)].buffer;
		buffer->flags |= own.flags;
		for (const buffer_data& range : own.tex_buf) {
			index_counts[range.texture] += range.n_verts;
		}
	}
	for (int slot = 0; slot < MAX_MODEL_TEXTURES; ++slot) {
		if (index_counts[slot] == 0) {
			continue;
		}
		buffer_data range(index_counts[slot]);
		range.texture = slot;
		// The count is the write position while the submodels' indices are copied in.
		range.n_verts = 0;
		buffer->tex_buf.push_back(std::move(range));
	}
	for (const int submodel : submodels) {
		if (drawn(submodel)) {
			interp_copy_index_buffer(&pm->submodel[static_cast<size_t>(submodel)].buffer, buffer, index_counts);
		}
	}
	for (buffer_data& range : buffer->tex_buf) {
		// Waits for the copy because the shifted values matter: a submodel whose own indices are
		// small can still sit far into the model's list.
		mark_wide(range);
	}
}

} // namespace

// Merges the submodel tree of one detail level into one range per texture, so the level can be
// drawn without going through its submodels. It must run after each submodel has been configured,
// because it reads their indices and vertex offsets.
void interp_create_detail_index_buffer(polymodel* pm, int detail)
{
	tracing::complete::ScopedCompleteEvent scope(tracing::ModelCreateDetailIndexBuffers);
	TQX_vector<int> submodels;
	model_get_submodel_tree_list(submodels, pm, pm->detail[detail]);
	if (submodels.empty()) {
		return;
	}
	vertex_buffer& buffer = pm->detail_buffers[detail];
	buffer = vertex_buffer();
	interp_fill_detail_index_buffer(submodels, pm, &buffer);
	// A tree made up only of thrusters leaves no ranges, and then nothing is reserved.
	if (!buffer.tex_buf.empty() && !model_interp_config_buffer(&pm->vert_source, &buffer, true)) {
		Error(LOCATION, "Unable to configure vertex buffer for '%s'\n", pm->filename);
	}
}

// Writes the data of vb into the space that model_interp_config_buffer reserved. The first call
// allocates both lists at their current size and later calls reuse them, so a buffer configured
// after that point would have no room. The lists start zeroed, which also covers the padding
// between index ranges. It returns false if memory runs out.
bool model_interp_pack_buffer(indexed_vertex_source* vert_src, vertex_buffer* vb)
{
	if (vert_src == nullptr) {
		return false;
	}
	Assertion(vb != nullptr, "Invalid vertex buffer specified!");
	if (!vert_src->Vertex_list && vert_src->Vertex_list_size > 0) {
		vert_src->Vertex_list = std::shared_ptr<ubyte[]>(new (std::nothrow) ubyte[vert_src->Vertex_list_size]());
		if (!vert_src->Vertex_list) {
			return false;
		}
	}
	if (!vert_src->Index_list && vert_src->Index_list_size > 0) {
		vert_src->Index_list = std::shared_ptr<ubyte[]>(new (std::nothrow) ubyte[vert_src->Index_list_size]());
		if (!vert_src->Index_list) {
			return false;
		}
	}

	const poly_list* list = vb->model_list.get();
	const int n_verts = list != nullptr ? list->n_verts : 0;
	for (int i = 0; i < n_verts; ++i) {
		Assertion(((i * sizeof(interp_vertex)) + sizeof(interp_vertex)) <=
		              (vert_src->Vertex_list_size - vb->vertex_offset),
		          "((i * sizeof(interp_vertex)) + sizeof(interp_vertex)) <= (vert_src->Vertex_list_size - "
		          "vb->vertex_offset)");
		// Attributes that the flags do not announce get fixed defaults, so the record has the same
		// 52 bytes whatever the submodel provides.
		interp_vertex out{};
		if (vb->flags & VB_FLAG_TEXCOORDS) {
			out.uv = list->vert[i].texture_position;
		} else {
			out.uv = {1.0f, 1.0f};
		}
		if (vb->flags & VB_FLAG_NORMALS) {
			Assertion(list->norm != nullptr, "vb->model_list->norm != NULL");
			out.normal = list->norm[i];
		} else {
			out.normal = {{{0.0f, 0.0f, 1.0f}}};
		}
		if (vb->flags & VB_FLAG_TANGENTS) {
			Assertion(list->tsb != nullptr, "vb->model_list->tsb != NULL");
			// The fourth component carries the scaler next to the tangent direction, which is why
			// the tangent takes four floats.
			out.tangent = {{{list->tsb[i].tangent.xyz.x, list->tsb[i].tangent.xyz.y, list->tsb[i].tangent.xyz.z,
			                 list->tsb[i].scaler}}};
		} else {
			out.tangent = {{{1.0f, 0.0f, 0.0f, 0.0f}}};
		}
		if (vb->flags & VB_FLAG_BATCHED) {
			Assertion(list->submodels != nullptr, "vb->model_list->submodels != NULL");
			out.modelId = static_cast<float>(list->submodels[i]);
		} else {
			out.modelId = 0.0f;
		}
		out.pos = list->vert[i].world;
		// Vertex 2 lands 104 bytes after vertex_offset.
		std::memcpy(vert_src->Vertex_list.get() + vb->vertex_offset + sizeof(interp_vertex) * static_cast<size_t>(i),
		            &out, sizeof(out));
	}

	for (const buffer_data& range : vb->tex_buf) {
		ubyte* dest = vert_src->Index_list.get() + range.index_offset;
		const std::uint32_t* index = range.get_index();
		// Indices are kept in memory as 32 bits. A wide range can be copied in one go, while a
		// narrow one is converted value by value and takes half the space.
		if (range.flags & VB_FLAG_WIDE_INDICES) {
			std::memcpy(dest, index, range.n_verts * sizeof(std::uint32_t));
		} else {
			for (size_t i = 0; i < range.n_verts; ++i) {
				const auto v = static_cast<std::uint16_t>(index[i]);
				std::memcpy(dest + i * sizeof(v), &v, sizeof(v));
			}
		}
	}
	return true;
}

void interp_pack_vertex_buffers(polymodel* pm, int mn)
{
	Assertion((mn >= 0) && (mn < pm->n_models), "(mn >= 0) && (mn < pm->n_models)");
	bsp_info* sm = &pm->submodel[static_cast<size_t>(mn)];
	// Submodels without triangles never received a list in interp_configure_vertex_buffers and
	// have nothing to pack.
	if (!sm->buffer.model_list) {
		return;
	}
	if (!model_interp_pack_buffer(&pm->vert_source, &sm->buffer)) {
		Error(LOCATION, "Unable to pack vertex buffer for '%s'\n", pm->filename);
	}
	if ((sm->trans_buffer.flags & VB_FLAG_TRANSPARENT) && !sm->trans_buffer.tex_buf.empty()) {
		model_interp_pack_buffer(&pm->vert_source, &sm->trans_buffer);
	}
}

// Moves the packed lists into the model heaps and then drops the copies in main memory. The sizes
// stay set, but the lists are gone, so a repeated call uploads nothing.
void model_interp_submit_buffers(indexed_vertex_source* vert_src, size_t vertex_stride)
{
	Assertion(vert_src != nullptr, "vert_src != NULL");
	if (vert_src->Vertex_list_size == 0 || vert_src->Index_list_size == 0) {
		return;
	}
	if (vert_src->Vertex_list) {
		size_t offset = 0;
		gr_heap_allocate(GpuHeap::ModelVertex, vert_src->Vertex_list_size, vert_src->Vertex_list.get(), offset,
		                 vert_src->Vbuffer_handle);
		Assertion(vertex_stride == 0 || offset % vertex_stride == 0,
		          "Offset returned by GPU heap allocation does not match stride value!");
		// The heap may place the data anywhere, so the start is also kept in vertices: byte offset
		// 5200 with stride 52 gives 100. That only works if the offset is a multiple of the
		// stride, as asserted above. A stride of 0 means no submodel had vertices.
		vert_src->Base_vertex_offset = vertex_stride != 0 ? offset / vertex_stride : 0;
		vert_src->Vertex_offset = offset;
		vert_src->Vertex_list.reset();
	}
	if (vert_src->Index_list) {
		gr_heap_allocate(GpuHeap::ModelIndex, vert_src->Index_list_size, vert_src->Index_list.get(),
		                 vert_src->Index_offset, vert_src->Ibuffer_handle);
		vert_src->Index_list.reset();
	}
}

// Builds an unindexed list with three vertices per triangle, each a position followed by the
// normal of its face. The normals are also written back to the shield's triangles, and that
// happens even when a buffer already exists and is kept.
void model_interp_process_shield_mesh(polymodel* pm)
{
	shield_info& shield = pm->shield;
	if (shield.nverts <= 0) {
		return;
	}
	TQX_vector<vec3d> buffer;
	int n_verts = 0;
	for (int i = 0; i < shield.ntris && i < static_cast<int>(shield.tris.size()); ++i) {
		shield_tri& tri = shield.tris[static_cast<size_t>(i)];
		bool corners_valid = true;
		for (const int v : tri.verts) {
			corners_valid = corners_valid && v >= 0 && v < shield.nverts && v < static_cast<int>(shield.verts.size());
		}
		if (!corners_valid) {
			// A triangle with a corner index outside the vertex array is left out of the buffer,
			// and its stored normal is not updated.
			continue;
		}
		const vec3d& p0 = shield.verts[static_cast<size_t>(tri.verts[0])].pos;
		const vec3d& p1 = shield.verts[static_cast<size_t>(tri.verts[1])].pos;
		const vec3d& p2 = shield.verts[static_cast<size_t>(tri.verts[2])].pos;
		vec3d a, b, norm;
		vm_vec_sub(&a, &p1, &p0);
		vm_vec_sub(&b, &p2, &p0);
		// The order of the edges, p1 - p0 and then p2 - p0, decides which side the normal points
		// to; swapping them would flip it.
		vm_vec_cross(&norm, &a, &b);
		vm_vec_normalize_safe(&norm);
		tri.norm = norm;
		for (const vec3d* p : {&p0, &p1, &p2}) {
			buffer.push_back(*p);
			buffer.push_back(norm);
		}
		n_verts += 3;
	}
	if (n_verts == 0) {
		*shield.buffer_id = -1;
		return;
	}
	// An id that is already set keeps its buffer, so no second one is created.
	if (*shield.buffer_id >= 0) {
		return;
	}
	const gr_buffer_handle handle = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	*shield.buffer_id = handle.value();
	shield.buffer_n_verts = n_verts;
	if (handle.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(handle, buffer.size() * sizeof(vec3d), buffer.data());
	}
	// Two vec3d per vertex: the position at offset 0, the normal directly after it. This has to
	// match the order of the push_back calls above.
	shield.layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vec3d) * 2, 0);
	shield.layout.add_vertex_component(vertex_format_data::NORMAL, sizeof(vec3d) * 2, sizeof(vec3d));
}

// Runs the whole build in its required order: submodels, transparency, detail levels, packing,
// upload, shield. A standalone server returns at once and builds no buffers.
void create_vertex_buffer(polymodel* pm, const model_read_deferred_tasks& deferredTasks)
{
	if (Is_standalone) {
		return;
	}
	tracing::complete::ScopedCompleteEvent scope(tracing::ModelCreateVertexBuffers);
	// Cleared per model so that the message after the loops counts only this model's normals.
	Parse_normal_problem_count = 0;
	for (int i = 0; i < pm->n_models; ++i) {
		interp_configure_vertex_buffers(pm, i, deferredTasks);
	}
	for (int i = 0; i < pm->n_models; ++i) {
		if (!pm->submodel[static_cast<size_t>(i)].flags[Model::Submodel_flags::Is_thruster]) {
			interp_create_transparency_index_buffer(pm, i);
		}
	}
	if (Parse_normal_problem_count > 0) {
		mprintf(("Model %s has %d vertex normals that were not valid and were replaced\n", pm->filename,
		         Parse_normal_problem_count));
	}

	// Base_vertex_offset is computed with a single stride for the whole model, so submodels that
	// have vertices must agree on it. It stays 0 when there are none.
	size_t stride = 0;
	for (int i = 0; i < pm->n_models; ++i) {
		const vertex_buffer& buffer = pm->submodel[static_cast<size_t>(i)].buffer;
		if (buffer.model_list == nullptr || buffer.model_list->n_verts <= 0) {
			continue;
		}
		if (stride == 0) {
			stride = buffer.stride;
		} else {
			Assertion(stride == buffer.stride,
			          "Submodel %d of model %s has a stride of %zu while the rest of the model has a vertex stride of "
			          "%zu!",
			          i, pm->filename, buffer.stride, stride);
		}
	}

	for (int d = 0; d < pm->n_detail_levels; ++d) {
		// A detail level whose root submodel is out of range is skipped and keeps its buffer as it
		// was.
		if (pm->detail[d] >= 0 && pm->detail[d] < pm->n_models) {
			interp_create_detail_index_buffer(pm, d);
		}
	}
	// Packing starts only here, after the last range has been laid out, because the first call
	// fixes the size of the lists.
	for (int i = 0; i < pm->n_models; ++i) {
		interp_pack_vertex_buffers(pm, i);
		// The placeholder list has served its purpose once packing is done. The submodel's own
		// list in buffer is kept.
		pm->submodel[static_cast<size_t>(i)].trans_buffer.model_list.reset();
	}
	for (int d = 0; d < pm->n_detail_levels; ++d) {
		vertex_buffer& buffer = pm->detail_buffers[d];
		if (buffer.model_list && !buffer.tex_buf.empty()) {
			model_interp_pack_buffer(&pm->vert_source, &buffer);
			buffer.model_list.reset();
		}
	}
	pm->flags |= PM_FLAG_BUFFERS_PACKED;
	model_interp_submit_buffers(&pm->vert_source, stride);
	model_interp_process_shield_mesh(pm);
}
