#pragma once
// Field grids drawn as text for the rules tests. Each string is one row from row 0 down, one token
// per column separated by blanks (missing columns are empty):
//   .          empty               r g b v y o   plain red, green, blue, violet, yellow, orange
//   R G B ...  animal of that colour (a goal ball)   s   steel (Unbreakable)
//   ir ib ...  ice of that colour  p  a fire power-up ball   x  the centre ball
//   l          lightning           k  cloud
// Balls are numbered in row order, as the field builder creates them.

#include <cctype>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "field/FieldGrid.h"

namespace field {

// Cells print as "(row,col)" in test failures.
inline void PrintTo(const GridCell& c, std::ostream* os) { *os << "(" << c.row << "," << c.col << ")"; }

}  // namespace field

namespace field::testing {

inline ItemColor colourOfLetter(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'r': return ItemColor::RED;
        case 'g': return ItemColor::GREEN;
        case 'b': return ItemColor::BLUE;
        case 'v': return ItemColor::VIOLET;
        case 'y': return ItemColor::YELLOW;
        case 'o': return ItemColor::ORANGE;
    }
    throw std::invalid_argument(std::string("no colour letter: ") + c);
}

// The ball a token stands for; its code follows the shipped item-kind table.
inline FieldBall ballOfToken(const std::string& t) {
    FieldBall b;
    if (t == "s") {
        b.code = 8;
        b.color = ItemColor::Unbreakable;
    } else if (t == "p") {
        b.code = 15;
        b.itemType = ItemTypes::Extra;
        b.powerUp = Powerups::FIRE;
    } else if (t == "x") {
        b.code = 25;
        b.color = ItemColor::Unbreakable;
        b.itemType = ItemTypes::Rotation;
        b.tag = BallTag::CentreBall;
    } else if (t == "l") {
        b.code = 26;
        b.itemType = ItemTypes::Breakable;
        b.tag = BallTag::Light;
    } else if (t == "k") {
        b.code = 27;
        b.itemType = ItemTypes::Breakable;
        b.nextStage = 7;
        b.tag = BallTag::Cloud;
    } else if (t.size() == 2 && t[0] == 'i') {
        b.color = colourOfLetter(t[1]);
        b.code = 18 + static_cast<int>(b.color);
        b.itemType = ItemTypes::Breakable;
        b.nextStage = static_cast<int>(b.color);
    } else if (t.size() == 1 && std::isupper(static_cast<unsigned char>(t[0]))) {
        b.color = colourOfLetter(t[0]);
        b.code = 8 + static_cast<int>(b.color);
        b.itemType = ItemTypes::Cub;
        b.isTarget = true;
    } else if (t.size() == 1) {
        b.color = colourOfLetter(t[0]);
        b.code = static_cast<int>(b.color);
    } else {
        throw std::invalid_argument("no ball token: " + t);
    }
    return b;
}

inline FieldGrid gridOf(const std::vector<std::string>& rows, int gridRows = 12) {
    FieldGrid grid(gridRows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::istringstream in(rows[r]);
        std::string token;
        for (int c = 0; in >> token && c < grid::kColumns; ++c)
            if (token != ".") grid.placeNew({static_cast<int>(r), c}, ballOfToken(token));
    }
    return grid;
}

inline char letterOfColour(ItemColor c) {
    switch (c) {
        case ItemColor::RED: return 'r';
        case ItemColor::GREEN: return 'g';
        case ItemColor::BLUE: return 'b';
        case ItemColor::VIOLET: return 'v';
        case ItemColor::YELLOW: return 'y';
        case ItemColor::ORANGE: return 'o';
        default: return '?';  // a colour still to be drawn
    }
}

inline std::string tokenOf(const FieldBall& b) {
    switch (b.tag) {
        case BallTag::CentreBall: return "x";
        case BallTag::Light: return "l";
        case BallTag::Cloud: return b.itemType == ItemTypes::Breakable ? "k" : std::string("k") + letterOfColour(b.color);
        case BallTag::Ball: break;
    }
    if (b.color == ItemColor::Unbreakable) return "s";
    if (b.itemType == ItemTypes::Extra) return "p";
    const char letter = letterOfColour(b.color);
    if (b.itemType == ItemTypes::Breakable) return std::string("i") + letter;
    if (b.itemType == ItemTypes::Cub) return std::string(1, static_cast<char>(std::toupper(letter)));
    return std::string(1, letter);
}

// The grid drawn back as rows of tokens (a recoloured cloud reads "k" and its new colour, "?" while
// the colour is still to be drawn), without the empty rows and cells at the end.
inline std::vector<std::string> pictureOf(const FieldGrid& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.rows(); ++r) {
        std::vector<std::string> tokens;
        for (int c = 0; c < grid::kColumns; ++c) {
            const FieldBall* b = grid.at({r, c});
            tokens.push_back(b ? tokenOf(*b) : ".");
        }
        while (!tokens.empty() && tokens.back() == ".") tokens.pop_back();
        std::string row;
        for (const std::string& t : tokens) row += (row.empty() ? "" : " ") + t;
        rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// A plain shot of a colour letter.
inline FieldBall shotOf(char letter) { return ballOfToken(std::string(1, letter)); }

}  // namespace field::testing
