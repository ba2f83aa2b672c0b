// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Memory.h"

#include <atomic>
#include <cstdint>
#include <sys/mman.h>

namespace vellora::platform {

namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;

struct Block {
    void* address;
    std::size_t length;
    std::atomic<int> users;
};

void release(void* info) {
    auto* block = static_cast<Block*>(info);
    if (--block->users == 0) {
        munmap(block->address, block->length);
        delete block;
    }
}

} // namespace

// All images share one anonymous mapping, aligned to 2 MiB and advised for huge pages, with its
// pages touched up front. An empty size, a count of zero or less, or a depth not in whole bytes
// gives ordinary images instead.
std::vector<QImage> populatedImages(QSize size, QImage::Format format, int count) {
    std::vector<QImage> images;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Each line is rounded up to a multiple of 4 bytes: width 10 at 24 bits is 30 bytes, padded to
    // 32.
    const qsizetype line = ((qsizetype(size.width()) * depth / 8) + 3) & ~qsizetype(3);
    const std::size_t each = std::size_t(line) * std::size_t(std::max(size.height(), 0));
    auto ordinary = [&] {
        images.clear();
        for (int i = 0; i < count; ++i)
            images.emplace_back(size, format);
        return images;
    };
    if (size.isEmpty() || count <= 0 || depth % 8 != 0)
        return ordinary();
    const std::size_t used = each * std::size_t(count);
    // As an example, 3 MiB of images round up to 4 MiB, and 2 MiB more is mapped as room for
    // alignment.
    const std::size_t length = (used + kLargePage - 1) / kLargePage * kLargePage;
    // Mapped a large page more than needed, so a start on a large page's
    // boundary lies inside; the rest is given back.
    const std::size_t mapped = length + kLargePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return ordinary();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // The unused head before the aligned start and the tail past aligned + length are both
    // unmapped.
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t end = start + mapped; end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    auto* base = reinterpret_cast<uchar*>(aligned);
    madvise(base, length, MADV_HUGEPAGE);
    // Writing one byte every 4096 bytes makes the pages resident now rather than when first drawn.
    for (std::size_t offset = 0; offset < used; offset += 4096)
        base[offset] = 0;

    // users starts at count, and each image's cleanup calls release. The last release unmaps the
    // block and deletes it.
    auto* block = new Block{base, length, {count}};
    for (int i = 0; i < count; ++i)
        images.emplace_back(base + each * std::size_t(i), size.width(), size.height(), line, format,
                            release, block);
    return images;
}

} // namespace vellora::platform
