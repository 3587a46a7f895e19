// The limits authored content must stay within, in one place so authors and readers agree:
//   documents    every asset file nests arrays and objects at most MaxDocumentDepth (256) deep;
//   hierarchies  a template or scene file nests plain children at most MaxObjectDepth (64) deep;
//   templates    template instances nest inside each other at most MaxTemplateNesting (16) deep
//                (a template placing a template placing a template ...; plain children do not count);
//   capacities   a particle capacity, burst or count is at most MaxParticles (10,000).
// The readers raise AssetException (file, JSON pointer, what is allowed) past any of them, so
// no content can make the engine recurse or allocate without bound.
#pragma once

namespace Engine::ContentLimits
{

inline constexpr int MaxDocumentDepth = 256;
inline constexpr int MaxObjectDepth = 64;
inline constexpr int MaxTemplateNesting = 16;
inline constexpr int MaxParticles = 10000;

} // namespace Engine::ContentLimits
