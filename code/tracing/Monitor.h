#pragma once

// Named counters whose every change becomes a counter event of a category of the same name.

#include "tracing/tracing.h"

namespace tracing {

class MonitorBase {
  public:
	explicit MonitorBase(const char* name) : _name(name), _tracing_cat(name, false) {}
	const char* getName() const { return _name; }

  protected:
	void valueChanged(float value) const { counter::value(_tracing_cat, value); }

  private:
	const char* _name;
	Category _tracing_cat;
};

template <typename T>
class Monitor : public MonitorBase {
  public:
	Monitor(const char* name, T initial) : MonitorBase(name), _value(initial) {}

	T value() const { return _value; }

	Monitor& operator+=(T amount)
	{
		_value += amount;
		valueChanged(static_cast<float>(_value));
		return *this;
	}
	Monitor& operator-=(T amount)
	{
		_value -= amount;
		valueChanged(static_cast<float>(_value));
		return *this;
	}
	Monitor& operator++() { return *this += 1; }
	Monitor& operator--() { return *this -= 1; }

  private:
	T _value;
};

// Counts live guards in a monitor: +1 for every guard made (also by copy or move), -1 for every
// guard destroyed; assignment leaves the count alone.
class RunningCounter {
  public:
	explicit RunningCounter(Monitor<int>& monitor) : _monitor(monitor) { ++_monitor; }
	RunningCounter(const RunningCounter& other) : _monitor(other._monitor) { ++_monitor; }
	RunningCounter(RunningCounter&& other) noexcept : _monitor(other._monitor) { ++_monitor; }
	RunningCounter& operator=(const RunningCounter&) { return *this; }
	RunningCounter& operator=(RunningCounter&&) noexcept { return *this; }
	~RunningCounter() { --_monitor; }

  private:
	Monitor<int>& _monitor;
};

} // namespace tracing
