/*
 * Builds the list of skins from the skin table and lets the player buy or select one. init() takes
 * the first row of the layout as a pattern, empties the list and clones the pattern for the packs,
 * binding each button to cb_buy() with its row and pack id. Ownership, selection and coins live in
 * UserData, and the rows merely mirror them: they are filled once in init() and afterwards changed
 * in place by cb_buy(). A function given to setUpdateCoinFunc() lets the opener refresh its own
 * coin display after a purchase.
 */
#include "screens/SkinLayer.h"

#include "assets/DataSkin.h"
#include "assets/Factory.h"
#include "controls/FocusScope.h"
#include "core/Log.h"
#include "persistence/UserData.h"
#include "services/Utils.h"
#include "shell/Sound.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "utils/Conversions.h"
#include "utils/VisibleRect.h"

using namespace engine;

namespace {

// A missing attribute reads as an empty string, so an incomplete pack still gets a row.
std::string attributeOf(const myData::DataSkin::Attributes& pack, const char* key) {
    auto it = pack.find(key);
    return it == pack.end() ? std::string() : it->second;
}

void setText(Node* row, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<Text*>(row->getChildByName(name))) label->setString(text);
}

void setShown(Node* row, const char* name, bool shown) {
    if (Node* n = row->getChildByName(name)) n->setVisible(shown);
}

} // namespace

bool SkinLayer::init() {
    if (!Node::init()) return false;
    Node* layout = Factory::getNodeCSB("cos/hero_skin.csb");
    if (!layout) {
        log("skins: cos/hero_skin.csb is missing; the list shows nothing");
        return true;
    }
    layout->setPosition(VisibleRect::center());
    addChild(layout, 0, "csb");
    _timeline = dynamic_cast<Timeline*>(layout->getUserObject());
    blockTouchesBelow(this);
    FocusScope* focus = FocusScope::attachTo(this);

    Node* ui = layout->getChildByName("ui");
    if (auto* close = ui ? dynamic_cast<Widget*>(ui->getChildByName("close_btn")) : nullptr) {
        auto handler = [this](RefCounted* s, Widget::TouchPhase e) { cb_close(s, e); };
        close->onTouch(handler);
        focus->addButton(close, handler);
        focus->setBackButton(close);
    }
    _list = ui ? dynamic_cast<ListView*>(ui->getChildByName("listview")) : nullptr;
    // The layout must hold at least one row, since item 0 is the pattern for the others.
    if (!_list || !_list->getItem(0)) {
        log("skins: cos/hero_skin.csb has no list rows; the list is empty");
        return true;
    }
    _list->setScrollBarEnabled(false);
    // The pattern has to be retained before the list is emptied, or removing it could release its
    // last reference and leave nothing to clone.
    _template = Retained<Widget>(_list->getItem(0));
    _list->removeAllItems();

    UserData* progress = UserData::share();
    const std::string selected = progress->getSKinSelected();
    Widget* selectedButton = nullptr;
    ssize_t i = 0;
    for (const auto& [packId, pack] : *myData::DataSkin::share()) {
        Widget* row = _template->clone();
        // The index advances only on insertion, so a failed clone leaves no gap in the list.
        if (!row) continue;
        _list->insertItem(row, i++);
        const std::string price = attributeOf(pack, "price");
        // When no skin has been selected yet, a pack with a price of 0 counts as the one being
        // worn. With an empty selection, a pack priced "0" is checked and one priced "300" is not.
        const bool checked = packId == selected || (selected.empty() && strTo<int>(price) == 0);
        setShown(row, "check", checked);
        if (progress->isBoughtSkin(packId)) {
            setText(row, "price", "Select");
            setShown(row, "image_banana", false);
        } else {
            setText(row, "price", price);
            setShown(row, "image_banana", true);
        }
        setText(row, "tile", attributeOf(pack, "title"));
        if (auto* picture = dynamic_cast<ImageView*>(row->getChildByName("img")))
            picture->setPicture(attributeOf(pack, "image"), Widget::ImageSource::SPRITE_FRAME);
        if (auto* button = dynamic_cast<Widget*>(row->getChildByName("button"))) {
            // The handler outlives this loop, so it needs its own copy of the id. The named copy
            // also avoids capturing a structured binding, which C++17 lambdas do not allow.
            const std::string id = packId;
            auto handler = [this, row, id](RefCounted* s, Widget::TouchPhase e) { cb_buy(s, e, row, id); };
            button->onTouch(handler);
            focus->addButton(button, handler);
            // More than one free pack can be checked while nothing is selected; the first in table
            // order gets the focus.
            if (checked && !selectedButton) selectedButton = button;
        }
    }
    // Keys start on the hero being worn.
    if (selectedButton) focus->setFocus(selectedButton);
    show();
    return true;
}

void SkinLayer::show() {
    setVisible(true);
    if (_timeline && _timeline->hasAnimation("in")) _timeline->play("in", false);
}

void SkinLayer::hide() { setVisible(false); }

void SkinLayer::checkOnly(Widget* row) {
    if (!_list) return;
    // One pass both sets the new mark and clears the old one, so nobody has to remember which row
    // was checked before.
    for (Widget* item : _list->getItems()) setShown(item, "check", item == row);
}

void SkinLayer::cb_buy(RefCounted* sender, Widget::TouchPhase event, Widget* row, const std::string& packId) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, 0.05f);
    if (event != Widget::TouchPhase::ENDED) return;
    Sound::PlaySoundEffect("click", false);
    UserData* progress = UserData::share();
    // An owned pack only changes the selection; its price is not looked at again.
    if (progress->isBoughtSkin(packId)) {
        progress->setSKinSelected(packId);
        checkOnly(row);
    } else {
        // The price comes from the table and not from the row, whose label reads "Select" once the
        // pack is owned.
        const int price = strTo<int>(attributeOf(myData::DataSkin::share()->getDataByPackId(packId), "price"));
        // Having exactly the price is enough: 300 coins buy a pack at 300 and leave 0. With 299,
        // coins, ownership and selection stay as they are.
        if (progress->getCoin() >= price) {
            progress->setCoin(progress->getCoin() - price);
            // Once the pack is recorded as bought, the next press on this row takes the branch for
            // owned packs, so it can't be paid for twice.
            progress->setSKinBought(packId);
            progress->setSKinSelected(packId);
            setText(row, "price", "Select");
            checkOnly(row);
            setShown(row, "image_banana", false);
            if (_updateCoin) _updateCoin();
        }
    }
    progress->save();
}

void SkinLayer::cb_close(RefCounted* sender, Widget::TouchPhase event) {
    Utils::touchNodeLikeBtn(dynamic_cast<Node*>(sender), event, 0.05f);
    if (event != Widget::TouchPhase::ENDED || _closing) return;
    _closing = true;
    Sound::PlaySoundEffect("click", false);
    UserData::share()->save();
    // Removal can drop the parent's reference while this method, called from a button inside the
    // dialog, is still running. The extra reference keeps the object alive until the method
    // returns.
    Retained<SkinLayer> keep(this);
    removeFromParent();
}
