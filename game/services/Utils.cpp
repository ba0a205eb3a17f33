/*
 * Gives buttons their press scaling, supplies the time through a replaceable clock, and schedules
 * the evening reminder. The reminder compares now() with the firing time saved in the preferences,
 * asks OrvPlatform for a notification and saves the new firing time. That saved value keeps later
 * calls on the same day from scheduling again.
 */
#include "services/Utils.h"

#include <ctime>

#include "core/Preferences.h"
#include "core/Random.h"
#include "core/Resets.h"
#include "scene/Node.h"
#include "services/OrvPlatform.h"

namespace {
Utils::Clock& installedClock() {
    static Utils::Clock c;
    return c;
}
[[maybe_unused]] const bool g_clockListed =
    (engine::Resets::add(engine::ResetStage::Services, "game.clock", [] { installedClock() = nullptr; }), true);

Utils::LocalTime systemTime() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {int64_t(t), local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}
} // namespace

void Utils::setClock(Clock c) { installedClock() = std::move(c); }

Utils::LocalTime Utils::now() { return installedClock() ? installedClock()() : systemTime(); }

void Utils::touchNodeLikeBtn(engine::Node* node, engine::Widget::TouchPhase phase, float delta) {
    using TouchPhase = engine::Widget::TouchPhase;
    if (!node) return;
    float scale = node->getScale();
    switch (phase) {
    // Subtracted and added, not multiplied, so a press and its release cancel out: 1 - 0.05 + 0.05
    // = 1.
    case TouchPhase::BEGAN: scale -= delta; break;
    case TouchPhase::ENDED:
    case TouchPhase::CANCELED: scale += delta; break;
    case TouchPhase::MOVED: break;
    }
    node->setScale(scale);
}

void Utils::checkAndSetNotificationOffline() {
    const LocalTime t = now();
    if (t.secondsOfDay >= REMINDER_SECONDS_OF_DAY) return;
    auto* store = engine::Preferences::getInstance();
    const int64_t stored = store->getIntegerForKey(REMINDER_KEY, 0);
    // The saved value is a firing time. A call at 10:00 (36000) saves now + 28800, so later calls
    // that day stop here; the next day it is in the past and a new reminder is set.
    if (stored >= t.epochSeconds) return;
    const char* text = engine::random(1, 3) == 1 ? REMINDER_TEXT_1 : REMINDER_TEXT_2;
    const int delay = REMINDER_SECONDS_OF_DAY - t.secondsOfDay;
    OrvPlatform::getInstance()->showNotification(text, delay, REMINDER_ID);
    // Stored as 32 bits, as the key always has been.
    store->setIntegerForKey(REMINDER_KEY, static_cast<int>(t.epochSeconds + delay));
    store->flush();
}
