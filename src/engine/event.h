#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks run in the order they were added. Invoke works on a copy so a
// callback may add, set or clear the event it is running from.
template <typename... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  void Add(Callback cb) {
    if (cb) callbacks_.push_back(std::move(cb));
  }
  void Set(Callback cb) {
    callbacks_.clear();
    Add(std::move(cb));
  }
  void Clear() { callbacks_.clear(); }
  bool Empty() const { return callbacks_.empty(); }
  std::size_t Count() const { return callbacks_.size(); }

  void Invoke(Args... args) const {
    if (callbacks_.empty()) return;
    auto snapshot = callbacks_;
    for (auto& cb : snapshot) cb(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  std::vector<Callback> callbacks_;
};

}  // namespace engine
