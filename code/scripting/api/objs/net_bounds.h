#pragma once

// The end of the remote-call packet being decoded, so that the value readers can refuse a
// field that runs past it instead of reading beyond the bytes a peer sent.

namespace scripting {
namespace api {

class net_packet_scope {
  public:
	explicit net_packet_scope(int length);
	~net_packet_scope();
	net_packet_scope(const net_packet_scope&) = delete;
	net_packet_scope& operator=(const net_packet_scope&) = delete;

  private:
	int m_saved;
};

// Throws lua_net_exception unless count bytes remain at offset of the packet being decoded.
void net_require(int offset, int count);

} // namespace api
} // namespace scripting
