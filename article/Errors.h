// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

namespace vellora::article {

// An error that ends a page layout at its command: a parameter that is no
// number, a picture that cannot be loaded. Its text goes to the reader.
class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

class ConversionError : public LayoutError {
public:
    using LayoutError::LayoutError;
};

} // namespace vellora::article
