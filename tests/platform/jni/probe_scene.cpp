// The scene of the bridge's own tests: the host folder's JavaActivity, which obtains the
// host activity at start-up through the real bridge, and a receiver whose messages make
// the game call the host in chosen ways, so a Java test can drive every path of the bridge
// from outside and watch where and how the calls arrive.
#include <string>

#include "engine/log.h"
#include "engine/widgets.h"
#include "engine/world.h"
#include "host/java_activity.h"
#include "platform/jni/hosted_scene.h"
#include "host/signals.h"

namespace {

using CorvalenGame::Core::JavaActivity;

// Message methods (the object must be "Probe"):
//   echo(text)              -> the host's sendDebugLogEvent(text), through JavaActivity
//   call(method)            -> the host's method()
//   callWith(method:text)   -> the host's method(text)
//   findClass(name)         -> logs "probe class <name> found|missing"
//   callStatic(class:name)  -> logs "probe static <name> object|none"
//   pause()                 -> JavaActivity::ShowAdIfNecessary
// and after each: "probe done <method>" in the log, so a test sees the game went on.
class ProbeReceiver : public engine::Component {
 public:
  void Awake() override {
    world().SetMessageReceiver([this](const engine::HostMessage& m) { Receive(m); });
    engine::Log::Write(std::string("probe mode ") + (Signals::IsVeltoStandAlone ? "stand-alone" : "embedded"));
  }

 private:
  void Receive(const engine::HostMessage& m) {
    if (m.objectName != "Probe") {
      engine::Log::Write("probe ignores " + m.objectName + "." + m.methodName);
      return;
    }
    engine::HostBridge* bridge = world().hostBridge();
    JavaActivity* activity = JavaActivity::Instance;
    const auto colon = m.argument.find(':');
    const std::string first = m.argument.substr(0, colon);
    const std::string rest = colon == std::string::npos ? "" : m.argument.substr(colon + 1);
    if (m.methodName == "echo") {
      activity->DebugLog(m.argument);
    } else if (m.methodName == "call") {
      bridge->CallVoidMethod(activity->mActivityInstance, m.argument);
    } else if (m.methodName == "callWith") {
      bridge->CallVoidMethod(activity->mActivityInstance, first, rest);
    } else if (m.methodName == "findClass") {
      engine::Log::Write("probe class " + m.argument + (bridge->FindClass(m.argument) ? " found" : " missing"));
    } else if (m.methodName == "callStatic") {
      const engine::HostRef object = bridge->CallStaticObjectMethod(bridge->FindClass(first), rest);
      engine::Log::Write("probe static " + rest + (object ? " object" : " none"));
    } else if (m.methodName == "pause") {
      activity->ShowAdIfNecessary();
      engine::Log::Write(std::string("probe paused ") + (Signals::Instance->IsPause() ? "yes" : "no"));
    }
    engine::Log::Write("probe done " + m.methodName);
  }
};

}  // namespace

namespace holdem_jni {

void BuildHostedScene(engine::World& world, const StartOptions&) {
  world.Instantiate(
      [](engine::GameObject& root) {
        root.AddChild("Signals").AddComponent<Signals>();
        root.AddChild("JavaActivity").AddComponent<JavaActivity>();
        root.AddChild("Probe").AddComponent<ProbeReceiver>();
        auto& button = root.AddChild("probeButton").AddComponent<engine::Button>();
        button.onClick.Add([] { engine::Log::Write("probe pressed"); });
      },
      engine::Vec3{}, "ProbeScene");
}

bool PressHostedControl(engine::World& world, std::string_view name) { return world.Press(name); }

}  // namespace holdem_jni
