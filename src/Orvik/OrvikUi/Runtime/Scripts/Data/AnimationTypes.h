// How a frame is shown or hidden. Content names the members ("OpeningAnimationType":
// "SlideBottom"); the integer values are part of the authored data and stay fixed.
#pragma once

#include "Engine/Assets/EnumNames.h"

#include <array>
#include <string_view>
#include <utility>

namespace OrvikUi::Runtime::Scripts::Data
{

enum class AnimationTypes : int
{
    None = 0,
    ShrinkToCenter = 1,
    FadeInOut = 2,
    SlideLeft = 3,
    SlideTop = 4,
    SlideRight = 5,
    SlideBottom = 6,
};

} // namespace OrvikUi::Runtime::Scripts::Data

template <> struct Engine::EnumNames<OrvikUi::Runtime::Scripts::Data::AnimationTypes>
{
    using Type = OrvikUi::Runtime::Scripts::Data::AnimationTypes;
    static constexpr std::array<std::pair<Type, std::string_view>, 7> Values{{
        {Type::None, "None"},
        {Type::ShrinkToCenter, "ShrinkToCenter"},
        {Type::FadeInOut, "FadeInOut"},
        {Type::SlideLeft, "SlideLeft"},
        {Type::SlideTop, "SlideTop"},
        {Type::SlideRight, "SlideRight"},
        {Type::SlideBottom, "SlideBottom"},
    }};
};
