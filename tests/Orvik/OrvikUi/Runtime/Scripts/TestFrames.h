// Concrete frames for the UI controller's tests: a panel and a popup whose key is authored,
// whose animation can be set from the test, and which count their ResetFrame calls; plus a
// parameter object naming any key. Registered as "TestPanel" and "TestPopup".
#pragma once

#include "Engine/Assets/FieldReader.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPanelBase.h"
#include "Orvik/OrvikUi/Runtime/Scripts/Frames/OrvikPopupBase.h"

#include <memory>
#include <string>

namespace Testing
{

template <class Base> class TestFrame : public Base
{
public:
    const std::string& ContextKey() const override { return _contextKey; }

    void SetAnimations(OrvikUi::Runtime::Scripts::Data::AnimationTypes opening,
                       OrvikUi::Runtime::Scripts::Data::AnimationTypes closing, float openingDuration,
                       float closingDuration)
    {
        this->OpeningAnimationType = opening;
        this->ClosingAnimationType = closing;
        this->openingAnimationDuration = openingDuration;
        this->closingAnimationDuration = closingDuration;
    }

    void Reflect(Engine::FieldReader& reader) override
    {
        Base::Reflect(reader);
        reader.Field("_contextKey", _contextKey);
    }

    int Resets = 0;

protected:
    void ResetFrame() override
    {
        Base::ResetFrame();
        ++Resets;
    }

private:
    std::string _contextKey;
};

class TestPanel final : public TestFrame<OrvikUi::Runtime::Scripts::Frames::OrvikPanelBase>
{
};

class TestPopup final : public TestFrame<OrvikUi::Runtime::Scripts::Frames::OrvikPopupBase>
{
};

class TestParameters final : public OrvikUi::Runtime::Scripts::Frames::OrvikFrameParameterBase
{
public:
    TestParameters(std::string key, int value) : _key(std::move(key)), Value(value) {}
    const std::string& FrameKey() const override { return _key; }

private:
    std::string _key;

public:
    const int Value;
};

inline std::shared_ptr<const TestParameters> Parameters(std::string key, int value)
{
    return std::make_shared<const TestParameters>(std::move(key), value);
}

} // namespace Testing
