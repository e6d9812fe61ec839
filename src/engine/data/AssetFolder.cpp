/*
 * Finds the game's data files on disk and hands their text to a DataLoader. LoadContent feeds it
 * the JSON files below config and then those below templates, and builds them only once all have
 * been added. LoadSceneList checks the scene list up front but leaves each scene file unread until
 * its source's build function runs. Inside LoadSceneList problems travel as exceptions, which are
 * turned into a failed Result before it returns.
 */
#include "engine/data/AssetFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/types/FieldReaders.h"
#include "engine/data/DataLoader.h"
#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

Result<void, DataError> Failure(const fs::path& file, std::string place, std::string problem) {
    return Result<void, DataError>::Fail(DataError{file.string(), std::move(place), std::move(problem)});
}

}  // namespace

Result<std::string, DataError> AssetFolder::ReadText(const fs::path& file) {
    using R = Result<std::string, DataError>;
    std::error_code ec;
    // The error_code overloads keep the filesystem calls from throwing, so a path that cannot be
    // queried ends up as an ordinary error here. A folder given as the file exists but is not
    // regular, and gets the first of the two messages.
    if (!fs::is_regular_file(file, ec)) {
        return R::Fail(DataError{file.string(), "", fs::exists(file, ec) ? "is not a regular file" : "no such file"});
    }
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends. An empty
    // file is no error and gives empty text.
    std::ifstream in(file, std::ios::binary);
    if (!in) return R::Fail(DataError{file.string(), "", std::string("cannot be read: ") + std::strerror(errno)});
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return R::Fail(DataError{file.string(), "", "cannot be read"});
    return R::Ok(buffer.str());
}

std::vector<fs::path> AssetFolder::JsonFilesUnder(const fs::path& folder) const {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that does not exist gives an empty list, so a game without templates or config
    // still loads.
    if (!fs::is_directory(folder, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The extension must match exactly: "a.JSON" is passed over.
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting makes the load order, and so which of two
    // duplicate ids is reported, the same on every machine. Paths compare part by part, so
    // "a/b.json" comes before "a.json".
    std::sort(files.begin(), files.end());
    return files;
}

Result<void, DataError> AssetFolder::LoadContent(DataLoader& loader, Engine& engine) const {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return Failure(root, "", "the asset folder does not exist");
    for (int pass = 0; pass < 2; ++pass) {
        const bool templates = pass == 1;
        // Pass 0 reads config and pass 1 templates. The first file that fails ends the load before
        // BuildContent is reached.
        for (const fs::path& file : JsonFilesUnder(root / (templates ? "templates" : "config"))) {
            const Result<std::string, DataError> read = ReadText(file);
            if (!read) return Result<void, DataError>::Fail(read.Error());
            const std::string& text = read.Value();
            Result<void, DataError> added =
                templates ? loader.AddTemplateFile(file.string(), text)
                          : loader.AddAssetFile(file.string(), text,
                                                file.lexically_relative(root / "config").generic_string());
            if (!added) return added;
        }
    }
    return loader.BuildContent(engine);
}

Result<void, DataError> AssetFolder::LoadSceneList(DataLoader& loader, std::vector<SceneSource>& out) const {
    const fs::path listFile = root / "scenes.json";
    const Result<std::string, DataError> read = ReadText(listFile);
    if (!read) return Result<void, DataError>::Fail(read.Error());
    const std::string& text = read.Value();
    std::vector<SceneSource> sources;
    try {
        const nlohmann::json list = ParseDataJson(listFile.string(), text);
        DataReader reader(listFile.string());
        // The key must be known to exist before `list["scenes"]` below, because operator[] on a
        // const json may not be given a missing key.
        if (!list.is_object() || list.size() != 1 || !list.contains("scenes"))
            reader.Fail("the scene list must be an object with one key, \"scenes\"");
        PathSegment at(reader, "scenes");
        const nlohmann::json& scenes = list["scenes"];
        if (!scenes.is_array()) detail::WrongType(reader, "an array of file names", scenes);
        if (scenes.empty()) reader.Fail("the scene list is empty");
        for (size_t i = 0; i < scenes.size(); ++i) {
            PathSegment item(reader, i);
            if (!scenes[i].is_string()) detail::WrongType(reader, "a file name (text)", scenes[i]);
            // Normalising first makes the ".." test below enough: "scenes/../main.json" becomes
            // "main.json" and passes, while "scenes/../../x.json" becomes "../x.json" and is
            // refused. The emptiness test must come first, as begin() of an empty path cannot be
            // dereferenced.
            const fs::path relative = fs::path(scenes[i].get<std::string>()).lexically_normal();
            if (relative.empty() || relative.is_absolute() || *relative.begin() == "..")
                reader.Fail("\"" + scenes[i].get<std::string>() + "\" is not a path inside the asset folder");
            const fs::path file = root / relative;
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) reader.Fail("no such file " + file.string());
            SceneSource source;
            // "scenes/main.json" gives the name "main".
            source.name = relative.stem().string();
            // `file` is captured by value and `loader` by reference, so the source does not depend
            // on this AssetFolder but does on the loader. The text is read anew on each call, so a
            // file removed since the list was checked fails here.
            source.build = [&loader, file](Scene& scene) -> engine::Result<void> {
                const Result<std::string, DataError> sceneText = ReadText(file);
                if (!sceneText) return Result<void, DataError>::Fail(sceneText.Error());
                return loader.BuildScene(file.string(), sceneText.Value(), scene);
            };
            sources.push_back(std::move(source));
        }
    } catch (const DataException& e) {
        return Result<void, DataError>::Fail(e.Error());
    } catch (const nlohmann::json::exception& e) {
        return Failure(listFile, "", JsonProblem(e));
    }
    // `out` is replaced only when every entry has passed; on failure the caller's vector is
    // untouched.
    out = std::move(sources);
    return Result<void, DataError>::Ok();
}

}  // namespace engine
