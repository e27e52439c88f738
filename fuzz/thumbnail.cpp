// The thumbnailer's path after a reader accepted a file: the camera fitted to whatever vertices
// the model holds (huge, tiny, degenerate, all hidden) and the textured, lit view drawn. The first
// byte picks the reader (even: MD2, odd: MDL); the rest is the file.
#include "formats/Md2.h"
#include "formats/Mdl.h"
#include "image/DIBitmap8.h"
#include "render/CameraFit.h"
#include "render/CameraView.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    karst::TCompleteModel model;
    const bool md2 = (data[0] & 1) == 0;
    const auto loaded = md2 ? karst::LoadMD2FromMemory(model, data + 1, size - 1, "/nonexistent-karst-base/")
                            : karst::LoadMDLFromMemory(model, data + 1, size - 1);
    if (!loaded.Ok()) return 0;
    karst::CameraOptions options;
    karst::SetDisplayMode(options, model.Skins.empty() ? karst::Rendering3D::GouraudShaded
                                                       : karst::Rendering3D::TextureGouraud);
    constexpr int kSide = 48;
    karst::FitCameraToVertices(options, model.WorkVerts, kSide, kSide);
    // The lighting table follows from the palette alone: computed once, not per input.
    static karst::TDIBitmap8 surface = [] {
        karst::TDIBitmap8 s;
        s.SetSize(kSide, kSide);
        std::uint8_t palette[768];
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(i / 3);
        s.SetPalette(palette, true);
        return s;
    }();
    karst::CameraScene scene;
    karst::CameraViewState state;
    karst::RenderCameraView(surface, model, options, scene, state);
    return 0;
}
