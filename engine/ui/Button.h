#pragma once
// A push button: normal, pressed and disabled pictures (files or sprite frames), an optional title,
// and the widget touch sequence. Anchor (0.5, 0.5); touch-enabled from the start. Its size follows
// the normal picture unless setSizeFollowsPicture(false).

#include <string>

#include "ui/Widget.h"

namespace engine {

class Button : public Widget {
public:
    /// A button without pictures (in the release pool; touch-enabled).
    static Button* create() { return engine::created(new (std::nothrow) Button()); }
    /// A button of up to three pictures ("" for pressed / disabled: the normal one is shown).
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          ImageSource type = ImageSource::IMAGE_FILE);
    bool init() override;
    ~Button() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      ImageSource type = ImageSource::IMAGE_FILE);
    void setNormalPicture(const std::string& name, ImageSource type = ImageSource::IMAGE_FILE);
    void setPressedPicture(const std::string& name, ImageSource type = ImageSource::IMAGE_FILE);
    void setDisabledPicture(const std::string& name, ImageSource type = ImageSource::IMAGE_FILE);

    /// The title, centred on the button.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    /// Title font size in points.
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    /// A TrueType font file, or "" for the default font.
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    void setTitleColor(const Rgb& color);
    Rgb getTitleColor() const;
    /// The title's label (not a node of the tree; made on first use).
    Label* getTitleLabel();

    /// Zooms the button by the zoom scale (default 0.1, i.e. to 1.1×) while pressed.
    void setZoomOnPress(bool enabled);
    bool isZoomOnPress() const { return _zoomOnPress; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setSizeFollowsPicture(bool ignore);
    bool isSizeFollowingPicture() const { return _ignoreSize; }
    /// The picture of the normal state's own size.
    Size getNaturalSize() const;
    /// The picture shown now: disabled, pressed or normal (falling back to normal).
    const Sprite* getCurrentPicture() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    Button() = default;
    Widget* createBlank() const override { return Button::create(); }
    void copyOwnProperties(const Widget* model) override;
    void onPressStateChanged() override;
    void loadPicture(int which, const std::string& name, ImageSource type);
    void layoutTitle();

    enum { NORMAL, PRESSED, DISABLED, kStates };
    Sprite* _pictures[kStates] = {nullptr, nullptr, nullptr}; // retained
    std::string _pictureNames[kStates];
    ImageSource _pictureTypes[kStates] = {ImageSource::IMAGE_FILE, ImageSource::IMAGE_FILE, ImageSource::IMAGE_FILE};
    Label* _title = nullptr; // retained
    bool _ignoreSize = true;
    bool _zoomOnPress = false;
    float _zoomScale = 0.1f;
    float _baseScaleX = 1, _baseScaleY = 1;
    bool _zoomed = false;
};

} // namespace engine
