// The root of the visual library's classes: TObject (a virtual destructor, so that events can
// name their sender) and TComponent (an owner that deletes what it owns, a Name that the
// tests and the forms look components up by, a Tag). Nothing here touches a window; nothing
// raises.
#pragma once

#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;   // deletes the owned components, last first
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int i) const { return FComponents.at(size_t(i)); }
    // The owned component of that name (without regard to case), searched one level; null when
    // there is none.
    TComponent* FindComponent(const std::string& name) const;

    std::string Name;
    int Tag = 0;

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};
