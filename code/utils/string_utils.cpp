#include "utils/string_utils.h"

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
// either its parent's or independent of it, so only the cheapest of each pair can win. Keeping just
// that one bounds the work to |op|^2 * |input| where keeping every record grows exponentially when
// letters repeat.
size_t stringcost(const TQX_string& op, const TQX_string& input, size_t max_expected_length,
                  bool (*equal_check)(const char&, const char&))
{
	constexpr size_t no_match = std::numeric_limits<size_t>::max();
	if (input.empty()) {
		return no_match;
	}

	const size_t in_len = input.size();
	const size_t op_len = op.size();
	// best[count][lastpos]: the cheapest record that matched count input characters ending at lastpos.
	TQX_vector<TQX_vector<std::optional<size_t>>> best(in_len + 1, TQX_vector<std::optional<size_t>>(op_len));

	for (size_t i = 0; i < op_len; ++i) {
		// Records made at this position have lastpos i, so reading only j < i never extends them here.
		for (size_t count = 1; count < in_len; ++count) {
			if (!equal_check(input[count], op[i])) {
				continue;
			}
			std::optional<size_t> cheapest;
			for (size_t j = 0; j < i; ++j) {
				const auto& parent = best[count][j];
				if (!parent) {
					continue;
				}
				const size_t gap = i - j;
				const size_t cost = gap <= 1 ? *parent : max_expected_length + gap - 1;
				if (!cheapest || cost < *cheapest) {
					cheapest = cost;
				}
			}
			if (cheapest) {
				best[count + 1][i] = cheapest;
			}
		}
		if (equal_check(op[i], input[0])) {
			best[1][i] = i;
		}
	}

	size_t result = no_match;
	const size_t unmatched_cost = max_expected_length * max_expected_length;
	for (size_t count = 1; count <= in_len; ++count) {
		for (size_t j = 0; j < op_len; ++j) {
			if (best[count][j]) {
				const size_t score = unmatched_cost * (in_len - count) + *best[count][j];
				if (score < result) {
					result = score;
				}
			}
		}
	}
	return result;
}

bool stringcost_tolower_equal(const char& a, const char& b)
{
	return TQX_tolower(a) == TQX_tolower(b);
}
