#pragma once

// Undo and redo of value changes: record a variable before changing it; undo swaps the recorded
// value back in, redo swaps again. Changes of one user action are recorded as one group.

#include <deque>
#include <utility>

#include "globalincs/pstypes.h"

using Undo_restore_result = std::pair<const void*, const void*>;

class Undo_item_base {
  public:
	virtual ~Undo_item_base() = default;
	// Returns the restored variable and its container, for the caller to refresh or select.
	virtual Undo_restore_result restore() = 0;
};

// The recorded variable must outlive the entry: the entry keeps its address.
template <typename T>
class Undo_item : public Undo_item_base {
  public:
	Undo_item() = default;
	explicit Undo_item(T& item) { save(item, nullptr); }
	Undo_item(T& item, T* container) { save(item, container); }
	Undo_item(const Undo_item&) = delete;
	Undo_item& operator=(const Undo_item&) = delete;
	~Undo_item() override { delete data; }

	void save(T& item, T* container_in = nullptr)
	{
		delete data;
		dest = &item;
		data = new T(item);
		container = container_in;
	}

	Undo_restore_result restore() override
	{
		Assert((dest != nullptr) && (data != nullptr));
		using std::swap;
		swap(*dest, *data);
		return {dest, container};
	}

  private:
	T* dest = nullptr;
	T* data = nullptr;
	T* container = nullptr;
};

class Undo_stack : public Undo_item_base {
  public:
	Undo_stack() = default;
	explicit Undo_stack(size_t size) { reserve(size); }
	Undo_stack(const Undo_stack&) = delete;
	Undo_stack& operator=(const Undo_stack&) = delete;
	Undo_stack(Undo_stack&& other) noexcept;
	Undo_stack& operator=(Undo_stack&& other) noexcept;
	~Undo_stack() override { clear(); }

	template <typename T>
	size_t save(T& item, T* container = nullptr)
	{
		stack.push_back(new Undo_item<T>(item, container));
		return stack.size();
	}

	// Restores every entry, first to last and last to first in turn; returns the last one's pair.
	Undo_restore_result restore() override;

	void reserve(size_t size) { stack.reserve(size); }
	size_t size() const { return stack.size(); }
	void clear();

  private:
	bool reverse = false;
	TQX_vector<Undo_item_base*> stack;
};

class Undo_system {
  public:
	Undo_system() = default;
	explicit Undo_system(size_t undos) : max_undos(undos) {}
	Undo_system(const Undo_system&) = delete;
	Undo_system& operator=(const Undo_system&) = delete;
	~Undo_system() { clear(); }

	// Records one variable; returns the number of undo entries.
	template <typename T>
	size_t save(T& item, T* container = nullptr)
	{
		clear_redo();
		undo_stack.push_back(new Undo_item<T>(item, container));
		clamp_stacks();
		return undo_stack.size();
	}

	// Records a group; an empty group changes nothing and returns 0.
	size_t save_stack(Undo_stack&& stack);

	// (null, null) when there is nothing to undo or redo.
	Undo_restore_result undo();
	Undo_restore_result redo();

	void clear();
	void clear_redo();
	size_t size() const { return undo_stack.size(); }
	size_t size_redo() const { return redo_stack.size(); }
	bool empty() const { return undo_stack.empty(); }
	bool empty_redo() const { return redo_stack.empty(); }
	// Drops the oldest entries beyond max_undos from both queues.
	void clamp_stacks();

  private:
	size_t max_undos = 10;
	std::deque<Undo_item_base*> undo_stack; // back: newest
	std::deque<Undo_item_base*> redo_stack;
};
