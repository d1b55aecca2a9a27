#pragma once
// What the menus ask of the player's profile and the game settings: the balance of lives and
// gems, the operations that change them (through the profile component of the scene), the prices
// of a continue and a refill, and the usage reports the menus send.

#include <initializer_list>
#include <string_view>

namespace flow::economy {

int gems();
int lives();
int capOfLife();

void spendGems(int n);
void spendLife(int n);
void addLife(int n);
void restoreLifes();

// Gems for continuing a failed level, the moves it adds, gems for refilling all lives.
int failedCost();
int extraFailedMoves();
int costIfRefill();
// Gems for one boost.
int boostPrice();

// A usage event (type, action and its values, the chosen level first).
void report(std::string_view type, std::string_view action, std::initializer_list<int> values);

}  // namespace flow::economy
