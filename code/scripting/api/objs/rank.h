#pragma once

// The "rank" script handle: a position in the rank table, checked against the table at each use.

namespace scripting {
namespace api {

struct rank_h {
	int rank = -1;
	rank_h() = default;
	explicit rank_h(int index) : rank(index) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
