/*
 * Turns physics callbacks into a text log that tests can search by step. Probes share the
 * fixture's entry list and step counter through pointers, so a report raised during a frame lands
 * in that list, in arrival order, under the number of the step that caused it. The query methods
 * only read the list back, while StepUntil drives frames and watches what each one adds.
 */
#include "support/PhysicsSceneFixture.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace verdant::test {

VERDANT_DEFINE(PhysicsProbe) {}

// With no entry list set, nothing is recorded; with no step counter, the entry is filed under step
// 0. An object named Ball entering the trigger Wall gives "Ball: TriggerEnter Wall".
void PhysicsProbe::Write(const char* callback, const engine::Component& other) {
    if (entries)
        entries->push_back(
            {step ? *step : 0, GetGameObject()->GetName() + ": " + callback + " " + other.GetGameObject()->GetName()});
}

void PhysicsProbe::OnTriggerEnter(engine::Collider& other) {
    Write("TriggerEnter", other);
    if (onEnter) onEnter(*this);
}
void PhysicsProbe::OnTriggerExit(engine::Collider& other) { Write("TriggerExit", other); }
void PhysicsProbe::OnCollisionEnter(engine::Collider& other) {
    Write("CollisionEnter", other);
    if (onEnter) onEnter(*this);
}
void PhysicsProbe::OnCollisionExit(engine::Collider& other) { Write("CollisionExit", other); }
void PhysicsProbe::OnTriggerEnter2D(engine::Collider2D& other) {
    Write("TriggerEnter2D", other);
    if (onEnter) onEnter(*this);
}
void PhysicsProbe::OnTriggerExit2D(engine::Collider2D& other) { Write("TriggerExit2D", other); }
void PhysicsProbe::OnCollisionEnter2D(engine::Collider2D& other) {
    Write("CollisionEnter2D", other);
    if (onEnter) onEnter(*this);
}
void PhysicsProbe::OnCollisionExit2D(engine::Collider2D& other) { Write("CollisionExit2D", other); }

void PhysicsScene::Step(int count) {
    for (int i = 0; i < count; ++i) {
        // Counted up before the frame, so reports raised inside it carry this step's number and
        // the first step is 1, not 0.
        ++step;
        engine.Frame(engine.GetTime().fixedDeltaTime);
    }
}

engine::GameObject* PhysicsScene::Object(const char* name, const engine::Vector3& position, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateGameObject(name, parent);
    go->GetTransform()->SetLocalPosition(position);
    return go;
}

// A probe added without this helper records nothing until its `entries` pointer is set.
PhysicsProbe* PhysicsScene::Probe(engine::GameObject* go) {
    auto* probe = go->AddComponent<PhysicsProbe>();
    probe->entries = &entries;
    probe->step = &step;
    return probe;
}

engine::Rigidbody* PhysicsScene::Body(engine::GameObject* go, const engine::Vector3& velocity) {
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity(velocity);
    return body;
}

std::vector<std::string> PhysicsScene::Texts() const {
    std::vector<std::string> out;
    for (const ProbeEntry& e : entries) out.push_back(e.text);
    return out;
}

std::vector<std::string> PhysicsScene::TextsOfStep(int s) const {
    std::vector<std::string> out;
    for (const ProbeEntry& e : entries)
        if (e.step == s) out.push_back(e.text);
    return out;
}

// Compares only entries added by the step just run, so an earlier identical text doesn't match.
// The result is the fixture's running step number: called at step 10 and matched on the third
// frame, it returns 13.
int PhysicsScene::StepUntil(const std::string& text, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        const size_t before = entries.size();
        Step();
        for (size_t k = before; k < entries.size(); ++k)
            if (entries[k].text == text) return step;
    }
    return -1;
}

}  // namespace verdant::test
