#pragma once

// The script handles of the mission log screen: a display line of the mission log and an entry of
// the HUD's message history, by position; checked against the list at every use.

namespace scripting {
namespace api {

// A line of the mission log display (mission_log_scrollback_get_line).
struct log_entry_h {
	int section = -1;
	log_entry_h() = default;
	explicit log_entry_h(int i) : section(i) {}
	bool isValid() const;
};

// An entry of Msg_scrollback_vec.
struct message_entry_h {
	int section = -1;
	message_entry_h() = default;
	explicit message_entry_h(int i) : section(i) {}
	bool isValid() const;
};

} // namespace api
} // namespace scripting
