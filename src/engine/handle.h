#pragma once
#include <memory>

namespace engine {

// Base of everything a handle can point to. The token dies with the object, so a handle
// reads empty afterwards instead of dangling.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Made when the first handle asks for it: most objects (a card's components, labels)
  // are never handled, and the allocation is a good part of creating them.
  std::weak_ptr<const void> Token() const {
    if (!token_ && !expired_) token_ = std::make_shared<char>(0);
    return token_;
  }

 protected:
  void Expire() {
    token_.reset();
    expired_ = true;
  }

 private:
  mutable std::shared_ptr<const void> token_;
  bool expired_ = false;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : ptr_(object) {  // NOLINT: implicit on purpose, like a pointer
    if (object) token_ = static_cast<const Object*>(object)->Token();
  }
  template <typename U>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT

  T* Get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

 private:
  std::weak_ptr<const void> token_;
  T* ptr_ = nullptr;
};

}  // namespace engine
