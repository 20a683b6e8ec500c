#include "globalincs/memory.h"

#include <cstdlib>
#include <cstring>

#include "globalincs/pstypes.h"

namespace memory {

const quiet_alloc_t quiet_alloc;

void out_of_memory()
{
	mprintf(("Memory allocation failed!!!!!!!!!!!!!!!!!!!\n"));
	Error(LOCATION, "Out of memory.  Try closing down other applications, increasing your\n"
	                "virtual memory size, or installing more physical RAM.\n");
}

} // namespace memory

char* vm_malloc(size_t size)
{
	auto ptr = static_cast<char*>(std::malloc(size));
	if (ptr == nullptr) {
		memory::out_of_memory();
	}
	return ptr;
}

char* vm_malloc(size_t size, const memory::quiet_alloc_t&)
{
	return static_cast<char*>(std::malloc(size));
}

// A zero-byte request asks for a minimal block: the heap's own zero-size realloc frees the block
// and returns null, which would otherwise be reported as running out of memory.
char* vm_realloc(void* ptr, size_t size)
{
	auto result = static_cast<char*>(std::realloc(ptr, size != 0 ? size : 1));
	if (result == nullptr) {
		memory::out_of_memory();
	}
	return result;
}

char* vm_realloc(void* ptr, size_t size, const memory::quiet_alloc_t&)
{
	return static_cast<char*>(std::realloc(ptr, size != 0 ? size : 1));
}

void vm_free(void* ptr)
{
	std::free(ptr);
}

char* vm_strdup(const char* str)
{
	return vm_strndup(str, std::strlen(str));
}

char* vm_strndup(const char* str, size_t len)
{
	char* copy = vm_malloc(len + 1);
	if (copy == nullptr) {
		return nullptr;
	}
	// As strncpy would: the text up to len bytes, the rest of the block zeroed.
	const size_t n = strnlen(str, len);
	std::memcpy(copy, str, n);
	std::memset(copy + n, 0, len + 1 - n);
	return copy;
}
