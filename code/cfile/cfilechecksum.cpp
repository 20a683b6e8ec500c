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

// Sums from the handle's current position; exactly one of the outputs is given.
int cf_chksum_do(CFILE* cfile, ushort* chk_short, uint* chk_long, int max_size)
{
	if (chk_short != nullptr) {
		Assert(!chk_long);
		*chk_short = 0;
	} else {
		Assert(chk_long);
		*chk_long = 0;
	}
	if (max_size < 0) {
		cfseek(cfile, 0, CF_SEEK_SET);
		max_size = cfilelength(cfile);
	}

	ubyte buf[Chunk_size];
	ushort sum16 = 0;
	uint crc = 0;
	int done = 0;
	while (done < max_size) {
		const int want = std::min(static_cast<int>(Chunk_size), max_size - done);
		const int got = cfread(buf, 1, want, cfile);
		if (got <= 0) {
			break;
		}
		if (chk_short != nullptr) {
			sum16 = cf_add_chksum_short(sum16, buf, got);
		} else {
			crc = cf_add_chksum_long(crc, buf, static_cast<size_t>(got));
		}
		done += got;
	}
	if (chk_short != nullptr) {
		*chk_short = sum16;
	} else {
		*chk_long = crc;
	}
	return 1;
}

int chksum_by_name(const char* filename, ushort* chk_short, uint* chk_long, int max_size, int cf_type)
{
	if (chk_short != nullptr) {
		*chk_short = 0;
	}
	if (chk_long != nullptr) {
		*chk_long = 0;
	}
	CFILE* cfile = cfopen(filename, "rt", cf_type);
	if (cfile == nullptr) {
		return 0;
	}
	const int result = cf_chksum_do(cfile, chk_short, chk_long, max_size);
	cfclose(cfile);
	return result;
}

int chksum_handle(CFILE* file, ushort* chk_short, uint* chk_long, int max_size)
{
	const int position = cftell(file);
	if (position < 0 || cfseek(file, 0, CF_SEEK_SET) != 0) {
		return 0;
	}
	const int result = cf_chksum_do(file, chk_short, chk_long, max_size);
	cfseek(file, position, CF_SEEK_SET);
	return result;
}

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

int cf_chksum_long(const char* filename, uint* chksum, int max_size, int cf_type)
{
	return chksum_by_name(filename, nullptr, chksum, max_size, cf_type);
}

int cf_chksum_short(const char* filename, ushort* chksum, int max_size, int cf_type)
{
	return chksum_by_name(filename, chksum, nullptr, max_size, cf_type);
}

int cf_chksum_long(CFILE* file, uint* chksum, int max_size)
{
	return chksum_handle(file, nullptr, chksum, max_size);
}

int cf_chksum_short(CFILE* file, ushort* chksum, int max_size)
{
	return chksum_handle(file, chksum, nullptr, max_size);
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
