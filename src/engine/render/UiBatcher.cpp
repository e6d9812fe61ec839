/*
 * Converts UI draw items into textured quads and sends them to the renderer in runs that share a
 * texture and material. Submit picks each item's texture, flushes the pending run when the state
 * changes, appends the item's vertices, and lets Finish rotate or clip just those. The run and its
 * texture and material are members that Flush reads, so a run must be flushed before they change.
 */
#include "engine/render/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/UiFontMetrics.h"
#include "engine/render/UiShapes.h"

namespace engine {

namespace {

// With y up, a positive angle turns counter-clockwise: (1, 0) turned by a quarter becomes (0, 1).
Vector2 Rotate(Vector2 v, float c, float s) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

void RotateVertices(std::span<render::QuadVertex> vertices, Vector2 centre, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (render::QuadVertex& v : vertices) {
        const Vector2 p = Rotate(Vector2(v.position) - centre, c, s) + centre;
        v.position.x = p.x;
        v.position.y = p.y;
    }
}

// Cuts the axis-aligned quads (bottom-left, bottom-right, top-right,
// top-left) from `first` on to the clip rect, dropping those left empty.
void ClipQuads(std::vector<render::QuadVertex>& v, size_t first, const UiRect& clip) {
    const float cx0 = clip.x, cy0 = clip.y, cx1 = clip.x + clip.width, cy1 = clip.y + clip.height;
    // Kept quads are packed in place. The write position never passes the quad being read, and the
    // two corners are copied first because the writes may overwrite them.
    size_t out = first;
    for (size_t q = first; q + 4 <= v.size(); q += 4) {
        const render::QuadVertex lo = v[q], hi = v[q + 2];
        const float x0 = std::max(lo.position.x, cx0), x1 = std::min(hi.position.x, cx1);
        const float y0 = std::max(lo.position.y, cy0), y1 = std::min(hi.position.y, cy1);
        // A quad that merely touches the clip edge has no area left and is dropped; the negated
        // form drops NaN coordinates too.
        if (!(x1 > x0) || !(y1 > y0)) continue;
        const float w = hi.position.x - lo.position.x, h = hi.position.y - lo.position.y;
        // Cutting keeps the image in place: a quad from x = 0 to 10 with u from 0 to 1, cut at x =
        // 4, starts at u = 0.4.
        auto u = [&](float x) { return lo.uv.x + (hi.uv.x - lo.uv.x) * (w > 0.0f ? (x - lo.position.x) / w : 0.0f); };
        auto t = [&](float y) { return lo.uv.y + (hi.uv.y - lo.uv.y) * (h > 0.0f ? (y - lo.position.y) / h : 0.0f); };
        const float z = lo.position.z;
        v[out++] = {{x0, y0, z}, {u(x0), t(y0)}, v[q].color};
        v[out++] = {{x1, y0, z}, {u(x1), t(y0)}, v[q + 1].color};
        v[out++] = {{x1, y1, z}, {u(x1), t(y1)}, v[q + 2].color};
        v[out++] = {{x0, y1, z}, {u(x0), t(y1)}, v[q + 3].color};
    }
    v.resize(out);
}

// Tests the bounding box, so a turned item whose box overlaps the clip counts as inside even if
// its own shape misses it. Touching edges count as outside.
bool BoundsOutside(std::span<const render::QuadVertex> vertices, const UiRect& clip) {
    if (vertices.empty()) return true;
    Vector2 lo(vertices[0].position), hi(vertices[0].position);
    for (const render::QuadVertex& v : vertices) {
        lo = glm::min(lo, Vector2(v.position));
        hi = glm::max(hi, Vector2(v.position));
    }
    return hi.x <= clip.x || hi.y <= clip.y || lo.x >= clip.x + clip.width || lo.y >= clip.y + clip.height;
}

}  // namespace

UiBatcher::UiBatcher() { run.reserve(4096); }

void UiBatcher::Submit(std::span<const UiDrawItem> items, const render::Font* font, UiResources& resources,
                       render::Renderer& renderer) {
    quads = 0;
    run.clear();
    runTexture = {};
    runMaterial = nullptr;
    for (const UiDrawItem& item : items) {
        // Text and plain shapes all draw from the atlas, which lets them share a run. A quad whose
        // own texture cannot be resolved falls back to its atlas shape.
        render::TextureId texture = font ? font->Atlas() : render::TextureId{};
        bool textured = false;
        if (item.kind == UiDrawKind::Quad && item.texture) {
            const render::TextureId own = resources.UiTexture(*item.texture);
            if (own.IsValid()) {
                texture = own;
                textured = true;
            }
        }
        // Past this check the font is non-null in every branch that dereferences it, since only
        // quads can be textured.
        if (!textured && !font) continue;
        const render::Material* material = item.material ? resources.UiMaterial(*item.material) : nullptr;
        if (texture != runTexture || material != runMaterial) {
            Flush(renderer);
            runTexture = texture;
            runMaterial = material;
        }

        const size_t first = run.size();
        const render::RectF rect{item.rect.x, item.rect.y, item.rect.width, item.rect.height};
        if (item.kind == UiDrawKind::Text) {
            AppendText(item, *font);
        } else if (textured) {
            // The item's uv holds two corners while the rect wants origin and size: (0.25, 0,
            // 0.75, 1) becomes origin (0.25, 0), size (0.5, 1).
            render::UiShapes::Quad(run, rect, {item.uv.x, item.uv.y, item.uv.z - item.uv.x, item.uv.w - item.uv.y},
                                   item.color);
        } else if (item.shape == UiShape::RoundedRectangle) {
            render::UiShapes::RoundedRect(run, font->Shapes(), rect, item.cornerRadius, item.color);
        } else if (item.shape == UiShape::Circle) {
            // The disc patch stretched over the rect: the inscribed ellipse.
            render::UiShapes::Quad(run, rect, font->Shapes().disc, item.color);
        } else {
            render::UiShapes::Rect(run, font->Shapes(), rect, item.color);
        }
        Finish(item, first);
    }
    // The last run has no state change after it to send it.
    Flush(renderer);
}

void UiBatcher::AppendText(const UiDrawItem& item, const render::Font& font) {
    const float size = font.SizeForEm(item.fontSize);
    const float ascent = font.Ascent(size), descent = font.Descent(size);
    Vector2 origin = item.textOrigin;
    if (item.rotation != 0.0f) {
        // The glyphs are laid out unturned, then turned with the line's box.
        const Vector2 centre(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
        // Turning the origin back by the same angle cancels the turn in Finish, so the first
        // glyph's origin ends up at textOrigin again.
        origin = centre + Rotate(origin - centre, std::cos(-item.rotation), std::sin(-item.rotation));
    }
    const size_t start = run.size();
    if (item.shaped) {
        // Laid out once by the Text; only placed here.
        for (const UiGlyph& g : item.glyphs) {
            const float x0 = origin.x + g.x0, x1 = origin.x + g.x1;
            const float y0 = origin.y + g.y0, y1 = origin.y + g.y1;
            run.push_back({{x0, y0, 0.0f}, {g.u0, g.v0}, item.color});
            run.push_back({{x1, y0, 0.0f}, {g.u1, g.v0}, item.color});
            run.push_back({{x1, y1, 0.0f}, {g.u1, g.v1}, item.color});
            run.push_back({{x0, y1, 0.0f}, {g.u0, g.v1}, item.color});
        }
    } else {
        render::TextStyle style;
        style.size = size;
        style.color = item.color;
        // Top alignment puts the first baseline one ascent below the rect's top.
        const render::RectF box{origin.x, origin.y - descent, item.rect.width + size, ascent + descent};
        font.Layout(item.text, box, style, run);
    }
    // Bold is a second copy of the glyphs shifted sideways, so it doubles the line's quads. The
    // end is fixed before the loop because the run grows inside it.
    if (item.fontStyle == FontStyle::Bold) {
        const float offset = UiFontMetrics::BoldOffset(item.fontSize);
        const size_t end = run.size();
        for (size_t i = start; i < end; ++i) {
            render::QuadVertex v = run[i];
            v.position.x += offset;
            run.push_back(v);
        }
    }
}

// Rotation comes before the bounds test, which needs the final positions. Turned items return
// early because ClipQuads assumes axis-aligned corners.
void UiBatcher::Finish(const UiDrawItem& item, size_t first) {
    if (item.rotation != 0.0f) {
        const Vector2 centre(item.rect.x + item.rect.width * 0.5f, item.rect.y + item.rect.height * 0.5f);
        RotateVertices(std::span<render::QuadVertex>(run).subspan(first), centre, item.rotation);
        if (item.clipped && BoundsOutside(std::span<const render::QuadVertex>(run).subspan(first), item.clip))
            run.resize(first);
        return;
    }
    if (item.clipped) ClipQuads(run, first, item.clip);
}

void UiBatcher::Flush(render::Renderer& renderer) {
    // The first item usually differs from the reset state and flushes before anything was added;
    // this keeps that from submitting an empty batch.
    if (run.empty()) return;
    renderer.SubmitUi(run, runTexture, runMaterial);
    quads += static_cast<int>(run.size() / 4);
    run.clear();
}

}  // namespace engine
