// Least forms of the renderer's model heaps, uniform buffers and transform buffer, until the
// graphics core's GPU memory management lands: every heap allocation and every uniform buffer is
// a backend buffer of its own.

#include "graphics/2d.h"
#include "graphics/uniforms.h"

namespace {

size_t align_up(size_t v, size_t a)
{
	return (v + a - 1) / a * a;
}

} // namespace

// Each allocation gets a backend buffer of its own, starting at offset 0.
void gr_heap_allocate(GpuHeap heap_type, size_t size, const void* data, size_t& offset_out,
                      gr_buffer_handle& handle_out)
{
	offset_out = 0;
	handle_out = gr_buffer_handle::invalid();
	if (!gr_screen.gf_create_buffer) {
		return;
	}
	handle_out = gr_create_buffer(heap_type == GpuHeap::ModelVertex ? BufferType::Vertex : BufferType::Index,
	                              BufferUsageHint::Static);
	if (handle_out.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(handle_out, size, data);
	}
}

// Freed ranges are not reused until the real heap lands.
void gr_heap_deallocate(GpuHeap, size_t) {}

void gr_update_transform_buffer(void* data, size_t size)
{
	if (gr_screen.gf_update_transform_buffer) {
		gr_screen.gf_update_transform_buffer(data, size);
	}
}

int gr_alpha_mask_set(int mode, float alpha)
{
	return gr_screen.gf_alpha_mask_set ? gr_screen.gf_alpha_mask_set(mode, alpha) : 0;
}

namespace graphics::util {

UniformBuffer::UniformBuffer(uniform_block_type type, size_t element_size, size_t num_elements)
	: m_type(type), m_element_size(element_size)
{
	int align = 0;
	if (!gr_get_property(gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align) || align <= 0) {
		align = 16;
	}
	m_aligned_size = align_up(element_size, static_cast<size_t>(align));
	m_data.reserve(m_aligned_size * num_elements);
	if (gr_screen.gf_create_buffer) {
		m_handle = gr_create_buffer(BufferType::Uniform, BufferUsageHint::Streaming);
	}
}

UniformBuffer::~UniformBuffer()
{
	if (m_handle.isValid() && gr_screen.gf_delete_buffer) {
		gr_screen.gf_delete_buffer(m_handle);
	}
}

UniformBuffer::UniformBuffer(UniformBuffer&& other) noexcept
	: m_type(other.m_type), m_element_size(other.m_element_size), m_aligned_size(other.m_aligned_size),
	  m_handle(other.m_handle), m_data(std::move(other.m_data))
{
	other.m_handle = gr_buffer_handle::invalid();
}

void* UniformBuffer::add_element(size_t& offset_out)
{
	offset_out = m_data.size();
	m_data.resize(offset_out + m_aligned_size, 0);
	return m_data.data() + offset_out;
}

void UniformBuffer::submitData()
{
	if (m_handle.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(m_handle, m_data.size(), m_data.data());
	}
}

UniformBuffer gr_get_uniform_buffer(uniform_block_type type, size_t num_elements, size_t element_size)
{
	return UniformBuffer(type, element_size, num_elements);
}

} // namespace graphics::util
