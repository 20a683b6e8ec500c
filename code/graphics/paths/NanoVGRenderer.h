#pragma once

// The render backend of the vector-graphics tessellator: it queues fills, strokes and triangles
// during a frame and replays them at the flush through the engine's materials, one vertex buffer
// and one uniform buffer, with the stencil passes non-convex fills and strokes need. Its images are
// engine bitmaps.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/paths/nanovg.h"
#include "graphics/util/UniformBuffer.h"

namespace graphics {

enum class NanoVGShaderType : std::int32_t { FillGradient = 0, FillImage = 1, Simple = 2, Image = 3 };

// The uniform block "NanoVGUniformData" of the vector-path shader; matrices are 3 columns of 4.
struct nanovg_draw_data {
	float scissorMat[12];
	float paintMat[12];
	float innerCol[4];
	float outerCol[4];
	float scissorExt[2];
	float scissorScale[2];
	float extent[2];
	float radius;
	float feather;
	float strokeMult;
	float strokeThr;
	std::int32_t texType;
	NanoVGShaderType type;
	float viewSize[2];
	std::int32_t texArrayIndex;
	float pad3;
};
static_assert(sizeof(nanovg_draw_data) == 192, "the layout of the shader's uniform block");

namespace paths {

class NanoVGRenderer {
  public:
	enum class CallType { Fill, ConvexFill, Stroke, Triangles };

	struct DrawCall {
		CallType type = CallType::Fill;
		std::uint32_t triangleOffset = 0;
		std::uint32_t triangleCount = 0;
		std::uint32_t pathOffset = 0;
		std::uint32_t pathCount = 0;
		size_t uniformIndex = 0;
		int image = 0;
	};
	struct Path {
		std::uint32_t fillOffset = 0, fillCount = 0;
		std::uint32_t strokeOffset = 0, strokeCount = 0;
	};

	NanoVGRenderer() = default;
	NanoVGRenderer(const NanoVGRenderer&) = delete;
	NanoVGRenderer& operator=(const NanoVGRenderer&) = delete;

	// Creates the vertex buffer and the materials; false when that fails.
	bool initialize();
	void setViewport(int width, int height);
	void renderFill(const NVGpaint* paint, const NVGscissor* scissor, float fringe, const float* bounds,
	                const NVGpath* paths, int npaths);
	void renderStroke(const NVGpaint* paint, const NVGscissor* scissor, float fringe, float strokeWidth,
	                  const NVGpath* paths, int npaths);
	void renderTriangles(const NVGpaint* paint, const NVGscissor* scissor, const NVGvertex* verts, int nverts);
	void renderFlush();
	void renderCancel();

	int createTexture(int type, int w, int h, int imageFlags, const unsigned char* data);
	int updateTexture(int image, int x, int y, int w, int h, const unsigned char* data);
	int deleteTexture(int image);
	int getTextureSize(int image, int* w, int* h);

	// What the frame has queued, for tools and checks.
	const std::vector<DrawCall>& drawCalls() const { return _drawCalls; }
	const std::vector<nanovg_draw_data>& uniformData() const { return _uniformData; }
	const std::vector<Path>& paths() const { return _paths; }
	const std::vector<NVGvertex>& vertices() const { return _vertices; }

  private:
	struct Image {
		int bitmap = -1;
		std::unique_ptr<ubyte[]> data;
		int type = 0;
		int flags = 0;
		int width = -1;
		int height = -1;
	};

	nanovg_draw_data& addUniformData();
	bool convertPaint(nanovg_draw_data* frag, const NVGpaint* paint, const NVGscissor* scissor, float width,
	                  float fringe, float strokeThr);
	void materialSetTexture(material& mat, int image) const;
	void bindUniform(size_t index);
	void drawTriangles(const DrawCall& call);
	void drawConvexFill(const DrawCall& call);
	void drawFill(const DrawCall& call);
	void drawStroke(const DrawCall& call);

	gr_buffer_handle _vertexBuffer;
	vertex_layout _vertexLayout;
	std::unique_ptr<util::UniformBuffer> _uniformBuffer;

	nanovg_material _trianglesMaterial;
	nanovg_material _triangleFillMaterial;
	nanovg_material _triangleStrokeMaterial;
	nanovg_material _fillShapeMaterial;
	nanovg_material _fillAntiAliasMaterial;
	nanovg_material _fillFillMaterial;
	nanovg_material _strokeFillMaterial;
	nanovg_material _strokeAntiaiasMaterial;
	nanovg_material _strokeClearStencilMaterial;

	std::vector<NVGvertex> _vertices;
	std::vector<DrawCall> _drawCalls;
	std::vector<nanovg_draw_data> _uniformData;
	std::vector<Path> _paths;

	std::unordered_map<int, Image> _textureMap;
	int _lastImageId = 0;
	int _viewport[2] = {0, 0};
};

// A vector-graphics context with edge anti-aliasing over a new backend object; null when the
// backend cannot start (its buffer or materials fail).
NVGcontext* createNanoVGContext();
void deleteNanoVGContext(NVGcontext* context);

} // namespace paths
} // namespace graphics
