// Sections, in order:
//   helpers       texture sampling and wrapping, the shader inputs of a CPU
//                 fragment, blending
//   resources     textures and render targets, samplers, shaders, meshes
//   copies        Clear, Copy, CopyRegion
//   quads         DrawQuads and the rasterizer
//   passes        ReadPixels, BeginPass, DrawMesh, DrawVertices, EndPass

#include "engine/render/NullDevice.h"

#include <algorithm>
#include <array>
#include "engine/core/Assert.h"
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"

#include "engine/render/GlobalShaderValues.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace engine::render {
namespace {

// Maps a texel index into 0..size-1. The C++ remainder keeps the sign of the dividend, so Repeat
// adds size to negative results: -1 in a size of 4 gives -1, then 3. The size must be positive;
// Sample returns before calling this for an empty image.
int WrapIndex(int i, int size, WrapMode wrap) {
    if (wrap == WrapMode::Repeat) {
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(i, 0, size - 1);
}

// Reads one filtered colour at uv using the texture's own filter and wrap settings. An empty image
// reads as white, so multiplying by it leaves a tint unchanged.
glm::vec4 Sample(const NullDevice::Texture& t, glm::vec2 uv) {
    const Image& img = t.image;
    const int w = img.Width(), h = img.Height();
    if (w == 0 || h == 0) return glm::vec4(1.0f);
    if (t.desc.filter == FilterMode::Point) {
        // The floor has to come before the cast, which truncates toward zero: -0.3 must become
        // texel -1, so that Repeat takes the last texel and not the first.
        const int x = WrapIndex(static_cast<int>(std::floor(uv.x * static_cast<float>(w))), w, t.desc.wrap);
        const int y = WrapIndex(static_cast<int>(std::floor(uv.y * static_cast<float>(h))), h, t.desc.wrap);
        return img.Load(x, y);
    }
    // Texel centres lie at i + 0.5, so the half is taken off to measure from centres. With u = 0.5
    // and a width of 4, fx is 1.5: texels 1 and 2 weigh one half each.
    const float fx = uv.x * static_cast<float>(w) - 0.5f;
    const float fy = uv.y * static_cast<float>(h) - 0.5f;
    const float bx = std::floor(fx), by = std::floor(fy);
    const float ax = fx - bx, ay = fy - by;
    // Each neighbour is wrapped separately. At the border, Repeat therefore blends the last texel
    // with the first, while clamping reads the edge texel twice.
    const int x0 = WrapIndex(static_cast<int>(bx), w, t.desc.wrap),
              x1 = WrapIndex(static_cast<int>(bx) + 1, w, t.desc.wrap);
    const int y0 = WrapIndex(static_cast<int>(by), h, t.desc.wrap),
              y1 = WrapIndex(static_cast<int>(by) + 1, h, t.desc.wrap);
    const glm::vec4 bottom = img.Load(x0, y0) * (1.0f - ax) + img.Load(x1, y0) * ax;
    const glm::vec4 top = img.Load(x0, y1) * (1.0f - ax) + img.Load(x1, y1) * ax;
    return bottom * (1.0f - ay) + top * ay;
}

// Out-of-range values saturate before scaling, so they cannot overflow the byte. lround takes
// halves away from zero: 0.5 becomes 127.5, then 128.
std::uint8_t ToUnorm8(float f) {
    const float c = std::clamp(f, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// a * b / 255 rounded to nearest, as the rasteriser's 8-bit blend computes it.
int MulUnorm8(int a, int b) {
    // Replaces the division by 255 with two shifts, for factors in 0..255. For 255 * 255, p is
    // 65153, p >> 8 is 254, and 65407 >> 8 gives 255, so full times full stays full.
    const int p = a * b + 128;
    return (p + (p >> 8)) >> 8;
}

// Mesa's one-channel path lerps with alpha widened to 0..256.
int LerpUnorm8(int d, int s, int a) {
    // Adds one to alphas from 128 up, so 255 becomes 256 and the lerp returns s exactly, while 0
    // still returns d. For d = 0, s = 255, a = 128 the weight is 129 and the result 128.
    const int wide = a + (a >> 7);
    return (d * 256 + (s - d) * wide + 128) >> 8;
}

// Blends one RGBA byte colour into dst in place. Only the Alpha mode looks at oneChannel; for the
// other modes the caller drops the channels that a one-channel target does not have.
void Blend(BlendMode mode, bool oneChannel, const std::uint8_t src[4], std::uint8_t dst[4]) {
    switch (mode) {
        case BlendMode::Opaque:
            for (int c = 0; c < 4; ++c) dst[c] = src[c];
            return;
        case BlendMode::Alpha: {
            // Source colour is not premultiplied. With source 200, alpha 128 and target 100, the
            // products are 100 and 50, so the result is 150. Each product is rounded on its own
            // before the sum.
            const int a = src[3];
            if (oneChannel) {
                dst[0] = static_cast<std::uint8_t>(std::clamp(LerpUnorm8(dst[0], src[0], a), 0, 255));
                return;
            }
            for (int c = 0; c < 3; ++c) {
                dst[c] = static_cast<std::uint8_t>(std::min(255, MulUnorm8(src[c], a) + MulUnorm8(dst[c], 255 - a)));
            }
            dst[3] = static_cast<std::uint8_t>(std::min(255, a + MulUnorm8(dst[3], 255 - a)));
            return;
        }
        case BlendMode::Additive: {
            // Alpha scales the source colour but the target keeps its full weight, so a source
            // with alpha 0 changes nothing. Sums stop at 255 rather than wrapping around in the
            // byte.
            const int a = src[3];
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>(std::min(255, MulUnorm8(src[c], a) + dst[c]));
            dst[3] = static_cast<std::uint8_t>(std::min(255, a + dst[3]));
            return;
        }
        // Takes the larger value per channel, alpha included; the source alpha does not weigh the
        // colour.
        case BlendMode::Max:
            for (int c = 0; c < 4; ++c) dst[c] = std::max(dst[c], src[c]);
            return;
    }
}

// Absorbs small float errors in edges before the coverage test. An edge at 2.5001 snaps to 2.5, so
// the texel centred there counts as covered; unsnapped it would be left out.
float SnapToSubpixel(float v) { return std::round(v * 256.0f) / 256.0f; }

// Texels [first, last) whose centres fall in [a, b).
void CoveredRange(float a, float b, int size, int& first, int& last) {
    // Ordering the edges lets a rectangle with negative width or height cover the same texels as
    // its mirror image.
    const float lo = SnapToSubpixel(std::min(a, b));
    const float hi = SnapToSubpixel(std::max(a, b));
    // ceil(edge - 0.5) is the first texel whose centre is at or past the edge. Edges 1.2 and 3.5
    // give first = 1 and last = 3, so texels 1 and 2 are covered. Off the image, first can end up
    // at or above last, which callers must treat as empty.
    first = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
    last = std::min(size, static_cast<int>(std::ceil(hi - 0.5f)));
}

// Answers a CPU fragment's property and texture requests from the material, the globals and the
// device. Rasterize builds one per quad, so cached answers last for that quad and changes made
// between draws are picked up.
class NullShaderInputs final : public CpuShaderInputs {
public:
    NullShaderInputs(const Material* material, const GlobalShaderValues* globals, const NullDevice::Texture* mainTex,
                     const NullDevice& device)
        : material_(material), globals_(globals), mainTex_(mainTex), device_(device) {}

    // A texture that cannot be found reads as white. The qualified name is needed because this
    // method hides the free Sample function.
    glm::vec4 Sample(PropertyId texture, glm::vec2 uv) const override {
        const NullDevice::Texture* t = Lookup(texture);
        return t != nullptr ? engine::render::Sample(*t, uv) : glm::vec4(1.0f);
    }

    // A missing texture reports 1x1 rather than zero, so a fragment can divide by the size.
    glm::vec2 TextureSize(PropertyId texture) const override {
        const NullDevice::Texture* t = Lookup(texture);
        if (t == nullptr) return glm::vec2(1.0f);
        return {static_cast<float>(t->image.Width()), static_cast<float>(t->image.Height())};
    }

    const Image* TextureImage(PropertyId texture) const override {
        const NullDevice::Texture* t = Lookup(texture);
        return t != nullptr ? &t->image : nullptr;
    }

    glm::vec4 Vector(PropertyId property) const override {
        // Every fragment of a quad asks the same few names: each is looked up once.
        for (int i = 0; i < vectorCount_; ++i) {
            if (vectors_[static_cast<std::size_t>(i)].id == property)
                return vectors_[static_cast<std::size_t>(i)].value;
        }
        const glm::vec4 value = FindVector(property);
        // Once the cache is full, further names are still answered correctly, but they are
        // searched for again on each request.
        if (vectorCount_ < kCacheSize) vectors_[static_cast<std::size_t>(vectorCount_++)] = {property, value};
        return value;
    }

private:
    static constexpr int kCacheSize = 4;
    struct CachedVector {
        PropertyId id;
        glm::vec4 value;
    };
    struct CachedTexture {
        PropertyId id;
        const NullDevice::Texture* texture;
    };

    // The first match wins: the material's own value, then its shader's default, then the globals,
    // then zero. A shader default therefore hides a global value of the same name.
    glm::vec4 FindVector(PropertyId property) const {
        if (material_ != nullptr) {
            if (const PropertyValue* v = material_->Find(property); v != nullptr) return v->vector;
            if (const Shader* shader = material_->GetShader().get(); shader != nullptr) {
                if (const PropertyValue* v = shader->FindDefault(property); v != nullptr) return v->vector;
            }
        }
        if (globals_ != nullptr) {
            if (const PropertyValue* v = globals_->Find(property); v != nullptr) return v->vector;
        }
        return glm::vec4(0.0f);
    }

    // Null results are cached as well, so a missing texture is also searched for once per quad
    // while there is room.
    const NullDevice::Texture* Lookup(PropertyId texture) const {
        for (int i = 0; i < textureCount_; ++i) {
            if (textures_[static_cast<std::size_t>(i)].id == texture)
                return textures_[static_cast<std::size_t>(i)].texture;
        }
        const NullDevice::Texture* found = FindTexture(texture);
        if (textureCount_ < kCacheSize) textures_[static_cast<std::size_t>(textureCount_++)] = {texture, found};
        return found;
    }

    const NullDevice::Texture* FindTexture(PropertyId texture) const {
        // The texture given with the draw beats the material's main texture. This is also how a
        // fragment gets the snapshot when a target is drawn into itself.
        if (texture == PropertyId::MainTex() && mainTex_ != nullptr) return mainTex_;
        TextureId id{};
        if (material_ != nullptr) id = material_->GetTexture(texture);
        // Globals are asked only when the material has no valid texture, and their value counts
        // only if it really holds a texture.
        if (!id.IsValid() && globals_ != nullptr) {
            const PropertyValue* v = globals_->Find(texture);
            if (v != nullptr && v->type == PropertyType::Texture) id = v->texture;
        }
        return device_.Find(id);
    }

    // The pointers and the device reference are borrowed and must outlive this object, which lives
    // only within one Rasterize call.
    const Material* material_;
    const GlobalShaderValues* globals_;
    const NullDevice::Texture* mainTex_;
    const NullDevice& device_;
    // Mutable because the const lookups fill these caches; one object must not be used from
    // several threads at once.
    mutable std::array<CachedVector, kCacheSize> vectors_{};
    mutable std::array<CachedTexture, kCacheSize> textures_{};
    mutable int vectorCount_ = 0;
    mutable int textureCount_ = 0;
};

}  // namespace

const NullDevice::Texture* NullDevice::Find(TextureId id) const { return textures_.Find(id); }

// Resolves a handle for writing. An unknown handle passes the assert and gives null, so callers
// must test the result; a plain texture also gives null where the assert does not stop the
// program.
NullDevice::Texture* NullDevice::TargetFor(TextureId id) {
    Texture* t = textures_.Find(id);
    VERDANT_ASSERT(t == nullptr || t->renderTarget, "drawing into a texture that is not a render target");
    return t != nullptr && t->renderTarget ? t : nullptr;
}

// Returns a default id on a bad size or a wrong byte count. The texture is added to the map only
// at the end, so a failed call leaves nothing behind.
TextureId NullDevice::CreateTexture(const TextureDesc& desc, std::span<const std::uint8_t> pixels) {
    if (desc.width <= 0 || desc.height <= 0) {
        engine::Log::Error("texture size {}x{} is not positive", desc.width, desc.height);
        return {};
    }
    Texture t;
    t.desc = desc;
    t.image.Resize(desc.width, desc.height, desc.format);
    if (!pixels.empty()) {
        // The data must fill the image exactly: 4x2 at four bytes per pixel needs 32 bytes. An
        // empty span skips the upload and is not an error.
        if (pixels.size() != t.image.Pixels().size()) {
            engine::Log::Error("texture {}x{} needs {} bytes, got {}", desc.width, desc.height, t.image.Pixels().size(),
                               pixels.size());
            return {};
        }
        std::copy(pixels.begin(), pixels.end(), t.image.Pixels().begin());
    }
    return textures_.Add(std::move(t));
}

TextureId NullDevice::CreateRenderTarget(const RenderTargetDesc& desc) {
    TextureId id = CreateTexture({desc.width, desc.height, desc.format, desc.filter, desc.wrap}, {});
    // If creation failed, the lookup finds nothing and the invalid id goes back to the caller;
    // CreateTexture has already logged the reason.
    if (Texture* t = textures_.Find(id)) t->renderTarget = true;
    return id;
}

// Replaces the whole image and cannot resize it. On an unknown handle or a different byte count it
// returns false and leaves the texture as it was.
bool NullDevice::UpdateTexture(TextureId texture, std::span<const std::uint8_t> pixels) {
    Texture* t = textures_.Find(texture);
    if (t == nullptr || pixels.size() != t->image.Pixels().size()) return false;
    std::copy(pixels.begin(), pixels.end(), t->image.Pixels().begin());
    return true;
}

void NullDevice::SetSampler(TextureId texture, FilterMode filter, WrapMode wrap) {
    if (Texture* t = textures_.Find(texture)) {
        t->desc.filter = filter;
        t->desc.wrap = wrap;
    }
}

void NullDevice::DestroyTexture(TextureId texture) { textures_.Remove(texture); }

std::optional<TextureDesc> NullDevice::Describe(TextureId texture) const {
    const Texture* t = textures_.Find(texture);
    return t != nullptr ? std::optional<TextureDesc>(t->desc) : std::nullopt;
}

bool NullDevice::IsRenderTarget(TextureId texture) const {
    const Texture* t = textures_.Find(texture);
    return t != nullptr && t->renderTarget;
}

// Keeps only the name and compiles nothing, so it succeeds for any source. CPU drawing code comes
// from the Shader object in Rasterize, not from this entry.
Result<ShaderId> NullDevice::CreateShader(const ShaderSource& source) {
    return Result<ShaderId>::Ok(shaders_.Add(source.name));
}

void NullDevice::DestroyShader(ShaderId shader) { shaders_.Remove(shader); }

// Stores counts alone; DrawMesh uses the index count for its triangle statistics.
MeshId NullDevice::CreateMesh(const MeshData& data, bool) {
    return meshes_.Add({data.positions.size(), data.indices.size()});
}

void NullDevice::UpdateMesh(MeshId mesh, const MeshData& data, std::uint32_t) {
    // The record holds nothing but counts, which must not change, so there is nothing to write.
    // The casts to void keep the names used where the assert compiles to nothing.
    const MeshInfo* m = meshes_.Find(mesh);
    VERDANT_ASSERT(m == nullptr || (m->vertices == data.positions.size() && m->indices == data.indices.size()),
                   "UpdateMesh must keep the counts");
    (void)m;
    (void)data;
}

void NullDevice::DestroyMesh(MeshId mesh) { meshes_.Remove(mesh); }

void NullDevice::Clear(TextureId target, const glm::vec4& color) {
    VERDANT_ASSERT(!inPass_, "Clear is not allowed inside a pass");
    ++stats_.targetBinds;
    Texture* t = TargetFor(target);
    if (t == nullptr) return;
    const std::uint8_t rgba[4] = {ToUnorm8(color.r), ToUnorm8(color.g), ToUnorm8(color.b), ToUnorm8(color.a)};
    t->image.Fill(rgba);
}

// Copies bytes directly when sizes match and no material is involved. Otherwise it draws one quad
// over the whole target, which handles scaling, materials and a source equal to the target.
void NullDevice::Copy(TextureId source, TextureId target, const Material* material, const GlobalShaderValues* globals) {
    VERDANT_ASSERT(!inPass_, "Copy is not allowed inside a pass");
    ++stats_.copies;
    Texture* dst = TargetFor(target);
    if (dst == nullptr) {
        ++stats_.drawCalls;
        return;
    }
    const Texture* src = textures_.Find(source);
    if (material == nullptr && src != nullptr && src != dst && src->image.Width() == dst->image.Width() &&
        src->image.Height() == dst->image.Height()) {
        // Same size: every texel centre samples its own texel, whatever the filter.
        ++stats_.drawCalls;
        stats_.triangles += 2;
        if (src->image.Format() == dst->image.Format()) {
            std::copy(src->image.Pixels().begin(), src->image.Pixels().end(), dst->image.Pixels().begin());
            return;
        }
        for (int y = 0; y < dst->image.Height(); ++y) {
            for (int x = 0; x < dst->image.Width(); ++x) {
                const std::uint8_t* from = src->image.Texel(x, y);
                // A one-channel source supplies only red, so it is widened to opaque red, with
                // green and blue at zero, before being stored in the other format.
                const std::uint8_t rgba[4] = {from[0], 0, 0, 255};
                dst->image.StoreBytes(x, y, src->image.Format() == PixelFormat::R8 ? rgba : from);
            }
        }
        return;
    }
    // The counters are left to DrawQuads on this path; adding to them here as well would count the
    // draw twice.
    const Quad full{{0.0f, 0.0f, static_cast<float>(dst->image.Width()), static_cast<float>(dst->image.Height())}};
    DrawQuads(target, {source, BlendMode::Opaque, material, globals}, std::span<const Quad>(&full, 1));
}

void NullDevice::CopyRegion(TextureId source, TextureId target, const RectI& rect) {
    VERDANT_ASSERT(!inPass_, "CopyRegion is not allowed inside a pass");
    ++stats_.copies;
    Texture* dst = TargetFor(target);
    const Texture* src = textures_.Find(source);
    if (dst == nullptr || src == nullptr || src == dst) return;
    // The same rectangle addresses both images and rows are copied as raw bytes, so format and
    // size must agree. A mismatch copies nothing and reports nothing.
    if (src->image.Format() != dst->image.Format() || src->image.Width() != dst->image.Width() ||
        src->image.Height() != dst->image.Height()) {
        return;
    }
    ++stats_.drawCalls;
    // Clips the rectangle to the image: x = -3 with width 10 copies columns 0 to 6. The draw call
    // is already counted, even when nothing remains.
    const int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    const int x1 = std::min(dst->image.Width(), rect.x + rect.width);
    const int y1 = std::min(dst->image.Height(), rect.y + rect.height);
    if (x0 >= x1 || y0 >= y1) return;
    const auto rowBytes =
        static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(BytesPerPixel(dst->image.Format()));
    // Goes row by row because a narrower region is not contiguous in memory. Source and target
    // differ by this point, so memcpy never sees overlapping ranges.
    for (int y = y0; y < y1; ++y) std::memcpy(dst->image.Texel(x0, y), src->image.Texel(x0, y), rowBytes);
}

void NullDevice::DrawQuads(TextureId target, const QuadBatch& batch, std::span<const Quad> quads) {
    VERDANT_ASSERT(!inPass_, "DrawQuads is not allowed inside a pass");
    // A batch is one draw call however many quads it holds, and it is counted even if the target
    // turns out to be missing.
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(quads.size() * 2);
    Texture* dst = TargetFor(target);
    if (dst == nullptr) return;
    const Texture* src = textures_.Find(batch.texture);
    if (src == dst) {
        // Reading the target while writing it is undefined on a GPU; here it reads the state before the draw.
        snapshot_.image = dst->image;
        // The sampler settings go along because Sample reads them from the texture. One snapshot
        // serves the whole batch, so later quads do not see what earlier ones wrote.
        snapshot_.desc = dst->desc;
        src = &snapshot_;
    }
    for (const Quad& q : quads) Rasterize(*dst, batch, q, src);
}

// Draws one quad: finds the covered texels, picks a CPU fragment or plain texture times tint, then
// colours, quantises and blends each texel. DrawQuads and DrawVertices both end here.
void NullDevice::Rasterize(Texture& target, const QuadBatch& batch, const Quad& quad, const Texture* source) {
    int x0, x1, y0, y1;
    CoveredRange(quad.rect.x, quad.rect.x + quad.rect.width, target.image.Width(), x0, x1);
    CoveredRange(quad.rect.y, quad.rect.y + quad.rect.height, target.image.Height(), y0, y1);
    // Leaves early when no texel centre is covered. The zero tests also protect the divisions by
    // width and height below.
    if (x0 >= x1 || y0 >= y1 || quad.rect.width == 0.0f || quad.rect.height == 0.0f) return;

    const Shader::CpuFragment* fragment = nullptr;
    if (batch.material != nullptr) {
        const Shader* shader = batch.material->GetShader().get();
        if (shader != nullptr && shader->GetCpuFragment()) {
            fragment = &shader->GetCpuFragment();
        } else {
            const ShaderId id = shader != nullptr ? shader->Id() : ShaderId{};
            // Logs once per shader id instead of once per quad. Materials without a shader share
            // the default id, hence a single message.
            if (std::find(warnedShaders_.begin(), warnedShaders_.end(), id) == warnedShaders_.end()) {
                warnedShaders_.push_back(id);
                engine::Log::Error(
                    "shader '{}' has no CPU fragment: the null device draws its quads as texture times tint",
                    shader != nullptr ? shader->Name() : std::string("(none)"));
            }
        }
    }
    const NullShaderInputs inputs(batch.material, batch.globals, source, *this);
    // A quad fill takes over the whole covered span and bypasses Blend, so it is used only for
    // opaque draws. It receives the clipped texel range along with the unclipped rectangle and uv.
    if (fragment != nullptr && batch.blend == BlendMode::Opaque) {
        if (const Shader::CpuQuadFill fill = batch.material->GetShader()->GetCpuQuadFill()) {
            fill(CpuQuadSpan{&target.image, x0, x1, y0, y1, quad.rect, quad.uv, &inputs});
            return;
        }
    }

    for (int j = y0; j < y1; ++j) {
        const float cy = static_cast<float>(j) + 0.5f;
        // Interpolates over the unclipped rectangle, so clipping does not shift the image. With y
        // = -2, height 4 and v from 0 to 1, row 0 has its centre at 0.5 and gets v = 0.625. A
        // negative height flips the image.
        const float v = quad.uv.y + (cy - quad.rect.y) / quad.rect.height * quad.uv.height;
        for (int i = x0; i < x1; ++i) {
            const float cx = static_cast<float>(i) + 0.5f;
            const float u = quad.uv.x + (cx - quad.rect.x) / quad.rect.width * quad.uv.width;
            glm::vec4 c;
            if (fragment != nullptr) {
                c = (*fragment)(CpuFragmentInput{{u, v}, quad.color, {cx, cy}, &inputs});
            } else {
                const glm::vec4 texel = source != nullptr ? Sample(*source, {u, v}) : glm::vec4(1.0f);
                c = texel * quad.color;
            }
            // Colours are rounded to bytes before blending, since Blend works on 8-bit integers.
            const std::uint8_t src8[4] = {ToUnorm8(c.r), ToUnorm8(c.g), ToUnorm8(c.b), ToUnorm8(c.a)};
            std::uint8_t* texel = target.image.Texel(i, j);
            if (target.image.Format() == PixelFormat::R8) {
                // A one-channel texel has a single byte, so it is widened to a temporary RGBA
                // value for Blend and only red is written back. Passing the texel pointer itself
                // would write past it.
                std::uint8_t dst[4] = {texel[0], 0, 0, 255};
                Blend(batch.blend, true, src8, dst);
                texel[0] = dst[0];
            } else {
                Blend(batch.blend, false, src8, texel);
            }
        }
    }
}

bool NullDevice::ReadPixels(TextureId target, Image& out) {
    VERDANT_ASSERT(!inPass_, "ReadPixels is not allowed inside a pass");
    const Texture* t = textures_.Find(target);
    // Plain textures are refused, and out is left untouched on failure. On success the caller gets
    // its own copy.
    if (t == nullptr || !t->renderTarget) return false;
    out = t->image;
    return true;
}

void NullDevice::BeginPass(const PassDesc& pass) {
    VERDANT_ASSERT(!inPass_, "a pass is already open");
    inPass_ = true;
    // Keeps the handle rather than a pointer; DrawVertices looks it up again for each draw.
    passTarget_ = pass.target;
    ++stats_.targetBinds;
    if (pass.clearColor) {
        if (Texture* t = TargetFor(pass.target)) {
            const std::uint8_t rgba[4] = {ToUnorm8(pass.color.r), ToUnorm8(pass.color.g), ToUnorm8(pass.color.b),
                                          ToUnorm8(pass.color.a)};
            t->image.Fill(rgba);
        }
    }
}

void NullDevice::DrawMesh(const MeshDrawCommand& command) {
    VERDANT_ASSERT(inPass_, "DrawMesh needs an open pass");
    const MeshInfo* m = meshes_.Find(command.mesh);
    // An unknown mesh or an empty instance list adds nothing to the statistics.
    if (m == nullptr || command.instances.empty()) return;
    ++stats_.drawCalls;
    // Three indices make a triangle: 36 indices with 10 instances add 120.
    stats_.triangles += static_cast<int>(m->indices / 3 * command.instances.size());
}

void NullDevice::DrawVertices(const VertexDrawCommand& command) {
    VERDANT_ASSERT(inPass_, "DrawVertices needs an open pass");
    if (command.vertices.size() < 4) return;
    ++stats_.drawCalls;
    // Four vertices form a quad of two triangles, and leftovers are ignored: 10 vertices count as
    // 4 triangles.
    stats_.triangles += static_cast<int>(command.vertices.size() / 4 * 2);
    Texture* dst = TargetFor(passTarget_);
    if (dst == nullptr) return;
    const BlendMode blend = command.material != nullptr ? command.material->Blend() : BlendMode::Alpha;
    // The command's own texture comes first; without a valid one, the material's main texture is
    // used.
    const Texture* src = textures_.Find(command.texture.IsValid() || command.material == nullptr
                                            ? command.texture
                                            : command.material->GetTexture(PropertyId::MainTex()));
    // Rasterize takes its source from src, not from the texture in this batch, so the fallback
    // chosen above is what gets drawn.
    const QuadBatch batch{command.texture, blend, command.material, command.globals};
    // Testing k + 3 avoids subtracting from the unsigned size and stops before an incomplete
    // group.
    for (std::size_t k = 0; k + 3 < command.vertices.size(); k += 4) {
        const QuadVertex* v = &command.vertices[k];
        // Corners must run around the rectangle, with 0 and 1 sharing y, and 1 and 2 sharing x.
        // The uv test rejects turned texture coordinates, which a uv rectangle cannot express.
        // Comparisons are exact, so even a slight rotation skips the quad, though it stays
        // counted.
        const bool axisAligned = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                                 v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x &&
                                 v[0].uv.y == v[1].uv.y && v[1].uv.x == v[2].uv.x;
        if (!axisAligned) continue;
        // Corners 0 and 2 are opposite, so their differences give the extents; negative ones
        // mirror the quad. The first vertex's colour tints the whole quad.
        const Quad q{
            {v[0].position.x, v[0].position.y, v[2].position.x - v[0].position.x, v[2].position.y - v[0].position.y},
            {v[0].uv.x, v[0].uv.y, v[2].uv.x - v[0].uv.x, v[2].uv.y - v[0].uv.y},
            v[0].color};
        Rasterize(*dst, batch, q, src);
    }
}

void NullDevice::EndPass() {
    VERDANT_ASSERT(inPass_, "no pass is open");
    // Clearing the flag allows Clear, the copies, DrawQuads and ReadPixels again; they assert that
    // no pass is open.
    inPass_ = false;
    passTarget_ = {};
}

// Gives direct access without a copy, and unlike ReadPixels it also accepts plain textures and
// works during a pass.
const Image* NullDevice::Pixels(TextureId texture) const {
    const Texture* t = textures_.Find(texture);
    return t != nullptr ? &t->image : nullptr;
}

}  // namespace engine::render
