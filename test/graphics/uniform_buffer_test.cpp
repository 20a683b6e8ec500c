// Uniform buffers: the aligner's layout, the fenced segments and their growth.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBuffer.h"

namespace {

using graphics::util::UniformAligner;
using graphics::util::UniformBufferManager;
using os::dialogs::ErrorException;

// Buffers, fences and uploads of a backend with a 256-byte offset alignment.
class UniformBuffers : public ::testing::Test {
  protected:
	void SetUp() override
	{
		gr_screen = screen{};
		gr_screen.mode = GraphicsAPI::OpenGL;
		auto& s = gr_screen;
		s.gf_get_property = [this](gr_property p, void* dest) {
			// Any other property is reported as unsupported, so the alignment is the single value
			// a manager can learn here.
			if (p != gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
				return false;
			}
			*static_cast<int*>(dest) = alignment;
			return true;
		};
		// Handles count up from 1 in order of creation, which lets the tests name a buffer by its
		// number.
		s.gf_create_buffer = [this](BufferType, BufferUsageHint, bool) {
			return gr_buffer_handle(next_buffer++);
		};
		// Full updates set a buffer's size, while updates at an offset are recorded as uploads, so
		// the tests can tell allocation from writing.
		s.gf_update_buffer_data = [this](gr_buffer_handle h, size_t size, const void*) { sizes[h.value()] = size; };
		s.gf_update_buffer_data_offset = [this](gr_buffer_handle h, size_t offset, size_t size, const void*) {
			uploads.push_back({h.value(), offset, size});
		};
		s.gf_delete_buffer = [this](gr_buffer_handle h) { deleted.push_back(h.value()); };
		// Counting up before the cast makes the first fence 1, so no fence is ever a null pointer.
		s.gf_sync_fence = [this] { return reinterpret_cast<gr_sync>(++fences_made); };
		// The timeout tells the two uses apart: zero is a poll of a retired buffer's fence,
		// anything else a real wait for a segment. Each has its own answer, so a test can block
		// one without the other.
		s.gf_sync_wait = [this](gr_sync, std::uint64_t timeout) {
			++waits;
			return timeout == 0 ? retired_signal : segment_signal;
		};
		s.gf_sync_delete = [this](gr_sync) { ++fences_deleted; };
	}
	void TearDown() override { gr_screen = screen{}; }

	struct upload {
		int handle;
		size_t offset, size;
	};
	int alignment = 256;
	int next_buffer = 1;
	std::map<int, size_t> sizes;
	std::vector<upload> uploads;
	std::vector<int> deleted;
	intptr_t fences_made = 0;
	int fences_deleted = 0;
	int waits = 0;
	bool segment_signal = true;
	bool retired_signal = true;
};

TEST(UniformAlignerLayout, HeaderAndElementsOnTheAlignment)
{
	EXPECT_EQ(graphics::util::alignSize(100, 0), 100u);
	EXPECT_EQ(graphics::util::alignSize(512, 256), 512u);
	EXPECT_EQ(graphics::util::alignSize(513, 256), 768u);
	// The element size comes before the header size. On a 256-byte alignment, the 112-byte header
	// and each 80-byte element take 256, so 256 + 3 * 256 = 1024. Without alignment it is 112 + 3
	// * 80 = 352.
	EXPECT_EQ(UniformAligner::getBufferSize(3, 256, 80, 112), 1024u);
	EXPECT_EQ(UniformAligner::getBufferSize(3, 0, 80, 112), 352u) << "alignment 0 keeps the plain sizes";

	ubyte bytes[1024] = {};
	UniformAligner a(bytes, sizeof(bytes), 80, 112, 256);
	// Elements follow the aligned header, so element 2 starts at 256 + 2 * 256 = 768.
	EXPECT_EQ(a.getOffset(2), 768u);
	EXPECT_EQ(a.addElement(), bytes + 256);
	EXPECT_EQ(a.addElement(), bytes + 512);
	// The current offset is the start of the element added last, not the end of the used bytes.
	EXPECT_EQ(a.getCurrentOffset(), 512u);
	EXPECT_EQ(a.nextElement(bytes + 512), bytes + 768);
	a.addElement();
	// Four elements would need 256 + 4 * 256 = 1280 bytes, and the buffer has 1024.
	EXPECT_THROW(a.addElement(), os::dialogs::AssertException) << "a fourth element does not fit";
	EXPECT_THROW(a.getOffset(3), os::dialogs::AssertException);
	// At 81 bytes it matches neither the element size nor the header size, so both typed accessors
	// must refuse it.
	struct wrong {
		char b[81];
	};
	EXPECT_THROW(a.addTypedElement<wrong>(), os::dialogs::AssertException);
	EXPECT_THROW(a.getHeader<wrong>(), os::dialogs::AssertException);
}

TEST_F(UniformBuffers, RequestsReserveAlignedRangesAndGrowByDoubling)
{
	UniformBufferManager m;
	// A new manager has three segments of 4096 bytes in one buffer, which is handle 1.
	EXPECT_EQ(m.getBufferSize(), 3u * 4096u);
	EXPECT_EQ(sizes[1], 3u * 4096u);

	auto lights = m.getUniformBuffer(uniform_block_type::Lights, 3);
	// The header and three lights each take 256 bytes, so 4 * 256 = 1024.
	EXPECT_EQ(lights.aligner().getSize(), 1024u);
	EXPECT_EQ(lights.getAlignerElementOffset(2), 768u);
	EXPECT_EQ(m.getCurrentlyUsedSize(), 1024u);
	lights.submitData();
	ASSERT_EQ(uploads.size(), 1u);
	EXPECT_EQ(uploads[0].size, 1024u);

	// 12800 bytes do not fit a 12288-byte buffer: the segments double once and the range starts the
	// new buffer, reaching into its second segment.
	auto models = m.getUniformBuffer(uniform_block_type::ModelData, 10);
	EXPECT_EQ(m.getSegmentSize(), 8192u);
	EXPECT_EQ(m.getBufferSize(), 24576u);
	EXPECT_EQ(models.getBufferOffset(0), 0u);
	EXPECT_EQ(models.bufferHandle(), gr_buffer_handle(2));
	EXPECT_EQ(m.getRetiredCount(), 1u);

	// A range made before the growth still writes into its own buffer.
	lights.submitData();
	EXPECT_EQ(uploads.back().handle, 1);

	m.onFrameEnd();
	// The frame used 12800 bytes, more than the 8192 of a segment, so the frame end makes yet
	// another buffer. That retires handle 2 as well, and both old buffers are deleted.
	EXPECT_EQ(m.getSegmentSize(), 12800u) << "the next segments hold what this frame used";
	EXPECT_EQ(m.getRetiredCount(), 0u) << "retired buffers go once their fence signalled";
	EXPECT_EQ(deleted, (std::vector<int>{1, 2}));

	// Generic data has no element size of its own, so a request must give one, as the call with 48
	// does. Its two elements take 2 * 256 = 512 bytes, with no header in front.
	EXPECT_THROW(m.getUniformBuffer(uniform_block_type::GenericData, 1), ErrorException);
	auto params = m.getUniformBuffer(uniform_block_type::ShadowCascadeParams, 1);
	EXPECT_EQ(params.aligner().getSize(), 0u);
	auto generic = m.getUniformBuffer(uniform_block_type::GenericData, 2, 48);
	EXPECT_EQ(generic.aligner().getSize(), 512u);
}

TEST_F(UniformBuffers, AMappedRangeFromBeforeAGrowthWritesThroughItsOwnMapping)
{
	std::map<int, std::vector<ubyte>> mapped;
	std::vector<upload> flushes;
	gr_screen.gf_is_capable = [](gr_capability c) { return c == gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING; };
	// Each handle gets memory of the size recorded for it. A std::map does not move its entries,
	// so the first mapping stays valid when a second buffer is added.
	gr_screen.gf_map_buffer = [&](gr_buffer_handle h) {
		auto& bytes = mapped[h.value()];
		bytes.assign(sizes[h.value()], 0);
		return static_cast<void*>(bytes.data());
	};
	gr_screen.gf_flush_mapped_buffer = [&](gr_buffer_handle h, size_t offset, size_t size) {
		flushes.push_back({h.value(), offset, size});
	};
	UniformBufferManager m;
	// The deferred light pass takes its light buffer, then a matrix buffer that makes the manager grow.
	auto lights = m.getUniformBuffer(uniform_block_type::Lights, 3);
	*static_cast<ubyte*>(lights.aligner().getElement(0)) = 0x5A;
	auto models = m.getUniformBuffer(uniform_block_type::ModelData, 10);
	ASSERT_NE(models.bufferHandle(), lights.bufferHandle());
	lights.submitData();
	EXPECT_TRUE(uploads.empty()) << "a persistently mapped buffer takes no update";
	ASSERT_EQ(flushes.size(), 1u);
	EXPECT_EQ(flushes[0].handle, lights.bufferHandle().value());
	// The byte written before the growth must be found in the memory of buffer 1, not in that of
	// the newer buffer.
	EXPECT_EQ(mapped[1][lights.getAlignerElementOffset(0)], 0x5A);
}

TEST_F(UniformBuffers, ExactFitGrowsAndSegmentsRotate)
{
	UniformBufferManager m;
	// 48 elements of 256 fill the 12288 bytes exactly: strictly below is required.
	m.getUniformBuffer(uniform_block_type::MovieData, 48);
	EXPECT_EQ(m.getSegmentSize(), 8192u);

	UniformBufferManager rot;
	rot.getUniformBuffer(uniform_block_type::Matrices, 1);
	// The active segment goes 1, 2, 0, 1, and each frame end starts the next segment with nothing
	// used.
	for (size_t i = 1; i <= 4; ++i) {
		rot.onFrameEnd();
		EXPECT_EQ(rot.getActiveSegment(), i % 3);
		EXPECT_EQ(rot.getCurrentlyUsedSize(), 0u);
	}
}

TEST_F(UniformBuffers, AFenceThatNeverSignalsIsFatalAfterTenWaits)
{
	UniformBufferManager m;
	m.onFrameEnd();
	m.onFrameEnd();
	m.onFrameEnd(); // back to segment 0, whose fence signals
	segment_signal = false;
	// The three frame ends above have left a fence on every segment, so the next one has to wait.
	// The hook returns at once, so ten missed deadlines take no real time.
	waits = 0;
	EXPECT_THROW(m.onFrameEnd(), ErrorException);
	EXPECT_EQ(waits, 10) << "each missed half-second deadline is logged, then the error";

	// A range reaching into the next segment waits for that segment's fence first.
	segment_signal = true;
	UniformBufferManager n;
	n.onFrameEnd();
	n.onFrameEnd();
	n.onFrameEnd();
	waits = 0;
	// 20 * 256 = 5120 bytes pass the 4096-byte end of segment 0, which makes segment 1's fence the
	// one to wait for.
	n.getUniformBuffer(uniform_block_type::MovieData, 20); // 5120 bytes from segment 0 into segment 1
	EXPECT_EQ(waits, 1);
}

TEST_F(UniformBuffers, MatrixBlockIsUploadedOncePerChange)
{
	std::vector<size_t> binds;
	gr_screen.gf_bind_uniform_buffer = [&](uniform_block_type type, size_t, size_t size, gr_buffer_handle) {
		EXPECT_EQ(type, uniform_block_type::Matrices);
		binds.push_back(size);
	};
	// Started after the hooks are in place, since the managers create their buffers through them.
	gr_uniform_buffer_managers_init();
	gr_matrix_on_frame();
	gr_matrix_set_uniforms();
	gr_matrix_set_uniforms();
	// Two calls give one bind, because nothing changed in between. The bound size is the block's
	// own 128 bytes, not the aligned 256.
	EXPECT_EQ(binds, std::vector<size_t>{128});
	EXPECT_TRUE(gr_matrix_uniforms_up_to_date());
	// Done while the hooks are still installed; TearDown replaces gr_screen after this.
	gr_uniform_buffer_managers_retire_buffers();
}

} // namespace
