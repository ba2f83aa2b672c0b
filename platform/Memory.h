// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <vector>

namespace vellora::platform {

// Images of one size in one block of memory that is mapped in when they are
// made, in large pages where the system allows, so drawing into them later
// never stops on a page fault. The block goes when the last image does.
// Falls back to ordinary images when the memory cannot be mapped.
std::vector<QImage> populatedImages(QSize size, QImage::Format format, int count);

} // namespace vellora::platform
