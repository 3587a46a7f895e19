// Named values of an enum for content, read and checked by the field reader: specialise with
//   template <> struct Engine::EnumNames<E>
//   {
//       static constexpr std::array<std::pair<E, std::string_view>, N> Values{...};
//   };
// beside the enum. Kept apart from the reader so that a component's header names its
// enum's values without pulling in the JSON library.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace Engine
{

template <class E> struct EnumNames;

} // namespace Engine
