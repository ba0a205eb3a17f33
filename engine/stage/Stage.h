#pragma once
// The Stage runs the frame loop: it holds the running scene, the view and the renderer, and steps
// the engine's parts (input, actions, schedules, physics, drawing) in the frame's fixed order.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/Geometry.h"

namespace engine {

class Scene;
class Renderer;
class View;

class Stage {
public:
    /// The process-wide stage, made on first use.
    static Stage* getInstance();
    /// The stage if it exists (destructors use this so that they never create one).
    static Stage* findInstance();
    /// Tears the stage down with its scenes, then the scheduler, the action manager and the event
    /// dispatcher (tests; the next getInstance() makes a new stage).
    static void destroyInstance();

    /// Starts the first scene. With no scene running it enters at once; otherwise as replaceScene.
    void runScene(Scene* scene);
    /// Records the next scene; it takes over at the scene step of the current (or next) frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    /// The scene waiting to replace the running one, or nullptr.
    Scene* getNextScene() const { return _nextScene; }

    /// One frame of dt seconds: input, actions, updates and timers, scene change, physics, the steps
    /// after physics (FrameSteps), drawing, release pool. Does nothing while the loop is stopped (the app is in the background).
    void runFrame(float dt);
    /// One frame of the animation interval.
    void runFrame() { runFrame(float(_frameInterval)); }

    void setView(std::shared_ptr<View> view);
    View* getView() const { return _view.get(); }
    /// The design resolution (0 × 0 while there is no view).
    Size getDesignSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setFrameInterval(double seconds) { _frameInterval = seconds; }
    double getFrameInterval() const { return _frameInterval; }
    /// Stops the frame loop: runFrame does nothing until startFrames().
    void stopFrames() { _animating = false; }
    void startFrames() { _animating = true; }
    bool isRunningFrames() const { return _animating; }

    Renderer* getRenderer() const { return _renderer.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);

    /// Frames run since start.
    uint64_t getFrameCount() const { return _totalFrames; }
    /// dt of the frame being run.
    float getDeltaTime() const { return _deltaTime; }
    /// Whether the calling thread is the engine's main thread (the one that made the stage).
    bool isMainThread() const { return std::this_thread::get_id() == _mainThread; }
    /// Asks the front end to quit after this frame.
    void end() { _endRequested = true; }
    bool isQuitRequested() const { return _endRequested; }


private:
    Stage();
    ~Stage();
    void setNextScene();

    Scene* _runningScene = nullptr; // retained
    Scene* _nextScene = nullptr;    // retained
    bool _inFrame = false;
    std::shared_ptr<View> _view;
    double _frameInterval = 1.0 / 60;
    bool _animating = true;
    std::unique_ptr<Renderer> _renderer;
    uint64_t _totalFrames = 0;
    float _deltaTime = 0;
    bool _endRequested = false;
    std::thread::id _mainThread = std::this_thread::get_id();
};

} // namespace engine
