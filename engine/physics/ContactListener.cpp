#include "physics/ContactListener.h"

#include <new>

namespace engine {

ContactListener* ContactListener::create() {
    auto* l = new (std::nothrow) ContactListener();
    if (l) l->releaseLater();
    return l;
}

} // namespace engine
