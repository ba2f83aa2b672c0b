// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace vellora::screen::cursors {

// Cursor numbers as the issue's windows know them. Negative numbers are the
// platform's own cursors; 4 to 6 are the issue's.
constexpr int crDefault = 0;
constexpr int crArrow = -2;
constexpr int crHourGlass = -11;
constexpr int crHandPoint = -21;
constexpr int crIssueNormal = 4;
constexpr int crViewerNext = 5;
constexpr int crViewerPrev = 6;

} // namespace vellora::screen::cursors
