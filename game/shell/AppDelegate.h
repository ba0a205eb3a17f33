#pragma once
// The application object: display settings at launch, and what happens when the app goes to the
// background and comes back.

#include "platform/Application.h"

class AppDelegate : public engine::Application {
public:
    /// 8 bits per colour channel and alpha, 24-bit depth, 8-bit stencil, no multisampling.
    /// Fixes the display (1280 × 720 fixed width, 60 frames a second), the texture settings and
    /// the search paths, then runs the splash scene. Always succeeds.
    bool onLaunch() override;
    /// Pauses a level being played (its pause dialog opens), stops the frame loop and pauses the music.
    void onBackground() override;
    /// Restarts the frame loop and resumes the music.
    void onForeground() override;

    /// A level to go straight into after the splash's preload (desktop --level); 0: the usual chain.
    static void setStartLevel(int level) { _startLevel = level; }
    static int getStartLevel() { return _startLevel; }

    /// The resource search paths, in order.
    static const char* const kSearchPaths[3];

private:
    static int _startLevel;
};
