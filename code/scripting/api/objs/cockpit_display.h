#pragma once

// The cockpit display script values: the display definitions of a ship class and the live
// displays of the player's ship, each checked against its tables on every use.

#include <cstddef>

namespace scripting {
namespace api {

constexpr size_t INVALID_DISPLAY_NUM = static_cast<size_t>(-1);

// One display definition of a ship class.
struct cockpit_disp_info_h {
	int m_ship_info_idx = -1;
	size_t m_display_num = INVALID_DISPLAY_NUM;
	cockpit_disp_info_h() = default;
	cockpit_disp_info_h(int ship_info_idx, size_t display_num)
	    : m_ship_info_idx(ship_info_idx), m_display_num(display_num)
	{
	}
	bool isValid() const;
};

// One live display of the player's ship.
struct cockpit_display_h {
	int m_obj_num = -1;
	size_t m_display_num = INVALID_DISPLAY_NUM;
	cockpit_display_h() = default;
	cockpit_display_h(int obj_num, size_t display_num) : m_obj_num(obj_num), m_display_num(display_num) {}
	bool isValid() const;
};

// The display definitions of a ship class.
struct cockpit_displays_info_h {
	int m_ship_info_idx = -1;
	cockpit_displays_info_h() = default;
	explicit cockpit_displays_info_h(int ship_info_idx) : m_ship_info_idx(ship_info_idx) {}
	bool isValid() const;
};

// The live displays of the player's ship.
struct cockpit_displays_h {
	int m_obj_num = -1;
	cockpit_displays_h() = default;
	explicit cockpit_displays_h(int obj_num) : m_obj_num(obj_num) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
