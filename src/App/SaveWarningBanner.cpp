/*
 * Creates the banner's objects on the first non-empty reason, then only switches and rewrites
 * them. Show decides by comparing with the last reason, calls Build while there is no root, and
 * sets the label. _root and _text are filled together at the end of Build, so testing _root
 * answers for both.
 */
#include "App/SaveWarningBanner.h"

#include "Engine/Core/Object.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace App
{

namespace
{
constexpr int UiLayer = 5;
constexpr int AboveEveryScreen = 1000;
constexpr float BannerHeight = 64.0f;
} // namespace

void SaveWarningBanner::Build()
{
    using namespace Engine::UI;
    Engine::Object& root = Engine::Object::Create("SaveWarningBanner");
    root.SetLayer(UiLayer);
    Engine::DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().SetSortOrder(AboveEveryScreen);
    root.AddComponent<CanvasScaler>();

    Engine::Object& bar = Engine::Object::Create("Bar", &root.GetTransform());
    bar.SetLayer(UiLayer);
    auto& barRect = RectTransform::Of(bar);
    // Anchors on both top corners with the pivot on the top edge: a width delta of 0 means the
    // full parent width, and the 64 units hang down from the top.
    barRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    barRect.SetPivot({0.5f, 1.0f});
    barRect.SetSizeDelta({0.0f, BannerHeight});
    barRect.SetAnchoredPosition({0.0f, 0.0f});
    auto& background = bar.AddComponent<Image>();
    background.SetColor({0.55f, 0.12f, 0.1f, 0.92f});
    background.SetRaycastTarget(false);

    Engine::Object& label = Engine::Object::Create("Label", &bar.GetTransform());
    label.SetLayer(UiLayer);
    auto& labelRect = RectTransform::Of(label);
    labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // Relative to the stretched anchors, so the label is 24 units narrower than the bar and 64 - 8
    // = 56 high.
    labelRect.SetSizeDelta({-24.0f, -8.0f});
    labelRect.SetAnchoredPosition({0.0f, 0.0f});
    auto& text = label.AddComponent<Text>();
    text.SetFontSize(17);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetWrap(true);
    text.SetColor({1.0f, 0.96f, 0.9f, 1.0f});
    text.SetRaycastTarget(false);

    _root = root;
    _text = text;
}

void SaveWarningBanner::Show(const std::string& reason)
{
    // _shownReason starts empty, so an empty reason on a fresh banner also ends here and builds
    // nothing.
    if (reason == _shownReason)
    {
        return;
    }
    _shownReason = reason;
    if (reason.empty())
    {
        if (_root)
        {
            _root->SetActive(false);
        }
        return;
    }
    if (!_root)
    {
        Build();
    }
    _root->SetActive(true);
    _text->SetText("Progress cannot be saved: " + reason);
}

} // namespace App
