// The daily reminder at the edges of 18:00 and across days, and the buttons' press feel.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "core/Preferences.h"
#include "core/Random.h"
#include "services/Utils.h"

namespace tarbo::test {
namespace {

// The stored key, the notification's id, texts and time of day, as the game must spell them.
constexpr const char* kReminderKey = "fdsfgfdgrwetgrq";
constexpr int kNotificationId = 115789;
constexpr const char* kFirstText = "Your adventure begin!";
constexpr const char* kSecondText = "Time to relax today!";
// 18 * 3600 seconds after midnight.
constexpr int kSixPm = 64800;

// Taking off the remainder 80000 leaves kMidnight at 1699920000, a whole multiple of kDay, so
// adding a time of day stays within the same day.
constexpr int64_t kDay = 86400;
// Midnight local time of some day (the clock is injected, so any number works).
constexpr int64_t kMidnight = 1700000000 - (1700000000 % kDay);

class ReminderTest : public ServicesFixture {
protected:
    // Sets the game's clock to one moment. For example at(1, 8, 0, 0) gives 28800 seconds of day
    // on the day after kMidnight.
    void at(int64_t dayOffset, int hh, int mm, int ss) {
        const int sod = hh * 3600 + mm * 60 + ss;
        const int64_t now = kMidnight + dayOffset * kDay + sod;
        // The values are captured by copy, so the clock stands still until the next call and does
        // not depend on this function's locals.
        Utils::setClock([now, sod] { return Utils::LocalTime{now, sod}; });
    }
    // Reads 0 when no reminder time has been stored yet.
    int stored() const { return engine::Preferences::getInstance()->getIntegerForKey(kReminderKey, 0); }
};

struct Step {
    int day, hh, mm, ss;
    bool schedules;
    int delay; // when it schedules
};

// The steps of a case run in order against one store, so a later step sees what an earlier one
// left there.
struct ReminderCase {
    const char* label;
    std::vector<Step> steps;
};

class ReminderCaseTest : public ReminderTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(ReminderCaseTest, SchedulesAtMostOneADayFor1800) {
    for (const auto& s : GetParam().steps) {
        const int before = stored();
        // Cleared at each step, so that whatever the host holds afterwards comes from this step's
        // check alone.
        host().clearNotifications();
        at(s.day, s.hh, s.mm, s.ss);
        Utils::checkAndSetNotificationOffline();
        const auto& now = host().getNotifications();
        SCOPED_TRACE(::testing::Message() << "day " << s.day << " " << s.hh << ":" << s.mm << ":" << s.ss);
        // A check that schedules nothing must also leave the stored time as it was.
        if (!s.schedules) {
            EXPECT_TRUE(now.empty());
            EXPECT_EQ(stored(), before);
            continue;
        }
        // Has to stop the test here on a wrong count, because the lookup below needs an entry to
        // find.
        ASSERT_EQ(now.size(), 1u);
        const auto& n = now.at(kNotificationId);
        EXPECT_EQ(n.delay, s.delay);
        // Either text passes here, since the choice is random. The seeded test further down ties
        // the text to the generator.
        EXPECT_TRUE(n.message == kFirstText || n.message == kSecondText) << n.message;
        // What is stored is 18:00 of the step's day and not the moment of the check: 1699920000 +
        // 64800 = 1699984800 for day 0, which still fits an int.
        EXPECT_EQ(stored(), int(kMidnight + s.day * kDay + kSixPm));
    }
}

// A delay is 64800 minus the seconds of day: 17:59:59 is 64799, which leaves 1, and 09:00 is
// 32400, which leaves 32400. At 18:00 exactly nothing is left, so nothing is scheduled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderCaseTest,
    ::testing::Values(ReminderCase{"one_second_before", {{0, 17, 59, 59, true, 1}}},
                      ReminderCase{"at_1800_nothing", {{0, 18, 0, 0, false, 0}}},
                      ReminderCase{"evening_nothing", {{0, 23, 59, 59, false, 0}}},
                      ReminderCase{"midnight_full_delay", {{0, 0, 0, 0, true, 64800}}},
                      ReminderCase{"second_start_same_morning", {{0, 9, 0, 0, true, 32400}, {0, 11, 30, 0, false, 0}}},
                      ReminderCase{"next_day_again", {{0, 9, 0, 0, true, 32400}, {1, 8, 0, 0, true, 36000}}},
                      ReminderCase{"evening_then_next_morning", {{0, 19, 0, 0, false, 0}, {1, 7, 0, 0, true, 39600}}},
                      ReminderCase{"skipped_days", {{0, 10, 0, 0, true, 28800}, {5, 17, 0, 0, true, 3600}}}),
    [](const auto& info) { return std::string(info.param.label); });

// Seeds the generator, draws the expected choice, then seeds it again with the same number so that
// the game draws the same value. An extra draw by the game before its choice would break the
// match.
TEST_F(ReminderTest, TextFollowsTheSharedRandomGenerator) {
    int first = 0, second = 0;
    for (int day = 0; day < 30; ++day) {
        engine::Random::getInstance().seed(uint32_t(100 + day));
        const bool expectFirst = engine::random(1, 3) == 1;
        engine::Random::getInstance().seed(uint32_t(100 + day));
        // Each round moves to a new day, otherwise the time stored in the round before would hold
        // the reminder back.
        at(day, 12, 0, 0);
        Utils::checkAndSetNotificationOffline();
        const std::string& text = host().getNotifications().at(kNotificationId).message;
        EXPECT_EQ(text, expectFirst ? kFirstText : kSecondText);
        (expectFirst ? first : second)++;
    }
    EXPECT_GT(first, 0);
    // The first text comes up for one value of three, so over 30 fixed seeds the second has to be
    // the more frequent.
    EXPECT_GT(second, first);
}

TEST_F(ReminderTest, StoredTimeSurvivesARestart) {
    at(0, 9, 0, 0);
    Utils::checkAndSetNotificationOffline();
    engine::Preferences::destroyInstance(); // the next run reads the file
    // Without this the reminder from 09:00 would still be listed and the final check could not
    // tell the two runs apart.
    host().clearNotifications();
    at(0, 10, 0, 0);
    Utils::checkAndSetNotificationOffline();
    EXPECT_TRUE(host().getNotifications().empty());
}

// ---- press feel ------------------------------------------------------------------------------

using Phase = engine::Widget::TouchPhase;

struct PressCase {
    const char* label;
    std::vector<Phase> phases;
    float expected;
};

class PressFeelTest : public ServicesFixture, public ::testing::WithParamInterface<PressCase> {};

// Starts from 1.2 and not 1, so a press that set a fixed scale, or a release that went back to 1,
// would fail. The press takes off the given 0.05 and the release puts it back.
TEST_P(PressFeelTest, ScalesRelatively) {
    auto* button = engine::Node::create();
    button->setScale(1.2f);
    for (Phase p : GetParam().phases) Utils::touchNodeLikeBtn(button, p, 0.05f);
    EXPECT_FLOAT_EQ(button->getScaleX(), GetParam().expected);
    EXPECT_FLOAT_EQ(button->getScaleY(), GetParam().expected);
}

// The two moves after a press must not shrink the button again: it stays at 1.15 and does not go
// down to 1.05.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressFeelTest,
    ::testing::Values(PressCase{"press", {Phase::BEGAN}, 1.15f},
                      PressCase{"press_release", {Phase::BEGAN, Phase::ENDED}, 1.2f},
                      PressCase{"press_cancel", {Phase::BEGAN, Phase::CANCELED}, 1.2f},
                      PressCase{"press_move_keeps_shrunk", {Phase::BEGAN, Phase::MOVED, Phase::MOVED}, 1.15f},
                      PressCase{"press_move_release", {Phase::BEGAN, Phase::MOVED, Phase::ENDED}, 1.2f}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace tarbo::test
