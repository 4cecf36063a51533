#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/host_bridge.h"

namespace host_support {

// One call the game made on the host bridge, with its exact texts.
struct HostCall {
  std::string function;                 // "FindClass", "CallStaticObjectMethod", "CallVoidMethod"
  engine::HostRef target;               // class or object called on; none for FindClass
  std::string name;                     // class name or method name
  std::optional<std::string> argument;  // the string of a one-argument call
  friend bool operator==(const HostCall&, const HostCall&) = default;
};

// A host bridge that records every call and answers FindClass and CallStaticObjectMethod
// with refs the test chooses (an empty ref plays a missing class or a failing method).
class RecordingHostBridge : public engine::HostBridge {
 public:
  engine::HostRef classRef{1};
  engine::HostRef activityRef{2};
  std::vector<HostCall> calls;

  engine::HostRef FindClass(const std::string& className) override {
    calls.push_back({"FindClass", {}, className, std::nullopt});
    return classRef;
  }
  engine::HostRef CallStaticObjectMethod(engine::HostRef cls, const std::string& method) override {
    calls.push_back({"CallStaticObjectMethod", cls, method, std::nullopt});
    return activityRef;
  }
  void CallVoidMethod(engine::HostRef object, const std::string& method) override {
    calls.push_back({"CallVoidMethod", object, method, std::nullopt});
  }
  void CallVoidMethod(engine::HostRef object, const std::string& method, const std::string& argument) override {
    calls.push_back({"CallVoidMethod", object, method, argument});
  }

  // The instance-method calls only, each as "method" or "method(argument)".
  std::vector<std::string> MethodCalls() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.function == "CallVoidMethod") out.push_back(c.argument ? c.name + "(" + *c.argument + ")" : c.name);
    return out;
  }
  // The instance-method calls made since the last call of TakeMethodCalls.
  std::vector<std::string> TakeMethodCalls() {
    std::vector<std::string> all = MethodCalls();
    if (taken_ > all.size()) taken_ = 0;  // cleared meanwhile
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(taken_), all.end());
    taken_ = all.size();
    return fresh;
  }
  void Clear() {
    calls.clear();
    taken_ = 0;
  }

 private:
  std::size_t taken_ = 0;
};

}  // namespace host_support
