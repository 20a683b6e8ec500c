#pragma once

// The outlined frames of the message and status gauges and the target monitor: the talking head,
// the directives list, the network lag icon, the message lines, the monitor with its integrity bar
// and the extra target data.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_hud_table_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_hud_table_art
