#pragma once
// The type registry: every component, asset and plain record type that documents can hold
// registers its name and its configurable fields once. JSON reading and writing, cloning and
// debug views are all derived from that one field list.
//
//   KAVO_REGISTER_COMPONENT(Kavo_Engine) {
//       KAVO_FIELD(maximumTorqueAsNM);
//       KAVO_FIELD_RANGE(engineInertia, 0, platform::kNoLimit);
//   }
//
// A number a document gives a field must be finite and fit the field's type; a field with
// a range refuses any other value too (every number in it: each element of a vector).
//
// Put the registration in the type's .cpp. Types inside a namespace use the _NAMED form.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"

namespace platform {

class Behaviour;
class Asset;
struct ReadContext;
struct WriteContext;

using Json = nlohmann::json;

// No bound on that side of a field's range.
inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The values a numeric field accepts from a document.
struct FieldRange {
    double min = -kNoLimit;
    double max = kNoLimit;
    bool minExclusive = false;  ///< min itself is refused (a mass above 0)
    bool maxExclusive = false;  ///< max itself is refused (a field of view below 180)

    bool Contains(double value) const;
    std::string Describe() const;  ///< "from 0 to 1", "above 0", "above 0 and below 180"
};

struct FieldInfo {
    std::string name;
    std::optional<FieldRange> range;
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* object, WriteContext& ctx)> write;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);                      ///< registered base whose fields come first
    std::vector<FieldInfo> fields;                                ///< this type's own fields
    std::function<std::unique_ptr<Component>()> createComponent;  ///< empty for abstract types
    std::function<std::shared_ptr<Asset>()> createAsset;
    std::function<std::shared_ptr<void>()> createRecord;

    const TypeInfo* base() const;
    // Own and inherited fields, base fields first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    TypeInfo& Add(TypeInfo info);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* FindByType(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

template <typename T>
class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <typename M>
    TypeBuilder& Field(std::string name, M T::*member);

    // A field read and written through accessors (for flags whose change has an effect).
    template <typename V>
    TypeBuilder& Property(std::string name, std::function<V(const T&)> get,
                          std::function<void(T&, const V&)> set);

    // The range of the field added last: [min, max]; (min, max] with Above; (min, max) with Within.
    TypeBuilder& Range(double min, double max) { return SetRange({min, max, false, false}); }
    TypeBuilder& Above(double min, double max) { return SetRange({min, max, true, false}); }
    TypeBuilder& Within(double min, double max) { return SetRange({min, max, true, true}); }

private:
    TypeBuilder& SetRange(FieldRange range) {
        info_.fields.back().range = range;
        return *this;
    }

    TypeInfo& info_;
};

namespace detail {

// Behaviour's type, from where Behaviour is complete: this header only declares it, and
// typeid of an incomplete type is ill-formed even in a template that never instantiates it.
std::type_index BehaviourType();

// The new entry, or nullptr when the name is taken (the registry keeps the first one
// untouched and logs the clash).
template <typename T>
TypeInfo* AddType(std::string name, TypeKind kind) {
    TypeInfo info;
    info.name = std::move(name);
    info.kind = kind;
    info.type = typeid(T);
    const bool taken = TypeRegistry::Get().Find(info.name) != nullptr;
    TypeInfo& added = TypeRegistry::Get().Add(std::move(info));
    return taken ? nullptr : &added;
}

}  // namespace detail

template <typename T>
bool RegisterComponentType(std::string name, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo* added = detail::AddType<T>(std::move(name), TypeKind::Component);
    if (!added) return false;
    TypeInfo& info = *added;
    if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_same_v<Behaviour, T>)
        info.baseType = detail::BehaviourType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.createComponent = [] { return std::unique_ptr<Component>(NewComponent<T>()); };
    }
    TypeBuilder<T> builder(info);
    reflect(builder);
    return true;
}

template <typename T>
bool RegisterAssetType(std::string name, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo* added = detail::AddType<T>(std::move(name), TypeKind::Asset);
    if (!added) return false;
    TypeInfo& info = *added;
    if constexpr (!std::is_abstract_v<T>) {
        info.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
    }
    TypeBuilder<T> builder(info);
    reflect(builder);
    return true;
}

template <typename T>
bool RegisterRecordType(std::string name, void (*reflect)(TypeBuilder<T>&)) {
    TypeInfo* added = detail::AddType<T>(std::move(name), TypeKind::Record);
    if (!added) return false;
    TypeInfo& info = *added;
    info.createRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    TypeBuilder<T> builder(info);
    reflect(builder);
    return true;
}

}  // namespace platform

#define KAVO_CONCAT_INNER(a, b) a##b
#define KAVO_CONCAT(a, b) KAVO_CONCAT_INNER(a, b)

#define KAVO_REGISTER_TYPE_IMPL(kind, T, NAME, ID)                                   \
    static void KAVO_CONCAT(kavoReflect_, ID)(::platform::TypeBuilder<T> & builder); \
    [[maybe_unused]] static const bool KAVO_CONCAT(kavoRegistered_, ID) =            \
        ::platform::Register##kind##Type<T>(NAME, &KAVO_CONCAT(kavoReflect_, ID));   \
    static void KAVO_CONCAT(kavoReflect_, ID)([[maybe_unused]] ::platform::TypeBuilder<T> & builder)

#define KAVO_REGISTER_COMPONENT(T) KAVO_REGISTER_TYPE_IMPL(Component, T, #T, __LINE__)
#define KAVO_REGISTER_COMPONENT_NAMED(T, NAME) KAVO_REGISTER_TYPE_IMPL(Component, T, NAME, __LINE__)
#define KAVO_REGISTER_ASSET(T) KAVO_REGISTER_TYPE_IMPL(Asset, T, #T, __LINE__)
#define KAVO_REGISTER_ASSET_NAMED(T, NAME) KAVO_REGISTER_TYPE_IMPL(Asset, T, NAME, __LINE__)
#define KAVO_REGISTER_RECORD(T) KAVO_REGISTER_TYPE_IMPL(Record, T, #T, __LINE__)
#define KAVO_REGISTER_RECORD_NAMED(T, NAME) KAVO_REGISTER_TYPE_IMPL(Record, T, NAME, __LINE__)

// Inside a registration block: one configurable field, named exactly as the member.
#define KAVO_FIELD(member) builder.Field(#member, &std::remove_reference_t<decltype(builder)>::Type::member)
// A field whose values must lie in [min, max] (each a number or ::platform::kNoLimit).
#define KAVO_FIELD_RANGE(member, min, max) KAVO_FIELD(member).Range(min, max)
// A field whose values must lie above min and at most max (a mass, a radius: above 0).
#define KAVO_FIELD_ABOVE(member, min, max) KAVO_FIELD(member).Above(min, max)
// A field whose values must lie strictly between min and max (a field of view).
#define KAVO_FIELD_WITHIN(member, min, max) KAVO_FIELD(member).Within(min, max)

#include "platform/core/field_codec.h"  // defines TypeBuilder::Field and ::Property
