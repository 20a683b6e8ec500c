#pragma once

// The engine's intrusive lists of live records: circular, doubly linked through a sentinel head of
// the element type. Insertion and removal are constant-time and never allocate, which is why the
// fixed record pools (objects, ships, missiles, subsystems) use them. Only the head's links are used.

#include <type_traits>

template <typename T>
void list_init(T* head)
{
	head->next = head;
	head->prev = head;
}

template <typename H, typename T>
void list_append(H* head, T* elem)
{
	elem->prev = head->prev;
	elem->next = head;
	head->prev->next = elem;
	head->prev = elem;
}

// Unlinks an element from whatever list holds it; an element on no list has null links.
template <typename T>
void list_remove(T* elem)
{
	elem->prev->next = elem->next;
	elem->next->prev = elem->prev;
	elem->next = nullptr;
	elem->prev = nullptr;
}

#define GET_FIRST(head) ((head)->next)
#define GET_LAST(head) ((head)->prev)
#define GET_NEXT(elem) ((elem)->next)
#define GET_PREV(elem) ((elem)->prev)
#define END_OF_LIST(head) (head)
#define EMPTY(head) ((head)->next == (head))
#define NOT_EMPTY(head) ((head)->next != (head))

// A range view over one intrusive list; it does not own the list. A range loop yields pointers.
template <typename T>
class quorvel_linked_list {
  public:
	template <typename U>
	class basic_iterator {
	  public:
		U* ptr = nullptr;

		basic_iterator() = default;
		explicit basic_iterator(U* node) : ptr(node) {}

		basic_iterator& operator++()
		{
			ptr = ptr->next;
			return *this;
		}

		U* operator*() const { return ptr; }
		U* operator->() const { return ptr; }

		template <typename V>
		bool operator!=(const basic_iterator<V>& other) const
		{
			return ptr != other.ptr;
		}
	};

	using iterator = basic_iterator<T>;
	using const_iterator = basic_iterator<const T>;

	explicit quorvel_linked_list(T* list_head) : head(list_head) {}

	iterator begin() const { return iterator(head->next); }
	iterator end() const { return iterator(head); }
	const_iterator cbegin() const { return const_iterator(head->next); }
	const_iterator cend() const { return const_iterator(head); }

  private:
	T* head;
};

// The element type is that of the head's links, so a sentinel derived from the element type
// (a ship's subsystem list head) ranges over the base elements.
template <typename H>
auto list_range(H* head)
{
	using element = std::remove_pointer_t<decltype(head->next)>;
	return quorvel_linked_list<element>(head);
}
