/*
 * Converts texts to and from three scrambled formats, told apart by a four-byte signature.
 * unencrypt picks the decoder by signature and copies content it does not recognise. The two older
 * formats XOR each byte with the low byte of its position, and the 7-bit one also packs the
 * characters. The newer format XORs 16-bit words with a key table and a running checksum, and both
 * of its directions call encrypt_init first because the table must be unmasked before use.
 */
#include "parse/encrypt.h"

#include <algorithm>

#include "cfile/cfile.h"

int Encrypt_inited = 0;

namespace {

constexpr int Num_keys = 11;
constexpr int Block_bytes = Num_keys * 2;
constexpr ushort Key_mask = 0x6A3D;
constexpr ushort Chain_seed = 0x2F19;

// Kept masked so the words do not sit in the binary as they are used.
ushort Lvl1_keys[Num_keys] = {0x1C27, 0x8E41, 0x33D5, 0xA07B, 0x5F92, 0xC6E8,
                              0x0B5C, 0x79A3, 0xE214, 0x4D6F, 0x9830};

// Builds the value byte by byte, so host byte order and alignment do not matter: 55 1A 33 5C reads
// as 0x5C331A55. The unsigned view prevents sign extension.
uint read_signature(const char* bytes)
{
	const auto* b = reinterpret_cast<const ubyte*>(bytes);
	return static_cast<uint>(b[0]) | (static_cast<uint>(b[1]) << 8) | (static_cast<uint>(b[2]) << 16) |
	       (static_cast<uint>(b[3]) << 24);
}

void write_signature(char* out, uint signature)
{
	for (int i = 0; i < 4; ++i) {
		out[i] = static_cast<char>((signature >> (8 * i)) & 0xFF);
	}
}

void copy_unchanged(const char* scrambled_text, int scrambled_len, char* text, int* text_len)
{
	// A zero or negative length copies nothing; cast to size_t, a negative one would become huge.
	// As in the decoders, no terminating zero is added.
	if (scrambled_len > 0) {
		memcpy(text, scrambled_text, static_cast<size_t>(scrambled_len));
	}
	*text_len = scrambled_len;
}

// The same step scrambles and unscrambles; the chain always follows the scrambled bytes.
void keyed_blocks(const char* in, char* out, int len, bool decoding)
{
	ushort chain = Chain_seed;
	for (int start = 0; start < len; start += Block_bytes) {
		// Only the last block can be shorter: 50 bytes give blocks of 22, 22 and 6.
		const int size = std::min(Block_bytes, len - start);
		// When decoding, the input is the scrambled side, so the next chain value comes from it.
		// When encoding, this value goes unused and the chain comes from the output instead.
		const ushort next_if_decoding = chksum_add_short(chain, in + start, size);
		// A full block uses all eleven keys, a 6-byte block the first three. XOR undoes itself, so
		// one loop serves both directions.
		for (int k = 0; k * 2 + 1 < size; ++k) {
			const int at = start + k * 2;
			const ushort word = static_cast<ushort>(static_cast<ubyte>(in[at]) | (static_cast<ubyte>(in[at + 1]) << 8));
			const ushort mixed = static_cast<ushort>(word ^ Lvl1_keys[k] ^ chain);
			out[at] = static_cast<char>(mixed & 0xFF);
			out[at + 1] = static_cast<char>(mixed >> 8);
		}
		// An odd byte can only end the last block, because full blocks have an even size; it
		// passes through unchanged.
		if (size % 2 != 0) {
			out[start + size - 1] = in[start + size - 1];
		}
		chain = decoding ? next_if_decoding : chksum_add_short(chain, out + start, size);
	}
}

} // namespace

void encrypt_init()
{
	// A second pass would XOR the mask back in, so the table is unmasked only once.
	if (Encrypt_inited) {
		return;
	}
	for (auto& key : Lvl1_keys) {
		key ^= Key_mask;
	}
	Encrypt_inited = 1;
}

// The scrambled format depends on this checksum: if its result changed, existing files would no
// longer decode past their first block.
ushort chksum_add_short(ushort seed, const char* buffer, int size)
{
	return cf_add_chksum_short(seed, buffer, size);
}

int is_encrypted(const char* scrambled_text)
{
	const uint sig = read_signature(scrambled_text);
	return (sig == Encrypt_signature || sig == Encrypt_signature_8bit || sig == Encrypt_new_signature) ? 1 : 0;
}

int is_old_encrypt(const char* scrambled_text)
{
	const uint sig = read_signature(scrambled_text);
	return (sig == Encrypt_signature || sig == Encrypt_signature_8bit) ? 1 : 0;
}

const char* encrypt_type(const char* scrambled_text)
{
	switch (read_signature(scrambled_text)) {
	case Encrypt_signature:
		return "Vantor 1 type encryption, 7-bit";
	case Encrypt_signature_8bit:
		return "Vantor 1 type encryption, 8-bit";
	case Encrypt_new_signature:
		return "Vantor 2 type encryption";
	default:
		return "Not encrypted or unknown encryption type";
	}
}

void unencrypt(const char* scrambled_text, int scrambled_len, char* text, int* text_len)
{
	if (scrambled_len < 4) {
		copy_unchanged(scrambled_text, scrambled_len, text, text_len);
		return;
	}
	const uint sig = read_signature(scrambled_text);
	if (sig == Encrypt_new_signature) {
		unencrypt_new(scrambled_text, scrambled_len, text, text_len);
		return;
	}
	if (sig != Encrypt_signature && sig != Encrypt_signature_8bit) {
		copy_unchanged(scrambled_text, scrambled_len, text, text_len);
		return;
	}

	const auto* data = reinterpret_cast<const ubyte*>(scrambled_text + 4);
	const int n = scrambled_len - 4;
	// Positions count from the first byte after the signature and wrap at 256: byte 0 is unchanged
	// and byte 257 is XORed with 1.
	auto byte_at = [data](int i) { return static_cast<ubyte>(data[i] ^ (i & 0xFF)); };

	if (sig == Encrypt_signature_8bit) {
		for (int i = 0; i < n; ++i) {
			text[i] = static_cast<char>(byte_at(i));
		}
		*text_len = n;
		return;
	}

	// Eight 7-bit characters per run of seven bytes, most significant bit first; character j of a
	// run is complete once byte j of the run is there.
	int out = 0;
	for (int run = 0; run * 7 < n; ++run) {
		const int base = run * 7;
		const int avail = std::min(7, n - base);
		uint64 bits = 0;
		for (int k = 0; k < avail; ++k) {
			// Byte 0 lands in bits 48 to 55 and byte 6 in bits 0 to 7, also when the run is short.
			bits |= static_cast<uint64>(byte_at(base + k)) << (8 * (6 - k));
		}
		for (int j = 0; j < avail; ++j) {
			// Character 0 sits in bits 49 to 55 and character 6 in bits 7 to 13. A short run of
			// two bytes yields two characters.
			text[out++] = static_cast<char>((bits >> (49 - 7 * j)) & 0x7F);
		}
		if (avail == 7) {
			const char last = static_cast<char>(bits & 0x7F);
			// Seven characters also fill seven bytes, leaving seven zero padding bits, so a zero
			// here is taken as padding and not as an eighth character.
			if (last != 0) {
				text[out++] = last;
			}
		}
	}
	*text_len = out;
}

void unencrypt_new(const char* scrambled_text, int scrambled_len, char* text, int* text_len)
{
	if (scrambled_len < 4 || read_signature(scrambled_text) != Encrypt_new_signature) {
		copy_unchanged(scrambled_text, scrambled_len, text, text_len);
		return;
	}
	encrypt_init();
	keyed_blocks(scrambled_text + 4, text, scrambled_len - 4, true);
	*text_len = scrambled_len - 4;
}

void encrypt_new(const char* text, int text_len, char* scrambled_text, int* scrambled_len)
{
	encrypt_init();
	write_signature(scrambled_text, Encrypt_new_signature);
	keyed_blocks(text, scrambled_text + 4, text_len, false);
	*scrambled_len = text_len + 4;
}

void encrypt(char* text, int text_len, char* scrambled_text, int* scrambled_len, int use_8bit, bool new_encrypt)
{
	if (new_encrypt) {
		encrypt_new(text, text_len, scrambled_text, scrambled_len);
		return;
	}
	for (int i = 0; i < text_len; ++i) {
		// Cut to seven bits, 0x92 would become the control character 0x12. The replacement alters
		// the caller's own buffer.
		if (static_cast<ubyte>(text[i]) == 0x92) {
			text[i] = '\'';
		}
	}
	write_signature(scrambled_text, use_8bit ? Encrypt_signature_8bit : Encrypt_signature);
	auto* out = reinterpret_cast<ubyte*>(scrambled_text + 4);
	int n = 0;
	if (use_8bit) {
		memcpy(out, text, static_cast<size_t>(text_len));
		n = text_len;
	} else {
		uint bit_buffer = 0;
		int bit_count = 0;
		for (int i = 0; i < text_len; ++i) {
			bit_buffer = (bit_buffer << 7) | (static_cast<ubyte>(text[i]) & 0x7F);
			bit_count += 7;
			// At most 7 bits are left over from earlier characters, so no more than 14 are pending
			// and each character completes at most one byte.
			while (bit_count >= 8) {
				bit_count -= 8;
				out[n++] = static_cast<ubyte>((bit_buffer >> bit_count) & 0xFF);
			}
		}
		// Leftover bits move to the top of a last byte padded with zeros: a lone "A" (0x41) is
		// stored as 0x82.
		if (bit_count > 0) {
			out[n++] = static_cast<ubyte>((bit_buffer << (8 - bit_count)) & 0xFF);
		}
	}
	// The XOR covers the packed bytes, so decoding must undo it before unpacking.
	for (int i = 0; i < n; ++i) {
		out[i] = static_cast<ubyte>(out[i] ^ (i & 0xFF));
	}
	*scrambled_len = n + 4;
}
