#pragma once

// The OpenGL ES renderer on SDL's offscreen driver at 640x480, started and closed by one benchmark
// so none outlives its context. The clock runs too: the post chain reads it.

#include <imgui.h>

#include <cstdlib>
#include <memory>

#include "graphics/2d.h"
#include "io/timer.h"
#include "osapi/osregistry.h"
#include "vantor2/gr_sdl.h"

class BenchRenderer {
  public:
	explicit BenchRenderer(AntiAliasMode aa = AntiAliasMode::None)
	{
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		os_init_registry_stuff(nullptr, nullptr);
		if (ImGui::GetCurrentContext() == nullptr) {
			ImGui::CreateContext();
		}
		timer_init();
		Gr_aa_mode = aa;
		started_ = gr_init(std::make_unique<SDLGraphicsOperations>(), GraphicsAPI::Default, 640, 480, -1);
	}
	~BenchRenderer()
	{
		gr_close();
		Gr_aa_mode = AntiAliasMode::None;
		timer_close();
		os_deinit_registry_stuff();
	}
	BenchRenderer(const BenchRenderer&) = delete;
	BenchRenderer& operator=(const BenchRenderer&) = delete;
	bool started() const { return started_; }

  private:
	bool started_ = false;
};
