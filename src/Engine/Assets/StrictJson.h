// The one JSON parser for content: a document must be a single value (nothing after it), no
// object may repeat a key, nesting stays within ContentLimits::MaxDocumentDepth, and every number
// must be representable. Faults raise AssetException naming the file, the JSON pointer of the
// offending value and what is wrong, so a deep or hostile file never reaches a recursive reader.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Engine
{

// `file` is the name messages show ("Levels/Level003.json").
nlohmann::json ParseStrictJson(std::string_view text, const std::string& file);

} // namespace Engine
