/*
 * Follows model geometry from BSP polygons to gathered triangles and lines, then to index ranges,
 * the shared vertex list and the uploaded buffers. The ModelPolygons tests feed hand-written
 * blocks straight to bsp_polygon_data, while the ModelFileTest cases load whole model files. Some
 * of those swap functions in the global gr_screen for local ones that record uploads or supply
 * pixels. Such a helper must exist before the model is loaded and live until the test is done with
 * it, as its destructor sets the functions back to null.
 */
#include "model_fixture.h"

#include <cmath>
#include <cstring>
#include <map>
#include <limits>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "graphics/2d.h"

namespace {

// A hand-made BSP block: a point block, then polygons in the new form, flat polygons and an
// old-form sort node, so each case shows the gathering rule it tests.
class block_writer {
  public:
	// Vertices with one normal each; extra_normals are appended after them.
	explicit block_writer(std::vector<qmf::vec> verts, std::vector<qmf::vec> extra_normals = {})
	{
		const int n = static_cast<int>(verts.size());
		const int normals = n + static_cast<int>(extra_normals.size());
		// The vertex data starts after five 4-byte fields and one count byte per vertex, rounded
		// up to a multiple of 4: 3 vertices give 23, rounded to 24, and 5 give 25, rounded to 28.
		const int data_off = (20 + n + 3) & ~3;
		w.i32(OP_DEFPOINTS);
		// Stands in for the block size, which is patched in once the vertex data has been written.
		w.i32(0);
		w.i32(n);
		w.i32(normals);
		w.i32(data_off);
		for (int i = 0; i < n; ++i) {
			// The count byte says how many normals follow that vertex; the first vertex carries
			// the extra ones as well.
			w.u8(i == 0 ? static_cast<std::uint8_t>(1 + extra_normals.size()) : 1);
		}
		while (static_cast<int>(w.size()) < data_off) {
			w.u8(0);
		}
		// Normals are numbered in the order they are written, across vertices. With two extra
		// normals, number 0 is the first vertex's own, 1 and 2 are the extras, and 3 belongs to
		// the second vertex.
		for (int i = 0; i < n; ++i) {
			w.v3(verts[static_cast<size_t>(i)]);
			w.v3({0, 0, 1});
			if (i == 0) {
				for (const auto& extra : extra_normals) {
					w.v3(extra);
				}
			}
		}
		w.patch(4, static_cast<int>(w.size()));
		n_verts = n;
	}
	// Corners: vertex numbers; normal number k of corner i is corner_normals[i] or the vertex's own.
	void tmap2(int slot, const std::vector<int>& corners, std::vector<int> corner_normals = {})
	{
		const size_t start = w.size();
		w.i32(OP_TMAP2POLY);
		w.i32(0);
		w.v3({-1, -1, -1});
		w.v3({1, 1, 1});
		// The polygon's normal points along y while the vertex normals point along z, so a test
		// can tell which of the two a corner ended up with.
		w.v3({0, 1, 0});
		w.i32(slot);
		w.i32(static_cast<int>(corners.size()));
		for (size_t i = 0; i < corners.size(); ++i) {
			w.u32(static_cast<std::uint32_t>(corners[i]));
			w.u32(static_cast<std::uint32_t>(corner_normals.empty() ? normal_of(corners[i]) : corner_normals[i]));
			// The u coordinate grows by 0.1 per corner, which lets a test recognise a corner after
			// the polygon has been split up.
			w.f32(0.1f * static_cast<float>(i));
			w.f32(0.5f);
		}
		// The size counts from the opcode, so it includes the two header fields.
		w.patch(start + 4, static_cast<int>(w.size() - start));
	}
	// Flat polygons store their corners as 16-bit pairs, not the 32-bit ones of tmap2. The bytes
	// 10, 20 and 30 are the colour; the fourth is 0, yet gathered lines are expected with an alpha
	// of 255.
	void flat(const std::vector<int>& corners)
	{
		const size_t start = w.size();
		w.i32(OP_FLATPOLY);
		w.i32(0);
		w.v3({0, 0, 1});
		w.v3({0, 0, 0});
		w.f32(1.0f);
		w.i32(static_cast<int>(corners.size()));
		w.u8(10);
		w.u8(20);
		w.u8(30);
		w.u8(0);
		for (const int c : corners) {
			w.u16(static_cast<std::uint16_t>(c));
			w.u16(static_cast<std::uint16_t>(normal_of(c)));
		}
		w.patch(start + 4, static_cast<int>(w.size() - start));
	}
	// Call this last: a polygon added later would sit behind the end mark.
	qmf::bytes finish()
	{
		w.i32(OP_EOF);
		w.i32(0);
		return w.out;
	}
	int normal_of(int vert) const { return vert == 0 ? 0 : vert + extra; }
	qmf::writer w;
	int n_verts = 0;
	int extra = 0;
};

// Spaces n points evenly on the unit circle in the z = 0 plane. In a ring of 5, points 1 and 4
// have the same x up to rounding, so a check of x alone cannot tell them apart.
std::vector<qmf::vec> ring(int n)
{
	std::vector<qmf::vec> v;
	for (int i = 0; i < n; ++i) {
		const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
		v.push_back({std::cos(a), std::sin(a), 0});
	}
	return v;
}

} // namespace

TEST(ModelPolygons, FansLinesAndSlotCounts)
{
	block_writer b(ring(5));
	b.tmap2(3, {0, 1, 2, 3, 4});
	const qmf::bytes data = b.finish();
	bsp_polygon_data gathered(data.data(), static_cast<int>(data.size()));

	// A polygon of n corners splits into n - 2 triangles, all sharing its first corner, and has n
	// edges: 5 corners give 3 triangles and 5 lines.
	EXPECT_EQ(gathered.get_num_triangles(3), 3);
	EXPECT_EQ(gathered.get_num_lines(3), 5);
	EXPECT_EQ(gathered.get_num_triangles(7), 0) << "an unused slot never goes negative";
	EXPECT_EQ(gathered.get_textures_used(), (std::set<int>{3}));

	// The caller supplies the room: three entries per triangle, 3 * 3 = 9, and two per line, 5 * 2
	// = 10.
	vertex verts[9];
	vec3d norms[9];
	gathered.generate_triangles(3, verts, norms);
	const int fan[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
	const auto corners = ring(5);
	for (int i = 0; i < 9; ++i) {
		EXPECT_FLOAT_EQ(verts[i].world.xyz.x, corners[static_cast<size_t>(fan[i])][0]) << "fan corner " << i;
		EXPECT_FLOAT_EQ(verts[i].texture_position.u, 0.1f * static_cast<float>(fan[i]));
	}
	vertex lines[10];
	gathered.generate_lines(3, lines);
	// Line i fills entries 2i and 2i + 1, so the fifth edge, from corner 4 back to corner 0, is in
	// 8 and 9.
	EXPECT_FLOAT_EQ(lines[8].world.xyz.x, corners[4][0]);
	EXPECT_FLOAT_EQ(lines[9].world.xyz.x, corners[0][0]) << "the last edge closes the polygon";

	// The map goes from old slot to new slot, and the polygons move with their counts.
	gathered.replace_textures_used({{3, 5}});
	EXPECT_EQ(gathered.get_num_triangles(3), 0);
	EXPECT_EQ(gathered.get_num_triangles(5), 3);
	EXPECT_EQ(gathered.get_textures_used(), (std::set<int>{5}));
}

TEST(ModelPolygons, ANewFormPolygonEndsItsList)
{
	block_writer b(ring(3));
	b.tmap2(1, {0, 1, 2});
	// This second polygon follows the first directly, with no sort node to lead to it, so it is
	// not gathered.
	b.tmap2(2, {0, 1, 2});
	const qmf::bytes data = b.finish();
	const bsp_polygon_data gathered(data.data(), static_cast<int>(data.size()));
	EXPECT_EQ(gathered.get_textures_used(), (std::set<int>{1})) << "new-form polygons sit alone under sort nodes";
}

TEST(ModelPolygons, FlatOnlyEmptyAndBadBlocks)
{
	{
		block_writer b(ring(4));
		b.flat({0, 1, 2, 3});
		const qmf::bytes data = b.finish();
		const bsp_polygon_data gathered(data.data(), static_cast<int>(data.size()));
		for (int slot = 0; slot < MAX_MODEL_TEXTURES; ++slot) {
			ASSERT_EQ(gathered.get_num_triangles(slot), 0);
		}
		// Flat polygons are filed under slot -1 and count as lines there, but add no triangles to
		// the texture slots.
		EXPECT_EQ(gathered.get_textures_used(), (std::set<int>{-1}));
		EXPECT_EQ(gathered.get_num_lines(-1), 4);
		vertex lines[8];
		gathered.generate_lines(-1, lines);
		EXPECT_EQ(lines[0].r, 10);
		EXPECT_EQ(lines[0].a, 255);
	}
	{
		const bsp_polygon_data empty(nullptr, 0);
		EXPECT_TRUE(empty.get_textures_used().empty()) << "a submodel without geometry gathers nothing";
	}
	{
		block_writer b(ring(3));
		// Two corners cannot form a triangle, and this fails with an error instead of being
		// skipped.
		b.tmap2(0, {0, 1});
		const qmf::bytes data = b.finish();
		EXPECT_THROW(bsp_polygon_data(data.data(), static_cast<int>(data.size())), os::dialogs::ErrorException);
	}
	{
		block_writer b(ring(3));
		// Slot 64 is refused with an error, unlike the bad vertex number below, which costs just
		// the polygon.
		b.tmap2(64, {0, 1, 2});
		const qmf::bytes data = b.finish();
		EXPECT_THROW(bsp_polygon_data(data.data(), static_cast<int>(data.size())), os::dialogs::ErrorException);
	}
	{
		// A corner naming a vertex the block does not hold drops the polygon instead of reading past.
		block_writer b(ring(3));
		// The normals are given explicitly so that vertex number 9 is the one bad value in the
		// polygon.
		b.tmap2(0, {0, 1, 9}, {0, 0, 0});
		const qmf::bytes data = b.finish();
		const bsp_polygon_data gathered(data.data(), static_cast<int>(data.size()));
		EXPECT_EQ(gathered.get_num_triangles(0), 0);
	}
}

TEST(ModelPolygons, CornerNormalsAreRepairedAndCounted)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	block_writer b(ring(3), {{0, 0, 0}, {nan, 0, 0}});
	// Corner 0 takes the zero normal, corner 1 the one with a NaN, and corner 2 the valid normal
	// of the first vertex.
	b.tmap2(1, {0, 1, 2}, {1, 2, 0});
	const qmf::bytes data = b.finish();
	// The counter is global and may have been raised by earlier parsing.
	Parse_normal_problem_count = 0;
	const bsp_polygon_data gathered(data.data(), static_cast<int>(data.size()));
	vertex verts[3];
	vec3d norms[3];
	gathered.generate_triangles(1, verts, norms);
	EXPECT_FLOAT_EQ(norms[0].xyz.y, 1.0f) << "a zero normal takes the polygon's";
	EXPECT_FLOAT_EQ(norms[1].xyz.x, 1.0f) << "an invalid normal becomes (1, 0, 0)";
	// Two normals were replaced, but the count goes up by one.
	EXPECT_EQ(Parse_normal_problem_count, 1);
}

TEST(ModelBuffers, RangesAlignAndWidenAtTheSixteenBitLimit)
{
	// The switch to wide indices comes at 65535 itself, although 16 bits could still hold that
	// value.
	buffer_data narrow(1), wide(1);
	narrow.assign(0, 65534);
	wide.assign(0, 65535);
	EXPECT_FALSE(narrow.needs_wide_indices());
	EXPECT_TRUE(wide.needs_wide_indices());

	indexed_vertex_source source;
	vertex_buffer vb;
	vb.flags = VB_FLAG_POSITIONS;
	for (const size_t n : {3u, 6u, 9u}) {
		vb.tex_buf.emplace_back(n);
	}
	ASSERT_TRUE(model_interp_config_buffer(&source, &vb, true));
	// Each range starts on a multiple of 4 bytes. With 2-byte indices, 3 take 6 bytes, so the next
	// starts at 8; 6 more end at 20; 9 more end at 38, which rounds up to the total of 40.
	EXPECT_EQ(vb.tex_buf[0].index_offset, 0u);
	EXPECT_EQ(vb.tex_buf[1].index_offset, 8u);
	EXPECT_EQ(vb.tex_buf[2].index_offset, 20u);
	EXPECT_EQ(source.Index_list_size, 40u);
	EXPECT_EQ(vb.stride, sizeof(interp_vertex));
	// The layout has five components although the position flag is the only one set above.
	EXPECT_EQ(vb.layout.get_num_vertex_components(), 5u);
	EXPECT_EQ(vb.layout.get_vertex_component(4)->offset, 40u) << "positions last";

	vertex_buffer no_positions;
	EXPECT_FALSE(model_interp_config_buffer(&source, &no_positions, false));
}

namespace {

// Keeps the bytes every buffer receives.
struct buffer_recorder {
	// A handle is the index of its entry in buffers, and an update replaces that entry's whole
	// content. The functions hold a pointer to this object, so it must stay where it was built.
	buffer_recorder()
	{
		gr_screen.gf_create_buffer = [this](BufferType, BufferUsageHint, bool) {
			buffers.emplace_back();
			return gr_buffer_handle(static_cast<int>(buffers.size()) - 1);
		};
		gr_screen.gf_update_buffer_data = [this](gr_buffer_handle h, size_t size, const void* data) {
			auto& b = buffers.at(static_cast<size_t>(h.value()));
			const auto* p = static_cast<const ubyte*>(data);
			b.assign(p, p + size);
		};
	}
	~buffer_recorder()
	{
		// Leaves no function behind that points at the destroyed recorder.
		gr_screen.gf_create_buffer = nullptr;
		gr_screen.gf_update_buffer_data = nullptr;
	}
	interp_vertex vertex_at(gr_buffer_handle h, size_t i) const
	{
		interp_vertex v;
		// Copies the bytes out because the recorded data is a plain byte array, not an array of
		// interp_vertex.
		std::memcpy(&v, buffers.at(static_cast<size_t>(h.value())).data() + i * sizeof(v), sizeof(v));
		return v;
	}
	std::vector<std::vector<ubyte>> buffers;
};

// A 4 x 4 texture "hull01", opaque but for the given texels, written as a file and answered by the
// renderer's texture read-back, which is where the model loader's texel lookups get their pixels.
class AlphaTexture {
  public:
	AlphaTexture(const test::TempConfigFolder& folder, const std::map<std::pair<int, int>, uint8_t>& alphas)
	    : m_image(imgtest::image::solid(4, 4, 0xC8C8C8FFu))
	{
		for (const auto& [texel, alpha] : alphas) {
			m_image.at(texel.first, texel.second)[3] = alpha;
		}
		bmtest::write_file(folder.file("data/maps/hull01.png"), imgtest::png(m_image));
		// The texture handle is ignored, so a read-back of whatever texture returns these pixels,
		// the same ones as in the file.
		gr_screen.gf_get_bitmap_from_texture = [this](int, int* w, int* h) -> void* {
			*w = m_image.w;
			*h = m_image.h;
			// Each call hands out its own vm_malloc block, which the receiver owns; m_image stays
			// unchanged.
			void* copy = vm_malloc(m_image.rgba.size());
			std::memcpy(copy, m_image.rgba.data(), m_image.rgba.size());
			return copy;
		};
	}
	~AlphaTexture() { gr_screen.gf_get_bitmap_from_texture = nullptr; }
	// The read-back function points at this object, so a copy's destructor would remove a function
	// still in use.
	AlphaTexture(const AlphaTexture&) = delete;
	AlphaTexture& operator=(const AlphaTexture&) = delete;

  private:
	imgtest::image m_image;
};

} // namespace

TEST_F(ModelFileTest, SubmodelsShareOneVertexListAndDetailRangesShiftTheirIndices)
{
	buffer_recorder recorder;
	const int normal_mapping = Cmdline_normal;
	Cmdline_normal = 0;
	// A destructor puts the setting back even when a failed ASSERT leaves the test early.
	struct restore {
		int value;
		~restore() { Cmdline_normal = value; }
	} restore_normal{normal_mapping};
	qmf::model m = qmf::single(qmf::box(10.0f));
	qmf::submodel part = m.submodels[0];
	part.name = "part";
	part.parent = 0;
	part.bsp = qmf::bsp_new(qmf::box(2.0f));
	m.submodels.push_back(part);
	const int id = load_recorded("pair.qmf", qmf::write(m));
	ASSERT_GE(id, 0);
	const polymodel* pm = model_get(id);

	const vertex_buffer& hull = pm->submodel[0].buffer;
	const vertex_buffer& child = pm->submodel[1].buffer;
	ASSERT_TRUE(hull.model_list);
	EXPECT_EQ(hull.model_list->n_verts, 8) << "corners shared by faces are merged";
	EXPECT_EQ(hull.vertex_num_offset, 0u);
	// Numbering in the shared list goes on after the hull's 8 vertices. In bytes that is 8 * 52 =
	// 416.
	EXPECT_EQ(child.vertex_num_offset, 8u);
	EXPECT_EQ(child.vertex_offset, 8u * 52u);
	EXPECT_EQ(hull.flags, VB_FLAG_POSITIONS | VB_FLAG_NORMALS | VB_FLAG_TEXCOORDS | VB_FLAG_BATCHED)
	    << "no tangents without normal mapping";
	ASSERT_EQ(hull.tex_buf.size(), 1u);
	EXPECT_EQ(hull.tex_buf[0].n_verts, 36u);

	const vertex_buffer& detail = pm->detail_buffers[0];
	ASSERT_EQ(detail.tex_buf.size(), 1u);
	// A box has 12 triangles, so 36 indices per submodel and 72 for hull and child together. The
	// child's own range still counts from 0; in the merged range its index 0 becomes 8.
	ASSERT_EQ(detail.tex_buf[0].n_verts, 72u);
	const std::uint32_t* merged = detail.tex_buf[0].get_index();
	for (size_t i = 0; i < 36; ++i) {
		ASSERT_EQ(merged[36 + i], child.tex_buf[0].get_index()[i] + 8) << "the child's indices shift past the hull";
	}

	EXPECT_TRUE(pm->flags & PM_FLAG_BUFFERS_PACKED);
	EXPECT_FALSE(pm->vert_source.Vertex_list) << "the CPU copy goes after the upload";
	ASSERT_TRUE(pm->vert_source.Vbuffer_handle.isValid());
	// Vertex 8 is the child's first, so its modelId must be submodel number 1.
	const interp_vertex v = recorder.vertex_at(pm->vert_source.Vbuffer_handle, 8);
	EXPECT_FLOAT_EQ(v.modelId, 1.0f);
	EXPECT_FLOAT_EQ(v.tangent.xyzw.x, 1.0f) << "no tangents without normal mapping";
	EXPECT_FLOAT_EQ(v.tangent.xyzw.w, 0.0f);
	EXPECT_FLOAT_EQ(v.uv.u, 0.5f);
	EXPECT_EQ(recorder.buffers.at(static_cast<size_t>(pm->vert_source.Ibuffer_handle.value())).size(),
	          pm->vert_source.Index_list_size);
}

TEST_F(ModelFileTest, LargestIndexAboveTheSixteenBitLimitWidensTheRange)
{
	qmf::mesh sheet = qmf::grid(256, 100.0f, 5.0f); // 257 x 257 distinct vertices
	const int id = load_recorded("sheet.qmf", qmf::write(qmf::single(sheet)));
	ASSERT_GE(id, 0);
	const buffer_data& range = model_get(id)->submodel[0].buffer.tex_buf.at(0);
	// The grid has 257 * 257 = 66049 vertices, so the last index is 66048, above the 65534 that
	// still fits a narrow range.
	EXPECT_EQ(range.i_last, 257u * 257u - 1u);
	EXPECT_TRUE(range.flags & VB_FLAG_WIDE_INDICES);
}

TEST_F(ModelFileTest, TrianglesTouchingTranslucentTexelsGoToTheTransparentRange)
{
	// Texel alphas 0.96 at (0,0), 0.5 at (0,2) and 0.953 at (2,2); the lookups read texel
	// (floor(u * 3), floor(v * 3)).
	const AlphaTexture texture(folder, {{{0, 0}, 245}, {{0, 2}, 128}, {{2, 2}, 243}});
	bmtest::ScopedBmpman bmpman;
	qmf::mesh m;
	m.verts = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}};
	// The first triangle reads texels (0,0), (2,0) and (0,2); the last has alpha 128 / 255 = 0.5,
	// so it counts as translucent. The second reads (2,2) three times, and 243 / 255 = 0.953 is
	// just above the limit of 0.95.
	m.uv = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.76f, 0.76f}, {0.8f, 0.8f}};
	m.polys = {{0, 1, 2}, {3, 4, 5}};
	qmf::model file = qmf::single(m);
	file.textures = {"hull01"};
	const int id = load_recorded("glass.qmf", qmf::write(file));
	ASSERT_GE(id, 0);
	const polymodel* pm = model_get(id);
	const vertex_buffer& trans = pm->submodel[0].trans_buffer;
	EXPECT_TRUE(pm->flags & PM_FLAG_HAS_TRANSPARENCY);
	EXPECT_TRUE(trans.flags & VB_FLAG_TRANSPARENT);
	ASSERT_EQ(trans.tex_buf.size(), 1u);
	EXPECT_EQ(trans.tex_buf[0].n_verts, 3u) << "only the triangle with a texel below 0.95";
	EXPECT_EQ(pm->submodel[0].buffer.tex_buf[0].n_verts, 6u) << "it stays in the opaque range too";
}

TEST(ModelBuffers, VertexListsBeyondThirtyTwoBitsFailTheLoad)
{
	timer_init();
	const qmf::bytes block = qmf::bsp_new(qmf::box(1.0f));
	polymodel pm;
	std::strcpy(pm.filename, "huge.qmf");
	pm.n_models = 1;
	pm.submodel.reset(1);
	pm.submodel[0].bsp_data.reset(block.size());
	std::memcpy(pm.submodel[0].bsp_data.data(), block.data(), block.size());
	pm.submodel[0].bsp_data_size = static_cast<int>(block.size());
	// As if earlier submodels had nearly filled the 32-bit list already.
	pm.vert_source.Vertex_list_size = UINT32_MAX - 100;
	const model_read_deferred_tasks none;
	// The list has room for 100 more bytes, while the box's 8 corners at 52 bytes each need at
	// least 416, so the total would pass 32 bits.
	EXPECT_THROW(interp_configure_vertex_buffers(&pm, 0, none), os::dialogs::ErrorException);
}

TEST_F(ModelFileTest, ShieldNormalsComeFromTheCornerOrder)
{
	buffer_recorder recorder;
	qmf::model m = qmf::single(qmf::box(5.0f));
	m.shld = qmf::box_shield(6.0f);
	const int id = load_recorded("shielded.qmf", qmf::write(m));
	ASSERT_GE(id, 0);
	const polymodel* pm = model_get(id);
	ASSERT_GE(*pm->shield.buffer_id, 0);
	EXPECT_EQ(pm->shield.buffer_n_verts, 36);
	const shield_tri& tri = pm->shield.tris[0];
	// Rebuilds the normal from two edges leaving the first corner. A dot product of 1 means the
	// same direction; the opposite corner order would give -1.
	vec3d a, b, cross;
	const vec3d& p0 = pm->shield.verts[static_cast<size_t>(tri.verts[0])].pos;
	vm_vec_sub(&a, &pm->shield.verts[static_cast<size_t>(tri.verts[1])].pos, &p0);
	vm_vec_sub(&b, &pm->shield.verts[static_cast<size_t>(tri.verts[2])].pos, &p0);
	vm_vec_cross(&cross, &a, &b);
	vm_vec_normalize(&cross);
	EXPECT_NEAR(vm_vec_dot(&cross, &tri.norm), 1.0f, 1e-5f);
	// The 12 triangles are stored as 36 separate vertices, with no sharing of corners, at 24 bytes
	// each.
	EXPECT_EQ(recorder.buffers.at(static_cast<size_t>(*pm->shield.buffer_id)).size(), 36u * 24u);
}
