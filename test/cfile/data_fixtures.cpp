/*
 * Builds the input for the file tests: a scratch folder on disk that lives as long as its
 * TempFolder, and byte images of packages and LZ41 files put together in memory. Both image
 * builders write their numbers through put_le32, which can also overwrite a value already in
 * place, so a test can damage a finished file at a chosen position.
 */
#include "cfile/data_fixtures.h"

#include <fstream>
#include <random>

#include <lz4.h>

namespace data_fixtures {

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
	std::random_device rd;
	// Two levels deep, so nothing mistakes it for a drive root.
	m_path = fs::temp_directory_path() / ("vt2-data-" + std::to_string(rd()) + "-" + std::to_string(rd())) / "game";
	fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
	std::error_code ec;
	// Removes the randomly named parent, not just the inner game folder. The error_code overload
	// keeps a failed removal from throwing out of the destructor.
	fs::remove_all(m_path.parent_path(), ec);
}

std::string TempFolder::write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
	const fs::path full = m_path / relative;
	fs::create_directories(full.parent_path());
	std::ofstream out(full, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return full.string();
}

std::string TempFolder::write(const std::string& relative, const std::string& text) const
{
	return write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_le32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
	// Grows the vector when the value does not fit, filling a gap with zeros; otherwise it patches
	// in place. 0x31345A4C is stored as 4C 5A 34 31, the text LZ41.
	if (out.size() < at + 4) {
		out.resize(at + 4);
	}
	for (int i = 0; i < 4; ++i) {
		out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
	}
}

namespace {

void append_le32(std::vector<uint8_t>& out, uint32_t value)
{
	put_le32(out, out.size(), value);
}

} // namespace

std::vector<uint8_t> make_qp(const std::vector<QpEntry>& walk)
{
	std::vector<uint8_t> out = {'V', 'P', 'V', 'P'};
	append_le32(out, 2);
	append_le32(out, 0); // directory offset, patched below
	append_le32(out, static_cast<uint32_t>(walk.size()));

	std::vector<uint32_t> offsets;
	for (const auto& e : walk) {
		offsets.push_back(static_cast<uint32_t>(out.size()));
		out.insert(out.end(), e.data.begin(), e.data.end());
	}
	put_le32(out, 8, static_cast<uint32_t>(out.size()));
	for (size_t i = 0; i < walk.size(); ++i) {
		const auto& e = walk[i];
		append_le32(out, e.data.empty() ? 0 : offsets[i]);
		append_le32(out, static_cast<uint32_t>(e.data.size()));
		char name[32] = {};
		// Copies at most 31 characters, so the zeroed array always keeps a terminating zero.
		e.name.copy(name, sizeof(name) - 1);
		out.insert(out.end(), name, name + sizeof(name));
		append_le32(out, static_cast<uint32_t>(e.write_time));
	}
	return out;
}

std::vector<uint8_t> make_lz41(const std::vector<uint8_t>& plain, int block_size)
{
	// The first offset is 4, just past the magic, and the extra one after the loop marks where the
	// last block ends. Blocks are compressed independently, so a reader can decode one alone.
	// block_size must be positive, or the loop would not advance.
	std::vector<uint8_t> out = {'L', 'Z', '4', '1'};
	std::vector<uint32_t> offsets;
	std::vector<char> scratch(static_cast<size_t>(LZ4_compressBound(block_size)));
	for (size_t start = 0; start < plain.size(); start += static_cast<size_t>(block_size)) {
		const int n = static_cast<int>(std::min(plain.size() - start, static_cast<size_t>(block_size)));
		offsets.push_back(static_cast<uint32_t>(out.size()));
		const int packed = LZ4_compress_default(reinterpret_cast<const char*>(plain.data() + start),
		                                        scratch.data(), n, static_cast<int>(scratch.size()));
		out.insert(out.end(), scratch.begin(), scratch.begin() + packed);
	}
	offsets.push_back(static_cast<uint32_t>(out.size()));
	for (const uint32_t off : offsets) {
		append_le32(out, off);
	}
	append_le32(out, static_cast<uint32_t>(offsets.size()));
	append_le32(out, static_cast<uint32_t>(plain.size()));
	append_le32(out, static_cast<uint32_t>(block_size));
	return out;
}

std::vector<uint8_t> sample_bytes(size_t count, uint32_t seed)
{
	std::mt19937 rng(seed);
	std::vector<uint8_t> out(count);
	for (size_t i = 0; i < count; ++i) {
		// About a quarter of the bytes are random. The rest are letters in runs of three that
		// repeat after 78 positions; index 7, for example, gives 'c'.
		out[i] = (rng() % 4 == 0) ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>('a' + (i / 3) % 26);
	}
	return out;
}

} // namespace data_fixtures
