/*
 * The constructor and destructor maintain the unowned global pointer that getInstance() returns.
 */
#include "platform/Application.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    // Destroying an earlier object must not unregister a later one.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

} // namespace engine
