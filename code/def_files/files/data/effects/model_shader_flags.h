// Built-in model_shader_flags.h: placeholder until the renderer ships its own source.
