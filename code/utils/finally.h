#pragma once

// A scope guard: the action runs once when the guard leaves its scope, by return or by exception.

#include <utility>

namespace util {
namespace detail {

template <typename F>
class FinalAction {
  public:
	explicit FinalAction(F f) : m_finally(std::move(f)) {}

	FinalAction(FinalAction&& other) noexcept : m_finally(std::move(other.m_finally)), m_enabled(other.m_enabled)
	{
		other.m_enabled = false;
	}

	FinalAction(const FinalAction&) = delete;
	FinalAction& operator=(const FinalAction&) = delete;
	FinalAction& operator=(FinalAction&&) = delete;

	~FinalAction() noexcept
	{
		if (m_enabled) {
			m_finally();
		}
	}

	void disable() { m_enabled = false; }

  private:
	F m_finally;
	bool m_enabled = true;
};

} // namespace detail

template <typename F>
detail::FinalAction<F> finally(F f)
{
	return detail::FinalAction<F>(std::move(f));
}

} // namespace util
