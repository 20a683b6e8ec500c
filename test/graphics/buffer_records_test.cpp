// Index ranges and vertex buffer records: their index arrays, ranges and copies.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/2d.h"

namespace {

TEST(BufferRecords, IndexRangesWidenAndCopiesOwnTheirIndices)
{
	const buffer_data empty(0);
	EXPECT_EQ(empty.get_index(), nullptr);
	// First above last marks a range that holds nothing, so a loop from first to last does not
	// run.
	EXPECT_GT(empty.i_first, empty.i_last) << "an empty range";

	// Assigning 7, 3 and 9 widens the range to 3 through 9, whatever the order.
	buffer_data range(3);
	range.assign(0, 7);
	range.assign(1, 3);
	range.assign(2, 9);
	EXPECT_EQ(range.i_first, 3u);
	EXPECT_EQ(range.i_last, 9u);

	// The copy has its own index array, so writing to or freeing one record leaves the other
	// intact.
	buffer_data copy = range;
	ASSERT_NE(copy.get_index(), range.get_index());
	EXPECT_EQ(copy.get_index()[2], 9u);
	copy = empty;
	EXPECT_EQ(copy.n_verts, 0u) << "assigning a record without indices drops them";
	EXPECT_GT(copy.i_first, copy.i_last);

	vertex_buffer vb;
	vb.model_list = std::make_shared<poly_list>();
	vb.tex_buf.push_back(range);
	vb.tex_buf.push_back(buffer_data(2));
	vb.layout.add_vertex_component(vertex_format_data::POSITION3, 32, 0);
	// Offset 12 follows the three floats of the position; the stride of 32 belongs to the whole
	// vertex.
	vb.layout.add_vertex_component(vertex_format_data::TEX_COORD2, 32, 12);
	const vertex_layout layout_copy = vb.layout;
	EXPECT_EQ(layout_copy.get_vertex_stride(0), 32u);
	EXPECT_EQ(layout_copy.get_num_vertex_components(), 2u);

	// release drops the model list and the index arrays; removing the groups themselves takes
	// clear.
	vb.release();
	EXPECT_EQ(vb.model_list, nullptr);
	ASSERT_EQ(vb.tex_buf.size(), 2u) << "release keeps the groups";
	EXPECT_EQ(vb.tex_buf[0].get_index(), nullptr);
	vb.clear();
	EXPECT_TRUE(vb.tex_buf.empty());
}

} // namespace
