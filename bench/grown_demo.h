#pragma once

// demo-01 grown to a given number of ships for the whole-game benchmarks: extra fighters in groups
// of three, friendly and hostile in turn, spread on a grid between the two sides, each told to
// chase any enemy. Not in wings: the wing table holds fewer than 500 ships. They are invulnerable,
// so that every one of them flies through the window, and the mission's end event is off.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace grown_demo {

inline std::string read_text(const std::filesystem::path& p)
{
	std::ifstream in(p);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

inline std::string grown_mission(const std::string& base, int extra_ships)
{
	std::string objects;
	for (int n = 0; n < extra_ships; ++n) {
		const int w = n / 3;
		const int i = n % 3;
		const bool friendly = w % 2 == 0;
		const std::string name = std::string(friendly ? "Blue" : "Red") + std::to_string(w) + " " + std::to_string(i + 1);
		const int x = (w % 8) * 150 - 525 + i * 30;
		const int y = (w / 8 % 8) * 80 - 300;
		const int z = (friendly ? -200 : 1100) + (w / 64) * (friendly ? -150 : 150);
		objects += "$Name: " + name + "\n$Class: " + (friendly ? "Dart" : "Hawk") + "\n$Team: " +
		           (friendly ? "Friendly" : "Hostile") + "\n$Location: " + std::to_string(x) + ", " +
		           std::to_string(y) + ", " + std::to_string(z) +
		           "\n$Orientation:\n\t1, 0, 0,\n\t0, 1, 0,\n\t0, 0, 1\n$AI Behavior: None\n"
		           "$AI Goals: ( goals ( ai-chase-any 80 ) )\n$Cargo 1: Nothing\n"
		           "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n$Departure Location: Hyperspace\n"
		           "$Departure Cue: ( false )\n$Determination: 10\n+Flags: ( \"invulnerable\" )\n\n";
	}
	std::string text = base;
	text.insert(text.find("#Wings"), objects);
	// The window must not be cut short by the mission's end.
	for (size_t at = text.find("( end-mission )"); at != std::string::npos; at = text.find("( end-mission )", at)) {
		text.replace(at, 15, "( do-nothing )");
	}
	return text;
}

} // namespace grown_demo
