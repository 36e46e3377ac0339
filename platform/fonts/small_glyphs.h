#pragma once
// Hand-drawn strokes of the stroked font for its 6 x 6 pixel box (the normal size used
// in the 256-colour mode). Scaled down that far, the Hershey strokes of most glyphs
// run into each other and fill in (8 and B become solid blocks), so at this one size
// each glyph is a simplified polyline placed on the pixel grid instead.
//
// A glyph is a string of vertices "CR": the column C (0..4, left to right) and the row
// R (0..5, top to bottom) of a pixel; consecutive vertices are joined by lines and '/'
// lifts the pen. Capitals and digits stand on rows 0..4 (baseline row 4), lower-case
// letters on rows 1..4 with ascenders from row 0, and descenders reach row 5. Column 5
// stays empty so that neighbouring characters keep two columns apart.

#include <array>
#include <string_view>

#include "platform/fonts/font_data.h"

namespace ccd::fonts {

inline constexpr int small_box_width = 6;
inline constexpr int small_box_height = 6;

inline constexpr std::array<std::string_view, char_count> small_glyphs = {{
    "",                                               // space
    "20 22 / 24 24",                                  // !
    "10 11 / 30 31",                                  // "
    "10 14 / 30 34 / 01 41 / 03 43",                  // #
    "41 11 02 / 43 34 04 / 20 25",                    // $
    "04 40 / 00 10 11 01 / 33 43 44 34",              // %
    "10 01 12 21 10 / 12 23 33 44 / 12 03 14 24 42",  // &
    "20 21",                                          // '
    "30 21 23 34",                                    // (
    "10 21 23 14",                                    // )
    "02 42 / 11 33 / 31 13",                          // *
    "02 42 / 20 24",                                  // +
    "23 24 15",                                       // ,
    "12 32",                                          // -
    "24 24",                                          // .
    "04 40",                                          // /
    "10 30 41 43 34 14 03 01 10 / 22 22",             // 0
    "11 20 24 / 14 34",                               // 1
    "00 30 41 32 12 03 04 44",                        // 2
    "00 30 41 32 43 34 04 / 12 32",                   // 3
    "34 30 03 43",                                    // 4
    "40 00 02 32 43 34 04",                           // 5
    "30 10 01 03 14 34 43 32 02",                     // 6
    "00 40 41 23 24",                                 // 7
    "10 30 41 32 43 34 14 03 12 01 10 / 12 32",       // 8
    "42 12 01 10 30 41 43 34 14",                     // 9
    "21 21 / 24 24",                                  // :
    "21 21 / 24 15",                                  // ;
    "30 12 34",                                       // <
    "01 41 / 03 43",                                  // =
    "10 32 14",                                       // >
    "01 10 30 41 32 22 / 24 24",                      // ?
    "25 15 04 01 10 30 41 44 24 22 42",               // @
    "04 01 10 30 41 44 / 02 42",                      // A
    "00 30 41 32 43 34 04 00 / 02 32",                // B
    "41 30 10 01 03 14 34 43",                        // C
    "00 30 41 43 34 04 00",                           // D
    "40 00 04 44 / 02 32",                            // E
    "40 00 04 / 02 32",                               // F
    "41 30 10 01 03 14 34 43 42 22",                  // G
    "00 04 / 40 44 / 02 42",                          // H
    "10 30 / 20 24 / 14 34",                          // I
    "40 43 34 14 03",                                 // J
    "00 04 / 40 22 44 / 02 22",                       // K
    "00 04 44",                                       // L
    "04 00 22 40 44",                                 // M
    "04 00 44 40",                                    // N
    "10 30 41 43 34 14 03 01 10",                     // O
    "04 00 30 41 32 02",                              // P
    "10 30 41 42 24 14 03 01 10 / 33 44",             // Q
    "04 00 30 41 32 02 / 22 44",                      // R
    "40 10 01 12 32 43 34 04",                        // S
    "00 40 / 20 24",                                  // T
    "00 03 14 34 43 40",                              // U
    "00 02 24 42 40",                                 // V
    "00 03 14 23 34 43 40 / 22 23",                   // W
    "00 44 / 40 04",                                  // X
    "00 22 40 / 22 24",                               // Y
    "00 40 04 44",                                    // Z
    "30 20 24 34",                                    // [
    "00 44",                                          // backslash
    "10 20 24 14",                                    // ]
    "02 20 42",                                       // ^
    "05 45",                                          // _
    "10 21",                                          // `
    "34 31 11 02 03 14 44",                           // a
    "00 04 34 43 42 31 01",                           // b
    "41 11 02 03 14 44",                              // c
    "40 44 14 03 02 11 41",                           // d
    "02 42 31 11 02 03 14 44",                        // e
    "40 20 11 14 / 02 32",                            // f
    "43 13 02 11 41 44 35 05",                        // g
    "00 04 / 01 31 42 44",                            // h
    "20 20 / 12 22 24 / 14 34",                       // i
    "30 30 / 22 32 34 25 05",                         // j
    "00 04 / 31 13 / 22 34",                          // k
    "10 20 23 34",                                    // l
    "04 01 11 22 24 / 22 31 42 44",                   // m
    "04 01 31 42 44",                                 // n
    "11 31 42 43 34 14 03 02 11",                     // o
    "05 01 31 42 43 34 04",                           // p
    "45 41 11 02 03 14 44",                           // q
    "04 01 31 42",                                    // r
    "41 11 02 12 / 33 43 34 04",                      // s
    "10 13 24 34 / 01 31",                            // t
    "01 03 14 44 / 41 44",                            // u
    "01 02 24 42 41",                                 // v
    "01 03 14 23 34 43 41 / 22 23",                   // w
    "01 12 13 04 / 41 32 33 44",                      // x
    "01 02 24 / 41 42 15",                            // y
    "01 41 14 / 04 44",                               // z
    "30 20 21 12 23 24 34",                           // {
    "20 25",                                          // |
    "10 20 21 32 23 24 14",                           // }
    "02 11 21 32 41",                                 // ~
}};

}  // namespace ccd::fonts
