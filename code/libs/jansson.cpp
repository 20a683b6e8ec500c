/*
 * Connects Jansson to the engine's files and strings, and lets objects and arrays be walked with
 * range-based for loops. Dumping and loading go through callbacks that write to or read from a
 * CFILE. The range classes check the value's type on construction and hand out iterators that
 * borrow from the JSON value without holding a reference, so it has to outlive the loop.
 */
#include "libs/jansson.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "cfile/cfile.h"

namespace {

TQX_string error_message(const json_error_t& error)
{
	// The extra 32 bytes cover the 5 fixed characters and two ints of at most 11 characters each,
	// 27 in all, so nothing is cut off.
	char text[sizeof(error.source) + sizeof(error.text) + 32];
	snprintf(text, sizeof(text), "%s(%d:%d): %s", error.source, error.line, error.column, error.text);
	return text;
}

int write_callback(const char* buffer, size_t size, void* data)
{
	auto* file = static_cast<CFILE*>(data);
	// cfwrite counts whole elements: one element of size bytes is all or nothing.
	if (size == 0) {
		return 0;
	}
	const int written = cfwrite(buffer, 1, static_cast<int>(size), file);
	// Jansson takes 0 as success and -1 as failure, so a short write aborts the dump.
	return written == static_cast<int>(size) ? 0 : -1;
}

size_t read_callback(void* buffer, size_t buflen, void* data)
{
	auto* file = static_cast<CFILE*>(data);
	// cfread takes an int count, hence the clamp. A result of 0 means end of input to Jansson, and
	// a negative one is turned into the same.
	const int read = cfread(buffer, 1, static_cast<int>(std::min<size_t>(buflen, INT_MAX)), file);
	return read > 0 ? static_cast<size_t>(read) : 0;
}

// A null value is no object either; reported as type -1 rather than dereferenced.
void check_type(const json_t* value, json_type wanted, const char* expr, const char* file, int line)
{
	// JSON_OBJECT is 0 in Jansson's enum, so null needs a number outside the enum to avoid passing
	// as an object.
	const int type = value != nullptr ? static_cast<int>(json_typeof(value)) : -1;
	if (type != static_cast<int>(wanted)) {
		os::dialogs::AssertMessage(expr, file, line, "Invalid object type %d for json value.", type);
	}
}

} // namespace

json_exception::json_exception(const json_error_t& error) : std::runtime_error(error_message(error)) {}

int json_dump_cfile(const json_t* json, CFILE* file, size_t flags)
{
	return json_dump_callback(json, write_callback, file, flags);
}

json_t* json_load_cfile(CFILE* cfile, size_t flags, json_error_t* error)
{
	return json_load_callback(read_callback, cfile, flags, error);
}

TQX_string json_dump_string(const json_t* json, size_t flags)
{
	char* text = json_dumps(json, flags);
	// Null means the value could not be dumped; the caller sees an empty string.
	if (text == nullptr) {
		return {};
	}
	TQX_string out = text;
	free(text);
	return out;
}

// Consumes the caller's reference: json must not be used afterwards unless another reference is
// held. The text is made before the release.
TQX_string json_dump_string_new(json_t* json, size_t flags)
{
	TQX_string out = json_dump_string(json, flags);
	json_decref(json);
	return out;
}

namespace json {
namespace detail {

object_iterator::value_type object_iterator::operator*() const
{
	// Key and value are both borrowed from the object; keeping the value longer needs a
	// json_incref.
	return {json_object_iter_key(m_iter), json_object_iter_value(m_iter)};
}

object_iterator& object_iterator::operator++()
{
	Assertion(m_iter != nullptr, "Tried to increment iterator after it was at the end!");
	// Yields null after the last member, which is the position end() is built with.
	m_iter = json_object_iter_next(m_obj, m_iter);
	return *this;
}

json_t* array_iterator::operator*() const
{
	Assertion(m_index < json_array_size(m_array), "Invalid index encountered!");
	return json_array_get(m_array, m_index);
}

} // namespace detail

object_range::object_range(json_t* obj) : m_obj(obj)
{
	// LOCATION supplies both the file and the line argument.
	check_type(m_obj, JSON_OBJECT, "json_typeof(m_obj) == JSON_OBJECT", LOCATION);
}

detail::object_iterator object_range::begin() const
{
	// An empty object gives a null iterator here, the same as end(), so the loop body never runs.
	return {m_obj, json_object_iter(m_obj)};
}

detail::object_iterator object_range::end() const
{
	return {m_obj, nullptr};
}

array_range::array_range(json_t* array) : m_array(array)
{
	check_type(m_array, JSON_ARRAY, "json_typeof(m_array) == JSON_ARRAY", LOCATION);
}

detail::array_iterator array_range::begin() const
{
	return {m_array, 0};
}

detail::array_iterator array_range::end() const
{
	// The size is read when end() is called, once per range-based for: elements appended inside
	// the loop are not visited, and removing some can trip the index assertion in operator*.
	return {m_array, json_array_size(m_array)};
}

} // namespace json
