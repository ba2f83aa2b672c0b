// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "article/ArticleIndex.h"
#include "config/IssueConfig.h"
#include "config/Options.h"
#include "platform/RarArchive.h"
#include "platform/System.h"

#include <QByteArray>
#include <atomic>
#include <cstdio>

namespace vellora::editor {

// Every article the reader can reach (the rubrics', the items' and those
// their article links lead to, in that order), indexed by what its pages
// show. Stops early, with what it has, once stop is set.
article::ArticleIndex indexIssue(const config::IssueConfig& issue,
                                 const std::atomic<bool>* stop = nullptr);

// --search: prints "FILE:LINE: text" for every hit to out. Exit status 0
// with hits, 1 without, 2 when there is no issue to search.
int runSearch(const config::StartOptions& options, const QByteArray& packPassword,
              platform::RarArchive& rar, platform::Preferences& preferences,
              const config::Codepage& codepage, std::FILE* out);

} // namespace vellora::editor
