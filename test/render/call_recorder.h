#pragma once

// Records the calls that reach the least renderers while it lives.

#include <algorithm>
#include <string>
#include <vector>

#include "globalincs/least_calls.h"

namespace render_test {

class CallRecorder {
  public:
	CallRecorder()
	{
		least_calls::record(&calls);
	}
	~CallRecorder() { least_calls::record(nullptr); }
	CallRecorder(const CallRecorder&) = delete;
	CallRecorder& operator=(const CallRecorder&) = delete;

	int count(const std::string& call) const
	{
		return static_cast<int>(std::count(calls.begin(), calls.end(), call));
	}

	int count_prefix(const std::string& prefix) const
	{
		return static_cast<int>(std::count_if(calls.begin(), calls.end(),
		                                      [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
	}

	// Whether the expected calls happened in this order (others may come between them).
	bool in_order(const std::vector<std::string>& expected) const
	{
		auto it = calls.begin();
		for (const auto& e : expected) {
			it = std::find(it, calls.end(), e);
			if (it == calls.end()) {
				return false;
			}
			++it;
		}
		return true;
	}

	std::string dump() const
	{
		std::string text;
		for (const auto& c : calls) {
			text += c + "\n";
		}
		return text;
	}

	std::vector<std::string> calls;
};

} // namespace render_test
