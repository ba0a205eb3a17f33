/*
 * Gives each engine test a freshly reset stage with its own save folder, steps frames by hand and
 * resets the engine afterwards.
 */
#include "EngineFixture.h"

#include <atomic>
#include <unistd.h>

#include "core/Resets.h"

namespace tarbo::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart, and the counter separates
    // folders within one process.
    auto base = std::filesystem::temp_directory_path() /
                ("tarbo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(base);
    _path = base.string();
}

TempDir::~TempDir() {
    // With an error code remove_all does not throw on a file system failure, which would end the
    // program from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void EngineFixture::SetUp() {
    engine::Resets::resetAll();
    engine::Files::getInstance()->setWritablePath(_writable.path());
    engine::Files::getInstance()->setResourceRoot(TARBO_DATA_DIR);
    engine::Files::getInstance()->setSearchPaths({});
    engine::Random::getInstance().seed(1);
    auto* d = engine::Stage::getInstance();
    auto view = std::make_shared<engine::View>("test", engine::Size(1280, 720));
    view->setDesignSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    d->setView(view);
    if (startsWithScene()) {
        _scene = engine::Scene::create();
        d->runScene(_scene);
    }
}

void EngineFixture::TearDown() {
    engine::Resets::resetAll();
    engine::Files::getInstance()->setWritablePath("");
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Stage::getInstance()->runFrame(kFrame);
}

} // namespace tarbo::test
