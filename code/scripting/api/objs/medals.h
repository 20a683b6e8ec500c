#pragma once

// The "medal" script handle: a position in the medal table, checked against the table at each use.

namespace scripting {
namespace api {

struct medal_h {
	int medal = -1;
	medal_h() = default;
	explicit medal_h(int index) : medal(index) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
