#pragma once

// A scene with a running physics module, stepped one fixed step per frame,
// and a probe component that writes down every physics report its object
// receives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace verdant::test {

// One report as a probe saw it: "<its object>: <callback> <other object>".
struct ProbeEntry {
    int step = 0;
    std::string text;
};

class PhysicsProbe : public engine::Component {
    VERDANT_OBJECT(PhysicsProbe, engine::Component)

    std::vector<ProbeEntry>* entries = nullptr;
    const int* step = nullptr;
    // Called after an enter (3D or 2D) is written down.
    std::function<void(PhysicsProbe&)> onEnter;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(engine::Collider& other) override;
    void OnCollisionExit(engine::Collider& other) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(engine::Collider2D& other) override;
    void OnCollisionExit2D(engine::Collider2D& other) override;

private:
    void Write(const char* callback, const engine::Component& other);
};

class PhysicsScene : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::PhysicsModule physics{engine};
    std::vector<ProbeEntry> entries;
    int step = 0;

    // One frame of exactly one fixed step.
    void Step(int count = 1);
    engine::GameObject* Object(const char* name, const engine::Vector3& position, engine::Transform* parent = nullptr);
    PhysicsProbe* Probe(engine::GameObject* go);
    // A dynamic body without gravity.
    engine::Rigidbody* Body(engine::GameObject* go, const engine::Vector3& velocity = engine::Vector3(0.0f));
    // The texts written down, optionally only those of one step.
    std::vector<std::string> Texts() const;
    std::vector<std::string> TextsOfStep(int s) const;
    // Steps until the probes wrote `text`, at most `maxSteps`; the step it
    // came in, or -1.
    int StepUntil(const std::string& text, int maxSteps = 200);
};

}  // namespace verdant::test
