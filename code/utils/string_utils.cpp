#include "utils/string_utils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "globalincs/pstypes.h"

namespace util {

TQX_vector<TQX_string> split_string(const TQX_string& s, char delim)
{
	TQX_vector<TQX_string> pieces;
	split_string(s, delim, std::back_inserter(pieces));
	return pieces;
}

bool isStringOneOf(const TQX_string& value, const TQX_vector<TQX_string>& candidates)
{
	for (const auto& candidate : candidates) {
		if (lcase_equal(value, candidate)) {
			return true;
		}
	}
	return false;
}

const char* get_file_part(const char* path)
{
	const char* part = path;
	for (const char* p = path; *p != '\0'; ++p) {
		if (*p == '/' || *p == '\\' || *p == ':') {
			part = p + 1;
		}
	}
	return part;
}

char* get_file_part(char* path)
{
	return const_cast<char*>(get_file_part(static_cast<const char*>(path)));
}

std::unique_ptr<char[]> unique_copy(const char* str, bool null_if_empty)
{
	if (str == nullptr || (null_if_empty && str[0] == '\0')) {
		return nullptr;
	}
	const size_t len = std::strlen(str);
	std::unique_ptr<char[]> copy(new char[len + 1]);
	std::memcpy(copy.get(), str, len + 1);
	return copy;
}

std::unique_ptr<char[], VmFreeDeleter<char>> vm_unique_copy(const char* str, bool null_if_empty)
{
	if (str == nullptr || (null_if_empty && str[0] == '\0')) {
		return nullptr;
	}
	return std::unique_ptr<char[], VmFreeDeleter<char>>(vm_strdup(str));
}

} // namespace util

const char* coalesce(const char* possibly_null, const char* value_if_null)
{
	Assertion(value_if_null != nullptr, "value_if_null can never be null itself!");
	return possibly_null != nullptr ? possibly_null : value_if_null;
}

// Every partial match of the input as a subsequence of the candidate is a record (count, lastpos,
// cost). Records with the same count and lastpos extend identically, and a new record's cost is
// either its parent's (no gap) or depends only on the gap, so only the cheapest record of each pair
// can win, and across a gap only the latest parent can. Keeping just those gives the same score in
// |op| * |input| steps, where keeping every record grows exponentially when letters repeat.
size_t stringcost(const TQX_string& op, const TQX_string& input, size_t max_expected_length,
                  bool (*equal_check)(const char&, const char&))
{
	constexpr size_t no_match = std::numeric_limits<size_t>::max();
	if (input.empty()) {
		return no_match;
	}

	const size_t in_len = input.size();
	const size_t unmatched_cost = max_expected_length * max_expected_length;
	// Indexed by count: the cheapest record ending at the previous position, the one ending at this
	// position, and the latest lastpos two or more positions back.
	TQX_vector<std::optional<size_t>> at_prev(in_len + 1), at_here(in_len + 1);
	TQX_vector<std::optional<size_t>> latest_before(in_len + 1);
	size_t result = no_match;

	for (size_t i = 0; i < op.size(); ++i) {
		std::fill(at_here.begin(), at_here.end(), std::nullopt);
		for (size_t count = 1; count < in_len; ++count) {
			if (!equal_check(input[count], op[i])) {
				continue;
			}
			std::optional<size_t> cheapest = at_prev[count];
			if (latest_before[count]) {
				const size_t gap_cost = max_expected_length + (i - *latest_before[count]) - 1;
				if (!cheapest || gap_cost < *cheapest) {
					cheapest = gap_cost;
				}
			}
			at_here[count + 1] = cheapest;
		}
		if (equal_check(op[i], input[0])) {
			at_here[1] = i;
		}

		for (size_t count = 1; count <= in_len; ++count) {
			if (at_here[count]) {
				result = std::min(result, unmatched_cost * (in_len - count) + *at_here[count]);
			}
			if (i > 0 && at_prev[count]) {
				latest_before[count] = i - 1;
			}
		}
		std::swap(at_prev, at_here);
	}
	return result;
}

bool stringcost_tolower_equal(const char& a, const char& b)
{
	return TQX_tolower(a) == TQX_tolower(b);
}
