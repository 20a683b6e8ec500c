#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "cutscene/player/VideoPresenter.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"

namespace {

// A decoded YUV 4:2:0 picture with packed planes, as the movie decoder hands them over.
class PackedYuvFrame : public cutscene::VideoFrame {
  public:
	PackedYuvFrame(size_t w, size_t h) : m_w(w), m_h(h)
	{
		for (size_t p = 0; p < 3; ++p) {
			const FrameSizeT s = size(p);
			m_planes[p] = std::make_unique<uint8_t[]>(s.stride * s.height);
			memset(m_planes[p].get(), static_cast<int>(40 * p + 16), s.stride * s.height);
		}
	}
	size_t getPlaneNumber() override { return 3; }
	cutscene::FrameSize getPlaneSize(size_t plane) override { return size(plane); }
	void* getPlaneData(size_t plane) override { return m_planes[plane].get(); }

  private:
	using FrameSizeT = cutscene::FrameSize;
	FrameSizeT size(size_t plane) const
	{
		const size_t w = plane == 0 ? m_w : m_w / 2;
		const size_t h = plane == 0 ? m_h : m_h / 2;
		return {w, h, w};
	}
	size_t m_w;
	size_t m_h;
	std::unique_ptr<uint8_t[]> m_planes[3];
};

} // namespace

// One 1280x720 movie picture into the presenter's three plane textures: the copy into the plane
// buffers and the texture update calls (the backend's upload itself is a no-op here).
static void BM_MovieYuvFrameUpload(benchmark::State& state)
{
	cutscene::MovieProperties props;
	props.size = {1280, 720, 1280};
	props.fps = 30.0f;
	props.pixelFormat = cutscene::FramePixelFormat::YUV420;
	// The presenter's plane textures are bitmaps of the manager, over a backend that keeps nothing.
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	gr_stub_init();
	if (bm_inited) {
		bm_close();
	}
	bm_init();
	const auto saved_mode = gr_screen.mode;
	gr_screen.mode = GraphicsAPI::Default;
	size_t touched = 0;
	const auto saved_update = gr_screen.gf_update_texture;
	gr_screen.gf_update_texture = [&touched](int, int, const ubyte* data, int w, int h) {
		touched += static_cast<size_t>(w) * h;
		benchmark::DoNotOptimize(data[0]);
	};
	{
		cutscene::player::VideoPresenter presenter(props);
		PackedYuvFrame frame(1280, 720);
		for (auto _ : state) {
			presenter.uploadVideoFrame(&frame);
		}
	}
	state.SetBytesProcessed(static_cast<int64_t>(touched));
	gr_screen.gf_update_texture = saved_update;
	gr_screen.mode = saved_mode;
	bm_close();
}
BENCHMARK(BM_MovieYuvFrameUpload)->Unit(benchmark::kMicrosecond);
