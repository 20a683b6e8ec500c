#pragma once

// The "vector" and "orientation" script values. An orientation keeps both its matrix and its
// angles and rebuilds whichever is stale only when that form is asked for.

#include "math/vecmat.h"
#include "scripting/ade.h"

namespace luacpp {
class LuaValue;
}

namespace scripting {
namespace api {

enum class MatrixState : int {
	Fine = 0,
	MatrixOutOfDate = 1,
	AnglesOutOfDate = 2,
	NeedsOrthonormalize = 3,
};

class matrix_h {
  public:
	MatrixState status = MatrixState::AnglesOutOfDate;
	matrix mtx = vmd_identity_matrix;
	angles ang = {0.0f, 0.0f, 0.0f};

	matrix_h() = default;
	explicit matrix_h(const matrix* in);
	explicit matrix_h(const angles* in);
	// Up and right may be null; the math library then picks them.
	matrix_h(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);

	matrix* GetMatrix();
	angles* GetAngles();
	void SetStatus(MatrixState state) { status = state; }

  private:
	void ValidateMatrix();
	void ValidateAngles();
};

// Network forms: 12 bytes each, the vector's x, y, z or the orientation's p, b, h.
void vector_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                      int& packet_size);
void vector_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);
void orientation_serialize(lua_State* L, const ade_table_entry& entry, const luacpp::LuaValue& value, ubyte* data,
                           int& packet_size);
void orientation_deserialize(lua_State* L, const ade_table_entry& entry, char* data_ptr, ubyte* data, int& offset);

} // namespace api
} // namespace scripting
