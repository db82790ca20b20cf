/*
 * Checks how an input action document is read: what a good one turns into, and how a bad one is
 * refused. Good() supplies a valid document as editable JSON; the fault tests spoil a fresh copy
 * in one place and compare the single error that is logged. A refused document yields no asset at
 * all, not a partial one. LogCapture is set up before the load so that its messages are caught.
 */
#include <gtest/gtest.h>

#include "input_rig.h"
#include "platform/core/log.h"

using namespace platform;
using namespace input_rig;

namespace {

// A document that loads, and single faults put into copies of it.
json Good() {
    // The later tests address bindings by position: 0 is the composite of A, 1 and 2 are its
    // parts, and 3 is the plain binding of B. Changing this order changes which binding each fault
    // hits.
    return json::parse(Document({Action("A", "Value"), Action("B", "Button", "Press")},
                                {Composite("A", "1DAxis"), Part("A", "negative", "<Keyboard>/s"),
                                 Part("A", "positive", "<Keyboard>/w"), Plain("B", "<Keyboard>/b")}));
}

TEST(InputDocument, AGoodDocumentLoadsWhole) {
    Rig rig;
    LogCapture log;
    std::unique_ptr<InputActionAsset> asset = rig.Load(Good().dump());
    ASSERT_TRUE(asset);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(asset->name(), "Test");
    ASSERT_EQ(asset->maps().size(), 1u);
    EXPECT_EQ(asset->actions().size(), 2u);
    // The composite and its two parts count as a binding each, next to the plain one.
    EXPECT_EQ(asset->bindings().size(), 4u);
    const InputAction* a = asset->FindAction("Map/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bindingIndices(), std::vector<int>{0}) << "parts are reached through their composite";
    // Part indices count within the map's bindings, so the composite at 0 finds its parts at 1 and
    // 2.
    EXPECT_EQ(asset->maps()[0]->bindings()[0].partIndices, (std::vector<int>{1, 2}));
}

TEST(InputDocument, AFaultRefusesTheWholeDocumentWithOneLineSayingWhere) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::string expected;  ///< the place and the reason in the error line
    };
    // JSON pointers count from 0, while the error messages count bindings from 1: binding(3) is
    // reported as "binding 4".
    auto binding = [](int i) { return json::json_pointer("/maps/0/bindings/" + std::to_string(i)); };
    auto action = [](int i) { return json::json_pointer("/maps/0/actions/" + std::to_string(i)); };
    const std::string place = "Input action document \"Test\": map \"Map\"";
    // Where a fault has two sides, the later one is named: an id used by bindings 3 and 4 is
    // reported at 4. Naming the second action "a" beside "A" counts as a duplicate, so action
    // names are compared without case.
    const Case cases[] = {
        {"unknown binding processor", [&](json& d) { d[binding(3)]["processors"] = "Sacle(factor=2)"; },
         place + ", action \"B\", binding 4: unknown processor \"Sacle\""},
        {"unknown composite", [&](json& d) { d[binding(0)]["path"] = "3DVector"; },
         place + ", action \"A\", binding 1 \"composite\": unknown composite \"3DVector\""},
        {"part of another composite type", [&](json& d) { d[binding(1)]["name"] = "up"; },
         place + ", action \"A\", binding 2 \"up\": \"up\" is not a part of composite 1DAxis"},
        {"part without composite",
         [&](json& d) {
             // Turns the composite into a plain binding with an empty path, which is allowed, so
             // the fault is found at the part after it. Both parts are now without a composite,
             // but the first is the one reported.
             d[binding(0)]["isComposite"] = false;
             d[binding(0)]["path"] = "";
         },
         place + ", action \"A\", binding 2 \"negative\": a composite part does not follow a composite"},
        {"unknown interaction on a binding", [&](json& d) { d[binding(3)]["interactions"] = "Hold"; },
         place + ", action \"B\", binding 4: unknown interaction \"Hold\""},
        {"unknown control", [&](json& d) { d[binding(2)]["path"] = "<Keyboard>/wq"; },
         place + ", action \"A\", binding 3 \"positive\": unknown control \"<Keyboard>/wq\""},
        {"malformed path", [&](json& d) { d[binding(3)]["path"] = "Keyboard/b"; },
         place + ", action \"B\", binding 4: control path \"Keyboard/b\" does not start with a <Device>"},
        {"binding for no action", [&](json& d) { d[binding(3)]["action"] = "C"; },
         place + ", action \"C\", binding 4: the binding feeds no action of the map"},
        {"unknown action processor", [&](json& d) { d[action(0)]["processors"] = "Normalise"; },
         place + ", action \"A\": unknown processor \"Normalise\""},
        {"unknown action interaction", [&](json& d) { d[action(1)]["interactions"] = "Tap"; },
         place + ", action \"B\": unknown interaction \"Tap\""},
        {"unknown action type", [&](json& d) { d[action(1)]["type"] = "PassThrough"; },
         place + ", action \"B\": type \"PassThrough\" is not Value or Button"},
        {"wrong field type", [&](json& d) { d[binding(3)]["isComposite"] = "no"; },
         place + ", action \"B\", binding 4: \"isComposite\" is not true or false"},
        {"identifier twice",
         [&](json& d) {
             d[binding(2)]["id"] = "x";
             d[binding(3)]["id"] = "x";
         },
         place + ", action \"B\", binding 4: id x is used twice"},
        {"action named twice", [&](json& d) { d[action(1)]["name"] = "a"; },
         place + ", action \"a\": the action name is used twice in the map"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that faults do not add up.
        json doc = Good();
        c.spoil(doc);
        Rig rig;
        LogCapture log;
        EXPECT_FALSE(InputActionAsset::FromJson(doc.dump(), rig.system)) << c.what;
        // One entry even where a fault has consequences: renaming B also leaves its binding
        // without an action, but only the name is reported. The assert also guards the
        // entries()[0] below.
        ASSERT_EQ(log.entries().size(), 1u) << c.what;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error) << c.what;
        EXPECT_EQ(log.entries()[0].message, c.expected) << c.what;
    }
}

TEST(InputDocument, TextThatIsNoJson) {
    // A number too large for a double used to escape the reader as an exception.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "Broken", "maps": [)", "at line 1, column 29"},
        {R"({"name": "Huge", "maps": [], "deadzone": 1e400})", "number overflow parsing '1e400'"},
    };
    for (const auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        Rig rig;
        LogCapture log;
        EXPECT_FALSE(InputActionAsset::FromJson(text, rig.system));
        ASSERT_EQ(log.entries().size(), 1u);
        const std::string& message = log.entries()[0].message;
        // The message carries no document name, even though both texts contain one: nothing is
        // taken from text that fails to parse.
        EXPECT_NE(message.find("Input action document: does not parse"), std::string::npos) << message;
        EXPECT_NE(message.find(where), std::string::npos) << message;
        // The parser's own text is included, and it must not break the log entry into several
        // lines.
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(InputDocument, ControlSchemesAreKeptAsWritten) {
    Rig rig;
    json doc = Good();
    // Put into the good document, so that the schemes are the only thing that differs from one
    // known to load.
    doc["controlSchemes"] = json::parse(R"([
        {"name": "Keyboard Mouse", "bindingGroup": "Keyboard Mouse",
         "devices": [{"devicePath": "<Keyboard>", "isOptional": false, "isOR": false},
                     {"devicePath": "<Mouse>", "isOptional": true, "isOR": false}]},
        {"name": "Gamepad", "bindingGroup": "", "devices": []}])");
    std::unique_ptr<InputActionAsset> asset = rig.Load(doc.dump());
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->controlSchemes().size(), 2u);
    const InputControlScheme& km = asset->controlSchemes()[0];
    ASSERT_EQ(km.devices.size(), 2u);
    // Devices and schemes keep the order of the document; FindControlSchemeIndex returns a
    // position in that order, or -1 for an unknown name.
    EXPECT_EQ(km.devices[1].devicePath, "<Mouse>");
    EXPECT_TRUE(km.devices[1].isOptional);
    EXPECT_EQ(asset->controlSchemes()[1].bindingGroup, "Gamepad") << "an empty group is the scheme's name";
    EXPECT_EQ(asset->FindControlSchemeIndex("Gamepad"), 1);
    EXPECT_EQ(asset->FindControlSchemeIndex("G920"), -1);
}

}  // namespace
