#pragma once

// Fixture writers for the engine's own binary formats (package archives, LZ41 files) and a
// temporary folder per test.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace data_fixtures {

class TempFolder {
  public:
	TempFolder();
	~TempFolder();
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::filesystem::path& path() const { return m_path; }
	// Writes bytes to a file below the folder (creating folders) and returns its full path.
	std::string write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
	std::string write(const std::string& relative, const std::string& text) const;

  private:
	std::filesystem::path m_path;
};

std::vector<uint8_t> read_file(const std::string& path);

// One step of a package directory walk: a folder entry (enter, or ".." to leave) or a file.
struct QpEntry {
	std::string name;
	std::vector<uint8_t> data; // empty: folder entry
	int32_t write_time = 1000;

	static QpEntry folder(const std::string& name) { return {name, {}, 0}; }
	static QpEntry file(const std::string& name, const std::string& text)
	{
		return {name, std::vector<uint8_t>(text.begin(), text.end()), 1000};
	}
	static QpEntry file(const std::string& name, const std::vector<uint8_t>& bytes)
	{
		return {name, bytes, 1000};
	}
};

// A package: 16-byte header, the files' data, then 44-byte directory entries in walk order.
std::vector<uint8_t> make_qp(const std::vector<QpEntry>& walk);

// An LZ41 file: magic, LZ4 blocks of block_size uncompressed bytes, offset table, trailer.
std::vector<uint8_t> make_lz41(const std::vector<uint8_t>& plain, int block_size);

// Bytes with some repetition, so they compress, and a position-dependent pattern, so misplaced
// reads show.
std::vector<uint8_t> sample_bytes(size_t count, uint32_t seed = 1);

void put_le32(std::vector<uint8_t>& out, size_t at, uint32_t value);

} // namespace data_fixtures
