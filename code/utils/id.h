#pragma once

// Typed integer handles: each kind has its own tag, so handles of different kinds (timestamps,
// sound handles, buffer handles...) cannot be mixed with each other or with plain integers.

#include <cstddef>
#include <functional>

namespace util {

template <typename Tag, typename Impl, Impl default_value>
class ID {
  protected:
	Impl m_val;

  public:
	static ID invalid() { return ID(); }

	ID() : m_val(default_value) {}
	explicit ID(Impl val) : m_val(val) {}

	Impl value() const { return m_val; }
	bool isValid() const { return m_val != default_value; }

	friend bool operator==(ID a, ID b) { return a.m_val == b.m_val; }
	friend bool operator!=(ID a, ID b) { return a.m_val != b.m_val; }
	friend bool operator<(ID a, ID b) { return a.m_val < b.m_val; }
};

struct ID_Hash {
	template <typename Tag, typename Impl, Impl default_value>
	size_t operator()(const ID<Tag, Impl, default_value>& id) const
	{
		return std::hash<Impl>()(id.value());
	}
};

} // namespace util
