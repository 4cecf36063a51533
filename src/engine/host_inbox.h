#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A message from the host: the scene object it is for, the method to call, one string.
struct HostMessage {
  std::string objectName;
  std::string methodName;
  std::string argument;
  friend bool operator==(const HostMessage&, const HostMessage&) = default;
};

// Thread-safe queue: the host posts from any thread, the world drains it on the main
// thread at the start of a frame, in arrival order.
class HostInbox {
 public:
  void Post(HostMessage message);
  std::vector<HostMessage> Drain();
  bool HasMessages() const { return pending_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::vector<HostMessage> queue_;
  std::atomic<bool> pending_{false};
};

}  // namespace engine
