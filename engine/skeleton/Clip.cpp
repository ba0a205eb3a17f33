/*
 * Maps a clip's running clock to a time within its animation, and lets go of the linked clips when
 * destroyed.
 */
#include "skeleton/Clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

Clip::~Clip() {
    if (_mixingFrom) _mixingFrom->release();
    if (_next) _next->release();
}

float Clip::getAnimationTime() const {
    double d = _animation->getDuration();
    if (d <= 0 || _trackTime <= 0) return 0;
    // With a 2 second cycle, 5 seconds played gives 1.
    if (_loop) return float(std::fmod(_trackTime, d));
    return float(std::min(_trackTime, d));
}

bool Clip::isComplete() const { return _started && _trackTime + 1e-6 >= _animation->getDuration(); }

void Clip::clearListeners() {
    _onStart = nullptr;
    _onEnd = nullptr;
    _onComplete = nullptr;
    _onEvent = nullptr;
}

} // namespace engine
