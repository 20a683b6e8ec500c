#pragma once

// Raw byte copies, moves and fills are allowed only over element types that may be copied byte by
// byte. A record with constructors, owned strings or containers is rejected when the program is
// built: it has no viable overload, rather than silently decaying to the untyped ones.

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace rawcopy {
// An untyped side carries no type to check.
template <typename T>
concept byte_copyable = std::is_void_v<std::remove_cv_t<T>> || std::is_trivially_copyable_v<std::remove_cv_t<T>>;
} // namespace rawcopy

namespace std {

template <typename T, typename U>
	requires(rawcopy::byte_copyable<T> && rawcopy::byte_copyable<U>)
void* memcpy_if_trivial_else_error(T* dest, U* src, size_t count)
{
	return memcpy(dest, src, count);
}

template <typename T, typename U>
	requires(!(rawcopy::byte_copyable<T> && rawcopy::byte_copyable<U>))
void* memcpy_if_trivial_else_error(T* dest, U* src, size_t count) = delete;

inline void* memcpy_if_trivial_else_error(void* dest, void* src, size_t count)
{
	return memcpy(dest, src, count);
}

inline void* memcpy_if_trivial_else_error(void* dest, const void* src, size_t count)
{
	return memcpy(dest, src, count);
}

template <typename T, typename U>
	requires(rawcopy::byte_copyable<T> && rawcopy::byte_copyable<U>)
void* memmove_if_trivial_else_error(T* dest, U* src, size_t count)
{
	return memmove(dest, src, count);
}

template <typename T, typename U>
	requires(!(rawcopy::byte_copyable<T> && rawcopy::byte_copyable<U>))
void* memmove_if_trivial_else_error(T* dest, U* src, size_t count) = delete;

template <typename T>
	requires rawcopy::byte_copyable<T>
void* memset_if_trivial_else_error(T* dest, int value, size_t count)
{
	return memset(dest, value, count);
}

template <typename T>
	requires(!rawcopy::byte_copyable<T>)
void* memset_if_trivial_else_error(T* dest, int value, size_t count) = delete;

} // namespace std
