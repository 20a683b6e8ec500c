#pragma once

// Splitting, joining, membership and file-name helpers, owned copies, and the name-matching score
// with which the mission language finds the operator closest to what an author typed.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "globalincs/memory.h"
#include "globalincs/vmallocator.h"

namespace util {

// Empty pieces (doubled, leading or trailing delimiters) are dropped.
template <typename OutputIt>
void split_string(const TQX_string& s, char delim, OutputIt out)
{
	size_t start = 0;
	while (start <= s.size()) {
		size_t end = s.find(delim, start);
		if (end == TQX_string::npos) {
			end = s.size();
		}
		if (end > start) {
			*out++ = s.substr(start, end - start);
		}
		start = end + 1;
	}
}

TQX_vector<TQX_string> split_string(const TQX_string& s, char delim);

template <typename InputIt>
TQX_string join_range(InputIt begin, InputIt end, const TQX_string& joiner)
{
	TQX_stringstream out;
	bool first = true;
	for (auto it = begin; it != end; ++it) {
		if (!first) {
			out << joiner;
		}
		out << *it;
		first = false;
	}
	return out.str();
}

template <typename Container>
TQX_string join_container(const Container& container, const TQX_string& joiner)
{
	return join_range(std::begin(container), std::end(container), joiner);
}

inline TQX_string join_container(std::initializer_list<const char*> container, const TQX_string& joiner)
{
	return join_range(container.begin(), container.end(), joiner);
}

bool isStringOneOf(const TQX_string& value, const TQX_vector<TQX_string>& candidates);

// The part after the last '/', '\\' or ':'; the whole text when there is none.
char* get_file_part(char* path);
const char* get_file_part(const char* path);

std::unique_ptr<char[]> unique_copy(const char* str, bool null_if_empty);
std::unique_ptr<char[], VmFreeDeleter<char>> vm_unique_copy(const char* str, bool null_if_empty);

} // namespace util

const char* coalesce(const char* possibly_null, const char* value_if_null);

// Lower is better; the largest size value means no character of the input matched at all. Each
// unmatched input character costs max_expected_length squared, which outweighs any gap penalty.
size_t stringcost(const TQX_string& op, const TQX_string& input, size_t max_expected_length,
                  bool (*equal_check)(const char&, const char&));

bool stringcost_tolower_equal(const char& a, const char& b);
