#pragma once

// The one UDP socket all network traffic shares, the top-layer routing of its datagrams into five
// receive queues, and the reliable ordered layer that runs as top-layer type 1.

#include <cstddef>
#include <ctime>

#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include "globalincs/pstypes.h"
#include "network/cvnet_types.h"

#define MAX_TOP_LAYER_PACKET_SIZE 1232

#define CVNET_TOP_GAME 0
#define CVNET_TOP_RELIABLE 1
#define CVNET_TOP_PILOT_TRACKER 2
#define CVNET_TOP_GAME_TRACKER 3
#define CVNET_TOP_VALIDATION 4
#define CVNET_NUM_TYPES 5

#define CVNET_IP_MODE_V4 1
#define CVNET_IP_MODE_V6 2
#define CVNET_IP_MODE_DUAL 3

#define CVNET_MAX_BUFFERS 75

struct network_packet_buffer {
	int sequence_number; // -1: a free slot
	int len;
	sockaddr_in6 from_addr;
	ubyte data[MAX_TOP_LAYER_PACKET_SIZE];
};

struct network_packet_buffer_list {
	network_packet_buffer cvnet_buffers[CVNET_MAX_BUFFERS];
	int cvnet_seq_number;
	int cvnet_lowest_id;
	int cvnet_highest_id;
};

extern network_packet_buffer_list Cvnet_top_buffers[CVNET_NUM_TYPES];
extern int Cvnet_socket;
extern bool Cvnet_active;
extern ushort Cvnet_default_port;
extern net_addr Cvnet_my_addr;
extern int Cvnet_ip_mode;
extern int Network_status;
extern int Nettimeout;
extern int Cvnet_failure_code;
// The rate limit of the invalid-datagram log: datagrams counted in the window, and its end.
extern size_t Cvnet_bad_packet_count;
extern time_t Cvnet_bad_packet_time;

void cvnet_init(ushort port);
void cvnet_close();
bool cvnet_is_active();
int cvnet_get_network_status();
int cvnet_get_ip_mode();
const in6_addr* cvnet_get_local_ip(int family);

// Real time in seconds, the clock of the reliable layer.
float cvnet_get_time();
// Tests move the clock forward to reach time-outs without waiting; 0 restores real time.
void cvnet_set_time_offset_for_tests(float seconds);

// Game datagrams (type 0).
int cvnet_send(net_addr* to, void* data, int len, int np_index);
int cvnet_get(void* data, net_addr* from);
void cvnet_flush();

// Socket-like wrappers over the receive queues of the other top-layer types.
void CVNET_TOP_LAYER_PROCESS();
int SELECT(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, timeval* timeout, int type);
int RECVFROM(int s, char* buf, int len, int flags, sockaddr* from, int* fromlen, int type);
int SENDTO(int s, char* buf, int len, int flags, sockaddr* to, int tolen, int type);
int cvnet_get_sockaddr_len(const sockaddr_storage* addr);

// Addresses. Flag bit 0: the service is a number; bit 1: prefer IPv4.
bool cvnet_get_addr(const char* host, ushort port, sockaddr_storage* out, int flags = 0);
bool cvnet_get_addr(const char* host, const char* service, sockaddr_storage* out, int flags = 0);
bool cvnet_explode_ip_string(const char* text, char* host, size_t host_len, char* port, size_t port_len);
bool cvnet_string_to_addr(const char* text, net_addr* out);
char* cvnet_addr_to_string(const net_addr* addr, char* text, size_t max_len);
bool cvnet_is_valid_ip_string(const char* text);
bool cvnet_same(const sockaddr_in6* a, const sockaddr_in6* b);
bool cvnet_same(const net_addr* a, const net_addr* b);
bool cvnet_is_local_addr(const net_addr* addr);
void cvnet_map4to6(const in_addr* in4, in6_addr* in6);
bool cvnet_map6to4(const in6_addr* in6, in_addr* in4);
void cvnet_sockaddr_to_net_addr(const sockaddr_in6* from, net_addr* to);
void cvnet_net_addr_to_sockaddr(const net_addr* from, sockaddr_in6* to);

// ---- Reliable layer -----------------------------------------------------------------------------

#define RELIABLE_HEADER_SIZE 10
#define MAXNETBUFFERS 150
#define MAX_OPEN_SOCKETS 40
#define CONNECTSEQ 322
#define IAMHERESEQ 65213

#define REL_KIND_ACK 1
#define REL_KIND_DATA 2
#define REL_KIND_DATA_PACKED 3
#define REL_KIND_CONNECT 4
#define REL_KIND_DISCONNECT 5
#define REL_KIND_HEARTBEAT 6
#define REL_KIND_IAMHERE 7

#define REL_STATUS_UNUSED 0
#define REL_STATUS_CONNECTED 1
#define REL_STATUS_BROKEN 2
#define REL_STATUS_DISCONNECTED 3
#define REL_STATUS_WAITING 4
#define REL_STATUS_LIMBO 5

struct reliable_net_buffer {
	ubyte buffer[MAX_PACKET_SIZE];
};

struct reliable_socket {
	reliable_net_buffer* sbuffers[MAXNETBUFFERS];
	reliable_net_buffer* rbuffers[MAXNETBUFFERS];
	int send_len[MAXNETBUFFERS];
	int recv_len[MAXNETBUFFERS];
	ushort ssequence[MAXNETBUFFERS];
	ushort rsequence[MAXNETBUFFERS];
	float timesent[MAXNETBUFFERS];
	float last_packet_received;
	float last_packet_sent;
	sockaddr_in6 addr;
	ushort status;
	ushort oursequence;
	ushort theirsequence;
	ushort ping_pos;
	float pings[10];
	uint num_ping_samples;
	float mean_ping;
};

extern reliable_socket Reliable_sockets[MAX_OPEN_SOCKETS];
extern CVNET_SOCKET_RELIABLE Serverconn;

int cvnet_rel_send(CVNET_SOCKET_RELIABLE socketid, ubyte* data, int length, int np_index);
int cvnet_rel_get(CVNET_SOCKET_RELIABLE socketid, ubyte* buffer, int max_length);
void cvnet_rel_work();
void cvnet_rel_connect_to_server(CVNET_SOCKET_RELIABLE* socketid, net_addr* server);
int cvnet_rel_check_for_listen(net_addr* from);
void cvnet_rel_close_socket(CVNET_SOCKET_RELIABLE socketid);
int cvnet_rel_get_status(CVNET_SOCKET_RELIABLE socketid);
void cvnet_mark_received(CVNET_SOCKET_RELIABLE socketid);
void cvnet_rel_send_ack(sockaddr_in6* to, ushort seq, float send_time);
// The resend interval a connected socket's round-trip estimate gives.
float cvnet_rel_resend_interval(const reliable_socket* rsocket);
void cvnet_init_rel_tcp();
void cvnet_rel_close();
