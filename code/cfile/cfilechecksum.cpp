// The engine's own file checksums: a table-driven reflected CRC-32 whose register starts at 0 and
// gets no final complement, and a 16-bit running sum. Neither is a library's standard value, and
// both must stay equal to the values other installations compute. They identify files; they
// authenticate nothing.
#include <algorithm>
#include <cstdio>

#include "cfile/cfile.h"

namespace {

constexpr size_t Chunk_size = 512;
constexpr size_t Pack_safe_size = 2 * 1024 * 1024;
constexpr size_t Pack_header_offset = 32;

uint CRCTable[256];
bool Crc_table_built = false;

} // namespace

void cf_chksum_long_init()
{
	for (uint i = 0; i < 256; ++i) {
		uint crc = i;
		for (int bit = 0; bit < 8; ++bit) {
			crc = (crc & 1) ? ((crc >> 1) ^ 0xEDB88320u) : (crc >> 1);
		}
		CRCTable[i] = crc;
	}
	Crc_table_built = true;
}

uint cf_add_chksum_long(uint seed, const void* buffer, size_t size)
{
	// Built-in files and the unscrambler may be summed before the file system has started.
	if (!Crc_table_built) {
		cf_chksum_long_init();
	}
	const auto* bytes = static_cast<const ubyte*>(buffer);
	uint crc = seed;
	for (size_t i = 0; i < size; ++i) {
		crc = (crc >> 8) ^ CRCTable[(crc ^ bytes[i]) & 0xFF];
	}
	return crc;
}

ushort cf_add_chksum_short(ushort seed, const void* buffer, int size)
{
	const auto* bytes = static_cast<const ubyte*>(buffer);
	uint sum1 = seed;
	uint sum2 = seed;
	for (int i = 0; i < size; ++i) {
		sum1 += bytes[i];
		if (sum1 >= 255) {
			sum1 -= 255;
		}
		sum2 += sum1;
	}
	return static_cast<ushort>((sum1 << 8) + (sum2 % 255));
}

int cf_chksum_pack(const TQX_string& filename, uint* chk_long, bool full)
{
	if (chk_long == nullptr) {
		Int3();
		return 0;
	}
	*chk_long = 0;
	FILE* fp = fopen(filename.c_str(), "rb");
	if (fp == nullptr) {
		return 0;
	}
	fseek(fp, 0, SEEK_END);
	const long end = ftell(fp);
	const size_t length = end > 0 ? static_cast<size_t>(end) : 0;

	size_t to_read = length;
	if (!full) {
		const size_t range = std::min(length, Pack_safe_size);
		if (range <= Pack_header_offset) {
			// Too small for the quick form: no checksum, and not a success.
			mprintf(("max_size (%zu) > header_offset in packfile %s\n", range, filename.c_str()));
			fclose(fp);
			return 0;
		}
		to_read = range - Pack_header_offset;
	}
	fseek(fp, static_cast<long>(length - to_read), SEEK_SET);

	ubyte buf[Chunk_size];
	uint crc = 0;
	while (to_read > 0) {
		const size_t got = fread(buf, 1, std::min(Chunk_size, to_read), fp);
		if (got == 0) {
			break;
		}
		crc = cf_add_chksum_long(crc, buf, got);
		to_read -= got;
	}
	fclose(fp);
	*chk_long = crc;
	return 1;
}
