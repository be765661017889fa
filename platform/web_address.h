#pragma once

#include <string>

namespace platform {

// Whether `url` is an http or https address with a plain host name, free of spaces and control
// characters, that can be handed to a browser as it is.
bool isWebAddress(const std::string& url);

}  // namespace platform
