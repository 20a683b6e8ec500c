/*
 * Gives the engine its own container types, several of them classes derived from the standard ones
 * that inherit the constructors and add membership, bounds or fallback lookups. The array helpers
 * allocate value-initialised elements under a smart pointer. The polymorphic holder pairs an
 * owning pointer with a copy function picked when the object is made, so the real type is still
 * known when the holder is copied. The standard bases have no virtual destructor, so a container
 * must not be deleted through a pointer to its base.
 */
#pragma once

// The engine's container names: thin layers over the standard containers with a few query helpers.

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "globalincs/string_case.h"

using TQX_stringstream = std::stringstream;

template <typename T>
using TQX_deque = std::deque<T>;

template <typename T>
using TQX_queue = std::queue<T, std::deque<T>>;

template <typename T>
class TQX_vector : public std::vector<T> {
  public:
	using std::vector<T>::vector;

	// Compares element by element with ==, so the cost grows with the size; use a set for frequent
	// lookups in long lists.
	bool contains(const T& item) const
	{
		for (const auto& elem : *this) {
			if (elem == item) {
				return true;
			}
		}
		return false;
	}

	// Takes signed indices as they come: -1 is out of bounds, and so is an index equal to the
	// size.
	bool in_bounds(int idx) const { return idx >= 0 && static_cast<size_t>(idx) < this->size(); }
	bool in_bounds(size_t idx) const { return idx < this->size(); }
};

template <typename T>
bool TQX_vector_inbounds(const TQX_vector<T>& vec, int idx)
{
	return vec.in_bounds(idx);
}

template <typename T, typename U, typename Less = std::less<T>>
class TQX_map : public std::map<T, U, Less> {
  public:
	using std::map<T, U, Less>::map;

	bool contains(const T& key) const { return this->find(key) != this->end(); }

	// Returns a copy, so later changes to the map do not affect the result. The fallback is
	// converted to U only when the key is absent, and unlike operator[] the lookup adds no entry.
	template <typename V>
	U value_or(const T& key, V&& fallback) const
	{
		auto it = this->find(key);
		if (it != this->end()) {
			return it->second;
		}
		return static_cast<U>(std::forward<V>(fallback));
	}
};

template <typename Key, typename T, typename Hash = std::hash<Key>, typename KeyEqual = std::equal_to<Key>>
class TQX_unordered_map : public std::unordered_map<Key, T, Hash, KeyEqual> {
  public:
	using std::unordered_map<Key, T, Hash, KeyEqual>::unordered_map;
};

template <typename T, typename Less = std::less<T>>
class TQX_set : public std::set<T, Less> {
  public:
	using std::set<T, Less>::set;

	bool contains(const T& key) const { return this->find(key) != this->end(); }
};

template <typename Key, typename Hash = std::hash<Key>, typename KeyEqual = std::equal_to<Key>>
class TQX_unordered_set : public std::unordered_set<Key, Hash, KeyEqual> {
  public:
	using std::unordered_set<Key, Hash, KeyEqual>::unordered_set;

	bool contains(const Key& key) const { return this->find(key) != this->end(); }
};

template <typename T, typename Less = std::less<T>>
class TQX_multiset : public std::multiset<T, Less> {
  public:
	using std::multiset<T, Less>::multiset;
};

template <typename T>
class TQX_list : public std::list<T> {
  public:
	using std::list<T>::list;
};

// Arrays of value-initialised elements: zero-filled for plain types, default-constructed for classes.
template <typename T>
	requires std::is_unbounded_array_v<T>
std::unique_ptr<T> make_unique(size_t count)
{
	return std::unique_ptr<T>(new std::remove_extent_t<T>[count]());
}

template <typename T>
	requires std::is_unbounded_array_v<T>
std::shared_ptr<T> make_shared(size_t count)
{
	// T is an array type here, so this deleter uses delete[], as new[] requires.
	return std::shared_ptr<T>(new std::remove_extent_t<T>[count](), std::default_delete<T>());
}

// Holds a polymorphic object by value: copying the holder copies the object as its real type,
// so vectors of derived objects can be copied like vectors of values.
template <typename T>
class TQX_polymorphic {
  public:
	using copy_func = T* (*)(const T&);

	TQX_polymorphic() = default;

	template <typename U, typename... Args>
	static TQX_polymorphic make(Args&&... args)
	{
		// U is known only here, so this is where the matching copy function is fixed. U must
		// derive from T, and T needs a virtual destructor because m_ptr deletes through T.
		return TQX_polymorphic(new U(std::forward<Args>(args)...), &copy_as<U>);
	}

	TQX_polymorphic(const TQX_polymorphic& other)
	    : m_ptr(other.m_ptr ? other.m_copy(*other.m_ptr) : nullptr), m_copy(other.m_copy)
	{
	}

	// Both members of the source are emptied together, which keeps the rule that m_copy is set
	// exactly when m_ptr is.
	TQX_polymorphic(TQX_polymorphic&& other) noexcept
	    : m_ptr(std::move(other.m_ptr)), m_copy(std::exchange(other.m_copy, nullptr))
	{
	}

	TQX_polymorphic& operator=(const TQX_polymorphic& other)
	{
		// The copy is complete before the old object is released, so a copy constructor that
		// throws leaves this holder unchanged.
		if (this != &other) {
			*this = TQX_polymorphic(other);
		}
		return *this;
	}

	TQX_polymorphic& operator=(TQX_polymorphic&& other) noexcept
	{
		if (this != &other) {
			m_ptr = std::move(other.m_ptr);
			m_copy = std::exchange(other.m_copy, nullptr);
		}
		return *this;
	}

	~TQX_polymorphic() = default;

	// Constness is not passed on: a const holder still hands out a pointer that can change the
	// object.
	T* get() const { return m_ptr.get(); }
	T* operator->() const { return m_ptr.get(); }
	explicit operator bool() const { return m_ptr != nullptr; }

  private:
	TQX_polymorphic(T* ptr, copy_func copy) : m_ptr(ptr), m_copy(copy) {}

	template <typename U>
	static T* copy_as(const T& obj)
	{
		// The downcast holds because make pairs this function with an object created as exactly U.
		return new U(static_cast<const U&>(obj));
	}

	std::unique_ptr<T> m_ptr;
	copy_func m_copy = nullptr;
};
