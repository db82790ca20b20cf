/*
 * Packs named RGBA pictures into one texture and records where each landed, so a sprite can be
 * looked up by name. For the default atlas, WithOverrides first swaps in PNG pixels, then the
 * constructor filters, sorts, packs and copies the pictures and fills the sprite list. That list
 * must stay sorted by name, because Find searches it by halving. The constructor also makes sure
 * that a "white" entry exists, which White dereferences without a check.
 */
#include "platform/ui/sprite_atlas.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stb_image.h>
#include <stb_rect_pack.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace platform::ui {

namespace {

// Transparent pixels around each picture, so filtering never pulls in a neighbour.
constexpr int kPadding = 2;
constexpr int kMaxAtlasSize = 4096;  ///< pixels along a side; the smallest limit phones have

// The dimension checks run first, so the byte count is computed from positive sizes, and in
// size_t. A 4x4 picture must carry exactly 64 bytes; the row copies in the constructor rely on
// this.
bool Valid(const SpriteAtlas::Picture& p) {
    return p.width > 0 && p.height > 0 && p.width <= kMaxAtlasSize && p.height <= kMaxAtlasSize &&
           p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * 4;
}

// Packs the rectangles into the smallest power-of-two texture (width, then height, doubling
// in turn) that holds them; false when even the largest does not.
bool Pack(std::vector<stbrp_rect>& rects, int& width, int& height) {
    // The sizes tried are 256x256, 512x256, 512x512, 1024x512 and so on up to 4096x4096. After a
    // failure there, width has become 8192, so the caller must not use the dimensions when this
    // returns false.
    for (width = 256, height = 256; width <= kMaxAtlasSize;) {
        // With at least as many nodes as the target is wide, stb_rect_pack works at full pixel
        // precision instead of rounding widths up. Nodes and context are rebuilt for each size
        // tried.
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1) return true;
        if (height < width) {
            height *= 2;
        } else {
            width *= 2;
        }
    }
    return false;
}

// A PNG as a picture of the same name and borders; the reason in `error` when it cannot be.
bool ReadPng(const std::filesystem::path& file, SpriteAtlas::Picture& picture, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The size first, so a picture too large for the atlas is never decoded.
    if (stbi_info(file.string().c_str(), &w, &h, &channels) && (w > kMaxAtlasSize || h > kMaxAtlasSize)) {
        error = std::to_string(w) + "x" + std::to_string(h) + " pixels is larger than " +
                std::to_string(kMaxAtlasSize) + " along a side";
        return false;
    }
    // Asking for 4 channels makes stb_image expand grey or RGB files to RGBA, the layout Valid
    // checks for. The picture is not modified until the load has succeeded.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
        return false;
    }
    // A sliced picture keeps its borders in proportion to the new size.
    const float sx = static_cast<float>(w) / static_cast<float>(picture.width);
    // The old size is the divisor, so it must be read before width and height are overwritten
    // below. Replacing 100x100 by 200x50 gives sx = 2 and sy = 0.5: a left border of 10 becomes
    // 20, a bottom border of 10 becomes 5.
    const float sy = static_cast<float>(h) / static_cast<float>(picture.height);
    picture.border =
        Vector4(picture.border.x * sx, picture.border.y * sy, picture.border.z * sx, picture.border.w * sy);
    picture.width = w;
    picture.height = h;
    picture.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

SpriteAtlas::SpriteAtlas(std::vector<Picture> pictures) {
    std::erase_if(pictures, [](const Picture& p) {
        if (!Valid(p)) Log::Error("Sprite '", p.name, "' has no valid pixels; left out of the atlas");
        return !Valid(p) || p.name.empty();
    });
    // Stability matters: equal names keep their input order, so the duplicate removal below keeps
    // the one supplied earliest.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const Picture& a, const Picture& b) { return a.name < b.name; });
    // The first of a name wins.
    pictures.erase(std::unique(pictures.begin(), pictures.end(),
                               [](const Picture& a, const Picture& b) { return a.name == b.name; }),
                   pictures.end());
    if (std::none_of(pictures.begin(), pictures.end(), [](const Picture& p) { return p.name == "white"; })) {
        Picture white{"white", 4, 4, std::vector<std::uint8_t>(64, 255), Vector4(0.0f)};
        // Inserting at the lower bound keeps the list sorted. The search can still read `white`,
        // since std::move is only a cast and insert takes a reference.
        pictures.insert(std::lower_bound(pictures.begin(), pictures.end(), white,
                                         [](const Picture& a, const Picture& b) { return a.name < b.name; }),
                        std::move(white));
    }
    std::vector<stbrp_rect> rects(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The id ties a packed rectangle back to its picture, so the copy loop doesn't depend on
        // the order of the rectangles.
        rects[i].id = static_cast<int>(i);
        rects[i].w = pictures[i].width + 2 * kPadding;
        rects[i].h = pictures[i].height + 2 * kPadding;
    }
    int width = 0, height = 0;
    if (!Pack(rects, width, height)) {
        Log::Error("Sprite atlas: the pictures do not fit in ", kMaxAtlasSize, "x", kMaxAtlasSize,
                   " pixels; only the white sprite is kept");
        // Names are unique by now and "white" is present, so exactly one picture remains, at index
        // 0, matching the id of the rebuilt rectangle.
        std::erase_if(pictures, [](const Picture& p) { return p.name != "white"; });
        rects.resize(1);
        rects[0] =
            stbrp_rect{0, pictures[0].width + 2 * kPadding, pictures[0].height + 2 * kPadding, 0, 0, 0};
        // Packing again also resets width and height, which the failed attempt left past the
        // limit.
        Pack(rects, width, height);
    }
    texture_ = std::make_shared<Texture>(width, height);
    texture_->name = "ui_sprites";
    texture_->filter = TextureFilter::Bilinear;
    texture_->wrap = TextureWrap::Clamp;
    std::vector<std::uint8_t>& pixels = texture_->mutablePixels();
    // Clears the padding and unused space to transparent; the loop below writes only the pictures'
    // own pixels.
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    const Vector2 inv(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    for (const stbrp_rect& r : rects) {
        const Picture& p = pictures[static_cast<std::size_t>(r.id)];
        const int x0 = r.x + kPadding, y0 = r.y + kPadding;
        for (int y = 0; y < p.height; ++y) {
            // Copies one row, with offsets in bytes at 4 per pixel. In a 256-wide atlas, a
            // rectangle packed at (0, 0) starts its picture at (2, 2), byte (2 * 256 + 2) * 4 =
            // 2056.
            std::memcpy(&pixels[(static_cast<std::size_t>(y0 + y) * width + x0) * 4],
                        &p.rgba[static_cast<std::size_t>(y) * p.width * 4],
                        static_cast<std::size_t>(p.width) * 4);
        }
        Sprite s;
        s.name = p.name;
        s.pixelSize = Vector2(static_cast<float>(p.width), static_cast<float>(p.height));
        // Limits each border to half the picture, so opposite borders can't overlap: on a 20-pixel
        // width, a left border of 15 becomes 10.
        s.border = glm::clamp(p.border, Vector4(0.0f), Vector4(s.pixelSize, s.pixelSize) * 0.5f);
        // A plain colour samples pixel centres only, so its edges never fade.
        const float inset = p.name == "white" ? 0.5f : 0.0f;
        // For a 4-pixel white at x0 = 2, u runs from 2.5 to 5.5 over the atlas width, the centres
        // of its first and last pixels. Other sprites span their full edges, 2 to 6 for the same
        // size.
        s.uvMin = Vector2(static_cast<float>(x0) + inset, static_cast<float>(y0) + inset) * inv;
        s.uvMax =
            Vector2(static_cast<float>(x0 + p.width) - inset, static_cast<float>(y0 + p.height) - inset) *
            inv;
        sprites_.push_back(std::move(s));
    }
    // Find's binary search needs this order.
    std::sort(sprites_.begin(), sprites_.end(),
              [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
}

// The static is built on the first call, and later calls return the same atlas, so PNGs changed
// after that are not picked up.
SpriteAtlas& SpriteAtlas::Default() {
    static SpriteAtlas atlas(WithOverrides(GeneratedSprites(), (AssetPaths::Root() / "ui").string()));
    return atlas;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    const auto it = std::lower_bound(sprites_.begin(), sprites_.end(), name,
                                     [](const Sprite& s, std::string_view n) { return s.name < n; });
    // The lower bound is merely the first name not less than the one asked for, so it must be
    // compared for equality. The pointer refers into sprites_, which no method changes after
    // construction.
    return it != sprites_.end() && it->name == name ? &*it : nullptr;
}

const Sprite& SpriteAtlas::White() const {
    // The constructor always packs a white sprite.
    return *Find("white");
}

std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const Sprite& s : sprites_) names.push_back(s.name);
    return names;
}

std::vector<SpriteAtlas::Picture> SpriteAtlas::WithOverrides(std::vector<Picture> pictures,
                                                             const std::string& folder) {
    for (Picture& picture : pictures) {
        const std::filesystem::path file = std::filesystem::path(folder) / (picture.name + ".png");
        // Passing an error code keeps the check from throwing; a file that is absent or can't be
        // examined is skipped without a report.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // ReadPng works on a copy, which carries over the name and the borders to be scaled. The
        // original is replaced only on success.
        Picture replaced = picture;
        std::string error;
        if (ReadPng(file, replaced, error)) {
            picture = std::move(replaced);
        } else {
            Resources::ReportFailure("ui/" + picture.name + ".png",
                                     "Sprite picture '" + file.string() + "' cannot be read (" + error +
                                         "); the built-in '" + picture.name + "' is drawn instead");
        }
    }
    return pictures;
}

}  // namespace platform::ui
