/*
 * Hands out ranges of a shared uniform buffer and copies their bytes to the GPU. A request is
 * sized from its block type, placed after the previous one in the active segment, and backed by
 * CPU shadow memory that the caller fills before submitData sends it. At frame end the manager
 * fences the segment just used, moves to the next and waits for that one's old fence. When space
 * runs out, a larger buffer replaces the current one, and the old buffer stays on a retired list
 * until its fence signals. The gr_ functions at the end guard the single manager instance.
 */
#include "graphics/util/UniformBuffer.h"

#include <cstring>

#include "graphics/matrix.h"

namespace graphics {
namespace util {

namespace {

constexpr size_t Initial_segment_size = 4096;
constexpr std::uint64_t Fence_timeout_ns = 500000000;
constexpr int Fence_attempts = 10;

void delete_buffer(gr_buffer_handle handle)
{
	if (gr_screen.gf_delete_buffer) {
		gr_screen.gf_delete_buffer(handle);
	}
}

void update_buffer(gr_buffer_handle handle, size_t size, const void* data)
{
	if (gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(handle, size, data);
	}
}

void update_buffer_range(gr_buffer_handle handle, size_t offset, size_t size, const void* data)
{
	if (gr_screen.gf_update_buffer_data_offset) {
		gr_screen.gf_update_buffer_data_offset(handle, offset, size, data);
	}
}

// Waits for a segment's fence (10 x 0.5 s at most) and deletes it.
void wait_and_delete(gr_sync& fence)
{
	// A null fence means the segment has no pending GPU work recorded, so there is nothing to wait
	// for.
	if (fence == nullptr) {
		return;
	}
	bool signalled = false;
	for (int i = 0; i < Fence_attempts && !signalled; ++i) {
		signalled = gr_sync_wait(fence, Fence_timeout_ns);
		if (!signalled) {
			mprintf(("Missed uniform fence deadline!!\n"));
		}
	}
	// The fence is deleted and its slot cleared before the error is raised, so the caller's array
	// holds no stale handle whichever way the wait ended.
	gr_sync_delete(fence);
	fence = nullptr;
	if (!signalled) {
		Error(LOCATION, "Failed to wait until uniform range is available! Get a coder.");
	}
}

[[noreturn]] void invalid_block(uniform_block_type type)
{
	Error(LOCATION, "Invalid block type %d encountered!", static_cast<int>(type));
	// The throw keeps the [[noreturn]] promise should Error come back.
	throw std::logic_error("invalid uniform block type");
}

} // namespace

size_t alignSize(size_t size, size_t align)
{
	// Zero alignment means no padding, and testing it first avoids a division by zero. With an
	// alignment of 256, 1264 becomes 1264 + (256 - 240) = 1280, while 512 stays as it is.
	if (align == 0 || size % align == 0) {
		return size;
	}
	return size + (align - size % align);
}

size_t uniform_block_element_size(uniform_block_type type)
{
	// GenericData has no case here, so a request for it must pass an element size override or it
	// ends in invalid_block.
	switch (type) {
	case uniform_block_type::Lights:
		return 80;
	case uniform_block_type::ModelData:
		return 1264;
	case uniform_block_type::NanoVGData:
		return 192;
	case uniform_block_type::DecalInfo:
		return 32;
	case uniform_block_type::Matrices:
		return 128;
	case uniform_block_type::MovieData:
		return 16;
	case uniform_block_type::ShadowMapData:
		return 160;
	case uniform_block_type::ShadowCascadeParams:
		return 0;
	default:
		invalid_block(type);
	}
}

size_t uniform_block_header_size(uniform_block_type type)
{
	switch (type) {
	case uniform_block_type::Lights:
		return 112;
	case uniform_block_type::DecalInfo:
		return 272;
	case uniform_block_type::ModelData:
	case uniform_block_type::NanoVGData:
	case uniform_block_type::Matrices:
	case uniform_block_type::MovieData:
	case uniform_block_type::GenericData:
	case uniform_block_type::ShadowMapData:
	case uniform_block_type::ShadowCascadeParams:
		return 0;
	default:
		invalid_block(type);
	}
}

// Elements start after the padded header: with a 112-byte header and an alignment of 256, the
// first one lies at 256. The aligner points into memory it does not own.
UniformAligner::UniformAligner(ubyte* buffer, size_t buffer_size, size_t element_size, size_t header_size,
                               size_t alignment)
    : _requiredAlignment(alignment), _buffer(buffer), _buffer_size(buffer_size),
      _buffer_offset(alignSize(header_size, alignment)), _dataSize(element_size), _headerSize(header_size)
{
}

void* UniformAligner::addElement()
{
	// The check uses the unpadded element size, while the offset below advances by the padded one.
	Assertion(_buffer_offset + _dataSize <= _buffer_size,
	          "Not enough space in the buffer for adding another element! Check the number of elements the buffer "
	          "was allocated with!");
	void* element = _buffer + _buffer_offset;
	_buffer_offset += alignSize(_dataSize, _requiredAlignment);
	++_numElements;
	return element;
}

size_t UniformAligner::getOffset(size_t index) const
{
	// Recomputes the place instead of storing it, so it must use the same padding as addElement.
	// With a 112-byte header, 80-byte elements and an alignment of 256, index 2 lies at 256 + 2 *
	// 256 = 768.
	const size_t offset = alignSize(_headerSize, _requiredAlignment) + index * alignSize(_dataSize, _requiredAlignment);
	Assertion(offset < _buffer_size, "Invalid index specified!");
	return offset;
}

void* UniformAligner::getElement(size_t index)
{
	return _buffer + getOffset(index);
}

void* UniformAligner::nextElement(void* ptr) const
{
	// Steps by the padded stride without a bounds check; the caller must know how many elements
	// there are.
	return static_cast<ubyte*>(ptr) + alignSize(_dataSize, _requiredAlignment);
}

size_t UniformAligner::getBufferSize(size_t num_elements, size_t alignment, size_t element_size, size_t header_size)
{
	// The last element is padded too, so a range that starts aligned leaves the next range
	// aligned. Four lights at an alignment of 256 take 256 + 4 * 256 = 1280 bytes.
	return alignSize(header_size, alignment) + num_elements * alignSize(element_size, alignment);
}

UniformBuffer::UniformBuffer(UniformBufferManager* parent, size_t parent_offset, gr_buffer_handle handle,
                             std::shared_ptr<ubyte[]> shadow, const UniformAligner& aligner)
    : _parent(parent), _parent_offset(parent_offset), _buffer_handle(handle), _shadow(std::move(shadow)),
      _aligner(aligner)
{
}

void UniformBuffer::submitData()
{
	// Each range writes through the buffer it was made in: a growth since then must not send these
	// bytes to the new buffer.
	_parent->submitData(_buffer_handle, _aligner.getData(), _aligner.getSize(), _parent_offset);
}

UniformBufferManager::UniformBufferManager()
{
	// If the query fails and the assertion lets execution go on, -1 remains, and getUniformBuffer
	// turns that into zero, meaning no padding.
	int alignment = -1;
	if (!gr_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment)) {
		Assertion(false, "Uniform buffer usage requires a backend which allows to query the offset alignment!");
	}
	_offset_alignment = alignment;
	_use_persistent_mapping = gr_is_capable(gr_capability::CAPABILITY_PERSISTENT_BUFFER_MAPPING);
	// This first call has no earlier buffer to retire and sets up the shadow memory, the GPU
	// buffer and the segment counters.
	changeSegmentSize(Initial_segment_size);
}

UniformBufferManager::~UniformBufferManager()
{
	if (_active_uniform_buffer.isValid()) {
		delete_buffer(_active_uniform_buffer);
	}
	for (auto& fence : _segment_fences) {
		if (fence != nullptr) {
			gr_sync_delete(fence);
			fence = nullptr;
		}
	}
	for (auto& retired : _retired_buffers) {
		if (retired.fence != nullptr) {
			gr_sync_delete(retired.fence);
		}
		delete_buffer(retired.handle);
	}
}

// Replaces the buffer with one of NUM_SEGMENTS segments of new_size bytes and starts again at
// segment 0. Ranges already handed out keep their old handle and share ownership of the old shadow
// memory.
void UniformBufferManager::changeSegmentSize(size_t new_size)
{
	if (_active_uniform_buffer.isValid()) {
		// The retired entry must be stored before the members below are overwritten, as it takes
		// over the old handle, shadow and mapping. Its new fence stands in for the segment fences
		// that are deleted next.
		_retired_buffers.push_back({gr_sync_fence(), _active_uniform_buffer, _shadow_uniform_buffer, _buffer_ptr});
	}
	for (auto& fence : _segment_fences) {
		if (fence != nullptr) {
			gr_sync_delete(fence);
			fence = nullptr;
		}
	}

	_active_buffer_size = NUM_SEGMENTS * new_size;
	// The trailing parentheses zero the memory, so bytes that a caller leaves unfilled start out
	// as zero.
	_shadow_uniform_buffer = std::shared_ptr<ubyte[]>(new ubyte[_active_buffer_size]());

	_active_uniform_buffer = gr_create_buffer(
	    BufferType::Uniform, _use_persistent_mapping ? BufferUsageHint::PersistentMapping : BufferUsageHint::Dynamic);
	// The full size is passed with null data before the buffer is mapped; contents arrive later,
	// range by range, through submitData.
	update_buffer(_active_uniform_buffer, _active_buffer_size, nullptr);
	_buffer_ptr = _use_persistent_mapping ? gr_map_buffer(_active_uniform_buffer) : nullptr;

	_active_segment = 0;
	_segment_size = new_size;
	_segment_offset = 0;
}

UniformBuffer UniformBufferManager::getUniformBuffer(uniform_block_type type, size_t num_elements,
                                                     size_t element_size_override)
{
	const size_t element_size =
	    element_size_override != 0 ? element_size_override : uniform_block_element_size(type);
	const size_t header_size = uniform_block_header_size(type);
	const auto alignment = static_cast<size_t>(_offset_alignment > 0 ? _offset_alignment : 0);
	const size_t required = UniformAligner::getBufferSize(num_elements, alignment, element_size, header_size);

	for (;;) {
		const size_t start = _segment_size * _active_segment + _segment_offset;
		// The limit is the end of the whole buffer, not of the segment, so a range may spill over.
		// With 4096-byte segments, 5000 bytes fit at offset 0, but from segment 2 they would end
		// at 13192, past 12288, and force a growth.
		if (start + required < _active_buffer_size) {
			_segment_offset += required;
			// A range that reaches into the following segments must not overwrite what the GPU may
			// still read there.
			for (size_t seg = _active_segment + 1; seg < NUM_SEGMENTS && seg * _segment_size < start + required;
			     ++seg) {
				wait_and_delete(_segment_fences[seg]);
			}
			const UniformAligner aligner(_shadow_uniform_buffer.get() + start, required, element_size, header_size,
			                             alignment);
			return UniformBuffer(this, start, _active_uniform_buffer, _shadow_uniform_buffer, aligner);
		}
		// Growth resets the start to 0, so the loop retries with twice the segment size until the
		// request fits.
		changeSegmentSize(2 * _segment_size);
	}
}

void UniformBufferManager::submitData(gr_buffer_handle handle, const void* data, size_t size, size_t offset)
{
	// The handle tells whether the range belongs to the current buffer, since its offset is
	// meaningful only in the buffer it was reserved from.
	if (handle != _active_uniform_buffer) {
		// A range from before a growth: its buffer is retired but alive until its fence signals. A
		// persistently mapped one cannot take an update; it is written through its mapping.
		for (const auto& retired : _retired_buffers) {
			if (retired.handle == handle && retired.mapped != nullptr) {
				std::memcpy(static_cast<ubyte*>(retired.mapped) + offset, data, size);
				gr_flush_mapped_buffer(handle, offset, size);
				return;
			}
		}
		update_buffer_range(handle, offset, size, data);
		return;
	}
	if (_use_persistent_mapping && _buffer_ptr != nullptr) {
		std::memcpy(static_cast<ubyte*>(_buffer_ptr) + offset, data, size);
		gr_flush_mapped_buffer(handle, offset, size);
	} else {
		update_buffer_range(handle, offset, size, data);
	}
}

void UniformBufferManager::onFrameEnd()
{
	graphics::DebugScope scope("Performing uniform frame end operations");

	// A frame that spilled over its segment gets segments as large as its total use: 10000 bytes
	// used of 4096 give segments of 10000. No segment fence is set here, because the retired entry
	// carries one.
	if (_segment_offset > _segment_size) {
		changeSegmentSize(_segment_offset);
	} else {
		_segment_fences[_active_segment] = gr_sync_fence();
		_active_segment = (_active_segment + 1) % NUM_SEGMENTS;
		_segment_offset = 0;

		// Waiting for the next segment before anything is written there keeps new data from
		// overwriting what the GPU may still read from its previous use.
		wait_and_delete(_segment_fences[_active_segment]);
	}

	// Buffers were appended in the order they retired, so the first unsignalled fence ends the
	// sweep. The zero timeout polls without stalling the frame.
	while (!_retired_buffers.empty()) {
		auto& front = _retired_buffers.front();
		if (front.fence != nullptr && !gr_sync_wait(front.fence, 0)) {
			break;
		}
		if (front.fence != nullptr) {
			gr_sync_delete(front.fence);
		}
		delete_buffer(front.handle);
		_retired_buffers.pop_front();
	}
}

} // namespace util
} // namespace graphics

namespace {
std::unique_ptr<graphics::util::UniformBufferManager> Uniform_manager;
}

void gr_uniform_buffer_managers_init()
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	Uniform_manager = std::make_unique<graphics::util::UniformBufferManager>();
}

void gr_uniform_buffer_managers_retire_buffers()
{
	// Destroys the manager together with its active and retired buffers; ranges still held
	// afterwards must not be submitted, as they keep a raw pointer to it.
	Uniform_manager.reset();
}

graphics::util::UniformBuffer gr_get_uniform_buffer(uniform_block_type type, size_t num_elements,
                                                    size_t element_size_override)
{
	Assertion(Uniform_manager != nullptr, "Uniform buffers are requested before the renderer made them");
	return Uniform_manager->getUniformBuffer(type, num_elements, element_size_override);
}

void gr_uniform_buffer_frame_end()
{
	// Unlike a request for a range, this call is harmless without a manager.
	if (Uniform_manager != nullptr && gr_screen.mode != GraphicsAPI::Stub) {
		Uniform_manager->onFrameEnd();
	}
}

bool gr_uniform_buffer_manager_exists()
{
	return Uniform_manager != nullptr;
}
