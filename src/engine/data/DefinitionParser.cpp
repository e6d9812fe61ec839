/*
 * Checks the structure of a data file and turns its JSON into definitions that the loader builds
 * from. Parse handles the three kinds of file alike: a root object with a single list, whose
 * entries go to ParseAsset or ParseObject, the latter calling itself for children. A DataReader
 * follows the path so that an error names its exact place. Classes, ids, names and transforms are
 * settled here, but the fields of assets and components stay as pointers into the JSON document,
 * which must therefore live as long as the definitions.
 */
#include "engine/data/DefinitionParser.h"

#include "engine/data/ContentRules.h"

#include <initializer_list>

#include "engine/scene/Asset.h"
#include "engine/scene/Component.h"
#include "engine/types/FieldReaders.h"
#include "engine/scene/Transform.h"
#include "engine/data/DataReader.h"
#include "engine/data/JsonFile.h"

namespace engine {

namespace {

using nlohmann::json;

std::string KeyList(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// Used where the set of keys is fixed: the file's root and objects. Assets and components are not
// checked here, because their other keys are field names that depend on the class.
void CheckKeys(const json& object, DataReader& reader, const char* what, std::initializer_list<const char*> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (known) continue;
        // The key joins the path before failing, so the place points at the wrong key and not just
        // at the object around it.
        PathSegment at(reader, it.key());
        reader.Fail(std::string("unknown key \"") + it.key() + "\" in " + what + " (known keys: " + KeyList(allowed) +
                    ")");
    }
}

const json& ExpectObject(const json& value, DataReader& reader) {
    if (!value.is_object()) detail::WrongType(reader, "an object", value);
    return value;
}

const json& ExpectArray(const json& value, DataReader& reader) {
    if (!value.is_array()) detail::WrongType(reader, "an array", value);
    return value;
}

std::string ReadId(const json& value, DataReader& reader) {
    if (!value.is_string()) detail::WrongType(reader, "an id (text)", value);
    std::string id = value.get<std::string>();
    if (id.empty()) reader.Fail("an id cannot be empty");
    return id;
}

// Farther than any scene reaches: a point beyond it is a slip of the pen
// (and one at 1e38 would make every distance infinite).
constexpr double kMaxCoordinate = 10000.0;
// Applied to both signs, so a negative scale down to -1000 is accepted.
constexpr double kMaxScale = 1000.0;

// Reads through the same FieldTraits as described fields, so a position on an object is written
// just as a Vector3 field is.
template <class V>
V ReadValue(const json& value, DataReader& reader) {
    V out{};
    FieldTraits<V>::Load(out, value, reader);
    return out;
}

// Looks up the class named at `key` of `entry` (which must have one).
const TypeInfo& ReadClass(const json& entry, DataReader& reader, const char* what) {
    auto it = entry.find("class");
    if (it == entry.end()) reader.Fail(std::string(what) + " needs a \"class\"");
    PathSegment at(reader, "class");
    if (!it->is_string()) detail::WrongType(reader, "a class name (text)", *it);
    const std::string name = it->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(name);
    if (!type || !type->IsObject()) reader.Fail("unknown class \"" + name + "\"");
    return *type;
}

ComponentDefinition ParseComponent(const json& entry, DataReader& reader) {
    ExpectObject(entry, reader);
    ComponentDefinition def;
    // Saved because the build happens after this reader is gone; later errors use it to name the
    // same place.
    def.place = reader.Place();
    const TypeInfo& type = ReadClass(entry, reader, "a component");
    {
        // ReadClass has left the "class" segment again, so it is pushed once more for errors about
        // the class itself.
        PathSegment at(reader, "class");
        // Tested before the general checks so that the author of the file is told where position,
        // rotation and scale belong. Only Transform itself is matched.
        if (&type == &Transform::StaticType())
            reader.Fail("every object has its Transform already: set position, rotation and scale on the object");
        if (!type.IsSubclassOf(Component::StaticType())) reader.Fail("class " + type.Name() + " is not a component");
        // A class without a create function cannot be instantiated, and the build calls it without
        // asking again.
        if (!type.create) reader.Fail("class " + type.Name() + " is abstract and cannot be created");
    }
    def.type = &type;
    // A component's id is optional, unlike an asset's.
    if (auto it = entry.find("id"); it != entry.end()) {
        PathSegment at(reader, "id");
        def.id = ReadId(*it, reader);
    }
    // Points into the document that Parse stores in the result; nothing is copied. The fields are
    // read from it at build time.
    def.values = &entry;
    return def;
}

// Deeper trees are refused rather than risking the stack on a broken file.
constexpr int kMaxDepth = 200;
// More children than any scene needs: refused before a byte is built for
// them (a million would take minutes and run out of memory).
constexpr size_t kMaxChildren = 50000;

ObjectDefinition ParseObject(const json& entry, DataReader& reader, bool needsId, int depth) {
    ExpectObject(entry, reader);
    // Top-level objects have depth 0, so one at depth 200 still passes and its children are
    // refused. The test comes before any recursion.
    if (depth > kMaxDepth) reader.Fail("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    CheckKeys(entry, reader, "an object",
              {"id", "name", "template", "active", "tag", "layer", "position", "rotation", "scale", "components",
               "children"});
    ObjectDefinition def;
    // The path here is that of the object, for example "templates[0].children[2]", without a key.
    def.place = reader.Place();
    // json objects iterate in sorted key order, not in file order, so with several mistakes the
    // first one reported need not be the first in the file. No branch may depend on another key
    // having been read.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        PathSegment at(reader, key);
        if (key == "id") {
            def.id = ReadId(value, reader);
        } else if (key == "template") {
            def.templateId = ReadId(value, reader);
        } else if (key == "name") {
            def.name = ReadValue<std::string>(value, reader);
        } else if (key == "tag") {
            def.tag = ReadValue<std::string>(value, reader);
        } else if (key == "layer") {
            const int layer = ReadValue<int>(value, reader);
            // Only the 32 values 0 to 31 are accepted; -1 and 32 both fail.
            if (layer < 0 || layer > 31) reader.Fail("layer " + std::to_string(layer) + " is not in 0..31");
            def.layer = layer;
        } else if (key == "active") {
            def.active = ReadValue<bool>(value, reader);
        } else if (key == "position") {
            def.position = ReadValue<Vector3>(value, reader);
            // The range check looks at the raw JSON and ignores what is not a number, so ReadValue
            // goes first to refuse a wrong type. For [0, 20000, 0] the place ends in
            // "position[1]".
            CheckRange(value, reader, -kMaxCoordinate, kMaxCoordinate);
        } else if (key == "rotation") {
            def.rotation = ReadValue<Quaternion>(value, reader);
        } else if (key == "scale") {
            def.scale = ReadValue<Vector3>(value, reader);
            CheckRange(value, reader, -kMaxScale, kMaxScale);
        } else if (key == "components") {
            ExpectArray(value, reader);
            for (size_t i = 0; i < value.size(); ++i) {
                PathSegment item(reader, i);
                def.components.push_back(ParseComponent(value[i], reader));
            }
        } else if (key == "children") {
            ExpectArray(value, reader);
            // Has to stand before the loop, so that an oversized list costs nothing beyond the
            // parsed JSON.
            if (value.size() > kMaxChildren)
                reader.Fail("an array of " + std::to_string(value.size()) +
                            " objects is out of range: an object can have at most " + std::to_string(kMaxChildren) +
                            " children");
            for (size_t i = 0; i < value.size(); ++i) {
                PathSegment item(reader, i);
                // Children never need an id, even inside a template: only the top-level entry is
                // looked up by id from other files.
                def.children.push_back(ParseObject(value[i], reader, false, depth + 1));
            }
        }
    }
    // Checked after the loop, when every key has been seen. ReadId refuses empty text, so an empty
    // id here means that the key was absent.
    if (needsId && def.id.empty()) reader.Fail("a template needs an \"id\"");
    return def;
}

AssetDefinition ParseAsset(const json& entry, DataReader& reader) {
    ExpectObject(entry, reader);
    AssetDefinition def;
    def.place = reader.Place();
    const TypeInfo& type = ReadClass(entry, reader, "an asset");
    {
        PathSegment at(reader, "class");
        // DataLoader::BuildContent casts the created object straight to Asset and depends on this
        // check.
        if (!type.IsSubclassOf(Asset::StaticType())) reader.Fail("class " + type.Name() + " is not an asset");
        if (!type.create) reader.Fail("class " + type.Name() + " is abstract and cannot be created");
    }
    def.type = &type;
    auto it = entry.find("id");
    // An asset has no use without an id, since the database and references find it by that, so a
    // missing one is an error.
    if (it == entry.end()) reader.Fail("an asset needs an \"id\"");
    PathSegment at(reader, "id");
    def.id = ReadId(*it, reader);
    def.values = &entry;
    return def;
}

}  // namespace

FileDefinition DefinitionParser::Parse(Kind kind, const std::string& file, std::string_view text) {
    FileDefinition out;
    out.file = file;
    // The document sits behind a unique_ptr so that its address stays the same when the
    // FileDefinition is moved, first out of here and then into the loader's list. The `values`
    // pointers would dangle if it were held by value.
    out.document = std::make_unique<json>(ParseDataJson(file, text));
    const json& root = *out.document;
    DataReader reader(file);
    const char* listKey = kind == Kind::Scene ? "objects" : kind == Kind::Templates ? "templates" : "assets";
    const char* what = kind == Kind::Scene       ? "a scene file"
                       : kind == Kind::Templates ? "a templates file"
                                                 : "an assets file";
    // Has to precede CheckKeys, which walks the root as an object.
    if (!root.is_object()) reader.Fail(std::string(what) + " must be an object with an \"" + listKey + "\" array");
    // The list is the only key allowed, so a templates file loaded as a scene fails on its unknown
    // "templates" key.
    CheckKeys(root, reader, what, {listKey});
    auto it = root.find(listKey);
    if (it == root.end()) reader.Fail(std::string(what) + " needs an \"" + listKey + "\" array");
    PathSegment list(reader, listKey);
    ExpectArray(*it, reader);
    // An empty list is accepted and gives a file without definitions.
    for (size_t i = 0; i < it->size(); ++i) {
        PathSegment item(reader, i);
        if (kind == Kind::Assets)
            out.assets.push_back(ParseAsset((*it)[i], reader));
        else
            out.objects.push_back(ParseObject((*it)[i], reader, kind == Kind::Templates, 0));
    }
    return out;
}

}  // namespace engine
