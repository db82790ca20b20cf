/*
 * Builds scene objects from JSON documents and writes objects back to JSON. A load goes through
 * DocumentBuilder in three steps: Build creates the tree in staging, ResolveReferences runs the
 * fix-ups that had to wait for the whole tree, and Commit places the roots and hands ownership to
 * the scene. A SerializationError on the way ends the load before Commit, so the staged objects go
 * with the builder and the caller gets a failed LoadResult. Clone takes the same route, with a
 * document written from the original. Prefabs loaded by name stay in a shared cache until
 * UnloadAll.
 */
#include "platform/core/prefab.h"

#include <map>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/serialization.h"

namespace platform {

namespace {

// Prefabs may nest instances of other prefabs; a chain this deep is a cycle.
constexpr int kMaxPrefabDepth = 16;
// Objects are built recursively; a document may nest children this deep (levels).
constexpr int kMaxObjectDepth = 256;

// Keyed by the name asked for, not by file path. The cache shares ownership, so clearing it leaves
// a prefab alive for anyone who still holds it.
std::map<std::string, std::shared_ptr<const Prefab>>& PrefabCache() {
    static std::map<std::string, std::shared_ptr<const Prefab>> cache;
    return cache;
}

// Prefab::Load without the log line: nullptr with the reason in `error`, which a document
// naming the prefab puts into its own error line.
std::shared_ptr<const Prefab> LoadPrefab(const std::string& name, std::string& error) {
    auto& cache = PrefabCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::filesystem::path file = AssetPaths::Resolve("prefabs", name, ".json");
    if (file.empty()) {
        error = "Prefab name '" + name + "' is not a plain name under prefabs";
        return nullptr;
    }
    // The error_code overload keeps exists from throwing; a file that cannot be examined is
    // reported as not found.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = "no prefab named '" + name + "' (looked for " + file.string() + ")";
        return nullptr;
    }
    Json document;
    if (!ReadJsonFile(file, document, error)) return nullptr;
    auto prefab = Prefab::FromJson(std::move(document), file.string());
    // FromJson creates a non-const Prefab and returns it as const, so casting that away here is
    // well defined. It happens before the prefab enters the cache, after which it is shared.
    // Failed loads are not cached, so the next request looks at the disk again.
    std::const_pointer_cast<Prefab>(prefab)->name = name;
    cache[name] = prefab;
    return prefab;
}

}  // namespace

// Builds a document's objects outside the scene; nothing reaches the scene unless every
// object, component, field and reference checks out.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Scene& scene) : scene_(scene) {}

    // `depth` counts prefab instances on the way down, which only ring-shaped prefabs exceed.
    SceneObject* Build(const Json& j, SceneObject* parent, int depth);
    void ResolveReferences();
    LoadResult Commit(Transform* parent, const Vector3* position, const Quaternion* rotation);

    // The caller sets ctx.file before the first Build, since error lines start from it.
    ReadContext ctx;
    // Filled by the caller with what Build returns, before ResolveReferences and Commit use it.
    // These pointers do not own; staged_ does.
    std::vector<SceneObject*> roots;

private:
    SceneObject* BuildInstance(const Json& j, SceneObject* parent, int depth);
    void ReadLayer(SceneObject& object, const Json& j);
    void ReadTransform(SceneObject& object, const Json& j);
    void ReadComponents(SceneObject& object, const Json& j);

    Scene& scene_;
    // Holds every object of the tree, children as well as roots. Growing the vector moves the
    // owning pointers but not the objects, so the raw pointers handed out by Build stay valid.
    std::vector<std::unique_ptr<SceneObject>> staged_;
    int nesting_ = 0;  ///< objects open on the way down, prefab contents included
};

namespace {

// Fails on the first key outside the list, so a misspelt key stops the load instead of being
// silently ignored. `j` must be an object, as array elements have no key.
void RequireKeys(const Json& j, std::initializer_list<const char*> allowed, ReadContext& ctx) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) known = known || it.key() == key;
        if (!known) {
            FieldScope scope(ctx, it.key());
            ctx.Fail("unknown key");
        }
    }
}

// A missing key leaves `out` as it was. Callers rely on this: what they put in `out` beforehand is
// the default, or the prefab's value when an instance is read.
template <typename T>
void ReadKey(const Json& j, const char* key, T& out, ReadContext& ctx) {
    if (!j.contains(key)) return;
    FieldScope scope(ctx, key);
    ReadValue(out, j[key], ctx);
}

}  // namespace

SceneObject* DocumentBuilder::Build(const Json& j, SceneObject* parent, int depth) {
    if (!j.is_object())
        ctx.Fail(std::string("an object must be a JSON object, found ") + detail::JsonKindName(j));
    // An instance takes no nesting level itself; the objects of its prefab are counted when they
    // come through Build.
    if (j.contains("prefab")) return BuildInstance(j, parent, depth);
    // Checked before the object is counted: with 256 objects open, the one at level 257 is
    // refused.
    if (nesting_ >= kMaxObjectDepth) {
        // The path of so deep an object would fill the line; the depth says enough.
        throw SerializationError(ctx.file + ": objects nested deeper than " +
                                 std::to_string(kMaxObjectDepth) + " levels");
    }
    ++nesting_;

    std::string name = "Object";
    ReadKey(j, "name", name, ctx);
    ObjectPathScope path(ctx, name);
    RequireKeys(j, {"name", "tag", "layer", "active", "transform", "components", "children"}, ctx);

    // Staged before its fields are read, so the object already has an owner if one of them throws.
    staged_.push_back(std::unique_ptr<SceneObject>(new SceneObject(scene_, std::move(name))));
    SceneObject* object = staged_.back().get();
    if (parent) object->transform().SetParent(&parent->transform(), false);

    ReadKey(j, "tag", object->tag, ctx);
    ReadLayer(*object, j);
    bool active = true;
    ReadKey(j, "active", active, ctx);
    object->activeSelf_ = active;
    ReadTransform(*object, j);
    ReadComponents(*object, j);

    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            FieldScope scope(ctx, "children");
            ctx.Fail("expected an array of objects");
        }
        // A child's errors name the child, not this object's "children" key.
        for (const Json& child : j["children"]) Build(child, object, depth);
    }
    // An error skips this, which does not matter because the builder is not used after one.
    --nesting_;
    return object;
}

// Builds the prefab's tree first and then reads the instance's keys over its root. Keys that the
// instance leaves out therefore keep the prefab's values.
SceneObject* DocumentBuilder::BuildInstance(const Json& j, SceneObject* parent, int depth) {
    std::string prefabName;
    ReadKey(j, "prefab", prefabName, ctx);
    // Until the prefab is built the instance goes by its override name, else the prefab's.
    const bool named = j.contains("name") && j["name"].is_string();
    ObjectPathScope path(ctx, named ? j["name"].get<std::string>() : prefabName);
    // Components and children are not accepted here: an instance can change its root's basic
    // properties but cannot add to the tree.
    RequireKeys(j, {"prefab", "name", "tag", "layer", "active", "transform"}, ctx);
    // The outermost instance has depth 0, so a chain of 16 is allowed and the 17th fails. A prefab
    // that contains itself ends here instead of recursing until the stack runs out.
    if (depth >= kMaxPrefabDepth) ctx.Fail("prefab '" + prefabName + "' nests itself");
    std::string error;
    auto prefab = LoadPrefab(prefabName, error);
    if (!prefab) {
        FieldScope scope(ctx, "prefab");
        ctx.Fail(error);
    }
    // The prefab's objects are named from the instance's parent down, in the prefab's file.
    std::string savedFile = std::move(ctx.file);
    ctx.file = prefab->label;
    // The prefab's root enters the path under its own name in Build; without leaving first, error
    // paths would name the same object twice.
    path.Leave();
    SceneObject* object = Build(prefab->document, parent, depth + 1);
    ctx.file = std::move(savedFile);

    // Overrides of the instance, read in the instance's own document.
    ReadKey(j, "name", object->name, ctx);
    path.Enter(object->name);
    ReadKey(j, "tag", object->tag, ctx);
    ReadLayer(*object, j);
    // Starts from the prefab's flag, not from true as in Build, so an inactive prefab stays
    // inactive unless the instance says otherwise.
    bool active = object->activeSelf_;
    ReadKey(j, "active", active, ctx);
    object->activeSelf_ = active;
    ReadTransform(*object, j);
    return object;
}

// The range is checked even when the key is absent, on whatever layer the object already has.
void DocumentBuilder::ReadLayer(SceneObject& object, const Json& j) {
    ReadKey(j, "layer", object.layer, ctx);
    if (object.layer < 0 || object.layer > 31) {
        FieldScope scope(ctx, "layer");
        ctx.Fail("a layer is 0 to 31");
    }
}

void DocumentBuilder::ReadTransform(SceneObject& object, const Json& j) {
    if (!j.contains("transform")) return;
    FieldScope scope(ctx, "transform");
    const Json& t = j["transform"];
    if (!t.is_object()) ctx.Fail("expected an object with position, rotation and scale");
    RequireKeys(t, {"position", "rotation", "scale"}, ctx);
    // Starting from the current values lets a document give only some of the three. An instance
    // that sets just a position over a prefab scaled by 2 keeps that scale.
    Vector3 position = object.transform().localPosition();
    Quaternion rotation = object.transform().localRotation();
    Vector3 scale = object.transform().localScale();
    ReadKey(t, "position", position, ctx);
    ReadKey(t, "rotation", rotation, ctx);
    ReadKey(t, "scale", scale, ctx);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(rotation);
    object.transform().SetLocalScale(scale);
}

void DocumentBuilder::ReadComponents(SceneObject& object, const Json& j) {
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    if (!list.is_array()) {
        FieldScope scope(ctx, "components");
        ctx.Fail("expected an array of components");
    }
    // Until the type is known, errors name a component by its index; after that ctx.componentType
    // names it.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            FieldScope scope(ctx, "components[" + std::to_string(i) + "]");
            ctx.Fail("a component needs a \"type\" naming its component type");
        }
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type || type->kind != TypeKind::Component || !type->createComponent) {
            FieldScope scope(ctx, "components[" + std::to_string(i) + "]");
            ctx.Fail("\"" + typeName + "\" is not a known component type");
        }
        // The component joins its object before its fields are read, and list order becomes the
        // order of adding.
        Component* component = object.AddComponent(type->createComponent());
        ctx.componentType = type->name;
        ctx.owner = &object;
        ReadFields(*type, component, c, ctx);
        // Cleared so that later errors, such as one in a child object, are not put down to this
        // component.
        ctx.componentType.clear();
    }
}

// Runs once the whole tree exists, so a field can refer to an object that comes later in the
// document. Every root must be in `roots` by now. A fix-up that fails still does so before
// anything reaches the scene.
void DocumentBuilder::ResolveReferences() {
    ctx.documentRoots = roots;
    for (auto& fixUp : ctx.deferred) fixUp();
    ctx.deferred.clear();
}

// The parent is set before the placement, so position and rotation are applied under the final
// parent. A null argument leaves what the document gave. The builder is spent afterwards, because
// staged_ has been moved into the scene.
LoadResult DocumentBuilder::Commit(Transform* parent, const Vector3* position, const Quaternion* rotation) {
    for (SceneObject* root : roots) {
        if (parent) root->transform().SetParent(parent, false);
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
    }
    LoadResult result;
    result.ok = true;
    result.roots = roots;
    scene_.Adopt(std::move(staged_), roots);
    return result;
}

namespace {

LoadResult Failed(const std::string& error) {
    Log::Error(error);
    LoadResult result;
    result.error = error;
    return result;
}

// Writes the tree in the form Build reads, leaving out values that match the defaults. Objects
// that came from a prefab are written in full, with no "prefab" key, so the link to it is not
// kept.
Json WriteTree(const SceneObject& object, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = object.name;
    if (object.tag != "Untagged") j["tag"] = object.tag;
    if (object.layer != 0) j["layer"] = object.layer;
    if (!object.activeSelf()) j["active"] = false;
    const Transform& t = object.transform();
    j["transform"] = {{"position", WriteValue(t.localPosition(), ctx)},
                      {"rotation", WriteValue(t.localRotation(), ctx)},
                      {"scale", WriteValue(t.localScale(), ctx)}};
    Json components = Json::array();
    for (const auto& c : object.components()) {
        // The transform sits among the components but has its own key above; writing it here as
        // well would store it twice.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* type = c->typeInfo();
        if (!type) {
            Log::Warning("'", object.path(), "' has a component of an unregistered type; it is not written");
            continue;
        }
        ctx.owner = &object;
        components.push_back(WriteFields(*type, c.get(), ctx));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.children()) children.push_back(WriteTree(child->gameObject(), ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

std::shared_ptr<const Prefab> Prefab::Load(const std::string& name) {
    std::string error;
    auto prefab = LoadPrefab(name, error);
    if (!prefab) Log::Error(error);
    return prefab;
}

// Stores the document without checking it, so mistakes in it show up only when it is built.
std::shared_ptr<const Prefab> Prefab::FromJson(Json document, std::string label) {
    auto prefab = std::make_shared<Prefab>();
    prefab->label = std::move(label);
    prefab->document = std::move(document);
    return prefab;
}

void Prefab::UnloadAll() { PrefabCache().clear(); }

LoadResult SceneLoader::LoadDocument(Scene& scene, const Json& document, const std::string& label) {
    DocumentBuilder builder(scene);
    builder.ctx.file = label;
    try {
        if (!document.is_object()) builder.ctx.Fail("a scene document is an object with \"objects\"");
        RequireKeys(document, {"objects", "name"}, builder.ctx);
        if (document.contains("objects")) {
            // This scope closes before the objects are built, so their errors are not prefixed
            // with the "objects" key. A document without that key loads as an empty scene.
            FieldScope scope(builder.ctx, "objects");
            if (!document["objects"].is_array()) builder.ctx.Fail("expected an array of objects");
        }
        for (const Json& o : document.value("objects", Json::array())) {
            builder.roots.push_back(builder.Build(o, nullptr, 0));
        }
        builder.ResolveReferences();
    } catch (const SerializationError& e) {
        return Failed(e.what());
    }
    return builder.Commit(nullptr, nullptr, nullptr);
}

LoadResult SceneLoader::LoadFile(Scene& scene, const std::filesystem::path& file) {
    Json document;
    std::string error;
    if (!ReadJsonFile(file, document, error)) return Failed(error);
    return LoadDocument(scene, document, file.string());
}

LoadResult SceneLoader::LoadNamed(Scene& scene, const std::string& sceneName) {
    const std::filesystem::path file = AssetPaths::Resolve("scenes", sceneName, ".json");
    if (file.empty()) return Failed("Scene name '" + sceneName + "' is not a plain name under scenes");
    return LoadFile(scene, file);
}

// Builds exactly one root, which the free functions below rely on when they take roots.front(). A
// null position or rotation keeps the one in the prefab's document.
LoadResult SceneLoader::Instantiate(Scene& scene, const Prefab& prefab, const Vector3* position,
                                    const Quaternion* rotation, Transform* parent) {
    DocumentBuilder builder(scene);
    builder.ctx.file = prefab.label;
    try {
        builder.roots.push_back(builder.Build(prefab.document, nullptr, 0));
        builder.ResolveReferences();
    } catch (const SerializationError& e) {
        return Failed(e.what());
    }
    return builder.Commit(parent, position, rotation);
}

LoadResult SceneLoader::Clone(const SceneObject& original, const Vector3* position,
                              const Quaternion* rotation, Transform* parent) {
    std::vector<Object*> externals;
    WriteContext write;
    write.documentRoot = &original;
    // The writer and later the reader get the same list, so pointers to live objects can travel
    // beside the JSON, which cannot hold them. It is local to this call, so references must be
    // resolved before it returns.
    write.externals = &externals;
    const Json document = WriteTree(original, write);

    // The copy goes into the original's scene, whichever scene is active.
    DocumentBuilder builder(original.scene());
    builder.ctx.file = "copy of '" + original.path() + "'";
    builder.ctx.externals = &externals;
    try {
        builder.roots.push_back(builder.Build(document, nullptr, 0));
        builder.ResolveReferences();
    } catch (const SerializationError& e) {
        return Failed(e.what());
    }
    return builder.Commit(parent, position, rotation);
}

Json SceneLoader::WriteObject(const SceneObject& object) {
    WriteContext ctx;
    ctx.documentRoot = &object;
    return WriteTree(object, ctx);
}

// Sets no documentRoot, unlike WriteObject, because a scene can have several roots. The result has
// the "objects" array that LoadDocument expects.
Json SceneLoader::WriteScene(const Scene& scene) {
    WriteContext ctx;
    Json objects = Json::array();
    for (SceneObject* root : scene.roots()) objects.push_back(WriteTree(*root, ctx));
    return Json{{"objects", objects}};
}

// Returns null when no scene is active or the build fails, with the reason already logged, so
// callers must check the result.
SceneObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    Scene* scene = Scene::Active();
    if (!scene) {
        Log::Error("Instantiate of '", prefab.name, "' without an active scene");
        return nullptr;
    }
    LoadResult r = SceneLoader::Instantiate(*scene, prefab, &position, &rotation, parent);
    return r.ok ? r.roots.front() : nullptr;
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    LoadResult r = SceneLoader::Clone(original, &position, &rotation, parent);
    return r.ok ? r.roots.front() : nullptr;
}

// The copy becomes a sibling of the original, with the same parent, position and rotation. The two
// locals exist because Clone takes pointers.
SceneObject* Instantiate(const SceneObject& original) {
    const Transform& t = original.transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    LoadResult r = SceneLoader::Clone(original, &position, &rotation, t.parent());
    return r.ok ? r.roots.front() : nullptr;
}

}  // namespace platform
