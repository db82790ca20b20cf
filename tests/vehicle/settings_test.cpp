// The shared settings asset, the event hub, the torque hand-off and the scene singleton.

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "torque_sink.h"

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "vehicle/events.h"
#include "vehicle/output.h"
#include "vehicle/settings.h"
#include "vehicle/singleton.h"

namespace {

using namespace platform;

TEST(KavoSettings, LoadsTheShippedAssetWithItsPresets) {
    Kavo_Settings::Reset();
    Kavo_Settings* s = Kavo_Settings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, Kavo_Settings::Instance());  // cached
    EXPECT_FLOAT_EQ(s->fixedTimeStep, 0.02f);
    EXPECT_EQ(s->maxFPS, 60);
    // An ASSERT, because presets 1 and 2 are indexed below and a shorter list would be read out of
    // bounds.
    ASSERT_GE(s->behaviorTypes.size(), 3u);
    EXPECT_EQ(s->SelectedBehaviorType()->behaviorName, "Street");
    EXPECT_EQ(s->behaviorTypes[1].behaviorName, "Drift");
    EXPECT_TRUE(s->behaviorTypes[1].driftMode);
    // Drift grip on the limited-slip differential: the locked one pulls a straight run off line.
    EXPECT_EQ(s->behaviorTypes[1].differentialType, DifferentialType::Limited);
    EXPECT_EQ(s->behaviorTypes[2].behaviorName, "Arcade");
    // The steering curve of the street preset: 40° at rest, 11° at 100 km/h.
    EXPECT_FLOAT_EQ(s->behaviorTypes[0].steeringCurve.Evaluate(0.0f), 40.0f);
    EXPECT_FLOAT_EQ(s->behaviorTypes[0].steeringCurve.Evaluate(100.0f), 11.0f);
}

TEST(KavoSettings, ABrokenSettingsFileIsReportedOnceHoweverOftenTheSettingsAreAskedFor) {
    namespace fs = std::filesystem;
    const fs::path shipped = AssetPaths::Root();
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("kavo_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Resources");
    // The type is right and the JSON parses, so the load gets as far as checking the value and
    // fails on the negative step.
    std::ofstream(dir / "Resources" / "Kavo_Settings.json")
        << R"({"type": "Kavo_Settings", "fixedTimeStep": -0.02})";
    AssetPaths::SetRoot(dir);
    Kavo_Settings::Reset();
    {
        // The capture has to exist before the first request, since that is the one that logs. The
        // other 199 get the remembered failure: null again, with no second message.
        LogCapture log;
        for (int step = 0; step < 200; ++step) EXPECT_EQ(Kavo_Settings::Instance(), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.entries()[0].message,
                  (dir / "Resources" / "Kavo_Settings.json").string() +
                      ": Kavo_Settings.fixedTimeStep: expected a number above 0, found -0.02");
        // Read before the reset below, which empties the list. The recorded failure is the same
        // text as the logged one.
        ASSERT_EQ(Resources::Failures().size(), 1u);
        EXPECT_EQ(Resources::Failures()[0], log.entries()[0].message);
    }
    // The root goes back first, so that the first request after the reset loads the shipped file
    // and not the broken one.
    AssetPaths::SetRoot(shipped);
    Kavo_Settings::Reset();  // forgets the failure too
    EXPECT_TRUE(Resources::Failures().empty());
    EXPECT_NE(Kavo_Settings::Instance(), nullptr);
    fs::remove_all(dir);
}

// Works on a settings object built here, not the shared one, so the shared asset is neither needed
// nor changed.
TEST(KavoSettings, SelectedPresetFollowsTheIndexAndTheOverrideFlag) {
    Kavo_Settings s;
    s.behaviorTypes.resize(2);
    s.behaviorTypes[1].behaviorName = "second";
    s.behaviorSelectedIndex = 1;
    EXPECT_EQ(s.SelectedBehaviorType()->behaviorName, "second");
    s.overrideBehavior = false;
    EXPECT_EQ(s.SelectedBehaviorType(), nullptr);
    s.overrideBehavior = true;
    // The flag is back on, so the null can only come from the index: 5 with two presets. It is
    // neither clamped nor wrapped.
    s.behaviorSelectedIndex = 5;
    LogCapture log;
    EXPECT_EQ(s.SelectedBehaviorType(), nullptr);
}

TEST(KavoSettings, NewPresetHasTheDocumentedDefaults) {
    const BehaviorType p;
    EXPECT_EQ(p.behaviorName, "New Behavior");
    EXPECT_TRUE(p.ABS && p.ESP && p.TCS && p.steeringHelper && p.tractionHelper && p.turnHelper);
    EXPECT_FALSE(p.angularDragHelper || p.driftMode);
    EXPECT_EQ(p.differentialType, DifferentialType::Open);
    EXPECT_FLOAT_EQ(p.steeringCurve.Evaluate(150.0f), 6.0f);
    EXPECT_FLOAT_EQ(p.sidewaysExtremumValue_R, 1.05f);
    EXPECT_FLOAT_EQ(p.forwardAsymptoteSlip_R, 0.75f);
}

// A subscription lasts as long as its handle. Both handles die with the inner block, so the second
// spawn event finds no listener and the counter stays at 1.
TEST(KavoEvents, RaiseReachesSubscribersUntilTheyLetGo) {
    int spawned = 0;
    std::string informed;
    {
        Subscription a = Kavo_Events::OnKavoSpawned().Subscribe([&](Kavo_CarController*) { ++spawned; });
        Subscription b =
            Kavo_Events::OnKavoUIInformer().Subscribe([&](const std::string& t) { informed = t; });
        Kavo_Events::Event_OnKavoSpawned(nullptr);
        Kavo_Events::Event_OnKavoUIInformer("Headlights On");
    }
    Kavo_Events::Event_OnKavoSpawned(nullptr);  // nobody listens: nothing happens
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(informed, "Headlights On");
}

using vehicle_test::TorqueSink;

// A minimal sender: it holds a torque value and the event that hands it on, both registered as
// fields so that a prefab can wire the receivers.
class TorqueSource : public Behaviour {
public:
    Kavo_Output output;
    Kavo_Event_Output outputEvent;
};

}  // namespace

// The registrations sit outside the unnamed namespace. This one gives its name explicitly, so the
// prefab can say "TorqueSink" without the namespace, and declares the receiver base through which
// the event's links reach it.
KAVO_REGISTER_COMPONENT_NAMED(vehicle_test::TorqueSink, "TorqueSink") { builder.Base<Kavo_OutputReceiver>(); }
KAVO_REGISTER_COMPONENT(TorqueSource) {
    KAVO_FIELD(output);
    KAVO_FIELD(outputEvent);
}

namespace {

TEST(KavoEventOutput, PrefabWiredReceiversAllGetTheSameTorque) {
    Scene scene;
    // Receiver paths start from the object holding the component: "../DiffFront" climbs from
    // Engine to Car, then down to its sibling. Both siblings come later in the document than the
    // Engine that refers to them.
    const Json doc = Json::parse(R"({
        "name": "Car",
        "children": [
            { "name": "Engine", "components": [ { "type": "TorqueSource",
                "outputEvent": { "persistentReceivers": ["../DiffFront", "../DiffRear"] } } ] },
            { "name": "DiffFront", "components": [ { "type": "TorqueSink" } ] },
            { "name": "DiffRear", "components": [ { "type": "TorqueSink" } ] }
        ] })");
    auto prefab = Prefab::FromJson(doc, "test car");
    SceneObject* car = Instantiate(*prefab, {0, 0, 0}, kQuaternionIdentity);
    ASSERT_NE(car, nullptr);
    auto* source = car->GetComponentInChildren<TorqueSource>();
    EXPECT_EQ(source->outputEvent.GetPersistentEventCount(), 2);
    source->output.NM = 2175.0f;
    // The value is set on the source first and passed along with the call. Each sink must get the
    // full 2175, not a share of it.
    source->outputEvent.Invoke(source->output);
    for (TorqueSink* sink : car->GetComponentsInChildren<TorqueSink>()) {
        EXPECT_FLOAT_EQ(sink->received, 2175.0f);
        EXPECT_EQ(sink->calls, 1);
    }
    // A destroyed receiver is skipped, the count of configured connections stays.
    FrameLoop loop(scene);
    Destroy(scene.Find("Car/DiffRear"));
    // Destruction is carried out by the frame, so a tick is needed before the next invoke; a zero
    // time step is enough.
    loop.Tick(0.0f);
    source->outputEvent.Invoke(source->output);
    EXPECT_EQ(source->outputEvent.GetPersistentEventCount(), 2);
    // Only DiffFront is left to be found. It was called once before and once after its sibling
    // went, hence 2.
    EXPECT_EQ(car->GetComponentInChildren<TorqueSink>()->calls, 2);
}

// The name constant is what a created instance's object is called. The counter shows whether an
// instance made on demand has been woken.
class Registry : public Kavo_Singleton<Registry> {
public:
    static constexpr const char* kSingletonName = "Registry";
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

TEST(KavoSingleton, FindsAnExistingInstanceOrCreatesOneNamedAfterTheType) {
    {
        Scene scene;
        Registry* placed = scene.CreateObject("placed")->AddComponent<Registry>();
        EXPECT_EQ(Registry::Instance(), placed);
    }
    Scene scene;
    FrameLoop loop(scene);
    // This scene holds no Registry, so the request has to create one. The pointer found in the
    // first scene must not be returned, as its target is gone.
    Registry* made = Registry::Instance();  // the old one went with its scene
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "Registry");
    EXPECT_EQ(made->awakeCount, 1);
    EXPECT_EQ(Registry::Instance(), made);
    // Asking twice must leave a single instance: the second request finds the first one's object
    // instead of adding another.
    EXPECT_EQ(scene.FindObjectsOfType<Registry>().size(), 1u);
}

}  // namespace
