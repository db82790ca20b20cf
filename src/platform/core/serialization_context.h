#pragma once
// What a field codec needs to know while reading or writing: where it is (for the error
// line) and how to reach other objects of the document (for references).

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class Object;
class SceneObject;
struct FieldRange;

// Thrown inside the reader only; the document loader turns it into one logged error line.
class SerializationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReadContext {
    std::string file;                    ///< the document, as the error line names it
    std::string objectPath;              ///< "Car/Body/Wheel_FL"
    std::string componentType;           ///< empty while reading the object itself
    std::vector<std::string> fieldPath;  ///< "presets", "[2]", "driftMode"
    const FieldRange* range = nullptr;   ///< of the registered field being read, if it has one

    SceneObject* owner = nullptr;                     ///< object whose component is read
    std::vector<SceneObject*> documentRoots;          ///< what ".." above a root object names
    const std::vector<Object*>* externals = nullptr;  ///< "#ext:N" targets when cloning
    std::vector<std::function<void()>> deferred;      ///< reference fix-ups run after the build

    // "file: object 'Car/Body': Kavo_Engine.maximumTorqueAsNM"
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& problem) const;
};

struct WriteContext {
    const SceneObject* owner = nullptr;         ///< object whose component is written
    const SceneObject* documentRoot = nullptr;  ///< references outside this subtree are external
    std::vector<Object*>* externals = nullptr;  ///< collects external targets when cloning
};

// Scoped push of one field name onto the context's path.
class FieldScope {
public:
    FieldScope(ReadContext& ctx, std::string name) : ctx_(ctx) { ctx_.fieldPath.push_back(std::move(name)); }
    ~FieldScope() { ctx_.fieldPath.pop_back(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    ReadContext& ctx_;
};

// One object's name on the context's path ("Car/Body/Wheel") while it is read. The path is
// extended in place, not copied, so a deep document costs its depth and not its square.
class ObjectPathScope {
public:
    ObjectPathScope(ReadContext& ctx, const std::string& name)
        : ctx_(ctx), parentSize_(ctx.objectPath.size()) {
        Enter(name);
    }
    ~ObjectPathScope() { Leave(); }
    ObjectPathScope(const ObjectPathScope&) = delete;
    ObjectPathScope& operator=(const ObjectPathScope&) = delete;

    void Enter(const std::string& name) {
        Leave();
        if (parentSize_ > 0) ctx_.objectPath += '/';
        ctx_.objectPath += name;
    }
    void Leave() { ctx_.objectPath.resize(parentSize_); }

private:
    ReadContext& ctx_;
    std::size_t parentSize_;
};

}  // namespace platform
