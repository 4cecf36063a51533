#pragma once
#include <cstdint>
#include <string>

namespace engine {

// An opaque reference to a host-side object (a Java class or instance); 0 is none.
struct HostRef {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(HostRef, HostRef) = default;
};

// The bridge to the host application. Implementations: JNI (the real one) and a
// recording fake for tests. Every call is fire-and-forget; failures are logged by the
// implementation and reported as an empty ref.
class HostBridge {
 public:
  virtual ~HostBridge() = default;
  // A handle of the named class ("com/example/Activity" or dotted form).
  virtual HostRef FindClass(const std::string& className) = 0;
  // Calls a static method of the class that takes nothing and returns an object.
  virtual HostRef CallStaticObjectMethod(HostRef cls, const std::string& method) = 0;
  // Calls an instance method by name with no argument, or with one string.
  virtual void CallVoidMethod(HostRef object, const std::string& method) = 0;
  virtual void CallVoidMethod(HostRef object, const std::string& method, const std::string& argument) = 0;
};

}  // namespace engine
