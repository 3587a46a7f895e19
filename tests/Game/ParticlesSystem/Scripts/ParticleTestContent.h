// Test content for the pooled particle effects: a throw-away assets folder with effect
// templates and a particle configuration, written before the engine starts and removed after.
#pragma once

#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Testing
{

class ParticleContentFixture : public EngineFixture
{
protected:
    std::filesystem::path AssetsRoot() const override { return _root; }

    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        _root = std::filesystem::temp_directory_path() /
                ("latte-particles-" + std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::remove_all(_root);
        // Puff (7): a half-second effect. Flash (8): over at once. Spark (7 again): a second entry for 7.
        Write("Effects/Puff", Effect(0.5f, 7));
        Write("Effects/Flash", Effect(0.0f, 8));
        Write("Effects/Spark", Effect(1.0f, 7));
        Write("Configurations/ParticleConfiguration", R"({
            "type": "ParticleConfiguration",
            "ParticleSpecifications": [
                {"ParticleId": 7, "ParticlePrefab": {"asset": "Effects/Puff"}},
                {"ParticleId": 8, "ParticlePrefab": {"asset": "Effects/Flash"}}
            ]})");
        Write("Configurations/TwiceSeven", R"({
            "type": "ParticleConfiguration",
            "ParticleSpecifications": [
                {"ParticleId": 7, "ParticlePrefab": {"asset": "Effects/Puff"}},
                {"ParticleId": 7, "ParticlePrefab": {"asset": "Effects/Spark"}}
            ]})");
        EngineFixture::SetUp();
    }

    void TearDown() override
    {
        EngineFixture::TearDown();
        std::filesystem::remove_all(_root);
    }

private:
    static std::string Effect(float duration, int id)
    {
        // Particles outlive the effect's duration on purpose: the effect is cut off at it.
        return R"({"name": "Effect", "components": [
            {"type": "ParticleSystem", "duration": )" +
               std::to_string(duration) + R"(, "looping": false, "playOnAwake": false,
             "emissionRate": 0, "burstCount": 4, "startLifetime": 10},
            {"type": "PoolableParticleBehaviour", "ParticleId": )" +
               std::to_string(id) + "}]}";
    }

    void Write(const std::string& path, const std::string& text) const
    {
        const std::filesystem::path file = _root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::filesystem::path _root;
};

} // namespace Testing
