/*
 * Animates a number shown as text by rewriting the target's string on each update. The start value
 * is not given to create() but parsed from the target when the action starts, and update() then
 * blends from it to the end value. Three unrelated text classes are supported by trying casts in
 * turn, and a target of another type is left untouched.
 */
#include "controls/ActionText.h"

#include "scene/Label.h"
#include "ui/BitmapText.h"
#include "ui/Text.h"
#include "utils/Conversions.h"

using namespace engine;

ActionText* ActionText::create(float duration, float to, bool asInteger, const std::string& prefix,
                               const std::string& suffix) {
    auto* a = new (std::nothrow) ActionText();
    if (a) {
        a->_to = to;
        a->_asInteger = asInteger;
        a->_prefix = prefix;
        a->_suffix = suffix;
    }
    return created(a, a && a->initWithDuration(duration));
}

std::string ActionText::textOfTarget() const {
    if (auto* label = dynamic_cast<Label*>(_target)) return label->getString();
    if (auto* text = dynamic_cast<Text*>(_target)) return text->getString();
    if (auto* bitmap = dynamic_cast<BitmapText*>(_target)) return bitmap->getString();
    return "";
}

void ActionText::setTextOfTarget(const std::string& value) const {
    if (auto* label = dynamic_cast<Label*>(_target))
        label->setString(value);
    else if (auto* text = dynamic_cast<Text*>(_target))
        text->setString(value);
    else if (auto* bitmap = dynamic_cast<BitmapText*>(_target))
        bitmap->setString(value);
}

void ActionText::start(Node* target) {
    // Has to come first: textOfTarget() looks at _target.
    TimedAction::start(target);
    _from = strTo<float>(textOfTarget());
}

void ActionText::update(float t) {
    const float value = _from + (_to - _from) * t;
    // The cast drops the fraction: from 0 to 50 at t = 0.55 the value is 27.5 and 27 is shown.
    const std::string number = _asInteger ? toStr<int>(int(value)) : toStr<float>(value);
    setTextOfTarget(_prefix + number + _suffix);
}

ActionText* ActionText::clone() const { return create(_duration, _to, _asInteger, _prefix, _suffix); }

// Only the end value is passed on; the new action reads its own start from the text.
ActionText* ActionText::reverse() const { return create(_duration, _from, _asInteger, _prefix, _suffix); }
