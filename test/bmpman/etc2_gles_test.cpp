/*
 * Checks the ETC2 encoder against the GL driver's own decoder: a synthetic 8x8 image is
 * compressed, uploaded as a compressed texture, drawn one texel per pixel and read back for
 * comparison. SetUp creates the hidden window and the GL ES 3.0 context that the GL calls in
 * decode depend on, and TearDown releases them. The test takes this path once for RGB blocks and
 * once for RGBA with EAC alpha. It accepts a bounded error because the format is lossy.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "ddsutils/etc2encode.h"
#include "graphics/gl_test_env.h"

namespace {

// Draws a texture of compressed blocks into an 8x8 framebuffer on the offscreen GL ES context
// and reads the decoded texels back.
class Etc2GlesTest : public ::testing::Test {
  protected:
	static void SetUpTestSuite() { graphicstest::keep_gl_driver_loaded(); }
	void SetUp() override
	{
		// The last argument 0 keeps a driver already chosen in the environment. SDL reads the
		// variable while it initialises video, so it must be set first.
		setenv("SDL_VIDEODRIVER", "offscreen", 0);
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
		// The attributes apply only to windows and contexts created afterwards. ES 3.0 has the
		// ETC2 formats in core, so no extension has to be looked up.
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
		window = SDL_CreateWindow("etc2", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		ASSERT_NE(window, nullptr) << SDL_GetError();
		context = SDL_GL_CreateContext(window);
		ASSERT_NE(context, nullptr) << SDL_GetError();
	}
	void TearDown() override
	{
		// TearDown also runs after an ASSERT in SetUp has failed, so either pointer may still be
		// null.
		if (context != nullptr) {
			SDL_GL_DeleteContext(context);
		}
		if (window != nullptr) {
			SDL_DestroyWindow(window);
		}
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}

	// RGBA texels of an 8x8 texture of the given format and block bytes.
	static std::vector<uint8_t> decode(GLenum format, const std::vector<uint8_t>& blocks)
	{
		GLuint tex = 0, fbo = 0, rb = 0;
		glGenTextures(1, &tex);
		glBindTexture(GL_TEXTURE_2D, tex);
		glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, 8, 8, 0, static_cast<GLsizei>(blocks.size()), blocks.data());
		// The default minifying filter needs mipmaps. With only level 0 uploaded the texture would
		// be incomplete and sample as black.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		glGenRenderbuffers(1, &rb);
		glBindRenderbuffer(GL_RENDERBUFFER, rb);
		glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
		glGenFramebuffers(1, &fbo);
		glBindFramebuffer(GL_FRAMEBUFFER, fbo);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);

		// The corners come from gl_VertexID (0 to 3 give (0,0), (1,0), (0,1), (1,1)), so no vertex
		// buffer is needed. Texture row 0 lands in framebuffer row 0, and the read-back needs no
		// flip.
		const char* vs = "#version 300 es\nout vec2 uv;\nvoid main() {\n"
		                 "vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
		                 "uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
		const char* fs = "#version 300 es\nprecision mediump float;\nin vec2 uv;\nuniform sampler2D t;\n"
		                 "out vec4 c;\nvoid main() { c = texture(t, uv); }\n";
		auto compile = [](GLenum type, const char* src) {
			const GLuint s = glCreateShader(type);
			glShaderSource(s, 1, &src, nullptr);
			glCompileShader(s);
			return s;
		};
		const GLuint prog = glCreateProgram();
		glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
		glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fs));
		glLinkProgram(prog);
		glUseProgram(prog);
		glViewport(0, 0, 8, 8);
		glDisable(GL_BLEND);
		glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
		std::vector<uint8_t> out(8 * 8 * 4);
		glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
		glDeleteProgram(prog);
		glDeleteFramebuffers(1, &fbo);
		glDeleteRenderbuffers(1, &rb);
		glDeleteTextures(1, &tex);
		return out;
	}

	SDL_Window* window = nullptr;
	SDL_GLContext context = nullptr;
};

TEST_F(Etc2GlesTest, EncodedBlocksDecodeCloseToTheirSource)
{
	// B G R A source: a gradient with a hard edge and an alpha ramp.
	std::vector<uint8_t> bgra(8 * 8 * 4);
	// The green edge at y = 4 falls between two block rows, so within one 4x4 block green is
	// constant while red and alpha ramp.
	for (int y = 0; y < 8; ++y) {
		for (int x = 0; x < 8; ++x) {
			uint8_t* p = &bgra[(y * 8 + x) * 4];
			p[2] = static_cast<uint8_t>(x * 30);
			p[1] = static_cast<uint8_t>(y < 4 ? 40 : 200);
			p[0] = static_cast<uint8_t>(100 + y * 10);
			p[3] = static_cast<uint8_t>(x * 36);
		}
	}
	struct Case {
		GLenum format;
		bool alpha;
	};
	for (const Case c : {Case{GL_COMPRESSED_RGB8_ETC2, false}, Case{GL_COMPRESSED_RGBA8_ETC2_EAC, true}}) {
		SCOPED_TRACE(c.alpha ? "RGBA EAC" : "RGB");
		// An 8x8 image is 2x2 blocks: 32 bytes as RGB, 64 with alpha.
		std::vector<uint8_t> blocks(4 * (c.alpha ? 16 : 8));
		if (c.alpha) {
			etc2::CompressEtc2Rgba(bgra.data(), blocks.data(), 4, 8, true);
		} else {
			etc2::CompressEtc2Rgb(bgra.data(), blocks.data(), 4, 8, true);
		}
		const std::vector<uint8_t> rgba = decode(c.format, blocks);
		int worst = 0;
		long total = 0;
		for (int y = 0; y < 8; ++y) {
			for (int x = 0; x < 8; ++x) {
				const uint8_t* src = &bgra[(y * 8 + x) * 4];
				const uint8_t* got = &rgba[(y * 8 + x) * 4];
				// The source is B G R A and the read-back R G B A, hence the crossed indices 0 and
				// 2. A format without alpha must sample as 255.
				const int diffs[4] = {std::abs(got[0] - src[2]), std::abs(got[1] - src[1]), std::abs(got[2] - src[0]),
				                      c.alpha ? std::abs(got[3] - src[3]) : std::abs(got[3] - 255)};
				for (const int d : diffs) {
					worst = std::max(worst, d);
					total += d;
				}
			}
		}
		EXPECT_LE(worst, 40);
		// Integer division drops the remainder over the 256 samples, so a total of 2303 still
		// passes.
		EXPECT_LE(total / (8 * 8 * 4), 8);
	}
}

} // namespace
