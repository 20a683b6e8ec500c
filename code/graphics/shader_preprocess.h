#pragma once

// Shader sources with the engine's own directives: #include, #conditional_include, #predefine and
// #prereplace. A backend loads a source, expands its includes, then its templates, in that order.

#include <string>

// The file's text: from the data folders when the game settings allow external shaders, else built in.
std::string shader_load_source(const std::string& filename);
// Includes expanded recursively, each wrapped in #line directives that name its source number.
std::string shader_preprocess_includes(const std::string& filename, const std::string& source);
// Templates expanded, after a first line defining GLOBAL_FAR_Z.
std::string shader_preprocess_defines(const std::string& filename, const std::string& source);
