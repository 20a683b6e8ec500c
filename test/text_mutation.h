#pragma once

// Seeded mutations of a table's text for the readers' fuzz tests: spans dropped or doubled, bytes
// replaced, and pieces of the format's own syntax dropped in.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace test {

template <std::size_t N>
std::string mutate_text(std::string text, std::mt19937& rng, const char* const (&pieces)[N])
{
	const int n = std::uniform_int_distribution<int>(1, 6)(rng);
	for (int i = 0; i < n && !text.empty(); ++i) {
		const std::size_t pos = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
		const std::size_t span = std::min(std::uniform_int_distribution<std::size_t>(1, 24)(rng), text.size() - pos);
		switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
		case 0: text.erase(pos, span); break;
		case 1: text.insert(pos, text.substr(pos, span)); break;
		case 2: text[pos] = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)); break;
		default: text.insert(pos, pieces[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)]); break;
		}
	}
	return text;
}

} // namespace test
