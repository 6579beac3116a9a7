/*
 * Keeps live registrations on one intrusive doubly linked list, newest first, which resetAll()
 * walks.
 */
#include "platform/core/registration.h"

namespace fw {

// A function-local static, so the head is ready for whichever static registration is built first.
static RegistrationBase*& head() {
    static RegistrationBase* first = nullptr;
    return first;
}

RegistrationBase::RegistrationBase() {
    next_ = head();
    if (next_) next_->prev_ = this;
    head() = this;
}

RegistrationBase::~RegistrationBase() {
    if (prev_)
        prev_->next_ = next_;
    else
        head() = next_;
    if (next_) next_->prev_ = prev_;
}

void RegistrationBase::resetAll() {
    for (RegistrationBase* r = head(); r; r = r->next_) r->reset();
}

}  // namespace fw
