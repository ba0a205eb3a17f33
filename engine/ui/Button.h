#pragma once
// A push button: normal, pressed and disabled pictures (files or sprite frames), an optional title,
// and the widget touch sequence. Anchor (0.5, 0.5); touch-enabled from the start. Its size follows
// the normal picture unless ignoreContentAdaptWithSize(false).

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Button : public Widget {
public:
    /// A button without pictures (autoreleased; touch-enabled).
    ENGINE_CREATE_FUNC(Button)
    /// A button of up to three pictures ("" for pressed / disabled: the normal one is shown).
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;
    ~Button() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /// The title, centred on the button.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    /// Title font size in points.
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    /// A TrueType font file, or "" for the default font.
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    /// The title's label (not a node of the tree; made on first use).
    Label* getTitleRenderer();

    /// Zooms the button by the zoom scale (default 0.1, i.e. to 1.1×) while pressed.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _zoomOnPress; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /// The picture of the normal state's own size.
    Size getVirtualRendererSize() const;
    /// The picture shown now: disabled, pressed or normal (falling back to normal).
    const Sprite* getCurrentPicture() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) const override;

protected:
    Button() = default;
    Widget* createCloneInstance() const override { return Button::create(); }
    void copySpecialProperties(const Widget* model) override;
    void onPressStateChanged() override;
    void loadPicture(int which, const std::string& name, TextureResType type);
    void layoutTitle();

    enum { NORMAL, PRESSED, DISABLED, kStates };
    Sprite* _pictures[kStates] = {nullptr, nullptr, nullptr}; // retained
    std::string _pictureNames[kStates];
    TextureResType _pictureTypes[kStates] = {TextureResType::LOCAL, TextureResType::LOCAL, TextureResType::LOCAL};
    Label* _title = nullptr; // retained
    bool _ignoreSize = true;
    bool _zoomOnPress = false;
    float _zoomScale = 0.1f;
    float _baseScaleX = 1, _baseScaleY = 1;
    bool _zoomed = false;
};

} // namespace engine
