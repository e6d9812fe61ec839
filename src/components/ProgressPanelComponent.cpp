/*
 * Lights the stars of the level progress panel and plays the award that goes with each one.
 * InitProgress sets the resting picture without animation. AddStar then plays a single award: it
 * hands the star to StarAnimate and the reward to MoneyAnimate or AnimateLevelUnlock. Both reward
 * paths fly copies of the reward icon and hide the original. The animations outlive the call that
 * starts them, so their callbacks hold references and check them again before touching an object.
 */
#include "components/ProgressPanelComponent.h"

#include "engine/Engine.h"
#include "engine/types/FieldReaders.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "framework/Bootstrap.h"

VERDANT_DEFINE(ProgressPanelComponent) {
    type.Field("StarsSlider", &ProgressPanelComponent::StarsSlider)
        .Field("EnableStars", &ProgressPanelComponent::EnableStars)
        .Field("ProgressIcons", &ProgressPanelComponent::ProgressIcons)
        .Field("message", &ProgressPanelComponent::message)
        .Field("flagPos", &ProgressPanelComponent::flagPos)
        .Field("moneyHolderPos", &ProgressPanelComponent::moneyHolderPos)
        .Field("coinsCount", &ProgressPanelComponent::coinsCount)
        .Method("InitProgress", &ProgressPanelComponent::InitProgress)
        .Method("AddStar", &ProgressPanelComponent::AddStar)
        .Method("StarAnimate", &ProgressPanelComponent::StarAnimate)
        .Method("MoneyAnimate", &ProgressPanelComponent::MoneyAnimate)
        .Method("AnimateLevelUnlock", &ProgressPanelComponent::AnimateLevelUnlock);
}

namespace {

// Gives null both for an index outside the list and for an empty entry, so callers need a single
// check for either case.
engine::Transform* At(const std::vector<engine::Ref<engine::Transform>>& list, int index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

void SetShown(engine::Transform* t, bool shown) {
    if (t) t->GetGameObject()->SetActive(shown);
}

// A copy of `icon` at its world position, identity rotation, under `parent`.
engine::Transform* CopyIcon(engine::Transform* icon, engine::Transform* parent) {
    engine::GameObject* copy =
        engine::Instantiate(*icon->GetGameObject(), icon->GetPosition(), engine::IdentityRotation(), parent);
    // Callers must expect null here: MoneyAnimate skips that coin, and the flag's flight ends
    // early.
    if (!copy) return nullptr;
    // Switched on explicitly, so the copy shows whatever state the icon was in when it was copied.
    copy->SetActive(true);
    return copy->GetTransform();
}

}  // namespace

void ProgressPanelComponent::InitProgress(int currentStarsCount) {
    for (size_t i = 0; i < EnableStars.size(); ++i) {
        // Compared as signed 64-bit numbers: a negative count lights nothing instead of wrapping
        // to a huge unsigned value. With a count of 2 and three stars, stars 0 and 1 are lit and
        // only icon 2 shows.
        const bool held = static_cast<int64_t>(i) < currentStarsCount;
        SetShown(EnableStars[i].Get(), held);
        // The icon list may be shorter than the star list; stars past its end simply have no icon
        // to switch.
        if (i < ProgressIcons.size()) SetShown(ProgressIcons[i].Get(), !held);
    }
}

void ProgressPanelComponent::AddStar(int starIndex, int moneyReward, bool nextLevelExists) {
    switch (starIndex) {
        case 0:
        case 2:
            StarAnimate(starIndex);
            MoneyAnimate(starIndex, moneyReward);
            break;
        case 1:
            StarAnimate(starIndex);
            AnimateLevelUnlock(starIndex, nextLevelExists);
            break;
        default:
            break;
    }
}

void ProgressPanelComponent::StarAnimate(int starIndex) {
    engine::Transform* star = At(EnableStars, starIndex);
    if (!star) return;
    SetShown(star, true);
    // The punch is a passing swing of the scale, so the star has to be active before it starts for
    // the swing to be seen.
    engine::Tweens::PunchScale(star, engine::Vector3(0.3f), 0.3f, 10, 1.0f);
}

// Each coin is a copy of the reward icon that first scatters downward, then flies to the money
// holder and is destroyed. The money is credited in this call, without waiting for the coins, and
// also when the icon is missing or `coinsCount` is 0.
void ProgressPanelComponent::MoneyAnimate(int starIndex, int moneyReward) {
    engine::Transform* icon = At(ProgressIcons, starIndex);
    if (icon) {
        engine::Transform* target = moneyHolderPos.Get();
        for (int i = 0; i < coinsCount; ++i) {
            engine::Transform* coin = CopyIcon(icon, GetTransform());
            if (!coin) continue;
            const engine::Vector3 p = coin->GetPosition();
            // The scatter goes up to 150 units to either side and 150 to 350 units down. It takes
            // 0.15 s and the flight after it 0.3 to 0.5 s, so the coins arrive spread over 0.45 to
            // 0.65 s.
            const float a = engine::Random::Range(-150.0f, 150.0f);
            const float b = engine::Random::Range(-350.0f, -150.0f);
            // Without a money holder the coin returns to the point it started from.
            const engine::Vector3 end = target ? target->GetPosition() : p;
            const float flight = engine::Random::Range(0.3f, 0.5f);
            engine::Ref<engine::GameObject> coinObject(coin->GetGameObject());
            engine::Tweens::Sequence()
                .Append(engine::Tweens::Move(coin, engine::Vector3(p.x + a, p.y + b, 0.0f), 0.15f))
                .Append(engine::Tweens::Move(coin, end, flight))
                .OnComplete([coinObject] {
                    if (coinObject) engine::Destroy(coinObject.Get());
                });
        }
        // Hidden only after the loop, since every coin is copied from this icon.
        SetShown(icon, false);
    }
    if (Bootstrap* bootstrap = Bootstrap::Instance())
        if (GameData* game = bootstrap->GetGameData()) game->actions.AddMoney(moneyReward);
}

void ProgressPanelComponent::AnimateLevelUnlock(int starIndex, bool nextLevelExists) {
    engine::Ref<ProgressPanelComponent> self(this);
    // Shared by both branches below. It may run after the message has grown, so it looks up the
    // panel, icon and slot again when it runs instead of capturing raw pointers.
    auto flyFlag = [self, starIndex] {
        ProgressPanelComponent* panel = self.Get();
        if (!panel) return;
        engine::Transform* icon = At(panel->ProgressIcons, starIndex);
        engine::Transform* slot = panel->flagPos.Get();
        if (!icon) return;
        engine::Transform* flag = CopyIcon(icon, panel->GetTransform());
        SetShown(icon, false);
        // Without a slot the copied flag stays where the icon was, under the panel.
        if (!flag || !slot) return;
        flag->SetParent(slot, true);
        // The flag is a child of the slot by now, so local zero is the slot's own origin.
        engine::Tweens::LocalMove(flag, engine::Vector3(0.0f), 0.3f);
    };
    engine::GameObject* shown = message.Get();
    // The last level unlocks nothing: the flag still marks it passed.
    if (!nextLevelExists) {
        flyFlag();
        return;
    }
    // The flag's flight hangs on the message's growth, so without a message neither of them plays.
    if (!shown) return;
    shown->SetActive(true);
    engine::Transform* messageTransform = shown->GetTransform();
    // Starts from nothing, so the growth to full size runs the whole way even if the message was
    // left at another scale.
    messageTransform->SetLocalScale(engine::Vector3(0.0f));
    engine::Tweens::Scale(messageTransform, 1.0f, 0.3f).OnComplete(flyFlag);
    engine::Ref<engine::GameObject> hidden(shown);
    // Created together with the growth but held back 2.5 s, well past the 0.3 s the growth takes.
    // The message is switched off only once it has shrunk away.
    engine::Tweens::Scale(messageTransform, 0.0f, 0.3f).SetDelay(2.5f).OnComplete([hidden] {
        if (hidden) hidden->SetActive(false);
    });
}
