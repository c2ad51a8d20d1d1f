//! The built-in fragment patterns (61 rows), used when no other source is named.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Vorlan::VavUduviredoda::defaults {
extern const std::vector<std::pair<std::string, std::string>> defaultFragments;
}  // namespace Vorlan::VavUduviredoda::defaults
