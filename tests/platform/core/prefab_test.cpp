// Prefabs and scene documents: building object trees, references between their objects,
// the one error line of a bad document (which adds nothing), instantiating and cloning.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/ref.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Feeds scene and prefab documents to the loader and compares the resulting object trees,
// references, log lines and lifecycle calls with expected ones. The small behaviours below are
// registered under their own names, so a document can create them and fill their fields; the probe
// writes its Awake and OnEnable calls into this shared list. A fixture gives the tests a temporary
// asset folder and a scene, and empties the prefab and resource caches and this list beforehand. A
// test that loads twice must clear the list in between, because it keeps growing.
std::vector<std::string> gHooks;

// The label goes in front of what the hooks record, so "car.Awake" shows not just that Awake ran
// but that the label had been read from the document by then. A hook that ran too early would
// record "probe.Awake".
class PfProbe : public Behaviour {
public:
    std::string label = "probe";
    void Awake() override { gHooks.push_back(label + ".Awake"); }
    void OnEnable() override { gHooks.push_back(label + ".OnEnable"); }
};

// One field for each kind of plain value: number, integer, flag, list and curve. The bad-document
// cases put a wrong value into these to check the wording for that kind, so changing a type here
// changes the expected error lines.
class PfEngine : public Behaviour {
public:
    float maximumTorqueAsNM = 0.0f;
    int cylinders = 4;
    bool turbo = false;
    std::vector<float> gearRatios;
    AnimationCurve torqueCurve;
};

// References of four target types. The field's type decides what a path yields: from
// Car/Axle/Wheel, "../../Body" in engine gives the PfEngine on Body, "../.." in body gives the
// object Car, and "." in pivot gives the wheel's own transform.
class PfWheel : public Behaviour {
public:
    float radius = 0.3f;
    Ref<PfEngine> engine;
    Ref<SceneObject> body;
    Ref<Transform> pivot;
    Ref<PfWheel> opposite;
};

class PfCar : public Behaviour {
public:
    // A list of references, so an error in it must carry the element index, as in PfCar.wheels[1].
    std::vector<Ref<PfWheel>> wheels;
    Ref<PfEngine> engine;
    // Points out of the car's own tree, which makes it the reference a clone of the car must leave
    // on its old target.
    Ref<SceneObject> garage;

    // What Awake could see of the tree.
    bool awoke = false;
    PfProbe* siblingInAwake = nullptr;
    PfEngine* engineInAwake = nullptr;
    std::size_t wheelsInAwake = 0;
    bool refsSetInAwake = false;
    // Stores what it finds instead of asserting, so the test can compare it with the finished tree
    // afterwards. awoke separates "ran and found nothing" from "did not run".
    void Awake() override {
        awoke = true;
        siblingInAwake = GetComponent<PfProbe>();
        engineInAwake = GetComponentInChildren<PfEngine>();
        wheelsInAwake = GetComponentsInChildren<PfWheel>().size();
        // The check for an empty list is needed because all_of is true on an empty range, which
        // would let wheels that were not yet linked pass.
        refsSetInAwake =
            engine && !wheels.empty() &&
            std::all_of(wheels.begin(), wheels.end(), [](const Ref<PfWheel>& w) { return bool(w); });
    }
};

// Not registered: a clone leaves it out.
class PfUnregistered : public Behaviour {};

}  // namespace

// Registration ties the type's name to its fields, and a document's "type" is looked up by that
// name. A key that is not among the registered fields is an error, as the PfEngine.colour case
// below shows.
KAVO_REGISTER_COMPONENT(PfProbe) { KAVO_FIELD(label); }

KAVO_REGISTER_COMPONENT(PfEngine) {
    KAVO_FIELD(maximumTorqueAsNM);
    KAVO_FIELD(cylinders);
    KAVO_FIELD(turbo);
    KAVO_FIELD(gearRatios);
    KAVO_FIELD(torqueCurve);
}

KAVO_REGISTER_COMPONENT(PfWheel) {
    KAVO_FIELD(radius);
    KAVO_FIELD(engine);
    KAVO_FIELD(body);
    KAVO_FIELD(pivot);
    KAVO_FIELD(opposite);
}

// The results that Awake records are left out on purpose of being data: they describe one run, so
// they are neither read from a document nor carried into a written one.
KAVO_REGISTER_COMPONENT(PfCar) {
    KAVO_FIELD(wheels);
    KAVO_FIELD(engine);
    KAVO_FIELD(garage);
}

namespace {

// A car whose references run forward (Car → Wheels, Body built later), between same-named
// siblings, and across roots ("../Garage[1]", "../Car/Body").
constexpr const char* kCarScene = R"({
  "objects": [
    {"name": "Car",
     "components": [{"type": "PfProbe", "label": "car"},
                    {"type": "PfCar", "wheels": ["Axle/Wheel", "Axle/Wheel[1]"], "engine": "Body",
                     "garage": "../Garage[1]"}],
     "children": [
       {"name": "Axle", "children": [
         {"name": "Wheel", "components": [{"type": "PfWheel", "radius": 0.35, "engine": "../../Body",
                                            "body": "../..", "pivot": ".", "opposite": "../Wheel[1]"}]},
         {"name": "Wheel", "components": [{"type": "PfWheel", "engine": "../../Body", "body": null,
                                            "pivot": "..", "opposite": "../Wheel"}]}]},
       {"name": "Body", "layer": 8, "transform": {"position": [0, 0.5, 0]},
        "components": [{"type": "PfEngine", "maximumTorqueAsNM": 300, "cylinders": 6, "turbo": true,
                        "gearRatios": [3.5, 2.0], "torqueCurve": [[1000, 200], [6000, 300]]}]}]},
    {"name": "Garage"},
    {"name": "Garage", "tag": "Finish",
     "components": [{"type": "PfProbe", "label": "garage"},
                    {"type": "PfWheel", "engine": "../Car/Body", "body": "../Car/Axle/Wheel[1]"}]}
  ]
})";

// "Car/Axle/Wheel[1]": the path with the index among same-named siblings where needed.
std::string Address(const Object* target) {
    // The cast is there because ObjectOf takes a pointer to non-const; nothing is changed through
    // it. When no object comes back the answer is "(none)", so unset references can be compared as
    // text as well.
    const SceneObject* o = detail::ObjectOf(const_cast<Object*>(target));
    if (!o) return "(none)";
    std::string result;
    // Climbs from the target to its root and puts each name in front of what has been gathered, so
    // the path reads from the root down. A root has no parent transform, which ends the loop.
    for (; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        std::vector<SceneObject*> siblings;
        if (Transform* parent = o->transform().parent()) {
            for (Transform* t : parent->children()) siblings.push_back(&t->gameObject());
        } else {
            // Roots have no parent to list them, so their siblings are the scene's other roots.
            // This is what tells the two Garage objects apart.
            siblings = o->scene().roots();
        }
        // Counts same-named siblings that come before the object. For the second Wheel under Axle
        // one is passed, giving "Wheel[1]"; the first has index 0 and stays plain "Wheel".
        int index = 0;
        for (SceneObject* s : siblings) {
            if (s == o) break;
            if (s->name == o->name) ++index;
        }
        const std::string segment = index ? o->name + "[" + std::to_string(index) + "]" : o->name;
        result = result.empty() ? segment : segment + "/" + result;
    }
    return result;
}

// Compares by distance, so one tolerance of 0.0001 covers the three axes together. On failure it
// prints the actual vector, which the distance alone would not show.
void ExpectNearVec(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << a.x << ' ' << a.y << ' ' << a.z;
}

class PrefabTest : public ::testing::Test {
protected:
    // The process id and test name in the folder name keep test processes running side by side out
    // of each other's files. The caches must be emptied because tests reuse names such as "car"
    // and "broken" with different contents, and a cached prefab would hide the new file.
    void SetUp() override {
        previousRoot_ = AssetPaths::Root();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("kavo_prefab_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "prefabs");
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "Resources");
        AssetPaths::SetRoot(dir_);
        Prefab::UnloadAll();
        Resources::UnloadAll();
        gHooks.clear();
    }
    // The asset root and the caches outlive a single test, so they are put back before the folder
    // goes. Otherwise a later test could find prefabs or a root belonging to deleted files.
    void TearDown() override {
        Prefab::UnloadAll();
        Resources::UnloadAll();
        AssetPaths::SetRoot(previousRoot_);
        fs::remove_all(dir_);
    }

    // The stream is a temporary, so it is flushed and closed at the end of that statement and the
    // file can be read as soon as the path is returned. A stream does not create folders: the
    // relative path must lie in one that SetUp made.
    fs::path Write(const std::string& relative, const std::string& text) {
        const fs::path file = dir_ / relative;
        std::ofstream(file) << text;
        return file;
    }
    // The text has to be well-formed JSON, since parsing happens here, ahead of the loader and its
    // error reporting. The last argument is the name that error lines start with.
    LoadResult Load(Scene& into, const std::string& text) {
        return SceneLoader::LoadDocument(into, Json::parse(text), "scene.json");
    }
    // Gives the path as error lines print it. It does not create the file or check that it exists.
    std::string PrefabFile(const std::string& name) const {
        return (dir_ / "prefabs" / (name + ".json")).string();
    }

    // Kept from SetUp to TearDown, so a test may move the asset root again, as the last one does,
    // without affecting what is restored.
    fs::path previousRoot_;
    fs::path dir_;
    // Calls to Instantiate that name no scene are expected to build in this one, which is why the
    // tests look for their results here.
    Scene scene;
};

TEST_F(PrefabTest, SceneDocumentBuildsObjectsFieldsAndTransforms) {
    const LoadResult r = Load(scene, kCarScene);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 3u);
    // Seven are Car, Axle, two Wheels, Body and two Garages. Three of them are roots, and the
    // roots are reported in document order.
    EXPECT_EQ(scene.objectCount(), 7);
    SceneObject* body = scene.Find("Car/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->layer, 8);
    ExpectNearVec(body->transform().localPosition(), {0.0f, 0.5f, 0.0f});
    auto* engine = body->GetComponent<PfEngine>();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->maximumTorqueAsNM, 300.0f);
    EXPECT_EQ(engine->cylinders, 6);
    EXPECT_TRUE(engine->turbo);
    EXPECT_EQ(engine->gearRatios, (std::vector<float>{3.5f, 2.0f}));
    // Evaluated exactly at the last key, so the expected 300 does not depend on how the curve
    // blends between keys.
    EXPECT_NEAR(engine->torqueCurve.Evaluate(6000.0f), 300.0f, 1e-4f);
    EXPECT_EQ(r.roots[2]->tag, "Finish");
    EXPECT_TRUE(engine->isActiveAndEnabled());
}

TEST_F(PrefabTest, ReferencesResolveByRelativePathOnceTheWholeDocumentExists) {
    const LoadResult r = Load(scene, kCarScene);
    ASSERT_TRUE(r.ok) << r.error;
    SceneObject* car = r.roots[0];
    auto* pc = car->GetComponent<PfCar>();
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->wheels.size(), 2u);
    // Comparing addresses checks which of the two same-named wheels was found. A comparison of
    // names could not tell them apart.
    EXPECT_EQ(Address(pc->wheels[0].get()), "Car/Axle/Wheel");
    EXPECT_EQ(Address(pc->wheels[1].get()), "Car/Axle/Wheel[1]");
    EXPECT_NE(pc->wheels[0].get(), pc->wheels[1].get());
    EXPECT_EQ(pc->engine.get(), scene.Find("Car/Body")->GetComponent<PfEngine>());
    EXPECT_EQ(pc->garage.get(), r.roots[2]);

    // The wheels refer to each other, so whichever is built first names one that does not exist
    // yet. Links can therefore be resolved only after the objects have been built.
    PfWheel* w0 = pc->wheels[0].get();
    PfWheel* w1 = pc->wheels[1].get();
    EXPECT_EQ(w0->radius, 0.35f);
    EXPECT_EQ(w0->engine.get(), pc->engine.get());
    EXPECT_EQ(w0->body.get(), car);
    EXPECT_EQ(w0->pivot.get(), &w0->transform());
    EXPECT_EQ(w0->opposite.get(), w1);
    EXPECT_EQ(w1->opposite.get(), w0);
    // An explicit null in the document leaves the reference empty and is not an error, unlike a
    // path that leads nowhere.
    EXPECT_EQ(w1->body.get(), nullptr);
    EXPECT_EQ(Address(w1->pivot.get()), "Car/Axle");

    auto* garageWheel = r.roots[2]->GetComponent<PfWheel>();
    EXPECT_EQ(garageWheel->engine.get(), pc->engine.get());
    EXPECT_EQ(garageWheel->body.get(), &w1->gameObject());
}

TEST_F(PrefabTest, WrittenSceneReadsBackToTheSameTargets) {
    ASSERT_TRUE(Load(scene, kCarScene).ok);
    const Json written = SceneLoader::WriteScene(scene);

    Scene copy;
    const LoadResult r = SceneLoader::LoadDocument(copy, written, "written");
    ASSERT_TRUE(r.ok) << r.error;
    // Equal output alone would not be enough: a writer that dropped the same reference both times
    // would pass. The addresses compared below close that gap.
    EXPECT_EQ(SceneLoader::WriteScene(copy), written);

    // Every reference names the object at the same address as in the original.
    auto refsOf = [](const Scene& s) {
        std::vector<std::string> out;
        // The lists are compared element by element, so this also relies on both scenes returning
        // their components in the same order.
        for (PfWheel* w : s.FindObjectsOfType<PfWheel>()) {
            out.push_back(Address(w) + " engine=" + Address(w->engine.get()) +
                          " body=" + Address(w->body.get()) + " pivot=" + Address(w->pivot.get()) +
                          " opposite=" + Address(w->opposite.get()));
        }
        for (PfCar* c : s.FindObjectsOfType<PfCar>()) {
            for (const auto& w : c->wheels) out.push_back("wheel=" + Address(w.get()));
            out.push_back("garage=" + Address(c->garage.get()));
        }
        return out;
    };
    EXPECT_EQ(refsOf(copy), refsOf(scene));
    // Three wheels give three entries, and the one car adds its two wheels and its garage, making
    // six. The count rules out two empty lists comparing equal.
    EXPECT_EQ(refsOf(copy).size(), 6u);
}

TEST_F(PrefabTest, ReferencesSetAtRunTimeAreWrittenAsPathsThatReadBack) {
    // Targets a document did not name: another root whose own name looks indexed, the owner
    // itself, an ancestor, and a root's descendant from another root.
    ASSERT_TRUE(Load(scene, kCarScene).ok);
    auto* garageWheel = scene.roots()[2]->GetComponent<PfWheel>();
    SceneObject* axle = scene.Find("Car/Axle");
    PfWheel* second = scene.Find("Car")->GetComponent<PfCar>()->wheels[1].get();
    // The brackets belong to the name here. Read as an index, the path would look for a third
    // object called "Bay" and find none, so the written path has to keep the two meanings apart.
    scene.roots()[1]->name = "Bay[2]";
    garageWheel->body = scene.roots()[1];
    garageWheel->pivot = &garageWheel->transform();
    second->body = axle;
    // Leads from two levels inside Car to a different root, so the path must climb above Car
    // before it goes down again.
    second->opposite = garageWheel;

    Scene copy;
    const LoadResult r = SceneLoader::LoadDocument(copy, SceneLoader::WriteScene(scene), "written");
    ASSERT_TRUE(r.ok) << r.error;
    auto* copiedGarageWheel = copy.roots()[2]->GetComponent<PfWheel>();
    PfWheel* copiedSecond = copy.Find("Car")->GetComponent<PfCar>()->wheels[1].get();
    // Both scenes list their roots in the same order, so an index picks the counterpart. A
    // reference must land on the copy's object, not on the one in the original scene.
    EXPECT_EQ(copiedGarageWheel->body.get(), copy.roots()[1]);
    EXPECT_EQ(copy.roots()[1]->name, "Bay[2]");
    EXPECT_EQ(copiedGarageWheel->pivot.get(), &copiedGarageWheel->transform());
    EXPECT_EQ(copiedSecond->body.get(), copy.Find("Car/Axle"));
    EXPECT_EQ(copiedSecond->opposite.get(), copiedGarageWheel);
}

TEST_F(PrefabTest, AnObjectWrittenAloneDropsReferencesLeavingIt) {
    ASSERT_TRUE(Load(scene, kCarScene).ok);
    SceneObject* wheel = scene.Find("Car/Axle/Wheel");
    // The written tree is the wheel alone. The engine, the car and the other wheel lie outside it,
    // where no path from the wheel could be followed once it is read back by itself.
    const Json j = SceneLoader::WriteObject(*wheel);
    const Json& fields = j["components"][0];
    EXPECT_TRUE(fields["engine"].is_null()) << fields;  // outside the written tree
    EXPECT_TRUE(fields["opposite"].is_null()) << fields;
    EXPECT_EQ(fields["pivot"], ".");

    const LoadResult r =
        SceneLoader::Instantiate(scene, *Prefab::FromJson(j, "wheel copy"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    auto* copy = r.roots[0]->GetComponent<PfWheel>();
    // The dropped references were written as null, so they read back as empty and the load
    // succeeds. A path leading out of the tree would have failed it.
    EXPECT_EQ(copy->engine.get(), nullptr);
    EXPECT_EQ(copy->opposite.get(), nullptr);
    EXPECT_EQ(copy->pivot.get(), &r.roots[0]->transform());
}

TEST_F(PrefabTest, BadDocumentAddsNothingAndLogsOneLineNamingFileObjectAndField) {
    Write("prefabs/crate.json",
          R"({"name": "Crate", "components": [{"type": "PfProbe", "label": "crate"}]})");
    Write("prefabs/broken.json", R"({"name": "Crate", )");
    Write("prefabs/badcrate.json",
          R"({"name": "Crate", "components": [{"type": "PfEngine", "turbo": "no"}]})");
    {
        Scene check;  // the unchanged document loads
        ASSERT_TRUE(Load(check, kCarScene).ok);
    }
    // The check above woke the probes of a good document. Their entries must go, or the first bad
    // case would seem to have run hooks.
    gHooks.clear();

    struct Case {
        // A JSON pointer into kCarScene: "/objects/0/children/1" is Body, the second child of Car.
        const char* pointer;  // where the document is changed
        // JSON text that is parsed before use, so a string value carries its own quotes inside the
        // C++ literal.
        const char* value;
        std::string line;  // the error line; a trailing "..." matches a prefix
    };
    // Lines about one object continue with its address in quotes. A prefab instance goes by the
    // best name known at that point: 'crate' before its prefab is read, 'Crate' from the prefab's
    // root, 'Box' when the instance overrides the name. Trouble inside a prefab's own content is
    // reported under the prefab's file instead.
    const std::string at = "scene.json: object ";
    const std::vector<Case> cases = {
        {"/objects/0/children/1/components/0/maximumTorqueAsNM", "\"lots\"",
         at + "'Car/Body': PfEngine.maximumTorqueAsNM: expected a number, found a string"},
        {"/objects/0/children/1/components/0/type", "\"PfEngin\"",
         at + "'Car/Body': components[0]: \"PfEngin\" is not a known component type"},
        {"/objects/0/children/1/components/0/type", "\"PfUnregistered\"",
         at + "'Car/Body': components[0]: \"PfUnregistered\" is not a known component type"},
        {"/objects/0/children/1/components/0/colour", "1",
         at + "'Car/Body': PfEngine.colour: no such field in PfEngine"},
        {"/objects/0/children/1/components/0/turbo", "1",
         at + "'Car/Body': PfEngine.turbo: expected true or false, found an integer"},
        {"/objects/0/children/1/components/0/cylinders", "6.5",
         at + "'Car/Body': PfEngine.cylinders: expected an integer, found a number"},
        {"/objects/0/children/1/components/0/gearRatios", "[3.5, \"x\"]",
         at + "'Car/Body': PfEngine.gearRatios[1]: expected a number, found a string"},
        {"/objects/0/children/1/components/0/torqueCurve", "[[1000, 200], [1000, 300]]",
         at + "'Car/Body': PfEngine.torqueCurve[1]: two keys at the same time"},
        {"/objects/0/components/0/label", "[]",
         at + "'Car': PfProbe.label: expected a string, found an array"},
        {"/objects/0/components/0/enabled", "0",
         at + "'Car': PfProbe.enabled: expected true or false, found an integer"},
        {"/objects/0/children/1/transform/position", "[0, 0.5]",
         at + "'Car/Body': transform.position: expected an array of 3 numbers, found an array"},
        {"/objects/0/children/1/transform/skew", "1", at + "'Car/Body': transform.skew: unknown key"},
        {"/objects/0/children/1/transform", "[0, 0, 0]",
         at + "'Car/Body': transform: expected an object with position, rotation and scale"},
        {"/objects/0/children/1/layer", "32", at + "'Car/Body': layer: a layer is 0 to 31"},
        {"/objects/0/children/1/layer", "-1", at + "'Car/Body': layer: a layer is 0 to 31"},
        {"/objects/0/children/1/colour", "\"red\"", at + "'Car/Body': colour: unknown key"},
        {"/objects/0/active", "\"yes\"", at + "'Car': active: expected true or false, found a string"},
        {"/objects/2/tag", "3", at + "'Garage': tag: expected a string, found an integer"},
        {"/objects/0/components", "{}", at + "'Car': components: expected an array of components"},
        {"/objects/0/components/1", "{\"engine\": \"Body\"}",
         at + "'Car': components[1]: a component needs a \"type\" naming its component type"},
        {"/objects/0/children", "{}", at + "'Car': children: expected an array of objects"},
        {"/objects/3", "5", "scene.json: an object must be a JSON object, found an integer"},
        {"/title", "\"x\"", "scene.json: title: unknown key"},
        {"/objects", "{}", "scene.json: objects: expected an array of objects"},
        // References.
        {"/objects/0/children/0/children/0/components/0/engine", "\"../../Bdy\"",
         at + "'Car/Axle/Wheel': PfWheel.engine: no object at path '../../Bdy'"},
        {"/objects/0/children/0/children/0/components/0/engine", "\"../../Axle\"",
         at + "'Car/Axle/Wheel': PfWheel.engine: object '../../Axle' has no component of the expected type"},
        {"/objects/0/children/0/children/0/components/0/opposite", "\"../Wheel[2]\"",
         at + "'Car/Axle/Wheel': PfWheel.opposite: no object at path '../Wheel[2]'"},
        {"/objects/0/children/0/children/0/components/0/opposite", "\"../Wheel[99999999999]\"",
         at + "'Car/Axle/Wheel': PfWheel.opposite: no object at path '../Wheel[99999999999]'"},
        {"/objects/0/children/0/children/0/components/0/engine", "\"#ext:zz\"",
         at + "'Car/Axle/Wheel': PfWheel.engine: no object at path '#ext:zz'"},
        {"/objects/0/children/0/children/0/components/0/body", "\"../../../..\"",
         at + "'Car/Axle/Wheel': PfWheel.body: no object at path '../../../..'"},
        {"/objects/0/children/0/children/0/components/0/body", "5",
         at + "'Car/Axle/Wheel': PfWheel.body: expected an object path or null, found an integer"},
        {"/objects/0/components/1/wheels", "[\"Axle/Wheel\", \"Axle/Tyre\"]",
         at + "'Car': PfCar.wheels[1]: no object at path 'Axle/Tyre'"},
        {"/objects/2/components/1/engine", "\"../Car/Axle\"",
         at + "'Garage': PfWheel.engine: object '../Car/Axle' has no component of the expected type"},
        // Prefab instances.
        {"/objects/3", "{\"prefab\": \"ghost\"}", at + "'ghost': prefab: no prefab named 'ghost'..."},
        {"/objects/0/children/2", "{\"prefab\": \"ghost\", \"name\": \"Spare\"}",
         at + "'Car/Spare': prefab: no prefab named 'ghost'..."},
        {"/objects/3", "{\"prefab\": \"../crate\"}",
         at + "'../crate': prefab: Prefab name '../crate' is not a plain name under prefabs"},
        {"/objects/3", "{\"prefab\": \"broken\"}",
         at + "'broken': prefab: " + PrefabFile("broken") + ": not valid JSON..."},
        {"/objects/3", "{\"prefab\": \"crate\", \"components\": []}",
         at + "'crate': components: unknown key"},
        {"/objects/3", "{\"prefab\": \"crate\", \"layer\": 40}", at + "'Crate': layer: a layer is 0 to 31"},
        {"/objects/3", "{\"prefab\": \"crate\", \"name\": \"Box\", \"transform\": {\"scale\": 2}}",
         at + "'Box': transform.scale: expected an array of 3 numbers, found an integer"},
        {"/objects/3", "{\"prefab\": \"badcrate\"}",
         PrefabFile("badcrate") + ": object 'Crate': PfEngine.turbo: expected true or false, found a string"},
    };
    // Something already in the scene must survive each failed load. That is why the object count
    // expected below is 1 and not 0.
    SceneObject* existing = scene.CreateObject("Existing");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value);
        Json document = Json::parse(kCarScene);
        // The document is parsed anew for each case, so changes do not add up. Assigning through a
        // pointer also creates what is missing: "/objects/3" appends a fourth root to the three,
        // and "/title" adds a key.
        document[Json::json_pointer(c.pointer)] = Json::parse(c.value);
        // Created inside the loop, so the count of one error applies to this case alone.
        LogCapture log;
        const LoadResult r = SceneLoader::LoadDocument(scene, document, "scene.json");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.roots.empty());
        // Cuts the three dots off and compares just that many characters, because what follows in
        // the message is detail that the table does not spell out.
        if (c.line.size() > 3 && c.line.ends_with("...")) {
            EXPECT_EQ(r.error.substr(0, c.line.size() - 3), c.line.substr(0, c.line.size() - 3)) << r.error;
        } else {
            EXPECT_EQ(r.error, c.line);
        }
        // Stops the test here if the count is wrong, since the next line reads the last entry and
        // needs the log to hold one.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.entries().back().message, r.error);
        EXPECT_EQ(scene.objectCount(), 1);
        EXPECT_EQ(scene.roots(), std::vector<SceneObject*>{existing});
        // No Awake may have run, not even on objects that were fine in themselves. front() is
        // evaluated only when the expectation fails, so it is not called on an empty list.
        EXPECT_TRUE(gHooks.empty()) << gHooks.front();
        // After a failure the list is not empty. Clearing it keeps one bad case from failing those
        // that follow.
        gHooks.clear();
    }
}

TEST_F(PrefabTest, FilesThatAreNotJsonFailNamingTheFile) {
    const fs::path bad = Write("scenes/bad.json", "{\"objects\": [ }");
    LogCapture log;
    LoadResult r = SceneLoader::LoadFile(scene, bad);
    EXPECT_FALSE(r.ok);
    // rfind with start position 0 can match only at the beginning, so this tests that the message
    // starts with the file's path.
    EXPECT_EQ(r.error.rfind(bad.string() + ": not valid JSON", 0), 0u) << r.error;
    r = SceneLoader::LoadNamed(scene, "missing");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("missing.json: cannot be opened"), std::string::npos) << r.error;
    // This path would lead back to the bad.json written above. The expected message therefore
    // shows that the name was refused before a file was opened.
    r = SceneLoader::LoadNamed(scene, "../scenes/bad");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not a plain name"), std::string::npos) << r.error;
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(scene.objectCount(), 0);

    Write("prefabs/broken.json", "[1, 2");
    EXPECT_EQ(Prefab::Load("broken"), nullptr);
    EXPECT_EQ(Prefab::Load("ghost"), nullptr);
    // The same capture is still counting: three scene errors from above plus one for each of the
    // two prefabs.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, PrefabFile("broken") + ": not valid JSON"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no prefab named 'ghost'"));
}

// A scene whose one root object is the top of a chain `levels` objects long.
std::string ChainScene(int levels) {
    // Each level but the last opens an object and its children array, and the second loop closes
    // them again. With levels = 2 the result is one "Level" holding one "Leaf"; with 1 the leaf is
    // itself the root.
    std::string text = "{\"objects\": [";
    for (int i = 1; i < levels; ++i) text += "{\"name\": \"Level\", \"children\": [";
    text += "{\"name\": \"Leaf\"}";
    for (int i = 1; i < levels; ++i) text += "]}";
    return text + "]}";
}

TEST_F(PrefabTest, DocumentsWithHugeNumbersOrTooDeepFailNamingTheFileAndAddNothing) {
    Write("prefabs/huge.json", "{\"name\": \"Huge\",\n \"transform\": {\"position\": [0, 1e400, 0]}}");
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // the start of the error line after the file name
    };
    // A chain of n objects nests 2n + 1 JSON levels. With 257 that is 515, under the JSON limit of
    // 1024, so the limit of 256 objects is what stops it. With 50000 it is 100001, and the JSON
    // limit applies first.
    const Case cases[] = {
        {"huge", R"({"objects": [{"name": "Car", "transform": {"rotation": [0, -1e309, 0]}}]})",
         ": not valid JSON at line 1, column 60: number overflow parsing '-1e309'"},
        {"prefab", R"({"objects": [{"prefab": "huge"}]})",
         ": object 'huge': prefab: " + PrefabFile("huge") +
             ": not valid JSON at line 2, column 32: number overflow parsing '1e400'"},
        {"deepjson", ChainScene(50000), ": nested deeper than 1024 levels of arrays and objects"},
        {"deepobjects", ChainScene(257), ": objects nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = Write(std::string("scenes/") + c.name + ".json", c.text);
        LogCapture log;
        const LoadResult r = SceneLoader::LoadFile(scene, file);
        EXPECT_FALSE(r.ok);
        const std::string start = file.string() + c.error;
        EXPECT_EQ(r.error.substr(0, start.size()), start) << r.error;
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(scene.objectCount(), 0);
    }
    // As deep as allowed still loads.
    const LoadResult r = SceneLoader::LoadFile(scene, Write("scenes/deepest.json", ChainScene(256)));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(scene.objectCount(), 256);
    std::string leaf;
    // 255 levels above the leaf make 256 objects, the most that is allowed. Finding the leaf by
    // its full path shows that the chain was not cut short.
    for (int i = 1; i < 256; ++i) leaf += "Level/";
    EXPECT_NE(scene.Find(leaf + "Leaf"), nullptr);
}

TEST_F(PrefabTest, PrefabThatContainsItselfFails) {
    Write("prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "loop"}]})");
    LogCapture log;
    // The result of Load is dereferenced directly, so loading the prefab must succeed. The loop
    // comes to light only when the nested prefab is expanded, and then nothing may remain in the
    // scene.
    EXPECT_EQ(Instantiate(*Prefab::Load("loop"), kVectorZero, kQuaternionIdentity), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "prefab 'loop' nests itself"));
    EXPECT_EQ(scene.objectCount(), 0);
}

// The root has a position and rotation of its own so that the tests can tell whether these are
// replaced, by a given pose or an instance's override, or kept, as for a car nested in another
// prefab.
constexpr const char* kCarPrefab = R"({
  "name": "Car", "transform": {"position": [5, 0, 0], "rotation": [0, 45, 0]},
  "components": [{"type": "PfProbe", "label": "car"}, {"type": "PfCar", "wheels": ["Wheel"], "engine": "Body"}],
  "children": [
    {"name": "Wheel", "transform": {"position": [1, 0, 2]},
     "components": [{"type": "PfProbe", "label": "wheel"}, {"type": "PfWheel", "engine": "../Body"}]},
    {"name": "Body", "components": [{"type": "PfEngine", "maximumTorqueAsNM": 250}]}]
})";

TEST_F(PrefabTest, LoadedPrefabIsCachedUntilUnloaded) {
    Write("prefabs/car.json", kCarPrefab);
    auto a = Prefab::Load("car");
    ASSERT_NE(a, nullptr);
    // The prefab is named after its file, "car", while the object it builds is named "Car" by the
    // document.
    EXPECT_EQ(a->name, "car");
    EXPECT_EQ(Prefab::Load("car"), a);
    Prefab::UnloadAll();
    EXPECT_NE(Prefab::Load("car"), a);
}

TEST_F(PrefabTest, InstantiatePlacesTheRootAtTheGivenWorldPose) {
    Write("prefabs/car.json", kCarPrefab);
    auto prefab = Prefab::Load("car");
    ASSERT_NE(prefab, nullptr);
    const Vector3 position{10.0f, 2.0f, -3.0f};
    const Quaternion rotation = Euler(0.0f, 90.0f, 0.0f);

    SceneObject* car = Instantiate(*prefab, position, rotation);
    ASSERT_NE(car, nullptr);
    ExpectNearVec(car->transform().position(), position);
    EXPECT_LT(Angle(car->transform().rotation(), rotation), 0.01f);
    // The wheel's local offset (1, 0, 2) is turned by the given rotation and then moved by the
    // given position. Had the prefab's own 45 degree turn been kept as well, this would miss.
    ExpectNearVec(scene.Find("Car/Wheel")->transform().position(),
                  position + rotation * Vector3(1.0f, 0.0f, 2.0f));

    SceneObject* trailer = scene.CreateObject("Trailer");
    trailer->transform().SetPosition({0.0f, 0.0f, 100.0f});
    // The parent is both moved and turned, so taking the pose as local would put the car somewhere
    // else. The arguments are a world pose, with or without a parent.
    trailer->transform().SetRotation(Euler(0.0f, -30.0f, 0.0f));
    SceneObject* carried = Instantiate(*prefab, position, rotation, &trailer->transform());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->transform().parent(), &trailer->transform());
    ExpectNearVec(carried->transform().position(), position);
    EXPECT_LT(Angle(carried->transform().rotation(), rotation), 0.01f);
    // Two cars of three objects each, plus the trailer.
    EXPECT_EQ(scene.objectCount(), 7);
}

TEST_F(PrefabTest, AwakeRunsOnceTheWholeTreeIsBuiltAndLinked) {
    Write("prefabs/car.json", kCarPrefab);
    SceneObject* car = Instantiate(*Prefab::Load("car"), kVectorZero, kQuaternionIdentity);
    ASSERT_NE(car, nullptr);
    auto* pc = car->GetComponent<PfCar>();
    ASSERT_TRUE(pc->awoke);
    EXPECT_EQ(pc->siblingInAwake, car->GetComponent<PfProbe>());
    EXPECT_TRUE(pc->refsSetInAwake);
    // Body is the last child in the document, so finding its engine from the root's Awake shows
    // that the tree was complete by then.
    EXPECT_EQ(pc->engineInAwake, scene.Find("Car/Body")->GetComponent<PfEngine>());
    EXPECT_EQ(pc->wheelsInAwake, 1u);
    // Sorted because the order in which objects wake is not what this test settles. Body has no
    // probe, so four entries are complete.
    std::sort(gHooks.begin(), gHooks.end());
    EXPECT_EQ(gHooks,
              (std::vector<std::string>{"car.Awake", "car.OnEnable", "wheel.Awake", "wheel.OnEnable"}));
}

TEST_F(PrefabTest, DisabledBehaviourAwakesWithoutOnEnableAndInactiveObjectsSleep) {
    const LoadResult r = Load(scene, R"({"objects": [
        {"name": "A", "components": [{"type": "PfProbe", "label": "off", "enabled": false},
                                     {"type": "PfProbe", "label": "on"}]},
        {"name": "B", "active": false, "components": [{"type": "PfProbe", "label": "asleep"}],
         "children": [{"name": "C", "components": [{"type": "PfProbe", "label": "child"}]}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    // Awake depends on the object being active and OnEnable on the behaviour being enabled too, so
    // "off" gets the first without the second. Nothing under B appears, since a child of an
    // inactive object sleeps with it.
    EXPECT_EQ(gHooks, (std::vector<std::string>{"off.Awake", "on.Awake", "on.OnEnable"}));
    auto probes = r.roots[0]->GetComponents<PfProbe>();
    EXPECT_FALSE(probes[0]->enabled);
    EXPECT_FALSE(probes[0]->isActiveAndEnabled());
    EXPECT_FALSE(r.roots[1]->activeSelf());
    // C's own flag stays true while its parent is off; only its state in the hierarchy is false.
    // That is why switching B on is enough to wake it.
    EXPECT_TRUE(scene.Find("B/C")->activeSelf());
    EXPECT_FALSE(scene.Find("B/C")->activeInHierarchy());

    gHooks.clear();
    // Setting the flag runs OnEnable at once. Awake is not repeated, as it has already run for
    // this probe.
    probes[0]->enabled = true;
    r.roots[1]->SetActive(true);
    EXPECT_EQ(gHooks, (std::vector<std::string>{"off.OnEnable", "asleep.Awake", "asleep.OnEnable",
                                                "child.Awake", "child.OnEnable"}));
}

TEST_F(PrefabTest, InstancesTakeOverridesAndKeepTheirReferencesInside) {
    Write("prefabs/car.json", kCarPrefab);
    Write("prefabs/lot.json", R"({"name": "Lot", "children": [{"prefab": "car", "name": "Parked"}]})");
    const LoadResult r = Load(scene, R"({"objects": [
        {"prefab": "car", "name": "Player", "tag": "Player", "layer": 3, "active": true,
         "transform": {"position": [1, 2, 3], "rotation": [0, 0, 0, 1]}},
        {"prefab": "lot", "transform": {"position": [0, 0, 50]}},
        {"name": "Follower", "components": [{"type": "PfWheel", "engine": "../Lot/Parked/Body"}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 3u);
    SceneObject* player = r.roots[0];
    EXPECT_EQ(player->name, "Player");
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, 3);
    ExpectNearVec(player->transform().localPosition(), {1.0f, 2.0f, 3.0f});
    // Four numbers are read as a quaternion and three as angles. The identity given here replaces
    // the prefab's 45 degree turn and is not added to it.
    EXPECT_LT(Angle(player->transform().localRotation(), kQuaternionIdentity), 0.01f);

    SceneObject* parked = scene.Find("Lot/Parked");
    ASSERT_NE(parked, nullptr);
    ExpectNearVec(parked->transform().localPosition(), {5.0f, 0.0f, 0.0f});  // the prefab's own
    ExpectNearVec(parked->transform().position(), {5.0f, 0.0f, 50.0f});
    // Both cars come from one prefab with the same paths inside. Each must be linked to its own
    // Wheel and Body and not to those of the other instance.
    for (SceneObject* car : {player, parked}) {
        SCOPED_TRACE(car->name);
        auto* pc = car->GetComponent<PfCar>();
        ASSERT_EQ(pc->wheels.size(), 1u);
        EXPECT_EQ(pc->wheels[0]->gameObject().transform().parent(), &car->transform());
        EXPECT_EQ(&pc->engine->gameObject().transform(), car->transform().Find("Body"));
        EXPECT_EQ(pc->wheels[0]->engine.get(), pc->engine.get());
    }
    // A document's path may lead into an instance, even to an object such as Body that only the
    // nested prefab's file mentions.
    EXPECT_EQ(r.roots[2]->GetComponent<PfWheel>()->engine.get(), parked->GetComponent<PfCar>()->engine.get());
}

TEST_F(PrefabTest, CloneCopiesLiveFieldsAndRedirectsInsideReferences) {
    ASSERT_TRUE(Load(scene, kCarScene).ok);
    SceneObject* car = scene.Find("Car");
    car->transform().SetPosition({3.0f, 0.0f, 4.0f});
    car->transform().SetRotation(Euler(0.0f, 30.0f, 0.0f));
    PfEngine* engine = scene.Find("Car/Body")->GetComponent<PfEngine>();
    engine->maximumTorqueAsNM = 410.0f;  // changed at run time: the copy takes the live value
    engine->torqueCurve.AddKey(7000.0f, 150.0f);
    engine->enabled = false;
    // An unregistered type cannot be written out, so the clone goes without it and one warning is
    // expected below.
    car->AddComponent<PfUnregistered>();
    const int before = scene.objectCount();
    gHooks.clear();

    LogCapture log;
    SceneObject* copy = Instantiate(*car);
    ASSERT_NE(copy, nullptr);
    // The five are Car, Axle, two Wheels and Body. The garages lie outside the cloned tree and are
    // not copied.
    EXPECT_EQ(scene.objectCount(), before + 5);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    ExpectNearVec(copy->transform().position(), car->transform().position());
    EXPECT_LT(Angle(copy->transform().rotation(), car->transform().rotation()), 0.01f);
    // The car's is the only probe in the cloned tree, and the list was cleared just before, so
    // these two entries belong to the copy.
    EXPECT_EQ(gHooks, (std::vector<std::string>{"car.Awake", "car.OnEnable"}));
    EXPECT_EQ(copy->GetComponent<PfUnregistered>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    PfEngine* copiedEngine = copy->transform().Find("Body")->gameObject().GetComponent<PfEngine>();
    ASSERT_NE(copiedEngine, nullptr);
    EXPECT_NE(copiedEngine, engine);
    EXPECT_EQ(copiedEngine->maximumTorqueAsNM, 410.0f);
    // Two keys from the document and the one added at run time.
    EXPECT_EQ(copiedEngine->torqueCurve.length(), 3);
    EXPECT_FALSE(copiedEngine->enabled);
    EXPECT_EQ(copiedEngine->cylinders, 6);

    auto* pc = copy->GetComponent<PfCar>();
    EXPECT_EQ(pc->engine.get(), copiedEngine);
    ASSERT_EQ(pc->wheels.size(), 2u);
    for (const auto& w : pc->wheels) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->transform().IsChildOf(copy->transform()));
        EXPECT_EQ(w->engine.get(), copiedEngine);
    }
    EXPECT_EQ(pc->wheels[0]->opposite.get(), pc->wheels[1].get());
    // The cloned root counts as inside too: the wheel's body pointed at the old car and now points
    // at the new one.
    EXPECT_EQ(pc->wheels[0]->body.get(), copy);
    EXPECT_EQ(pc->garage.get(), scene.roots()[2]);  // outside the copy: the same object

    // The original keeps its own links.
    EXPECT_EQ(car->GetComponent<PfCar>()->engine.get(), engine);
    // The garage's wheel is not part of the copy, so its reference stays on the original engine
    // even though a second one now exists.
    EXPECT_EQ(scene.roots()[2]->GetComponent<PfWheel>()->engine.get(), engine);
}

TEST_F(PrefabTest, CloneOfAPartKeepsOutsideReferencesOnTheSameTargets) {
    ASSERT_TRUE(Load(scene, kCarScene).ok);
    SceneObject* garage = scene.roots()[1];
    // Two engines on one outside object: a reference to the second stays on the second.
    garage->AddComponent<PfEngine>();
    // A path names an object and not which of its components is meant. This second engine would be
    // mixed up with the first if the clone found outside targets by path alone.
    PfEngine* spare = garage->AddComponent<PfEngine>();
    SceneObject* wheel = scene.Find("Car/Axle/Wheel");
    auto* original = wheel->GetComponent<PfWheel>();
    original->engine = spare;
    original->radius = 0.42f;
    SceneObject* axle = scene.Find("Car/Axle");

    const Vector3 position{0.0f, 1.0f, 0.0f};
    SceneObject* copy = Instantiate(*wheel, position, kQuaternionIdentity, &axle->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &axle->transform());
    ExpectNearVec(copy->transform().position(), position);
    auto* w = copy->GetComponent<PfWheel>();
    EXPECT_EQ(w->radius, 0.42f);
    EXPECT_EQ(w->engine.get(), spare);
    EXPECT_EQ(w->body.get(), scene.Find("Car"));
    // The other wheel is a sibling and not part of what is cloned, so the copy shares the
    // original's target. It is not linked back: that wheel still points at the original.
    EXPECT_EQ(w->opposite.get(), original->opposite.get());
    EXPECT_EQ(w->pivot.get(), &copy->transform());  // "." inside the copy
    // The two wheels from the document and the copy placed beside them.
    EXPECT_EQ(axle->transform().childCount(), 3);
}

TEST_F(PrefabTest, ShippedEmptySceneLoads) {
    const char* assets = std::getenv("KAVO_ASSETS_DIR");
    // An empty variable is treated like an unset one, so the test is skipped and does not search
    // for assets under an empty root.
    if (!assets || !*assets) GTEST_SKIP() << "KAVO_ASSETS_DIR is not set";
    AssetPaths::SetRoot(assets);
    LogCapture log;
    const LoadResult r = SceneLoader::LoadNamed(scene, "empty");
    EXPECT_TRUE(r.ok) << r.error;
    // A failed load has no roots either, so this means an empty scene only together with the ok
    // flag checked above.
    EXPECT_TRUE(r.roots.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
