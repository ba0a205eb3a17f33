#include "EngineFixture.h"

#include <atomic>
#include <unistd.h>

#include "utils/VisibleRect.h"

namespace tarbo::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path() /
                ("tarbo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(base);
    _path = base.string();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void EngineFixture::SetUp() {
    engine::Director::destroyInstance();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(_writable.path());
    engine::FileUtils::getInstance()->setResourceRoot(TARBO_DATA_DIR);
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::Random::getInstance().seed(1);
    auto* d = engine::Director::getInstance();
    auto view = std::make_shared<engine::View>("test", engine::Size(1280, 720));
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::FIXED_WIDTH);
    d->setOpenGLView(view);
    VisibleRect::resetCache(); // the game's cached visible rectangle belongs to the previous view
    if (startsWithScene()) {
        _scene = engine::Scene::create();
        d->runWithScene(_scene);
    }
}

void EngineFixture::TearDown() {
    engine::Director::destroyInstance();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath("");
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
}

} // namespace tarbo::test
