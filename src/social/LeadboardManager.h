#pragma once
// A level's leaderboard panel: its rows (LeadboardObject) go when the panel is hidden. Nothing
// fills it while no backend keeps scores; an empty panel hides and shows as any other.
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace social {

class LeadboardObject;

class LeadboardManager : public engine::Component {
public:
    engine::Handle<engine::GameObject> leadboardObject;  // the row template
    engine::Handle<engine::GameObject> button;
    std::vector<engine::Handle<LeadboardObject>> playerIconsList;

    void ResetLeadboard();

protected:
    void onEnable() override;
    void onDisable() override { ResetLeadboard(); }
};

}  // namespace social
