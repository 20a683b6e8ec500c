#pragma once

// Shows the movie player's current picture: its planes become textures, drawn as one screen
// rectangle (YUV pictures through the movie material, BGR and BGRA ones through the unlit one).

#include <array>
#include <memory>

#include "cutscene/Decoder.h"
#include "graphics/material.h"

namespace cutscene {
namespace player {

class VideoPresenter {
  public:
	explicit VideoPresenter(const MovieProperties& props);
	~VideoPresenter();
	VideoPresenter(const VideoPresenter&) = delete;
	VideoPresenter& operator=(const VideoPresenter&) = delete;

	void uploadVideoFrame(VideoFrame* frame);
	void displayFrame(float x1, float y1, float x2, float y2, float alpha);

	int planeTextureHandle(size_t plane) const { return _planeTextureHandles[plane]; }

  private:
	MovieProperties _properties;
	std::array<int, 3> _planeTextureHandles{{-1, -1, -1}};
	std::array<std::unique_ptr<ubyte[]>, 3> _planeTextureBuffers;
	std::array<size_t, 3> _planeBufferSizes{{0, 0, 0}};
	std::array<FrameSize, 3> _planeSizes;
	movie_material _movie_material;
	material _rgb_material;
};

} // namespace player
} // namespace cutscene
