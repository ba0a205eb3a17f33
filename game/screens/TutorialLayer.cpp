/*
 * Shows the help pages and keeps a marker on the dot of the current page. addToCurrentScene()
 * creates the dialog, adds it to the scene and then calls show(). Swipes and arrow keys both move
 * the PageView, whose page-turn callback alone moves the marker afterwards, so the two kinds of
 * input can't disagree. Opening also switches the remote control to its own button group, and
 * cb_close() gives that group back before the closing animation. show() and hide() return times in
 * seconds so that callers can wait for the animation.
 */
#include "screens/TutorialLayer.h"

#include "actions/InstantActions.h"
#include "actions/TimedActions.h"
#include "assets/Factory.h"
#include "controls/ControllTivi.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "shell/ModalDialog.h"
#include "shell/Sound.h"
#include "ui/PageView.h"
#include "ui/Timeline.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {
constexpr const char* kDotPrefix = "ui_page_circle_22_";
}

bool TutorialLayer::have() { return isDialogOpen(kChildName); }

TutorialLayer* TutorialLayer::addToCurrentScene() {
    TutorialLayer* tutorial = TutorialLayer::create();
    if (!tutorial || !addDialogToCurrentScene(tutorial, kChildName)) return nullptr;
    tutorial->show(0);
    return tutorial;
}

bool TutorialLayer::init() {
    if (!Layer::init()) return false;
    ControllTivi* tivi = ControllTivi::share();
    // The group is chosen first because the next two calls work on the current group. Clearing it
    // drops buttons left from an earlier opening before the new close button is pushed.
    tivi->currentGroupId = 2;
    tivi->clearCurrentGroup();
    tivi->getCurrentGroup().currentIndex = 0;

    Node* layout = Factory::getNodeCSB("cos/tutorial.csb");
    if (!layout) {
        log("tutorial: cos/tutorial.csb is missing; the tutorial shows nothing");
        return true;
    }
    layout->setPosition(VisibleRect::center());
    addChild(layout, 0, "csb");
    _timeline = dynamic_cast<Timeline*>(layout->getUserObject());
    blockTouchesBelow(this);
    FocusScope* focus = FocusScope::attachTo(this);

    _ui = layout->getChildByName("ui");
    if (!_ui) {
        log("tutorial: cos/tutorial.csb has no \"ui\"; the tutorial has no pages");
        return true;
    }
    _pageMarker = _ui->getChildByName("page_index");
    _pageView = dynamic_cast<PageView*>(_ui->getChildByName("PageView_1"));
    if (auto* close = dynamic_cast<Widget*>(_ui->getChildByName("btn_close"))) {
        auto handler = [this](RefCounted* s, Widget::TouchPhase e) { cb_close(s, e); };
        close->onTouch(handler);
        // The close button is registered with the remote's group as well as with the focus scope
        // below, using the same handler. Should both deliver one press, _closing lets only the
        // first through.
        tivi->pushButton(0, close, handler);
        tivi->setCurrentButton(close);
        focus->addButton(close, handler);
        focus->setFocus(close);
        focus->setBackButton(close);
    }
    if (_pageView) _pageView->onPageTurn([this](PageView* sender) { pageViewEvent(sender); });
    if (_pageMarker) {
        if (Node* first = getPageDot(1)) _pageMarker->setPosition(first->getPosition());
    }
    // Left and right turn the pages: the close button is the only thing to focus.
    focus->setDirectionFallback([this](FocusScope::Direction d) {
        // The result of turnPage() is passed on, so a key press at the first or last page is
        // reported as not used.
        if (d == FocusScope::Direction::LEFT) return turnPage(-1);
        if (d == FocusScope::Direction::RIGHT) return turnPage(+1);
        return false;
    });
    return true;
}

Node* TutorialLayer::getPageDot(int n) const {
    return _ui ? _ui->getChildByName(kDotPrefix + std::to_string(n)) : nullptr;
}

float TutorialLayer::show(float delay) {
    Node* csb = getChildByName("csb");
    if (!csb || !_timeline) return delay;
    auto in = _timeline->findAnimation("in");
    // The timeline is held on the first frame of "in" and the layout hidden, so nothing of the
    // dialog is seen during the delay.
    _timeline->pauseAt(in.startIndex);
    csb->setVisible(false);
    Timeline* timeline = _timeline;
    runAction(Sequence::create(Delay::create(delay), Call::create([csb, timeline] {
                                   csb->setVisible(true);
                                   timeline->play("in", false);
                               })));
    // Frames are divided by 60 to get seconds, as a float so that fractions survive. With a delay
    // of 0.5 and "in" running from frame 0 to 30, the result is 1.0.
    return delay + float(in.endIndex - in.startIndex) / 60.0f;
}

float TutorialLayer::hide() {
    // Without a timeline the length is 0, and cb_close() removes the dialog with no wait.
    if (!_timeline) return 0;
    auto out = _timeline->findAnimation("out");
    _timeline->play("out", false);
    return float(out.endIndex - out.startIndex) / 60.0f;
}

void TutorialLayer::pageViewEvent(PageView* sender) {
    if (!sender || !_pageMarker) return;
    // Pages count from 0 and dots from 1, so page index 2 puts the marker on dot 3. If that dot is
    // missing, the marker stays where it was.
    if (Node* dot = getPageDot(int(sender->getCurrentPageIndex()) + 1)) _pageMarker->setPosition(dot->getPosition());
}

bool TutorialLayer::turnPage(int step) {
    if (!_pageView) return false;
    // Signed arithmetic matters here: stepping back from page 0 gives -1, which the range check
    // refuses, where an unsigned value would wrap around. With 4 pages, stepping on from index 3
    // gives 4 and is refused too.
    const ssize_t next = _pageView->getCurrentPageIndex() + step;
    if (next < 0 || next >= ssize_t(_pageView->getPageCount())) return false;
    _pageView->scrollToPage(next);
    return true;
}

void TutorialLayer::cb_close(RefCounted*, Widget::TouchPhase event) {
    if (event != Widget::TouchPhase::ENDED || _closing) return;
    _closing = true;
    ControllTivi::share()->backGroup();
    Sound::PlaySoundEffect("click", false);
    // Building the sequence calls hide(), so "out" starts right away and the removal waits for its
    // full length.
    runAction(Sequence::create(Delay::create(hide()), RemoveFromParent::create(true)));
}
