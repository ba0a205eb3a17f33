/*
 * Keeps the view, the input mapping and the shown scene in step with an SDL window as its size or
 * full-screen state changes. Events enter through handleEvent, which takes the full-screen keys
 * for itself and passes size changes to fitToWindow; a toggle ends there too. followScene has to
 * see a scene before a resize, since fitToWindow shifts a scene only if it is the one recorded.
 */
#include "desktop/DesktopWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "core/Log.h"
#include "desktop/InputRelay.h"
#include "platform/View.h"
#include "scene/Scene.h"
#include "stage/Stage.h"
#include "utils/VisibleRect.h"

namespace desktop {

unsigned DesktopWindow::windowFlags(bool fullscreen) {
    return SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool DesktopWindow::isFullscreenToggle(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
}

DesktopWindow::DesktopWindow(SDL_Window* window, InputRelay& input) : _window(window), _input(input) {
    if (_window) SDL_SetWindowMinimumSize(_window, kMinWidth, kMinHeight);
}

bool DesktopWindow::isFullscreen() const {
    // The flag is made of several bits, one shared with exclusive full screen, so the whole mask
    // is compared; a non-zero test would accept both modes.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void DesktopWindow::toggleFullscreen() {
    if (!_window) return;
    if (SDL_SetWindowFullscreen(_window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::log("window: cannot switch full screen (%s); the window stays as it is", SDL_GetError());
    fitToWindow();
}

bool DesktopWindow::handleEvent(const SDL_Event& e) {
    if (isFullscreenToggle(e)) {
        // A held key sends repeated key-downs, which would flip the window back and forth.
        // Releases are swallowed without acting.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) toggleFullscreen();
        return true;
    }
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitToWindow();
    return false;
}

bool DesktopWindow::setIcon(const std::string& path) {
    if (!_window) return false;
    SDL_Surface* icon = IMG_Load(path.c_str());
    if (!icon) {
        engine::log("window: no icon (%s: %s); the window keeps the system's", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(_window, icon);
    // SDL keeps its own copy of the icon, so the surface can go.
    SDL_FreeSurface(icon);
    return true;
}

void DesktopWindow::followScene() {
    auto* stage = engine::Stage::getInstance();
    const engine::Scene* scene = stage->getRunningScene();
    // The height is noted once per scene, so later resizes are still measured against the one it
    // was built for.
    if (scene == _scene) return;
    _scene = scene;
    _sceneHeight = stage->getVisibleSize().height;
}

void DesktopWindow::fitToWindow() {
    if (!_window) return;
    auto* stage = engine::Stage::getInstance();
    engine::View* view = stage->getView();
    if (!view) return;
    int pixelW = 0, pixelH = 0, windowW = 0, windowH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    if (SDL_Renderer* renderer = SDL_GetRenderer(_window)) SDL_GetRendererOutputSize(renderer, &pixelW, &pixelH);
    // Without a usable renderer size, window units stand in for pixels; on high-density displays
    // the two can differ.
    if (pixelW <= 0 || pixelH <= 0) pixelW = windowW, pixelH = windowH;
    if (pixelW <= 0 || pixelH <= 0) return;
    view->setFrameSize(engine::Size(float(pixelW), float(pixelH)));
    _input.setView(view, windowW, windowH);
    // Screens built from now on take the new shape.
    VisibleRect::resetCache();
    // The one on show was laid out for the old height: it stays centred. A level keeps its own
    // camera, so a scene with a physics world is left as it is.
    engine::Scene* scene = stage->getRunningScene();
    // The position is computed afresh, so repeated calls do not add up: built for 720, a height of
    // 800 gives 40 and 640 gives -40.
    if (scene && scene == _scene && !scene->getPhysicsWorld())
        scene->setPositionY((stage->getVisibleSize().height - _sceneHeight) / 2);
}

} // namespace desktop
