#pragma once

// Font style bits (bold, italic, underline, strike-out), any combination.
enum StylePolice : unsigned {
    StyleGras = 1u << 0,
    StyleItalique = 1u << 1,
    StyleSouligne = 1u << 2,
    StyleBarre = 1u << 3,
};
