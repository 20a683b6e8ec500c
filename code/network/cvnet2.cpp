/*
 * Carries two kinds of traffic over one IPv6 UDP socket: plain game datagrams and a reliable
 * stream with acknowledgements and resends. The first byte of a datagram names its kind;
 * CVNET_TOP_LAYER_PROCESS reads the socket and sorts datagrams into per-kind queues, from which
 * cvnet_get and RECVFROM take them. cvnet_rel_work drives the reliable side: it reads the socket,
 * passes queued frames to rel_receive, then lets rel_upkeep resend, send heartbeats and time out.
 * cvnet_init must succeed first, and cvnet_rel_work has to run regularly. IPv4 addresses are held
 * in IPv6-mapped form, so peers compare by plain bytes.
 */
#include "network/cvnet2.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cmdline/cmdline.h"
#include "network/log_limiter.h"
#include "network/multi_log.h"
#include "network/multi_rate.h"

// One queue per datagram kind, indexed by the first byte on the wire.
network_packet_buffer_list Cvnet_top_buffers[CVNET_NUM_TYPES];
// -1 while no socket is open; socket_ready and SENDTO refuse to work with a negative value.
int Cvnet_socket = -1;
bool Cvnet_active = false;
ushort Cvnet_default_port = CVNET_DEFAULT_PORT;
net_addr Cvnet_my_addr;
// Tested with the bits CVNET_IP_MODE_V4 and CVNET_IP_MODE_V6. Zero means that no local address was
// found.
int Cvnet_ip_mode = 0;
int Network_status = 0;
int Nettimeout = 30;
int Cvnet_failure_code = 0;
// Counts bad datagrams in the current log window; Cvnet_bad_packet_time holds the second at which
// that window ends.
size_t Cvnet_bad_packet_count = 0;
time_t Cvnet_bad_packet_time = 0;

// Slot 0 is never handed out: the searches for a free slot and for a peer start at 1.
reliable_socket Reliable_sockets[MAX_OPEN_SOCKETS];
// The slot of our own connection to a server. The value 0xFFFFFFFF means there is none, and the
// reliable layer then plays the server's part in the handshake.
CVNET_SOCKET_RELIABLE Serverconn = 0xFFFFFFFF;

namespace {

// At most two: the IPv6 address first, then the IPv4 one in mapped form.
in6_addr Cvnet_my_ip[2];
int Cvnet_my_ip_count = 0;

// Times of the first and latest IAMHERE. One pair is enough because Serverconn allows a single
// outgoing connection.
float First_sent_iamhere = 0.0f;
float Last_sent_iamhere = 0.0f;
float Time_offset = 0.0f;

// Public resolvers the local-address discovery "connects" to; a UDP connect sends nothing.
const char* const Resolvers_v6[] = {"2001:4860:4860::8888", "2606:4700:4700::1111", "2620:fe::fe"};
const char* const Resolvers_v4[] = {"8.8.8.8", "1.1.1.1", "9.9.9.9"};

constexpr float Iamhere_interval = 0.75f;
constexpr float Heartbeat_interval = 3.0f;
constexpr int Sockaddr6_len = static_cast<int>(sizeof(sockaddr_in6));

// The fixed header of a reliable packet, little-endian on the wire.
struct rel_header {
	ubyte type = 0;
	ushort seq = 0;
	ushort data_len = 0;
	float send_time = 0.0f;
};

// Low byte first, whatever the byte order of the machine: 0x1234 becomes 0x34, 0x12.
void put_u16(ubyte* p, ushort v)
{
	p[0] = static_cast<ubyte>(v & 0xff);
	p[1] = static_cast<ubyte>(v >> 8);
}

ushort get_u16(const ubyte* p)
{
	return static_cast<ushort>(p[0] | (p[1] << 8));
}

// Sends the bit pattern of the float as four bytes, lowest first. The memcpy gets at the bits
// without breaking the aliasing rules; both ends must use the same 32-bit float format.
void put_f32(ubyte* p, float f)
{
	uint bits;
	std::memcpy(&bits, &f, sizeof bits);
	for (int i = 0; i < 4; ++i) {
		p[i] = static_cast<ubyte>(bits >> (8 * i));
	}
}

float get_f32(const ubyte* p)
{
	const uint bits = static_cast<uint>(p[0]) | (static_cast<uint>(p[1]) << 8) | (static_cast<uint>(p[2]) << 16) |
	                  (static_cast<uint>(p[3]) << 24);
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return f;
}

// Layout: type at byte 0, a zero at 1, sequence at 2 and 3, payload length at 4 and 5, send time
// at 6 to 9. decode_header reads the same offsets, so the two must change together, and
// RELIABLE_HEADER_SIZE with them.
void encode_header(ubyte* out, const rel_header& h)
{
	out[0] = h.type;
	out[1] = 0;
	put_u16(out + 2, h.seq);
	put_u16(out + 4, h.data_len);
	put_f32(out + 6, h.send_time);
}

rel_header decode_header(const ubyte* in)
{
	rel_header h;
	h.type = in[0];
	h.seq = get_u16(in + 2);
	h.data_len = get_u16(in + 4);
	h.send_time = get_f32(in + 6);
	return h;
}

// The mapped form is ten zero bytes, two 0xff bytes and then the four IPv4 bytes.
bool is_v4_mapped(const in6_addr& a)
{
	static const ubyte prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
	return std::memcmp(a.s6_addr, prefix, sizeof prefix) == 0;
}

// Log lines show an address with its host part cleared.
std::string masked_text(const in6_addr& a)
{
	in6_addr m = a;
	char text[INET6_ADDRSTRLEN] = {};
	if (is_v4_mapped(m)) {
		m.s6_addr[15] = 0;
	} else {
		// Keeps the first six bytes, the 48-bit network prefix, and clears the other ten. For a
		// mapped IPv4 address only the last byte is cleared.
		std::memset(m.s6_addr + 6, 0, 10);
	}
	if (inet_ntop(AF_INET6, &m, text, sizeof text) == nullptr) {
		return "unknown";
	}
	return text;
}

// Polls with a zero timeout, so it returns at once. A false result has two meanings, told apart by
// the error flag: nothing ready (or no socket open), or select failed and errno holds the reason.
bool socket_ready(bool for_write, bool* error)
{
	*error = false;
	if (Cvnet_socket < 0) {
		return false;
	}
	fd_set set;
	FD_ZERO(&set);
	FD_SET(Cvnet_socket, &set);
	timeval zero = {0, 0};
	const int rc = select(Cvnet_socket + 1, for_write ? nullptr : &set, for_write ? &set : nullptr, nullptr, &zero);
	if (rc < 0) {
		*error = true;
		return false;
	}
	return rc > 0;
}

// ---- Receive queues -----------------------------------------------------------------------------

void cvnet_buffer_init(network_packet_buffer_list& list)
{
	// A sequence number of -1 marks a slot as free. Resetting the slots discards whatever was
	// queued, and a lowest id of -1 says that nothing has been stored since the reset.
	for (network_packet_buffer& b : list.cvnet_buffers) {
		b.sequence_number = -1;
		b.len = 0;
	}
	list.cvnet_seq_number = 0;
	list.cvnet_lowest_id = -1;
	list.cvnet_highest_id = -1;
}

// Stored datagrams have the numbers lowest to highest. After one datagram both are 0; releasing it
// makes lowest 1, which is above highest, so the queue is empty. The next datagram gets number 1
// and the queue is filled again without resetting anything.
bool cvnet_buffer_empty(const network_packet_buffer_list& list)
{
	return list.cvnet_lowest_id == -1 || list.cvnet_lowest_id > list.cvnet_highest_id;
}

// Stores the payload, without its type byte, in the first free slot. Slots are reused in any
// order, so the sequence number alone keeps the order of arrival. Empty payloads are dropped, and
// when the queue is full the new datagram is dropped while the older ones stay. A slot must have
// room for MAX_TOP_LAYER_PACKET_SIZE - 1 bytes, the most the reader passes on.
void cvnet_buffer_packet(network_packet_buffer_list& list, const ubyte* data, int len, const sockaddr_in6& from)
{
	if (len <= 0) {
		return;
	}
	for (network_packet_buffer& b : list.cvnet_buffers) {
		if (b.sequence_number != -1) {
			continue;
		}
		std::memcpy(b.data, data, static_cast<size_t>(len));
		b.len = len;
		b.from_addr = from;
		// A number is used up only when a datagram is stored, so the numbers have no gaps.
		// cvnet_buffer_next depends on this, as it looks for exactly the lowest id.
		b.sequence_number = list.cvnet_seq_number++;
		list.cvnet_highest_id = b.sequence_number;
		if (list.cvnet_lowest_id == -1) {
			list.cvnet_lowest_id = b.sequence_number;
		}
		return;
	}
	char line[64];
	std::snprintf(line, sizeof line, "WARNING - Buffer overrun in cvnet");
	ml_string(line, 1);
}

// The oldest datagram of the queue, or null; the slot is freed by the caller's copy.
network_packet_buffer* cvnet_buffer_next(network_packet_buffer_list& list)
{
	if (cvnet_buffer_empty(list)) {
		return nullptr;
	}
	for (network_packet_buffer& b : list.cvnet_buffers) {
		if (b.sequence_number == list.cvnet_lowest_id) {
			return &b;
		}
	}
	return nullptr;
}

// Call it only with the slot that cvnet_buffer_next just returned, after copying its contents:
// lowest moves up by one, which is right only for the oldest datagram.
void cvnet_buffer_release(network_packet_buffer_list& list, network_packet_buffer* b)
{
	b->sequence_number = -1;
	++list.cvnet_lowest_id;
}

// Logs at most 20 bad datagrams per window of 3600 seconds. Later ones are only counted, until the
// first one after the window's end reports them, sets the count back to 1 and opens a new window.
void cvnet_debug_bad_packet(const ubyte* data, int len, const sockaddr_in6& from)
{
	++Cvnet_bad_packet_count;
	const time_t now = std::time(nullptr);
	if (Cvnet_bad_packet_count > 20) {
		if (now < Cvnet_bad_packet_time) {
			return;
		}
		ml_printf("WARNING: Invalid packet log window reset ... %zu non-logged packets received during previous window!",
		          Cvnet_bad_packet_count - 20);
		Cvnet_bad_packet_count = 1;
	}
	if (now >= Cvnet_bad_packet_time) {
		Cvnet_bad_packet_time = now + 3600;
	}
	char addr_text[INET6_ADDRSTRLEN] = {};
	inet_ntop(AF_INET6, &from.sin6_addr, addr_text, sizeof addr_text);
	std::string line = "WARNING: Invalid packet type " + std::to_string(data[0]) + " with length " + std::to_string(len) +
	                   " received from [" + addr_text + "]:" + std::to_string(ntohs(from.sin6_port)) + " ... ";
	// Up to eleven bytes are shown, two hex digits each; the buffer of three holds the digits and
	// the terminator.
	for (int i = 0; i < len && i < 11; ++i) {
		char hex[3];
		std::snprintf(hex, sizeof hex, "%02x", data[i]);
		line += hex;
	}
	ml_printf("%s", line.c_str());
	if (Cvnet_bad_packet_count == 20) {
		ml_printf("WARNING: Max invalid packet limit reached for this log window!");
	}
}

// Separate limiters, so that noise from unknown senders does not use up the allowance for warnings
// about connected streams.
log_limiter Stranger_log;
// Connection requests cost a socket and an answer each: a machine that is no peer yet gets few of
// either, so a flood of requests can neither fill the sockets nor be echoed at full rate.
log_limiter Connect_answers;
log_limiter Stream_log;
constexpr int Max_limbo_sockets = 8;

// ---- Start-up -----------------------------------------------------------------------------------

bool find_local_address(int family_v4, const char* const* resolvers, in6_addr* found)
{
	// Connecting a UDP socket makes the system pick a route and with it a source address, which
	// getsockname then reads back. The IPv4 search uses an IPv6 socket as well, with mapped
	// targets, so both results come in the same form.
	const int s = socket(AF_INET6, SOCK_DGRAM, 0);
	if (s < 0) {
		ml_printf(family_v4 ? "Error creating IPv4 socket, unable to determine local IP"
		                    : "Error creating IPv6 socket, unable to determine local IP");
		return false;
	}
	if (family_v4) {
		int off = 0;
		// Without this the socket could be limited to IPv6 and refuse the mapped IPv4 targets.
		setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
	}
	bool ok = false;
	// The bound of 3 is the length of both resolver lists and must follow them if they change.
	for (int i = 0; i < 3 && !ok; ++i) {
		sockaddr_in6 to = {};
		to.sin6_family = AF_INET6;
		to.sin6_port = htons(53);
		if (family_v4) {
			in_addr v4;
			if (inet_pton(AF_INET, resolvers[i], &v4) != 1) {
				continue;
			}
			cvnet_map4to6(&v4, &to.sin6_addr);
		} else if (inet_pton(AF_INET6, resolvers[i], &to.sin6_addr) != 1) {
			continue;
		}
		if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
			continue;
		}
		sockaddr_in6 me = {};
		socklen_t len = sizeof me;
		if (getsockname(s, reinterpret_cast<sockaddr*>(&me), &len) != 0) {
			continue;
		}
		// An all-zero address means that the system has not chosen a source, so the next resolver
		// is tried.
		static const in6_addr zero = {};
		if (std::memcmp(&me.sin6_addr, &zero, sizeof zero) != 0) {
			*found = me.sin6_addr;
			ok = true;
		}
	}
	close(s);
	return ok;
}

// Tries IPv6 first and IPv4 second. With both present, index 0 is the IPv6 address and index 1 the
// IPv4 one, an order that cvnet_get_local_ip relies on. Finding none is no error: the mode stays 0
// and start-up goes on.
void cvnet_init_my_addr()
{
	Cvnet_my_ip_count = 0;
	std::memset(&Cvnet_my_addr, 0, sizeof Cvnet_my_addr);
	Cvnet_my_addr.port = Cvnet_default_port;
	Cvnet_ip_mode = 0;

	in6_addr found;
	if (find_local_address(0, Resolvers_v6, &found)) {
		Cvnet_my_ip[Cvnet_my_ip_count++] = found;
	}
	if (find_local_address(1, Resolvers_v4, &found)) {
		Cvnet_my_ip[Cvnet_my_ip_count++] = found;
	}
	if (Cvnet_my_ip_count == 0) {
		ml_printf("Local interface IP address => <undetermined>");
		return;
	}
	if (Cvnet_my_ip_count == 2) {
		Cvnet_ip_mode = CVNET_IP_MODE_DUAL;
	} else {
		Cvnet_ip_mode = is_v4_mapped(Cvnet_my_ip[0]) ? CVNET_IP_MODE_V4 : CVNET_IP_MODE_V6;
	}
	// Takes the last address found, so a machine with both families presents its IPv4 address
	// here.
	std::memcpy(Cvnet_my_addr.addr, &Cvnet_my_ip[Cvnet_my_ip_count - 1], 16);
	for (int i = 0; i < Cvnet_my_ip_count; ++i) {
		ml_printf("Local interface address => %s", masked_text(Cvnet_my_ip[i]).c_str());
	}
	if (Cvnet_ip_mode == CVNET_IP_MODE_DUAL && (Cmdline_prefer_ipv4 || Cmdline_prefer_ipv6)) {
		ml_printf("Prefering IPv%d connections where possible", Cmdline_prefer_ipv4 ? 4 : 6);
	}
}

void adjust_buffer(int option, const char* what)
{
	int size = 0;
	socklen_t len = sizeof size;
	getsockopt(Cvnet_socket, SOL_SOCKET, option, &size, &len);
	if (size < 8192) {
		int want = 4096;
		setsockopt(Cvnet_socket, SOL_SOCKET, option, &want, sizeof want);
		len = sizeof size;
		getsockopt(Cvnet_socket, SOL_SOCKET, option, &size, &len);
	}
	ml_printf("%s buffer set to %d", what, size);
}

// Opens and binds the one socket. Each failure after its creation closes it and puts Cvnet_socket
// back to -1, so that the other functions see no socket.
bool cvnet_init_socket()
{
	Cvnet_socket = socket(AF_INET6, SOCK_DGRAM, 0);
	if (Cvnet_socket < 0) {
		Cvnet_failure_code = errno;
		ml_printf("Error on TCP startup %d", Cvnet_failure_code);
		return false;
	}
	adjust_buffer(SO_RCVBUF, "Receive");
	adjust_buffer(SO_SNDBUF, "Send");
	int off = 0;
	// Lets the one socket carry IPv4 traffic too. It has to come before bind, and the option is
	// read back because the system may keep its own setting.
	setsockopt(Cvnet_socket, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
	int v6only = 1;
	socklen_t len = sizeof v6only;
	getsockopt(Cvnet_socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &len);
	ml_printf("Socket set to %s mode", v6only ? "IPv6-only" : "dual-stack");

	sockaddr_storage bind_addr;
	if (!cvnet_get_addr(nullptr, Cvnet_default_port, &bind_addr, 0)) {
		ml_printf("Failed to get bind addr!");
		close(Cvnet_socket);
		Cvnet_socket = -1;
		return false;
	}
	// cvnet_get_addr writes its result in sockaddr_in6 form, hence this length and not the size of
	// the whole storage.
	if (bind(Cvnet_socket, reinterpret_cast<sockaddr*>(&bind_addr), sizeof(sockaddr_in6)) != 0) {
		Cvnet_failure_code = errno;
		if (Cvnet_failure_code == EADDRINUSE) {
			ml_printf("Socket already in use!  Another instance running?  (Try using the \"-port %i\" cmdline option)",
			          Cvnet_default_port + 1);
		} else {
			ml_printf("Couldn't bind socket (%d)!", Cvnet_failure_code);
		}
		close(Cvnet_socket);
		Cvnet_socket = -1;
		return false;
	}
	return true;
}

// ---- Reliable layer internals -------------------------------------------------------------------

bool rel_send_packet(const rel_header& h, const ubyte* data, const sockaddr_in6& to, bool* in_progress)
{
	ubyte out[RELIABLE_HEADER_SIZE + MAX_PACKET_SIZE];
	encode_header(out, h);
	const int len = std::min<int>(h.data_len, MAX_PACKET_SIZE);
	if (len > 0) {
		std::memcpy(out + RELIABLE_HEADER_SIZE, data, static_cast<size_t>(len));
	}
	sockaddr_in6 dest = to;
	const int rc = SENDTO(Cvnet_socket, reinterpret_cast<char*>(out), RELIABLE_HEADER_SIZE + len, 0,
	                      reinterpret_cast<sockaddr*>(&dest), Sockaddr6_len, CVNET_TOP_RELIABLE);
	if (in_progress != nullptr) {
		*in_progress = rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS);
	}
	return rc >= 0;
}

// Frees the stored blocks and zeroes the slot. The buffer pointers must be valid or null on entry,
// which static storage guarantees for the first call. Free slots are found by their status, so
// REL_STATUS_UNUSED has to be the zero value.
void rel_clear_socket(reliable_socket& rs)
{
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		delete rs.sbuffers[i];
		delete rs.rbuffers[i];
	}
	std::memset(&rs, 0, sizeof rs);
}

// Unlike rel_clear_socket this keeps address and status, so a closing socket can still send its
// disconnect frame.
void rel_free_buffers(reliable_socket& rs)
{
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		delete rs.sbuffers[i];
		rs.sbuffers[i] = nullptr;
		delete rs.rbuffers[i];
		rs.rbuffers[i] = nullptr;
	}
}

bool same_peer(const sockaddr_in6& a, const sockaddr_in6& b)
{
	return a.sin6_port == b.sin6_port && std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
}

// Keeps the last ten round trips in a ring. Until ten have arrived mean_ping stays 0, which
// cvnet_rel_resend_interval takes as unknown. Sorting a copy keeps single extreme values out of
// the result and leaves the ring in order.
void rel_count_ping(reliable_socket& rs, float rtt)
{
	rs.pings[rs.ping_pos] = rtt;
	++rs.num_ping_samples;
	if (rs.num_ping_samples >= 10) {
		float sorted[10];
		std::copy(rs.pings, rs.pings + 10, sorted);
		std::sort(sorted, sorted + 10);
		rs.mean_ping = (sorted[5] + sorted[6]) / 2.0f;
	}
	rs.ping_pos = static_cast<ushort>((rs.ping_pos + 1) % 10);
}

// Handles one frame in stages: a connection request is answered on its own, any other frame must
// match a known peer by address and port, then the handshake states are dealt with, and only a
// connected socket reaches the switch on acknowledgements and data.
void rel_receive(const ubyte* datagram, int len, sockaddr_in6& from)
{
	if (len < RELIABLE_HEADER_SIZE) {
		return;
	}
	const rel_header h = decode_header(datagram);
	const ubyte* data = datagram + RELIABLE_HEADER_SIZE;
	const int data_avail = len - RELIABLE_HEADER_SIZE;
	const float now = cvnet_get_time();
	// A frame that claims more bytes than it carries is damaged, whatever its kind: it must not
	// acknowledge, connect or deliver anything.
	if (h.data_len > data_avail) {
		return;
	}

	if (h.type == REL_KIND_CONNECT) {
		// Counts half-open sockets while looking for the peer. The whole table has to be searched
		// before a new slot is given out, or one peer could hold two.
		int limbo = 0;
		for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
			reliable_socket& rs = Reliable_sockets[i];
			if (rs.status != REL_STATUS_UNUSED && same_peer(rs.addr, from)) {
				// One socket per peer: a repeated request is answered again, nothing more.
				if ((rs.status == REL_STATUS_CONNECTED || rs.status == REL_STATUS_LIMBO) && Connect_answers.allow()) {
					ml_printf("Received duplicate connection request. %d", i);
					cvnet_rel_send_ack(&from, h.seq, h.send_time);
				}
				return;
			}
			if (rs.status == REL_STATUS_LIMBO) {
				++limbo;
			}
		}
		// The limbo test comes first, so a request turned away for that reason does not spend an
		// answer from the limiter.
		if (limbo >= Max_limbo_sockets || !Connect_answers.allow()) {
			return;
		}
		for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
			reliable_socket& rs = Reliable_sockets[i];
			if (rs.status != REL_STATUS_UNUSED) {
				continue;
			}
			// Clearing before filling resets the sequence numbers and ping samples, which would
			// otherwise carry over from the slot's previous peer.
			rel_clear_socket(rs);
			rs.addr = from;
			rs.status = REL_STATUS_LIMBO;
			rs.last_packet_received = now;
			ml_printf("Connect from [%s]:%d", masked_text(from.sin6_addr).c_str(), ntohs(from.sin6_port));
			cvnet_rel_send_ack(&from, h.seq, h.send_time);
			return;
		}
		ml_printf("Out of incoming reliable connection sockets");
		return;
	}

	int id = -1;
	for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
		if (Reliable_sockets[i].status != REL_STATUS_UNUSED && same_peer(Reliable_sockets[i].addr, from)) {
			id = i;
			break;
		}
	}
	if (id < 0) {
		if (Stranger_log.allow()) {
			ml_printf("Received reliable data from unconnected client.");
			ml_printf("Received from [%s]:%d\n", masked_text(from.sin6_addr).c_str(), ntohs(from.sin6_port));
		}
		return;
	}
	reliable_socket& rs = Reliable_sockets[id];
	// Any frame from a known peer proves that it is alive. That is why the heartbeat case below
	// has nothing left to do.
	rs.last_packet_received = now;

	if (rs.status != REL_STATUS_CONNECTED) {
		// The role decides the way out of limbo. A server waits for IAMHERE, acknowledges it and
		// moves to waiting; a client waits for the acknowledgement that carries IAMHERESEQ and is
		// then connected.
		const bool server = Serverconn == 0xFFFFFFFF;
		if (rs.status == REL_STATUS_LIMBO && server) {
			if (h.type == REL_KIND_IAMHERE) {
				rs.status = REL_STATUS_WAITING;
				cvnet_rel_send_ack(&rs.addr, h.seq, h.send_time);
				ml_printf("Got IAMHERE!");
			}
			return;
		}
		if (rs.status == REL_STATUS_LIMBO && !server && h.type == REL_KIND_ACK) {
			if (data_avail >= 2 && h.data_len >= 2 && get_u16(data) == IAMHERESEQ) {
				rs.status = REL_STATUS_CONNECTED;
				ml_printf("Got ACK for IAMHERE!");
			}
			return;
		}
		// Data from the server shows that it has accepted us, so it stands in for an IAMHERE
		// acknowledgement that was lost. This frame then goes on to the switch and is stored like
		// any other.
		if (!server && h.type == REL_KIND_DATA) {
			rs.status = REL_STATUS_CONNECTED;
		} else {
			return;
		}
	}

	switch (h.type) {
	case REL_KIND_HEARTBEAT:
		return;
	case REL_KIND_ACK: {
		if (data_avail < 2 || h.data_len < 2) {
			return;
		}
		// The acknowledgement returns the send time of the frame it answers, so the difference is
		// taken on our own clock and the two machines need no common time.
		rel_count_ping(rs, std::fabs(now - h.send_time));
		const ushort acked = get_u16(data);
		for (int i = 0; i < MAXNETBUFFERS; ++i) {
			// Frees the send slot that holds this number. An acknowledgement that arrives twice
			// finds no match and changes nothing.
			if (rs.sbuffers[i] != nullptr && rs.ssequence[i] == acked) {
				delete rs.sbuffers[i];
				rs.sbuffers[i] = nullptr;
				rs.ssequence[i] = 0;
			}
		}
		return;
	}
	case REL_KIND_DATA:
	case REL_KIND_DATA_PACKED: {
		// The signed 16-bit difference survives the wrap of the counter: with 65534 expected and 2
		// received it is 4, so the frame is four ahead and not far behind.
		const short delta = static_cast<short>(static_cast<ushort>(h.seq - rs.oursequence));
		// Far behind is a block delivered long ago whose acknowledgements were all lost: without
		// one more, the sender would hold its slot and resend it for ever.
		if (delta <= -(MAXNETBUFFERS - 1)) {
			cvnet_rel_send_ack(&rs.addr, h.seq, h.send_time);
			return;
		}
		// Too far ahead to be kept. It is not acknowledged, so the sender holds the block and
		// offers it again later.
		if (delta >= MAXNETBUFFERS - 1) {
			if (Stream_log.allow()) {
				ml_printf("Received reliable packet out of order!");
			}
			return;
		}
		// A negative difference is a block already delivered, and a stored number is one still
		// waiting for cvnet_rel_get. Both skip the storing but are acknowledged again, since the
		// first acknowledgement may have been lost.
		bool is_new = delta >= 0;
		for (int i = 0; i < MAXNETBUFFERS && is_new; ++i) {
			if (rs.rbuffers[i] != nullptr && rs.rsequence[i] == h.seq) {
				is_new = false;
			}
		}
		if (is_new) {
			if (h.data_len > MAX_PACKET_SIZE) {
				if (Stream_log.allow()) {
					ml_printf("Received oversized reliable packet!");
				}
				return;
			}
			int slot = -1;
			for (int i = 0; i < MAXNETBUFFERS; ++i) {
				if (rs.rbuffers[i] == nullptr) {
					slot = i;
					break;
				}
			}
			// Without an acknowledgement the sender keeps the block and sends it again.
			if (slot < 0) {
				return;
			}
			// Blocks are stored in whatever order they arrive; cvnet_rel_get puts them back in
			// sequence.
			rs.rbuffers[slot] = new reliable_net_buffer;
			std::memcpy(rs.rbuffers[slot]->buffer, data, h.data_len);
			rs.recv_len[slot] = h.data_len;
			rs.rsequence[slot] = h.seq;
		}
		// Reached only when the block is stored or was received before. Acknowledging any earlier
		// would let the sender free a block that we do not have.
		cvnet_rel_send_ack(&rs.addr, h.seq, h.send_time);
		return;
	}
	default:
		return;
	}
}

// Runs the timers of one slot: handshake timeout, resends, heartbeat and the timeout for silence.
void rel_upkeep(int id)
{
	reliable_socket& rs = Reliable_sockets[id];
	const float now = cvnet_get_time();
	if (Serverconn == 0xFFFFFFFF) {
		// On the server a half-open socket belongs to nobody yet, so it is cleared and its slot is
		// free at once. A client's socket becomes broken instead and keeps its slot, so that its
		// owner can read the status and close it.
		if (rs.status == REL_STATUS_LIMBO && std::fabs(now - rs.last_packet_received) > static_cast<float>(Nettimeout)) {
			ml_printf("Reliable (but in limbo) socket (%d) timed out in cvnet_rel_work().", id);
			rel_clear_socket(rs);
			return;
		}
	} else if (rs.status == REL_STATUS_LIMBO &&
	           std::fabs(now - First_sent_iamhere) > static_cast<float>(Nettimeout)) {
		rs.status = REL_STATUS_BROKEN;
		ml_printf("Reliable socket (%d) timed out in cvnet_rel_work().", id);
	}
	if (rs.status != REL_STATUS_CONNECTED) {
		return;
	}
	// The interval follows the measured ping and applies to each stored block by itself, counted
	// from that block's last sending.
	const float interval = cvnet_rel_resend_interval(&rs);
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		if (rs.sbuffers[i] == nullptr || std::fabs(now - rs.timesent[i]) < interval) {
			continue;
		}
		rel_header h;
		h.type = REL_KIND_DATA;
		h.seq = rs.ssequence[i];
		h.data_len = static_cast<ushort>(rs.send_len[i]);
		h.send_time = now;
		bool in_progress = false;
		rel_send_packet(h, rs.sbuffers[i]->buffer, rs.addr, &in_progress);
		if (in_progress) {
			// Nothing has left the machine, so the time is set back to make the block due again
			// soon: with an interval of 0.75 seconds, the very next pass sends it.
			rs.timesent[i] = now - 3.0f;
		} else {
			rs.timesent[i] = now;
			rs.last_packet_sent = now;
		}
	}
	// Keeps a quiet connection alive, because the other side's silence timeout looks only at the
	// time of the last frame it received. A failed sending leaves the time as it was, so the next
	// pass tries again.
	if (std::fabs(now - rs.last_packet_sent) > Heartbeat_interval) {
		rel_header h;
		h.type = REL_KIND_HEARTBEAT;
		h.send_time = now;
		if (rel_send_packet(h, nullptr, rs.addr, nullptr)) {
			rs.last_packet_sent = now;
		}
	}
	if (std::fabs(now - rs.last_packet_received) > static_cast<float>(Nettimeout)) {
		ml_printf("Reliable Socket (%d) timed out in cvnet_rel_work().", id);
		// The slot and its blocks stay in place until cvnet_rel_close_socket is called.
		rs.status = REL_STATUS_BROKEN;
	}
}

void send_iamhere(reliable_socket& rs, bool* in_progress)
{
	rel_header h;
	h.type = REL_KIND_IAMHERE;
	h.seq = IAMHERESEQ;
	h.send_time = cvnet_get_time();
	rel_send_packet(h, nullptr, rs.addr, in_progress);
}

} // namespace

// ---- Clock --------------------------------------------------------------------------------------

float cvnet_get_time()
{
	static const auto start = std::chrono::steady_clock::now();
	const std::chrono::duration<double> since = std::chrono::steady_clock::now() - start;
	return static_cast<float>(since.count()) + Time_offset;
}

void cvnet_set_time_offset_for_tests(float seconds)
{
	Time_offset = seconds;
}

// ---- Start-up and shutdown ----------------------------------------------------------------------

void cvnet_init(ushort port)
{
	if (Cvnet_active) {
		return;
	}
	// A new socket starts with fresh allowances.
	Stranger_log = log_limiter();
	Connect_answers = log_limiter();
	Stream_log = log_limiter();
	Network_status = 3;
	Cvnet_default_port = port >= 1024 ? port : CVNET_DEFAULT_PORT;
	for (network_packet_buffer_list& list : Cvnet_top_buffers) {
		cvnet_buffer_init(list);
	}
	cvnet_init_my_addr();
	if (!cvnet_init_socket()) {
		ml_printf("Error on UDP startup %d", Cvnet_failure_code);
		return;
	}
	cvnet_init_rel_tcp();
	Cvnet_active = true;
	Nettimeout = Cmdline_timeout > 0 ? Cmdline_timeout : 30;
	Network_status = 5;
}

void cvnet_close()
{
	if (!Cvnet_active) {
		return;
	}
	// Must come before the socket is closed, as each open reliable connection still sends a
	// disconnect frame through it.
	cvnet_rel_close();
	shutdown(Cvnet_socket, SHUT_WR);
	close(Cvnet_socket);
	Cvnet_socket = -1;
	Cvnet_active = false;
	Network_status = 1;
}

bool cvnet_is_active()
{
	return Cvnet_active;
}

int cvnet_get_network_status()
{
	if (Network_status == 2) {
		return -2;
	}
	if (Network_status == 3) {
		return -3;
	}
	return 0;
}

int cvnet_get_ip_mode()
{
	return Cvnet_ip_mode;
}

// Returns null when the machine has no address of the family asked for. The pointer refers to the
// shared table, which cvnet_init_my_addr fills anew at each start.
const in6_addr* cvnet_get_local_ip(int family)
{
	if (family == AF_INET) {
		if (Cvnet_ip_mode == CVNET_IP_MODE_DUAL) {
			return &Cvnet_my_ip[1];
		}
		return Cvnet_ip_mode == CVNET_IP_MODE_V4 ? &Cvnet_my_ip[0] : nullptr;
	}
	if (family == AF_INET6) {
		return (Cvnet_ip_mode & CVNET_IP_MODE_V6) ? &Cvnet_my_ip[0] : nullptr;
	}
	return nullptr;
}

// ---- Game datagrams -----------------------------------------------------------------------------

int cvnet_send(net_addr* to, void* data, int len, int np_index)
{
	if (!Cvnet_active) {
		ml_printf("Network ==> Socket not inited in cvnet_send");
		return 0;
	}
	static const ubyte zero[16] = {};
	if (std::memcmp(to->addr, zero, sizeof zero) == 0) {
		ml_printf("Network ==> send to address is 0 in cvnet_send");
		return 0;
	}
	if (to->port == 0) {
		ml_printf("Network ==> destination port %d invalid in cvnet_send", to->port);
		return 0;
	}
	if (cvnet_is_local_addr(to)) {
		return 0;
	}
	bool error = false;
	if (!socket_ready(true, &error)) {
		if (error) {
			ml_printf("Error on blocking select for write %d", errno);
		}
		return 0;
	}
	// Counted before the sending, so a datagram the system then refuses is in the statistics as
	// well.
	multi_rate_add(np_index, "udp(h)", len + 34);
	multi_rate_add(np_index, "udp", len);
	sockaddr_in6 dest;
	cvnet_net_addr_to_sockaddr(to, &dest);
	const int rc = SENDTO(Cvnet_socket, static_cast<char*>(data), len, 0, reinterpret_cast<sockaddr*>(&dest),
	                      Sockaddr6_len, CVNET_TOP_GAME);
	return rc >= 0 ? 1 : 0;
}

// Takes the oldest queued game datagram and returns its length; 0 means none is waiting, as empty
// payloads are never queued. It does not read the socket itself: CVNET_TOP_LAYER_PROCESS, which
// cvnet_rel_work also calls, has to fill the queue. The caller's buffer must hold the largest
// queued payload.
int cvnet_get(void* data, net_addr* from)
{
	if (!Cvnet_active) {
		return 0;
	}
	network_packet_buffer_list& list = Cvnet_top_buffers[CVNET_TOP_GAME];
	network_packet_buffer* b = cvnet_buffer_next(list);
	if (b == nullptr) {
		return 0;
	}
	const int len = b->len;
	std::memcpy(data, b->data, static_cast<size_t>(len));
	cvnet_sockaddr_to_net_addr(&b->from_addr, from);
	cvnet_buffer_release(list, b);
	return len;
}

void cvnet_flush()
{
	cvnet_buffer_init(Cvnet_top_buffers[CVNET_TOP_GAME]);
}

// ---- Top layer ----------------------------------------------------------------------------------

void CVNET_TOP_LAYER_PROCESS()
{
	if (!Cvnet_active) {
		return;
	}
	ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
	for (;;) {
		bool error = false;
		if (!socket_ready(false, &error)) {
			if (error) {
				ml_printf("Error %d doing a socket select on read", errno);
			}
			return;
		}
		sockaddr_storage from = {};
		socklen_t from_len = sizeof from;
		const ssize_t got = recvfrom(Cvnet_socket, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from),
		                             &from_len);
		// An empty datagram has no type byte to look at. It ends this pass, and whatever is still
		// in the socket waits for the next call.
		if (got == 0) {
			return;
		}
		if (got < 0) {
			ml_printf("Socket error on socket_get_data()");
			return;
		}
		sockaddr_in6 sender = {};
		if (from.ss_family == AF_INET6) {
			std::memcpy(&sender, &from, sizeof sender);
		} else if (from.ss_family == AF_INET) {
			// A plain IPv4 sender is turned into the mapped form, because same_peer compares only
			// IPv6 addresses.
			const auto* in4 = reinterpret_cast<const sockaddr_in*>(&from);
			sender.sin6_family = AF_INET6;
			sender.sin6_port = in4->sin_port;
			cvnet_map4to6(&in4->sin_addr, &sender.sin6_addr);
		} else {
			continue;
		}
		const int len = static_cast<int>(got);
		if (datagram[0] >= CVNET_NUM_TYPES) {
			cvnet_debug_bad_packet(datagram, len, sender);
			continue;
		}
		cvnet_buffer_packet(Cvnet_top_buffers[datagram[0]], datagram + 1, len - 1, sender);
	}
}

// For reading it asks the queue of the given kind, not the socket, and never waits: 1 when a
// datagram is queued, 0 with the sets cleared when not. Only a call with a write set goes to the
// system's select.
int SELECT(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, timeval* timeout, int type)
{
	if (writefds != nullptr) {
		return select(nfds, readfds, writefds, exceptfds, timeout);
	}
	if (type < 0 || type >= CVNET_NUM_TYPES) {
		return -1;
	}
	if (!cvnet_buffer_empty(Cvnet_top_buffers[type])) {
		return 1;
	}
	if (readfds != nullptr) {
		FD_ZERO(readfds);
	}
	if (exceptfds != nullptr) {
		FD_ZERO(exceptfds);
	}
	return 0;
}

// Reads from the queue with the manners of recvfrom: a payload longer than the buffer is cut, and
// the rest is lost because the slot is released. The result is -1 when the queue is empty, the
// kind is out of range or the address buffer is too small.
int RECVFROM(int, char* buf, int len, int, sockaddr* from, int* fromlen, int type)
{
	if (type < 0 || type >= CVNET_NUM_TYPES || fromlen == nullptr || *fromlen < Sockaddr6_len) {
		return -1;
	}
	network_packet_buffer_list& list = Cvnet_top_buffers[type];
	network_packet_buffer* b = cvnet_buffer_next(list);
	if (b == nullptr) {
		return -1;
	}
	const int copied = std::min(std::max(len, 0), b->len);
	std::memcpy(buf, b->data, static_cast<size_t>(copied));
	std::memcpy(from, &b->from_addr, sizeof(sockaddr_in6));
	*fromlen = Sockaddr6_len;
	cvnet_buffer_release(list, b);
	return copied;
}

// Puts the type byte in front of the payload, hence the strict limit on len: one byte of the
// datagram is already taken. The result counts that byte too, so sending 10 bytes returns 11.
int SENDTO(int s, char* buf, int len, int, sockaddr* to, int tolen, int type)
{
	if (len < 0 || len >= MAX_TOP_LAYER_PACKET_SIZE || s < 0) {
		return -1;
	}
	char datagram[MAX_TOP_LAYER_PACKET_SIZE];
	datagram[0] = static_cast<char>(type);
	std::memcpy(datagram + 1, buf, static_cast<size_t>(len));
	// A caller that passes the size of a whole sockaddr_storage gets the true length for the
	// address family instead.
	if (tolen == 128) {
		tolen = cvnet_get_sockaddr_len(reinterpret_cast<const sockaddr_storage*>(to));
	}
	return static_cast<int>(sendto(s, datagram, static_cast<size_t>(len) + 1, 0, to, static_cast<socklen_t>(tolen)));
}

int cvnet_get_sockaddr_len(const sockaddr_storage* addr)
{
	if (addr == nullptr) {
		return 128;
	}
	if (addr->ss_family == AF_INET6) {
		return 28;
	}
	return addr->ss_family == AF_INET ? 16 : 128;
}

// ---- Addresses ----------------------------------------------------------------------------------

bool cvnet_get_addr(const char* host, ushort port, sockaddr_storage* out, int flags)
{
	char service[8];
	std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
	return cvnet_get_addr(host, service, out, flags | 1);
}

// Resolves a host and writes one address in sockaddr_in6 form, IPv4 results being mapped. A null
// host gives the wildcard address for binding; a null out only asks whether any usable address
// exists. Flag 1 means a numeric service, flag 2 a wish for IPv4, which the command line can
// override. A host name can make this wait for the resolver.
bool cvnet_get_addr(const char* host, const char* service, sockaddr_storage* out, int flags)
{
	if (out != nullptr) {
		std::memset(out, 0, sizeof *out);
	}
	addrinfo hints = {};
	hints.ai_family = AF_INET6;
	hints.ai_socktype = SOCK_DGRAM;
	hints.ai_flags = AI_V4MAPPED | AI_ALL;
	if (flags & 1) {
		hints.ai_flags |= AI_NUMERICSERV;
	}
	bool numeric_host = false;
	if (host == nullptr) {
		hints.ai_flags |= AI_PASSIVE;
	} else {
		in6_addr scratch6;
		in_addr scratch4;
		numeric_host = inet_pton(AF_INET6, host, &scratch6) == 1 || inet_pton(AF_INET, host, &scratch4) == 1;
		if (numeric_host) {
			hints.ai_flags |= AI_NUMERICHOST;
			// A literal address may be of either family whatever the local mode is. Only names are
			// narrowed down to the families this machine has.
			hints.ai_family = AF_UNSPEC;
		} else if (!(Cvnet_ip_mode & CVNET_IP_MODE_V6)) {
			hints.ai_family = AF_INET;
		} else if (!(Cvnet_ip_mode & CVNET_IP_MODE_V4)) {
			hints.ai_family = AF_INET6;
		} else {
			hints.ai_family = AF_UNSPEC;
		}
		if (hints.ai_family != AF_INET6) {
			// These two flags have a meaning only for IPv6 lookups. IPv4 results are mapped by
			// hand in the loop below.
			hints.ai_flags &= ~(AI_V4MAPPED | AI_ALL);
		}
	}
	addrinfo* results = nullptr;
	const int rc = getaddrinfo(host, service, &hints, &results);
	if (rc != 0) {
		ml_printf("getaddrinfo() => %s", gai_strerror(rc));
		return false;
	}
	if (Cmdline_prefer_ipv4) {
		flags |= 2;
	} else if (Cmdline_prefer_ipv6) {
		flags &= ~2;
	}
	int prefer = 0; // the family wanted when both are usable
	// A preference matters only when both families work here. Without one, the first usable result
	// is taken.
	if (Cvnet_ip_mode == CVNET_IP_MODE_DUAL) {
		if (Cmdline_prefer_ipv6) {
			prefer = AF_INET6;
		} else if (flags & 2) {
			prefer = AF_INET;
		}
	}
	bool ok = false;
	bool wrote = false;
	int written_family = 0;
	for (addrinfo* r = results; r != nullptr; r = r->ai_next) {
		int family = r->ai_family;
		sockaddr_in6 as6 = {};
		if (family == AF_INET) {
			const auto* in4 = reinterpret_cast<const sockaddr_in*>(r->ai_addr);
			as6.sin6_family = AF_INET6;
			as6.sin6_port = in4->sin_port;
			cvnet_map4to6(&in4->sin_addr, &as6.sin6_addr);
		} else if (family == AF_INET6) {
			std::memcpy(&as6, r->ai_addr, sizeof as6);
			// A mapped result is really IPv4 and must count as such when it is compared with the
			// preference.
			if (is_v4_mapped(as6.sin6_addr)) {
				family = AF_INET;
			}
		} else {
			continue;
		}
		ok = true;
		if (out != nullptr) {
			// Keeps a fallback until the preferred family turns up. Preferring IPv4 with the
			// results IPv6, IPv4: the first is written, the second replaces it and the loop ends.
			// Preferring IPv6 with only IPv4 results: the last of them remains.
			const bool take = family == AF_INET || !wrote || (prefer == AF_INET6 && written_family == AF_INET);
			if (take && !(prefer == AF_INET && family == AF_INET6 && wrote)) {
				std::memcpy(out, &as6, sizeof as6);
				wrote = true;
				written_family = family;
			}
		}
		if (out == nullptr || prefer == 0 || family == prefer) {
			break;
		}
	}
	freeaddrinfo(results);
	return ok;
}

// Splits text into host and port. "game.example:7000" gives both parts; "[host]:port" needs a
// colon inside the brackets, as an IPv6 address has. Text without brackets is split only at a
// first colon that follows a dot, so a bare IPv6 address stays whole, and so does
// "localhost:7000". Without a port the port string is empty. False means null text or brackets
// that do not fit.
bool cvnet_explode_ip_string(const char* text, char* host, size_t host_len, char* port, size_t port_len)
{
	if (text == nullptr) {
		return false;
	}
	const std::string t = text;
	std::string h = t;
	std::string p;
	const size_t open = t.find('[');
	const size_t first_colon = t.find(':');
	if (open == std::string::npos || first_colon == std::string::npos) {
		const size_t dot = t.find('.');
		if (dot != std::string::npos && first_colon != std::string::npos && first_colon > dot) {
			h = t.substr(0, first_colon);
			p = t.substr(first_colon + 1);
		}
	} else {
		const size_t close_br = t.rfind(']');
		if (close_br == std::string::npos || close_br < open || first_colon < open || first_colon > close_br) {
			return false;
		}
		h = t.substr(open + 1, close_br - open - 1);
		const size_t last_colon = t.rfind(':');
		if (last_colon > close_br) {
			p = t.substr(last_colon + 1);
		}
	}
	if (host != nullptr && host_len > 0) {
		std::snprintf(host, host_len, "%s", h.c_str());
	}
	if (port != nullptr && port_len > 0) {
		std::snprintf(port, port_len, "%s", p.c_str());
	}
	return true;
}

// Clears the result first, so a failure leaves an all-zero address. The default port serves the
// lookup only and is not copied: without a valid port in the text, the port stays 0 and the call
// still succeeds. As cvnet_send refuses port 0, the caller has to fill it in.
bool cvnet_string_to_addr(const char* text, net_addr* out)
{
	std::memset(out, 0, sizeof *out);
	char host[256];
	char port[64];
	if (!cvnet_explode_ip_string(text, host, sizeof host, port, sizeof port)) {
		return false;
	}
	sockaddr_storage resolved;
	if (!cvnet_get_addr(host, CVNET_DEFAULT_PORT, &resolved, 0)) {
		return false;
	}
	std::memcpy(out->addr, &reinterpret_cast<const sockaddr_in6*>(&resolved)->sin6_addr, 16);
	if (port[0] != '\0') {
		char* end = nullptr;
		const long value = std::strtol(port, &end, 10);
		// The whole string must be a number: "70x" is refused here, while 70000 parses but fails
		// the range test. Both leave the port at 0.
		if (end == port || *end != '\0') {
			mprintf(("Invalid port number in cvnet_string_to_addr()\n"));
		} else if (value >= 0 && value <= 65535) {
			out->port = static_cast<ushort>(value);
		}
	}
	return true;
}

// Writes the address without its port. A buffer that is too small gives an empty string and not a
// cut address.
char* cvnet_addr_to_string(const net_addr* addr, char* text, size_t max_len)
{
	if (max_len == 0) {
		return text;
	}
	in6_addr a;
	std::memcpy(&a, addr->addr, 16);
	if (inet_ntop(AF_INET6, &a, text, static_cast<socklen_t>(max_len)) == nullptr) {
		text[0] = '\0';
	}
	return text;
}

bool cvnet_is_valid_ip_string(const char* text)
{
	char host[256];
	char port[64];
	if (text == nullptr || !cvnet_explode_ip_string(text, host, sizeof host, port, sizeof port)) {
		return false;
	}
	in6_addr a6;
	in_addr a4;
	// Literal addresses are settled here, without the resolver. Anything else counts as valid if
	// its host part resolves, which can take time.
	if (inet_pton(AF_INET6, text, &a6) == 1 || inet_pton(AF_INET, text, &a4) == 1) {
		return true;
	}
	return cvnet_get_addr(host, CVNET_DEFAULT_PORT, nullptr, 0);
}

bool cvnet_same(const sockaddr_in6* a, const sockaddr_in6* b)
{
	return same_peer(*a, *b);
}

bool cvnet_same(const net_addr* a, const net_addr* b)
{
	return a->port == b->port && std::memcmp(a->addr, b->addr, 16) == 0;
}

bool cvnet_is_local_addr(const net_addr* addr)
{
	// The port is part of the test, so another instance on this machine with a different port is
	// not taken for ourselves.
	if (addr->port != Cvnet_default_port) {
		return false;
	}
	in6_addr a;
	std::memcpy(&a, addr->addr, 16);
	if (IN6_IS_ADDR_LOOPBACK(&a)) {
		return true;
	}
	in_addr v4;
	if (cvnet_map6to4(&a, &v4) && ntohl(v4.s_addr) == INADDR_LOOPBACK) {
		return true;
	}
	for (int i = 0; i < Cvnet_my_ip_count; ++i) {
		if (std::memcmp(&Cvnet_my_ip[i], &a, sizeof a) == 0) {
			return true;
		}
	}
	return false;
}

void cvnet_map4to6(const in_addr* in4, in6_addr* in6)
{
	std::memset(in6, 0, sizeof *in6);
	// The IPv4 wildcard becomes the IPv6 wildcard, all zeros, and not a mapped address.
	// cvnet_map6to4 therefore does not turn it back.
	if (in4->s_addr == INADDR_ANY) {
		return;
	}
	in6->s6_addr[10] = 0xff;
	in6->s6_addr[11] = 0xff;
	std::memcpy(in6->s6_addr + 12, &in4->s_addr, 4);
}

// On false the output is left untouched, so callers must look at the result before they use it.
bool cvnet_map6to4(const in6_addr* in6, in_addr* in4)
{
	if (!is_v4_mapped(*in6)) {
		return false;
	}
	std::memcpy(&in4->s_addr, in6->s6_addr + 12, 4);
	return true;
}

// net_addr keeps its port in host byte order and sockaddr_in6 in network order. This function and
// cvnet_net_addr_to_sockaddr do the swap, so other code must not swap again.
void cvnet_sockaddr_to_net_addr(const sockaddr_in6* from, net_addr* to)
{
	std::memset(to, 0, sizeof *to);
	std::memcpy(to->addr, &from->sin6_addr, 16);
	to->port = ntohs(from->sin6_port);
}

void cvnet_net_addr_to_sockaddr(const net_addr* from, sockaddr_in6* to)
{
	std::memset(to, 0, sizeof *to);
	to->sin6_family = AF_INET6;
	std::memcpy(&to->sin6_addr, from->addr, 16);
	to->sin6_port = htons(from->port);
}

// ---- Reliable layer -----------------------------------------------------------------------------

void cvnet_init_rel_tcp()
{
	for (reliable_socket& rs : Reliable_sockets) {
		rel_clear_socket(rs);
	}
	Serverconn = 0xFFFFFFFF;
}

void cvnet_rel_close()
{
	for (int i = 0; i < MAX_OPEN_SOCKETS; ++i) {
		if (Reliable_sockets[i].status != REL_STATUS_UNUSED) {
			cvnet_rel_close_socket(static_cast<CVNET_SOCKET_RELIABLE>(i));
		}
	}
}

float cvnet_rel_resend_interval(const reliable_socket* rsocket)
{
	const float mean = rsocket->mean_ping;
	if (std::fabs(mean) < 0.00001f || mean > 3.0f) {
		return 0.75f;
	}
	return mean < 0.2f ? 0.2f : mean * 1.25f;
}

// Stores a copy of the block, sends it once and leaves the repeats to rel_upkeep until the
// acknowledgement comes. A result of 0 means that all MAXNETBUFFERS slots still wait for
// acknowledgements, so the caller can try again later; a bad socket, status or length gives -1.
int cvnet_rel_send(CVNET_SOCKET_RELIABLE socketid, ubyte* data, int length, int np_index)
{
	if (socketid >= MAX_OPEN_SOCKETS) {
		ml_printf("Invalid socket id passed to cvnet_rel_send() -- %d", static_cast<int>(socketid));
		return -1;
	}
	// Done before the checks, because it can free send slots through new acknowledgements and can
	// also change the status tested next.
	cvnet_rel_work();
	reliable_socket& rs = Reliable_sockets[socketid];
	if (rs.status != REL_STATUS_CONNECTED) {
		ml_printf("Can't send packet because of status %d in cvnet_rel_send(). socket = %d", rs.status,
		          static_cast<int>(socketid));
		return -1;
	}
	if (length < 0 || length > MAX_PACKET_SIZE) {
		return -1;
	}
	int slot = -1;
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		if (rs.sbuffers[i] == nullptr) {
			slot = i;
			break;
		}
	}
	if (slot < 0) {
		ml_printf("CVNET RELIABLE SEND BUFFER OVERRUN. socket = %d", static_cast<int>(socketid));
		return 0;
	}
	rs.send_len[slot] = length;
	rs.sbuffers[slot] = new reliable_net_buffer;
	std::memcpy(rs.sbuffers[slot]->buffer, data, static_cast<size_t>(length));
	// The slot and the frame must carry the same number, as the acknowledgement finds the slot by
	// it. Only then does theirsequence move on to the next block.
	rs.ssequence[slot] = rs.theirsequence;

	const float now = cvnet_get_time();
	rel_header h;
	h.type = REL_KIND_DATA;
	h.seq = rs.theirsequence;
	h.data_len = static_cast<ushort>(length);
	h.send_time = now;
	if (np_index >= 0) {
		multi_rate_add(np_index, "tcp(h)", length + RELIABLE_HEADER_SIZE);
	}
	bool in_progress = false;
	const bool sent = rel_send_packet(h, data, rs.addr, &in_progress);
	rs.timesent[slot] = in_progress ? now - 3.0f : now;
	++rs.theirsequence;
	// A datagram that could not leave now goes with the next resend; the block is stored.
	return sent || in_progress ? RELIABLE_HEADER_SIZE + length + 1 : -1;
}

// Delivers blocks strictly in sequence. If 5 is expected and only 6 has arrived, it returns 0 and
// 6 waits in its slot until 5 has been taken.
int cvnet_rel_get(CVNET_SOCKET_RELIABLE socketid, ubyte* buffer, int max_length)
{
	cvnet_rel_work();
	if (socketid >= MAX_OPEN_SOCKETS) {
		ml_printf("Invalid socket id passed to cvnet_rel_get() -- %d", static_cast<int>(socketid));
		return -1;
	}
	reliable_socket& rs = Reliable_sockets[socketid];
	if (rs.status != REL_STATUS_CONNECTED && rs.status != REL_STATUS_LIMBO) {
		ml_printf("Can't receive packet because it isn't connected in cvnet_rel_get(). socket = %d",
		          static_cast<int>(socketid));
		return 0;
	}
	for (int i = 0; i < MAXNETBUFFERS; ++i) {
		if (rs.rbuffers[i] == nullptr || rs.rsequence[i] != rs.oursequence) {
			continue;
		}
		const int len = rs.recv_len[i];
		// The block stays stored and the expected number does not move, so a later call with a
		// larger buffer can still fetch it. Until then nothing behind it is delivered.
		if (len > max_length) {
			ml_printf("Data too large for buffer - size %d, max %d. socket = %d", len, max_length,
			          static_cast<int>(socketid));
			return 0;
		}
		std::memcpy(buffer, rs.rbuffers[i]->buffer, static_cast<size_t>(len));
		delete rs.rbuffers[i];
		rs.rbuffers[i] = nullptr;
		rs.rsequence[i] = 0;
		++rs.oursequence;
		return len;
	}
	return 0;
}

// Sending, receiving, listening and the wait in the connect call all go through here. Without
// these calls nothing is acknowledged, resent or timed out.
void cvnet_rel_work()
{
	if (!Cvnet_active) {
		return;
	}
	CVNET_TOP_LAYER_PROCESS();
	const float now = cvnet_get_time();
	if (Serverconn != 0xFFFFFFFF && Serverconn < MAX_OPEN_SOCKETS) {
		reliable_socket& rs = Reliable_sockets[Serverconn];
		// Repeats IAMHERE every 0.75 seconds while the server has not confirmed it, since either
		// frame can get lost. rel_upkeep ends the attempts after Nettimeout.
		if (rs.status == REL_STATUS_LIMBO && std::fabs(now - Last_sent_iamhere) > Iamhere_interval) {
			bool in_progress = false;
			send_iamhere(rs, &in_progress);
			Last_sent_iamhere = now;
			rs.last_packet_sent = in_progress ? now - Iamhere_interval : now;
		}
	}
	ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
	for (;;) {
		fd_set read_set;
		FD_ZERO(&read_set);
		FD_SET(Cvnet_socket, &read_set);
		timeval zero = {0, 0};
		if (SELECT(Cvnet_socket + 1, &read_set, nullptr, nullptr, &zero, CVNET_TOP_RELIABLE) <= 0) {
			break;
		}
		sockaddr_in6 from = {};
		int from_len = Sockaddr6_len;
		const int got = RECVFROM(Cvnet_socket, reinterpret_cast<char*>(datagram), MAX_TOP_LAYER_PACKET_SIZE - 1, 0,
		                         reinterpret_cast<sockaddr*>(&from), &from_len, CVNET_TOP_RELIABLE);
		if (got < 0) {
			ml_printf("recvfrom returned an error! -- %d", errno);
			break;
		}
		rel_receive(datagram, got, from);
	}
	// Comes after the reading, so that acknowledgements and signs of life that have just arrived
	// count before anything is resent or declared broken.
	for (int i = 0; i < MAX_OPEN_SOCKETS; ++i) {
		rel_upkeep(i);
	}
}

// Blocks for up to about nine seconds: seven for the answer to the request and two for the rest of
// the handshake. The id stays 0xFFFFFFFF on failure. A valid id can still be in limbo on return,
// so the caller checks cvnet_rel_get_status and keeps calling cvnet_rel_work.
void cvnet_rel_connect_to_server(CVNET_SOCKET_RELIABLE* socketid, net_addr* server)
{
	*socketid = 0xFFFFFFFF;
	ubyte datagram[MAX_TOP_LAYER_PACKET_SIZE];
	sockaddr_in6 from = {};
	int from_len = Sockaddr6_len;
	CVNET_TOP_LAYER_PROCESS();
	// Throws away reliable frames queued earlier, so the wait below does not begin with leftovers.
	while (!cvnet_buffer_empty(Cvnet_top_buffers[CVNET_TOP_RELIABLE])) {
		from_len = Sockaddr6_len;
		if (RECVFROM(Cvnet_socket, reinterpret_cast<char*>(datagram), MAX_TOP_LAYER_PACKET_SIZE - 1, 0,
		             reinterpret_cast<sockaddr*>(&from), &from_len, CVNET_TOP_RELIABLE) < 0) {
			ml_printf("UDP recvfrom returned an error! -- %d", errno);
			break;
		}
	}
	sockaddr_in6 server_addr;
	cvnet_net_addr_to_sockaddr(server, &server_addr);
	rel_header request;
	request.type = REL_KIND_CONNECT;
	request.seq = CONNECTSEQ;
	request.send_time = cvnet_get_time();
	if (!rel_send_packet(request, nullptr, server_addr, nullptr)) {
		ml_printf("Unable to send UDP packet in cvnet_rel_connect_to_server()! -- %d", errno);
		return;
	}
	const float started = cvnet_get_time();
	bool acked = false;
	while (!acked && std::fabs(cvnet_get_time() - started) < 7.0f) {
		CVNET_TOP_LAYER_PROCESS();
		if (cvnet_buffer_empty(Cvnet_top_buffers[CVNET_TOP_RELIABLE])) {
			// Sleeps a millisecond between polls, so the wait does not keep a processor busy.
			usleep(1000);
			continue;
		}
		ml_printf("selected() in cvnet_rel_connect_to_server()");
		from_len = Sockaddr6_len;
		const int got = RECVFROM(Cvnet_socket, reinterpret_cast<char*>(datagram), MAX_TOP_LAYER_PACKET_SIZE - 1, 0,
		                         reinterpret_cast<sockaddr*>(&from), &from_len, CVNET_TOP_RELIABLE);
		if (got < 0) {
			ml_printf("recvfrom returned an error! -- %d", errno);
			return;
		}
		if (got == 0) {
			ml_printf("Received 0 bytes from recvfrom() in cvnet_rel_connect_to_server().");
			continue;
		}
		ml_printf("received data after select in cvnet_rel_connect_to_server()");
		ml_printf("about to check ack_header.type");
		if (got < RELIABLE_HEADER_SIZE) {
			continue;
		}
		const rel_header h = decode_header(datagram);
		if (h.type != REL_KIND_ACK) {
			ml_printf("Received something that isn't an ACK in cvnet_rel_connect_to_server().");
			continue;
		}
		// Only the server we asked may answer.
		if (got < RELIABLE_HEADER_SIZE + 2 || get_u16(datagram + RELIABLE_HEADER_SIZE) != CONNECTSEQ ||
		    !same_peer(from, server_addr)) {
			ml_printf("Received out of sequence ACK in cvnet_rel_connect_to_server().");
			continue;
		}
		acked = true;
	}
	if (!acked) {
		return;
	}
	int id = -1;
	for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
		if (Reliable_sockets[i].status == REL_STATUS_UNUSED) {
			id = i;
			break;
		}
	}
	if (id < 0) {
		ml_printf("Out of reliable socket space in cvnet_rel_connect_to_server().");
		return;
	}
	reliable_socket& rs = Reliable_sockets[id];
	rel_clear_socket(rs);
	const float now = cvnet_get_time();
	rs.last_packet_received = now;
	rs.addr = from;
	rs.status = REL_STATUS_LIMBO;
	ml_printf("Successfully connected to server in cvnet_rel_connect_to_server().");
	First_sent_iamhere = now;
	Last_sent_iamhere = now;
	rel_header iamhere;
	iamhere.type = REL_KIND_IAMHERE;
	iamhere.seq = IAMHERESEQ;
	iamhere.send_time = now;
	if (!rel_send_packet(iamhere, nullptr, rs.addr, nullptr)) {
		rel_clear_socket(rs);
		ml_printf("Unable to send packet in cvnet_rel_connect_to_server()");
		return;
	}
	*socketid = static_cast<CVNET_SOCKET_RELIABLE>(id);
	// Must be set before cvnet_rel_work runs: rel_receive and rel_upkeep take the client's side of
	// the handshake only when Serverconn is valid.
	Serverconn = static_cast<CVNET_SOCKET_RELIABLE>(id);
	rs.last_packet_sent = now;
	const float handshake_start = cvnet_get_time();
	while (std::fabs(cvnet_get_time() - handshake_start) < 2.0f && rs.status != REL_STATUS_CONNECTED) {
		cvnet_rel_work();
		usleep(1000);
	}
}

// Hands over one waiting connection per call, lowest slot first, and returns -1 when there is
// none. Until then rel_receive neither stores nor acknowledges the client's data, so the client
// goes on resending it.
int cvnet_rel_check_for_listen(net_addr* from)
{
	cvnet_rel_work();
	for (int i = 1; i < MAX_OPEN_SOCKETS; ++i) {
		reliable_socket& rs = Reliable_sockets[i];
		if (rs.status != REL_STATUS_WAITING) {
			continue;
		}
		rs.status = REL_STATUS_CONNECTED;
		ml_printf("New reliable connection in cvnet_rel_check_for_listen().");
		if (from != nullptr) {
			cvnet_sockaddr_to_net_addr(&rs.addr, from);
		}
		return i;
	}
	return -1;
}

void cvnet_rel_close_socket(CVNET_SOCKET_RELIABLE socketid)
{
	if (socketid >= MAX_OPEN_SOCKETS) {
		if (socketid != 0xFFFFFFFF) {
			ml_printf("Invalid socket id passed to cvnet_rel_close_socket() -- %d", static_cast<int>(socketid));
		}
		return;
	}
	ml_printf("Closing socket %d", static_cast<int>(socketid));
	reliable_socket& rs = Reliable_sockets[socketid];
	// Order matters: the blocks go first, the address is still needed for the disconnect frame,
	// and only then is the whole slot cleared.
	rel_free_buffers(rs);
	rel_header h;
	h.type = REL_KIND_DISCONNECT;
	h.seq = CONNECTSEQ;
	// A slot that was never filled has family 0 and therefore no peer to tell.
	if (Cvnet_socket >= 0 && rs.addr.sin6_family == AF_INET6) {
		rel_send_packet(h, nullptr, rs.addr, nullptr);
	}
	if (socketid == Serverconn) {
		// Gives up the client role, so that the reliable layer acts as a server again.
		Serverconn = 0xFFFFFFFF;
	}
	rel_clear_socket(rs);
}

int cvnet_rel_get_status(CVNET_SOCKET_RELIABLE socketid)
{
	if (socketid >= MAX_OPEN_SOCKETS) {
		return -1;
	}
	return Reliable_sockets[socketid].status;
}

// Restarts the silence count that rel_upkeep compares with Nettimeout, as if a frame had just
// arrived. Invalid ids are ignored.
void cvnet_mark_received(CVNET_SOCKET_RELIABLE socketid)
{
	if (socketid < MAX_OPEN_SOCKETS) {
		Reliable_sockets[socketid].last_packet_received = cvnet_get_time();
	}
}

// The acknowledged number travels as a two-byte payload and the header's own sequence stays 0. The
// send time must be the one from the received frame, since the peer works out its ping from it. A
// lost acknowledgement is not repeated here; the peer's next resend brings a new one.
void cvnet_rel_send_ack(sockaddr_in6* to, ushort seq, float send_time)
{
	rel_header h;
	h.type = REL_KIND_ACK;
	h.data_len = 2;
	h.send_time = send_time;
	ubyte data[2];
	put_u16(data, seq);
	if (!rel_send_packet(h, data, *to, nullptr)) {
		ml_printf("TCP SENDTO failed in rel_send_ack()");
	}
}
