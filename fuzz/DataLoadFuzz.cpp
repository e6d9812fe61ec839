// libFuzzer target for the data loader: each input is tried as every kind of
// data file the game reads from its asset folder, namely the scene list, an
// assets (config) file, a templates file and a scene file. The scene is built
// on top of the game's real assets and templates, so that its references can
// resolve. A file the loader refuses must come back as an error naming the
// file; nothing may throw, crash or leak.
//
// The asset folder is VERDANT_FUZZ_ASSET_DIR when set, else the one the
// build was configured with. The seeds are the files under assets/
// (tools/fuzz.sh hands them over).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/Engine.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/AssetFolder.h"
#include "engine/data/DataLoader.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "fuzz.json";

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "DataLoadFuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

// A refusal must name the file it refuses and say what is wrong.
void CheckRefusal(const engine::Result<void, engine::DataError>& result, const std::string& file) {
    if (result) return;
    if (result.Error().file != file) Fault("the error names another file", result.Message());
    if (result.Error().problem.empty()) Fault("the error says nothing", result.Message());
}

struct RealFile {
    std::string path;
    std::string text;
    std::string resourcePath;
};

// The game's own data, read once.
struct Context {
    fs::path assets;
    std::vector<RealFile> configFiles;
    std::vector<RealFile> templateFiles;
    // A folder with the real scene files, where the fuzzed scene list goes.
    fs::path listRoot;

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::AssetDatabase> database;
    std::unique_ptr<engine::DataLoader> loader;  // the real assets and templates, built
};

std::vector<RealFile> ReadAll(const fs::path& root, const fs::path& folder) {
    std::vector<RealFile> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        RealFile file{p.string(), {}, p.lexically_relative(root / "config").generic_string()};
        if (auto read = engine::AssetFolder::ReadText(p, file.text); !read)
            Fault("cannot read the game's data", read.Message());
        files.push_back(std::move(file));
    }
    return files;
}

Context& Shared() {
    static Context* context = [] {
        auto* c = new Context;
        const char* dir = std::getenv("VERDANT_FUZZ_ASSET_DIR");
        c->assets = dir && *dir ? fs::path(dir) : fs::path(VERDANT_DEFAULT_ASSET_DIR);
        c->configFiles = ReadAll(c->assets, c->assets / "config");
        c->templateFiles = ReadAll(c->assets, c->assets / "templates");

        c->engine = std::make_unique<engine::Engine>();
        c->database = std::make_unique<engine::AssetDatabase>();
        c->engine->SetAssets(c->database.get());
        c->loader = std::make_unique<engine::DataLoader>(*c->database);
        const engine::AssetFolder folder(c->assets);
        if (auto content = folder.LoadContent(*c->loader, *c->engine); !content)
            Fault("the game's own data does not load", content.Message());

        std::error_code ec;
        c->listRoot = fs::temp_directory_path() / ("verdant-data-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(c->listRoot, ec);
        fs::create_directories(c->listRoot, ec);
        fs::create_directory_symlink(fs::absolute(c->assets / "scenes"), c->listRoot / "scenes", ec);
        if (ec) Fault("cannot make the scene-list folder", ec.message());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Shared().listRoot, ignored);
        });
        return c;
    }();
    return *context;
}

void TryAsSceneList(Context& c, std::string_view text) {
    const fs::path list = c.listRoot / "scenes.json";
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) Fault("cannot write the scene list", list.string());
    }
    engine::AssetDatabase database;
    engine::DataLoader loader(database);
    std::vector<engine::SceneSource> scenes;
    const auto result = engine::AssetFolder(c.listRoot).LoadSceneList(loader, scenes);
    CheckRefusal(result, list.string());
    if (result && scenes.empty()) Fault("an accepted scene list is empty", std::string(text));
}

// A fresh engine and loader: the content build keeps what it made.
void TryAsContent(Context& c, std::string_view text, bool asTemplates) {
    engine::Engine engine;
    engine::AssetDatabase database;
    engine.SetAssets(&database);
    engine::DataLoader loader(database);
    auto result = engine::Result<void, engine::DataError>::Ok();
    if (asTemplates) {
        for (const RealFile& f : c.configFiles)
            if (auto added = loader.AddAssetFile(f.path, f.text, f.resourcePath); !added)
                Fault("the game's own config does not load", added.Message());
        result = loader.AddTemplateFile(kFile, text);
    } else {
        result = loader.AddAssetFile(kFile, text, kFile);
    }
    CheckRefusal(result, kFile);
    if (!result) return;
    result = loader.BuildContent(engine);
    if (!result && result.Error().problem.empty()) Fault("the error says nothing", result.Message());
}

void TryAsScene(Context& c, std::string_view text) {
    auto result = engine::Result<void, engine::DataError>::Ok();
    // Built into a storage scene and discarded unwoken, as a failed load is.
    c.engine->SetSceneList({{"fuzz", [&](engine::Scene& scene, std::string&) {
                                 result = c.loader->BuildScene(kFile, text, scene);
                                 return false;
                             }}});
    (void)c.engine->LoadSceneNow(0);
    CheckRefusal(result, kFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Context& c = Shared();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TryAsSceneList(c, text);
    TryAsContent(c, text, /*asTemplates=*/false);
    TryAsContent(c, text, /*asTemplates=*/true);
    TryAsScene(c, text);
    return 0;
}
