#pragma once
// Name-and-parameter lists as bindings and actions write them: "Name(a=1,b=true),Other".
//
// Used for processor lists, interaction lists and composite types. Each parser returns
// nothing and sets `error` to one short sentence when the text is malformed or a parameter
// is unknown or of the wrong kind.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct NamedParameters {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;  ///< in written order
};

// "" gives an empty list. Blanks around names, values and separators are ignored.
std::optional<std::vector<NamedParameters>> ParseNameList(std::string_view text, std::string& error);
// Exactly one entry.
std::optional<NamedParameters> ParseNameAndParameters(std::string_view text, std::string& error);

// Takes typed parameters out of one entry; Finish reports what was not taken.
class ParameterReader {
public:
    ParameterReader(const NamedParameters& entry, std::string& error) : entry_(entry), error_(error) {}

    float Float(std::string_view name, float fallback);
    bool Bool(std::string_view name, bool fallback);
    int Int(std::string_view name, int fallback);
    // True when every parameter was known and well formed; otherwise `error` says which.
    bool Finish();

private:
    const std::string* Take(std::string_view name);
    void Fail(std::string message);

    const NamedParameters& entry_;
    std::string& error_;
    std::vector<std::string_view> taken_;
    bool failed_ = false;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform
