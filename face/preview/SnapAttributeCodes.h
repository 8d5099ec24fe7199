#pragma once

#include <QString>

// The controls of the person and vehicle search and the codes they stand
// for: the twelve colour buttons (button number, colour code, tool-tip key,
// picture) and the three non-motor vehicle boxes. Texts of the codes come
// from AppTranslationHelper.
namespace SnapAttributeCodes {

struct ColourButton {
    int button; // btn_color_<button>
    int code;
    const char *toolTipKey;
};
// In button order 1 to 12: the order the search lists checked colours in.
inline constexpr ColourButton kColourButtons[] = { { 1, 2, "TK_Black" }, { 2, 6, "TK_Grey" },
    { 3, 3, "TK_White" }, { 4, 5, "TK_Red" }, { 5, 8, "TK_Pink" }, { 6, 9, "TK_Brown" }, { 7, 1, "TK_Yellow" },
    { 8, 4, "TK_Green" }, { 9, 10, "TK_Cyan" }, { 10, 0, "TK_Blue" }, { 11, 7, "TK_Purple" },
    { 12, 11, "TK_other" } };

struct NonMotorBox {
    int box; // checkBox_Cycling_<box>
    int code;
    const char *textKey;
};
inline constexpr NonMotorBox kNonMotorBoxes[] = { { 1, 2, "TK_Bicycle" }, { 2, 3, "TK_Motorcycle" },
    { 3, 1, "TK_Noncycle" } };

// The colour's picture (":/images/default/ai/color_<button>.png", through
// tr()), empty for a code outside 0 to 11.
QString getColorPicPath(int code);

} // namespace SnapAttributeCodes
