/*
 * Swaps recorded values back into live variables and moves the entries between an undo and a redo
 * queue. The queues own their entries and hold the latest at the back; one restore call serves
 * both directions, since an entry keeps the value it has just displaced. A new recording empties
 * the redo queue, and clamping then drops the oldest entries from the front.
 */
#include "globalincs/undo.h"

namespace {

void delete_all(std::deque<Undo_item_base*>& queue)
{
	for (auto* item : queue) {
		delete item;
	}
	queue.clear();
}

Undo_restore_result move_newest(std::deque<Undo_item_base*>& from, std::deque<Undo_item_base*>& to)
{
	if (from.empty()) {
		return {nullptr, nullptr};
	}
	Undo_item_base* item = from.back();
	const auto result = item->restore();
	to.push_back(item);
	from.pop_back();
	return result;
}

} // namespace

Undo_stack::Undo_stack(Undo_stack&& other) noexcept : reverse(other.reverse), stack(std::move(other.stack))
{
	// Ownership has moved on, so the source must keep no pointer that its destructor would delete
	// a second time.
	other.stack.clear();
	other.reverse = false;
}

Undo_stack& Undo_stack::operator=(Undo_stack&& other) noexcept
{
	if (this != &other) {
		clear();
		reverse = other.reverse;
		stack = std::move(other.stack);
		other.stack.clear();
		other.reverse = false;
	}
	return *this;
}

Undo_restore_result Undo_stack::restore()
{
	Undo_restore_result result{nullptr, nullptr};
	if (reverse) {
		for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
			result = (*it)->restore();
		}
	} else {
		for (auto* item : stack) {
			result = item->restore();
		}
	}
	// The next call runs the swaps in the opposite order, which makes it the exact inverse of this
	// one even when a variable was recorded twice.
	reverse = !reverse;
	return result;
}

void Undo_stack::clear()
{
	for (auto* item : stack) {
		delete item;
	}
	stack.clear();
}

size_t Undo_system::save_stack(Undo_stack&& stack)
{
	// Returns ahead of clear_redo, so an empty group leaves the redo entries usable.
	if (stack.size() == 0) {
		return 0;
	}
	clear_redo();
	auto* new_item = new Undo_stack(std::move(stack));
	Assert(new_item != nullptr);
	undo_stack.push_back(new_item);
	clamp_stacks();
	return undo_stack.size();
}

Undo_restore_result Undo_system::undo()
{
	return move_newest(undo_stack, redo_stack);
}

Undo_restore_result Undo_system::redo()
{
	return move_newest(redo_stack, undo_stack);
}

void Undo_system::clear()
{
	delete_all(undo_stack);
	delete_all(redo_stack);
}

void Undo_system::clear_redo()
{
	delete_all(redo_stack);
}

void Undo_system::clamp_stacks()
{
	while (undo_stack.size() > max_undos) {
		delete undo_stack.front();
		undo_stack.pop_front();
	}
	while (redo_stack.size() > max_undos) {
		delete redo_stack.front();
		redo_stack.pop_front();
	}
}
