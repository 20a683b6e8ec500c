#pragma once

// A chat channel of the online lobby: an index into the lobby's channel list.

namespace scripting {
namespace api {

struct channel_h {
	int index = -1;
	channel_h() = default;
	explicit channel_h(int i) : index(i) {}
	// Named apart from isValid on purpose: the type offers scripts no validity member.
	bool refers() const;
};

} // namespace api
} // namespace scripting
