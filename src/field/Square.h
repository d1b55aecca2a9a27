#pragma once
// One cell of the hexagonal field grid: its grid position, its row's horizontal offset (which is
// also the row's parity), its collider and the ball it holds. The three launcher cells
// ("boxCatapult", "boxFirst", "boxSecond") are Squares too: each frame they refill themselves
// and move the queue of launcher balls forward into the catapult.

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class BoxCollider;
class GameObject;
}

namespace field {

class Ball;

class Square final : public engine::Component {
public:
    // The ball in the cell, or nullptr.
    Ball* Busy() const { return busy.get(); }
    // Takes the ball into the cell (see the source for the side effects); nullptr only clears it.
    void setBusy(Ball* ball);

    // Whether a ball found touching this cell belongs in it: a ball seated in another cell stays
    // that cell's, however far its collider reaches (a wall ball's widened box, a turned field).
    bool takesByContact(const Ball& ball) const;

    // Switches on the colliders of this cell's radius-1 neighbourhood.
    void EnableMeshesAround();

    engine::Handle<Ball> busy;
    float offset = 0;  // 0 or creatorBall::offsetStep
    int row = 0;
    int col = 0;
    engine::Handle<engine::BoxCollider> boxCollider;
    std::string thisName;

    // Used only by the three launcher cells.
    engine::Handle<engine::GameObject> boxFirst;
    engine::Handle<engine::GameObject> boxSecond;
    engine::Handle<engine::GameObject> aim_boost_effect;
    // A swap of the launcher balls is moving (kept by the level session; false outside a level).
    static bool waitForAnim();
    static void setWaitForAnim(bool moving);
    bool enabledWheel = false;

    // On the catapult cell: shows aim_boost_effect while the aim boost is active.
    void CheckAimBoost();
    // The launcher queue's distances at which a cell lets go of a ball that has moved on.
    static constexpr float kFirstReleaseDistance = 2.0f;
    static constexpr float kSecondReleaseDistance = 0.9f;

protected:
    void awake() override;
    void start() override;
    // Launcher cells only: refill, move the queue forward, let go of balls that left.
    void update() override;
    // A cell also learns its ball by contact: while an object whose name contains "ball" touches
    // an empty cell, the cell holds that ball (without the side effects of setBusy).
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    enum class Role { Field, Catapult, Second, First };
    void updateEmptyLauncherCell();
    void releaseLeftBall();
    bool comingIn(const Ball& ball) const;
    Role role_ = Role::Field;
};

}  // namespace field
