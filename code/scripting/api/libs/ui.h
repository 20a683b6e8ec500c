#pragma once

// The "UserInterface" script library ("ui"): the document UI's offset and input switch, text
// colour tags, element sounds, cutscenes, web addresses and bitmap links. Screen sub-libraries
// hang below it.

#include "scripting/ade.h"

#include <functional>

namespace scripting {
namespace api {

const ade_lib* get_l_UserInterface();
[[maybe_unused]] static const ade_lib& l_UserInterface = *get_l_UserInterface();

// What opens a web address; the system browser unless a test installs its own. True on success.
using url_launcher = std::function<bool(const char* url)>;
void ui_set_url_launcher(url_launcher launcher);
// Opens an http or https address, at most once per 750 ms; a failure shows a popup.
void ui_launch_url(const char* url);

} // namespace api
} // namespace scripting
