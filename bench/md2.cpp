// MD2 export of a generated model (fast writer against the plain reference encoder) and MD2 loading
// of the real models against a plain decode loop over the same bytes (the floor: every frame into
// fresh vertex arrays, nothing checked) and assimp's MD2 import of them.
#include "formats/Md2.h"
#include "../tests/md2/LiteralMd2.h"
#include "../tests/md2/Md2TestModels.h"
#include "BenchMain.h"
#include "platform/ScriptedHost.h"

#include <benchmark/benchmark.h>

#include <cstring>

#ifdef KARST_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#endif

namespace {

using namespace karst;

// 64 separate tori: 2048 vertices, 4096 triangles (the command list's limit), 512 frames, with the
// triangles shuffled so that the run search has to look far.
TCompleteModel& ExportModel() {
    static TCompleteModel m;
    if (m.Empty) testmodels::MakeTori(m, 64, 512, 1);
    return m;
}

void BM_Md2ExportFast(benchmark::State& state) {
    ScriptedHost host;
    TCompleteModel& m = ExportModel();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!EncodeMD2(m, out).Ok()) state.SkipWithError("export refused");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_Md2ExportFast)->Unit(benchmark::kMillisecond);

void BM_Md2ExportLiteral(benchmark::State& state) {
    TCompleteModel& m = ExportModel();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out = literal::EncodeMd2(m);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Md2ExportLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

const std::vector<std::uint8_t>& RealFile(int i) {
    static std::vector<std::uint8_t> files[2] = {testmodels::ReadBytes(testmodels::kRealMd2Files[0]),
                                                 testmodels::ReadBytes(testmodels::kRealMd2Files[1])};
    return files[i];
}

void BM_Md2LoadKarst(benchmark::State& state) {
    ScriptedHost host;
    const auto& bytes = RealFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TCompleteModel m;
        if (!LoadMD2FromMemory(m, bytes.data(), bytes.size(), "").Ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(m.Frames.data());
    }
    state.SetLabel(testmodels::kRealMd2Files[state.range(0)]);
}
BENCHMARK(BM_Md2LoadKarst)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor of a load: the frames of the bytes decoded into the model's vertex arrays by the plain
// loop, with no checks, no faces, no skin vertices and no skins.
void BM_Md2DecodeFloor(benchmark::State& state) {
    const auto& bytes = RealFile(static_cast<int>(state.range(0)));
    std::int32_t h[17];
    std::memcpy(h, bytes.data(), sizeof h);
    const std::int32_t frameSize = h[4], numVerts = h[6], numFrames = h[10], ofsFrames = h[14];
    for (auto _ : state) {
        std::vector<std::vector<TModelVertex>> frames(static_cast<std::size_t>(numFrames));
        for (std::int32_t f = 0; f < numFrames; ++f) {
            const std::uint8_t* p = bytes.data() + ofsFrames + static_cast<std::ptrdiff_t>(f) * frameSize;
            float scale[3], translate[3];
            std::memcpy(scale, p, sizeof scale);
            std::memcpy(translate, p + 12, sizeof translate);
            auto& verts = frames[static_cast<std::size_t>(f)];
            verts.resize(static_cast<std::size_t>(numVerts));
            const std::uint8_t* v = p + 40;
            for (auto& out : verts) {
                out.X = static_cast<float>(v[0]) * scale[0] + translate[0];
                out.Y = static_cast<float>(v[1]) * scale[1] + translate[1];
                out.Z = static_cast<float>(v[2]) * scale[2] + translate[2];
                v += 4;
            }
        }
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetLabel(testmodels::kRealMd2Files[state.range(0)]);
}
BENCHMARK(BM_Md2DecodeFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#ifdef KARST_HAVE_ASSIMP
// assimp builds one frame per import (the first); the comparison is per import of the same bytes.
void BM_Md2LoadAssimp(benchmark::State& state) {
    const auto& bytes = RealFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "md2");
        if (!scene) state.SkipWithError("assimp failed");
        benchmark::DoNotOptimize(scene);
    }
    state.SetLabel(testmodels::kRealMd2Files[state.range(0)]);
}
BENCHMARK(BM_Md2LoadAssimp)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Every frame through assimp (one import per frame), which is what one LoadMD2 delivers.
void BM_Md2LoadAssimpAllFrames(benchmark::State& state) {
    const auto& bytes = RealFile(static_cast<int>(state.range(0)));
    std::int32_t frames;
    std::memcpy(&frames, bytes.data() + 40, 4);
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            Assimp::Importer importer;
            importer.SetPropertyInteger(AI_CONFIG_IMPORT_MD2_KEYFRAME, f);
            const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, "md2");
            if (!scene) state.SkipWithError("assimp failed");
            benchmark::DoNotOptimize(scene);
        }
    }
    state.SetLabel(testmodels::kRealMd2Files[state.range(0)]);
}
BENCHMARK(BM_Md2LoadAssimpAllFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace

KARST_BENCHMARK_MAIN();
