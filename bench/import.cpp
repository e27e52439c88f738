// Baking a skeleton into frames: a tube of 2048 vertices (64 around, 32 along, 4032 triangles) on a
// chain of 40 bones, each vertex weighted to the two bones nearest along the tube, every bone turning
// with 9 rotation keys and 3 translation keys, sampled 512 times (512 ticks at one tick a second,
// one sample a second). Timed: the whole step from the scene assimp hands over to the finished model
// (hierarchy, skinning, welding, triangles), the goal under 300 ms. The scene is built here, so no
// file reading is in the figure.
#include "BenchMain.h"
#include "formats/AssimpImport.h"

#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

using namespace karst;

namespace {

constexpr int kAround = 64, kAlong = 32, kBones = 40, kSamples = 512;
constexpr float kLength = 40.0f; // one unit of tube per bone

std::unique_ptr<aiScene> BuildScene() {
    auto scene = std::make_unique<aiScene>();
    // Root -> mesh node, and root -> bone0 -> bone1 -> ... -> bone39.
    scene->mRootNode = new aiNode("root");
    auto* meshNode = new aiNode("tube");
    meshNode->mNumMeshes = 1;
    meshNode->mMeshes = new unsigned[1]{0};
    std::vector<aiNode*> bones(kBones);
    for (int b = 0; b < kBones; ++b) {
        bones[static_cast<std::size_t>(b)] = new aiNode("bone" + std::to_string(b));
        if (b > 0)
            bones[static_cast<std::size_t>(b)]->mTransformation = aiMatrix4x4::Translation(
                {0, kLength / kBones, 0}, bones[static_cast<std::size_t>(b)]->mTransformation);
    }
    scene->mRootNode->addChildren(1, &meshNode);
    scene->mRootNode->addChildren(1, &bones[0]);
    for (int b = 1; b < kBones; ++b)
        bones[static_cast<std::size_t>(b - 1)]->addChildren(1, &bones[static_cast<std::size_t>(b)]);

    auto* mesh = new aiMesh();
    mesh->mName = "tube";
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = kAround * kAlong;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
    mesh->mNumUVComponents[0] = 2;
    for (int r = 0; r < kAlong; ++r)
        for (int c = 0; c < kAround; ++c) {
            const float a = 6.2831853f * static_cast<float>(c) / kAround;
            const auto i = static_cast<std::size_t>(r * kAround + c);
            mesh->mVertices[i] =
                aiVector3D(std::cos(a), kLength * static_cast<float>(r) / (kAlong - 1), std::sin(a));
            mesh->mTextureCoords[0][i] =
                aiVector3D(static_cast<float>(c) / kAround, static_cast<float>(r) / (kAlong - 1), 0);
        }
    mesh->mNumFaces = 2 * kAround * (kAlong - 1);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned f = 0;
    for (int r = 0; r + 1 < kAlong; ++r)
        for (int c = 0; c < kAround; ++c) {
            const auto a = static_cast<unsigned>(r * kAround + c),
                       b = static_cast<unsigned>(r * kAround + (c + 1) % kAround);
            const unsigned d = a + kAround, e = b + kAround;
            for (const auto& tri : {std::array<unsigned, 3>{a, b, e}, std::array<unsigned, 3>{a, e, d}}) {
                aiFace& face = mesh->mFaces[f++];
                face.mNumIndices = 3;
                face.mIndices = new unsigned[3]{tri[0], tri[1], tri[2]};
            }
        }
    // Two bones a vertex, weighted by nearness along the tube.
    mesh->mNumBones = kBones;
    mesh->mBones = new aiBone*[kBones];
    std::vector<std::vector<aiVertexWeight>> weights(kBones);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const float along = mesh->mVertices[v].y / (kLength / kBones);
        const int b0 = std::min(kBones - 1, static_cast<int>(along));
        const int b1 = std::min(kBones - 1, b0 + 1);
        const float f1 = along - static_cast<float>(b0);
        weights[static_cast<std::size_t>(b0)].push_back({v, 1.0f - f1 * 0.5f});
        if (b1 != b0) weights[static_cast<std::size_t>(b1)].push_back({v, f1 * 0.5f});
    }
    aiMatrix4x4 global;
    for (int b = 0; b < kBones; ++b) {
        auto* bone = new aiBone();
        bone->mName = "bone" + std::to_string(b);
        // Offset: the inverse of the bone's rest transform (a translation up the tube).
        aiMatrix4x4::Translation({0, -kLength / kBones * static_cast<float>(b), 0}, bone->mOffsetMatrix);
        const auto& w = weights[static_cast<std::size_t>(b)];
        bone->mNumWeights = static_cast<unsigned>(w.size());
        bone->mWeights = new aiVertexWeight[w.size() ? w.size() : 1];
        std::copy(w.begin(), w.end(), bone->mWeights);
        mesh->mBones[b] = bone;
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };

    auto* anim = new aiAnimation();
    anim->mName = "bend";
    anim->mTicksPerSecond = 1;
    anim->mDuration = kSamples - 1;
    anim->mNumChannels = kBones;
    anim->mChannels = new aiNodeAnim*[kBones];
    for (int b = 0; b < kBones; ++b) {
        auto* ch = new aiNodeAnim();
        ch->mNodeName = "bone" + std::to_string(b);
        ch->mNumRotationKeys = 9;
        ch->mRotationKeys = new aiQuatKey[9];
        for (unsigned k = 0; k < 9; ++k) {
            const double t = (kSamples - 1) * k / 8.0;
            const float angle = 0.1f * std::sin(static_cast<float>(k) + 0.3f * static_cast<float>(b));
            ch->mRotationKeys[k] = aiQuatKey(t, aiQuaternion(aiVector3D(0, 0, 1), angle));
        }
        ch->mNumPositionKeys = 3;
        ch->mPositionKeys = new aiVectorKey[3];
        for (unsigned k = 0; k < 3; ++k)
            ch->mPositionKeys[k] =
                aiVectorKey((kSamples - 1) * k / 2.0,
                            aiVector3D(0, b ? kLength / kBones : 0, 0.01f * static_cast<float>(k)));
        anim->mChannels[b] = ch;
    }
    scene->mNumAnimations = 1;
    scene->mAnimations = new aiAnimation* [1] { anim };
    return scene;
}

void BM_BakeSkeleton(benchmark::State& state) {
    const std::unique_ptr<aiScene> scene = BuildScene();
    static std::uint8_t palette[768] = {};
    AssimpImportOptions options;
    options.fps = 1;
    options.palette768 = palette;
    for (auto _ : state) {
        TCompleteModel m;
        const Outcome r = ModelFromAssimpScene(*scene, {}, "bench", m, options);
        if (!r.Ok() || m.Header.NumFrames != kSamples || m.Header.NumVerts != kAround * kAlong) {
            state.SkipWithError(("baking failed: " + r.Text()).c_str());
            return;
        }
        benchmark::DoNotOptimize(m.Frames.data());
    }
    state.counters["frames"] = kSamples;
    state.counters["vertices"] = kAround * kAlong;
    state.counters["bones"] = kBones;
}
BENCHMARK(BM_BakeSkeleton)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

KARST_BENCHMARK_MAIN();
