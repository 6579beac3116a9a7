#pragma once

#include <memory>

#include "platform/core/class_info.h"
#include "platform/core/scene.h"

namespace fw {

/// Every registration, so a test or the end of the app can let go of the scenes they hold.
class RegistrationBase {
  public:
    RegistrationBase();
    virtual ~RegistrationBase();
    RegistrationBase(const RegistrationBase&) = delete;
    RegistrationBase& operator=(const RegistrationBase&) = delete;
    virtual void reset() = 0;
    static void resetAll();

  private:
    RegistrationBase* next_ = nullptr;
    RegistrationBase* prev_ = nullptr;
};

/// A controller's static registration (`Instance`, `instance`, `Intance`). It holds the script and
/// a share of the scene it lives in, so that its values stay readable after that scene is left;
/// the next registration of the class lets the old scene go. Empty only before the first write.
template <class T>
class Registration final : public RegistrationBase {
  public:
    void set(T& script) {
        ptr_ = &script;
        scene_ = script.scene().shared_from_this();
    }
    T* get() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    /// The script, or null with one runtime warning on the caller naming the class.
    T* require(const Component& caller) const { return require(caller, detail::typeName<T>()); }
    T* require(const Component& caller, const std::string& what) const {
        if (!ptr_) caller.warnMissing("registration " + what);
        return ptr_;
    }
    /// True while the registered script's scene is the one running.
    bool live() const { return ptr_ && scene_->running(); }
    void reset() override {
        ptr_ = nullptr;
        scene_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<Scene> scene_;
};

}  // namespace fw
