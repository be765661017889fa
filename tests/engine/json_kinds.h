#pragma once
// A JSON value written out with the kind of each number (unsigned, signed, double), which
// neither nlohmann's == nor its dump() tells apart: two trees are the same when these are.

#include <nlohmann/json.hpp>
#include <string>

namespace jsontest {

inline std::string withKinds(const nlohmann::json& j) {
  using Kind = nlohmann::json::value_t;
  switch (j.type()) {
    case Kind::number_unsigned:
      return "u" + j.dump();
    case Kind::number_integer:
      return "i" + j.dump();
    case Kind::number_float:
      return "f" + j.dump();
    case Kind::array: {
      std::string s = "[";
      for (const auto& e : j) s += withKinds(e) + ",";
      return s + "]";
    }
    case Kind::object: {
      std::string s = "{";
      for (const auto& [k, v] : j.items()) s += nlohmann::json(k).dump() + ":" + withKinds(v) + ",";
      return s + "}";
    }
    default:
      return j.dump();
  }
}

}  // namespace jsontest
