#pragma once
// What an errno value means, in the system's words, for messages that name a failed call.

#include <string>
#include <system_error>

namespace platform {

inline std::string errnoText(int err) {
  return std::system_category().message(err);
}

}  // namespace platform
