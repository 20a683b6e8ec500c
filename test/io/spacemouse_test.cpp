/*
 * Checks how raw device reports become movement values, how response curves reshape them, and how
 * often a SpaceMouse reads its device. Reports are built as byte vectors and either decoded
 * directly or queued behind a read callback handed to the SpaceMouse. The polling test replaces
 * the timer's counter with one it advances by hand, so intervals are exact.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "io/spacemouse.h"
#include "io/timer.h"
#include "osapi/dialogs.h"

using io::spacemouse::Protocol;
using io::spacemouse::SpaceMouse;
using io::spacemouse::SpaceMouseMovement;

namespace {

// Writes the ID, then each value low byte first: -150 is 0xFF6A and becomes 6A FF. The length must
// be at least 1 + 2 bytes per value; spare bytes stay 0.
std::vector<uint8_t> report(uint8_t id, std::initializer_list<int16_t> values, size_t length)
{
	std::vector<uint8_t> bytes(length, 0);
	bytes[0] = id;
	size_t at = 1;
	for (const int16_t v : values) {
		bytes[at] = static_cast<uint8_t>(v & 0xFF);
		bytes[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
		at += 2;
	}
	return bytes;
}

// The start movement is taken by value, so each case begins from the same untouched state.
SpaceMouseMovement decoded(Protocol protocol, const std::vector<uint8_t>& bytes, SpaceMouseMovement start)
{
	io::spacemouse::decodeReport(protocol, bytes.data(), bytes.size(), start);
	return start;
}

uint64 Counter = 0;
uint64 counter()
{
	return Counter;
}

} // namespace

TEST(SpaceMouseReports, DecodeByProtocolAndReportId)
{
	// Nonzero start values tell a field left alone from one set to 0.
	const SpaceMouseMovement before{{{{0.5f, 0.5f, 0.5f}}}, {0.25f, 0.25f, 0.25f}};
	const struct {
		Protocol protocol;
		std::vector<uint8_t> bytes;
		float tx, ty, tz, p, b, h;
	} cases[] = {
	    {Protocol::CONNEXION_3D_OLD, report(1, {150, 300, -150}, 7), 1, -2, 1, 0.25f, 0.25f, 0.25f},
	    {Protocol::CONNEXION_3D_OLD, report(2, {350, -700, 175}, 7), 0.5f, 0.5f, 0.5f, -1, -2, 0.5f},
	    {Protocol::CONNEXION_3D_OLD, report(3, {1, 2, 3}, 7), 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f},
	    {Protocol::CONNEXION_3D_OLD, report(9, {1, 2, 3}, 7), 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f},
	    {Protocol::CONNEXION_3D_NEW, report(1, {-300, 150, 0, 700, 350, -350}, 13), -2, -1, 0, -2, 1, -1},
	    {Protocol::CONNEXION_3D_NEW, report(3, {1, 2, 3}, 13), 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f},
	    {Protocol::CONNEXION_3D_NEW, report(2, {150, 150, 150}, 13), 0, 0, 0, 0, 0, 0},
	    // Too short for its fields: ignored rather than read past the end.
	    {Protocol::CONNEXION_3D_OLD, report(1, {150, 300}, 5), 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f},
	    {Protocol::CONNEXION_3D_NEW, report(1, {150, 300, 1}, 7), 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f},
	    {Protocol::CONNEXION_3D_OLD, report(1, {-32768, 32767, 0}, 7), -32768 / 150.0f, 32767 / -150.0f, 0,
	     0.25f, 0.25f, 0.25f},
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
		const auto& c = cases[i];
		const auto m = decoded(c.protocol, c.bytes, before);
		SCOPED_TRACE(i);
		EXPECT_FLOAT_EQ(m.translation.xyz.x, c.tx);
		EXPECT_FLOAT_EQ(m.translation.xyz.y, c.ty);
		EXPECT_FLOAT_EQ(m.translation.xyz.z, c.tz);
		EXPECT_FLOAT_EQ(m.rotation.p, c.p);
		EXPECT_FLOAT_EQ(m.rotation.b, c.b);
		EXPECT_FLOAT_EQ(m.rotation.h, c.h);
	}
	SpaceMouseMovement m = before;
	const auto bytes = report(1, {1, 2, 3}, 7);
	EXPECT_THROW(io::spacemouse::decodeReport(static_cast<Protocol>(5), bytes.data(), bytes.size(), m),
	             os::dialogs::ErrorException);
}

TEST(SpaceMouseReports, NonlinearitiesKeepTheSign)
{
	SpaceMouseMovement m{{{{-0.5f, 0.5f, -0.25f}}}, {0.0f, 1.0f, -1.0f}};
	// Each pair is an exponent and a scale applied to the magnitude, and the input's sign is put
	// back: -0.5 with {2, 0.5} gives -(0.25 * 0.5) = -0.125. A scale of -2 on 1.0 therefore still
	// gives 2.
	m.handleNonlinearities({{{2.0f, 0.5f}, {2.0f, 0.5f}, {1.5f, 1.0f}, {3.0f, 2.0f}, {1.0f, -2.0f}, {0.5f, 1.0f}}});
	EXPECT_FLOAT_EQ(m.translation.xyz.x, -0.125f);
	EXPECT_FLOAT_EQ(m.translation.xyz.y, 0.125f);
	EXPECT_FLOAT_EQ(m.translation.xyz.z, -0.125f);
	EXPECT_FLOAT_EQ(m.rotation.p, 0.0f);
	EXPECT_FLOAT_EQ(m.rotation.b, 2.0f);
	EXPECT_FLOAT_EQ(m.rotation.h, -1.0f);
}

TEST(SpaceMouseReports, PollsAtMostOncePerIntervalAndReadsUntilEmpty)
{
	Counter = 1000000;
	// At 1000000 ticks a second one tick is a microsecond. The timer is closed and started again
	// so that its base comes from this counter.
	timer_set_counter_source(counter, 1000000);
	timer_close();
	timer_init();
	Counter += 10000000; // away from the stamp that means "never"

	std::deque<std::vector<uint8_t>> pending;
	int reads = 0;
	const auto& definition = io::spacemouse::knownSpaceMice[7]; // 15 buttons, new protocol
	ASSERT_EQ(definition.buttons, 15u);
	SpaceMouse mouse(
	    definition,
	    [&](uint8_t* buffer, size_t size) {
		    ++reads;
		    if (pending.empty()) {
			    // Returning 0 tells the mouse that no report is waiting, which ends its read loop.
			    return 0;
		    }
		    const auto r = pending.front();
		    pending.pop_front();
		    std::copy(r.begin(), r.begin() + std::min(size, r.size()), buffer);
		    return static_cast<int>(r.size());
	    },
	    50);

	// Button 20 is beyond the 15 of this device, so the answer is false without a read.
	EXPECT_FALSE(mouse.isButtonPressed(20));
	EXPECT_EQ(reads, 0);

	pending.push_back(report(1, {150, 0, 0, 0, 0, 0}, 13));
	pending.push_back(report(1, {300, 0, 0, 0, 0, 0}, 13));
	// The last report wins, 300 / 150 = 2, and is not added to the first. Two reports and the
	// empty read make three reads.
	EXPECT_FLOAT_EQ(mouse.getMovement().translation.xyz.x, 2.0f);
	EXPECT_EQ(reads, 3);

	pending.push_back(report(1, {450, 0, 0, 0, 0, 0}, 13));
	// Exactly 50 ms is still too early; the waiting report is read only once more than the
	// interval has passed, at 51 ms, giving 450 / 150 = 3.
	Counter += 50000;
	EXPECT_FLOAT_EQ(mouse.getMovement().translation.xyz.x, 2.0f);
	EXPECT_FALSE(mouse.isButtonPressed(3));
	EXPECT_EQ(reads, 3);
	Counter += 1000;
	EXPECT_FLOAT_EQ(mouse.getMovement().translation.xyz.x, 3.0f);

	timer_close();
	timer_set_counter_source(nullptr, 0);
}

TEST(SpaceMouseReports, NoDeviceGivesNoSharedInstance)
{
	// Without a device there is no shared instance, and shutting down must cope with that.
	EXPECT_EQ(SpaceMouse::getSharedSpaceMouse(10), nullptr);
	SpaceMouse::shutdownSharedSpaceMouse();
	// The size is asserted first because the next line indexes the table directly.
	ASSERT_EQ(io::spacemouse::knownSpaceMice.size(), 11u);
	EXPECT_EQ(io::spacemouse::knownSpaceMice[9].buttons, 21u);
}
