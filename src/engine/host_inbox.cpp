/*
 * Passes messages between threads, handing over the whole batch at each drain.
 */
#include "engine/host_inbox.h"

namespace engine {

void HostInbox::Post(HostMessage message) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(message));
  pending_.store(true, std::memory_order_release);
}

std::vector<HostMessage> HostInbox::Drain() {
  std::vector<HostMessage> out;
  std::lock_guard lock(mutex_);
  out.swap(queue_);
  // Cleared under the lock, so a post that lands after the swap keeps its flag.
  pending_.store(false, std::memory_order_release);
  return out;
}

}  // namespace engine
