#include "globalincs/least_calls.h"

namespace least_calls {
namespace {
std::vector<std::string>* Recording = nullptr;
} // namespace

void note(const char* name)
{
	if (Recording != nullptr) {
		Recording->emplace_back(name);
	}
}

void note(const std::string& name)
{
	if (Recording != nullptr) {
		Recording->push_back(name);
	}
}

void record(std::vector<std::string>* into)
{
	Recording = into;
}

} // namespace least_calls
