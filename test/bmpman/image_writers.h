#pragma once

// Writers of the engine's image formats for tests: every fixture is made here, in memory.

#include <cstdint>
#include <string>
#include <vector>

namespace imgtest {

using bytes = std::vector<uint8_t>;

// Pixels are R, G, B, A rows, top row first.
struct image {
	int w = 0;
	int h = 0;
	bytes rgba;
	static image solid(int w, int h, uint32_t rgba);
	uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// channels 3 drops the alpha channel, 1 writes grey from the red channel.
bytes png(const image& img, int channels = 4);

struct apng_frame {
	image img;
	uint32_t x = 0, y = 0;
	uint16_t delay_num = 1, delay_den = 10;
	uint8_t dispose = 0, blend = 0;
};
// The first frame is the default image (IDAT); sequence numbers run 0, 1, 2 … unless skip_seq
// names one to leave out.
bytes apng(uint32_t w, uint32_t h, const std::vector<apng_frame>& frames, int skip_seq = -1);

// 16-, 24- or 32-bit B G R (A) pixels; rle packs every row as literal packets unless packets given.
bytes tga(const image& img, int bpp, bool top_down = true, bool rle = false);
// A TGA with hand-made pixel bytes after the header.
bytes tga_raw(int w, int h, int bpp, int type, uint8_t descriptor, const bytes& pixel_data);

// 8-bit PCX with the given indices (w x h) and 256-entry R G B palette, run-length encoded.
bytes pcx(int w, int h, const bytes& indices, const bytes& palette);
bytes pcx_raw(int xmin, int xmax, int ymin, int ymax, int bytes_per_line, int version, const bytes& encoded,
              const bytes& palette);

bytes jpg(const image& img, bool grey = false, int quality = 95);

// DDS header for the FourCC ("DXT1", "DXT5", "DX10", or "" for uncompressed RGB of rgb_bits),
// followed by payload.
bytes dds(uint32_t w, uint32_t h, uint32_t mips, const std::string& fourcc, uint32_t rgb_bits, const bytes& payload,
          uint32_t caps2 = 0, uint32_t dxgi_format = 98);
// Stored size of the full chain of a DDS.
size_t dds_chain_size(uint32_t w, uint32_t h, uint32_t mips, size_t block_bytes_or_pixel_bytes, bool compressed);

// KTX1 of one internal format with the given levels (each written with its own imageSize).
bytes ktx(uint32_t w, uint32_t h, uint32_t internal_format, const std::vector<bytes>& levels,
          uint32_t endianness = 0x04030201, uint32_t faces = 1, uint32_t gl_type = 0);

// ANI version 2: palette, key table of the given frames, and packed frames (method byte included).
// Key entries store each frame's number plus key_number_base.
bytes ani(int w, int h, int fps, const bytes& palette, const std::vector<bytes>& packed_frames,
          const std::vector<int>& key_frames = {0}, int key_number_base = 0);

} // namespace imgtest
