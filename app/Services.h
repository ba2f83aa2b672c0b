// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ArticleIndex.h"
#include "audio/Sound.h"
#include "comm/Comm.h"
#include "pack/Archives.h"
#include "viewer/Viewer.h"

#include <atomic>
#include <functional>

namespace vellora::app {

// The subsystems the reader plugs in, each behind its interface. The null
// services stand in for those not wired; the pointers are borrowed.
struct Services {
    audio::Sound* sound = &audio::nullSound();
    audio::CDAudio* cd = &audio::nullCDAudio();
    viewer::Viewer* viewer = &viewer::nullViewer();
    pack::Archives* archives = &pack::nullArchives();
    comm::Comm* comm = &comm::nullComm();
    // Reads the issue's articles for searching, on a thread of its own;
    // stops early once the flag is set. None: nothing is found.
    std::function<article::ArticleIndex(const std::atomic<bool>*)> indexIssue;
};

} // namespace vellora::app
