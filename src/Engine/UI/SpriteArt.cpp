/*
 * Builds each built-in sprite by layering distance functions on a SpritePainter and handing back
 * the finished texture. Fills composite in call order, so a recipe paints from back to front: rim,
 * body, then details. The latte sprites share a start: CupTop returns a half-painted cup, InCup
 * clips the foam to it, and the recipe then adds its pattern and calls Finish. The table at the
 * end pairs each name with its function, and nothing is drawn until somebody calls through that
 * pointer.
 */
#include "Engine/UI/SpriteArt.h"

#include "Engine/UI/SpritePainter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Engine::UI
{

namespace
{

// Alpha is 1 as well, so a shape filled with it is opaque apart from its anti-aliased edge.
constexpr glm::vec4 White{1.0f};

// Splits 0xRRGGBB into channels from 0 to 1; bits above the lowest 24 are dropped. For 0x2E7D32
// the bytes are 46, 125 and 50, giving about 0.18, 0.49 and 0.20.
glm::vec4 Hex(unsigned rgb, float alpha = 1.0f)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// White, so an Image's colour tints it; corners of 20 px inside a 64 px square, sliced 24 px in.
DrawnSprite RoundedRect()
{
    // The box spans 1 to 63, and the free pixel on each side leaves room for the soft edge. The
    // curve ends 21 px in (1 + 20), so the 24 px border holds the whole corner and stretching
    // touches straight edges only.
    SpritePainter painter(64, 64);
    painter.Fill(
        [](glm::vec2 p) {
            return Sdf::RoundedBox(p, {32.0f, 32.0f}, {31.0f, 31.0f}, 20.0f);
        },
        White);
    return {painter.Finish(), glm::vec4(24.0f)};
}

// Radius 63 about the centre at 64 stops one pixel short of the texture edge, so the anti-aliased
// rim isn't cut off. Border keeps its default of zero, so nothing is sliced.
DrawnSprite Circle()
{
    SpritePainter painter(128, 128);
    painter.Fill([](glm::vec2 p) { return Sdf::Circle(p, {64.0f, 64.0f}, 63.0f); }, White);
    return {painter.Finish()};
}

// Taking abs of a circle's distance measures how far a pixel is from the outline on either side,
// and subtracting 6 turns that into a band 12 px wide. With radius 57 the band runs from 51 to 63.
DrawnSprite Ring()
{
    SpritePainter painter(128, 128);
    painter.Fill([](glm::vec2 p) { return std::abs(Sdf::Circle(p, {64.0f, 64.0f}, 57.0f)) - 6.0f; }, White);
    return {painter.Finish()};
}

// A solid arrow pointing along `direction` (in painter space, y down).
DrawnSprite Arrow(glm::vec2 direction)
{
    // `direction` has to be of unit length: the dot products below would otherwise scale the
    // distances, and with them the arrow's size and the softness of its edge.
    SpritePainter painter(96, 96);
    const glm::vec2 centre{48.0f, 48.0f};
    // The direction turned by a quarter. The shape is symmetric across its axis, so which of the
    // two perpendiculars this is makes no difference.
    const glm::vec2 side{-direction.y, direction.x};
    auto toArrow = [&](glm::vec2 p)
    {
        // Express p in the arrow's frame: x along the direction, y across it.
        const glm::vec2 d = p - centre;
        // For the left arrow, direction (-1, 0), the pixel at (10, 48) has d = (-38, 0) and lands
        // on (38, 0), the tip of the head. One set of coordinates thus serves all four arrows.
        return glm::vec2(glm::dot(d, direction), glm::dot(d, side));
    };
    painter.Fill(
        [&](glm::vec2 p)
        {
            const glm::vec2 q = toArrow(p);
            // Subtracting 4 grows the triangle by 4 px all round and rounds its corners, so the
            // tip reaches x = 42 and the base moves back to x = -2.
            const float head = Sdf::Triangle(q, {38.0f, 0.0f}, {2.0f, -34.0f}, {2.0f, 34.0f}) - 4.0f;
            // The shaft covers x from -40 to 8, running well past the head's base at -2, so the
            // union shows no seam.
            const float shaft = Sdf::RoundedBox(q, {-16.0f, 0.0f}, {24.0f, 11.0f}, 6.0f);
            return Sdf::Union(head, shaft);
        },
        White);
    return {painter.Finish()};
}

// A recipe holds a plain function pointer without arguments, so each direction needs a function of
// its own.
DrawnSprite ArrowLeft()
{
    return Arrow({-1.0f, 0.0f});
}
DrawnSprite ArrowRight()
{
    return Arrow({1.0f, 0.0f});
}
// Painter y grows downwards, so up is negative.
DrawnSprite ArrowUp()
{
    return Arrow({0.0f, -1.0f});
}
DrawnSprite ArrowDown()
{
    return Arrow({0.0f, 1.0f});
}

// "Go on": a white play triangle in a green disc with a darker rim, readable at any size.
DrawnSprite ContinueIcon()
{
    SpritePainter painter(128, 128);
    const glm::vec2 c{64.0f, 64.0f};
    // The larger disc goes down first; the 55 px one on top leaves 7 px of it showing as the rim.
    painter.Fill([&](glm::vec2 p) { return Sdf::Circle(p, c, 62.0f); }, Hex(0x2E7D32));
    painter.Fill([&](glm::vec2 p) { return Sdf::Circle(p, c, 55.0f); }, Hex(0x43A047));
    painter.Fill(
        [&](glm::vec2 p) {
            // As with the arrow head, the subtraction rounds the corners: the tip moves from x =
            // 92 to 97, still well inside the inner disc, whose edge is at 119.
            return Sdf::Triangle(p, {92.0f, 64.0f}, {48.0f, 36.0f}, {48.0f, 92.0f}) - 5.0f;
        },
        White);
    return {painter.Finish()};
}

// A gold coin with a raised rim, a soft highlight and a coffee bean struck in the middle.
DrawnSprite Coin()
{
    SpritePainter painter(96, 96);
    const glm::vec2 c{48.0f, 48.0f};
    // Only the outer 5 px of this disc stay visible, as the darker rim around the face of radius
    // 41.
    painter.Fill([&](glm::vec2 p) { return Sdf::Circle(p, c, 46.0f); }, Hex(0xB07818));
    painter.Shade([&](glm::vec2 p) { return Sdf::Circle(p, c, 41.0f); },
                  [&](glm::vec2 p)
                  {
                      // Vertical gradient over the face's 82 px diameter: y = 7 gives t = 0, the
                      // light top, and y = 89 gives t = 1, the dark bottom. The clamp covers edge
                      // pixels just outside the disc, which still get partial coverage.
                      const float t = std::clamp((p.y - c.y) / 82.0f + 0.5f, 0.0f, 1.0f);
                      return glm::mix(Hex(0xFFE08A), Hex(0xE9A92C), t);
                  });
    painter.Fill([&](glm::vec2 p) { return std::abs(Sdf::Circle(p, c, 34.0f)) - 1.5f; }, Hex(0xC88A1E, 0.8f));
    painter.Fill(
        [&](glm::vec2 p) {
            return Sdf::Ellipse(p, c + glm::vec2(0.0f, 1.0f), {14.0f, 20.0f});
        },
        Hex(0xA8681A));
    // The bean's crease: a gentle S along its length.
    painter.Fill(
        [&](glm::vec2 p)
        {
            // Scales the bean's length so that y runs from -1 to 1 over 17 px either side of its
            // centre, which makes the sine go through one full period.
            const float y = (p.y - c.y - 1.0f) / 17.0f;
            // The crease's x at this height: at y = 0.5 it is 4 px right of the centre, at -0.5 it
            // is 4 px left, and at the middle and both ends it is back on the axis.
            const float x = c.x + 4.0f * std::sin(y * std::numbers::pi_v<float>);
            const float inside = Sdf::Ellipse(p, c + glm::vec2(0.0f, 1.0f), {12.0f, 17.0f});
            // max intersects the two shapes, so the stroke ends inside an ellipse slightly smaller
            // than the bean. The 1.6 is measured horizontally, not at right angles to the curve.
            return std::max(std::abs(p.x - x) - 1.6f, inside);
        },
        Hex(0xFFD36B));
    // Painted last because it is translucent and has to lighten everything beneath it.
    painter.Fill(
        [&](glm::vec2 p) {
            return Sdf::Ellipse(p, c + glm::vec2(-18.0f, -22.0f), {10.0f, 5.0f});
        },
        glm::vec4(1.0f, 1.0f, 1.0f, 0.45f));
    return {painter.Finish()};
}

// A pointing hand, index finger up, with a dark outline and a cuff.
DrawnSprite Hand()
{
    SpritePainter painter(128, 128);
    // Kept as one distance function because it is used twice: grown for the outline, then at its
    // own size for the skin.
    auto hand = [](glm::vec2 p)
    {
        float d = Sdf::RoundedBox(p, {66.0f, 82.0f}, {25.0f, 22.0f}, 13.0f);       // palm and folded fingers
        d = Sdf::Union(d, Sdf::Capsule(p, {56.0f, 20.0f}, {56.0f, 74.0f}, 10.5f)); // index finger
        d = Sdf::Union(d, Sdf::Capsule(p, {44.0f, 88.0f}, {30.0f, 66.0f}, 9.5f));  // thumb
        return d;
    };
    const glm::vec4 outline = Hex(0x4A2E1C);
    painter.Fill(
        [&](glm::vec2 p) {
            // Growing the joined hand and cuff by 3.5 px gives a silhouette that the later fills
            // don't fully cover; what remains visible is the outline. Joining them first gives one
            // contour around both.
            return Sdf::Union(hand(p), Sdf::RoundedBox(p, {66.0f, 114.0f}, {27.0f, 10.0f}, 4.0f)) - 3.5f;
        },
        outline);
    painter.Shade(hand,
                  [](glm::vec2 p)
                  {
                      // Runs left to right, from the light tone at x = 30 to the darker one at x =
                      // 100.
                      const float t = std::clamp((p.x - 30.0f) / 70.0f, 0.0f, 1.0f);
                      return glm::mix(Hex(0xFFE6CF), Hex(0xF5BE95), t);
                  });
    // Creases between the folded fingers.
    for (const float y : {70.0f, 82.0f, 94.0f})
    {
        // The lambda captures the loop's y by reference, which works because Fill finishes with it
        // before the next iteration.
        painter.Fill([&](glm::vec2 p) { return Sdf::Capsule(p, {68.0f, y}, {86.0f, y}, 1.3f); }, outline);
    }
    painter.Fill(
        [](glm::vec2 p) {
            return Sdf::RoundedBox(p, {66.0f, 114.0f}, {27.0f, 10.0f}, 4.0f);
        },
        Hex(0x3C7DD9));
    painter.Fill(
        [](glm::vec2 p) {
            return Sdf::Capsule(p, {47.0f, 110.0f}, {85.0f, 110.0f}, 1.5f);
        },
        Hex(0x8FB8F2));
    return {painter.Finish()};
}

// Shared by CupTop, InCup and the latte patterns, so the foam's clipping follows the crema if
// either value changes. Some pattern coordinates are written out as numbers and would have to be
// moved by hand.
constexpr glm::vec2 CupCentre{64.0f, 64.0f};
constexpr float CremaRadius = 53.0f;

// A cup seen from above: the white rim and the crema, darker at the edge.
SpritePainter CupTop()
{
    // Returned without Finish, so that the caller can go on painting foam over the same pixels.
    SpritePainter painter(128, 128);
    painter.Fill([](glm::vec2 p) { return Sdf::Circle(p, CupCentre, 63.0f); }, Hex(0xF4F1EC));
    painter.Fill([](glm::vec2 p) { return std::abs(Sdf::Circle(p, CupCentre, 60.5f)) - 1.0f; },
                 Hex(0xD9D2C8));
    painter.Shade([](glm::vec2 p) { return Sdf::Circle(p, CupCentre, CremaRadius); },
                  [](glm::vec2 p)
                  {
                      const float t = std::clamp(glm::length(p - CupCentre) / CremaRadius, 0.0f, 1.0f);
                      // Squaring t keeps the middle light and gathers the darkening near the edge:
                      // halfway out, t = 0.5 mixes in only a quarter of the dark tone.
                      return glm::mix(Hex(0xA8703F), Hex(0x6B3B1C), t * t);
                  });
    return painter;
}

const glm::vec4 Foam = Hex(0xFBF3E4);
const glm::vec4 CremaLine = Hex(0x8E5A30);

// Foam stays inside the crema.
template <class Distance> auto InCup(Distance distance)
{
    // The larger of two distances is the intersection, here with a circle of radius 50, which
    // leaves a 3 px band of crema round any pattern. `distance` is captured by value because the
    // returned function outlives the parameter.
    return [distance](glm::vec2 p)
    { return std::max(distance(p), Sdf::Circle(p, CupCentre, CremaRadius - 3.0f)); };
}

DrawnSprite LatteHeart()
{
    SpritePainter painter = CupTop();
    painter.Fill(InCup([](glm::vec2 p) { return Sdf::Heart(p, CupCentre + glm::vec2(0.0f, 2.0f), 66.0f); }),
                 Foam);
    // Painted after the foam, so the crema-coloured stroke divides the heart.
    painter.Fill(InCup(
                     [](glm::vec2 p) {
                         return Sdf::Capsule(p, {64.0f, 30.0f}, {64.0f, 86.0f}, 1.2f);
                     }),
                 CremaLine);
    return {painter.Finish()};
}

DrawnSprite LatteRosetta()
{
    SpritePainter painter = CupTop();
    // Leaves from the bottom up, each a crescent a little smaller than the last.
    for (int i = 0; i < 6; ++i)
    {
        // Over the six leaves y goes from 92 to 42 and r from 30 to 12.
        const float y = 92.0f - i * 10.0f;
        const float r = 30.0f - i * 3.6f;
        painter.Fill(InCup(
                         [=](glm::vec2 p)
                         {
                             const float outer = Sdf::Ellipse(p, {64.0f, y}, {r, r * 0.62f});
                             const float inner = Sdf::Ellipse(p, {64.0f, y + 5.0f}, {r * 0.92f, r * 0.5f});
                             // The inner ellipse sits 5 px lower, so cutting it out leaves an arch
                             // open at the bottom. For the first leaf the outer top is at 73.4 and
                             // the inner top at 82, making the arch 8.6 px thick there.
                             return Sdf::Subtract(outer, inner);
                         }),
                     Foam);
    }
    painter.Fill(InCup([](glm::vec2 p) { return Sdf::Heart(p, {64.0f, 28.0f}, 20.0f); }), Foam);
    painter.Fill(InCup(
                     [](glm::vec2 p) {
                         // The stem ends at y = 113.4 with its round cap, just inside the clipping
                         // circle's lowest point at 114.
                         return Sdf::Capsule(p, {64.0f, 22.0f}, {64.0f, 112.0f}, 1.4f);
                     }),
                 Foam);
    return {painter.Finish()};
}

DrawnSprite LatteTulip()
{
    SpritePainter painter = CupTop();
    painter.Fill(InCup([](glm::vec2 p) { return Sdf::Ellipse(p, {64.0f, 84.0f}, {30.0f, 19.0f}); }), Foam);
    for (int i = 0; i < 2; ++i)
    {
        // The two crescents are at y = 62 and 44, with r = 25 and 20. On the centre line the first
        // one's cut-out starts at 55.25 and the base's foam at 65, so a strip of crema separates
        // the layers.
        const float y = 62.0f - i * 18.0f;
        const float r = 25.0f - i * 5.0f;
        painter.Fill(InCup(
                         [=](glm::vec2 p)
                         {
                             const float outer = Sdf::Ellipse(p, {64.0f, y}, {r, r * 0.7f});
                             const float inner = Sdf::Ellipse(p, {64.0f, y + 7.0f}, {r * 0.95f, r * 0.55f});
                             return Sdf::Subtract(outer, inner);
                         }),
                     Foam);
    }
    painter.Fill(InCup([](glm::vec2 p) { return Sdf::Circle(p, {64.0f, 28.0f}, 8.0f); }), Foam);
    painter.Fill(InCup(
                     [](glm::vec2 p) {
                         return Sdf::Capsule(p, {64.0f, 34.0f}, {64.0f, 104.0f}, 1.3f);
                     }),
                 CremaLine);
    return {painter.Finish()};
}

DrawnSprite LatteSwirl()
{
    SpritePainter painter = CupTop();
    // An Archimedean spiral as a polyline, stroked with a width that grows outwards.
    struct Segment
    {
        glm::vec2 A, B;
        float HalfWidth;
        glm::vec2 Min, Max; // the box beyond which the stroke gives a pixel no coverage
    };
    std::vector<Segment> spiral;
    constexpr int Steps = 160;
    constexpr float Turns = 3.2f;
    // x and y are the last point, z is the stroke's half width there.
    glm::vec3 previous{0.0f};
    for (int i = 0; i <= Steps; ++i)
    {
        const float t = static_cast<float>(i) / Steps;
        const float angle = t * Turns * 2.0f * std::numbers::pi_v<float>;
        // The radius grows from 3 to 45 over 3.2 turns, about 13 px a turn, while the stroke is at
        // most 10 px wide, so crema stays visible between the turns. The outer end reaches 45 + 5
        // = 50, exactly the clipping radius.
        const float radius = 3.0f + t * 42.0f;
        const glm::vec3 point(CupCentre.x + radius * std::cos(angle), CupCentre.y + radius * std::sin(angle),
                              1.5f + t * 3.5f);
        // The first point only seeds `previous`; 161 points make 160 segments.
        if (i > 0)
        {
            const glm::vec2 a(previous);
            const glm::vec2 b(point);
            const float halfWidth = (previous.z + point.z) * 0.5f;
            // Coverage needs a distance under half a pixel; a pixel outside this box is farther.
            const float reach = halfWidth + 1.0f;
            spiral.push_back({a, b, halfWidth, glm::min(a, b) - reach, glm::max(a, b) + reach});
        }
        previous = point;
    }
    // The painter walks rows top to bottom, so each row first keeps the segments its box reaches:
    // the same distances where a pixel is covered, for a small part of the work.
    std::vector<const Segment*> row;
    // Pixel centres start at 0.5, so -1 matches no row and the first pixel builds the list.
    float rowY = -1.0f;
    painter.Fill(InCup(
                     [&](glm::vec2 p)
                     {
                         // Exact comparison works because the pixels of a row share the same y
                         // value. The painter copies this function, but rowY and row are captured
                         // by reference, so the copies share one cache.
                         if (p.y != rowY)
                         {
                             rowY = p.y;
                             row.clear();
                             for (const Segment& segment : spiral)
                             {
                                 if (p.y >= segment.Min.y && p.y <= segment.Max.y)
                                 {
                                     row.push_back(&segment);
                                 }
                             }
                         }
                         // Stays this large when no segment is near, which gives zero coverage.
                         float d = 1e9f;
                         for (const Segment* segment : row)
                         {
                             if (p.x >= segment->Min.x && p.x <= segment->Max.x)
                             {
                                 d = std::min(d, Sdf::Capsule(p, segment->A, segment->B, segment->HalfWidth));
                             }
                         }
                         return d;
                     }),
                 Foam);
    return {painter.Finish()};
}

// Find compares these names exactly. Raise the array size with each new entry: too small a size
// doesn't compile, and too large a one leaves entries with a null Draw.
constexpr std::array<SpriteRecipe, 14> AllRecipes{{
    {"RoundedRect", RoundedRect},
    {"Circle", Circle},
    {"Ring", Ring},
    {"Arrow/Left", ArrowLeft},
    {"Arrow/Right", ArrowRight},
    {"Arrow/Up", ArrowUp},
    {"Arrow/Down", ArrowDown},
    {"Icon/Continue", ContinueIcon},
    {"Coin", Coin},
    {"Hand", Hand},
    {"LatteArt/Heart", LatteHeart},
    {"LatteArt/Rosetta", LatteRosetta},
    {"LatteArt/Tulip", LatteTulip},
    {"LatteArt/Swirl", LatteSwirl},
}};

} // namespace

// The span views a constant with static storage, so callers may keep it.
std::span<const SpriteRecipe> SpriteArt::Recipes()
{
    return AllRecipes;
}

} // namespace Engine::UI
