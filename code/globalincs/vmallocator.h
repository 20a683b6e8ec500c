#pragma once

// The engine's container names: thin layers over the standard containers with a few query helpers.

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <queue>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using TQX_string = std::string;
using TQX_stringstream = std::stringstream;

template <typename T>
using TQX_deque = std::deque<T>;

template <typename T>
using TQX_queue = std::queue<T, std::deque<T>>;

template <typename T>
class TQX_vector : public std::vector<T> {
  public:
	using std::vector<T>::vector;

	bool contains(const T& item) const
	{
		for (const auto& elem : *this) {
			if (elem == item) {
				return true;
			}
		}
		return false;
	}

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
