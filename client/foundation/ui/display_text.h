#pragma once

#include <QString>

#include "base/byte_string.h"
#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"

namespace ostrel {

// Raw bytes as display text, through the active code page: the one place
// where protocol and file text becomes a QString.
inline QString toDisplayText(ByteView bytes) {
    return QString::fromStdU16String(bytesToText(bytes));
}

// What the user typed, back to bytes in the active code page.
inline ByteString fromDisplayText(const QString& text) {
    return textToBytes(text.toStdU16String());
}

// The user-interface text of `id` in the current language.
inline QString uiText(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

}  // namespace ostrel
