// The limits authored content must stay within, in one place so authors and readers agree:
//   documents    every asset file nests arrays and objects at most MaxDocumentDepth (256) deep;
//   hierarchies  a template or scene file nests plain children at most MaxObjectDepth (64) deep;
//   templates    template instances nest inside each other at most MaxTemplateNesting (16) deep
//                (a template placing a template placing a template ...; plain children do not count);
//   capacities   a particle capacity, burst or count is at most MaxParticles (10,000);
//   splines      a spline has at most MaxSplineWaypoints (64) waypoints, each position and tangent
//                coordinate within +-MaxCoordinate (1,000 units), so its sampled table and length
//                stay small;
//   belts        a belt's stripe step is at least MinBeltStep (0.05 units) and its spline makes at
//                most MaxBeltStripes (2,000) stripes (its length over the step);
//   texts        a font size lies between 1 and MaxFontSize (512 pixels); a text holds at most
//                MaxTextLength (4,096) bytes;
//   durations    an authored wait, delay or animation lasts at most MaxDurationSeconds (600 s).
// The readers raise AssetException (file, JSON pointer, what is allowed) past any of them, so
// no content can make the engine recurse, loop or allocate without bound: a frame draws at most
// a fixed multiple of what the shipped content draws. The game's own limits (paths, zones,
// customers, targets) are in Game/Level/Data/LevelLimits.h.
#pragma once

namespace Engine::ContentLimits
{

inline constexpr int MaxDocumentDepth = 256;
inline constexpr int MaxObjectDepth = 64;
inline constexpr int MaxTemplateNesting = 16;
inline constexpr int MaxParticles = 10000;
inline constexpr int MaxSplineWaypoints = 64;
inline constexpr double MaxCoordinate = 1000.0;
inline constexpr double MinBeltStep = 0.05;
inline constexpr int MaxBeltStripes = 2000;
inline constexpr int MaxFontSize = 512;
inline constexpr int MaxTextLength = 4096;
inline constexpr double MaxDurationSeconds = 600.0;

} // namespace Engine::ContentLimits
