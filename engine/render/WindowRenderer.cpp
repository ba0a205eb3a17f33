#include "render/WindowRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "render/Texture.h"

namespace engine {

namespace {

// Textures nothing else holds are let go after this many frames unused.
constexpr uint64_t kUnusedFrames = 120;
// Rows a texture is uploaded in at a time: small next to a page, few calls per page.
constexpr int kUploadBandRows = 64;
// SDL's software renderer, filtering a triangle's texels, can read the row above a texture's first
// (a picture at the top of its page can then crash it, as SDL 2.26 does): its textures get this many
// clear rows above the picture.
constexpr int kSoftwareTopRows = 2;
// SDL's software renderer multiplies a triangle's area by its texel coordinates in 32 bits, with no
// check in SDL 2.26: a big picture far into a big page overflowed it (a crash, or texels from the
// wrong place). A quad whose area in pixels times its largest texel coordinate reaches this (half
// of where the overflow was seen) is drawn in pieces that stay below it.
constexpr double kSoftwareAreaTimesTexel = double(1 << 29);

/// Draws quad `v` (corners in order, a parallelogram) through SDL's software renderer, one
/// triangle at a time, in as many pieces as its size and `maxTexel` need.
void drawSoftwareQuad(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex (&v)[4], float maxTexel) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    const SDL_FPoint a{v[1].position.x - v[0].position.x, v[1].position.y - v[0].position.y};
    const SDL_FPoint b{v[3].position.x - v[0].position.x, v[3].position.y - v[0].position.y};
    const double area = std::fabs(double(a.x) * double(b.y) - double(a.y) * double(b.x));
    int pieces = 1;
    while (pieces < 64 && area / double(pieces * pieces) * (double(maxTexel) + 1) >= kSoftwareAreaTimesTexel) ++pieces;
    if (pieces == 1) {
        // SDL's software renderer turns a two-triangle quad into a rectangle copy and loses
        // 90° turns on the way; one triangle at a time takes its exact triangle path.
        SDL_RenderGeometry(renderer, texture, v, 4, indices, 3);
        SDL_RenderGeometry(renderer, texture, v, 4, indices + 3, 3);
        return;
    }
    const SDL_FPoint ta{v[1].tex_coord.x - v[0].tex_coord.x, v[1].tex_coord.y - v[0].tex_coord.y};
    const SDL_FPoint tb{v[3].tex_coord.x - v[0].tex_coord.x, v[3].tex_coord.y - v[0].tex_coord.y};
    // The same fractions give the same corners, so neighbouring pieces share their edges exactly.
    auto corner = [&](int i, int j) {
        const float fa = float(i) / float(pieces), fb = float(j) / float(pieces);
        SDL_Vertex out = v[0];
        out.position = {v[0].position.x + fa * a.x + fb * b.x, v[0].position.y + fa * a.y + fb * b.y};
        out.tex_coord = {v[0].tex_coord.x + fa * ta.x + fb * tb.x, v[0].tex_coord.y + fa * ta.y + fb * tb.y};
        return out;
    };
    for (int j = 0; j < pieces; ++j)
        for (int i = 0; i < pieces; ++i) {
            const SDL_Vertex piece[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
            SDL_RenderGeometry(renderer, texture, piece, 4, indices, 3);
            SDL_RenderGeometry(renderer, texture, piece, 4, indices + 3, 3);
        }
}

SDL_BlendMode premultipliedBlendMode() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// A tint as vertex colour: premultiplied when the blend mode expects premultiplied colours.
SDL_Color vertexColor(const Rgba& color, bool premultiplied) {
    if (!premultiplied) return {color.r, color.g, color.b, color.a};
    return {Uint8(color.r * color.a / 255), Uint8(color.g * color.a / 255), Uint8(color.b * color.a / 255), color.a};
}

} // namespace

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window, bool vsync) {
    if (!window) {
        log("renderer: no window to draw into");
        return nullptr;
    }
    std::unique_ptr<WindowRenderer> r(new WindowRenderer());
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->_renderer && vsync) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->_renderer) {
        log("renderer: no accelerated renderer (%s); drawing in software", SDL_GetError());
        r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->_renderer) {
        log("renderer: cannot draw into the window (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->_renderer, &info);
    r->_accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    r->_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    r->_driverName = info.name ? info.name : "";

    // Textures hold premultiplied alpha. SDL's own software renderer has no custom blend modes;
    // there the pixels are straightened at upload and SDL's ordinary blending is used.
    SDL_BlendMode pm = premultipliedBlendMode();
    r->_premultipliedBlend = SDL_SetRenderDrawBlendMode(r->_renderer, pm) == 0;
    if (r->_premultipliedBlend) {
        SDL_Texture* probe = SDL_CreateTexture(r->_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        r->_premultipliedBlend = probe && SDL_SetTextureBlendMode(probe, pm) == 0;
        if (probe) SDL_DestroyTexture(probe);
    }
    r->_premultipliedMode = int(pm);
    SDL_SetRenderDrawBlendMode(r->_renderer, r->_premultipliedBlend ? pm : SDL_BLENDMODE_BLEND);
    log("renderer: %s, %s%s", r->_driverName.c_str(), r->_accelerated ? "accelerated" : "software",
        r->_vsync ? ", vsync" : "");
    return r;
}

WindowRenderer::~WindowRenderer() {
    for (auto& [id, up] : _textures) {
        if (up.sdl) SDL_DestroyTexture(up.sdl);
        up.texture->release();
    }
    _textures.clear();
    if (_renderer) SDL_DestroyRenderer(_renderer);
}

void WindowRenderer::beginFrame() {
    if (SDL_GetRendererOutputSize(_renderer, &_outputW, &_outputH) != 0 || _outputW <= 0 || _outputH <= 0) {
        _outputW = _outputH = 1;
    }
    _visible = visibleWorldOr(_outputW, _outputH);
    _worldToPixels = worldToPixels(_visible, _outputW, _outputH);
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    SDL_RenderClear(_renderer);
}

void WindowRenderer::endFrame() {
    if (!_clips.empty()) {
        log("renderer: %zu clip(s) left pushed at the end of a frame; a node's draw misses popClip()", _clips.size());
        _clips.clear();
        SDL_RenderSetClipRect(_renderer, nullptr);
    }
    if (_captureRequested) {
        _captureRequested = false;
        PixelBuffer frame(_outputW, _outputH);
        if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.row(0), _outputW * 4) == 0) {
            _capture = std::move(frame);
            _captured = true;
        } else {
            log("renderer: cannot read the frame back (%s)", SDL_GetError());
        }
    }
    SDL_RenderPresent(_renderer);
    ++_frame;
    if (_frame % kUnusedFrames == 0) releaseUnused();
}

void WindowRenderer::releaseUnused() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        Upload& up = it->second;
        if (up.texture->getReferenceCount() == 1 && up.lastFrame + kUnusedFrames <= _frame) {
            if (up.sdl) SDL_DestroyTexture(up.sdl);
            up.texture->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* WindowRenderer::uploaded(const Texture& texture) {
    auto it = _textures.find(texture.getUniqueId());
    if (it == _textures.end()) {
        Upload up;
        up.texture = const_cast<Texture*>(&texture); // the count is bookkeeping, not the texture's content
        up.texture->retain();
        up.linear = texture.isLinearFilter();
        up.sdl = upload(texture);
        // The picture now lives here: the texture's own copy goes (a texture read from a file
        // decodes it again should it ever be needed).
        up.texture->releasePixels();
        it = _textures.emplace(texture.getUniqueId(), up).first;
    }
    Upload& up = it->second;
    up.lastFrame = _frame;
    if (up.sdl && up.linear != texture.isLinearFilter()) {
        up.linear = texture.isLinearFilter();
        SDL_SetTextureScaleMode(up.sdl, up.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return up.sdl;
}

SDL_Texture* WindowRenderer::upload(const Texture& texture) {
    const int w = texture.getWidth(), h = texture.getHeight();
    if (!texture.keepsPixels()) {
        log("renderer: texture %s has no pixels to upload; call Texture::setKeepPixels(true) before loading it",
            texture.getPath().c_str());
        return nullptr;
    }
    const int top = _accelerated ? 0 : kSoftwareTopRows;
    SDL_Texture* sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h + top);
    if (!sdl) {
        log("renderer: texture %s (%d x %d): cannot upload (%s)", texture.getPath().c_str(), w, h, SDL_GetError());
        return nullptr;
    }
    if (top > 0) {
        const std::vector<uint8_t> clear(size_t(w) * size_t(top) * 4, 0);
        SDL_Rect rows{0, 0, w, top};
        SDL_UpdateTexture(sdl, &rows, clear.data(), w * 4);
    }
    // Band by band: a picture read from a file goes from its decoder to the upload a few rows at a
    // time and is never held whole on the way.
    const bool straighten = !_premultipliedBlend;
    bool sent = texture.forEachBand(kUploadBandRows, [&](int first, int count, uint8_t* rgba) {
        if (straighten) {
            // SDL blends straight alpha here.
            const size_t bytes = size_t(count) * size_t(w) * 4;
            for (size_t i = 0; i + 3 < bytes; i += 4) {
                unsigned a = rgba[i + 3];
                if (a == 0 || a == 255) continue;
                for (size_t k = 0; k < 3; ++k) rgba[i + k] = uint8_t(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
            }
        }
        SDL_Rect rows{0, top + first, w, count};
        SDL_UpdateTexture(sdl, &rows, rgba, w * 4);
    });
    if (!sent) { // the texture has said why
        SDL_DestroyTexture(sdl);
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdl, straighten ? SDL_BLENDMODE_BLEND : SDL_BlendMode(_premultipliedMode));
    SDL_SetTextureScaleMode(sdl, texture.isLinearFilter() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    ++_uploads;
    return sdl;
}

void WindowRenderer::drawTexture(const Texture& texture, const Rect& source, bool rotated,
                                 const AffineTransform& transform, const Size& size, const Rgba& color, bool flipX,
                                 bool flipY) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0)) return;
    const float w = size.width, h = size.height;
    AffineTransform m = _worldToPixels * transform;
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Vec2 at[4];
    for (int i = 0; i < 4; ++i) at[i] = m.apply(Vec2(corners[i][0], corners[i][1]));
    // Wholly off the drawing area or the clip: nothing to draw, and nothing to upload (or decode) for it.
    ClipRect area = _clips.empty() ? ClipRect{0, 0, _outputW, _outputH} : _clips.back();
    float minX = at[0].x, maxX = at[0].x, minY = at[0].y, maxY = at[0].y;
    for (const Vec2& p : at) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    if (!(maxX > float(area.x) && minX < float(area.x + area.w) && maxY > float(area.y) &&
          minY < float(area.y + area.h)))
        return;
    SDL_Texture* t = uploaded(texture);
    if (!t) return;
    const float top = _accelerated ? 0.0f : float(kSoftwareTopRows);
    const float tw = float(texture.getWidth()), th = float(texture.getHeight()) + top;
    const SDL_Color c = vertexColor(color, _premultipliedBlend);

    SDL_Vertex v[4];
    float maxTexel = 0;
    for (int i = 0; i < 4; ++i) {
        float u = corners[i][0], vv = corners[i][1];
        Vec2 p = at[i];
        float uf = flipX ? w - u : u, vf = flipY ? h - vv : vv;
        // Texel of this corner: rows run down the texture; a rotated region lies turned 90° clockwise.
        float s, tt;
        if (!rotated) {
            s = source.origin.x + uf / w * source.size.width;
            tt = source.origin.y + (h - vf) / h * source.size.height;
        } else {
            s = source.origin.x + vf / h * source.size.width;
            tt = source.origin.y + uf / w * source.size.height;
        }
        v[i].position = {p.x, p.y};
        v[i].color = c;
        v[i].tex_coord = {s / tw, (tt + top) / th};
        maxTexel = std::max({maxTexel, std::fabs(s), std::fabs(tt + top)});
    }
    if (_accelerated) {
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(_renderer, t, v, 4, indices, 6);
    } else {
        drawSoftwareQuad(_renderer, t, v, maxTexel);
    }
}

void WindowRenderer::drawRect(const AffineTransform& transform, const Size& size, const Rgba& color) {
    if (color.a == 0 || size.width <= 0 || size.height <= 0) return;
    if (!_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0)) return;
    AffineTransform m = _worldToPixels * transform;
    const SDL_Color c = vertexColor(color, _premultipliedBlend);
    const float corners[4][2] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(Vec2(corners[i][0], corners[i][1]));
        v[i].position = {p.x, p.y};
        v[i].color = c;
        v[i].tex_coord = {0, 0};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(_renderer, nullptr, v, 4, indices, 6);
}

void WindowRenderer::pushClip(const Rect& worldRect) {
    Rect r = _worldToPixels.applyToRect(worldRect);
    auto edge = [](float v) { return int(std::ceil(double(v) - 0.5)); };
    int x0 = edge(r.getMinX()), y0 = edge(r.getMinY()), x1 = edge(r.getMaxX()), y1 = edge(r.getMaxY());
    if (!_clips.empty()) {
        const ClipRect& o = _clips.back();
        x0 = std::max(x0, o.x), y0 = std::max(y0, o.y);
        x1 = std::min(x1, o.x + o.w), y1 = std::min(y1, o.y + o.h);
    }
    _clips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyClip();
}

void WindowRenderer::popClip() {
    if (_clips.empty()) {
        log("renderer: popClip() without a matching pushClip()");
        return;
    }
    _clips.pop_back();
    applyClip();
}

void WindowRenderer::applyClip() {
    // An empty clip rectangle would switch SDL's clipping off; empty clips are skipped in the draws.
    if (_clips.empty() || _clips.back().w <= 0 || _clips.back().h <= 0) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const ClipRect& c = _clips.back();
    SDL_Rect rect{c.x, c.y, c.w, c.h};
    SDL_RenderSetClipRect(_renderer, &rect);
}

} // namespace engine
