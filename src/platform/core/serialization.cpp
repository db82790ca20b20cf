/*
 * Moves data between JSON documents and the fields of registered types, and turns references
 * between scene objects into text paths and back. ReadFields and the two writers take a type's
 * field list from the registry and let each field's own read or write function convert the value,
 * so nested records come back through ReadRecord and WriteRecord. The read context carries the
 * current place in the document, and a failure anywhere below throws with that place in its
 * message; ReadAsset turns the exception into an error string. MakeObjectPath and
 * ResolveObjectPath share one path syntax, so a change to either needs the matching change in the
 * other.
 */
#include "platform/core/serialization.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/json_document.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

// Parts that are not set are left out. An index part such as "[2]" joins without a dot, so the
// parts "axles", "[2]", "radius" read "axles[2].radius".
std::string ReadContext::Where() const {
    std::string where = file.empty() ? std::string("document") : file;
    if (!objectPath.empty()) where += ": object '" + objectPath + "'";
    std::string field;
    for (const std::string& part : fieldPath) {
        if (!field.empty() && (part.empty() || part.front() != '[')) field += '.';
        field += part;
    }
    if (!componentType.empty()) {
        where += ": " + componentType;
        if (!field.empty()) where += "." + field;
    } else if (!field.empty()) {
        where += ": " + field;
    }
    return where;
}

// Never returns normally. Callers rely on that and use a pointer right after the check that would
// have failed on it.
void ReadContext::Fail(const std::string& problem) const {
    throw SerializationError(Where() + ": " + problem);
}

// Driven by the document, not the type: a field the document leaves out keeps the value the object
// already had, while a key the type does not know is an error. Fields read before a failure stay
// written.
void ReadFields(const TypeInfo& type, void* object, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail(std::string("expected an object, found ") + detail::JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        // "type" names the type of a component or asset; a record may use it as a field.
        if (it.key() == "type" && type.kind != TypeKind::Record) continue;
        FieldScope scope(ctx, it.key());
        const FieldInfo* field = type.FindField(it.key());
        if (!field) ctx.Fail("no such field in " + type.name);
        // Each field brings its own range, also the fields of a record inside a field.
        const FieldRange* outer = ctx.range;
        ctx.range = field->range ? &*field->range : nullptr;
        field->read(object, it.value(), ctx);
        // Reading a record inside this field replaces the range in the context, and the outer
        // field may still have values to check against its own.
        ctx.range = outer;
    }
}

// The "type" entry is what ReadAsset looks up to find the type again. Records are written by
// WriteRecord without it, because ReadFields takes "type" in a record for an ordinary field.
Json WriteFields(const TypeInfo& type, const void* object, WriteContext& ctx) {
    Json j = Json::object();
    j["type"] = type.name;
    for (const FieldInfo* field : type.AllFields()) j[field->name] = field->write(object, ctx);
    return j;
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be opened";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), file.string(), out, error);
}

// Returns null with the reason in error when the document does not fit. Only SerializationError is
// caught here; any other exception passes through to the caller.
std::shared_ptr<Asset> ReadAsset(const Json& j, const std::string& fileLabel, std::string& error) {
    ReadContext ctx;
    ctx.file = fileLabel;
    try {
        // The order of the tests matters: indexing a const document by key requires that the key
        // exists.
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx.Fail("an asset document needs a \"type\" naming its asset type");
        }
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        // A registered name of another kind, such as a component, is refused just like an unknown
        // one.
        if (!type || type->kind != TypeKind::Asset || !type->createAsset) {
            ctx.Fail("\"" + typeName + "\" is not a known asset type");
        }
        ctx.componentType = type->name;
        std::shared_ptr<Asset> asset = type->createAsset();
        ReadFields(*type, asset.get(), j, ctx);
        return asset;
    } catch (const SerializationError& e) {
        error = e.what();
        return nullptr;
    }
}

// The resource name is put in front only when the file cannot be opened or parsed. Later errors
// carry the file path through the label given to ReadAsset.
std::shared_ptr<Asset> ReadAssetFile(const std::filesystem::path& file, const std::string& name,
                                     std::string& error) {
    Json j;
    if (!ReadJsonFile(file, j, error)) {
        error = "Resource '" + name + "': " + error;
        return nullptr;
    }
    return ReadAsset(j, file.string(), error);
}

namespace detail {

const char* JsonKindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        // The parser stores non-negative integers as unsigned and negative ones as signed; the
        // message makes no difference between them.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// Without a range every value passes. The JSON value serves only to quote in the message what the
// document holds.
void CheckRange(double value, const Json& j, ReadContext& ctx) {
    if (!ctx.range || ctx.range->Contains(value)) return;
    ctx.Fail("expected a number " + ctx.range->Describe() + ", found " + j.dump());
}

void ReadRecord(void* record, std::type_index type, const Json& j, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().FindByType(type);
    if (!info) ctx.Fail(std::string("record type is not registered: ") + type.name());
    ReadFields(*info, record, j, ctx);
}

Json WriteRecord(const void* record, std::type_index type, WriteContext& ctx) {
    const TypeInfo* info = TypeRegistry::Get().FindByType(type);
    // The null pointer becomes a JSON null, so an unregistered type does not stop the writing,
    // whereas ReadRecord fails on it.
    if (!info) return nullptr;
    Json j = Json::object();
    for (const FieldInfo* field : info->AllFields()) j[field->name] = field->write(record, ctx);
    return j;
}

// Never returns null: a failed load ends in Fail, which throws.
std::shared_ptr<Asset> LoadAssetForField(const std::string& name, ReadContext& ctx) {
    // The document's own error line carries the reason; the resource is not logged apart.
    std::string error;
    std::shared_ptr<Asset> asset = Resources::TryLoadAsset(name, error);
    if (!asset) ctx.Fail(error);
    return asset;
}

std::string AssetName(const Asset& asset) { return asset.name; }

// A component stands for the object that owns it. Null, or anything that is neither object nor
// component, gives null.
SceneObject* ObjectOf(Object* target) {
    if (auto* o = dynamic_cast<SceneObject*>(target)) return o;
    if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
    return nullptr;
}

namespace {

// A whole decimal number, or -1 (not a number, or too large to be an index).
long long ParseIndex(std::string_view digits) {
    long long value = -1;
    const char* end = digits.data() + digits.size();
    auto [rest, ec] = std::from_chars(digits.data(), end, value);
    // All the digits must be used up, so "12x" gives -1, as do an empty text, a negative number
    // and one that overflows.
    return ec == std::errc() && rest == end && value >= 0 ? value : -1;
}

// "Wheel[2]" → ("Wheel", 2); "Wheel" → ("Wheel", 0).
std::pair<std::string, int> SplitIndex(const std::string& segment) {
    // The last bracket pair counts, so "A[1][2]" is the name "A[1]" with index 2. Brackets that
    // are empty or hold anything but digits stay part of the name.
    if (segment.size() > 2 && segment.back() == ']') {
        const std::size_t open = segment.rfind('[');
        if (open != std::string::npos) {
            const std::string digits = segment.substr(open + 1, segment.size() - open - 2);
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
                // An index too large to count siblings names no object.
                constexpr int kNoSibling = std::numeric_limits<int>::max();
                const long long index = ParseIndex(digits);
                return {segment.substr(0, open),
                        index >= 0 && index < kNoSibling ? static_cast<int>(index) : kNoSibling};
            }
        }
    }
    return {segment, 0};
}

template <typename Range>
SceneObject* NthNamed(const Range& candidates, const std::string& name, int index) {
    for (SceneObject* o : candidates) {
        // The index counts down only on a matching name: among Wheel, Door, Wheel, index 1 passes
        // the first Wheel, ignores Door and returns the second Wheel. Too few matches give null.
        if (o->name == name && index-- == 0) return o;
    }
    return nullptr;
}

// The inverse of SplitIndex with NthNamed: the index is the number of siblings of the same name
// before this one, so Wheel, Door, Wheel become "Wheel", "Door", "Wheel[1]". The siblings must
// come in the order the reader will see them.
std::string SegmentFor(const SceneObject& o, const std::vector<SceneObject*>& siblings) {
    int index = 0;
    for (SceneObject* s : siblings) {
        if (s == &o) break;
        if (s->name == o.name) ++index;
    }
    // A name that itself ends in "[n]" keeps an explicit index, or reading would take it for one.
    const bool looksIndexed = !o.name.empty() && o.name.back() == ']';
    // A first object named "Gate[2]" is written "Gate[2][0]", which SplitIndex takes apart into
    // "Gate[2]" and 0.
    return index == 0 && !looksIndexed ? o.name : o.name + "[" + std::to_string(index) + "]";
}

std::vector<SceneObject*> ChildrenOf(const SceneObject& o) {
    std::vector<SceneObject*> result;
    for (Transform* t : o.transform().children()) result.push_back(&t->gameObject());
    return result;
}

}  // namespace

// "#ext:3" means entry 3 of the externals table. Null when the path has no such prefix, there is
// no table, or the number is malformed or past the end.
Object* ExternalTarget(ReadContext& ctx, const std::string& path) {
    if (path.rfind("#ext:", 0) != 0 || !ctx.externals) return nullptr;
    const long long index = ParseIndex(std::string_view(path).substr(5));
    if (index < 0 || static_cast<unsigned long long>(index) >= ctx.externals->size()) return nullptr;
    return (*ctx.externals)[static_cast<std::size_t>(index)];
}

// From Car/Body, "../Door[1]" climbs to Car and picks its second child named Door. A segment that
// matches nothing makes the whole path null; "." or an empty path gives the starting object.
SceneObject* ResolveObjectPath(ReadContext& ctx, SceneObject& from, const std::string& path) {
    if (path.rfind("#ext:", 0) == 0) return ObjectOf(ExternalTarget(ctx, path));
    // Walk from the owner; ".." climbs, and climbing above a root lands on the document
    // level, where the next name picks one of the document's root objects.
    SceneObject* current = &from;
    bool atDocument = false;
    std::stringstream parts(path);
    std::string segment;
    while (std::getline(parts, segment, '/')) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            // Nothing lies above the document level, so a further climb names no object.
            if (atDocument) return nullptr;
            if (Transform* parent = current->transform().parent()) {
                current = &parent->gameObject();
            } else {
                atDocument = true;
            }
            continue;
        }
        auto [name, index] = SplitIndex(segment);
        current = atDocument ? NthNamed(ctx.documentRoots, name, index)
                             : NthNamed(ChildrenOf(*current), name, index);
        atDocument = false;
        if (!current) return nullptr;
    }
    // A path that ends on the document level, such as ".." from a root, has not picked an object.
    return atDocument ? nullptr : current;
}

std::string MakeObjectPath(WriteContext& ctx, const SceneObject& from, const Object& to) {
    const SceneObject* target = ObjectOf(const_cast<Object*>(&to));
    if (!target) return {};
    const bool inside = !ctx.documentRoot || target->transform().IsChildOf(ctx.documentRoot->transform());
    if (!inside) {
        // An empty result means the reference could not be written. Callers have to tell it apart
        // from ".", since ResolveObjectPath reads both as the starting object.
        if (!ctx.externals) return {};
        // The referenced object itself, so a reference to one of several components of a
        // type still finds that one.
        ctx.externals->push_back(const_cast<Object*>(&to));
        // The entry was just appended, so the first one is "#ext:0". The reader needs the table in
        // this same order; an object referenced twice gets two entries.
        return "#ext:" + std::to_string(ctx.externals->size() - 1);
    }
    // Climb from the owner to the nearest common ancestor, then name the way down.
    std::vector<const SceneObject*> down;
    const Transform* common = nullptr;
    // Collects the target's side from the bottom up, which is why the names are written in reverse
    // below. From Car/Body/Seat to Car/Door/Handle this gathers Handle and Door and stops at Car;
    // two climbs then give "../../Door/Handle".
    for (const Transform* t = &target->transform(); t; t = t->parent()) {
        if (from.transform().IsChildOf(*t)) {
            common = t;
            break;
        }
        down.push_back(&t->gameObject());
    }
    std::string path;
    int ups = 0;
    for (const Transform* t = &from.transform(); t && t != common; t = t->parent()) ++ups;
    // With no common ancestor this counts the owner's root too, which climbs to the
    // document level where the target's root is named.
    for (int i = 0; i < ups; ++i) path += path.empty() ? ".." : "/..";
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        const SceneObject& o = **it;
        const Transform* parent = o.transform().parent();
        std::vector<SceneObject*> siblings;
        if (parent) {
            siblings = ChildrenOf(parent->gameObject());
        } else {
            for (SceneObject* r : from.scene().roots()) siblings.push_back(r);
        }
        path += (path.empty() ? "" : "/") + SegmentFor(o, siblings);
    }
    // Nothing to climb and nothing to name means the target is the starting object itself.
    return path.empty() ? "." : path;
}

}  // namespace detail
}  // namespace platform
