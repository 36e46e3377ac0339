#pragma once
// The COMMENT card on the values' scale that unpackraw writes after its fixed cards when
// it copies a card file, and the one levelspan puts in its place: rescaled values are no
// longer the counts times 8.

namespace ccd::tools {

inline constexpr const char* unpackraw_scale_comment =
    "COMMENT Values are the camera's 12-bit counts times 8 (0 to 32760).";

// With the smallest and the largest value before the rescale and the largest after it;
// at most 80 characters for any 16-bit values.
inline constexpr const char* levelspan_scale_comment =
    "COMMENT levelspan rescaled counts times 8, %d to %d, onto 1 to %d.";

}  // namespace ccd::tools
