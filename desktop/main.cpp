// tarbo: the desktop front end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine.h"

int main(int argc, char** argv) {
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    auto* director = engine::Director::getInstance();
    auto view = std::make_shared<engine::View>("Tarbo", engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setOpenGLView(view);
    director->runWithScene(engine::Scene::create());
    for (int i = 0; i < frames; ++i) director->mainLoop(1.0f / 60.0f);
    std::printf("tarbo: the engine ran %d frames headless; the game's screens are not built yet\n", frames);
    engine::Director::destroyInstance();
    return 0;
}
