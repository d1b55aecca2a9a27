"""The campaign plan: for every level of the map its goal, colours, field height, the one new thing
it brings (with its tutorial page) and the win rate the automated player should reach."""

import math

LEVELS = 100

# Grid codes (assets/LevelEditorBase.json `items`).
BLUE, GREEN, RED, VIOLET, YELLOW, ORANGE = 1, 2, 3, 4, 5, 6
STEEL = 8
CUB = 8            # + colour code: the animal of that colour
FIRE_BALL, GROW_BALL, WATER_BALL, TRIPLE_BALL = 15, 16, 17, 18
ICE = 18           # + colour code: that colour under ice
CENTRE = 25
LIGHTNING = 26
CLOUD = 27

TOP, ROUND, RESCUE = 0, 1, 2

# What each level brings first, in the order the player meets it. The lamp power-ups are offered
# from their level on; the field specials may be placed from theirs on.
FIRSTS = {
    1: "aim",
    2: "bounce",
    3: "fall",
    4: "swap",
    6: "top",
    8: "fire",
    11: "steel",
    14: "round",
    17: "grow",
    21: "ice",
    25: "water",
    30: "lightning",
    35: "triple",
    40: "cloud",
    45: "fieldpowerups",
}


def introduced(level, thing):
    return any(n <= level and t == thing for n, t in FIRSTS.items())


def target_win_rate(level):
    """About 95 % at the start falling to about 55 % by level 100, in waves of ten levels: each
    wave climbs, and the first level of the next one is easier again."""
    base = 0.95 - 0.40 * (level - 1) / (LEVELS - 1)
    phase = ((level - 1) % 10) / 9.0
    wave = 0.04 - 0.08 * phase
    if level <= 5:  # the first levels only teach
        wave = 0.02
    return max(0.45, min(0.97, base + wave))


def goal(level):
    if level < 6:
        return RESCUE
    if level == 6:
        return TOP
    if level < 14:
        return [RESCUE, TOP][level % 2]
    if level == 14:
        return ROUND
    return [RESCUE, TOP, RESCUE, ROUND, TOP][level % 5]


def colours(level):
    """The plain colours in play, in palette order: the lamps need red (fire), green (grow),
    blue (water) and yellow (triple)."""
    if level <= 10:
        return [RED, YELLOW, BLUE]
    if level <= 45:
        return [RED, YELLOW, BLUE, GREEN]
    return [RED, YELLOW, BLUE, GREEN, VIOLET]


def rows(level):
    """Field height: grows along the map, a little higher at the end of every wave."""
    phase = (level - 1) % 10
    return min(12, 5 + (level - 1) // 20 + (1 if phase >= 6 else 0))


def powerups(level):
    return [1 if introduced(level, "fire") else 0, 1 if introduced(level, "grow") else 0,
            1 if introduced(level, "water") else 0, 1 if introduced(level, "triple") else 0]


def tutorial_pages():
    """The level that opens each tutorial page, by the page's topic."""
    return {thing: n for n, thing in FIRSTS.items()}
