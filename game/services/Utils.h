#pragma once
// Helpers every screen shares: the press feel of buttons and the daily reminder notification.

#include <cstdint>
#include <functional>

#include "ui/Widget.h"

class Utils {
public:
    /// What the reminder needs to know about now.
    struct LocalTime {
        int64_t epochSeconds = 0; ///< seconds since the epoch
        int secondsOfDay = 0;     ///< hour × 3600 + minute × 60 + second, local time
    };
    using Clock = std::function<LocalTime()>;

    /// The user-default key holding when the last scheduled reminder fires (epoch seconds; 0: never).
    static constexpr const char* REMINDER_KEY = "fdsfgfdgrwetgrq";
    /// The reminder fires at 18:00:00 local time.
    static constexpr int REMINDER_SECONDS_OF_DAY = 64800;
    static constexpr int REMINDER_ID = 115789;
    static constexpr const char* REMINDER_TEXT_1 = "Your adventure begin!";
    static constexpr const char* REMINDER_TEXT_2 = "Time to relax today!";

    /// The press feel: a press (began) shrinks the node's uniform scale by `delta`, a release or
    /// cancel (ended, canceled) grows it back by `delta`, a move changes nothing.
    static void touchNodeLikeBtn(engine::Node* node, engine::Widget::TouchPhase phase, float delta);

    /// Schedules today's 18:00 reminder when it is earlier than 18:00 and today's is not set yet;
    /// at most one a day, always under the same id.
    static void checkAndSetNotificationOffline();

    /// Replaces the clock the reminder reads (tests); an empty clock restores the system's.
    static void setClock(Clock clock);
    /// The current time through the installed clock.
    static LocalTime now();
};
