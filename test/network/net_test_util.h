#pragma once

// Helpers of the network tests: a raw UDP peer on loopback, free ports, and the multiplayer log
// lines a test produced.

#include <netinet/in.h>

#include <string>
#include <vector>

#include "globalincs/pstypes.h"

namespace nettest {

// A port on the wildcard address nobody holds right now.
ushort free_port();

// Closes every reliable connection and clears the players, the game record and the endgame
// state, so a test of a whole session starts and ends with none.
void reset_session();

// Asks the server on 127.0.0.1 at that port to take this machine as "Tester".
void send_test_join(ushort port);

// A plain UDP socket on 127.0.0.1 (or ::1) and a kernel-chosen port, for playing a peer by hand.
class raw_peer {
  public:
	explicit raw_peer(bool v6 = false);
	~raw_peer();
	raw_peer(const raw_peer&) = delete;
	raw_peer& operator=(const raw_peer&) = delete;

	ushort port() const { return port_; }
	int fd() const { return fd_; }
	// Sends bytes as they are to the engine's socket on the given port.
	void send_to(ushort port, const std::vector<ubyte>& bytes) const;
	// The next datagram from the port last sent to, within a bounded number of polls of 10 ms; empty
	// when none came. Datagrams from anywhere else are strays (another test process reusing a port
	// this peer once had) and are dropped.
	std::vector<ubyte> receive(int polls = 100) const;
	// Whether a datagram from the port last sent to is waiting right now.
	bool pending() const;

  private:
	bool drop_stray() const;

	int fd_ = -1;
	ushort port_ = 0;
	bool v6_ = false;
	mutable ushort sent_to_ = 0;
};

// Multiplayer and network debug-log lines written while the object lives.
class log_lines {
  public:
	log_lines();
	~log_lines();
	log_lines(const log_lines&) = delete;
	log_lines& operator=(const log_lines&) = delete;

	int count(const std::string& text) const;
	bool has(const std::string& text) const { return count(text) > 0; }
	std::string all() const;
	void clear();

  private:
	bool saved_;
};

// A reliable-layer packet as the wire carries it: 10-byte header, then the data.
std::vector<ubyte> rel_packet(ubyte kind, ushort seq, const std::vector<ubyte>& data, float send_time = 0.0f,
                              int claimed_len = -1);

} // namespace nettest
