// The keys of a command: the ones the program documents, which work on
// every platform, then the platform's own for that kind of command, where
// it has them (the Copy key of a Sun keyboard, Ctrl+Insert, ...).
#pragma once

#include <QKeySequence>
#include <QList>

namespace rm4 {

inline QList<QKeySequence> CommandKeys(QList<QKeySequence> documented,
                                       QKeySequence::StandardKey standard = QKeySequence::UnknownKey)
{
    for (const QKeySequence& key : QKeySequence::keyBindings(standard)) {
        if (!documented.contains(key))
            documented.append(key);
    }
    return documented;
}

} // namespace rm4
