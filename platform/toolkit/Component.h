// The component base: a component belongs to its owner, which frees it with
// itself, and hears once that its owner has been built completely.
#pragma once

#include <vector>

#include "platform/toolkit/Types.h"

class TComponent : public TObject {
 public:
  // A null owner leaves freeing to the creator.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int Index) const { return components_.at(static_cast<size_t>(Index)); }

 protected:
  // Called once after the owner and all its components exist and their settings are made.
  virtual void Loaded() {}
  // Raises Loaded on every owned component, depth first, in creation order.
  void NotifyLoaded();
  // Frees the owned components, newest first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};
