// The burst of coins that flies to the counter when a reward is paid.
#include "utils/UtilsAni.h"

#include <algorithm>

#include "actions/EasedActions.h"
#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "core/Log.h"
#include "core/Random.h"
#include "persistence/UserData.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "services/FbRemoteConfig.h"
#include "shell/Sound.h"
#include "stage/Stage.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
constexpr int kBurstDepth = 999;
constexpr float kGoldScaleOnArrival = 0.9f;
} // namespace

// Coins scatter from one point and then gather at the target, each removing itself on arrival. The
// counter, when shown, lives until the last coin lands.
void UtilsAni::addClaimCoin(const Vec2& from, const Vec2& to, int count, bool showCounter) {
    Sound::PlaySoundEffect("sfx/sfx_collect_coin.mp3", false);
    Scene* scene = Stage::getInstance()->getRunningScene();
    if (!scene) return;

    Vec2 target = to;
    Node* counter = nullptr;
    Node* gold = nullptr;
    if (showCounter) {
        counter = LayoutLoader::createNode("cos/hud_text.csb");
        if (!counter) {
            log("coins: cos/hud_text.csb is missing; the coins fly without a counter");
        } else {
            // The counter is placed before the icon's world position is taken, since that position
            // depends on it.
            counter->setPosition(VisibleRect::top());
            scene->addChild(counter, kBurstDepth);
            // Coins are children of the scene and not of the counter, so the icon's position has
            // to be converted from its parent's space.
            if ((gold = counter->getChildByName("img_gold"))) target = gold->getParent()->toWorld(gold->getPosition());
            if (auto* coins = dynamic_cast<Text*>(counter->getChildByName("lbgold")))
                coins->setString(
                    std::to_string(UserData::share()->getCoin() + FbRemoteConfig::shared()->getCoinWatchAd()));
        }
    }

    // Start values that the first coin replaces: a flight takes from 0.35 + 0 + 0.35 = 0.7 to 0.65
    // + 0.05 + 0.65 = 1.35 seconds.
    float shortest = 10, longest = 0;
    const int coins = std::min(count, kMaxClaimCoins);
    for (int i = 0; i < coins; ++i) {
        Sprite* coin = Sprite::createWithFrameName("image_coin.png");
        // Coins already started keep flying, and the times below cover just those.
        if (!coin) break;
        const int a = random(-100, 100), b = random(-100, 100);
        const int c = random(-15, 15), e = random(-15, 15);
        const int g = random(0, 5);
        const float out = float(c) / 100 + 0.5f, pause = float(g) / 100, in = float(e) / 100 + 0.5f;
        coin->setPosition(from);
        coin->runAction(Sequence::create(EaseCubicOut::create(MoveTo::create(out, from + Vec2(float(a), float(b)))),
                                         Delay::create(pause), EaseCubicIn::create(MoveTo::create(in, target)),
                                         RemoveFromParent::create(true)));
        scene->addChild(coin, kBurstDepth);
        shortest = std::min(shortest, out + pause + in);
        longest = std::max(longest, out + pause + in);
    }
    if (!counter) return;
    // Still 0 when count is zero or negative, or when the first sprite could not be made.
    if (longest <= 0) {
        counter->removeFromParent(); // nothing flies: nothing to count
        return;
    }
    // With flights of 0.8 to 1.2 seconds, the icon shrinks at 0.8 and the counter leaves 0.4
    // later. The captured icon belongs to the counter that runs this action.
    counter->runAction(Sequence::create(Delay::create(shortest), Call::create([gold] {
                                            if (gold) gold->setScale(kGoldScaleOnArrival);
                                        }),
                                        Delay::create(longest - shortest), RemoveFromParent::create(true)));
}
