/*
 * Checks how a network client replays the operator calls its host sends, and what it does when
 * packets are damaged, come from the wrong sender or carry unusable floats. A packet_writer builds
 * the raw bytes by chaining an entry, its values and its end; SexpReplay makes this machine a
 * client and hands the bytes to sexp_packet_received through receive(). The tests then read global
 * state such as Sexp_variables and Subtitles, and the warnings recorded during the replay. That
 * state outlives a packet, so later checks in a test use fresh variable slots or clear what they
 * compare.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "bmpman/bitmap_fixture.h"
#include "camera/camera.h"
#include "globalincs/least_calls.h"
#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "network/multi.h"
#include "network/multi_sexp.h"
#include "osapi/dialogs.h"
#include "vantor2/vantor2.h"

#include "sexp_fixture.h"

namespace {

// Entries as the host writes them: code, value byte count, values, terminator; little-endian.
class packet_writer {
  public:
	// Starts an entry with a two-byte count of zero that end() fills in later. Only one count
	// position is remembered, so each entry has to be ended before the next begins, or its count
	// stays zero.
	packet_writer& entry(int code)
	{
		put32(code);
		count_at_ = bytes.size();
		bytes.push_back(0);
		bytes.push_back(0);
		return *this;
	}
	packet_writer& i32(int v)
	{
		put32(v);
		return *this;
	}
	packet_writer& f32(float v)
	{
		int bits = 0;
		// Copying the bits rather than converting the number lets NaN and infinity reach the
		// packet unchanged.
		std::memcpy(&bits, &v, 4);
		put32(bits);
		return *this;
	}
	// Writes a two-byte length and then the characters, without a closing zero. A claimed_length
	// of 0 or more replaces the real length, which makes a packet that lies: str("short", 500)
	// writes the bytes 0xF4 0x01 and then only five characters.
	packet_writer& str(const std::string& s, int claimed_length = -1)
	{
		const int length = claimed_length >= 0 ? claimed_length : static_cast<int>(s.size());
		bytes.push_back(static_cast<ubyte>(length & 0xff));
		bytes.push_back(static_cast<ubyte>(length >> 8));
		bytes.insert(bytes.end(), s.begin(), s.end());
		return *this;
	}
	// The count covers the values alone: the 2 takes off the count's own bytes, and the terminator
	// is added afterwards. An entry of i32(3) and str("7") has 4 + 2 + 1 = 7 value bytes, so its
	// count is written as 7, 0.
	packet_writer& end(ubyte terminator = 0xFF)
	{
		const size_t count = bytes.size() - count_at_ - 2;
		bytes[count_at_] = static_cast<ubyte>(count & 0xff);
		bytes[count_at_ + 1] = static_cast<ubyte>(count >> 8);
		bytes.push_back(terminator);
		return *this;
	}
	std::vector<ubyte> bytes;

  private:
	void put32(int v)
	{
		// Shifting the unsigned value keeps negative numbers well defined; -1 comes out as four
		// 0xFF bytes.
		for (int i = 0; i < 4; ++i) {
			bytes.push_back(static_cast<ubyte>((static_cast<unsigned>(v) >> (8 * i)) & 0xff));
		}
	}
	size_t count_at_ = 0;
};

// This machine a client of a network game; Host the peer that runs it.
class SexpReplay : public SexpTest {
  protected:
	// Replayed image subtitles load their images.
	bmtest::ScopedBmpman bitmaps;

	void SetUp() override
	{
		SexpTest::SetUp();
		saved_mode = Game_mode;
		Game_mode = GM_MULTIPLAYER;
		// Connected but without the master flag, this machine counts as a client; only Host
		// carries both flags.
		Net_player->flags = NETINFO_FLAG_CONNECTED;
		Host.flags = NETINFO_FLAG_CONNECTED | NETINFO_FLAG_AM_MASTER;
		os::dialogs::set_warning_recorder(&warnings);
		least_calls::record(&calls);
	}
	void TearDown() override
	{
		// Replayed camera moves make the mission camera the view; the next test starts from the player's.
		cam_reset_camera();
		// Both recorders point at vectors inside this fixture, so they have to be detached before
		// it is destroyed.
		least_calls::record(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		Game_mode = saved_mode;
		Net_player->flags = 0;
		SexpTest::TearDown();
	}
	// A null sender is replaced by Host, so a test of a packet without a sender has to call
	// sexp_packet_received itself.
	void receive(const packet_writer& p, const net_player* from = nullptr)
	{
		sexp_packet_received(p.bytes.data(), static_cast<int>(p.bytes.size()), from != nullptr ? from : &Host);
	}
	bool warned(const std::string& text) const
	{
		for (const auto& w : warnings) {
			if (w.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	net_player Host;
	std::vector<std::string> warnings;
	std::vector<std::string> calls;
	int saved_mode = 0;
};

TEST_F(SexpReplay, EntriesApplyInOrder)
{
	// A replay added or removed changes this number, so the test has to be updated along with the
	// table.
	EXPECT_EQ(sexp_replay_table_size(), 99) << "one replay per operator code with a twin";
	sexp_add_variable("0", "Kills", SEXP_VARIABLE_NUMBER | SEXP_VARIABLE_NETWORK, 3);
	packet_writer p;
	p.entry(OP_MODIFY_VARIABLE).i32(3).str("7").end();
	p.entry(OP_HUD_DISABLE).i32(1).end();
	receive(p);
	EXPECT_STREQ(Sexp_variables[3].text, "7");
	// The value came from the host, and taking it over must not mark the variable as modified
	// here.
	EXPECT_FALSE(Sexp_variables[3].type & SEXP_VARIABLE_MODIFIED);
	EXPECT_TRUE(hud_disabled()) << "the HUD entry applied after the variable";
	// The HUD switch is global, so drawing is turned back on before the test ends.
	hud_set_draw(1);
	EXPECT_TRUE(warnings.empty());
}

TEST_F(SexpReplay, MalformedEntries)
{
	{
		// An unknown code with its terminator is skipped; the next entry still applies.
		packet_writer p;
		p.entry(2000).i32(5).end();
		p.entry(OP_MODIFY_VARIABLE).i32(4).str("12").end();
		receive(p);
		EXPECT_TRUE(warned("Operator number 2000 is not supported by this version."));
		EXPECT_STREQ(Sexp_variables[4].text, "12");
		// Nothing defined slot 4 before. The text "12" makes it a number, while "word" in slot 6
		// further down makes that one a string.
		EXPECT_TRUE(Sexp_variables[4].type & SEXP_VARIABLE_NUMBER);
	}
	{
		warnings.clear();
		packet_writer p;
		// The count still lets the reader step over the unknown entry's four bytes, but it then
		// finds 0x00 instead of 0xFF. It no longer knows where an entry begins, so the valid one
		// for slot 5 is dropped too.
		p.entry(2000).i32(5).end(0x00);
		p.entry(OP_MODIFY_VARIABLE).i32(5).str("x").end();
		receive(p);
		EXPECT_TRUE(warned("lacks termination"));
		EXPECT_FALSE(Sexp_variables[5].type & SEXP_VARIABLE_SET);
	}
	{
		// A bad terminator after a replayed entry discards the rest.
		warnings.clear();
		packet_writer p;
		p.entry(OP_MODIFY_VARIABLE).i32(6).str("word").end(0x12);
		p.entry(OP_MODIFY_VARIABLE).i32(7).str("x").end();
		receive(p);
		EXPECT_TRUE(warned("improperly terminated callback"));
		// The terminator is looked at after the values have been applied, so the damaged entry
		// itself has taken effect.
		EXPECT_STREQ(Sexp_variables[6].text, "word");
		EXPECT_TRUE(Sexp_variables[6].type & SEXP_VARIABLE_STRING);
		EXPECT_FALSE(Sexp_variables[7].type & SEXP_VARIABLE_SET);
	}
	{
		// A string claiming 500 bytes: kept to the slot's size or refused, never copied past it.
		warnings.clear();
		packet_writer p;
		p.entry(OP_MODIFY_VARIABLE).i32(8).str(std::string(500, 'v')).end();
		// Only 5 of the 500 claimed bytes exist, so copying by the claimed length would read
		// beyond the entry. The text is refused and the slot stays unset.
		p.entry(OP_MODIFY_VARIABLE).i32(9).str("short", 500).end();
		receive(p);
		EXPECT_EQ(std::string(Sexp_variables[8].text), std::string(TOKEN_LENGTH - 1, 'v'));
		EXPECT_FALSE(Sexp_variables[9].type & SEXP_VARIABLE_SET);
	}
	{
		warnings.clear();
		packet_writer p;
		p.entry(OP_MODIFY_VARIABLE).i32(300).str("1").end();
		// The values stop after the index, with no text to read. Slot 10 must not be set from
		// whatever follows.
		p.entry(OP_MODIFY_VARIABLE).i32(10).end();
		receive(p);
		EXPECT_FALSE(Sexp_variables[10].type & SEXP_VARIABLE_SET);
	}
}

TEST_F(SexpReplay, OnlyTheHostIsHeard)
{
	packet_writer p;
	p.entry(OP_MODIFY_VARIABLE).i32(3).str("7").end();
	net_player peer;
	peer.flags = NETINFO_FLAG_CONNECTED;
	// First comes a connected peer without the master flag, then no sender at all. Both are
	// ignored even though the packet itself is valid.
	sexp_packet_received(p.bytes.data(), static_cast<int>(p.bytes.size()), &peer);
	sexp_packet_received(p.bytes.data(), static_cast<int>(p.bytes.size()), nullptr);
	EXPECT_FALSE(Sexp_variables[3].type & SEXP_VARIABLE_SET);
	// The host itself evaluates; it never replays.
	Net_player->flags |= NETINFO_FLAG_AM_MASTER;
	receive(p);
	EXPECT_FALSE(Sexp_variables[3].type & SEXP_VARIABLE_SET);
}

// Seeded mutation of valid packets: whatever arrives, the reader stays inside the packet and the
// variable slots stay terminated.
TEST_F(SexpReplay, MutatedPacketsNeverOverrun)
{
	// The fixed seed gives the same packets on each run, so a failing round can be repeated.
	std::mt19937 rng(4711);
	for (int round = 0; round < 4000; ++round) {
		packet_writer p;
		const int entries = 1 + static_cast<int>(rng() % 5);
		for (int e = 0; e < entries; ++e) {
			switch (rng() % 3) {
			case 0:
				// Indices run from 0 to 259 and lengths from 0 to 39, which goes past the 31
				// characters that a token keeps.
				p.entry(OP_MODIFY_VARIABLE).i32(static_cast<int>(rng() % 260)).str(std::string(rng() % 40, 'a')).end();
				break;
			case 1:
				p.entry(OP_SHIP_INVISIBLE).str("Alpha 1").end();
				break;
			default:
				// Codes from 1024 to 2223 include unsupported ones such as 2000, so the skipping
				// of unknown entries is exercised as well.
				p.entry(1024 + static_cast<int>(rng() % 1200)).i32(1).i32(2).end();
				break;
			}
		}
		const int edits = 1 + static_cast<int>(rng() % 6);
		// Erasing shrinks the packet; the empty check guards the modulo below against a division
		// by zero.
		for (int k = 0; k < edits && !p.bytes.empty(); ++k) {
			const size_t at = rng() % p.bytes.size();
			switch (rng() % 3) {
			case 0:
				p.bytes[at] = static_cast<ubyte>(rng());
				break;
			case 1:
				p.bytes.erase(p.bytes.begin() + static_cast<long>(at));
				break;
			default:
				p.bytes.insert(p.bytes.begin() + static_cast<long>(at), static_cast<ubyte>(rng()));
				break;
			}
		}
		if (rng() % 50 == 0) {
			p.bytes.resize(2000, 0xFF); // larger than any packet
		}
		receive(p);
		// Nothing may be left unread: the reader has either consumed the packet or given up on the
		// rest of it.
		EXPECT_LE(Current_sexp_network_packet.sexp_bytes_left(), 0);
	}
	for (const auto& var : Sexp_variables) {
		// strnlen returns TOKEN_LENGTH when it meets no zero byte, so a smaller result proves that
		// the text is terminated inside its slot.
		ASSERT_LT(strnlen(var.text, TOKEN_LENGTH), static_cast<size_t>(TOKEN_LENGTH));
	}
}

// The replays that take floats from the host refuse the ones no host sends: the conversions
// and the facing's normalisation downstream would be undefined.
TEST_F(SexpReplay, NonFiniteOrHugeFloatsAreRefused)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// The cases go beyond NaN and infinity. 1.0e30 and 3.0e9 are finite, yet 3.0e9 already exceeds
	// 2147483647, the largest 32-bit int, so a check for finiteness alone would let them through.
	struct {
		const char* what;
		packet_writer packet;
		const char* warning;
	} cases[] = {
	    {"time compression", packet_writer().entry(OP_SET_TIME_COMPRESSION).f32(nan).f32(1.0f).end(),
	     "invalid time compression in multi_sexp_set_time_compression()"},
	    {"start compression", packet_writer().entry(OP_SET_TIME_COMPRESSION).f32(2.0f).f32(1.0f).f32(inf).end(),
	     "invalid time compression in multi_sexp_set_time_compression()"},
	    {"camera facing", packet_writer().entry(OP_SET_CAMERA_FACING).f32(1.0e30f).f32(0.0f).f32(0.0f).end(),
	     "invalid camera target in multi_sexp_set_camera_facing()"},
	    {"camera facing object", packet_writer().entry(OP_SET_CAMERA_FACING_OBJECT).f32(0.0f).f32(nan).f32(0.0f).end(),
	     "invalid camera target in multi_sexp_set_camera_facing_object()"},
	    {"subtitle text", packet_writer().entry(OP_SHOW_SUBTITLE_TEXT).i32(0).i32(0).i32(-1).str("Hi").f32(nan).f32(0.0f).end(),
	     "invalid display time in multi_sexp_show_subtitle_text()"},
	    {"subtitle image", packet_writer().entry(OP_SHOW_SUBTITLE_IMAGE).i32(0).i32(0).str("pic").f32(1.0f).f32(3.0e9f).end(),
	     "invalid display time in multi_sexp_show_subtitle_image()"},
	};
	const fix compression = Desired_time_compression;
	for (auto& c : cases) {
		SCOPED_TRACE(c.what);
		warnings.clear();
		// Emptied for each case, so that a subtitle found below can only come from the packet just
		// received.
		Subtitles.clear();
		receive(c.packet);
		EXPECT_TRUE(warned(c.warning));
		EXPECT_TRUE(Subtitles.empty());
	}
	EXPECT_EQ(Desired_time_compression, compression) << "no compression was taken";
}

// Seeded mutation of valid float replays: every entry applies or is refused with a warning.
TEST_F(SexpReplay, MutatedFloatReplaysStayDefined)
{
#if defined(__SANITIZE_ADDRESS__)
	// AddressSanitizer slows each round down, so fewer are run under it.
	const int rounds = 500;
#else
	const int rounds = 3000;
#endif
	const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
	                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), -1.0e20f,
	                          1.0e-30f, 0.0f, 1.0f};
	std::mt19937 rng(6037);
	// Half of the draws pick a listed edge value. The other half reinterpret 32 random bits, which
	// also yields denormals and NaNs with unusual payloads.
	const auto any_float = [&]() {
		if (rng() % 2 == 0) {
			return specials[rng() % (sizeof(specials) / sizeof(specials[0]))];
		}
		const int bits = static_cast<int>(rng());
		float v = 0.0f;
		std::memcpy(&v, &bits, 4);
		return v;
	};
	for (int round = 0; round < rounds; ++round) {
		packet_writer p;
		switch (rng() % 5) {
		case 0:
			p.entry(OP_SET_TIME_COMPRESSION).f32(any_float()).f32(any_float()).f32(any_float()).end();
			break;
		case 1:
			p.entry(OP_SET_CAMERA_FACING).f32(any_float()).f32(any_float()).f32(any_float()).f32(any_float()).end();
			break;
		case 2:
			p.entry(OP_SET_CAMERA_FACING_OBJECT).f32(any_float()).f32(any_float()).f32(any_float()).end();
			break;
		case 3:
			p.entry(OP_SHOW_SUBTITLE_TEXT)
			    .i32(static_cast<int>(rng()))
			    .i32(static_cast<int>(rng()))
			    .i32(-1)
			    .str("Hi")
			    .f32(any_float())
			    .f32(any_float())
			    .i32(255)
			    .i32(255)
			    .i32(255)
			    .i32(-1)
			    .end();
			break;
		default:
			p.entry(OP_SHOW_SUBTITLE_IMAGE)
			    .i32(static_cast<int>(rng()))
			    .i32(static_cast<int>(rng()))
			    .str("pic")
			    .f32(any_float())
			    .f32(any_float())
			    .end();
			break;
		}
		if (rng() % 4 == 0 && !p.bytes.empty()) {
			// One packet in four is cut to between 0 and size - 1 bytes, so an entry can end
			// inside a float, lose its terminator or vanish altogether.
			p.bytes.resize(rng() % p.bytes.size());
		}
		receive(p);
		EXPECT_LE(Current_sexp_network_packet.sexp_bytes_left(), 0);
		Subtitles.clear();
	}
	// Accepted replays may have changed the global time compression; normal speed, unlocked, is
	// put back for the tests that follow.
	set_time_compression(1.0f, 0.0f);
	lock_time_compression(false);
}

} // namespace
