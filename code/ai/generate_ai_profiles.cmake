# Writes the built-in AI profile table as a C++ source: the template with every switch the
# built-in profile turns off listed as NO, so a new switch can never be missed.
file(READ "${FLAGS_DEF}" defs)
file(READ "${TEMPLATE}" text)
string(REGEX MATCHALL "AI_PROFILE_FLAG\\([A-Za-z0-9_]+, \"[^\"]*\", [0-9]+, [0-9]+, [0-9]+, 1\\)" rows "${defs}")
set(keys "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "AI_PROFILE_FLAG\\([A-Za-z0-9_]+, \"([^\"]*)\".*" "\\1" key "${row}")
  string(APPEND keys "${key} NO\n")
endforeach()
string(REPLACE "@FLAG_KEYS@" "${keys}" text "${text}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ai_profiles_builtin.tbl.in and ai_profile_flags.def; do not edit.\n#include \"ai/ai_profiles.h\"\n\nconst char* const Ai_profiles_builtin_text = R\"VT2TBL(${text})VT2TBL\";\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
