#pragma once
// SpriteAtlas: every picture the UI draws, packed into one texture so a canvas draws in few
// batches.
//
// The pictures are made in code (steering wheel, pedals, joystick base and knob, lamps, round
// and rounded buttons, needle, dial, icons), so no art files are needed. A PNG of the same
// name in the assets folder's "ui" folder ("ui/<name>.png") replaces a generated sprite; a
// PNG that cannot be read is reported once (Resources::Failures) and the generated one kept.
// The sprite "white" is a plain white square that colour-only images use.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/texture.h"

namespace platform::ui {

struct Sprite {
    std::string name;
    Vector2 uvMin{0.0f}, uvMax{1.0f};  ///< in the atlas texture, (0, 0) its top left
    Vector2 pixelSize{0.0f};           ///< the picture's own size
    Vector4 border{0.0f};              ///< pixels kept unscaled when sliced: left, bottom, right, top
};

class SpriteAtlas {
public:
    // The game's atlas, built on first use from the generated pictures and the PNGs in the
    // assets folder.
    static SpriteAtlas& Default();

    const Sprite* Find(std::string_view name) const;  ///< null for an unknown name
    const Sprite& White() const;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    std::vector<std::string> Names() const;

    // Builds an atlas from pictures (name, RGBA image); used by Default and by tests.
    struct Picture {
        std::string name;
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  ///< top row first
        Vector4 border{0.0f};
    };
    explicit SpriteAtlas(std::vector<Picture> pictures);

    // The pictures with each one that has a PNG "<name>.png" in `folder` replaced by it; a PNG
    // that cannot be read is reported through Resources::ReportFailure (key "ui/<name>.png")
    // and the picture kept.
    static std::vector<Picture> WithOverrides(std::vector<Picture> pictures, const std::string& folder);

private:
    std::shared_ptr<Texture> texture_;
    std::vector<Sprite> sprites_;  ///< sorted by name
};

// The generated pictures (what Default packs before looking for PNGs): the UI layer's own,
// then those of every maker added below, in the order they were added.
std::vector<SpriteAtlas::Picture> GeneratedSprites();

// Adds the pictures a game library makes in code to the default atlas. Call it before the
// atlas is first used, from a static initialiser (its result can initialise one); a maker
// added later is not packed and is reported as a logged error. A name already packed is
// reported and the later picture left out.
bool AddGeneratedSprites(std::function<std::vector<SpriteAtlas::Picture>()> maker);

}  // namespace platform::ui
