/*
 * Measures round trips: a send stamps the clock and sends a ping, and multi_ping_eval_pong turns
 * the pong's arrival time into a sample and renews the average. Each ping_struct holds one start
 * time, so a newer ping replaces that of one still unanswered.
 */
#include "network/multi_ping.h"

#include <cstdint>

#include "io/timer.h"
#include "network/multi.h"
#include "network/multimsgs_lobby.h"

void multi_ping_reset(ping_struct* ps)
{
	*ps = ping_struct();
}

void multi_ping_start(ping_struct* ps)
{
	ps->ping_start = timer_get_fixed_seconds();
}

void multi_ping_send(net_player* p)
{
	multi_ping_start(&p->s_info.ping);
	send_ping(&p->p_info.addr);
}

void multi_ping_send(net_addr* addr, ping_struct* ps)
{
	multi_ping_start(ps);
	send_ping(addr);
}

void multi_ping_send_all()
{
	for (net_player& np : Net_players) {
		if (MULTI_CONNECTED(np) && Net_player != nullptr && np.player_id != Net_player->player_id) {
			multi_ping_send(&np);
		}
	}
}

void multi_ping_eval_pong(ping_struct* ps, fix pong_time)
{
	if (ps->ping_start < 0) {
		nprintf(("Network", "Processing pong for ping which hasn't started yet!\n"));
		return;
	}
	const fix round_trip = pong_time - ps->ping_start;
	if (ps->num_pings < MAX_PINGS) {
		ps->ping_times[ps->ping_add] = round_trip;
		++ps->ping_add;
		++ps->num_pings;
	} else {
		// Filling leaves ping_add at MAX_PINGS, so the first replacement wraps to 0, the oldest
		// sample.
		ps->ping_add = ps->ping_add >= MAX_PINGS - 1 ? 0 : ps->ping_add + 1;
		ps->ping_times[ps->ping_add] = round_trip;
	}
	// Summed in 64 bits: ten samples of a few seconds overflow 32 once scaled to milliseconds.
	int64_t sum = 0;
	for (int i = 0; i < ps->num_pings; ++i) {
		sum += ps->ping_times[i];
	}
	// Converts fixed-point seconds to milliseconds: a single sample of 16384 gives 16384 * 1000 /
	// 65536 = 250.
	ps->ping_avg = static_cast<int>(sum * 1000 / 65536 / ps->num_pings);
}

void multi_ping_reset_players()
{
	for (net_player& np : Net_players) {
		multi_ping_reset(&np.s_info.ping);
	}
}
