/*
 * Checks scheme, forbidden bytes, host and port in turn, returning false at the first mismatch;
 * path, query and fragment get only the byte check.
 */
#include "platform/web_address.h"

#include <cctype>

namespace platform {

bool isWebAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t rest;
  if (lower.rfind("https://", 0) == 0)
    rest = 8;
  else if (lower.rfind("http://", 0) == 0)
    rest = 7;
  else
    return false;
  // No spaces or control characters anywhere: the address goes to the browser as it is.
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::size_t hostEnd = url.find_first_of("/?#", rest);
  std::string authority =
      url.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
  std::string host = authority.substr(0, authority.find(':'));
  if (host.empty()) return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  if (auto colon = authority.find(':'); colon != std::string::npos) {
    std::string port = authority.substr(colon + 1);
    // A colon must bring one to five digits: "a:" fails.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace platform
