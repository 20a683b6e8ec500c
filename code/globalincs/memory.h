#pragma once

// The engine's heap for plain character and byte buffers. Running out of memory is fatal through
// one report; the quiet variants are for the few callers that report a failure in their own words.

#include <cstddef>
#include <memory>

namespace memory {

struct quiet_alloc_t {
	quiet_alloc_t() = default;
};
extern const quiet_alloc_t quiet_alloc;

// Logs, then raises the fatal out-of-memory report.
void out_of_memory();

} // namespace memory

char* vm_malloc(size_t size);
char* vm_malloc(size_t size, const memory::quiet_alloc_t&);
char* vm_realloc(void* ptr, size_t size);
char* vm_realloc(void* ptr, size_t size, const memory::quiet_alloc_t&);
void vm_free(void* ptr);

char* vm_strdup(const char* str);
// Always length + 1 bytes and terminated, whatever the source's length.
char* vm_strndup(const char* str, size_t len);

template <typename T>
struct VmFreeDeleter {
	void operator()(T* ptr) const { vm_free(ptr); }
};

using TQX_vm_unique_ptr = std::unique_ptr<char, VmFreeDeleter<char>>;
