// A graphics resource file from outside data: indexing, loading every picture (raw or LZO1B) and
// drawing it must stay inside the file and the buffers, whatever the index claims.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "library/GfxFile.h"
#include "library/TSprite.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = std::make_unique<TBitStream>();
    stream->WriteBytes(data, static_cast<int64_t>(size));
    stream->Seek(0);
    GfxFile file;
    file.OpenStream(std::move(stream));

    std::vector<uint8_t> screen(64 * 48 * 3, 0);
    TPixelSurface surface;
    surface.Pixels = screen.data();
    surface.Width = 64;
    surface.Height = 48;
    surface.Stride = 64 * 3;
    surface.TopRow = 47 * 64 * 3;
    SurfaceView view;
    view.Surface = &surface;
    view.Width = 64;
    view.Height = 48;
    TSprite sprite(&view);

    int i = 0;
    for (auto* n = file.Pictures.FirstNode(); n && i < 64; n = n->Next, ++i) {
        TSpriteBitmap* b = n->Item;
        b->Lock();
        if (b->Pixels) {
            Check(b->Loaded && !b->Broken);
            Check(b->UnpackedSize == static_cast<uint32_t>(b->Width) * b->Height * 3);
        }
        sprite.SetBitmap(b, false);
        sprite.Translucency = static_cast<uint8_t>(i * 37);
        sprite.Draw(i % 7 * 9 - 20, i % 5 * 11 - 15);
        b->Unload();
    }
    return 0;
}
