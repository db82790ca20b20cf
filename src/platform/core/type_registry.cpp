/*
 * Keeps the process-wide list of registered types and answers questions about them by name, by C++
 * type and by inheritance. Registration blocks fill the list while static objects are initialised,
 * and lookups walk it from front to back. An entry names its base only as a type_index, resolved
 * through the registry at each query, so a derived type may register before its base.
 */
#include "platform/core/type_registry.h"

#include <cmath>
#include <sstream>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"

namespace platform {

std::type_index detail::BehaviourType() { return typeid(Behaviour); }

// NaN fails both comparisons, so it is refused even by a range without limits.
bool FieldRange::Contains(double value) const {
    const bool aboveMin = minExclusive ? value > min : value >= min;
    const bool belowMax = maxExclusive ? value < max : value <= max;
    return aboveMin && belowMax;
}

std::string FieldRange::Describe() const {
    std::ostringstream out;
    const bool hasMin = std::isfinite(min);
    const bool hasMax = std::isfinite(max);
    if (hasMin && hasMax && !minExclusive && !maxExclusive) {
        out << "from " << min << " to " << max;
        return out.str();
    }
    // Handles a missing or exclusive bound: above 0 and up to 5 reads "above 0 and at most 5".
    if (hasMin) out << (minExclusive ? "above " : "of at least ") << min;
    if (hasMin && hasMax) out << " and ";
    if (hasMax) out << (maxExclusive ? "below " : "at most ") << max;
    if (!hasMin && !hasMax) out << "of any size";
    return out.str();
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so static registrations in other source files find it ready whatever
    // order they run in.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    for (auto& existing : types_) {
        if (existing->name == info.name) {
            Log::Error("Type '", info.name, "' is registered twice; the first registration is kept");
            return *existing;
        }
    }
    // Each entry has its own allocation, so growing the vector leaves pointers to earlier entries
    // valid; IsA compares such addresses.
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    return *types_.back();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const auto& t : types_) {
        if (t->name == name) return t.get();
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
    for (const auto& t : types_) {
        if (t->type == type) return t.get();
    }
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (const auto& t : types_) all.push_back(t.get());
    return all;
}

const TypeInfo* TypeInfo::base() const {
    // void stands for no base; a base that was never registered ends in nullptr as well.
    if (baseType == std::type_index(typeid(void))) return nullptr;
    return TypeRegistry::Get().FindByType(baseType);
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> all;
    if (const TypeInfo* b = base()) all = b->AllFields();
    for (const FieldInfo& f : fields) all.push_back(&f);
    return all;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Own fields are searched first, so one hides a base field of the same name, though AllFields
    // lists both.
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    const TypeInfo* b = base();
    return b ? b->FindField(fieldName) : nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base()) {
        if (t == &other) return true;
    }
    return false;
}

// The enabled flag every behaviour carries; its change runs OnEnable/OnDisable.
KAVO_REGISTER_COMPONENT_NAMED(Behaviour, "Behaviour") {
    builder.Property<bool>(
        "enabled", [](const Behaviour& b) { return static_cast<bool>(b.enabled); },
        [](Behaviour& b, const bool& value) { b.enabled = value; });
}

}  // namespace platform
