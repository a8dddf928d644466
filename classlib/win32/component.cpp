/*
 * Keeps the ownership tree: a component enters its owner's list when made and leaves it when
 * destroyed.
 */
#include "component.h"

#include <algorithm>

#include "sysutils.h"

TComponent::TComponent(TComponent* owner) : FOwner(owner)
{
    if (owner)
        owner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        // Already off the list and without an owner, the child's destructor does not touch the
        // list being emptied here.
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner) {
        auto& list = FOwner->FComponents;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->Name, name))
            return c;
    return nullptr;
}
