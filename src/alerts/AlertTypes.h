#pragma once

#include <QFlags>

// Where a pop-up appears; the values are the indices of the presenter's location list (whose
// entries read "dapTopLeft", ... in this order).
enum class AlertPlacement {
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
    Custom = 4, // a random place on the screen
    DesktopCenter = 5,
    MainWindowCenter = 6,
    OwnerWindowCenter = 7, // the presenter's window
    ActiveWindowCenter = 8,
};
inline constexpr int AlertPlacementCount = 9;

// How a pop-up comes and goes; the values are the indices of the presenter's style list
// ("asFade", "asCenterGrow").
enum class AlertStyle {
    Fade = 0,
    CenterGrow = 1,
};

enum class AlertOption {
    CanClick = 1,
    CanMove = 2, // by its title bar
    CanMoveAnywhere = 4,
    CanClose = 8,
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
    return placement == AlertPlacement::TopLeft || placement == AlertPlacement::TopRight ||
           placement == AlertPlacement::BottomLeft || placement == AlertPlacement::BottomRight;
}
