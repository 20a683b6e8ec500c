#pragma once

// Per-draw uniform data streamed through one GPU buffer split into three fenced segments that
// successive frames use in turn. Callers reserve a range for a block type, lay it out with the
// aligner (an optional header, then elements on the device's offset alignment), fill it, submit it
// and bind it. The segments start at 4096 bytes and grow by doubling.

#include <cstddef>
#include <list>
#include <memory>

#include "graphics/2d.h"

namespace graphics {
namespace util {

size_t alignSize(size_t size, size_t align);

// Element and header sizes of a block type; fatal for a type without one.
size_t uniform_block_element_size(uniform_block_type type);
size_t uniform_block_header_size(uniform_block_type type);

class UniformAligner {
  public:
	UniformAligner() = default;
	UniformAligner(ubyte* buffer, size_t buffer_size, size_t element_size, size_t header_size, size_t alignment);

	void* addElement();
	template <typename T>
	T* addTypedElement()
	{
		Assertion(sizeof(T) == _dataSize,
		          "Sizes of template parameter and runtime size do not match! This probably uses the wrong type.");
		return static_cast<T*>(addElement());
	}
	template <typename T>
	T* getHeader()
	{
		Assertion(sizeof(T) == _headerSize, "Header size does not match requested header type!");
		return reinterpret_cast<T*>(_buffer);
	}
	void* getElement(size_t index);
	size_t getOffset(size_t index) const;
	void* nextElement(void* ptr) const;

	size_t getNumElements() const { return _numElements; }
	size_t getSize() const { return _buffer_size; }
	void* getData() { return _buffer; }
	size_t getCurrentOffset() const { return getOffset(_numElements - 1); }

	static size_t getBufferSize(size_t num_elements, size_t alignment, size_t element_size, size_t header_size);

  private:
	size_t _requiredAlignment = 1;
	ubyte* _buffer = nullptr;
	size_t _buffer_size = 0;
	size_t _buffer_offset = 0;
	size_t _numElements = 0;
	size_t _dataSize = 0;
	size_t _headerSize = 0;
};

class UniformBufferManager;

class UniformBuffer {
  public:
	UniformBuffer(UniformBufferManager* parent, size_t parent_offset, gr_buffer_handle handle,
	              std::shared_ptr<ubyte[]> shadow, const UniformAligner& aligner);

	UniformAligner& aligner() { return _aligner; }
	// Uploads the whole reserved range, filled or not.
	void submitData();
	gr_buffer_handle bufferHandle() const { return _buffer_handle; }
	size_t getBufferOffset(size_t local_offset) const { return _parent_offset + local_offset; }
	size_t getAlignerElementOffset(size_t index) const { return _parent_offset + _aligner.getOffset(index); }
	size_t getCurrentAlignerOffset() const { return _parent_offset + _aligner.getCurrentOffset(); }

  private:
	UniformBufferManager* _parent;
	size_t _parent_offset;
	gr_buffer_handle _buffer_handle;
	// Keeps the shadow copy the range lives in alive across a growth of the manager.
	std::shared_ptr<ubyte[]> _shadow;
	UniformAligner _aligner;
};

class UniformBufferManager {
  public:
	static constexpr size_t NUM_SEGMENTS = 3;

	UniformBufferManager();
	~UniformBufferManager();
	UniformBufferManager(const UniformBufferManager&) = delete;
	UniformBufferManager& operator=(const UniformBufferManager&) = delete;

	UniformBuffer getUniformBuffer(uniform_block_type type, size_t num_elements, size_t element_size_override = 0);
	void submitData(gr_buffer_handle handle, const void* data, size_t size, size_t offset);

	gr_buffer_handle getActiveBufferHandle() const { return _active_uniform_buffer; }
	size_t getBufferSize() const { return _active_buffer_size; }
	size_t getCurrentlyUsedSize() const { return _segment_offset; }
	size_t getSegmentSize() const { return _segment_size; }
	size_t getActiveSegment() const { return _active_segment; }
	size_t getRetiredCount() const { return _retired_buffers.size(); }

	void onFrameEnd();

  private:
	struct retired_buffer {
		gr_sync fence;
		gr_buffer_handle handle;
		std::shared_ptr<ubyte[]> shadow;
		// Where a persistently mapped buffer stays mapped until it is deleted; null otherwise.
		void* mapped;
	};

	void changeSegmentSize(size_t new_size);

	gr_sync _segment_fences[NUM_SEGMENTS] = {};
	gr_buffer_handle _active_uniform_buffer;
	size_t _active_buffer_size = 0;
	void* _buffer_ptr = nullptr;
	size_t _active_segment = 0;
	size_t _segment_size = 0;
	size_t _segment_offset = 0;
	int _offset_alignment = -1;
	bool _use_persistent_mapping = false;
	std::list<retired_buffer> _retired_buffers;
	std::shared_ptr<ubyte[]> _shadow_uniform_buffer;
};

} // namespace util
} // namespace graphics

// The one manager; created after the backend starts, never for the stub.
void gr_uniform_buffer_managers_init();
void gr_uniform_buffer_managers_retire_buffers();
graphics::util::UniformBuffer gr_get_uniform_buffer(uniform_block_type type, size_t num_elements,
                                                    size_t element_size_override = 0);
// The frame-end step of the flip; nothing before the manager exists.
void gr_uniform_buffer_frame_end();
bool gr_uniform_buffer_manager_exists();
