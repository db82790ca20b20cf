/*
 * Turns a field's C++ type into the code that reads it from JSON and writes it back. ReadValue and
 * WriteValue pick one branch at compile time and call themselves for elements, so containers can
 * nest; a class without a branch of its own goes to ReadRecord or WriteRecord by its type.
 * References are the exception to reading in one pass: they leave a closure in ctx.deferred, which
 * must run before the field can be used. Field and Property wrap both functions behind void
 * pointers and append them to the type's field list.
 */
#pragma once
// JSON codecs for configurable fields, chosen by the field's C++ type:
//   bool, integers, enums (as their number), float, double, std::string;
//   Vector2/3/4 and Color as arrays; Quaternion as [x, y, z, w] (or three Euler degrees);
//   AnimationCurve as [[time, value, inTangent, outTangent], ...] (a step's infinite tangent
//   as "inf" or "-inf");
//   std::vector and std::array as arrays; Ref<T> as a relative object path ("../Body");
//   std::shared_ptr<AssetType> as a resource name; any other struct through its registered
//   record fields.
// Included by type_registry.h; do not include directly.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/serialization_context.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/rotation.h"
#include "platform/math/types.h"

namespace platform {

class SceneObject;
class Transform;

namespace detail {

// For this and the traits below, the primary template answers false and the specialisation true,
// which lets the if constexpr chains ask what kind of type T is.
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsGlmVec : std::false_type {};
// Matches float vectors of default precision only; a double or integer glm vector falls through to
// the record branch.
template <glm::length_t N>
struct IsGlmVec<glm::vec<N, float, glm::defaultp>> : std::true_type {
    static constexpr int size = N;
};

// Non-template halves, in serialization.cpp.
SceneObject* ResolveObjectPath(ReadContext& ctx, SceneObject& from, const std::string& path);
Object* ExternalTarget(ReadContext& ctx, const std::string& path);  ///< "#ext:N" when cloning, else null
std::string MakeObjectPath(WriteContext& ctx, const SceneObject& from, const Object& to);
SceneObject* ObjectOf(Object* target);
std::shared_ptr<Asset> LoadAssetForField(const std::string& name, ReadContext& ctx);
// WriteValue stores this name and ReadValue hands it to LoadAssetForField, so the two must agree
// on its form.
std::string AssetName(const Asset& asset);
// The void pointer carries no type of its own, so `record` must point to an object of exactly
// `type`.
void ReadRecord(void* record, std::type_index type, const Json& j, ReadContext& ctx);
Json WriteRecord(const void* record, std::type_index type, WriteContext& ctx);
const char* JsonKindName(const Json& j);
// Fails naming the value and the range when the field being read has a range without it.
void CheckRange(double value, const Json& j, ReadContext& ctx);

}  // namespace detail

template <typename T>
void ReadValue(T& out, const Json& j, ReadContext& ctx);
template <typename T>
Json WriteValue(const T& value, WriteContext& ctx);

template <typename T>
void ReadValue(T& out, const Json& j, ReadContext& ctx) {
    // The lines after a check count on Fail not returning, since they use j as the kind just
    // checked.
    auto expect = [&](bool ok, const char* what) {
        if (!ok) ctx.Fail(std::string("expected ") + what + ", found " + detail::JsonKindName(j));
    };
    // The order of the tests matters: bool is also an integral type, so it has to be taken before
    // the integer branch.
    if constexpr (std::is_same_v<T, bool>) {
        expect(j.is_boolean(), "true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        expect(j.is_number_integer(), "an integer");
        // Tested before the conversion to long long, in which 18446744073709551615 would turn into
        // -1. Negative numbers skip this test and meet only CheckRange.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            ctx.Fail("expected an integer naming a choice, found " + j.dump());
        }
        detail::CheckRange(static_cast<double>(j.get<long long>()), j, ctx);
        out = static_cast<T>(j.get<long long>());
    } else if constexpr (std::is_integral_v<T>) {
        // A number written as 3.0 counts as whole and is accepted; 3.5 is not.
        const bool whole =
            j.is_number_integer() || (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>());
        expect(whole, "an integer");
        // Integers are taken exactly, never through a double; a value the field cannot hold
        // is an error rather than a silent wrap.
        constexpr T lo = std::numeric_limits<T>::min();
        constexpr T hi = std::numeric_limits<T>::max();
        bool fits;
        T value{};
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            // The cast on the next line may wrap, but the result is used only when fits is true:
            // 300 for a uint8_t gives value 44 and fits false, and so ends in the error.
            fits = v <= static_cast<std::uint64_t>(hi);
            value = static_cast<T>(v);
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            // A negative number fits only a signed type, and there not below lo: -129 fails for an
            // int8_t, -128 passes. The rest is compared as unsigned, so the largest uint64_t limit
            // is not narrowed.
            fits = v < 0 ? std::is_signed_v<T> && v >= static_cast<std::int64_t>(lo)
                         : static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(hi);
            value = static_cast<T>(v);
        } else {
            // One past the largest value, and a power of two, so a double holds it exactly:
            // 2147483648 for a 32-bit int. Comparing with hi would not do for 64 bits, where hi
            // rounds up to 2^63 and would let that value through.
            const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double v = j.get<double>();
            fits = v >= (std::is_signed_v<T> ? -limit : 0.0) && v < limit;
            // Converting a double outside the range of T is undefined behaviour, so the cast waits
            // for the test.
            if (fits) value = static_cast<T>(v);
        }
        if (!fits) {
            ctx.Fail("expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", found " + j.dump());
        }
        detail::CheckRange(static_cast<double>(value), j, ctx);
        out = value;
    } else if constexpr (std::is_floating_point_v<T>) {
        expect(j.is_number(), "a number");
        // Taken as a double first: a value past the float's limits would turn into an
        // infinity in the conversion.
        const double value = j.get<double>();
        // For a float field 1e39 stops here, as the largest float is about 3.4e38.
        if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            ctx.Fail(std::string("expected a finite number that fits ") +
                     (std::is_same_v<T, float> ? "a float" : "a double") + ", found " + j.dump());
        }
        detail::CheckRange(value, j, ctx);
        out = static_cast<T>(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        expect(j.is_string(), "a string");
        out = j.get<std::string>();
    } else if constexpr (detail::IsGlmVec<T>::value) {
        constexpr int n = detail::IsGlmVec<T>::size;
        expect(j.is_array() && static_cast<int>(j.size()) == n, n == 2   ? "an array of 2 numbers"
                                                                : n == 3 ? "an array of 3 numbers"
                                                                         : "an array of 4 numbers");
        // Each component goes through the float branch with its checks. They are stored one by
        // one, so when [2] fails, [0] and [1] have already been replaced.
        for (int i = 0; i < n; ++i) {
            FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            ReadValue(out[i], j[static_cast<std::size_t>(i)], ctx);
        }
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        expect(j.is_array() && (j.size() == 3 || j.size() == 4),
               "[x, y, z, w] or three Euler angles in degrees");
        // The length alone tells the two forms apart. The angles are passed on as read, while the
        // four numbers need not have unit length, as they are normalised below.
        if (j.size() == 3) {
            Vector3 e;
            ReadValue(e, j, ctx);
            out = Euler(e);
        } else {
            Vector4 v;
            ReadValue(v, j, ctx);
            // In doubles: the float length of very large or very small components would
            // overflow to infinity or vanish, and normalising would give zeros.
            const glm::dvec4 d(v);
            // For example [0, 0, 0, 2] has length 2 and becomes [0, 0, 0, 1]. Only an exact zero
            // is refused, as it gives no direction to scale.
            const double length = glm::length(d);
            if (length == 0.0) ctx.Fail("expected a rotation, found a zero quaternion");
            const glm::dvec4 unit = d / length;
            // The constructor takes w first, whereas the array has it last.
            out = Quaternion(static_cast<float>(unit.w), static_cast<float>(unit.x),
                             static_cast<float>(unit.y), static_cast<float>(unit.z));
        }
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        expect(j.is_array(), "an array of keys [time, value, inTangent, outTangent]");
        // Built apart and moved to `out` at the end, so a bad key leaves the field's old curve
        // whole.
        AnimationCurve curve;
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            const Json& k = j[i];
            if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
                ctx.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
            }
            // A step's tangent is infinite, which JSON numbers cannot hold.
            auto readTangent = [&](float& tangent, const Json& v) {
                // These two strings are the only ones accepted; anything else goes to the float
                // branch, which insists on a number.
                if (v == "inf" || v == "-inf") {
                    tangent = (v == "inf" ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity();
                } else {
                    ReadValue(tangent, v, ctx);
                }
            };
            // A key of two numbers leaves the tangents as this initialisation sets them.
            Keyframe key{};
            ReadValue(key.time, k[0], ctx);
            ReadValue(key.value, k[1], ctx);
            if (k.size() == 4) {
                readTangent(key.inTangent, k[2]);
                readTangent(key.outTangent, k[3]);
            }
            // AddKey answers with a negative index when it does not take the key.
            if (curve.AddKey(key) < 0) ctx.Fail("two keys at the same time");
        }
        out = std::move(curve);
    } else if constexpr (detail::IsVector<T>::value) {
        expect(j.is_array(), "an array");
        // Parentheses make the size a count of default-constructed elements. The size is fixed
        // before any element is read, because a Ref element keeps its own address for later.
        T result(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool element = false;  // std::vector<bool> hands out proxies, not references
                ReadValue(element, j[i], ctx);
                result[i] = element;
            } else {
                ReadValue(result[i], j[i], ctx);
            }
        }
        // This has to stay a move: it hands over the buffer, so addresses kept by deferred Ref
        // elements remain valid. A copy would leave them pointing into the destroyed local.
        out = std::move(result);
    } else if constexpr (detail::IsStdArray<T>::value) {
        // The length must match exactly, neither padded nor cut. Elements are read in place, so an
        // error part way leaves the earlier ones changed.
        expect(j.is_array() && j.size() == out.size(), "an array of fixed length");
        for (std::size_t i = 0; i < out.size(); ++i) {
            FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            ReadValue(out[i], j[i], ctx);
        }
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        expect(j.is_string(), "an object path or null");
        // The owner is the object the path starts from. Null has already returned above, so an
        // empty reference is accepted even without an owner.
        if (!ctx.owner) ctx.Fail("object references are only allowed in scene objects");
        // Targets may be built after this field, so resolve once the whole document exists.
        const std::string where = ctx.Where();
        SceneObject* from = ctx.owner;
        const std::string path = j.get<std::string>();
        T* slot = &out;
        ReadContext* context = &ctx;
        // The closure holds plain pointers to the field, the owner and the context. All three must
        // stay alive and in place until it has run.
        ctx.deferred.push_back([slot, from, path, where, context] {
            // A reference out of a copied tree gets back the very object it held.
            if (auto* exact = dynamic_cast<Target*>(detail::ExternalTarget(*context, path))) {
                *slot = exact;
                return;
            }
            // The path leads to an object, and the field's type decides what is taken from it: the
            // object itself, its transform, or a component found by type.
            SceneObject* target = detail::ResolveObjectPath(*context, *from, path);
            if (!target) throw SerializationError(where + ": no object at path '" + path + "'");
            if constexpr (std::is_same_v<Target, SceneObject>) {
                *slot = target;
            } else if constexpr (std::is_same_v<Target, Transform>) {
                *slot = &target->transform();
            } else {
                Target* component = target->template GetComponent<Target>();
                if (!component) {
                    throw SerializationError(where + ": object '" + path +
                                             "' has no component of the expected type");
                }
                *slot = component;
            }
        });
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using Target = typename detail::IsSharedPtr<T>::Target;
        static_assert(std::is_base_of_v<Asset, Target>, "shared_ptr fields hold assets");
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        expect(j.is_string(), "a resource name or null");
        // A missing resource and one of the wrong type both end as null here, which is why one
        // message covers both.
        auto asset = std::dynamic_pointer_cast<Target>(detail::LoadAssetForField(j.get<std::string>(), ctx));
        if (!asset) ctx.Fail("resource '" + j.get<std::string>() + "' is missing or of another type");
        out = std::move(asset);
    } else {
        // Default construction is required because values are made empty first and filled
        // afterwards, as the vector branch does with its elements.
        static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                      "no codec for this field type");
        detail::ReadRecord(&out, typeid(T), j, ctx);
    }
}

template <typename T>
Json WriteValue(const T& value, WriteContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<long long>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (detail::IsGlmVec<T>::value) {
        Json a = Json::array();
        for (int i = 0; i < detail::IsGlmVec<T>::size; ++i) a.push_back(value[i]);
        return a;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        // The same order that ReadValue expects: the identity is written as [0, 0, 0, 1]. The
        // Euler form is accepted on reading but not written.
        return Json::array({value.x, value.y, value.z, value.w});
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        auto tangent = [](float t) -> Json {
            // Matches the two strings that readTangent understands, so a step survives being
            // written and read again.
            if (std::isinf(t)) return t > 0.0f ? "inf" : "-inf";
            return t;
        };
        Json a = Json::array();
        for (const Keyframe& k : value.keys) {
            // Both tangents are always written, so reading back does not depend on the defaults of
            // a short key.
            a.push_back(Json::array({k.time, k.value, tangent(k.inTangent), tangent(k.outTangent)}));
        }
        return a;
    } else if constexpr (detail::IsVector<T>::value || detail::IsStdArray<T>::value) {
        // By the element type: a vector<bool>'s elements are proxies, and libc++'s are classes.
        using Element = typename T::value_type;
        Json a = Json::array();
        // Binding to const Element& turns a vector<bool> proxy into a real bool, so the call picks
        // the bool version of WriteValue and not one for the proxy class.
        for (const Element& element : value) a.push_back(WriteValue(element, ctx));
        return a;
    } else if constexpr (detail::IsRef<T>::value) {
        auto* target = value.get();
        // Without an owner there is no object to start a path from, so the reference is written as
        // null, which ReadValue takes as an empty one.
        if (!target || !ctx.owner) return nullptr;
        // Empty when the target lies outside what is written: null, never a path to itself.
        std::string path = detail::MakeObjectPath(ctx, *ctx.owner, *target);
        if (path.empty()) return nullptr;
        return path;
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        if (!value) return nullptr;
        // Only the name is stored, not the asset's contents; reading loads the asset by that name
        // again.
        return detail::AssetName(*value);
    } else {
        return detail::WriteRecord(&value, typeid(T), ctx);
    }
}

template <typename T>
template <typename M>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M T::*member) {
    FieldInfo field;
    field.name = std::move(name);
    // The cast back from void* adjusts nothing, so callers must pass the address of the T itself,
    // not that of a base which may lie at another offset. The member pointer is captured by value
    // and belongs to the type, so one FieldInfo serves all objects of T.
    field.read = [member](void* object, const Json& j, ReadContext& ctx) {
        ReadValue(static_cast<T*>(object)->*member, j, ctx);
    };
    field.write = [member](const void* object, WriteContext& ctx) {
        return WriteValue(static_cast<const T*>(object)->*member, ctx);
    };
    info_.fields.push_back(std::move(field));
    return *this;
}

template <typename T>
template <typename V>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, std::function<V(const T&)> get,
                                         std::function<void(T&, const V&)> set) {
    FieldInfo field;
    field.name = std::move(name);
    // The setter runs only after the whole value has been read, so a failed read does not reach
    // the object. V must be default constructible, as the value starts out empty.
    field.read = [set](void* object, const Json& j, ReadContext& ctx) {
        V value{};
        ReadValue(value, j, ctx);
        set(*static_cast<T*>(object), value);
    };
    // Writes what the getter returns, so get and set should agree on the form of V if a written
    // value is to read back the same.
    field.write = [get](const void* object, WriteContext& ctx) {
        return WriteValue(get(*static_cast<const T*>(object)), ctx);
    };
    info_.fields.push_back(std::move(field));
    return *this;
}

}  // namespace platform
