#pragma once
// Reading and writing registered types from and to JSON, field by field.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/json_document.h"
#include "platform/core/type_registry.h"

namespace platform {

// Reads every key of `j` into the registered fields of `object` ("type" of a component or
// asset excepted); an unknown key fails naming it, so a misspelt field never passes silently.
void ReadFields(const TypeInfo& type, void* object, const Json& j, ReadContext& ctx);
// All registered fields of `object`, base fields first, plus "type".
Json WriteFields(const TypeInfo& type, const void* object, WriteContext& ctx);

// Parses a JSON file; on failure returns false with `error` naming the file and position
// (see ParseJson).
bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

// An asset document: its "type" must name a registered asset type.
std::shared_ptr<Asset> ReadAssetFile(const std::filesystem::path& file, const std::string& name,
                                     std::string& error);
std::shared_ptr<Asset> ReadAsset(const Json& j, const std::string& fileLabel, std::string& error);

// A plain registered record to and from JSON text (what the game stores in preferences).
template <typename T>
std::string ToJson(const T& record) {
    WriteContext ctx;
    return WriteValue(record, ctx).dump();
}
// Overwrites the fields present in `text`; false (and `record` untouched) when it does not
// parse or does not fit the record.
template <typename T>
bool FromJsonOverwrite(const std::string& text, T& record, std::string* error = nullptr) {
    Json j;
    std::string parseError;
    if (!ParseJson(text, "JSON text", j, parseError)) {
        if (error) *error = parseError;
        return false;
    }
    T copy = record;
    ReadContext ctx;
    ctx.file = "JSON text";
    try {
        ReadValue(copy, j, ctx);
    } catch (const SerializationError& e) {
        if (error) *error = e.what();
        return false;
    }
    record = std::move(copy);
    return true;
}

}  // namespace platform
