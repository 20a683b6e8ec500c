#pragma once

// Jansson glue: JSON through engine files, dumps to text, the load-error exception, owning
// pointers and range loops over objects and arrays.

#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

#include <jansson.h>

#include "globalincs/pstypes.h"

struct CFILE;

// Message "source(line:column): text" from Jansson's error record.
class json_exception : public std::runtime_error {
  public:
	explicit json_exception(const json_error_t& error);
};

struct json_decref_deleter {
	void operator()(json_t* value) const
	{
		if (value != nullptr) {
			json_decref(value);
		}
	}
};
// Holds exactly one reference.
using json_ptr = std::unique_ptr<json_t, json_decref_deleter>;

// 0 on success, -1 when the library or a write failed.
int json_dump_cfile(const json_t* json, CFILE* file, size_t flags);
// A new reference, or null with error filled; reads from the file's current position.
json_t* json_load_cfile(CFILE* cfile, size_t flags, json_error_t* error);

TQX_string json_dump_string(const json_t* json, size_t flags);
// Dumps, then releases one reference of json (for values made only to be dumped).
TQX_string json_dump_string_new(json_t* json, size_t flags);

namespace json {
namespace detail {

class object_iterator {
  public:
	using iterator_category = std::input_iterator_tag;
	using value_type = std::pair<const char*, json_t*>;
	using difference_type = std::ptrdiff_t;
	using pointer = void;
	using reference = value_type;

	object_iterator(json_t* obj, void* iter) : m_obj(obj), m_iter(iter) {}

	value_type operator*() const;
	object_iterator& operator++();
	bool operator==(const object_iterator& other) const { return m_obj == other.m_obj && m_iter == other.m_iter; }
	bool operator!=(const object_iterator& other) const { return !(*this == other); }

  private:
	json_t* m_obj;
	void* m_iter; // null at the end
};

class array_iterator {
  public:
	using iterator_category = std::input_iterator_tag;
	using value_type = json_t*;
	using difference_type = std::ptrdiff_t;
	using pointer = void;
	using reference = json_t*;

	array_iterator(json_t* array, size_t index) : m_array(array), m_index(index) {}

	json_t* operator*() const;
	array_iterator& operator++()
	{
		++m_index;
		return *this;
	}
	bool operator==(const array_iterator& other) const
	{
		return m_array == other.m_array && m_index == other.m_index;
	}
	bool operator!=(const array_iterator& other) const { return !(*this == other); }

  private:
	json_t* m_array;
	size_t m_index;
};

} // namespace detail

class object_range {
  public:
	explicit object_range(json_t* obj);
	detail::object_iterator begin() const;
	detail::object_iterator end() const;

  private:
	json_t* m_obj;
};

class array_range {
  public:
	explicit array_range(json_t* array);
	detail::array_iterator begin() const;
	detail::array_iterator end() const;

  private:
	json_t* m_array;
};

} // namespace json
