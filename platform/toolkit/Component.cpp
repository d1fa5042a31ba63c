#include "platform/toolkit/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::NotifyLoaded() {
  // A Loaded handler may create components of its own; index, don't iterate.
  for (size_t i = 0; i < components_.size(); ++i) {
    TComponent* c = components_[i];
    c->Loaded();
    c->NotifyLoaded();
  }
}

void TComponent::DestroyComponents() {
  // Each destructor unlinks itself from components_.
  while (!components_.empty()) delete components_.back();
}
