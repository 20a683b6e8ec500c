#pragma once

#include <ctime>

// At most ten log lines a second: a flood of datagrams from strangers or of refused traffic must
// not flood the log.
class log_limiter {
  public:
	bool allow()
	{
		const time_t now = std::time(nullptr);
		if (now != second_) {
			second_ = now;
			count_ = 0;
		}
		return ++count_ <= 10;
	}

  private:
	time_t second_ = 0;
	int count_ = 0;
};
