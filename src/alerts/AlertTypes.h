#pragma once

#include <QFlags>

// Where a pop-up appears; the values are the indices of the presenter's location list.
enum class AlertPlacement {
    dapTopLeft = 0,
    dapTopRight = 1,
    dapBottomLeft = 2,
    dapBottomRight = 3,
    dapCustom = 4,
    dapDesktopCenter = 5,
    dapMainFormCenter = 6,
    dapOwnerFormCenter = 7,
    dapActiveFormCenter = 8,
};

// How a pop-up comes and goes; the values are the indices of the presenter's style list.
enum class AlertStyle {
    asFade = 0,
    asCenterGrow = 1,
};

enum AlertOption {
    daoCanClick = 1,
    daoCanMove = 2,
    daoCanMoveAnywhere = 4,
    daoCanClose = 8,
};
Q_DECLARE_FLAGS(AlertOptions, AlertOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(AlertOptions)

namespace AlertSize {
// A width or height of 0 (or less) means the standard size.
inline constexpr int StandardWidth = 329;
inline constexpr int StandardHeight = 76;
// Custom buttons along the bottom edge.
inline constexpr int ButtonSize = 21;
inline constexpr int ButtonPitch = 22;
inline constexpr int ButtonLeft = 2;
} // namespace AlertSize

inline bool isCornerPlacement(AlertPlacement placement) {
    return placement == AlertPlacement::dapTopLeft || placement == AlertPlacement::dapTopRight ||
           placement == AlertPlacement::dapBottomLeft || placement == AlertPlacement::dapBottomRight;
}
