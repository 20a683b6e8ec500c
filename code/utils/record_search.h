#pragma once

// Search, count and sort over vectors and arrays of records, with the member given as a pointer to
// member so one template serves every record type. Names match without regard to case.

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "globalincs/pstypes.h"

namespace record_search_detail {

// lcase_equal over any text member, without building a string per element.
inline bool lcase_equal_view(std::string_view a, std::string_view b)
{
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (TQX_tolower(a[i]) != TQX_tolower(b[i])) {
			return false;
		}
	}
	return true;
}

// The range starts at start_index and runs num_items elements or to the end, whichever is first.
inline size_t range_end(size_t size, int start_index, size_t num_items)
{
	const auto start = static_cast<size_t>(start_index);
	if (start >= size || num_items >= size - start) {
		return size;
	}
	return start + num_items;
}

} // namespace record_search_detail

template <typename VECTOR_T, typename FIELD_T>
int find_item_with_string(const VECTOR_T& item_vector, FIELD_T VECTOR_T::value_type::*field, const TQX_string& str,
                          int start_index = 0, size_t num_items = size_t(-1))
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	const size_t end = record_search_detail::range_end(item_vector.size(), start_index, num_items);
	for (size_t i = static_cast<size_t>(start_index); i < end; ++i) {
		if (record_search_detail::lcase_equal_view(item_vector[i].*field, str)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// num_items is the end position of the search here, not a count.
template <typename T, typename FIELD_T>
int find_item_with_string(const T* item_array, size_t num_items, FIELD_T T::*field, const TQX_string& str,
                          int start_index = 0)
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	if (item_array == nullptr) {
		return -1;
	}
	for (size_t i = static_cast<size_t>(start_index); i < num_items; ++i) {
		if (record_search_detail::lcase_equal_view(item_array[i].*field, str)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Plain equality of the member's type: case-sensitive for strings.
template <typename VECTOR_T, typename FIELD_T, typename VALUE_T>
int find_item_with_field(const VECTOR_T& item_vector, FIELD_T VECTOR_T::value_type::*field, const VALUE_T& value,
                         int start_index = 0, size_t num_items = size_t(-1))
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	const size_t end = record_search_detail::range_end(item_vector.size(), start_index, num_items);
	for (size_t i = static_cast<size_t>(start_index); i < end; ++i) {
		if (item_vector[i].*field == value) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

template <typename VECTOR_T, typename FIELD_T>
size_t count_items_with_string(const VECTOR_T& item_vector, FIELD_T VECTOR_T::value_type::*field,
                               const TQX_string& str, int start_index = 0, size_t num_items = size_t(-1))
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	const size_t end = record_search_detail::range_end(item_vector.size(), start_index, num_items);
	size_t count = 0;
	for (size_t i = static_cast<size_t>(start_index); i < end; ++i) {
		if (record_search_detail::lcase_equal_view(item_vector[i].*field, str)) {
			++count;
		}
	}
	return count;
}

template <typename VECTOR_T, typename FIELD_T>
size_t count_items_with_string(const VECTOR_T& item_vector, FIELD_T VECTOR_T::value_type::*field, const char* str,
                               int start_index = 0, size_t num_items = size_t(-1))
{
	if (str == nullptr) {
		return 0;
	}
	return count_items_with_string(item_vector, field, TQX_string(str), start_index, num_items);
}

template <typename T, typename FIELD_T>
size_t count_items_with_string(const T* item_array, size_t num_items, FIELD_T T::*field, const TQX_string& str,
                               int start_index = 0)
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	if (item_array == nullptr) {
		return 0;
	}
	size_t count = 0;
	for (size_t i = static_cast<size_t>(start_index); i < num_items; ++i) {
		if (record_search_detail::lcase_equal_view(item_array[i].*field, str)) {
			++count;
		}
	}
	return count;
}

// A null search string counts the records whose member is null as well.
template <typename T>
size_t count_items_with_string(const T* item_array, size_t num_items, char* T::*field, const char* str,
                               int start_index = 0)
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	if (item_array == nullptr) {
		return 0;
	}
	size_t count = 0;
	for (size_t i = static_cast<size_t>(start_index); i < num_items; ++i) {
		const char* member = item_array[i].*field;
		if (str == nullptr ? member == nullptr : (member != nullptr && stricmp(member, str) == 0)) {
			++count;
		}
	}
	return count;
}

template <typename T>
size_t count_items_with_value(const TQX_vector<std::optional<T>>& item_vector, int start_index = 0,
                              size_t num_items = size_t(-1))
{
	Assertion(start_index >= 0, "start_index cannot be negative!");
	const size_t end = record_search_detail::range_end(item_vector.size(), start_index, num_items);
	size_t count = 0;
	for (size_t i = static_cast<size_t>(start_index); i < end; ++i) {
		if (item_vector[i].has_value()) {
			++count;
		}
	}
	return count;
}

// Stable: elements that compare equal never move past each other. fncompare returns > 0 when its
// first argument belongs after its second.
template <typename ARRAY_T, typename T>
void insertion_sort(ARRAY_T& array_base, int array_size, int (*fncompare)(const T*, const T*))
{
	std::unique_ptr<T> current_buf(new (std::nothrow) T());
	Assertion(current_buf != nullptr, "Malloc failed!");
	if (current_buf == nullptr) {
		return;
	}

	for (int i = 1; i < array_size; ++i) {
		const T* current = &array_base[i];
		bool moved = false;
		int j = i - 1;
		for (; j >= 0 && fncompare(&array_base[j], current) > 0; --j) {
			if (!moved) {
				// Shifting overwrites element i, so compare against a copy from here on.
				*current_buf = array_base[i];
				current = current_buf.get();
				moved = true;
			}
			array_base[j + 1] = array_base[j];
		}
		if (moved) {
			array_base[j + 1] = *current_buf;
		}
	}
}

template <typename T>
void insertion_sort(T* array_base, int array_size, int (*fncompare)(const T*, const T*))
{
	insertion_sort<T*, T>(array_base, array_size, fncompare);
}
